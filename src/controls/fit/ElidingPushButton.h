#pragma once

#include <QPushButton>

namespace vd::controls {

// A push button that may be narrower than its caption: it shows the whole caption where
// there is room and elides it only where there is not, with the whole caption as its
// tooltip then. Its accessible name stays the whole caption.
class ElidingPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ElidingPushButton(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The caption as painted at the button's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();
    // The tooltip is ours while it carries the elided caption; a tooltip set from outside
    // is left alone.
    bool m_toolTipIsCaption = false;
};

} // namespace vd::controls
