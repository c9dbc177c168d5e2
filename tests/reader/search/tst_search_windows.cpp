// The results window standalone (a stand-in reader around it runs the occurrence
// statement on the fixture library), the colouring of the page panes and the domain tree
// with its check handling.

#include "SearchFixture.h"
#include "VdTest.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"
#include "reader/search/windows/DomainTree.h"
#include "reader/search/windows/PageHighlight.h"
#include "reader/search/windows/TfrmSrchResult.h"

#include <QHeaderView>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

using namespace vd::reader::search;

namespace {

// Pieces of the count line, not in spoken order: the second text opens the line, the first stands
// between hits and pages, and the third closes it. Two hits on one page give second + 2 + first +
// 1 + third; where no hit count is given, the line is second + pages + third. The blanks inside
// the texts are the only spacing around the numbers.
const CountTexts kCounts{QStringLiteral(" مورد در "), QStringLiteral("تعداد "),
                         QStringLiteral(" صفحه پيدا شد")};

ResultWindowLook resultLook()
{
    ResultWindowLook l;
    l.counts = kCounts;
    return l;
}

// Plays the reader for the window under test: it hands out settable options and records what the
// window asks for, so a test reads the recorded lists afterwards. The window takes it by
// reference, so each test declares the reader first and it is destroyed last.
class StandInReader : public SearchResultHost
{
public:
    SearchOptions panel{QStringLiteral("سفر"), SearchMode::Root, {true, true, true}, 1};
    bool fullText = false;
    // Not owned, and null until a test sets it. runOccurrences dereferences it, so a test that
    // lists occurrences must point it at the open book first.
    const vd::db::Database *book = nullptr;
    bool failOccurrences = false;
    int languageLoads = 0;
    QStringList shown;
    std::vector<HighlightStrings> highlights;
    QStringList errors;

    SearchOptions searchPanel() const override { return panel; }
    bool fullTextSearch() const override { return fullText; }
    void loadLanguageItems() override { ++languageLoads; }
    ResultWindowLook look() const override { return resultLook(); }
    // The failure is thrown before the book is touched, as the same exception type a database call
    // would raise, so the window's own handling is what gets tested.
    OccurrenceRows runOccurrences(const SqlStatement &statement) override
    {
        if (failOccurrences)
            throw vd::db::DbError(QStringLiteral("no such table: Shakhes"));
        return runOccurrenceStatement(*book, statement);
    }
    void showPage(const QString &title, const QString &cod) override
    {
        // Code and title are joined into one string, so a single comparison checks both, as in
        // "0000000007 سفر".
        shown << cod + QLatin1Char(' ') + title;
    }
    void highlightHits(const HighlightStrings &strings) override { highlights.push_back(strings); }
    void showError(const QString &message) override { errors << message; }
};

// Gives the text colour of the character at a zero-based position. Text without a colour of its
// own has an empty brush, whose colour is black, so black in the checks below means "not
// highlighted".
QColor colourAt(QTextEdit *edit, int position)
{
    QTextCursor c(edit->document());
    // A cursor reports the format of the character before it, so reading character 3 needs the
    // cursor at 4.
    c.setPosition(position + 1);
    return c.charFormat().foreground().color();
}

} // namespace

// Drives the results window, the page colouring and the domain tree through their public calls
// and, for the tree, through real key and mouse events. The window tests get rows from one shared
// book connection, pass them in with setResults, call FormPrepare and then read the window and
// what StandInReader recorded. The tree tests write a small XML file or fill the node arrays
// directly, change ticks and compare the checked codes, mostly after merging them into ranges.
class SearchWindowsTest : public QObject
{
    Q_OBJECT

    SearchFixture m_fixture;
    // Opened once in initTestCase and shared by the tests. It is declared after the fixture, so
    // the connection closes before the fixture is destroyed.
    vd::db::Database m_book;
    // Shared by the tree tests, so each one writes a file name of its own.
    QTemporaryDir m_dir;

    ResultRows search(const SearchOptions &options, SearchEngine engine)
    {
        return runPlan(m_book, buildSearch(engine, options, {}));
    }

private Q_SLOTS:
    void initTestCase() { m_book = openSearchConnection(m_fixture.bookPath(), QString()); }

