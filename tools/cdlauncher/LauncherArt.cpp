/*
 * Draws the launcher's pictures in memory and saves them as PNG files. drawLauncherPictures()
 * pairs each image with a file name from the launcher's own pictures constants, and sizes come
 * from its layout constants, so the art follows the program that shows it. Two kinds of
 * transparency are in use: the background is opaque and marks its outside with one key colour,
 * while the buttons and the installed mark carry an alpha channel. writeLauncherPictures() draws
 * everything first and then writes file by file.
 */
#include "cdlauncher/LauncherArt.h"

#include "autorun/core/LauncherLayout.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace vd::cdlauncher {

namespace {

using namespace vd::autorun;

const QColor kDeep(24, 58, 94);
const QColor kLight(92, 146, 196);
const QColor kGold(232, 186, 84);

// The outline of the launcher: a card with an emblem rising from its top edge. Drawn
// without antialiasing so that every pixel outside it keeps exactly the see-through
// colour (a blended edge would show as a coloured fringe).
QPainterPath outline()
{
    QPainterPath card;
    card.addRoundedRect(QRectF(20, 60, 560, 320), 46, 46);
    QPainterPath emblem;
    emblem.addEllipse(QPointF(300, 84), 74, 74);
    // The circle spans y 10 to 158 and the card starts at y 60, so the emblem stands 50 pixels
    // above it. Uniting them leaves a single contour; otherwise the gold stroke would also run
    // through the overlap.
    return card.united(emblem);
}

void drawBook(QPainter &p, const QRectF &box, const QColor &ink)
{
    // The layout uses fractions of the box, so one routine serves the 100-pixel emblem and the
    // small button icon.
    const QPointF spineTop(box.center().x(), box.top() + box.height() * 0.15);
    const QPointF spineBottom(box.center().x(), box.bottom());
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(spineBottom);
        page.cubicTo(
            spineBottom + QPointF(side * box.width() * 0.2, -box.height() * 0.1),
            QPointF(box.center().x() + side * box.width() * 0.4, box.bottom() - box.height() * 0.1),
            QPointF(box.center().x() + side * box.width() * 0.5,
                    box.bottom() - box.height() * 0.04));
        page.lineTo(box.center().x() + side * box.width() * 0.5, box.top() + box.height() * 0.1);
        page.cubicTo(QPointF(box.center().x() + side * box.width() * 0.35, box.top()),
                     spineTop + QPointF(side * box.width() * 0.15, -box.height() * 0.05), spineTop);
        page.closeSubpath();
        // The pen is 2.5 wide for the emblem's box and stops shrinking at 1 for boxes under 40
        // wide.
        p.setPen(QPen(ink, qMax(1.0, box.width() / 40)));
        p.setBrush(QColor(250, 246, 232));
        p.drawPath(page);
        p.setPen(QPen(ink.lighter(160), qMax(1.0, box.width() / 70)));
        for (int line = 1; line <= 4; ++line) {
            // The four lines fall at 34%, 48%, 62% and 76% of the height.
            const qreal y = box.top() + box.height() * (0.2 + line * 0.14);
            p.drawLine(QPointF(box.center().x() + side * box.width() * 0.1, y),
                       QPointF(box.center().x() + side * box.width() * 0.4, y));
        }
    }
}

