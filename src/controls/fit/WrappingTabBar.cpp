/*
 * Lays the tabs of a QTabBar out in rows and replaces the parts of the base class that assume a
 * single row. layoutTabRows() does the geometry without a widget; rowsFor() feeds it the bar's
 * tabs, and painting, hit testing, tooltips, size hints and the accessible tabs all take their
 * rectangles from there. Nothing of the layout is cached, so each call reflects the present
 * captions, font and width. Mouse presses are resolved against the wrapped rectangles and then use
 * the base class's setCurrentIndex(), which keeps the current tab in one place.
 */
#include "controls/fit/WrappingTabBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>
#include <QWindow>

#include <utility>

namespace vd::controls {

// Works in two passes: the first deals the visible tabs into rows, the second stretches and places
// them. Widths 60, 50 and 70 in a bar of 120 give rows {60, 50} and {70}. The first row has 10 to
// spare: its first tab gets 10 * 60 / 110 = 5 and its last the remaining 5, making 65 and 55. The
// second row's only tab grows to 120.
TabRows layoutTabRows(const QList<QSize> &sizes, const QList<bool> &visible, int width,
                      bool rightToLeft)
{
    TabRows out;
    // Hidden tabs are skipped below and keep the empty rectangle made here, so rects stays indexed
    // by tab.
    out.rects.resize(sizes.size());
    width = qMax(1, width);
    // Rows of tab indexes, filled in order.
    QList<QList<int>> rows;
    int used = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        if (!visible.value(i))
            continue;
        // Capping at the bar's width gives an overlong tab a full row; the second pass must apply
        // the same cap for the sums to agree.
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
            // The product is taken in 64 bits so that it cannot overflow an int before the
            // division.
            int add = natural > 0 ? int(qint64(extra) * w0 / natural) : 0;
            // The last tab takes what rounding down left over, so the row ends exactly at the
            // edge.
            if (k == row.size() - 1)
                add = extra - given;
            given += add;
            const int w = w0 + add;
            // x runs from the leading edge in both directions. Right to left, the 65-wide first
            // tab of a 120-wide bar starts at 120 - 0 - 65 = 55.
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

namespace {

// What a screen reader and a magnifier are told of the tabs: each tab where it is painted
// (QTabBar's own accessible tabs report the rectangles of a single row).
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Bound to a position and not to a particular tab: it describes whichever tab stands at that
    // index when asked.
    AccessibleTab(WrappingTabBar *bar, int index) : m_bar(bar), m_index(index) {}

    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    // A tab is not a QObject of its own, which is why AccessibleTabBar has to register these
    // interfaces by hand.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_bar && m_bar->window() ? m_bar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return QString(m_bar->tabText(m_index)).remove(QLatin1Char('&'));
        if (t == QAccessible::Description)
            return m_bar->tabToolTip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_bar->wrappedTabRect(m_index);
        // Accessibility clients expect screen coordinates, while the layout is in the bar's own.
        return r.isEmpty() ? QRect() : QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = m_bar->currentIndex() == m_index;
        // Keyboard focus belongs to the bar as a whole, so the current tab stands for it.
        s.focused = s.selected && m_bar->hasFocus();
        s.invisible = !m_bar->isTabVisible(m_index) || !m_bar->isVisible();
        s.disabled = !m_bar->isTabEnabled(m_index);
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Takes the same route as a left click, and like it leaves disabled tabs alone.
        if (isValid() && name == pressAction() && m_bar->isTabEnabled(m_index))
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Becomes null when the bar is destroyed; isValid() then turns false for a client that still
    // holds this interface.
    QPointer<WrappingTabBar> m_bar;
    int m_index;
};

class AccessibleTabBar : public QAccessibleWidget
{
public:
    explicit AccessibleTabBar(WrappingTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {}
    // The tab interfaces live in Qt's accessibility cache under their ids, so they must be removed
    // from there with the bar's interface.
    ~AccessibleTabBar() override
    {
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }
    WrappingTabBar *bar() const { return static_cast<WrappingTabBar *>(object()); }
    int childCount() const override { return bar()->count(); }
    // Creates a tab's interface on first request and returns the same one afterwards, so clients
    // can compare pointers. Registering hands ownership to Qt; m_tabs keeps only the id.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        auto it = m_tabs.constFind(index);
        if (it != m_tabs.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto *tab = new AccessibleTab(bar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    // Searches only the interfaces that child() has already handed out.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int i = bar()->wrappedTabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return i >= 0 ? child(i) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface *accessibleTabBar(const QString &className, QObject *object)
{
    // Qt asks with each class name up the inheritance chain, so a subclass also arrives here under
    // this name and the cast holds for it.
    if (className == QLatin1String(WrappingTabBar::staticMetaObject.className()))
        return new AccessibleTabBar(static_cast<WrappingTabBar *>(object));
    return nullptr;
}

} // namespace

WrappingTabBar::WrappingTabBar(QWidget *parent) : QTabBar(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleTabBar);
        return true;
    }();
    Q_UNUSED(accessible);
    // The base class's scrolling, eliding and stretching are switched off because the row layout
    // and shownText() take their place.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    // Without tracking, move events come only while a button is held and m_hover would not follow
    // the pointer.
    setMouseTracking(true);
}

int WrappingTabBar::layoutWidth() const
{
    // Inside a tab widget the rows are planned for the width the bar can be given. Its own width()
    // may still be that of the previous layout.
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
        // Hidden tabs still add an entry, which keeps list positions equal to tab indexes.
        sizes << (visible.last() ? tabSizeHint(i) : QSize());
    }
    return layoutTabRows(sizes, visible, width, layoutDirection() == Qt::RightToLeft);
}

QRect WrappingTabBar::wrappedTabRect(int index) const
{
    // value() yields an empty rectangle for an index out of range.
    return rowsFor(width()).rects.value(index);
}

int WrappingTabBar::wrappedTabAt(const QPoint &pos) const
{
    const TabRows rows = rowsFor(width());
    for (int i = 0; i < rows.rects.size(); ++i)
        if (rows.rects[i].contains(pos))
            return i;
    // Reached for the free space beside or below the tabs; callers treat -1 as no tab.
    return -1;
}

int WrappingTabBar::rowCount() const
{
    return rowsFor(width()).rowCount;
}

int WrappingTabBar::textRoom(int index, int width) const
{
    // The tab's natural width less its caption is what padding, icon and the like need. With a
    // hint of 90 and a caption of 60 that is 30, so a tab stretched to 100 has 70 for its text.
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
    // For tabs of 60, 50 and 70 in a tab widget 120 wide, the hint is 180 wide and two rows high.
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
    // Starts from the base class's option and then overrides what depends on the wrapped layout:
    // rectangle, caption, hover and position in the row.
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
        // Tabs with the same top share a row. Of two tabs at 0 and 65, the one at 0 stays leftmost
        // but not rightmost, so it is the beginning left to right and the end right to left.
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
        // Keeps styles from drawing the tab as a neighbour of the selected one.
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        // Inside its own rectangle: styles draw the open tab reaching down to join its
        // page (Fusion fills a strip as high as the tab's bottom edge lies below the
        // bar's top), which on wrapped rows would paint over the tabs of the row below.
        p.save();
        p.setClipRect(option.rect);
        p.drawControl(QStyle::CE_TabBarTab, option);
        p.restore();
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
        // An ignored press travels on to the parent widget.
        event->ignore();
        return;
    }
    const int i = wrappedTabAt(event->position().toPoint());
    // The base handler is not called, since it would look the tab up in its single-row layout;
    // selection and the signal are therefore done here.
    if (i >= 0 && isTabEnabled(i)) {
        setCurrentIndex(i);
        emit tabBarClicked(i);
    }
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const int i = wrappedTabAt(event->position().toPoint());
    // Repaints only when the pointer crosses to another tab or to free space, not on every move.
    if (i != m_hover) {
        m_hover = i;
        update();
    }
    event->accept();
}

// The base class never saw the press, so it is not given the release either.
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
        // A tab's own tooltip wins; the whole caption is the fallback, and only when the tab shows
        // it elided.
        QString tip = i >= 0 ? tabToolTip(i) : QString();
        if (i >= 0 && tip.isEmpty() && shownText(i) != tabText(i))
            tip = tabText(i);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, wrappedTabRect(i));
        // Handled here in full, because the base class would look for the tab in its single row.
        return true;
    }
    return QTabBar::event(event);
}

void WrappingTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    // A changed caption, icon or font can change the number of rows, so the parent layout has to
    // read the size hint again.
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
    // One tab fewer may free a whole row, which the parent layout learns of through
    // updateGeometry().
    QTabBar::tabRemoved(index);
    updateGeometry();
}

WrappingTabWidget::WrappingTabWidget(QWidget *parent) : QTabWidget(parent)
{
    // The bar has to be in place before the first tab is added. The tab widget owns it from here
    // on, and layoutWidth() finds the widget as its parent.
    setTabBar(new WrappingTabBar(this));
}

WrappingTabBar *WrappingTabWidget::wrappingTabBar() const
{
    // The cast relies on the constructor's bar staying in place; setTabBar() is protected, so only
    // a subclass could exchange it.
    return static_cast<WrappingTabBar *>(tabBar());
}

} // namespace vd::controls
