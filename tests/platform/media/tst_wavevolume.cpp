/*
 * Checks a process-wide volume level from 0 to 255: its clamping, its linear form, its change
 * signal and the audio outputs that follow it. The level lives in a single instance that the slots
 * share, so it is put back before each of them and the starting value is checked ahead of
 * everything else.
 */
#include "VdTest.h"

#include "platform/media/WaveVolume.h"

#include <QAudioOutput>
#include <QSignalSpy>

#include <memory>

using vd::media::WaveVolume;

class TestWaveVolume : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Before anything in this process moved it: a defined full level.
        QCOMPARE(WaveVolume::instance().volume(), 255);
        QCOMPARE(WaveVolume::instance().linearVolume(), 1.0f);
    }
    // Qt Test calls this before each test function and each data row, but after initTestCase(),
    // which therefore still sees the untouched level.
    void init() { WaveVolume::instance().setVolume(WaveVolume::kInitial); }

    void setVolume_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("stored");
        QTest::addColumn<float>("linear");
        QTest::newRow("silent") << 0 << 0 << 0.0f;
        QTest::newRow("middle") << 119 << 119 << 119.0f / 255.0f;
        QTest::newRow("one below full") << 254 << 254 << 254.0f / 255.0f;
        QTest::newRow("below range") << -40 << 0 << 0.0f;
        QTest::newRow("above range") << 4000 << 255 << 1.0f;
    }
    void setVolume()
    {
        QFETCH(int, given);
        QFETCH(int, stored);
        QFETCH(float, linear);
        auto &volume = WaveVolume::instance();
        volume.setVolume(given);
        QCOMPARE(volume.volume(), stored);
        QCOMPARE(volume.linearVolume(), linear);
    }

    void changedOnlyWhenTheLevelMoves()
    {
        auto &volume = WaveVolume::instance();
        QSignalSpy spy(&volume, &WaveVolume::changed);
        // Relies on init() having left the level at 255; 300 clamps to the same value, so neither
        // call may emit.
        volume.setVolume(255); // already there
        volume.setVolume(300); // clamps to where it is
        QCOMPARE(spy.count(), 0);
        volume.setVolume(10);
        volume.setVolume(10);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 10);
    }

    void outputsFollowTheLevel()
    {
        auto &volume = WaveVolume::instance();
        // 51 / 255 is 0.2, and 204 / 255 below is 0.8.
        volume.setVolume(51);
        auto first = std::make_unique<QAudioOutput>();
        QAudioOutput second;
        volume.follow(first.get());
        volume.follow(&second);
        QCOMPARE(first->volume(), 0.2f);
        QCOMPARE(second.volume(), 0.2f);

        volume.setVolume(204);
        QCOMPARE(first->volume(), 0.8f);
        QCOMPARE(second.volume(), 0.8f);

        // A destroyed output drops out; the others keep following.
        first.reset();
        volume.setVolume(0);
        QCOMPARE(second.volume(), 0.0f);
    }
};

VD_TEST_MAIN(TestWaveVolume)
#include "tst_wavevolume.moc"
