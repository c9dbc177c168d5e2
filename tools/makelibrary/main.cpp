// Builds a ready library folder (book and user databases, tree files, index files,
// pictures and movies) from the readable sources of a sample library.
//
//   vd_makelibrary [--search-index] <source folder> <output folder>
//                  [<build folder with generated assets>]
//
// --search-index writes the search index into the library (VellaDex.vdx beside the book
// database), so that a reader of the CD never builds one.

#include "platform/db/DatabaseFile.h"
#include "platform/db/DerivedFiles.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/richtext/RtfReader.h"
#include "platform/text/CodePage.h"
#include "reader/core/DataFiles.h"
#include "reader/search/SearchIndex.h"

#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

// Ends the build from whatever depth it is thrown. main catches it, prints the message after the
// program's name and returns 1. Database errors travel separately as DbError, except during row
// insertion, where build turns them into a Failure that names the source file.
struct Failure
{
    QString message;
};

// Accepts only a file whose root is a JSON object. An unreadable file, a syntax error or a root
// array throws, so callers can look up keys without checking the result.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read %1").arg(path)};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw Failure{
            QStringLiteral("%1: %2 at offset %3").arg(path, error.errorString()).arg(error.offset)};
    return doc.object();
}

// A missing key, a value that is not a string and an unknown colour name all give an invalid
// QColor, which selects the fallback.
QColor colorOf(const QJsonValue &v, const QColor &fallback)
{
    const QColor c(v.toString());
    return c.isValid() ? c : fallback;
}

