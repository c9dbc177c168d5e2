/*
 * Computes where a picture goes inside a panel and which scroll bars it needs, as plain functions
 * that share no state. layoutPicture takes the zoomed size, swaps it for the fitted one when a
 * stretch flag applies, and hands the result to placePicture for the position and bars.
 */
#include "reader/viewers/PicturePlacement.h"

#include <QWidget>
#include <cmath>

namespace vd::reader {

namespace {

// The product is taken in 64 bits, since side times numerator can pass the int range. The division
// drops the fraction: 101 at 1/2 gives 50, and 2 at 1/3 gives 0.
int zoomedSide(int side, int numerator, int denominator)
{
    if (denominator <= 0 || numerator <= 0 || side <= 0)
        return 0;
    const qint64 value = qint64(side) * numerator / denominator;
    return int(qMin<qint64>(value, QWIDGETSIZE_MAX));
}

} // namespace

QSize zoomedPictureSize(QSize picture, int numerator, int denominator)
{
    return {zoomedSide(picture.width(), numerator, denominator),
            zoomedSide(picture.height(), numerator, denominator)};
}

QRect fitPicture(QSize panel, QSize picture)
{
    const int W = panel.width(), H = panel.height();
    const int pw = picture.width(), ph = picture.height();
    if (pw <= 0 || ph <= 0 || W <= 0 || H <= 0)
        return {0, 0, qMax(0, pw), qMax(0, ph)};
    // The smaller ratio wins, so the other side cannot overrun the panel: 400x200 in 800x600 gives
    // rw 2 and rh 3, hence 800x400 at top 100.
    const double rh = double(H) / ph;
    const double rw = double(W) / pw;
    int w = 0, h = 0;
    // std::nearbyint rounds halves to even in the default rounding mode.
    if (rh >= rw) {
        w = W;
        h = int(std::nearbyint(ph * rw));
    } else {
        h = H;
        w = int(std::nearbyint(rh * pw));
    }
    return {(W - w) / 2, (H - h) / 2, w, h};
}

bool fitsByStretch(QSize panel, QSize picture, bool SmallStretch, bool BigStretch)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return false;
    // Both can hold at once: 900x100 against 800x600 is wider and lower, so either flag fits it.
    const bool smaller = picture.width() < panel.width() || picture.height() < panel.height();
    const bool larger = picture.width() > panel.width() || picture.height() > panel.height();
    return (BigStretch && smaller) || (SmallStretch && larger);
}

PicturePlace placePicture(QSize panel, QSize image)
{
    const int W = panel.width(), H = panel.height();
    const int w = image.width(), h = image.height();
    PicturePlace place;
    int left = 0, top = 0;
    if (W < w) {
        // An excess of 200 gives 22; an excess below 9 gives 0 with the bar still shown.
        place.horizontal = {true, (w - W) / 9};
        left = 0;
    } else {
        left = (W - w) / 2;
    }
    if (H < h) {
        place.vertical = {true, (h - H) / 9};
        top = 0;
    } else {
        top = (H - h) / 2;
    }
    place.image = QRect(left, top, w, h);
    return place;
}

PicturePlace layoutPicture(QSize panel, QSize picture, int numerator, int denominator,
                           bool SmallStretch, bool BigStretch)
{
    QSize size = zoomedPictureSize(picture, numerator, denominator);
    // The test looks at the unzoomed picture, and a fit discards the zoom ratio.
    if (fitsByStretch(panel, picture, SmallStretch, BigStretch))
        size = fitPicture(panel, picture).size();
    return placePicture(panel, size);
}

} // namespace vd::reader
