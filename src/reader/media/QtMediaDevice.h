#pragma once

#include "reader/media/MediaDevice.h"

#include <QMediaPlayer>
#include <QPointer>

class QAudioOutput;
class QVideoWidget;
class QWidget;

namespace vd::reader::media {

// A player over Qt Multimedia: QMediaPlayer decodes on the platform's own threads
// (GStreamer on Linux), so opening, seeking and playing never hold up the window. Its
// sound goes through a QAudioOutput that follows the reader's wave volume; a player
// with a display window draws its picture there through a QVideoWidget.
class QtMediaDevice : public MediaDevice
{
    Q_OBJECT
public:
    explicit QtMediaDevice(QObject *parent = nullptr);
    ~QtMediaDevice() override;

    // The window the picture is drawn in (PanelMediaPlayer); none for a sound-only
    // player. The picture widget is made a child of it.
    void setDisplay(QWidget *window);
    QWidget *Display() const;
    // The picture widget and the Qt player underneath, made now if no file was opened
    // yet.
    QVideoWidget *videoWidget();
    QMediaPlayer *mediaPlayer();

    bool Open() override;
    void Close() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void setPosition(qint64 milliseconds) override;
    qint64 Position() const override;
    qint64 Length() const override;
    MediaMode Mode() const override { return m_mode; }
    QSize videoSize() const override { return m_videoSize; }
    QRect DisplayRect() const override;
    void setDisplayRect(const QRect &rect) override;

    // The one place where Qt's two answers become a mode: whether a file is open (and
    // has not failed), how far it is loaded and what the player is doing with it.
    // Loading shows as Open until the player has been told to play or pause.
    static MediaMode modeOf(bool open, QMediaPlayer::PlaybackState state,
                            QMediaPlayer::MediaStatus status);
    // What kind of failure a player error is.
    static MediaFailure failureOf(QMediaPlayer::Error error, const QString &message);

private:
    void ensurePlayer();
    void attachVideo(QWidget *window);
    void showVideo();
    void detachDisplay();
    void updateMode();
    void onStatus(QMediaPlayer::MediaStatus status);
    void onError(QMediaPlayer::Error error, const QString &message);
    void onVideoSize();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QVideoWidget> m_video;
    QRect m_rect;
    QSize m_videoSize;
    bool m_open = false;
    MediaMode m_mode = MediaMode::NotReady;
};

} // namespace vd::reader::media
