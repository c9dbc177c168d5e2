#pragma once

#include "controls/tree/TLumoTreeView.h"
#include "controls/tree/TreeNodeArrays.h"

#include <QObject>
#include <QString>
#include <vector>

namespace vd::reader {
class EventPump;
}

namespace vd::reader::search {

// The domain tree's nodes from a tree file: the structure, each node's caption and its
// code, no pictures. Throws vd::reader::TreeFileError.
controls::TreeNodeArrays XML2DomainTree(const QString &path, EventPump *pump = nullptr);

// Looks after MainTreeDomain: builds it the first time domain limiting is switched on,
// gives a ticked or cleared node's state to its whole subtree, and reports the codes of
// the ticked nodes.
//
// Each domain node keeps the code its tree-file element gave it, so the ranges always
// name the branches the user ticked, also after a language change rebuilt the content
// tree in another order.
class DomainTreeController : public QObject
{
    Q_OBJECT
public:
    explicit DomainTreeController(controls::TCheckBoxTreeView &MainTreeDomain,
                                  QObject *parent = nullptr);

    bool isBuilt() const { return m_tree.Items().count() > 0; }
    // Builds the tree from the file unless it has nodes already. A file that cannot be
    // read leaves the tree empty (it is tried again next time) and returns its message.
    QString build(const QString &treeFile, EventPump *pump = nullptr);

    // The state of `node` goes to all its descendants.
    void SetCheckedForInheritSelected(controls::TLumoTreeNode node, bool checked);

    // Codes of the ticked nodes in tree order; nodes whose code is not a number are left
    // out.
    std::vector<qint64> checkedCodes() const;

private:
    controls::TCheckBoxTreeView &m_tree;
};

} // namespace vd::reader::search
