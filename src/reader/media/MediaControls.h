#pragma once

// What playback works with around it: the page on display and the navigation, the
// template's two tracks, and the clock and total-time panels. The reader's main window
// provides them; tests provide their own.

#include "reader/media/MediaGeometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace vd::reader::media {

// The page on display and the moves between pages.
class MediaPage
{
public:
    virtual ~MediaPage() = default;
    // The type of the node on display (`CurrentNode`): 1 book, 2 page, 4 section, 5 file.
    virtual qint64 currentNodeType() const = 0;
    // The user stopped automatic scrolling or playback; holds back the timed next page.
    virtual bool autoStopped() const = 0;
    virtual void setAutoStopped(bool stopped) = 0;
    // The page's settings: move on when the media ends; fit the video into its panel.
    virtual bool autoMoveMedia() const = 0;
    virtual bool stretchVideo() const = 0; // BigStretch or SmallStretch
    virtual int zoomNumerator() const = 0;
    virtual int zoomDenominator() const = 0;
    // The settings record's background narration reference, as stored.
    virtual QString backgroundNarration() const = 0;
    // The description pane down one line.
    virtual void scrollDescriptionLine() = 0;
    // Stops the time-based next page and shows the next node.
    virtual void nextPage() = 0;
    // The video panel (`PanelMediaPlayer`).
    virtual QSize mediaPanelSize() const = 0;
    virtual void setMediaPanelVisible(bool visible) = 0;
    // Zoom in and out (commands 4 and 5) made unavailable.
    virtual void disableZoomCommands() = 0;
    // The reader's error box.
    virtual void showError(const QString &text) = 0;
};

// One track of the template (the position or the volume track): its thumb picture and
// its track picture, either of which a template may lack. Every call asks the template
// afresh, so a control freed by a template switch is never touched.
class MediaTrack
{
public:
    virtual ~MediaTrack() = default;
    virtual bool hasThumb() const = 0;
    virtual bool hasBar() const = 0;
    virtual TrackHome home() const = 0;
    virtual QRect thumbRect() const = 0;
    virtual void moveThumb(QPoint topLeft) = 0;
    virtual QRect barRect() const = 0;
    virtual void moveBar(QPoint topLeft) = 0;
    // Thumb and track, those present.
    virtual void setEnabled(bool enabled) = 0;
    // The track, then the thumb, above everything else.
    virtual void bringToFront() = 0;
    // A screen point in the track picture's own coordinates.
    virtual QPoint mapToBar(QPoint global) const = 0;
};

// The elapsed-time clock (`TimerMedia`) and the total-time panel (`TimerMediaKol`).
class MediaClock
{
public:
    virtual ~MediaClock() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    virtual void SetElapsed(int seconds) = 0;
    virtual void setTotalTime(const QString &text) = 0;
};

} // namespace vd::reader::media
