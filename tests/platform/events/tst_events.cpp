#include "platform/events/EventPump.h"
#include "reader/core/tree/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

using vd::events::EventPump;

class TestEventPump : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rate limit: within one interval no tick runs the action, however many items.
    void ticksWithinTheIntervalDoNotPump()
    {
        int runs = 0;
        EventPump pump([&] { ++runs; }, 60 * 60 * 1000);
        for (int i = 0; i < 100000; ++i)
            pump.tick();
        QCOMPARE(runs, 0);
        QCOMPARE(pump.pumps(), 0);
    }

    // Once the interval has passed, the next tick pumps once and the interval starts again.
    void pumpsOnceTheIntervalHasPassed()
    {
        int runs = 0;
        EventPump pump([&] { ++runs; }, 5);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(clock.elapsed() >= 5);
        pump.tick();
        QCOMPARE(runs, 1);
        pump.tick(); // the interval has just started again
        QCOMPARE(runs, 1);
        QTRY_VERIFY_WITH_TIMEOUT((pump.tick(), runs == 2), 5000);
        QCOMPARE(pump.pumps(), 2);
    }

    // Long work lets events run about once a display frame of its own time, whatever its
    // items cost: the pumps the program's loops use, on a clock that the test advances by
    // each item's cost. Gaps between runs are read off that clock, never measured.
    void pumpsOnceAFrameOfWork_data()
    {
        QTest::addColumn<bool>("readerLoop");
        QTest::addColumn<qint64>("itemNs");
        QTest::newRow("copy loop, 1 ms items") << false << qint64(1000000);
        QTest::newRow("copy loop, 3 ms items") << false << qint64(3000000);
        QTest::newRow("tree loop, 250 us items") << true << qint64(250000);
        QTest::newRow("tree loop, 10 us items") << true << qint64(10000);
    }
    void pumpsOnceAFrameOfWork()
    {
        QFETCH(bool, readerLoop);
        QFETCH(qint64, itemNs);
        const qint64 frameNs = 16 * 1000000LL;
        qint64 now = 0;
        std::vector<qint64> runs;
        EventPump copyPump;
        vd::reader::EventPump treePump;
        EventPump &pump = readerLoop ? treePump : copyPump;
        pump.setAction([&] { runs.push_back(now); });
        pump.setClock([&] { return now; });
        const qint64 workNs = 100 * frameNs;
        for (; now < workNs; now += itemNs)
            pump.tick();
        QVERIFY(runs.size() >= 2);
        qint64 previous = 0;
        for (qint64 run : runs) {
            const qint64 gap = run - previous;
            // Never more often than a frame, and late by at most the items between two
            // clock reads: one for the copy loop, 64 for the tree loops, whose items are
            // far cheaper than a clock read.
            QVERIFY2(gap >= frameNs, qPrintable(QString::number(gap)));
            QVERIFY2(gap <= frameNs + (readerLoop ? 64 : 1) * itemNs,
                     qPrintable(QString::number(gap)));
            previous = run;
        }
    }

    // A stride reads the clock every n items only: with no interval at all, every n-th
    // tick pumps.
    void strideReadsTheClockEveryNItems_data()
    {
        QTest::addColumn<unsigned>("stride");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("expected");
        QTest::newRow("every tick") << 1u << 10 << 10;
        QTest::newRow("zero means every tick") << 0u << 10 << 10;
        QTest::newRow("every 64") << 64u << 640 << 10;
        QTest::newRow("not yet the 64th") << 64u << 63 << 0;
    }
    void strideReadsTheClockEveryNItems()
    {
        QFETCH(unsigned, stride);
        QFETCH(int, ticks);
        QFETCH(int, expected);
        int runs = 0;
        EventPump pump([&] { ++runs; }, 0);
        pump.setClockStride(stride);
        for (int i = 0; i < ticks; ++i)
            pump.tick();
        QCOMPARE(runs, expected);
    }

    // restart() begins the stride count and the interval again.
    void restartBeginsAgain()
    {
        int runs = 0;
        EventPump pump([&] { ++runs; }, 0);
        pump.setClockStride(4);
        pump.tick();
        pump.tick();
        pump.tick();
        pump.restart();
        pump.tick();
        QCOMPARE(runs, 0);
        pump.tick();
        pump.tick();
        pump.tick();
        QCOMPARE(runs, 1);
    }

    // pumpNow runs the action whatever the clock says.
    void pumpNowRunsAtOnce()
    {
        int runs = 0;
        EventPump pump([&] { ++runs; }, 60 * 60 * 1000);
        pump.pumpNow();
        QCOMPARE(runs, 1);
        QCOMPARE(pump.pumps(), 1);
    }

    // Without an action of its own the pump delivers the application's pending events,
    // so a timer fires during a loop that never returns to the event loop.
    void defaultActionDeliversPendingEvents()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        EventPump pump;
        pump.setInterval(0);
        pump.tick();
        QVERIFY(fired);
    }
};

QTEST_GUILESS_MAIN(TestEventPump)
#include "tst_events.moc"
