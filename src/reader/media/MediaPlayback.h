#pragma once

#include "reader/media/MediaControls.h"
#include "reader/media/MediaDevice.h"

#include <QObject>
#include <QTimer>

namespace vd::reader::media {

// The reader's sound and video: the attached-file player `MediaPlayer1`, the narration
// player `MediaPlayerMatn`, the playback commands, the clock and total time, the position
// and volume tracks, the sizing of the video picture, the automatic scrolling of the
// description and the move to the next page when the media ends.
//
// Players answer later than they are asked; the steps that read an answer run when it
// arrives: the total time when the length is known, a thumb move as soon as the first
// position comes in after playback starts, and the end of the media as soon as the
// player reaches it (the once-a-second poll stays as well).
class MediaPlayback : public QObject
{
    Q_OBJECT
public:
    MediaPlayback(MediaDevice &player1, MediaDevice &playerMatn, MediaPage &page,
                  MediaTrack &position, MediaTrack &volume, MediaClock &clock,
                  QObject *parent = nullptr);
    ~MediaPlayback() override;

    MediaDevice &MediaPlayer1;
    MediaDevice &MediaPlayerMatn;
    // The player the clock, the total time and the position track follow.
    MediaDevice *ActivePlayer = nullptr;
    // A narration file failed to open or play; never reported to the user.
    bool MediaError = false;
    int DragOffsetX = 0, DragOffsetY = 0;

    QTimer TimerTrackBar;         // 1000 ms: follow ActivePlayer
    QTimer TimerSetPositionTrack; // 2000 ms: place the track after a template build
    QTimer TimerAutoMove;         // 4000 ms: scroll the description

    // --- opening and playing ----------------------------------------------------------
    // Opens a file on a player, which becomes ActivePlayer (the previous one is closed).
    // False when the file cannot be opened at all.
    bool OpenFile(MediaDevice &player, const QString &path);
    // Playback after an open; the background narration runs without the clock.
    void StartPlayback(MediaDevice &player, bool withClock = true);
    // The settings record's narration, once at start-up.
    void StartBackgroundNarration(const QString &path, bool autoPlay);
    // A page's narration (resolved path). The same file, still playing, goes on.
    void OpenPageNarration(const QString &path, bool autoPlay, qint64 repeat);
    // A page without narration: closes it, unless a background narration is configured.
    void EndNarration();
    // Every page display starts without repeat; a narrated page sets it again.
    void ResetRepeat() { MediaPlayerMatn.Tag = 0; }
    // An attached audio or video file (file type 6).
    void ShowMediaFile(const QString &path, bool firstDisplay);
    // A full display closes the file player.
    void CloseFilePlayer();
    // The end of a full display: "00:00:00" when neither player has a file open.
    void AfterFullDisplay();
    // Both players, at the window's close.
    void ClosePlayers();

    void SetMediaDisplay();
    void PanelMediaPlayerResize();
    void SetTimeTimerMediaKol(qint64 milliseconds);

    // --- commands ---------------------------------------------------------------------
    void ImgPlayClick();
    void ImgPauseClick();
    void ImgStopClick();
    void ImgPlayMatnClick();
    void ImgPauseMatnClick();

    // --- timers -----------------------------------------------------------------------
    void TimerTrackBarTimer();
    void TimerSetPositionTrackTimer();
    void TimerAutoMoveTimer();
    void startTimerSetPositionTrack() { TimerSetPositionTrack.start(); }

    // --- tracks (pointer positions on the screen) -------------------------------------
    void imgTrackMouseDown(QPoint cursor);
    void imgTrackMouseMove(QPoint cursor);
    void imgTrackMouseUp(bool leftButtonHeld);
    void imgPosTrackClick(QPoint cursor);
    void imgVolumeTrackMouseDown(QPoint cursor);
    void imgVolumeTrackMouseMove(QPoint cursor);
    void imgVolumeTrackMouseUp(bool leftButtonHeld);
    void imgPosVolumeTrackClick(QPoint cursor);

    bool positionDragging() const { return m_positionDrag; }
    bool volumeDragging() const { return m_volumeDrag; }

Q_SIGNALS:
    // An attached file could not be played; the text was shown in the error box.
    void fileFailed(const QString &text);

private:
    void watch(MediaDevice &player);
    void onFailed(MediaDevice &player, MediaFailure failure);
    void enableTracks(bool enabled);
    void seekActive(qint64 position);
    void moveToNextPage();
    void thumbToStart();

    MediaPage &m_page;
    MediaTrack &m_position;
    MediaTrack &m_volume;
    MediaClock &m_clock;
    bool m_positionDrag = false, m_volumeDrag = false;
    bool m_trackBarBeforeDrag = false;
    // After playback starts, the first position the player reports moves the thumb.
    bool m_awaitFirstPosition = false;
    // An attached file's picture is on display and follows size changes.
    bool m_mediaShown = false;
    bool m_sizing = false;
};

// What the error box says when an attached file cannot be played.
QString mediaFailureMessage(MediaFailure failure, const QString &path);

// Paths compared the way stored references are: trimmed and without regard to case.
bool sameMediaFile(const QString &a, const QString &b);

} // namespace vd::reader::media
