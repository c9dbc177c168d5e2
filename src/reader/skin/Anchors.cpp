#include "reader/skin/Anchors.h"

#include "platform/ui/Extents.h"

#include <cstdint>

namespace vd::reader::skin {

namespace {

// One axis: start and length of the control, the parent's old and new length. Computed
// in 64 bits and clamped, so that no size in the data overflows.
void place(int &start, int &length, int oldParent, int newParent, bool nearAnchor, bool farAnchor)
{
    const std::int64_t s = start, l = length;
    const std::int64_t farDistance = std::int64_t(oldParent) - (s + l);
    if (nearAnchor && farAnchor) {
        length = ui::clampExtent(std::int64_t(newParent) - farDistance - s);
    } else if (farAnchor) {
        start = ui::clampOffset(std::int64_t(newParent) - farDistance - l);
    }
    // Only the near anchor, or none on this axis: the control stays where it is.
}

} // namespace

QRect anchoredGeometry(const QRect &original, const QSize &originalParent, const QSize &parent,
                       AnchorSet anchors)
{
    int x = original.x(), w = original.width(), y = original.y(), h = original.height();
    place(x, w, originalParent.width(), parent.width(), anchors.left, anchors.right);
    place(y, h, originalParent.height(), parent.height(), anchors.top, anchors.bottom);
    return {x, y, w, h};
}

} // namespace vd::reader::skin
