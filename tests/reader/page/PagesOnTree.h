#pragma once

// The page display over a PageFixture's tree, wired as the reader wires them: selecting a
// node in the navigator loads its page.

#include "PageFixture.h"

#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageDisplay.h"

#include <memory>

// The display belongs to the fixture's window; `tree`, its view of the content tree, must
// outlive it until the window goes.
inline vd::reader::PageDisplay *
showPagesOnTree(PageFixture &f, std::unique_ptr<vd::reader::NavigatorPageTree> &tree)
{
    using namespace vd::reader;
    auto *page = new PageDisplay(*f.window);
    tree = std::make_unique<NavigatorPageTree>(*f.navigator);
    page->setTree(tree.get());
    page->SetinitPageFonts();
    f.navigator->setPageLoader([page](const QString &title, const QString &code, bool play) {
        page->Load_Dsc_And_SubDsc(title, code, play);
    });
    return page;
}
