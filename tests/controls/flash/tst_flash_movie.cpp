// TShockwaveFlashEx with the real player: movies written by the SWF writer play in Ruffle
// inside the web engine. One control is reused by most cases, as engine start-ups are slow.

#include "VdTest.h"

#include "controls/flash/MovieVolume.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "platform/web/MoviePlayer.h"
#include "platform/web/WebEnvironment.h"
#include "swfwriter/SwfWriter.h"

#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWheelEvent>

using vd::flash::TShockwaveFlashEx;
using namespace vd::swf;

namespace {

constexpr int kLoadTimeout = 60000;
// Pictures arrive from another process: on a busy machine a frame can take seconds.
constexpr int kDrawTimeout = 30000;

bool isRed(QColor c)
{
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

bool isBlue(QColor c)
{
    return c.blue() > 200 && c.red() < 80 && c.green() < 80;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

// The colour the control's parent paints behind it.
const QColor kBehind(0x20, 0xb0, 0x40);

// Witnesses kept by the player page for the tests: the wheel events it has dispatched (the
// marker that settle() sends after other input) and its animation frames, which are the
// clock the player itself runs its movie frames on. Put in place again by every script,
// since the control may make a new page.
const char kProbe[] = R"(if (!window.vdProbe) {
  window.vdProbe = {wheels: 0, frames: 0, time: 0};
  addEventListener('wheel', e => { if (e.deltaX || e.deltaY) ++vdProbe.wheels; },
                   {capture: true, passive: true});
  const tick = t => { ++vdProbe.frames; vdProbe.time = t; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
}
)";

} // namespace

class TestFlashMovie : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void commandReachesTheEvent_data();
    void commandReachesTheEvent();
    void mouseSequences_data();
    void mouseSequences();
    void disabledControlTakesNoInput();
    void movieMenuStaysClosedWithMenuOff();
    void zoomIsAbsoluteAndZeroResets();
    void loopOnAndOff();
    void stopAndPlay();
    void exactFitFillsTheControl();
    void transparentMovieShowsTheWindowBehind_data();
    void transparentMovieShowsTheWindowBehind();
    void volumeReachesThePlayer();
    void missingAndCorruptFilesStartNothing_data();
    void missingAndCorruptFilesStartNothing();
    void brokenFileReplacesAShownMovieWithNothing();
    void playerPageReachesNoNetwork();
    void demoMoviesPlay();

    void cleanupTestCase();

private:
    QString write(const QString &name, const QByteArray &movie);
    bool show(const QString &path);
    QWidget *input() const;
    QVariant js(const QString &script);
    QVariant probe(const QString &expression);
    bool settle();
    bool playerFrames(int frames, qreal frameRate);
    QStringList commands();
    int redWidth();
    bool step(const QString &s);

    QTemporaryDir m_dir;
    QWidget *m_host = nullptr; // the window behind the control, painted kBehind
    TShockwaveFlashEx *m_flash = nullptr;
    QSignalSpy *m_commands = nullptr;
    QPoint m_pointer;                       // where the last mouse event of step() was
    Qt::MouseButtons m_held = Qt::NoButton; // the buttons step() holds down
    QString m_button, m_frames, m_square, m_stretch;
};

QString TestFlashMovie::write(const QString &name, const QByteArray &movie)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(movie) != movie.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Sets a movie on the shared control and waits until the player has opened it.
bool TestFlashMovie::show(const QString &path)
{
    QSignalSpy opened(m_flash, &TShockwaveFlashEx::movieOpened);
    if (!m_flash->setMovie(path))
        return false;
    if (!opened.wait(kLoadTimeout))
        return false;
    // The engine's input widget exists once the page has rendered.
    return QTest::qWaitFor([this] { return input() != nullptr; }, kLoadTimeout);
}

QWidget *TestFlashMovie::input() const
{
    return m_flash->player() ? m_flash->player()->focusProxy() : nullptr;
}

