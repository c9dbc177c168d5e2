#pragma once

#include "platform/db/Sqlite.h"

#include <QString>

namespace vd::db {

enum class FileKind { Missing, Unreadable, Sqlite, Jet3, Jet4, Unknown };

// Recognises a database file by its header. A file that exists but cannot be read (no
// permission, a bad medium) is Unreadable, not Unknown.
FileKind detectFileKind(const QString &path);

// Turns an Access (Jet) file into an SQLite mirror with the same tables. The reader
// opens the mirror in place of the file; an importer keeps mirrors current.
class AccessImporter
{
public:
    virtual ~AccessImporter() = default;
    // Path of an SQLite mirror of `jetPath`, built or refreshed as needed. Throws DbError
    // when the file cannot be read or the password does not open it.
    virtual QString mirrorOf(const QString &jetPath, const QString &password) = 0;
    // Path of an SQLite copy of the SQLite book database `sqlitePath` that has every index
    // the reader relies on, for a library that another tool wrote without them; built
    // once per state of the file. Empty when this importer makes no such copies (the
    // library is then read as it is). Throws DbError.
    virtual QString indexedMirrorOf(const QString &sqlitePath)
    {
        Q_UNUSED(sqlitePath);
        return {};
    }
};

// Password protection of an SQLite book database: the table VdPassword holds a salt, an
// iteration count and the PBKDF2-HMAC-SHA256 hash of the password. A file without that
// table (or with no row) has no password.
struct PasswordHash
{
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};

inline constexpr int kPasswordIterations = 20000;
// What verifyPassword accepts of a stored hash; more is refused as a wrong password.
inline constexpr int kMaxPasswordIterations = 1000000;
inline constexpr qsizetype kMaxPasswordHashBytes = 64;

PasswordHash hashPassword(const QString &password, const QByteArray &salt,
                          int iterations = kPasswordIterations);
bool verifyPassword(const QString &password, const PasswordHash &stored);
// Sets (or with an empty password removes) the password of an open SQLite book database.
void setDatabasePassword(const Database &db, const QString &password);
bool databaseHasPassword(const Database &db);

// Opens the book database: an SQLite file whose password verifies, or an Access file
// through the importer (whose SQLite mirror is then opened). Either is opened read-only
// and immutable (Database::openImmutable): the reader never writes it. Without an
// importer an Access file is refused. An SQLite file that lacks some of the reader's
// indexes is read, after its password check, through the importer's indexed mirror, so
// that no page display scans a table. Every refusal throws DbError, saying plainly when
// the file cannot be read.
Database openBookDatabase(const QString &path, const QString &password,
                          AccessImporter *importer = nullptr);

// Opens the user database for reading and writing (it must exist).
Database openUserDatabase(const QString &path);

} // namespace vd::db
