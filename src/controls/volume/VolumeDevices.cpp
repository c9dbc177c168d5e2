/*
 * Presents the shared WaveVolume as a single wave output with id 0; the other kinds have no
 * device, read 0 and ignore writes. A level packs two 16-bit channels into one number, left in the
 * low half. Changes of WaveVolume are passed on as levelChanged.
 */
#include "controls/volume/VolumeDevices.h"

#include "platform/media/WaveVolume.h"

namespace vd::controls {

VolumeDevices::~VolumeDevices() = default;

ReaderVolumeDevices &ReaderVolumeDevices::instance()
{
    static ReaderVolumeDevices devices;
    return devices;
}

ReaderVolumeDevices::ReaderVolumeDevices()
{
    connect(&media::WaveVolume::instance(), &media::WaveVolume::changed, this,
            [this] { emit levelChanged(VolumeKind::WaveOut); });
}

int ReaderVolumeDevices::deviceCount(VolumeKind kind) const
{
    return kind == VolumeKind::WaveOut ? 1 : 0;
}

bool ReaderVolumeDevices::supportsVolume(VolumeKind kind, int id) const
{
    return kind == VolumeKind::WaveOut && id == 0;
}

std::uint32_t ReaderVolumeDevices::stereoLevel(VolumeKind kind, int id) const
{
    if (!supportsVolume(kind, id))
        return 0;
    // Both channels at the level, scaled to 16 bits.
    return std::uint32_t(media::WaveVolume::instance().volume()) * 0x01000100u;
}

void ReaderVolumeDevices::setStereoLevel(VolumeKind kind, int id, std::uint32_t level)
{
    if (!supportsVolume(kind, id))
        return;
    // The outputs have one gain: the mean of the two channels, back on 0..255.
    const std::uint32_t left = level & 0xFFFFu, right = level >> 16;
    // Volume 200 is read as 51200 per channel; written back, the sum 102400 shifted right by 9
    // gives 200 again.
    media::WaveVolume::instance().setVolume(int((left + right) >> 9));
}

} // namespace vd::controls
