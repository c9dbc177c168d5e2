/*
 * Checks how a book's content tree is built, from an XML file or from a SQLite book database, and
 * how the reader then moves through it. A typical test makes a tree view, settings and a
 * TreeNavigator over both, builds a small tree, drives the navigator and reads the result back
 * from the view, the store or a log of shown pages. The page loader has to be set before the first
 * selection, or that page is not logged. Fixtures are written to one temporary folder shared by
 * the whole test object, under names drawn from one counter. Some tests use the history, the store
 * or the icon loader directly, without a view.
 */
#include "VdTest.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/text/CodePage.h"
#include "reader/core/tree/ContentTree.h"
#include "reader/core/tree/TreeFile.h"
#include "reader/core/tree/TreeNavigator.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

// QtTest keeps table values by meta type, so TreeRows needs this to serve as a column in
// databaseBuildReadsInIndexOrder_data.
Q_DECLARE_METATYPE(vd::reader::TreeRows)

using namespace vd;
using namespace vd::reader;
using controls::TLumoTreeView;

namespace {

// Serialises one tree node; children is XML already made by other calls, so nesting calls nests
// nodes. The code is padded to ten digits (7 becomes 0000000007) and the state index is image + 1.
// The title goes in unescaped, so a caller that wants an ampersand has to pass the entity itself.
QString item(const QString &title, int cod, const QString &children = {}, int image = 0,
             int type = 2)
{
    // Each arg() call fills the lowest numbered marker left, wherever it stands in the text. The
    // calls therefore follow the marker numbers, not the attribute order, and %3 fills both
    // imageIndex and SelectedIndex. A title containing a marker such as %2 would be filled by a
    // later call.
    const QString open = QStringLiteral("<item text=\"%1\" imageIndex=\"%3\" stateIndex=\"%4\" "
                                        "SelectedIndex=\"%3\" TagString=\"%2\" TagString2=\"\" "
                                        "TagInt64=\"%5\"")
                             .arg(title)
                             .arg(cod, 10, 10, QLatin1Char('0'))
                             .arg(image)
                             .arg(image + 1)
                             .arg(type);
    // A node without children closes itself; otherwise the tag stays open around the children.
    return children.isEmpty() ? open + QStringLiteral("/>")
                              : open + QLatin1Char('>') + children + QStringLiteral("</item>");
}

// The declaration promises UTF-8, so the returned text has to be encoded that way before it is
// written.
QString document(const QString &items)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml app=\"x\">") +
           items + QStringLiteral("</tree2xml>\n");
}

// Pages shown through Load_Dsc_And_SubDsc.
struct PageLog
{
    // The three lists run in parallel: one shown page adds one entry to each, so equal positions
    // describe the same page.
    QStringList titles;
    QStringList codes;
    QList<bool> plays;
    // The returned function holds a pointer to this log, so the log must stay alive and in place
    // while the navigator can still call it.
    TreeNavigator::PageLoader loader()
    {
        return [this](const QString &title, const QString &code, bool play) {
            titles << title;
            codes << code;
            plays << play;
        };
    }
};

// One row for bookDatabase. Tests fill it by position, so the field order matters: {12, 2, "P2",
// 10, 4, 1, 1} is code 12, level 2, parent 10, type 4, sort 1, language 1.
struct BookRow
{
    int cod;
    int level;
    QString name;
    // A negative number means no parent; bookDatabase then binds a null string instead of a code.
    int parent;
    int type = 4;
    int sort = 0;
    // Rows with language 0 turn up whichever language is built, as databaseBuild expects.
    int lang = 0;
    int icon = 0, baz = 1, page = 2;
};

} // namespace

