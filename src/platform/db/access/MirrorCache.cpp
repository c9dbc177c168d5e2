/*
 * Keeps SQLite copies of source files in one folder and decides whether a copy still fits its
 * source. stampOf describes the source, find accepts a mirror only if its stored stamp equals that
 * one, and build makes a new mirror when there is none to use. Both sides meet in the file name
 * from mirrorPath and the single row of the VdMirror table, so a change to the stamp or to that
 * table has to be made in build and find alike.
 */
#include "platform/db/access/MirrorCache.h"

#include "platform/db/DerivedFiles.h"
#include "platform/db/Sqlite.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>

#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vd::db::access {

SourceStamp stampOf(const QString &source, qint64 headerBytes)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("%1 cannot be read: %2").arg(source, file.errorString()));
    const QFileInfo info(source);
    SourceStamp s;
    s.size = info.size();
    s.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    // A file shorter than headerBytes is hashed whole, since read returns what there is.
    s.headerHash = QCryptographicHash::hash(file.read(headerBytes), QCryptographicHash::Sha256);
    return s;
}

bool sqliteFileLooksWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = file.read(100);
    // The written-out \0 counts in the literal's length, so all 16 bytes of the signature are
    // compared.
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(h.constData());
    quint32 pageSize = qFromBigEndian<quint16>(p + 16);
    // The field has 16 bits, too few for 65536, so the format stores that page size as 1.
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = qFromBigEndian<quint32>(p + 24);
    // With 4096-byte pages and a count of 10 the file must be exactly 40960 bytes long; cut to
    // 36864 it is refused. The product is taken in 64 bits because large databases exceed 32.
    const quint32 pages = qFromBigEndian<quint32>(p + 28);
    const quint32 validFor = qFromBigEndian<quint32>(p + 92);
    // The page count in the header is only kept by writers that also keep "valid for"
    // equal to the change counter (every SQLite since 3.7).
    return changeCounter == validFor && pages > 0 &&
           qint64(pages) * qint64(pageSize) == file.size();
}

MirrorCache::MirrorCache(const QString &kind, const QString &root)
{
    const QString base = root.isEmpty() ? defaultRoot() : root;
    // No folder at all (nothing can be written): nothing is found and builds refuse.
    if (!base.isEmpty())
        m_folder = base + QLatin1Char('/') + kind;
}

QString MirrorCache::defaultRoot()
{
    return derivedFilesFolder(QStringLiteral("mirrors"));
}

QString MirrorCache::mirrorPath(const QString &source) const
{
    // One mirror per source file, named after its absolute path.
    const QString absolute = QFileInfo(source).absoluteFilePath();
    // 24 hex digits keep 96 bits of the hash, which gives a name of fixed length without
    // characters a file system could refuse, whatever the source path holds.
    const QByteArray id =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return m_folder + QLatin1Char('/') + QString::fromLatin1(id) + QStringLiteral(".sqlite");
}

QString MirrorCache::find(const QString &source, const SourceStamp &stamp) const
{
    if (m_folder.isEmpty())
        return QString();
    const QString path = mirrorPath(source);
    if (!sqliteFileLooksWhole(path))
        return QString();
    // A DbError counts as having no mirror, so a damaged file leads to an empty answer and not to
    // a failure.
    try {
        const Database db = Database::open(path, Database::Mode::ReadOnly);
        // The column order matters: integer(1), integer(2) and integer(4) below are zero-based
        // positions in this list. Source is compared too, as the file name holds only part of the
        // path's hash.
        Statement s = db.prepare(
            QStringLiteral("SELECT Source, Size, Modified, HeaderHash, Format FROM VdMirror"));
        if (!s.next())
            return QString();
        const bool same = s.rawText(u"Source") == QFileInfo(source).absoluteFilePath() &&
                          s.integer(1) == stamp.size && s.integer(2) == stamp.modifiedMs &&
                          s.blob(u"HeaderHash") == stamp.headerHash && s.integer(4) == kFormat;
        return same ? path : QString();
    } catch (const DbError &) {
        return QString();
    }
}

