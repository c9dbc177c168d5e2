#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vd::db {
class Database;
}

namespace vd::reader::search {

// A run of consecutive node codes [first, last].
struct CodeRange
{
    qint64 first = 0;
    qint64 last = 0;
    friend bool operator==(const CodeRange &, const CodeRange &) = default;
};

// Sorts the codes and merges maximal runs of consecutive integers into ranges, in
// ascending order. Repeated codes count once.
std::vector<CodeRange> mergeCodeRanges(std::vector<qint64> codes);

// The search groups of the book: codes (kept as text) and trimmed names, index-parallel,
// in table order.
struct SearchGroups
{
    static constexpr int kMaxGroups = 201;
    QStringList codes;
    QStringList names;
};

// Reads Groups (GroupCod, GroupNam) in table order. Rows beyond the 201 the group list
// holds are left out. Throws vd::db::DbError.
SearchGroups FillSrchGroupArray(const db::Database &book);

// What limits a search: the ticked groups and the ticked branches of the domain tree.
struct SearchScope
{
    bool groupsOn = false;         // chkCategory
    QStringList groupCodes;        // codes of the ticked groups, in list order
    bool domainOn = false;         // chkDomain
    std::vector<CodeRange> ranges; // the ticked domain nodes as ranges

    // Domain limiting is on while no node is ticked: the index-term search shows an
    // empty result, the full-text search runs nothing.
    bool domainNothingChecked() const { return domainOn && ranges.empty(); }
};

// The scope the search tab sets: chkCategory with the ticks of ListCategory (in the order
// of the groups), chkDomain with the codes of the ticked domain nodes.
SearchScope makeSearchScope(bool chkCategory, const SearchGroups &groups,
                            const std::vector<bool> &ticked, bool chkDomain,
                            std::vector<qint64> domainCodes);

// The tree the domain checks walk: children by position, and a check state per node.
class CheckableTree
{
public:
    virtual ~CheckableTree() = default;
    virtual int childCount(qint32 node) const = 0;
    virtual qint32 child(qint32 node, int position) const = 0;
    virtual void setChecked(qint32 node, bool checked) = 0;
};

// Gives the node and all its descendants the check state, walking with a stack of the
// nodes whose children are still to be set. The stack grows as needed, so a subtree of
// any size is set whole.
void SetCheckedForInheritSelected(CheckableTree &tree, qint32 node, bool checked);

} // namespace vd::reader::search
