#include "reader/skin/Anchors.h"

#include <cmath>

namespace vd::reader::skin {

namespace {

// One axis: start and length of the control, the parent's old and new length.
void place(int &start, int &length, int oldParent, int newParent, bool nearAnchor, bool farAnchor)
{
    const int farDistance = oldParent - (start + length);
    if (nearAnchor && farAnchor) {
        length = std::max(0, newParent - farDistance - start);
    } else if (farAnchor) {
        start = newParent - farDistance - length;
    } else if (!nearAnchor) {
        if (oldParent > 0) {
            const double centre = start + length / 2.0;
            start = int(std::lround(centre * newParent / oldParent - length / 2.0));
        }
    }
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
