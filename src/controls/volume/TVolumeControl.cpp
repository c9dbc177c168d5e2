#include "controls/volume/TVolumeControl.h"

#include <QAbstractSlider>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace vd::controls {

TVolumeControl::TVolumeControl(QObject *parent)
    : TVolumeControl(ReaderVolumeDevices::instance(), parent)
{}

TVolumeControl::TVolumeControl(VolumeDevices &devices, QObject *parent)
    : QObject(parent), m_devices(devices), m_timer(new QTimer(this))
{
    FindDevices();
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, &TVolumeControl::UpdateTrackBars);
    // Poll from creation, found devices or not.
    m_timer->start();
    connect(&m_devices, &VolumeDevices::levelChanged, this, &TVolumeControl::UpdateTrackBars);
}

TVolumeControl::~TVolumeControl()
{
    delete m_timer;
    m_timer = nullptr;
    for (const auto &bar : m_bars)
        if (bar)
            disconnect(bar, &QAbstractSlider::valueChanged, this, &TVolumeControl::TrackBarChange);
}

void TVolumeControl::FindDevices()
{
    for (int index = 0; index < 3; ++index) {
        const auto kind = VolumeKind(index);
        const int count = m_devices.deviceCount(kind);
        for (int id = 0; id < count; ++id) {
            if (m_devices.supportsVolume(kind, id)) {
                m_ids[std::size_t(index)] = id;
                break;
            }
        }
    }
}

int TVolumeControl::deviceId(int index) const
{
    return validIndex(index) ? m_ids[std::size_t(index)] : -1;
}

void TVolumeControl::setInterval(int milliseconds)
{
    m_interval = milliseconds;
    if (milliseconds > 0) {
        m_timer->setInterval(milliseconds);
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

int TVolumeControl::Volume(int index) const
{
    const int id = deviceId(index);
    if (id < 0)
        return 0;
    const std::uint32_t level = m_devices.stereoLevel(VolumeKind(index), id);
    const std::uint32_t left = level & 0xFFFFu, right = level >> 16;
    return int((left + right) >> 9);
}

void TVolumeControl::setVolume(int index, int value)
{
    const int id = deviceId(index);
    if (id < 0)
        return;
    const auto v = std::uint32_t(std::clamp(value, 0, 255));
    m_devices.setStereoLevel(VolumeKind(index), id, v * 0x01000100u);
}

QAbstractSlider *TVolumeControl::TrackBar(int index) const
{
    return validIndex(index) ? m_bars[std::size_t(index)].data() : nullptr;
}

void TVolumeControl::setTrackBar(int index, QAbstractSlider *bar)
{
    if (!validIndex(index) || m_bars[std::size_t(index)] == bar)
        return;
    QAbstractSlider *old = m_bars[std::size_t(index)];
    m_bars[std::size_t(index)] = bar;
    // A bar that no longer stands for any device stops setting one.
    if (old && std::find(m_bars.begin(), m_bars.end(), old) == m_bars.end())
        disconnect(old, &QAbstractSlider::valueChanged, this, &TVolumeControl::TrackBarChange);
    UpdateTrackBars();
}

bool TVolumeControl::runsAgainstLoudness(const QAbstractSlider *bar)
{
    if (!bar)
        return false;
    // Where the maximum lies, as the styles draw these bars.
    const bool rtl = bar->layoutDirection() == Qt::RightToLeft;
    const bool inverted = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        return inverted != rtl; // maximum on the left
    if (qobject_cast<const QScrollBar *>(bar))
        return !inverted; // a scroll bar has its minimum at the top
    return inverted;      // a slider has its maximum at the top unless inverted
}

void TVolumeControl::UpdateTrackBars()
{
    // Positions set here are the devices' own volumes: they must not be written back
    // (a narrowed range would otherwise clamp a bar and change the volume).
    const bool wasUpdating = m_updating;
    m_updating = true;
    for (int index = 0; index < 3; ++index) {
        QAbstractSlider *bar = m_bars[std::size_t(index)];
        if (!bar)
            continue;
        bar->setRange(0, 255);
        // A bar in the user's hand is not pulled away under the pointer.
        if (!bar->isSliderDown()) {
            const int v = Volume(index);
            bar->setValue(runsAgainstLoudness(bar) ? 255 - v : v);
        }
        connect(bar, &QAbstractSlider::valueChanged, this, &TVolumeControl::TrackBarChange,
                Qt::UniqueConnection);
    }
    m_updating = wasUpdating;
}

void TVolumeControl::TrackBarChange(int position)
{
    if (m_updating)
        return;
    auto *bar = qobject_cast<QAbstractSlider *>(sender());
    if (!bar)
        return;
    const int v = runsAgainstLoudness(bar) ? 255 - position : position;
    for (int index = 0; index < 3; ++index)
        if (m_bars[std::size_t(index)] == bar)
            setVolume(index, v);
}

} // namespace vd::controls
