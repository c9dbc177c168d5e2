#include "controls/shape/TQXImageForm.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace vd::controls {

TQXImageForm::TQXImageForm(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TQXImageForm::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_pixmap = QPixmap::fromImage(picture);
    pictureChanged();
}

bool TQXImageForm::loadPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    setPicture(image);
    return !image.isNull();
}

QSize TQXImageForm::sizeHint() const
{
    return m_picture.isNull() ? QSize(16, 16) : m_picture.size();
}

void TQXImageForm::Loaded()
{
    QWidget *top = window();
    m_owner = top != this ? top : nullptr;
    m_hasOwner = m_owner != nullptr;
    pictureChanged();
}

void TQXImageForm::pictureChanged()
{
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
    update();
    if (m_autoRender == TAutoRender::arNone)
        return;
    if (m_autoRender != TAutoRender::arColor && !m_picture.isNull())
        m_transparentColor = pickedColor();
    shapeWindow();
}

QColor TQXImageForm::pickedColor() const
{
    // The corner of the control, kept inside the picture when the two sizes differ.
    const int w = qMin(width(), m_picture.width());
    const int h = qMin(height(), m_picture.height());
    const int right = qMax(0, w - 1);
    const int bottom = qMax(0, h - 1);
    QPoint at(0, 0);
    switch (m_autoRender) {
    case TAutoRender::arTopRight:
        at = QPoint(right, 0);
        break;
    case TAutoRender::arBottomLeft:
        at = QPoint(0, bottom);
        break;
    case TAutoRender::arBottomRight:
        at = QPoint(right, bottom);
        break;
    case TAutoRender::arCenter:
        at = QPoint(w / 2, h / 2);
        break;
    default:
        break;
    }
    at.setX(qBound(0, at.x(), m_picture.width() - 1));
    at.setY(qBound(0, at.y(), m_picture.height() - 1));
    return m_picture.pixelColor(at);
}

void TQXImageForm::shapeWindow()
{
    if (!m_hasOwner || !m_owner)
        return;
    QWidget *owner = m_owner;

    // Borderless, and translucent so that the holes show what lies behind even where
    //    the mask only clips input. Changing the flags of a shown window hides it.
    const bool wasVisible = owner->isVisible();
    if (!(owner->windowFlags() & Qt::FramelessWindowHint))
        owner->setWindowFlags(owner->windowFlags() | Qt::FramelessWindowHint);
    if (!owner->testAttribute(Qt::WA_TranslucentBackground))
        owner->setAttribute(Qt::WA_TranslucentBackground);

    // The picture starts at the window's origin.
    const QPoint offset = pos();
    if (!offset.isNull()) {
        for (QObject *child : owner->children()) {
            if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
                widget->move(widget->pos() - offset);
        }
    }

    // The picture's region (a picture that is not drawn yet covers the control).
    QRegion region = m_picture.isNull()
                         ? QRegion(rect())
                         : pictureRegion(m_picture, m_transparentColor, m_tolerance).region;
    region.translate(pos());

    // The other controls stay whole.
    if (m_solidControls) {
        for (QObject *child : owner->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && widget != this && !widget->isWindow() && !widget->isHidden())
                region += widget->geometry();
        }
    }

    // The shape, then the size of the picture at the same place.
    m_region = region;
    m_shaped = true;
    owner->resize(size());
    if (region.isEmpty()) {
        // An empty mask would be no mask at all. A mask outside the window shows nothing
        // and takes no input should the window be shown again; for now it is hidden.
        owner->setMask(QRegion(-1, -1, 1, 1));
        owner->hide();
    } else {
        owner->setMask(region);
        if (wasVisible)
            owner->show();
    }
    owner->update();
    update();
}

void TQXImageForm::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    if (m_shaped)
        painter.setClipRegion(m_region.translated(-pos()));
    painter.drawPixmap(0, 0, m_pixmap);
}

void TQXImageForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_moveForm && m_hasOwner && m_owner) {
        // The system moves the window as if its caption were dragged.
        QWindow *handle = m_owner->windowHandle();
        if (handle && handle->startSystemMove())
            return;
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - m_owner->frameGeometry().topLeft();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    Q_EMIT OnMouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TQXImageForm::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && m_owner)
        m_owner->move(event->globalPosition().toPoint() - m_dragOffset);
}

void TQXImageForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const bool click = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (click)
            Q_EMIT OnClick();
    }
}

} // namespace vd::controls
