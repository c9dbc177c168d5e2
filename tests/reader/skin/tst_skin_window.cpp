// The template on a real main window: looks, availability, switching, the command words
// and the window behaviour they drive.

#include "VdTest.h"

#include "SkinFixture.h"
#include "controls/clock/TLumoCTimer.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "controls/image/TLumoImageEx.h"
#include "controls/tree/TLumoTreeView.h"
#include "controls/volume/TVolumeControl.h"
#include "platform/ui/Extents.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/TfrmTree.h"
#include "reader/skin/SkinController.h"
#include "swfwriter/SwfWriter.h"

#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtEndian>

#include <functional>
#include <memory>

using namespace vd::reader;
using namespace vd::reader::skin;
using vd::controls::TLumoImageEx;

namespace {

// The looks of one button differ in colour, so a single pixel of the button's picture tells which
// look it shows.
const QColor kBack(0, 0, 255), kBackHover(0, 255, 255), kBackPressed(0, 0, 128);
const QColor kPlay(0, 200, 0);
const QColor kPause(255, 255, 0), kPausePressed(255, 128, 0);
const QColor kPrn(128, 128, 128), kPrnOff(64, 64, 64), kPrnHover(255, 255, 255);
const QColor kLang(255, 0, 0), kLangOff(128, 0, 0);
const QColor kSearch(10, 20, 30), kSearchOff(30, 20, 10);
const QColor kPlain(255, 0, 255), kWait(1, 1, 1), kCorner(40, 200, 40);
const QColor kTemplate3(200, 100, 50);

// A null image gives an invalid colour, which equals none of the constants above, so a missing
// button fails the comparison instead of crashing the test.
QColor colorOf(const TLumoImageEx *img, QPoint at = {1, 1})
{
    return img ? img->Picture().toImage().pixelColor(at) : QColor();
}

// The standard template 1 and a second template 3 of the same language.
void writeTemplates(SkinFixture &f)
{
    // Language 1 ends up with templates 1, 3 and 4 and language 2 with 5 alone. The tests of the
    // next template depend on exactly these sets.
    f.link(1, 1);
    f.link(1, 3);
    using R = SkinFixture::Row;
    int row = 0;
    // Numbers the rows of template 1 in the order of the calls. The row is taken by value, so the
    // caller's own copy keeps its number. A row put in earlier shifts all that follow, and
    // buildsTheTemplate expects Back at row 4.
    auto add = [&](R r) {
        r.row = ++row;
        f.add(r);
    };
    R window;
    window.kind = KindWindow;
    window.width = 800;
    window.height = 600;
    window.back = 0x00ffeedd;
    add(window);
    // The reading area starts at 40 and is 520 high, so it ends at 560 and leaves 40 pixels above
    // and 40 below in the 600 pixel window.
    R area;
    area.kind = KindPanelMain;
    area.top = 40;
    area.width = 800;
    area.height = 520;
    add(area);
    R clock;
    clock.kind = KindClock;
    clock.left = 600;
    clock.top = 570;
    clock.width = 80;
    clock.height = 24;
    add(clock);

    auto look = [&](int command, int state, const QColor &c, int left) {
        R r;
        r.kind = KindButtonLook;
        r.command = command;
        r.state = state;
        r.left = left;
        r.top = 5;
        r.file = f.picture(QStringLiteral("c%1s%2.png").arg(command).arg(state), c);
        add(r);
    };
    // After the window, the reading area and the clock this is row 4, and the first row that makes
    // an image. That gives the button the name img1 and its hidden copy img2.
    look(int(CommandId::Back), LookNormal, kBack, 10);
    look(int(CommandId::Back), LookHover, kBackHover, 10);
    look(int(CommandId::Back), LookPressed, kBackPressed, 10);
    // Play has no other look, which the tests use to see what a button does without hover, pressed
    // or unavailable pictures.
    look(int(CommandId::Play), LookNormal, kPlay, 40);
    look(int(CommandId::Pause), LookNormal, kPause, 70);
    look(int(CommandId::Pause), LookPressed, kPausePressed, 70);
    look(int(CommandId::Prn), LookNormal, kPrn, 100);
    look(int(CommandId::Prn), LookUnavailable, kPrnOff, 100);
    look(int(CommandId::Prn), LookHover, kPrnHover, 100);
    look(int(CommandId::ChangeLang), LookNormal, kLang, 130);
    look(int(CommandId::ChangeLang), LookUnavailable, kLangOff, 130);
    look(int(CommandId::SrchResult), LookNormal, kSearch, 160);
    look(int(CommandId::SrchResult), LookUnavailable, kSearchOff, 160);
    // Command 30 is planned as a plain picture, so this row must not end up in the command tables.
    look(30, LookNormal, kPlain, 190);
    look(int(CommandId::GoURL), LookNormal, kPlain, 220);

    R wait;
    wait.kind = KindPicture;
    wait.waitSwf = 1;
    wait.left = 250;
    wait.file = f.picture(QStringLiteral("wait.png"), kWait);
    add(wait);

    // A 10 x 10 tile with one marked corner, tiled over 25 x 25.
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(Qt::white);
    tile.setPixelColor(0, 0, kCorner);
    QDir().mkpath(f.path(QStringLiteral("Template")));
    tile.save(f.path(QStringLiteral("Template/tile.png")));
    R tiled;
    tiled.kind = KindPicture;
    tiled.left = 280;
    // 25 is not a multiple of 10: two whole tiles fit in each direction and the third is cut after
    // 5 pixels.
    tiled.width = 25;
    tiled.height = 25;
    tiled.tile = QStringLiteral("1");
    tiled.file = QStringLiteral("Template\\TILE.PNG"); // references ignore letter case
    add(tiled);

    R corner;
    corner.kind = KindPicture;
    corner.left = 760;
    corner.top = 570;
    corner.width = 20;
    corner.height = 20;
    corner.anchors = 4 | 8;
    corner.file = f.picture(QStringLiteral("corner.png"), kPlain);
    add(corner);

    R bar;
    bar.kind = KindVolumeBar;
    bar.left = 300;
    bar.top = 575;
    bar.width = 110;
    bar.height = 8;
    bar.anchors = 2 | 4; // keeps its distances from the left and the bottom
    bar.file = f.picture(QStringLiteral("bar.png"), kPrn);
    add(bar);
    R thumb;
    thumb.kind = KindVolumeThumb;
    thumb.left = 300;
    thumb.top = 572;
    thumb.width = 10;
    thumb.height = 14;
    // The thumb can travel 100 pixels, so its offset from the start reads as a percentage of the
    // full volume.
    thumb.deltaW = 100;
    thumb.anchors = 2 | 4;
    thumb.file = f.picture(QStringLiteral("thumb.png"), kBack);
    add(thumb);

    // Template 3: one button of its own colour.
    R other;
    // Rows of the other templates go to the fixture directly with their own code and number, since
    // the helper above numbers template 1.
    other.cod = 3;
    other.row = 1;
    other.kind = KindButtonLook;
    other.command = int(CommandId::Back);
    other.left = 10;
    other.top = 5;
    other.file = f.picture(QStringLiteral("t3.png"), kTemplate3);
    f.add(other);

    // Template 4 names a picture that is not there.
    R missing;
    // Building this template fails, but it is linked to language 1 all the same, so the template
    // button can reach it.
    missing.cod = 4;
    missing.row = 1;
    missing.kind = KindPicture;
    missing.file = QStringLiteral("Template\\missing.png");
    f.add(missing);
    f.link(1, 4);

    // Language 2 has one template.
    R only;
    only.cod = 5;
    only.row = 1;
    only.kind = KindPicture;
    only.file = f.picture(QStringLiteral("only.png"), kPlay);
    f.add(only);
    f.link(2, 5);
}

// Records what the replaced handlers and desktop calls were asked to do. The counters start at 0,
// so a test can compare them directly with the number of runs it expects.
struct Calls
{
    int back = 0, next = 0, play = 0, quit = 0, opened = 0;
    QStringList addresses;
    QString program, folder;
};

// A started reader with the templates above and its outside effects replaced. The fixture is
// declared before the window, so the window is destroyed first, while its files and database still
// exist.
class Started
{
public:
    SkinFixture fixture;
    std::unique_ptr<TfrmTree> window;
    SkinController *skin = nullptr;
    Calls calls;
    QStringList messages;

