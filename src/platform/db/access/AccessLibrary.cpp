/*
 * Gives the reader SQLite files to work on in place of Access databases, and indexed copies of
 * SQLite libraries. Book databases are only read, so the importer finds or builds a mirror in a
 * cache, matched by stamp and digest. User databases are written, so they are converted where they
 * lie or kept as a copy in the user's data folder, at a path derived from the original's. Files
 * that take a user database's place are made under another name, flushed and then renamed.
 */
#include "platform/db/access/AccessLibrary.h"

#include "platform/db/DerivedFiles.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/JetHeader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>
#include <sqlite3.h>
#include <system_error>
#include <utility>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vd::db::access {

namespace {

bool isJet(FileKind kind)
{
    return kind == FileKind::Jet3 || kind == FileKind::Jet4;
}

// Callers flush a new file before renaming it, so that after a power failure the final name does
// not stand for contents that never reached the disk. Failures are ignored, and on Windows it does
// nothing.
void syncFile(const QString &path)
{
#ifndef Q_OS_WIN
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
#else
    Q_UNUSED(path);
#endif
}

// Unlike QFile::rename, which refuses an existing target, this replaces it. A rename cannot cross
// file systems, so callers stage the new file in the target's own folder.
void renameReplacing(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    if (error)
        throw DbError(QStringLiteral("%1 cannot be renamed to %2: %3")
                          .arg(from, to, QString::fromStdString(error.message())));
}

// A user database has no password; only encryption keeps the reader out.
JetHeader readUserHeader(const QString &path)
{
    const JetHeader header = readJetHeader(path);
    if (header.isEncrypted())
        throw DbError(QStringLiteral("%1 is an encrypted Access database; only password "
                                     "protection is supported, not encryption")
                          .arg(path));
    return header;
}

// Converts `source` into a new SQLite file at `target` through a temporary file beside it.
void convertUserDatabase(const QString &source, const QString &target,
                         const ImportHelperOptions &options)
{
    QTemporaryFile temp(target + QStringLiteral("-XXXXXX.part"));
    temp.setAutoRemove(true);
    if (!temp.open())
        throw DbError(QStringLiteral("no temporary file can be made beside %1: %2")
                          .arg(target, temp.errorString()));
    const QString tempPath = temp.fileName();
    temp.close();
    runImportHelper(QStringLiteral("user"), source, tempPath, options);
    {
        // From now on the reader writes this file, in transactions with a journal.
        const Database db = Database::open(tempPath, Database::Mode::ReadWrite);
        db.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    syncFile(tempPath);
    renameReplacing(tempPath, target);
    temp.setAutoRemove(false);
}

} // namespace

JetMirrorImporter::JetMirrorImporter(ImportHelperOptions options, MirrorCache cache,
                                     MirrorCache indexedCache, SourceCheck check)
    : m_options(std::move(options)), m_cache(std::move(cache)),
      m_indexedCache(std::move(indexedCache)), m_check(check)
{}

// An empty digest matches nothing; otherwise two absent digests would compare equal and pass a
// mirror as current.
bool mirrorMatchesDigest(const QString &mirrorPath, const QByteArray &digest)
{
    return !digest.isEmpty() && MirrorCache::digestOf(mirrorPath) == digest;
}

QByteArray JetMirrorImporter::digestOf(const QString &source)
{
    // The known digest serves one call: it is emptied as it is taken, so it cannot be applied to
    // the next source.
    if (!m_knownDigest.isEmpty())
        return std::exchange(m_knownDigest, QByteArray());
    return sourceDigest(source);
}

// With SourceCheck::Stamp and no known digest, a mirror found by its stamp is returned without
// reading the source through. In the other cases the digest must match as well, and a mismatch or
// a missing mirror leads to a build. If that throws, m_lastWasCached stays false.
QString JetMirrorImporter::current(const MirrorCache &cache, const QString &source,
                                   const SourceStamp &stamp, const MirrorCache::Fill &fill)
{
    m_lastWasCached = false;
    const QString cached = cache.find(source, stamp);
    if (!cached.isEmpty() && m_check == SourceCheck::Stamp && m_knownDigest.isEmpty()) {
        m_lastWasCached = true;
        return cached;
    }
    // The digest is taken before the import reads the file: a source that changes
    // during the build is then seen by the next check.
    const QByteArray digest = digestOf(source);
    if (!cached.isEmpty() && mirrorMatchesDigest(cached, digest)) {
        m_lastWasCached = true;
        return cached;
    }
    return cache.build(source, stamp, digest, fill);
}

// Copies the library page by page into the cache and adds the missing indexes there, leaving the
// library itself as it is. An empty result means that no copy can be kept.
QString JetMirrorImporter::indexedMirrorOf(const QString &sqlitePath)
{
    const SourceStamp stamp = stampOf(sqlitePath);
    // Nowhere to keep a copy: the library is read as it is, without the indexes.
    if (m_indexedCache.folder().isEmpty())
        return QString();
    return current(m_indexedCache, sqlitePath, stamp, [&](const QString &temporaryPath) {
        const Database source = Database::openImmutable(sqlitePath);
        const Database copy = Database::open(temporaryPath, Database::Mode::Create);
        sqlite3_backup *backup =
            sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
        if (!backup)
            throw DbError(QStringLiteral("%1 cannot be copied: %2")
                              .arg(sqlitePath, QString::fromUtf8(sqlite3_errmsg(copy.handle()))));
        // In steps, so that the loading window's progress moves on a large library.
        constexpr int kPagesPerStep = 4096;
        int rc = SQLITE_OK;
        // A step returns SQLITE_OK while pages remain; SQLITE_DONE or an error ends the loop. A
        // library of 10000 pages reports 4096 and 8192, and the third step copies the last 1808
        // and ends the loop without a report.
        while ((rc = sqlite3_backup_step(backup, kPagesPerStep)) == SQLITE_OK) {
            if (m_options.progress)
                m_options.progress(sqlite3_backup_pagecount(backup) -
                                       sqlite3_backup_remaining(backup),
                                   sqlite3_backup_pagecount(backup));
        }
        // Finished before the result is looked at, so that the backup is released on failure too
        // and the copy is free for the indexes.
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            throw DbError(QStringLiteral("%1 cannot be copied: %2")
                              .arg(sqlitePath, QString::fromUtf8(sqlite3_errstr(rc))));
        createBookIndexes(copy);
    });
}

QString JetMirrorImporter::mirrorOf(const QString &jetPath, const QString &password)
{
    m_lastWasCached = false;
    const JetHeader header = readJetHeader(jetPath);
    // Access is checked before the cache is asked, so a mirror made earlier does not spare the
    // password check.
    checkJetAccess(jetPath, header, password);
    const SourceStamp stamp = stampOf(jetPath, 4 * qint64(header.pageSize));
    return current(m_cache, jetPath, stamp, [&](const QString &temporaryPath) {
        runImportHelper(QStringLiteral("book"), jetPath, temporaryPath, m_options);
    });
}

// The first 24 hexadecimal digits of a hash of the absolute path name the folder, which keeps
// apart user databases that share a file name. The same path leads to the same copy in a later
// run; a library moved elsewhere gets another folder.
QString fallbackUserDatabasePath(const QString &jetUserPath, const QString &dataRoot)
{
    const QString root =
        dataRoot.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QStringLiteral("/VellaDex/libraries")
                           : dataRoot;
    const QString absolute = QFileInfo(jetUserPath).absoluteFilePath();
    const QByteArray id =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return root + QLatin1Char('/') + QString::fromLatin1(id) + QLatin1Char('/') +
           QFileInfo(jetUserPath).fileName();
}

// `User.mdb` becomes `User.access.mdb` or, if that exists, `User.access2.mdb`, then
// `User.access3.mdb`.
QString migratedOriginalPath(const QString &jetUserPath)
{
    const QFileInfo info(jetUserPath);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".access"));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = stem + suffix;
    // An earlier migration that was interrupted may have left a copy: keep it too.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QString::number(n) + suffix;
    return candidate;
}

