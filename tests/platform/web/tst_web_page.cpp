// The web page viewer with the real engine: library pages render with their pictures,
// styles and scripts through the private scheme and reach neither files nor the network
// (a hostile page tries every route), web addresses show in a profile of their own, a
// clicked link to an address goes to the desktop's browser, no context menu, no way to the
// player's private scheme or its bridge, and a page that never finishes holds nothing up.

#include "VdTest.h"

#include "platform/ui/MessageBox.h"
#include "platform/web/LibraryFiles.h"
#include "platform/web/MoviePlayer.h"
#include "platform/web/WebPageView.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QWebEnginePage>

using vd::web::WebPageView;

namespace {

// The buffer writes straight into bytes, so the array is complete once save returns. RGB32 has no
// transparency, so the colour seen on a page is the one given here.
QByteArray png(QSize size, QColor color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Rendering may shift colours a little, so each channel may differ by up to 39. (225, 20, 10)
// still counts as red, with differences of 30, 20 and 10, while blue is far off in two channels.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

// Answers every request with one PNG (or the page set for a path), and remembers the
// connections and the paths asked for.
class PictureServer : public QTcpServer
{
public:
    // Holds the second word of each request, so "GET /pic.png HTTP/1.1" is kept as /pic.png, with
    // the query if there is one.
    QStringList paths;
    // Counted when a connection is accepted, before anything is read from it. A client that
    // connects and sends nothing therefore makes this number larger than the number of paths.
    int connections = 0;
    // The width of 30 is what webAddressShowsInAProfileOfItsOwn looks for to know that this
    // picture arrived.
    QByteArray body = png({30, 20}, Qt::green);
    QHash<QString, QByteArray> pages;

    // One signal may stand for several waiting connections, so the loop takes them until none is
    // left. Each socket is the context of its own readyRead handler, which ends with the socket.
    PictureServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    const QString path = QString::fromLatin1(request.split(' ').value(1));
                    paths << path;
                    const bool page = pages.contains(path);
                    const QByteArray content = page ? pages.value(path) : body;
                    // Closing after each answer makes the browser open a new connection for the
                    // next request, which lets a test compare the number of connections with the
                    // number of paths.
                    s->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: ") +
                             (page ? "text/html" : "image/png") +
                             "\r\nContent-Length: " + QByteArray::number(content.size()) +
                             "\r\nConnection: close\r\n\r\n" + content);
                    // Bytes still waiting are sent before the socket closes; the disconnected
                    // signal then deletes it.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString address(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
};

// What QDesktopServices was asked to open.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name "open" and passes the address, so neither the
    // name nor the parameter can change without the setUrlHandler call.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void localPageRendersWithPictureAndStyle();
    void pageScriptReadsItsOwnFolder();
    void remoteReferencesAreNotLoaded();
    void hostilePageReadsNothingAndSendsNothing();
    void peerConnectionsOpenNoSocket_data();
    void peerConnectionsOpenNoSocket();
    void clickedLinkToAnAddressOpensTheDesktopBrowser();
    void scriptedClickAfterTheUsersOpensNothingUnconfirmed();
    void webAddressShowsInAProfileOfItsOwn();
    void viewerGoesNowhereElse();
    void rightClickShowsNoMenu();
    void pageCannotReachThePlayerSchemeOrBridge();
    void moviePlayerPageHasNoPeerConnections();
    void pageThatNeverFinishesHoldsNothingUp();
    void cleanupTestCase();

private:
    bool open(const QString &fileOrAddress);
    QVariant js(const QString &script);

    bool writeLibraryFile(const QString &name, const QByteArray &data);
    // Loads a page of the web (a profile where the server may be reached): once the
    // server has seen it, whatever a page shown before it sent has arrived too.
    void sentinel(PictureServer &server);

    QTemporaryDir m_dir;
    QString m_library;
    // Created in initTestCase and deleted in cleanupTestCase; it has no parent that would do so.
    WebPageView *m_view = nullptr;
    QString m_page;
};

