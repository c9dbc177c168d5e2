#pragma once

#include "reader/core/ReaderSubsystem.h"

#include <QObject>
#include <QPointer>

namespace vd::reader {

class FileViewers;
class PageDisplay;
class TfrmTree;
class TreeNavigator;

// The page display and the file viewers of a main window, created as its children, as
// one subsystem of the window: the page fonts with the template's one-time layout, the
// home page once the tree is built, the page movie's stop at the close.
class PageSubsystem : public QObject, public ReaderSubsystem
{
    Q_OBJECT
public:
    PageSubsystem(TfrmTree &window, TreeNavigator *navigator);

    PageDisplay *display = nullptr;
    FileViewers *viewers = nullptr;

    void startupStep(StartupStep step) override;
    void closeStep(CloseStep step) override;

private:
    QPointer<TreeNavigator> m_navigator;
};

// Creates the page display and the viewers in `window` and registers them with it. With
// a navigator, the display takes its nodes from that tree and the navigator shows pages
// through the display (its page loader is set).
PageSubsystem &installPageDisplay(TfrmTree &window, TreeNavigator *navigator = nullptr);

// Later wiring, for a tree made after the display.
void attachPageTree(PageDisplay &display, TreeNavigator &navigator);

} // namespace vd::reader