QImage background()
{
    QImage image(layout::kBackground, QImage::Format_RGB32);
    // The format has no alpha, so the key colour has to fill the image before anything is drawn;
    // whatever stays untouched is the outside.
    image.fill(layout::kSeeThrough);
    QPainter p(&image);
    const QPainterPath shape = outline();
    // The gradient runs from the emblem's top at y 10 to the card's bottom at y 380.
    QLinearGradient fill(0, 10, 0, 380);
    fill.setColorAt(0, kLight);
    fill.setColorAt(1, kDeep);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);

    // Everything else stays inside the outline.
    p.setClipPath(shape);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the outline and the clip takes its outer half, leaving about 1.5
    // pixels of gold inside.
    p.setPen(QPen(kGold, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    QRadialGradient glow(QPointF(300, 84), 70);
    glow.setColorAt(0, QColor(255, 255, 255, 120));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(300, 84), 70, 70);
    // The box's centre is (300, 84), the same point as the centre of the emblem and its glow.
    drawBook(p, QRectF(250, 44, 100, 80), kDeep);

    QFont font = p.font();
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(40, 160, 520, 40), Qt::AlignCenter, QStringLiteral("دانشنامه ولادکس"));
    font.setPixelSize(14);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(220, 232, 245));
    p.drawText(QRectF(40, 196, 520, 22), Qt::AlignCenter, QStringLiteral("VellaDex"));

    // The about mark under the launcher's invisible hot spot.
    const QRectF mark = QRectF(layout::kAboutMark).adjusted(2, 6, -2, -6);
    // The shorter side sets the diameter, which keeps the mark round. A mark of 44 by 48 would be
    // trimmed to 40 by 36 and get a circle of 36.
    const qreal size = qMin(mark.width(), mark.height());
    const QRectF circle(mark.center().x() - size / 2, mark.center().y() - size / 2, size, size);
    p.setPen(QPen(kGold, 3));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(circle);
    font.setPixelSize(int(size * 0.7));
    font.setBold(true);
    font.setFamily(QStringLiteral("serif"));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, QStringLiteral("i"));

    // A thin band under the buttons.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawLine(QPointF(90, 330), QPointF(510, 330));
    // The painter must be finished before the pixels are changed directly through scanLine().
    p.end();

    // Whatever the soft clip let through beyond the outline goes back to the see-through
    // colour, so the outline is exactly the filled shape.
    QImage inside(image.size(), QImage::Format_ARGB32);
    // The mask has to be drawn with the same path and without antialiasing, like the first fill,
    // so that both cover the same pixels. Its alpha is then either 0 or 255.
    inside.fill(Qt::transparent);
    QPainter m(&inside);
    m.setRenderHint(QPainter::Antialiasing, false);
    m.setPen(Qt::NoPen);
    m.setBrush(Qt::black);
    m.drawPath(shape);
    m.end();
    // rgb() returns the colour with full alpha, which is also how this format stores its pixels,
    // so the two can be compared as whole numbers.
    const QRgb key = layout::kSeeThrough.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *mask = reinterpret_cast<const QRgb *>(inside.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Outside the mask the key colour is restored. Inside, a pixel that happens to equal
            // the key would become a hole in the card, so the lowest bit of its green is flipped:
            // a key of ffff00ff would turn into ffff01ff, a difference nobody sees.
            if (qAlpha(mask[x]) == 0)
                row[x] = key;
            else if (row[x] == key)
                row[x] ^= 0x000100; // a drawn pixel never takes the see-through colour
        }
    }
    return image;
}

// Hover and Down share the white rim and bold caption; Down is darker as well, and moves the face
// and icon one pixel lower.
enum class State { Normal, Hover, Down };

// A round button face with an icon and a caption below it.
QImage buttonFace(const QSize &size, State state, const QString &caption,
                  const std::function<void(QPainter &, const QRectF &)> &icon)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal captionHeight = caption.isEmpty() ? 0 : 18;
    // The 4 pixels leave room for the rim and the pressed shift. At 100 by 90 with a caption, side
    // is min(100, 72) - 4 = 68: the face ends at y 70, the rim at 71, and pressed at 72, just
    // where the caption strip begins.
    const qreal side = qMin<qreal>(size.width(), size.height() - captionHeight) - 4;
    const QRectF face((size.width() - side) / 2, 2, side, side);
    // The light centre sits up and to the left of the middle, which makes the disc look domed.
    QRadialGradient fill(face.center() - QPointF(side * 0.15, side * 0.2), side * 0.7);
    const QColor base = state == State::Hover  ? kGold
                        : state == State::Down ? kGold.darker(130)
                                               : kLight;
    fill.setColorAt(0, base.lighter(150));
    fill.setColorAt(1, base.darker(state == State::Down ? 140 : 115));
    p.setPen(QPen(state == State::Normal ? QColor(255, 255, 255, 150) : Qt::white, 2));
    p.setBrush(fill);
    p.drawEllipse(face.translated(0, state == State::Down ? 1 : 0));
    // The inset of 22% on each side leaves the icon a square of 56% of the face. Its half diagonal
    // is about 40% of the diameter, so even the corners stay within the circle. The icon takes the
    // same shift as the face, or it would slide on it when pressed.
    icon(p, face.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22)
                .translated(0, state == State::Down ? 1 : 0));
    if (!caption.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(state != State::Normal);
        p.setFont(font);
        p.setPen(state == State::Normal ? QColor(230, 238, 248) : kGold.lighter(130));
        p.drawText(QRectF(0, size.height() - captionHeight, size.width(), captionHeight),
                   Qt::AlignCenter, caption);
    }
    return image;
}

