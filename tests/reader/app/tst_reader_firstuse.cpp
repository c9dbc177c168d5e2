// The assembled reader on the demo library as a new user meets it in the first minutes,
// looked at by what the window draws and where the focus goes: the full-page mode and
// what it hides, the Tab key through the whole window (the template's movies included,
// in the real web engine), the search option panels, the print preview and the note
// editor from the keyboard, the tree's hint box, a film that cannot play, what a screen
// reader finds on the tracks and clocks, and the index build's progress.

#include "DemoReader.h"
#include "VdTest.h"

#include "controls/clock/TLumoCTimer.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "controls/image/TLumoImageEx.h"
#include "controls/tree/TLumoTreeView.h"
#include "controls/volume/TVolumeControl.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/TfrmTree.h"
#include "reader/notes/TfrmWordEditor.h"
#include "reader/search/SearchIndexService.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/SkinController.h"
#include "reader/skin/TreeHint.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVideoWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>

using namespace vd::reader;
using namespace vd::reader::skin;
using vd::controls::TLumoImageEx;
using vd::flash::TShockwaveFlashEx;

namespace {

const QString kHome = QStringLiteral("0000000013");
const QString kFilm = QStringLiteral("0000000025");
const QString kNarrated = QStringLiteral("0000000021");

// The movie control that holds `w`, if any.
TShockwaveFlashEx *movieOf(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *movie = qobject_cast<TShockwaveFlashEx *>(w))
            return movie;
    return nullptr;
}

QString describe(QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    TShockwaveFlashEx *movie = movieOf(w);
    return movie ? QStringLiteral("movie %1").arg(movie->objectName())
                 : QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                               w->objectName());
}

// Runs `look` on the first visible modal window of type W while whatever opened it waits.
template <typename W> struct WhenModal
{
    QTimer timer;
    bool seen = false;
    WhenModal(std::function<bool(W &)> ready, std::function<void(W &)> look)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, ready, look] {
            auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || !ready(*window))
                return;
            timer.stop();
            seen = true;
            look(*window);
        });
        timer.start();
    }
};

} // namespace

class TestReaderFirstUse : public QObject
{
    Q_OBJECT

    using Reader = vd::test::DemoLibraryReader;

    std::unique_ptr<Reader> start(const vd::test::BookEdit &edit = {})
    {
        vd::test::DemoReaderOptions o;
        o.waitActive = true;
        o.recordDesktop = true;
        o.edit = edit;
        return vd::test::startDemoReader<Reader>(o);
    }

    // One reader for the cases that leave it as they found it.
    std::unique_ptr<Reader> m_shared;
    Reader *shared()
    {
        if (!m_shared)
            m_shared = start();
        if (!m_shared)
            return nullptr;
        Reader *r = m_shared.get();
        r->w->raise();
        r->w->activateWindow();
        if (!QTest::qWaitForWindowActive(r->w.get()))
            return nullptr;
        r->messages.clear();
        return r;
    }

    // Shows the node's page (it may be on display already).
    static bool goTo(Reader &r, const QString &cod) { return r.node() == cod || r.go(cod); }

    static void key(int code, Qt::KeyboardModifiers mods = {})
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(code), mods);
    }

    // Tab (or Shift+Tab) once from the focus; the focus that follows (the web engine may
    // hand it on a moment later). Null when it does not move.
    static QWidget *tab(bool back)
    {
        QWidget *from = QApplication::focusWidget();
        if (!from)
            return nullptr;
        if (back)
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(from, Qt::Key_Tab);
        if (!QTest::qWaitFor([from] { return QApplication::focusWidget() != from; }, 3000))
            return nullptr;
        return QApplication::focusWidget();
    }

    // The template's movies have a player with the engine's input widget in it.
    static bool moviesReady(TfrmTree &w)
    {
        return QTest::qWaitFor(
            [&w] {
                for (TShockwaveFlashEx *m : w.findChildren<TShockwaveFlashEx *>())
                    if (m->hasMovie() && m->isVisible() &&
                        (!m->player() || !m->player()->focusProxy() ||
                         !m->player()->focusProxy()->isVisible()))
                        return false;
                return true;
            },
            60000);
    }

    // Waits until the page inside a movie has the keyboard focus, then until the page has
    // run on for a moment of its own clock (a timer of the page sets its title), as a user's
    // next key comes a moment later: by then the player takes every key it wants, Tab too.
    static bool pageHasFocus(TShockwaveFlashEx &movie)
    {
        if (!movie.player())
            return false;
        QWebEnginePage *page = movie.player()->page();
        const bool focused = QTest::qWaitFor(
            [page] {
                // The answer may come after this wait has given up on it.
                auto answer = std::make_shared<int>(-1);
                page->runJavaScript(QStringLiteral("document.hasFocus() ? 1 : 0"),
                                    [answer](const QVariant &v) { *answer = v.toInt(); });
                return QTest::qWaitFor([&] { return *answer >= 0; }, 5000) && *answer == 1;
            },
            30000);
        if (!focused)
            return false;
        QSignalSpy title(page, &QWebEnginePage::titleChanged);
        page->runJavaScript(QStringLiteral(
            "setTimeout(function () { document.title = 'focused ' + performance.now(); }, 300)"));
        return title.wait(10000);
    }

    static QImage shot(QWidget &w, const QRect &r) { return w.grab(r).toImage(); }

