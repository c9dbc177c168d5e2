/*
 * Connects the playback logic to the reader's window, page display and skin. Small adapters answer
 * the interfaces MediaPlayback works through, reading window and skin fields afresh at each call
 * and skipping widgets that are absent. MediaSubsystem creates the two players, then the adapters,
 * then MediaPlayback on top of them. connectSkin routes button commands and pointer signals to it;
 * page displays come in through applyNarration, showMedia and afterFullDisplay, and the window's
 * start-up and closing through startupStep and closeStep.
 */
#include "reader/media/MediaWindow.h"

#include "platform/ui/FirstFrame.h"

#include "controls/clock/TLumoCTimer.h"
#include "controls/image/TLumoImageEx.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/CommandAvailability.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/skin/SkinController.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace vd::reader::media {

namespace {
constexpr int kCommandZoomIn = 4;
constexpr int kCommandZoomOut = 5;
} // namespace

// ---- the page display and navigation ----------------------------------------------------

class WindowMediaPage final : public MediaPage
{
public:
    WindowMediaPage(TfrmTree &window, PageDisplay &display) : w(window), d(display) {}

    qint64 currentNodeType() const override { return d.CurrentNodeType; }
    bool autoStopped() const override { return d.AutoStopped; }
    void setAutoStopped(bool stopped) override { d.AutoStopped = stopped; }
    bool autoMoveMedia() const override { return d.AutoMoveMedia; }
    bool stretchVideo() const override { return d.BigStretch || d.SmallStretch; }
    int zoomNumerator() const override { return w.state().zoomNumerator(); }
    int zoomDenominator() const override { return w.state().zoomDenominator(); }
    QString backgroundNarration() const override { return w.state().AppRec.ActiveSoundPath; }
    void scrollDescriptionLine() override
    {
        // One single step of the scroll bar per call; at the bottom the bar stays at its maximum,
        // so further calls change nothing.
        if (w.pageArea().RichDsc)
            w.pageArea().RichDsc->verticalScrollBar()->triggerAction(
                QAbstractSlider::SliderSingleStepAdd);
    }
    void nextPage() override
    {
        // Stopped before the move, so that a count begun on the old page cannot trigger a second
        // move right after this one.
        if (d.TimerAutoNext)
            d.TimerAutoNext->stop();
        if (d.tree())
            d.tree()->ImgNextClick();
    }
    QSize mediaPanelSize() const override
    {
        return w.pageArea().PanelMediaPlayer ? w.pageArea().PanelMediaPlayer->size() : QSize();
    }
    void setMediaPanelVisible(bool visible) override
    {
        if (w.pageArea().PanelMediaPlayer)
            w.pageArea().PanelMediaPlayer->setVisible(visible);
    }
    void disableZoomCommands() override
    {
        if (w.state().Commands) {
            w.state().Commands->setCommandAvailable(kCommandZoomIn, false);
            w.state().Commands->setCommandAvailable(kCommandZoomOut, false);
        }
    }
    void showError(const QString &text) override { ui::showError(&w, text); }

private:
    TfrmTree &w;
    PageDisplay &d;
};

// ---- the template's tracks --------------------------------------------------------------

// Reads the skin's fields on every call: a template switch frees the pictures and
// empties these references, and nothing here may keep one across it.
class SkinMediaTrack final : public MediaTrack
{
public:
    using Image = controls::TLumoImageEx *skin::SkinController::*;
    using Field = int skin::SkinController::*;
    // Pointers to members, not to pictures: they name which of the skin's fields to read, so one
    // class serves both the position and the volume track and stays valid across a template
    // switch.
    struct Fields
    {
        Image thumb, bar;
        Field startLeft, startTop, deltaW, deltaH, barLeft, barTop;
    };

    SkinMediaTrack(skin::SkinController &skin, Fields fields) : s(skin), f(fields) {}

    bool hasThumb() const override { return thumb(); }
    bool hasBar() const override { return bar(); }
    TrackHome home() const override
    {
        // Filled by position, so the order must match TrackHome's members. The plain member access
        // binds before .*, which makes s.*f.startLeft read as s.*(f.startLeft).
        return {s.*f.startLeft, s.*f.startTop, s.*f.deltaW, s.*f.deltaH, s.*f.barLeft, s.*f.barTop};
    }
    // Relative to the picture's parent widget, as is moveThumb, while mapToBar takes screen
    // coordinates. An empty rectangle stands for a missing thumb.
    QRect thumbRect() const override { return thumb() ? thumb()->geometry() : QRect(); }
    void moveThumb(QPoint topLeft) override
    {
        if (thumb())
            thumb()->move(topLeft);
    }
    QRect barRect() const override { return bar() ? bar()->geometry() : QRect(); }
    void moveBar(QPoint topLeft) override
    {
        if (bar())
            bar()->move(topLeft);
    }
    void setEnabled(bool enabled) override
    {
        for (QWidget *image : {static_cast<QWidget *>(thumb()), static_cast<QWidget *>(bar())})
            if (image)
                image->setEnabled(enabled);
    }
    void bringToFront() override
    {
        // The thumb is raised last so that it lies over the bar.
        if (bar())
            bar()->raise();
        if (thumb())
            thumb()->raise();
    }
    QPoint mapToBar(QPoint global) const override
    {
        // Without a bar this gives (0, 0), which the drag handlers treat as outside the bar.
        return bar() ? bar()->mapFromGlobal(global) : QPoint();
    }

private:
    controls::TLumoImageEx *thumb() const { return s.*f.thumb; }
    controls::TLumoImageEx *bar() const { return s.*f.bar; }
    skin::SkinController &s;
    Fields f;
};

