/*
 * Presents a tree held in flat arrays to Qt's item views. A node is known by a number: an index
 * carries it as its internal id with the position among siblings as its row, while callers outside
 * the views hold a TLumoTreeNode handle, and nodeOf() and indexOf() convert between the two.
 * Navigation and the getters look the number up in m_nodes, and the setters write there and then
 * signal the one changed row. The tree itself is replaced whole through setNodes(), inside a model
 * reset.
 */
#include "controls/tree/TLumoTreeModel.h"

#include "platform/text/DisplayText.h"
#include "platform/text/PersianLetters.h"

namespace vd::controls {

TLumoTreeModel::TLumoTreeModel(QObject *parent) : QAbstractItemModel(parent)
{
    // Even the empty store is finished, as setNodes() does for later ones, so the queries here
    // always read finished arrays.
    m_nodes.finish();
}

// Switching the boxes changes icons, check states and item flags of every node at once, hence a
// full reset; views lose their selection and expanded branches with it.
void TLumoTreeModel::setCheckBoxes(bool on)
{
    beginResetModel();
    m_checkBoxes = on;
    endResetModel();
}

void TLumoTreeModel::setImageList(QVector<QPixmap> pictures)
{
    m_images = std::move(pictures);
    // Without nodes the last row would be -1 and the signalled range invalid.
    if (m_nodes.count() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0),
                           {Qt::DecorationRole, SelectedDecorationRole});
}

void TLumoTreeModel::setNodes(TreeNodeArrays nodes)
{
    // Done before the reset begins, while the old nodes are still in place and the model can
    // answer for them.
    nodes.finish();
    beginResetModel();
    m_nodes = std::move(nodes);
    endResetModel();
}

void TLumoTreeModel::clear()
{
    TreeNodeArrays empty;
    setNodes(std::move(empty));
}

TLumoTreeNode TLumoTreeModel::nodeOf(const QModelIndex &index) const
{
    // An index of another model, such as a proxy on top of this one, carries an internal id that
    // means nothing here.
    if (!index.isValid() || index.model() != this)
        return {};
    return m_nodes.handle(idOf(index));
}

QModelIndex TLumoTreeModel::indexOf(TLumoTreeNode node) const
{
    if (!isValid(node))
        return {};
    return createIndex(m_nodes.positionOf(node.id), 0, quintptr(node.id));
}

TLumoTreeNode TLumoTreeModel::parentNode(TLumoTreeNode node) const
{
    if (!isValid(node))
        return {};
    const qint32 p = m_nodes.parentOf(node.id);
    // A null handle stands for the level above the top nodes; childCount() and childNode() accept
    // it back in that sense.
    return p == TreeNodeArrays::kTopLevel ? TLumoTreeNode{} : m_nodes.handle(p);
}

int TLumoTreeModel::childCount(TLumoTreeNode node) const
{
    if (node.isNull())
        return m_nodes.childCount(TreeNodeArrays::kTopLevel);
    // An invalid handle that is not null counts 0 children, so it is not mistaken for the top
    // level.
    return isValid(node) ? m_nodes.childCount(node.id) : 0;
}

TLumoTreeNode TLumoTreeModel::childNode(TLumoTreeNode node, int position) const
{
    if (!node.isNull() && !isValid(node))
        return {};
    const qint32 p = node.isNull() ? TreeNodeArrays::kTopLevel : node.id;
    if (position < 0 || position >= m_nodes.childCount(p))
        return {};
    return m_nodes.handle(m_nodes.child(p, position));
}

TLumoTreeNode TLumoTreeModel::nextSibling(TLumoTreeNode node) const
{
    if (!isValid(node))
        return {};
    const qint32 p = m_nodes.parentOf(node.id);
    const int next = m_nodes.positionOf(node.id) + 1;
    // The last sibling has no next: at position 2 of 3 children, next is 3, which is not below 3,
    // and the result is a null handle.
    return next < m_nodes.childCount(p) ? m_nodes.handle(m_nodes.child(p, next)) : TLumoTreeNode{};
}

TLumoTreeNode TLumoTreeModel::previousSibling(TLumoTreeNode node) const
{
    if (!isValid(node))
        return {};
    const int previous = m_nodes.positionOf(node.id) - 1;
    return previous >= 0 ? m_nodes.handle(m_nodes.child(m_nodes.parentOf(node.id), previous))
                         : TLumoTreeNode{};
}

bool TLumoTreeModel::isTopLevel(TLumoTreeNode node) const
{
    return isValid(node) && m_nodes.parentOf(node.id) == TreeNodeArrays::kTopLevel;
}

TLumoTreeNode TLumoTreeModel::nodeAt(qint32 id) const
{
    return id >= 0 && id < m_nodes.count() ? m_nodes.handle(id) : TLumoTreeNode{};
}

QString TLumoTreeModel::text(TLumoTreeNode node) const
{
    return isValid(node) ? m_nodes.title(node.id) : QString();
}

QString TLumoTreeModel::NodeCod(TLumoTreeNode node) const
{
    return isValid(node) ? m_nodes.cod(node.id) : QString();
}

QString TLumoTreeModel::NodeLinkCod(TLumoTreeNode node) const
{
    return isValid(node) ? m_nodes.linkCod(node.id) : QString();
}

qint64 TLumoTreeModel::NodeType(TLumoTreeNode node) const
{
    return isValid(node) ? m_nodes.nodeType(node.id) : 0;
}