// Encodes in memory, because the bytes go straight into a database column and no file is needed.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Small pictures drawn here: tree icons and page pictures.
QImage drawPicture(const QJsonObject &d)
{
    const QString shape = d.value(QStringLiteral("shape")).toString();
    // Width and height fall back to 20 each, so a description holding only a shape gives a 20 by
    // 20 icon. The coordinates below are fractions of w and h, which lets one shape serve as a
    // tree icon or as a large page picture.
    const int w = d.value(QStringLiteral("width")).toInt(20);
    const int h = d.value(QStringLiteral("height")).toInt(20);
    const QColor color = colorOf(d.value(QStringLiteral("color")), QColor(0x8b, 0x45, 0x13));
    const QColor back = colorOf(d.value(QStringLiteral("background")), Qt::white);
    // This format has no transparency, so whatever the shape leaves uncovered shows the background
    // colour.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (shape == QLatin1String("book") || shape == QLatin1String("bookOpen")) {
        p.setPen(color.darker());
        p.setBrush(color);
        if (shape == QLatin1String("book")) {
            // At 20 by 20 this is a rectangle from (4, 2), 12 wide and 16 high, and the white
            // spine line below it falls at x = 6.
            p.drawRect(QRectF(w * 0.2, h * 0.1, w * 0.6, h * 0.8));
            p.setPen(Qt::white);
            p.drawLine(QPointF(w * 0.3, h * 0.1), QPointF(w * 0.3, h * 0.9));
        } else {
            p.drawRect(QRectF(w * 0.05, h * 0.2, w * 0.42, h * 0.65));
            p.drawRect(QRectF(w * 0.53, h * 0.2, w * 0.42, h * 0.65));
        }
    } else if (shape == QLatin1String("folder") || shape == QLatin1String("folderOpen")) {
        p.setPen(color.darker());
        p.setBrush(color);
        QPainterPath path;
        path.moveTo(w * 0.05, h * 0.25);
        path.lineTo(w * 0.4, h * 0.25);
        path.lineTo(w * 0.5, h * 0.35);
        path.lineTo(w * 0.95, h * 0.35);
        // The open folder differs from the closed one only in this corner, drawn in from 0.95 to
        // 0.85 of the width: 17 instead of 19 in a picture 20 wide.
        path.lineTo(shape == QLatin1String("folder") ? w * 0.95 : w * 0.85, h * 0.85);
        path.lineTo(w * 0.05, h * 0.85);
        path.closeSubpath();
        p.drawPath(path);
    } else if (shape == QLatin1String("page")) {
        p.setPen(Qt::darkGray);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(w * 0.2, h * 0.05, w * 0.6, h * 0.9));
        p.setPen(color);
        // Four text lines, at 0.28, 0.46, 0.64 and 0.82 of the height, which keeps them inside the
        // page's outline (0.05 to 0.95).
        for (int i = 1; i <= 4; ++i)
            p.drawLine(QPointF(w * 0.3, h * (0.1 + 0.18 * i)),
                       QPointF(w * 0.7, h * (0.1 + 0.18 * i)));
    } else if (shape == QLatin1String("picture")) {
        p.setPen(Qt::darkGray);
        p.setBrush(QColor(0xcc, 0xe8, 0xff));
        p.drawRect(QRectF(w * 0.1, h * 0.15, w * 0.8, h * 0.7));
        p.setBrush(color);
        p.drawEllipse(QRectF(w * 0.55, h * 0.25, w * 0.2, h * 0.2));
        p.setBrush(QColor(0x3c, 0x8d, 0x3c));
        QPolygonF hill;
        hill << QPointF(w * 0.1, h * 0.85) << QPointF(w * 0.4, h * 0.45)
             << QPointF(w * 0.7, h * 0.85);
        p.drawPolygon(hill);
    } else if (shape == QLatin1String("map")) {
        // A trail over hills, for the travel book.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd8, 0xe8, 0xc8));
        p.drawRect(image.rect());
        p.setBrush(QColor(0x9a, 0xb8, 0x7a));
        // Five hills with centres from 0.15 to 0.87 of the width. The remainder of i by 3 steps
        // their heights through 0.3, 0.4, 0.5, 0.3 and 0.4, so they do not stand in a row.
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(w * (0.15 + 0.18 * i), h * (0.3 + 0.1 * (i % 3))), w * 0.12,
                          h * 0.1);
        // The pen grows with the picture but stays at least 2 pixels wide: a map 600 wide gets 6,
        // one 100 wide gets 2.
        QPen trail(QColor(0xa0, 0x30, 0x20), qMax(2, w / 100), Qt::DashLine);
        p.setPen(trail);
        QPainterPath path;
        path.moveTo(w * 0.08, h * 0.9);
        path.cubicTo(w * 0.3, h * 0.5, w * 0.6, h * 0.95, w * 0.9, h * 0.15);
        // Without this the hill brush would still be set, and drawPath would fill the area between
        // the curve and its chord.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setPen(Qt::black);
        QFont font = p.font();
        font.setPixelSize(qMax(10, h / 14));
        p.setFont(font);
        p.drawText(QRectF(0, h * 0.02, w, h * 0.1), Qt::AlignCenter,
                   d.value(QStringLiteral("caption")).toString());
    } else {
        // A missing or unknown shape name is not an error; it draws a plain disc in the given
        // colour.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(w * 0.2, h * 0.2, w * 0.6, h * 0.6));
    }
    // Painting has to be over before the image is handed out, so that no painter is still active
    // on it.
    p.end();
    return image;
}

// Turns one JSON value of a source row into the value bound to its column. Plain values map
// directly. An object is an instruction: "draw" gives the PNG bytes of a drawn picture, and "file"
// gives the content of a file named relative to the source folder. Other objects, and arrays,
// throw.
QVariant valueOf(const QJsonValue &v, const QString &sourceDir)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QVariant();
    case QJsonValue::Bool:
        return QVariant(qint64(v.toBool() ? 1 : 0));
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // JSON has a single number type, so whole numbers are recognised here: 3 and 3.0 are
        // stored as the integer 3, while 2.5 stays a double.
        if (d == double(qint64(d)))
            return QVariant(qint64(d));
        return QVariant(d);
    }
    case QJsonValue::String:
        return QVariant(v.toString());
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        // Tested before "file", so an object that holds both keys is drawn and its file is never
        // opened.
        if (o.contains(QStringLiteral("draw")))
            return QVariant(png(drawPicture(o.value(QStringLiteral("draw")).toObject())));
        if (o.contains(QStringLiteral("file"))) {
            QFile f(sourceDir + QLatin1Char('/') + o.value(QStringLiteral("file")).toString());
            if (!f.open(QIODevice::ReadOnly))
                throw Failure{QStringLiteral("cannot read %1").arg(f.fileName())};
            // Decides the type of the column value: with "as": "text" the content is decoded from
            // UTF-8 into a string, otherwise the raw bytes are kept.
            if (o.value(QStringLiteral("as")).toString() == QLatin1String("text"))
                return QVariant(QString::fromUtf8(f.readAll()));
            return QVariant(f.readAll());
        }
        throw Failure{QStringLiteral("unknown value object")};
    }
    case QJsonValue::Array:
        throw Failure{QStringLiteral("arrays are not column values")};
    }
    return {};
}

