#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace vd::reader::speech {

// Whether the page text can be read aloud on this machine, and if not, why (a sentence
// for the reader, shown next to the preference).
struct SpeechAvailability
{
    bool available = false;
    QString reason;
};

// A voice that reads one piece of text at a time, as the page narration drives it. The
// engine may answer later than it is asked: say() returns at once and the voice begins
// when the engine is ready, which stateChanged(Speaking) tells.
//
// The contract the narration relies on: finished() comes once for a piece that was read
// to its end, and never for a piece that stop() cut off, however late the engine's own
// news of the cancellation arrives.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Ready,    // nothing being read
        Speaking, // a piece is being read, or is about to start
        Paused,   // a piece is held and goes on with resume()
        Error,    // the engine cannot speak at all
    };
    Q_ENUM(State)

    using QObject::QObject;

    // Reads `text`; a piece still being read is dropped first.
    virtual void say(const QString &text) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Drops the piece being read or held; no finished() follows for it.
    virtual void stop() = 0;
    // 0.0 (silent) .. 1.0 (full). An engine may apply it from the next piece on.
    virtual void setVolume(double volume) = 0;
    virtual State state() const = 0;
    // Whether this voice can read the books; nothing while the engine is still being
    // asked (availabilityKnown() follows). Pieces said meanwhile wait for the answer.
    virtual std::optional<SpeechAvailability> availability() const = 0;

Q_SIGNALS:
    void availabilityKnown();
    void stateChanged(vd::reader::speech::SpeechEngine::State state);
    // The piece given to say() was read to its end.
    void finished();
    void errorOccurred(const QString &detail);
};

} // namespace vd::reader::speech
