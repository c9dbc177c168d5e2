#pragma once

// The interface template on the main window and the command words that drive it. The
// controller builds the template's controls as children of the main window, gives the
// toolbar buttons their looks, runs the command words of movies and pages, and keeps
// the window behaviour those commands control (close, minimise, full page, side panel,
// about program, mute, the tree's hint). Its definitions are kept by concern: building the
// template and its looks (SkinController.cpp), the window behaviour (SkinWindowBehaviour.cpp)
// and the media tracks (SkinTracks.cpp).

#include "reader/core/CommandAvailability.h"
#include "reader/core/ReaderSubsystem.h"
#include "reader/skin/Anchors.h"
#include "reader/skin/CommandRegistry.h"
#include "reader/skin/TemplateModel.h"
#include "reader/skin/TreeHint.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>
#include <map>
#include <stdexcept>

class QLabel;
class QTimer;
class QWidget;

namespace vd::controls {
class TLumoImageEx;
class TLumoCTimer;
class TVolumeControl;
} // namespace vd::controls
namespace vd::flash {
class TShockwaveFlashEx;
}

namespace vd::reader {
class TfrmTree;
} // namespace vd::reader

namespace vd::reader::skin {

using controls::TLumoImageEx;
using flash::TShockwaveFlashEx;

// A template that cannot be built (a picture or movie file that cannot be loaded, or
// tables that cannot be read). The previous template, if any, is still in place.
class TemplateError : public std::runtime_error
{
public:
    explicit TemplateError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The desktop calls of the window behaviour; tests replace them. Defaults: start a
// program and wait for it, open an address with the desktop, end the event loop at once.
struct DesktopCalls
{
    std::function<bool(const QString &program, const QString &folder)> runAndWait;
    std::function<void(const QString &address)> openAddress;
    std::function<void()> quitNow;
};

// The two tracks a template can place: the playback position and the volume.
enum class Track { Position, Volume };

class SkinController : public QObject, public CommandAvailability, public ReaderSubsystem
{
    Q_OBJECT
    // Declared first: CommandImages refers into it.
    CommandRegistry m_commands;
    std::function<void()> m_findInPage;

public:
    // Creates the controller as a child of the window, with the controls of the window
    // that the template places (`TimerMedia`, `TimerMediaKol`, `VolumeControl1`) when
    // the window has none, and the timers of this part. Sets the state's Commands.
    explicit SkinController(TfrmTree &frmTree);
    ~SkinController() override;

    // The controller of a window; null when none was installed.
    static SkinController *of(const TfrmTree &frmTree);

    DesktopCalls &desktopCalls() { return m_desktop; }
    // Every command's handler, availability and button looks. The parts that own a
    // command set its handler here.
    CommandRegistry &commands() { return m_commands; }
    TfrmTree &window() { return m_w; }

    // ReaderSubsystem: the template is built and laid out at start-up, lays the window out
    // at every resize and frees its controls at the close.
    void startupStep(StartupStep step) override;
    bool resized() override;
    void closeStep(CloseStep step) override;

    // --- template -----------------------------------------------------------------------
    // Builds the window from the template ActiveInterfaceCod. Throws TemplateError; the
    // window then keeps what it had.
    void SetImages();
    void Setinit();
    void TileImage(TLumoImageEx *image);
    // Re-places anchored controls and re-tiles the tiled images (the window's resize).
    void RetileTemplateImages();
    // Start-up of a maximised window: the thumbs' home positions and the volume.
    void PlaceMaximisedThumbs();
    void FreeTemplateControls();

    void ImgTemplateClick(QObject *sender = nullptr);
    void TimerChangeTemplateTimer();
    void enableTimerChangeTemplate();

    // CommandAvailability.
    void setCommandAvailable(int command, bool available) override;
    bool isCommandAvailable(int command) const override;

    // Look handlers of every command button (enter, leave, down, up).
    void CommandMouseEnter(int command, TLumoImageEx *button);
    void CommandMouseLeave(int command, TLumoImageEx *button);
    void CommandMouseDown(int command, TLumoImageEx *button);
    void CommandMouseUp(int command, TLumoImageEx *button);
    // The click handler of a command, as the toolbar button and the command word run it.
    void CommandClick(int command, QObject *sender);

    // --- commands ---------------------------------------------------------------------
    // Every movie's command event comes here; the argument text is not used.
    void FlashFSCommand(QObject *sender, const QString &command, const QString &args = {});
    // The page display sets the page's command; it runs a second later.
    void setCommandAfter(const QString &command);
    void TimerRunCommandTimer();

    void ImgExitClick();
    void TimerCloseTimer();
    void ImgMinimizeClick();
    void TimerMinimizeTimer();
    void ImgFullScreenClick();
    // Escape leaves the full-page mode; true when the key was used.
    bool FormKeyPress(QChar key);
    void ImgHideTreeClick();
    void ImgGoURLClick(QObject *sender);
    // Ctrl+F: find in the page when a part of the reader offers it and the search tab is
    // not the one open; otherwise the search tab comes up with the focus in its text box.
    void FocusSearchText();
    void setFindInPage(std::function<void()> find) { m_findInPage = std::move(find); }
    void About(bool fromCd);
    void Mute();

    // The content tree's hint.
    TreeHint &treeHint() { return *m_treeHint; }

    // --- state of the window that this part keeps -------------------------------------
    std::array<QPointer<TLumoImageEx>, kMaxTemplateImages + 1> TemplateImages{}; // 1-based
    int TemplateImageCount = 0;
    std::array<QPointer<TShockwaveFlashEx>, kMaxTemplateFlashes + 1> TemplateFlashes{};
    int TemplateFlashCount = 0;
    std::array<bool, kMaxTemplateImages + 1> TileFlags{};
    // The command registry's look slots.
    CommandRegistry::LookSlots &CommandImages;

