/*
 * Reads the database rows behind one page and holds the small rules that interpret them. Each
 * reader prepares a query for one content code, steps it once and copies the columns by position.
 * A missing row is a normal result, told by an empty optional or by default settings, while
 * database errors pass through to the caller. The rules for alias links, footnote visibility and
 * node kinds need no database.
 */
#include "reader/core/page/PageRecords.h"

#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"

namespace vd::reader {

namespace {

db::Statement pageQuery(const db::Database &book, const char *sql, qint64 contentCod)
{
    db::Statement s = book.prepare(QString::fromLatin1(sql));
    // The code is bound as padded text, so 345 looks for 0000000345. The statement comes back not
    // yet stepped, and the caller must call next() before reading a column.
    s.bind(1, codeText(contentCod));
    return s;
}

} // namespace

PageAdvanced readPageAdvanced(const db::Database &book, qint64 contentCod)
{
    PageAdvanced a;
    db::Statement s = pageQuery(book,
                                "SELECT SoundPath,AutoPlay,RepeatPlay,SmallStretch,BigStretch,"
                                "PanelColor,TimeAutoMoveTime,AutoMoveTime,AutoMoveMedia "
                                "FROM BookTreeAdvanced WHERE Cod=?1",
                                contentCod);
    if (!s.next())
        return a;
    // Columns by their place in the statement above; a stored number may come as an
    // integer, a real or a text, anything else counts as 0.
    a.hasRow = true;
    a.SoundPath = s.rawText(0);
    a.AutoPlay = s.integer(1);
    a.RepeatPlay = s.integer(2);
    a.SmallStretch = s.integer(3) != 0;
    a.BigStretch = s.integer(4) != 0;
    a.PanelColor = s.integer(5);
    a.TimeAutoMoveTime = s.integer(6);
    a.AutoMoveTime = s.integer(7) != 0;
    a.AutoMoveMedia = s.integer(8) != 0;
    // The seconds count only when the flag column holds a value at all.
    const bool flagGiven = !s.text(7).isEmpty();
    // With 20 seconds stored, a flag of 0 still gives 20 here, though autoNextArmed() is then
    // false; an empty flag gives 0.
    a.AutoMoveSeconds = flagGiven ? a.TimeAutoMoveTime : 0;
    return a;
}

std::optional<PageTexts> readPageTexts(const db::Database &book, qint64 contentCod)
{
    db::Statement s =
        pageQuery(book, "SELECT Dsc,SubDsc AS SubDsc FROM BookTree WHERE Cod=?1", contentCod);
    if (!s.next())
        return std::nullopt;
    return PageTexts{s.text(0), s.text(1)};
}

std::optional<BookDetails> readBookDetails(const db::Database &book, qint64 contentCod)
{
    db::Statement s = pageQuery(book,
                                "SELECT Cod,LevelId,Nam,Moalef,Type,Lang,Nasher,BookLevel,"
                                "NashrYear,Chap,ChapCity,NumJeld,NumPage FROM BookTreeBookName "
                                "WHERE Cod=?1",
                                contentCod);
    if (!s.next())
        return std::nullopt;
    BookDetails b;
    // Positions count from 0 over all thirteen selected columns, though only five are read: Nasher
    // is the seventh, hence 6. Removing an unread column from the query would shift those after
    // it.
    b.Nam = s.text(2);
    b.Moalef = s.text(3);
    b.NumJeld = s.text(11);
    b.ChapCity = s.text(10);
    b.Nasher = s.text(6);
    return b;
}

std::optional<PageFile> readPageFile(const db::Database &book, qint64 contentCod)
{
    db::Statement s = pageQuery(
        book, "SELECT FilePath,FileType,CommandAfter FROM BookTreeFile WHERE Cod=?1", contentCod);
    if (!s.next())
        return std::nullopt;
    PageFile f;
    f.FilePath = s.text(0);
    f.FileType = s.integer(1);
    f.CommandAfter = s.text(2);
    return f;
}

QString contentCodOf(const QString &code, const QString &linkCod)
{
    const QString link = linkCod.trimmed();
    if (link.isEmpty() || link == QLatin1String("0") || link == QLatin1String("0000000000"))
        return code;
    // Text such as 12x and numbers too large for qint64 clear ok, and -5 fails the sign test; each
    // leaves the node with its own content.
    bool ok = false;
    const qint64 n = link.toLongLong(&ok);
    // A link that is no node code cannot name content; the node shows its own.
    if (!ok || n < 0)
        return code;
    return link;
}

bool subDscPaneVisible(int SubDscHide, int SubDscShow, const QString &subDsc)
{
    // Hiding is tested first, so it wins when both settings are 1. Only the exact value 1 switches
    // either of them on.
    if (SubDscHide == 1)
        return false;
    if (SubDscShow == 1)
        return !subDsc.trimmed().isEmpty();
    return true;
}

NodeKind nodeKindOf(qint64 nodeType)
{
    // The upper half is dropped before comparing: 0x100000005 counts as 5, a file. Types without a
    // case, such as 0 or 3, become headings.
    switch (qint32(quint32(quint64(nodeType) & 0xFFFFFFFFu))) {
    case 1:
        return NodeKind::Book;
    case 2:
    case 4:
        return NodeKind::TextPage;
    case 5:
        return NodeKind::File;
    default:
        return NodeKind::Heading;
    }
}

} // namespace vd::reader