// The plain words of a stored page field: a whole RTF document, or the fragment of one
// the page texts are (paragraphs marked with \par).
QStringList fieldWords(const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    // A fragment is wrapped to make a whole document: one\par two becomes {\rtf1 one\par two}. The
    // space after \rtf1 ends that control word; without it a fragment beginning with a digit would
    // be read as part of its number.
    const QString rtf = stored.startsWith(QLatin1String("{\\rtf"))
                            ? stored
                            : QStringLiteral("{\\rtf1 ") + stored + QLatin1Char('}');
    QTextDocument document;
    // Text the RTF reader refuses is split as it is stored, so any control words in it count as
    // words. In both cases simplified() folds line and paragraph breaks into single spaces before
    // the split.
    if (!vd::richtext::RtfReader::read(rtf, &document))
        return stored.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return document.toPlainText().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A word as an index term: without the punctuation around it.
QString termOf(const QString &word)
{
    // Narrows the range [first, last) from both ends. "(word)," gives "word", and marks inside a
    // word stay, as in "don't". For a word made only of marks the two ends meet and the result is
    // empty, which the caller skips.
    qsizetype first = 0, last = word.size();
    auto isMark = [](QChar c) { return c.isPunct() || c.isSymbol(); };
    while (first < last && isMark(word[first]))
        ++first;
    while (last > first && isMark(word[last - 1]))
        --last;
    return word.mid(first, last - first);
}

// The index-term table the authoring tool makes: one row per word of every page's title
// (kind 1), text (2) and footnote text (3), with up to three words either side as its
// context.
void writeIndexTerms(const vd::db::Database &book)
{
    constexpr int kContext = 3;
    vd::db::Statement pages =
        book.prepare(QStringLiteral("SELECT Cod,LevelId,Name,Dsc,SubDsc FROM BookTree"));
    vd::db::Statement insert = book.prepare(
        QStringLiteral("INSERT INTO Shakhes (Cod,LevelId,Name,NameBefore,NameAfter,Kind) "
                       "VALUES (?1,?2,?3,?4,?5,?6)"));
    while (pages.next()) {
        const QString cod = pages.text(u"Cod");
        const qint64 level = pages.integer(u"LevelId");
        const QString fields[3] = {pages.text(u"Name"), pages.text(u"Dsc"), pages.text(u"SubDsc")};
        for (int kind = 1; kind <= 3; ++kind) {
            // Titles are plain text and are split directly; the other two fields may hold RTF and
            // go through fieldWords. The kind is also one more than the field's place in the
            // array.
            const QStringList words =
                kind == 1 ? fields[0].simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)
                          : fieldWords(fields[kind - 1]);
            for (qsizetype i = 0; i < words.size(); ++i) {
                const QString term = termOf(words[i]);
                // A word of punctuation alone gets no row, but it stays in the word list and so
                // still appears in the context of its neighbours.
                if (term.isEmpty())
                    continue;
                // The start is held at 0 near the beginning of a field. For the words a b c d e f,
                // word b (i = 1) gets "a" before it and "c d e" after it; word e (i = 4) gets "b c
                // d" and "f".
                const qsizetype from = std::max<qsizetype>(0, i - kContext);
                // The statement is prepared once and used for every term. SQLite refuses new
                // bindings on a statement that has run until it is reset.
                insert.reset();
                insert.bind(1, cod);
                insert.bind(2, level);
                insert.bind(3, term);
                insert.bind(4, words.mid(from, i - from).join(QLatin1Char(' ')));
                insert.bind(5, words.mid(i + 1, kContext).join(QLatin1Char(' ')));
                insert.bind(6, kind);
                insert.exec();
            }
        }
    }
}

