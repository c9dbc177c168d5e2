// The web page viewer with the real engine: local pages render with their pictures and
// styles, references load as in a browser, no context menu, no way to the player's private
// scheme or its bridge, and a page that never finishes holds nothing up.

#include "VdTest.h"

#include "platform/web/MoviePlayer.h"
#include "platform/web/WebPageView.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>

using vd::web::WebPageView;

namespace {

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

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

// Answers every request with one PNG, and remembers the paths asked for.
class PictureServer : public QTcpServer
{
public:
    QStringList paths;
    QByteArray body = png({30, 20}, Qt::green);

    PictureServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    paths << QString::fromLatin1(request.split(' ').value(1));
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                             body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void localPageRendersWithPictureAndStyle();
    void referencesLoadAsInABrowser();
    void rightClickShowsNoMenu();
    void pageCannotReachThePlayerSchemeOrBridge();
    void pageThatNeverFinishesHoldsNothingUp();
    void cleanupTestCase();

private:
    bool open(const QString &fileOrAddress);
    QVariant js(const QString &script);

    QTemporaryDir m_dir;
    WebPageView *m_view = nullptr;
    QString m_page;
};

bool TestWebPage::open(const QString &fileOrAddress)
{
    QSignalSpy finished(m_view, &QWebEngineView::loadFinished);
    if (!m_view->Navigate(fileOrAddress))
        return false;
    return finished.wait(30000) && finished.last().at(0).toBool();
}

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
    QFile pic(m_dir.filePath("red.png"));
    QVERIFY(pic.open(QIODevice::WriteOnly));
    pic.write(png({120, 90}, Qt::red));
    pic.close();
    QFile css(m_dir.filePath("style.css"));
    QVERIFY(css.open(QIODevice::WriteOnly));
    css.write("body { background: #0000ff; margin: 0; } img { position: absolute; left: 40px; "
              "top: 30px; }");
    css.close();
    m_page = m_dir.filePath("page.html");
    QFile html(m_page);
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write("<!DOCTYPE html><html dir=\"rtl\"><head><meta charset=\"utf-8\">"
               "<link rel=\"stylesheet\" href=\"style.css\"></head>"
               "<body><img id=\"pic\" src=\"red.png\"></body></html>");
    html.close();

    m_view = new WebPageView;
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestWebPage::cleanupTestCase()
{
    delete m_view;
}

void TestWebPage::localPageRendersWithPictureAndStyle()
{
    QVERIFY(open(m_page));
    QTRY_VERIFY_WITH_TIMEOUT(near(m_view->grab().toImage().pixelColor(100, 75), Qt::red), 30000);
    const QImage shot = m_view->grab().toImage();
    QVERIFY(near(shot.pixelColor(20, 20), Qt::blue)); // the style sheet's background
    QVERIFY(near(shot.pixelColor(300, 200), Qt::blue));
    QVERIFY(near(shot.pixelColor(155, 115), Qt::red)); // the picture's far corner
    QVERIFY(near(shot.pixelColor(165, 125), Qt::blue));
}

void TestWebPage::referencesLoadAsInABrowser()
{
    PictureServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString remote = m_dir.filePath("remote.html");
    QFile html(remote);
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write(QStringLiteral("<html><body><img id=\"r\" src=\"http://127.0.0.1:%1/remote.png\">"
                              "</body></html>")
                   .arg(server.serverPort())
                   .toUtf8());
    html.close();
    QVERIFY(open(remote));
    QTRY_COMPARE_WITH_TIMEOUT(js("document.getElementById('r').naturalWidth").toInt(), 30, 30000);
    QCOMPARE(server.paths, QStringList{"/remote.png"});
}

void TestWebPage::rightClickShowsNoMenu()
{
    QVERIFY(open(m_page));
    js("window.menus = 0; document.addEventListener('contextmenu', () => ++window.menus);");
    QWidget *input = m_view->focusProxy();
    QVERIFY(input);
    QTest::mouseMove(input, {200, 150});
    QTest::mousePress(input, Qt::RightButton, {}, {200, 150});
    QTest::mouseRelease(input, Qt::RightButton, {}, {200, 150});
    // The page saw the right click, yet no menu is shown.
    QTRY_VERIFY_WITH_TIMEOUT(js("window.menus").toInt() >= 1, 5000);
    QTest::qWait(200);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!(qobject_cast<QMenu *>(w) && w->isVisible()), "a menu is open");
    // The reader's own menus still open.
    QMenu own;
    own.addAction(QStringLiteral("item"));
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
    m_view->load(QUrl(QStringLiteral("vdplayer://player/page/player.html")));
    QTest::qWait(1000);
    QVERIFY(m_view->url().scheme() != u"vdplayer" ||
            js("typeof vdPlayer").toString() == "undefined");
}

void TestWebPage::pageThatNeverFinishesHoldsNothingUp()
{
    QTcpServer silent; // accepts and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = silent.nextPendingConnection())
            held << s;
    });
    QVERIFY(m_view->Navigate(QStringLiteral("http://127.0.0.1:%1/slow").arg(silent.serverPort())));
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 30000);
    // The event loop runs on, and the next page replaces the stuck one.
    QVERIFY(open(m_page));
    QTRY_VERIFY_WITH_TIMEOUT(near(m_view->grab().toImage().pixelColor(100, 75), Qt::red), 30000);
    qDeleteAll(held);
}

VD_TEST_MAIN(TestWebPage)
#include "tst_web_page.moc"
