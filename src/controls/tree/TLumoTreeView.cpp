/*
 * Two tree views, each owning its own model and sharing the helpers for layout, selection lookup
 * and selection change. Callers pass node handles, which the model turns into indexes; a handle
 * without a valid index changes no selection or expansion. In the other direction, Qt's
 * index-based signals are sent on with handles. The constructors install the model before anything
 * uses the selection model, because setModel creates a new one.
 */
#include "controls/tree/TLumoTreeView.h"

#include <QEnterEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace vd::controls {

namespace {

// Shows a selected node with the picture of its selected image index.
class SelectedIconDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills in the ordinary icon, so it must run before the selected picture
        // replaces that icon.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        const QVariant selected = index.data(TLumoTreeModel::SelectedDecorationRole);
        if (selected.canConvert<QPixmap>()) {
            const QPixmap pixmap = selected.value<QPixmap>();
            // Without a usable selected picture the node keeps its ordinary one.
            if (!pixmap.isNull()) {
                option->icon = QIcon(pixmap);
                // The base sets this flag only for a node with an ordinary picture; without it the
                // style would not draw the icon.
                option->features |= QStyleOptionViewItem::HasDecoration;
            }
        }
    }
};

void setUpTree(QTreeView &view, TLumoTreeModel &model)
{
    view.setModel(&model);
    view.setHeaderHidden(true);
    // Lets the view measure one row for all, which holds only while every row has the same height.
    view.setUniformRowHeights(true);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setLayoutDirection(Qt::RightToLeft);
    view.setAnimated(false);
    view.setAllColumnsShowFocus(true);
    view.setIconSize(QSize(20, 20));
    view.header()->setStretchLastSection(true);
}

TLumoTreeNode selectedOf(const QTreeView &view, const TLumoTreeModel &model)
{
    const QItemSelectionModel *selection = view.selectionModel();
    const QModelIndex current = selection->currentIndex();
    // In Qt the current row need not be selected, so it counts only if it is; otherwise the first
    // selected row is taken.
    if (current.isValid() && selection->isSelected(current))
        return model.nodeOf(current);
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? TLumoTreeNode{} : model.nodeOf(rows.first());
}

bool selectIn(QTreeView &view, const TLumoTreeModel &model, TLumoTreeNode node)
{
    const QModelIndex at = model.indexOf(node);
    if (!at.isValid())
        return false;
    // A node that is already selected returns here, before any ancestor is opened or the view
    // scrolls.
    if (selectedOf(view, model) == node)
        return false;
    // Works from the direct parent outwards. In a TLumoTreeView each ancestor opened here emits
    // Expanded, ahead of Change.
    for (QModelIndex p = at.parent(); p.isValid(); p = p.parent())
        if (!view.isExpanded(p))
            view.expand(p);
    view.selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    view.scrollTo(at);
    return true;
}

} // namespace

TLumoTreeView::TLumoTreeView(QWidget *parent) : QTreeView(parent), m_model(this)
{
    setUpTree(*this, m_model);
    setItemDelegate(new SelectedIconDelegate(this));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &) {
                // Holds only newly selected indexes, so clearing the selection emits no Change.
                const QModelIndexList rows = selected.indexes();
                if (!rows.isEmpty())
                    Q_EMIT Change(m_model.nodeOf(rows.first()));
            });
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex &at) { Q_EMIT Expanded(m_model.nodeOf(at)); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex &at) { Q_EMIT Collapsed(m_model.nodeOf(at)); });
}

void TLumoTreeView::setNodes(TreeNodeArrays nodes)
{
    m_model.setNodes(std::move(nodes));
}

TLumoTreeNode TLumoTreeView::Selected() const
{
    return selectedOf(*this, m_model);
}

bool TLumoTreeView::Select(TLumoTreeNode node)
{
    return selectIn(*this, m_model, node);
}

void TLumoTreeView::ClearSelection()
{
    // Drops the current index as well as the selection.
    selectionModel()->clear();
}

void TLumoTreeView::Expand(TLumoTreeNode node)
{
    const QModelIndex at = m_model.indexOf(node);
    if (at.isValid())
        expand(at);
}

void TLumoTreeView::Collapse(TLumoTreeNode node)
{
    const QModelIndex at = m_model.indexOf(node);
    if (at.isValid())
        collapse(at);
}

bool TLumoTreeView::IsExpanded(TLumoTreeNode node) const
{
    const QModelIndex at = m_model.indexOf(node);
    return at.isValid() && isExpanded(at);
}

void TLumoTreeView::enterEvent(QEnterEvent *event)
{
    QTreeView::enterEvent(event);
    MouseEnter();
}

void TLumoTreeView::leaveEvent(QEvent *event)
{
    QTreeView::leaveEvent(event);
    MouseLeave();
}

// ---- TCheckBoxTreeView ------------------------------------------------------------------

TCheckBoxTreeView::TCheckBoxTreeView(QWidget *parent) : QTreeView(parent), m_model(this)
{
    m_model.setCheckBoxes(true);
    setUpTree(*this, m_model);
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                // Reports a change of exactly one node's check state, unless setItemState is
                // making it.
                if (from == to && roles.contains(Qt::CheckStateRole) && !m_settingState)
                    Q_EMIT CheckToggled(m_model.nodeOf(from));
            });
}

void TCheckBoxTreeView::setNodes(TreeNodeArrays nodes)
{
    m_model.setNodes(std::move(nodes));
}

bool TCheckBoxTreeView::IsNodeChecked(TLumoTreeNode node) const
{
    return (itemState(node) & kCheckedBit) != 0;
}

void TCheckBoxTreeView::SetNodeChecked(TLumoTreeNode node, bool Checked)
{
    setItemState(node, Checked ? 0x2000 : 0x1000);
}

int TCheckBoxTreeView::itemState(TLumoTreeNode node) const
{
    // State image 2 becomes 0x2000, which has the checked bit; 1 becomes 0x1000, which does not.
    return (m_model.stateImage(node) << 12) & kStateImageMask;
}

void TCheckBoxTreeView::setItemState(TLumoTreeNode node, int state)
{
    // The handler runs directly inside the model's dataChanged signal, so the flag must be up for
    // the whole write to keep CheckToggled from firing for changes made here.
    m_settingState = true;
    // Bits outside the mask are dropped: 0x2003 stores state image 2.
    m_model.setStateImage(node, (state & kStateImageMask) >> 12);
    m_settingState = false;
}

TLumoTreeNode TCheckBoxTreeView::Selected() const
{
    return selectedOf(*this, m_model);
}

bool TCheckBoxTreeView::Select(TLumoTreeNode node)
{
    return selectIn(*this, m_model, node);
}

} // namespace vd::controls
