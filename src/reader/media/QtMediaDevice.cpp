#include "reader/media/QtMediaDevice.h"

#include "platform/media/WaveVolume.h"
#include "reader/media/LocalPlayback.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>

namespace vd::reader::media {

QtMediaDevice::QtMediaDevice(QObject *parent) : MediaDevice(parent) {}

QtMediaDevice::~QtMediaDevice()
{
    if (!m_player)
        return;
    // No signal may reach a half-destroyed owner while the pipeline winds down.
    m_player->disconnect(this);
    m_player->stop();
}

QMediaPlayer *QtMediaDevice::mediaPlayer()
{
    ensurePlayer();
    return m_player;
}

// The player, its sound output and its picture are made when a file is first opened:
// making them starts the media framework and asks the system for its audio devices,
// which a reader start-up without narration must not wait for.
void QtMediaDevice::ensurePlayer()
{
    if (m_player)
        return;
    // Before the first player exists, which is what could follow a network pointer.
    keepPlaybackLocal();
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    // MUTE and the volume track both set the wave volume, so both reach every player.
    vd::media::WaveVolume::instance().follow(m_audio);

    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &QtMediaDevice::updateMode);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMediaDevice::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &QtMediaDevice::onError);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 length) {
        if (m_open)
            Q_EMIT lengthChanged(length);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (m_open)
            Q_EMIT positionChanged(position);
    });
    if (m_window)
        attachVideo(m_window);
}

void QtMediaDevice::setDisplay(QWidget *window)
{
    m_window = window;
    if (!window) {
        if (m_player)
            m_player->setVideoOutput(nullptr);
        delete m_video;
        return;
    }
    if (m_player)
        attachVideo(window);
}

void QtMediaDevice::attachVideo(QWidget *window)
{
    if (!m_video) {
        m_video = new QVideoWidget(window);
        m_video->setObjectName(objectName() + QStringLiteral("Display"));
        // The rectangle is worked out by the reader (fit or zoom); draw exactly into it.
        m_video->setAspectRatioMode(Qt::IgnoreAspectRatio);
        m_player->setVideoOutput(m_video.data());
        // Queued: the sink announces a new size while it holds the lock that reading
        // the size takes.
        connect(m_video->videoSink(), &QVideoSink::videoSizeChanged, this,
                &QtMediaDevice::onVideoSize, Qt::QueuedConnection);
    } else {
        m_video->setParent(window);
    }
    // A widget says it goes before its children do: the player lets go of the picture
    // while the picture widget and its sink still exist.
    connect(window, &QObject::destroyed, this, &QtMediaDevice::detachDisplay, Qt::UniqueConnection);
    m_video->setGeometry(m_rect);
    showVideo();
}

// The picture shows only where the reader has given it a place: a video widget without
// one would still be a window of the platform's, drawn black over whatever lies there.
void QtMediaDevice::showVideo()
{
    if (m_video)
        m_video->setVisible(!m_rect.isEmpty());
}

void QtMediaDevice::detachDisplay()
{
    if (m_player)
        m_player->setVideoOutput(nullptr);
}

QVideoWidget *QtMediaDevice::videoWidget()
{
    ensurePlayer();
    return m_video.data();
}

QWidget *QtMediaDevice::Display() const
{
    return m_video ? m_video->parentWidget() : m_window.data();
}

bool QtMediaDevice::Open()
{
    Close();
    const QFileInfo file(FileName().trimmed());
    if (!file.isFile() || !file.isReadable())
        return false;
    ensurePlayer();
    m_open = true;
    m_player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    updateMode();
    return true;
}

void QtMediaDevice::Close()
{
    const bool wasOpen = m_open;
    m_open = false;
    m_videoSize = QSize();
    if (m_player && (wasOpen || !m_player->source().isEmpty())) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    updateMode();
}

void QtMediaDevice::Play()
{
    if (m_open)
        m_player->play();
}

void QtMediaDevice::Stop()
{
    if (m_open)
        m_player->stop();
}

void QtMediaDevice::Pause()
{
    if (m_mode == MediaMode::Playing)
        m_player->pause();
    else if (m_mode == MediaMode::Paused)
        m_player->play();
}

void QtMediaDevice::Resume()
{
    if (m_mode == MediaMode::Paused)
        m_player->play();
}

void QtMediaDevice::setPosition(qint64 milliseconds)
{
    if (m_open)
        m_player->setPosition(qMax<qint64>(0, milliseconds));
}

qint64 QtMediaDevice::Position() const
{
    return m_open ? m_player->position() : 0;
}

qint64 QtMediaDevice::Length() const
{
    return m_open ? m_player->duration() : 0;
}

QRect QtMediaDevice::DisplayRect() const
{
    return m_video ? m_video->geometry() : m_rect;
}

void QtMediaDevice::setDisplayRect(const QRect &rect)
{
    m_rect = rect;
    if (m_video)
        m_video->setGeometry(rect);
    showVideo();
}

MediaMode QtMediaDevice::modeOf(bool open, QMediaPlayer::PlaybackState state,
                                QMediaPlayer::MediaStatus status)
{
    if (!open || status == QMediaPlayer::NoMedia || status == QMediaPlayer::InvalidMedia)
        return MediaMode::NotReady;
    switch (state) {
    case QMediaPlayer::PlayingState:
        return MediaMode::Playing;
    case QMediaPlayer::PausedState:
        return MediaMode::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return status == QMediaPlayer::LoadingMedia ? MediaMode::Open : MediaMode::Stopped;
}

MediaFailure QtMediaDevice::failureOf(QMediaPlayer::Error error, const QString &message)
{
    switch (error) {
    case QMediaPlayer::FormatError:
        return MediaFailure::NoDecoder;
    case QMediaPlayer::AccessDeniedError:
        return MediaFailure::NotFound;
    default:
        break;
    }
    // GStreamer reports a missing decoder or demuxer as a resource error in its own
    // words; these are the words it uses.
    for (const char *word : {"codec", "decoder", "plugin", "plug-in", "demux"})
        if (message.contains(QLatin1String(word), Qt::CaseInsensitive))
            return MediaFailure::NoDecoder;
    return MediaFailure::Unplayable;
}

void QtMediaDevice::updateMode()
{
    const MediaMode mode = m_player
                               ? modeOf(m_open, m_player->playbackState(), m_player->mediaStatus())
                               : MediaMode::NotReady;
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged(mode);
}

void QtMediaDevice::onStatus(QMediaPlayer::MediaStatus status)
{
    updateMode();
    if (!m_open)
        return;
    if (status == QMediaPlayer::LoadedMedia && m_player->duration() > 0)
        Q_EMIT lengthChanged(m_player->duration());
    if (status == QMediaPlayer::EndOfMedia)
        Q_EMIT endOfMedia();
}

void QtMediaDevice::onError(QMediaPlayer::Error error, const QString &message)
{
    if (!m_open || error == QMediaPlayer::NoError)
        return;
    // A failed file counts as not open: nothing can be played from it.
    m_open = false;
    updateMode();
    Q_EMIT failed(failureOf(error, message), message);
}

void QtMediaDevice::onVideoSize()
{
    if (!m_video || !m_open)
        return;
    const QSize size = m_video->videoSink()->videoSize();
    if (size == m_videoSize || size.isEmpty())
        return;
    m_videoSize = size;
    Q_EMIT videoSizeChanged(size);
}

} // namespace vd::reader::media
