/*
 * Paints a picture control, turns its mouse events into signals and exposes it to screen readers.
 * A new picture ends in pictureChanged(), which drops the masked copy and asks for a repaint;
 * paintEvent() then takes the picture from shown() and its screen-sized copy from scaledFor(),
 * each of which keeps its last result. The accessible wrapper stores nothing of its own about the
 * image but asks it on each query, so role, name and slider value follow later changes. A press
 * from a screen reader and a mouse click both end in OnClick.
 */
#include "controls/image/TLumoImageEx.h"

#include <QAccessibleWidget>
#include <QBitmap>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QImageReader>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vd::controls {

namespace {

// What a screen reader sees of an image: its role, its name (its own, else its hint),
// and for a button the press action and its key.
class AccessibleImage : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    // The base class keeps the role it is given here, but the role can change when a handler is
    // connected to OnClick later; role() therefore asks the image again.
    explicit AccessibleImage(TLumoImageEx *image)
        : QAccessibleWidget(image, image->accessibleRole())
    {}

    TLumoImageEx *image() const { return static_cast<TLumoImageEx *>(widget()); }

    QAccessible::Role role() const override { return image()->accessibleRole(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Offered only while the image has a slider getter, so a plain picture or button is not
        // announced with a value.
        if (type == QAccessible::ValueInterface && image()->isSlider())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleValueInterface, for an image that stands for a slider.
    QVariant currentValue() const override
    {
        // Calling an empty std::function throws, hence the test before the call; an invalid
        // QVariant stands for no value.
        const auto &v = image()->sliderValue();
        return v.current ? QVariant(v.current()) : QVariant();
    }
    void setCurrentValue(const QVariant &value) override
    {
        const auto &v = image()->sliderValue();
        // Clamped to the slider's range: with the default 0..100, a request for 130 sets 100. The
        // minimum must not exceed the maximum.
        if (v.set && image()->isEnabled())
            v.set(qBound(v.minimum, value.toDouble(), v.maximum));
    }
    QVariant maximumValue() const override { return image()->sliderValue().maximum; }
    QVariant minimumValue() const override { return image()->sliderValue().minimum; }
    QVariant minimumStepSize() const override { return 1.0; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            if (!image()->accessibleName().isEmpty())
                return image()->accessibleName();
            // Uses the bare hint, not shownHint(), because the key is reported separately as the
            // accelerator.
            return image()->toolTip().trimmed();
        case QAccessible::Accelerator:
            return image()->shortcutText();
        case QAccessible::Value:
            // isSlider() guarantees that current can be called. The value is read out rounded,
            // 41.6 as "42".
            if (image()->isSlider())
                return QString::number(qRound(image()->sliderValue().current()));
            return QAccessibleWidget::text(t);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A picture with nothing to say is decoration: not read out.
        if (role() == QAccessible::Graphic && text(QAccessible::Name).isEmpty())
            s.invisible = true;
        return s;
    }

    QStringList actionNames() const override
    {
        if (role() == QAccessible::Button)
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (role() == QAccessible::Button && name == pressAction())
            image()->click();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction() && !image()->shortcutText().isEmpty())
            return {image()->shortcutText()};
        return QAccessibleWidget::keyBindingsForAction(name);
    }
};

// qobject_cast also accepts subclasses. Null for any other object lets Qt go on to its other
// factories.
QAccessibleInterface *imageAccessibility(const QString &, QObject *object)
{
    if (auto *image = qobject_cast<TLumoImageEx *>(object))
        return new AccessibleImage(image);
    return nullptr;
}

} // namespace

TLumoImageEx::TLumoImageEx(QWidget *parent) : QWidget(parent)
{
    // The picture may leave part of the control uncovered or be see-through, so Qt must paint what
    // lies behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // A static initialiser runs once, so the factory is installed once however many images are
    // created.
    static const bool accessible = [] {
        QAccessible::installFactory(imageAccessibility);
        return true;
    }();
    Q_UNUSED(accessible);
}

void TLumoImageEx::setShortcutText(const QString &key)
{
    m_shortcutText = key;
}

QString TLumoImageEx::shownHint() const
{
    const QString hint = toolTip();
    if (m_shortcutText.isEmpty())
        return hint;
    // The key reads left to right inside a right-to-left hint.
    const QString key = QChar(0x2066) + m_shortcutText + QChar(0x2069);
    // The two-argument arg() fills both places in one pass, so a "%2" inside the hint itself stays
    // as it is.
    return hint.trimmed().isEmpty() ? key : QStringLiteral("%1 (%2)").arg(hint, key);
}

void TLumoImageEx::setSliderValue(SliderValue value)
{
    m_slider = std::move(value);
    // Tests m_slider because value has just been moved from. This overwrites any role set earlier,
    // so a different role has to be set after this call.
    setAccessibleRole(m_slider.current ? QAccessible::Slider : QAccessible::NoRole);
}

