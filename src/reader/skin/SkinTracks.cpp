// The media position and volume tracks of a template: their thumbs' and bars' events and
// their home positions.

#include "reader/skin/SkinController.h"

#include "controls/image/TLumoImageEx.h"
#include "controls/volume/TVolumeControl.h"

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
