// TShockwaveFlashEx with the real player: movies written by the SWF writer play in Ruffle
// inside the web engine. One control is reused by most cases, as engine start-ups are slow.

#include "VdTest.h"

#include "controls/flash/MovieVolume.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "platform/web/MoviePlayer.h"
#include "swfwriter/SwfWriter.h"

#include <QFile>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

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
    QStringList commands(int waitMs);
    int redWidth();
    void step(const QString &s);

    QTemporaryDir m_dir;
    QWidget *m_host = nullptr; // the window behind the control, painted kBehind
    TShockwaveFlashEx *m_flash = nullptr;
    QSignalSpy *m_commands = nullptr;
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

// FSCommands received within waitMs, as "command:args".
QStringList TestFlashMovie::commands(int waitMs)
{
    QTest::qWait(waitMs);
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
    // The movie stops on its last frame: the command comes once.
    QCOMPARE(commands(300).size(), 1);
}

void TestFlashMovie::step(const QString &s)
{
    QWidget *w = input();
    const QPoint at(20, 30), outside(350, 30);
    if (s == u"move") {
        // Two moves: a move to where the pointer already is would not be delivered.
        QTest::mouseMove(w, at + QPoint(1, 1));
        QTest::mouseMove(w, at);
    } else if (s == u"ldown")
        QTest::mousePress(w, Qt::LeftButton, {}, at);
    else if (s == u"lup")
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    else if (s == u"rdown")
        QTest::mousePress(w, Qt::RightButton, {}, at);
    else if (s == u"rup")
        QTest::mouseRelease(w, Qt::RightButton, {}, at);
    else if (s == u"leave") {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    } else if (s == u"dragout") {
        QMouseEvent e(QEvent::MouseMove, outside, w->mapToGlobal(outside), Qt::NoButton,
                      Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &e);
    } else if (s == u"lupout")
        QTest::mouseRelease(w, Qt::LeftButton, {}, outside);
    else if (s == u"rupout")
        QTest::mouseRelease(w, Qt::RightButton, {}, outside);
    QTest::qWait(30); // the player handles input on its own frames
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

    for (const QString &s : steps.split(u' '))
        step(s);
    QStringList saw;
    for (const QString &c : commands(700))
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
    step("lupout");
    step("rupout");
    step("leave");
}

void TestFlashMovie::disabledControlTakesNoInput()
{
    QVERIFY(show(m_button));
    // Enabled, the movie gets clicks and keys.
    step("move");
    step("ldown");
    step("lup");
    QTest::keyClick(input(), Qt::Key_A, {}, 30);
    QStringList saw = commands(700);
    QVERIFY2(saw.contains("press:") && saw.contains("release:"), qPrintable(saw.join(',')));
    const bool keysReachMovie = saw.contains("key:");

    m_flash->setEnabled(false);
    QSignalSpy down(m_flash, &TShockwaveFlashEx::OnMouseDown);
    QSignalSpy click(m_flash, &TShockwaveFlashEx::OnClick);
    QSignalSpy move(m_flash, &TShockwaveFlashEx::OnMouseMove);
    step("move");
    step("ldown");
    step("lup");
    QTest::keyClick(input(), Qt::Key_A);
    QCOMPARE(commands(700), QStringList());
    QCOMPARE(down.size(), 0);
    QCOMPARE(click.size(), 0);
    QCOMPARE(move.size(), 0);
    m_flash->setEnabled(true);
    if (!keysReachMovie)
        QWARN("the player took no key press in this environment; only mouse input was checked");
}

void TestFlashMovie::movieMenuStaysClosedWithMenuOff()
{
    // With Menu on, the right click opens the movie's own menu (so the check below can see
    // it); with Menu off it never does.
    QVERIFY(show(m_button));
    m_flash->setMenu(true);
    step("move");
    step("rdown");
    step("rup");
    QTRY_VERIFY_WITH_TIMEOUT(js("vdPlayer.state().menuOpen").toBool(), 5000);

    QVERIFY(show(m_button));
    m_flash->setMenu(false);
    step("move");
    step("rdown");
    step("rup");
    QTest::qWait(500);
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
    QStringList seen = commands(0);
    QCOMPARE(seen.mid(0, 4), (QStringList{"frame:1", "frame:2", "frame:3", "frame:1"}));

    m_flash->setLoop(false); // reloads the movie, to play once
    commands(0);
    QSignalSpy opened(m_flash, &TShockwaveFlashEx::movieOpened);
    QVERIFY(opened.wait(kLoadTimeout));
    QTest::qWait(1500); // 36 frames' time
    seen = commands(0);
    seen.removeAll("frame:1"); // a frame of the looping movie may have come late
    QCOMPARE(seen.count("frame:3"), 1);
    QCOMPARE(seen.count("frame:2"), 1);
    m_flash->setLoop(true);
}

void TestFlashMovie::stopAndPlay()
{
    QVERIFY(show(m_frames));
    QVERIFY(m_commands->wait(10000));
    m_flash->stop();
    QVERIFY(!m_flash->isPlaying());
    commands(300);
    QCOMPARE(commands(800), QStringList());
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
    QTest::qWait(50);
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
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        ++connections;
        delete server.nextPendingConnection();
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
    QTRY_VERIFY2_WITH_TIMEOUT((seen += commands(0)).contains("done:"), qPrintable(seen.join(',')),
                              kDrawTimeout);
    // The page itself tries every way out.
    js(QStringLiteral(
           "fetch('%1f').catch(() => 0);"
           "{ const x = new XMLHttpRequest(); x.open('GET', '%1x'); x.send(); }"
           "new Image().src = '%1i.png';"
           "try { new WebSocket('ws://127.0.0.1:%2/w'); } catch (e) {}"
           "navigator.sendBeacon('%1b', 'x');"
           "document.body.insertAdjacentHTML('beforeend', '<iframe src=\"%1f.html\"></iframe>');")
           .arg(base)
           .arg(server.serverPort()));
    QTest::qWait(2000);
    QCOMPARE(connections, 0);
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
        QTest::mousePress(w, Qt::LeftButton, {}, {150, 20});
        QTest::qWait(50); // press and release on frames of their own
        QTest::mouseRelease(w, Qt::LeftButton, {}, {150, 20});
    };
    // Opened is reported before the first frame has placed the buttons: click until the
    // first button answers.
    QTRY_VERIFY_WITH_TIMEOUT((clickFirstButton(), !m_commands->isEmpty()), 5000);
    QCOMPARE(m_commands->first().at(1).toString(), QStringLiteral("VELLABACK"));
    for (const char *name : {"loading.swf", "page.swf"})
        QVERIFY2(show(dir + name), name);
}

VD_TEST_MAIN(TestFlashMovie)
#include "tst_flash_movie.moc"