QVariant TestFlashMovie::js(const QString &script)
{
    QVariant out;
    bool done = false;
    m_flash->player()->page()->runJavaScript(script, [&](const QVariant &v) {
        out = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("script did not answer: %s", qPrintable(script));
    return out;
}

// The page's probe (installed if need be), then the expression's value.
QVariant TestFlashMovie::probe(const QString &expression)
{
    return js(QLatin1String(kProbe) + expression);
}

// Waits until the page has handled all input sent to the control so far and the player
// has run two frames of its own since. A wheel event goes to the engine behind that input:
// the engine hands a page its input events in order, so once the page has dispatched the
// wheel it has dispatched (and the player handled) everything before it. Every command the
// page sent meanwhile travels ahead of the answer to the last script, so it has been
// received too. The wheel goes straight to the engine's widget, past the control's filter
// and an open pop-up menu (which drops wheel events); a wheel means nothing to the test
// movies. A disabled widget takes no wheel either: call this with the control enabled.
bool TestFlashMovie::settle()
{
    QWidget *w = input();
    if (!w)
        return false;
    const int wheels = probe(QStringLiteral("vdProbe.wheels")).toInt();
    const QPoint at = m_pointer.isNull() ? QPoint(20, 30) : m_pointer;
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), m_held, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    static_cast<QObject *>(w)->event(&wheel);
    if (!QTest::qWaitFor([&] { return probe(QStringLiteral("vdProbe.wheels")).toInt() > wheels; },
                         30000))
        return false;
    const int frame = probe(QStringLiteral("vdProbe.frames")).toInt();
    return QTest::qWaitFor(
        [&] { return probe(QStringLiteral("vdProbe.frames")).toInt() >= frame + 2; }, 30000);
}

// Waits until the player's clock has moved on by `frames` frames of a movie at frameRate:
// as many animation frames of the page, spanning as much time, from now. The player runs
// its movie on these frames, so a playing movie would have shown that many frames, and any
// command it sent meanwhile has been received (see settle()).
bool TestFlashMovie::playerFrames(int frames, qreal frameRate)
{
    const QVariantMap start =
        probe(QStringLiteral("({frames: vdProbe.frames, time: vdProbe.time})")).toMap();
    const int until = start.value("frames").toInt() + frames;
    const double after = start.value("time").toDouble() + frames * 1000.0 / frameRate;
    return QTest::qWaitFor(
        [&] {
            const QVariantMap now =
                probe(QStringLiteral("({frames: vdProbe.frames, time: vdProbe.time})")).toMap();
            return now.value("frames").toInt() >= until && now.value("time").toDouble() >= after;
        },
        kDrawTimeout);
}

// The FSCommands received so far (and not taken before), as "command:args".
QStringList TestFlashMovie::commands()
{
    QStringList out;
    for (const QList<QVariant> &c : std::as_const(*m_commands))
        out << c.at(1).toString() + u':' + c.at(2).toString();
    m_commands->clear();
    return out;
}

int TestFlashMovie::redWidth()
{
    const QImage img = m_flash->grab().toImage();
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        n += isRed(img.pixelColor(x, img.height() / 2)) ? 1 : 0;
    return n;
}

void TestFlashMovie::initTestCase()
{
    QVERIFY(m_dir.isValid());
    {
        // A button over the whole stage; it reports press, release and the key 'a'.
        MovieWriter m({200, 200}, 24, Qt::white);
        const int up = m.defineRect({0, 0, 200, 200}, QColor(0x30, 0x60, 0x90));
        ButtonAction press{ButtonAction::Press, 0, Actions().fsCommand("press")};
        ButtonAction release{ButtonAction::Release, 0, Actions().fsCommand("release")};
        ButtonAction key{ButtonAction::KeyPress, 'a', Actions().fsCommand("key")};
        m.place(m.defineButton(up, {press, release, key}), 1);
        m.doAction(Actions().stop());
        m.showFrame();
        m_button = write("button.swf", m.finish());
    }
    {
        MovieWriter m({100, 100}, 24, Qt::white);
        for (int i = 1; i <= 3; ++i) {
            m.doAction(Actions().fsCommand("frame", QString::number(i)));
            m.showFrame();
        }
        m_frames = write("frames.swf", m.finish(true));
    }
    {
        MovieWriter m({300, 300}, 24, Qt::white);
        m.place(m.defineRect({120, 120, 60, 60}, Qt::red), 1);
        m.showFrame();
        m_square = write("square.swf", m.finish());
    }
    {
        MovieWriter m({200, 100}, 24, Qt::blue);
        m.place(m.defineRect({0, 0, 200, 100}, Qt::red), 1);
        m.showFrame();
        m_stretch = write("stretch.swf", m.finish());
    }
    m_host = new QWidget;
    m_host->setAutoFillBackground(true);
    QPalette behind = m_host->palette();
    behind.setColor(QPalette::Window, kBehind);
    m_host->setPalette(behind);
    m_host->resize(300, 300);
    m_host->move(0, 0);
    m_flash = new TShockwaveFlashEx(m_host);
    m_flash->setGeometry(0, 0, 300, 300);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    m_commands = new QSignalSpy(m_flash, &TShockwaveFlashEx::OnFSCommand);
}

void TestFlashMovie::cleanupTestCase()
{
    delete m_commands;
    delete m_host;
}

void TestFlashMovie::commandReachesTheEvent_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("args");
    QTest::newRow("logo quit") << "QUIT"
                               << "";
    QTest::newRow("exit with argument") << "EXIT"
                                        << "now";
    QTest::newRow("command word") << "VELLANEXT"
                                  << "";
    QTest::newRow("spaces kept") << "  vellaBack "
                                 << "a b";
    QTest::newRow("persian argument") << "VELLAHOME" << QStringLiteral("صفحه اول");
}

