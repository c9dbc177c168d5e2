#include "reader/speech/QtSpeechEngine.h"

#include <QTextToSpeech>

namespace vd::reader::speech {

namespace {

// A dropped piece is normally over within a few hundredths of a second.
constexpr int kWaitLimitMs = 1500;

bool hasArabicLetters(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetter() && c.script() == QChar::Script_Arabic)
            return true;
    return false;
}

QString unavailable(const QString &why)
{
    return QStringLiteral("خواندن با صدا در دسترس نیست: %1").arg(why);
}

} // namespace

SpeechAvailability judgeSpeechAvailability(const QStringList &engines, bool engineStarted,
                                           const QList<QLocale> &locales)
{
    if (engines.isEmpty())
        return {false, unavailable(QStringLiteral("برنامهٔ گفتار روی این رایانه نصب نیست."))};
    if (!engineStarted)
        return {false, unavailable(QStringLiteral("برنامهٔ گفتار راه نیفتاد."))};
    for (const QLocale &l : locales)
        if (l.language() == QLocale::Persian)
            return {true, {}};
    return {false, unavailable(QStringLiteral("برنامهٔ گفتار صدای فارسی ندارد."))};
}

QtSpeechEngine::QtSpeechEngine(QObject *parent, const QString &engineName) : SpeechEngine(parent)
{
    setObjectName(QStringLiteral("QtSpeechEngine"));
    m_tts = engineName.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(engineName, this);
    m_other = m_current = m_tts->locale();
    const QList<QLocale> locales = m_tts->availableLocales();
    for (const QLocale &l : locales) {
        if (l.language() != QLocale::Persian)
            continue;
        // Iran's Persian first, then any other.
        if (!m_hasPersian || l.territory() == QLocale::Iran)
            m_persian = l;
        m_hasPersian = true;
    }
    if (m_tts->state() == QTextToSpeech::Error)
        m_state = State::Error;
    m_waitLimit.setSingleShot(true);
    m_waitLimit.setInterval(kWaitLimitMs);
    connect(&m_waitLimit, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::Waiting)
            sayNow();
    });
    connect(m_tts, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State s) { onBackendState(int(s)); });
}

QtSpeechEngine::~QtSpeechEngine()
{
    m_tts->disconnect(this);
    if (m_phase != Phase::Idle && m_tts->state() != QTextToSpeech::Ready)
        m_tts->stop();
}

SpeechAvailability QtSpeechEngine::availability() const
{
    return judgeSpeechAvailability(QTextToSpeech::availableEngines(), !startFailed(),
                                   m_tts->availableLocales());
}

bool QtSpeechEngine::startFailed() const
{
    return m_tts->state() == QTextToSpeech::Error &&
           m_tts->errorReason() == QTextToSpeech::ErrorReason::Initialization;
}

void QtSpeechEngine::say(const QString &text)
{
    // A piece the engine could not read leaves it able to try the next; an engine that
    // never started cannot.
    if (startFailed())
        return;
    m_text = text;
    if (m_tts->state() == QTextToSpeech::Ready) {
        sayNow();
    } else {
        // The engine takes one piece at a time: the dropped one has to be over first, or
        // the news of its end would be taken for the end of this one.
        m_tts->stop();
        m_phase = Phase::Waiting;
        m_waitLimit.start();
    }
    setState(State::Speaking);
}

void QtSpeechEngine::sayNow()
{
    m_waitLimit.stop();
    chooseVoiceFor(m_text);
    // An engine that never reported the end of the dropped piece is still "speaking": its
    // next change to ready is this piece's end.
    const bool busy = m_tts->state() == QTextToSpeech::Speaking;
    m_tts->say(m_text);
    m_phase = busy ? Phase::Speaking : Phase::Requested;
}

void QtSpeechEngine::pause()
{
    if (m_phase == Phase::Idle || m_phase == Phase::Held)
        return;
    m_waitLimit.stop();
    if (m_tts->state() != QTextToSpeech::Ready)
        m_tts->stop();
    m_phase = Phase::Held;
    setState(State::Paused);
}

void QtSpeechEngine::resume()
{
    if (m_phase == Phase::Held)
        say(m_text);
}

void QtSpeechEngine::stop()
{
    m_waitLimit.stop();
    if (m_phase != Phase::Idle && m_tts->state() != QTextToSpeech::Ready)
        m_tts->stop();
    m_phase = Phase::Idle;
    m_text.clear();
    if (!startFailed())
        setState(State::Ready);
}

void QtSpeechEngine::setVolume(double volume)
{
    m_tts->setVolume(qBound(0.0, volume, 1.0));
}

void QtSpeechEngine::onBackendState(int state)
{
    switch (QTextToSpeech::State(state)) {
    case QTextToSpeech::Ready:
        if (m_phase == Phase::Waiting) {
            sayNow();
        } else if (m_phase == Phase::Speaking) {
            m_phase = Phase::Idle;
            setState(State::Ready);
            Q_EMIT finished();
        }
        // Requested, Held, Idle: the end of a dropped piece.
        break;
    case QTextToSpeech::Speaking:
        if (m_phase == Phase::Requested) {
            m_phase = Phase::Speaking;
            Q_EMIT voiceBegan();
        }
        break;
    case QTextToSpeech::Paused:
        break;
    case QTextToSpeech::Error:
        m_waitLimit.stop();
        m_phase = Phase::Idle;
        setState(State::Error);
        Q_EMIT errorOccurred(m_tts->errorString());
        break;
    }
}

void QtSpeechEngine::chooseVoiceFor(const QString &text)
{
    const QLocale wanted = m_hasPersian && hasArabicLetters(text) ? m_persian : m_other;
    if (wanted == m_current)
        return;
    m_tts->setLocale(wanted);
    m_current = wanted;
}

void QtSpeechEngine::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace vd::reader::speech