// Inserts each row with just the columns it names, so a column left out takes the schema's
// default. Rows of one table may name different columns, which is why the statement is prepared
// anew for every row.
void insertRows(const vd::db::Database &db, const QString &table, const QJsonArray &rows,
                const QString &sourceDir)
{
    for (const QJsonValue &rowValue : rows) {
        const QJsonObject row = rowValue.toObject();
        QStringList columns, marks;
        QList<QVariant> values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            // Keys that begin with an underscore are not columns, so a source can carry remarks of
            // its own beside the data.
            if (it.key().startsWith(QLatin1Char('_')))
                continue;
            columns << QStringLiteral("\"%1\"").arg(it.key());
            // Numbered from the values collected so far, before this one is added, so skipped keys
            // leave no gap and mark N always belongs to values[N - 1].
            marks << QStringLiteral("?%1").arg(values.size() + 1);
            values << valueOf(it.value(), sourceDir);
        }
        // Only values can be bound in SQL. The table and column names become part of the
        // statement's text, and the quotes allow names that are SQL keywords.
        vd::db::Statement s = db.prepare(
            QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (int i = 0; i < values.size(); ++i)
            s.bind(i + 1, values.at(i));
        s.exec();
    }
}

// Walks files only, so an empty folder in the source does not appear in the target. Files already
// in the target under other names are left alone.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so an existing target has to go first.
        QFile::remove(target);
        if (!QFile::copy(file, target))
            throw Failure{QStringLiteral("cannot copy %1").arg(file)};
    }
}

// Creates the folders on the way and replaces an existing file. Writing fewer bytes than given
// counts as a failure, like a file that cannot be opened.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw Failure{QStringLiteral("cannot write %1").arg(path)};
}

// One BookTree row as the tree files need it. Codes and parent codes are read as text and
// converted, so a parent that is empty or not a number becomes 0.
struct TreeNode
{
    qint64 cod = 0;
    int level = 0;
    QString name;
    qint64 parent = 0;
    int icon = 0, iconBaz = 0, iconPage = 0, type = 0, sort = 0, lang = 0;
    QString link;
};

QString xmlEscape(const QString &s)
{
    // The newline is replaced after the escaping, or the ampersand of its reference would itself
    // be escaped. It needs a reference because an XML parser turns a raw line break inside an
    // attribute into a space.
    QString out = s.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    return out;
}

// A node without a panel colour has its page panels painted black by the reader. Unless its
// source gives one, every node takes the page colour (DscBackColor) of the first template
// of its language (of the library's first language for a node of all languages), the
// colour its pages are read on.
void writePanelColors(const vd::db::Database &book)
{
    // A subquery shared by both statements below, each of which must have BookTree in scope as t.
    // "First" means the lowest number: with languages 1 and 2, a node of language 0 takes the
    // colour of language 1's template with the lowest InterfaceCod.
    const QString pageColor = QStringLiteral(
        "(SELECT o.DscBackColor FROM InterfaceOther o WHERE o.InterfaceCod = "
        "(SELECT min(li.InterfaceCod) FROM LangInterface li WHERE li.LangCod = "
        "CASE WHEN t.LangCod = 0 THEN (SELECT min(LangCod) FROM Languages) ELSE t.LangCod "
        "END))");
    // Fills the rows that exist but hold no colour; one of blanks alone counts as none. Colours
    // given by the source are not touched.
    book.execute(QStringLiteral("UPDATE BookTreeAdvanced SET PanelColor = (SELECT %1 FROM "
                                "BookTree t WHERE t.Cod = BookTreeAdvanced.Cod) WHERE "
                                "PanelColor IS NULL OR trim(PanelColor) = ''")
                     .arg(pageColor));
    // Adds rows for the nodes that have none yet. A node for which no template colour is found
    // gets no row.
    book.execute(QStringLiteral("INSERT INTO BookTreeAdvanced (Cod, PanelColor) SELECT t.Cod, "
                                "%1 AS c FROM BookTree t WHERE c IS NOT NULL AND t.Cod NOT IN "
                                "(SELECT Cod FROM BookTreeAdvanced)")
                     .arg(pageColor));
}

