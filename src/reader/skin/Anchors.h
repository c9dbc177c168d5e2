#pragma once

// Anchors: a control keeps its distance to each edge of its parent it is anchored to
// when the parent is resized. An axis with only its near anchor (left, top) or with
// neither of its two anchors keeps the control where it is, whatever the other axis has;
// the far anchor alone moves it with that edge; both anchors stretch it.

#include <QRect>
#include <QSize>

namespace vd::reader::skin {

struct AnchorSet
{
    bool top = false, left = false, bottom = false, right = false;
    bool any() const { return top || left || bottom || right; }
};

// Where a control placed at `original` inside a parent of `originalParent` goes when the
// parent becomes `parent`.
QRect anchoredGeometry(const QRect &original, const QSize &originalParent, const QSize &parent,
                       AnchorSet anchors);

} // namespace vd::reader::skin
