#pragma once

#include <QObject>

class QAudioOutput;

namespace vd::media {

// The reader's wave volume: one level, 0..255, that every sound the reader makes
// follows (media players, narration, Flash movies). It stands where the system's
// wave-output volume stood: the reader sets its own outputs and never touches the
// desktop's mixer. The level is a plain linear gain, as the wave-output volume was.
class WaveVolume : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 255;
    // Full level, so that a player sounds as loud as the desktop lets it until the user
    // or the program turns it down.
    static constexpr int kInitial = kMaximum;

    // The process-wide object; created on first use, lives until the program ends.
    static WaveVolume &instance();

    int volume() const { return m_volume; }
    // The level as QAudioOutput::setVolume and a web player expect it (0.0 .. 1.0).
    float linearVolume() const { return toLinear(m_volume); }
    static float toLinear(int volume);

    // Keeps an audio output at this level from now on; the binding ends when the output
    // is destroyed.
    void follow(QAudioOutput *output);

public slots:
    // Values outside 0..255 are clamped. changed() is emitted only when the level moves.
    void setVolume(int volume);

signals:
    void changed(int volume);

private:
    WaveVolume() = default;
    int m_volume = kInitial;
};

} // namespace vd::media