void bookIcon(QPainter &p, const QRectF &r)
{
    drawBook(p, r, kDeep);
}

void setupIcon(QPainter &p, const QRectF &r)
{
    // A box with an arrow going into it.
    p.setPen(QPen(kDeep, 2));
    p.setBrush(QColor(250, 246, 232));
    const QRectF box(r.left(), r.top() + r.height() * 0.45, r.width(), r.height() * 0.55);
    p.drawRect(box);
    QPainterPath arrow;
    const qreal cx = r.center().x();
    // The tip reaches 65% of the height while the box starts at 45%, so the arrow must be painted
    // after the box to appear to enter it.
    arrow.moveTo(cx - r.width() * 0.12, r.top());
    arrow.lineTo(cx + r.width() * 0.12, r.top());
    arrow.lineTo(cx + r.width() * 0.12, r.top() + r.height() * 0.35);
    arrow.lineTo(cx + r.width() * 0.28, r.top() + r.height() * 0.35);
    arrow.lineTo(cx, r.top() + r.height() * 0.65);
    arrow.lineTo(cx - r.width() * 0.28, r.top() + r.height() * 0.35);
    arrow.lineTo(cx - r.width() * 0.12, r.top() + r.height() * 0.35);
    arrow.closeSubpath();
    p.setBrush(kDeep);
    p.drawPath(arrow);
}

void phoneIcon(QPainter &p, const QRectF &r)
{
    const QRectF body(r.center().x() - r.width() * 0.28, r.top(), r.width() * 0.56, r.height());
    p.setPen(QPen(kDeep, 2));
    p.setBrush(QColor(250, 246, 232));
    p.drawRoundedRect(body, 4, 4);
    p.setBrush(kLight.darker(120));
    p.setPen(Qt::NoPen);
    // These margins are in pixels, not fractions. The 8 at the bottom keep the screen clear of the
    // key, whose centre is 4 above the edge with a radius of 1.8.
    p.drawRect(body.adjusted(3, 5, -3, -8));
    p.setBrush(kDeep);
    p.drawEllipse(QPointF(body.center().x(), body.bottom() - 4), 1.8, 1.8);
}

void closeIcon(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

QImage installedMark()
{
    QImage image(layout::kInstalledMark.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(46, 160, 67));
    // The coordinates here are fixed and do not follow kInstalledMark. With its pen the disc
    // reaches 16.75, so a mark smaller than 17 pixels would be cut off.
    p.drawEllipse(QRectF(1, 1, 15, 15));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(5, 8.5), QPointF(7.5, 11), QPointF(12, 5.5)});
    return image;
}

} // namespace

QList<LauncherPicture> drawLauncherPictures()
{
    using namespace vd::autorun::pictures;
    QList<LauncherPicture> all;
    auto add = [&](const char *name, const QImage &image) {
        all.append({QString::fromLatin1(name), image});
    };
    add(kBackground, background());
    // The order must match the indexes of the name arrays: 0 normal, 1 hover, 2 pressed.
    const State states[3] = {State::Normal, State::Hover, State::Down};
    const QString run = QStringLiteral("اجرای برنامه");
    const QString setup = QStringLiteral("نصب");
    const QString mobile = QStringLiteral("نسخه همراه");
    for (int i = 0; i < 3; ++i) {
        add(kRun[i], buttonFace(layout::kRunButton.size(), states[i], run, bookIcon));
        add(kMobile[i], buttonFace(layout::kMobileButton.size(), states[i], mobile, phoneIcon));
    }
    // Setup and close have names for two states only, so they get no pressed picture. The close
    // button's empty caption lets its face use the full height.
    for (int i = 0; i < 2; ++i) {
        add(kSetup[i], buttonFace(layout::kSetupButton.size(), states[i], setup, setupIcon));
        add(kClose[i], buttonFace(layout::kCloseButton.size(), states[i], QString(), closeIcon));
    }
    add(kInstalled, installedMark());
    return all;
}

// Returns false at the first failure with the reason in *error, which must not be null. Files
// saved before that remain.
bool writeLauncherPictures(const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot create %1").arg(folder);
        return false;
    }
    for (const LauncherPicture &picture : drawLauncherPictures()) {
        const QString path = QDir(folder).filePath(picture.name);
        // The format is given outright, so the name's ending does not decide it. PNG is lossless,
        // which the background depends on: its key colour must come back exactly.
        if (!picture.image.save(path, "PNG")) {
            *error = QStringLiteral("Cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace vd::cdlauncher
