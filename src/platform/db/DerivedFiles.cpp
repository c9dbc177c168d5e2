/*
 * Gives a source database a digest that tells one state of it from another, and finds a folder
 * where files derived from it can be kept. sourceDigest prefers the digest a book carries in its
 * VdEdition table when the caller's mode allows it, and otherwise hashes the whole file;
 * writeEditionDigest puts that table in. The folder search tries the user's cache first and then
 * folders that last for one run only. The outcome of that fallback is shared by all threads
 * through statics behind a mutex, and an empty path means no place was found.
 */
#include "platform/db/DerivedFiles.h"

#include "platform/db/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <vector>

#include <xxhash.h>

namespace vd::db {

namespace {

// Size of one read, and so also how much is read between two looks at the cancel flag.
constexpr qint64 kBlock = 4 * 1024 * 1024;

// Accepts lower-case digits only, so the caller lowers the text first. The 32 digits fileDigest
// produces lie well within the limits.
bool isHexDigest(const QByteArray &digest)
{
    if (digest.size() < 16 || digest.size() > 128)
        return false;
    for (const char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

// Reads the file in blocks, so its size does not matter for memory. An empty result means
// cancelled and nothing else: failures throw, and even an empty file has a digest.
QByteArray fileDigest(const QString &path, const std::atomic_bool *cancel)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                   &XXH3_freeState);
    if (!state || XXH3_128bits_reset(state.get()) != XXH_OK)
        throw DbError(QStringLiteral("no memory to read %1").arg(path));
    std::vector<char> buffer(static_cast<std::size_t>(kBlock));
    for (;;) {
        if (cancel && cancel->load())
            return {};
        const qint64 n = file.read(buffer.data(), kBlock);
        if (n < 0)
            throw DbError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        if (n == 0)
            break;
        XXH3_128bits_update(state.get(), buffer.data(), std::size_t(n));
    }
    const XXH128_hash_t h = XXH3_128bits_digest(state.get());
    XXH128_canonical_t canonical;
    // The canonical form has a fixed byte order, so the text is the same on every machine.
    XXH128_canonicalFromHash(&canonical, h);
    return QByteArray(reinterpret_cast<const char *>(canonical.digest), sizeof(canonical.digest))
        .toHex();
}

// Anything amiss, from a file that does not open to a missing table or row, gives an empty result
// instead of an exception. sourceDigest then hashes the file, and fileDigest reports one that
// cannot be read.
QByteArray carriedEditionDigest(const QString &sqlitePath)
{
    try {
        const Database db = Database::openImmutable(sqlitePath);
        if (!db.hasTable(QStringLiteral("VdEdition")))
            return {};
        Statement s = db.prepare(QStringLiteral("SELECT Digest FROM VdEdition"));
        if (!s.next())
            return {};
        const QByteArray digest = s.rawText(0).trimmed().toLower().toLatin1();
        // Anything else is not a digest a publisher's tool wrote: the whole file counts.
        return isHexDigest(digest) ? digest : QByteArray();
    } catch (const DbError &) {
        return {};
    }
}

QByteArray sourceDigest(const QString &path, CarriedDigest carried, const std::atomic_bool *cancel)
{
    // True whenever the carried digest may be used: for Always without looking at the medium, for
    // OnReadOnlyMedium only if the storage is known to be read-only.
    const bool readOnlyMedium = [&] {
        if (carried != CarriedDigest::OnReadOnlyMedium)
            return carried == CarriedDigest::Always;
        const QStorageInfo storage(QFileInfo(path).absolutePath());
        return storage.isValid() && storage.isReadOnly();
    }();
    if (readOnlyMedium)
        if (const QByteArray edition = carriedEditionDigest(path); !edition.isEmpty())
            return QByteArrayLiteral("edition:") + edition;
    // The prefixes keep the two kinds apart, so a carried digest never equals a computed one with
    // the same digits. A cancelled hash stays empty instead of becoming a bare prefix.
    const QByteArray whole = fileDigest(path, cancel);
    return whole.isEmpty() ? QByteArray() : QByteArrayLiteral("xxh3:") + whole;
}

void writeEditionDigest(const Database &book)
{
    // Dropped before hashing, so the digest describes the book without its old table, and outside
    // the transaction below, because fileDigest reads the file on disk. The new table changes the
    // file again, so the stored digest is a name for the edition, not the hash of the finished
    // file.
    book.execute(QStringLiteral("DROP TABLE IF EXISTS VdEdition"));
    const QByteArray digest = fileDigest(book.path());
    Transaction tx(book);
    book.execute(QStringLiteral("CREATE TABLE VdEdition (Digest TEXT)"));
    Statement s = book.prepare(QStringLiteral("INSERT INTO VdEdition (Digest) VALUES (?1)"));
    s.bind(1, QString::fromLatin1(digest));
    s.exec();
    tx.commit();
}

// Creates the folder if needed and then a real file in it, which shows more than permission bits
// would. The probe file disappears with the object.
bool folderCanHoldFiles(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.vd-write-test-XXXXXX"));
    return probe.open();
}

QString derivedFilesRoot()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString wanted = cache.isEmpty() ? QString() : cache + QStringLiteral("/VellaDex");
    // Looked at every time: the cache may become writable again, and tests move it.
    if (folderCanHoldFiles(wanted))
        return wanted;
    static QMutex mutex;
    static bool decided = false;
    static QString fallback;
    // Removed with its contents when the program ends (the static goes at exit).
    static std::unique_ptr<QTemporaryDir> runFolder;
    // Guards only the fallback; the cache folder is probed before it on every call, so a later
    // call may return the cache again.
    const QMutexLocker lock(&mutex);
    if (decided)
        return fallback;
    // Set before the attempts, so that a failure is remembered too: the folders are tried and the
    // message printed once per run.
    decided = true;
    auto temporary =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velladex-run-XXXXXX"));
    if (temporary->isValid() && folderCanHoldFiles(temporary->path())) {
        fallback = temporary->path();
        // Without this move the local object would delete the folder on return.
        runFolder = std::move(temporary);
        std::fprintf(stderr,
                     "VellaDex: the cache folder %s cannot be written; this run keeps its "
                     "mirrors and search index in %s, and the next start makes them again\n",
                     qPrintable(QDir::toNativeSeparators(wanted)),
                     qPrintable(QDir::toNativeSeparators(fallback)));
        return fallback;
    }
#ifdef Q_OS_LINUX
    // Memory: a private folder on the shared-memory file system, which holds its files in
    // memory only.
    auto inMemory = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/velladex-run-XXXXXX"));
    if (inMemory->isValid() && folderCanHoldFiles(inMemory->path())) {
        fallback = inMemory->path();
        runFolder = std::move(inMemory);
        std::fprintf(stderr,
                     "VellaDex: the cache folder %s cannot be written, nor can a temporary "
                     "folder; this run keeps its mirrors and search index in memory (%s), and "
                     "the next start makes them again\n",
                     qPrintable(QDir::toNativeSeparators(wanted)), qPrintable(fallback));
        return fallback;
    }
#endif
    std::fprintf(stderr,
                 "VellaDex: the cache folder %s cannot be written, nor can a temporary folder; "
                 "this run searches without an index and reads an SQLite library without "
                 "its copy; the next start tries again\n",
                 qPrintable(QDir::toNativeSeparators(wanted)));
    return fallback;
}

// Only builds the path and does not create the subfolder. An empty root stays empty, as "/" plus
// `kind` would point to the top of the file system.
QString derivedFilesFolder(const QString &kind)
{
    const QString root = derivedFilesRoot();
    return root.isEmpty() ? QString() : root + QLatin1Char('/') + kind;
}

} // namespace vd::db
