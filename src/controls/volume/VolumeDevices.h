#pragma once

#include <QObject>

#include <cstdint>

namespace vd::controls {

// The three kinds of device whose volume a volume control follows.
enum class VolumeKind { Auxiliary = 0, WaveOut = 1, MidiOut = 2 };

// The volume devices a volume control can find, by kind and identifier (0, 1, ...).
// Levels are stereo double words as the classic volume calls pass them: the left
// channel in the low 16 bits, the right channel in the high 16 bits.
class VolumeDevices : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~VolumeDevices() override;

    virtual int deviceCount(VolumeKind kind) const = 0;
    virtual bool supportsVolume(VolumeKind kind, int id) const = 0;
    virtual std::uint32_t stereoLevel(VolumeKind kind, int id) const = 0;
    virtual void setStereoLevel(VolumeKind kind, int id, std::uint32_t level) = 0;

signals:
    // A level moved by some other way than this interface (optional: volume controls
    // poll as well).
    void levelChanged(vd::controls::VolumeKind kind);
};

// The reader's own audio outputs: one wave-output device, the shared wave volume that
// every player and Flash movie follows. There is no CD-audio or MIDI device to steer,
// so those kinds offer no device.
class ReaderVolumeDevices final : public VolumeDevices
{
    Q_OBJECT
public:
    static ReaderVolumeDevices &instance();

    int deviceCount(VolumeKind kind) const override;
    bool supportsVolume(VolumeKind kind, int id) const override;
    std::uint32_t stereoLevel(VolumeKind kind, int id) const override;
    void setStereoLevel(VolumeKind kind, int id, std::uint32_t level) override;

private:
    ReaderVolumeDevices();
};

} // namespace vd::controls
