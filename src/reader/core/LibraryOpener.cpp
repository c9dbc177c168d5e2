#include "reader/core/LibraryOpener.h"

#include "platform/db/DatabaseFile.h"

#include <QDir>

namespace vd::reader {

OpenedLibrary openLibrary(const QString &folder, std::optional<int> language,
                          UserDatabaseAccess access)
{
    OpenedLibrary library;
    library.arguments = parseReaderArguments({QDir(folder).absolutePath()}, QDir::currentPath());
    const ReaderArguments &args = library.arguments;
    library.user = access == UserDatabaseAccess::ReadWrite
                       ? db::openUserDatabase(args.UserDbPath)
                       : db::Database::open(args.UserDbPath, db::Database::Mode::ReadOnly);
    library.stored = readUserSetting(library.user);
    const QString password = BookDbPassword(library.stored.SerialCod, passwordShift());
    library.book = db::openBookDatabase(args.BookDbPath, password);
    library.choice = chooseLanguageAndTemplate(library.book, library.stored, language);
    return library;
}

} // namespace vd::reader
