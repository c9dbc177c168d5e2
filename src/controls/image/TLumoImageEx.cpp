#include "controls/image/TLumoImageEx.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace vd::controls {

TLumoImageEx::TLumoImageEx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TLumoImageEx::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    pictureChanged();
}

void TLumoImageEx::setPicture(const QImage &picture)
{
    setPicture(QPixmap::fromImage(picture));
}

bool TLumoImageEx::loadPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    setPicture(image);
    return !image.isNull();
}

void TLumoImageEx::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void TLumoImageEx::setProportional(bool on)
{
    m_proportional = on;
    update();
}

void TLumoImageEx::setCenter(bool on)
{
    m_center = on;
    update();
}

void TLumoImageEx::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on && !m_picture.isNull())
        resize(m_picture.size());
}

void TLumoImageEx::setTransparent(bool on)
{
    m_transparent = on;
    m_maskedValid = false;
    update();
}

QSize TLumoImageEx::sizeHint() const
{
    return m_picture.isNull() ? QSize(16, 16) : m_picture.size();
}

void TLumoImageEx::pictureChanged()
{
    m_maskedValid = false;
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
    updateGeometry();
    update();
}

const QPixmap &TLumoImageEx::shown() const
{
    if (!m_transparent || m_picture.isNull() || m_picture.hasAlphaChannel())
        return m_picture;
    if (!m_maskedValid) {
        const QImage image = m_picture.toImage();
        const QColor key = image.pixelColor(0, image.height() - 1);
        m_masked = m_picture;
        m_masked.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
        m_maskedValid = true;
    }
    return m_masked;
}

void TLumoImageEx::paintEvent(QPaintEvent *)
{
    const QPixmap &picture = shown();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target(QPoint(0, 0), picture.size());
    if (m_stretch) {
        target = rect();
        if (m_proportional) {
            const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
            target = QRect(QPoint(0, 0), fitted);
            if (m_center)
                target.moveCenter(rect().center());
        }
    } else if (m_center) {
        target.moveCenter(rect().center());
    }
    painter.drawPixmap(target, picture);
}

void TLumoImageEx::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    MouseEnter();
}

void TLumoImageEx::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    MouseLeave();
}

void TLumoImageEx::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    Q_EMIT OnMouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TLumoImageEx::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    Q_EMIT OnMouseUp(event->button(), event->modifiers(), at);
    // A click is a left press and release over the control.
    if (event->button() == Qt::LeftButton) {
        const bool click = m_pressed && rect().contains(at);
        m_pressed = false;
        if (click)
            Q_EMIT OnClick();
    }
}

void TLumoImageEx::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT OnMouseMove(event->modifiers(), event->position().toPoint());
}

void TLumoImageEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT OnDblClick();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace vd::controls
