#pragma once

#include "controls/tree/TLumoTreeNode.h"

#include <QStringList>

namespace vd::controls {
class TLumoTreeModel;
}

namespace vd::reader::print {

// The lineage list holds at most this many titles. A deeper node shows the titles of
// its nearest ancestors: the list is filled from the node upwards and stops when full.
inline constexpr int kMaxLineageTitles = 500;

// The trimmed titles from the root of the tree down to `node`; empty for a null node.
QStringList lineageTitles(const controls::TLumoTreeModel &tree, controls::TLumoTreeNode node);

// The lines of the lineage window: the root's title after one star, each level below
// after one star more, the stars separated by single spaces ("* Root", "* * Child").
QStringList lineageLines(const QStringList &titlesFromRoot);

} // namespace vd::reader::print
