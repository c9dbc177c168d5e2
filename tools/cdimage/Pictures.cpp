/*
 * Paints the installer's bitmaps and the reader's icon entirely in code. drawPicture() returns
 * either the 480 by 300 splash or a 164 by 314 band for a wizard page; both start from the
 * gradient of canvas() and get a book from drawBook(). drawReaderIcon() puts the same book on a
 * rounded square of a size the caller chooses. Colours are fixed, and the book is laid out in
 * fractions of its box, so it keeps its shape at any size. Text on the splash needs a running
 * QGuiApplication for its fonts.
 */
#include "cdimage/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace vd::cdimage {

namespace {

// An open book: two pages bent up from a spine, lines of text on each.
void drawBook(QPainter &p, const QRectF &box, const QColor &cover)
{
    // The spine starts 18% down the box while the outer corners sit at 10%, so the pages seem to
    // rise outward. In the splash's box (top 40, height 120) that is y 61.6 against 52.
    const QPointF spineTop(box.center().x(), box.top() + box.height() * 0.18);
    const QPointF spineBottom(box.center().x(), box.bottom());
    // Horizontal offsets from the centre are multiplied by side, so -1 gives the left page and 1
    // its mirror image; vertical offsets are shared.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(spineBottom);
        // The path runs from the spine's foot to the outer bottom corner, up the edge, and back
        // along the top to the spine. Closing it then draws the spine itself.
        page.cubicTo(
            spineBottom + QPointF(side * box.width() * 0.2, -box.height() * 0.08),
            QPointF(box.center().x() + side * box.width() * 0.4, box.bottom() - box.height() * 0.1),
            QPointF(box.center().x() + side * box.width() * 0.5,
                    box.bottom() - box.height() * 0.05));
        page.lineTo(box.center().x() + side * box.width() * 0.5, box.top() + box.height() * 0.1);
        page.cubicTo(QPointF(box.center().x() + side * box.width() * 0.35, box.top()),
                     spineTop + QPointF(side * box.width() * 0.15, -box.height() * 0.05), spineTop);
        page.closeSubpath();
        // Pens scale with the book but never go below one pixel: a box 140 wide gets about 2.3,
        // one 30 wide gets 1.
        p.setPen(QPen(cover.darker(150), qMax(1.0, box.width() / 60)));
        p.setBrush(QColor(250, 246, 232));
        p.drawPath(page);
        p.setPen(QPen(QColor(120, 110, 95), qMax(1.0, box.width() / 90)));
        for (int line = 1; line <= 5; ++line) {
            // The five lines lie at 30%, 42%, 54%, 66% and 78% of the height.
            const qreal y = box.top() + box.height() * (0.18 + line * 0.12);
            const qreal inner = box.center().x() + side * box.width() * 0.08;
            const qreal outer = box.center().x() + side * box.width() * 0.42;
            p.drawLine(QPointF(inner, y), QPointF(outer, y - side * 0));
        }
    }
}

QImage canvas(const QSize &size, const QColor &top, const QColor &bottom)
{
    // A new QImage holds undefined pixels; the fill below covers the whole rectangle, so none of
    // them survive.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(image.rect(), gradient);
    return image;
}

} // namespace

QImage drawPicture(Picture which, const QString &title)
{
    const QColor deep(24, 58, 94);
    const QColor light(92, 146, 196);
    if (which == Picture::Splash) {
        QImage image = canvas(QSize(480, 300), deep, light);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient glow(QPointF(240, 110), 160);
        glow.setColorAt(0, QColor(255, 255, 255, 90));
        // Beyond the radius of 160 the last colour continues. It is fully transparent, so filling
        // the whole image leaves the far corners as they were.
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(image.rect(), glow);
        drawBook(p, QRectF(170, 40, 140, 120), deep);
        QFont font = p.font();
        font.setPixelSize(28);
        font.setBold(true);
        // The painter keeps its own copy of the font, so each change to the local one needs
        // another setFont().
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 180, 480, 50), Qt::AlignCenter, title);
        font.setPixelSize(14);
        font.setBold(false);
        p.setFont(font);
        p.setPen(QColor(220, 232, 245));
        p.drawText(QRectF(0, 235, 480, 30), Qt::AlignCenter, QStringLiteral("VellaDex"));
        return image;
    }
    // The pages' pictures: a tall band with the book and a mark for the page.
    QImage image = canvas(QSize(164, 314), deep, light);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBook(p, QRectF(22, 40, 120, 100), deep);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    const QRectF mark(52, 190, 60, 60);
    // Each mark is drawn in a 60-pixel square whose centre, x 82, is the middle of the 164-pixel
    // band. The title plays no part here.
    switch (which) {
    case Picture::Welcome: // a sun rising
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the circle.
        p.drawArc(mark, 0, 180 * 16);
        p.drawLine(QPointF(mark.left() - 8, mark.center().y()),
                   QPointF(mark.right() + 8, mark.center().y()));
        break;
    case Picture::License: // a sealed page
        p.drawRect(mark.adjusted(8, 0, -8, 0));
        p.drawEllipse(QRectF(mark.center().x() - 8, mark.bottom() - 22, 16, 16));
        break;
    case Picture::Customize: // three ticked boxes
        for (int i = 0; i < 3; ++i) {
            // A step of 22 puts the boxes at y 190, 212 and 234; the last ends at 250, exactly the
            // bottom of the mark.
            const QRectF box(mark.left(), mark.top() + i * 22, 16, 16);
            p.drawRect(box);
            p.drawLine(QPointF(box.right() + 8, box.center().y()),
                       QPointF(mark.right() + 8, box.center().y()));
        }
        break;
    case Picture::SelectFolder: { // a folder
        QPainterPath folder;
        folder.moveTo(mark.bottomLeft());
        folder.lineTo(mark.left(), mark.top() + 10);
        folder.lineTo(mark.left() + 22, mark.top() + 10);
        folder.lineTo(mark.left() + 28, mark.top() + 18);
        folder.lineTo(mark.right(), mark.top() + 18);
        folder.lineTo(mark.bottomRight());
        folder.closeSubpath();
        p.drawPath(folder);
        break;
    }
    case Picture::Finish: // a tick
        p.drawLine(QPointF(mark.left(), mark.center().y()),
                   QPointF(mark.center().x() - 6, mark.bottom()));
        p.drawLine(QPointF(mark.center().x() - 6, mark.bottom()), mark.topRight());
        break;
    // The splash has already returned above; the case keeps the switch complete over the enum.
    case Picture::Splash:
        break;
    }
    return image;
}

QImage drawReaderIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // Clearing first matters because the rounded square leaves a 4% margin and its corners
    // unpainted, and these must stay see-through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF round(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient gradient(round.topLeft(), round.bottomLeft());
    gradient.setColorAt(0, QColor(52, 104, 160));
    gradient.setColorAt(1, QColor(24, 58, 94));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(round, size * 0.18, size * 0.18);
    drawBook(p, QRectF(size * 0.14, size * 0.22, size * 0.72, size * 0.6), QColor(24, 58, 94));
    return image;
}

} // namespace vd::cdimage
