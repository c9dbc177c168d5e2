// The media position and volume tracks of a template: their thumbs' and bars' events and
// their home positions.

#include "reader/skin/SkinController.h"

#include "controls/image/TLumoImageEx.h"
#include "controls/volume/TVolumeControl.h"
#include "reader/core/TfrmTree.h"

#include <QCursor>
#include <QGuiApplication>

#include <cmath>

namespace vd::reader::skin {

void SkinController::connectTrack(TLumoImageEx *image, ImageRole role)
{
    image->setCursor(Qt::PointingHandCursor);
    const Track track = role == ImageRole::PositionThumb || role == ImageRole::PositionBar
                            ? Track::Position
                            : Track::Volume;
    switch (role) {
    case ImageRole::PositionThumb:
    case ImageRole::VolumeThumb:
        connect(image, &TLumoImageEx::OnMouseDown, this,
                [this, image, track](Qt::MouseButton, Qt::KeyboardModifiers, QPoint position) {
                    Q_EMIT trackPressed(track, image->mapToGlobal(position));
                });
        connect(image, &TLumoImageEx::OnMouseMove, this,
                [this, image, track](Qt::KeyboardModifiers, QPoint position) {
                    Q_EMIT trackDragged(track, image->mapToGlobal(position));
                });
        connect(image, &TLumoImageEx::OnMouseUp, this,
                [this, track](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                    Q_EMIT trackReleased(track,
                                         QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
                });
        break;
    case ImageRole::PositionBar:
    case ImageRole::VolumeBar:
        // A click carries no position: the pointer is where the click was.
        connect(image, &TLumoImageEx::OnClick, this,
                [this, track] { Q_EMIT trackBarClicked(track, QCursor::pos()); });
        break;
    default:
        break;
    }
}

// A screen reader reads a track as a slider from 0 to 100 (where the thumb stands between
// its home and the far end) and sets it as a click on the bar at that place would.
void SkinController::exposeTrack(TLumoImageEx *image, Track track)
{
    TLumoImageEx::SliderValue value;
    value.current = [this, track] {
        const TrackFields t = track == Track::Position ? positionTrack() : volumeTrack();
        if (!t.Thumb)
            return 0.0;
        double at = 0;
        if (t.DeltaW != 0)
            at = (t.Thumb->x() - t.StartLeft) * 100.0 / t.DeltaW;
        else if (t.DeltaH != 0)
            at = (t.Thumb->y() - t.StartTop) * 100.0 / t.DeltaH;
        return qBound(0.0, at, 100.0);
    };
    value.set = [this, track](double percent) {
        const TrackFields t = track == Track::Position ? positionTrack() : volumeTrack();
        if (!t.Thumb || !t.Bar || !t.Bar->isEnabled())
            return;
        QPoint place(t.StartLeft, t.StartTop);
        place.rx() += int(std::lround(percent * t.DeltaW / 100.0));
        place.ry() += int(std::lround(percent * t.DeltaH / 100.0));
        // A click on the bar puts the thumb's middle under the pointer.
        const QPoint pointer = place + QPoint(t.Thumb->width() / 2, t.Thumb->height() / 2);
        Q_EMIT trackBarClicked(track, m_w.mapToGlobal(pointer));
    };
    image->setSliderValue(std::move(value));
}

SkinController::TrackFields SkinController::positionTrack()
{
    return {PositionThumb,  PositionBar,    PositionStartLeft, PositionStartTop,
            PositionDeltaW, PositionDeltaH, PositionBarLeft,   PositionBarTop};
}

SkinController::TrackFields SkinController::volumeTrack()
{
    return {VolumeThumb,  VolumeBar,    VolumeStartLeft, VolumeStartTop,
            VolumeDeltaW, VolumeDeltaH, VolumeBarLeft,   VolumeBarTop};
}

// Anchored controls have moved: where the thumb and its bar stand now is their home.
void SkinController::rereadTrackHome(const TrackFields &track)
{
    if (!track.Thumb)
        return;
    track.StartLeft = track.Thumb->x();
    track.StartTop = track.Thumb->y();
    if (track.Bar) {
        track.BarLeft = track.Bar->x();
        track.BarTop = track.Bar->y();
    }
    track.Thumb->raise();
}

void SkinController::PlaceMaximisedThumbs()
{
    // The window has just been maximised: anchored controls move now, and the thumbs'
    // home positions are read again from where they went.
    applyAnchors();
    rereadTrackHome(positionTrack());
    rereadTrackHome(volumeTrack());
    restack();
    VolumeControl1->setWaveVolume(119);
    if (VolumeThumb)
        VolumeThumb->move(
            int(std::lround(VolumeControl1->WaveVolume() * VolumeDeltaW / 255.0 + VolumeStartLeft)),
            VolumeThumb->y());
}

} // namespace vd::reader::skin
