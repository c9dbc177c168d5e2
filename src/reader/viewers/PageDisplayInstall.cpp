/*
 * Builds the page display with its file viewers and ties them to the tree navigator. The tie runs
 * both ways: the display reads nodes through a NavigatorPageTree, and the navigator loads pages by
 * calling back into the display. The window then drives the pair through its startup and close
 * steps.
 */
#include "reader/viewers/PageDisplayInstall.h"

#include "reader/core/TfrmTree.h"
#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/viewers/FileViewers.h"

#include <QPointer>

namespace vd::reader {

namespace {

// Keeps the display's view of the tree alive as long as the display.
class PageTreeHolder : public QObject
{
public:
    PageTreeHolder(PageDisplay &display, TreeNavigator &navigator)
        : QObject(&display), tree(navigator)
    {
        setObjectName(QStringLiteral("PageTreeHolder"));
    }
    // The display is given a plain pointer to this member, so it must not outlive the holder.
    NavigatorPageTree tree;
};

} // namespace

void attachPageTree(PageDisplay &display, TreeNavigator &navigator)
{
    if (auto *old = display.findChild<PageTreeHolder *>(QString(), Qt::FindDirectChildrenOnly)) {
        display.setTree(nullptr);
        delete old;
    }
    auto *holder = new PageTreeHolder(display, navigator);
    display.setTree(&holder->tree);
    // The navigator keeps this callback and may outlive the display; a load asked for after that
    // does nothing.
    QPointer<PageDisplay> target(&display);
    navigator.setPageLoader([target](const QString &title, const QString &code, bool play) {
        if (target)
            target->Load_Dsc_And_SubDsc(title, code, play);
    });
}

PageSubsystem::PageSubsystem(TfrmTree &window, TreeNavigator *navigator)
    : QObject(&window), m_navigator(navigator)
{
    setObjectName(QStringLiteral("PageSubsystem"));
    // The display comes first because the FileViewers constructor registers itself with it.
    display = new PageDisplay(window);
    viewers = new FileViewers(window, *display);
    if (navigator)
        attachPageTree(*display, *navigator);
}

void PageSubsystem::startupStep(StartupStep step)
{
    if (step == StartupStep::TemplateLayout)
        display->SetinitPageFonts();
    else if (step == StartupStep::HomePage && m_navigator)
        m_navigator->ShowHomePageAtStartup();
}

void PageSubsystem::closeStep(CloseStep step)
{
    if (step == CloseStep::StopPageMovie)
        viewers->StopPageMovie();
}

PageSubsystem &installPageDisplay(TfrmTree &window, TreeNavigator *navigator)
{
    auto *page = new PageSubsystem(window, navigator);
    // Registering hands the subsystem to the window, which is what brings it the startup and close
    // steps.
    window.addSubsystem(page);
    return *page;
}

} // namespace vd::reader