// ---- the clock and the total time -------------------------------------------------------

class SkinMediaClock final : public MediaClock
{
public:
    // Either of the two skin fields may be null, and they are checked apart: the total time can be
    // shown without a running clock, and the reverse.
    explicit SkinMediaClock(skin::SkinController &skin) : s(skin) {}
    void Start() override
    {
        if (s.TimerMedia)
            s.TimerMedia->Start();
    }
    void Stop() override
    {
        if (s.TimerMedia)
            s.TimerMedia->Stop();
    }
    void Reset() override
    {
        if (s.TimerMedia)
            s.TimerMedia->Reset();
    }
    void SetElapsed(int seconds) override
    {
        if (s.TimerMedia)
            s.TimerMedia->SetElapsed(seconds);
    }
    void setTotalTime(const QString &text) override
    {
        if (s.TimerMediaKol)
            s.TimerMediaKol->setText(text);
    }

private:
    skin::SkinController &s;
};

// ---- the subsystem ----------------------------------------------------------------------

MediaSubsystem::MediaSubsystem(TfrmTree &window, PageDisplay &display, skin::SkinController &skin)
    : QObject(&window), m_window(window), m_display(display)
{
    setObjectName(QStringLiteral("MediaSubsystem"));
    // Both players are children of this object, so QObject's destructor frees them, after the
    // destructor body and after the adapters.
    m_player1 = new QtMediaDevice(this);
    m_player1->setObjectName(QStringLiteral("MediaPlayer1"));
    m_playerMatn = new QtMediaDevice(this);
    m_playerMatn->setObjectName(QStringLiteral("MediaPlayerMatn"));
    if (window.pageArea().PanelMediaPlayer) {
        m_player1->setDisplay(window.pageArea().PanelMediaPlayer);
        window.pageArea().PanelMediaPlayer->installEventFilter(this);
        // The filter reads the window's members, which die before this object does.
        connect(
            &window, &TfrmTree::destroying, this,
            [this, panel = window.pageArea().PanelMediaPlayer] { panel->removeEventFilter(this); });
    }

    using S = skin::SkinController;
    m_page = std::make_unique<WindowMediaPage>(window, display);
    // The members are given in the order Fields declares them. The plain fields are all int, so
    // two of them swapped would still compile and misplace the track.
    m_positionTrack = std::make_unique<SkinMediaTrack>(
        skin, SkinMediaTrack::Fields{&S::PositionThumb, &S::PositionBar, &S::PositionStartLeft,
                                     &S::PositionStartTop, &S::PositionDeltaW, &S::PositionDeltaH,
                                     &S::PositionBarLeft, &S::PositionBarTop});
    m_volumeTrack = std::make_unique<SkinMediaTrack>(
        skin, SkinMediaTrack::Fields{&S::VolumeThumb, &S::VolumeBar, &S::VolumeStartLeft,
                                     &S::VolumeStartTop, &S::VolumeDeltaW, &S::VolumeDeltaH,
                                     &S::VolumeBarLeft, &S::VolumeBarTop});
    m_clock = std::make_unique<SkinMediaClock>(skin);
    m_playback = new MediaPlayback(*m_player1, *m_playerMatn, *m_page, *m_positionTrack,
                                   *m_volumeTrack, *m_clock, this);
}

// The players are still alive at this point, which ~MediaPlayback needs to disconnect from them.
MediaSubsystem::~MediaSubsystem()
{
    // The playback logic goes before the adapters it refers to.
    delete m_playback;
    m_playback = nullptr;
}