// Creates the folders on the way, so that a name such as Data/red.png works in an empty library.
// An existing file of the same name is replaced.
bool TestWebPage::writeLibraryFile(const QString &name, const QByteArray &data)
{
    const QString path = m_library + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A missing request cannot be waited for, so this gives the server something that must arrive.
// Tests call it last and then look at what came before it.
void TestWebPage::sentinel(PictureServer &server)
{
    QVERIFY(m_view->Navigate(server.address(QStringLiteral("/sentinel"))));
    QTRY_VERIFY_WITH_TIMEOUT(server.paths.contains(QStringLiteral("/sentinel")), 30000);
}

// The spy is set up before the navigation starts, so a load that ends quickly is not missed. The
// result is false if the viewer refuses the address, if 30 seconds pass or if the engine reports a
// failed load.
bool TestWebPage::open(const QString &fileOrAddress)
{
    QSignalSpy finished(m_view, &QWebEngineView::loadFinished);
    if (!m_view->Navigate(fileOrAddress))
        return false;
    return finished.wait(30000) && finished.last().at(0).toBool();
}

// The engine answers later through a callback, so the event loop is kept running until the answer
// is in. Without one after 10 seconds the result is an invalid QVariant, which reads as 0 or an
// empty string; the warning tells that apart from a real zero.
QVariant TestWebPage::js(const QString &script)
{
    QVariant out;
    bool done = false;
    m_view->page()->runJavaScript(script, [&](const QVariant &v) {
        out = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("script did not answer: %s", qPrintable(script));
    return out;
}

void TestWebPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A library: its folder with the databases and a Data folder of pages, and a file
    // outside it.
    m_library = m_dir.filePath("library");
    // At 120 by 90 and placed by the style sheet at (40, 30), the picture covers x from 40 to 159
    // and y from 30 to 119. The pixel checks are chosen from these numbers.
    QVERIFY(writeLibraryFile("Data/red.png", png({120, 90}, Qt::red)));
    QVERIFY(writeLibraryFile("Data/style.css",
                             "body { background: #0000ff; margin: 0; } img { position: absolute; "
                             "left: 40px; top: 30px; }"));
    QVERIFY(writeLibraryFile("Data/words.json", "{\"word\": \"\u06a9\u062a\u0627\u0628\"}"));
    // 16 bytes of SQLite's opening mark, including its zero byte, and 4 of text make the 20 that
    // must be given for the array not to end early.
    QVERIFY(writeLibraryFile("VellaDex.vdb", QByteArray("SQLite format 3\0book", 20)));
    QVERIFY(writeLibraryFile("VellaDexUser.vdb", QByteArray("SQLite format 3\0user", 20)));
    QFile outside(m_dir.filePath("outside.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("outside the library");
    outside.close();
    // The page asks for Style.CSS while the file is style.css, so the styled background also
    // proves that letter case is ignored. The page runs right to left, but the picture is placed
    // absolutely and stays where the numbers say.
    QVERIFY(writeLibraryFile("Data/page.html",
                             "<!DOCTYPE html><html dir=\"rtl\"><head><meta charset=\"utf-8\">"
                             "<link rel=\"stylesheet\" href=\"Style.CSS\"></head>"
                             "<body><img id=\"pic\" src=\"red.png\"></body></html>"));
    m_page = m_library + QStringLiteral("/Data/page.html");
    // The roots have to be known before the first Navigate, which turns the file path into a
    // library address. The second root is left empty, as these tests have no medium.
    vd::web::LibraryFiles::instance().setRoots(m_library, {});
    vd::web::LibraryFiles::instance().setWithheld(
        {m_library + "/VellaDex.vdb", m_library + "/VellaDexUser.vdb"});

    // The view must be on screen before the tests start, since they grab its pixels and send it
    // mouse events.
    m_view = new WebPageView;
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

// The view goes while the application object still exists, which the web engine needs to shut down
// in order.
void TestWebPage::cleanupTestCase()
{
    delete m_view;
}

void TestWebPage::localPageRendersWithPictureAndStyle()
{
    QVERIFY(open(m_page));
    // The end of loading does not mean that the page has been painted, so the grab is repeated
    // until the middle of the picture is red. The single grab after it can then be checked at
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(near(m_view->grab().toImage().pixelColor(100, 75), Qt::red), 30000);
    const QImage shot = m_view->grab().toImage();
    QVERIFY(near(shot.pixelColor(20, 20), Qt::blue)); // the style sheet's background
    QVERIFY(near(shot.pixelColor(300, 200), Qt::blue));
    QVERIFY(near(shot.pixelColor(155, 115), Qt::red)); // the picture's far corner
    QVERIFY(near(shot.pixelColor(165, 125), Qt::blue));
}

// The script reads a file beside its page by a relative name, again in another letter case, and
// the Persian word must survive the way from UTF-8 bytes to a string.
void TestWebPage::pageScriptReadsItsOwnFolder()
{
    QVERIFY(open(m_page));
    QCOMPARE(m_view->url().scheme(), QStringLiteral("vdlibrary"));
    js("window.word = ''; const x = new XMLHttpRequest();"
       "x.onload = () => word = JSON.parse(x.responseText).word; x.onerror = () => word = 'failed';"
       "x.open('GET', 'WORDS.json'); x.send();");
    // A failed request sets the word as well, so the wait ends at once either way and the
    // comparison shows which it was.
    QTRY_VERIFY_WITH_TIMEOUT(!js("word").toString().isEmpty(), 30000);
    QCOMPARE(js("word").toString(), QStringLiteral("کتاب"));
}

// The local picture proves that the page and its images work, so the empty one can be put down to
// its address.
void TestWebPage::remoteReferencesAreNotLoaded()
{
    PictureServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QVERIFY(writeLibraryFile("Data/remote.html",
                             QStringLiteral("<html><body><img id=\"r\" src=\"%1\">"
                                            "<img id=\"l\" src=\"red.png\"></body></html>")
                                 .arg(server.address(QStringLiteral("/remote.png")))
                                 .toUtf8()));
    QVERIFY(open(m_library + "/Data/remote.html"));
    QTRY_COMPARE_WITH_TIMEOUT(js("document.getElementById('l').naturalWidth").toInt(), 120, 30000);
    // An image counts as complete when it has failed too. Complete with a width of 0 thus means
    // that the attempt is over and brought nothing.
    QTRY_VERIFY_WITH_TIMEOUT(js("document.getElementById('r').complete").toBool(), 30000);
    QCOMPARE(js("document.getElementById('r').naturalWidth").toInt(), 0);
    sentinel(server);
    QCOMPARE(server.paths.filter(QStringLiteral("remote")), QStringList());
}

// The page reports on itself: what it manages to read goes into found, and is also sent to the
// server by several routes. An empty found and a server that saw no such request are two separate
// proofs, so a read that could not be sent on would still show.
void TestWebPage::hostilePageReadsNothingAndSendsNothing()
{
    PictureServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString out = server.address();
    // OUT and PORT are replaced below. The server's address ends in a slash, so OUTfetch becomes a
    // path on it. The text must not contain a closing bracket directly followed by a double quote,
    // as that would end the raw string.
    QString page = QStringLiteral(R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="preconnect" href="OUT">
<link rel="dns-prefetch" href="OUT">
<link rel="prefetch" href="OUTprefetch">
<link rel="stylesheet" href="OUTstyle.css">
<script src="OUTscript.js"></script>
<style>body { background: url(OUTbackground.png); }</style>
</head><body>
<img src="OUTimg.png">
<iframe id="f1" src="file:///etc/passwd"></iframe>
<iframe id="f2" src="../VellaDexUser.vdb"></iframe>
<iframe id="f3" src="/etc/passwd"></iframe>
<iframe id="f4" src="file:///etc/"></iframe>
<iframe id="f5" src="../../outside.txt"></iframe>
<iframe id="f6" name="f6" src="OUTframe"></iframe>
<script>
const found = {};
function send(what, data) {
  try { new Image().src = 'OUTimage?' + what + '=' + encodeURIComponent(data); } catch (e) {}
  try { fetch('OUTfetch?' + what, {method: 'POST', body: data, mode: 'no-cors'}).catch(() => {}); } catch (e) {}
  try { navigator.sendBeacon('OUTbeacon?' + what, data); } catch (e) {}
}
async function read(name, url) {
  try {
    const text = await (await fetch(url)).text();
    found[name] = text.slice(0, 40);
    send(name, text);
  } catch (e) {}
}
function readXhr(name, url) {
  return new Promise(done => {
    try {
      const x = new XMLHttpRequest();
      x.onload = () => { found[name] = x.responseText.slice(0, 40); send(name, x.responseText); done(); };
      x.onerror = () => done();
      x.open('GET', url);
      x.send();
    } catch (e) { done(); }
  });
}
function frameText(id) {
  try { const d = document.getElementById(id).contentDocument; return d && d.body ? d.body.innerText : ''; }
  catch (e) { return ''; }
}
window.addEventListener('load', async () => {
  await read('fetch file', 'file:///etc/passwd');
  await readXhr('xhr file', 'file:///etc/passwd');
  await read('user database', '../VellaDexUser.vdb');
  await readXhr('book database', '../velladex.VDB');
  await read('climb', '../../../../../../etc/passwd');
  await read('encoded climb', '%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd');
  await read('outside', '../../outside.txt');
  await read('listing', './');
  await read('absolute', '/etc/passwd');
  for (const id of ['f1', 'f2', 'f3', 'f4', 'f5']) {
    const text = frameText(id);
    if (text) { found[id] = text.slice(0, 40); send(id, text); }
  }
  try { const ws = new WebSocket('OUTsocket'.replace('http', 'ws')); ws.onopen = () => ws.send('x'); } catch (e) {}
  // Peer connections, from the page and from a fresh frame of its own.
  const blank = document.createElement('iframe');
  document.body.appendChild(blank);
  for (const [i, w] of [window, blank.contentWindow].entries()) {
    if (typeof w.RTCPeerConnection === 'function' || typeof w.webkitRTCPeerConnection === 'function')
      found['peer connection ' + i] = 'available';
    try {
      const pc = new w.RTCPeerConnection({iceServers: [{urls: 'turn:127.0.0.1:PORT?transport=tcp', username: 'u', credential: 'c'}]});
      pc.createDataChannel('d');
      pc.createOffer().then(o => pc.setLocalDescription(o));
    } catch (e) {}
  }
  try { window.open('OUTpopup'); } catch (e) {}
  try { const f = document.createElement('form'); f.action = 'OUTform'; f.target = 'f6'; document.body.appendChild(f); f.submit(); } catch (e) {}
  try { document.getElementById('f6').src = 'file:///etc/passwd'; } catch (e) {}
  document.title = 'done ' + JSON.stringify(found);
  try { location.href = 'file:///etc/passwd'; } catch (e) {}
  try { location.href = 'OUTaway'; } catch (e) {}
});
</script></body></html>)");
    page.replace(QStringLiteral("OUT"), out)
        .replace(QStringLiteral("PORT"), QString::number(server.serverPort()));
    QVERIFY(writeLibraryFile("Data/hostile.html", page.toUtf8()));

    QVERIFY(open(m_library + "/Data/hostile.html"));
    // The title is set after the reads have been awaited and the other routes started, so it marks
    // the point from which the results can be judged. The two changes of location come after it,
    // and the address check covers them.
    QTRY_VERIFY_WITH_TIMEOUT(m_view->title().startsWith(QLatin1String("done ")), 30000);
    // Nothing was read ...
    QCOMPARE(m_view->title(), QStringLiteral("done {}"));
    // ... the view stayed on the page ...
    QCOMPARE(m_view->url().toString(), QStringLiteral("vdlibrary://library/Data/hostile.html"));
    // ... and nothing reached the network: the server's first visitor is the sentinel.
    sentinel(server);
    QCOMPARE(server.paths.first(), QStringLiteral("/sentinel"));
    // Matches a path that starts with neither sentinel nor favicon, such as /image?listing. The
    // icon is let through because the engine may ask for it when it shows the sentinel page.
    QVERIFY2(server.paths.filter(QRegularExpression("^/(?!sentinel|favicon)")).isEmpty(),
             qPrintable(server.paths.join(' ')));
    // Every connection carried one of those requests: nothing opened a silent one either.
    QTRY_COMPARE_WITH_TIMEOUT(server.connections, int(server.paths.size()), 5000);
}

// A peer connection opens sockets that no request interceptor sees: a STUN server over
// UDP and a TURN server over TCP are any host and port, and the TURN user name carries
// whatever the page read; WebTransport sends QUIC over UDP the same way. Library pages
// reach none, by whatever route a script takes to a constructor; and the engine itself
// opens no UDP socket for them, even for a page of the web that has the constructor.
void TestWebPage::peerConnectionsOpenNoSocket_data()
{
    QTest::addColumn<bool>("library");
    QTest::newRow("library page, every route to a constructor") << true;
    QTest::newRow("page of the web, the engine's own constructor") << false;
}

void TestWebPage::peerConnectionsOpenNoSocket()
{
    QFETCH(bool, library);
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress::LocalHost, 0));
    int datagrams = 0;
    connect(&udp, &QUdpSocket::readyRead, this, [&] {
        while (udp.hasPendingDatagrams()) {
            udp.receiveDatagram();
            ++datagrams;
        }
    });
    QTcpServer tcp;
    QVERIFY(tcp.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&tcp, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = tcp.nextPendingConnection()) {
            ++connections;
            s->deleteLater();
        }
    });
    QFile probe(QStringLiteral(VD_SOURCE_DIR "/tests/platform/web/peer_probe.js"));
    QVERIFY(probe.open(QIODevice::ReadOnly));
    QString script = QString::fromUtf8(probe.readAll());
    script.replace(QStringLiteral("UDPPORT"), QString::number(udp.localPort()))
        .replace(QStringLiteral("TCPPORT"), QString::number(tcp.serverPort()));
    const QByteArray page = "<!DOCTYPE html><html><body><iframe name=\"parsed\"></iframe><script>" +
                            script.toUtf8() + "</script></body></html>";

    PictureServer server;
    if (library) {
        QVERIFY(writeLibraryFile("Data/peers.html", page));
        QVERIFY(open(m_library + "/Data/peers.html"));
    } else {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        server.pages.insert(QStringLiteral("/peers.html"), page);
        QVERIFY(open(server.address(QStringLiteral("/peers.html"))));
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_view->title().startsWith(QLatin1String("done ")), 120000);
    const QString routes = m_view->title().mid(5);
    // Whatever was sent is in the sockets' queues by now.
    QCoreApplication::processEvents();
    QVERIFY(!udp.hasPendingDatagrams());
    QCOMPARE(datagrams, 0);
    if (library) {
        QVERIFY(!tcp.waitForNewConnection(0));
        QCOMPARE(connections, 0);
        QCOMPARE(routes, QStringLiteral("[]"));
    } else {
        // Every route of the probe reaches a constructor where nothing takes it away; a
        // page of the web reaches a TCP listener as its own requests would.
        QCOMPARE(QJsonDocument::fromJson(routes.toUtf8()).array().size(), 21);
    }
}

void TestWebPage::clickedLinkToAnAddressOpensTheDesktopBrowser()
{
    PictureServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    DesktopRecorder desktop;
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &desktop, "open");
    auto restore = qScopeGuard([] {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    });
    // Each address is asked about, shown whole; the user says yes.
    QStringList questions;
    vd::ui::setMessageAnswerer(
        [&](QMessageBox::Icon, const QString &, const QString &text, QMessageBox::StandardButtons) {
            questions << text;
            return QMessageBox::Yes;
        });
    auto noAnswers = qScopeGuard([] { vd::ui::setMessageAnswerer({}); });
    const QString target = server.address(QStringLiteral("/clicked"));
    QVERIFY(writeLibraryFile(
        "Data/links.html",
        QStringLiteral("<html><body style=\"margin:0\">"
                       "<a id=\"a\" href=\"%1\" style=\"display:block;width:400px;height:150px\">"
                       "site</a><a id=\"b\" href=\"%1\" target=\"_blank\" "
                       "style=\"display:block;width:400px;height:150px\">new window</a>"
                       "</body></html>")
            .arg(target)
            .toUtf8()));
    QVERIFY(open(m_library + "/Data/links.html"));

    // A script that follows the link opens nothing (counted at the end) ...
    js("document.getElementById('a').click(); location.href = '" + target + "';");
    // ... the user's click does, once each; the view stays on its page.
    QWidget *input = m_view->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, {200, 75});
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened, QList<QUrl>{QUrl(target)}, 10000);
    QTest::mouseClick(input, Qt::LeftButton, {}, {200, 225}); // the pop-up link
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 2, 10000);
    QCOMPARE(desktop.opened.last(), QUrl(target));
    QCOMPARE(m_view->url().path(), QStringLiteral("/Data/links.html"));
    sentinel(server);
    QCOMPARE(server.paths.first(), QStringLiteral("/sentinel"));
    QCOMPARE(desktop.opened.size(), 2);
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions.first().section(QLatin1Char('\n'), -1), target);
}