// A copy in the data folder comes first, since it may hold changes made after the conversion. Next
// comes a cached mirror whose stamp and digest both match, and last a new one. The original is not
// migrated here.
QString readOnlyUserDatabase(const QString &jetUserPath, const ImportHelperOptions &options,
                             const QString &dataRoot, const MirrorCache &cache)
{
    const QString fallback = fallbackUserDatabasePath(jetUserPath, dataRoot);
    if (detectFileKind(fallback) == FileKind::Sqlite)
        return fallback;
    const JetHeader header = readUserHeader(jetUserPath);
    const SourceStamp stamp = stampOf(jetUserPath, 4 * qint64(header.pageSize));
    // Read by the tools, which answer only from the file as it is now.
    const QByteArray digest = sourceDigest(jetUserPath);
    if (const QString cached = cache.find(jetUserPath, stamp);
        !cached.isEmpty() && mirrorMatchesDigest(cached, digest))
        return cached;
    return cache.build(jetUserPath, stamp, digest, [&](const QString &temporaryPath) {
        runImportHelper(QStringLiteral("user"), jetUserPath, temporaryPath, options);
    });
}

bool folderIsWritable(const QString &folder)
{
    // A file is really created, because permission bits do not tell of a read-only mount. The
    // probe deletes it on return.
    QTemporaryFile probe(folder + QStringLiteral("/.vd-write-test-XXXXXX"));
    return probe.open();
}

