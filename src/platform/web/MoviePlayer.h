#pragma once

// A web view that plays one Flash movie with Ruffle. It loads the private player page once
// and then swaps movies inside it; every view of the process shares playerProfile().

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebEngineView>

class QWebChannel;

namespace vd::web {

struct MovieOptions
{
    QString scale =
        QStringLiteral("showAll"); // Ruffle's names: showAll, exactFit, noBorder, noScale
    bool menu = true;              // the movie's own context menu
    bool transparent = false;
    bool stopAtEnd = false; // play once instead of looping
    bool playing = true;
    int zoom = 1;        // n times the fitted size, n >= 1
    double volume = 1.0; // 0..1
};

// The page's side of the web channel. Only the player page has it.
class PlayerBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void pageReady() { emit ready(); }
    Q_INVOKABLE void fsCommand(int id, const QString &command, const QString &args)
    {
        emit command_(id, command, args);
    }
    Q_INVOKABLE void opened(int id, int width, int height, int frames, double frameRate)
    {
        emit opened_(id, width, height, frames, frameRate);
    }
    Q_INVOKABLE void loaded(int id) { emit loaded_(id); }
    Q_INVOKABLE void failed(int id, const QString &why) { emit failed_(id, why); }

signals:
    void ready();
    void command_(int id, const QString &command, const QString &args);
    void opened_(int id, int width, int height, int frames, double frameRate);
    void loaded_(int id);
    void failed_(int id, const QString &why);
};

class MoviePlayer : public QWebEngineView
{
    Q_OBJECT
public:
    explicit MoviePlayer(QWidget *parent = nullptr);
    ~MoviePlayer() override;

    // Checks the file and starts it. A file that is missing or not a readable movie is
    // refused (returns false, *error says why) and the view is left showing nothing.
    bool loadMovie(const QString &path, const MovieOptions &options, QString *error = nullptr);
    // The checks of loadMovie without a view: the player files are there and the file is a
    // movie that can be read.
    static bool checkMovie(const QString &path, QString *error = nullptr);
    void unloadMovie();
    bool hasMovie() const { return m_movieId != 0; }

    void play();
    void stop();
    void setZoom(int n);
    void setMenu(bool on);
    void setVolume(double volume);

    bool isPageReady() const { return m_pageReady; }
    // Runs script in the page once it is ready (in order).
    void runWhenReady(const QString &script);

signals:
    void pageReady();
    void fsCommand(const QString &command, const QString &args);
    void movieOpened(int width, int height, int frames, double frameRate);
    void movieLoaded();
    void movieFailed(const QString &why);

private:
    void onReady();
    QString m_site;
    QWebChannel *m_channel = nullptr;
    PlayerBridge *m_bridge = nullptr;
    bool m_pageReady = false;
    QStringList m_pending;
    int m_movieId = 0;
    static int s_nextMovieId;
};

} // namespace vd::web
