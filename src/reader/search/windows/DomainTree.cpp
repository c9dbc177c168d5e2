/*
 * Fills the tree of search domains from a tree file and keeps its ticks consistent. DomainBuilder
 * takes the items as readTreeFile meets them and adds them to node arrays, which the controller
 * hands to the view. A tick by the user comes back through CheckToggled and is copied to the whole
 * subtree, and checkedCodes later reads the ticks as numbers.
 */
#include "reader/search/windows/DomainTree.h"

#include "reader/core/tree/EventPump.h"
#include "reader/core/tree/TreeFile.h"
#include "reader/search/SearchScope.h"

#include <QSignalBlocker>

namespace vd::reader::search {

namespace {

// m_open holds the path from the top level to the item being read: beginItem pushes, endItem pops,
// and the last entry is the parent of the next item. The calls must therefore come in matching
// pairs.
class DomainBuilder : public TreeFileVisitor
{
public:
    DomainBuilder(controls::TreeNodeArrays &nodes, EventPump *pump) : m_nodes(nodes), m_pump(pump)
    {}
    QString beginItem(const TreeFileItem &item) override
    {
        const QString title = QString::fromUtf8(item.text);
        const QString cod = QString::fromUtf8(item.TagString).trimmed();
        controls::TreeNodeArrays::NodeValues values;
        values.title = title;
        values.cod = cod;
        const qint32 parent = m_open.empty() ? controls::TreeNodeArrays::kTopLevel : m_open.back();
        m_open.push_back(m_nodes.add(parent, values));
        // The pump is optional; without one the build runs straight through.
        if (m_pump)
            m_pump->tick();
        return {};
    }
    void endItem() override { m_open.pop_back(); }

private:
    controls::TreeNodeArrays &m_nodes;
    EventPump *m_pump;
    std::vector<qint32> m_open;
};

// Lets the shared subtree routine work on the view through the CheckableTree interface. It only
// refers to the view and lives for one call.
class ViewTree : public CheckableTree
{
public:
    explicit ViewTree(controls::TCheckBoxTreeView &view) : m_view(view) {}
    int childCount(qint32 node) const override { return m_view.Items().nodes().childCount(node); }
    qint32 child(qint32 node, int position) const override
    {
        return m_view.Items().nodes().child(node, position);
    }
    void setChecked(qint32 node, bool checked) override
    {
        m_view.SetNodeChecked(m_view.Items().nodes().handle(node), checked);
    }

private:
    controls::TCheckBoxTreeView &m_view;
};

} // namespace

controls::TreeNodeArrays XML2DomainTree(const QString &path, EventPump *pump)
{
    controls::TreeNodeArrays nodes;
    DomainBuilder builder(nodes, pump);
    readTreeFile(path, builder);
    // Called once, after the last node is added and before the arrays are handed out.
    nodes.finish();
    return nodes;
}

DomainTreeController::DomainTreeController(controls::TCheckBoxTreeView &MainTreeDomain,
                                           QObject *parent)
    : QObject(parent), m_tree(MainTreeDomain)
{
    m_tree.setObjectName(QStringLiteral("MainTreeDomain"));
    m_tree.setLayoutDirection(Qt::RightToLeft);
    // The box of a node toggles on a click on the box itself or on the space key (the
    // view's check handling); the new state then goes to the whole subtree.
    connect(&m_tree, &controls::TCheckBoxTreeView::CheckToggled, this,
            [this](controls::TLumoTreeNode node) {
                SetCheckedForInheritSelected(node, m_tree.IsNodeChecked(node));
            });
}

QString DomainTreeController::build(const QString &treeFile, EventPump *pump)
{
    // Built means having at least one node, so a file that yields none is read again at the next
    // call.
    if (isBuilt())
        return {};
    try {
        m_tree.setNodes(XML2DomainTree(treeFile, pump));
    } catch (const TreeFileError &error) {
        m_tree.setNodes(controls::TreeNodeArrays());
        return error.message();
    }
    return {};
}

void DomainTreeController::SetCheckedForInheritSelected(controls::TLumoTreeNode node, bool checked)
{
    if (!m_tree.Items().isValid(node))
        return;
    ViewTree tree(m_tree);
    {
        // One repaint for the whole subtree instead of one change notice per node.
        const QSignalBlocker quiet(&m_tree.Items());
        // The qualifier is needed: the plain name would find this member function, not the free
        // one.
        search::SetCheckedForInheritSelected(tree, node.id, checked);
    }
    // The view heard of no change while the signals were blocked, so the repaint is asked for
    // here.
    m_tree.viewport()->update();
}

std::vector<qint64> DomainTreeController::checkedCodes() const
{
    std::vector<qint64> codes;
    const controls::TreeNodeArrays &nodes = m_tree.Items().nodes();
    for (qint32 i = 0; i < nodes.count(); ++i) {
        if (!m_tree.IsNodeChecked(nodes.handle(i)))
            continue;
        bool ok = false;
        const qint64 code = nodes.cod(i).toLongLong(&ok);
        // A code of "12" is reported as 12; an empty code, other text and negative numbers are
        // passed over.
        if (ok && code >= 0)
            codes.push_back(code);
    }
    return codes;
}

} // namespace vd::reader::search
