#include "reader/search/SearchLibrary.h"

#include "platform/db/DatabaseFile.h"
#include "reader/core/DataFiles.h"
#include "reader/core/ReaderData.h"

#include <QDir>
#include <QFileInfo>

namespace vd::reader::search {

SearchLibrary openSearchLibrary(const QString &library, db::AccessImporter *importer)
{
    const QFileInfo info(library);
    const QString folder = info.isFile() ? info.absolutePath() : info.absoluteFilePath();
    const ReaderArguments args = parseReaderArguments({folder}, QDir::currentPath());
    const QString bookPath = info.isFile() ? info.absoluteFilePath() : args.BookDbPath;

    if (db::detectFileKind(args.UserDbPath) != db::FileKind::Sqlite)
        throw db::DbError(
            QStringLiteral("user database missing or not SQLite: %1").arg(args.UserDbPath));
    const UserSetting stored =
        readUserSetting(db::Database::open(args.UserDbPath, db::Database::Mode::ReadOnly));

    SearchLibrary opened;
    opened.book =
        db::openBookDatabase(bookPath, BookDbPassword(stored.SerialCod, passwordShift()), importer);
    opened.bookPath = opened.book.path();
    opened.DefaultLangCod = stored.DefaultLangCod;
    const AppRecord app = SetinitAppRecord(opened.book, FillFontArrayFromDataBase(opened.book));
    opened.SrchNoShakhes = app.SrchNoShakhes;
    return opened;
}

} // namespace vd::reader::search
