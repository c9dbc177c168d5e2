#include "reader/index/NamayeQuery.h"

#include "platform/db/Sqlite.h"
#include "platform/text/PersianLetters.h"

namespace vd::reader::index {

std::vector<IndexPage> namayePagesOf(const db::Database &book, const QString &name,
                                     int DefaultLangCod)
{
    QString sql = QStringLiteral(
        "SELECT NamayeCod, Namaye.Cod AS Cod, Namaye.LevelId AS LevelId, Namaye.Name AS Name,"
        " B.Name AS BookName FROM Namaye, BookTree, BookTree AS B"
        " WHERE Namaye.Cod = BookTree.Cod AND BookTree.BookCod = B.Cod"
        // The entry file went through code page 1256 and may spell yeh and kaf otherwise
        // than the table: both sides are compared with the Persian letters.
        " AND replace(replace(trim(Namaye.Name), char(1610), char(1740)), char(1603), char(1705))"
        " = ?1");
    if (DefaultLangCod != 99)
        sql += QStringLiteral(" AND (BookTree.LangCod = 0 OR BookTree.LangCod = ?2)");
    db::Statement s = book.prepare(sql);
    s.bind(1, text::persianLetters(name.trimmed()));
    if (DefaultLangCod != 99)
        s.bind(2, DefaultLangCod);
    std::vector<IndexPage> pages;
    while (s.next())
        pages.push_back(
            {s.text(u"Cod"), s.rawText(u"BookName") + QLatin1Char('-') + s.rawText(u"Name")});
    return pages;
}

} // namespace vd::reader::index
