#pragma once

#include <array>

namespace vd::reader::search {

// The five folding option panels of the search tab, stacked from the top: which are
// shown, how high each is, where each sits. A click on a panel's title folds or unfolds
// it and moves the shown panels below it; a hidden panel takes no room.
class SearchPanels
{
public:
    static constexpr int kCount = 5;
    static constexpr int kTitleHeight = 24; // a folded panel is as high as its title
    static constexpr int kGap = 10;
    static constexpr std::array<int, kCount> kExpandedHeights{121, 145, 113, 145, 220};

    struct Panel
    {
        bool visible = true;
        int top = 0;
        int height = kExpandedHeights[0];
    };

    SearchPanels();

    // PanelSrch1Show .. PanelSrch5Show: a panel switched off is hidden and 0 high.
    void setShown(int panel, bool shown);
    // The click on panel `panel` (0-based): unfolds a folded panel, folds an unfolded
    // one; returns whether it is unfolded now.
    bool toggle(int panel);
    // As start-up does: every panel toggled once, in order, which folds them all.
    void startUp();

    bool isExpanded(int panel) const { return m_panels[panel].height != kTitleHeight; }
    const Panel &panel(int panel) const { return m_panels[panel]; }

    // The top of the panels' container for a position of the scroll bar (0 .. 50).
    static int containerTop(int scrollPosition) { return -10 * scrollPosition; }

private:
    void moveBelow(int panel);
    std::array<Panel, kCount> m_panels;
};

} // namespace vd::reader::search
