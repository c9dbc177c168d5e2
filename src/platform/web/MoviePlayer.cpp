/*
 * Turns calls on the view into vdPlayer scripts run in one player page, and passes on what the
 * page reports through PlayerBridge as the view's own signals. A movie is checked first, then
 * given a new id and a URL under the view's site in PlayerFiles. Scripts issued before the page
 * reports ready wait in m_pending. The id guards the way back: 0 means no movie, and a report with
 * another id is dropped.
 */
#include "platform/web/MoviePlayer.h"

#include "platform/web/PlayerFiles.h"
#include "platform/web/SwfFile.h"
#include "platform/web/WebEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEnginePage>

namespace vd::web {

// Shared by all views, so no two of them hold the same id; 0 is kept for "no movie".
int MoviePlayer::s_nextMovieId = 1;

namespace {

// The player page may only show itself; links and scripts cannot take it elsewhere.
class PlayerPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // The whole URL is compared, so a query or fragment added to it is refused too, as is a
    // subframe.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return isMainFrame && url == PlayerFiles::pageUrl();
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int line, const QString &source) override
    {
        // The player's log (with VELLADEX_PLAYER_LOG); without a GPU it reports its failed
        // WebGL attempts as errors on every movie, which is noise for the reader.
        Q_UNUSED(level)
        if (qEnvironmentVariableIsSet("VELLADEX_PLAYER_LOG"))
            qDebug("movie player: %s (%s:%d)", qPrintable(message), qPrintable(source), line);
    }
};

} // namespace

MoviePlayer::MoviePlayer(QWidget *parent)
    : QWebEngineView(parent), m_site(PlayerFiles::instance().newSite())
{
    auto *page = new PlayerPage(playerProfile(), this);
    m_channel = new QWebChannel(page);
    m_bridge = new PlayerBridge(m_channel);
    m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
    page->setWebChannel(m_channel);
    page->setBackgroundColor(palette().color(QPalette::Window));
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);

    connect(m_bridge, &PlayerBridge::ready, this, &MoviePlayer::onReady);
    connect(m_bridge, &PlayerBridge::command_, this,
            [this](int id, const QString &c, const QString &a) {
                // Reports arrive late: once movie 5 has replaced movie 4, a command still bearing
                // id 4 must not reach the listeners.
                if (id == m_movieId)
                    emit fsCommand(c, a);
            });
    connect(m_bridge, &PlayerBridge::opened_, this,
            [this](int id, int w, int h, int frames, double rate) {
                if (id == m_movieId)
                    emit movieOpened(w, h, frames, rate);
            });
    connect(m_bridge, &PlayerBridge::loaded_, this, [this](int id) {
        if (id == m_movieId)
            emit movieLoaded();
    });
    connect(m_bridge, &PlayerBridge::failed_, this, [this](int id, const QString &why) {
        if (id == m_movieId) {
            // The state is cleared before the signal, so a slot sees hasMovie() as false and may
            // load another movie without having it cleared afterwards.
            m_movieId = 0;
            PlayerFiles::instance().clearMovie(m_site);
            emit movieFailed(why);
        }
    });
    page->load(PlayerFiles::pageUrl());
}

MoviePlayer::~MoviePlayer()
{
    // The page is a child and outlives this body; whatever it still requests under the token is
    // refused from here on.
    PlayerFiles::instance().removeSite(m_site);
}

void MoviePlayer::onReady()
{
    m_pageReady = true;
    // The queue is emptied before it runs, so a second ready report replays nothing. pageReady()
    // comes last, which puts scripts sent by its slots after the queued ones.
    const QStringList pending = std::exchange(m_pending, {});
    for (const QString &script : pending)
        page()->runJavaScript(script);
    emit pageReady();
}

void MoviePlayer::runWhenReady(const QString &script)
{
    if (m_pageReady)
        page()->runJavaScript(script);
    else
        m_pending.append(script);
}

