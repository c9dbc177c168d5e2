#pragma once

#include "controls/tree/TLumoTreeNode.h"
#include "controls/tree/TreeNodeArrays.h"

#include <QAbstractItemModel>
#include <QPixmap>
#include <QVector>

namespace vd::controls {

// The item model of the hover-aware tree views: a thin view onto one build of flat node
// arrays. Rows, parents and children are array lookups, so the views stay quick at
// several hundred thousand nodes; a new build replaces the arrays in one model reset.
class TLumoTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        // The picture of the node's selected image index, shown while it is selected.
        SelectedDecorationRole = Qt::UserRole + 1,
        NodeTypeRole,
        NodeCodRole,
        NodeLinkCodRole,
    };

    explicit TLumoTreeModel(QObject *parent = nullptr);

    // With check boxes the model shows each node's check state (its state image) and no
    // pictures, as the check-box tree view does.
    void setCheckBoxes(bool on);

    // Titles are shown with the Persian letters yeh and kaf (the stored titles do not
    // change); off by default.
    void setPersianLetters(bool on);
    bool persianLetters() const { return m_persianLetters; }
    bool checkBoxes() const { return m_checkBoxes; }

    // The pictures that image indexes refer to (the tree's image list).
    void setImageList(QVector<QPixmap> pictures);
    const QVector<QPixmap> &imageList() const { return m_images; }

    // Installs a new build (finishing it if needed). Every handle of the old build stops
    // naming a node.
    void setNodes(TreeNodeArrays nodes);
    void clear();
    const TreeNodeArrays &nodes() const { return m_nodes; }
    quint32 build() const { return m_nodes.build(); }

    // --- nodes ------------------------------------------------------------------------
    bool isValid(TLumoTreeNode node) const { return m_nodes.contains(node); }
    TLumoTreeNode nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(TLumoTreeNode node) const;
    int count() const { return m_nodes.count(); }

    TLumoTreeNode parentNode(TLumoTreeNode node) const;
    int childCount(TLumoTreeNode node) const; // a null node: the top level
    TLumoTreeNode childNode(TLumoTreeNode node, int position) const;
    TLumoTreeNode firstChild(TLumoTreeNode node) const { return childNode(node, 0); }
    TLumoTreeNode nextSibling(TLumoTreeNode node) const;
    TLumoTreeNode previousSibling(TLumoTreeNode node) const;
    bool isTopLevel(TLumoTreeNode node) const;
    // Absolute position in tree order (each node before its children) = the node id.
    TLumoTreeNode nodeAt(qint32 id) const;

    QString text(TLumoTreeNode node) const;
    QString NodeCod(TLumoTreeNode node) const;
    QString NodeLinkCod(TLumoTreeNode node) const;
    qint64 NodeType(TLumoTreeNode node) const;
    int imageIndex(TLumoTreeNode node) const;
    int stateIndex(TLumoTreeNode node) const;
    int selectedIndex(TLumoTreeNode node) const;
    int stateImage(TLumoTreeNode node) const;

    void setImageIndex(TLumoTreeNode node, int value);
    void setStateIndex(TLumoTreeNode node, int value);
    void setSelectedIndex(TLumoTreeNode node, int value);
    void setStateImage(TLumoTreeNode node, int value);

    // --- QAbstractItemModel --------------------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The one column has no header of its own (the views hide it): no section number for a
    // screen reader to read out as the column's name.
    QVariant headerData(int, Qt::Orientation, int = Qt::DisplayRole) const override { return {}; }

private:
    qint32 idOf(const QModelIndex &index) const { return qint32(index.internalId()); }
    QVariant picture(int imageIndex) const;
    void changed(TLumoTreeNode node, const QList<int> &roles);

    TreeNodeArrays m_nodes;
    QVector<QPixmap> m_images;
    bool m_checkBoxes = false;
    bool m_persianLetters = false;
};

} // namespace vd::controls
