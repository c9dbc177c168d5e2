/*
 * Feeds made-up clock times to the counter and to the panel built on it, so the results do not
 * depend on the real time. The ClockCounter tests pass a time to Start() and tick() and read the
 * elapsed seconds, the shown text and the flags of the returned step. The panel tests swap the
 * time source for a local variable, move it on and call countStep() by hand. Between them they fix
 * the rules: whole seconds are counted once, an end time stops the count, and counting back needs
 * an end time.
 */
#include "VdTest.h"

#include "controls/clock/ClockCounter.h"
#include "controls/clock/TLumoCTimer.h"
#include "controls/clock/TimerMedia.h"

#include <QSignalSpy>
#include <QTimer>

using namespace vd::controls;

namespace {

// Sums the flags of many steps; a bool adds 0 or 1, so a total says how many ticks raised that
// flag and not how many seconds went by.
struct StepCounts
{
    int counted = 0, hours = 0, minutes = 0, seconds = 0, ends = 0;
    void add(const ClockCounter::Step &s)
    {
        counted += s.counted;
        hours += s.hourChanged;
        minutes += s.minuteChanged;
        seconds += s.secondChanged;
        ends += s.ended;
    }
};

// Ticks every 250 ms, as the panel's timer does, from 'from' for 'seconds' seconds.
QList<QTime> quarterTicks(QTime from, int seconds)
{
    QList<QTime> ticks;
    // Four ticks for a second, the first 250 ms after the start: 10 seconds give 40 ticks, the
    // last exactly 10 s later. QTime::addMSecs() wraps at midnight, which the midnight row in
    // quarter ticks needs.
    for (int i = 1; i <= seconds * 4; ++i)
        ticks << from.addMSecs(250 * i);
    return ticks;
}

// A panel that counts its paints.
class CountingTimer : public TLumoCTimer
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        TLumoCTimer::paintEvent(event);
    }
};

} // namespace

class TestClockCounting : public QObject
{
    Q_OBJECT
private slots:
    void counting_data()
    {
        QTest::addColumn<int>("endSeconds");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QList<QTime>>("ticks");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("hourEvents");
        QTest::addColumn<int>("minuteEvents");
        QTest::addColumn<int>("secondEvents");
        QTest::addColumn<int>("endEvents");
        QTest::addColumn<bool>("running");

        QTest::newRow("one second") << 0 << QTime(10, 0, 0) << QList<QTime>{QTime(10, 0, 1)} << 1
                                    << 0 << 0 << 1 << 0 << true;
        // The last tick is 899 ms after the start, yet the clock still reads second 0, so nothing
        // is counted.
        QTest::newRow("ticks within one second add nothing")
            << 0 << QTime(10, 0, 0, 100)
            << QList<QTime>{QTime(10, 0, 0, 350), QTime(10, 0, 0, 600), QTime(10, 0, 0, 999)} << 0
            << 0 << 0 << 0 << 0 << true;
        // 40 ticks from 10:00:00.900 end at 10:00:10.900. The second changes ten times, first at
        // 10:00:01.150, so both the count and the events are 10.
        QTest::newRow("a quarter-second timer counts whole seconds")
            << 0 << QTime(10, 0, 0, 900) << quarterTicks(QTime(10, 0, 0, 900), 10) << 10 << 0 << 0
            << 10 << 0 << true;
        QTest::newRow("minute boundary") << 0 << QTime(10, 0, 59) << QList<QTime>{QTime(10, 1, 0)}
                                         << 1 << 0 << 1 << 1 << 0 << true;
        // From 23:59:58 to 00:00:01 is 3 seconds across the day's end, where a plain difference
        // would be negative. The single tick raises each event once.
        QTest::newRow("midnight") << 0 << QTime(23, 59, 58) << QList<QTime>{QTime(0, 0, 1)} << 3
                                  << 1 << 1 << 1 << 0 << true;
        QTest::newRow("midnight in quarter ticks")
            << 0 << QTime(23, 59, 59) << quarterTicks(QTime(23, 59, 59), 3) << 3 << 1 << 1 << 3 << 0
            << true;
        QTest::newRow("a busy moment counts all its seconds")
            << 0 << QTime(10, 0, 0) << QList<QTime>{QTime(10, 0, 7)} << 7 << 0 << 0 << 1 << 0
            << true;
        // Three steps of 6 hours and one of 6 hours and 5 seconds give 4 x 21600 + 5 = 86405. The
        // hour changes at each tick, the minute at none and the second at the last.
        QTest::newRow("no end time counts past a day")
            << 0 << QTime(12, 0, 0)
            << QList<QTime>{QTime(18, 0, 0), QTime(0, 0, 0), QTime(6, 0, 0), QTime(12, 0, 5)}
            << 86405 << 4 << 0 << 1 << 0 << true;
        // The ticks go on for 302 seconds, but the count stops at 300, after 5 minute changes and
        // one end.
        QTest::newRow("end time reached")
            << 300 << QTime(10, 0, 0) << quarterTicks(QTime(10, 0, 0), 302) << 300 << 0 << 5 << 300
            << 1 << false;
        // The jump to second 9 passes the end at 5. The count keeps the 9, the end is raised once,
        // and the tick at second 12 no longer counts.
        QTest::newRow("end time jumped over")
            << 5 << QTime(10, 0, 0) << QList<QTime>{QTime(10, 0, 9), QTime(10, 0, 12)} << 9 << 0
            << 0 << 1 << 1 << false;
    }
    void counting()
    {
        QFETCH(int, endSeconds);
        QFETCH(QTime, start);
        QFETCH(QList<QTime>, ticks);
        ClockCounter counter;
        QVERIFY(counter.setEndSec(endSeconds));
        counter.Start(start);
        StepCounts counts;
        for (const QTime &t : ticks)
            counts.add(counter.tick(t));
        QTEST(counter.Elapsed(), "elapsed");
        QTEST(counts.hours, "hourEvents");
        QTEST(counts.minutes, "minuteEvents");
        QTEST(counts.seconds, "secondEvents");
        QTEST(counts.ends, "endEvents");
        QTEST(counter.Running(), "running");
    }