    TLumoImageEx *PositionThumb = nullptr, *PositionBar = nullptr, *VolumeThumb = nullptr,
                 *VolumeBar = nullptr;
    int PositionStartLeft = 0, PositionStartTop = 0, PositionDeltaW = 0, PositionDeltaH = 0,
        PositionBarLeft = 0, PositionBarTop = 0;
    int VolumeStartLeft = 0, VolumeStartTop = 0, VolumeDeltaW = 0, VolumeDeltaH = 0,
        VolumeBarLeft = 0, VolumeBarTop = 0;

    std::int64_t TemplateTreeColor = 0, TemplateDscColor = 0, TemplateSubDscColor = 0;
    QPointer<TShockwaveFlashEx> myFlashPageControl;

    // The playback clock, the total-time panel and the volume control.
    controls::TLumoCTimer *TimerMedia = nullptr;
    QLabel *TimerMediaKol = nullptr;
    controls::TVolumeControl *VolumeControl1 = nullptr;

    QTimer *TimerChangeTemplate = nullptr; // 1000 ms
    QTimer *TimerRunCommand = nullptr;     // 1000 ms
    QTimer *TimerClose = nullptr;          // 200 ms
    QTimer *TimerMinimize = nullptr;       // 100 ms

    QString CommandAfter;
    bool PanelMaximised = false;
    QRect SavedPanelBounds;
    bool SavedClockVisible = false, SavedTotalVisible = false;
    bool Muted = false;

    // The page area with the side panel beside it, as the template places it (the
    // template's PanelMain row); the full-page mode gives it the whole window.
    QRect readingArea() const { return m_readingArea; }
    void setReadingArea(const QRect &area);

    // The template that is on the window now (0 before the first build).
    int builtInterfaceCod() const { return m_builtCod; }

Q_SIGNALS:
    // A track's thumb was pressed, dragged or let go (positions on the screen; whether
    // the left button is still held at the release), or its bar was clicked where the
    // pointer is. Playback listens; without it the tracks do nothing.
    void trackPressed(Track track, QPoint globalPosition);
    void trackDragged(Track track, QPoint globalPosition);
    void trackReleased(Track track, bool leftHeld);
    void trackBarClicked(Track track, QPoint globalPosition);
    // A template placed the position track's thumb at its home.
    void positionThumbPlaced();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Prepared;
    Prepared prepare(int interfaceCod) const;
    void applyWindowRows(const TemplateData &data, const Prepared &p);
    void freeTemplateControls();
    void createControls(const TemplateData &data, Prepared &p);
    TLumoImageEx *newImage(int position, const TemplateRow &row, const QPixmap &picture);
    TShockwaveFlashEx *newFlash(const QString &name, QWidget *parent, const TemplateRow &row,
                                const QString &movie);
    void connectButton(int command, TLumoImageEx *button);
    void describeButton(int command, TLumoImageEx *button, const QString &hint);
    static QString trackName(Track track);
    void nameOwnControls();
    void installFindKey();
    void connectTrack(TLumoImageEx *image, ImageRole role);
    void exposeTrack(TLumoImageEx *image, Track track);
    // The position and the volume track keep the same set of fields; these bind one set.
    struct TrackFields
    {
        TLumoImageEx *&Thumb, *&Bar;
        int &StartLeft, &StartTop, &DeltaW, &DeltaH, &BarLeft, &BarTop;
    };
    TrackFields positionTrack();
    TrackFields volumeTrack();
    static void rereadTrackHome(const TrackFields &track);
    void setAnchors(QWidget *w, const TemplateRow &row);
    void applyAnchors();
    void restack();
    void layoutReadingArea();
    void registerOwnCommands();
    void showError(const QString &text);
    void reportMovieError(const QString &text);
    void runHandler(const std::function<void()> &action);
    void runCommand(const CommandRegistry::Handler &handler, QObject *sender);

    TfrmTree &m_w;
    TreeHint *m_treeHint = nullptr;
    DesktopCalls m_desktop;
    // The interface language was switched since the start-up: the change-language
    // button stays unavailable in every later template.
    bool m_languageChanged = false;
    int m_builtCod = 0;
    QRect m_readingArea;
    bool m_areaFromTemplate = false;
    // The template's reading area and the window size it was laid out for.
    QRect m_templateArea;
    QSize m_templateWindowSize;
    QRect areaForWindow() const;
    bool m_totalTimePlaced = false;
    // What the full-page mode hid besides the clocks and movies, and the window size it
    // was entered at.
    QList<QPointer<TLumoImageEx>> m_hiddenForFullPage;
    QSize m_fullPageWindowSize;
    bool m_movieErrorShown = false;
    // The last template number that named no template: said once, not at every request.
    int m_refusedCod = 0;
    int m_sideWidth = 0;

    struct AnchorRecord
    {
        QRect original;
        QSize parentSize;
        AnchorSet anchors;
    };
    std::map<QWidget *, AnchorRecord> m_anchors;
    bool m_applyingAnchors = false;
};

// Creates the skin of a window and registers it as one of the window's subsystems; a
// window that has one keeps it.
SkinController &installSkin(TfrmTree &frmTree);

// Every movie's command event is connected here.
void FlashFSCommand(TfrmTree &frmTree, QObject *sender, const QString &command,
                    const QString &args = {});

} // namespace vd::reader::skin
