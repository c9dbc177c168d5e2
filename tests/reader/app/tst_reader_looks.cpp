// The assembled reader on the demo library as a Persian reader first meets it: what the
// window paints (the page panels of a heading, the side tabs' captions), how Persian text
// lies in the panes where it is typed or read, the language of Qt's own buttons and
// dialogs, and the demo's own pages, movies and texts.

#include "DemoReader.h"
#include "VdTest.h"

#include "controls/fit/ElidingPushButton.h"
#include "controls/fit/WrappingTabBar.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "controls/image/TLumoImageEx.h"
#include "platform/db/Sqlite.h"
#include "platform/text/StoredColor.h"
#include "platform/ui/MessageBox.h"
#include "platform/web/WebPageView.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/SkinController.h"
#include "reader/skin/TemplateModel.h"
#include "reader/viewers/FileViewers.h"

#include <QFile>
#include <QScopeGuard>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>

#include <cmath>
#include <functional>
#include <memory>

using namespace vd::reader;

namespace {

// The number of pixels of `image` inside `area` that have `colour`, sampled on a grid of
// about `samples` points.
struct Sampled
{
    int total = 0;
    int matching = 0;
    int black = 0;
};

Sampled sample(const QImage &image, const QRect &area, QRgb colour, int samples = 20000)
{
    Sampled s;
    const double step = std::sqrt(double(area.width()) * area.height() / samples);
    for (double y = area.top() + step / 2; y < area.bottom(); y += step)
        for (double x = area.left() + step / 2; x < area.right(); x += step) {
            const QRgb p = image.pixel(int(x), int(y)) & 0xffffff;
            ++s.total;
            s.matching += p == (colour & 0xffffff);
            s.black += p == 0;
        }
    return s;
}

qint64 bookInteger(const QString &library, const QString &sql)
{
    auto book = vd::db::Database::open(library + "/VellaDex.vdb", vd::db::Database::Mode::ReadOnly);
    vd::db::Statement s = book.prepare(sql);
    return s.next() ? s.integer(0) : -1;
}

// Glyphs of `text` in `font` that no installed font has: drawn as an empty box.
int missingGlyphs(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            missing += glyph == 0;
    return missing;
}

// The reader's modal box or dialog that opens next is handed to `look`, then closed.
void onNextModal(std::function<void(QWidget *)> look)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, look] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        look(modal);
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->reject();
        else
            modal->close();
    });
    timer->start();
}

} // namespace

bool languageButtonSpent(vd::test::DemoReader &r)
{
    vd::controls::TLumoImageEx *button = r.skin().commands().look(
        int(vd::reader::skin::CommandId::ChangeLang), vd::reader::skin::LookButton);
    return button && button->isVisible() && !button->isEnabled();
}

class TestReaderLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A heading has no page: its panel shows the node's panel colour, which the demo gives
    // as the template's page colour; nothing of it is black.
    void headingPageIsThePageColour_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::newRow("فصل اول: خاک") << "0000000011";
        QTest::newRow("فصل دوم: گیاهان") << "0000000012";
    }
    void headingPageIsThePageColour()
    {
        QFETCH(QString, cod);
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        QVERIFY(r->go(cod));
        TfrmTree &w = *r->w;
        QWidget *page = w.pageArea().PanelLeftFree;
        QTRY_VERIFY(page->isVisible());
        const QRgb expected =
            vd::text::decodeStoredColor(bookInteger(r->path(),
                                                    "SELECT DscBackColor FROM InterfaceOther WHERE "
                                                    "InterfaceCod=1"))
                .rgb();
        const QImage shot = w.grab().toImage();
        const QRect area(page->mapTo(&w, QPoint(0, 0)), page->size());
        const Sampled s = sample(shot, area, expected);
        QVERIFY(s.total >= 15000);
        QCOMPARE(s.black, 0);
        QVERIFY2(s.matching > s.total * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(s.matching).arg(s.total)));
    }

    // At the template's width (1024) the side panel shows every one of its tabs with its
    // whole caption, each tab inside the panel, none covering another; the buttons under
    // the favourites, excerpts and notes lists show theirs too.
    void sideTabsShowWholeCaptions()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QCOMPARE(w.width(), 1024);
        QTabWidget *tabs = w.sidePanel().myPageControl;
        auto *bar = qobject_cast<vd::controls::WrappingTabBar *>(tabs->tabBar());
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        const QRect panel(w.sidePanel().PanelmyPageControl->mapTo(&w, QPoint(0, 0)),
                          w.sidePanel().PanelmyPageControl->size());
        QList<QRect> shown;
        int visible = 0;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            ++visible;
            const QString caption = bar->tabText(i);
            QVERIFY(!caption.isEmpty());
            QCOMPARE(bar->shownText(i), caption);
            const QRect rect(bar->mapTo(&w, bar->wrappedTabRect(i).topLeft()),
                             bar->wrappedTabRect(i).size());
            QVERIFY2(panel.contains(rect), qPrintable(caption));
            QVERIFY2(rect.width() >= bar->fontMetrics().horizontalAdvance(caption),
                     qPrintable(caption));
            for (const QRect &other : shown)
                QVERIFY2(!other.intersects(rect), qPrintable(caption));
            shown << rect;
            // The caption is drawn in its tab: the tab's pixels are not all one colour.
            const QImage tab = w.grab(rect).toImage();
            QSet<QRgb> colours;
            for (int y = 0; y < tab.height(); y += 2)
                for (int x = 0; x < tab.width(); x += 2)
                    colours << tab.pixel(x, y);
            QVERIFY2(colours.size() > 3, qPrintable(caption));
        }
        QCOMPARE(visible, 7);
        QVERIFY(bar->rowCount() > 1);
        // The bar's own rectangle holds all its rows, and the page below starts under them.
        QVERIFY(bar->height() >= bar->wrappedTabRect(bar->count() - 1).bottom());
        // A click on a tab of the second row opens it.
        const int last = bar->count() - 1;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->wrappedTabRect(last).center());
        QTRY_COMPARE(tabs->currentIndex(), last);

        for (int tab = 3; tab <= 5; ++tab) {
            tabs->setCurrentIndex(tab);
            for (auto *button : tabs->widget(tab)->findChildren<QPushButton *>()) {
                QTRY_VERIFY(button->isVisible());
                auto *fit = qobject_cast<vd::controls::ElidingPushButton *>(button);
                QVERIFY2(fit, qPrintable(button->objectName()));
                QVERIFY(!button->text().isEmpty());
                QCOMPARE(fit->shownText(), button->text());
                const QRect rect(button->mapTo(&w, QPoint(0, 0)), button->size());
                QVERIFY2(panel.contains(rect), qPrintable(button->objectName()));
            }
        }
    }

    // The note editor, as it opens for a note: Persian text lies against the right edge,
    // in a face that has the Persian letters (the memo's font stays "Tahoma"), and every
    // button of its bar shows a picture or a glyph the fonts have.
    void noteEditorReadsPersian()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        QDialog *editor = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmWordEditor"))
                editor = qobject_cast<QDialog *>(top);
        QVERIFY(editor);
        auto *memo = editor->findChild<QPlainTextEdit *>(QStringLiteral("editor"));
        QVERIFY(memo);
        const QString text = QStringLiteral("یادداشتی کوتاه برای این صفحه");
        memo->setPlainText(text);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTextCursor c(memo->document());
        c.movePosition(QTextCursor::StartOfBlock);
        const QRect first = memo->cursorRect(c);
        c.movePosition(QTextCursor::EndOfBlock);
        const QRect last = memo->cursorRect(c);
        const int right = memo->viewport()->width();
        // The line starts at the right edge and runs to the left.
        QVERIFY2(first.x() > right - 30,
                 qPrintable(QStringLiteral("starts at %1 of %2").arg(first.x()).arg(right)));
        QVERIFY(last.x() < first.x() - 50);

        auto *fontCombo = editor->findChild<QComboBox *>(QStringLiteral("FontCombo"));
        QVERIFY(fontCombo);
        QCOMPARE(fontCombo->currentText(), QStringLiteral("Tahoma"));
        const QString family = QFontInfo(memo->font()).family();
        QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Arabic),
                 qPrintable(family));
        QCOMPARE(missingGlyphs(text, memo->font()), 0);

        int buttons = 0;
        for (QToolButton *b : editor->findChildren<QToolButton *>()) {
            // Every button of the bar, also those its width sends behind its extension
            // arrow; the arrow itself has no caption.
            if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_")))
                continue;
            ++buttons;
            if (b->icon().isNull() || b->toolButtonStyle() != Qt::ToolButtonIconOnly) {
                QVERIFY2(!b->text().isEmpty(), qPrintable(b->objectName()));
                QVERIFY2(missingGlyphs(b->text(), b->font()) == 0, qPrintable(b->objectName()));
            }
        }
        QVERIFY(buttons >= 12);

        // The find box, where the word to find is typed, also starts at the right.
        auto *find = editor->findChild<QLineEdit *>(QStringLiteral("FindText"));
        QVERIFY(find);
        find->setText(QStringLiteral("کوتاه"));
        find->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(find->window()));
        const QImage box = find->grab().toImage();
        const QRgb background = box.pixel(box.width() / 2, 2);
        int leftmostInk = box.width();
        for (int y = 4; y < box.height() - 4; ++y)
            for (int x = 4; x < box.width() - 4; ++x)
                if (qGray(box.pixel(x, y)) < qGray(background) - 80)
                    leftmostInk = std::min(leftmostInk, x);
        QVERIFY2(leftmostInk > box.width() / 2, qPrintable(QString::number(leftmostInk)));
        find->window()->hide();
        editor->hide();
    }

    // The colour lists of the utilities tab name their colours in the interface language:
    // Persian names in the Persian interface, English ones after the switch to English.
    void colourListsInInterfaceLanguage()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QTabWidget *tabs = w.sidePanel().myPageControl;
        tabs->setCurrentIndex(6);
        auto *box = w.findChild<QComboBox *>(QStringLiteral("cboDscColor"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QVERIFY(box->count() >= 17);
        for (int i = 0; i < box->count(); ++i) {
            const QString name = box->itemText(i);
            QVERIFY2(!name.isEmpty(), qPrintable(QString::number(i)));
            bool latin = false;
            for (QChar ch : name)
                latin = latin || (ch.script() == QChar::Script_Latin);
            QVERIFY2(!latin, qPrintable(name));
        }
        QCOMPARE(box->itemText(0), QStringLiteral("سیاه"));

        r->skin().FlashFSCommand(r->w.get(), QStringLiteral("VELLACHANGELANG"));
        QTRY_COMPARE(w.state().DefaultLangCod, 2);
        QTRY_COMPARE(box->itemText(0), QStringLiteral("Black"));
        QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("Custom..."));
    }

    // Qt's own boxes and dialogs speak the interface language: the OK of the reader's
    // error box (the box that says a film cannot be played), and the print dialog the
    // preview opens; in English after the switch to English.
    void qtTextsInInterfaceLanguage()
    {
        vd::test::DemoReaderOptions o;
        o.observeMessages = false;
        auto r = vd::test::startDemoReader(o);
        QVERIFY(r);
        // The box itself this time, not its line on the test's output.
        const QByteArray messages = qgetenv("VELLADEX_MESSAGES");
        qunsetenv("VELLADEX_MESSAGES");
        const auto restore = qScopeGuard([messages] { qputenv("VELLADEX_MESSAGES", messages); });
        vd::ui::setMessageObserver({});
        QString ok;
        onNextModal([&ok](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                if (QAbstractButton *b = box->button(QMessageBox::Ok))
                    ok = b->text();
            if (ok.isEmpty())
                ok = QStringLiteral("(no OK in %1)").arg(modal->metaObject()->className());
        });
        vd::ui::showError(r->w.get(), QStringLiteral("فیلم پخش نمی‌شود"));
        QVERIFY(!ok.isEmpty());
        QVERIFY2(ok.remove(QLatin1Char('&')) != QLatin1String("OK"), qPrintable(ok));
        QVERIFY2(!ok.contains(QLatin1String("(no OK")), qPrintable(ok));
        bool arabicScript = false;
        for (QChar ch : ok)
            arabicScript = arabicScript || ch.script() == QChar::Script_Arabic;
        QVERIFY2(arabicScript, qPrintable(ok));

        auto printTexts = [] {
            QPrinter printer;
            QPrintDialog dialog(&printer);
            QStringList texts{dialog.windowTitle()};
            for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
                texts << b->text().remove(QLatin1Char('&'));
            return texts;
        };
        const QStringList persian = printTexts();
        QVERIFY2(!persian.contains(QStringLiteral("Print")), qPrintable(persian.join('|')));
        QVERIFY2(!persian.contains(QStringLiteral("Cancel")), qPrintable(persian.join('|')));

        r->skin().FlashFSCommand(r->w.get(), QStringLiteral("VELLACHANGELANG"));
        QTRY_COMPARE(r->w->state().DefaultLangCod, 2);
        const QStringList english = printTexts();
        QVERIFY2(english.contains(QStringLiteral("Cancel")), qPrintable(english.join('|')));
    }

    // The language key goes on through the library's languages after the first switch,
    // as the command word does; only the toolbar's language picture is spent.
    void languageKeyKeepsCycling()
    {
        vd::test::DemoReaderOptions o;
        o.waitActive = true;
        auto r = vd::test::startDemoReader(o);
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QList<int> languages;
        {
            auto book = vd::db::Database::open(r->path() + "/VellaDex.vdb",
                                               vd::db::Database::Mode::ReadOnly);
            vd::db::Statement s = book.prepare("SELECT LangCod FROM Languages ORDER BY LangCod");
            while (s.next())
                languages << int(s.integer(0));
        }
        QVERIFY(languages.size() >= 3);
        int at = int(languages.indexOf(w.state().DefaultLangCod));
        QVERIFY(at >= 0);
        for (int press = 0; press < languages.size() + 1; ++press) {
            at = (at + 1) % int(languages.size());
            w.activateWindow();
            QTRY_VERIFY(w.isActiveWindow());
            QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
            QTRY_COMPARE_WITH_TIMEOUT(w.state().DefaultLangCod, languages[at], 20000);
            // The template of the new language is built before the next press, its
            // language picture shown unavailable.
            QTRY_VERIFY_WITH_TIMEOUT(languageButtonSpent(*r), 20000);
        }
    }

    // The demo's captions agree with what they name: the search-in-titles box is not the
    // index tab, the add-favourite button is named as its command describes it, and the
    // favourites-list button as the favourites tab (not the excerpts tab).
    void demoCaptionsAgree()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        auto item = [&](int n) {
            auto book = vd::db::Database::open(r->path() + "/VellaDex.vdb",
                                               vd::db::Database::Mode::ReadOnly);
            vd::db::Statement s =
                book.prepare("SELECT ItemValue FROM LanguageItems WHERE LangCod=1 AND ItemNo=?1");
            s.bind(1, n);
            return s.next() ? s.text(0).trimmed() : QString();
        };
        QTabWidget *tabs = w.sidePanel().myPageControl;
        const QString titles = w.searchTab().chkSrchNamaye->text();
        QCOMPARE(titles, item(41));
        QVERIFY(titles != tabs->tabText(1));
        QVERIFY(titles.contains(QStringLiteral("عنوان")));

        auto button = [&](vd::reader::skin::CommandId id) {
            return r->skin().commands().look(int(id), vd::reader::skin::LookButton);
        };
        using vd::reader::skin::CommandId;
        vd::controls::TLumoImageEx *add = button(CommandId::InsFavorite);
        QVERIFY(add);
        const QString addTitle =
            QString::fromUtf8(vd::reader::skin::commandInfo(CommandId::InsFavorite)->title);
        QCOMPARE(add->accessibleName(), addTitle);
        QVERIFY(add->accessibleDescription().startsWith(addTitle));
        QCOMPARE(add->accessibleName(), item(28));

        vd::controls::TLumoImageEx *list = button(CommandId::ShowFavorite);
        QVERIFY(list);
        QCOMPARE(list->accessibleName(), tabs->tabText(3));
        QCOMPARE(list->accessibleName(), item(32));
        QVERIFY(list->accessibleName() != tabs->tabText(4));
        vd::controls::TLumoImageEx *excerpts = button(CommandId::ShowFish);
        QVERIFY(excerpts);
        QCOMPARE(excerpts->accessibleName(), tabs->tabText(4));
    }

    // The subject index lists its entries in the order of the Persian alphabet: پ after
    // ب, چ after ج, گ after ک (which their code points do not follow).
    void subjectIndexInPersianOrder()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        w.sidePanel().myPageControl->setCurrentIndex(1);
        QListView *list = w.indexTab().ListNamaye;
        QTRY_VERIFY(list->isVisible() && list->model() && list->model()->rowCount() > 0);
        QStringList shown;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            shown << list->model()->index(i, 0).data().toString();
        auto at = [&](const QString &entry) {
            const qsizetype i = shown.indexOf(entry);
            return i < 0 ? -1 : int(i);
        };
        const std::pair<const char *, const char *> pairs[] = {
            {"باران", "پناهگاه"}, {"جدول", "چشمه"},    {"کوچه", "گل"},
            {"گل", "لاله"},       {"آبیاری", "باران"}, {"پناهگاه", "جدول"}};
        for (const auto &[before, after] : pairs) {
            const QString b = QString::fromUtf8(before), a = QString::fromUtf8(after);
            QVERIFY2(at(b) >= 0 && at(a) >= 0, qPrintable(shown.join(' ')));
            QVERIFY2(at(b) < at(a), qPrintable(shown.join(' ')));
        }
        // And each entry's row is where it is drawn: the first entry at the top.
        QVERIFY(list->visualRect(list->model()->index(0, 0)).top() <
                list->visualRect(list->model()->index(1, 0)).top());
    }

    // The demo's web page: it reads right to left, its first line against the right
    // edge, with Persian digits and a Latin word in the line, as the engine lays it out.
    void demoWebPageReadsRightToLeft()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        QVERIFY(r->go(QStringLiteral("0000000047")));
        QTRY_VERIFY(r->w->pageArea().PanelmyWebBrowser->isVisible());
        vd::web::WebPageView *view = r->parts->viewers->myWebBrowser();
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->url().path().endsWith(QLatin1String("garden.html")), 20000);
        const QString script = QStringLiteral(R"(
            (function () {
              var p = document.getElementById('intro');
              if (!p || document.readyState !== 'complete') return null;
              var range = document.createRange();
              range.selectNodeContents(p);
              var rects = range.getClientRects();
              // The first line: the runs at the topmost top.
              var top = Infinity, right = -Infinity, left = Infinity;
              for (var i = 0; i < rects.length; ++i) top = Math.min(top, rects[i].top);
              for (var i = 0; i < rects.length; ++i)
                if (Math.abs(rects[i].top - top) < 2) {
                  right = Math.max(right, rects[i].right);
                  left = Math.min(left, rects[i].left);
                }
              var latin = p.querySelector('span').getBoundingClientRect();
              var box = p.getBoundingClientRect();
              return JSON.stringify({dir: getComputedStyle(p).direction, text: p.textContent,
                firstRight: right, firstLeft: left, firstTop: top,
                boxRight: box.right, boxLeft: box.left, latinLeft: latin.left,
                latinRight: latin.right, latinTop: latin.top, lastBottom: box.bottom});
            })())");
        QJsonObject page;
        const auto laidOut = [&] {
            QVariant result;
            bool done = false;
            view->page()->runJavaScript(script, [&](const QVariant &v) {
                result = v;
                done = true;
            });
            QTest::qWaitFor([&] { return done; }, 5000);
            page = QJsonDocument::fromJson(result.toString().toUtf8()).object();
            return !page.isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(), 20000);
        QCOMPARE(page.value("dir").toString(), QStringLiteral("rtl"));
        const QString text = page.value("text").toString();
        QVERIFY(text.contains(QStringLiteral("Compost")));
        QVERIFY(text.contains(QChar(0x06F3))); // ۳
        QVERIFY(!text.contains(QLatin1Char('3')));
        // The first line ends at the paragraph's right edge; the Latin word lies inside
        // the paragraph, left of where the line starts.
        QVERIFY(std::abs(page.value("firstRight").toDouble() - page.value("boxRight").toDouble()) <
                2);
        QVERIFY(page.value("firstLeft").toDouble() < page.value("firstRight").toDouble() - 100);
        QVERIFY(page.value("latinLeft").toDouble() >= page.value("boxLeft").toDouble() - 1);
        QVERIFY(page.value("latinRight").toDouble() <= page.value("boxRight").toDouble() + 1);
    }

    // The demo's Flash page plays the movie the library ships: its paper colour and its
    // shapes are drawn in the page area.
    void demoFlashPagePlays()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        QVERIFY(r->go(QStringLiteral("0000000048")));
        auto *movie = r->parts->viewers->myFlash;
        QVERIFY(movie);
        QTRY_VERIFY(movie->isVisible());
        QVERIFY(movie->movie().endsWith(QLatin1String("page.swf")));
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
                   std::abs(qBlue(a) - qBlue(b)) < 24;
        };
        // The page's paper (#f4f1de) over most of it, and the coral circle (#e07a5f).
        const auto drawn = [&] {
            const QImage shot = movie->grab().toImage();
            int paper = 0, coral = 0, total = 0;
            for (int y = 4; y < shot.height(); y += 8)
                for (int x = 4; x < shot.width(); x += 8) {
                    const QRgb p = shot.pixel(x, y);
                    ++total;
                    paper += near(p, qRgb(0xf4, 0xf1, 0xde));
                    coral += near(p, qRgb(0xe0, 0x7a, 0x5f));
                }
            return total > 0 && paper > total / 4 && coral > 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), 30000);
    }

    // The side movie's nine buttons show their captions (white outlines on each button),
    // and the pointer over a button shows what it does in the band at the movie's foot, a
    // different text for each button.
    void sideMovieButtonsHaveCaptionsAndHints()
    {
        vd::test::DemoReaderOptions o;
        o.waitActive = true;
        auto r = vd::test::startDemoReader(o);
        QVERIFY(r);
        auto *movie =
            r->w->findChild<vd::flash::TShockwaveFlashEx *>(QStringLiteral("myFlashPageControl"));
        QVERIFY(movie);
        QTRY_VERIFY(movie->isVisible());
        // The stage (128 x 470) shown whole and centred in the control.
        const QSizeF stage(128, 470);
        const qreal scale =
            std::min(movie->width() / stage.width(), movie->height() / stage.height());
        const QPointF origin((movie->width() - stage.width() * scale) / 2,
                             (movie->height() - stage.height() * scale) / 2);
        auto onStage = [&](const QRectF &r) {
            return QRectF(origin + r.topLeft() * scale, r.size() * scale).toAlignedRect();
        };
        const auto light = [](QRgb p) {
            return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 190;
        };
        auto lightIn = [&](const QImage &shot, const QRect &area) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += shot.rect().contains(x, y) && light(shot.pixel(x, y));
            return n;
        };
        QList<QRect> buttons;
        for (int k = 0; k < 9; ++k)
            buttons << onStage(QRectF(8, 10 + 42 * k, 112, 36));
        const QRect band = onStage(QRectF(0, 392, 128, 74));
        const auto buttonColour = [](QRgb p) {
            return std::abs(qRed(p) - 0x4a) < 12 && std::abs(qGreen(p) - 0x4e) < 12 &&
                   std::abs(qBlue(p) - 0x69) < 12;
        };
        const auto captioned = [&] {
            const QImage shot = movie->grab().toImage();
            // Drawn: the buttons' own colour at their corners.
            for (const QRect &b : buttons)
                if (!buttonColour(shot.pixel(b.topLeft() + QPoint(2, 2))) &&
                    !buttonColour(shot.pixel(b.bottomRight() - QPoint(2, 2))))
                    return false;
            for (const QRect &b : buttons)
                // The caption, not the light mark at the first button's edge.
                if (lightIn(shot, b.adjusted(int(10 * scale), 0, 0, 0)) < 10)
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(captioned(), 30000);
        // No hint before the pointer comes.
        QCOMPARE(lightIn(movie->grab().toImage(), band), 0);

        QWidget *input = movie->player() ? movie->player()->focusProxy() : nullptr;
        QVERIFY(input);
        // The first button's hint, then the last one's: another text in the band.
        QImage first;
        for (int k : {0, 8}) {
            const QPoint at = input->mapFrom(movie, buttons[k].center());
            const auto hinted = [&] {
                QTest::mouseMove(input, at + QPoint(1, 1));
                QTest::mouseMove(input, at);
                const QImage shot = movie->grab().toImage();
                if (lightIn(shot, band) < 20 || (k > 0 && shot.copy(band) == first))
                    return false;
                if (k == 0)
                    first = shot.copy(band);
                return true;
            };
            QTRY_VERIFY_WITH_TIMEOUT(hinted(), 30000);
        }
    }
};

VD_TEST_MAIN(TestReaderLooks)
#include "tst_reader_looks.moc"
