// The platform's voice: a short Persian sentence through the machine's speech service.
// Where the machine has none (no engine, no Persian voice, a service that takes text but
// has no sound output to speak on) the test says why and skips; it never waits without
// a bound.

#include <QtTest>

#include "reader/speech/QtSpeechEngine.h"

#include <QSignalSpy>

using namespace vd::reader::speech;

namespace {
constexpr int kAnswerLimitMs = 25000;
constexpr int kBeginTimeoutMs = 15000;
constexpr int kEndTimeoutMs = 10000;
} // namespace

class TestSpeechEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void persianSentence()
    {
        QtSpeechEngine engine(nullptr, {}, kAnswerLimitMs);
        // The engine answers, or counts as unavailable after its limit.
        QTRY_VERIFY_WITH_TIMEOUT(engine.availability().has_value(), kAnswerLimitMs + 5000);
        const SpeechAvailability a = *engine.availability();
        if (!a.available)
            QSKIP(qPrintable(QStringLiteral("reading aloud is unavailable here: ") + a.reason));

        QSignalSpy began(&engine, &QtSpeechEngine::voiceBegan);
        QSignalSpy finished(&engine, &SpeechEngine::finished);
        QSignalSpy failed(&engine, &SpeechEngine::errorOccurred);
        engine.setVolume(0.5);
        engine.say(QStringLiteral("سلام، این یک آزمایش است."));
        QCOMPARE(engine.state(), SpeechEngine::State::Speaking);
        QTRY_VERIFY_WITH_TIMEOUT(!began.isEmpty() || !finished.isEmpty() || !failed.isEmpty(),
                                 kBeginTimeoutMs);
        if (!failed.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the speech service refused the sentence: ") +
                             failed.first().at(0).toString()));
        if (began.isEmpty() && finished.isEmpty())
            QSKIP("the speech service took the sentence but no voice began");

        // Where the service has a sound output the sentence ends by itself; where it has
        // none it never does, and stop must end it at once with no end reported after.
        if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, kEndTimeoutMs)) {
            engine.stop();
            QCOMPARE(engine.state(), SpeechEngine::State::Ready);
            QTest::qWait(500); // a late report of the cancellation must not count as an end
            QCOMPARE(finished.count(), 0);
            QSKIP("the voice began but never ended: the speech service has no sound output");
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(engine.state(), SpeechEngine::State::Ready);

        // A second sentence, stopped while it is read.
        began.clear();
        finished.clear();
        engine.say(QStringLiteral(
            "جملهٔ دوم، که بلندتر است و پیش از پایان بریده می‌شود."));
        QTRY_VERIFY_WITH_TIMEOUT(!began.isEmpty() || !finished.isEmpty(), kBeginTimeoutMs);
        engine.stop();
        QCOMPARE(engine.state(), SpeechEngine::State::Ready);
    }
};

QTEST_GUILESS_MAIN(TestSpeechEngine)
#include "tst_speech_engine.moc"
