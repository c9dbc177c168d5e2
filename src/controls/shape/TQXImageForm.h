#pragma once

#include "controls/shape/WindowShape.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace vd::controls {

// Where the see-through colour comes from when the shape is rebuilt.
enum class TAutoRender {
    arNone,
    arColor,
    arTopLeft,
    arTopRight,
    arBottomLeft,
    arBottomRight,
    arCenter
};

// A picture that gives the window it sits in the outline of the picture: the picture's
// see-through colour (within a tolerance) becomes holes in the window. The window is made
// borderless and translucent; its mask carries the shape, which on every platform at
// least clips input, and the control paints only inside the shape, so the holes are see-
// through even where the platform's mask clips nothing but input.
//
// The setters only store their value; the shape is rebuilt when the picture changes or
// when the window has finished loading (Loaded()).
class TQXImageForm : public QWidget
{
    Q_OBJECT
public:
    explicit TQXImageForm(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    void setPicture(const QPixmap &picture) { setPicture(picture.toImage()); }
    bool loadPicture(const QString &path);
    const QImage &Picture() const { return m_picture; }

    QColor TransparentColor() const { return m_transparentColor; }
    void setTransparentColor(const QColor &color) { m_transparentColor = color; }
    int Tolerance() const { return m_tolerance; }
    void setTolerance(int tolerance) { m_tolerance = tolerance; }
    // Dragging the picture with the left button moves the whole window.
    bool MoveForm() const { return m_moveForm; }
    void setMoveForm(bool on) { m_moveForm = on; }
    // The rectangles of the window's other visible controls stay part of the shape.
    bool SolidControls() const { return m_solidControls; }
    void setSolidControls(bool on) { m_solidControls = on; }
    TAutoRender AutoRender() const { return m_autoRender; }
    void setAutoRender(TAutoRender mode) { m_autoRender = mode; }
    // The control takes the picture's size whenever the picture changes.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }

    // The window has been built: remember it as the owning window and shape it.
    void Loaded();

    // The window's shape as last built (window coordinates); empty before the first.
    QRegion windowRegion() const { return m_region; }
    // True when the last shape was empty: the window is hidden then, since an empty
    // mask would mean "no mask" and show the whole rectangle.
    bool isShapeEmpty() const { return m_shaped && m_region.isEmpty(); }

Q_SIGNALS:
    void OnClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QSize sizeHint() const override;

private:
    void pictureChanged();
    QColor pickedColor() const;
    void shapeWindow();

    QImage m_picture;
    QPixmap m_pixmap;
    QColor m_transparentColor = Qt::white;
    int m_tolerance = 0;
    bool m_moveForm = false;
    bool m_solidControls = false;
    TAutoRender m_autoRender = TAutoRender::arTopLeft;
    bool m_autoSize = false;

    QPointer<QWidget> m_owner; // the window this control shapes
    bool m_hasOwner = false;
    QRegion m_region;
    bool m_shaped = false;

    // Dragging by hand where the platform cannot move the window itself.
    bool m_dragging = false;
    bool m_pressed = false;
    QPoint m_dragOffset;
};

} // namespace vd::controls
