#pragma once

#include "controls/volume/VolumeDevices.h"

#include <QObject>
#include <QPointer>

#include <array>

class QAbstractSlider;
class QTimer;

namespace vd::controls {

// Reads and sets the volume of the first volume-capable CD-audio, wave-output and MIDI
// device (index 0, 1, 2) on a scale of 0..255, and keeps up to three track bars in step
// with them by polling. A kind without such a device reads 0 and ignores writes.
class TVolumeControl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCD = 0;
    static constexpr int kWave = 1;
    static constexpr int kMidi = 2;

    // Over the reader's own audio outputs.
    explicit TVolumeControl(QObject *parent = nullptr);
    // Over the given devices, which must outlive the control.
    explicit TVolumeControl(VolumeDevices &devices, QObject *parent = nullptr);
    ~TVolumeControl() override;

    // Poll interval in milliseconds (500 at creation); 0 or less stops polling.
    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);

    // The mean of the device's two channels, 0..255.
    int Volume(int index) const;
    // Sets both channels; values are clamped to 0..255.
    void setVolume(int index, int value);
    int CDVolume() const { return Volume(kCD); }
    void setCDVolume(int value) { setVolume(kCD, value); }
    int WaveVolume() const { return Volume(kWave); }
    void setWaveVolume(int value) { setVolume(kWave, value); }
    int MidiVolume() const { return Volume(kMidi); }
    void setMidiVolume(int value) { setVolume(kMidi, value); }

    // Track bars follow their device's volume and set it when moved. Up is loud on a
    // vertical bar and right on a horizontal one, whichever way the bar counts. A
    // destroyed bar is dropped.
    QAbstractSlider *TrackBar(int index) const;
    void setTrackBar(int index, QAbstractSlider *bar);
    QAbstractSlider *CDTrackBar() const { return TrackBar(kCD); }
    void setCDTrackBar(QAbstractSlider *bar) { setTrackBar(kCD, bar); }
    QAbstractSlider *WaveTrackBar() const { return TrackBar(kWave); }
    void setWaveTrackBar(QAbstractSlider *bar) { setTrackBar(kWave, bar); }
    QAbstractSlider *MidiTrackBar() const { return TrackBar(kMidi); }
    void setMidiTrackBar(QAbstractSlider *bar) { setTrackBar(kMidi, bar); }

    // The identifier of the device chosen for an index, or -1.
    int deviceId(int index) const;

    // Whether a bar's values run against "up or right is loud", so that its position
    // is 255 minus the volume.
    static bool runsAgainstLoudness(const QAbstractSlider *bar);

public slots:
    // Puts every bound bar on 0..255 at its device's volume and makes sure the bar
    // drives the volume (exactly once, however often this runs).
    void UpdateTrackBars();

private slots:
    void TrackBarChange(int position);

private:
    void FindDevices();
    static bool validIndex(int index) { return index >= 0 && index < 3; }

    VolumeDevices &m_devices;
    std::array<int, 3> m_ids{-1, -1, -1};
    std::array<QPointer<QAbstractSlider>, 3> m_bars;
    QTimer *m_timer = nullptr;
    int m_interval = 500;
    bool m_updating = false;
};

} // namespace vd::controls
