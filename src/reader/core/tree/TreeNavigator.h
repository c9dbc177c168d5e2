#pragma once

#include "controls/tree/TLumoTreeView.h"
#include "reader/core/AppRecord.h"
#include "reader/core/tree/ContentTree.h"

#include <QObject>
#include <functional>
#include <optional>

namespace vd::reader {

// The content tree's behaviour: building it (from the tree file at start-up, from the
// database on a language change), the selection change that shows a page, the open and
// closed icons, the lookup by code, and the history with Back, Forward, Next, Previous
// and Home. The main window owns one and routes the tree's events and the toolbar's
// commands to it; the page display plugs in as LoadDscAndSubDsc.
class TreeNavigator : public QObject
{
    Q_OBJECT
public:
    // Load_Dsc_And_SubDsc(title, code, play): shows a node's page.
    using PageLoader = std::function<void(const QString &title, const QString &code, bool play)>;

    TreeNavigator(controls::TLumoTreeView &MainTree, const AppRecord &settings,
                  QObject *parent = nullptr);

    void setPageLoader(PageLoader loader) { m_loadPage = std::move(loader); }
    void setHideTreeHint(std::function<void()> hide) { m_hideTreeHint = std::move(hide); }

    ContentTreeStore &store() { return m_store; }
    const ContentTreeStore &store() const { return m_store; }
    controls::TLumoTreeView &tree() { return m_tree; }

    // --- building -----------------------------------------------------------------------
    // Start-up: the tree icons (then given to the tree's pictures).
    void SetinitImageListIconTree(const db::Database &book);
    // Start-up: the tree from its file. Throws TreeFileError; the tree is then left as
    // it was and the start-up must fail.
    void XML2Tree(const QString &TreeXmlFile);
    // Start-up, the tree and its first page together: the tree of
    // AppDir\Data\<language>.XML, then the home page. Throws TreeFileError.
    void BuildAtStartup(const QString &AppDir, int DefaultLangCod);
    void ShowHomePageAtStartup();
    // Language change: the tree from BookTree, with nothing selected and no page shown
    // while it is built. Throws vd::db::DbError; the tree is then left as it was.
    void FillTreeFromDataBase(const db::Database &book, int DefaultLangCod);

    // --- lookups ------------------------------------------------------------------------
    TLumoTreeNode GetNodeOfCod(QStringView cod) const;
    TLumoTreeNode nodeOfHandle(ItemHandle handle) const;
    // The lower 32 bits of the node's type; none for a handle that names no node.
    std::optional<qint32> GetTreeArrayIndex(ItemHandle handle) const;
    // Fills ChildTitles (at most 1,000) and ChildCount with the node's children.
    void FindChildNodesInChildArray(TLumoTreeNode node);

    void Push(ItemHandle handle) { m_store.History.Push(handle); }
    ItemHandle Pop() { return m_store.History.Pop(); }
    int HistoryTop() const { return m_store.History.HistoryTop; }

    // --- events and commands ----------------------------------------------------------
    void MainTreeChange(TLumoTreeNode node);
    void MainTreeExpanded(TLumoTreeNode node);
    void MainTreeCollapsed(TLumoTreeNode node);
    void ImgBackClick();
    void ImgForwardClick();
    void ImgNextClick();
    void ImgPreviousClick();
    void ImgHomeClick();

    // Selects a node; false when it names no node of the current tree or is selected.
    bool Select(TLumoTreeNode node);
    // While detached, selecting a node shows no page and records no history.
    void setChangeAttached(bool attached) { m_changeAttached = attached; }
    bool changeAttached() const { return m_changeAttached; }

private:
    void swapIcons(TLumoTreeNode node);
    void showHome();

    controls::TLumoTreeView &m_tree;
    const AppRecord &m_settings;
    ContentTreeStore m_store;
    PageLoader m_loadPage;
    std::function<void()> m_hideTreeHint;
    bool m_changeAttached = true;
};

} // namespace vd::reader
