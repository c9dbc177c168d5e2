/*
 * Colours a widget through its palette, background and text separately. Each function starts from
 * the widget's current palette, so the roles it does not set are kept.
 */
#include "platform/ui/Colors.h"

#include <QPalette>
#include <QWidget>

namespace vd::ui {

void paintBackground(QWidget *w, const QColor &color, bool buttonsToo)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    if (buttonsToo)
        p.setColor(QPalette::Button, color);
    w->setPalette(p);
    // Without this a plain child widget does not fill itself with the Window colour.
    w->setAutoFillBackground(true);
}

void paintText(QWidget *w, const QColor &color, bool buttonsToo)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    if (buttonsToo)
        p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

} // namespace vd::ui