    void countLineAndColumns()
    {
        StandInReader reader;
        reader.book = &m_book;
        TfrmSrchResult window(reader);
        window.FormPrepare();
        // Prepared without any results, the window still shows itself and reports zero pages, with
        // no hit part in the line.
        QCOMPARE(window.countLine(), QStringLiteral("تعداد 0 صفحه پيدا شد"));
        QVERIFY(window.isVisible());
        QCOMPARE(reader.languageLoads, 1);

        window.setResults(search(reader.panel, SearchEngine::IndexTerms));
        window.FormPrepare();
        // Page 3 has no سفر; page 7 has two hits.
        QCOMPARE(window.countLine(), QStringLiteral("تعداد 2 مورد در 1 صفحه پيدا شد"));
        auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
        QVERIFY(!grid->isColumnHidden(ResultRowsModel::CountSrch));
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("نام کتاب يا ماخذ"));

        // The window asks the reader which kind of search is on, so this flag has to agree with
        // the engine that produced the rows and be set before FormPrepare.
        reader.fullText = true;
        window.setResults(
            search({QStringLiteral("سفر"), SearchMode::Root, {false, true, false}, 99},
                   SearchEngine::FullText));
        window.FormPrepare();
        // Six pages and no hit part: full-text rows are counted by page only, which is also why
        // the hit count and context columns are hidden.
        QCOMPARE(window.countLine(), QStringLiteral("تعداد 6 صفحه پيدا شد"));
        QVERIFY(grid->isColumnHidden(ResultRowsModel::CountSrch));
        QVERIFY(grid->isColumnHidden(ResultRowsModel::ShortDsc));
        QCOMPARE(grid->columnWidth(ResultRowsModel::TitleName), 250);
    }

    void languageTitlesReachTheGrids()
    {
        StandInReader reader;
        TfrmSrchResult window(reader);
        auto *grid = window.findChild<QTableView *>(QStringLiteral("DBGrid2"));
        // The language layer sets titles on the grid's model by column number.
        grid->model()->setHeaderData(1, Qt::Horizontal, QStringLiteral("Place"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Place"));
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("چکيده"));
    }

    void occurrenceListAndPage()
    {
        StandInReader reader;
        reader.book = &m_book;
        TfrmSrchResult window(reader);
        window.setResults(search(reader.panel, SearchEngine::IndexTerms));
        window.FormPrepare();
        // With index terms a double click does not open the page; it runs the occurrence statement
        // through the reader and brings up the second grid.
        window.DBGrid1DblClick();
        QVERIFY(window.occurrenceListVisible());
        QCOMPARE(window.occurrences().size(), size_t(2));
        QVERIFY(window.findChild<QToolButton *>(QStringLiteral("cmdCloseDBGRID2"))->isVisible());

        // With the list up, the page opens with the selected occurrence's context.
        window.cmdShowPageClick();
        QCOMPARE(reader.shown, QStringList{QStringLiteral("0000000007 سفر")});
        QCOMPARE(reader.highlights.size(), size_t(1));
        const QString context = window.occurrences().front().ShortDsc.trimmed();
        QVERIFY(context.startsWith(QLatin1String("...")));
        // The context is shown between two "..." marks, which are not in the page's text and must
        // go before searching for it. For "... سفر ...", 11 characters long, mid(3, 5) leaves "
        // سفر " with its inner blanks.
        QCOMPARE(reader.highlights[0].S, context.mid(3, context.size() - 6));
        QCOMPARE(reader.highlights[0].W, QStringLiteral("سفر"));

        // Options changed after the search change what is looked for, not the rows.
        reader.panel.mode = SearchMode::Exact;
        window.cmdCloseDBGRID2Click();
        QVERIFY(!window.occurrenceListVisible());
        window.cmdShowPageClick();
        // With the list closed there is no context to look for, so the searched word itself is
        // used, with a blank on each side to match it only as a whole word.
        QCOMPARE(reader.highlights.back().S, QStringLiteral(" سفر "));
        QVERIFY(reader.highlights.back().W.isEmpty());
        QCOMPARE(window.results().size(), size_t(1));

        // Preparing again hides the list.
        window.DBGrid1DblClick();
        window.FormPrepare();
        QVERIFY(!window.occurrenceListVisible());
    }

    void fullTextOpensThePageDirectly()
    {
        StandInReader reader;
        reader.book = &m_book;
        reader.fullText = true;
        TfrmSrchResult window(reader);
        window.setResults(
            search({QStringLiteral("سفر"), SearchMode::Exact, {true, false, false}, 1},
                   SearchEngine::FullText));
        window.FormPrepare();
        // A full-text search has no occurrence list, so the same double click goes straight to the
        // page.
        window.DBGrid1DblClick();
        QVERIFY(!window.occurrenceListVisible());
        QCOMPARE(reader.shown, QStringList{QStringLiteral("0000000007 سفر")});
    }

    void failingOccurrenceStatement()
    {
        StandInReader reader;
        reader.book = &m_book;
        reader.failOccurrences = true;
        TfrmSrchResult window(reader);
        window.setResults(search(reader.panel, SearchEngine::IndexTerms));
        window.FormPrepare();
        // The exception must be caught inside the double click and turned into one message. If it
        // got out, the checks below would not be reached.
        window.DBGrid1DblClick();
        QCOMPARE(reader.errors.size(), 1);
        QVERIFY(!window.occurrenceListVisible());
    }

    // The reader's book stays null here, so a double click on an empty grid must also stop before
    // it runs the occurrence statement.
    void noResultsOpensNothing()
    {
        StandInReader reader;
        TfrmSrchResult window(reader);
        window.FormPrepare();
        window.cmdShowPageClick();
        window.DBGrid1DblClick();
        QVERIFY(reader.shown.isEmpty());
        QVERIFY(reader.highlights.empty());
    }

    void panesColouredByTheirBoxes()
    {
        QTextEdit dsc;
        QTextEdit sub;
        // The checked positions follow from these texts: the first hit starts at 3, the line break
        // takes position 14, and the second line's hit starts at 15. In the other pane the hit
        // starts at 8.
        dsc.setPlainText(QStringLiteral("از سفر تا خانه\nسفر دیگر"));
        sub.setPlainText(QStringLiteral("زیرنویس سفر"));
        const HighlightStrings strings{QStringLiteral("سفر"), {}};
        highlightPage(&dsc, &sub, {true, true, false}, true, strings, Qt::red);
        QCOMPARE(colourAt(&dsc, 3), QColor(Qt::red));
        QCOMPARE(colourAt(&dsc, 15), QColor(Qt::red));
        QCOMPARE(colourAt(&sub, 8), QColor(Qt::black));
        // The first hit is selected, so it is the one in view.
        QCOMPARE(dsc.textCursor().selectionStart(), 3);
        QCOMPARE(dsc.textCursor().selectedText(), QStringLiteral("سفر"));

        // The second pane is coloured only when both the third box and the flag after the boxes
        // are true; the three calls cover box off, flag off and both on.
        highlightPage(&dsc, &sub, {true, true, true}, false, strings, Qt::red);
        QCOMPARE(colourAt(&sub, 8), QColor(Qt::black));
        highlightPage(&dsc, &sub, {false, false, true}, true, strings, Qt::red);
        QCOMPARE(colourAt(&sub, 8), QColor(Qt::red));
    }

    void domainTreeChecks()
    {
        // Root 1 > books 2 and 10 > pages 3..9 and 11 (written by the search library tool).
        const QString file = m_dir.filePath(QStringLiteral("1.XML"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Nodes are numbered in document order, parents before children: root 0, "book" 1, p3 to
        // p7 at 2 to 6, "second" 7, p11 8 and "bad" 9. The nodeAt calls below rely on this.
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?><tree2xml>
<item text="root" TagString="0000000001"><item text="book" TagString="0000000002">
<item text="p3" TagString="0000000003"/><item text="p4" TagString="0000000004"/>
<item text="p5" TagString="0000000005"/><item text="p6" TagString="0000000006"/>
<item text="p7" TagString="0000000007"/></item>
<item text="second" TagString="0000000010"><item text="p11" TagString="0000000011"/>
<item text="bad" TagString="x"/></item></item></tree2xml>)");
        f.close();

        vd::controls::TCheckBoxTreeView view;
        DomainTreeController domain(view);
        QVERIFY(!domain.isBuilt());
        // A failed build returns a message and leaves the tree unbuilt, so the next call with a
        // good file can still succeed.
        QVERIFY(!domain.build(m_dir.filePath(QStringLiteral("missing.XML"))).isEmpty());
        QVERIFY(!domain.isBuilt());
        QCOMPARE(domain.build(file), QString());
        // The item whose code is not a number is kept as a node, hence 10 and not 9.
        QCOMPARE(view.Items().count(), 10);
        QCOMPARE(view.Items().text(view.Items().nodeAt(1)), QStringLiteral("book"));

        // Ticking the box of "book" (as a click on the box does) ticks its pages.
        const QModelIndex book = view.Items().indexOf(view.Items().nodeAt(1));
        view.Items().setData(book, Qt::Checked, Qt::CheckStateRole);
        // The book's own code counts along with its pages: 2 and 3 to 7 merge into one range.
        QCOMPARE(mergeCodeRanges(domain.checkedCodes()), std::vector<CodeRange>({{2, 7}}));

        // The space key on a selected node toggles it and its subtree.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto second = view.Items().nodeAt(7);
        view.Select(second);
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Space);
        // Codes 8 and 9 are not in the tree, so the ranges stay apart. The "bad" node lies in the
        // toggled subtree but adds no code.
        QCOMPARE(mergeCodeRanges(domain.checkedCodes()),
                 std::vector<CodeRange>({{2, 7}, {10, 11}}));

        // A click on a caption changes nothing.
        view.expandAll();
        const QRect caption = view.visualRect(view.Items().indexOf(view.Items().nodeAt(3)));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, caption.center());
        // Six codes from the first book and two from the second. Page 4, the one clicked, is
        // already ticked, so a toggle would show up as 7.
        QCOMPARE(domain.checkedCodes().size(), size_t(8));

        // Clearing the root clears everything.
        domain.SetCheckedForInheritSelected(view.Items().nodeAt(0), false);
        QVERIFY(domain.checkedCodes().empty());
        // A second build keeps the tree and its ticks.
        view.SetNodeChecked(view.Items().nodeAt(4), true);
        QCOMPARE(domain.build(file), QString());
        QCOMPARE(domain.checkedCodes(), std::vector<qint64>{5});
    }

    void arrowsFollowTheMirroredLayout()
    {
        // Qt mirrors the arrows of a right-to-left tree itself: Left opens a node.
        vd::controls::TCheckBoxTreeView view;
        DomainTreeController domain(view);
        const QString file = m_dir.filePath(QStringLiteral("2.XML"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            R"(<tree2xml><item text="a" TagString="1"><item text="b" TagString="2"/></item></tree2xml>)");
        f.close();
        QCOMPARE(domain.build(file), QString());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QModelIndex top = view.Items().indexOf(view.Items().nodeAt(0));
        // Arrow keys act on the current node, so it is set before the keys are sent.
        view.setCurrentIndex(top);
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Left);
        QVERIFY(view.isExpanded(top));
        QTest::keyClick(&view, Qt::Key_Right);
        QVERIFY(!view.isExpanded(top));
    }

    void fullSizeDomain()
    {
        // 300,001 nodes: a root, 3,000 books of 99 pages and more; tick all, one range.
        vd::controls::TreeNodeArrays nodes;
        QString cod;
        auto add = [&](qint32 parent, qint64 code) {
            cod = vd::reader::codeText(code);
            vd::controls::TreeNodeArrays::NodeValues v;
            v.title = QStringLiteral("n");
            v.cod = cod;
            return nodes.add(parent, v);
        };
        qint64 code = 1;
        const qint32 root = add(vd::controls::TreeNodeArrays::kTopLevel, code++);
        // Each round uses 100 codes, one book and its 99 pages, so codes 2 to 300001 take exactly
        // 3,000 rounds. The inner check on the limit keeps a changed total from overrunning it.
        while (code <= 300001) {
            const qint32 book = add(root, code++);
            for (int p = 0; p < 99 && code <= 300001; ++p)
                add(book, code++);
        }
        vd::controls::TCheckBoxTreeView view;
        DomainTreeController domain(view);
        // The arrays are moved into the view, bypassing the XML file, so nodes must not be used
        // after this.
        view.setNodes(std::move(nodes));
        domain.SetCheckedForInheritSelected(view.Items().nodeAt(0), true);
        const std::vector<qint64> codes = domain.checkedCodes();
        QCOMPARE(codes.size(), size_t(300001));
        // A single range comes out only if no code was skipped on the way down from the root.
        QCOMPARE(mergeCodeRanges(codes), std::vector<CodeRange>({{1, 300001}}));
    }
};

VD_TEST_MAIN(SearchWindowsTest)
#include "tst_search_windows.moc"