void TestFlashMovie::commandReachesTheEvent()
{
    QFETCH(QString, command);
    QFETCH(QString, args);
    const QString path = write(QStringLiteral("command%1.swf").arg(QTest::currentDataTag()),
                               commandAfterFrames(4, command, args, {120, 90}, 30));
    m_commands->clear();
    QVERIFY(m_flash->setMovie(path));
    QVERIFY(m_commands->wait(kLoadTimeout));
    const QList<QVariant> first = m_commands->first();
    QCOMPARE(first.at(0).value<QObject *>(), m_flash);
    QCOMPARE(first.at(1).toString(), command);
    QCOMPARE(first.at(2).toString(), args);
    // The movie stops on its last frame: the command comes once. Had it gone on, three
    // times its length later it would have sent the command twice more.
    QVERIFY(playerFrames(3 * 4, 30));
    QCOMPARE(commands().size(), 1);
}

// One step of mouse input. The player handles input on its own frames: with the control
// enabled, the step returns once the page has handled it and the player has run two frames
// since. A disabled control passes nothing on to wait for.
bool TestFlashMovie::step(const QString &s)
{
    QWidget *w = input();
    if (!w)
        return false;
    const QPoint at(20, 30), outside(350, 30);
    if (s == u"move") {
        // Two moves: a move to where the pointer already is would not be delivered.
        QTest::mouseMove(w, at + QPoint(1, 1));
        QTest::mouseMove(w, at);
        m_pointer = at;
    } else if (s == u"ldown") {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        m_held |= Qt::LeftButton;
    } else if (s == u"lup") {
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        m_held &= ~Qt::LeftButton;
    } else if (s == u"rdown") {
        QTest::mousePress(w, Qt::RightButton, {}, at);
        m_held |= Qt::RightButton;
    } else if (s == u"rup") {
        QTest::mouseRelease(w, Qt::RightButton, {}, at);
        m_held &= ~Qt::RightButton;
    } else if (s == u"leave") {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    } else if (s == u"dragout") {
        QMouseEvent e(QEvent::MouseMove, outside, w->mapToGlobal(outside), Qt::NoButton,
                      Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &e);
    } else if (s == u"lupout") {
        QTest::mouseRelease(w, Qt::LeftButton, {}, outside);
        m_held &= ~Qt::LeftButton;
    } else if (s == u"rupout") {
        QTest::mouseRelease(w, Qt::RightButton, {}, outside);
        m_held &= ~Qt::RightButton;
    }
    return !m_flash->isEnabled() || settle();
}

