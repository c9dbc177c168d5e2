/*
 * Decides from a file's first bytes how a database may be opened, guards book databases with a
 * salted password hash, and opens book and user databases. A book passes through header detection,
 * then either the importer or the password check, and last a look for missing indexes that may
 * divert it to an indexed mirror. Setting and checking a password share one key derivation, so any
 * change to it makes stored hashes stop matching. Refusals while opening are thrown as DbError,
 * whereas a failed derivation shows as an empty hash, which never verifies.
 */
#include "platform/db/DatabaseFile.h"

#include "platform/db/LibrarySchema.h"

#include <QFile>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vd::db {

FileKind detectFileKind(const QString &path)
{
    // Existence is tested before opening so that a missing file and one without read permission
    // give different kinds.
    QFile file(path);
    if (!file.exists())
        return FileKind::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    // The furthest byte needed is 0x14, so 32 bytes are enough. An empty file reads without an
    // error and ends as Unknown, not Unreadable.
    const QByteArray head = file.read(32);
    if (head.isEmpty() && file.error() != QFileDevice::NoError)
        return FileKind::Unreadable;
    // The signature is 16 bytes long including its final zero byte, which the literal counts as
    // part of its size.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return FileKind::Sqlite;
    // Jet files: a page whose bytes 4.. name the engine, then its version at 0x14.
    if (head.size() >= 0x15 && head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")) {
        // A zero version byte means Jet3; any other value is taken as Jet4.
        return head.at(0x14) == 0 ? FileKind::Jet3 : FileKind::Jet4;
    }
    if (head.size() >= 0x15 && head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"))
        return FileKind::Jet4;
    return FileKind::Unknown;
}

namespace {

// PBKDF2-HMAC-SHA256 (RFC 8018) on the crypto library's SHA-256. The reader checks the
// book's password on every start, before its window can be shown, so the two keyed
// digest states are made once and copied for each of the iterations instead of keying
// HMAC afresh every time: the same result as the library's and Qt's PBKDF2, a fraction of
// their time. An empty result when the library fails.
QByteArray pbkdf2Sha256(const QString &password, const QByteArray &salt, int iterations, int length)
{
    constexpr int kBlock = 64, kDigest = 32;
    if (iterations <= 0 || length <= 0)
        return {};
    using Md = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
    Md inner(EVP_MD_CTX_new(), &EVP_MD_CTX_free), outer(EVP_MD_CTX_new(), &EVP_MD_CTX_free),
        work(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!inner || !outer || !work)
        return {};
    QByteArray key = password.toUtf8();
    unsigned int n = 0;
    // HMAC keys fill one 64-byte block: a longer password is first replaced by its 32-byte digest,
    // then zeros pad it. A 100-byte password thus becomes 32 digest bytes and 32 zeros.
    if (key.size() > kBlock) {
        QByteArray digest(kDigest, Qt::Uninitialized);
        if (EVP_Digest(key.constData(), size_t(key.size()),
                       reinterpret_cast<unsigned char *>(digest.data()), &n, EVP_sha256(),
                       nullptr) != 1)
            return {};
        key = digest;
    }
    key.resize(kBlock, '\0');
    unsigned char ipad[kBlock], opad[kBlock];
    for (int i = 0; i < kBlock; ++i) {
        ipad[i] = static_cast<unsigned char>(key.at(i) ^ 0x36);
        opad[i] = static_cast<unsigned char>(key.at(i) ^ 0x5c);
    }
    // These two states have absorbed the padded key and are only copied from now on; updating them
    // directly would spoil every later HMAC.
    if (EVP_DigestInit_ex(inner.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(inner.get(), ipad, kBlock) != 1 ||
        EVP_DigestInit_ex(outer.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(outer.get(), opad, kBlock) != 1)
        return {};
    // HMAC(key, first || second) into `out`.
    auto hmac = [&](const unsigned char *first, size_t firstSize, const unsigned char *second,
                    size_t secondSize, unsigned char *out) {
        // The output may be the same buffer as the first input, as in the iteration loop below,
        // because the input is fully absorbed before anything is written. The inner digest sits in
        // the output until the outer hash replaces it.
        return EVP_MD_CTX_copy_ex(work.get(), inner.get()) == 1 &&
               EVP_DigestUpdate(work.get(), first, firstSize) == 1 &&
               (secondSize == 0 || EVP_DigestUpdate(work.get(), second, secondSize) == 1) &&
               EVP_DigestFinal_ex(work.get(), out, &n) == 1 &&
               EVP_MD_CTX_copy_ex(work.get(), outer.get()) == 1 &&
               EVP_DigestUpdate(work.get(), out, kDigest) == 1 &&
               EVP_DigestFinal_ex(work.get(), out, &n) == 1;
    };
    QByteArray result;
    result.reserve(length);
    // Blocks count from 1, and the number enters the hash as four big-endian bytes. A length of 40
    // takes two blocks: 32 bytes of the first and 8 of the second.
    for (quint32 block = 1; result.size() < length; ++block) {
        const unsigned char index[4] = {
            static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
            static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        unsigned char u[kDigest], t[kDigest];
        if (!hmac(reinterpret_cast<const unsigned char *>(salt.constData()), size_t(salt.size()),
                  index, sizeof index, u))
            return {};
        std::memcpy(t, u, kDigest);
        // The first HMAC above counts as iteration one, so this loop starts at 1. Every round's
        // result is XORed into t, which becomes the block.
        for (int i = 1; i < iterations; ++i) {
            if (!hmac(u, kDigest, nullptr, 0, u))
                return {};
            for (int j = 0; j < kDigest; ++j)
                t[j] ^= u[j];
        }
        result.append(reinterpret_cast<const char *>(t),
                      std::min<qsizetype>(kDigest, length - result.size()));
    }
    return result;
}

} // namespace

// Keeps salt and count beside the 32-byte hash, since verification has to repeat the derivation
// with the same values.
PasswordHash hashPassword(const QString &password, const QByteArray &salt, int iterations)
{
    PasswordHash result;
    result.salt = salt;
    result.iterations = iterations;
    result.hash = pbkdf2Sha256(password, salt, iterations, 32);
    return result;
}

// The test for an empty hash is essential: zero bytes compared with zero bytes would match any
// password.
bool verifyPassword(const QString &password, const PasswordHash &stored)
{
    // The count comes from the library: one that would keep the check busy for minutes
    // is refused like a wrong password.
    if (stored.iterations <= 0 || stored.iterations > kMaxPasswordIterations ||
        stored.hash.isEmpty() || stored.hash.size() > kMaxPasswordHashBytes)
        return false;
    // Derives as many bytes as are stored, so hashes of lengths other than 32 can be verified too.
    // A failed derivation comes back empty and is rejected by the size test.
    const QByteArray computed =
        pbkdf2Sha256(password, stored.salt, stored.iterations, int(stored.hash.size()));
    // Compare without an early exit.
    if (computed.size() != stored.hash.size())
        return false;
    // Collects every differing bit, so it stays zero only if all bytes agree.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < computed.size(); ++i)
        diff |= static_cast<unsigned char>(computed.at(i) ^ stored.hash.at(i));
    return diff == 0;
}

namespace {
// False means that no password is set, and the output is then untouched. Only the first row is
// read, which is why setDatabasePassword clears the table before inserting.
bool readPasswordHash(const Database &db, PasswordHash &out)
{
    if (!db.hasTable(QStringLiteral("VdPassword")))
        return false;
    Statement s = db.prepare(QStringLiteral("SELECT Salt, Iterations, Hash FROM VdPassword"));
    if (!s.next())
        return false;
    out.salt = s.value(0).toByteArray();
    out.iterations = int(s.value(1).toLongLong());
    out.hash = s.value(2).toByteArray();
    return true;
}
} // namespace

bool databaseHasPassword(const Database &db)
{
    PasswordHash ignored;
    return readPasswordHash(db, ignored);
}

void setDatabasePassword(const Database &db, const QString &password)
{
    // Removing the old row and inserting the new one belong to one transaction, so the book is not
    // left without its password between the two. With an empty password only the removal happens.
    Transaction tx(db);
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS VdPassword (Salt BLOB, Iterations INTEGER, Hash BLOB)"));
    db.execute(QStringLiteral("DELETE FROM VdPassword"));
    if (!password.isEmpty()) {
        // A new random salt each time gives the same password a different hash in every book.
        QByteArray salt(16, Qt::Uninitialized);
        for (char &c : salt)
            c = char(QRandomGenerator::system()->bounded(256));
        const PasswordHash h = hashPassword(password, salt);
        Statement s = db.prepare(
            QStringLiteral("INSERT INTO VdPassword (Salt, Iterations, Hash) VALUES (?1, ?2, ?3)"));
        s.bind(1, h.salt).bind(2, h.iterations).bind(3, h.hash);
        s.exec();
    }
    tx.commit();
}

Database openBookDatabase(const QString &path, const QString &password, AccessImporter *importer)
{
    switch (detectFileKind(path)) {
    case FileKind::Missing:
        throw DbError(QStringLiteral("book database not found: %1").arg(path));
    case FileKind::Unreadable: {
        // Opened again only to obtain the system's reason, since detectFileKind returns no more
        // than the kind.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        throw DbError(
            QStringLiteral("book database cannot be read: %1: %2").arg(path, file.errorString()));
    }
    case FileKind::Jet3:
    case FileKind::Jet4: {
        if (!importer)
            throw DbError(QStringLiteral("%1 is an Access database, which cannot be opened "
                                         "without an import")
                              .arg(path));
        // The password goes to the importer, which is the one to refuse it for an Access file; the
        // VdPassword check below is for SQLite files only.
        const QString mirror = importer->mirrorOf(path, password);
        return Database::openImmutable(mirror);
    }
    case FileKind::Unknown:
        throw DbError(QStringLiteral("%1 is not a database").arg(path));
    case FileKind::Sqlite:
        break;
    }
    Database db = Database::openImmutable(path);
    PasswordHash stored;
    // Has to come before the index step, because the indexed mirror is opened without asking for
    // the password again.
    if (readPasswordHash(db, stored) && !verifyPassword(password, stored))
        throw DbError(QStringLiteral("wrong password for %1").arg(path));
    if (importer && !missingBookIndexes(db).empty()) {
        // An empty path means that the importer makes no such copy, and the original is then used,
        // only with slower lookups.
        if (const QString mirror = importer->indexedMirrorOf(path); !mirror.isEmpty())
            return Database::openImmutable(mirror);
    }
    return db;
}

// Never creates the file: a missing one is refused here, and so is an empty one, because it lacks
// the SQLite header.
Database openUserDatabase(const QString &path)
{
    if (detectFileKind(path) == FileKind::Unreadable)
        throw DbError(QStringLiteral("user database cannot be read: %1").arg(path));
    if (detectFileKind(path) != FileKind::Sqlite)
        throw DbError(QStringLiteral("user database missing or not SQLite: %1").arg(path));
    Database db = Database::open(path, Database::Mode::ReadWrite);
    // The journal makes every committed transaction durable and a killed write invisible.
    db.execute(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"));
    return db;
}

} // namespace vd::db
