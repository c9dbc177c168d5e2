#pragma once

// Text search on the reader's main window: the search tab's options and their folding
// panels, the groups and the domain tree that limit a search, the worker that runs it
// with the loading window up, the results window and the colouring of hits in the page
// it opens, the toolbar's search-results command, and the search index kept in the
// background.

#include "reader/core/ReaderControls.h"
#include "reader/core/ReaderSubsystem.h"
#include "reader/search/SearchPanels.h"
#include "reader/search/SearchScope.h"
#include "reader/search/windows/TfrmSrchResult.h"

#include <QObject>
#include <QPointer>

class QProgressBar;

namespace vd::controls {
class TCheckBoxTreeView;
}

namespace vd::reader {
class InterfaceLanguage;
class PageDisplay;
class TfrmTree;
class TreeNavigator;
namespace skin {
class SkinController;
}
} // namespace vd::reader

namespace vd::reader::search {

class DomainTreeController;
class SearchIndexService;
class SearchRunner;
class SearchSession;

class SearchSubsystem : public QObject, public ReaderSubsystem, public SearchResultHost
{
    Q_OBJECT
public:
    // A child of the window; the language, the page display and the navigator must live
    // as long as it. The index files go to `indexFolder`.
    SearchSubsystem(TfrmTree &window, InterfaceLanguage &language, PageDisplay &display,
                    TreeNavigator &navigator, const QString &indexFolder);
    ~SearchSubsystem() override;

    // --- the search tab's handlers ------------------------------------------------------
    // Starts a search with the tab's options (the picture button, Enter in txtSearch).
    void imgSearchClick();
    // The toolbar's search-results command: the last results again.
    void ImgSrchResultClick();
    void chkCategoryClick();
    void chkDomainClick();
    // A click on option panel `panel`'s title (0-based) folds or unfolds it.
    void imgPanelSrchClick(int panel);

    // The search tab as a search reads it now.
    SearchScope searchScope() const;
    SearchEngine engine() const;

    TfrmSrchResult &frmSrchResult() { return *m_results; }
    controls::TCheckBoxTreeView &MainTreeDomain() { return *m_domainTree; }
    const SearchPanels &panels() const { return m_panels; }
    const SearchGroups &groups() const { return m_groups; }
    SearchRunner &runner() { return *m_runner; }
    SearchIndexService &indexService() { return *m_index; }
    SearchSession &session() { return *m_session; }
    QProgressBar *indexProgress() const { return m_indexProgress; }
    // Whether a search has ended since the start (its results can be shown again).
    bool hasSearched() const { return m_searched; }

    // ReaderSubsystem: the groups and the search index once the databases are open; the
    // panels folded with the template's layout; the workers stopped at the close.
    void startupStep(StartupStep step) override;
    void closeStep(CloseStep step) override;

    // The template's search-results command.
    void connectSkin(skin::SkinController &skin);

    // SearchResultHost: what the results window asks of the reader.
    SearchOptions searchPanel() const override;
    bool fullTextSearch() const override;
    void loadLanguageItems() override;
    ResultWindowLook look() const override;
    OccurrenceRows runOccurrences(const SqlStatement &statement) override;
    void showPage(const QString &title, const QString &cod) override;
    void highlightHits(const HighlightStrings &strings) override;
    void showError(const QString &message) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setDefaults();
    void FillSrchGroupArray();
    void openSearchIndex();
    void applyPanels();
    // The index build's progress bar at the foot of the search tab.
    void placeIndexProgress();
    void showLoading();
    void closeLoading();
    QColor highlightColor() const;

    TfrmTree &m_window;
    const SearchTabWidgets &m_tab;
    InterfaceLanguage &m_language;
    PageDisplay &m_display;
    TreeNavigator &m_navigator;
    SearchPanels m_panels;
    SearchGroups m_groups;
    controls::TCheckBoxTreeView *m_domainTree = nullptr;
    DomainTreeController *m_domain = nullptr;
    QPointer<TfrmSrchResult> m_results;
    SearchRunner *m_runner = nullptr;
    SearchIndexService *m_index = nullptr;
    SearchSession *m_session = nullptr;
    QProgressBar *m_indexProgress = nullptr;
    // The language whose tree file the domain tree is built from: the start-up's.
    int m_startupLanguage = 0;
    int m_loadingDepth = 0;
    bool m_searched = false;
};

// Creates the search subsystem on a window whose language, page display, navigator and
// skin exist, registers it and gives it the search-results command. The index files go
// to the user's cache folder.
SearchSubsystem &installSearch(TfrmTree &window, InterfaceLanguage &language, PageDisplay &display,
                               TreeNavigator &navigator, skin::SkinController &skin);

} // namespace vd::reader::search