void MediaSubsystem::applyNarration(const PageAdvanced &settings, bool play)
{
    // Cleared first, so a page without sound, or one whose file is not found, does not inherit the
    // last page's repeat. OpenPageNarration sets it again.
    m_playback->ResetRepeat();
    m_display.PageHasSound = false;
    if (!settings.SoundPath.isEmpty()) {
        const QString path = m_window.state().Files.FileExistsOnData(settings.SoundPath);
        if (!path.isEmpty()) {
            m_window.state().MediaPath = path;
            // Says that the file was found, not that it opened: a failed open still keeps
            // EndNarration from running.
            m_display.PageHasSound = true;
            m_playback->OpenPageNarration(path, settings.AutoPlay == 1, settings.RepeatPlay);
        }
    }
    // The play argument gates just the ending. With it false, a page without sound leaves the
    // present narration going, while a narrated page has its file opened either way.
    if (play && !m_display.PageHasSound)
        m_playback->EndNarration();
}

void MediaSubsystem::closeFilePlayer()
{
    m_playback->CloseFilePlayer();
}

void MediaSubsystem::showMedia(const QString &path, bool firstDisplay)
{
    m_playback->ShowMediaFile(path, firstDisplay);
}

void MediaSubsystem::afterFullDisplay()
{
    m_playback->AfterFullDisplay();
}

void MediaSubsystem::StartBackgroundNarration()
{
    const QString path =
        m_window.state().Files.FileExistsOnData(m_window.state().AppRec.ActiveSoundPath);
    // An unset or missing file is not treated as an error: nothing is opened and MediaError stays
    // as it is.
    if (path.isEmpty())
        return;
    m_playback->StartBackgroundNarration(path, m_window.state().AppRec.ActiveSoundAuto == 1);
}

void MediaSubsystem::ClosePlayers()
{
    m_playback->ClosePlayers();
}

void MediaSubsystem::connectSkin(skin::SkinController &skin)
{
    // The command handlers keep this plain pointer, so no command may run once the subsystem has
    // been destroyed. The signal connections below have the subsystem as their context and end
    // with it.
    MediaPlayback *p = m_playback;
    using skin::CommandId;
    using skin::Track;
    skin::CommandRegistry &commands = skin.commands();
    commands.setHandler(CommandId::Play, [p] { p->ImgPlayClick(); });
    commands.setHandler(CommandId::Pause, [p] { p->ImgPauseClick(); });
    commands.setHandler(CommandId::Stop, [p] { p->ImgStopClick(); });
    commands.setHandler(CommandId::PlayMatn, [p] { p->ImgPlayMatnClick(); });
    commands.setHandler(CommandId::PauseMatn, [p] { p->ImgPauseMatnClick(); });
    // Starting a running timer begins its 2 seconds again, so several signals in quick succession
    // end in one placing of the track.
    connect(&skin, &skin::SkinController::positionThumbPlaced, this,
            [p] { p->startTimerSetPositionTrack(); });
    connect(&skin, &skin::SkinController::trackPressed, this, [p](Track track, QPoint at) {
        track == Track::Position ? p->imgTrackMouseDown(at) : p->imgVolumeTrackMouseDown(at);
    });
    connect(&skin, &skin::SkinController::trackDragged, this, [p](Track track, QPoint at) {
        track == Track::Position ? p->imgTrackMouseMove(at) : p->imgVolumeTrackMouseMove(at);
    });
    connect(&skin, &skin::SkinController::trackReleased, this, [p](Track track, bool leftHeld) {
        track == Track::Position ? p->imgTrackMouseUp(leftHeld)
                                 : p->imgVolumeTrackMouseUp(leftHeld);
    });
    connect(&skin, &skin::SkinController::trackBarClicked, this, [p](Track track, QPoint at) {
        track == Track::Position ? p->imgPosTrackClick(at) : p->imgPosVolumeTrackClick(at);
    });
}

void MediaSubsystem::startupStep(StartupStep step)
{
    // Starting the sound starts the media framework: the window is shown first.
    if (step == StartupStep::BackgroundNarration)
        ui::runAfterFirstFrame(&m_window, this, [this] {
            // Asked when the callback runs, not when it is queued: the window may have begun to
            // close before its first frame.
            if (!m_window.state().ClosingFlag)
                StartBackgroundNarration();
        });
}

void MediaSubsystem::closeStep(CloseStep step)
{
    if (step == CloseStep::ClosePlayers)
        ClosePlayers();
}

// The event goes on to the base, which returns false, so the panel still handles its own resize.
// PanelMediaPlayerResize ignores the call when no media is shown.
bool MediaSubsystem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.pageArea().PanelMediaPlayer && event->type() == QEvent::Resize)
        m_playback->PanelMediaPlayerResize();
    return QObject::eventFilter(watched, event);
}

// The subsystem is a child of the window, which frees it; the caller must not delete the returned
// object. Commands and signals are connected before the window is given the subsystem, so the
// steps it passes on find it complete.
MediaSubsystem &installMedia(TfrmTree &window, PageDisplay &display, skin::SkinController &skin)
{
    auto *media = new MediaSubsystem(window, display, skin);
    display.setMedia(media);
    media->connectSkin(skin);
    window.addSubsystem(media);
    return *media;
}

} // namespace vd::reader::media
