/*
 * Turns favourites, excerpts and notes into a report, as an HTML page or as Markdown. notesOutline
 * comes first: it reads the whole content tree, numbers its nodes depth first and keeps the place
 * of those pages that the records name. The writers then hand that outline and the same records to
 * walk, which sorts them and calls back for a new book, a new page and a record, so both formats
 * share one order and one grouping. The outline must be made from the records being written,
 * because a page absent from it is reported as missing from the library.
 */
#include "reader/notes/NotesReport.h"

#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace vd::reader {

namespace {

// One BookTree row in memory. Both codes are held padded, so that a parent can be matched to a
// node by plain string comparison.
struct TreeRow
{
    QString cod, parent;
    qint64 sortIndex = 0;
    qint64 type = 0;
    QString name;
};

// The records in the order they are written: by their page's place in the tree, pages the
// library lacks last (by code); within a page favourites, then excerpts and notes by place.
std::vector<const ExchangeRecord *> ordered(const std::vector<ExchangeRecord> &records,
                                            const NotesOutline &outline)
{
    // Pointers into the caller's vector are sorted instead of copies of the records, so the result
    // holds only while that vector lives and is not resized.
    std::vector<const ExchangeRecord *> out;
    out.reserve(records.size());
    for (const ExchangeRecord &e : records)
        out.push_back(&e);
    // A page outside the outline ranks as the largest number, which puts it after every page that
    // has a place.
    const auto rank = [&outline](const ExchangeRecord *e) {
        const auto place = outline.pages.constFind(e->record.Cod);
        return place == outline.pages.cend() ? std::numeric_limits<qint64>::max() : place->order;
    };
    // Stable, so records equal in all the keys below keep the order in which they were given.
    std::stable_sort(out.begin(), out.end(), [&](const ExchangeRecord *a, const ExchangeRecord *b) {
        const qint64 ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb;
        // Two pages in the outline have different ranks, so this decides only between missing
        // pages: 0000000007 comes before 0000000012.
        if (a->record.Cod != b->record.Cod)
            return a->record.Cod < b->record.Cod;
        // Excerpts and notes count as one group here, so they mix by StartPos: an excerpt at 10, a
        // note at 25, an excerpt at 40.
        if ((a->kind == UserRecordKind::Favorite) != (b->kind == UserRecordKind::Favorite))
            return a->kind == UserRecordKind::Favorite;
        return a->record.StartPos < b->record.StartPos;
    });
    return out;
}

QString kindName(UserRecordKind kind)
{
    switch (kind) {
    case UserRecordKind::Favorite:
        return QStringLiteral("صفحه دلخواه");
    case UserRecordKind::Fish:
        return QStringLiteral("فيش");
    case UserRecordKind::Yaddasht:
        break;
    }
    return QStringLiteral("يادداشت");
}

QString missingPagesHeading()
{
    return QStringLiteral("صفحه‌هایی که در این کتابخانه نیست");
}

// A notes file may name no library; the report then gets a general title instead of an empty
// heading.
QString libraryTitle(const LibraryIdentity &library)
{
    return library.name.isEmpty() ? QStringLiteral("يادداشتها") : library.name;
}

// Walks the records in order and reports each new book, each new page and each record.
struct Walk
{
    std::function<void(const QString &book)> book;
    std::function<void(const QString &title, const QString &cod)> page;
    std::function<void(const ExchangeRecord &)> record;
};

// Headings are found by comparing each record with the one before it, which works because ordered
// has put the records of a page, and the missing pages, next to each other.
void walk(const std::vector<ExchangeRecord> &records, const NotesOutline &outline, const Walk &w)
{
    bool first = true, inMissing = false;
    QString book, cod;
    for (const ExchangeRecord *e : ordered(records, outline)) {
        const auto place = outline.pages.constFind(e->record.Cod);
        const bool missing = place == outline.pages.cend();
        const QString thisBook = missing ? missingPagesHeading() : place->book;
        // The missing group is tracked by its own flag and not by its heading, so it still opens a
        // new section if a real book bears the same title.
        if (first || (missing ? !inMissing : thisBook != book)) {
            w.book(thisBook);
            book = thisBook;
            inMissing = missing;
            cod.clear();
        }
        // cod starts out empty, so without the test of first an opening record with an empty code
        // would get no page heading.
        if (first || e->record.Cod != cod) {
            // The tree's title wins; the title stored with the record serves when the page is gone
            // or its title is blank. The test of missing comes first because place may not be
            // dereferenced then.
            w.page(missing || place->title.trimmed().isEmpty() ? e->record.Name.trimmed()
                                                               : place->title.trimmed(),
                   e->record.Cod);
            cod = e->record.Cod;
        }
        first = false;
        w.record(*e);
    }
}

QString html(const QString &text)
{
    // Escaping has to come before the line breaks are put in, or the break tags themselves would
    // be escaped and show as text.
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

QString markdown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // A backslash before each of these characters makes Markdown show it literally: a_b
        // becomes a\_b.
        if (QStringLiteral("\\`*_[]<>#|").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    // Text with right-to-left letters starts with a right-to-left mark, so a viewer that
    // takes a paragraph's direction from its first letter also gets one that starts with
    // a digit or a Latin word right.
    if (text.isRightToLeft() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
        }))
        out.prepend(QChar(0x200f));
    return out;
}

} // namespace

