#pragma once

#include <QAccessible>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace vd::controls {

// A picture control that reports the pointer entering and leaving it, besides the usual
// picture behaviour: stretch, centre, proportional fitting, auto size, transparency and
// click and mouse-button events. The reader's skin images and the CD launcher's hover
// buttons are this control.
class TLumoImageEx : public QWidget
{
    Q_OBJECT
public:
    explicit TLumoImageEx(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    void setPicture(const QImage &picture);
    // Loads the picture from a file; false (and an empty picture) when it cannot be read.
    bool loadPicture(const QString &path);
    const QPixmap &Picture() const { return m_picture; }

    // Fill the control with the picture (otherwise it is drawn at its own size).
    void setStretch(bool on);
    bool Stretch() const { return m_stretch; }
    // With Stretch: keep the picture's aspect ratio.
    void setProportional(bool on);
    bool Proportional() const { return m_proportional; }
    // Without Stretch: centre the picture instead of placing it at the top left.
    void setCenter(bool on);
    bool Center() const { return m_center; }
    // The control takes the picture's size whenever the picture changes.
    void setAutoSize(bool on);
    bool AutoSize() const { return m_autoSize; }
    // Pixels of the picture's transparent colour (its bottom-left pixel, as bitmaps
    // have it) are not drawn; a picture with an alpha channel keeps its own.
    void setTransparent(bool on);
    bool Transparent() const { return m_transparent; }

    QSize sizeHint() const override;

    // The key that runs what the image does, shown after its hint ("Back (Alt+Left)");
    // the hint itself (toolTip()) stays what the data says.
    void setShortcutText(const QString &key);
    const QString &shortcutText() const { return m_shortcutText; }
    // The hint as the pointer shows it: the hint and the key.
    QString shownHint() const;

    // What a screen reader takes the image for: a picture (the default) or a button.
    // A picture without a name is decoration and is hidden from screen readers; a button
    // is pressed through them as by a click. An image whose click is connected counts as
    // a button unless told otherwise.
    void setAccessibleRole(QAccessible::Role role);
    QAccessible::Role accessibleRole() const;
    // A click, as a left press and release over the image; nothing while disabled.
    void click();

    // An image that stands for a slider (a track's thumb or bar) tells a screen reader its
    // value, between minimum and maximum, and takes a new one from it; its role is then
    // Slider.
    struct SliderValue
    {
        std::function<double()> current;
        std::function<void(double)> set;
        double minimum = 0;
        double maximum = 100;
    };
    void setSliderValue(SliderValue value);
    const SliderValue &sliderValue() const { return m_slider; }
    bool isSlider() const { return bool(m_slider.current); }

Q_SIGNALS:
    void OnMouseEnter();
    void OnMouseLeave();
    void OnClick();
    void OnDblClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void OnMouseMove(Qt::KeyboardModifiers shift, QPoint position);

protected:
    bool event(QEvent *event) override;
    virtual void MouseEnter() { Q_EMIT OnMouseEnter(); }
    virtual void MouseLeave() { Q_EMIT OnMouseLeave(); }

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void pictureChanged();
    const QPixmap &shown() const;
    // The picture for `target` at the screen's pixel density, scaled smoothly once.
    const QPixmap &scaledFor(const QPixmap &picture, QSize target, qreal dpr) const;

    QPixmap m_picture;
    mutable QPixmap m_masked; // the picture with its transparent colour removed
    mutable bool m_maskedValid = false;
    mutable QPixmap m_scaled; // the shown picture at the size and density it was drawn
    mutable qint64 m_scaledFrom = 0;
    mutable qreal m_scaledDpr = 0;
    QString m_shortcutText;
    QAccessible::Role m_role = QAccessible::NoRole;
    SliderValue m_slider;
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_center = false;
    bool m_autoSize = false;
    bool m_transparent = false;
    bool m_pressed = false;
};

} // namespace vd::controls