// Writes Data\N.XML for every language, as the authoring tool saves its tree.
void writeTreeFiles(const vd::db::Database &book, const QString &out)
{
    // Icon numbers may have gaps while the image list is dense: icons 1, 5 and 9 get positions 0,
    // 1 and 2.
    std::map<int, int> iconPosition; // icon number -> position in the image list
    {
        vd::db::Statement s =
            book.prepare(QStringLiteral("SELECT IconIndex FROM TreeIcon ORDER BY IconIndex"));
        int position = 0;
        while (s.next())
            iconPosition[int(s.integer(u"IconIndex"))] = position++;
    }
    auto positionOf = [&](int icon) {
        const auto it = iconPosition.find(icon);
        // An icon number not in the table falls back to the first image.
        return it == iconPosition.end() ? 0 : it->second;
    };

    bool parentShow = false;
    {
        vd::db::Statement s = book.prepare(QStringLiteral("SELECT TreeParentShow FROM App"));
        // Without an App row the root nodes stay hidden.
        parentShow = s.next() && s.integer(u"TreeParentShow") == 1;
    }

    // Every language's tree, and the tree of all languages (99) when a template is given
    // for it: the "all languages" menu entry starts the reader in language 99.
    std::vector<int> languages;
    {
        vd::db::Statement langs =
            book.prepare(QStringLiteral("SELECT LangCod FROM Languages ORDER BY LangCod"));
        while (langs.next())
            languages.push_back(int(langs.integer(u"LangCod")));
        vd::db::Statement all =
            book.prepare(QStringLiteral("SELECT 1 FROM LangInterface WHERE LangCod=99 LIMIT 1"));
        if (all.next() && std::find(languages.begin(), languages.end(), 99) == languages.end())
            languages.push_back(99);
    }
    for (const int lang : languages) {
        std::vector<TreeNode> nodes;
        // A language's tree also holds the nodes of language 0, and 99 takes every node. Siblings
        // are later collected in the order read here, so this ORDER BY decides their order in the
        // file.
        vd::db::Statement s = book.prepare(QStringLiteral(
            "SELECT Cod,LevelId,Name,ParentCod,IconIndex,IconIndexBaz,IconIndexPage,Type,SortIndex,"
            "LinkCod,LangCod FROM BookTree WHERE LangCod=?1 OR LangCod=0 OR ?1=99 ORDER BY "
            "LevelId,SortIndex,Cod"));
        s.bind(1, lang);
        while (s.next()) {
            TreeNode n;
            n.cod = s.text(u"Cod").toLongLong();
            n.level = int(s.integer(u"LevelId"));
            n.name = s.text(u"Name");
            n.parent = s.text(u"ParentCod").toLongLong();
            n.icon = int(s.integer(u"IconIndex"));
            n.iconBaz = int(s.integer(u"IconIndexBaz"));
            n.iconPage = int(s.integer(u"IconIndexPage"));
            n.type = int(s.integer(u"Type"));
            n.sort = int(s.integer(u"SortIndex"));
            n.link = s.text(u"LinkCod");
            nodes.push_back(n);
        }
        // Both containers point into nodes, which must not grow or be reordered from here on.
        std::map<qint64, std::vector<const TreeNode *>> children;
        std::vector<const TreeNode *> top;
        for (const TreeNode &n : nodes) {
            if (n.level == 0) {
                if (parentShow)
                    top.push_back(&n);
                continue;
            }
            // A node directly below a root is treated like one of level 1, whatever its own level
            // says. Otherwise it would be filed under the root's code and be lost whenever roots
            // are hidden.
            const bool parentIsRoot =
                std::any_of(nodes.begin(), nodes.end(),
                            [&](const TreeNode &p) { return p.cod == n.parent && p.level == 0; });
            if (n.level == 1 || parentIsRoot) {
                if (parentShow) {
                    // With roots shown, first-level nodes go below the first root in the order
                    // read. If this language has no root, they fall through to the top of the
                    // tree.
                    const auto root = std::find_if(nodes.begin(), nodes.end(),
                                                   [](const TreeNode &p) { return p.level == 0; });
                    if (root != nodes.end()) {
                        children[root->cod].push_back(&n);
                        continue;
                    }
                }
                top.push_back(&n);
            } else {
                // Writing starts at the top nodes and follows the children, so a node is written
                // only if its chain of parents leads up to one of them.
                children[n.parent].push_back(&n);
            }
        }
        QString xml;
        QTextStream ts(&xml);
        ts << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml app=\"vd_makelibrary\">\n";
        // The lambda calls itself for the children, so it needs a named std::function with a
        // written-out type; auto would not allow that.
        std::function<void(const TreeNode *, int)> write = [&](const TreeNode *n, int depth) {
            // Nodes of type 2, and those of type 5 at level 1, show their page icon; the others
            // show their ordinary icon. The same position is written for the selected state.
            const int closed =
                (n->type == 2 || (n->type == 5 && n->level == 1)) ? n->iconPage : n->icon;
            ts << QString(depth * 2, QLatin1Char(' ')) << "<item text=\"" << xmlEscape(n->name)
               << "\" imageIndex=\"" << positionOf(closed) << "\" stateIndex=\""
               << positionOf(n->iconBaz) << "\" SelectedIndex=\"" << positionOf(closed)
               << "\" TagString=\"" << vd::reader::codeText(n->cod) << "\" TagString2=\""
               << xmlEscape(n->link) << "\" TagInt64=\"" << n->type << "\"";
            const auto it = children.find(n->cod);
            if (it == children.end()) {
                ts << "/>\n";
                return;
            }
            ts << ">\n";
            for (const TreeNode *c : it->second)
                write(c, depth + 1);
            ts << QString(depth * 2, QLatin1Char(' ')) << "</item>\n";
        };
        for (const TreeNode *n : top)
            write(n, 1);
        ts << "</tree2xml>\n";
        // Pushes out whatever the stream still holds before the string behind it is read.
        ts.flush();
        writeFile(QStringLiteral("%1/Data/%2.XML").arg(out).arg(lang), xml.toUtf8());
    }
}