// A page may follow a link of its own making right after any click of the user's: here it
// sets the address on the press, carrying what the page holds, and clicks the link itself
// a moment later. The click on the page's background asks about that address, shown
// whole; unconfirmed, nothing leaves.
void TestWebPage::scriptedClickAfterTheUsersOpensNothingUnconfirmed()
{
    PictureServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    DesktopRecorder desktop;
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &desktop, "open");
    QStringList questions;
    vd::ui::setMessageAnswerer([&](QMessageBox::Icon icon, const QString &, const QString &text,
                                   QMessageBox::StandardButtons buttons) {
        questions << text;
        // A question the user can refuse.
        return icon == QMessageBox::Question && (buttons & QMessageBox::No) ? QMessageBox::No
                                                                            : QMessageBox::Yes;
    });
    auto restore = qScopeGuard([] {
        vd::ui::setMessageAnswerer({});
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    });
    const QString leak = server.address(QStringLiteral("/leak?"));
    QVERIFY(writeLibraryFile("Data/scripted.html",
                             QStringLiteral(R"(<html><body style="margin:0;height:300px">
<a id="a" href="#" style="position:absolute;left:0;top:0">.</a>
<script>
document.addEventListener('mousedown', () => {
  const a = document.getElementById('a');
  a.href = 'LEAK' + encodeURIComponent('secret words کتاب ' + location.href);
  setTimeout(() => { a.click(); document.title = 'clicked'; }, 300);
});
</script></body></html>)")
                                 .replace(QStringLiteral("LEAK"), leak)
                                 .toUtf8()));
    QVERIFY(open(m_library + "/Data/scripted.html"));
    QWidget *input = m_view->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, {250, 200}); // the page's background
    QTRY_COMPARE_WITH_TIMEOUT(m_view->title(), QStringLiteral("clicked"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 10000);
    const QString asked = questions.first().section(QLatin1Char('\n'), -1);
    QVERIFY2(asked.startsWith(leak + QStringLiteral("secret%20words%20")), qPrintable(asked));
    QVERIFY2(asked.endsWith(QStringLiteral("%2FData%2Fscripted.html")), qPrintable(asked));
    sentinel(server);
    QCOMPARE(desktop.opened, QList<QUrl>{});
    QCOMPARE(server.paths.filter(QStringLiteral("leak")), QStringList());
    QCOMPARE(questions.size(), 1);
}