QByteArray MirrorCache::digestOf(const QString &mirrorPath)
{
    try {
        const Database db = Database::open(mirrorPath, Database::Mode::ReadOnly);
        Statement s = db.prepare(QStringLiteral("SELECT Digest FROM VdMirror"));
        return s.next() ? s.blob(u"Digest") : QByteArray();
    } catch (const DbError &) {
        return {};
    }
}

QString MirrorCache::build(const QString &source, const SourceStamp &stamp,
                           const QByteArray &digest, const Fill &fill) const
{
    if (m_folder.isEmpty())
        throw DbError(QStringLiteral("no folder can hold the mirror of %1: neither the cache "
                                     "folder nor a temporary folder can be written")
                          .arg(source));
    if (!QDir().mkpath(m_folder))
        throw DbError(QStringLiteral("the cache folder %1 cannot be created").arg(m_folder));
    const QString path = mirrorPath(source);
    // Temporary files of builds that never finished (the reader was killed). A build
    // that runs now in another reader is younger than this and stays.
    const QDir folder(m_folder);
    // The pattern starts with this mirror's own file name, so leftovers of other sources are not
    // touched.
    for (const QFileInfo &stale : folder.entryInfoList(
             {QFileInfo(path).fileName() + QStringLiteral("-*.part")}, QDir::Files | QDir::Hidden))
        if (stale.lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
            QFile::remove(stale.absoluteFilePath());
    // Made beside the final path so that the rename stays within one file system.
    QTemporaryFile temp(path + QStringLiteral("-XXXXXX.part"));
    temp.setAutoRemove(true);
    if (!temp.open())
        throw DbError(QStringLiteral("no temporary file can be made in %1: %2")
                          .arg(m_folder, temp.errorString()));
    const QString tempPath = temp.fileName();
    // Closing keeps the file and its name. Until auto-removal is switched off at the end, an
    // exception from any step deletes it.
    temp.close();

    fill(tempPath);
    {
        // Stamped only after fill has returned. The block ends the connection before the file is
        // flushed and renamed.
        const Database db = Database::open(tempPath, Database::Mode::ReadWrite);
        Transaction tx(db);
        db.execute(QStringLiteral("CREATE TABLE VdMirror (Source TEXT, Size INTEGER, Modified "
                                  "INTEGER, HeaderHash BLOB, Format INTEGER, Digest BLOB)"));
        Statement s = db.prepare(
            QStringLiteral("INSERT INTO VdMirror (Source, Size, Modified, HeaderHash, Format, "
                           "Digest) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
        s.bind(1, QFileInfo(source).absoluteFilePath())
            .bind(2, stamp.size)
            .bind(3, stamp.modifiedMs)
            .bind(4, stamp.headerHash)
            .bind(5, kFormat)
            .bind(6, digest);
        s.exec();
        tx.commit();
    }
#ifndef Q_OS_WIN
    // On disk before it gets its name, so a machine that stops right after the rename
    // does not leave a named mirror with missing pages.
    {
        // fsync acts on the file, not on one descriptor, so a read-only handle also flushes what
        // SQLite wrote through its own.
        QFile f(tempPath);
        if (f.open(QIODevice::ReadOnly))
            ::fsync(f.handle());
    }
#endif
    std::error_code error;
    // Replaces an existing mirror in one step, which QFile::rename would refuse to do.
    std::filesystem::rename(std::filesystem::path(tempPath.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    if (error)
        throw DbError(QStringLiteral("the mirror %1 cannot be put in place: %2")
                          .arg(path, QString::fromStdString(error.message())));
    // The file now belongs to the cache under its final name, so temp must no longer try to delete
    // it.
    temp.setAutoRemove(false);
    return path;
}

} // namespace vd::db::access