// Data\ListNamayeN.vdb and Data\ListNamayeCodN.vdb: the index entries of each language in
// alphabetical order, one line per name (with the code of its first page; the reader offers the
// others from the Namaye table), in code page 1256, every line ended by CR LF.
void writeIndexFiles(const vd::db::Database &book, const QString &out)
{
    vd::db::Statement langs =
        book.prepare(QStringLiteral("SELECT LangCod FROM Languages ORDER BY LangCod"));
    while (langs.next()) {
        const int lang = int(langs.integer(u"LangCod"));
        // Names that differ only in surrounding blanks are merged. A name found on pages 12 and 30
        // gives one entry with code 12. Entries on pages of language 0 go into every language's
        // files.
        vd::db::Statement s = book.prepare(QStringLiteral(
            "SELECT trim(Namaye.Name) AS Name, min(Namaye.Cod) AS Cod FROM Namaye JOIN BookTree "
            "ON BookTree.Cod = Namaye.Cod WHERE BookTree.LangCod=?1 OR BookTree.LangCod=0 "
            "GROUP BY trim(Namaye.Name) ORDER BY trim(Namaye.Name)"));
        s.bind(1, lang);
        std::vector<std::pair<QString, QString>> entries; // name, code
        while (s.next())
            entries.emplace_back(s.text(u"Name"), s.text(u"Cod"));
        // In the order of the Persian alphabet (پ after ب, چ after ج, گ after ک), which
        // the letters' code points do not follow; Latin entries keep their usual order.
        QCollator persian{QLocale(QLocale::Persian, QLocale::Iran)};
        // Name and code are sorted as pairs, because line N of one file belongs to line N of the
        // other. The stable sort keeps the query's order for names the collator holds equal.
        std::stable_sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
            return persian.compare(a.first, b.first) < 0;
        });
        QStringList names, codes;
        for (const auto &[name, code] : entries) {
            names << name;
            codes << code;
        }
        const QString crlf = QStringLiteral("\r\n");
        // join puts line ends only between entries, so the last one is added here. With no entries
        // both files are still written, but empty, since a lone CR LF would read as one blank
        // entry.
        writeFile(QStringLiteral("%1/Data/ListNamaye%2.vdb").arg(out).arg(lang),
                  vd::text::encode(names.join(crlf) + (names.isEmpty() ? QString() : crlf)));
        writeFile(QStringLiteral("%1/Data/ListNamayeCod%2.vdb").arg(out).arg(lang),
                  vd::text::encode(codes.join(crlf) + (codes.isEmpty() ? QString() : crlf)));
    }
}

