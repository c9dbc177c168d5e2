#pragma once

#include <functional>

namespace vd::reader {

class FileViewers;
class PageDisplay;
class TfrmTree;
class TreeNavigator;

// The page display and the file viewers of a main window, created as its children.
struct PageDisplayParts
{
    PageDisplay *display = nullptr;
    FileViewers *viewers = nullptr;

    // Start-up, once the tree is built: the home page, shown and selected in the tree.
    std::function<void(TfrmTree &)> ShowHomePage;
    // Setinit's page fonts: the five fonts and the text panes' backgrounds.
    std::function<void(TfrmTree &)> SetinitPageFonts;
    // At close: the page movie stops.
    std::function<void(TfrmTree &)> StopPageMovie;
};

// Creates the page display and the viewers in `window`. With a navigator, the display
// takes its nodes from that tree and the navigator shows pages through the display
// (its page loader is set).
PageDisplayParts installPageDisplay(TfrmTree &window, TreeNavigator *navigator = nullptr);

// Later wiring, for a tree made after the display.
void attachPageTree(PageDisplay &display, TreeNavigator &navigator);

} // namespace vd::reader
