#pragma once

// The Flash movie control: plays a movie with the web engine's Flash player and reports
// mouse presses, moves and clicks on it, which the player itself would keep. It can keep
// clicks and the right-click menu from the movie, and passes on the movie's FSCommands.
//
// Mouse rules: a move raises OnMouseMove; a left press raises OnMouseDown and sets the
// press flag; a right press sets it too. A left release raises OnMouseUp and, with the flag
// set, OnClick, then clears the flag. A right release with the flag set opens the popup
// menu (if any) at that point and clears the flag. Leaving the control clears the flag.
// The movie does not get right presses while Menu is off, nor releases while
// LockMouseClick is on. The shift state is always empty and the button the left one.

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "controls/flash/FlashMouseRules.h"
#include "platform/web/MoviePlayer.h"

namespace vd::flash {

class TShockwaveFlashEx : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Movie READ movie WRITE setMovie)
    Q_PROPERTY(bool Loop READ loop WRITE setLoop)
    Q_PROPERTY(bool Menu READ menu WRITE setMenu)
    Q_PROPERTY(QString Scale READ scale WRITE setScale)
    Q_PROPERTY(bool LockMouseClick READ lockMouseClick WRITE setLockMouseClick)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(int Volume READ volume WRITE setVolume)

public:
    explicit TShockwaveFlashEx(QWidget *parent = nullptr);
    ~TShockwaveFlashEx() override;

    // Sets the movie and starts it. A file that does not exist or is not a readable movie
    // shows nothing, starts nothing and raises movieFailed; returns false then.
    bool setMovie(const QString &path);
    QString movie() const { return m_movie; }
    // Loads a movie into a layer; layer 0 replaces the movie (the only layer the reader
    // uses). Other layers are not supported: returns false and changes nothing.
    bool loadMovie(int layer, const QString &path);
    bool hasMovie() const;

    void play();
    void stop();
    bool isPlaying() const { return m_playing; }

    // n >= 1: n times the fitted size (not cumulative); 0 (or less) resets the fitted view.
    void zoom(int n);
    int zoomLevel() const { return m_zoom; }

    bool loop() const { return m_loop; }
    void setLoop(bool on);
    bool menu() const { return m_menu; }
    void setMenu(bool on);
    // "ShowAll" (default), "NoBorder", "ExactFit", "NoScale"; case does not matter.
    QString scale() const { return m_scale; }
    void setScale(const QString &mode);
    bool lockMouseClick() const { return m_lockMouseClick; }
    void setLockMouseClick(bool on) { m_lockMouseClick = on; }
    // A transparent movie shows what lies behind the control where it draws nothing.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);

    QMenu *popupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // 0..255. Starts at MovieVolume's level and follows it.
    int volume() const { return m_volume; }
    void setVolume(int level);

    // The engine view, created with the first movie; null before.
    vd::web::MoviePlayer *player() const { return m_player; }

signals:
    void OnMouseDown(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                     int y);
    void OnMouseUp(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                   int y);
    void OnMouseMove(QObject *sender, Qt::KeyboardModifiers shift, int x, int y);
    void OnClick(QObject *sender);
    // FSCommand(command, args) of the movie.
    void OnFSCommand(QObject *sender, const QString &command, const QString &args);

    void movieOpened(int width, int height, int frames, double frameRate);
    void movieLoaded();
    void movieFailed(const QString &why);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void ensurePlayer();
    void watch(QObject *object);
    void scheduleLoad();
    void loadNow();
    bool waitForFirstFrame();
    bool handleMouse(QWidget *target, QEvent *event);
    void raise(const MouseOutcome &outcome, QPoint pos);

    QPointer<vd::web::MoviePlayer> m_player;
    QString m_movie;
    bool m_loadScheduled = false;
    bool m_loaded = false; // the current movie went to the player
    bool m_playing = false;
    bool m_loop = true;
    bool m_menu = true;
    QString m_scale = QStringLiteral("ShowAll");
    bool m_lockMouseClick = false;
    bool m_transparent = false;
    int m_zoom = 1;
    int m_volume = 255;
    QPointer<QMenu> m_popupMenu;
    QPointer<QWindow> m_waitingFor; // the shown window whose first frame the load awaits
    PressTracker m_press;
};

} // namespace vd::flash