void build(const QString &sourceDir, const QString &outDir, const QString &buildDir,
           bool searchIndex)
{
    const QJsonObject config = readJson(sourceDir + QStringLiteral("/library.json"));
    // Everything is assembled beside the output folder, under the same parent, so the last step is
    // a plain rename. What an earlier, failed run left there is deleted first.
    const QString work = outDir + QStringLiteral(".partial");
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work))
        throw Failure{QStringLiteral("cannot create %1").arg(work)};

    {
        // This block bounds the life of both databases. They must be closed before the search
        // index is built from the book file and before the folder is renamed, which Windows
        // refuses while files in it are open.
        vd::db::Database book = vd::db::Database::open(work + QStringLiteral("/VellaDex.vdb"),
                                                       vd::db::Database::Mode::Create);
        vd::db::Database user = vd::db::Database::open(work + QStringLiteral("/VellaDexUser.vdb"),
                                                       vd::db::Database::Mode::Create);
        vd::db::createBookSchema(book);
        vd::db::createUserSchema(user);

        QDir tables(sourceDir + QStringLiteral("/db"));
        // Sorted by name, so the file names fix the order in which the tables are filled.
        const QStringList sources =
            tables.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // One transaction per database covers all source rows and the rows derived from them, and
        // nothing is committed until all of it has gone in.
        vd::db::Transaction bookTx(book);
        vd::db::Transaction userTx(user);
        for (const QString &name : sources) {
            const QJsonObject source = readJson(tables.filePath(name));
            // Any value other than "user", or none at all, means the book database.
            const vd::db::Database &db =
                source.value(QStringLiteral("database")).toString() == QLatin1String("user") ? user
                                                                                             : book;
            try {
                insertRows(db, source.value(QStringLiteral("table")).toString(),
                           source.value(QStringLiteral("rows")).toArray(), sourceDir);
                for (const QJsonValue &more : source.value(QStringLiteral("more")).toArray()) {
                    const QJsonObject m = more.toObject();
                    insertRows(db, m.value(QStringLiteral("table")).toString(),
                               m.value(QStringLiteral("rows")).toArray(), sourceDir);
                }
            } catch (const vd::db::DbError &e) {
                // The database's message does not say which source the row came from, so the file
                // name is put before it. A Failure thrown while a value is read passes through
                // unchanged.
                throw Failure{QStringLiteral("%1: %2").arg(name, e.message())};
            }
        }
        // Has to wait until every source is in, because it combines the nodes, languages and
        // templates, which may come from different files. The index terms likewise need all pages.
        writePanelColors(book);
        if (config.value(QStringLiteral("indexTerms")).toBool())
            writeIndexTerms(book);
        bookTx.commit();
        userTx.commit();
        vd::reader::search::createBookSearchIndexes(book);

        const QString password = config.value(QStringLiteral("password")).toString();
        vd::db::setDatabasePassword(book, password);
        // The edition's name, which readers on a CD take for the whole file's digest.
        vd::db::writeEditionDigest(book);
        const QString serial = vd::reader::serialCodForPassword(
            password, vd::reader::passwordShift(),
            config.value(QStringLiteral("serialPadding")).toString());
        vd::db::Statement update = user.prepare(QStringLiteral("UPDATE Setting SET SerialCod=?1"));
        update.bind(1, serial);
        update.exec();
        // Reads the password back out of the serial in the way the reader's own function does, and
        // stops the build if the two differ, since such a library could not be opened.
        if (vd::reader::BookDbPassword(serial, vd::reader::passwordShift()) != password)
            throw Failure{QStringLiteral("the password cannot be carried by SerialCod")};

        writeTreeFiles(book, work);
        writeIndexFiles(book, work);
    }

    // Copied after the generated files, so a file here with the same path replaces the generated
    // one. Pictures and then assets follow and replace in the same way.
    if (QDir(sourceDir + QStringLiteral("/files")).exists())
        copyTree(sourceDir + QStringLiteral("/files"), work);

    for (const QJsonValue &v : config.value(QStringLiteral("pictures")).toArray()) {
        const QJsonObject p = v.toObject();
        const QString target = work + QLatin1Char('/') + p.value(QStringLiteral("to")).toString();
        QDir().mkpath(QFileInfo(target).path());
        // The format follows from the target's file ending, so an ending that Qt cannot write also
        // ends here.
        if (!drawPicture(p.value(QStringLiteral("draw")).toObject()).save(target))
            throw Failure{QStringLiteral("cannot write %1").arg(target)};
    }

    for (const QJsonValue &v : config.value(QStringLiteral("assets")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString from =
            buildDir + QLatin1Char('/') + a.value(QStringLiteral("from")).toString();
        const QString to = work + QLatin1Char('/') + a.value(QStringLiteral("to")).toString();
        // Assets are optional: one that is not there gives a warning and the build goes on. One
        // that exists but cannot be copied stops it.
        if (!QFile::exists(from)) {
            std::fprintf(stderr, "vd_makelibrary: %s is not built; the library goes without it\n",
                         qPrintable(from));
            continue;
        }
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        if (!QFile::copy(from, to))
            throw Failure{QStringLiteral("cannot copy %1").arg(from)};
    }

    if (searchIndex)
        vd::reader::search::buildShippedSearchIndex(
            work + QStringLiteral("/VellaDex.vdb"),
            vd::reader::search::shippedIndexPathFor(work + QStringLiteral("/VellaDex.vdb")));

    // Replace the previous library only once the new one is complete.
    QDir(outDir).removeRecursively();
    // The old folder is removed first because a rename does not replace an existing one. If the
    // rename fails, the finished library is still in the .partial folder, until the next run
    // clears it.
    if (!QDir().rename(work, outDir))
        throw Failure{QStringLiteral("cannot move %1 to %2").arg(work, outDir)};
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing pictures and reading rich text need fonts but no screen. The variable must be set
    // before the application object is created, which reads it; a platform chosen by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // Taking the option out of the list lets it stand anywhere on the command line and leaves the
    // folders at positions 1 to 3.
    const bool searchIndex = args.removeAll(QStringLiteral("--search-index")) > 0;
    // The program's own name counts as the first argument, so 3 means a source and an output
    // folder. Wrong usage returns 2, a failed build 1.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: vd_makelibrary [--search-index] <source folder> <output "
                             "folder> [<build folder>]\n");
        return 2;
    }
    try {
        build(args.at(1), args.at(2), args.size() > 3 ? args.at(3) : QString(), searchIndex);
    } catch (const Failure &f) {
        std::fprintf(stderr, "vd_makelibrary: %s\n", qPrintable(f.message));
        return 1;
    } catch (const vd::db::DbError &e) {
        std::fprintf(stderr, "vd_makelibrary: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
