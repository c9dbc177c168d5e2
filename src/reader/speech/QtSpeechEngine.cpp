#include "reader/speech/QtSpeechEngine.h"

#include <QTextToSpeech>
#include <QThread>

namespace vd::reader::speech {

namespace {

// A dropped piece is normally over within a few hundredths of a second.
constexpr int kDropLimitMs = 1500;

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

QString speechServiceSilentReason()
{
    return unavailable(QStringLiteral("برنامهٔ گفتار پاسخ نمی‌دهد."));
}

// ---- the voice, on its own thread ----------------------------------------------------------

// Owns the QTextToSpeech and keeps track of the piece in hand, as far as it can know:
// the engine reports its state changes late and without saying which piece they concern.
class SpeechVoiceWorker : public QObject
{
    Q_OBJECT
public:
    explicit SpeechVoiceWorker(QString engineName) : m_engineName(std::move(engineName)) {}

    void start()
    {
        m_tts = m_engineName.isEmpty() ? new QTextToSpeech(this)
                                       : new QTextToSpeech(m_engineName, this);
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
        const SpeechAvailability a =
            judgeSpeechAvailability(QTextToSpeech::availableEngines(), !startFailed(), locales);
        m_dropLimit.setSingleShot(true);
        m_dropLimit.setInterval(kDropLimitMs);
        connect(&m_dropLimit, &QTimer::timeout, this, [this] {
            if (m_phase == Phase::Waiting)
                sayNow();
        });
        connect(m_tts, &QTextToSpeech::stateChanged, this, &SpeechVoiceWorker::onBackendState);
        Q_EMIT started(a.available, a.reason);
    }

    void say(quint64 piece, const QString &text)
    {
        if (!m_tts || startFailed())
            return;
        m_piece = piece;
        m_text = text;
        if (m_tts->state() == QTextToSpeech::Ready) {
            sayNow();
        } else {
            // The engine takes one piece at a time: the dropped one has to be over first,
            // or the news of its end would be taken for the end of this one.
            m_tts->stop();
            m_phase = Phase::Waiting;
            m_dropLimit.start();
        }
    }

    void pause()
    {
        if (m_phase == Phase::Idle || m_phase == Phase::Held)
            return;
        drop();
        m_phase = Phase::Held;
    }

    void resume(quint64 piece)
    {
        if (m_phase == Phase::Held)
            say(piece, m_text);
        else if (m_phase == Phase::Idle)
            Q_EMIT finished(piece); // it ended before the pause reached it
    }

    void stop()
    {
        drop();
        m_phase = Phase::Idle;
        m_text.clear();
    }

    void setVolume(double volume)
    {
        if (m_tts)
            m_tts->setVolume(qBound(0.0, volume, 1.0));
    }

    void finish()
    {
        // Leaves the service as it found it: nothing left speaking.
        if (m_tts && m_phase != Phase::Idle && m_tts->state() != QTextToSpeech::Ready)
            m_tts->stop();
        delete m_tts;
        m_tts = nullptr;
    }

Q_SIGNALS:
    void started(bool available, const QString &reason);
    void began(quint64 piece);
    void finished(quint64 piece);
    void failed(const QString &detail);

private:
    enum class Phase {
        Idle,
        Waiting,   // the engine is still busy with a dropped piece; say when it is done
        Requested, // said, not yet begun
        Speaking,  // begun
        Held,      // paused: said again on resume
    };

    bool startFailed() const
    {
        return m_tts->state() == QTextToSpeech::Error &&
               m_tts->errorReason() == QTextToSpeech::ErrorReason::Initialization;
    }

    void drop()
    {
        m_dropLimit.stop();
        if (m_tts && m_phase != Phase::Idle && m_tts->state() != QTextToSpeech::Ready)
            m_tts->stop();
    }

    void sayNow()
    {
        m_dropLimit.stop();
        const QLocale wanted = m_hasPersian && hasArabicLetters(m_text) ? m_persian : m_other;
        if (wanted != m_current) {
            m_tts->setLocale(wanted);
            m_current = wanted;
        }
        // An engine that never reported the end of the dropped piece is still "speaking":
        // its next change to ready is this piece's end.
        const bool busy = m_tts->state() == QTextToSpeech::Speaking;
        m_tts->say(m_text);
        m_phase = busy ? Phase::Speaking : Phase::Requested;
    }

