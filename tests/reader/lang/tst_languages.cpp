/*
 * Drives the loading, switching and display of interface languages against small book databases
 * written to a temporary directory. A test describes its languages as plain records, turns them
 * into a database, loads the item texts from it and reads the result back from real widgets or
 * from the loaded items. The language code is a plain int of the test that the text loader and the
 * switcher both work on, so a change to it takes effect at the next load. The switching tests
 * replace the surrounding window's work with counting callbacks, which show which steps ran and
 * how often.
 */
#include "VdTest.h"
#include "controls/tree/TLumoTreeModel.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/text/PersianLetters.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/core/lang/LanguageItems.h"
#include "reader/core/lang/LanguageSwitcher.h"
#include "reader/core/lang/PersianDisplay.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <set>

using namespace vd;
using namespace vd::reader;

namespace {

// Seed data for one language. The text at list index k is stored under ItemNo (k + 1) * 10, so
// index 3 becomes ItemNo 40 and is read back as item 4.
struct Language
{
    int cod;
    QStringList items; // ItemNo = 10, 20, 30, …
    // InterfaceCod values for LangInterface. An empty list gives a language without any template.
    QList<int> templates;
};

// A shown text of a target in its window.
QString shownText(QWidget &window, const LanguageTarget &target)
{
    // A target without a control name means the window itself, and its text is the title.
    if (!target.control)
        return window.windowTitle();
    // findChild looks only at descendants, so a target that names the window itself has to be
    // matched here first.
    QObject *control = window.objectName() == QLatin1String(target.control)
                           ? &window
                           : window.findChild<QObject *>(QLatin1String(target.control));
    // The marker text makes the caller's comparison fail with the control's name in the message
    // instead of crashing on a null pointer.
    if (!control)
        return QStringLiteral("<missing %1>").arg(QLatin1String(target.control));
    switch (target.kind) {
    case TargetKind::TabCaption: {
        auto *page = qobject_cast<QWidget *>(control);
        // QTabWidget keeps its pages inside an inner stacked widget, so the page's direct parent
        // is not the tab widget and the search has to climb.
        for (QWidget *w = page->parentWidget(); w; w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w))
                return tabs->tabText(tabs->indexOf(page));
        return {};
    }
    case TargetKind::ColumnTitle: {
        auto *view = qobject_cast<QAbstractItemView *>(control);
        if (!view || !view->model())
            return QStringLiteral("<no model>");
        // Target columns count from 1 and header sections from 0, so column 1 reads section 0.
        return view->model()->headerData(target.column - 1, Qt::Horizontal).toString();
    }
    case TargetKind::Hint:
        return qobject_cast<QWidget *>(control)->toolTip();
    default:
        // Reading the property by name serves labels, buttons and actions alike without a cast for
        // each. A control with no such property gives an empty string.
        return control->property("text").toString();
    }
}

// A stand-in for a secondary window: the controls its targets name.
std::unique_ptr<QWidget> secondaryWindow(const char *name)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QLatin1String(name));
    for (const LanguageTarget &t : languageTargets()) {
        // Several targets may name one control, such as the columns of one grid. The first of them
        // creates it and the rest find it here; a target for the window itself needs no child.
        if (qstrcmp(t.window, name) != 0 || !t.control ||
            window->findChild<QObject *>(QLatin1String(t.control)))
            continue;
        QWidget *w = nullptr;
        if (t.kind == TargetKind::ColumnTitle) {
            auto *grid = new QTableView(window.get());
            // A view does not own its model, so the model is made a child of the grid and goes
            // with it. The four columns give column targets 1 to 4 a header to write to; until
            // then a header shows its column number.
            grid->setModel(new QStandardItemModel(0, 4, grid));
            w = grid;
        } else {
            // A push button has both a text and a tooltip, so it can stand in for a plain caption
            // as well as for a hint.
            w = new QPushButton(window.get());
        }
        w->setObjectName(QLatin1String(t.control));
    }
    return window;
}

} // namespace

