#pragma once

// The subject index on the reader's main window: the index tab over the window's
// controls, its loading (at start-up when the library asks for it, otherwise when the tab
// is first shown), the language switch, and the opening of an entry's page in the tree.

#include "reader/core/ReaderControls.h"
#include "reader/core/ReaderSubsystem.h"
#include "reader/index/IndexTab.h"
#include "reader/index/SubjectIndex.h"

#include <QObject>

namespace vd::reader {
class InterfaceLanguage;
class PageDisplay;
class ReaderState;
class TfrmTree;
class TreeNavigator;
} // namespace vd::reader

namespace vd::reader::index {

class TfrmListItem;

class IndexSubsystem : public QObject, public ReaderSubsystem, public IndexPageOpener
{
    Q_OBJECT
public:
    // The index tab of `side`, its controls `tab`; the page of an entry opens in the tree
    // of `navigator` through `display`; `owner` holds the pick dialog. All must live as
    // long as this object, which is a child of `owner`.
    IndexSubsystem(QWidget &owner, ReaderState &state, const SidePanelControls &side,
                   const IndexTabWidgets &tab, TreeNavigator &navigator, PageDisplay &display,
                   InterfaceLanguage &language);
    ~IndexSubsystem() override;

    SubjectIndex &subjectIndex() { return m_index; }
    IndexTab &indexTab() { return *m_tab; }
    TfrmListItem &frmListItem() { return *m_frmListItem; }

    // The index tab was shown (tab index 1 of the side panel): the index of the language
    // in force is read the first time, unless the start-up read it.
    void myPageControlChange(int tabIndex);
    // The list forgets where a lookup left it: no entry is selected.
    void ResetIndexSearch();

    // IndexPageOpener: selects the code's node in the tree, which shows its page.
    void openPageOfCode(const QString &code) override;

    // ReaderSubsystem: the side panel's reset, and the index at start-up when the
    // library loads it first (a failure ends the start-up).
    void startupStep(StartupStep step) override;

    static constexpr int kIndexTab = 1;

private:
    bool loadsAtStartup() const;
    void languageChanging();

    ReaderState &m_state;
    SidePanelControls m_side;
    TreeNavigator &m_navigator;
    PageDisplay &m_display;
    SubjectIndex m_index;
    TfrmListItem *m_frmListItem = nullptr;
    IndexTab *m_tab = nullptr;
};

// Creates the subject index on a window whose tree, page display and languages exist, and
// registers it (and its pick dialog) with them.
IndexSubsystem &installIndex(TfrmTree &window, TreeNavigator &navigator, PageDisplay &display,
                             InterfaceLanguage &language);

} // namespace vd::reader::index
