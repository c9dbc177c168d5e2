#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

namespace vd::controls {

// How many run rectangles are collected before they are turned into a region and joined
// to the result. Joining in batches keeps each region operation small on pictures with
// many runs.
inline constexpr int kRegionBatch = 2000;

// The colours that count as see-through: per channel, the band
// [max(0, c - tolerance), min(255, c + tolerance)] around the transparent colour.
struct SeeThroughBand
{
    int low[3] = {0, 0, 0}; // red, green, blue
    int high[3] = {0, 0, 0};

    SeeThroughBand() = default;
    SeeThroughBand(const QColor &transparent, int tolerance);

    // A pixel is see-through when its red, green and blue each lie in their band, or
    // when it is fully transparent (a picture with an alpha channel).
    bool contains(QRgb pixel) const
    {
        if (qAlpha(pixel) == 0)
            return true;
        return qRed(pixel) >= low[0] && qRed(pixel) <= high[0] && qGreen(pixel) >= low[1] &&
               qGreen(pixel) <= high[1] && qBlue(pixel) >= low[2] && qBlue(pixel) <= high[2];
    }
};

// The opaque part of a picture, row by row from the top: every maximal run of pixels
// that are not see-through, from x0 up to (not including) the next see-through pixel x1,
// is the rectangle (x0, y, x1 - x0, 1).
struct WindowShape
{
    QRegion region;
    int runs = 0;    // run rectangles found
    int batches = 0; // regions joined into the result
};

// Builds the region of `picture`. `batchSize` rectangles at a time are made into a region
// (they are banded and sorted by construction, so no per-rectangle union is needed) and
// joined to the result; the rest at the end.
WindowShape pictureRegion(const QImage &picture, const QColor &transparent, int tolerance,
                          int batchSize = kRegionBatch);

// The runs alone, in the order the scan finds them (tests and callers that want them).
std::vector<QRect> opaqueRuns(const QImage &picture, const QColor &transparent, int tolerance);

} // namespace vd::controls