    // `more` adds rows before the reader opens the book database (it opens it as a file
    // that does not change).
    explicit Started(int active = 1, int language = 1,
                     const std::function<void(SkinFixture &)> &more = {})
        : fixture(active, language)
    {
        writeTemplates(fixture);
        if (more)
            more(fixture);
        window = std::make_unique<TfrmTree>(fixture.arguments(), fixture.dir.path());
        // The skin is installed and its calls replaced before FormCreate, so that anything the
        // first build does or reports already goes to the records here.
        skin = &installSkin(*window);
        DesktopCalls &h = skin->desktopCalls();
        // These three calls would end the program, open a browser or start another program. The
        // replacements only note the request, and runAndWait reports success.
        h.quitNow = [this] { ++calls.quit; };
        h.openAddress = [this](const QString &a) { calls.addresses << a; };
        h.runAndWait = [this](const QString &program, const QString &folder) {
            calls.program = program;
            calls.folder = folder;
            return true;
        };
        // The handlers just count, so a test sees that a click or a command word reached the
        // command without needing a real page to act on.
        skin->commands().setHandler(CommandId::Back, [this] { ++calls.back; });
        skin->commands().setHandler(CommandId::Next, [this] { ++calls.next; });
        skin->commands().setHandler(CommandId::Play, [this] { ++calls.play; });
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon, const QString &, const QString &text) { messages << text; });
        // The result is kept for the test to check. A QVERIFY that failed in this constructor
        // would return from the constructor only and let the test go on.
        ok = window->FormCreate();
    }
    // The observer holds a pointer to this object but is not owned by it, so it has to be taken
    // out before the object goes. A later message would otherwise write to a list that no longer
    // exists.
    ~Started() { vd::ui::setMessageObserver({}); }
    // The default is set before the body of the constructor runs, so it does not overwrite the
    // result of FormCreate.
    bool ok = false;

    // Looks up the visible button of a command in the table of the template now built. Tests that
    // switch templates ask again instead of keeping the old pointer.
    TLumoImageEx *button(int command) const
    {
        return skin->CommandImages[std::size_t(command)][LookButton];
    }
};

