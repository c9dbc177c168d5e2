/*
 * Generates a library of any requested size and writes it as an XML tree file or as an SQLite book
 * database. The tree is one flat vector in which a parent stands before its children and is named
 * by its index; both writers walk it once, front to back, and turn indexes into nesting or into
 * parent codes. Titles, page texts and icons are computed from a node's position or number, so the
 * same arguments give the same content. Node codes are written as ten-digit text in both outputs.
 */
#include "SyntheticLibrary.h"

#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/text/CodePage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <stdexcept>

namespace vd::tools {

// Fills the tree depth first: a root, then books of 10 sections with 99 pages each, 1001 nodes per
// full book. The size is tested before each node is added, so the result has exactly `count` nodes
// and may stop inside a book. For 2500 that is the root, two full books and a third cut off at
// page 95 of its fifth section. Zero or less gives an empty tree.
std::vector<SynthNode> makeSyntheticTree(int count)
{
    std::vector<SynthNode> nodes;
    if (count <= 0)
        return nodes;
    nodes.reserve(size_t(count));
    // Codes are spread over 1..2,000,000 so that the code map is used end to end.
    const qint64 step = qMax<qint64>(1, 2000000 / qMax(count, 1));
    // Appends a node and returns its index, which the callers pass on as the parent of the next
    // level. The code is index times step: with 1000 nodes the step is 2000, the root gets 0 and
    // the last node 1998000. Above 2,000,000 nodes the division gives 0, and qMax keeps the step
    // at 1 so that codes stay unique.
    auto add = [&](qint32 parent, int level, int type, int sortIndex) {
        SynthNode n;
        n.cod = qint64(nodes.size()) * step;
        n.parent = parent;
        n.level = level;
        n.type = type;
        n.sortIndex = sortIndex;
        // Icon numbers are positions in the vector of synthIcons(): 0 and 1 for a book, 3 and 4
        // for a folder, 2 for a page.
        n.icon = type == 1 ? 0 : 3;
        n.iconBaz = type == 1 ? 1 : 4;
        n.iconPage = 2;
        nodes.push_back(n);
        return qint32(nodes.size() - 1);
    };
    add(-1, 0, 3, 0);
    int book = 0;
    while (int(nodes.size()) < count) {
        const qint32 b = add(0, 1, 1, book++);
        for (int s = 0; s < 10 && int(nodes.size()) < count; ++s) {
            const qint32 section = add(b, 2, 3, s);
            for (int p = 0; p < 99 && int(nodes.size()) < count; ++p)
                add(section, 3, 2, p);
        }
    }
    return nodes;
}

// Language 1 is Persian and every other number is English. Numbers count from 1 within the parent,
// so titles repeat: each full section has its own "Page 1". The "&" in the English section title
// makes the XML writer escape something.
QString synthTitle(const SynthNode &node, int language)
{
    const bool persian = language == 1;
    switch (node.level) {
    case 0:
        return persian ? QStringLiteral("کتابخانه نمونه") : QStringLiteral("Sample library");
    case 1:
        return (persian ? QStringLiteral("کتاب %1") : QStringLiteral("Book %1"))
            .arg(node.sortIndex + 1);
    case 2:
        return (persian ? QStringLiteral("بخش %1 «فصل»") : QStringLiteral("Section %1 & more"))
            .arg(node.sortIndex + 1);
    default:
        return (persian ? QStringLiteral("صفحه %1 از متن") : QStringLiteral("Page %1 of the text"))
            .arg(node.sortIndex + 1);
    }
}

namespace {

// Makes text fit for a double-quoted XML attribute. One pass over the input means that the "&" of
// an inserted entity is not escaped again.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Pads to ten digits, 2000 to "0000002000", so that sorting codes as text gives their numeric
// order.
QString codText(qint64 cod)
{
    return QString::number(cod).rightJustified(10, QLatin1Char('0'));
}

} // namespace

// Needs the order of makeSyntheticTree, with children following their parent directly. `encoding`
// goes into the XML declaration and also picks the encoder: unless it is UTF-8, its last four
// characters must be the code page number, as in "windows-1256". Throws std::runtime_error when
// the file cannot be opened or committed.
void writeTreeFile(const QString &path, const std::vector<SynthNode> &nodes, int language,
                   const QByteArray &encoding)
{
    const bool utf8 = encoding.compare("UTF-8", Qt::CaseInsensitive) == 0;
    int codePage = text::kArabicCodePage;
    if (!utf8) {
        const QByteArray digits = encoding.right(4);
        codePage = digits.toInt();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write " + path).toStdString());
    QString chunk;
    // Encodes and writes once 65536 characters have gathered, which bounds the memory used for a
    // large tree. It is called between whole elements, so a character is never split across two
    // pieces. Write results are not tested here because QSaveFile remembers an error and then
    // fails in commit().
    auto flush = [&](bool force) {
        if (!force && chunk.size() < (1 << 16))
            return;
        file.write(utf8 ? chunk.toUtf8() : text::encode(chunk, codePage));
        chunk.clear();
    };
    chunk +=
        QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<tree2xml app=\"synthlib\">\n")
            .arg(QString::fromLatin1(encoding));
    // Elements are closed when the walk leaves a node: keep the chain of open ancestors.
    std::vector<qint32> open;
    // Pops elements until the parent is on top. After the pop the stack has the size it had when
    // the element was opened, so both tags get the same indent. No index is -1, so closeTo(-1)
    // empties the whole stack.
    auto closeTo = [&](qint32 parent) {
        while (!open.empty() && open.back() != parent) {
            open.pop_back();
            chunk += QString(int(open.size()) + 1, QLatin1Char(' ')) + QLatin1String("</item>\n");
        }
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SynthNode &n = nodes[i];
        closeTo(n.parent);
        const bool page = n.type == 2;
        const int image = page ? n.iconPage : n.icon;
        // In depth-first order a first child comes right after its parent, so looking at one
        // following node is enough. Leaves are closed in place and never enter `open`.
        const bool leaf = i + 1 == nodes.size() || nodes[i + 1].parent != qint32(i);
        chunk += QString(int(open.size()) + 1, QLatin1Char(' '));
        // The first arg() call inserts the title, and later calls would also replace a marker such
        // as %2 inside it, so titles must not contain one. Both places of %2 are filled by one
        // call.
        chunk += QStringLiteral("<item text=\"%1\" imageIndex=\"%2\" stateIndex=\"%3\" "
                                "SelectedIndex=\"%2\" TagString=\"%4\" TagString2=\"\" "
                                "TagInt64=\"%5\"")
                     .arg(escaped(synthTitle(n, language)))
                     .arg(image)
                     .arg(page ? n.iconPage : n.iconBaz)
                     .arg(codText(n.cod))
                     .arg(n.type);
        if (leaf) {
            chunk += QLatin1String("/>\n");
        } else {
            chunk += QLatin1String(">\n");
            open.push_back(qint32(i));
        }
        flush(false);
    }
    closeTo(-1);
    chunk += QLatin1String("</tree2xml>\n");
    flush(true);
    // The target file is replaced only here; leaving earlier by an exception keeps the old one.
    if (!file.commit())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// The order is a contract: the position in the result is the icon number stored in the nodes.
std::vector<QByteArray> synthIcons()
{
    // Closed book, open book, page, closed folder, open folder: simple drawn shapes.
    const QColor colours[] = {QColor(0x8b, 0x45, 0x13), QColor(0xd2, 0x69, 0x1e),
                              QColor(0xf5, 0xf5, 0xdc), QColor(0x1e, 0x90, 0xff),
                              QColor(0x87, 0xce, 0xfa)};
    std::vector<QByteArray> icons;
    for (int i = 0; i < 5; ++i) {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(colours[i]);
        if (i == 2)
            painter.drawRect(5, 2, 10, 16);
        else if (i == 1 || i == 4)
            painter.drawPolygon(
                QPolygon({QPoint(1, 16), QPoint(4, 6), QPoint(19, 6), QPoint(16, 16)}));
        else
            painter.drawRoundedRect(2, 4, 16, 13, 2, 2);
        // Ends painting before the image is saved, while the painter object is still in scope.
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        icons.push_back(bytes);
    }
    return icons;
}

// RTF control words without an RTF header. The single arg() fills both %1, so the page with
// sortIndex 0 shows 1 twice.
QString synthPageText(const SynthNode &node)
{
    return QStringLiteral(
               "{\\cf1 %1} متن صفحه %1 از این کتاب، با چند جمله برای نمایش.\\par "
               "این صفحه در نمونه‌ای بزرگ ساخته شده است.")
        .arg(node.sortIndex + 1);
}

// Builds the database from nothing, with `languages` interface languages but one shared tree.
// Parents are looked up by index in `nodes`, so the whole vector must be passed.
void writeBookDatabase(const QString &path, const std::vector<SynthNode> &nodes, int languages,
                       bool indexes)
{
    QFile::remove(path);
    db::Database book = db::Database::open(path, db::Database::Mode::Create);
    // Trades crash safety for speed, as an interrupted file is simply deleted and rebuilt by the
    // next run. SQLite does not change these settings inside a transaction, so they come before
    // it.
    book.execute(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"));
    db::createTables(book, db::bookTables());
    // One transaction around all the rows; otherwise SQLite would commit after every INSERT.
    db::Transaction transaction(book);

    book.execute(
        QStringLiteral("INSERT INTO Fonts (FontCod,FontNam,FontSize) VALUES (1,'Tahoma','10')"));
    {
        db::Statement app = book.prepare(QStringLiteral(
            "INSERT INTO App (AppName,TreeParentShow,HomeTreeCod,TransparentIcon,TreeFontCod) "
            "VALUES (:name,1,:home,0,1)"));
        app.bind(":name", QStringLiteral("VellaDex synthetic library"));
        // nodes[1] is the first book. A tree with only a root falls back to 0, the code of the
        // root.
        app.bind(":home", codText(nodes.size() > 1 ? nodes[1].cod : 0));
        app.exec();
    }
    db::Statement language = book.prepare(
        QStringLiteral("INSERT INTO Languages (LangCod,LangNam,LangFontCod,ProjectNam,RightToLeft) "
                       "VALUES (:cod,:name,1,:project,:rtl)"));
    db::Statement item = book.prepare(QStringLiteral(
        "INSERT INTO LanguageItems (LangCod,ItemNo,ItemValue) VALUES (:cod,:no,:value)"));
    db::Statement template_ = book.prepare(
        QStringLiteral("INSERT INTO LangInterface (LangCod,InterfaceCod) VALUES (:cod,1)"));
    for (int l = 1; l <= languages; ++l) {
        language.bind(":cod", l).bind(":name", QStringLiteral("Language %1").arg(l));
        language.bind(":project", QStringLiteral("Synthetic library %1").arg(l));
        // Language 1 runs right to left, in line with synthTitle, where 1 is Persian.
        language.bind(":rtl", l == 1 ? 1 : 0);
        language.exec();
        for (int k = 1; k <= 55; ++k) {
            // Item numbers go in tens, 10 to 550. Number 50 (k = 5) is the one whose text holds
            // the "#" and "*" marks.
            item.bind(":cod", l).bind(":no", k * 10);
            item.bind(":value", k == 5 ? QStringLiteral("Found # pages in * books")
                                       : QStringLiteral("Item %1 of language %2").arg(k).arg(l));
            item.exec();
        }
        template_.bind(":cod", l);
        template_.exec();
    }
    {
        db::Statement icon = book.prepare(
            QStringLiteral("INSERT INTO TreeIcon (IconIndex,IconPic) VALUES (:i,:pic)"));
        const std::vector<QByteArray> icons = synthIcons();
        for (size_t i = 0; i < icons.size(); ++i) {
            icon.bind(":i", int(i)).bind(":pic", icons[i]);
            icon.exec();
        }
    }
    db::Statement row = book.prepare(QStringLiteral(
        "INSERT INTO BookTree (Cod,LevelId,Name,ParentCod,IconIndex,IconIndexBaz,IconIndexPage,"
        "Type,SortIndex,LinkCod,LangCod,BookCod,Dsc) VALUES "
        "(:cod,:level,:name,:parent,:icon,:baz,:page,:type,:sort,'',:lang,:book,:dsc)"));
    db::Statement details = book.prepare(
        QStringLiteral("INSERT INTO BookTreeBookName (Cod,LevelId,Nam,Moalef,Nasher) VALUES "
                       "(:cod,:level,:name,:author,:publisher)"));
    // One tree for every language (LangCod 0): codes are unique across the table.
    for (const SynthNode &n : nodes) {
        row.bind(":cod", codText(n.cod));
        row.bind(":level", n.level);
        row.bind(":name", synthTitle(n, 1));
        // Turns the parent's index into its code: in a tree of 1000 nodes, parent 2 is stored as
        // "0000004000". The root has parent -1 and gets an empty value, which also keeps -1 from
        // being used as an index.
        row.bind(":parent", n.parent < 0 ? QString() : codText(nodes[size_t(n.parent)].cod));
        row.bind(":icon", n.icon).bind(":baz", n.iconBaz).bind(":page", n.iconPage);
        row.bind(":type", n.type).bind(":sort", n.sortIndex);
        row.bind(":lang", 0);
        row.bind(":book", QString());
        // Bound in both branches because SQLite keeps bound values across a reset; a book or
        // section could otherwise carry the text of the page before it.
        if (n.type == 2)
            row.bind(":dsc", synthPageText(n));
        else
            row.bind(":dsc", QVariant());
        row.exec();
        // Books get a second row with author and publisher, tied to the tree row by the same code.
        if (n.type == 1) {
            details.bind(":cod", codText(n.cod)).bind(":level", n.level);
            details.bind(":name", synthTitle(n, 1));
            details.bind(":author", QStringLiteral("نویسنده %1").arg(n.sortIndex + 1));
            details.bind(":publisher", QStringLiteral("ناشر نمونه"));
            details.exec();
        }
    }
    // Building the indexes after the inserts spares SQLite from updating them for every row.
    if (indexes)
        db::createBookIndexes(book);
    transaction.commit();
}

} // namespace vd::tools