    void onBackendState(QTextToSpeech::State state)
    {
        switch (state) {
        case QTextToSpeech::Ready:
            if (m_phase == Phase::Waiting) {
                sayNow();
            } else if (m_phase == Phase::Speaking) {
                m_phase = Phase::Idle;
                Q_EMIT finished(m_piece);
            }
            // Requested, Held, Idle: the end of a dropped piece.
            break;
        case QTextToSpeech::Speaking:
            if (m_phase == Phase::Requested) {
                m_phase = Phase::Speaking;
                Q_EMIT began(m_piece);
            }
            break;
        case QTextToSpeech::Paused:
            break;
        case QTextToSpeech::Error:
            m_dropLimit.stop();
            m_phase = Phase::Idle;
            Q_EMIT failed(m_tts->errorString());
            break;
        }
    }

    QString m_engineName;
    QTextToSpeech *m_tts = nullptr;
    QLocale m_persian, m_other, m_current;
    bool m_hasPersian = false;
    Phase m_phase = Phase::Idle;
    quint64 m_piece = 0;
    QString m_text;
    QTimer m_dropLimit;
};

// ---- the engine the narration talks to ----------------------------------------------------

QtSpeechEngine::QtSpeechEngine(QObject *parent, const QString &engineName, int answerLimitMs)
    : SpeechEngine(parent)
{
    setObjectName(QStringLiteral("QtSpeechEngine"));
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("SpeechVoice"));
    m_worker = new SpeechVoiceWorker(engineName);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker, &SpeechVoiceWorker::start);
    connect(m_worker, &SpeechVoiceWorker::started, this, &QtSpeechEngine::onStarted);
    connect(m_worker, &SpeechVoiceWorker::began, this, &QtSpeechEngine::onBegan);
    connect(m_worker, &SpeechVoiceWorker::finished, this, &QtSpeechEngine::onFinished);
    connect(m_worker, &SpeechVoiceWorker::failed, this, &QtSpeechEngine::onFailed);
    m_answerLimit.setSingleShot(true);
    m_answerLimit.setInterval(answerLimitMs);
    connect(&m_answerLimit, &QTimer::timeout, this, [this] {
        if (!m_availability) {
            m_availability = SpeechAvailability{false, speechServiceSilentReason()};
            setState(State::Error);
            Q_EMIT availabilityKnown();
        }
    });
    m_thread->start();
    m_answerLimit.start();
}

QtSpeechEngine::~QtSpeechEngine()
{
    m_worker->disconnect(this);
    QMetaObject::invokeMethod(m_worker, &SpeechVoiceWorker::finish, Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_worker, &QObject::deleteLater, Qt::QueuedConnection);
    m_thread->quit();
    if (m_thread->wait(2000)) {
        delete m_thread;
        return;
    }
    // The service hangs and holds the thread: thread and voice are left to end with the
    // program, as a running thread cannot be destroyed.
}

void QtSpeechEngine::onStarted(bool available, const QString &reason)
{
    m_answerLimit.stop();
    // An answer after the limit still counts: a service that took long to start (one
    // left behind by a crash makes the first connection wait) works from now on.
    m_availability = SpeechAvailability{available, reason};
    if (!available)
        setState(State::Error);
    else if (m_state == State::Error)
        setState(State::Ready);
    Q_EMIT availabilityKnown();
}

void QtSpeechEngine::say(const QString &text)
{
    if (m_availability && !m_availability->available)
        return;
    const quint64 piece = ++m_piece;
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, piece, text] { w->say(piece, text); }, Qt::QueuedConnection);
    setState(State::Speaking);
}

void QtSpeechEngine::pause()
{
    if (m_state != State::Speaking)
        return;
    QMetaObject::invokeMethod(m_worker, &SpeechVoiceWorker::pause, Qt::QueuedConnection);
    setState(State::Paused);
}

void QtSpeechEngine::resume()
{
    if (m_state != State::Paused)
        return;
    const quint64 piece = ++m_piece;
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, piece] { w->resume(piece); }, Qt::QueuedConnection);
    setState(State::Speaking);
}

void QtSpeechEngine::stop()
{
    ++m_piece;
    QMetaObject::invokeMethod(m_worker, &SpeechVoiceWorker::stop, Qt::QueuedConnection);
    if (m_state != State::Error)
        setState(State::Ready);
}

void QtSpeechEngine::setVolume(double volume)
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, volume] { w->setVolume(volume); }, Qt::QueuedConnection);
}

void QtSpeechEngine::onBegan(quint64 piece)
{
    if (piece == m_piece && m_state == State::Speaking)
        Q_EMIT voiceBegan();
}

void QtSpeechEngine::onFinished(quint64 piece)
{
    if (piece != m_piece || (m_state != State::Speaking && m_state != State::Paused))
        return;
    setState(State::Ready);
    Q_EMIT finished();
}

void QtSpeechEngine::onFailed(const QString &detail)
{
    setState(State::Error);
    Q_EMIT errorOccurred(detail);
}

void QtSpeechEngine::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace vd::reader::speech

#include "QtSpeechEngine.moc"