    void sameSecondKeepsTheLastTick()
    {
        ClockCounter counter;
        counter.Start(QTime(10, 0, 0, 900));
        QCOMPARE(counter.tick(QTime(10, 0, 0, 950)).counted, false);
        // An uncounted tick leaves LastTick() at .900. The tick at 10:00:01.100 is 200 ms later
        // but in a new second, so it counts 1.
        QCOMPARE(counter.LastTick(), QTime(10, 0, 0, 900));
        const auto step = counter.tick(QTime(10, 0, 1, 100));
        QVERIFY(step.counted);
        QCOMPARE(counter.Elapsed(), 1);
        QCOMPARE(counter.LastTick(), QTime(10, 0, 1, 100));
    }

    void stoppedTimeIsNotCounted()
    {
        ClockCounter counter;
        counter.Start(QTime(10, 0, 0));
        counter.tick(QTime(10, 0, 3));
        counter.Stop();
        // A tick while stopped is ignored, and the next Start() sets a new base, so the total is 3
        // + 2 = 5 and not 62.
        QVERIFY(!counter.tick(QTime(10, 0, 30)).counted);
        counter.Start(QTime(10, 1, 0)); // paused for a minute
        counter.tick(QTime(10, 1, 2));
        QCOMPARE(counter.Elapsed(), 5);
    }

    void countdownFromFiveMinutes()
    {
        ClockCounter counter;
        QVERIFY(counter.setEndMin(5));
        counter.setIncrementStyle(isBack);
        QCOMPARE(counter.IncrementStyle(), isBack);
        counter.Start(QTime(9, 59, 59));
        QCOMPARE(counter.shownText(), QStringLiteral("00:05:00"));
        counter.tick(QTime(10, 0, 0));
        QCOMPARE(counter.shownText(), QStringLiteral("00:04:59"));
        int ends = 0;
        // One second is already gone, so the end comes at s = 299; the other 11 ticks find the
        // counter stopped and raise nothing.
        for (int s = 1; s <= 310; ++s)
            ends += counter.tick(QTime(10, 0, 0).addSecs(s)).ended;
        QCOMPARE(ends, 1);
        QVERIFY(!counter.Running());
        QCOMPARE(counter.shownText(), QStringLiteral("00:00:00"));

        // A second Start begins again from the full five minutes.
        counter.Start(QTime(11, 0, 0));
        QCOMPARE(counter.Elapsed(), 0);
        QCOMPARE(counter.shownText(), QStringLiteral("00:05:00"));
        counter.tick(QTime(11, 0, 1));
        QCOMPARE(counter.shownText(), QStringLiteral("00:04:59"));
    }

