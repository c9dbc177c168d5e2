#pragma once

// Pages with their players, as the reader assembles them for a page: the page display
// over a PageFixture's tree, the template's skin and the players plugged in. A test class
// holds it, makes the fixture in init and lets it go in cleanup.

#include "../page/PagesOnTree.h"

#include "reader/media/MediaWindow.h"
#include "reader/skin/SkinController.h"

#include <QTest>

#include <memory>

struct PlayedPages
{
    std::unique_ptr<PageFixture> f;
    std::unique_ptr<vd::reader::NavigatorPageTree> tree;
    vd::reader::PageDisplay *page = nullptr;
    vd::reader::skin::SkinController *skin = nullptr;
    vd::reader::media::MediaSubsystem *media = nullptr;

    // Once the fixture's pages are written and its tree is built.
    void installPlayers()
    {
        page = showPagesOnTree(*f, tree);
        skin = &vd::reader::skin::installSkin(*f->window);
        media = &vd::reader::media::installMedia(*f->window, *page, *skin);
    }
    void releasePages()
    {
        tree.reset();
        f.reset();
        page = nullptr;
    }
    // Shows the page of `cod` as a click in the tree does.
    void show(qint64 cod)
    {
        QVERIFY(f->navigator->Select(f->navigator->GetNodeOfCod(vd::reader::codeText(cod))));
        QCOMPARE(page->CurrentCod, vd::reader::codeText(cod));
    }
};