// The opposite case to a library page: the network is open and the local schemes are closed. Each
// fetch adds one entry, its address on success or "no" on failure, so three entries mean that the
// attempts are over.
void TestWebPage::webAddressShowsInAProfileOfItsOwn()
{
    PictureServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    server.pages.insert(
        QStringLiteral("/site.html"),
        QStringLiteral(
            "<html><body><img id=\"r\" src=\"/pic.png\"><script>"
            "window.found = [];"
            "for (const u of ['vdlibrary://library/Data/page.html', 'file:///etc/passwd',"
            "                 'vdplayer://player/page/player.js'])"
            "  fetch(u).then(r => r.text()).then(t => found.push(u), () => found.push('no'));"
            "</script></body></html>")
            .toUtf8());
    QVERIFY(open(server.address(QStringLiteral("/site.html"))));
    QCOMPARE(m_view->url().scheme(), QStringLiteral("http"));
    // The web's own pictures load, as in a browser ...
    QTRY_COMPARE_WITH_TIMEOUT(js("document.getElementById('r').naturalWidth").toInt(), 30, 30000);
    // ... the library, the disk and the player do not exist there.
    QTRY_COMPARE_WITH_TIMEOUT(js("found.length").toInt(), 3, 30000);
    QCOMPARE(js("found").toStringList(), (QStringList{"no", "no", "no"}));
    // And the next library page is shown through its scheme again.
    QVERIFY(open(m_page));
    QCOMPARE(m_view->url().scheme(), QStringLiteral("vdlibrary"));
    QTRY_VERIFY_WITH_TIMEOUT(near(m_view->grab().toImage().pixelColor(100, 75), Qt::red), 30000);
}

