#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace vd::reader::media {

// Nearest integer; a value exactly halfway goes to the even neighbour.
qint64 roundHalfEven(double value);

// A length as the total-time panel shows it: hours, minutes and seconds of at least two
// digits each, joined by ":". Seconds are rounded, halves to even, and not carried into
// the minutes, so 59,500 ms reads "00:00:60".
QString totalTimeText(qint64 milliseconds);

// Where the video picture goes in its panel. With `fit` it fills the panel in one
// direction and keeps its proportions; otherwise it is the picture's size at the zoom
// ratio, shrunk proportionally where it is wider or higher than the panel. Centred.
QRect mediaDisplayRect(QSize video, QSize panel, bool fit, int zoomNumerator, int zoomDenominator);

// A track of the template: the thumb's place at the start (position 0 or volume 0) and
// how far it travels to the end; where the track picture itself stands.
struct TrackHome
{
    int StartLeft = 0, StartTop = 0;
    int DeltaW = 0, DeltaH = 0;
    int BarLeft = 0, BarTop = 0;

    QPoint start() const { return {StartLeft, StartTop}; }
};

// The thumb's place for a position within a length. A length the device does not know
// (0) keeps the thumb at its start.
QPoint thumbForPosition(qint64 position, qint64 length, const TrackHome &home);

// The point of the track's line nearest to where the pointer would put the thumb, so a
// pointer that drifts off the track still moves the thumb along it. Not yet kept within
// the track's ends. A track of no length keeps the thumb at its start.
QPoint projectOntoTrack(QPoint wanted, const TrackHome &home);

// Keeps a dragged thumb between the track's start and its end. The position thumb stops
// 5 pixels short of the end, so that a drag to the end still seeks inside the media;
// the volume thumb goes to the end itself.
enum class TrackKind { Position, Volume };
QPoint clampToTrack(QPoint thumb, const TrackHome &home, TrackKind kind);

} // namespace vd::reader::media
