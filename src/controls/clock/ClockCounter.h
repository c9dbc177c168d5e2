#pragma once

#include <QString>
#include <QTime>

namespace vd::controls {

// How the clock panel draws its count.
enum TLumoCTimerStyle { tsText, tsIndicator, tsRevolvingDrum, tsHourGlass };
// Whether it shows the time counted so far or the time left to the end time.
enum TdxfIncrementStyle { isForward, isBack };

// The counting and the settings rules of the clock panel, without the widget: seconds
// counted from wall-clock ticks, the end time, and the invariants that tie the end
// time to the count direction and the hourglass style. Times of day come in as values,
// so a caller decides where the clock comes from.
class ClockCounter
{
public:
    static constexpr int kSecondsPerDay = 86400;
    static constexpr int kMaxEndTotal = kSecondsPerDay - 1;

    // What one counting step did.
    struct Step
    {
        bool counted = false; // the count moved (the panel must be refreshed)
        bool hourChanged = false;
        bool minuteChanged = false;
        bool secondChanged = false;
        bool ended = false; // the end time was reached: the counter has stopped
    };

    int EndHour() const { return m_endHour; }
    int EndMin() const { return m_endMin; }
    int EndSec() const { return m_endSec; }
    // The setters keep it within 0..86399 (the parts alone may be odd, such as 90
    // minutes with 0 hours).
    int endTotal() const { return int(m_endHour * 3600LL + m_endMin * 60LL + m_endSec); }

    // Each end-time setter is refused (returns false, nothing changes) when the end
    // total it would make lies outside 0..86399. An end total of 0 means no end time:
    // the count then runs forward and the hourglass gives way to plain text.
    bool setEndHour(int hours) { return setEnd(hours, m_endMin, m_endSec); }
    bool setEndMin(int minutes) { return setEnd(m_endHour, minutes, m_endSec); }
    bool setEndSec(int seconds) { return setEnd(m_endHour, m_endMin, seconds); }

    TLumoCTimerStyle DisplayStyle() const { return m_displayStyle; }
    // The hourglass needs an end time; without one the call is refused.
    bool setDisplayStyle(TLumoCTimerStyle style);

    TdxfIncrementStyle IncrementStyle() const { return m_incrementStyle; }
    // Counting back needs an end time; without one the count stays forward.
    void setIncrementStyle(TdxfIncrementStyle style);

    QString DisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    int Elapsed() const { return m_elapsed; }
    bool Running() const { return m_running; }
    QTime LastTick() const { return m_lastTick; }

    void Start(QTime now);
    void Stop() { m_running = false; }
    void Reset(QTime now);
    void SetElapsed(int seconds, QTime now);

    // One counting step at wall-clock time 'now'. A stopped counter does nothing.
    Step tick(QTime now);

    // The value shown: the seconds counted, or the seconds left when counting back.
    int shownSeconds() const;
    // The shown value as a time of day formatted with DisplayFormat.
    QString shownText() const;

private:
    bool setEnd(int hours, int minutes, int seconds);

    int m_endHour = 0;
    int m_endMin = 0;
    int m_endSec = 0;
    TLumoCTimerStyle m_displayStyle = tsText;
    TdxfIncrementStyle m_incrementStyle = isForward;
    QString m_displayFormat = QStringLiteral("hh:nn:ss");
    int m_elapsed = 0;
    bool m_running = false;
    QTime m_lastTick = QTime(0, 0);
};

} // namespace vd::controls
