#pragma once

namespace vd::reader {

// The points of the start-up at which subsystems do their part, in the order the
// start-up reaches them.
enum class StartupStep {
    LanguageItems,       // the main window's captions in the interface language
    Template,            // build the template: toolbar, pictures, movies, colours
    MaximisedLayout,     // the window opens maximised: place the thumbs and the volume
    SidePanelReset,      // the side panel opens on the tree: reset the index position
    TreeIcons,           // the content tree's icons
    SearchGroups,        // the search's groups of books
    TemplateLayout,      // the template's one-time layout: fonts, colours, preferences
    ContentTree,         // build the content tree from the tree file
    SubjectIndex,        // the library loads its subject index at start-up
    HomePage,            // show the library's home page
    BackgroundNarration, // the window is up: start the background sound
};

// The points of the close, in order.
enum class CloseStep {
    StopPageMovie, // before the settings are stored: the page's movie stops
    ClosePlayers,  // after the settings: every player lets its file go
    FreeTemplate,  // after the databases closed: the template's controls go
};

// One part of the reader (the template, the page display, search, notes, media, …) as the
// main window sees it: what it adds to the start-up, to a resize and to the close. A
// subsystem learns of language, template and page changes from the reader's state. Each
// subsystem of this build is registered once when the reader is assembled; one that is
// not built is simply not there.
class ReaderSubsystem
{
public:
    virtual ~ReaderSubsystem() = default;

    virtual void startupStep(StartupStep) {}
    // The window was resized. True when this subsystem laid the window out (the
    // template does); the window then keeps its own default layout out of the way.
    virtual bool resized() { return false; }
    virtual void closeStep(CloseStep) {}
};

} // namespace vd::reader
