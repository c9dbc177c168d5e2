#pragma once

#include "controls/tree/TLumoTreeModel.h"
#include "controls/tree/TLumoTreeNode.h"

#include <QTreeView>

namespace vd::controls {

// The content tree's view: a tree view over flat node arrays (TLumoTreeModel), laid out
// right to left, with uniform row heights so that scrolling and expanding stay quick at
// full size. It reports the pointer entering and leaving it, and the selected node and
// the expanding and collapsing of nodes as node handles. A selected node shows the
// picture of its selected image index.
class TLumoTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TLumoTreeView(QWidget *parent = nullptr);

    TLumoTreeModel &Items() { return m_model; }
    const TLumoTreeModel &Items() const { return m_model; }

    // Replaces every node with a new build; nothing is selected afterwards.
    void setNodes(TreeNodeArrays nodes);

    // The selected node, or a null node.
    TLumoTreeNode Selected() const;
    // Makes `node` the only selected node, opening its ancestors and scrolling to it.
    // Fires Change when the selection changes. A node of another build does nothing.
    // Returns whether the selection changed.
    bool Select(TLumoTreeNode node);
    void ClearSelection();

    void Expand(TLumoTreeNode node);
    void Collapse(TLumoTreeNode node);
    bool IsExpanded(TLumoTreeNode node) const;

    // A caller may dispatch the enter and leave notification to a node; the view itself
    // never does.
    void MouseNodeEnter(TLumoTreeNode node) { Q_EMIT OnMouseNodeEnter(node); }
    void MouseNodeLeave(TLumoTreeNode node) { Q_EMIT OnMouseNodeLeave(node); }

Q_SIGNALS:
    void OnMouseEnter();
    void OnMouseLeave();
    void OnMouseNodeEnter(vd::controls::TLumoTreeNode node);
    void OnMouseNodeLeave(vd::controls::TLumoTreeNode node);
    // The selection moved to `node`.
    void Change(vd::controls::TLumoTreeNode node);
    void Expanded(vd::controls::TLumoTreeNode node);
    void Collapsed(vd::controls::TLumoTreeNode node);

protected:
    virtual void MouseEnter() { Q_EMIT OnMouseEnter(); }
    virtual void MouseLeave() { Q_EMIT OnMouseLeave(); }
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TLumoTreeModel m_model;
};

// A tree view with a check box in front of every node, over the same flat node arrays.
// The check state is the node's state image: 1 unchecked (every new node), 2 checked;
// a node counts as checked when bit 0x2000 of its item state (state image << 12) is set,
// so state image 3 counts as checked too.
class TCheckBoxTreeView : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int kCheckedBit = 0x2000;
    static constexpr int kStateImageMask = 0xF000;

    explicit TCheckBoxTreeView(QWidget *parent = nullptr);

    TLumoTreeModel &Items() { return m_model; }
    const TLumoTreeModel &Items() const { return m_model; }
    void setNodes(TreeNodeArrays nodes);

    bool IsNodeChecked(TLumoTreeNode node) const;
    void SetNodeChecked(TLumoTreeNode node, bool Checked);
    // The item state of the node within the state-image mask, as other code may set it.
    int itemState(TLumoTreeNode node) const;
    void setItemState(TLumoTreeNode node, int state);

    TLumoTreeNode Selected() const;
    bool Select(TLumoTreeNode node);

Q_SIGNALS:
    // The user toggled the box of `node` (click or space).
    void CheckToggled(vd::controls::TLumoTreeNode node);

private:
    TLumoTreeModel m_model;
    bool m_settingState = false;
};

} // namespace vd::controls
