#pragma once

#include "reader/speech/SpeechEngine.h"

#include <QList>
#include <QLocale>
#include <QStringList>
#include <QTimer>

class QThread;

namespace vd::reader::speech {

class SpeechVoiceWorker;

// The judgement, from what the platform reports: its speech engines, whether the chosen
// one started, and the languages its voices speak. The books are Persian: an engine
// without a Persian voice would read them with another language's rules, which is noise,
// so it counts as none.
SpeechAvailability judgeSpeechAvailability(const QStringList &engines, bool engineStarted,
                                           const QList<QLocale> &locales);

// The reason given when the speech service does not answer in time.
QString speechServiceSilentReason();

// Reading aloud through Qt TextToSpeech (speech-dispatcher on Linux, the system's voices
// on Windows), with the Persian voice for text in Arabic letters and the engine's own
// language for other text.
//
// The engine runs on a thread of its own: speech-dispatcher's client waits for its
// service without a time limit, and a service that hangs (it does, after it lost its
// sound output) must not freeze the reader. A service that does not answer within a few
// seconds counts as unavailable until it does.
//
// Pause holds at once and resume reads the held piece again from its start: engines
// differ in where they can hold a piece (speech-dispatcher only between sentences, and
// it keeps the volume a piece began with), and the narration gives sentences, so at most
// a sentence is heard twice.
class QtSpeechEngine final : public SpeechEngine
{
    Q_OBJECT
public:
    // `engineName` empty: the platform's default engine. `answerLimitMs`: how long the
    // service may take to start.
    explicit QtSpeechEngine(QObject *parent = nullptr, const QString &engineName = {},
                            int answerLimitMs = 8000);
    ~QtSpeechEngine() override;

    void say(const QString &text) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void setVolume(double volume) override;
    State state() const override { return m_state; }
    std::optional<SpeechAvailability> availability() const override { return m_availability; }

Q_SIGNALS:
    // The engine reported that its voice began the piece last said.
    void voiceBegan();

private:
    void onStarted(bool available, const QString &reason);
    void onFinished(quint64 piece);
    void onBegan(quint64 piece);
    void onFailed(const QString &detail);
    void setState(State state);

    QThread *m_thread = nullptr;
    SpeechVoiceWorker *m_worker = nullptr;
    std::optional<SpeechAvailability> m_availability;
    State m_state = State::Ready;
    // Numbers the pieces, so that news of a dropped piece arriving late is not taken for
    // news of the current one.
    quint64 m_piece = 0;
    QTimer m_answerLimit;
};

} // namespace vd::reader::speech
