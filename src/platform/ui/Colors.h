#pragma once

#include <QColor>

class QWidget;

namespace vd::ui {

// A stored colour put on a control the way the original's Color property painted it:
// the control fills its own background, and text areas and lists take it as their base.
// With buttonsToo, push buttons and check boxes inside take it as their face as well.
void paintBackground(QWidget *w, const QColor &color, bool buttonsToo = false);

// A stored font colour: labels, text areas and buttons write in it.
void paintText(QWidget *w, const QColor &color, bool buttonsToo = false);

} // namespace vd::ui