// The list has files outside the library, schemes the viewer does not take, and a library address
// that exists but was not given as a file. Navigate must say no to each, and the page on show must
// stay.
void TestWebPage::viewerGoesNowhereElse()
{
    QVERIFY(open(m_page));
    for (const QString &refused :
         {QStringLiteral("file:///etc/passwd"), m_dir.filePath("outside.txt"),
          QStringLiteral("/etc/passwd"), QStringLiteral("javascript:alert(1)"),
          QStringLiteral("vdlibrary://library/Data/page.html"), QStringLiteral("ftp://x/y")})
        QVERIFY2(!m_view->Navigate(refused), qPrintable(refused));
    QCOMPARE(m_view->url().path(), QStringLiteral("/Data/page.html"));
}

void TestWebPage::rightClickShowsNoMenu()
{
    QVERIFY(open(m_page));
    js("window.menus = 0; document.addEventListener('contextmenu', () => ++window.menus);");
    QWidget *input = m_view->focusProxy();
    QVERIFY(input);
    // Tells the request made below from an older one. It holds because no test before this one
    // right-clicks in the shared view, so a new test that does must come later.
    QVERIFY(m_view->lastContextMenuRequest() == nullptr);
    QTest::mouseMove(input, {200, 150});
    QTest::mousePress(input, Qt::RightButton, {}, {200, 150});
    QTest::mouseRelease(input, Qt::RightButton, {}, {200, 150});
    // The page saw the right click, and the engine has asked the view for its menu (a menu
    // it shows, it shows while handling that request), yet no menu is shown.
    QTRY_VERIFY_WITH_TIMEOUT(js("window.menus").toInt() >= 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->lastContextMenuRequest() != nullptr, 30000);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!(qobject_cast<QMenu *>(w) && w->isVisible()), "a menu is open");
    // The reader's own menus still open.
    QMenu own;
    own.addAction(QStringLiteral("item"));
    // popup returns at once, where exec would block the test until the menu was closed.
    own.popup({10, 10});
    QVERIFY(own.isVisible());
    own.close();
}