// QtTest runs each private slot as a test and calls it once per row of the slot with the same name
// plus _data. The slots share this one object, so the folder and the counter carry over from test
// to test, while views and navigators are made afresh in each.
class TestContentTree : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Raised before use by both writeFile and bookDatabase, so no fixture overwrites an earlier
    // one: the first might be tree1.XML and the next book2.vdb.
    int m_files = 0;

    // Returns the path of a new file holding exactly these bytes, which lets tests write broken or
    // differently encoded content. The file object closes as the function ends, so the data is
    // flushed before the caller opens the path.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("tree%1.XML").arg(++m_files));
        QFile f(path);
        // QVERIFY leaves with a bare return and cannot be used in a function that returns a value,
        // so a failure here aborts the run.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        f.write(bytes);
        return path;
    }
    QString writeTree(const QString &items) { return writeFile(document(items).toUtf8()); }

    // Creates a new book with the given tree rows and icon pictures and hands it back open. With
    // no rows the BookTree table still exists but is empty.
    db::Database bookDatabase(const QList<BookRow> &rows,
                              const QList<std::pair<int, QImage>> &icons = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("book%1.vdb").arg(++m_files));
        db::Database book = db::Database::open(path, db::Database::Mode::Create);
        db::createBookSchema(book);
        // LinkCod is the fixed '' in the list, so eleven columns take ten parameters and LangCod
        // is number 10, not 11.
        db::Statement insert = book.prepare(QStringLiteral(
            "INSERT INTO BookTree (Cod,LevelId,Name,ParentCod,IconIndex,IconIndexBaz,"
            "IconIndexPage,Type,SortIndex,LinkCod,LangCod) VALUES (?,?,?,?,?,?,?,?,?,'',?)"));
        for (const BookRow &r : rows) {
            // The name is stored with a blank on each side, so a test that finds "B1" in the tree
            // also proves that the build trims names.
            insert.bind(1, codText(r.cod))
                .bind(2, r.level)
                .bind(3, QStringLiteral(" %1 ").arg(r.name));
            insert.bind(4, r.parent < 0 ? QString() : codText(r.parent));
            insert.bind(5, r.icon).bind(6, r.baz).bind(7, r.page).bind(8, r.type).bind(9, r.sort);
            insert.bind(10, r.lang);
            insert.exec();
        }
        db::Statement icon = book.prepare(QStringLiteral("INSERT INTO TreeIcon VALUES (?,?)"));
        for (const auto &[number, picture] : icons) {
            // PNG is lossless, so tests can compare exact pixel colours after the picture has been
            // through the database.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            icon.bind(1, number).bind(2, bytes);
            icon.exec();
        }
        return book;
    }

    // A null node stands for the invisible root, so its children are the top-level nodes.
    static QStringList topTitles(const TLumoTreeView &view)
    {
        QStringList titles;
        for (int i = 0; i < view.Items().childCount({}); ++i)
            titles << view.Items().text(view.Items().childNode({}, i));
        return titles;
    }

    // The format has no alpha channel, so each pixel starts opaque and any transparency found
    // later comes from the icon loader.
    static QImage solid(int w, int h, QColor colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Top level R1 (A (A1, A2), B), R2, R3 (C).
    QString readingOrderTree()
    {
        // Codes follow reading order: R1 1, A 2, A1 3, A2 4, B 5, R2 6, R3 7, C 8. The tables for
        // next, previous and home refer to nodes by these numbers.
        return writeTree(item("R1", 1, item("A", 2, item("A1", 3) + item("A2", 4)) + item("B", 5)) +
                         item("R2", 6) + item("R3", 7, item("C", 8)));
    }

private Q_SLOTS:
    // QtTest runs this first and skips the other tests if it fails, so none of them works with an
    // unusable folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void buildsFromTheTreeFile()
    {
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        // The second child is written by hand because item() cannot produce blanks around codes, a
        // link code, a separate selected index or a type beyond 32 bits.
        nav.XML2Tree(writeTree(item(
            "Library", 1,
            item("Book &amp; more", 2, {}, 5, 1) +
                QStringLiteral("<item text=\"Alias\" imageIndex=\"3\" stateIndex=\"4\" "
                               "SelectedIndex=\"6\" TagString=\" 12 \" TagString2=\" 0000000002 \" "
                               "TagInt64=\"4294967301\"/>"))));
        const auto &items = view.Items();
        QCOMPARE(items.count(), 3);
        QCOMPARE(topTitles(view), QStringList{"Library"});
        // The file has " 12 " with blanks; the node is found by the plain number, and the codes
        // read back below are trimmed but not padded.
        const TLumoTreeNode alias = nav.GetNodeOfCod(u"12");
        QVERIFY(!alias.isNull());
        QCOMPARE(items.text(alias), QStringLiteral("Alias"));
        QCOMPARE(items.NodeCod(alias), QStringLiteral("12"));
        QCOMPARE(items.NodeLinkCod(alias), QStringLiteral("0000000002"));
        // 4294967301 is 2^32 + 5. The node keeps the full 64-bit value, while GetTreeArrayIndex
        // returns the lower half, 5.
        QCOMPARE(items.NodeType(alias), Q_INT64_C(4294967301));
        QCOMPARE(items.imageIndex(alias), 3);
        QCOMPARE(items.stateIndex(alias), 4);
        QCOMPARE(items.selectedIndex(alias), 6);
        QCOMPARE(nav.GetTreeArrayIndex(alias), std::optional<qint32>(5)); // lower 32 bits
        QCOMPARE(items.text(nav.GetNodeOfCod(u"0000000002")), QStringLiteral("Book & more"));
        // Text that is no number, a code past the upper limit and a code that is not in the tree
        // all give a null node and raise no error.
        QVERIFY(nav.GetNodeOfCod(u"abc").isNull());
        QVERIFY(nav.GetNodeOfCod(u"2000001").isNull());
        QVERIFY(nav.GetNodeOfCod(u"99").isNull());
        QCOMPARE(nav.store().TreeNodeCount, 0); // the file build fills no TreeRecords
    }

    // The reader has to follow the encoding named in the XML declaration; taken as UTF-8, these
    // bytes would not give the title back.
    void readsWindows1256()
    {
        const QString title = QStringLiteral("کتاب گلستان");
        QByteArray bytes =
            "<?xml version=\"1.0\" encoding=\"windows-1256\"?>\n<tree2xml app=\"x\">";
        // The markup is plain ASCII, which windows-1256 leaves unchanged, so encoding the whole
        // element alters just the Persian title.
        bytes += text::encode(QStringLiteral("<item text=\"%1\" imageIndex=\"0\" stateIndex=\"1\" "
                                             "SelectedIndex=\"0\" TagString=\"0000000007\" "
                                             "TagString2=\"\" TagInt64=\"1\"/>")
                                  .arg(title),
                              1256);
        bytes += "</tree2xml>";
        // Guards the fixture itself: UTF-8 would spell this letter with two other bytes.
        QVERIFY(bytes.contains(char(0x98))); // "ک" is one byte in windows-1256
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        nav.XML2Tree(writeFile(bytes));
        QCOMPARE(view.Items().text(nav.GetNodeOfCod(u"7")), title);
    }

    void badTreeFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = document(item("A", 1, item("B", 2))).toUtf8();
        QTest::newRow("empty file") << QByteArray();
        // Half of a valid document ends before its elements are closed.
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("malformed")
            << QByteArray("<tree2xml><item text=\"a\" TagString=\"1\"></tree2xml>");
        QTest::newRow("not xml") << QByteArray("this is not a tree file");
        // The first item is valid and the second is not, so the error comes after part of the tree
        // has been read.
        QTest::newRow("non-numeric TagString")
            << document(item("A", 1) + QStringLiteral("<item text=\"B\" TagString=\"12a\"/>"))
                   .toUtf8();
        QTest::newRow("empty TagString")
            << document(QStringLiteral("<item text=\"B\" TagString=\"\"/>")).toUtf8();
        // One more than the highest accepted code, which codeAtTheTopOfTheRange covers.
        QTest::newRow("code above 2,000,000")
            << document(QStringLiteral("<item text=\"B\" TagString=\"2000001\"/>")).toUtf8();
        QTest::newRow("negative code")
            << document(QStringLiteral("<item text=\"B\" TagString=\"-1\"/>")).toUtf8();
        QTest::newRow("non-numeric image index")
            << document(QStringLiteral("<item text=\"B\" TagString=\"1\" imageIndex=\"x\"/>"))
                   .toUtf8();
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><tree2xml/>");
    }
    // Builds a good tree first and then loads the bad file over it, which shows both that the
    // error is raised and that a failed load changes nothing.
    void badTreeFiles()
    {
        QFETCH(QByteArray, bytes);
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        nav.XML2Tree(writeTree(item("Old", 50)));
        const TLumoTreeNode old = nav.GetNodeOfCod(u"50");
        QVERIFY_THROWS_EXCEPTION(TreeFileError, nav.XML2Tree(writeFile(bytes)));
        // The start-up fails; nothing half-built is shown.
        QCOMPARE(topTitles(view), QStringList{"Old"});
        // The same handle as before: the code lookup still points at the old node, not at a
        // rebuilt copy.
        QCOMPARE(nav.GetNodeOfCod(u"50"), old);
    }

    // A missing folder raises the same TreeFileError as a damaged file, so callers have one error
    // to handle.
    void missingTreeFile()
    {
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        QVERIFY_THROWS_EXCEPTION(TreeFileError,
                                 nav.BuildAtStartup(m_dir.filePath(QStringLiteral("nowhere")), 1));
    }

    // Both ends of the code range count as valid: 0 and 2000000 are stored and found.
    void codeAtTheTopOfTheRange()
    {
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        nav.XML2Tree(writeTree(item("Last", 2000000) + item("First", 0)));
        QCOMPARE(view.Items().text(nav.GetNodeOfCod(u"2000000")), QStringLiteral("Last"));
        QCOMPARE(view.Items().text(nav.GetNodeOfCod(u"0000000000")), QStringLiteral("First"));
    }

    // Each row is a string of steps and the title that must be selected after the last one.
    void history_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown");
        // Capitals visit a node; b = Back, f = Forward.
        QTest::newRow("A B C back") << "ABCb"
                                    << "B";
        QTest::newRow("A B C back forward") << "ABCbf"
                                            << "C";
        QTest::newRow("A B C back back") << "ABCbb"
                                         << "A";
        // Visits A to D fill places 1 to 4 and two steps back lead to B at place 2. E then takes
        // place 3 over C, but D is still at place 4, so Forward shows D. A new visit does not
        // clear the entries above it.
        QTest::newRow("stale forward entry") << "ABCDbbEf"
                                             << "D";
        QTest::newRow("forward at the top does nothing") << "ABf"
                                                         << "B";
        QTest::newRow("back at the first page stays") << "Ab"
                                                      << "A";
        QTest::newRow("back, forward, forward") << "ABCbbff"
                                                << "C";
    }
    void history()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        PageLog pages;
        nav.setPageLoader(pages.loader());
        nav.XML2Tree(
            writeTree(item("A", 1) + item("B", 2) + item("C", 3) + item("D", 4) + item("E", 5)));
        // A capital becomes a code by its distance from 'A': C gives 67 - 65 + 1 = 3, the code of
        // node C in the tree above.
        for (QChar step : steps) {
            if (step == QLatin1Char('b'))
                nav.ImgBackClick();
            else if (step == QLatin1Char('f'))
                nav.ImgForwardClick();
            else
                QVERIFY(nav.Select(nav.GetNodeOfCod(QString::number(step.unicode() - 'A' + 1))));
        }
        QCOMPARE(view.Items().text(view.Selected()), shown);
        // Selection and page have to agree: Back and Forward must show the page as well as move
        // the highlight.
        QCOMPARE(pages.titles.last(), shown);
    }

    // After a build nothing is selected, and the four buttons then have no starting point: they
    // select nothing and show no page.
    void navigationNeedsASelection()
    {
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        PageLog pages;
        nav.setPageLoader(pages.loader());
        nav.XML2Tree(readingOrderTree());
        nav.ImgBackClick();
        nav.ImgForwardClick();
        nav.ImgNextClick();
        nav.ImgPreviousClick();
        QVERIFY(view.Selected().isNull());
        QVERIFY(pages.titles.isEmpty());
    }

    // A full history drops its oldest entry for each new one. Five pushes too many lose ids 1 to
    // 5, so place 1 holds id 6 and the top place holds kSize + 5. Places count from 1.
    void fullHistoryDropsTheOldest()
    {
        NavigationHistory history;
        for (int i = 1; i <= NavigationHistory::kSize + 5; ++i)
            history.Push(TLumoTreeNode{1, i});
        QCOMPARE(history.HistoryTop, NavigationHistory::kSize);
        QCOMPARE(history.at(1).id, 6);
        QCOMPARE(history.at(NavigationHistory::kSize).id, NavigationHistory::kSize + 5);
        QVERIFY(history.above().isNull());
        QCOMPARE(history.Pop().id, NavigationHistory::kSize + 5);
        NavigationHistory empty;
        // Popping an empty history returns a null node and leaves the top at 0 instead of going
        // below it.
        QVERIFY(empty.Pop().isNull());
        QCOMPARE(empty.HistoryTop, 0);
    }

    // Codes are those of readingOrderTree. Next goes to the first child, else the next sibling,
    // else the next sibling of the nearest ancestor that has one; Previous goes to the previous
    // sibling, else the parent.
    void nextAndPrevious_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("to"); // 0: stays
        QTest::newRow("next: first child") << 1 << true << 2;
        QTest::newRow("next: into the branch") << 2 << true << 3;
        QTest::newRow("next: sibling") << 3 << true << 4;
        QTest::newRow("next: parent's sibling") << 4 << true << 5;
        QTest::newRow("next: ancestor's sibling at the top level") << 5 << true << 6;
        // R2 has neither child nor parent, and Next stays there although R3 follows it. Climbing
        // from B does reach the top level, as the row above shows.
        QTest::newRow("next: childless top-level node") << 6 << true << 0;
        QTest::newRow("next: no ancestor has a sibling") << 8 << true << 0;
        QTest::newRow("previous: sibling") << 4 << false << 3;
        QTest::newRow("previous: parent") << 3 << false << 2;
        // From B, Previous gives its sibling A (2), not A2 (4), which comes just before B in
        // reading order.
        QTest::newRow("previous: does not descend") << 5 << false << 2;
        QTest::newRow("previous: top-level sibling") << 6 << false << 1;
        QTest::newRow("previous: first top-level node") << 1 << false << 0;
    }
    void nextAndPrevious()
    {
        QFETCH(int, from);
        QFETCH(bool, next);
        QFETCH(int, to);
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        PageLog pages;
        nav.setPageLoader(pages.loader());
        nav.XML2Tree(readingOrderTree());
        nav.Select(nav.GetNodeOfCod(QString::number(from)));
        next ? nav.ImgNextClick() : nav.ImgPreviousClick();
        QCOMPARE(view.Items().NodeCod(view.Selected()).toInt(), to == 0 ? from : to);
        // The first selection shows one page. A move shows a second; staying put must not show the
        // same page again.
        QCOMPARE(pages.titles.size(), to == 0 ? 1 : 2);
    }

    // One selection must have each effect exactly once: page shown, history entry made, tree hint
    // hidden. The node lies in a closed branch, so opening that branch must not count as a further
    // page.
    void changeShowsThePageAndRecordsIt()
    {
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        PageLog pages;
        int hints = 0;
        nav.setPageLoader(pages.loader());
        nav.setHideTreeHint([&] { ++hints; });
        nav.XML2Tree(readingOrderTree());
        nav.Select(nav.GetNodeOfCod(u"4"));
        QCOMPARE(pages.titles, QStringList{"A2"});
        // The loader receives the code as stored in the tree, with its leading zeros.
        QCOMPARE(pages.codes, QStringList{"0000000004"});
        QCOMPARE(pages.plays, QList<bool>{true});
        QCOMPARE(nav.HistoryTop(), 1);
        QCOMPARE(hints, 1);
    }

    void openAndClosedIcons()
    {
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        // Book gets image 3 and state 4. The state index holds the picture for the other
        // condition, so opening and closing the branch swaps the two values.
        nav.XML2Tree(writeTree(item("Book", 1, item("Page", 2, {}, 7), 3, 1)));
        auto &items = view.Items();
        const TLumoTreeNode book = nav.GetNodeOfCod(u"1");
        QCOMPARE(items.imageIndex(book), 3);
        QCOMPARE(items.stateIndex(book), 4);
        view.Expand(book);
        QCOMPARE(items.imageIndex(book), 4); // open icon
        QCOMPARE(items.stateIndex(book), 3);
        QCOMPARE(items.selectedIndex(book), 4);
        nav.Select(book); // the selected node shows the icon it has now
        QCOMPARE(items.selectedIndex(book), 4);
        view.Collapse(book);
        QCOMPARE(items.imageIndex(book), 3);
        // The selected picture follows the swap too; otherwise the highlighted book would go on
        // showing the open icon.
        QCOMPARE(items.selectedIndex(book), 3);
        // Selecting a node deep in a closed branch opens the branch and swaps its icon.
        view.ClearSelection();
        nav.Select(nav.GetNodeOfCod(u"2"));
        QCOMPARE(items.imageIndex(book), 4);
    }

    void home_data()
    {
        QTest::addColumn<qint64>("home");
        QTest::addColumn<bool>("preselect");
        QTest::addColumn<int>("pages");
        QTest::newRow("HomeTreeCod 0 does nothing") << qint64(0) << false << 0;
        QTest::newRow("home node") << qint64(4) << false << 1;
        // Two pages: one from the selection made beforehand and one from Home, which shows its
        // page again even though the selection does not change.
        QTest::newRow("home node already selected is shown afresh") << qint64(4) << true << 2;
        QTest::newRow("home code not in the tree") << qint64(99) << false << 0;
    }
    // Home looks up HomeTreeCod. With 0, or a code the tree lacks, it leaves the selection alone
    // and shows nothing.
    void home()
    {
        QFETCH(qint64, home);
        QFETCH(bool, preselect);
        QFETCH(int, pages);
        TLumoTreeView view;
        AppRecord settings;
        settings.HomeTreeCod = home;
        TreeNavigator nav(view, settings);
        PageLog log;
        nav.setPageLoader(log.loader());
        nav.XML2Tree(readingOrderTree());
        if (preselect)
            nav.Select(nav.GetNodeOfCod(u"4"));
        nav.ImgHomeClick();
        QCOMPARE(log.titles.size(), pages);
        // last() must not be called on an empty list, so these checks run just for the rows that
        // expect a page.
        if (pages > 0) {
            QCOMPARE(log.titles.last(), QStringLiteral("A2"));
            QCOMPARE(view.Items().text(view.Selected()), QStringLiteral("A2"));
            QCOMPARE(log.plays.last(), true);
        }
    }

    // The start-up build reads Data/<number>.XML under the library folder and then goes to the
    // home node by itself, without a click.
    void homeAtStartup()
    {
        TLumoTreeView view;
        AppRecord settings;
        settings.HomeTreeCod = 5;
        TreeNavigator nav(view, settings);
        PageLog log;
        nav.setPageLoader(log.loader());
        QDir(m_dir.path()).mkpath(QStringLiteral("lib/Data"));
        QFile f(m_dir.filePath(QStringLiteral("lib/Data/3.XML")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(document(item("R1", 1, item("A", 2) + item("B", 5))).toUtf8());
        // The file object stays in scope during the build, so it is closed by hand to get the
        // buffered text to disk first.
        f.close();
        // The folder is passed with two trailing blanks, which the build has to ignore to find the
        // file.
        nav.BuildAtStartup(m_dir.filePath(QStringLiteral("lib")) + QStringLiteral("  "), 3);
        QCOMPARE(log.titles, QStringList{"B"});
        QCOMPARE(view.Items().text(view.Selected()), QStringLiteral("B"));
        // B is a child of R1, so going home has to open R1.
        QVERIFY(view.IsExpanded(nav.GetNodeOfCod(u"1")));
    }

    void childTitlesStopAtAThousand()
    {
        QString children;
        // Codes run from 10 to 1014, clear of 1, 2 and 3, which the other nodes use.
        for (int i = 0; i < 1005; ++i)
            children += item(QStringLiteral("c%1").arg(i), 10 + i);
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        nav.XML2Tree(writeTree(item("P", 1, children) + item("Q", 2, item("q", 3))));
        nav.FindChildNodesInChildArray(nav.GetNodeOfCod(u"1"));
        QCOMPARE(nav.store().ChildCount, ContentTreeStore::kMaxChildTitles);
        // Index 999 is the thousandth title; c1000 to c1004 are left out without an error.
        QCOMPARE(nav.store().ChildTitles[999], QStringLiteral("c999"));
        nav.FindChildNodesInChildArray(nav.GetNodeOfCod(u"2"));
        // Each call starts its count afresh: after a thousand titles a parent with one child gives
        // 1, and a null node gives 0.
        QCOMPARE(nav.store().ChildCount, 1);
        QCOMPARE(nav.store().ChildTitles[0], QStringLiteral("q"));
        nav.FindChildNodesInChildArray({});
        QCOMPARE(nav.store().ChildCount, 0);
    }

    void databaseBuild_data()
    {
        QTest::addColumn<bool>("parentShow");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<QStringList>("underBookOne");
        QTest::newRow("root shown")
            << true << 1 << QStringList{"Library"} << QStringList{"P1", "P2", "P3"};
        QTest::newRow("root hidden")
            << false << 1 << QStringList{"B1", "B2"} << QStringList{"P1", "P2", "P3"};
        // In language 2 the row "Sub" is not loaded, so its child "Orphan" finds no parent and
        // lands at the top level instead of being lost.
        QTest::newRow("other language")
            << false << 2 << QStringList{"B1", "B2", "Orphan"} << QStringList{"P1", "P3", "P4"};
        // With 99 no language is filtered out, so "Sub" is there again, "Orphan" hangs under it
        // and the top level has just the two books.
        QTest::newRow("language 99: every language")
            << false << 99 << QStringList{"B1", "B2"} << QStringList{"P1", "P2", "P3", "P4"};
    }
    void databaseBuild()
    {
        QFETCH(bool, parentShow);
        QFETCH(int, language);
        QFETCH(QStringList, top);
        QFETCH(QStringList, underBookOne);
        // Siblings by SortIndex, then Cod; P2 is language 1 only, P4 language 2 only
        // and the parent of "Orphan" exists only in language 1.
        db::Database book = bookDatabase({
            {1, 0, "Library", -1, 3},
            {20, 1, "B2", 1, 1, 2},
            {10, 1, "B1", 1, 1, 1},
            {13, 2, "P3", 10, 4, 5},
            {11, 2, "P1", 10, 4, 1},
            {12, 2, "P2", 10, 4, 1, 1},
            {14, 2, "P4", 10, 4, 9, 2},
            {30, 2, "Sub", 20, 3, 0, 1},
            {31, 3, "Orphan", 30, 4, 0, 2},
        });
        TLumoTreeView view;
        // A top-level widget counts as hidden until it is shown, so without this the isHidden
        // check after the build could not pass.
        view.show();
        AppRecord settings;
        settings.TreeParentShow = parentShow ? 1 : 0;
        TreeNavigator nav(view, settings);
        PageLog log;
        nav.setPageLoader(log.loader());
        nav.FillTreeFromDataBase(book, language);
        QCOMPARE(topTitles(view), top);
        const auto &items = view.Items();
        const TLumoTreeNode b1 = nav.GetNodeOfCod(u"10");
        QStringList children;
        for (int i = 0; i < items.childCount(b1); ++i)
            children << items.text(items.childNode(b1, i));
        QCOMPARE(children, underBookOne);
        QCOMPARE(items.text(b1), QStringLiteral("B1")); // trimmed
        QVERIFY(log.titles.isEmpty());                  // building shows no page
        QVERIFY(view.Selected().isNull());
        QVERIFY(!view.isHidden());
        // Records: the root (when shown) at 0, then every row from 1 in build order.
        const ContentTreeStore &store = nav.store();
        // Record 0 is set aside for the root even when it is hidden. In language 1 the shown root
        // gives 7 nodes, 7 - 1 + 1 = 7; the hidden root gives 6 nodes, 6 - 0 + 1 = 7.
        QCOMPARE(store.TreeNodeCount, items.count() - (parentShow ? 1 : 0) + 1);
        // Level 1 rows are built before deeper ones, so records 1 and 2 are B1 and B2, and record
        // 3 is the first deeper row, which stores no handle.
        QCOMPARE(store.TreeRecords[1].LevelId, 1);
        QCOMPARE(store.TreeRecords[1].ItemHandle, b1); // level 1 keeps its handle
        QVERIFY(store.TreeRecords[3].ItemHandle.isNull());
    }

    // The build reads the rows in tree order from the index: a sort of its own would make
    // it grow faster than the library, and a lookup of each row would read the table in
    // random order.
    void databaseBuildReadsInIndexOrder_data()
    {
        QTest::addColumn<TreeRows>("rows");
        QTest::addColumn<int>("language");
        QTest::newRow("level 1, one language") << TreeRows::LevelOne << 1;
        QTest::newRow("deeper, one language") << TreeRows::Deeper << 1;
        QTest::newRow("level 1, every language") << TreeRows::LevelOne << 99;
        QTest::newRow("deeper, every language") << TreeRows::Deeper << 99;
    }
    void databaseBuildReadsInIndexOrder()
    {
        QFETCH(TreeRows, rows);
        QFETCH(int, language);
        // Gives 199 rows: the root, codes 2 to 19 at level 1 and 20 to 199 at level 2. Parents 2 +
        // i % 18 stay within 2 to 19 (code 20 goes under 4), and SortIndex falls as the code
        // rises, so insertion order is not the order wanted.
        QList<BookRow> library{{1, 0, "Root", -1}};
        for (int i = 2; i < 200; ++i)
            library.append({i, i < 20 ? 1 : 2, QStringLiteral("N%1").arg(i),
                            i < 20 ? 1 : 2 + i % 18, 4, 200 - i, i % 3});
        db::Database book = bookDatabase(library);
        // Gives SQLite statistics about these rows, so that the planner chooses with their real
        // distribution in view.
        book.execute(QStringLiteral("ANALYZE"));
        db::Statement plan =
            book.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + treeStatement(rows, language));
        // The statement for every language has no :lang parameter to bind.
        if (language != 99)
            plan.bind(":lang", language);
        QStringList steps;
        while (plan.next())
            steps << plan.rawText(u"detail");
        const QString all = steps.join(QLatin1Char('\n'));
        // SQLite names a temporary B-tree in the plan when it has to sort rows itself.
        QVERIFY2(!all.contains(QLatin1String("TEMP B-TREE")), qPrintable(all));
        // From the index alone: no lookup of the row for each node.
        QVERIFY2(all.contains(QLatin1String("COVERING INDEX BookTreeOrder")), qPrintable(all));
    }

    // TreeParentShow keeps its default, and the result depends on that hiding the root. "Lone" is
    // then a childless top-level node, where Next stays put; under a shown root it would be a
    // child and Next would move on to "Other".
    void databaseBuildWithTreeParentShowOff_nextOnChildlessTopLevel()
    {
        db::Database book = bookDatabase(
            {{1, 0, "Library", -1}, {10, 1, "Lone", 1, 4, 1}, {20, 1, "Other", 1, 4, 2}});
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        nav.FillTreeFromDataBase(book, 1);
        nav.Select(nav.GetNodeOfCod(u"10"));
        nav.ImgNextClick();
        QCOMPARE(view.Items().text(view.Selected()), QStringLiteral("Lone"));
    }

    // Type 2 uses the page icon at levels 1 and 2, type 5 just at level 1; the other rows use the
    // normal icon.
    void iconsByTypeAndLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("pageIcon");
        QTest::newRow("type 5 at level 1: page icon") << 1 << 5 << true;
        QTest::newRow("type 5 at level 2: normal icon") << 2 << 5 << false;
        QTest::newRow("type 2 at level 1") << 1 << 2 << true;
        QTest::newRow("type 2 at level 2") << 2 << 2 << true;
        QTest::newRow("type 1 book") << 1 << 1 << false;
        QTest::newRow("type 4 page at level 3") << 3 << 4 << false;
    }
    void iconsByTypeAndLevel()
    {
        QFETCH(int, level);
        QFETCH(int, type);
        QFETCH(bool, pageIcon);
        // Icon numbers 3, 7 and 9 sit at picture positions 0, 1 and 2.
        QList<BookRow> rows{{1, 0, "Root", -1, 3}, {10, 1, "L1", 1, 3}, {20, 2, "L2", 10, 3}};
        // The parent has to sit one level above the node: the root for level 1, L1 (10) for level
        // 2 and L2 (20) for level 3.
        BookRow node{99, level, "Node", level == 1 ? 1 : (level == 2 ? 10 : 20), type};
        node.icon = 3;
        node.baz = 9;
        node.page = 7;
        rows << node;
        db::Database book = bookDatabase(rows, {{3, solid(20, 20, Qt::red)},
                                                {7, solid(20, 20, Qt::green)},
                                                {9, solid(20, 20, Qt::blue)}});
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        nav.SetinitImageListIconTree(book);
        nav.FillTreeFromDataBase(book, 1);
        const TLumoTreeNode n = nav.GetNodeOfCod(u"99");
        // The view holds picture positions, not icon numbers: page icon 7 is position 1, normal
        // icon 3 is position 0 and open icon 9 is position 2.
        QCOMPARE(view.Items().imageIndex(n), pageIcon ? 1 : 0);
        QCOMPARE(view.Items().selectedIndex(n), pageIcon ? 1 : 0);
        QCOMPARE(view.Items().stateIndex(n), 2); // the open icon's picture
        // Reads the picture the view would really paint, so a correct index pointing at the wrong
        // picture is caught as well.
        const QPixmap shown = view.Items().indexOf(n).data(Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(shown.toImage().pixelColor(10, 10), QColor(pageIcon ? Qt::green : Qt::red));
    }

    // Each row names one pixel of the finished 20 x 20 icon and the alpha it must have: 0 for
    // clear, 255 for opaque.
    void treeIconPictures_data()
    {
        QTest::addColumn<bool>("transparentIcon");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("alpha");
        QImage blackDot = solid(20, 20, Qt::white);
        blackDot.setPixelColor(4, 4, Qt::black);
        QTest::newRow("TransparentIcon 1: black is transparent")
            << true << blackDot << QPoint(4, 4) << 0;
        QTest::newRow("TransparentIcon 1: other colours stay")
            << true << blackDot << QPoint(8, 8) << 255;
        QTest::newRow("TransparentIcon 0: black stays") << false << blackDot << QPoint(4, 4) << 255;
        QTest::newRow("larger picture is cut")
            << false << solid(40, 40, Qt::red) << QPoint(19, 19) << 255;
    }
    void treeIconPictures()
    {
        QFETCH(bool, transparentIcon);
        QFETCH(QImage, picture);
        QFETCH(QPoint, pixel);
        QFETCH(int, alpha);
        db::Database book = bookDatabase({}, {{0, picture}});
        ContentTreeStore store;
        SetinitImageListIconTree(book, transparentIcon, store);
        QCOMPARE(store.ImageListTreeIcon.size(), 1);
        const QImage image = store.ImageListTreeIcon[0].toImage();
        QCOMPARE(image.size(), QSize(20, 20));
        QCOMPARE(image.pixelColor(pixel).alpha(), alpha);
        // The stored colour is that of the top left pixel, white for the dot picture, whereas the
        // colour made clear in the icon is black.
        QCOMPARE(store.IconTransparentColor[0], picture.pixelColor(0, 0));
    }

    // A picture smaller than 20 x 20 keeps its pixels in place and the canvas grows around it.
    // Scaled to double size, pixel (9, 9) would come from the white source pixel (4, 4) instead of
    // the blue corner.
    void smallIconIsExtendedNotScaled()
    {
        QImage small = solid(10, 10, Qt::white);
        small.setPixelColor(9, 9, Qt::blue);
        db::Database book = bookDatabase({}, {{4, small}, {300, small}, {-1, small}});
        ContentTreeStore store;
        SetinitImageListIconTree(book, false, store);
        QCOMPARE(store.ImageListTreeIcon.size(), 1); // numbers outside 0..255 have no slot
        // Number 4 gets position 0 because the two numbers out of range take no position; asking
        // for one of those gives -1.
        QCOMPARE(store.IconImageIndex[4], 0);
        const QImage image = store.ImageListTreeIcon[0].toImage();
        QCOMPARE(image.size(), QSize(20, 20));
        QCOMPARE(image.pixelColor(9, 9), QColor(Qt::blue)); // same place: not scaled
        QCOMPARE(store.iconPosition(300), -1);
    }

    // Code 10 exists in both trees, while 5 and 6 are in the old one alone. After the rebuild,
    // lookups must give new nodes or null, and the old handles left in the history must not select
    // anything.
    void languageSwitchRebuildForgetsTheOldTree()
    {
        db::Database book = bookDatabase({{1, 0, "Library", -1}, {10, 1, "New", 1, 4, 1}});
        TLumoTreeView view;
        AppRecord settings;
        TreeNavigator nav(view, settings);
        PageLog log;
        nav.setPageLoader(log.loader());
        nav.XML2Tree(writeTree(item("Old A", 5) + item("Old B", 6) + item("Shared", 10)));
        nav.Select(nav.GetNodeOfCod(u"5"));
        nav.Select(nav.GetNodeOfCod(u"6"));
        // Two pages are logged by now; the check at the end skips them and looks at what came
        // after the rebuild.
        const int pagesBefore = log.titles.size();
        nav.FillTreeFromDataBase(book, 1);
        QVERIFY(nav.GetNodeOfCod(u"5").isNull()); // only the old tree had it
        QVERIFY(nav.GetNodeOfCod(u"6").isNull());
        QCOMPARE(view.Items().text(nav.GetNodeOfCod(u"10")), QStringLiteral("New"));
        // Back reaches only handles of the old tree: nothing of it is selected.
        nav.Select(nav.GetNodeOfCod(u"10"));
        // Three steps back go past the entry for "New" and both old ones, and the selection must
        // still be on "New" with no further page shown.
        nav.ImgBackClick();
        nav.ImgBackClick();
        nav.ImgBackClick();
        QCOMPARE(view.Items().text(view.Selected()), QStringLiteral("New"));
        QCOMPARE(log.titles.mid(pagesBefore), QStringList{"New"});
        QVERIFY(!nav.GetTreeArrayIndex(TLumoTreeNode{1, 0}).has_value());
    }

    // With its table gone the build's query fails. The error reaches the caller, and the view must
    // still show the earlier tree, stay visible and have its change handler attached, as after a
    // successful build.
    void failedDatabaseBuildKeepsTheTree()
    {
        db::Database book = bookDatabase({});
        book.execute(QStringLiteral("DROP TABLE BookTree"));
        TLumoTreeView view;
        view.show();
        AppRecord settings;
        TreeNavigator nav(view, settings);
        nav.XML2Tree(writeTree(item("Kept", 5)));
        QVERIFY_THROWS_EXCEPTION(db::DbError, nav.FillTreeFromDataBase(book, 1));
        QCOMPARE(topTitles(view), QStringList{"Kept"});
        QVERIFY(nav.changeAttached());
        QVERIFY(!view.isHidden());
    }

    // Indexes outside the bounds are ignored, neither raising an error nor growing the store.
    void treeRecordsStopAtTheirBound()
    {
        ContentTreeStore store;
        store.setTreeRecord(ContentTreeStore::kMaxTreeRecords, TreeRecord{});
        store.setTreeRecord(-1, TreeRecord{});
        QVERIFY(store.TreeRecords.empty());
        TreeRecord r;
        r.LevelId = 7;
        // The highest valid index is one below the bound; writing there extends the list to its
        // full length in one step.
        store.setTreeRecord(ContentTreeStore::kMaxTreeRecords - 1, r);
        QCOMPARE(int(store.TreeRecords.size()), ContentTreeStore::kMaxTreeRecords);
        store.setCod(ContentTreeStore::kMaxCod + 1, TLumoTreeNode{1, 1});
        store.setCod(-5, TLumoTreeNode{1, 1});
        QVERIFY(store.handleOfCod(ContentTreeStore::kMaxCod + 1).isNull());
    }
};

// The test class is declared in a source file, so its generated meta-object code has to be
// included at the end here; without it the build would not link.
VD_TEST_MAIN(TestContentTree)
#include "tst_contenttree.moc"
