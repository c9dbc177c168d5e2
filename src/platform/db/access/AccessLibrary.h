#pragma once

#include "platform/db/DatabaseFile.h"
#include "platform/db/access/ImportHelper.h"
#include "platform/db/access/MirrorCache.h"

namespace vd::db::access {

// How a mirror found in the cache is matched to its source.
enum class SourceCheck {
    // By the cheap stamp only; the caller checks the whole file's digest later (the
    // reader, after its window is up).
    Stamp,
    // By the stamp and the digest of the whole file (the command-line tools, before they
    // answer).
    WholeFile,
};

// Opens Access book databases as they are: the header's password is checked here, then
// the file is mirrored into SQLite by the import helper, once per state of the file.
class JetMirrorImporter : public AccessImporter
{
public:
    explicit JetMirrorImporter(ImportHelperOptions options = {},
                               MirrorCache cache = MirrorCache(QStringLiteral("access")),
                               MirrorCache indexedCache = MirrorCache(QStringLiteral("indexed")),
                               SourceCheck check = SourceCheck::WholeFile);

    QString mirrorOf(const QString &jetPath, const QString &password) override;
    // An SQLite library without the reader's indexes: a copy (SQLite's online backup, so
    // the copy is consistent whatever the source's journal mode) with the indexes built,
    // in a cache of its own kind; the copy's progress goes to the options' progress.
    QString indexedMirrorOf(const QString &sqlitePath) override;

    // Whether the last mirrorOf() found its mirror in the cache.
    bool lastWasCached() const { return m_lastWasCached; }
    const MirrorCache &cache() const { return m_cache; }

    // The source's digest (db::sourceDigest) when the caller has just taken it: the next
    // mirror is matched to it and built with it, without reading the file again.
    void setSourceDigest(const QByteArray &digest) { m_knownDigest = digest; }

private:
    QByteArray digestOf(const QString &source);
    QString current(const MirrorCache &cache, const QString &source, const SourceStamp &stamp,
                    const MirrorCache::Fill &fill);

    ImportHelperOptions m_options;
    MirrorCache m_cache;
    MirrorCache m_indexedCache;
    SourceCheck m_check;
    QByteArray m_knownDigest;
    bool m_lastWasCached = false;
};

// Whether the mirror at `mirrorPath` was made from the source whose digest is `digest`.
bool mirrorMatchesDigest(const QString &mirrorPath, const QByteArray &digest);

// Where a migrated user database lives when its library folder cannot be written:
// a folder per library below the user's data folder (XDG_DATA_HOME, ~/.local/share).
QString fallbackUserDatabasePath(const QString &jetUserPath, const QString &dataRoot = QString());

// The name the original Access user database is kept under after its migration.
QString migratedOriginalPath(const QString &jetUserPath);

// Result of preparing the user database.
struct UserDatabaseMigration
{
    QString path;          // the SQLite user database to open
    QString keptOriginal;  // where the Access original now is (empty when it stayed)
    bool migrated = false; // whether this call converted it
};

// Makes sure the reader has an SQLite user database for `userPath`. An SQLite file is used
// as it is. An Access file is converted once, with every row and its SerialNo: into an
// SQLite file that takes its place (the original kept as migratedOriginalPath), or, when
// the folder cannot be written, into fallbackUserDatabasePath, where later starts find it.
// Throws DbError when the file cannot be converted; nothing is changed then.
// For readers that must not change the library (the command-line tools): an SQLite file
// to read an Access user database from, without converting it in place. That is the
// converted file when the reader made one in the user's data folder, else a mirror in
// the cache. Throws DbError when the file cannot be read.
QString readOnlyUserDatabase(const QString &jetUserPath, const ImportHelperOptions &options = {},
                             const QString &dataRoot = QString(),
                             const MirrorCache &cache = MirrorCache(QStringLiteral("user")));

// Whether a file can be created in `folder` (a read-only medium or folder says no).
bool folderIsWritable(const QString &folder);

UserDatabaseMigration
prepareUserDatabase(const QString &userPath, const ImportHelperOptions &options = {},
                    const QString &dataRoot = QString(),
                    const std::function<bool(const QString &)> &canWrite = folderIsWritable);

} // namespace vd::db::access
