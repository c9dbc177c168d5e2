/*
 * Answers the page display's questions about the content tree by forwarding them to the navigator.
 */
#include "reader/core/page/NavigatorPageTree.h"

#include "reader/core/tree/TreeNavigator.h"

namespace vd::reader {

controls::TLumoTreeNode NavigatorPageTree::GetNodeOfCod(QStringView cod) const
{
    return m_navigator.GetNodeOfCod(cod.trimmed());
}

qint64 NavigatorPageTree::NodeType(controls::TLumoTreeNode node) const
{
    // A node without an array index reports type 0.
    return m_navigator.GetTreeArrayIndex(node).value_or(0);
}

QString NavigatorPageTree::NodeLinkCod(controls::TLumoTreeNode node) const
{
    const auto &items = m_navigator.tree().Items();
    // The check keeps an invalid node from reaching the lookup.
    return items.isValid(node) ? items.NodeLinkCod(node) : QString();
}

QStringList NavigatorPageTree::childTitles(controls::TLumoTreeNode node)
{
    // Must come first: it fills the store's child array, and ChildCount and ChildTitles are read
    // from there.
    m_navigator.FindChildNodesInChildArray(node);
    const ContentTreeStore &store = m_navigator.store();
    QStringList titles;
    titles.reserve(store.ChildCount);
    for (int i = 0; i < store.ChildCount; ++i)
        titles << store.ChildTitles[std::size_t(i)];
    return titles;
}

void NavigatorPageTree::ImgNextClick()
{
    m_navigator.ImgNextClick();
}

} // namespace vd::reader