void TestFlashMovie::mouseSequences_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("popup");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("popupShown");
    QTest::addColumn<QString>("movieSaw"); // the movie's button events, in order

    QTest::newRow("down, up: click")
        << "move ldown lup" << true << false << false << 1 << 1 << 1 << false << "press release";
    QTest::newRow("down, leave, up: no click")
        << "move ldown leave lup" << true << false << false << 1 << 1 << 0 << false << "*";
    QTest::newRow("down, drag off, release off: no click")
        << "move ldown dragout lupout" << true << false << false << 1 << 0 << 0 << false << "*";
    QTest::newRow("right down, left up: click")
        << "move rdown lup" << true << false << false << 0 << 1 << 1 << false << "*";
    QTest::newRow("right up with Menu off: own popup")
        << "move rdown rup" << false << true << false << 0 << 0 << 0 << true << "";
    QTest::newRow("LockMouseClick: events but no release for the movie")
        << "move ldown lup" << true << false << true << 1 << 1 << 1 << false << "press";
}

void TestFlashMovie::mouseSequences()
{
    QFETCH(QString, steps);
    QFETCH(bool, menu);
    QFETCH(bool, popup);
    QFETCH(bool, lock);
    QFETCH(int, downs);
    QFETCH(int, ups);
    QFETCH(int, clicks);
    QFETCH(bool, popupShown);
    QFETCH(QString, movieSaw);

    QVERIFY(show(m_button));
    QMenu menuWidget;
    menuWidget.addAction(QStringLiteral("item"));
    m_flash->setMenu(menu);
    m_flash->setPopupMenu(popup ? &menuWidget : nullptr);
    m_flash->setLockMouseClick(lock);
    QSignalSpy down(m_flash, &TShockwaveFlashEx::OnMouseDown);
    QSignalSpy up(m_flash, &TShockwaveFlashEx::OnMouseUp);
    QSignalSpy click(m_flash, &TShockwaveFlashEx::OnClick);
    QSignalSpy move(m_flash, &TShockwaveFlashEx::OnMouseMove);
    m_commands->clear();

    // Each step waits until the page has handled it: the commands it caused are all in.
    for (const QString &s : steps.split(u' '))
        QVERIFY2(step(s), qPrintable(s));
    QStringList saw;
    for (const QString &c : commands())
        saw << c.section(u':', 0, 0);

    QCOMPARE(down.size(), downs);
    QCOMPARE(up.size(), ups);
    QCOMPARE(click.size(), clicks);
    QVERIFY(move.size() >= 1);
    QCOMPARE(move.last().at(2).toInt(), 20);
    QCOMPARE(move.last().at(3).toInt(), 30);
    if (downs) {
        QCOMPARE(down.first().at(0).value<QObject *>(), m_flash);
        QCOMPARE(down.first().at(1).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(down.first().at(2).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers());
        QCOMPARE(down.first().at(3).toInt(), 20);
        QCOMPARE(down.first().at(4).toInt(), 30);
    }
    QCOMPARE(menuWidget.isVisible(), popupShown);
    if (popupShown)
        QCOMPARE(menuWidget.pos(), m_flash->mapToGlobal(QPoint(20, 30)));
    if (movieSaw != u"*")
        QCOMPARE(saw.join(u' '), movieSaw);
    QVERIFY(!js("vdPlayer.state().menuOpen").toBool());
    menuWidget.close();
    m_flash->setMenu(true);
    m_flash->setPopupMenu(nullptr);
    m_flash->setLockMouseClick(false);
    // A release the movie never saw would leave its button held for the next case.
    QVERIFY(step("lupout"));
    QVERIFY(step("rupout"));
    QVERIFY(step("leave"));
}

void TestFlashMovie::disabledControlTakesNoInput()
{
    QVERIFY(show(m_button));
    // Enabled, the movie gets clicks and keys.
    QVERIFY(step("move"));
    QVERIFY(step("ldown"));
    QVERIFY(step("lup"));
    QTest::keyClick(input(), Qt::Key_A);
    QVERIFY(settle());
    QStringList saw = commands();
    QVERIFY2(saw.contains("press:") && saw.contains("release:"), qPrintable(saw.join(',')));
    const bool keysReachMovie = saw.contains("key:");

    m_flash->setEnabled(false);
    QSignalSpy down(m_flash, &TShockwaveFlashEx::OnMouseDown);
    QSignalSpy click(m_flash, &TShockwaveFlashEx::OnClick);
    QSignalSpy move(m_flash, &TShockwaveFlashEx::OnMouseMove);
    QVERIFY(step("move"));
    QVERIFY(step("ldown"));
    QVERIFY(step("lup"));
    QTest::keyClick(input(), Qt::Key_A);
    // Enabled again, the marker of settle() reaches the page behind whatever of the input
    // above got through: the movie has handled all of it by then.
    m_flash->setEnabled(true);
    QVERIFY(settle());
    QCOMPARE(commands(), QStringList());
    QCOMPARE(down.size(), 0);
    QCOMPARE(click.size(), 0);
    QCOMPARE(move.size(), 0);
    if (!keysReachMovie)
        QWARN("the player took no key press in this environment; only mouse input was checked");
}

void TestFlashMovie::movieMenuStaysClosedWithMenuOff()
{
    // With Menu on, the right click opens the movie's own menu (so the check below can see
    // it); with Menu off it never does.
    QVERIFY(show(m_button));
    m_flash->setMenu(true);
    QVERIFY(step("move"));
    QVERIFY(step("rdown"));
    QVERIFY(step("rup"));
    QTRY_VERIFY_WITH_TIMEOUT(js("vdPlayer.state().menuOpen").toBool(), 5000);

    QVERIFY(show(m_button));
    m_flash->setMenu(false);
    QVERIFY(step("move"));
    QVERIFY(step("rdown"));
    QVERIFY(step("rup"));
    // The page has handled the right click and the player has run two frames since: with
    // Menu on its menu was open by then.
    QVERIFY(!js("vdPlayer.state().menuOpen").toBool());
    m_flash->setMenu(true);
}

void TestFlashMovie::zoomIsAbsoluteAndZeroResets()
{
    m_flash->zoom(0);
    QVERIFY(show(m_square));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(redWidth() - 60) <= 3, kDrawTimeout);
    m_flash->zoom(2);
    QCOMPARE(m_flash->zoomLevel(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(redWidth() - 120) <= 4, kDrawTimeout);
    m_flash->zoom(3); // three times the fitted size, not 2 x 3
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(redWidth() - 180) <= 4, kDrawTimeout);
    m_flash->zoom(0);
    QCOMPARE(m_flash->zoomLevel(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(redWidth() - 60) <= 3, kDrawTimeout);
    m_flash->zoom(-2); // what a zoomed-out page asks for
    QCOMPARE(m_flash->zoomLevel(), 1);
    // A zoom set before the movie applies to it.
    m_flash->zoom(2);
    QVERIFY(show(m_square));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(redWidth() - 120) <= 4, kDrawTimeout);
    m_flash->zoom(0);
}