// Each test builds its own database and windows, so the tests do not depend on the order they run
// in. Only the directory and the file counter are shared.
class TestLanguages : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Raised before each use, so the files are book1.vdb, book2.vdb and so on, and no test meets
    // the rows of an earlier one.
    int m_files = 0;

    // Creates a new book file, fills it from the records and returns it open. Every language made
    // here is right to left and uses font 3; a test that needs another direction has to write its
    // own rows.
    db::Database library(const QList<Language> &languages)
    {
        const QString path = m_dir.filePath(QStringLiteral("book%1.vdb").arg(++m_files));
        db::Database book = db::Database::open(path, db::Database::Mode::Create);
        db::createBookSchema(book);
        book.execute(QStringLiteral("INSERT INTO Fonts (FontCod,FontNam) VALUES (3,'Tahoma')"));
        db::Statement lang = book.prepare(QStringLiteral(
            "INSERT INTO Languages (LangCod,LangNam,LangFontCod,ProjectNam,RightToLeft) VALUES "
            "(?,?,3,?,1)"));
        db::Statement item = book.prepare(
            QStringLiteral("INSERT INTO LanguageItems (LangCod,ItemNo,ItemValue) VALUES (?,?,?)"));
        db::Statement tpl = book.prepare(
            QStringLiteral("INSERT INTO LangInterface (LangCod,InterfaceCod) VALUES (?,?)"));
        for (const Language &l : languages) {
            lang.bind(1, l.cod).bind(2, QStringLiteral("L%1").arg(l.cod));
            // The blanks around the name are deliberate: the tests expect "Product 1", so they
            // also prove that loading trims it.
            lang.bind(3, QStringLiteral("  Product %1 ").arg(l.cod));
            lang.exec();
            // Inserted in reverse: the order comes from ItemNo, not from the table.
            for (qsizetype k = l.items.size(); k >= 1; --k) {
                // For three items this writes ItemNo 30, 20 and 10, taking the texts from indexes
                // 2, 1 and 0.
                item.bind(1, l.cod).bind(2, int(k * 10)).bind(3, l.items[k - 1]);
                item.exec();
            }
            for (int t : l.templates) {
                tpl.bind(1, l.cod).bind(2, t);
                tpl.exec();
            }
        }
        return book;
    }

    // Makes texts such as " x 1 ", " x 2 ". The number equals the position the text should load
    // into, so a shifted item shows at once, and the outer blanks have to be trimmed by the load.
    static QStringList numbered(int count, const QString &prefix)
    {
        QStringList items;
        for (int k = 1; k <= count; ++k)
            items << QStringLiteral(" %1 %2 ").arg(prefix).arg(k);
        return items;
    }

    // Records what a language switch asks of its surroundings. Counters rather than flags, so that
    // a step run twice fails a test just as a skipped one does.
    struct Switch
    {
        int loadingShown = 0, loadingFreed = 0, indexCleared = 0, trees = 0, templates = 0,
            gridsClosed = 0, pageChanges = 0;
        QStringList errors;
        // The callbacks capture this object's address, so it must outlive the switcher that
        // receives them and must not be moved meanwhile.
        LanguageSwitchSteps steps()
        {
            LanguageSwitchSteps s;
            s.showLoadingWindow = [this] { ++loadingShown; };
            s.freeLoadingWindow = [this] { ++loadingFreed; };
            s.clearIndexLoaded = [this] { ++indexCleared; };
            s.FillTreeFromDataBase = [this] { ++trees; };
            s.enableTimerChangeTemplate = [this] { ++templates; };
            s.closeUserGridQueries = [this] { ++gridsClosed; };
            s.myPageControlChange = [this] { ++pageChanges; };
            s.reportError = [this](const QString &m) { errors << m; };
            return s;
        }
    };

