/*
 * Opens a library in an order that its data dictates. The user database comes first because its
 * setting row holds the SerialCod from which the book password is derived, and the language choice
 * comes last because it may query the book database. An exception at one step ends the opening, so
 * no partly filled library is returned.
 */
#include "reader/core/LibraryOpener.h"

#include "platform/db/DatabaseFile.h"
#include "platform/db/access/AccessLibrary.h"

#include <QDir>

namespace vd::reader {

db::Database openReaderUserDatabase(ReaderArguments &args, UserDatabaseAccess access)
{
    // The reader writes only SQLite: a user database that may be written is converted
    // once, one that may only be read is read from a copy.
    if (access == UserDatabaseAccess::ReadWrite) {
        // The new path is written back so that the caller's arguments name the file that is really
        // open.
        args.UserDbPath = db::access::prepareUserDatabase(args.UserDbPath).path;
        return db::openUserDatabase(args.UserDbPath);
    }
    const db::FileKind kind = db::detectFileKind(args.UserDbPath);
    const bool accessFile = kind == db::FileKind::Jet3 || kind == db::FileKind::Jet4;
    if (!accessFile && kind != db::FileKind::Sqlite)
        throw db::DbError(
            QStringLiteral("user database missing or not SQLite: %1").arg(args.UserDbPath));
    // The copy's path stays local: `args.UserDbPath` still names the original file.
    const QString readable =
        accessFile ? db::access::readOnlyUserDatabase(args.UserDbPath) : args.UserDbPath;
    return db::Database::open(readable, db::Database::Mode::ReadOnly);
}

db::Database openReaderBookDatabase(const ReaderArguments &args, const UserSetting &stored)
{
    // Without a setting row SerialCod is empty, and so is the password.
    const QString password = BookDbPassword(stored.SerialCod, passwordShift());
    db::access::JetMirrorImporter importer;
    return db::openBookDatabase(args.BookDbPath, password, &importer);
}

OpenedLibrary openLibrary(ReaderArguments arguments, std::optional<int> language,
                          UserDatabaseAccess access)
{
    OpenedLibrary library;
    library.arguments = std::move(arguments);
    // The stored arguments are passed, since the parameter has been moved from and the call may
    // rewrite the user database path.
    library.user = openReaderUserDatabase(library.arguments, access);
    library.stored = readUserSetting(library.user);
    library.book = openReaderBookDatabase(library.arguments, library.stored);
    library.choice = chooseLanguageAndTemplate(library.book, library.stored, language);
    return library;
}

OpenedLibrary openLibrary(const QString &folder, std::optional<int> language,
                          UserDatabaseAccess access)
{
    // Only the first argument is given, so both databases take their fixed names.
    return openLibrary(parseReaderArguments({QDir(folder).absolutePath()}, QDir::currentPath()),
                       language, access);
}

} // namespace vd::reader
