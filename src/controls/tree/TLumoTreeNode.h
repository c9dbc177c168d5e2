#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace vd::controls {

// A node of a TLumoTreeView or TCheckBoxTreeView: a light handle naming one row of the
// flat node arrays of one build of the tree. Every build of a tree gets a build number
// that no other build of any tree shares, so a handle kept from an earlier build (in the
// navigation history, in a code map) names no node of the current one instead of an
// unrelated node that happens to sit in the same row.
struct TLumoTreeNode
{
    quint32 build = 0; // 0: no node
    qint32 id = -1;    // row in the node arrays of that build

    bool isNull() const { return build == 0 || id < 0; }
    explicit operator bool() const { return !isNull(); }
    friend bool operator==(const TLumoTreeNode &, const TLumoTreeNode &) = default;
};

// What the tree control hands out for each node and what the maps and the history keep.
using ItemHandle = TLumoTreeNode;

} // namespace vd::controls

Q_DECLARE_METATYPE(vd::controls::TLumoTreeNode)
