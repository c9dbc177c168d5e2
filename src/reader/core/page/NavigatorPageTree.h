/*
 * Adapts a TreeNavigator to the PageTree interface, so page code can use the tree without
 * depending on the navigator.
 */
#pragma once

#include "reader/core/page/PageServices.h"

namespace vd::reader {

class TreeNavigator;

// The page display's view of the reader's content tree.
class NavigatorPageTree final : public PageTree
{
public:
    explicit NavigatorPageTree(TreeNavigator &navigator) : m_navigator(navigator) {}

    controls::TLumoTreeNode GetNodeOfCod(QStringView cod) const override;
    qint64 NodeType(controls::TLumoTreeNode node) const override;
    QString NodeLinkCod(controls::TLumoTreeNode node) const override;
    QStringList childTitles(controls::TLumoTreeNode node) override;
    void ImgNextClick() override;

private:
    // Held by reference and not owned, so the navigator must outlive this object.
    TreeNavigator &m_navigator;
};

} // namespace vd::reader