NotesOutline notesOutline(const db::Database &book, const std::vector<ExchangeRecord> &records)
{
    // Codes are taken as the records carry them, while the table's codes are padded below, so a
    // record's code must already be in ten-digit form to match.
    QSet<QString> wanted;
    for (const ExchangeRecord &e : records)
        wanted.insert(e.record.Cod);
    std::vector<TreeRow> rows;
    QHash<QString, size_t> byCod;
    {
        db::Statement s = book.prepare(QStringLiteral(
            "SELECT Cod, ifnull(ParentCod, ''), ifnull(SortIndex, 0), ifnull(Type, 0), "
            "ifnull(Name, '') FROM BookTree"));
        while (s.next()) {
            TreeRow r{PadLeft(s.text(0).trimmed()), s.text(1).trimmed(), s.integer(2), s.integer(3),
                      s.text(4)};
            // An empty parent stays empty, since that is what marks a root further down.
            if (!r.parent.isEmpty())
                r.parent = PadLeft(r.parent);
            // The size before the push is the index the row is about to get, and the code must be
            // read before the row is moved away.
            byCod.insert(r.cod, rows.size());
            rows.push_back(std::move(r));
        }
    }
    // Children of each node by SortIndex, then code; roots are nodes without a parent in
    // the table.
    QHash<QString, std::vector<size_t>> children;
    std::vector<size_t> roots;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A node that names itself as parent, or a parent the table lacks, is taken as a root too,
        // so it and its branch are still reached.
        if (rows[i].parent.isEmpty() || !byCod.contains(rows[i].parent) ||
            rows[i].parent == rows[i].cod)
            roots.push_back(i);
        else
            children[rows[i].parent].push_back(i);
    }
    const auto bySort = [&rows](size_t a, size_t b) {
        return rows[a].sortIndex != rows[b].sortIndex ? rows[a].sortIndex < rows[b].sortIndex
                                                      : rows[a].cod < rows[b].cod;
    };
    std::sort(roots.begin(), roots.end(), bySort);
    for (auto &list : children)
        std::sort(list.begin(), list.end(), bySort);

    NotesOutline outline;
    qint64 order = 0;
    // Depth first, without recursion (a tree may be deep); a node is visited once even
    // when the table's parents make a loop.
    QSet<size_t> seen;
    // A node waiting to be visited, with the book title it inherits from the nodes above it.
    struct Item
    {
        size_t row;
        QString book;
    };
    std::vector<Item> stack;
    // Pushed in reverse, because the last item pushed is the first one popped: roots A, B go on as
    // B, A, and A's whole branch is finished before B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({*it, QString()});
    while (!stack.empty()) {
        // A copy, as pop_back destroys the element on the stack.
        const Item item = stack.back();
        stack.pop_back();
        // Two rows with the same code would each push the same children; the first visit counts.
        if (seen.contains(item.row))
            continue;
        seen.insert(item.row);
        const TreeRow &r = rows[item.row];
        // A node of type 1 starts a book for itself and everything below it, until another node of
        // type 1 takes over. Nodes with none above them have an empty book title.
        const QString bookTitle = r.type == 1 ? r.name.trimmed() : item.book;
        if (wanted.contains(r.cod))
            outline.pages.insert(r.cod, {order, bookTitle, r.name});
        // Nodes no record names are counted too; the gaps do no harm, as the numbers are only
        // compared.
        ++order;
        const auto kids = children.constFind(r.cod);
        if (kids != children.cend())
            for (auto it = kids->rbegin(); it != kids->rend(); ++it)
                stack.push_back({*it, bookTitle});
    }
    return outline;
}

