#pragma once

#include <QList>
#include <QRect>
#include <QTabBar>
#include <QTabWidget>

namespace vd::controls {

// Where the tabs of a bar lie when they wrap onto as many rows as `width` needs: each tab
// at its own width, rows filled in reading order from the leading edge, each row then
// stretched to the whole width. A tab wider than the bar gets a row of its own, as wide as
// the bar. Hidden tabs get an empty rectangle.
struct TabRows
{
    QList<QRect> rects; // per tab index
    int rowCount = 0;
    int height = 0;
};
TabRows layoutTabRows(const QList<QSize> &sizes, const QList<bool> &visible, int width,
                      bool rightToLeft);

// A tab bar that shows every tab with its whole caption: the tabs wrap onto further rows
// instead of scrolling behind arrows. Only a caption wider than the whole bar is elided;
// its tab then shows the whole caption as its tooltip (the accessible name is always the
// whole caption). Keys, focus and the current tab are QTabBar's own.
class WrappingTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit WrappingTabBar(QWidget *parent = nullptr);

    // The rectangle the tab is painted in; empty for a hidden tab.
    QRect wrappedTabRect(int index) const;
    int wrappedTabAt(const QPoint &pos) const;
    int rowCount() const;
    // The caption as the tab shows it (elided only when it cannot fit).
    QString shownText(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void tabLayoutChange() override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    TabRows rowsFor(int width) const;
    // The width the rows are laid out for: the tab widget's, when the bar is its bar.
    int layoutWidth() const;
    // The caption's room in a tab of `width`.
    int textRoom(int index, int width) const;
    int m_hover = -1;
};

// A QTabWidget whose tabs wrap (WrappingTabBar): the rows its width needs, the pages below.
class WrappingTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit WrappingTabWidget(QWidget *parent = nullptr);
    WrappingTabBar *wrappingTabBar() const;
};

} // namespace vd::controls
