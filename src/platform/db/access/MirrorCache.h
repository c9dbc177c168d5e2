#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace vd::db::access {

// What identifies one state of a source file: its size, its modification time and a hash
// of its first pages. A mirror made from another state is stale.
struct SourceStamp
{
    qint64 size = 0;
    qint64 modifiedMs = 0;
    QByteArray headerHash;

    bool operator==(const SourceStamp &other) const = default;
};

// Throws DbError when the file cannot be read.
SourceStamp stampOf(const QString &source, qint64 headerBytes = 16384);

// SQLite copies ("mirrors") of library databases that the reader cannot use as they are,
// one per source file, in a cache folder. A mirror is built into a temporary file beside
// its final place and renamed there only when it is complete and stamped with the state
// of its source, so a half-written mirror never has the final name; one that is damaged
// afterwards (truncated, or stamped for another state) is not used but rebuilt.
class MirrorCache
{
public:
    // Mirrors of one kind (a folder below the cache) under `root`; by default the folder
    // for derived files (db::derivedFilesRoot: the user's cache, else this run's own).
    explicit MirrorCache(const QString &kind, const QString &root = QString());

    static QString defaultRoot();
    QString folder() const { return m_folder; }
    // Where the mirror of `source` lives (whether or not it exists).
    QString mirrorPath(const QString &source) const;

    // The mirror of `source` when it is whole and was made from `stamp`; empty otherwise.
    // The cheap test, fit for a start that must not read the whole source.
    QString find(const QString &source, const SourceStamp &stamp) const;

    // The digest of the source's whole file (db::sourceDigest) that the mirror at
    // `mirrorPath` was made from; empty when it cannot be read.
    static QByteArray digestOf(const QString &mirrorPath);

    // Builds the mirror: `fill` writes an SQLite database at the temporary path it is
    // given (it may throw; then nothing is left behind and an older mirror stays as it
    // was). `digest` is the source's, taken before `fill` read it, so that a source
    // changed during the build is seen by the next check. Returns the mirror's path.
    // Throws DbError.
    using Fill = std::function<void(const QString &temporaryPath)>;
    QString build(const QString &source, const SourceStamp &stamp, const QByteArray &digest,
                  const Fill &fill) const;

    // Bumped whenever the importers change what a mirror holds, so old mirrors rebuild.
    static constexpr int kFormat = 2;

private:
    QString m_folder;
};

// True when the file at `path` has an SQLite header whose page count covers the whole
// file: what a truncated or partly written file lacks. Reads 100 bytes.
bool sqliteFileLooksWhole(const QString &path);

} // namespace vd::db::access