void TestFlashMovie::loopOnAndOff()
{
    m_flash->setLoop(true);
    QVERIFY(show(m_frames));
    QTRY_VERIFY_WITH_TIMEOUT(m_commands->size() >= 4, kDrawTimeout);
    QStringList seen = commands();
    QCOMPARE(seen.mid(0, 4), (QStringList{"frame:1", "frame:2", "frame:3", "frame:1"}));

    m_flash->setLoop(false); // reloads the movie, to play once
    commands();
    QSignalSpy opened(m_flash, &TShockwaveFlashEx::movieOpened);
    QVERIFY(opened.wait(kLoadTimeout));
    // Played to its last frame, then as long again as four plays: a movie that looped
    // would have shown its frames again meanwhile.
    seen.clear();
    QTRY_VERIFY2_WITH_TIMEOUT((seen += commands()).contains("frame:3"), qPrintable(seen.join(',')),
                              kDrawTimeout);
    QVERIFY(playerFrames(4 * 3, 24));
    seen += commands();
    // The looping movie's last frames may still come in after the reload (one of each at
    // most, ahead of the new movie's); a movie that looped again would have shown each
    // frame four more times. Played once, it stays on its last frame.
    seen.removeAll("frame:1");
    QVERIFY2(seen.count("frame:3") >= 1 && seen.count("frame:3") <= 2, qPrintable(seen.join(',')));
    QVERIFY2(seen.count("frame:2") >= 1 && seen.count("frame:2") <= 2, qPrintable(seen.join(',')));
    QCOMPARE(seen.constLast(), QStringLiteral("frame:3"));
    m_flash->setLoop(true);
}

