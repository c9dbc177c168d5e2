/*
 * Counts seconds in a small panel and shows the count in one of several styles. A 250 ms QTimer
 * calls countStep(), which hands the current time to m_counter; a counted step goes through
 * refresh() to a paint and then to the signals. Setters change either m_counter, the counting
 * state, or m_look, the appearance. At paint time look() and face() bundle both into plain values
 * for paintClock(), which draws on an image that is then copied to the widget.
 */
#include "controls/clock/TLumoCTimer.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

namespace vd::controls {

namespace {

// A screen reader reads the clock by its name and the time it shows.
class AccessibleClock : public QAccessibleWidget
{
public:
    explicit AccessibleClock(TLumoCTimer *clock) : QAccessibleWidget(clock, QAccessible::Clock) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<const TLumoCTimer *>(widget())->shownText();
        return QAccessibleWidget::text(t);
    }
};

// Returning null for any other object lets Qt go on to its other accessibility factories.
QAccessibleInterface *clockAccessibility(const QString &, QObject *object)
{
    if (auto *clock = qobject_cast<TLumoCTimer *>(object))
        return new AccessibleClock(clock);
    return nullptr;
}

} // namespace

TLumoCTimer::TLumoCTimer(QWidget *parent) : QWidget(parent), m_timer(this)
{
    // The static's initializer runs once per process, so the first clock installs the factory for
    // all of them.
    static const bool accessible = [] {
        QAccessible::installFactory(clockAccessibility);
        return true;
    }();
    Q_UNUSED(accessible);
    // Qt no longer erases the background, so paintEvent() has to cover the panel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(85, 25);
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &TLumoCTimer::countStep);
}

TLumoCTimer::~TLumoCTimer() = default;

QTime TLumoCTimer::now() const
{
    // An empty m_timeSource means the system clock, so setTimeSource({}) goes back to it.
    return m_timeSource ? m_timeSource() : QTime::currentTime();
}

void TLumoCTimer::setTimeSource(TimeSource source)
{
    m_timeSource = std::move(source);
}

void TLumoCTimer::refresh()
{
    if (DisplayStyle() != tsRevolvingDrum) {
        update();
        return;
    }
    const QString text = shownText();
    if (m_prevText != text) {
        // repaint() paints before it returns, whereas update() calls would merge into a single
        // paint and the roll would not be seen. The loop leaves the phase at 10, the settled
        // state.
        for (int phase = 1; phase <= 10; ++phase) {
            m_drumPhase = phase;
            repaint();
        }
    } else {
        m_drumPhase = 10;
        repaint();
    }
    // Stored only after the roll, because face() passes m_prevText to each of the ten paints as
    // the text being rolled away.
    m_prevText = text;
}

void TLumoCTimer::refreshUnlessRunning()
{
    // A running panel shows the change on its next tick.
    if (!Running())
        refresh();
}

void TLumoCTimer::setBorderColor(const QColor &color)
{
    if (color == m_look.borderColor)
        return;
    m_look.borderColor = color;
    refreshUnlessRunning();
}

void TLumoCTimer::setDisplayFormat(const QString &format)
{
    m_counter.setDisplayFormat(format);
    refreshUnlessRunning();
}

void TLumoCTimer::setEndHour(int hours)
{
    if (m_counter.setEndHour(hours))
        refreshUnlessRunning();
}

void TLumoCTimer::setEndMin(int minutes)
{
    if (m_counter.setEndMin(minutes))
        refreshUnlessRunning();
}

void TLumoCTimer::setEndSec(int seconds)
{
    if (m_counter.setEndSec(seconds))
        refreshUnlessRunning();
}

// Unlike the other counter settings, a new style is shown at once even while the clock runs.
void TLumoCTimer::setDisplayStyle(TLumoCTimerStyle style)
{
    if (m_counter.setDisplayStyle(style))
        refresh();
}

void TLumoCTimer::setIncrementStyle(TdxfIncrementStyle style)
{
    m_counter.setIncrementStyle(style);
    refreshUnlessRunning();
}

void TLumoCTimer::setColor(const QColor &color)
{
    m_look.color = color;
    // A plain update() keeps the drum phase as it is, so a change of colour does not roll the
    // drum.
    update();
}

void TLumoCTimer::setFontColor(const QColor &color)
{
    m_look.fontColor = color;
    update();
}

void TLumoCTimer::setBevelInner(PanelBevel bevel)
{
    m_look.bevelInner = bevel;
    update();
}

void TLumoCTimer::setBevelOuter(PanelBevel bevel)
{
    m_look.bevelOuter = bevel;
    update();
}

void TLumoCTimer::setBevelWidth(int width)
{
    m_look.bevelWidth = std::max(1, width);
    update();
}

void TLumoCTimer::setBorderWidth(int width)
{
    m_look.borderWidth = std::max(0, width);
    update();
}

void TLumoCTimer::setBorderStyle(PanelBorderStyle style)
{
    m_look.borderStyle = style;
    update();
}

void TLumoCTimer::Start()
{
    m_counter.Start(now());
    m_timer.start();
    refresh();
}

void TLumoCTimer::Stop()
{
    m_counter.Stop();
    m_timer.stop();
    update();
}

void TLumoCTimer::Reset()
{
    m_counter.Reset(now());
    refresh();
}

void TLumoCTimer::SetElapsed(int seconds)
{
    m_counter.SetElapsed(seconds, now());
    refresh();
}

void TLumoCTimer::countStep()
{
    const ClockCounter::Step step = m_counter.tick(now());
    if (!step.counted)
        return;
    refresh();
    if (step.hourChanged)
        emit OnHourChange(this);
    if (step.minuteChanged)
        emit OnMinuteChange(this);
    if (step.secondChanged)
        emit OnSecondChange(this);
    // Stopping comes before the signal, so a slot that calls Start() again is not undone here.
    if (step.ended) {
        Stop();
        emit OnEndOfTime(this);
    }
}

ClockLook TLumoCTimer::look() const
{
    // The font stays with the widget and is copied in for each paint, so changeEvent() only has to
    // ask for a repaint.
    ClockLook look = m_look;
    look.font = font();
    return look;
}

ClockFace TLumoCTimer::face() const
{
    ClockFace face;
    face.style = DisplayStyle();
    face.text = shownText();
    face.prevText = m_prevText;
    face.drumPhase = m_drumPhase;
    face.increment = IncrementStyle();
    face.elapsed = Elapsed();
    face.endTotal = endTotal();
    face.running = Running();
    return face;
}

void TLumoCTimer::paintEvent(QPaintEvent *)
{
    const bool single = m_look.borderStyle == PanelBorderStyle::Single;
    const QPoint origin = single ? QPoint(1, 1) : QPoint(0, 0);
    // The frame takes one pixel on each side: an 85x25 panel leaves 83x23 for the clock, drawn
    // from (1, 1).
    const QSize client = single ? size() - QSize(2, 2) : size();
    QPainter painter(this);
    if (!client.isEmpty()) {
        QImage &canvas = ClockCanvas::prepare(client);
        // Fonts given in points come out as on screen.
        canvas.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        // Dots per inch become dots per metre: 96 / 0.0254 rounds to 3780.
        canvas.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
        paintClock(canvas, client, look(), face());
        painter.drawImage(origin, canvas, QRect(QPoint(0, 0), client));
    }
    if (single) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // hence the -1.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TLumoCTimer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace vd::controls