private Q_SLOTS:
    // Every database file goes into this directory. When initTestCase fails, Qt Test does not run
    // the test functions, which spares a row of misleading database errors.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void itemsTakePositionsInItemNoOrder()
    {
        db::Database book = library({{1, {" first ", "second", "third  "}, {1}}});
        LanguageItems items;
        QCOMPARE(items.load(book, 1), LanguageItems::LoadResult::Loaded);
        QCOMPARE(items.ItemCount, 3); // rows 10, 20, 30 fill positions 1, 2, 3
        QCOMPARE(items.item(1), QStringLiteral("first"));
        QCOMPARE(items.item(2), QStringLiteral("second"));
        QCOMPARE(items.item(3), QStringLiteral("third"));
        QCOMPARE(items.CurrentProjectNam, QStringLiteral("Product 1"));
        // Positions count from 1. The two numbers just outside 1 to 100 have to give an empty text
        // rather than read past the ends.
        QVERIFY(items.item(0).isEmpty());
        QVERIFY(items.item(101).isEmpty());
    }

    void itemTextsStopAtAHundred()
    {
        db::Database book = library({{1, numbered(130, QStringLiteral("x")), {1}}});
        LanguageItems items;
        items.load(book, 1);
        // 130 rows exceed the limit, so the count stops at kMaxItems. Position 100 still holds its
        // own row, ItemNo 1000, because the rows are taken in ascending order.
        QCOMPARE(items.ItemCount, LanguageItems::kMaxItems);
        QCOMPARE(items.item(100), QStringLiteral("x 100"));
    }

    void fewerItemsKeepTheTextsLoadedBefore()
    {
        db::Database book = library({{1, numbered(10, QStringLiteral("one")), {1}},
                                     {2, numbered(3, QStringLiteral("two")), {1}}});
        LanguageItems items;
        items.load(book, 1);
        items.load(book, 2);
        QCOMPARE(items.ItemCount, 3);
        QCOMPARE(items.item(3), QStringLiteral("two 3"));
        // The second load overwrites positions 1 to 3 only, so position 4 still holds the first
        // language's text. ItemCount tells how many positions the last load filled, not how many
        // hold a text.
        QCOMPARE(items.item(4), QStringLiteral("one 4"));
        LanguageItems fresh;
        fresh.load(book, 2);
        QVERIFY(fresh.item(4).isEmpty()); // empty before the first load
    }

    void languageWithoutItemsChangesNothing()
    {
        db::Database book = library({{1, numbered(5, QStringLiteral("one")), {1}}, {2, {}, {1}}});
        int language = 1;
        InterfaceLanguage texts(book, language, nullptr);
        QWidget main;
        main.setObjectName(QStringLiteral("frmTree"));
        auto *label = new QLabel(&main);
        label->setObjectName(QStringLiteral("lblBegin"));
        texts.registerWindow(QStringLiteral("frmTree"), &main);
        texts.LoadLanguageItems(QStringLiteral("frmTree"));
        // The label lblBegin takes item 4, which is the row with ItemNo 40.
        QCOMPARE(label->text(), QStringLiteral("one 4"));
        // The loader sees this assignment without being told: it works on the caller's variable,
        // not on a copy made at construction.
        language = 2;
        texts.LoadLanguageItems(QStringLiteral("frmTree"));
        QCOMPARE(label->text(), QStringLiteral("one 4"));
        // The count drops to 0, which proves that language 2 was really read, while the label
        // keeps its text because there was nothing to apply.
        QCOMPARE(texts.items().ItemCount, 0);
    }

    void failedReadIsReportedAndKeepsTheTexts()
    {
        db::Database book = library({{1, numbered(5, QStringLiteral("one")), {1}}});
        int language = 1;
        // Receives the product name of the loaded language as AppName. Other tests pass a null
        // pointer because they have no use for it.
        AppRecord app;
        InterfaceLanguage texts(book, language, &app);
        QStringList reports;
        texts.setReportReadFailure([&](const QString &m) { reports << m; });
        QWidget main;
        auto *label = new QLabel(&main);
        label->setObjectName(QStringLiteral("lblBegin"));
        texts.registerWindow(QStringLiteral("frmTree"), &main);
        // An empty window name applies the texts to every registered window.
        texts.LoadLanguageItems(QString());
        QCOMPARE(app.AppName, QStringLiteral("Product 1"));
        // With the table gone the next read fails outright, which differs from a language that
        // merely has no rows.
        book.execute(QStringLiteral("DROP TABLE LanguageItems"));
        texts.LoadLanguageItems(QString());
        // Exactly one report is expected. The comparison goes character by character, so
        // look-alike Persian and Arabic letter forms in this text must stay as they are.
        QCOMPARE(reports, QStringList{QStringLiteral("اشکال در خواندن زبانهاي برنامه")});
        QCOMPARE(label->text(), QStringLiteral("one 4"));
    }

    // Item 5 is a pattern with two marks: # for the first number and * for the second. The prefix
    // ends before the #, the suffix starts after the *, and the middle lies between them without
    // the space just before the star.
    void resultCountTexts_data()
    {
        QTest::addColumn<QString>("item5");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("space before the star is lost") << "Found # pages in * books"
                                                       << "Found "
                                                       << " pages in"
                                                       << " books";
        QTest::newRow("Persian") << "تعداد # صفحه در *کتاب"
                                 << "تعداد "
                                 << " صفحه در"
                                 << "کتاب";
        // Nothing lies between the marks, so the middle is empty. Dropping a character before the
        // star must not reach back over the hash.
        QTest::newRow("marks side by side") << "a#*b"
                                            << "a"
                                            << ""
                                            << "b";
        // Without a hash there is no prefix and without a star the whole text becomes the suffix,
        // so the zero text reads "00plain".
        QTest::newRow("no marks") << "plain"
                                  << ""
                                  << ""
                                  << "plain";
        // Each mark is looked up on its own. The prefix runs up to the hash and takes in the star,
        // the suffix runs from the star and takes in the hash, and "y" appears in both.
        QTest::newRow("star before hash") << "x*y#z"
                                          << "x*y"
                                          << ""
                                          << "y#z";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }
    void resultCountTexts()
    {
        QFETCH(QString, item5);
        QFETCH(QString, prefix);
        QFETCH(QString, middle);
        QFETCH(QString, suffix);
        LanguageItems items;
        // Setting the item directly avoids a database. The three parts are filled by the compute
        // call that follows, so it has to come before they are read.
        items.setItem(5, item5);
        items.computeResultCountTexts();
        QCOMPARE(items.ResultCountPrefix, prefix);
        QCOMPARE(items.ResultCountMiddle, middle);
        QCOMPARE(items.ResultCountSuffix, suffix);
        QCOMPARE(items.zeroResultCountText(), prefix + "0" + middle + "0" + suffix);
    }

    void everyMainWindowTargetShowsItsOwnItem()
    {
        db::Database book = library({{1, numbered(55, QStringLiteral("Item")), {1}}});
        TfrmTree main({}, m_dir.path());
        int language = 1;
        InterfaceLanguage texts(book, language, &main.state().AppRec);
        texts.registerWindow(QStringLiteral("frmTree"), &main);
        texts.LoadLanguageItems(QStringLiteral("frmTree"));
        QCOMPARE(main.state().AppRec.AppName, QStringLiteral("Product 1"));
        // Collects the distinct item numbers; targets that share an item count once. The size
        // check at the end keeps the test from passing on an empty or much shortened target table.
        std::set<int> items;
        for (const LanguageTarget &t : languageTargets()) {
            if (qstrcmp(t.window, "frmTree") != 0)
                continue;
            items.insert(t.item);
            QCOMPARE(shownText(main, t), QStringLiteral("Item %1").arg(t.item));
        }
        QVERIFY(items.size() > 40);
    }

    void secondaryWindowsTakeTheirTargets_data()
    {
        QTest::addColumn<QString>("window");
        // The main window is left out because it has its own test; each other window name becomes
        // a data row.
        for (const char *name : languageWindowNames())
            if (qstrcmp(name, "frmTree") != 0)
                QTest::newRow(name) << QString::fromLatin1(name);
    }
    void secondaryWindowsTakeTheirTargets()
    {
        QFETCH(QString, window);
        QStringList list = numbered(55, QStringLiteral("Item"));
        // Index 4 is item 5, the result count pattern. It splits into "R ", " M" and "S", which
        // with two zeros gives "R 0 M0S".
        list[4] = QStringLiteral("R # M *S");
        db::Database book = library({{1, list, {1}}});
        int language = 1;
        InterfaceLanguage texts(book, language, nullptr);
        std::map<QString, std::unique_ptr<QWidget>> windows;
        for (const char *name : languageWindowNames()) {
            windows[QString::fromLatin1(name)] = secondaryWindow(name);
            texts.registerWindow(QString::fromLatin1(name),
                                 windows[QString::fromLatin1(name)].get());
        }
        texts.LoadLanguageItems(window);
        for (const LanguageTarget &t : languageTargets()) {
            QWidget &w = *windows[QString::fromLatin1(t.window)];
            const QString shown = shownText(w, t);
            // Loading one window must leave the others alone, with one exception: loading
            // frmSrchResult also fills the targets on lblTedad, whichever window they belong to.
            const bool applied = QLatin1String(t.window) == window ||
                                 (window == QLatin1String("frmSrchResult") &&
                                  qstrcmp(t.control ? t.control : "", "lblTedad") == 0);
            if (!applied) {
                QVERIFY2(!shown.startsWith(QStringLiteral("Item")), t.window);
                continue;
            }
            QCOMPARE(shown, t.kind == TargetKind::ResultCount
                                ? QStringLiteral("R 0 M0S")
                                : QStringLiteral("Item %1").arg(t.item));
        }
    }

    void missingTargetsAreSkipped()
    {
        db::Database book = library({{1, numbered(55, QStringLiteral("Item")), {1}}});
        int language = 1;
        InterfaceLanguage texts(book, language, nullptr);
        // A window with no child controls: its control targets find nothing, yet its title must
        // still be set.
        QWidget bare;
        bare.setWindowTitle(QStringLiteral("kept"));
        texts.registerWindow(QStringLiteral("frmFish"), &bare);
        texts.LoadLanguageItems(QString()); // every window; most are not there
        QCOMPARE(bare.windowTitle(), QStringLiteral("Item 31"));
    }

    void switching_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("1 to 2") << QList<int>{1, 2, 5} << 1 << 2;
        QTest::newRow("2 to 5") << QList<int>{1, 2, 5} << 2 << 5;
        QTest::newRow("5 wraps to 1") << QList<int>{1, 2, 5} << 5 << 1;
        // The next language is the lowest code above the current one, or the lowest of all if
        // there is none. The current code need not exist: 3 leads to 5, and 99 wraps to 1.
        QTest::newRow("from a language that is not listed") << QList<int>{1, 2, 5} << 3 << 5;
        QTest::newRow("from 99 wraps") << QList<int>{1, 2, 5} << 99 << 1;
    }
    void switching()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, from);
        QFETCH(int, to);
        QList<Language> languages;
        // Each language gets its own pair of templates, so language 2 has 20 and 21 and the switch
        // should pick 20.
        for (int c : codes)
            languages.append({c, numbered(5, QStringLiteral("L%1").arg(c)), {c * 10, c * 10 + 1}});
        db::Database book = library(languages);
        // Template 7 belongs to none of the languages, so a value left unchanged cannot pass for a
        // chosen one.
        int language = from, interface = 7;
        InterfaceLanguage texts(book, language, nullptr);
        QWidget main;
        auto *label = new QLabel(&main);
        label->setObjectName(QStringLiteral("lblBegin"));
        texts.registerWindow(QStringLiteral("frmTree"), &main);
        Switch s;
        // The switcher and the text loader share the same language variable: the switcher moves it
        // on and the loader then reads the texts of the new code. Both variables are changed in
        // place and checked below.
        LanguageSwitcher switcher(book, language, interface, texts, s.steps());
        QVERIFY(switcher.ImgChangeLangClick());
        QCOMPARE(language, to);
        QCOMPARE(interface, to * 10); // the lowest template of the new language
        QCOMPARE(label->text(), QStringLiteral("L%1 4").arg(to));
        QVERIFY(switcher.LanguageChanged);
        QCOMPARE(s.loadingShown, 1);
        QCOMPARE(s.loadingFreed, 1);
        QCOMPARE(s.indexCleared, 1);
        QCOMPARE(s.trees, 1);
        QCOMPARE(s.templates, 1);
        QCOMPARE(s.gridsClosed, 1);
        QCOMPARE(s.pageChanges, 1);
    }

    void singleLanguageDoesNothing()
    {
        // The only language is also the current one, so there is nothing to move to. The click has
        // to return false before the loading window appears or the tree is rebuilt.
        db::Database book = library({{4, numbered(5, QStringLiteral("x")), {1}}});
        int language = 4, interface = 1;
        InterfaceLanguage texts(book, language, nullptr);
        Switch s;
        LanguageSwitcher switcher(book, language, interface, texts, s.steps());
        QVERIFY(!switcher.ImgChangeLangClick());
        QCOMPARE(language, 4);
        QCOMPARE(s.loadingShown, 0);
        QCOMPARE(s.trees, 0);
        QVERIFY(!switcher.LanguageChanged);
    }

    void languageWithoutTemplateKeepsTheTemplate()
    {
        db::Database book = library({{1, numbered(5, QStringLiteral("a")), {3}},
                                     {2, numbered(5, QStringLiteral("b")), {}}});
        int language = 1, interface = 3;
        InterfaceLanguage texts(book, language, nullptr);
        Switch s;
        LanguageSwitcher switcher(book, language, interface, texts, s.steps());
        QVERIFY(switcher.ImgChangeLangClick());
        QCOMPARE(language, 2);
        // Language 2 has no LangInterface row, so the old template code stays and the template
        // change is not triggered, though the switch itself counts as successful.
        QCOMPARE(interface, 3);
        QCOMPARE(s.templates, 0);
        QCOMPARE(s.loadingFreed, 1); // the wait window still goes, the page still changes
        QCOMPARE(s.pageChanges, 1);
    }

    void failedTreeRebuildGoesBack()
    {
        db::Database book = library({{1, numbered(5, QStringLiteral("a")), {3}},
                                     {2, numbered(5, QStringLiteral("b")), {4}}});
        int language = 1, interface = 3;
        InterfaceLanguage texts(book, language, nullptr);
        QWidget main;
        auto *label = new QLabel(&main);
        label->setObjectName(QStringLiteral("lblBegin"));
        texts.registerWindow(QStringLiteral("frmTree"), &main);
        Switch s;
        LanguageSwitchSteps steps = s.steps();
        // Only this step is replaced; the others still count into the recorder. The exception has
        // to be caught inside the switcher, since the test expects a false return value.
        steps.FillTreeFromDataBase = [] { throw db::DbError(QStringLiteral("no BookTree")); };
        LanguageSwitcher switcher(book, language, interface, texts, steps);
        QVERIFY(!switcher.ImgChangeLangClick());
        QCOMPARE(language, 1);
        QCOMPARE(interface, 3);
        // The label starts empty and the test loads nothing itself, so "a 4" shows that the
        // switcher put the texts of language 1 in place, not just the old code.
        QCOMPARE(label->text(), QStringLiteral("a 4"));
        // The failure is reported once, and the loading window is still freed although the rebuild
        // broke off.
        QCOMPARE(s.errors.size(), 1);
        QCOMPARE(s.loadingFreed, 1);
    }

    void persianLettersByLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("persian");
        // Persian is told apart by the letters only it has, wherever they appear.
        QTest::newRow("Persian interface text") << 1 << QStringLiteral("كتاب") << true;
        // The item text of language 2 has no letter that only Persian uses, so the gaf in the tree
        // title alone decides.
        QTest::newRow("Persian letters in a title only") << 2 << QStringLiteral("گلستان") << true;
        QTest::newRow("Arabic") << 2 << QStringLiteral("كتاب الأدب") << false;
        // Language 3 runs left to right, which rules Persian out even though the title holds a
        // gaf.
        QTest::newRow("left to right") << 3 << QStringLiteral("گ") << false;
        // There is no row for language 9, and the title has no Persian-only letter. The answer
        // then falls back to Persian.
        QTest::newRow("not described") << 9 << QStringLiteral("كتاب") << true;
    }
    void persianLettersByLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(bool, persian);
        // Declared before the database, so it is destroyed after it: the file is closed before its
        // directory is removed.
        QTemporaryDir dir;
        db::Database book =
            db::Database::open(dir.filePath(QStringLiteral("b.vdb")), db::Database::Mode::Create);
        db::createBookSchema(book);
        // Written by hand rather than through library(), because these rows need different
        // directions and real words. The one call runs three statements separated by semicolons.
        book.execute(QStringLiteral(
            "INSERT INTO Fonts (FontCod, FontNam) VALUES (1, 'Sans');"
            "INSERT INTO Languages (LangCod, LangNam, LangFontCod, ProjectNam, RightToLeft) VALUES"
            " (1, 'fa', 1, 'Library', 1), (2, 'ar', 1, 'Library', 1), (3, 'en', 1, 'Library', 0);"
            "INSERT INTO LanguageItems (LangCod, ItemNo, ItemValue) VALUES"
            " (1, 1, 'فهرست پیوندها'), (2, 1, 'فهرس'), (3, 1, 'Index')"));
        LanguageItems items;
        // For language 9 this finds no rows and the items stay empty, which is part of that case.
        items.load(book, language);
        controls::TreeNodeArrays nodes;
        controls::TreeNodeArrays::NodeValues values;
        values.title = title;
        nodes.add(controls::TreeNodeArrays::kTopLevel, values);
        controls::TLumoTreeModel tree;
        tree.setNodes(std::move(nodes));
        QCOMPARE(languageShowsPersianLetters(book, language, items, &tree), persian);

        // The tree shows its titles in the language's letters; the stored title stays.
        tree.setPersianLetters(persian);
        const QString shown = tree.index(0, 0).data().toString();
        QCOMPARE(shown, persian ? vd::text::persianLetters(title) : title);
        // The model's own text() must still give the title as stored; the letter change belongs to
        // what data() returns for display.
        QCOMPARE(tree.text(tree.nodeAt(0)), title);
    }

    // The locale of an interface language, for Qt's own texts and the colour names: by its
    // name in its own words, in English or as a code; else by its direction.
    void interfaceLocaleOfLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("language");
        QTest::newRow("Persian in its own words") << "فارسی" << true << int(QLocale::Persian);
        QTest::newRow("German in its own words") << "Deutsch" << false << int(QLocale::German);
        QTest::newRow("English") << "English" << false << int(QLocale::English);
        // A recognised name or code outweighs the direction: "fa" gives Persian although the row
        // says left to right.
        QTest::newRow("a code") << "fa" << false << int(QLocale::Persian);
        // Outer blanks and letter case do not matter, and the right to left flag is ignored
        // because the name is known.
        QTest::newRow("spaces and case") << "  english " << true << int(QLocale::English);
        QTest::newRow("unknown, right to left") << "زبان من" << true << int(QLocale::Persian);
        QTest::newRow("unknown, left to right") << "Klingon-ish" << false << int(QLocale::English);
        // An empty name counts as unknown, so the direction decides and right to left gives
        // Persian.
        QTest::newRow("empty") << "" << true << int(QLocale::Persian);
    }
    void interfaceLocaleOfLanguage()
    {
        QFETCH(QString, name);
        QFETCH(bool, rightToLeft);
        QFETCH(int, language);
        // Only the language is compared, not the territory. Both sides are plain ints because the
        // data column holds an int.
        QCOMPARE(int(localeOfLanguageName(name, rightToLeft).language()), language);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included below, after the
// class it refers to; without it the Q_OBJECT parts would not link.
VD_TEST_MAIN(TestLanguages)
#include "tst_languages.moc"