void TLumoImageEx::setAccessibleRole(QAccessible::Role role)
{
    m_role = role;
}

QAccessible::Role TLumoImageEx::accessibleRole() const
{
    if (m_role != QAccessible::NoRole)
        return m_role;
    static const QMetaMethod clicked = QMetaMethod::fromSignal(&TLumoImageEx::OnClick);
    return isSignalConnected(clicked) ? QAccessible::Button : QAccessible::Graphic;
}

void TLumoImageEx::click()
{
    // A direct call does not pass through Qt's input handling, which keeps mouse events from
    // disabled widgets, so the state is tested here.
    if (isEnabled())
        Q_EMIT OnClick();
}

bool TLumoImageEx::event(QEvent *event)
{
    // Without a key the base class shows the plain toolTip(). With one, the tip appears even when
    // the hint is empty.
    if (event->type() == QEvent::ToolTip && !m_shortcutText.isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), shownHint(), this);
        return true;
    }
    return QWidget::event(event);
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
    // Set even when reading failed: the null image replaces the former picture.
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
        resize(m_picture.deviceIndependentSize().toSize());
}

void TLumoImageEx::setTransparent(bool on)
{
    m_transparent = on;
    m_maskedValid = false;
    update();
}

QSize TLumoImageEx::sizeHint() const
{
    return m_picture.isNull() ? QSize(16, 16) : m_picture.deviceIndependentSize().toSize();
}

void TLumoImageEx::pictureChanged()
{
    m_maskedValid = false;
    // An empty picture leaves the control at its last size instead of shrinking it to nothing.
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.deviceIndependentSize().toSize());
    updateGeometry();
    update();
}

const QPixmap &TLumoImageEx::shown() const
{
    // The null test also protects the pixel lookup below, which needs at least one row.
    if (!m_transparent || m_picture.isNull() || m_picture.hasAlphaChannel())
        return m_picture;
    if (!m_maskedValid) {
        const QImage image = m_picture.toImage();
        // For a picture of 32 by 20 pixels this reads (0, 19). Only pixels of exactly this colour
        // are masked.
        const QColor key = image.pixelColor(0, image.height() - 1);
        m_masked = m_picture;
        m_masked.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
        m_maskedValid = true;
    }
    return m_masked;
}

const QPixmap &TLumoImageEx::scaledFor(const QPixmap &picture, QSize target, qreal dpr) const
{
    // A target of 100 by 50 at density 1.5 needs 150 by 75 pixels. One result is kept, and a
    // change of source, density or size replaces it.
    const QSize pixels = (QSizeF(target) * dpr).toSize();
    if (m_scaledFrom != picture.cacheKey() || m_scaledDpr != dpr || m_scaled.size() != pixels) {
        m_scaled = picture.size() == pixels
                       ? picture
                       : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Makes the 150 by 75 pixels count as 100 by 50 units again, so the drawing fills the
        // target exactly.
        m_scaled.setDevicePixelRatio(dpr);
        m_scaledFrom = picture.cacheKey();
        m_scaledDpr = dpr;
    }
    return m_scaled;
}

void TLumoImageEx::paintEvent(QPaintEvent *)
{
    const QPixmap &picture = shown();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target(QPoint(0, 0), picture.deviceIndependentSize().toSize());
    if (m_stretch) {
        target = rect();
        if (m_proportional) {
            // A 200 by 100 picture in a 100 by 100 control becomes 100 by 50, and centring moves
            // its top to y = 25. Smaller pictures are enlarged.
            const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
            target = QRect(QPoint(0, 0), fitted);
            if (m_center)
                target.moveCenter(rect().center());
        }
    } else if (m_center) {
        // A picture larger than the control gets a negative corner and is cropped on both sides.
        target.moveCenter(rect().center());
    }
    // On a dense screen (or a stretched picture) the picture is scaled smoothly to the
    // screen's pixels once and then drawn pixel for pixel, not blown up at every paint.
    if (target.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    painter.drawPixmap(target.topLeft(), scaledFor(picture, target.size(), dpr));
}

void TLumoImageEx::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Virtual: an override replaces the signal unless it calls the base version.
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
        // Decided before the flag is cleared, and cleared before OnClick, so a handler that runs
        // its own event loop starts with no press pending.
        const bool click = m_pressed && rect().contains(at);
        m_pressed = false;
        if (click)
            Q_EMIT OnClick();
    }
}

void TLumoImageEx::mouseMoveEvent(QMouseEvent *event)
{
    // Unless mouse tracking is on, Qt sends moves only while a button is held.
    Q_EMIT OnMouseMove(event->modifiers(), event->position().toPoint());
}

void TLumoImageEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT OnDblClick();
    // The base class forwards this to mousePressEvent(), so OnMouseDown follows OnDblClick and the
    // second release raises OnClick again.
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace vd::controls
