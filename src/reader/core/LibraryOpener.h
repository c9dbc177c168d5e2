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

// `folder` is the library's folder (the reader's program folder). Throws db::DbError
// with the reason when a database is missing, unreadable or refuses the password, or the
// language has no template.
OpenedLibrary openLibrary(const QString &folder, std::optional<int> language,
                          UserDatabaseAccess access);

} // namespace vd::reader