void TestFlashMovie::stopAndPlay()
{
    QVERIFY(show(m_frames));
    QVERIFY(m_commands->wait(10000));
    m_flash->stop();
    QVERIFY(!m_flash->isPlaying());
    // The page runs scripts in order: once this one has answered, the player has stopped,
    // and the commands it sent before are in.
    js(QStringLiteral("0"));
    commands();
    // Stopped, it sends nothing for as long as four plays of the movie.
    QVERIFY(playerFrames(4 * 3, 24));
    QCOMPARE(commands(), QStringList());
    m_flash->play();
    QVERIFY(m_flash->isPlaying());
    QVERIFY(m_commands->wait(5000));
}

void TestFlashMovie::exactFitFillsTheControl()
{
    // A 200 x 100 red stage on blue in a 300 x 300 control: shown whole, it leaves blue
    // above and below; fitted exactly, it covers the control.
    m_flash->setScale("ShowAll");
    QVERIFY(show(m_stretch));
    QTRY_VERIFY_WITH_TIMEOUT(isRed(m_flash->grab().toImage().pixelColor(150, 150)), kDrawTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(isBlue(m_flash->grab().toImage().pixelColor(150, 20)), kDrawTimeout);
    m_flash->setScale("exactfit");
    QCOMPARE(m_flash->scale(), QStringLiteral("ExactFit"));
    QTRY_VERIFY_WITH_TIMEOUT(isRed(m_flash->grab().toImage().pixelColor(150, 20)), kDrawTimeout);
    QVERIFY(isRed(m_flash->grab().toImage().pixelColor(10, 290)));
    m_flash->setScale("ShowAll");
}

void TestFlashMovie::transparentMovieShowsTheWindowBehind_data()
{
    QTest::addColumn<QColor>("stage");  // the movie's background colour
    QTest::addColumn<QColor>("opaque"); // what an opaque movie shows where it draws nothing
    QTest::newRow("no background colour") << QColor(Qt::transparent) << QColor(Qt::white);
    QTest::newRow("blue background") << QColor(Qt::blue) << QColor(Qt::blue);
}

void TestFlashMovie::transparentMovieShowsTheWindowBehind()
{
    QFETCH(QColor, stage);
    QFETCH(QColor, opaque);
    // A 100 x 100 stage shown three times over the 300 x 300 control, a red square in the
    // middle: the corners are empty stage, the centre is the shape.
    MovieWriter m({100, 100}, 24, stage);
    m.place(m.defineRect({40, 40, 20, 20}, Qt::red), 1);
    m.showFrame();
    const QString path = write(QStringLiteral("see-through-%1.swf").arg(stage.alpha()), m.finish());
    const QPoint empty(30, 30), otherEmpty(270, 270), shape(150, 150);
    // One grab per look: the shape and both empty corners must show together, since the
    // page's own background appears before the movie draws, and the previous movie's
    // last picture may linger for a moment after a reload.
    QString seen;
    auto shows = [&](const QColor &around) {
        const QImage image = m_host->grab().toImage();
        const QColor s = image.pixelColor(shape), a = image.pixelColor(empty),
                     b = image.pixelColor(otherEmpty);
        seen = QStringLiteral("shape %1, corners %2 %3").arg(s.name(), a.name(), b.name());
        return isRed(s) && near(a, around) && near(b, around);
    };

    m_flash->setTransparent(true);
    QVERIFY(m_flash->transparent());
    QVERIFY(show(path));
    QTRY_VERIFY2_WITH_TIMEOUT(shows(kBehind), qPrintable(seen), kDrawTimeout);

    m_flash->setTransparent(false); // reloads the movie, opaque
    QSignalSpy opened(m_flash, &TShockwaveFlashEx::movieOpened);
    QVERIFY(opened.wait(kLoadTimeout));
    QTRY_VERIFY2_WITH_TIMEOUT(shows(opaque), qPrintable(seen), kDrawTimeout);
}

void TestFlashMovie::volumeReachesThePlayer()
{
    QVERIFY(show(m_frames));
    m_flash->setVolume(128);
    QTRY_VERIFY(qAbs(js("vdPlayer.state().volume").toDouble() - 128 / 255.0) < 0.01);
    vd::flash::MovieVolume::instance()->setLevel(0); // "MUTE" through the shared volume
    QCOMPARE(m_flash->volume(), 0);
    QTRY_COMPARE(js("vdPlayer.state().volume").toDouble(), 0.0);
    vd::flash::MovieVolume::instance()->setLevel(255);
    QTRY_COMPARE(js("vdPlayer.state().volume").toDouble(), 1.0);
    // A movie loaded later starts at the control's volume.
    m_flash->setVolume(51);
    QVERIFY(show(m_frames));
    QTRY_VERIFY(qAbs(js("vdPlayer.state().volume").toDouble() - 0.2) < 0.01);
    m_flash->setVolume(255);
}

void TestFlashMovie::missingAndCorruptFilesStartNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    const QByteArray good = commandAfterFrames(3);
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a movie") << QByteArray("GIF89a not a movie at all");
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QByteArray bad = commandAfterFrames(3);
    bad[0] = 'C'; // claims zlib, holds none
    QTest::newRow("bad compression") << bad;
}

