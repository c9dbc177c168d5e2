/*
 * Turns a tree node into the text lines of its ancestor chain, first collecting the titles and
 * then starring them by depth.
 */
#include "reader/print/Lineage.h"

#include "controls/tree/TLumoTreeModel.h"

#include <algorithm>

namespace vd::reader::print {

QStringList lineageTitles(const controls::TLumoTreeModel &tree, controls::TLumoTreeNode node)
{
    QStringList titles;
    // A null node ends the loop at once; otherwise it ends past the topmost ancestor or at the
    // title limit.
    for (controls::TLumoTreeNode n = node; tree.isValid(n) && titles.size() < kMaxLineageTitles;
         n = tree.parentNode(n))
        titles << tree.text(n).trimmed();
    std::reverse(titles.begin(), titles.end());
    return titles;
}

QStringList lineageLines(const QStringList &titlesFromRoot)
{
    QStringList lines;
    lines.reserve(titlesFromRoot.size());
    QString prefix = QStringLiteral("*");
    for (const QString &title : titlesFromRoot) {
        lines << prefix + QLatin1Char(' ') + title;
        prefix += QStringLiteral(" *");
    }
    return lines;
}

} // namespace vd::reader::print
