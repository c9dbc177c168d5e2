/*
 * Gives a time label an accessible interface that reports the shown text as its value. The
 * constructor installs the factory once, and Qt then calls it when an object's interface is
 * wanted.
 */
#include "controls/clock/TimeLabel.h"

#include <QAccessibleWidget>

namespace vd::controls {

namespace {

class AccessibleTimeLabel : public QAccessibleWidget
{
public:
    explicit AccessibleTimeLabel(TimeLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}
    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const TimeLabel *>(widget());
        if (t == QAccessible::Value)
            return label->text();
        // Without a name of its own, the time is its name as well.
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        // A name set on the label, and all other kinds of text, come from the base class.
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *timeLabelAccessibility(const QString &, QObject *object)
{
    // A plain QLabel fails this cast, so it keeps Qt's own interface.
    if (auto *label = qobject_cast<TimeLabel *>(object))
        return new AccessibleTimeLabel(label);
    return nullptr;
}

} // namespace

TimeLabel::TimeLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(timeLabelAccessibility);
        return true;
    }();
    Q_UNUSED(accessible);
}

} // namespace vd::controls
