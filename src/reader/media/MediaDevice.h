#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

namespace vd::reader::media {

// The modes a player reports, numbered as publishers' page scripts and the playback
// commands know them.
enum class MediaMode : int {
    NotReady = 0, // nothing open, or the file could not be opened
    Stopped = 1,
    Playing = 2,
    Recording = 3,
    Seeking = 4,
    Paused = 5,
    Open = 6, // a file is being opened; its length is not known yet
};

// The only time format the reader uses.
enum class TimeFormat { Milliseconds };

// Why a file could not be played.
enum class MediaFailure {
    NotFound,   // missing or unreadable
    NoDecoder,  // the platform has no decoder for its format
    Unplayable, // damaged, or not audio or video at all
};

// A media player as the reader drives it: open a file by name, play, pause, resume,
// stop, seek, and read its length, position and mode, all in milliseconds. The device
// may answer later than it is asked (a length is known only once the file is loaded):
// the signals say when an answer arrives.
class MediaDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    TimeFormat timeFormat() const { return TimeFormat::Milliseconds; }
    void setTimeFormat(TimeFormat) {}
    // A value a caller keeps with the player (the narration's repeat flag).
    int Tag = 0;

    // Opens FileName. False when it fails at once (no such file); a file that turns out
    // to be unplayable is reported later by failed().
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Pauses a playing device and resumes a paused one.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    virtual qint64 Position() const = 0;
    // 0 until the device knows it.
    virtual qint64 Length() const = 0;
    virtual MediaMode Mode() const = 0;

    // The video picture: its own size (empty for sound, or until the first picture is
    // decoded) and where it is drawn inside the display window.
    virtual QSize videoSize() const = 0;
    virtual QRect DisplayRect() const = 0;
    virtual void setDisplayRect(const QRect &rect) = 0;

    bool isPlaying() const { return Mode() == MediaMode::Playing; }
    bool isPaused() const { return Mode() == MediaMode::Paused; }
    bool isStopped() const { return Mode() == MediaMode::Stopped; }

Q_SIGNALS:
    void modeChanged(vd::reader::media::MediaMode mode);
    void lengthChanged(qint64 milliseconds);
    void positionChanged(qint64 milliseconds);
    // The media came to its end by itself (the mode is Stopped by now).
    void endOfMedia();
    void videoSizeChanged(QSize size);
    void failed(vd::reader::media::MediaFailure failure, const QString &detail);

private:
    QString m_fileName;
};

} // namespace vd::reader::media
