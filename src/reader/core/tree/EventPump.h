#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vd::reader {

// Lets pending window messages run during long work at a bounded rate (about every
// 16 ms), never once per item: call tick() after every item.
class EventPump
{
public:
    explicit EventPump(int intervalMs = 16) : m_interval(intervalMs) { m_clock.start(); }

    void tick()
    {
        // Reading the clock costs little, but not nothing: look at it every 64 items.
        if ((++m_items & 63) != 0)
            return;
        if (m_clock.elapsed() < m_interval)
            return;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        ++m_pumps;
        m_clock.restart();
    }
    int pumps() const { return m_pumps; }

private:
    QElapsedTimer m_clock;
    int m_interval;
    unsigned m_items = 0;
    int m_pumps = 0;
};

} // namespace vd::reader