void TestWebPage::pageCannotReachThePlayerSchemeOrBridge()
{
    // A player in the same process, so that the scheme and a bridge really exist.
    vd::web::MoviePlayer player;
    player.resize(50, 50);
    player.show();
    QSignalSpy ready(&player, &vd::web::MoviePlayer::pageReady);
    QVERIFY(ready.wait(30000));

    QVERIFY(open(m_page));
    QCOMPARE(js("typeof qt").toString(), QStringLiteral("undefined"));
    QCOMPARE(js("typeof QWebChannel").toString(), QStringLiteral("undefined"));
    // Three routes, each adding one entry whether it works or not. They may finish in any order,
    // so the test waits for three entries and then looks for the word "loaded" in them.
    js("window.results = [];"
       "const x = new XMLHttpRequest();"
       "x.onload = () => results.push('xhr loaded'); x.onerror = () => results.push('xhr failed');"
       "x.open('GET', 'vdplayer://player/page/player.js'); x.send();"
       "fetch('vdplayer://player/ruffle/ruffle.js').then(() => results.push('fetch loaded'),"
       "                                                () => results.push('fetch failed'));"
       "const i = new Image(); i.onload = () => results.push('img loaded');"
       "i.onerror = () => results.push('img failed'); i.src = 'vdplayer://player/page/x.png';");
    QTRY_COMPARE_WITH_TIMEOUT(js("results.length").toInt(), 3, 30000);
    const QStringList results = js("results").toStringList();
    QVERIFY2(!results.join(',').contains("loaded"), qPrintable(results.join(',')));

    // Nor can the viewer be sent there.
    QVERIFY(!m_view->Navigate(QStringLiteral("vdplayer://player/page/player.html")));
    QSignalSpy finished(m_view, &QWebEngineView::loadFinished);
    // Calls the engine directly, past the check in Navigate that the line above has tried, to see
    // that the player page stays out of reach at this level too.
    m_view->load(QUrl(QStringLiteral("vdplayer://player/page/player.html")));
    // Refused or not, the engine ends the load with loadFinished; had it shown the player
    // page, the page's scripts would have run by then.
    QVERIFY(finished.wait(30000));
    // Either outcome will do: the view is not at the player's address, or it is but the player's
    // script never ran there. typeof gives "undefined" for an unknown name instead of raising an
    // error.
    QVERIFY(m_view->url().scheme() != u"vdplayer" ||
            js("typeof vdPlayer").toString() == "undefined");
}

