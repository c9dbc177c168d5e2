/*
 * Connects the main window's print command and lineage menu item to two windows that are built
 * once and reused. installPrint() creates the subsystem, routes both triggers to its handlers and
 * adds it to the window. The handlers look up the panes and the tree at the moment of the click,
 * so they work on what the window holds then.
 */
#include "reader/print/PrintWindow.h"

#include "reader/core/CommandAvailability.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/print/TfrmPrn.h"
#include "reader/print/TfrmShajare.h"
#include "reader/skin/CommandRegistry.h"

#include <QAction>
#include <QTextEdit>

namespace vd::reader::print {

PrintSubsystem::PrintSubsystem(TfrmTree &window, InterfaceLanguage &language)
    : QObject(&window), m_window(window), m_language(language)
{
    setObjectName(QStringLiteral("PrintSubsystem"));
    m_frmPrn = new TfrmPrn(&window);
    m_frmShajare = new TfrmShajare(&window);
    language.registerWindow(QStringLiteral("frmPrn"), m_frmPrn);
    // cmdshajareClick() passes this same name to LoadLanguageItems(), so the two strings must
    // match.
    language.registerWindow(QStringLiteral("frmShajare"), m_frmShajare);
}

void PrintSubsystem::ImgPrnClick()
{
    const CommandAvailability *commands = m_window.state().Commands;
    // When the window's state has no availability object, the check is skipped and printing goes
    // ahead.
    if (commands && !commands->isCommandAvailable(int(skin::CommandId::Prn)))
        return;
    const PageAreaControls &page = m_window.pageArea();
    m_frmPrn->FormPrepare(page.RichBook, page.PanelBook, page.RichDsc);
}

void PrintSubsystem::cmdshajareClick()
{
    const controls::TLumoTreeView *tree = m_window.sidePanel().MainTree;
    const QTextEdit *richDsc = m_window.pageArea().RichDsc;
    if (!tree || !richDsc)
        return;
    // Must come before showLineage(), which does not return until the dialog is closed.
    m_language.LoadLanguageItems(QStringLiteral("frmShajare"));
    m_frmShajare->showLineage(*tree, richDsc->font());
}

void PrintSubsystem::closeStep(CloseStep step)
{
    // Other closing steps leave the two windows alone.
    if (step != CloseStep::StopPageMovie)
        return;
    m_frmPrn->closePreview();
    if (m_frmShajare->isVisible())
        m_frmShajare->reject();
}

PrintSubsystem &installPrint(TfrmTree &window, skin::CommandRegistry &commands,
                             InterfaceLanguage &language)
{
    auto *print = new PrintSubsystem(window, language);
    commands.setHandler(skin::CommandId::Prn, [print] { print->ImgPrnClick(); });
    // With `print` as the context object, the connection ends when the subsystem is destroyed.
    if (QAction *item = window.userTabs().cmdshajare)
        QObject::connect(item, &QAction::triggered, print, &PrintSubsystem::cmdshajareClick);
    window.addSubsystem(print);
    return *print;
}

} // namespace vd::reader::print
