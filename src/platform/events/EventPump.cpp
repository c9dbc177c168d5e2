/*
 * Limits how often an action runs inside a busy loop: tick() compares the clock with m_last, and
 * pumpNow() runs the action and moves m_last on.
 */
#include "platform/events/EventPump.h"

#include <QCoreApplication>

namespace vd::events {

EventPump::EventPump() : EventPump(Action{}) {}

EventPump::EventPump(Action action, int intervalMs)
    : m_action(std::move(action)), m_interval(intervalMs)
{
    m_elapsed.start();
}

void EventPump::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // Readings of two clocks cannot be compared, so the interval restarts on the new one.
    m_last = now();
}

void EventPump::restart()
{
    m_items = 0;
    m_last = now();
}

void EventPump::tick()
{
    // With a stride of 4, ticks 1 to 3 return here and tick 4 reads the clock.
    if (m_stride > 1 && ++m_items % m_stride != 0)
        return;
    if (now() - m_last < qint64(m_interval) * 1000000)
        return;
    pumpNow();
}

void EventPump::pumpNow()
{
    if (m_action)
        m_action();
    else
        processPendingEvents();
    ++m_pumps;
    // Read after the action, so its own running time does not count towards the interval.
    m_last = now();
}

void EventPump::processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void processEventsWhile(const std::function<bool()> &condition)
{
    while (QCoreApplication::instance() && !QCoreApplication::closingDown() && condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace vd::events