private Q_SLOTS:
    void cleanupTestCase()
    {
        m_shared.reset();
        vd::ui::setMessageObserver({});
    }

    // --- full page -----------------------------------------------------------------------

    void fullPageAlwaysComesBack_data()
    {
        QTest::addColumn<QString>("steps"); // k: F11, w: the word, c: a page command, e: Escape
        QTest::newRow("F11 twice") << "kk";
        QTest::newRow("F11, F11, Escape") << "kke";
        QTest::newRow("word twice, Escape") << "wwe";
        QTest::newRow("F11, word, Escape") << "kwe";
        QTest::newRow("word, page command, F11") << "wck";
        QTest::newRow("word, Escape, Escape") << "wee";
    }

    // Whatever the order of the commands, leaving the full page brings back the toolbar,
    // the clocks and the window's layout as they were.
    void fullPageAlwaysComesBack()
    {
        QFETCH(QString, steps);
        Reader *r = shared();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        SkinController &skin = r->skin();
        QVERIFY(!skin.PanelMaximised);
        TLumoImageEx *exit = skin.CommandImages[std::size_t(CommandId::Exit)][LookButton];
        QVERIFY(exit && exit->isVisible());
        const QRect exitRect = exit->geometry();
        const QRect area = skin.readingArea();
        const QRect page = w.pageArea().PanelMain->geometry();
        QVERIFY(skin.TimerMedia->isVisible());
        QVERIFY(skin.TimerMediaKol->isVisible());
        const QImage toolbarBefore = shot(w, exitRect);
        w.sidePanel().MainTree->setFocus();

        for (const QChar step : steps) {
            if (step == u'k') {
                key(Qt::Key_F11);
            } else if (step == u'e') {
                key(Qt::Key_Escape);
            } else if (step == u'w') {
                skin.FlashFSCommand(&w, QStringLiteral("VELLAFULLSCREEN"));
            } else if (step == u'c') {
                skin.setCommandAfter(QStringLiteral("VELLAFULLSCREEN"));
                QTRY_VERIFY(!skin.TimerRunCommand->isActive());
            }
            if (skin.PanelMaximised) {
                // Full page: the page has the whole window and covers the toolbar.
                QCOMPARE(skin.readingArea(), w.rect());
                QCOMPARE(w.childAt(exitRect.center()) == exit, false);
                QVERIFY(!skin.TimerMedia->isVisible());
            }
        }
        QVERIFY(!skin.PanelMaximised);
        QCOMPARE(skin.readingArea(), area);
        QCOMPARE(w.pageArea().PanelMain->geometry(), page);
        QVERIFY(skin.TimerMedia->isVisible());
        QVERIFY(skin.TimerMediaKol->isVisible());
        QCOMPARE(w.childAt(exitRect.center()), static_cast<QWidget *>(exit));
        QCOMPARE(shot(w, exitRect), toolbarBefore);
    }

    // Another template while in full page: it is built on the window as it is outside the
    // full page, with its own toolbar and clocks.
    void otherTemplateLeavesFullPage()
    {
        auto r = start();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        SkinController &skin = r->skin();
        QCOMPARE(skin.builtInterfaceCod(), 1);
        skin.FlashFSCommand(&w, QStringLiteral("VELLAFULLSCREEN"));
        QVERIFY(skin.PanelMaximised);
        skin.FlashFSCommand(&w, QStringLiteral("VELLAINTERFACENO2"));
        QTRY_COMPARE(skin.builtInterfaceCod(), 2);
        QVERIFY(!skin.PanelMaximised);
        QVERIFY(skin.readingArea() != w.rect());
        QVERIFY(skin.TimerMedia->isVisible());
        TLumoImageEx *exit = skin.CommandImages[std::size_t(CommandId::Exit)][LookButton];
        QVERIFY(exit);
        QCOMPARE(w.childAt(exit->geometry().center()), static_cast<QWidget *>(exit));
        // Escape now changes nothing.
        const QRect area = skin.readingArea();
        w.sidePanel().MainTree->setFocus();
        key(Qt::Key_Escape);
        QCOMPARE(skin.readingArea(), area);
    }

    // In full page the page covers the whole window: no track of the template floats over
    // its panes, and they are back where they were afterwards.
    void fullPageCoversTheTracks()
    {
        Reader *r = shared();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        SkinController &skin = r->skin();
        // The position track has come to the front of the window, as it does a moment
        // after the template is built; then a narration plays.
        QVERIFY(skin.PositionThumb);
        QTRY_VERIFY_WITH_TIMEOUT(w.children().indexOf(skin.PositionThumb) >
                                     w.children().indexOf(w.pageArea().PanelMain),
                                 10000);
        QVERIFY(goTo(*r, kNarrated));
        skin.FlashFSCommand(&w, QStringLiteral("VELLAPLAYMATN"));
        QTRY_VERIFY_WITH_TIMEOUT(skin.PositionThumb && skin.PositionThumb->isEnabled(), 30000);
        QList<QPair<TLumoImageEx *, QRect>> tracks;
        for (TLumoImageEx *image :
             {skin.PositionThumb, skin.PositionBar, skin.VolumeThumb, skin.VolumeBar})
            if (image && image->isVisible())
                tracks << qMakePair(image, image->geometry());
        QVERIFY2(!tracks.isEmpty(), "the demo's template has its tracks");
        w.sidePanel().MainTree->setFocus();
        key(Qt::Key_F11);
        QVERIFY(skin.PanelMaximised);
        // What shows there is the page or the side panel beside it.
        QWidget *page = w.pageArea().PanelMain;
        QWidget *side = w.sidePanel().PanelmyPageControl;
        for (const auto &[image, rect] : tracks) {
            QWidget *shown = w.childAt(rect.center());
            QVERIFY2(shown && (shown == page || page->isAncestorOf(shown) || shown == side ||
                               side->isAncestorOf(shown)),
                     qPrintable(image->objectName() + " shows over the page: " + describe(shown)));
        }
        key(Qt::Key_F11);
        QVERIFY(!skin.PanelMaximised);
        skin.FlashFSCommand(&w, QStringLiteral("VELLASTOP"));
        for (const auto &[image, rect] : tracks) {
            QVERIFY(image->isVisible());
            QCOMPARE(image->geometry().size(), rect.size());
        }
    }

    // --- the Tab key ---------------------------------------------------------------------

    // From the side tabs, Tab goes through every control of the window, the template's
    // movies one stop each, and comes back round; Shift+Tab the same way back.
    void tabCyclesThroughTheWindow_data()
    {
        QTest::addColumn<bool>("back");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }

    void tabCyclesThroughTheWindow()
    {
        QFETCH(bool, back);
        Reader *r = shared();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QVERIFY(moviesReady(w));
        w.sidePanel().myPageControl->setCurrentIndex(0);
        QWidget *strip = w.sidePanel().myPageControl->tabBar();
        strip->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), strip);

        // Twice round: a movie that has had the keys once keeps no Tab either.
        QStringList visited;
        for (int round = 1; round <= 2; ++round) {
            QList<TShockwaveFlashEx *> moviesVisited;
            bool cameBack = false;
            for (int i = 0; i < 200 && !cameBack; ++i) {
                QWidget *now = tab(back);
                QVERIFY2(now, qPrintable("the focus stays in " + visited.value(visited.size() - 1) +
                                         " after " + visited.join(" → ")));
                QCOMPARE(now->window(), static_cast<QWidget *>(&w));
                visited << describe(now);
                if (TShockwaveFlashEx *movie = movieOf(now)) {
                    // One stop: the next Tab leaves it.
                    QVERIFY2(!moviesVisited.contains(movie), qPrintable(visited.join(" → ")));
                    moviesVisited << movie;
                    // The movie's page has the focus (as it soon has for a user) before the
                    // next Tab.
                    QVERIFY2(pageHasFocus(*movie), qPrintable(describe(now)));
                }
                cameBack = now == strip;
            }
            QVERIFY2(cameBack, qPrintable(visited.join(" → ")));
            QVERIFY2(!moviesVisited.isEmpty(), qPrintable(visited.join(" → ")));
        }
        // Every control of the page and the side panel is on the way.
        for (QWidget *stop : {static_cast<QWidget *>(w.sidePanel().MainTree),
                              static_cast<QWidget *>(w.pageArea().RichDsc)})
            QVERIFY2(visited.contains(describe(stop)), qPrintable(visited.join(" → ")));
    }

    // The search option panels open and close from the keyboard.
    void searchPanelsOpenFromTheKeyboard()
    {
        Reader *r = shared();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QTabWidget *tabs = w.sidePanel().myPageControl;
        tabs->setCurrentWidget(w.sidePanel().TabSheetSearch);
        const SearchTabWidgets &s = w.searchTab();
        s.txtSearch->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(s.txtSearch->hasFocus());
        int panels = 0;
        for (int i = 0; i < 5; ++i) {
            if (!s.PanelSrchTitle[i]->isVisible())
                continue;
            ++panels;
            // Reached with Tab from the search box.
            bool reached = false;
            for (int n = 0; n < 80 && !reached; ++n) {
                QWidget *now = tab(false);
                QVERIFY(now);
                reached = now == s.PanelSrchTitle[i] || s.PanelSrchTitle[i]->isAncestorOf(now);
            }
            QVERIFY2(reached, qPrintable(QString::number(i + 1)));
            // Space opens a folded panel and folds an open one; Enter too.
            for (int k : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
                const bool open = s.PanelSrch[i]->isVisible();
                key(k);
                QCOMPARE(s.PanelSrch[i]->isVisible(), !open);
                key(k);
                QCOMPARE(s.PanelSrch[i]->isVisible(), open);
            }
            // A screen reader reads the panel's title there.
            QAccessibleInterface *iface =
                QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            QVERIFY(iface);
            QCOMPARE(iface->text(QAccessible::Name), s.lblPanelSrch[i]->text().trimmed());
        }
        QVERIFY(panels >= 3);
        tabs->setCurrentIndex(0);
    }

    // The preview's print button is reached with Tab, and Ctrl+P prints.
    void printPreviewFromTheKeyboard()
    {
        Reader *r = shared();
        QVERIFY(goTo(*r, kHome));
        QStringList reached;
        bool printed = false;
        WhenModal<QPrintDialog> printDialog([](QPrintDialog &) { return true; },
                                            [&](QPrintDialog &d) {
                                                printed = true;
                                                d.reject();
                                            });
        WhenModal<QPrintPreviewDialog> preview(
            [](QPrintPreviewDialog &d) {
                auto *pages = d.findChild<QPrintPreviewWidget *>();
                return pages && pages->pageCount() > 0;
            },
            [&](QPrintPreviewDialog &d) {
                d.activateWindow();
                if (!QTest::qWaitFor([&d] { return QApplication::activeWindow() == &d; })) {
                    d.reject();
                    return;
                }
                const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
                bool onPrint = false;
                for (int n = 0; n < 40 && !onPrint; ++n) {
                    QWidget *now = tab(false);
                    if (!now)
                        break;
                    reached << describe(now);
                    auto *b = qobject_cast<QToolButton *>(now);
                    onPrint = b && b->defaultAction() && b->defaultAction()->text() == print;
                }
                if (onPrint)
                    reached << QStringLiteral("PRINT");
                // Ctrl+P from wherever the focus is in the preview.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
                if (d.isVisible())
                    d.reject();
            });
        r->skin().FlashFSCommand(r->w.get(), QStringLiteral("VELLAPRN"));
        QTRY_VERIFY(preview.seen);
        QVERIFY2(reached.contains("PRINT"), qPrintable(reached.join(" → ")));
        QTRY_VERIFY(printed);
    }

    // The note editor keeps the note with Ctrl+S or Ctrl+Return, and its button says so.
    void noteEditorSavesFromTheKeyboard_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Ctrl+Return") << QKeySequence(Qt::CTRL | Qt::Key_Return);
    }

    void noteEditorSavesFromTheKeyboard()
    {
        QFETCH(QKeySequence, keys);
        Reader *r = shared();
        QVERIFY(r);
        auto *editor = r->w->findChild<TfrmWordEditor *>();
        QVERIFY(editor);
        QString hint;
        bool active = false;
        QTimer::singleShot(0, editor, [&] {
            editor->activateWindow();
            active = QTest::qWaitFor([editor] { return QApplication::activeWindow() == editor; });
            hint = editor->findChild<QToolButton *>(QStringLiteral("cmdOk"))->toolTip();
            QPlainTextEdit *memo = editor->memo();
            QTest::keyClicks(memo, QStringLiteral(" kept"));
            QTest::keyClick(memo, keys[0].key(), keys[0].keyboardModifiers());
            // A key that did nothing leaves the editor open: close it for the test.
            QTimer::singleShot(0, editor, [editor] {
                if (editor->isVisible())
                    editor->reject();
            });
        });
        QString text = QStringLiteral("note");
        const bool kept = editor->edit(text);
        QVERIFY2(active, "the editor has the keyboard");
        QVERIFY2(kept, "the key keeps the note");
        QCOMPARE(text, QStringLiteral("note kept"));
        QVERIFY2(
            hint.contains(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText)),
            qPrintable(hint));
    }

    // --- the tree's hint -------------------------------------------------------------------

    void treeHintShowsTheWholeTitle_data()
    {
        QTest::addColumn<QString>("where"); // where the pointer is on the screen
        QTest::newRow("middle") << "middle";
        QTest::newRow("right edge") << "right";
        QTest::newRow("bottom edge") << "bottom";
        QTest::newRow("left edge") << "left";
    }

    void treeHintShowsTheWholeTitle()
    {
        QFETCH(QString, where);
        Reader *r = shared();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QLabel *hint = w.sidePanel().TreeHint;
        QVERIFY(hint);
        // Long enough to wrap at half the window's width.
        QString title;
        while (hint->fontMetrics().horizontalAdvance(title) < w.width() * 3 / 2)
            title += QStringLiteral("عنوانی بلند برای یک گره ");
        const QRect screen = w.screen()->availableGeometry();
        const QRect window = w.frameGeometry();
        QPoint pointer = window.center();
        if (where == "right")
            pointer = QPoint(window.right() - 2, window.center().y());
        else if (where == "bottom")
            pointer = QPoint(window.center().x(), window.bottom() - 2);
        else if (where == "left")
            pointer = QPoint(window.left() + 2, window.center().y());
        QCursor::setPos(pointer);
        QTRY_COMPARE(QCursor::pos(), pointer);
        r->skin().treeHint().ShowToolTip(title, pointer.x(), pointer.y());
        QVERIFY(hint->isVisible());
        const QRect box = hint->geometry();
        // Its own lines fit in the box: the label lays the text out in it without cutting.
        QVERIFY2(hint->heightForWidth(box.width()) <= box.height(),
                 qPrintable(QStringLiteral("%1 needed, %2 shown")
                                .arg(hint->heightForWidth(box.width()))
                                .arg(box.height())));
        QVERIFY(box.height() >= 2 * hint->fontMetrics().lineSpacing());
        QVERIFY(box.width() <= w.width() / 2 + 20);
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(box.x())
                                                      .arg(box.y())
                                                      .arg(box.width())
                                                      .arg(box.height())));
        // What it draws: the last line's words are inside the box (the box is cream, the
        // text dark; its bottom rows below the text are cream only where the text fits).
        const QImage drawn = hint->grab().toImage();
        int darkRows = 0;
        for (int y = drawn.height() / 2; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qGray(drawn.pixel(x, y)) < 100) {
                    ++darkRows;
                    break;
                }
        QVERIFY2(darkRows > 0, "the second line is drawn");
        r->skin().treeHint().hideTreeHint();
    }

    // The hint over a node the pointer hovers shows the node's whole title.
    void treeHintFollowsThePointer()
    {
        Reader *r = shared();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        w.sidePanel().myPageControl->setCurrentIndex(0);
        auto *tree = w.sidePanel().MainTree;
        const QModelIndex first = tree->model()->index(0, 0);
        QVERIFY(first.isValid());
        const QPoint at = tree->visualRect(first).center();
        r->skin().treeHint().LastHintText.clear();
        QCursor::setPos(tree->viewport()->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QLabel *hint = w.sidePanel().TreeHint;
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), first.data().toString().trimmed());
        QVERIFY(hint->heightForWidth(hint->width()) <= hint->height());
        QVERIFY(w.screen()->availableGeometry().contains(hint->geometry()));
        r->skin().treeHint().hideTreeHint();
    }

    // --- a film that cannot play -----------------------------------------------------------

    void filmThatCannotPlay()
    {
        // The demo's film made undecodable.
        auto r = start([](const QString &library, vd::db::Database &) {
            QFile film(library + "/Data/video/film.mpg");
            if (film.open(QIODevice::WriteOnly | QIODevice::Truncate))
                film.write(QByteArray(64 * 1024, '\x5a'));
        });
        QVERIFY(r);
        TfrmTree &w = *r->w;
        SkinController &skin = r->skin();
        // A narrated page first, so that the total time has something to forget.
        QVERIFY(r->go(kNarrated));
        QTRY_VERIFY_WITH_TIMEOUT(skin.TimerMediaKol->text() != QStringLiteral("00:00:00"), 30000);
        r->messages.clear();
        QVERIFY(r->go(kFilm));
        QTRY_VERIFY_WITH_TIMEOUT(!r->messages.isEmpty(), 30000);
        QTRY_COMPARE(skin.TimerMediaKol->text(), QStringLiteral("00:00:00"));
        // Nothing covers the toolbar: each button is what the window shows at its place.
        for (CommandId id : {CommandId::Exit, CommandId::Minimize}) {
            TLumoImageEx *b = skin.CommandImages[std::size_t(id)][LookButton];
            QVERIFY(b && b->isVisible());
            const QPoint centre = b->geometry().center();
            QCOMPARE(w.childAt(centre), static_cast<QWidget *>(b));
        }
        // No picture of the film anywhere.
        for (QVideoWidget *video : w.findChildren<QVideoWidget *>())
            QVERIFY2(!video->isVisible(), qPrintable(describe(video)));
    }

    // --- screen readers ------------------------------------------------------------------

    void tracksAreSliders_data()
    {
        QTest::addColumn<bool>("volume");
        QTest::newRow("position") << false;
        QTest::newRow("volume") << true;
    }

    void tracksAreSliders()
    {
        QFETCH(bool, volume);
        Reader *r = shared();
        QVERIFY(r);
        SkinController &skin = r->skin();
        // Something plays: the tracks can move.
        QVERIFY(goTo(*r, kNarrated));
        skin.FlashFSCommand(r->w.get(), QStringLiteral("VELLAPLAYMATN"));
        TLumoImageEx *thumb = volume ? skin.VolumeThumb : skin.PositionThumb;
        QVERIFY(thumb);
        QTRY_VERIFY_WITH_TIMEOUT(thumb->isEnabled(), 30000);
        for (TLumoImageEx *image : {thumb, volume ? skin.VolumeBar : skin.PositionBar}) {
            if (!image)
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(image);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::Slider);
            QVERIFY(!iface->text(QAccessible::Name).isEmpty());
            QAccessibleValueInterface *value = iface->valueInterface();
            QVERIFY2(value, qPrintable(image->objectName()));
            const double min = value->minimumValue().toDouble();
            const double max = value->maximumValue().toDouble();
            QVERIFY(max > min);
            const double now = value->currentValue().toDouble();
            QVERIFY(now >= min && now <= max);
        }
        if (!volume)
            return;
        // Set through the screen reader: the thumb moves and the sound follows.
        QAccessibleValueInterface *value =
            QAccessible::queryAccessibleInterface(thumb)->valueInterface();
        const int before = skin.VolumeControl1->WaveVolume();
        const QPoint at = thumb->pos();
        const double target = before > 128 ? 25 : 75;
        value->setCurrentValue(target);
        QVERIFY(thumb->pos() != at);
        QVERIFY(qAbs(value->currentValue().toDouble() - target) <= 2);
        QVERIFY(skin.VolumeControl1->WaveVolume() != before);
        skin.FlashFSCommand(r->w.get(), QStringLiteral("VELLASTOP"));
    }

    void clocksExposeTheirText()
    {
        Reader *r = shared();
        QVERIFY(r);
        SkinController &skin = r->skin();
        QAccessibleInterface *clock = QAccessible::queryAccessibleInterface(skin.TimerMedia);
        QVERIFY(clock);
        QCOMPARE(clock->text(QAccessible::Value), skin.TimerMedia->shownText());
        QVERIFY(!clock->text(QAccessible::Value).isEmpty());
        QVERIFY(!clock->text(QAccessible::Name).isEmpty());
        QAccessibleInterface *total = QAccessible::queryAccessibleInterface(skin.TimerMediaKol);
        QVERIFY(total);
        QCOMPARE(total->text(QAccessible::Value), skin.TimerMediaKol->text());
        QVERIFY(!total->text(QAccessible::Name).isEmpty());
    }

    void noStrayNamesOrStops()
    {
        Reader *r = shared();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QTabWidget *tabs = w.sidePanel().myPageControl;
        // The tree's header is hidden: a screen reader finds no column called "1".
        tabs->setCurrentIndex(0);
        QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(w.sidePanel().MainTree);
        QVERIFY(tree);
        QList<QAccessibleInterface *> todo{tree};
        while (!todo.isEmpty()) {
            QAccessibleInterface *i = todo.takeFirst();
            if (i->role() == QAccessible::ColumnHeader)
                QVERIFY2(i->state().invisible, qPrintable(i->text(QAccessible::Name)));
            if (i == tree || i->role() == QAccessible::Row || i->role() == QAccessible::Table ||
                i->role() == QAccessible::Tree)
                for (int c = 0; c < i->childCount() && c < 50; ++c)
                    todo << i->child(c);
        }
        if (QAccessibleTableInterface *table = tree->tableInterface())
            for (int c = 0; c < table->columnCount(); ++c)
                QVERIFY(table->columnDescription(c) != QStringLiteral("1"));
        // Every stop of the search tab is named.
        tabs->setCurrentWidget(w.sidePanel().TabSheetSearch);
        for (QWidget *c : w.sidePanel().TabSheetSearch->findChildren<QWidget *>()) {
            if (!c->isVisible() || !(c->focusPolicy() & Qt::TabFocus) || c->focusProxy() ||
                !c->isEnabled())
                continue;
            QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c);
            QVERIFY2(i && !i->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(describe(c)));
        }
        tabs->setCurrentIndex(0);
    }

    // --- the index build -------------------------------------------------------------------

    // While the search index is built, its progress shows and nothing on the search tab
    // moves: a click lands where the user aimed it.
    void indexProgressMovesNothing()
    {
        Reader *r = shared();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QTabWidget *tabs = w.sidePanel().myPageControl;
        tabs->setCurrentWidget(w.sidePanel().TabSheetSearch);
        const SearchTabWidgets &s = w.searchTab();
        auto *progress = w.findChild<QProgressBar *>(QStringLiteral("ProgressSrchIndex"));
        QVERIFY(progress);
        auto *index = w.findChild<vd::reader::search::SearchIndexService *>();
        QVERIFY(index);
        QTRY_VERIFY(!progress->isVisible());
        auto places = [&] {
            QList<QRect> out;
            for (QWidget *p : {static_cast<QWidget *>(s.txtSearch), s.PanelSrchTitle[0],
                               s.PanelSrchTitle[1], s.PanelSrchTitle[2], s.PanelSrchTitle[3]})
                out << QRect(p->mapTo(&w, QPoint()), p->size());
            return out;
        };
        const QList<QRect> before = places();
        Q_EMIT index->progress(40);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->value(), 40);
        QApplication::processEvents();
        QCOMPARE(places(), before);
        // It is drawn where nothing the user clicks lies.
        const QRect bar(progress->mapTo(&w, QPoint()), progress->size());
        for (const QRect &place : before)
            QVERIFY(!place.intersects(bar));
        QVERIFY(w.sidePanel().TabSheetSearch->rect().contains(
            QRect(progress->mapTo(w.sidePanel().TabSheetSearch, QPoint()), progress->size())));
        Q_EMIT index->ready(index->readyPath());
        QVERIFY(!progress->isVisible());
        QCOMPARE(places(), before);
        tabs->setCurrentIndex(0);
    }
};

VD_TEST_MAIN(TestReaderFirstUse)
#include "tst_reader_firstuse.moc"
