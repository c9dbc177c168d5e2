#pragma once

#include "reader/speech/SpeechEngine.h"

#include <QList>
#include <QLocale>
#include <QStringList>
#include <QTimer>

class QTextToSpeech;

namespace vd::reader::speech {

// Whether the page text can be read aloud on this machine, and if not, why (a sentence
// for the reader, shown next to the preference).
struct SpeechAvailability
{
    bool available = false;
    QString reason;
};

// The judgement, from what the platform reports: its speech engines, whether the chosen
// one started, and the languages its voices speak. The books are Persian: an engine
// without a Persian voice would read them with another language's rules, which is noise,
// so it counts as none.
SpeechAvailability judgeSpeechAvailability(const QStringList &engines, bool engineStarted,
                                           const QList<QLocale> &locales);

// Reading aloud through Qt TextToSpeech (speech-dispatcher on Linux, the system's voices
// on Windows), with the Persian voice for text in Arabic letters and the engine's own
// language for other text.
//
// Pause holds at once and resume reads the held piece again from its start: engines
// differ in where they can hold a piece (speech-dispatcher only between sentences, and
// it keeps the volume a piece began with), and the narration gives sentences, so at most
// a sentence is heard twice.
class QtSpeechEngine final : public SpeechEngine
{
    Q_OBJECT
public:
    // `engineName` empty: the platform's default engine.
    explicit QtSpeechEngine(QObject *parent = nullptr, const QString &engineName = {});
    ~QtSpeechEngine() override;

    void say(const QString &text) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void setVolume(double volume) override;
    State state() const override { return m_state; }

    // Whether this engine can read the books aloud.
    SpeechAvailability availability() const;

Q_SIGNALS:
    // The engine reported that its voice began the piece last said.
    void voiceBegan();

private:
    // Where the piece in hand stands, as far as this object knows: the engine reports
    // its state changes late and without saying which piece they concern.
    enum class Phase {
        Idle,
        Waiting,   // the engine is still busy with a dropped piece; say when it is done
        Requested, // said, not yet begun
        Speaking,  // begun
        Held,      // paused: said again on resume
    };

    void onBackendState(int state);
    bool startFailed() const;
    void sayNow();
    void chooseVoiceFor(const QString &text);
    void setState(State state);

    QTextToSpeech *m_tts = nullptr;
    QLocale m_persian, m_other;
    bool m_hasPersian = false;
    QLocale m_current;
    Phase m_phase = Phase::Idle;
    QString m_text;
    State m_state = State::Ready;
    // A dropped piece whose end the engine never reports must not hold up the next.
    QTimer m_waitLimit;
};

} // namespace vd::reader::speech
