#include "reader/speech/ReadAloudSubsystem.h"

#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/skin/CommandRegistry.h"
#include "reader/speech/ReadAloudOption.h"

#include <QBoxLayout>
#include <QTimer>

namespace vd::reader::speech {

namespace {
constexpr qint64 kBook = 1, kPage = 2, kSection = 4;
} // namespace

ReadAloudSubsystem::ReadAloudSubsystem(TfrmTree &window, PageDisplay &display,
                                       ReadAloud::Parts parts)
    : QObject(&window), m_window(window), m_display(display)
{
    setObjectName(QStringLiteral("ReadAloudSubsystem"));
    m_readAloud = new ReadAloud(std::move(parts), this);
    connect(&display, &PageDisplay::pageShown, this, &ReadAloudSubsystem::pageShown);
    connect(m_readAloud, &ReadAloud::pageFinished, this, &ReadAloudSubsystem::moveOn);

    // The utilities tab: the row above the tab's closing space.
    if (QWidget *panel = window.utilityTab().PanelUtility) {
        m_option = m_readAloud->createOption(panel);
        if (auto *layout = qobject_cast<QBoxLayout *>(panel->layout()))
            layout->insertWidget(qMax(0, layout->count() - 1), m_option);
    }
}

void ReadAloudSubsystem::pageShown(bool play)
{
    const PageAreaControls &area = m_window.pageArea();
    QTextEdit *pane = nullptr;
    switch (m_display.CurrentNodeType) {
    case kBook:
        pane = area.RichBook;
        break;
    case kPage:
    case kSection:
        pane = area.RichDsc;
        break;
    default:
        break; // files and headings have no text to read
    }
    m_readAloud->pageShown(pane, m_display.PageHasSound, play);
}

void ReadAloudSubsystem::moveOn()
{
    // As the end of a narration: the page's setting decides, a user's stop holds it back.
    if (!m_display.AutoMoveMedia || m_display.AutoStopped)
        return;
    if (m_display.TimerAutoNext)
        m_display.TimerAutoNext->stop();
    if (m_display.tree())
        m_display.tree()->ImgNextClick();
}

void ReadAloudSubsystem::connectCommands(skin::CommandRegistry &commands)
{
    using skin::CommandId;
    using Handler = skin::CommandRegistry::Handler;
    const Handler play = commands.handler(CommandId::Play);
    const Handler pause = commands.handler(CommandId::Pause);
    const Handler stop = commands.handler(CommandId::Stop);
    commands.setHandler(CommandId::Play, [this, play](QObject *sender) {
        if (m_readAloud->play())
            m_display.AutoStopped = false;
        else if (play)
            play(sender);
    });
    commands.setHandler(CommandId::Pause, [this, pause](QObject *sender) {
        if (!m_readAloud->pause() && pause)
            pause(sender);
    });
    // The players' stop runs as well: it ends the automatic scrolling and holds back the
    // timed next page, as a stop does on every text page.
    commands.setHandler(CommandId::Stop, [this, stop](QObject *sender) {
        m_readAloud->stop();
        if (stop)
            stop(sender);
        else
            m_display.AutoStopped = true;
    });
}

void ReadAloudSubsystem::closeStep(CloseStep step)
{
    if (step == CloseStep::ClosePlayers)
        m_readAloud->stop();
}

ReadAloudSubsystem &installReadAloud(TfrmTree &window, PageDisplay &display,
                                     skin::CommandRegistry &commands, ReadAloud::Parts parts)
{
    auto *subsystem = new ReadAloudSubsystem(window, display, std::move(parts));
    subsystem->connectCommands(commands);
    window.addSubsystem(subsystem);
    return *subsystem;
}

} // namespace vd::reader::speech
