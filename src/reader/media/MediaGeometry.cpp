/*
 * Does the arithmetic for the media panel: the length text, the video rectangle and the thumb's
 * place on its track. The functions keep no state, and they share roundHalfEven wherever a
 * fraction must become a whole number. For a drag, projectOntoTrack gives a point on the track's
 * line that may lie past its ends, and clampToTrack brings such a point back.
 */
#include "reader/media/MediaGeometry.h"

#include <cmath>

namespace vd::reader::media {

qint64 roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double rest = value - down;
    qint64 result = qint64(down);
    // 2.5 stays 2 and 3.5 becomes 4. Testing against 0 also catches negative odd values, whose
    // remainder is -1, so -0.5 becomes 0.
    if (rest > 0.5 || (rest == 0.5 && (result % 2) != 0))
        ++result;
    return result;
}

QString totalTimeText(qint64 t)
{
    if (t < 0)
        t = 0;
    const qint64 hours = t / 3600000;
    const qint64 minutes = (t % 3600000) / 60000;
    // Works in whole hundredths of a second: 3,725,500 ms leaves 550 after the full minutes, and
    // 5.5 rounds to 6, giving "01:02:06".
    const qint64 seconds = roundHalfEven(double((t / 10) % 6000) / 100.0);
    auto two = [](qint64 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

QRect mediaDisplayRect(QSize video, QSize panel, bool fit, int zoomNumerator, int zoomDenominator)
{
    const qint64 vw = video.width(), vh = video.height();
    const qint64 W = qMax(0, panel.width()), H = qMax(0, panel.height());
    if (vw <= 0 || vh <= 0)
        return {};
    qint64 width = 0, height = 0;
    if (fit) {
        const double rh = double(H) / double(vh);
        const double rw = double(W) / double(vw);
        // The smaller ratio decides. A 640 x 480 video in an 800 x 500 panel has rh 1.04 and rw
        // 1.25, so the height becomes 500 and the width 667.
        if (rh >= rw) {
            width = W;
            height = roundHalfEven(double(vh) * rw);
        } else {
            height = H;
            width = roundHalfEven(rh * double(vw));
        }
    } else {
        const qint64 zn = qMax(1, zoomNumerator), zd = qMax(1, zoomDenominator);
        qint64 e = vw * zn / zd;
        qint64 f = zn * vh / zd;
        if (W < e) {
            f = roundHalfEven(double(f) * double(W) / double(e));
            e = W;
        }
        // Tests the height already reduced by the width step, so a picture too large both ways is
        // shrunk twice and ends inside the panel.
        if (H < f) {
            e = roundHalfEven(double(e) * double(H) / double(f));
            f = H;
        }
        width = e;
        height = f;
    }
    return QRect(int((W - width) / 2), int((H - height) / 2), int(width), int(height));
}

QPoint thumbForPosition(qint64 position, qint64 length, const TrackHome &home)
{
    if (length <= 0)
        return home.start();
    return {int(roundHalfEven(double(position) * home.DeltaW / double(length))) + home.StartLeft,
            int(roundHalfEven(double(position) * home.DeltaH / double(length))) + home.StartTop};
}

QPoint projectOntoTrack(QPoint wanted, const TrackHome &home)
{
    const double dw = home.DeltaW, dh = home.DeltaH;
    const double travel = dw * dw + dh * dh;
    if (travel <= 0)
        return home.start();
    // The share of the track covered, by dot product: from start (10, 20) with DeltaW 100 and
    // DeltaH 0, a pointer at (60, 45) gives 0.5 and the point (60, 20).
    const double t =
        ((wanted.x() - home.StartLeft) * dw + (wanted.y() - home.StartTop) * dh) / travel;
    return {home.StartLeft + int(roundHalfEven(t * dw)),
            home.StartTop + int(roundHalfEven(t * dh))};
}

QPoint clampToTrack(QPoint thumb, const TrackHome &home, TrackKind kind)
{
    const int endLeft = home.StartLeft + home.DeltaW;
    const int endTop = home.StartTop + home.DeltaH;
    if (thumb.x() > endLeft || thumb.y() > endTop) {
        if (kind == TrackKind::Volume) {
            thumb = {endLeft, endTop};
        } else {
            if (home.DeltaW > 0)
                thumb.setX(endLeft - 5);
            if (home.DeltaH > 0)
                thumb.setY(endTop - 5);
        }
    }
    // Comes after the end step because stepping back 5 pixels on a track shorter than that lands
    // before the start.
    if (thumb.x() < home.StartLeft || thumb.y() < home.StartTop)
        thumb = home.start();
    return thumb;
}

} // namespace vd::reader::media