QString notesHtml(const std::vector<ExchangeRecord> &records, const NotesOutline &outline,
                  const LibraryIdentity &library)
{
    QString out;
    // One arg call fills both places of %1, the window title and the heading. The percent sign in
    // the style rules is left alone because no digit follows it.
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"fa\" dir=\"rtl\">\n<head>\n<meta "
                          "charset=\"utf-8\">\n<title dir=\"auto\">%1</title>\n<style>\n"
                          "body { font-family: sans-serif; max-width: 46em; margin: 2em auto; "
                          "line-height: 1.6; }\n"
                          "blockquote { border-inline-start: 4px solid #88a; margin: 0.4em 0; "
                          "padding: 0.2em 0.8em; color: #333; }\n"
                          ".kind { color: #666; font-size: 90%; margin-bottom: 0; }\n"
                          "section { margin-bottom: 1.2em; }\n"
                          "</style>\n</head>\n<body>\n<h1 dir=\"auto\">%1</h1>\n")
               .arg(html(libraryTitle(library)));
    // The callbacks append to out by reference, which is sound because walk calls them before it
    // returns.
    Walk w;
    w.book = [&out](const QString &book) {
        // Pages that lie in no book come with an empty title and get no heading.
        if (!book.isEmpty())
            out += QStringLiteral("<h2 dir=\"auto\">%1</h2>\n").arg(html(book));
    };
    w.page = [&out](const QString &title, const QString &) {
        out += QStringLiteral("<h3 dir=\"auto\">%1</h3>\n").arg(html(title));
    };
    w.record = [&out](const ExchangeRecord &e) {
        out += QStringLiteral("<section>\n<p class=\"kind\">%1</p>\n").arg(html(kindName(e.kind)));
        const QString passage = passageOf(e).trimmed();
        if (!passage.isEmpty())
            out += QStringLiteral("<blockquote dir=\"auto\">%1</blockquote>\n").arg(html(passage));
        // An excerpt's Text is its passage and is already quoted above, so Text is written here
        // for notes only.
        if (e.kind == UserRecordKind::Yaddasht && !e.record.Text.trimmed().isEmpty())
            out += QStringLiteral("<p dir=\"auto\">%1</p>\n").arg(html(e.record.Text.trimmed()));
        out += QStringLiteral("</section>\n");
    };
    walk(records, outline, w);
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

QString notesMarkdown(const std::vector<ExchangeRecord> &records, const NotesOutline &outline,
                      const LibraryIdentity &library)
{
    QString out = QStringLiteral("# %1\n").arg(markdown(libraryTitle(library)));
    Walk w;
    w.book = [&out](const QString &book) {
        if (!book.isEmpty())
            out += QStringLiteral("\n## %1\n").arg(markdown(book));
    };
    w.page = [&out](const QString &title, const QString &) {
        out += QStringLiteral("\n### %1\n").arg(markdown(title));
    };
    w.record = [&out](const ExchangeRecord &e) {
        out += QStringLiteral("\n**%1**\n").arg(markdown(kindName(e.kind)));
        const QString passage = passageOf(e).trimmed();
        if (!passage.isEmpty()) {
            out += QLatin1Char('\n');
            // Each line carries its own quote sign, blank ones included, so a passage of several
            // paragraphs stays one quotation.
            for (const QString &line : passage.split(QLatin1Char('\n')))
                out += QStringLiteral("> %1\n").arg(markdown(line.trimmed()));
        }
        if (e.kind == UserRecordKind::Yaddasht && !e.record.Text.trimmed().isEmpty()) {
            out += QLatin1Char('\n');
            // Two spaces at the end of a line make a hard break in Markdown; without them the
            // note's lines would run together into one paragraph.
            for (const QString &line : e.record.Text.trimmed().split(QLatin1Char('\n')))
                out += markdown(line.trimmed()) + QStringLiteral("  \n");
        }
    };
    walk(records, outline, w);
    return out;
}

} // namespace vd::reader
