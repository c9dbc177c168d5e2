/*
 * Opens a library in an order set by its dependencies: the path becomes reader arguments, the user
 * database yields the stored settings, and those supply the password for the book database. The
 * engine setting is read last because it comes from the opened book.
 */
#include "reader/search/SearchLibrary.h"

#include "platform/db/DatabaseFile.h"
#include "reader/core/DataFiles.h"
#include "reader/core/LibraryOpener.h"
#include "reader/core/ReaderData.h"

#include <QDir>
#include <QFileInfo>

namespace vd::reader::search {

SearchLibrary openSearchLibrary(const QString &library, db::AccessImporter *importer)
{
    const QFileInfo info(library);
    // For a file, its folder goes to the argument parser and the file then replaces the parsed
    // book path; anything else is taken as the folder itself.
    const QString folder = info.isFile() ? info.absolutePath() : info.absoluteFilePath();
    ReaderArguments args = parseReaderArguments({folder}, QDir::currentPath());
    if (info.isFile())
        args.BookDbPath = info.absoluteFilePath();

    SearchLibrary opened;
    // The user database object lives only inside the lambda, so it is gone before the book is
    // opened.
    const UserSetting stored = [&] {
        const db::Database user = openReaderUserDatabase(args, UserDatabaseAccess::ReadOnly);
        return readUserSetting(user);
    }();
    // A caller with an importer of its own (its progress, its cache) opens the book
    // through it; otherwise as the reader does.
    opened.book =
        importer ? db::openBookDatabase(args.BookDbPath,
                                        BookDbPassword(stored.SerialCod, passwordShift()), importer)
                 : openReaderBookDatabase(args, stored);
    opened.DefaultLangCod = stored.DefaultLangCod;
    opened.bookPath = opened.book.path();
    const AppRecord app = SetinitAppRecord(opened.book, FillFontArrayFromDataBase(opened.book));
    opened.SrchNoShakhes = app.SrchNoShakhes;
    return opened;
}

} // namespace vd::reader::search
