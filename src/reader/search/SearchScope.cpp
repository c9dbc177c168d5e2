/*
 * Turns the choices of the search tab into the limits of a search. Group rows are read from the
 * book, ticks are matched to them by position, and ticked domain codes are condensed into ranges.
 * The tree walk that spreads a check state stands apart and touches the tree only through its
 * interface.
 */
#include "reader/search/SearchScope.h"

#include "platform/db/Sqlite.h"

#include <algorithm>

namespace vd::reader::search {

std::vector<CodeRange> mergeCodeRanges(std::vector<qint64> codes)
{
    std::sort(codes.begin(), codes.end());
    // Duplicates must go first: with 3, 4, 4, 5 the second 4 would fail the last + 1 test and open
    // an overlapping range. Codes 7, 3, 4, 4, 5 end as [3, 5] and [7, 7].
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::vector<CodeRange> ranges;
    for (qint64 code : codes) {
        if (!ranges.empty() && ranges.back().last + 1 == code)
            ranges.back().last = code;
        else
            ranges.push_back({code, code});
    }
    return ranges;
}

SearchGroups FillSrchGroupArray(const db::Database &book)
{
    SearchGroups groups;
    db::Statement s = book.prepare(QStringLiteral("SELECT GroupCod, GroupNam FROM Groups"));
    while (s.next() && groups.codes.size() < SearchGroups::kMaxGroups) {
        groups.codes << s.text(0);
        groups.names << s.text(1);
    }
    return groups;
}

SearchScope makeSearchScope(bool chkCategory, const SearchGroups &groups,
                            const std::vector<bool> &ticked, bool chkDomain,
                            std::vector<qint64> domainCodes)
{
    SearchScope scope;
    scope.groupsOn = chkCategory;
    // Groups beyond the end of `ticked` count as not ticked. With no tick at all, groupsOn stays
    // true and the code list is empty.
    if (chkCategory)
        for (qsizetype k = 0; k < groups.codes.size() && size_t(k) < ticked.size(); ++k)
            if (ticked[size_t(k)])
                scope.groupCodes << groups.codes.at(k);
    scope.domainOn = chkDomain;
    if (chkDomain)
        scope.ranges = mergeCodeRanges(std::move(domainCodes));
    return scope;
}

void SetCheckedForInheritSelected(CheckableTree &tree, qint32 node, bool checked)
{
    tree.setChecked(node, checked);
    std::vector<qint32> stack{node};
    while (!stack.empty()) {
        const qint32 parent = stack.back();
        stack.pop_back();
        const int count = tree.childCount(parent);
        for (int i = 0; i < count; ++i) {
            const qint32 child = tree.child(parent, i);
            // Leaves are set but not pushed, so the stack holds just nodes with children. The
            // start node is set before the loop, which only sets children.
            if (tree.childCount(child) > 0)
                stack.push_back(child);
            tree.setChecked(child, checked);
        }
    }
}

} // namespace vd::reader::search
