#pragma once

#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"
#include "reader/core/ReaderData.h"

#include <QString>
#include <optional>

namespace vd::reader {

// A library's databases opened the way the reader opens them at start-up: the user
// database, the book database with the password derived from the user database's
// SerialCod, and the language (the argument, else the stored one) with its template.
// The command-line tools open libraries through this, so that they read what the reader
// reads and refuse what it refuses.
struct OpenedLibrary
{
    ReaderArguments arguments;
    db::Database user;
    UserSetting stored;
    db::Database book;
    LanguageChoice choice;
};

enum class UserDatabaseAccess { ReadOnly, ReadWrite };

// The user database of `args`. An Access user database is converted to SQLite once when
// it may be written (args.UserDbPath then names the SQLite file) and read from a copy
// when it may only be read. Throws db::DbError.
db::Database openReaderUserDatabase(ReaderArguments &args, UserDatabaseAccess access);

// The book database of `args` with the password derived from the stored SerialCod; an
// Access file through its SQLite mirror. Throws db::DbError.
db::Database openReaderBookDatabase(const ReaderArguments &args, const UserSetting &stored);

// Both databases and the language. Throws db::DbError with the reason when a database is
// missing, unreadable or refuses the password, or the language has no template.
OpenedLibrary openLibrary(ReaderArguments arguments, std::optional<int> language,
                          UserDatabaseAccess access);
// The same for the library in `folder` (the reader's program folder).
OpenedLibrary openLibrary(const QString &folder, std::optional<int> language,
                          UserDatabaseAccess access);

} // namespace vd::reader
