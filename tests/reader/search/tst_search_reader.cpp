// Search in the real reader on the demo library: the reader assembled exactly as the
// program assembles it (assembleReader, FormCreate, the secondary windows), driven through
// its controls: a search typed and started, the results window, the occurrence list, the
// page opened with its hits coloured, the option panels, the groups and the domain tree,
// a failing statement and a language change. Then the program itself: started as a user
// starts it, it builds the library's search index in the background and ends cleanly.

#include "DemoReader.h"
#include "ReaderProgram.h"
#include "VdTest.h"

#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/LanguageSwitcher.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/core/windows/StartupWindows.h"
#include "reader/search/SearchIndexService.h"
#include "reader/search/SearchRunner.h"
#include "reader/search/SearchSession.h"
#include "reader/search/windows/SearchSubsystem.h"
#include "reader/search/windows/TfrmSrchResult.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/SkinController.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>
#include <memory>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/types.h>
#endif

using namespace vd::reader;
using vd::reader::search::SearchSubsystem;
using vd::reader::search::TfrmSrchResult;

namespace {

int visibleLoadingWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<TFrmProgressLoad *>(w) && w->isVisible() ? 1 : 0;
    return n;
}

QStringList codesOf(const TfrmSrchResult &results)
{
    QStringList codes;
    for (const auto &row : results.results())
        codes << QString::number(row.Cod.toLongLong());
    codes.sort();
    return codes;
}

// A double click as the platform delivers it: press, release, the double click, release
// (QTest's double click alone carries no press, which the view needs).
void doubleClick(QTableView &grid, const QModelIndex &index)
{
    const QPoint at = grid.visualRect(index).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
}

// The domain node whose tree-file code is `cod`.
vd::controls::TLumoTreeNode domainNode(vd::controls::TCheckBoxTreeView &tree, qint64 cod)
{
    const auto &nodes = tree.Items().nodes();
    for (qint32 i = 0; i < nodes.count(); ++i)
        if (nodes.cod(i).toLongLong() == cod)
            return nodes.handle(i);
    return {};
}

} // namespace

class TestSearchReader : public QObject
{
    Q_OBJECT
    QTemporaryDir m_cache;
    QString m_demo;
    QStringList m_messages;

    struct Reader : vd::test::DemoLibraryReader
    {
        SearchSubsystem *search = nullptr;

        const SearchTabWidgets &tab() const { return w->searchTab(); }
        TfrmSrchResult &results() const { return search->frmSrchResult(); }
        QTableView *grid(const char *name) const
        {
            return results().findChild<QTableView *>(QLatin1String(name));
        }
        // Types the text and presses Enter, as the user starts a search.
        void type(const QString &text) const
        {
            tab().txtSearch->clear();
            // Key by key, Persian letters included (keyClicks takes Latin-1 only).
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, tab().txtSearch, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            QTest::keyClick(tab().txtSearch, Qt::Key_Return);
        }
    };

    // The reader as the program builds it, on a copy of the demo library that `edit` may
    // change first.
    std::unique_ptr<Reader> start(const std::function<void(const vd::db::Database &)> &edit = {})
    {
        m_messages.clear();
        vd::test::DemoReaderOptions o;
        if (edit)
            o.edit = [&edit](const QString &, vd::db::Database &book) { edit(book); };
        // The boxes go to this test's own list, for the whole run.
        o.observeMessages = false;
        auto r = vd::test::startDemoReader<Reader>(o);
        if (!r)
            return nullptr;
        r->search = r->w->findChild<SearchSubsystem *>(QStringLiteral("SearchSubsystem"));
        return r->search ? std::move(r) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        // The search indexes of the copies go to a cache of this test's own.
        qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
        m_demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QVERIFY2(QFile::exists(m_demo + "/VellaDex.vdb"),
                 "the demo library is built with the tests");
        vd::ui::setMessageObserver([this](QMessageBox::Icon, const QString &t, const QString &x) {
            m_messages << t + ": " + x;
        });
    }

    void cleanupTestCase() { vd::ui::setMessageObserver({}); }

