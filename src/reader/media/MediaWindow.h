#pragma once

// Playback on the reader's main window: the two players over `PanelMediaPlayer`, the
// page display's narration and media steps, the template's tracks and playback clock,
// and the start-up and close steps that belong to media.

#include "reader/core/ReaderSubsystem.h"
#include "reader/core/page/PageServices.h"
#include "reader/media/MediaPlayback.h"
#include "reader/media/QtMediaDevice.h"

#include <QObject>
#include <memory>

namespace vd::reader {
class PageDisplay;
class TfrmTree;
namespace skin {
class SkinController;
class CommandRegistry;
} // namespace skin
} // namespace vd::reader

namespace vd::reader::media {

class WindowMediaPage;
class SkinMediaTrack;
class SkinMediaClock;

class MediaSubsystem : public QObject, public PageMedia, public ReaderSubsystem
{
    Q_OBJECT
public:
    // A child of the window; the display and the skin must live as long as it.
    MediaSubsystem(TfrmTree &window, PageDisplay &display, skin::SkinController &skin);
    ~MediaSubsystem() override;

    QtMediaDevice &MediaPlayer1() { return *m_player1; }
    QtMediaDevice &MediaPlayerMatn() { return *m_playerMatn; }
    MediaPlayback &playback() { return *m_playback; }

    // PageMedia: what a page display asks of the players.
    void applyNarration(const PageAdvanced &settings, bool play) override;
    void closeFilePlayer() override;
    void showMedia(const QString &path, bool firstDisplay) override;
    void afterFullDisplay() override;

    // The settings record's narration, when its reference resolves to a file.
    void StartBackgroundNarration();
    void ClosePlayers();

    // ReaderSubsystem: the background narration once the window is up; the players let
    // their files go at the close.
    void startupStep(StartupStep step) override;
    void closeStep(CloseStep step) override;

    // The template's playback commands and track events.
    void connectSkin(skin::SkinController &skin);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmTree &m_window;
    PageDisplay &m_display;
    QtMediaDevice *m_player1 = nullptr;
    QtMediaDevice *m_playerMatn = nullptr;
    std::unique_ptr<WindowMediaPage> m_page;
    std::unique_ptr<SkinMediaTrack> m_positionTrack, m_volumeTrack;
    std::unique_ptr<SkinMediaClock> m_clock;
    MediaPlayback *m_playback = nullptr;
};

// Creates the media subsystem on a window whose page display and skin exist: the page
// display's media steps, the skin's playback handlers and the start-up's background
// narration and the close's players all go to it.
MediaSubsystem &installMedia(TfrmTree &window, PageDisplay &display, skin::SkinController &skin);

} // namespace vd::reader::media
