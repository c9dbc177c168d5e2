#include "platform/db/DatabaseFile.h"

#include "platform/db/LibrarySchema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace vd::db {

FileKind detectFileKind(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return FileKind::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    const QByteArray head = file.read(32);
    if (head.isEmpty() && file.error() != QFileDevice::NoError)
        return FileKind::Unreadable;
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return FileKind::Sqlite;
    // Jet files: a page whose bytes 4.. name the engine, then its version at 0x14.
    if (head.size() >= 0x15 && head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")) {
        return head.at(0x14) == 0 ? FileKind::Jet3 : FileKind::Jet4;
    }
    if (head.size() >= 0x15 && head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"))
        return FileKind::Jet4;
    return FileKind::Unknown;
}

PasswordHash hashPassword(const QString &password, const QByteArray &salt, int iterations)
{
    PasswordHash result;
    result.salt = salt;
    result.iterations = iterations;
    result.hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                     salt, iterations, 32);
    return result;
}

bool verifyPassword(const QString &password, const PasswordHash &stored)
{
    if (stored.iterations <= 0 || stored.hash.isEmpty())
        return false;
    const QByteArray computed = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), stored.salt, stored.iterations,
        quint64(stored.hash.size()));
    // Compare without an early exit.
    if (computed.size() != stored.hash.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < computed.size(); ++i)
        diff |= static_cast<unsigned char>(computed.at(i) ^ stored.hash.at(i));
    return diff == 0;
}

namespace {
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
    Transaction tx(db);
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS VdPassword (Salt BLOB, Iterations INTEGER, Hash BLOB)"));
    db.execute(QStringLiteral("DELETE FROM VdPassword"));
    if (!password.isEmpty()) {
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
    if (readPasswordHash(db, stored) && !verifyPassword(password, stored))
        throw DbError(QStringLiteral("wrong password for %1").arg(path));
    if (importer && !missingBookIndexes(db).empty()) {
        if (const QString mirror = importer->indexedMirrorOf(path); !mirror.isEmpty())
            return Database::openImmutable(mirror);
    }
    return db;
}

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