    // Enter in txtSearch: the loading window and the wait cursor while the worker runs,
    // then the results window with the pages and the count line, and the toolbar's
    // search-results command available. The picture button starts the same search.
    void typedSearchShowsResults()
    {
        std::unique_ptr<Reader> r = start();
        QVERIFY(r);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        TfrmSrchResult &results = r->results();
        QVERIFY(!results.isVisible());
        QVERIFY(!r->w->state().Commands->isCommandAvailable(int(skin::CommandId::SrchResult)));

        r->type(QStringLiteral("خاک"));
        QCOMPARE(visibleLoadingWindows(), 1);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        QTRY_VERIFY_WITH_TIMEOUT(results.isVisible(), 20000);
        QCOMPARE(visibleLoadingWindows(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());
        // Titles only (the default kind box): the three pages whose title holds the word.
        QCOMPARE(codesOf(results), (QStringList{"11", "13", "16"}));
        // Every page has one hit, so the line gives only the number of pages.
        QCOMPARE(results.countLine(), QStringLiteral("یافته‌ها: 3 صفحه"));
        QCOMPARE(results.windowTitle(), QStringLiteral("نتیجه جستجو"));
        QVERIFY(r->w->state().Commands->isCommandAvailable(int(skin::CommandId::SrchResult)));

        // The picture button, after the window was closed: the same search again.
        results.close();
        QTest::mouseClick(r->tab().imgSearch, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(results.isVisible(), 20000);
        QCOMPARE(codesOf(results), (QStringList{"11", "13", "16"}));

        // A blank text starts nothing.
        results.close();
        r->type(QStringLiteral("   "));
        QCOMPARE(visibleLoadingWindows(), 0);
        QVERIFY(!r->search->session().isSearching());
        QVERIFY(!results.isVisible());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    }

    // The count line as the demo's item 5 composes it: "found:", the hits, "in", the
    // pages, read from the right; a result with one hit per page gives the pages alone.
    void countLineReadsRightToLeft()
    {
        std::unique_ptr<Reader> r = start();
        QVERIFY(r);
        TfrmSrchResult &results = r->results();
        r->tab().chkSrchDsc->setChecked(true);
        r->type(QStringLiteral("خاک"));
        QTRY_VERIFY_WITH_TIMEOUT(results.isVisible(), 20000);
        qint64 hits = 0;
        for (const auto &row : results.results())
            hits += row.CountSrch;
        const qsizetype pages = qsizetype(results.results().size());
        QVERIFY(hits > pages);
        const QString line = results.countLine();
        QCOMPARE(line, QStringLiteral("یافته‌ها: %1\u200f مورد در %2 صفحه")
                           .arg(hits)
                           .arg(pages));
        // Drawn right to left: "یافته‌ها" at the right, then the hits, "مورد", the
        // pages and "صفحه" at the left.
        auto *label = results.findChild<QLabel *>(QStringLiteral("lblSrchResult"));
        QVERIFY(label);
        QTextLayout layout(line, label->font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        layout.endLayout();
        QVERIFY(textLine.isValid());
        auto xOf = [&](const QString &part) {
            const qsizetype at = line.indexOf(part);
            return textLine.cursorToX(int(at + part.size() / 2));
        };
        const QString hitText = QString::number(hits), pageText = QString::number(pages);
        QVERIFY(xOf(QStringLiteral("یافته")) > xOf(hitText));
        QVERIFY(xOf(hitText) > xOf(QStringLiteral("مورد")));
        QVERIFY(xOf(QStringLiteral("مورد")) > xOf(QStringLiteral(" ") + pageText + " "));
        QVERIFY(xOf(QStringLiteral(" ") + pageText + " ") > xOf(QStringLiteral("صفحه")));
    }

    // The options, the groups and the domain tree decide the pages, in both engines.
    void optionsAndScope_data()
    {
        QTest::addColumn<int>("SrchNoShakhes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mode");      // root, prefix, suffix, exact
        QTest::addColumn<QString>("kinds");     // t title, d text, s subtitle
        QTest::addColumn<QList<int>>("groups"); // ticked group rows; null: groups off
        QTest::addColumn<QList<int>>("domain"); // ticked domain codes; null: domain off
        QTest::addColumn<bool>("window");
        QTest::addColumn<QStringList>("codes");

        const QList<int> off;
        const QList<int> none{-1};
        QTest::newRow("index terms, exact")
            << 0 << "خاک"
            << "exact"
            << "t" << off << off << true << QStringList{"11", "13", "16"};
        QTest::newRow("index terms, page texts")
            << 0 << "ریشه"
            << "root"
            << "d" << off << off << true << QStringList{"13", "14"};
        QTest::newRow("index terms, prefix leaves the whole word out")
            << 0 << "ریشه"
            << "prefix"
            << "d" << off << off << true << QStringList{"13"};
        QTest::newRow("index terms, no kind box") << 0 << "خاک"
                                                  << "root"
                                                  << "" << off << off << true << QStringList{};
        QTest::newRow("index terms, one group")
            << 0 << "خاک"
            << "root"
            << "t" << QList<int>{0} << off << true << QStringList{"13", "16"};
        QTest::newRow("index terms, groups on, none ticked")
            << 0 << "خاک"
            << "root"
            << "t" << none << off << true << QStringList{};
        QTest::newRow("index terms, a branch")
            << 0 << "باران"
            << "root"
            << "t" << off << QList<int>{30} << true << QStringList{"31"};
        QTest::newRow("index terms, another branch")
            << 0 << "خاک"
            << "root"
            << "t" << off << QList<int>{30} << true << QStringList{};
        QTest::newRow("index terms, domain on, nothing ticked")
            << 0 << "خاک"
            << "root"
            << "t" << off << none << true << QStringList{};
        QTest::newRow("full text, titles")
            << 1 << "خاک"
            << "root"
            << "t" << off << off << true << QStringList{"11", "13", "16"};
        QTest::newRow("full text, prefix keeps the whole word")
            << 1 << "ریشه"
            << "prefix"
            << "d" << off << off << true << QStringList{"13", "14"};
        QTest::newRow("full text, a branch")
            << 1 << "باران"
            << "root"
            << "t" << off << QList<int>{30} << true << QStringList{"31"};
        QTest::newRow("full text, domain on, nothing ticked")
            << 1 << "خاک"
            << "root"
            << "t" << off << none << false << QStringList{};
    }

    void optionsAndScope()
    {
        QFETCH(int, SrchNoShakhes);
        QFETCH(QString, text);
        QFETCH(QString, mode);
        QFETCH(QString, kinds);
        QFETCH(QList<int>, groups);
        QFETCH(QList<int>, domain);
        QFETCH(bool, window);
        QFETCH(QStringList, codes);

        std::unique_ptr<Reader> r = start([&](const vd::db::Database &book) {
            vd::db::Statement s = book.prepare(QStringLiteral("UPDATE App SET SrchNoShakhes=?1"));
            s.bind(1, SrchNoShakhes);
            s.exec();
        });
        QVERIFY(r);
        const SearchTabWidgets &tab = r->tab();
        tab.chkSrchNamaye->setChecked(kinds.contains('t'));
        tab.chkSrchDsc->setChecked(kinds.contains('d'));
        tab.chkSrchSubDsc->setChecked(kinds.contains('s'));
        QRadioButton *modes[] = {tab.optSrchRishe, tab.optSrchPish, tab.optSrchPas,
                                 tab.optSrchDaghigh};
        const QStringList names{"root", "prefix", "suffix", "exact"};
        modes[names.indexOf(mode)]->setChecked(true);

        // The demo's three groups, listed once at start-up and hidden until asked for.
        QCOMPARE(tab.ListCategory->count(), 3);
        QVERIFY(tab.ListCategory->isHidden());
        if (!groups.isEmpty()) {
            QTest::mouseClick(tab.chkCategory, Qt::LeftButton);
            QVERIFY(tab.chkCategory->isChecked());
            QVERIFY(!tab.ListCategory->isHidden());
            for (int row : groups)
                if (row >= 0)
                    tab.ListCategory->item(row)->setCheckState(Qt::Checked);
        }
        if (!domain.isEmpty()) {
            // The first switch-on builds the tree from the start-up language's tree file.
            vd::controls::TCheckBoxTreeView &tree = r->search->MainTreeDomain();
            QCOMPARE(tree.Items().count(), 0);
            QTest::mouseClick(tab.chkDomain, Qt::LeftButton);
            QVERIFY(!tab.PanelSubDomain->isHidden());
            QVERIFY(tree.Items().count() > 0);
            for (int cod : domain) {
                if (cod < 0)
                    continue;
                // The space key ticks the selected node and its whole subtree.
                const vd::controls::TLumoTreeNode node = domainNode(tree, cod);
                QVERIFY(tree.Items().isValid(node));
                tree.Select(node);
                QTest::keyClick(&tree, Qt::Key_Space);
                QVERIFY(tree.IsNodeChecked(node));
            }
        }

        r->type(text);
        TfrmSrchResult &results = r->results();
        if (window) {
            QTRY_VERIFY_WITH_TIMEOUT(results.isVisible(), 20000);
            QCOMPARE(codesOf(results), codes);
        } else {
            // Nothing runs and no window comes; the loading window goes again.
            QTRY_VERIFY_WITH_TIMEOUT(!r->search->session().isSearching(), 20000);
            QCOMPARE(visibleLoadingWindows(), 0);
            QVERIFY(!results.isVisible());
        }
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    }

    // The occurrence list of a page, the page opened from it with the chosen context
    // coloured, and the page opened from the result row with every hit coloured; a
    // double click in the full-text engine opens the page at once.
    void occurrencesAndColouredPage()
    {
        std::unique_ptr<Reader> r = start();
        QVERIFY(r);
        const SearchTabWidgets &tab = r->tab();
        tab.chkSrchNamaye->setChecked(false);
        tab.chkSrchDsc->setChecked(true);
        r->type(QStringLiteral("آب"));
        TfrmSrchResult &results = r->results();
        QTRY_VERIFY_WITH_TIMEOUT(results.isVisible(), 20000);
        QTableView *grid = r->grid("DBGrid1");
        QVERIFY(grid);
        int row14 = -1;
        for (int i = 0; i < int(results.results().size()); ++i)
            if (results.results()[std::size_t(i)].Cod == QLatin1String("0000000014"))
                row14 = i;
        QVERIFY2(row14 >= 0, "the watering page has the word in its text");
        QVERIFY(results.results()[std::size_t(row14)].CountSrch > 1);

        // A double click lists the occurrences of the word in that page.
        grid->setCurrentIndex(grid->model()->index(row14, 0));
        doubleClick(*grid, grid->currentIndex());
        QTRY_VERIFY(results.occurrenceListVisible());
        QCOMPARE(qint64(results.occurrences().size()),
                 results.results()[std::size_t(row14)].CountSrch);

        // "مشاهده صفحه" without the list: the page is shown, its node selected, every hit
        // of the word in the page text coloured red.
        results.cmdCloseDBGRID2Click();
        results.findChild<QPushButton *>(QStringLiteral("cmdShowPage"))->click();
        QCOMPARE(r->parts->page->CurrentCod, QStringLiteral("0000000014"));
        QCOMPARE(
            r->parts->navigator->tree().Items().NodeCod(r->parts->navigator->tree().Selected()),
            QStringLiteral("0000000014"));
        QTextDocument *page = r->w->pageArea().RichDsc->document();
        int coloured = 0;
        for (QTextCursor hit = page->find(QStringLiteral("آب")); !hit.isNull();
             hit = page->find(QStringLiteral("آب"), hit)) {
            QTextCursor inside(page);
            inside.setPosition(hit.selectionStart() + 1);
            coloured += inside.charFormat().foreground().color() == QColor(Qt::red) ? 1 : 0;
        }
        QVERIFY(coloured >= 2);
        // The first hit is selected, so it is in view.
        QCOMPARE(r->w->pageArea().RichDsc->textCursor().selectedText(), QStringLiteral("آب"));

        // With the occurrence list up, the page opens with the chosen occurrence's context
        // coloured and selected instead of every hit of the word.
        results.DBGrid1DblClick();
        QVERIFY(results.occurrenceListVisible());
        QTableView *list = r->grid("DBGrid2");
        list->setCurrentIndex(list->model()->index(0, 0));
        const QString context = results.occurrences()[0].ShortDsc;
        results.findChild<QPushButton *>(QStringLiteral("cmdShowPage"))->click();
        const QString shownContext = context.mid(3, context.size() - 6).trimmed();
        QCOMPARE(r->w->pageArea().RichDsc->textCursor().selectedText(), shownContext);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    }

    void fullTextDoubleClickOpensPage()
    {
        std::unique_ptr<Reader> r = start(
            [](const vd::db::Database &book) { book.execute("UPDATE App SET SrchNoShakhes=1"); });
        QVERIFY(r);
        r->type(QStringLiteral("باران"));
        TfrmSrchResult &results = r->results();
        QTRY_VERIFY_WITH_TIMEOUT(results.isVisible(), 20000);
        QCOMPARE(codesOf(results), QStringList{"31"});
        // The context and count columns mean nothing here: hidden.
        QTableView *grid = r->grid("DBGrid1");
        QVERIFY(grid->isColumnHidden(2) && grid->isColumnHidden(3));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        doubleClick(*grid, grid->currentIndex());
        QTRY_COMPARE(r->parts->page->CurrentCod, QStringLiteral("0000000031"));
        QVERIFY(!results.occurrenceListVisible());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    }

    // All five option panels start folded (titles only); a click on a title, its label or
    // its image unfolds the panel, a second one folds it. A panel the library switches
    // off shows nothing, title included.
    void optionPanelsFold()
    {
        std::unique_ptr<Reader> r = start(
            [](const vd::db::Database &book) { book.execute("UPDATE App SET PanelSrch3Show=0"); });
        QVERIFY(r);
        const SearchTabWidgets &tab = r->tab();
        r->w->sidePanel().myPageControl->setCurrentIndex(2);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(tab.PanelSrch[i]->isHidden());
            QCOMPARE(tab.PanelSrchTitle[i]->isHidden(), i == 2);
        }
        QTest::mouseClick(tab.lblPanelSrch[0], Qt::LeftButton);
        QVERIFY(!tab.PanelSrch[0]->isHidden());
        QVERIFY(r->search->panels().isExpanded(0));
        QTest::mouseClick(tab.imgPanelSrch[4], Qt::LeftButton);
        QVERIFY(!tab.PanelSrch[4]->isHidden());
        QTest::mouseClick(tab.PanelSrchTitle[0], Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(tab.PanelSrch[0]->isHidden());
        QVERIFY(!tab.PanelSrch[4]->isHidden());
        // Switched off stays off.
        QTest::mouseClick(tab.lblPanelSrch[2], Qt::LeftButton);
        QVERIFY(tab.PanelSrch[2]->isHidden());
    }

    // A statement that fails: the box titled "خطا" shows the statement, the results are
    // gone and no window comes.
    void failingSearchShowsStatement()
    {
        std::unique_ptr<Reader> r =
            start([](const vd::db::Database &book) { book.execute("DROP TABLE Shakhes"); });
        QVERIFY(r);
        r->type(QStringLiteral("خاک"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_messages.isEmpty(), 20000);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("خطا: SELECT")),
                 qPrintable(m_messages[0]));
        QVERIFY(m_messages[0].contains(QStringLiteral("Shakhes")));
        // The search text is a parameter, never part of the statement.
        QVERIFY(!m_messages[0].contains(QStringLiteral("خاک")));
        QVERIFY(!r->results().isVisible());
        QVERIFY(r->results().results().empty());
        QCOMPARE(visibleLoadingWindows(), 0);
    }

    // After a language change the results window shows the new language's texts, and the
    // domain tree keeps its start-up structure: a ticked branch is still the one searched.
    void languageChange()
    {
        std::unique_ptr<Reader> r = start();
        QVERIFY(r);
        vd::controls::TCheckBoxTreeView &tree = r->search->MainTreeDomain();
        QTest::mouseClick(r->tab().chkDomain, Qt::LeftButton);
        const int nodes = tree.Items().count();
        const vd::controls::TLumoTreeNode poems = domainNode(tree, 30);
        tree.Select(poems);
        QTest::keyClick(&tree, Qt::Key_Space);
        r->type(QStringLiteral("باران"));
        TfrmSrchResult &results = r->results();
        QTRY_VERIFY_WITH_TIMEOUT(results.isVisible(), 20000);
        QCOMPARE(results.windowTitle(), QStringLiteral("نتیجه جستجو"));

        QVERIFY(r->parts->switcher->ImgChangeLangClick());
        QCOMPARE(r->w->state().DefaultLangCod, 2);
        QCOMPARE(results.windowTitle(), QStringLiteral("Search results"));
        QVERIFY(results.countLine().startsWith(QStringLiteral("Found: ")));
        QCOMPARE(tree.Items().count(), nodes);

        results.close();
        r->type(QStringLiteral("باران"));
        QTRY_VERIFY_WITH_TIMEOUT(results.isVisible(), 20000);
        QCOMPARE(codesOf(results), QStringList{"31"});
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    }

    // The program as a user starts it: the search index of the library is built in the
    // user's cache in the background, and SIGTERM ends the program normally.
    void programBuildsSearchIndex()
    {
#ifdef Q_OS_WIN
        QSKIP("signals are POSIX");
#else
        DemoLibrary library;
        QTemporaryDir cache;
        QVERIFY(library.ok);
        QProcessEnvironment env = vd::test::programEnvironment();
        env.insert("XDG_CACHE_HOME", cache.path());
        QProcess reader;
        reader.setProcessEnvironment(env);
        reader.start(vd::test::readerProgram(), {library.path(), "", "", "1"});
        QVERIFY(reader.waitForStarted());
        const QDir folder(cache.path() + "/VellaDex/search");
        QTRY_VERIFY_WITH_TIMEOUT(!folder.entryList({"*.index"}, QDir::Files).isEmpty() ||
                                     reader.state() != QProcess::Running,
                                 120000);
        QCOMPARE(reader.state(), QProcess::Running);
        ::kill(pid_t(reader.processId()), SIGTERM);
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        const QString errors = QString::fromUtf8(reader.readAllStandardError());
        QVERIFY2(!errors.contains(QStringLiteral("خطا")), qPrintable(errors));
        // The index is complete: no half-built file is left.
        QCOMPARE(folder.entryList({"*.part"}, QDir::Files), QStringList{});
#endif
    }
};

VD_TEST_MAIN(TestSearchReader)
#include "tst_search_reader.moc"