int TLumoTreeModel::imageIndex(TLumoTreeNode node) const
{
    // The -1 for an invalid node is also a value picture() turns into no icon.
    return isValid(node) ? m_nodes.imageIndex(node.id) : -1;
}

int TLumoTreeModel::stateIndex(TLumoTreeNode node) const
{
    return isValid(node) ? m_nodes.stateIndex(node.id) : -1;
}

int TLumoTreeModel::selectedIndex(TLumoTreeNode node) const
{
    return isValid(node) ? m_nodes.selectedIndex(node.id) : -1;
}

int TLumoTreeModel::stateImage(TLumoTreeNode node) const
{
    return isValid(node) ? m_nodes.stateImage(node.id) : 0;
}

// Callers check the node first, since an invalid one would give an invalid index to signal.
void TLumoTreeModel::changed(TLumoTreeNode node, const QList<int> &roles)
{
    const QModelIndex at = indexOf(node);
    Q_EMIT dataChanged(at, at, roles);
}

void TLumoTreeModel::setImageIndex(TLumoTreeNode node, int value)
{
    if (!isValid(node) || m_nodes.imageIndex(node.id) == value)
        return;
    m_nodes.setImageIndex(node.id, value);
    changed(node, {Qt::DecorationRole});
}

void TLumoTreeModel::setStateIndex(TLumoTreeNode node, int value)
{
    if (isValid(node))
        m_nodes.setStateIndex(node.id, value); // a store for the other icon; not shown
}

void TLumoTreeModel::setSelectedIndex(TLumoTreeNode node, int value)
{
    if (!isValid(node) || m_nodes.selectedIndex(node.id) == value)
        return;
    m_nodes.setSelectedIndex(node.id, value);
    changed(node, {SelectedDecorationRole});
}

void TLumoTreeModel::setStateImage(TLumoTreeNode node, int value)
{
    // Compared on the low four bits: with 2 stored, a value of 18 (0x12) counts as equal and
    // nothing is signalled.
    if (!isValid(node) || m_nodes.stateImage(node.id) == (value & 0xF))
        return;
    m_nodes.setStateImage(node.id, value);
    changed(node, {Qt::CheckStateRole});
}

QModelIndex TLumoTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const qint32 p = parent.isValid() ? idOf(parent) : TreeNodeArrays::kTopLevel;
    if (row >= m_nodes.childCount(p))
        return {};
    return createIndex(row, 0, quintptr(m_nodes.child(p, row)));
}

QModelIndex TLumoTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    // The parent's row is its position among its own siblings, so this index equals the one
    // index() makes for the same node; views rely on that equality.
    const qint32 p = m_nodes.parentOf(idOf(child));
    if (p == TreeNodeArrays::kTopLevel)
        return {};
    return createIndex(m_nodes.positionOf(p), 0, quintptr(p));
}

int TLumoTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return m_nodes.childCount(parent.isValid() ? idOf(parent) : TreeNodeArrays::kTopLevel);
}

int TLumoTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TLumoTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant TLumoTreeModel::picture(int imageIndex) const
{
    if (imageIndex < 0 || imageIndex >= m_images.size())
        return {};
    return m_images[imageIndex];
}

// A layout change, unlike a reset, lets views keep selection and expanded branches. Rows and ids
// stay as they are, so persistent indexes need no update.
void TLumoTreeModel::setPersianLetters(bool on)
{
    if (on == m_persianLetters)
        return;
    m_persianLetters = on;
    // Every shown title is asked for again; nothing moves.
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

QVariant TLumoTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const qint32 id = idOf(index);
    switch (role) {
    case Qt::DisplayRole:
        // A title is a label: a few thousand characters at most are measured and drawn.
        return text::displayLetters(text::labelText(m_nodes.title(id)), m_persianLetters);
    case Qt::DecorationRole:
        return m_checkBoxes ? QVariant() : picture(m_nodes.imageIndex(id));
    case SelectedDecorationRole:
        return m_checkBoxes ? QVariant() : picture(m_nodes.selectedIndex(id));
    case Qt::CheckStateRole:
        // An empty value, unlike Qt::Unchecked, makes views draw no box at all.
        if (!m_checkBoxes)
            return {};
        // Only bit 1 of the state image decides: 2 << 12 is 0x2000 and reads as checked, 1 << 12
        // is 0x1000 and reads as unchecked, as does 0.
        return (m_nodes.stateImage(id) << 12) & 0x2000 ? Qt::Checked : Qt::Unchecked;
    case NodeTypeRole:
        return m_nodes.nodeType(id);
    case NodeCodRole:
        return m_nodes.cod(id);
    case NodeLinkCodRole:
        return m_nodes.linkCod(id);
    default:
        return {};
    }
}

bool TLumoTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !m_checkBoxes)
        return false;
    // The box toggles between the unchecked and the checked state image.
    const bool checked = value.toInt() == Qt::Checked;
    // These are the two values data() reads back as checked and unchecked; a partial check counts
    // as unchecked. setStateImage() sends the change signal, and only when the state differs.
    setStateImage(nodeOf(index), checked ? 2 : 1);
    return true;
}

Qt::ItemFlags TLumoTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkBoxes)
        f |= Qt::ItemIsUserCheckable;
    // Lets views treat a leaf as such without asking for its children.
    if (m_nodes.childCount(idOf(index)) == 0)
        f |= Qt::ItemNeverHasChildren;
    return f;
}

} // namespace vd::controls
