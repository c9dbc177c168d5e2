/*
 * Plays a page's sound or video through two players, one for the file on display and one for
 * narration, and keeps the clock, the total time and the position thumb in step with them.
 * OpenFile makes the player it opens the ActivePlayer, which the position track follows, and
 * StartPlayback sets the polling timer going. Its ticks, and some device signals, run
 * TimerTrackBarTimer, which moves the thumb while media plays and otherwise deals with a pause or
 * an end. The stop command therefore halts that timer before the player, or a tick would take the
 * stop for a natural end.
 */
#include "reader/media/MediaPlayback.h"

#include "platform/media/WaveVolume.h"

#include <QFileInfo>

namespace vd::reader::media {

namespace {

constexpr qint64 kBook = 1, kPage = 2, kSection = 4, kFile = 5;

// Text nodes are served by the narration player alone, file nodes by both players, and the
// commands ignore any other type, such as 3.
enum class NodeGroup { Text, File, Other };

NodeGroup groupOf(qint64 nodeType)
{
    // Only the low 32 bits of the type count: 4294967298, which is 2^32 + 2, is treated as 2 and
    // so as a page.
    switch (qint32(quint32(quint64(nodeType) & 0xFFFFFFFFu))) {
    case kBook:
    case kPage:
    case kSection:
        return NodeGroup::Text;
    case kFile:
        return NodeGroup::File;
    default:
        return NodeGroup::Other;
    }
}

// Where the commands ask for a paused or stopped player. A file still loading counts as
// stopped: the device the commands were written for had opened a file by the time it
// returned, and Qt's player accepts play while it loads.
bool pausedOrStopped(const MediaDevice &p)
{
    return p.isPaused() || p.isStopped() || p.Mode() == MediaMode::Open;
}

void setWaveVolume(int volume)
{
    // The callers scale the thumb's travel to 0 to 255. The volume goes to one shared instance,
    // not to either player.
    vd::media::WaveVolume::instance().setVolume(volume);
}

} // namespace

QString mediaFailureMessage(MediaFailure failure, const QString &path)
{
    // The message names the file without its folder.
    const QString name = QFileInfo(path.trimmed()).fileName();
    switch (failure) {
    case MediaFailure::NotFound:
        return QStringLiteral("پرونده «%1» پیدا نشد یا خواندنی نیست.").arg(name);
    case MediaFailure::NoDecoder:
        return QStringLiteral(
                   "پرونده «%1» پخش نمی‌شود: برنامه‌ای که قالب این صدا یا فیلم را بشناسد روی این رایانه نصب نیست.")
            .arg(name);
    case MediaFailure::Unplayable:
        // Leaves the switch for the text below, which also serves as the return for a value
        // outside the enumeration.
        break;
    }
    return QStringLiteral(
               "پرونده «%1» پخش نمی‌شود: صدا یا فیلمی در آن نیست یا آسیب دیده است.")
        .arg(name);
}

bool sameMediaFile(const QString &a, const QString &b)
{
    // Case and surrounding blanks are ignored, but the paths are not otherwise normalised: the
    // same file written with other separators counts as a different one.
    return a.trimmed().toUpper() == b.trimmed().toUpper();
}

MediaPlayback::MediaPlayback(MediaDevice &player1, MediaDevice &playerMatn, MediaPage &page,
                             MediaTrack &position, MediaTrack &volume, MediaClock &clock,
                             QObject *parent)
    : QObject(parent), MediaPlayer1(player1), MediaPlayerMatn(playerMatn), m_page(page),
      m_position(position), m_volume(volume), m_clock(clock)
{
    setObjectName(QStringLiteral("MediaPlayback"));
    TimerTrackBar.setObjectName(QStringLiteral("TimerTrackBar"));
    TimerTrackBar.setInterval(1000);
    TimerSetPositionTrack.setObjectName(QStringLiteral("TimerSetPositionTrack"));
    TimerSetPositionTrack.setInterval(2000);
    TimerAutoMove.setObjectName(QStringLiteral("TimerAutoMove"));
    TimerAutoMove.setInterval(4000);
    connect(&TimerTrackBar, &QTimer::timeout, this, &MediaPlayback::TimerTrackBarTimer);
    connect(&TimerSetPositionTrack, &QTimer::timeout, this,
            &MediaPlayback::TimerSetPositionTrackTimer);
    connect(&TimerAutoMove, &QTimer::timeout, this, &MediaPlayback::TimerAutoMoveTimer);
    watch(MediaPlayer1);
    watch(MediaPlayerMatn);
}

MediaPlayback::~MediaPlayback()
{
    // Cut before the members go, so that a signal from a player that outlives this object cannot
    // reach a handler whose timers are being destroyed.
    MediaPlayer1.disconnect(this);
    MediaPlayerMatn.disconnect(this);
}

void MediaPlayback::watch(MediaDevice &player)
{
    // The handlers outlive this call, so they capture the device's address by value and compare it
    // with ActivePlayer when a signal arrives, not when it was connected.
    MediaDevice *p = &player;
    connect(p, &MediaDevice::lengthChanged, this, [this, p](qint64 length) {
        // A length of 0 means not known yet and must not overwrite the total on show.
        if (p == ActivePlayer && length > 0)
            SetTimeTimerMediaKol(length);
    });
    connect(p, &MediaDevice::positionChanged, this, [this, p](qint64) {
        // After a start, the first position reported while playing refreshes the thumb at once
        // instead of up to a second later. The flag then drops, and the timer alone does the
        // polling.
        if (p != ActivePlayer || !m_awaitFirstPosition || !p->isPlaying())
            return;
        m_awaitFirstPosition = false;
        if (TimerTrackBar.isActive() && !m_positionDrag)
            TimerTrackBarTimer();
    });
    connect(p, &MediaDevice::endOfMedia, this, [this, p] {
        // What the next poll would find, found now.
        if (p == ActivePlayer && TimerTrackBar.isActive() && !m_positionDrag)
            TimerTrackBarTimer();
    });
    connect(p, &MediaDevice::videoSizeChanged, this, [this, p](QSize) {
        // The narration player never sizes the panel. The shown flag matters because
        // SetMediaDisplay makes the panel visible, which a late size report must not do for a file
        // already closed.
        if (p == &MediaPlayer1 && m_mediaShown)
            SetMediaDisplay();
    });
    connect(p, &MediaDevice::failed, this,
            [this, p](MediaFailure failure, const QString &) { onFailed(*p, failure); });
}

void MediaPlayback::onFailed(MediaDevice &player, MediaFailure failure)
{
    if (&player == &MediaPlayerMatn) {
        // A narration that fails is just recorded: the reader gets no error box, and the page
        // stays usable without it.
        MediaError = true;
        return;
    }
    // Nothing of the failed file is left on the window: no picture, no time of its own, nor
    // the time of what played before it.
    if (&player == ActivePlayer) {
        // A failure can arrive after playback was started, so the timer, clock, thumb and tracks
        // that StartPlayback set going are all taken back here.
        TimerTrackBar.stop();
        m_clock.Stop();
        m_clock.Reset();
        thumbToStart();
        enableTracks(false);
    }
    if (&player == &MediaPlayer1) {
        m_mediaShown = false;
        MediaPlayer1.setDisplayRect(QRect());
        m_clock.setTotalTime(totalTimeText(0));
    }
    const QString text = mediaFailureMessage(failure, player.FileName());
    // Shown after the state above is reset, so whatever runs during the box or the signal finds
    // the failed file's display already cleared.
    m_page.showError(text);
    Q_EMIT fileFailed(text);
}

// ---- opening and playing ----------------------------------------------------------------

bool MediaPlayback::OpenFile(MediaDevice &player, const QString &path)
{
    // The steps here have a fixed order: the earlier active player is closed, the track it drove
    // is reset, and then the new player takes over. A caller whose player is not the active one
    // must close that player itself.
    player.setFileName(path);
    player.setTimeFormat(TimeFormat::Milliseconds);
    if (ActivePlayer)
        ActivePlayer->Close();
    // What the track followed is gone: do now what its next tick would find (clock and
    // thumb back to the start), without the steps meant for a media that ended. A file
    // opened without playback (a page whose narration waits for the reader) is then
    // neither started by the repeat step nor skipped by moving on; playback starts the
    // track again.
    if (TimerTrackBar.isActive()) {
        TimerTrackBar.stop();
        m_clock.Stop();
        m_clock.Reset();
        thumbToStart();
    }
    // Set before Open, so that a length or failure the device reports during the call is already
    // taken as the active player's. It stays set when Open fails.
    ActivePlayer = &player;
    const bool opened = player.Open();
    player.setTimeFormat(TimeFormat::Milliseconds);
    // The length is shown when the player knows it (lengthChanged); a player that
    // already does answers now.
    if (opened && player.Length() > 0)
        SetTimeTimerMediaKol(player.Length());
    return opened;
}

void MediaPlayback::StartPlayback(MediaDevice &player, bool withClock)
{
    // Starts a player that OpenFile has opened. Without the clock, as for background narration,
    // the thumb still follows the media but the elapsed time is left as it was.
    player.Play();
    if (withClock) {
        m_clock.Reset();
        m_clock.Start();
    }
    // Lets the next position report move the thumb before the timer's first tick, which is a
    // second away.
    m_awaitFirstPosition = true;
    TimerTrackBar.start();
    enableTracks(true);
}

void MediaPlayback::StartBackgroundNarration(const QString &path, bool autoPlay)
{
    if (!OpenFile(MediaPlayerMatn, path)) {
        MediaError = true;
        return;
    }
    if (autoPlay)
        StartPlayback(MediaPlayerMatn, false);
}

void MediaPlayback::OpenPageNarration(const QString &path, bool autoPlay, qint64 repeat)
{
    // The page's repeat setting holds whether or not its narration is reopened, so a
    // refresh of the page (a zoom) keeps a repeating narration repeating.
    MediaPlayerMatn.Tag = repeat == 1 ? 1 : 0;
    // Going to a page with the same narration lets it play on without a break. One that is paused
    // or stopped is reopened from the file instead.
    if (sameMediaFile(MediaPlayerMatn.FileName(), path) && MediaPlayerMatn.isPlaying())
        return;
    // OpenFile closes the active player, which may be the file player, so the narration is closed
    // here explicitly.
    MediaPlayerMatn.Close();
    if (!OpenFile(MediaPlayerMatn, path)) {
        MediaError = true;
        return;
    }
    if (autoPlay)
        StartPlayback(MediaPlayerMatn);
}

void MediaPlayback::EndNarration()
{
    // A background narration plays on across pages.
    if (!m_page.backgroundNarration().trimmed().isEmpty())
        return;
    // Reached when no background narration is set: the narration, its clock and its track all end
    // with the page.
    MediaPlayerMatn.Close();
    m_clock.Reset();
    m_clock.Stop();
    enableTracks(false);
    TimerTrackBar.stop();
    if (m_position.hasThumb())
        m_position.moveThumb(m_position.home().start());
}

void MediaPlayback::ShowMediaFile(const QString &path, bool firstDisplay)
{
    // Opening belongs to the first display of a page. A later call for the same page skips this
    // block and just sizes the picture again, so playback is not interrupted.
    if (firstDisplay) {
        m_mediaShown = false;
        m_page.setMediaPanelVisible(false);
        MediaPlayer1.Close();
        // A page without a media file ends here, with the panel hidden and the previous file
        // closed.
        if (path.isEmpty())
            return;
        if (OpenFile(MediaPlayer1, path))
            StartPlayback(MediaPlayer1);
        else
            onFailed(MediaPlayer1, MediaFailure::NotFound);
    }
    m_mediaShown = true;
    SetMediaDisplay();
}

void MediaPlayback::CloseFilePlayer()
{
    // Lowered before closing, so that a size change reported during Close cannot bring the panel
    // back.
    m_mediaShown = false;
    MediaPlayer1.Close();
}

void MediaPlayback::AfterFullDisplay()
{
    // A file still loading counts as open, so its total time is not wiped while its length is on
    // the way. The zero total appears when neither player holds a file.
    auto open = [](const MediaDevice &p) { return p.Mode() != MediaMode::NotReady; };
    if (!open(MediaPlayer1) && !open(MediaPlayerMatn))
        m_clock.setTotalTime(QStringLiteral("00:00:00"));
}

void MediaPlayback::ClosePlayers()
{
    // The timers stop before the players close. With the track timer inactive, an end-of-media
    // signal raised by closing is ignored, so it neither repeats the media nor turns the page.
    TimerTrackBar.stop();
    TimerAutoMove.stop();
    TimerSetPositionTrack.stop();
    m_mediaShown = false;
    MediaPlayer1.Close();
    MediaPlayerMatn.Close();
}

void MediaPlayback::SetMediaDisplay()
{
    // Showing the panel lays the page area out again, which may resize the panel and
    // bring us back here; once is enough.
    if (m_sizing)
        return;
    m_sizing = true;
    const bool fit = m_page.stretchVideo();
    // The picture is sized from the video's own size each time, so zoom steps and
    // panel resizes never compound their rounding.
    const QRect rect = mediaDisplayRect(MediaPlayer1.videoSize(), m_page.mediaPanelSize(), fit,
                                        m_page.zoomNumerator(), m_page.zoomDenominator());
    // A fitted picture takes its size from the panel and ignores the zoom ratio, so the zoom
    // commands would have no effect.
    if (fit)
        m_page.disableZoomCommands();
    MediaPlayer1.setDisplayRect(rect);
    m_page.setMediaPanelVisible(true);
    m_sizing = false;
}

void MediaPlayback::PanelMediaPlayerResize()
{
    // Without this test, resizing a hidden panel would show it, since SetMediaDisplay ends by
    // making it visible.
    if (m_mediaShown)
        SetMediaDisplay();
}

void MediaPlayback::SetTimeTimerMediaKol(qint64 milliseconds)
{
    m_clock.setTotalTime(totalTimeText(milliseconds));
}

// ---- commands ---------------------------------------------------------------------------

void MediaPlayback::ImgPlayClick()
{
    switch (groupOf(m_page.currentNodeType())) {
    case NodeGroup::Text: {
        MediaDevice &n = MediaPlayerMatn;
        // True when the narration is neither paused, stopped, loading nor playing, as when no file
        // is open.
        if (!pausedOrStopped(n) && !n.isPlaying()) {
            // No narration: the text scrolls by itself instead.
            m_page.scrollDescriptionLine();
            // The timer's first tick comes after four seconds, so the line above scrolls once
            // right away to answer the click.
            TimerAutoMove.start();
        }
        if (pausedOrStopped(n)) {
            n.Play();
            m_clock.Reset();
            m_clock.Start();
            m_awaitFirstPosition = true;
            TimerTrackBar.start();
            return;
        }
        m_page.setAutoStopped(false);
        break;
    }
    case NodeGroup::File:
        // Each player that is ready is started, so the file and a narration can sound together.
        // The thumb still follows ActivePlayer alone.
        for (MediaDevice *p : {&MediaPlayer1, &MediaPlayerMatn}) {
            if (pausedOrStopped(*p)) {
                p->Play();
                m_clock.Reset();
                m_clock.Start();
                m_awaitFirstPosition = true;
                TimerTrackBar.start();
            }
        }
        m_page.setAutoStopped(false);
        break;
    case NodeGroup::Other:
        break;
    }
}

void MediaPlayback::ImgPauseClick()
{
    switch (groupOf(m_page.currentNodeType())) {
    case NodeGroup::Text: {
        TimerAutoMove.stop();
        MediaDevice &n = MediaPlayerMatn;
        // The same button pauses and resumes. Resuming does not reset the clock, so the elapsed
        // time goes on from where it stood.
        if (n.isPlaying()) {
            TimerTrackBar.stop();
            m_clock.Stop();
            n.Pause();
        } else if (n.isPaused()) {
            TimerTrackBar.start();
            n.Resume();
            m_clock.Start();
        }
        break;
    }
    case NodeGroup::File:
        // The file's own player first, then the narration.
        for (MediaDevice *p : {&MediaPlayer1, &MediaPlayerMatn}) {
            if (p->isPlaying()) {
                TimerTrackBar.stop();
                p->Pause();
                m_clock.Stop();
                // One press acts on one player. The narration is reached when the file player is
                // neither playing nor paused.
                return;
            }
            if (p->isPaused()) {
                TimerTrackBar.start();
                p->Resume();
                m_clock.Start();
                return;
            }
        }
        // Reached when neither player had anything to pause or resume: the press then holds back
        // the timed move to the next page.
        m_page.setAutoStopped(true);
        break;
    case NodeGroup::Other:
        break;
    }
}

void MediaPlayback::ImgStopClick()
{
    // Rewinds one player and returns false when it was neither playing nor paused, which tells the
    // caller that there was nothing to stop.
    auto stop = [this](MediaDevice &p, bool onlyIfPlaying) {
        if (!p.isPlaying() && !p.isPaused())
            return false;
        // Must come before Stop: a tick that found the player stopped would treat the media as
        // ended, and could play it again or move to the next page.
        TimerTrackBar.stop();
        thumbToStart();
        // A paused narration is not stopped, just moved back to 0. It stays paused, so the pause
        // button resumes it from the beginning.
        if (!onlyIfPlaying || p.isPlaying())
            p.Stop();
        p.setPosition(0);
        m_clock.Stop();
        m_clock.Reset();
        return true;
    };
    switch (groupOf(m_page.currentNodeType())) {
    case NodeGroup::Text:
        TimerAutoMove.stop();
        // On a text node, a stop that ended a narration leaves the timed page moves alone. With no
        // narration to stop, the press is taken as stopping those moves.
        if (!stop(MediaPlayerMatn, true))
            m_page.setAutoStopped(true);
        break;
    case NodeGroup::File:
        stop(MediaPlayer1, false);
        stop(MediaPlayerMatn, true);
        m_page.setAutoStopped(true);
        break;
    case NodeGroup::Other:
        break;
    }
}

void MediaPlayback::ImgPlayMatnClick()
{
    // Plays the narration whatever the type of the node. With no file open there is nothing to
    // play, and the tracks must not be enabled.
    if (MediaPlayerMatn.Mode() == MediaMode::NotReady)
        return;
    MediaPlayerMatn.Play();
    m_awaitFirstPosition = true;
    TimerTrackBar.start();
    enableTracks(true);
}

void MediaPlayback::ImgPauseMatnClick()
{
    // The timer is left running: if the narration is the active player, the next tick finds it
    // paused and halts the timer and the clock, keeping the time and the thumb in place.
    if (MediaPlayerMatn.isPlaying())
        MediaPlayerMatn.Pause();
}

// ---- timers -----------------------------------------------------------------------------

void MediaPlayback::TimerTrackBarTimer()
{
    m_position.setEnabled(true);
    MediaDevice *p = ActivePlayer;
    // Three outcomes follow. Playing moves the thumb and keeps polling; paused halts the timer and
    // the clock but keeps what they show; anything else, including no player, counts as ended and
    // goes back to the start.
    if (p && p->isPlaying()) {
        if (m_position.hasThumb())
            m_position.moveThumb(thumbForPosition(p->Position(), p->Length(), m_position.home()));
        return;
    }
    TimerTrackBar.stop();
    m_clock.Stop();
    if (p && p->isPaused())
        return;
    m_clock.Reset();
    thumbToStart();
    // The repeat flag is the narration's Tag, set from the page's repeat setting. The player must
    // report Stopped, so one that was closed or failed is not started again.
    if (MediaPlayerMatn.Tag == 1 && p && p->isStopped()) {
        TimerTrackBar.start();
        m_clock.Start();
        m_awaitFirstPosition = true;
        p->Play();
    }
    if (m_page.autoMoveMedia())
        moveToNextPage();
}

void MediaPlayback::TimerSetPositionTrackTimer()
{
    // Returning with the timer still running makes it try again every two seconds until the
    // template has a position track. Once it has, the timer stops and the track is placed a single
    // time.
    if (!m_position.hasBar())
        return;
    TimerSetPositionTrack.stop();
    const TrackHome home = m_position.home();
    if (m_position.hasThumb())
        m_position.moveThumb(home.start());
    m_position.moveBar({home.BarLeft, home.BarTop});
    m_position.bringToFront();
}

void MediaPlayback::TimerAutoMoveTimer()
{
    m_page.scrollDescriptionLine();
}

void MediaPlayback::moveToNextPage()
{
    // As the timed next page: a user stop holds it back.
    if (m_page.autoStopped())
        return;
    m_page.nextPage();
}

// ---- tracks -----------------------------------------------------------------------------

void MediaPlayback::thumbToStart()
{
    if (m_position.hasThumb())
        m_position.moveThumb(m_position.home().start());
}

void MediaPlayback::enableTracks(bool enabled)
{
    m_position.setEnabled(enabled);
    m_volume.setEnabled(enabled);
}

void MediaPlayback::seekActive(qint64 position)
{
    // Callers make sure that there is an active player and that the position lies strictly between
    // 0 and the length.
    MediaDevice &p = *ActivePlayer;
    p.Pause();
    p.setPosition(position);
    // Whole seconds, rounded down: a seek to 12,900 ms sets the clock to 12.
    m_clock.SetElapsed(int(position / 1000));
    // Play follows in every case, so seeking in a paused media also resumes it.
    p.Play();
}

void MediaPlayback::imgTrackMouseDown(QPoint cursor)
{
    if (!m_position.hasThumb())
        return;
    const QPoint thumb = m_position.thumbRect().topLeft();
    // Keeps the grabbed point of the thumb under the pointer. With the thumb at 300 and the
    // pointer at 306 the offset is -6, so a pointer at 350 asks for 344.
    DragOffsetX = thumb.x() - cursor.x();
    DragOffsetY = thumb.y() - cursor.y();
    // Each move stops the timer, so its state is remembered here for moves that end without a
    // seek.
    m_trackBarBeforeDrag = TimerTrackBar.isActive();
    m_positionDrag = true;
}

void MediaPlayback::imgTrackMouseMove(QPoint cursor)
{
    if (!m_positionDrag)
        return;
    // A tick in the middle of a move would pull the thumb back to the playing position.
    TimerTrackBar.stop();
    auto carryOn = [this] {
        if (m_trackBarBeforeDrag)
            TimerTrackBar.start();
    };
    const TrackHome home = m_position.home();
    // A vertical track has no horizontal travel; 1 keeps the division below defined.
    const int d = home.DeltaW != 0 ? home.DeltaW : 1;
    const QPoint inBar = m_position.hasBar() ? m_position.mapToBar(cursor) : QPoint();
    const int nl = cursor.x() + DragOffsetX;
    // One positive coordinate is enough, so a pointer that drifts above a horizontal track still
    // drags. Without a track picture the point is (0, 0) and the move is dropped.
    if (!m_position.hasThumb() || !m_position.hasBar() || !(inBar.x() > 0 || inBar.y() > 0) ||
        nl == 0 || (home.DeltaW == 0 && home.DeltaH == 0)) {
        carryOn();
        return;
    }
    const QPoint wanted(nl, cursor.y() + DragOffsetY);
    const QPoint thumb = clampToTrack(projectOntoTrack(wanted, home), home, TrackKind::Position);
    m_position.moveThumb(thumb);
    MediaDevice *p = ActivePlayer;
    const qint64 length = p ? p->Length() : 0;
    // The thumb's share of the travel gives the time. With the start at 100, a travel of 200 and a
    // length of 60,000 ms, the farthest place is 295, and 60,000 * 195 / 200 = 58,500 ms, still
    // inside the media.
    const qint64 position =
        roundHalfEven(double(length) * double(thumb.x() - home.StartLeft) / double(d));
    // An unknown length of 0 gives position 0, so the thumb moves but nothing is sought. The same
    // holds for a thumb at the very start.
    if (p && position > 0 && position < length) {
        seekActive(position);
        TimerTrackBar.start();
        // The seek has set the media playing, so later moves of this drag must restart the timer
        // even if it was idle when the drag began.
        m_trackBarBeforeDrag = true;
        TimerTrackBarTimer();
        return;
    }
    carryOn();
}

void MediaPlayback::imgTrackMouseUp(bool leftButtonHeld)
{
    // Releasing another button while the left one is still down does not end the drag.
    if (!leftButtonHeld)
        m_positionDrag = false;
}

void MediaPlayback::imgPosTrackClick(QPoint cursor)
{
    if (!m_position.hasBar() || !m_position.hasThumb())
        return;
    const TrackHome home = m_position.home();
    const QPoint c = m_position.mapToBar(cursor);
    const QRect bar = m_position.barRect();
    const QRect thumb = m_position.thumbRect();
    // Starting from the present place keeps the thumb still on an axis the track does not run
    // along.
    QPoint place = thumb.topLeft();
    if (home.DeltaW != 0)
        place.setX(bar.left() + c.x() - thumb.width() / 2);
    if (home.DeltaH != 0)
        place.setY(bar.top() + c.y() - thumb.height() / 2);
    m_position.moveThumb(place);
    MediaDevice *p = ActivePlayer;
    // The thumb has already moved by now; without a player there is nothing to seek.
    if (!p)
        return;
    const qint64 length = p->Length();
    auto seekTo = [&](int offset, int delta) {
        // With a bar at 100, a click 80 into it and a thumb 10 wide, the thumb goes to 175. From a
        // start of 95 over a travel of 200 that is 80 / 200, or 24,000 ms of 60,000.
        const qint64 position = roundHalfEven(double(length) * double(offset) / double(delta));
        if (position > 0 && position < length)
            seekActive(position);
    };
    if (home.DeltaW != 0)
        seekTo(place.x() - home.StartLeft, home.DeltaW);
    // On a slanted track both axes seek, and the vertical one comes last, so its position stands.
    if (home.DeltaH != 0)
        seekTo(place.y() - home.StartTop, home.DeltaH);
}

void MediaPlayback::imgVolumeTrackMouseDown(QPoint cursor)
{
    if (!m_volume.hasThumb())
        return;
    const QPoint thumb = m_volume.thumbRect().topLeft();
    // The offsets are shared with the position drag, while each track has its own drag flag, so a
    // move on one is not taken for the other.
    DragOffsetX = thumb.x() - cursor.x();
    DragOffsetY = thumb.y() - cursor.y();
    m_volumeDrag = true;
}

void MediaPlayback::imgVolumeTrackMouseMove(QPoint cursor)
{
    if (!m_volumeDrag || !m_volume.hasThumb() || !m_volume.hasBar())
        return;
    const TrackHome home = m_volume.home();
    const int d = home.DeltaW != 0 ? home.DeltaW : 1;
    const QPoint inBar = m_volume.mapToBar(cursor);
    const int nl = cursor.x() + DragOffsetX;
    if (!(inBar.x() > 0 || inBar.y() > 0) || nl == 0 || (home.DeltaW == 0 && home.DeltaH == 0))
        return;
    const QPoint wanted(nl, cursor.y() + DragOffsetY);
    const QPoint thumb = clampToTrack(projectOntoTrack(wanted, home), home, TrackKind::Volume);
    m_volume.moveThumb(thumb);
    // The volume thumb may reach the end itself, so dragging covers the full range. Over a travel
    // of 100, an offset of 0 gives 0, 100 gives 255, and 50 gives 127.5, which rounds to the even
    // 128.
    setWaveVolume(int(roundHalfEven(double(thumb.x() - home.StartLeft) * 255.0 / double(d))));
}

void MediaPlayback::imgVolumeTrackMouseUp(bool leftButtonHeld)
{
    if (!leftButtonHeld)
        m_volumeDrag = false;
}

void MediaPlayback::imgPosVolumeTrackClick(QPoint cursor)
{
    if (!m_volume.hasBar() || !m_volume.hasThumb())
        return;
    const TrackHome home = m_volume.home();
    const QPoint c = m_volume.mapToBar(cursor);
    const QRect bar = m_volume.barRect();
    const QRect thumb = m_volume.thumbRect();
    const QPoint place(bar.left() + c.x() - thumb.width() / 2,
                       bar.top() + c.y() - thumb.height() / 2);
    m_volume.moveThumb(place);
    const int d = home.DeltaW != 0 ? home.DeltaW : 1;
    const qint64 volume = roundHalfEven(double(place.x() - home.StartLeft) * 255.0 / double(d));
    // The clicked place is not clamped to the track, so the result can fall outside the range. A
    // click that gives 0 or less, or 255 or more, moves the thumb and leaves the volume unchanged.
    if (volume > 0 && volume < 255)
        setWaveVolume(int(volume));
}

} // namespace vd::reader::media
