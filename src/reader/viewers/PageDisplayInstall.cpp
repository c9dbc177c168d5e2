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
    QPointer<PageDisplay> target(&display);
    navigator.setPageLoader([target](const QString &title, const QString &code, bool play) {
        if (target)
            target->Load_Dsc_And_SubDsc(title, code, play);
    });
}

PageDisplayParts installPageDisplay(TfrmTree &window, TreeNavigator *navigator)
{
    PageDisplayParts parts;
    parts.display = new PageDisplay(window);
    parts.viewers = new FileViewers(window, *parts.display);
    if (navigator)
        attachPageTree(*parts.display, *navigator);

    QPointer<PageDisplay> display(parts.display);
    QPointer<FileViewers> viewers(parts.viewers);
    QPointer<TreeNavigator> tree(navigator);
    parts.ShowHomePage = [tree](TfrmTree &) {
        if (tree)
            tree->ShowHomePageAtStartup();
    };
    parts.SetinitPageFonts = [display](TfrmTree &) {
        if (display)
            display->SetinitPageFonts();
    };
    parts.StopPageMovie = [viewers](TfrmTree &) {
        if (viewers)
            viewers->StopPageMovie();
    };
    return parts;
}

} // namespace vd::reader