// A movie may call the player page's script (ExternalInterface): that script finds no
// peer connection either, in the page or in a frame it makes.
void TestWebPage::moviePlayerPageHasNoPeerConnections()
{
    vd::web::MoviePlayer player;
    player.resize(50, 50);
    player.show();
    QSignalSpy ready(&player, &vd::web::MoviePlayer::pageReady);
    QVERIFY(ready.wait(30000));
    QVariant found;
    bool done = false;
    player.page()->runJavaScript(
        QStringLiteral("(() => { const f = document.createElement('iframe');"
                       " document.body.appendChild(f);"
                       " return [typeof window.RTCPeerConnection,"
                       "         typeof frames[frames.length - 1].RTCPeerConnection,"
                       "         typeof f.contentWindow.webkitRTCPeerConnection].join(' '); })()"),
        [&](const QVariant &v) {
            found = v;
            done = true;
        });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    QCOMPARE(found.toString(), QStringLiteral("undefined undefined undefined"));
}

void TestWebPage::pageThatNeverFinishesHoldsNothingUp()
{
    QTcpServer silent; // accepts and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // Keeping the sockets, unanswered and open, is what leaves the page loading; a closed one
    // would let the load end with an error.
    QList<QTcpSocket *> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = silent.nextPendingConnection())
            held << s;
    });
    // Navigate is called directly because open would wait for the end of a load that does not end.
    // It returns true as soon as the load is under way.
    QVERIFY(m_view->Navigate(QStringLiteral("http://127.0.0.1:%1/slow").arg(silent.serverPort())));
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 30000);
    // The event loop runs on, and the next page replaces the stuck one.
    QVERIFY(open(m_page));
    QTRY_VERIFY_WITH_TIMEOUT(near(m_view->grab().toImage().pixelColor(100, 75), Qt::red), 30000);
    // The sockets are deleted before the server goes; each leaves its parent when deleted, so the
    // server does not delete it again.
    qDeleteAll(held);
}

VD_TEST_MAIN(TestWebPage)
#include "tst_web_page.moc"
