// The window behaviour that the commands drive: the command words and the page's command,
// closing, minimising, the full-page mode, the side panel, addresses, the about program
// and muting.

#include "reader/skin/SkinController.h"

#include "controls/clock/TLumoCTimer.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "controls/image/TLumoImageEx.h"
#include "controls/tree/TLumoTreeView.h"
#include "controls/volume/TVolumeControl.h"
#include "platform/files/PathResolver.h"
#include "reader/core/TfrmTree.h"
#include "reader/skin/CommandWords.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <cmath>

namespace vd::reader::skin {

// --- command words -----------------------------------------------------------------------

void SkinController::FlashFSCommand(QObject *sender, const QString &command, const QString &)
{
    // The parsed word alone decides what runs. A template switch is handled here because it
    // carries a number; every other word goes to its handler in the registry, together with the
    // sender.
    const ParsedCommand parsed = parseCommand(command);
    switch (parsed.word) {
    case CommandId::None:
        return;
    // The template number comes with the word.
    case CommandId::InterfaceNo:
        // A number that did not convert is reported and leaves ActiveInterfaceCod and the timer as
        // they were.
        if (parsed.conversionError) {
            showError(conversionErrorText(parsed.numberText));
            return;
        }
        m_w.state().ActiveInterfaceCod = parsed.interfaceNo;
        // Only the number is stored now. Starting a running QTimer begins its interval again, so
        // of two such words 400 ms apart the second number is the one in place when the timer
        // fires.
        TimerChangeTemplate->start();
        return;
    default:
        runCommand(m_commands.wordHandler(parsed.word), sender);
        return;
    }
}

void SkinController::setCommandAfter(const QString &command)
{
    // A later command replaces one still waiting and, unless it is blank, starts the wait anew.
    CommandAfter = command.trimmed();
    if (!CommandAfter.isEmpty())
        TimerRunCommand->start();
}

void SkinController::TimerRunCommandTimer()
{
    // QTimer repeats until stopped, so stopping it first makes this one run per request, even if
    // the command takes longer than the interval.
    TimerRunCommand->stop();
    // The main window stands in as the sender, so a handler that reads its sender, as
    // ImgGoURLClick does, gets the window and not a button.
    FlashFSCommand(&m_w, CommandAfter);
    if (CommandAfter == QLatin1String(kExitAtOnce)) {
        // Ends the program at once: the close sequence does not run.
        TimerClose->stop();
        m_desktop.quitNow();
    }
}

void SkinController::ImgExitClick()
{
    // The close waits for the timer, so it does not run inside the click or movie event that asked
    // for it.
    TimerClose->start();
}

void SkinController::TimerCloseTimer()
{
    TimerClose->stop();
    m_w.close();
}

void SkinController::ImgMinimizeClick()
{
    m_w.showMinimized();
}

void SkinController::TimerMinimizeTimer()
{
    TimerMinimize->stop();
    m_w.showMinimized();
}

void SkinController::ImgFullScreenClick()
{
    // Already in full page: saving the full bounds and the hidden clocks again would lose
    // the window's layout for good, so a second command changes nothing.
    if (PanelMaximised)
        return;
    PanelMaximised = true;
    SavedPanelBounds = m_readingArea;
    m_fullPageWindowSize = m_w.size();
    SavedClockVisible = !TimerMedia->isHidden();
    SavedTotalVisible = !TimerMediaKol->isHidden();
    setReadingArea(QRect(0, 0, m_w.width(), m_w.height()));
    TimerMedia->hide();
    TimerMediaKol->hide();
    for (int i = 1; i <= TemplateFlashCount; ++i)
        if (TemplateFlashes[std::size_t(i)])
            TemplateFlashes[std::size_t(i)]->hide();
    // The template's other pictures go too: the tracks, which playback brings to the
    // front, would float over the page. The command buttons stay behind the page, where
    // their looks keep following the commands' availability.
    QSet<QObject *> buttons;
    for (const auto &looks : CommandImages)
        for (TLumoImageEx *look : looks)
            if (look)
                buttons.insert(look);
    m_hiddenForFullPage.clear();
    for (int i = 1; i <= TemplateImageCount; ++i) {
        TLumoImageEx *image = TemplateImages[std::size_t(i)];
        if (image && !image->isHidden() && !buttons.contains(image)) {
            image->hide();
            m_hiddenForFullPage << image;
        }
    }
}

bool SkinController::FormKeyPress(QChar key)
{
    if (key.unicode() != 27 || !PanelMaximised)
        return false;
    PanelMaximised = false;
    // A window resized meanwhile gets the layout of its new size.
    if (m_w.size() == m_fullPageWindowSize)
        setReadingArea(SavedPanelBounds);
    else
        setReadingArea(m_areaFromTemplate ? areaForWindow() : m_w.rect());
    TimerMedia->setVisible(SavedClockVisible);
    TimerMediaKol->setVisible(SavedTotalVisible);
    for (int i = 1; i <= TemplateFlashCount; ++i)
        if (TemplateFlashes[std::size_t(i)])
            TemplateFlashes[std::size_t(i)]->show();
    for (const QPointer<TLumoImageEx> &image : std::as_const(m_hiddenForFullPage))
        if (image)
            image->show();
    m_hiddenForFullPage.clear();
    return true;
}

void SkinController::ImgHideTreeClick()
{
    QWidget *side = m_w.sidePanel().PanelmyPageControl;
    const bool show = side->isHidden();
    side->setVisible(show);
    m_w.pageArea().Splitter3->setVisible(show);
    layoutReadingArea();
    // The splitter goes one pixel left of the panel, so this follows the layout: a panel at x 600
    // puts it at 599.
    m_w.pageArea().Splitter3->move(side->x() - 1, m_w.pageArea().Splitter3->y());
    m_w.update();
    m_w.pageArea().RichDsc->viewport()->update();
    m_w.pageArea().RichBook->viewport()->update();
    m_w.pageArea().RichSubDsc->viewport()->update();
}

void SkinController::ImgGoURLClick(QObject *sender)
{
    auto *w = qobject_cast<QWidget *>(sender);
    // A button carries its address in its tooltip. A null sender or one that is not a widget gives
    // an empty address.
    const QString address = w ? w->toolTip().trimmed() : QString();
    // The main window has no address of its own: a command word has nothing to open.
    if (address.isEmpty())
        return;
    m_desktop.openAddress(address);
}

void SkinController::installFindKey()
{
    auto *find = new QAction(this);
    find->setObjectName(QStringLiteral("actFindText"));
    find->setShortcuts(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, &SkinController::FocusSearchText);
    // A window-wide shortcut works only once its action belongs to a widget of that window.
    m_w.addAction(find);
}

void SkinController::FocusSearchText()
{
    QTabWidget *tabs = m_w.sidePanel().myPageControl;
    QLineEdit *edit = m_w.searchTab().txtSearch;
    const int at = tabs->indexOf(m_w.sidePanel().TabSheetSearch);
    const bool searchTabOpen =
        at >= 0 && tabs->currentIndex() == at && !m_w.sidePanel().PanelmyPageControl->isHidden();
    if (m_findInPage && !searchTabOpen) {
        m_findInPage();
        return;
    }
    // A reader built without the search has no search tab to go to.
    if (at < 0 || !tabs->isTabEnabled(at) || !edit)
        return;
    // The text box must be where the user can see it.
    if (PanelMaximised)
        FormKeyPress(QChar(27));
    if (m_w.sidePanel().PanelmyPageControl->isHidden())
        ImgHideTreeClick();
    tabs->setCurrentIndex(at);
    edit->setFocus(Qt::ShortcutFocusReason);
    edit->selectAll();
}

void SkinController::About(bool fromCd)
{
    const QString folder = files::joinPath(m_w.state().AppDir, fromCd ? QStringLiteral("DataCd")
                                                                      : QStringLiteral("Data"));
    const QString resolvedFolder = files::resolveExisting(folder);
    const QString dir = resolvedFolder.isEmpty() ? folder : resolvedFolder;
    const QString program = files::joinPath(dir, QStringLiteral("About.exe"));
    // The about program is one of the library's own files: one that is there only through
    // a link (a DataCd folder that points at the system's programs) is not started.
    const QString found = files::resolveProgram(program);
    if (!found.isEmpty() && !files::liesBelowWithoutLinks(m_w.state().AppDir, found))
        return;
    m_desktop.runAndWait(program, dir);
}

void SkinController::Mute()
{
    if (Muted) {
        Muted = false;
        // Back to where the volume thumb stands; a template without a volume track gets
        // the reader's usual level.
        int volume = 119;
        // The reverse of the thumb placing in PlaceMaximisedThumbs. With VolumeDeltaW 100, a thumb
        // 47 pixels from its start gives 119.85, set as 120. The zero test also guards the
        // division.
        if (VolumeDeltaW != 0 && VolumeThumb)
            volume = int(std::lround((VolumeThumb->x() - VolumeStartLeft) * 255.0 / VolumeDeltaW));
        VolumeControl1->setWaveVolume(volume);
    } else {
        Muted = true;
        // The thumb stays where it is, since its position is what the level is restored from.
        VolumeControl1->setWaveVolume(0);
    }
}

// --- events --------------------------------------------------------------------------------

bool SkinController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && PanelMaximised) {
            auto *target = qobject_cast<QWidget *>(watched);
            // Escape pressed in another window, such as a dialog, is left to that window.
            // Returning true keeps the used key from its target.
            if (target && target->window() == &m_w)
                return FormKeyPress(QChar(27));
        }
        break;
    }
    case QEvent::MouseMove:
        if (watched == m_w.pageArea().Splitter3 &&
            (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            // Dragging the splitter moves the side panel's edge.
            const int x =
                m_w.mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint())
                    .x();
            const int right = m_readingArea.x() + m_readingArea.width();
            // The width runs from the pointer to the area's right edge, with at least 80 pixels
            // for each side. For an area from 100 to 1000, x 700 gives 300, x 980 gives 80 and x
            // 50 gives 820. The qMax keeps the upper bound from falling below 80 in a narrow area.
            m_sideWidth = qBound(80, right - x, qMax(80, m_readingArea.width() - 80));
            layoutReadingArea();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A control placed anew keeps its anchors from where it now is.
        if (!m_applyingAnchors) {
            // The application-wide filter also sees windows and other objects.
            auto it = m_anchors.find(qobject_cast<QWidget *>(watched));
            if (it != m_anchors.end() && it->first->parentWidget()) {
                // Position and parent size are renewed together, because the anchors relate one to
                // the other.
                it->second.original = it->first->geometry();
                it->second.parentSize = it->first->parentWidget()->size();
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vd::reader::skin
