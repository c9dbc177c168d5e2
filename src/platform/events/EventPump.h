#pragma once

#include <QElapsedTimer>

#include <functional>

namespace vd::events {

// Lets pending events run during long work on the interface thread, at a bounded rate:
// call tick() after every item, and the pending events run once the interval (about a
// display frame) has passed since they last ran, never once per item. Timers, repaints
// and the cancel button keep working without a worker thread, and a fast loop does not
// pay for an event round per item.
//
// What "running the pending events" means is the pump's action: by default the
// application's processEvents (nothing when there is no application object); a window
// that also shows progress, or a test that counts, sets its own.
class EventPump
{
public:
    static constexpr int kIntervalMs = 16;

    using Action = std::function<void()>;
    // Nanoseconds since any fixed point; the default is a monotonic clock started with the
    // pump. Tests give their own to drive time item by item.
    using Clock = std::function<qint64()>;

    EventPump();
    explicit EventPump(Action action, int intervalMs = kIntervalMs);

    void setAction(Action action) { m_action = std::move(action); }
    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    // Reads the clock only every `items` ticks, for loops whose items cost less than the
    // clock read itself (tens of nanoseconds); 1, the default, reads it on every tick.
    void setClockStride(unsigned items) { m_stride = items ? items : 1; }
    void setClock(Clock clock);

    // The interval starts now: call it where a long job starts, so that its first items
    // do not pay for the time spent before it.
    void restart();
    // After every item: runs the action when the interval has passed.
    void tick();
    // Runs the action now and starts the interval again (the end of a phase that the
    // user should see at once, such as a progress text that changed).
    void pumpNow();

    // How often the action has run.
    int pumps() const { return m_pumps; }

    // The default action: the application's pending events, when there is an application.
    static void processPendingEvents();

private:
    qint64 now() const { return m_clock ? m_clock() : m_elapsed.nsecsElapsed(); }

    Action m_action;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    qint64 m_last = 0; // when the interval began, in the clock's nanoseconds
    int m_interval = kIntervalMs;
    unsigned m_stride = 1;
    unsigned m_items = 0;
    int m_pumps = 0;
};

// Runs the application's events while `condition` holds, sleeping in the event loop
// (not on a timer) between them: what can end the wait is itself an event (a timer, a
// signal's notifier, a process that finished), so the condition is read again after
// each. Returns at once without an application or while it is closing down.
void processEventsWhile(const std::function<bool()> &condition);

} // namespace vd::events
