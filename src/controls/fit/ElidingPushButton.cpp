/*
 * Lets a button shrink below its caption and paints an elided caption when it does. shownText()
 * measures the room at the present width, and both painting and the tooltip follow from it.
 */
#include "controls/fit/ElidingPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vd::controls {

ElidingPushButton::ElidingPushButton(QWidget *parent) : QPushButton(parent)
{
    // Narrower than its caption when its row has no more room.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

QSize ElidingPushButton::minimumSizeHint() const
{
    const QSize full = QPushButton::minimumSizeHint();
    const int caption = fontMetrics().horizontalAdvance(text());
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3;
    // Swaps the caption's share of the width for at most three ellipses: with a hint of 100, a
    // caption of 70 and an ellipsis of 10, the minimum is 30 + 30 = 60.
    return {qMax(0, full.width() - caption) + qMin(caption, ellipsis), full.height()};
}

QString ElidingPushButton::shownText() const
{
    const QString caption = text();
    // What the style adds around the caption, such as margins and an icon.
    const int chrome = QPushButton::sizeHint().width() - fontMetrics().horizontalAdvance(caption);
    const int room = width() - qMax(0, chrome);
    if (fontMetrics().horizontalAdvance(caption) <= room)
        return caption;
    return fontMetrics().elidedText(caption, Qt::ElideRight, qMax(0, room));
}

void ElidingPushButton::updateToolTip()
{
    const bool elided = shownText() != text();
    if (elided && (toolTip().isEmpty() || m_toolTipIsCaption)) {
        if (toolTip() != text())
            setToolTip(text());
        m_toolTipIsCaption = true;
    } else if (!elided && m_toolTipIsCaption) {
        setToolTip(QString());
        m_toolTipIsCaption = false;
    }
}

void ElidingPushButton::paintEvent(QPaintEvent *)
{
    // A new caption or font repaints without a resize, so the tooltip is checked here too.
    updateToolTip();
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    p.drawControl(QStyle::CE_PushButton, option);
}

void ElidingPushButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    updateToolTip();
}

} // namespace vd::controls
