/*
 * Holds one clamped level and passes it to every followed output: follow() sets the current level
 * once, and setVolume() reaches the outputs later through changed().
 */
#include "platform/media/WaveVolume.h"

#include <QAudioOutput>

#include <algorithm>

namespace vd::media {

WaveVolume &WaveVolume::instance()
{
    static WaveVolume volume;
    return volume;
}

float WaveVolume::toLinear(int volume)
{
    return float(std::clamp(volume, kMinimum, kMaximum)) / float(kMaximum);
}

void WaveVolume::setVolume(int volume)
{
    volume = std::clamp(volume, kMinimum, kMaximum);
    if (volume == m_volume)
        return;
    m_volume = volume;
    emit changed(m_volume);
}

void WaveVolume::follow(QAudioOutput *output)
{
    if (!output)
        return;
    // changed() reports only later moves, so without this the output would keep its own level
    // until the next one.
    output->setVolume(linearVolume());
    // The output is the context: the connection goes when the output does.
    connect(this, &WaveVolume::changed, output,
            [output](int volume) { output->setVolume(toLinear(volume)); });
}

} // namespace vd::media