bool MoviePlayer::checkMovie(const QString &path, QString *error)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!PlayerFiles::instance().ruffleAvailable())
        return refuse(QStringLiteral("the Flash player files are missing (%1)")
                          .arg(PlayerFiles::instance().ruffleDir()));
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot open %1").arg(path));
    // Tested before readAll() so that an oversized file is never read into memory. inspectSwf
    // applies the same limit to the uncompressed length in the header, so a small compressed file
    // can still be refused below.
    if (f.size() > kMaxSwfBytes)
        return refuse(QStringLiteral("%1 is too large").arg(path));
    const SwfInfo info = inspectSwf(f.readAll());
    if (!info.valid)
        return refuse(QStringLiteral("%1: %2").arg(path, info.error));
    return true;
}

bool MoviePlayer::loadMovie(const QString &path, const MovieOptions &o, QString *error)
{
    if (!checkMovie(path, error)) {
        unloadMovie();
        return false;
    }
    page()->setBackgroundColor(o.transparent ? QColor(Qt::transparent)
                                             : palette().color(QPalette::Window));
    m_movieId = s_nextMovieId++;
    // Must precede the load script: the page can fetch this URL only once the site has its folder.
    const QUrl url = PlayerFiles::instance().setMovie(m_site, path, o.stopAtEnd);
    QJsonObject js{{"id", m_movieId},
                   {"url", url.toString(QUrl::FullyEncoded)},
                   {"scale", o.scale},
                   {"menu", o.menu},
                   {"transparent", o.transparent},
                   {"playing", o.playing},
                   {"zoom", std::max(1, o.zoom)},
                   {"volume", std::clamp(o.volume, 0.0, 1.0)}};
    // VELLADEX_PLAYER_LOG=info (or warn, debug) shows the player's own log on stderr.
    if (const QString level = qEnvironmentVariable("VELLADEX_PLAYER_LOG"); !level.isEmpty())
        js.insert("logLevel", level == u"1" ? QStringLiteral("info") : level);
    // Commands queued for an earlier movie are void: the options carry the whole state.
    m_pending.clear();
    // Compact JSON serves as the JavaScript argument, strings already quoted. Keep this to a
    // single arg(): a second one could take the %20 of an encoded URL for a place marker.
    runWhenReady(QStringLiteral("vdPlayer.load(%1);")
                     .arg(QString::fromUtf8(QJsonDocument(js).toJson(QJsonDocument::Compact))));
    return true;
}

void MoviePlayer::unloadMovie()
{
    if (m_movieId == 0)
        return;
    m_movieId = 0;
    PlayerFiles::instance().clearMovie(m_site);
    m_pending.clear();
    // Before the page is ready the load script was still in the queue, so emptying that was
    // enough.
    if (m_pageReady)
        page()->runJavaScript(QStringLiteral("vdPlayer.unload();"));
}

void MoviePlayer::play()
{
    if (m_movieId)
        runWhenReady(QStringLiteral("vdPlayer.play();"));
}

void MoviePlayer::stop()
{
    if (m_movieId)
        runWhenReady(QStringLiteral("vdPlayer.stop();"));
}

// Unlike play() and stop(), this is sent without a movie too. A value still queued when
// loadMovie() runs is dropped in favour of the one in its options.
void MoviePlayer::setZoom(int n)
{
    runWhenReady(QStringLiteral("vdPlayer.setZoom(%1);").arg(std::max(1, n)));
}

void MoviePlayer::setMenu(bool on)
{
    runWhenReady(QStringLiteral("vdPlayer.setMenu(%1);").arg(on ? "true" : "false"));
}

void MoviePlayer::setVolume(double volume)
{
    // %1 formats the number with a decimal point in any locale, as JavaScript needs: 0.5, not 0,5.
    runWhenReady(QStringLiteral("vdPlayer.setVolume(%1);").arg(std::clamp(volume, 0.0, 1.0)));
}

} // namespace vd::web
