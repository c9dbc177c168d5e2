#pragma once

// Reading aloud as a part of the reader: the page display tells it which pane is on
// display, the playback commands reach it before the players, the end of a page moves on
// as the page's AutoMoveMedia says, the utilities tab gets its row, and the voice stops
// at the close.

#include "reader/core/ReaderSubsystem.h"
#include "reader/speech/ReadAloud.h"

#include <QObject>

namespace vd::reader {
class PageDisplay;
class TfrmTree;
namespace skin {
class CommandRegistry;
}
} // namespace vd::reader

namespace vd::reader::speech {

class ReadAloudSubsystem : public QObject, public ReaderSubsystem
{
    Q_OBJECT
public:
    // A child of the window; the display must live as long as it.
    ReadAloudSubsystem(TfrmTree &window, PageDisplay &display, ReadAloud::Parts parts);

    ReadAloud &readAloud() { return *m_readAloud; }
    ReadAloudOption *option() const { return m_option; }

    // Takes the playback commands (play, pause, stop) ahead of their handlers now set,
    // which get every command this declines: install it after the players.
    void connectCommands(skin::CommandRegistry &commands);

    // ReaderSubsystem: the voice is silent before the players let go.
    void closeStep(CloseStep step) override;

private:
    void pageShown(bool play);
    void moveOn();

    TfrmTree &m_window;
    PageDisplay &m_display;
    ReadAloud *m_readAloud = nullptr;
    ReadAloudOption *m_option = nullptr;
};

// Creates reading aloud on a window whose page display and players are installed, with
// the platform's voice and the user's settings (`parts` replaces them in tests).
ReadAloudSubsystem &installReadAloud(TfrmTree &window, PageDisplay &display,
                                     skin::CommandRegistry &commands, ReadAloud::Parts parts = {});

} // namespace vd::reader::speech