// Sends the event straight to the widget, so the real mouse position does not matter. sendEvent
// returns after the widget has handled it, and the look can be checked at once.
void enter(QWidget *w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

void leave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Each test starts its own reader, so no template, timer or message carries over. Switching takes
// two steps: a command or click sets ActiveInterfaceCod and starts TimerChangeTemplate, and the
// timer's handler builds the template. Most tests call the handler themselves instead of waiting,
// and those that need the real timers run the event loop until the result is there.
class TestSkinWindow : public QObject
{
    Q_OBJECT
private slots:
    void buildsTheTemplate();
    void looksFollowTheMouse();
    void unavailableCommandKeepsItsLook();
    void plainAndLoadingRowsAndTiles();
    void languageButtonAfterLanguageChange();
    void templateButtonWraps();
    void oneTemplateDoesNothing();
    void failedSwitchKeepsAUsableWindow();
    void dispatcher_data();
    void dispatcher();
    void exitAtOnceSkipsTheClose();
    void exitClosesAfterTheCommand();
    void muteTwice_data();
    void muteTwice();
    void escapeWithoutFullPage();
    void escapeLeavesFullPageFromAWebPage();
    void hideTree();
    void maximisedWindowRereadsTheTrackHome();
    void anchorsAfterResize();
    void hintOncePerNode();
    void aboutAndAddress();
    void sizesFromTheDataAreClamped();
    void readingAreaFollowsTheWindow();
    void hugeDeclarationsStayWithinThePixelBudgets();
    void moviesKeepTheirStackingAndBrokenOnesGo();
    void sideTabHidesTheTreeHint();
    void noTotalTimePanelWithoutItsRow();
    void missingTemplateNumberSaidOnce();
};

void TestSkinWindow::buildsTheTemplate()
{
    Started s;
    QVERIFY(s.ok);
    QCOMPARE(s.skin->builtInterfaceCod(), 1);
    QCOMPARE(s.window->width(), 800);
    QCOMPARE(s.window->height(), 600);
    // The reading area holds the page panels and the side panel.
    QCOMPARE(s.skin->readingArea(), QRect(0, 40, 800, 520));
    QVERIFY(s.window->pageArea().PanelMain->geometry().right() <
            s.window->sidePanel().PanelmyPageControl->x());
    // QRect::right() is x + width - 1, so 799 is the last column of a window 800 wide.
    QCOMPARE(s.window->sidePanel().PanelmyPageControl->geometry().right(), 799);
    QCOMPARE(s.skin->TimerMedia->geometry(), QRect(600, 570, 80, 24));
    // Buttons are named by position and carry their row in the tag; the hidden copy
    // of the normal look follows the button.
    TLumoImageEx *back = s.button(int(CommandId::Back));
    QVERIFY(back);
    QCOMPARE(back->objectName(), QStringLiteral("img1"));
    QCOMPARE(s.skin->CommandImages[int(CommandId::Back)][LookNormal]->objectName(),
             QStringLiteral("img2"));
    QCOMPARE(back->property("Tag").toInt(), 4);
    // The window has not been shown, and isVisible would be false for everything in it.
    // isVisibleTo asks whether the widget would appear once the window does.
    QVERIFY(!s.skin->CommandImages[int(CommandId::Back)][LookHover]->isVisibleTo(s.window.get()));
    // Pictures lie below the panels.
    const QObjectList children = s.window->children();
    // The order of the children is the stacking order: a later child is drawn over an earlier one.
    // The thumb must therefore also come after its bar.
    QVERIFY(children.indexOf(back) < children.indexOf(s.window->pageArea().PanelMain));
    QVERIFY(children.indexOf(s.skin->VolumeThumb) > children.indexOf(s.skin->VolumeBar));
    // The search results button starts unavailable.
    QVERIFY(!s.button(int(CommandId::SrchResult))->isEnabled());
    QCOMPARE(colorOf(s.button(int(CommandId::SrchResult))), kSearchOff);
    QVERIFY(!s.skin->isCommandAvailable(int(CommandId::SrchResult)));
}

void TestSkinWindow::looksFollowTheMouse()
{
    Started s;
    QVERIFY(s.ok);
    TLumoImageEx *back = s.button(int(CommandId::Back));
    enter(back);
    QCOMPARE(colorOf(back), kBackHover);
    QTest::mousePress(back, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(colorOf(back), kBackPressed);
    QTest::mouseRelease(back, Qt::LeftButton, {}, QPoint(2, 2));
    // Releasing goes back to the normal look and not to the hover look, although no leave event
    // has come yet.
    QCOMPARE(colorOf(back), kBack);
    // Enter and press alone do not run the command; the count after the release shows one run for
    // the whole click.
    QCOMPARE(s.calls.back, 1);
    leave(back);
    QCOMPARE(colorOf(back), kBack);

    // Play has no hover or pressed look: it keeps its own.
    TLumoImageEx *play = s.button(int(CommandId::Play));
    enter(play);
    QCOMPARE(colorOf(play), kPlay);
    QTest::mousePress(play, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(colorOf(play), kPlay);
    QTest::mouseRelease(play, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(s.calls.play, 1);

    // Pause shows its own pressed look.
    TLumoImageEx *pause = s.button(int(CommandId::Pause));
    // No enter event was sent here, so the pressed look does not depend on the hover look having
    // been shown first.
    QTest::mousePress(pause, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(colorOf(pause), kPausePressed);
    QCOMPARE(colorOf(play), kPlay);
    QTest::mouseRelease(pause, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(colorOf(pause), kPause);
}

void TestSkinWindow::unavailableCommandKeepsItsLook()
{
    Started s;
    QVERIFY(s.ok);
    TLumoImageEx *prn = s.button(int(CommandId::Prn));
    s.skin->setCommandAvailable(int(CommandId::Prn), false);
    QVERIFY(!prn->isEnabled());
    QCOMPARE(colorOf(prn), kPrnOff);
    // The handler is called directly, so the result does not depend on which events Qt sends to a
    // disabled widget. The handler itself has to leave the unavailable look in place.
    s.skin->CommandMouseEnter(int(CommandId::Prn), prn);
    QCOMPARE(colorOf(prn), kPrnOff);
    s.skin->CommandMouseLeave(int(CommandId::Prn), prn);
    QCOMPARE(colorOf(prn), kPrnOff);
    QVERIFY(!s.skin->isCommandAvailable(int(CommandId::Prn)));

    s.skin->setCommandAvailable(int(CommandId::Prn), true);
    QVERIFY(prn->isEnabled());
    QCOMPARE(colorOf(prn), kPrn);
    s.skin->CommandMouseEnter(int(CommandId::Prn), prn);
    QCOMPARE(colorOf(prn), kPrnHover);

    // Without an unavailable look nothing changes: the button stays usable.
    TLumoImageEx *play = s.button(int(CommandId::Play));
    // An unavailable state that the user cannot see is not applied: with no picture for it, the
    // request leaves the button enabled.
    s.skin->setCommandAvailable(int(CommandId::Play), false);
    QVERIFY(play->isEnabled());
    QCOMPARE(colorOf(play), kPlay);

    // A template switch keeps what was made unavailable.
    s.skin->setCommandAvailable(int(CommandId::Prn), false);
    // The active code is still 1, so this builds the same template anew. The button is looked up
    // again afterwards, because the state has to reach the one in the new build.
    s.skin->TimerChangeTemplateTimer();
    QVERIFY(!s.button(int(CommandId::Prn))->isEnabled());
    QCOMPARE(colorOf(s.button(int(CommandId::Prn))), kPrnOff);
}

void TestSkinWindow::plainAndLoadingRowsAndTiles()
{
    Started s;
    QVERIFY(s.ok);
    TLumoImageEx *plain = nullptr, *tiled = nullptr;
    // Images are numbered from 1, so the loop includes the count itself.
    for (int i = 1; i <= s.skin->TemplateImageCount; ++i) {
        TLumoImageEx *img = s.skin->TemplateImages[std::size_t(i)];
        QVERIFY(img);
        // The loading movie's rows never reach the main window.
        QVERIFY(colorOf(img) != kWait);
        // Both pictures are recognised by the left edge that writeTemplates gave them, as they
        // belong to no command.
        if (img->x() == 190)
            plain = img;
        if (img->x() == 280)
            tiled = img;
    }
    QVERIFY(plain);
    QVERIFY(plain->isVisibleTo(s.window.get()));
    QCOMPARE(colorOf(plain), kPlain);
    for (const auto &looks : s.skin->CommandImages)
        for (TLumoImageEx *img : looks)
            QVERIFY(img != plain);

    QVERIFY(tiled);
    // Object names are "img" and the position, so the text from the fourth character on is the
    // index into TileFlags.
    QVERIFY(s.skin->TileFlags[std::size_t(tiled->objectName().mid(3).toInt())]);
    const QImage picture = tiled->Picture().toImage();
    QCOMPARE(picture.size(), QSize(25, 25));
    // The marked corner repeats where a tile starts, at 0, 10 and 20 in both directions.
    for (int a : {0, 10, 20})
        for (int b : {0, 10, 20})
            QCOMPARE(picture.pixelColor(a, b), kCorner);
    QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::white));
    // This point lies in the cut tile at the lower right, at 1, 4 within it, and shows that the
    // tile is white there and not left unfilled.
    QCOMPARE(picture.pixelColor(21, 24), QColor(Qt::white));
}

void TestSkinWindow::languageButtonAfterLanguageChange()
{
    Started s;
    QVERIFY(s.ok);
    QVERIFY(s.button(int(CommandId::ChangeLang))->isEnabled());
    s.window->state().announceLanguageChanged();
    // The announcement is followed by a rebuild, and the button is looked up in the new build. Its
    // unavailable look has to be applied there without anyone asking for it by command.
    s.skin->TimerChangeTemplateTimer();
    QVERIFY(!s.button(int(CommandId::ChangeLang))->isEnabled());
    QCOMPARE(colorOf(s.button(int(CommandId::ChangeLang))), kLangOff);
}

void TestSkinWindow::templateButtonWraps()
{
    Started s(3);
    QVERIFY(s.ok);
    QCOMPARE(colorOf(s.button(int(CommandId::Back))), kTemplate3);
    // 1, 3 and 4 belong to the language; 4 follows 3, then 1 again.
    s.skin->ImgTemplateClick();
    QCOMPARE(s.window->state().ActiveInterfaceCod, 4);
    s.window->state().ActiveInterfaceCod = 4;
    s.skin->ImgTemplateClick();
    QCOMPARE(s.window->state().ActiveInterfaceCod, 1);
    QVERIFY(s.skin->TimerChangeTemplate->isActive());
    QCOMPARE(s.skin->TimerChangeTemplate->interval(), 1000);
    // The switch happens when the timer fires.
    QCOMPARE(s.skin->builtInterfaceCod(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(s.skin->builtInterfaceCod(), 1, 30000);
    QVERIFY(!s.skin->TimerChangeTemplate->isActive());
    QCOMPARE(colorOf(s.button(int(CommandId::Back))), kBack);
}

// The next template after 5 is 5 itself, since language 2 has no other. The click must then not
// start the timer, or the window would be rebuilt for nothing.
void TestSkinWindow::oneTemplateDoesNothing()
{
    Started s(5, 2);
    QVERIFY(s.ok);
    s.skin->ImgTemplateClick();
    QCOMPARE(s.window->state().ActiveInterfaceCod, 5);
    QVERIFY(!s.skin->TimerChangeTemplate->isActive());
}

void TestSkinWindow::failedSwitchKeepsAUsableWindow()
{
    Started s;
    QVERIFY(s.ok);
    s.window->show();
    TLumoImageEx *back = s.button(int(CommandId::Back));
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAINTERFACENO4"));
    // The number is taken over at once, before anyone knows whether the template can be built. The
    // failure comes later, in the timer's handler.
    QCOMPARE(s.window->state().ActiveInterfaceCod, 4);
    QVERIFY(s.skin->TimerChangeTemplate->isActive());
    s.skin->TimerChangeTemplateTimer();
    QCOMPARE(s.messages.size(), 1);
    QVERIFY(s.messages.first().contains(QLatin1String("missing.png")));
    // The previous template is still there and the code went back to it.
    QCOMPARE(s.window->state().ActiveInterfaceCod, 1);
    QCOMPARE(s.skin->builtInterfaceCod(), 1);
    // The same pointer as before means the old buttons were kept, not deleted and built again.
    QCOMPARE(s.button(int(CommandId::Back)), back);
    QVERIFY(back->isVisible());
    QVERIFY(s.window->isVisible());
    // Painting may be switched off while a template is exchanged. After a failure it has to be on
    // again, or the window would stay frozen on screen.
    QVERIFY(s.window->updatesEnabled());
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(s.calls.back, 1);

    // A number that names no template at all is refused the same way.
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAINTERFACENO12"));
    // The dispatcher does not look the number up, so 12 becomes the active code until the build is
    // refused.
    QCOMPARE(s.window->state().ActiveInterfaceCod, 12);
    s.skin->TimerChangeTemplateTimer();
    QCOMPARE(s.messages.size(), 2);
    QCOMPARE(s.window->state().ActiveInterfaceCod, 1);
    QCOMPARE(s.button(int(CommandId::Back)), back);
}

void TestSkinWindow::dispatcher_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("activeTemplate");
    QTest::addColumn<bool>("switchArmed");
    QTest::addColumn<int>("errors");
    QTest::newRow("back") << "VELLABACK" << 1 << 1 << false << 0;
    QTest::newRow("lower case") << "vellaback" << 1 << 1 << false << 0;
    QTest::newRow("spaces around") << "  VELLABACK  " << 1 << 1 << false << 0;
    // Here the space makes the word unknown, and nothing happens at all; unknown words give no
    // message either.
    QTest::newRow("space after the prefix") << "VELLA BACK" << 0 << 1 << false << 0;
    QTest::newRow("unknown word") << "VELLAFLY" << 0 << 1 << false << 0;
    QTest::newRow("no prefix") << "BACK" << 0 << 1 << false << 0;
    QTest::newRow("interface with a space") << "VELLA INTERFACENO7" << 0 << 7 << true << 0;
    // The timer starts even for a number no language has. The message belongs to the build, which
    // this test does not reach, so no error is expected.
    QTest::newRow("interface of no language") << "VELLAINTERFACENO12" << 0 << 12 << true << 0;
    // A number that cannot be read is reported right away, and the active template stays at 1.
    QTest::newRow("interface not a number") << "VELLAINTERFACENOABC" << 0 << 1 << false << 1;
    // The next code above 1 in language 1 is 3.
    QTest::newRow("next template") << "VELLATEMPLATE" << 0 << 3 << true << 0;
}

void TestSkinWindow::dispatcher()
{
    QFETCH(QString, text);
    QFETCH(int, back);
    QFETCH(int, activeTemplate);
    QFETCH(bool, switchArmed);
    QFETCH(int, errors);
    Started s;
    QVERIFY(s.ok);
    // This goes through the free function that is given the window, while other tests call the
    // controller's own method. The last argument must have no effect on the result.
    FlashFSCommand(*s.window, nullptr, text, QStringLiteral("ignored"));
    QCOMPARE(s.calls.back, back);
    QCOMPARE(s.window->state().ActiveInterfaceCod, activeTemplate);
    QCOMPARE(s.skin->TimerChangeTemplate->isActive(), switchArmed);
    QCOMPARE(int(s.messages.size()), errors);
}

void TestSkinWindow::exitAtOnceSkipsTheClose()
{
    Started s;
    QVERIFY(s.ok);
    s.window->show();
    bool closed = false;
    QObject::connect(s.window.get(), &TfrmTree::closed, [&] { closed = true; });
    // The spaces are removed before the command is stored, and storing it starts the timer that
    // will run it.
    s.skin->setCommandAfter(QStringLiteral(" VELLAEXIT "));
    QCOMPARE(s.skin->CommandAfter, QStringLiteral("VELLAEXIT"));
    QVERIFY(s.skin->TimerRunCommand->isActive());
    s.skin->TimerRunCommandTimer();
    QCOMPARE(s.calls.quit, 1);
    QVERIFY(!s.skin->TimerClose->isActive());
    // A timer started now, twice as long as the close timer, has fired: a close on its way
    // (the close timer or anything queued) would have come before it.
    QTimer witness;
    witness.setSingleShot(true);
    witness.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&witness, &QTimer::timeout);
    // The wait is relative to the close timer's own interval, so the test stays valid if that
    // interval changes. Waiting runs the event loop, which gives a queued close its chance to
    // arrive.
    witness.start(2 * s.skin->TimerClose->interval());
    QVERIFY(fired.wait(30000));
    QVERIFY(!closed);

    // A page command in another spelling runs the word but does not end the program.
    s.skin->setCommandAfter(QStringLiteral("vellanext"));
    s.skin->TimerRunCommandTimer();
    QCOMPARE(s.calls.next, 1);
    // The count is still the 1 from before, so the second command did not quit again.
    QCOMPARE(s.calls.quit, 1);
}

void TestSkinWindow::exitClosesAfterTheCommand()
{
    Started s;
    QVERIFY(s.ok);
    s.window->show();
    bool closed = false;
    QObject::connect(s.window.get(), &TfrmTree::closed, [&] { closed = true; });
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAEXIT"));
    QVERIFY(!closed);
    // The command itself only starts the close timer. The window is still open when the call
    // returns and closes once the event loop runs.
    QVERIFY(s.skin->TimerClose->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(closed, 30000);
    // This way out closes the window and does not use the immediate quit that the command stored
    // for afterwards takes.
    QCOMPARE(s.calls.quit, 0);
}

void TestSkinWindow::muteTwice_data()
{
    QTest::addColumn<bool>("withTravel");
    QTest::addColumn<int>("volumeAfter");
    // The volume after unmuting comes from where the thumb stands. At its start that is 0, not the
    // 200 set before muting.
    QTest::newRow("thumb at its start") << true << 0;
    QTest::newRow("no travel") << false << 119;
}

void TestSkinWindow::muteTwice()
{
    QFETCH(bool, withTravel);
    QFETCH(int, volumeAfter);
    Started s;
    QVERIFY(s.ok);
    // Without travel the position of the thumb says nothing about a level, so the fixed level 119
    // is expected instead.
    if (!withTravel)
        s.skin->VolumeDeltaW = 0;
    // 200 is neither of the expected results, so a level that had merely been saved and restored
    // would be noticed.
    s.skin->VolumeControl1->setWaveVolume(200);
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAMUTE"));
    QVERIFY(s.skin->Muted);
    QCOMPARE(s.skin->VolumeControl1->WaveVolume(), 0);
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAMUTE"));
    QVERIFY(!s.skin->Muted);
    QCOMPARE(s.skin->VolumeControl1->WaveVolume(), volumeAfter);

    // With the thumb half way the volume comes back half way.
    if (withTravel) {
        // Half of the 100 pixel travel gives 50 * 255 / 100 = 127.5, which is rounded to 128.
        s.skin->VolumeThumb->move(s.skin->VolumeStartLeft + 50, s.skin->VolumeThumb->y());
        s.skin->Mute();
        s.skin->Mute();
        QCOMPARE(s.skin->VolumeControl1->WaveVolume(), 128);
    }
}

void TestSkinWindow::escapeWithoutFullPage()
{
    Started s;
    QVERIFY(s.ok);
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    const QRect area = s.skin->readingArea();
    const QRect page = s.window->pageArea().PanelMain->geometry();
    QTest::keyClick(s.window.get(), Qt::Key_Escape);
    QVERIFY(!s.skin->PanelMaximised);
    QCOMPARE(s.skin->readingArea(), area);
    QCOMPARE(s.window->pageArea().PanelMain->geometry(), page);
    // 27 is the character code of Escape. The false result says that the key was not used, and
    // outside full page that must be so.
    QVERIFY(!s.skin->FormKeyPress(QChar(27)));
}

void TestSkinWindow::escapeLeavesFullPageFromAWebPage()
{
    Started s;
    QVERIFY(s.ok);
    auto *view = new QWebEngineView(s.window->pageArea().PanelmyWebBrowser);
    auto *layout = new QVBoxLayout(s.window->pageArea().PanelmyWebBrowser);
    layout->addWidget(view);
    s.window->pageArea().PanelmyWebBrowser->show();
    s.window->pageArea().PanelLeftFree->hide();
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    view->setHtml(QStringLiteral("<html><body><input autofocus></body></html>"));
    // The web view gets its focus proxy, the widget that takes the keys, some time after it is
    // created. Without this wait the key below would have no target.
    QTRY_VERIFY_WITH_TIMEOUT(view->focusProxy() != nullptr, 20000);

    const QRect area = s.skin->readingArea();
    QVERIFY(s.skin->TimerMedia->isVisible());
    s.skin->ImgFullScreenClick();
    QVERIFY(s.skin->PanelMaximised);
    // Full page gives the reading area the whole window, so the earlier rectangle was saved above
    // to check the way back.
    QCOMPARE(s.skin->readingArea(), s.window->rect());
    QVERIFY(!s.skin->TimerMedia->isVisible());
    // The pictures are covered by the page area.
    QVERIFY(s.window->pageArea().PanelMain->geometry().contains(
                s.button(int(CommandId::Back))->geometry()) ||
            s.window->sidePanel().PanelmyPageControl->geometry().contains(
                s.button(int(CommandId::Back))->geometry()));

    QWidget *target = view->focusProxy();
    target->setFocus();
    // The key goes to the widget inside the web page and not to the window. Leaving full page must
    // work although the page has the focus.
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!s.skin->PanelMaximised);
    QCOMPARE(s.skin->readingArea(), area);
    QVERIFY(s.skin->TimerMedia->isVisible());
    // Deleting the view takes it off its parent's list of children, so the panel does not delete
    // it a second time.
    delete view;
}

void TestSkinWindow::hideTree()
{
    Started s;
    QVERIFY(s.ok);
    s.window->show();
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAHIDETREE"));
    QVERIFY(s.window->sidePanel().PanelmyPageControl->isHidden());
    QVERIFY(s.window->pageArea().Splitter3->isHidden());
    // With the tree hidden, the page takes the whole reading area, including the strip where the
    // splitter was.
    QCOMPARE(s.window->pageArea().PanelMain->geometry(), s.skin->readingArea());
    s.skin->ImgHideTreeClick();
    QVERIFY(!s.window->sidePanel().PanelmyPageControl->isHidden());
    // The splitter is put back with its left edge one pixel before the side panel.
    QCOMPARE(s.window->pageArea().Splitter3->x(),
             s.window->sidePanel().PanelmyPageControl->x() - 1);
}

void TestSkinWindow::anchorsAfterResize()
{
    Started s;
    QVERIFY(s.ok);
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    TLumoImageEx *corner = nullptr;
    for (int i = 1; i <= s.skin->TemplateImageCount; ++i)
        if (s.skin->TemplateImages[std::size_t(i)]->geometry() == QRect(760, 570, 20, 20))
            corner = s.skin->TemplateImages[std::size_t(i)];
    QVERIFY(corner);
    s.window->resize(1000, 700);
    // The window grew by 200 x 100 and the picture is held at the bottom right: 760 + 200 = 960
    // and 570 + 100 = 670. The check is repeated because the resize may be handled later.
    QTRY_COMPARE(corner->geometry(), QRect(960, 670, 20, 20));
    // Not anchored: stays where the template put it.
    QCOMPARE(s.button(int(CommandId::Back))->pos(), QPoint(10, 5));
    s.window->resize(800, 600);
    // Back at the old size, the picture must be exactly where it was, so repeated resizing cannot
    // make it drift.
    QTRY_COMPARE(corner->geometry(), QRect(760, 570, 20, 20));
}

void TestSkinWindow::maximisedWindowRereadsTheTrackHome()
{
    Started s;
    QVERIFY(s.ok);
    QCOMPARE(s.skin->VolumeStartTop, 572);
    // A level other than 119 is set first, so that the reset to 119 can be seen.
    s.skin->VolumeControl1->setWaveVolume(10);
    // Maximising moves the anchored track; its new place becomes the home, and the
    // volume starts at 119 with the thumb where that level lies on the track.
    s.window->resize(1000, 700);
    s.skin->PlaceMaximisedThumbs();
    QCOMPARE(s.skin->VolumeStartLeft, 300);
    // The track is held at the left and bottom. The window is 100 higher, so the thumb goes from
    // 572 to 672 and the bar from 575 to 675, while both keep x at 300.
    QCOMPARE(s.skin->VolumeStartTop, 672);
    QCOMPARE(s.skin->VolumeBarLeft, 300);
    QCOMPARE(s.skin->VolumeBarTop, 675);
    QCOMPARE(s.skin->VolumeControl1->WaveVolume(), 119);
    QCOMPARE(s.skin->VolumeThumb->pos(), QPoint(300 + 47, 672)); // 119 * 100 / 255 = 46.7
    const QObjectList children = s.window->children();
    QVERIFY(children.indexOf(s.skin->VolumeThumb) > children.indexOf(s.skin->VolumeBar));
}

void TestSkinWindow::hintOncePerNode()
{
    Started s;
    QVERIFY(s.ok);
    auto *model = new QStandardItemModel(s.window.get());
    // The spaces around the node's text must not appear in the hint, which is compared with the
    // bare word.
    model->appendRow(new QStandardItem(QStringLiteral(" باغ ")));
    model->appendRow(new QStandardItem(QStringLiteral("خاک")));
    s.window->sidePanel().MainTree->setModel(model);
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    QLabel *hint = s.window->sidePanel().TreeHint;
    QVERIFY(hint);
    // The point is in the coordinates of the tree's viewport, as mouse moves over the tree report
    // it.
    const QPoint first = s.window->sidePanel().MainTree->visualRect(model->index(0, 0)).center();
    const QPoint second = s.window->sidePanel().MainTree->visualRect(model->index(1, 0)).center();

    s.skin->treeHint().MainTreeMouseMove({}, first.x(), first.y());
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("باغ"));
    QCOMPARE(s.skin->treeHint().LastHintText, QStringLiteral("باغ"));
    s.skin->treeHint().MainTreeMouseLeave();
    QVERIFY(!hint->isVisible());
    // The node is the one last shown, so coming back to it after leaving shows nothing. Another
    // node has to be hinted before this one is again.
    s.skin->treeHint().MainTreeMouseMove({}, first.x(), first.y());
    QVERIFY(!hint->isVisible());
    s.skin->treeHint().MainTreeMouseMove({}, second.x(), second.y());
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("خاک"));
    // Through real mouse moves on the tree as well.
    QTest::mouseMove(s.window->sidePanel().MainTree->viewport(), first);
    // The second node was the last one hinted, so the first may show its hint again. The moves
    // come through the event loop, hence the repeated check.
    QTRY_COMPARE(hint->text(), QStringLiteral("باغ"));
}

void TestSkinWindow::aboutAndAddress()
{
    Started s;
    QVERIFY(s.ok);
    // Just the folder is made. No program has to be in it, because the replaced call only notes
    // the path.
    QDir().mkpath(s.fixture.path(QStringLiteral("DataCd")));
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAABOUTCD"));
    // Cleaning both paths removes doubled separators and dots, so two spellings of the same place
    // compare equal.
    QCOMPARE(QDir::cleanPath(s.calls.program),
             QDir::cleanPath(s.fixture.path(QStringLiteral("DataCd/About.exe"))));
    QCOMPARE(QDir::cleanPath(s.calls.folder),
             QDir::cleanPath(s.fixture.path(QStringLiteral("DataCd"))));
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAABOUT"));
    QVERIFY(s.calls.program.endsWith(QLatin1String("Data/About.exe")));

    // A button opens its own hint; a movie's word has no address to open.
    TLumoImageEx *go = s.button(int(CommandId::GoURL));
    // For a button the address is its tooltip, which is set here in place of a hint from the
    // template.
    go->setToolTip(QStringLiteral("https://example.org/"));
    QTest::mouseClick(go, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(s.calls.addresses, QStringList{QStringLiteral("https://example.org/")});
    s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAGOURL"));
    // The size is still 1 from the click, so the movie's word opened nothing.
    QCOMPARE(s.calls.addresses.size(), 1);
}

namespace {
// A movie of three frames as some tools write it: without the End tag at the end.
QString movieWithoutEndTag(const SkinFixture &f, const QString &name)
{
    QByteArray movie = vd::swf::commandAfterFrames(3, QStringLiteral("NOTHING"));
    // The End tag of a movie has code 0 and no content and takes two bytes, so this removes just
    // that tag.
    movie.chop(2);
    // The header holds the length of the file as a little-endian 32-bit number at offset 4, after
    // the signature and the version byte. It has to match the shortened data, or the file would be
    // broken in a second way.
    qToLittleEndian<quint32>(quint32(movie.size()), movie.data() + 4);
    QDir().mkpath(f.path(QStringLiteral("Template")));
    QFile file(f.path(QStringLiteral("Template/") + name));
    file.open(QIODevice::WriteOnly);
    file.write(movie);
    return QStringLiteral("Template\\") + name;
}
} // namespace

void TestSkinWindow::sizesFromTheDataAreClamped()
{
    // The rows go into template 7 before the reader opens the database. The reader still starts
    // with template 1, so the extreme sizes are met during an ordinary switch.
    Started s(1, 1, [](SkinFixture &f) {
        using R = SkinFixture::Row;
        R window;
        window.cod = 7;
        window.row = 1;
        window.kind = KindWindow;
        window.bigWidth = window.bigHeight = 2000000000;
        f.add(window);
        // A 1 x 1 picture tiled over INT_MAX squared.
        R tiled;
        tiled.cod = 7;
        tiled.row = 2;
        tiled.kind = KindPicture;
        tiled.left = 5;
        tiled.top = 5;
        tiled.bigWidth = tiled.bigHeight = 2147483647;
        tiled.tile = QStringLiteral("1");
        tiled.file = f.picture(QStringLiteral("dot.png"), kCorner, QSize(1, 1));
        f.add(tiled);
        R track;
        track.cod = 7;
        track.row = 3;
        track.kind = KindVolumeThumb;
        track.deltaW = 2147483647;
        track.file = f.picture(QStringLiteral("thumb7.png"), kBack);
        f.add(track);
        f.link(1, 7);
    });
    QVERIFY(s.ok);

    s.window->state().ActiveInterfaceCod = 7;
    s.skin->TimerChangeTemplateTimer();
    QCOMPARE(s.skin->builtInterfaceCod(), 7);
    QVERIFY(s.window->width() <= 16384 && s.window->height() <= 16384);
    QVERIFY(s.window->width() >= 1 && s.window->height() >= 1);
    // The window row makes no image, so the tiled picture has position 1.
    TLumoImageEx *img = s.skin->TemplateImages[1];
    QVERIFY(img);
    // Square as declared, within what one picture may hold.
    QCOMPARE(img->width(), img->height());
    QVERIFY(std::int64_t(img->width()) * img->height() <=
            vd::ui::picturePixelBudget(QGuiApplication::primaryScreen()->size()));
    // The tiles cover what the desktop can show of the image, not all of it.
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    QVERIFY(img->Picture().width() <= desktop.width());
    QVERIFY(img->Picture().height() <= desktop.height());
    QCOMPARE(img->Picture().toImage().pixelColor(0, 0), kCorner);
    QVERIFY(s.skin->VolumeDeltaW <= 16384);
    // This places the thumb along its travel. With the travel as declared it would end up far
    // outside anything a window can show.
    s.skin->PlaceMaximisedThumbs();
    QVERIFY(s.skin->VolumeThumb->x() <= 16384);
}

// A template that declares its window, every button look and a movie thousands of
// pixels a side, with pictures larger than the screen, starts within the budgets: no
// picture, movie or window beyond one picture's, all of them within the template's, and
// the buttons still show their pictures.
void TestSkinWindow::hugeDeclarationsStayWithinThePixelBudgets()
{
    Started s(1, 1, [](SkinFixture &f) {
        using R = SkinFixture::Row;
        R window;
        window.cod = 7;
        window.row = 1;
        window.kind = KindWindow;
        window.bigWidth = window.bigHeight = 2000000000;
        f.add(window);
        // The looks all share this one picture of 9,000,000 pixels, so it matters whether it is
        // decoded once or once for each of them.
        const QString big = f.picture(QStringLiteral("big.png"), kCorner, QSize(3000, 3000));
        int row = 1;
        for (int c = 0; c < kCommandCount; ++c)
            for (int state = 0; state < 4; ++state) {
                R r;
                r.cod = 7;
                r.row = ++row;
                r.kind = KindButtonLook;
                r.command = c;
                r.state = state;
                r.left = 8 * c;
                r.top = 5;
                // Each look asks for 400,000,000 pixels on its own. The limit for one picture and
                // the limit for the whole template both have to act.
                r.width = r.height = 20000;
                r.file = big;
                f.add(r);
            }
        R movie;
        movie.cod = 7;
        movie.row = ++row;
        movie.kind = KindFlash;
        movie.bigWidth = movie.bigHeight = 2000000000;
        movie.file = movieWithoutEndTag(f, QStringLiteral("huge.swf"));
        f.add(movie);
        f.link(1, 7);
    });
    QVERIFY(s.ok);
    s.window->state().ActiveInterfaceCod = 7;
    s.skin->TimerChangeTemplateTimer();
    QCOMPARE(s.skin->builtInterfaceCod(), 7);

    const std::int64_t perPicture =
        vd::ui::picturePixelBudget(QGuiApplication::primaryScreen()->size());
    const auto area = [](QSize size) { return std::int64_t(size.width()) * size.height(); };
    QVERIFY(area(s.window->size()) <= perPicture);
    // Two totals are kept: shown adds up the sizes of the widgets and decoded the pixels of the
    // pictures behind them. Either could exceed the budget without the other.
    std::int64_t shown = 0, decoded = 0;
    QSet<qint64> pictures;
    QSet<int> rows; // a button's hidden copy of its normal look is that row once more
    for (int i = 1; i <= s.skin->TemplateImageCount; ++i) {
        const TLumoImageEx *img = s.skin->TemplateImages[std::size_t(i)];
        QVERIFY(img);
        QVERIFY(area(img->size()) <= perPicture);
        QVERIFY(area(img->Picture().size()) <= perPicture);
        // The tag holds the row number, which a button shares with its hidden copy, so the pair is
        // added once.
        if (!rows.contains(img->property("Tag").toInt())) {
            rows.insert(img->property("Tag").toInt());
            shown += area(img->size());
        }
        // Pixmaps that share their data have the same cache key, so a picture used by many images
        // counts once.
        if (!pictures.contains(img->Picture().cacheKey())) {
            pictures.insert(img->Picture().cacheKey());
            decoded += area(img->Picture().size());
        }
    }
    // Each command has four rows, one per state, and the normal state makes two images: 4 + 1 = 5.
    QCOMPARE(s.skin->TemplateImageCount, kCommandCount * 5);
    for (int i = 1; i <= s.skin->TemplateFlashCount; ++i)
        if (const auto *m = s.skin->TemplateFlashes[std::size_t(i)].data())
            shown += area(m->size());
    QCOMPARE(s.skin->TemplateFlashCount, 1);
    QVERIFY(shown <= vd::ui::kTemplatePixelBudget);
    QVERIFY(decoded <= vd::ui::kTemplatePixelBudget);

    TLumoImageEx *button = s.button(int(CommandId::Back));
    QVERIFY(button && !button->size().isEmpty());
    // Only a 4 x 4 corner is drawn, which is enough to see the colour and avoids a picture of the
    // whole button.
    QCOMPARE(button->grab(QRect(0, 0, 4, 4)).toImage().pixelColor(1, 1), kCorner);
}

void TestSkinWindow::readingAreaFollowsTheWindow()
{
    Started s;
    QVERIFY(s.ok);
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    QCOMPARE(s.skin->readingArea(), QRect(0, 40, 800, 520));
    // The area keeps the room the template leaves around it: 40 above, 40 below.
    s.window->resize(1000, 700);
    // The height is 700 - 40 - 40 = 620, and the width follows the window because the area fills
    // it from side to side.
    QTRY_COMPARE(s.skin->readingArea(), QRect(0, 40, 1000, 620));
    QCOMPARE(s.window->sidePanel().PanelmyPageControl->geometry().right(), 999);
    QCOMPARE(s.window->pageArea().PanelMain->height(), 620);
    // Going back must give the first rectangle again, which shows that the margins are not worked
    // out anew from an already changed area.
    s.window->resize(800, 600);
    QTRY_COMPARE(s.skin->readingArea(), QRect(0, 40, 800, 520));
}

void TestSkinWindow::moviesKeepTheirStackingAndBrokenOnesGo()
{
    Started s(1, 1, [](SkinFixture &f) {
        using R = SkinFixture::Row;
        int row = 0;
        auto add = [&](R r) {
            r.cod = 8;
            r.row = ++row;
            f.add(r);
        };
        R picture;
        picture.kind = KindPicture;
        picture.file = f.picture(QStringLiteral("p8.png"), kPlain);
        add(picture);
        R back;
        back.kind = KindFlash;
        back.width = 100;
        back.height = 80;
        // The flag puts this movie below the page panel. The front movie leaves it at its default
        // and lies above.
        back.backOrForward = 1;
        back.file = movieWithoutEndTag(f, QStringLiteral("back.swf"));
        add(back);
        R front;
        front.kind = KindFlash;
        front.left = 200;
        front.width = 100;
        front.height = 80;
        front.file = movieWithoutEndTag(f, QStringLiteral("front.swf"));
        add(front);
        R broken;
        broken.kind = KindFlash;
        broken.left = 400;
        broken.file = QStringLiteral("Template\\broken.swf");
        {
            QFile file(f.path(QStringLiteral("Template/broken.swf")));
            file.open(QIODevice::WriteOnly);
            // The data begins with the signature and version byte of a movie, but what follows is
            // none, so a look at the first bytes alone does not reveal it.
            file.write("FWS\x08 this is not a movie");
        }
        add(broken);
        R broken2 = broken;
        broken2.left = 500;
        // The second row names the same broken file, and still one message in all is expected.
        add(broken2);
        f.link(1, 8);
    });
    QVERIFY(s.ok);

    s.window->state().ActiveInterfaceCod = 8;
    s.skin->TimerChangeTemplateTimer();
    // The template goes on without the movies the player cannot take, and says so once.
    QCOMPARE(s.skin->builtInterfaceCod(), 8);
    QCOMPARE(s.messages.size(), 1);
    QVERIFY(s.messages.first().contains(QLatin1String("broken.swf")));
    // Movies are named by their position, and the two good rows come first. The broken ones would
    // have been flash3 and flash4.
    QWidget *backMovie = s.window->findChild<QWidget *>(QStringLiteral("flash1"));
    QWidget *frontMovie = s.window->findChild<QWidget *>(QStringLiteral("flash2"));
    QVERIFY(backMovie);
    QVERIFY(frontMovie);
    QVERIFY(!s.window->findChild<QWidget *>(QStringLiteral("flash3")));

    // A QVERIFY that fails in here leaves only the lambda, but the failure is still recorded and
    // the test is reported as failed.
    auto check = [&] {
        const QObjectList children = s.window->children();
        const qsizetype panel = children.indexOf(s.window->pageArea().PanelMain);
        QVERIFY(children.indexOf(backMovie) < panel);
        QVERIFY(children.indexOf(s.skin->TemplateImages[1]) < children.indexOf(backMovie));
        QVERIFY(children.indexOf(frontMovie) > panel);
    };
    check();
    // Restacking (a maximised window, a template switch) keeps it.
    s.skin->PlaceMaximisedThumbs();
    check();
}

void TestSkinWindow::sideTabHidesTheTreeHint()
{
    Started s;
    QVERIFY(s.ok);
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    // The hint is shown directly, with no tree node needed, since the test is about what hides it.
    s.skin->treeHint().ShowToolTip(QStringLiteral("باغ"), 0, 0);
    QVERIFY(s.window->sidePanel().TreeHint->isVisible());
    // With a single tab the index below would stay the same, and no change of tab would happen.
    QVERIFY(s.window->sidePanel().myPageControl->count() > 1);
    // The remainder leads from the last tab back to the first, so the new index exists whichever
    // tab is open.
    s.window->sidePanel().myPageControl->setCurrentIndex(
        (s.window->sidePanel().myPageControl->currentIndex() + 1) %
        s.window->sidePanel().myPageControl->count());
    QVERIFY(!s.window->sidePanel().TreeHint->isVisible());
}

void TestSkinWindow::noTotalTimePanelWithoutItsRow()
{
    Started s(1, 1, [](SkinFixture &f) {
        SkinFixture::Row total;
        total.cod = 3;
        // Template 3 already has its button in row 1, so the panel takes row 2.
        total.row = 2;
        total.kind = KindTotalTime;
        total.left = 500;
        total.top = 570;
        total.width = 80;
        f.add(total);
    });
    QVERIFY(s.ok);
    s.window->show();
    // Something showed the panel before any template placed it; a template without its
    // row does not leave it at 0,0.
    s.skin->TimerMediaKol->show();
    // The active template is still 1, which has no total time row, so this rebuild has to hide the
    // panel.
    s.skin->TimerChangeTemplateTimer();
    QVERIFY(!s.skin->TimerMediaKol->isVisible());

    s.window->state().ActiveInterfaceCod = 3;
    s.skin->TimerChangeTemplateTimer();
    QVERIFY(s.skin->TimerMediaKol->isVisible());
    QCOMPARE(s.skin->TimerMediaKol->pos(), QPoint(500, 570));
}

void TestSkinWindow::missingTemplateNumberSaidOnce()
{
    Started s;
    QVERIFY(s.ok);
    // Each round sets 12, fails to build it and goes back to 1, so the next round starts from the
    // same state.
    for (int k = 0; k < 3; ++k) {
        s.skin->FlashFSCommand(s.window.get(), QStringLiteral("VELLAINTERFACENO12"));
        s.skin->TimerChangeTemplateTimer();
        QCOMPARE(s.window->state().ActiveInterfaceCod, 1);
    }
    // Three refusals of the same number give one message. A movie that keeps sending the word
    // would otherwise bring up the same box again and again.
    QCOMPARE(s.messages.size(), 1);
    QVERIFY(s.messages.first().contains(QLatin1String("12")));
    QCOMPARE(s.skin->builtInterfaceCod(), 1);
}

VD_TEST_MAIN(TestSkinWindow)
#include "tst_skin_window.moc"
