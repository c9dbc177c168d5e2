// The media position and volume tracks of a template: their thumbs' and bars' events and
// their home positions.

#include "reader/skin/SkinController.h"

#include "controls/image/TLumoImageEx.h"
#include "controls/volume/TVolumeControl.h"

#include <cmath>

namespace vd::reader::skin {

void SkinController::connectTrack(TLumoImageEx *image, ImageRole role)
{
    image->setCursor(Qt::PointingHandCursor);
    auto mouse = [this, image](SkinHandlers::ImageMouse SkinHandlers::*handler) {
        return [this, image, handler](Qt::MouseButton b, Qt::KeyboardModifiers s, QPoint pos) {
            if (const auto &h = m_handlers.*handler)
                h(image, b, s, pos);
        };
    };
    auto move = [this, image](SkinHandlers::ImageMove SkinHandlers::*handler) {
        return [this, image, handler](Qt::KeyboardModifiers s, QPoint pos) {
            if (const auto &h = m_handlers.*handler)
                h(image, s, pos);
        };
    };
    switch (role) {
    case ImageRole::PositionThumb:
        connect(image, &TLumoImageEx::OnMouseDown, this, mouse(&SkinHandlers::imgTrackMouseDown));
        connect(image, &TLumoImageEx::OnMouseUp, this, mouse(&SkinHandlers::imgTrackMouseUp));
        connect(image, &TLumoImageEx::OnMouseMove, this, move(&SkinHandlers::imgTrackMouseMove));
        break;
    case ImageRole::PositionBar:
        connect(image, &TLumoImageEx::OnClick, this,
                [this] { runHandler(m_handlers.imgPosTrackClick); });
        break;
    case ImageRole::VolumeThumb:
        connect(image, &TLumoImageEx::OnMouseDown, this,
                mouse(&SkinHandlers::imgVolumeTrackMouseDown));
        connect(image, &TLumoImageEx::OnMouseUp, this, mouse(&SkinHandlers::imgVolumeTrackMouseUp));
        connect(image, &TLumoImageEx::OnMouseMove, this,
                move(&SkinHandlers::imgVolumeTrackMouseMove));
        break;
    case ImageRole::VolumeBar:
        connect(image, &TLumoImageEx::OnClick, this,
                [this] { runHandler(m_handlers.imgPosVolumeTrackClick); });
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
