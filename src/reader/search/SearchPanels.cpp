/*
 * Keeps the tops of the stacked panels in step with their heights: a change of height or
 * visibility is stored first, then moveBelow() recomputes the positions below it.
 */
#include "reader/search/SearchPanels.h"

namespace vd::reader::search {

SearchPanels::SearchPanels()
{
    for (int i = 0; i < kCount; ++i)
        m_panels[i].height = kExpandedHeights[i];
    moveBelow(0);
}

void SearchPanels::setShown(int panel, bool shown)
{
    if (panel < 0 || panel >= kCount)
        return;
    m_panels[panel].visible = shown;
    if (!shown)
        m_panels[panel].height = 0;
    moveBelow(0);
}

bool SearchPanels::toggle(int panel)
{
    if (panel < 0 || panel >= kCount)
        return false;
    Panel &p = m_panels[panel];
    p.height = p.height == kTitleHeight ? kExpandedHeights[panel] : kTitleHeight;
    moveBelow(panel);
    return isExpanded(panel);
}

void SearchPanels::startUp()
{
    for (int i = 0; i < kCount; ++i)
        toggle(i);
}

// Each top builds on the one above, so the loop must run downwards. With all five folded the tops
// are 0, 34, 68, 102 and 136; a hidden panel hands its own top on unchanged.
void SearchPanels::moveBelow(int panel)
{
    for (int i = panel + 1; i < kCount; ++i) {
        const Panel &above = m_panels[i - 1];
        m_panels[i].top = above.top + (above.visible ? above.height + kGap : 0);
    }
}

} // namespace vd::reader::search