void TestFlashMovie::missingAndCorruptFilesStartNothing()
{
    QFETCH(QByteArray, content);
    const QString path =
        content.isEmpty()
            ? m_dir.filePath("does-not-exist.swf")
            : write(QStringLiteral("bad-%1.swf").arg(QTest::currentDataTag()), content);
    TShockwaveFlashEx fresh;
    fresh.resize(100, 100);
    fresh.show();
    QSignalSpy failed(&fresh, &TShockwaveFlashEx::movieFailed);
    QVERIFY(!fresh.setMovie(path));
    QCOMPARE(failed.size(), 1);
    QVERIFY(!fresh.hasMovie());
    QVERIFY(fresh.player() == nullptr); // no engine view was made
    fresh.play();
    QVERIFY(!fresh.isPlaying());
    // The control sets its player up later: in a queued call, and once its window shows.
    // The window has shown, and a call queued after it has run: none came.
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    bool queued = false;
    QMetaObject::invokeMethod(
        &fresh, [&queued] { queued = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(queued);
    QVERIFY(fresh.player() == nullptr);
}

void TestFlashMovie::brokenFileReplacesAShownMovieWithNothing()
{
    QVERIFY(show(m_square));
    QTRY_VERIFY_WITH_TIMEOUT(js("vdPlayer.state().hasPlayer").toBool(), 5000);
    const QString bad = write("broken.swf", QByteArray("FWS\x08\xff\x00\x00\x00", 8));
    QSignalSpy failed(m_flash, &TShockwaveFlashEx::movieFailed);
    QVERIFY(!m_flash->setMovie(bad));
    QCOMPARE(failed.size(), 1);
    QVERIFY(!m_flash->hasMovie());
    QTRY_VERIFY_WITH_TIMEOUT(!js("vdPlayer.state().hasPlayer").toBool(), 5000);
}

void TestFlashMovie::playerPageReachesNoNetwork()
{
    QStringList asked; // the request line of each connection, in order
    int connections = 0;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    {
        // The server does answer whoever asks it.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(probe.waitForConnected(5000));
        QVERIFY(server.waitForNewConnection(5000));
        delete server.nextPendingConnection();
    }
    connect(&server, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            ++connections;
            connect(s, &QTcpSocket::readyRead, s, [&asked, s] {
                if (!s->canReadLine())
                    return;
                asked << QString::fromLatin1(s->readLine()).trimmed();
                s->write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });

    MovieWriter m({100, 100}, 24, Qt::white);
    m.doAction(Actions()
                   .getUrl(base + "level.swf", "_level1")
                   .getUrl(base + "page.html", "_self")
                   .getUrl(base + "popup.html", "_blank"));
    m.showFrame();
    m.doAction(Actions().fsCommand("done").stop());
    m.showFrame();
    const QString path = write("network.swf", m.finish());
    m_commands->clear();
    QVERIFY(show(path));
    QStringList seen;
    QTRY_VERIFY2_WITH_TIMEOUT((seen += commands()).contains("done:"), qPrintable(seen.join(',')),
                              kDrawTimeout);
    // The page itself tries every way out, and counts the tries that have ended.
    js(QStringLiteral(
           "window.triesEnded = 0; const ended = () => ++triesEnded;"
           "fetch('%1f').then(ended, ended);"
           "{ const x = new XMLHttpRequest(); x.onloadend = ended; x.open('GET', '%1x'); x.send(); }"
           "{ const i = new Image(); i.onload = i.onerror = ended; i.src = '%1i.png'; }"
           "try { new WebSocket('ws://127.0.0.1:%2/w').onclose = ended; } catch (e) { ended(); }"
           "navigator.sendBeacon('%1b', 'x');"
           "document.body.insertAdjacentHTML('beforeend', '<iframe src=\"%1f.html\"></iframe>');")
           .arg(base)
           .arg(server.serverPort()));
    // The tries that report their end (all but the beacon and the frame, whose blocked
    // load reports nothing) have ended: one that reached the server connected first.
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("triesEnded")).toInt(), 4, kDrawTimeout);
    // A sentinel from a page that may reach the server: the server accepts connections in
    // the order they were made, and the engine sends requests in the order they were made,
    // so once the sentinel is in, whatever the player page sent before it has arrived too.
    QWebEnginePage web(vd::web::browserProfile());
    web.load(QUrl(base + QStringLiteral("sentinel")));
    QTRY_VERIFY_WITH_TIMEOUT(asked.contains(QStringLiteral("GET /sentinel HTTP/1.1")),
                             kDrawTimeout);
    // Nothing but the sentinel (and its icon) reached the server, and every connection
    // carried one of those requests: nothing opened a silent one either.
    QVERIFY2(asked.filter(QRegularExpression(QStringLiteral("^(?!GET /(sentinel|favicon\\.ico) )")))
                 .isEmpty(),
             qPrintable(asked.join(',')));
    QTRY_COMPARE_WITH_TIMEOUT(connections, int(asked.size()), 5000);
    QVERIFY(!server.hasPendingConnections());
    // And the player page is still the player page.
    QCOMPARE(m_flash->player()->url().scheme(), QStringLiteral("vdplayer"));
}

void TestFlashMovie::demoMoviesPlay()
{
    const QString dir = QStringLiteral(VD_BINARY_DIR "/demo-movies/");
    // The logo ends by telling the reader it is done.
    m_commands->clear();
    QVERIFY(show(dir + "logo.swf"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_commands->isEmpty(), kDrawTimeout);
    QCOMPARE(m_commands->first().at(1).toString(), QStringLiteral("QUIT"));
    // The toolbar's first button sends its command word. The 160 x 400 stage is shown at
    // 0.75 in the 300 x 300 control, from x = 90.
    QVERIFY(show(dir + "toolbar.swf"));
    m_commands->clear();
    QWidget *w = input();
    auto clickFirstButton = [&] {
        QTest::mouseMove(w, {151, 21});
        QTest::mouseMove(w, {150, 20});
        m_pointer = {150, 20};
        QTest::mousePress(w, Qt::LeftButton, {}, m_pointer);
        m_held = Qt::LeftButton;
        const bool handled = settle(); // press and release on frames of their own
        QTest::mouseRelease(w, Qt::LeftButton, {}, m_pointer);
        m_held = Qt::NoButton;
        return handled && settle();
    };
    // Opened is reported before the first frame has placed the buttons: click until the
    // first button answers.
    QTRY_VERIFY_WITH_TIMEOUT(clickFirstButton() && !m_commands->isEmpty(), kDrawTimeout);
    m_pointer = {};
    QCOMPARE(m_commands->first().at(1).toString(), QStringLiteral("VELLABACK"));
    for (const char *name : {"loading.swf", "page.swf"})
        QVERIFY2(show(dir + name), name);
}

VD_TEST_MAIN(TestFlashMovie)
#include "tst_flash_movie.moc"