    void startKeepsAnUnfinishedCount()
    {
        ClockCounter counter;
        QVERIFY(counter.setEndMin(5));
        // 120 of 300 seconds are used, so Start() carries on from there instead of beginning
        // again.
        counter.SetElapsed(120, QTime(10, 0, 0));
        counter.Start(QTime(10, 0, 0));
        QCOMPARE(counter.Elapsed(), 120);
        // A countdown that jumped past its end restarts too instead of ending at once.
        counter.SetElapsed(303, QTime(10, 0, 0));
        counter.Start(QTime(10, 0, 0));
        QCOMPARE(counter.Elapsed(), 0);
        QVERIFY(counter.Running());
    }

    void endTimeSetters_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("total");
        // Applied in the order seconds, minutes, hours.
        QTest::newRow("24 hours is out of range") << 24 << 0 << 0 << 0;
        // 59 + 59 x 60 + 23 x 3600 = 86399, the largest total that is accepted.
        QTest::newRow("the last second of the day") << 23 << 59 << 59 << 86399;
        // The 30 minutes are in place first; the hour would bring the total to 88200 and is
        // refused, which leaves 1800.
        QTest::newRow("hour 24 after minutes is refused") << 24 << 30 << 0 << 1800;
        QTest::newRow("negative seconds are refused") << 0 << 5 << -1 << 300;
        QTest::newRow("parts may exceed their usual range") << 0 << 90 << 0 << 5400;
        QTest::newRow("a day of seconds is refused") << 0 << 0 << 86400 << 0;
        QTest::newRow("huge values do not wrap") << 0 << 0 << 2147483647 << 0;
        // 1193047 x 3600 is 4294969200, which in 32 bits would wrap to 1904 and look like a valid
        // total.
        QTest::newRow("huge hours do not wrap") << 1193047 << 0 << 0 << 0;
    }
    void endTimeSetters()
    {
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        ClockCounter counter;
        // The results of the setters are left unread, since some rows expect a refusal; the total
        // shows what was kept.
        counter.setEndSec(seconds);
        counter.setEndMin(minutes);
        counter.setEndHour(hours);
        QTEST(counter.endTotal(), "total");
        QVERIFY(counter.endTotal() >= 0 && counter.endTotal() <= 86399);
    }

    void noEndTimeMeansForwardAndNoHourglass()
    {
        ClockCounter counter;
        // The hourglass needs an end time, so it is refused and the style stays as it was, first
        // tsText and then tsIndicator.
        QVERIFY(!counter.setDisplayStyle(tsHourGlass));
        QCOMPARE(counter.DisplayStyle(), tsText);
        QVERIFY(counter.setDisplayStyle(tsIndicator));
        QVERIFY(!counter.setDisplayStyle(tsHourGlass));
        QCOMPARE(counter.DisplayStyle(), tsIndicator);
        counter.setIncrementStyle(isBack);
        QCOMPARE(counter.IncrementStyle(), isForward);

        QVERIFY(counter.setEndMin(5));
        QVERIFY(counter.setDisplayStyle(tsHourGlass));
        counter.setIncrementStyle(isBack);
        QCOMPARE(counter.IncrementStyle(), isBack);
        // Taking the end time away forces the rules back.
        QVERIFY(counter.setEndMin(0));
        QCOMPARE(counter.IncrementStyle(), isForward);
        // The fallback is tsText, not the tsIndicator chosen before the hourglass.
        QCOMPARE(counter.DisplayStyle(), tsText);
        // A refused assignment changes nothing.
        QVERIFY(!counter.setEndHour(-1));
        QCOMPARE(counter.EndHour(), 0);
    }

    void shownText_data()
    {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("endSeconds");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("forward at zero") << 0 << 0 << false << "hh:nn:ss"
                                         << "00:00:00";
        QTest::newRow("forward") << 3661 << 0 << false << "hh:nn:ss"
                                 << "01:01:01";
        QTest::newRow("forward, last second of the day") << 86399 << 0 << false << "hh:nn:ss"
                                                         << "23:59:59";
        // 86405 - 86400 = 5: the text starts over after a day although the count itself does not.
        QTest::newRow("forward wraps after a day") << 86405 << 0 << false << "hh:nn:ss"
                                                   << "00:00:05";
        QTest::newRow("forward with an end time") << 61 << 300 << false << "hh:nn:ss"
                                                  << "00:01:01";
        QTest::newRow("back") << 1 << 300 << true << "hh:nn:ss"
                              << "00:04:59";
        QTest::newRow("back at the end") << 300 << 300 << true << "hh:nn:ss"
                                         << "00:00:00";
        QTest::newRow("back past the end shows zero") << 303 << 300 << true << "hh:nn:ss"
                                                      << "00:00:00";
        QTest::newRow("back from the last second of the day") << 0 << 86399 << true << "hh:nn:ss"
                                                              << "23:59:59";
        QTest::newRow("back with another format") << 1 << 300 << true << "n:ss"
                                                  << "4:59";
    }
    void shownText()
    {
        QFETCH(int, elapsed);
        QFETCH(int, endSeconds);
        QFETCH(bool, back);
        QFETCH(QString, format);
        ClockCounter counter;
        counter.setEndSec(endSeconds);
        // The end time has to be set before this, because isBack is not taken without one.
        counter.setIncrementStyle(back ? isBack : isForward);
        counter.setDisplayFormat(format);
        counter.SetElapsed(elapsed, QTime(0, 0));
        QTEST(counter.shownText(), "expected");
    }

    // The panel raises the steps' events in order and stops itself at the end time.
    void panelEventsAndTimer()
    {
        TLumoCTimer panel;
        // The panel reads the time through the lambda, so changing now moves its clock. With an
        // end of 4 seconds from 23:59:57, the end falls at 00:00:01.
        QTime now(23, 59, 57);
        panel.setTimeSource([&now] { return now; });
        panel.setEndSec(4);
        auto *timer = panel.findChild<QTimer *>();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 250);
        QVERIFY(!timer->isActive());

        QStringList order;
        connect(&panel, &TLumoCTimer::OnHourChange, this, [&](TLumoCTimer *s) {
            QCOMPARE(s, &panel);
            order << "hour";
        });
        connect(&panel, &TLumoCTimer::OnMinuteChange, this,
                [&](TLumoCTimer *) { order << "minute"; });
        connect(&panel, &TLumoCTimer::OnSecondChange, this,
                [&](TLumoCTimer *) { order << "second"; });
        connect(&panel, &TLumoCTimer::OnEndOfTime, this, [&](TLumoCTimer *s) {
            QVERIFY(!s->Running()); // stopped before the event
            order << "end";
        });

        panel.Start();
        QVERIFY(panel.Running());
        QVERIFY(timer->isActive());
        now = QTime(23, 59, 57, 500);
        panel.countStep();
        QVERIFY(order.isEmpty());
        // Midnight changes hour, minute and second at once, and the events have to come in that
        // order. 3 seconds are now counted.
        now = QTime(0, 0, 0);
        panel.countStep();
        QCOMPARE(order, (QStringList{"hour", "minute", "second"}));
        order.clear();
        // The fourth second reaches the end: the second's event still comes, then the end's, and
        // the panel stops its timer itself.
        now = QTime(0, 0, 1);
        panel.countStep();
        QCOMPARE(order, (QStringList{"second", "end"}));
        QCOMPARE(panel.Elapsed(), 4);
        QVERIFY(!panel.Running());
        QVERIFY(!timer->isActive());
        order.clear();
        now = QTime(0, 0, 9);
        panel.countStep();
        QVERIFY(order.isEmpty());

        // SetElapsed() also moves LastTick() to the present time, even with the panel stopped.
        panel.SetElapsed(2);
        QCOMPARE(panel.Elapsed(), 2);
        QCOMPARE(panel.LastTick(), now);
        panel.Reset();
        QCOMPARE(panel.Elapsed(), 0);
    }

    void drumRollsInTenPaints()
    {
        CountingTimer panel;
        QTime now(10, 0, 0);
        panel.setTimeSource([&now] { return now; });
        panel.show();
        // Qt paints only what is on the screen, so the window has to be exposed before paints are
        // counted.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.setDisplayStyle(tsRevolvingDrum);
        QCOMPARE(panel.PrevText(), QStringLiteral("00:00:00"));
        panel.Start();

        // The count is cleared just before the step, so paints from showing and starting stay out.
        // The ten paints must be done when countStep() returns, as the test does not go back to
        // the event loop before it checks.
        panel.paints = 0;
        now = QTime(10, 0, 1);
        panel.countStep();
        QCOMPARE(panel.paints, 10);
        QCOMPARE(panel.DrumPhase(), 10);
        QCOMPARE(panel.PrevText(), QStringLiteral("00:00:01"));

        // A refresh without a change paints once.
        panel.paints = 0;
        panel.SetElapsed(1);
        QCOMPARE(panel.paints, 1);

        // While running, a format change waits for the next tick.
        panel.paints = 0;
        panel.setDisplayFormat(QStringLiteral("nn:ss"));
        QCOMPARE(panel.paints, 0);
        panel.Stop();
        // The count is cleared again after Stop(), so that just the format change is measured.
        // With the panel stopped, the new text rolls in at once.
        panel.paints = 0;
        panel.setDisplayFormat(QStringLiteral("hh:nn"));
        QCOMPARE(panel.paints, 10);
        QCOMPARE(panel.PrevText(), QStringLiteral("00:00"));
    }

    void timerMediaInstance()
    {
        TLumoCTimer panel;
        // The panel is made with its defaults and then configured: Color() differs from the value
        // in panelDefaults(), while style, format and direction are the same.
        configureTimerMedia(&panel);
        QCOMPARE(panel.objectName(), QStringLiteral("TimerMedia"));
        QCOMPARE(panel.DisplayStyle(), tsText);
        QCOMPARE(panel.DisplayFormat(), QStringLiteral("hh:nn:ss"));
        QCOMPARE(panel.IncrementStyle(), isForward);
        QCOMPARE(panel.endTotal(), 0);
        QCOMPARE(panel.Color(), QColor(0, 0, 0));
        QCOMPARE(panel.FontColor(), QColor(255, 255, 255));
        QCOMPARE(panel.font().pixelSize(), 13);
        QCOMPARE(panel.font().families().value(0), QStringLiteral("Tahoma"));
        QCOMPARE(panel.shownText(), QStringLiteral("00:00:00"));
    }

    void panelDefaults()
    {
        TLumoCTimer panel;
        QCOMPARE(panel.size(), QSize(85, 25));
        QCOMPARE(panel.BorderColor(), QColor(192, 192, 192));
        QCOMPARE(panel.Color(), QColor(192, 192, 192));
        QCOMPARE(panel.BevelInner(), PanelBevel::Lowered);
        QCOMPARE(panel.BevelOuter(), PanelBevel::Raised);
        QCOMPARE(panel.BevelWidth(), 1);
        QCOMPARE(panel.BorderWidth(), 0);
        QCOMPARE(panel.BorderStyle(), PanelBorderStyle::None);
        QCOMPARE(panel.DisplayFormat(), QStringLiteral("hh:nn:ss"));
        QCOMPARE(panel.DisplayStyle(), tsText);
        QCOMPARE(panel.IncrementStyle(), isForward);
        QCOMPARE(panel.Elapsed(), 0);
        QVERIFY(!panel.Running());
        QVERIFY(panel.PrevText().isEmpty());
    }
};

VD_TEST_MAIN(TestClockCounting)
#include "tst_clock_counting.moc"
