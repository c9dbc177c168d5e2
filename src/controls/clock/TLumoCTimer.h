#pragma once

#include "controls/clock/ClockCounter.h"
#include "controls/clock/ClockPainter.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace vd::controls {

// A panel that counts seconds while something plays and shows the count as a time of
// day: as text, as a seven-segment display, as a revolving number drum or as an
// hourglass that empties towards an end time. It counts from wall-clock ticks every
// 250 ms, so a busy moment costs no seconds; the clock it reads can be replaced.
class TLumoCTimer : public QWidget
{
    Q_OBJECT
public:
    using TimeSource = std::function<QTime()>;

    explicit TLumoCTimer(QWidget *parent = nullptr);
    ~TLumoCTimer() override;

    QColor BorderColor() const { return m_look.borderColor; }
    void setBorderColor(const QColor &color);
    QString DisplayFormat() const { return m_counter.DisplayFormat(); }
    void setDisplayFormat(const QString &format);
    // The end time's parts; an assignment that makes a total outside 0..86399 seconds
    // is ignored. A total of 0 means no end time.
    int EndHour() const { return m_counter.EndHour(); }
    void setEndHour(int hours);
    int EndMin() const { return m_counter.EndMin(); }
    void setEndMin(int minutes);
    int EndSec() const { return m_counter.EndSec(); }
    void setEndSec(int seconds);
    int endTotal() const { return m_counter.endTotal(); }
    TLumoCTimerStyle DisplayStyle() const { return m_counter.DisplayStyle(); }
    void setDisplayStyle(TLumoCTimerStyle style);
    TdxfIncrementStyle IncrementStyle() const { return m_counter.IncrementStyle(); }
    void setIncrementStyle(TdxfIncrementStyle style);

    // The panel's appearance.
    QColor Color() const { return m_look.color; }
    void setColor(const QColor &color);
    // The text and segment colour.
    QColor FontColor() const { return m_look.fontColor; }
    void setFontColor(const QColor &color);
    PanelBevel BevelInner() const { return m_look.bevelInner; }
    void setBevelInner(PanelBevel bevel);
    PanelBevel BevelOuter() const { return m_look.bevelOuter; }
    void setBevelOuter(PanelBevel bevel);
    int BevelWidth() const { return m_look.bevelWidth; }
    void setBevelWidth(int width);
    int BorderWidth() const { return m_look.borderWidth; }
    void setBorderWidth(int width);
    // A single border is a one-pixel frame outside the painted area.
    PanelBorderStyle BorderStyle() const { return m_look.borderStyle; }
    void setBorderStyle(PanelBorderStyle style);

    void Start();
    void Stop();
    void Reset();
    void SetElapsed(int seconds);

    int Elapsed() const { return m_counter.Elapsed(); }
    bool Running() const { return m_counter.Running(); }
    QTime LastTick() const { return m_counter.LastTick(); }
    QString PrevText() const { return m_prevText; }
    int DrumPhase() const { return m_drumPhase; }
    QString shownText() const { return m_counter.shownText(); }

    // Where the time of day comes from; the system clock unless replaced.
    void setTimeSource(TimeSource source);
    // The counting step that the 250 ms timer runs.
    void countStep();

    // What a paint of the panel uses right now.
    ClockLook look() const;
    ClockFace face() const;

    QSize sizeHint() const override { return {85, 25}; }

signals:
    // Raised by a counting step when the wall clock's hour, minute or second differs
    // from that of the previous step.
    void OnHourChange(vd::controls::TLumoCTimer *sender);
    void OnMinuteChange(vd::controls::TLumoCTimer *sender);
    void OnSecondChange(vd::controls::TLumoCTimer *sender);
    // Raised once when the count reaches the end time; the panel has stopped by then.
    void OnEndOfTime(vd::controls::TLumoCTimer *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QTime now() const;
    // Plain styles repaint later; the drum rolls to a new text in ten immediate paints.
    void refresh();
    void refreshUnlessRunning();

    ClockCounter m_counter;
    ClockLook m_look;
    QString m_prevText;
    int m_drumPhase = 10;
    QTimer m_timer;
    TimeSource m_timeSource;
};

} // namespace vd::controls
