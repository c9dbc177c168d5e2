#include "reader/index/IndexSubsystem.h"

#include "controls/tree/TLumoTreeView.h"
#include "platform/text/StoredColor.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/ReaderState.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/index/TfrmListItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>

namespace vd::reader::index {

IndexSubsystem::IndexSubsystem(QWidget &owner, ReaderState &state, const SidePanelControls &side,
                               const IndexTabWidgets &tab, TreeNavigator &navigator,
                               PageDisplay &display, InterfaceLanguage &language)
    : QObject(&owner), m_state(state), m_side(side), m_navigator(navigator), m_display(display),
      m_index(state.ADOConnection1)
{
    setObjectName(QStringLiteral("IndexSubsystem"));

    // The pick dialog takes the current language's texts and the tree's look each time it
    // is shown, so a language or template change since the last time shows in it.
    m_frmListItem = new TfrmListItem(&owner);
    language.registerWindow(QStringLiteral("frmListItem"), m_frmListItem);
    InterfaceLanguage *texts = &language;
    m_frmListItem->setFormPrepare([this, texts] {
        texts->LoadLanguageItems(QStringLiteral("frmListItem"));
        const QWidget *tree = m_side.MainTree;
        m_frmListItem->setLook(tree->palette().color(QPalette::Base),
                               tree->palette().color(QPalette::Text), tree->font(),
                               text::decodeStoredColor(m_state.AppRec.BackSrchColor));
    });

    IndexTabControls controls;
    controls.ListNamaye = tab.ListNamaye;
    controls.txtNamayeSearch = tab.txtNamayeSearch;
    controls.txtNamayeFullSrch = tab.txtNamayeFullSrch;
    controls.cmdNamayeSrchPrev = tab.cmdNamayeSrchPrev;
    controls.cmdNamayeNext = tab.cmdNamayeNext;
    controls.lblCountNamaye = tab.lblCountNamaye;
    IndexTab::Context context;
    context.DefaultLangCod = [this] { return m_state.DefaultLangCod; };
    context.persian = [this] { return m_state.PersianLetters; };
    context.chooser = m_frmListItem;
    context.opener = this;
    QWidget *parentOfBoxes = &owner;
    context.reportError = [parentOfBoxes](const QString &message, const QString &detail) {
        if (!detail.isEmpty())
            qWarning("subject index: %s", qPrintable(detail));
        ui::showError(parentOfBoxes, message);
    };
    m_tab = new IndexTab(controls, m_index, std::move(context), this);

    connect(m_side.myPageControl, &QTabWidget::currentChanged, this,
            &IndexSubsystem::myPageControlChange);
    connect(&m_state, &ReaderState::languageChanging, this, &IndexSubsystem::languageChanging);
    // The switch is over: the tab in view shows the new language's index.
    connect(&m_state, &ReaderState::languageChanged, this,
            [this] { myPageControlChange(m_side.myPageControl->currentIndex()); });
}

IndexSubsystem::~IndexSubsystem() = default;

bool IndexSubsystem::loadsAtStartup() const
{
    return m_state.AppRec.LoadNamayeFirst == 1;
}

void IndexSubsystem::myPageControlChange(int tabIndex)
{
    if (tabIndex != kIndexTab || m_index.IndexLoaded || loadsAtStartup() || m_state.ClosingFlag)
        return;
    m_tab->load(m_state.Files, m_state.DefaultLangCod, false);
}

void IndexSubsystem::languageChanging()
{
    // An index read at start-up stays, in the start-up's language; any other is read
    // again for the new language when its tab is shown.
    if (loadsAtStartup())
        m_index.IndexLoaded = false;
    else
        m_tab->clear();
}

void IndexSubsystem::ResetIndexSearch()
{
    m_tab->selectEntry(-1);
}

void IndexSubsystem::openPageOfCode(const QString &code)
{
    const controls::TLumoTreeNode node = m_navigator.GetNodeOfCod(code);
    if (node.isNull())
        return;
    // Selecting the node shows its page through the tree's change handler, which also
    // records it in the history as a click in the tree does. When the node is selected
    // already (or the handler is detached) the page is shown here, so it is shown once.
    const bool changed = m_navigator.Select(node);
    if (!changed || !m_navigator.changeAttached())
        m_display.Load_Dsc_And_SubDsc(m_navigator.tree().Items().text(node).trimmed(),
                                      code.trimmed(), true);
}

void IndexSubsystem::startupStep(StartupStep step)
{
    switch (step) {
    case StartupStep::SidePanelReset:
        ResetIndexSearch();
        break;
    case StartupStep::SubjectIndex:
        // Asked for by the library at start-up: a missing or unreadable index ends the
        // start-up with its box.
        try {
            m_tab->load(m_state.Files, m_state.DefaultLangCod, true);
        } catch (const IndexFileError &error) {
            throw StartupFailure{indexReadErrorMessage(), error.message()};
        }
        break;
    default:
        break;
    }
}

IndexSubsystem &installIndex(TfrmTree &window, TreeNavigator &navigator, PageDisplay &display,
                             InterfaceLanguage &language)
{
    auto *index = new IndexSubsystem(window, window.state(), window.sidePanel(), window.indexTab(),
                                     navigator, display, language);
    window.addSubsystem(index);
    return *index;
}

} // namespace vd::reader::index
