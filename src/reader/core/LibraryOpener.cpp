#include "reader/core/LibraryOpener.h"

#include "platform/db/DatabaseFile.h"
#include "platform/db/access/AccessLibrary.h"

#include <QDir>

namespace vd::reader {

OpenedLibrary openLibrary(const QString &folder, std::optional<int> language,
                          UserDatabaseAccess access)
{
    OpenedLibrary library;
    library.arguments = parseReaderArguments({QDir(folder).absolutePath()}, QDir::currentPath());
    const ReaderArguments &args = library.arguments;
    // Access databases as the reader reads them: a user database that may be written is
    // converted once, one that may only be read is read from a copy; the book database
    // through its mirror.
    const db::FileKind userKind = db::detectFileKind(args.UserDbPath);
    const bool accessUser = userKind == db::FileKind::Jet3 || userKind == db::FileKind::Jet4;
    if (access == UserDatabaseAccess::ReadWrite) {
        library.arguments.UserDbPath = db::access::prepareUserDatabase(args.UserDbPath).path;
        library.user = db::openUserDatabase(args.UserDbPath);
    } else {
        const QString readable =
            accessUser ? db::access::readOnlyUserDatabase(args.UserDbPath) : args.UserDbPath;
        library.user = db::Database::open(readable, db::Database::Mode::ReadOnly);
    }
    library.stored = readUserSetting(library.user);
    const QString password = BookDbPassword(library.stored.SerialCod, passwordShift());
    db::access::JetMirrorImporter importer;
    library.book = db::openBookDatabase(args.BookDbPath, password, &importer);
    library.choice = chooseLanguageAndTemplate(library.book, library.stored, language);
    return library;
}

} // namespace vd::reader
