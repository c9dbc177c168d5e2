/*
 * Builds the content tree, turns its selection changes into page loads and keeps the visit
 * history. Both builders fill a separate node array through the shared store and hand it to the
 * view only when it is complete. Back, Forward, Next, Previous and Home find a target and select
 * it in the view; the view's Change signal then leads to MainTreeChange, which records the node
 * and loads its page. The store's code lookup and history hold handles, which are checked against
 * the current tree before use.
 */
#include "reader/core/tree/TreeNavigator.h"

#include "platform/db/Sqlite.h"
#include "reader/core/tree/EventPump.h"
#include "reader/core/tree/TreeFile.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>

namespace vd::reader {

namespace {
// The hourglass while a tree is built; nothing without a GUI application.
class WaitCursor
{
public:
    WaitCursor() : m_on(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        // Override cursors form a stack, so the restore must match exactly one set; m_on carries
        // the constructor's decision here.
        if (m_on)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_on;
};
} // namespace

// The tree and the settings are held by reference and must outlive this object; settings are read
// at the time of use, so later changes to them count.
TreeNavigator::TreeNavigator(controls::TLumoTreeView &MainTree, const AppRecord &settings,
                             QObject *parent)
    : QObject(parent), m_tree(MainTree), m_settings(settings)
{
    // The flag is tested at each signal, so detaching needs no disconnect and leaves the icon
    // swapping of the two connections below working.
    connect(&m_tree, &controls::TLumoTreeView::Change, this, [this](TLumoTreeNode node) {
        if (m_changeAttached)
            MainTreeChange(node);
    });
    connect(&m_tree, &controls::TLumoTreeView::Expanded, this, &TreeNavigator::MainTreeExpanded);
    connect(&m_tree, &controls::TLumoTreeView::Collapsed, this, &TreeNavigator::MainTreeCollapsed);
}

// ---- building --------------------------------------------------------------------------

void TreeNavigator::SetinitImageListIconTree(const db::Database &book)
{
    // Only the value 1 gives true here, unlike TreeParentShow, where anything but 0 does.
    reader::SetinitImageListIconTree(book, m_settings.TransparentIcon == 1, m_store);
    m_tree.Items().setImageList(m_store.ImageListTreeIcon);
}

void TreeNavigator::XML2Tree(const QString &TreeXmlFile)
{
    WaitCursor wait;
    EventPump pump;
    TreeNodeArrays nodes = reader::XML2Tree(TreeXmlFile, m_store, &pump);
    m_tree.setNodes(std::move(nodes));
}

void TreeNavigator::BuildAtStartup(const QString &AppDir, int DefaultLangCod)
{
    // The tree must be in place before the home code can be looked up; if the build throws, no
    // home page is attempted.
    XML2Tree(treeXmlFilePath(AppDir, DefaultLangCod));
    ShowHomePageAtStartup();
}

void TreeNavigator::ShowHomePageAtStartup()
{
    showHome();
}

void TreeNavigator::FillTreeFromDataBase(const db::Database &book, int DefaultLangCod)
{
    // Building selects nothing and shows no page; the old tree stays until the new one
    // is complete, so a failed build loses nothing.
    m_tree.ClearSelection();
    const bool wasHidden = m_tree.isHidden();
    m_tree.hide();
    const bool wasAttached = m_changeAttached;
    m_changeAttached = false;
    // Runs on an exception too. Being declared before the cursor and the pump, it is destroyed
    // after them, so the handler is still detached while they end.
    auto restore = qScopeGuard([&] {
        m_changeAttached = wasAttached;
        if (!wasHidden)
            m_tree.show();
    });
    WaitCursor wait;
    EventPump pump;
    DatabaseTreeOptions options;
    options.DefaultLangCod = DefaultLangCod;
    options.TreeParentShow = m_settings.TreeParentShow != 0;
    TreeNodeArrays nodes = reader::FillTreeFromDataBase(book, options, m_store, &pump);
    m_tree.setNodes(std::move(nodes));
}

// ---- lookups ---------------------------------------------------------------------------

TLumoTreeNode TreeNavigator::GetNodeOfCod(QStringView cod) const
{
    const auto code = ContentTreeStore::parseCod(cod);
    // Text that is no code gives a null node, and so does a code whose stored handle is not in the
    // current tree.
    return code ? nodeOfHandle(m_store.handleOfCod(*code)) : TLumoTreeNode{};
}

TLumoTreeNode TreeNavigator::nodeOfHandle(ItemHandle handle) const
{
    return m_tree.Items().isValid(handle) ? handle : TLumoTreeNode{};
}

std::optional<qint32> TreeNavigator::GetTreeArrayIndex(ItemHandle handle) const
{
    if (!m_tree.Items().isValid(handle))
        return std::nullopt;
    // Masking drops the upper half and the cast restores the sign: 0x100000002 gives 2, and
    // 0xFFFFFFFF gives -1.
    return qint32(quint32(quint64(m_tree.Items().NodeType(handle)) & 0xFFFFFFFFu));
}

void TreeNavigator::FindChildNodesInChildArray(TLumoTreeNode node)
{
    // Reset before the validity check, so an invalid node reports no children; titles beyond the
    // count may be left from an earlier call.
    m_store.ChildCount = 0;
    const TLumoTreeModel &items = m_tree.Items();
    if (!items.isValid(node))
        return;
    const int children = qMin(items.childCount(node), ContentTreeStore::kMaxChildTitles);
    for (int i = 0; i < children; ++i)
        m_store.ChildTitles[size_t(m_store.ChildCount++)] = items.text(items.childNode(node, i));
}

// ---- events and commands ---------------------------------------------------------------

void TreeNavigator::MainTreeChange(TLumoTreeNode node)
{
    TLumoTreeModel &items = m_tree.Items();
    if (!items.isValid(node))
        return;
    // The selected node keeps its open or closed icon.
    items.setSelectedIndex(node, items.imageIndex(node));
    // Moves made by Back and Forward come through here as well, which puts the node they popped
    // back on the history.
    Push(node);
    if (m_loadPage)
        m_loadPage(items.text(node), items.NodeCod(node), true);
    if (m_hideTreeHint)
        m_hideTreeHint();
}

void TreeNavigator::swapIcons(TLumoTreeNode node)
{
    TLumoTreeModel &items = m_tree.Items();
    if (!items.isValid(node))
        return;
    // With image 3 and state 4, expanding gives image 4 and state 3, and collapsing swaps them
    // back. Nothing checks the open state, so the two events must alternate.
    const int image = items.imageIndex(node);
    items.setImageIndex(node, items.stateIndex(node));
    items.setStateIndex(node, image);
    items.setSelectedIndex(node, items.imageIndex(node));
}

void TreeNavigator::MainTreeExpanded(TLumoTreeNode node)
{
    swapIcons(node);
}

void TreeNavigator::MainTreeCollapsed(TLumoTreeNode node)
{
    swapIcons(node);
}

bool TreeNavigator::Select(TLumoTreeNode node)
{
    return m_tree.Select(node);
}

void TreeNavigator::ImgBackClick()
{
    const TLumoTreeNode selected = m_tree.Selected();
    if (selected.isNull())
        return;
    ItemHandle h = Pop();
    // The top is normally the page being shown. With A, B, C pushed and C selected, the first Pop
    // gives C and the second B. A node selected while detached was not pushed, so then the first
    // Pop is already the target.
    if (h == selected)
        h = Pop();
    // A handle of an earlier build of the tree names no node and selects nothing.
    if (!h.isNull())
        Select(h);
}

void TreeNavigator::ImgForwardClick()
{
    if (m_tree.Selected().isNull())
        return;
    if (m_store.History.above().isNull())
        return;
    // Raising the top first makes Pop return the entry that lay above it; selecting that node
    // pushes it again.
    m_store.History.raiseTop();
    const ItemHandle h = Pop();
    if (!h.isNull())
        Select(h);
}

void TreeNavigator::ImgNextClick()
{
    const TLumoTreeNode selected = m_tree.Selected();
    if (selected.isNull())
        return;
    // A null target leaves the selection and the history as they are.
    const TLumoTreeNode target = nextTarget(m_tree.Items(), selected);
    if (!target.isNull())
        Select(target);
}

void TreeNavigator::ImgPreviousClick()
{
    const TLumoTreeNode selected = m_tree.Selected();
    if (selected.isNull())
        return;
    const TLumoTreeNode target = previousTarget(m_tree.Items(), selected);
    if (!target.isNull())
        Select(target);
}

void TreeNavigator::ImgHomeClick()
{
    showHome();
}

void TreeNavigator::showHome()
{
    // Zero means that no home page is set.
    if (m_settings.HomeTreeCod == 0)
        return;
    const QString cod = codText(m_settings.HomeTreeCod);
    const TLumoTreeNode node = GetNodeOfCod(cod);
    if (node.isNull())
        return;
    // Selecting the node shows its page through the change handler; when it was selected
    // already (or the handler is detached) the page is shown here, so it is shown afresh
    // exactly once.
    const bool changed = Select(node);
    if ((!changed || !m_changeAttached) && m_loadPage)
        m_loadPage(m_tree.Items().text(node), cod, true);
}

} // namespace vd::reader
