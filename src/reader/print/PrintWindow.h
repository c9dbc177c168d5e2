#pragma once

// Printing and the lineage on the reader's main window: toolbar command 25 and the word
// "PRN" print the page on display through the preview; the page's context menu item
// `cmdshajare` shows the chain of titles down to the selected node of the tree.

#include "reader/core/ReaderSubsystem.h"

#include <QObject>

namespace vd::reader {
class InterfaceLanguage;
class TfrmTree;
namespace skin {
class CommandRegistry;
}
} // namespace vd::reader

namespace vd::reader::print {

class TfrmPrn;
class TfrmShajare;

class PrintSubsystem : public QObject, public ReaderSubsystem
{
    Q_OBJECT
public:
    // A child of the window; `language` must live as long as it. The two windows are
    // created here, once, and reused.
    PrintSubsystem(TfrmTree &window, InterfaceLanguage &language);

    TfrmPrn &frmPrn() const { return *m_frmPrn; }
    TfrmShajare &frmShajare() const { return *m_frmShajare; }

    // The print command: the preview of the page on display. Only while printing is
    // available (a book, a page or a section is shown); otherwise the panes may still
    // hold an earlier page, which must not be printed as this one.
    void ImgPrnClick();
    // The lineage of the tree's selected node, in the language's caption.
    void cmdshajareClick();

    // ReaderSubsystem: a preview or lineage window still open when the reader closes
    // (a termination signal, a timer) is closed first, so the nested wait ends before the
    // window goes away and the program can end.
    void closeStep(CloseStep step) override;

private:
    TfrmTree &m_window;
    InterfaceLanguage &m_language;
    TfrmPrn *m_frmPrn = nullptr;
    TfrmShajare *m_frmShajare = nullptr;
};

// Creates the print subsystem on a window whose template (the command registry) and
// languages exist: the print command, the lineage menu item and the two windows.
PrintSubsystem &installPrint(TfrmTree &window, skin::CommandRegistry &commands,
                             InterfaceLanguage &language);

} // namespace vd::reader::print