UserDatabaseMigration prepareUserDatabase(const QString &userPath,
                                          const ImportHelperOptions &options,
                                          const QString &dataRoot,
                                          const std::function<bool(const QString &)> &canWrite)
{
    UserDatabaseMigration result;
    result.path = userPath;
    const FileKind kind = detectFileKind(userPath);
    if (kind == FileKind::Sqlite) {
        // A library the user may not write (a CD, a system folder such as the package's
        // demo): the user's own copy in the user's data folder, made once, is written.
        const QFileInfo info(userPath);
        // The folder counts as well as the file, since SQLite makes its journal beside the
        // database.
        if (info.isWritable() && canWrite(info.absolutePath()))
            return result;
        const QString fallback = fallbackUserDatabasePath(userPath, dataRoot);
        // An existing copy is used as it is and not refreshed from the original, because it may
        // hold the user's own changes.
        if (detectFileKind(fallback) != FileKind::Sqlite) {
            if (!QDir().mkpath(QFileInfo(fallback).absolutePath()))
                throw DbError(
                    QStringLiteral("%1 cannot be created").arg(QFileInfo(fallback).absolutePath()));
            // Copied under another name and renamed: an interrupted copy is never taken
            // for the user's database.
            const QString staged = fallback + QStringLiteral(".part");
            // QFile::copy does not overwrite, so a leftover of an interrupted run would make it
            // fail.
            QFile::remove(staged);
            if (!QFile::copy(userPath, staged))
                throw DbError(QStringLiteral("%1 cannot be copied").arg(userPath));
            // The copy takes over the original's permissions, which may be read-only.
            QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::WriteOwner);
            syncFile(staged);
            renameReplacing(staged, fallback);
        }
        result.path = fallback;
        return result;
    }
    if (!isJet(kind))
        return result;

    // Converted before, when this folder could not be written.
    const QString fallback = fallbackUserDatabasePath(userPath, dataRoot);
    if (detectFileKind(fallback) == FileKind::Sqlite) {
        result.path = fallback;
        return result;
    }

    // Called for its exception: an encrypted file is refused before anything is written.
    readUserHeader(userPath);
    const QString folder = QFileInfo(userPath).absolutePath();
    result.migrated = true;
    if (canWrite(folder)) {
        // The original is copied under its new name first and then replaced in one rename,
        // so an interruption at any point leaves a user database at the usual name.
        const QString kept = migratedOriginalPath(userPath);
        QTemporaryFile staged(kept + QStringLiteral("-XXXXXX.part"));
        if (!staged.open())
            throw DbError(QStringLiteral("%1 cannot be written").arg(folder));
        staged.close();
        // The temporary file only served to find a free name; it has to go, since QFile::copy does
        // not overwrite.
        QFile::remove(staged.fileName());
        if (!QFile::copy(userPath, staged.fileName()))
            throw DbError(QStringLiteral("%1 cannot be copied").arg(userPath));
        syncFile(staged.fileName());
        try {
            convertUserDatabase(userPath, userPath + QStringLiteral(".sqlite"), options);
        } catch (...) {
            QFile::remove(staged.fileName());
            throw;
        }
        renameReplacing(staged.fileName(), kept);
        staged.setAutoRemove(false);
        // If the program stops just before this rename, `User.mdb` is still the Access file, and
        // the next run converts it again and keeps it as `User.access2.mdb`. Afterwards the old
        // name holds an SQLite file, so the extension no longer tells the format.
        renameReplacing(userPath + QStringLiteral(".sqlite"), userPath);
        result.keptOriginal = kept;
        return result;
    }

    // The original stays as it is in its folder. The next run finds the converted copy at
    // `fallback` and returns it without converting again.
    if (!QDir().mkpath(QFileInfo(fallback).absolutePath()))
        throw DbError(QStringLiteral("the folder for %1 cannot be created").arg(fallback));
    convertUserDatabase(userPath, fallback, options);
    result.path = fallback;
    return result;
}

} // namespace vd::db::access
