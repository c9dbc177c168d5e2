#pragma once

// A voice that reads nothing aloud: it keeps what it was asked and finishes a piece when
// the test says so, the way a real engine reports the end of a piece later.

#include "reader/speech/SpeechEngine.h"

#include <QStringList>

namespace vd::reader::speech {

class ScriptedSpeechEngine final : public SpeechEngine
{
    Q_OBJECT
public:
    using SpeechEngine::SpeechEngine;

    void say(const QString &text) override
    {
        said.append(text);
        current = text;
        setState(State::Speaking);
    }
    void pause() override
    {
        ++pauses;
        if (m_state == State::Speaking)
            setState(State::Paused);
    }
    void resume() override
    {
        ++resumes;
        if (m_state == State::Paused)
            setState(State::Speaking);
    }
    void stop() override
    {
        ++stops;
        current.clear();
        setState(State::Ready);
    }
    void setVolume(double v) override { volume = v; }
    State state() const override { return m_state; }
    std::optional<SpeechAvailability> availability() const override { return known; }

    // The machine's answer arrives.
    void answer(const SpeechAvailability &a)
    {
        known = a;
        Q_EMIT availabilityKnown();
    }

    // The piece being read comes to its end.
    void finishPiece()
    {
        current.clear();
        setState(State::Ready);
        Q_EMIT finished();
    }
    // Reads every piece to its end until nothing more is said; at most `limit` pieces.
    int finishAll(int limit = 1000)
    {
        int n = 0;
        while (m_state == State::Speaking && n < limit) {
            finishPiece();
            ++n;
        }
        return n;
    }
    void breakDown()
    {
        setState(State::Error);
        Q_EMIT errorOccurred(QStringLiteral("broken"));
    }

    QStringList said;
    QString current;
    int pauses = 0, resumes = 0, stops = 0;
    double volume = -1;
    std::optional<SpeechAvailability> known = SpeechAvailability{true, {}};

private:
    void setState(State s)
    {
        if (s == m_state)
            return;
        m_state = s;
        Q_EMIT stateChanged(s);
    }
    State m_state = State::Ready;
};

} // namespace vd::reader::speech
