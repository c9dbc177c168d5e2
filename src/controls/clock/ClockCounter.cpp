#include "controls/clock/ClockCounter.h"

#include "controls/clock/DateTimeFormat.h"

#include <algorithm>
#include <limits>

namespace vd::controls {

namespace {
int secondOfDay(QTime t)
{
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0;
}
} // namespace

bool ClockCounter::setEnd(int hours, int minutes, int seconds)
{
    // In 64 bits: absurd inputs must be refused, not wrap into the valid range.
    const long long total = hours * 3600LL + minutes * 60LL + seconds;
    if (total < 0 || total > kMaxEndTotal)
        return false;
    m_endHour = hours;
    m_endMin = minutes;
    m_endSec = seconds;
    if (total == 0) {
        m_incrementStyle = isForward;
        if (m_displayStyle == tsHourGlass)
            m_displayStyle = tsText;
    }
    return true;
}

bool ClockCounter::setDisplayStyle(TLumoCTimerStyle style)
{
    if (style == tsHourGlass && endTotal() <= 0)
        return false;
    m_displayStyle = style;
    return true;
}

void ClockCounter::setIncrementStyle(TdxfIncrementStyle style)
{
    m_incrementStyle = endTotal() <= 0 ? isForward : style;
}

void ClockCounter::Start(QTime now)
{
    // A countdown that has run out starts again from its full time. (A tick that
    // jumped past the end, after the program was busy, counts as run out as well.)
    if (endTotal() > 0 && m_elapsed >= endTotal())
        m_elapsed = 0;
    m_running = true;
    m_lastTick = now;
}

void ClockCounter::Reset(QTime now)
{
    m_elapsed = 0;
    m_lastTick = now;
}

void ClockCounter::SetElapsed(int seconds, QTime now)
{
    m_elapsed = std::max(0, seconds);
    m_lastTick = now;
}

ClockCounter::Step ClockCounter::tick(QTime now)
{
    Step step;
    if (!m_running)
        return step;
    int delta = secondOfDay(now) - secondOfDay(m_lastTick);
    if (delta < 0)
        delta += kSecondsPerDay; // midnight passed
    if (delta == 0)
        return step;

    const QTime previous = m_lastTick;
    m_lastTick = now;
    // Saturate rather than overflow for a count left running for decades.
    m_elapsed = m_elapsed > std::numeric_limits<int>::max() - delta
                    ? std::numeric_limits<int>::max()
                    : m_elapsed + delta;
    step.counted = true;
    // Wall-clock changes between the two ticks, not changes of the counted value.
    step.hourChanged = now.hour() != previous.hour();
    step.minuteChanged = now.minute() != previous.minute();
    step.secondChanged = now.second() != previous.second();
    if (endTotal() >= 1 && m_elapsed >= endTotal()) {
        m_running = false;
        step.ended = true;
    }
    return step;
}

int ClockCounter::shownSeconds() const
{
    const int v = m_incrementStyle == isBack ? endTotal() - m_elapsed : m_elapsed;
    // A countdown past its end shows zero rather than a negative time.
    return std::max(0, v);
}

QString ClockCounter::shownText() const
{
    const int v = shownSeconds() % kSecondsPerDay;
    const QTime time(v / 3600, v % 3600 / 60, v % 3600 % 60);
    return formatDateTime(m_displayFormat, dayZero(), time);
}

} // namespace vd::controls
