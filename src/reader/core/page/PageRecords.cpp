#include "reader/core/page/PageRecords.h"

#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"

namespace vd::reader {

namespace {

// A stored number that may come as an integer, a real or a text; anything else is 0.
qint64 numberOf(const db::Statement &row, QStringView column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    case QMetaType::Double:
        return qint64(v.toDouble());
    default: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    }
}

db::Statement pageQuery(const db::Database &book, const char *sql, qint64 contentCod)
{
    db::Statement s = book.prepare(QString::fromLatin1(sql));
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
    a.hasRow = true;
    a.SoundPath = s.isNull(0) ? QString() : s.rawText(u"SoundPath");
    a.AutoPlay = numberOf(s, u"AutoPlay");
    a.RepeatPlay = numberOf(s, u"RepeatPlay");
    a.SmallStretch = numberOf(s, u"SmallStretch") != 0;
    a.BigStretch = numberOf(s, u"BigStretch") != 0;
    a.PanelColor = numberOf(s, u"PanelColor");
    a.TimeAutoMoveTime = numberOf(s, u"TimeAutoMoveTime");
    a.AutoMoveTime = numberOf(s, u"AutoMoveTime") != 0;
    a.AutoMoveMedia = numberOf(s, u"AutoMoveMedia") != 0;
    // The seconds count only when the flag column holds a value at all.
    const bool flagGiven = !s.isNull(7) && !s.value(7).toString().trimmed().isEmpty();
    a.AutoMoveSeconds = flagGiven ? a.TimeAutoMoveTime : 0;
    return a;
}

std::optional<PageTexts> readPageTexts(const db::Database &book, qint64 contentCod)
{
    db::Statement s =
        pageQuery(book, "SELECT Dsc,SubDsc AS SubDsc FROM BookTree WHERE Cod=?1", contentCod);
    if (!s.next())
        return std::nullopt;
    return PageTexts{s.text(u"Dsc"), s.text(u"SubDsc")};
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
    b.Nam = s.text(u"Nam");
    b.Moalef = s.text(u"Moalef");
    b.NumJeld = s.text(u"NumJeld");
    b.ChapCity = s.text(u"ChapCity");
    b.Nasher = s.text(u"Nasher");
    return b;
}

std::optional<PageFile> readPageFile(const db::Database &book, qint64 contentCod)
{
    db::Statement s = pageQuery(
        book, "SELECT FilePath,FileType,CommandAfter FROM BookTreeFile WHERE Cod=?1", contentCod);
    if (!s.next())
        return std::nullopt;
    PageFile f;
    f.FilePath = s.text(u"FilePath");
    f.FileType = numberOf(s, u"FileType");
    f.CommandAfter = s.isNull(2) ? QString() : s.text(u"CommandAfter");
    return f;
}

QString contentCodOf(const QString &code, const QString &linkCod)
{
    const QString link = linkCod.trimmed();
    if (link.isEmpty() || link == QLatin1String("0") || link == QLatin1String("0000000000"))
        return code;
    bool ok = false;
    const qint64 n = link.toLongLong(&ok);
    // A link that is no node code cannot name content; the node shows its own.
    if (!ok || n < 0)
        return code;
    return link;
}

bool subDscPaneVisible(int SubDscHide, int SubDscShow, const QString &subDsc)
{
    if (SubDscHide == 1)
        return false;
    if (SubDscShow == 1)
        return !subDsc.trimmed().isEmpty();
    return true;
}

NodeKind nodeKindOf(qint64 nodeType)
{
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
