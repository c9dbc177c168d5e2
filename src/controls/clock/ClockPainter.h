#pragma once

#include "controls/clock/ClockCounter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace vd::controls {

// The panel's bevels, as a panel has them: none, lowered (shadow at the top left),
// raised, or space (drawn like raised).
enum class PanelBevel { None, Lowered, Raised, Space };
enum class PanelBorderStyle { None, Single };

// Everything about the look of a clock panel that painting needs.
struct ClockLook
{
    QColor color = QColor(192, 192, 192);
    QColor borderColor = QColor(192, 192, 192);
    QColor fontColor = QColor(0, 0, 0);
    QFont font;
    PanelBevel bevelInner = PanelBevel::Lowered;
    PanelBevel bevelOuter = PanelBevel::Raised;
    int bevelWidth = 1;
    int borderWidth = 0;
    PanelBorderStyle borderStyle = PanelBorderStyle::None;
};

// What the panel shows at this moment.
struct ClockFace
{
    TLumoCTimerStyle style = tsText;
    QString text;     // the shown text
    QString prevText; // the drum's text before the change being animated
    int drumPhase = 10;
    TdxfIncrementStyle increment = isForward;
    int elapsed = 0;
    int endTotal = 0;
    bool running = false;
};

// The colour k/n of the way from c1 to c2, each channel truncated after a
// floating-point computation. n = 0 gives c1.
QColor Blend(const QColor &c1, const QColor &c2, int n, int k);

// Nearest integer, halves to the even neighbour.
int roundHalfEven(double value);

// The client rectangle less the bevels and borders, where the indicator and the drum go.
QRect clockInnerRect(const QRect &client, const ClockLook &look);

// Paints a whole panel of the given client size into the top-left corner of 'target',
// which may be larger (the shared canvas). Nothing outside that corner is touched. An
// image that is not 32-bit RGB is converted to it first.
void paintClock(QImage &target, QSize size, const ClockLook &look, const ClockFace &face);

// The one offscreen image that every clock panel paints through. It grows to the
// largest panel painted so far and never shrinks, so a steady display allocates
// nothing per paint.
class ClockCanvas
{
public:
    static QImage &prepare(QSize atLeast);
    static QSize size();
};

} // namespace vd::controls
