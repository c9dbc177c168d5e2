#include "controls/fit/WrappingTabBar.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>

namespace vd::controls {

TabRows layoutTabRows(const QList<QSize> &sizes, const QList<bool> &visible, int width,
                      bool rightToLeft)
{
    TabRows out;
    out.rects.resize(sizes.size());
    width = qMax(1, width);
    // Rows of tab indexes, filled in order.
    QList<QList<int>> rows;
    int used = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        if (!visible.value(i))
            continue;
        const int w = qMin(sizes[i].width(), width);
        if (rows.isEmpty() || (used + w > width && !rows.last().isEmpty())) {
            rows.append(QList<int>());
            used = 0;
        }
        rows.last().append(i);
        used += w;
    }
    int top = 0;
    for (const QList<int> &row : rows) {
        int natural = 0, height = 0;
        for (int i : row) {
            natural += qMin(sizes[i].width(), width);
            height = qMax(height, sizes[i].height());
        }
        // The room left in the row goes to its tabs in proportion to their widths, so the
        // rows end flush with both edges (a single row that fits keeps its natural widths).
        const int extra = rows.size() > 1 ? qMax(0, width - natural) : 0;
        int x = 0, given = 0;
        for (qsizetype k = 0; k < row.size(); ++k) {
            const int i = row[k];
            const int w0 = qMin(sizes[i].width(), width);
            int add = natural > 0 ? int(qint64(extra) * w0 / natural) : 0;
            if (k == row.size() - 1)
                add = extra - given;
            given += add;
            const int w = w0 + add;
            const int left = rightToLeft ? width - x - w : x;
            out.rects[i] = QRect(left, top, w, height);
            x += w;
        }
        top += height;
    }
    out.rowCount = int(rows.size());
    out.height = top;
    return out;
}

WrappingTabBar::WrappingTabBar(QWidget *parent) : QTabBar(parent)
{
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setMouseTracking(true);
}

int WrappingTabBar::layoutWidth() const
{
    if (auto *tabs = qobject_cast<QTabWidget *>(parentWidget()); tabs && tabs->tabBar() == this)
        return tabs->contentsRect().width();
    return width();
}

TabRows WrappingTabBar::rowsFor(int width) const
{
    QList<QSize> sizes;
    QList<bool> visible;
    for (int i = 0; i < count(); ++i) {
        visible << isTabVisible(i);
        sizes << (visible.last() ? tabSizeHint(i) : QSize());
    }
    return layoutTabRows(sizes, visible, width, layoutDirection() == Qt::RightToLeft);
}

QRect WrappingTabBar::wrappedTabRect(int index) const
{
    return rowsFor(width()).rects.value(index);
}

int WrappingTabBar::wrappedTabAt(const QPoint &pos) const
{
    const TabRows rows = rowsFor(width());
    for (int i = 0; i < rows.rects.size(); ++i)
        if (rows.rects[i].contains(pos))
            return i;
    return -1;
}

int WrappingTabBar::rowCount() const
{
    return rowsFor(width()).rowCount;
}

int WrappingTabBar::textRoom(int index, int width) const
{
    const int chrome = tabSizeHint(index).width() - fontMetrics().horizontalAdvance(tabText(index));
    return width - qMax(0, chrome);
}

QString WrappingTabBar::shownText(int index) const
{
    const QString caption = tabText(index);
    const int room = textRoom(index, wrappedTabRect(index).width());
    if (fontMetrics().horizontalAdvance(caption) <= room)
        return caption;
    return fontMetrics().elidedText(caption, Qt::ElideRight, qMax(0, room));
}

QSize WrappingTabBar::sizeHint() const
{
    // As wide as all the tabs in one row, so that the tab widget gives the bar its whole
    // width; as high as the rows at that width.
    int natural = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            natural += tabSizeHint(i).width();
    const TabRows rows = rowsFor(layoutWidth());
    return {natural, qMax(rows.height, QTabBar::minimumSizeHint().height())};
}

QSize WrappingTabBar::minimumSizeHint() const
{
    // Any width will do: the tabs wrap, and a caption wider than the bar is elided.
    const int narrow = fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4;
    return {narrow, sizeHint().height()};
}

void WrappingTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    const TabRows rows = rowsFor(width());
    auto draw = [&](int i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.rect = rows.rects[i];
        option.text = shownText(i);
        if (i == m_hover && isTabEnabled(i))
            option.state |= QStyle::State_MouseOver;
        else
            option.state &= ~QStyle::State_MouseOver;
        // Where the tab stands in its row, for the styles that round the row's ends.
        bool leftmost = true, rightmost = true;
        for (int j = 0; j < rows.rects.size(); ++j) {
            if (j == i || rows.rects[j].isEmpty() || rows.rects[j].top() != option.rect.top())
                continue;
            leftmost = leftmost && rows.rects[j].left() > option.rect.left();
            rightmost = rightmost && rows.rects[j].left() < option.rect.left();
        }
        const bool first = layoutDirection() == Qt::RightToLeft ? rightmost : leftmost;
        const bool last = layoutDirection() == Qt::RightToLeft ? leftmost : rightmost;
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        p.drawControl(QStyle::CE_TabBarTab, option);
    };
    // The current tab last, over its neighbours' edges, as a plain tab bar draws it.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex() && !rows.rects.value(i).isEmpty())
            draw(i);
    if (currentIndex() >= 0 && !rows.rects.value(currentIndex()).isEmpty())
        draw(currentIndex());
}

void WrappingTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int i = wrappedTabAt(event->position().toPoint());
    if (i >= 0 && isTabEnabled(i)) {
        setCurrentIndex(i);
        emit tabBarClicked(i);
    }
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const int i = wrappedTabAt(event->position().toPoint());
    if (i != m_hover) {
        m_hover = i;
        update();
    }
    event->accept();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void WrappingTabBar::leaveEvent(QEvent *event)
{
    m_hover = -1;
    update();
    QTabBar::leaveEvent(event);
}

bool WrappingTabBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int i = wrappedTabAt(help->pos());
        QString tip = i >= 0 ? tabToolTip(i) : QString();
        if (i >= 0 && tip.isEmpty() && shownText(i) != tabText(i))
            tip = tabText(i);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, wrappedTabRect(i));
        return true;
    }
    return QTabBar::event(event);
}

void WrappingTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    updateGeometry();
    update();
}

void WrappingTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    updateGeometry();
}

void WrappingTabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    updateGeometry();
}

WrappingTabWidget::WrappingTabWidget(QWidget *parent) : QTabWidget(parent)
{
    setTabBar(new WrappingTabBar(this));
}

WrappingTabBar *WrappingTabWidget::wrappingTabBar() const
{
    return static_cast<WrappingTabBar *>(tabBar());
}

} // namespace vd::controls
