// Draws the pictures of the demo library's two interface templates and writes the
// templates' Interface rows.
//
//   vd_skinart <output folder>        pictures into <output>/Skin1 and <output>/Skin2
//   vd_skinart --rows N               the rows of template N as a library source (JSON)
//   vd_skinart --assets               the library.json "assets" entries for the pictures
//
// Every toolbar command gets its four looks: normal, unavailable, hover and pressed.

#include "reader/skin/CommandTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// Three paths share one set of helpers here. drawPictures paints a template's button looks, bands,
// tracks, thumbs and emblem from a Style and writes them to a folder. templateRows builds the
// table rows that place those pictures in a window, naming them through the same fileName and
// repeating their sizes as numbers. pictureNames lists the file names for the asset entries. main
// picks the path from the arguments, so a picture that is added, renamed or resized has to be
// changed in the drawing, the rows and the name list together.
constexpr int kCommands = vd::reader::skin::kCommandCount;
// Side of a square button picture in pixels. templateRows uses it as the placed size and for the
// button spacing too, so a change here moves the whole toolbar.
constexpr int kButton = 36;
// The index is the look that button() draws and that templateRows writes as CommandIndexState; the
// letter only marks the file name.
constexpr char kLooks[4] = {'n', 'u', 'h', 'p'}; // CommandIndexState 0, 1, 2, 3

struct Style
{
    // style() fills this struct by position, so the order of the members is part of its contract:
    // swapping two colours here would swap them silently in both palettes.
    int cod;
    // base, light, dark, ink and accent colour the drawn pictures; bar and footer are the ground
    // colours of the two bands. window is not painted into a picture: it reaches the rows as a
    // BackColor.
    QColor base, light, dark, ink, accent, window, bar, footer;
    // True gives elliptical buttons and slider thumbs, false gives rounded rectangles.
    bool round;
};

// Number 1 selects the first palette and any other number the second, whose cod is then 2 whatever
// was asked for.
Style style(int cod)
{
    if (cod == 1)
        return {1,
                QColor(0x1f, 0x6f, 0x78),
                QColor(0x3a, 0x9e, 0xa8),
                QColor(0x12, 0x45, 0x4b),
                QColor(0xff, 0xfb, 0xf0),
                QColor(0xe0, 0xb0, 0x50),
                QColor(0xf3, 0xee, 0xe2),
                QColor(0x17, 0x55, 0x5c),
                QColor(0x22, 0x3c, 0x40),
                false};
    return {2,
            QColor(0x4a, 0x4e, 0x69),
            QColor(0x7d, 0x80, 0xa8),
            QColor(0x2c, 0x2e, 0x42),
            QColor(0xf2, 0xe9, 0xe4),
            QColor(0xc9, 0xad, 0xa7),
            QColor(0xe9, 0xe6, 0xee),
            QColor(0x22, 0x22, 0x3b),
            QColor(0x2c, 0x2e, 0x42),
            true};
}

// The command is padded to two digits, so command 4 in look 2 (hover) becomes "c04h.png". Rows,
// asset entries and saved files all take their names from here, which keeps them in step. look
// must be 0 to 3, as it indexes kLooks directly.
QString fileName(int command, int look)
{
    return QStringLiteral("c%1%2.png")
        .arg(command, 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(kLooks[look]));
}

// The outline runs from the tail along the shaft, around the head and back. The shaft is 0.28 of
// the height thick and ends at the middle of `r`, where the head starts at full height; in the 16
// x 16 square button() passes, that is a shaft 4.5 thick and a head 8 long.
QPainterPath arrow(QRectF r, bool right)
{
    // A thick arrow pointing right or left.
    QPainterPath p;
    const double cy = r.center().y(), h = r.height();
    if (right) {
        p.moveTo(r.left(), cy - h * 0.14);
        p.lineTo(r.center().x(), cy - h * 0.14);
        p.lineTo(r.center().x(), r.top());
        p.lineTo(r.right(), cy);
        p.lineTo(r.center().x(), r.bottom());
        p.lineTo(r.center().x(), cy + h * 0.14);
        p.lineTo(r.left(), cy + h * 0.14);
    } else {
        p.moveTo(r.right(), cy - h * 0.14);
        p.lineTo(r.center().x(), cy - h * 0.14);
        p.lineTo(r.center().x(), r.top());
        p.lineTo(r.left(), cy);
        p.lineTo(r.center().x(), r.bottom());
        p.lineTo(r.center().x(), cy + h * 0.14);
        p.lineTo(r.right(), cy + h * 0.14);
    }
    p.closeSubpath();
    return p;
}

// The tip lies at the middle of the right or left side and the opposite side is the base, so the
// shape fills `r` whatever its proportions.
QPainterPath triangle(QRectF r, bool right)
{
    QPainterPath p;
    if (right) {
        p.moveTo(r.topLeft());
        p.lineTo(r.right(), r.center().y());
        p.lineTo(r.bottomLeft());
    } else {
        p.moveTo(r.topRight());
        p.lineTo(r.left(), r.center().y());
        p.lineTo(r.bottomRight());
    }
    p.closeSubpath();
    return p;
}

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius and give five
// points.
QPainterPath star(QPointF c, double outer, double inner)
{
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        // Starting at -90 degrees puts the first outer corner straight up, because y grows
        // downwards in a picture.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? inner : outer;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        // The first corner has to open the path; a lineTo there would draw a line from the origin.
        i == 0 ? p.moveTo(q) : p.lineTo(q);
    }
    p.closeSubpath();
    return p;
}

// Leaves its own pen and an empty brush set on the painter, so a caller that draws on afterwards
// must set both again, as the zoom signs do with their pen.
void magnifier(QPainter &p, QRectF r, const QColor &ink)
{
    QPen pen(ink, r.width() * 0.12, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The lens takes the upper left 66 percent of `r`, which leaves the lower right for the
    // handle.
    const QRectF lens(r.left(), r.top(), r.width() * 0.66, r.height() * 0.66);
    p.drawEllipse(lens);
    // The handle starts 12 percent in from the corner of the lens's box. The rim crosses that
    // diagonal at about 15 percent, so the thick round-ended line meets the rim without running
    // into the glass.
    p.drawLine(QPointF(lens.right() - lens.width() * 0.12, lens.bottom() - lens.height() * 0.12),
               r.bottomRight());
}

// The outline fills only the left 60 percent of `r`: a small box at the back, then a cone that
// opens to the full height. The painter is left without a pen and with `ink` as its brush.
void speaker(QPainter &p, QRectF r, const QColor &ink)
{
    QPainterPath s;
    s.moveTo(r.left(), r.top() + r.height() * 0.35);
    s.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.35);
    s.lineTo(r.left() + r.width() * 0.6, r.top());
    s.lineTo(r.left() + r.width() * 0.6, r.bottom());
    s.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.65);
    s.lineTo(r.left(), r.top() + r.height() * 0.65);
    s.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(s);
}

// The command's sign, drawn in `r` with `ink`.
void glyph(QPainter &p, int command, QRectF r, const QColor &ink)
{
    // Sizes below are fractions of the width, so a sign scales with its square. Filled shapes rely
    // on the empty pen and the ink brush set here; outlined signs switch to a pen of their own and
    // do not switch back, which is harmless because button() draws one sign per painter.
    const double w = r.width();
    QPen line(ink, w * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (command) {
    case 0:
        p.drawPath(arrow(r, false));
        break; // forward: towards the left, as text runs
    case 1:
        p.drawPath(arrow(r, true));
        break;
    case 2:
        // The triangle gives up a quarter of the width on the left and the bar takes 0.16 of it,
        // so a gap of 0.09 stays between them. The next case is the mirror image.
        p.drawPath(triangle(r.adjusted(w * 0.25, 0, 0, 0), false));
        p.drawRect(QRectF(r.left(), r.top(), w * 0.16, r.height()));
        break;
    case 3:
        p.drawPath(triangle(r.adjusted(0, 0, -w * 0.25, 0), true));
        p.drawRect(QRectF(r.right() - w * 0.16, r.top(), w * 0.16, r.height()));
        break;
    case 4:
    case 5: {
        magnifier(p, r, ink);
        const QRectF lens(r.left(), r.top(), w * 0.66, r.height() * 0.66);
        p.setPen(QPen(ink, w * 0.09, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = lens.center();
        p.drawLine(QPointF(c.x() - w * 0.16, c.y()), QPointF(c.x() + w * 0.16, c.y()));
        // Both zoom signs have the horizontal stroke; the vertical one turns the minus of command
        // 5 into the plus of command 4.
        if (command == 4)
            p.drawLine(QPointF(c.x(), c.y() - w * 0.16), QPointF(c.x(), c.y() + w * 0.16));
        break;
    }
    case 6:
        p.setPen(QPen(ink, w * 0.14, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        break;
    case 7:
        p.drawPath(triangle(r.adjusted(w * 0.12, 0, -w * 0.05, 0), true));
        break;
    case 8:
        p.drawRect(QRectF(r.left() + w * 0.12, r.top(), w * 0.26, r.height()));
        p.drawRect(QRectF(r.right() - w * 0.38, r.top(), w * 0.26, r.height()));
        break;
    case 9:
        p.drawRect(r.adjusted(w * 0.08, w * 0.08, -w * 0.08, -w * 0.08));
        break;
    case 10:
        p.drawRect(QRectF(r.left(), r.bottom() - w * 0.18, w, w * 0.18));
        break;
    case 11:
    case 12: {
        // The speaker gets 0.55 of the width but fills only 60 percent of that, so it ends at 0.33
        // and stays clear of the small sign that starts at 0.6.
        speaker(p, QRectF(r.left(), r.top() + r.height() * 0.15, w * 0.55, r.height() * 0.7), ink);
        const QRectF small(r.left() + w * 0.6, r.top() + r.height() * 0.25, w * 0.4,
                           r.height() * 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Command 11 adds a small play triangle to the speaker, command 12 two pause bars.
        if (command == 11) {
            p.drawPath(triangle(small, true));
        } else {
            p.drawRect(QRectF(small.left(), small.top(), small.width() * 0.35, small.height()));
            p.drawRect(QRectF(small.right() - small.width() * 0.35, small.top(),
                              small.width() * 0.35, small.height()));
        }
        break;
    }
    case 13:
        p.setPen(QPen(ink, w * 0.08));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        // The inner ellipse keeps the full height and 0.44 of the width, which reads as a meridian
        // of a globe; the line below is its equator.
        p.drawEllipse(r.adjusted(w * 0.28, 0, -w * 0.28, 0));
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case 14: {
        const double s = w * 0.44;
        // Two opposite squares use the ink brush set at the top of the function; the other two are
        // drawn after the switch to a pen and stay hollow.
        p.drawRoundedRect(QRectF(r.left(), r.top(), s, s), 2, 2);
        p.drawRoundedRect(QRectF(r.right() - s, r.bottom() - s, s, s), 2, 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, w * 0.07));
        p.drawRoundedRect(QRectF(r.right() - s, r.top(), s, s), 2, 2);
        p.drawRoundedRect(QRectF(r.left(), r.bottom() - s, s, s), 2, 2);
        break;
    }
    case 15:
        p.setPen(QPen(ink, w * 0.08));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, w * 0.1, 0, -w * 0.1));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(r.right() - w * 0.35, r.top() + w * 0.1, w * 0.35, r.height() - w * 0.2));
        break;
    case 16: {
        QPainterPath h;
        h.moveTo(r.center().x(), r.top());
        h.lineTo(r.right(), r.top() + r.height() * 0.45);
        h.lineTo(r.right() - w * 0.15, r.top() + r.height() * 0.45);
        h.lineTo(r.right() - w * 0.15, r.bottom());
        h.lineTo(r.left() + w * 0.15, r.bottom());
        h.lineTo(r.left() + w * 0.15, r.top() + r.height() * 0.45);
        h.lineTo(r.left(), r.top() + r.height() * 0.45);
        h.closeSubpath();
        p.drawPath(h);
        break;
    }
    case 17: {
        p.setPen(QPen(ink, w * 0.08));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r.left(), r.top(), w * 0.62, r.height() * 0.5), 3, 3);
        // The second box is filled and drawn last, so it covers the corner of the outlined one
        // where they overlap.
        p.setBrush(ink);
        p.drawRoundedRect(
            QRectF(r.left() + w * 0.38, r.top() + r.height() * 0.42, w * 0.62, r.height() * 0.5), 3,
            3);
        break;
    }
    case 18: {
        p.setPen(QPen(ink, w * 0.1, Qt::SolidLine, Qt::SquareCap));
        p.setBrush(Qt::NoBrush);
        const double k = w * 0.3;
        for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            // Each corner's two strokes must run inwards: a corner left of the centre gets a
            // positive dx and one right of it a negative dx, and dy follows the same rule for top
            // and bottom.
            const double dx = c.x() < r.center().x() ? k : -k;
            const double dy = c.y() < r.center().y() ? k : -k;
            p.drawLine(c, QPointF(c.x() + dx, c.y()));
            p.drawLine(c, QPointF(c.x(), c.y() + dy));
        }
        break;
    }
    case 19:
    case 22:
        // Commands 19 and 22 share the star; 19 lays a plus over it.
        p.drawPath(star(r.center(), w * 0.5, w * 0.22));
        if (command == 19) {
            // The plus lies on a star of the same ink, so it needs a darker shade to be seen.
            p.setPen(QPen(ink.darker(250), w * 0.08));
            const QPointF c = r.center();
            p.drawLine(QPointF(c.x() - w * 0.12, c.y() + w * 0.04),
                       QPointF(c.x() + w * 0.12, c.y() + w * 0.04));
            p.drawLine(QPointF(c.x(), c.y() - w * 0.08), QPointF(c.x(), c.y() + w * 0.16));
        }
        break;
    case 20:
    case 23: {
        p.setPen(QPen(ink, w * 0.07));
        p.setBrush(Qt::NoBrush);
        // Command 23 shows two sheets: this back one is moved to the upper right, and the shared
        // rectangle below becomes the front one at the lower left. Command 20 has a single,
        // narrower sheet.
        if (command == 23)
            p.drawRect(r.adjusted(w * 0.22, 0, 0, -w * 0.22));
        p.drawRect(r.adjusted(command == 23 ? 0 : w * 0.12, command == 23 ? w * 0.22 : 0,
                              command == 23 ? -w * 0.22 : -w * 0.12, 0));
        for (int i = 1; i <= 3; ++i) {
            // Text lines at 0.48, 0.68 and 0.88 of the height. They start low enough to stay under
            // the plus that command 20 draws in the upper right corner, which ends at 0.4.
            const double y = r.top() + r.height() * (0.28 + 0.2 * i);
            p.drawLine(QPointF(r.left() + w * 0.25, y), QPointF(r.right() - w * 0.35, y));
        }
        if (command == 20) {
            p.setPen(QPen(ink, w * 0.1));
            p.drawLine(QPointF(r.right() - w * 0.2, r.top()),
                       QPointF(r.right() - w * 0.2, r.top() + w * 0.4));
            p.drawLine(QPointF(r.right() - w * 0.4, r.top() + w * 0.2),
                       QPointF(r.right(), r.top() + w * 0.2));
        }
        break;
    }
    case 21: {
        QPainterPath pencil;
        pencil.moveTo(r.left(), r.bottom());
        pencil.lineTo(r.left() + w * 0.08, r.bottom() - w * 0.3);
        pencil.lineTo(r.right() - w * 0.22, r.top());
        pencil.lineTo(r.right(), r.top() + w * 0.22);
        pencil.lineTo(r.left() + w * 0.3, r.bottom() - w * 0.08);
        pencil.closeSubpath();
        p.drawPath(pencil);
        break;
    }
    case 24:
        p.setPen(QPen(ink, w * 0.07));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(w * 0.1, 0, -w * 0.1, 0), 2, 2);
        for (int i = 0; i < 4; ++i) {
            // Four lines at 0.22, 0.41, 0.60 and 0.79 of the height.
            const double y = r.top() + r.height() * (0.22 + 0.19 * i);
            p.drawLine(QPointF(r.left() + w * 0.25, y), QPointF(r.right() - w * 0.25, y));
        }
        break;
    case 25:
        p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.35, w, r.height() * 0.4));
        // The printer's body above is filled; from here only outlines follow, for the sheet going
        // in and the sheet coming out.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, w * 0.07));
        p.drawRect(QRectF(r.left() + w * 0.22, r.top(), w * 0.56, r.height() * 0.3));
        p.drawRect(
            QRectF(r.left() + w * 0.22, r.top() + r.height() * 0.7, w * 0.56, r.height() * 0.3));
        break;
    case 26:
        p.setPen(QPen(ink, w * 0.08, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            // The lines begin at the middle of the width because the lens drawn after them reaches
            // to about 0.4.
            const double y = r.top() + r.height() * (0.15 + 0.3 * i);
            p.drawLine(QPointF(r.left() + w * 0.5, y), QPointF(r.right(), y));
        }
        magnifier(p, QRectF(r.left(), r.top() + r.height() * 0.25, w * 0.6, r.height() * 0.75),
                  ink);
        break;
    // A command without a case gets a button with an empty face, not an error.
    default:
        break;
    }
    (void)line;
}

// Paints the body in the colours of the look, then the sign over it. `look` is an index into
// kLooks; 0 takes the default branch and keeps the style's plain colours.
QImage button(const Style &s, int command, int look)
{
    QImage image(kButton, kButton, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the area around the rounded body has to be cleared
    // first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor top = s.light, bottom = s.base, ink = s.ink, edge = s.dark;
    QPointF shift(0, 0);
    switch (look) {
    case 1: // unavailable
        top = QColor(0xb8, 0xb8, 0xb8);
        bottom = QColor(0x9a, 0x9a, 0x9a);
        ink = QColor(0xe4, 0xe4, 0xe4);
        edge = QColor(0x88, 0x88, 0x88);
        break;
    case 2: // hover
        top = s.light.lighter(125);
        bottom = s.light;
        ink = s.accent.lighter(130);
        edge = s.accent;
        break;
    case 3: // pressed
        // The gradient now starts with the dark colour at the top, and the sign moves one pixel
        // right and down, so the button looks sunk in. The body itself stays where it is.
        top = s.dark;
        bottom = s.base;
        edge = s.accent;
        shift = QPointF(1, 1);
        break;
    default:
        break;
    }
    // The inset leaves room for the edge, which is centred on the outline: at its widest, 2 pixels
    // for hover, it reaches from 0.5 to 35.5 and is not cut off by the 36 pixel picture.
    const QRectF body(1.5, 1.5, kButton - 3, kButton - 3);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(edge, look == 2 ? 2.0 : 1.2));
    p.setBrush(g);
    if (s.round)
        p.drawEllipse(body);
    else
        p.drawRoundedRect(body, 7, 7);
    // Where text runs left to right, back points left and the next page lies to the right.
    static const int mirrored[4] = {1, 0, 3, 2};
    // Swaps 0 with 1 and 2 with 3 for the second template, so its command 0 shows the arrow to the
    // right. Only the sign changes: the file name and the rows keep the command's own number.
    // Commands from 4 on must skip the table, which has four entries.
    const int sign = s.cod != 1 && command < 4 ? mirrored[command] : command;
    // A margin of 10 on each side leaves a 16 x 16 square for the sign, at (10, 10), or at (11,
    // 11) when pressed.
    glyph(p, sign, QRectF(10, 10, kButton - 20, kButton - 20).translated(shift), ink);
    // The painter has to let go of the image before it is returned.
    p.end();
    return image;
}

// Ends the whole program with status 1 at the first picture that cannot be written, so callers
// need no check of their own. Pictures saved before that stay on disk. The image format follows
// from the suffix of `path`.
void save(const QImage &image, const QString &path)
{
    if (!image.save(path)) {
        std::fprintf(stderr, "vd_skinart: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The colours change only from top to bottom, so copies laid side by side show no seam. The line
// is one pixel high and lies on the first or last row.
QImage gradientTile(int w, int h, const QColor &a, const QColor &b, const QColor &lineColor,
                    bool lineAtBottom)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(lineColor);
    p.drawLine(0, lineAtBottom ? h - 1 : 0, w, lineAtBottom ? h - 1 : 0);
    p.end();
    return image;
}

// Writes one template's complete set into `dir`: kCommands times four buttons and eight further
// pictures, whose names pictureNames repeats by hand.
void drawPictures(const Style &s, const QString &dir)
{
    // If the folder cannot be made, the first save below fails and ends the program.
    QDir().mkpath(dir);
    for (int c = 0; c < kCommands; ++c)
        for (int look = 0; look < 4; ++look)
            save(button(s, c, look), dir + QLatin1Char('/') + fileName(c, look));

    // The toolbar and footer bands are tiled across the window.
    save(gradientTile(16, 52, s.bar.lighter(130), s.bar, s.accent, true),
         dir + QStringLiteral("/bar.png"));
    // The footer carries its accent line on top and the toolbar band at the bottom, so both lines
    // border the page area between them. The heights 52 and 44 repeat barHeight and footerHeight
    // of Layout.
    save(gradientTile(16, 44, s.footer, s.footer.darker(130), s.accent, false),
         dir + QStringLiteral("/footer.png"));

    // A diamond pattern for the strip beside the side panel.
    QImage strip(20, 20, QImage::Format_RGB32);
    strip.fill(s.base);
    {
        // The block destroys this painter before the picture is saved.
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(s.light);
        QPolygonF d;
        // The corners stop 2 pixels short of each side, so neighbouring diamonds are 4 pixels
        // apart once the picture is tiled.
        d << QPointF(10, 2) << QPointF(18, 10) << QPointF(10, 18) << QPointF(2, 10);
        p.drawPolygon(d);
        p.setBrush(s.accent);
        p.drawEllipse(QPointF(10, 10), 2.5, 2.5);
    }
    save(strip, dir + QStringLiteral("/strip.png"));

    auto track = [&](int w, int h, const QString &name) {
        QImage t(w, h, QImage::Format_ARGB32_Premultiplied);
        t.fill(Qt::transparent);
        QPainter p(&t);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(s.dark.darker(150), 1));
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, s.dark.darker(160));
        g.setColorAt(1, s.base);
        p.setBrush(g);
        // Half a pixel of inset puts the 1 pixel outline exactly on pixel rows, and a radius of
        // half the height makes the ends semicircles.
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), h / 2.0, h / 2.0);
        p.end();
        save(t, dir + QLatin1Char('/') + name);
    };
    // These sizes are repeated where templateRows places the tracks, 320 x 10 and 120 x 8.
    track(320, 10, QStringLiteral("track.png"));
    track(120, 8, QStringLiteral("voltrack.png"));

    auto thumb = [&](int w, int h, const QString &name) {
        QImage t(w, h, QImage::Format_ARGB32_Premultiplied);
        t.fill(Qt::transparent);
        QPainter p(&t);
        p.setRenderHint(QPainter::Antialiasing);
        // The centre of the light sits left of and above the middle, which makes the thumb look
        // raised.
        QRadialGradient g(QPointF(w * 0.4, h * 0.35), w);
        g.setColorAt(0, s.accent.lighter(140));
        g.setColorAt(1, s.accent.darker(130));
        p.setPen(QPen(s.dark, 1));
        p.setBrush(g);
        if (s.round)
            p.drawEllipse(QRectF(0.5, 0.5, w - 1, h - 1));
        else
            p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
        p.end();
        save(t, dir + QLatin1Char('/') + name);
    };
    // templateRows repeats these sizes, and takes the widths 14 and 12 off the track widths to get
    // how far each thumb can travel.
    thumb(14, 18, QStringLiteral("thumb.png"));
    thumb(12, 16, QStringLiteral("volthumb.png"));

    // The emblem at the toolbar's far end: an eight-pointed star over an open book.
    QImage emblem(44, 44, QImage::Format_ARGB32_Premultiplied);
    emblem.fill(Qt::transparent);
    {
        QPainter p(&emblem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(s.accent);
        // The star is drawn around a moved and turned origin; the matching restore brings back
        // picture coordinates for the book.
        p.save();
        p.translate(22, 20);
        for (int i = 0; i < 2; ++i) {
            // Rotations add up: the first pass turns by 0 and the second by 45 degrees, so two
            // crossed squares make the eight points. Their corners reach about 15.6 pixels from
            // the centre, which fits the 44 pixel picture.
            p.rotate(45 * i);
            p.drawRect(QRectF(-11, -11, 22, 22));
        }
        p.restore();
        // Painted after the star, so the book covers its lower points.
        p.setBrush(s.ink);
        QPainterPath book;
        book.moveTo(8, 30);
        book.quadTo(15, 26, 22, 31);
        book.quadTo(29, 26, 36, 30);
        book.lineTo(36, 40);
        book.quadTo(29, 36, 22, 41);
        book.quadTo(15, 36, 8, 40);
        book.closeSubpath();
        p.drawPath(book);
    }
    save(emblem, dir + QStringLiteral("/emblem.png"));
}

// --- rows ------------------------------------------------------------------------------

struct Layout
{
    // The window size for which all positions in the rows are worked out. The anchors written with
    // them say which sides an item is tied to.
    int width = 1024, height = 720;
    // Must equal the heights of the band pictures in drawPictures.
    int barHeight = 52, footerHeight = 44;
};

// Starts a row with its defaults, which callers then overwrite, since inserting an existing key
// replaces its value. Left, Top, Width, Height, BackColor and ForeColor are not among the defaults
// and exist only in rows where a caller adds them.
QJsonObject row(int cod, int &number, int kind, const QString &file = {})
{
    QJsonObject r;
    r.insert(QStringLiteral("InterfaceCod"), cod);
    // Counts up before use, so the first row of a template is number 1. The caller owns the
    // counter and passes the same one for every row, which keeps the numbers unique within the
    // template.
    r.insert(QStringLiteral("Row"), ++number);
    r.insert(QStringLiteral("Kind"), kind);
    r.insert(QStringLiteral("FilePath"), file);
    for (const char *zero : {"Stretch", "AutoSize", "AnchorTop", "AnchorLeft", "AnchorBottom",
                             "AnchorRight", "Transparent", "CommandIndex", "CommandIndexState",
                             "BackOrForward", "DeltaTrackW", "DeltaTrackH", "WaitSwfFlag"})
        r.insert(QLatin1String(zero), 0);
    r.insert(QStringLiteral("Tile"), 0);
    r.insert(QStringLiteral("Hint"), QString());
    return r;
}

void place(QJsonObject &r, int left, int top, int width, int height)
{
    r.insert(QStringLiteral("Left"), left);
    r.insert(QStringLiteral("Top"), top);
    r.insert(QStringLiteral("Width"), width);
    r.insert(QStringLiteral("Height"), height);
}

// The four flags come in the order top, left, bottom, right; as they are plain bools, the compiler
// does not notice a mix-up.
void anchor(QJsonObject &r, bool top, bool left, bool bottom, bool right)
{
    r.insert(QStringLiteral("AnchorTop"), top ? 1 : 0);
    r.insert(QStringLiteral("AnchorLeft"), left ? 1 : 0);
    r.insert(QStringLiteral("AnchorBottom"), bottom ? 1 : 0);
    r.insert(QStringLiteral("AnchorRight"), right ? 1 : 0);
}

// Packs a colour with red in the lowest byte and blue in the third, as a Windows COLORREF does,
// and not in the order of a Qt rgb value. The first template's window colour (f3, ee, e2) becomes
// 0xe2eef3, stored as 14872307. Alpha is dropped.
int stored(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Tooltips of the buttons, in the template's language.
QString hint(int cod, int command)
{
    // Position is the command number, in this table and in the English one. Too many entries do
    // not compile, but missing ones at the end are null pointers without a warning, so a new
    // command needs its text in both.
    static const char *const fa[kCommands] = {"جلو",
                                              "بازگشت",
                                              "صفحه بعد",
                                              "صفحه قبل",
                                              "بزرگنمایی",
                                              "کوچک‌نمایی",
                                              "خروج",
                                              "پخش",
                                              "مکث",
                                              "توقف",
                                              "کوچک کردن",
                                              "خواندن متن",
                                              "مکث خواندن",
                                              "پایگاه اینترنتی",
                                              "قالب بعدی",
                                              "نمایش یا پنهان کردن فهرست",
                                              "صفحه اول",
                                              "زبان بعدی",
                                              "تمام صفحه",
                                              "افزودن به علاقه‌مندی‌ها",
                                              "افزودن برگزیده",
                                              "افزودن یادداشت",
                                              "علاقه‌مندی‌ها",
                                              "برگزیده‌ها",
                                              "یادداشت‌ها",
                                              "چاپ",
                                              "نتیجه جستجو"};
    static const char *const en[kCommands] = {
        "Forward",        "Back",          "Next page",     "Previous page",
        "Zoom in",        "Zoom out",      "Exit",          "Play",
        "Pause",          "Stop",          "Minimise",      "Read aloud",
        "Pause reading",  "Web site",      "Next template", "Show or hide the contents",
        "Home",           "Next language", "Full page",     "Add to favourites",
        "Add an excerpt", "Add a note",    "Favourites",    "Excerpts",
        "Notes",          "Print",         "Search results"};
    return QString::fromUtf8(cod == 1 ? fa[command] : en[command]);
}

// Builds the complete row source of one template: window and page area first, then the footer's
// fields, the side panel, bands, emblem, buttons, sliders and movie. Both templates share the
// measures; number 1 mirrors the toolbar for right-to-left reading.
QJsonObject templateRows(int cod)
{
    const Style s = style(cod);
    const Layout l;
    // The rows spell folders with backslashes, while the asset entries in main name the same
    // folders with forward slashes.
    const QString dir = QStringLiteral("Template\\Skin%1\\").arg(cod);
    QJsonArray rows;
    // Shared by all rows below and, by reference, by the button lambda, so the numbering runs on
    // through the buttons.
    int n = 0;
    const bool rtl = cod == 1;

    QJsonObject window = row(cod, n, 20);
    place(window, 40, 30, l.width, l.height);
    window.insert(QStringLiteral("BackColor"), stored(s.window));
    rows.append(window);

    QJsonObject area = row(cod, n, 21);
    // Takes what the two bands leave: 720 - 52 - 44 = 624 high, starting at 52.
    place(area, 0, l.barHeight, l.width, l.height - l.barHeight - l.footerHeight);
    area.insert(QStringLiteral("BackColor"), stored(s.window));
    rows.append(area);

    QJsonObject left = row(cod, n, 22);
    left.insert(QStringLiteral("BackColor"), stored(s.window.lighter(103)));
    rows.append(left);

    // 720 - 44 = 676. Across the 1024 wide footer lie the buttons (8 to 200), the position track
    // (216 to 536), the two fields (560 to 640 and 646 to 726), the movie (740 to 860) and the
    // volume track (884 to 1004). Widening one means moving its neighbours.
    const int footerTop = l.height - l.footerHeight;
    QJsonObject clock = row(cod, n, 23);
    place(clock, 560, footerTop + 10, 80, 24);
    clock.insert(QStringLiteral("BackColor"), stored(s.dark.darker(140)));
    clock.insert(QStringLiteral("ForeColor"), stored(s.accent.lighter(120)));
    anchor(clock, false, true, true, false);
    rows.append(clock);

    QJsonObject total = row(cod, n, 24);
    place(total, 646, footerTop + 10, 80, 24);
    total.insert(QStringLiteral("BackColor"), stored(s.dark.darker(140)));
    total.insert(QStringLiteral("ForeColor"), stored(s.ink));
    anchor(total, false, true, true, false);
    rows.append(total);

    QJsonObject strip = row(cod, n, 25, dir + QStringLiteral("strip.png"));
    place(strip, 0, 0, 100, 0);
    strip.insert(QStringLiteral("Tile"), 1);
    rows.append(strip);

    // The side movie sends command words from its buttons (its stage is 128 x 470).
    QJsonObject side = row(cod, n, 26, QStringLiteral("Template\\toolbar.swf"));
    // Keeps the stage's proportions at a width of 100: 470 * 100 / 128 is 367.2, rounded up to
    // 368.
    place(side, 0, 0, 100, 368);
    rows.append(side);

    // Bands, tiled across the window and stretched with it.
    QJsonObject bar = row(cod, n, 0, dir + QStringLiteral("bar.png"));
    place(bar, 0, 0, l.width, l.barHeight);
    bar.insert(QStringLiteral("Tile"), 1);
    anchor(bar, true, true, false, true);
    bar.insert(QStringLiteral("BackOrForward"), 1);
    rows.append(bar);
    QJsonObject footer = row(cod, n, 0, dir + QStringLiteral("footer.png"));
    place(footer, 0, footerTop, l.width, l.footerHeight);
    footer.insert(QStringLiteral("Tile"), 1);
    anchor(footer, false, true, true, true);
    footer.insert(QStringLiteral("BackOrForward"), 1);
    rows.append(footer);

    QJsonObject emblem = row(cod, n, 0, dir + QStringLiteral("emblem.png"));
    // 6 pixels from the right edge in the first template (974 to 1018) and from the left edge in
    // the second (6 to 50). The anchor below changes sides with it, so the emblem stays at its end
    // when the width changes.
    place(emblem, rtl ? l.width - 50 : 6, 4, 44, 44);
    anchor(emblem, true, !rtl, false, rtl);
    emblem.insert(QStringLiteral("Transparent"), 1);
    rows.append(emblem);

    // The toolbar: reading commands from the emblem on, the window's own at the far end.
    const int toolbar[] = {1,  0,  3,  2,  16, 15, 18, 4,  5,  25,
                           26, 19, 20, 21, 22, 23, 24, 13, 14, 17};
    // Each command from 0 to 26 stands in exactly one of the three lists. One that is left out of
    // all of them would still get its pictures, but no button.
    const int windowCommands[] = {6, 10};
    const int footerCommands[] = {7, 8, 9, 11, 12};
    // Writes four rows for one command, one for each look, all at the same place and told apart by
    // CommandIndexState. `atTop` ties the button to the top or the bottom, `fromRight` to the
    // right or the left side.
    auto buttonRows = [&](int command, int x, int y, bool atTop, bool fromRight) {
        for (int look = 0; look < 4; ++look) {
            QJsonObject b = row(cod, n, 1, dir + fileName(command, look));
            place(b, x, y, kButton, kButton);
            b.insert(QStringLiteral("CommandIndex"), command);
            b.insert(QStringLiteral("CommandIndexState"), look);
            b.insert(QStringLiteral("Transparent"), 1);
            anchor(b, atTop, !fromRight, !atTop, fromRight);
            // The Hint and the BackOrForward value go only into the row of the normal look; the
            // other three keep the defaults from row().
            if (look == 0) {
                // Command 13 stores a web address in Hint where the others have their tooltip, the
                // same in both templates.
                b.insert(QStringLiteral("Hint"), command == 13
                                                     ? QStringLiteral("https://www.gnu.org/")
                                                     : hint(cod, command));
                b.insert(QStringLiteral("BackOrForward"), 2);
            }
            rows.append(b);
        }
    };
    // 36 pixels of button and 3 of gap, so 39 from one button to the next.
    const int step = kButton + 3;
    int i = 0;
    for (int command : toolbar) {
        // Distance from the end where the emblem sits. 58 clears the emblem, which ends at 50. The
        // 20 buttons reach to 58 + 19 * 39 + 36 = 835, and the window's own buttons take the last
        // 83 pixels, so 106 stay free for more.
        const int offset = 58 + step * i++;
        // Turns the distance into a left edge: the first button lies at 1024 - 58 - 36 = 930 in
        // the first template and at 58 in the second. A top of 8 centres it in the 52 pixel band.
        buttonRows(command, rtl ? l.width - offset - kButton : offset, 8, true, rtl);
    }
    i = 0;
    for (int command : windowCommands) {
        const int offset = 8 + step * i++;
        // The sides are the reverse of the toolbar's, for the position and for the anchor alike.
        // Command 6 is listed first and so lies nearest the corner.
        buttonRows(command, rtl ? offset : l.width - offset - kButton, 8, true, !rtl);
    }
    i = 0;
    for (int command : footerCommands) {
        const int offset = 8 + step * i++;
        // The footer is not mirrored: its buttons count from the left in both templates. 4 pixels
        // above and below centre them in the 44 pixel band.
        buttonRows(command, offset, footerTop + 4, false, false);
    }

    // Position and volume tracks in the footer.
    QJsonObject track = row(cod, n, 4, dir + QStringLiteral("track.png"));
    // The track's middle is 17 + 5 = 22 below the footer's top and the thumb's is 13 + 9 = 22, so
    // both run along the centre of the band.
    place(track, 216, footerTop + 17, 320, 10);
    anchor(track, false, true, true, false);
    rows.append(track);
    QJsonObject thumb = row(cod, n, 3, dir + QStringLiteral("thumb.png"));
    place(thumb, 216, footerTop + 13, 14, 18);
    // The travel of the thumb: track width less thumb width, 320 - 14 = 306.
    thumb.insert(QStringLiteral("DeltaTrackW"), 306);
    anchor(thumb, false, true, true, false);
    rows.append(thumb);

    QJsonObject vol = row(cod, n, 6, dir + QStringLiteral("voltrack.png"));
    place(vol, l.width - 140, footerTop + 18, 120, 8);
    // Tied to the right side, unlike the position track, so it is placed from the window's width
    // as well.
    anchor(vol, false, false, true, true);
    rows.append(vol);
    QJsonObject volThumb = row(cod, n, 5, dir + QStringLiteral("volthumb.png"));
    place(volThumb, l.width - 140, footerTop + 14, 12, 16);
    // The same sum for the volume: 120 - 12 = 108.
    volThumb.insert(QStringLiteral("DeltaTrackW"), 108);
    anchor(volThumb, false, false, true, true);
    rows.append(volThumb);

    // A looping movie between the clock and the volume; movies take no input.
    QJsonObject movie = row(cod, n, 2, QStringLiteral("Template\\loading.swf"));
    place(movie, 740, footerTop + 4, 120, 36);
    anchor(movie, false, true, true, false);
    rows.append(movie);

    QJsonObject source;
    // Both %1 marks are filled by the single arg call, which replaces every occurrence of the
    // lowest number.
    source.insert(
        QStringLiteral("comment"),
        QStringLiteral("Interface template %1, written by tools/skinart (vd_skinart --rows %1).")
            .arg(cod));
    source.insert(QStringLiteral("database"), QStringLiteral("book"));
    source.insert(QStringLiteral("table"), QStringLiteral("Interface"));
    source.insert(QStringLiteral("rows"), rows);
    return source;
}

// Has to name exactly what drawPictures saves. Nothing compares the two, so a picture missing here
// is drawn but gets no asset entry.
QStringList pictureNames()
{
    QStringList names;
    for (int c = 0; c < kCommands; ++c)
        for (int look = 0; look < 4; ++look)
            names << fileName(c, look);
    names << QStringLiteral("bar.png") << QStringLiteral("footer.png")
          << QStringLiteral("strip.png") << QStringLiteral("track.png")
          << QStringLiteral("voltrack.png") << QStringLiteral("thumb.png")
          << QStringLiteral("volthumb.png") << QStringLiteral("emblem.png");
    return names;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object exists, which reads it to choose its platform.
    // With "offscreen" no display is needed, and a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--rows")) {
        // One row a line, so that the source reads as a table.
        const QJsonObject source = templateRows(args.at(2).toInt());
        QByteArray out = "{\n";
        // These three values go between quotes as they are, without escaping, so they must not
        // contain quotes or backslashes. The rows below do hold backslashes in their paths, and
        // QJsonDocument escapes those.
        for (const char *key : {"comment", "database", "table"})
            out += "  \"" + QByteArray(key) + "\": \"" +
                   source.value(QLatin1String(key)).toString().toUtf8() + "\",\n";
        out += "  \"rows\": [\n";
        const QJsonArray rows = source.value(QStringLiteral("rows")).toArray();
        // Each object is written compactly on its own line; the last one gets no comma, which JSON
        // would not allow before the closing bracket.
        for (qsizetype i = 0; i < rows.size(); ++i)
            out += "    " + QJsonDocument(rows.at(i).toObject()).toJson(QJsonDocument::Compact) +
                   (i + 1 < rows.size() ? ",\n" : "\n");
        out += "  ]\n}\n";
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
        return 0;
    }
    if (args.size() == 2 && args.at(1) == QLatin1String("--assets")) {
        QJsonArray assets;
        for (int cod : {1, 2})
            for (const QString &name : pictureNames()) {
                // One entry for each picture of each template, from the source folder to the
                // folder that the rows name in FilePath.
                QJsonObject a;
                a.insert(QStringLiteral("from"),
                         QStringLiteral("skin-art/Skin%1/%2").arg(cod).arg(name));
                a.insert(QStringLiteral("to"),
                         QStringLiteral("Template/Skin%1/%2").arg(cod).arg(name));
                assets.append(a);
            }
        const QByteArray json = QJsonDocument(assets).toJson(QJsonDocument::Indented);
        std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
        return 0;
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("--sheet")) {
        // Every look of both templates on one picture, four rows a template.
        QImage sheet(kCommands * (kButton + 4) + 4, 8 * (kButton + 4) + 4, QImage::Format_RGB32);
        // A middle grey shows both the transparent corners and the light and dark edges of the
        // buttons.
        sheet.fill(QColor(0x80, 0x80, 0x80));
        QPainter p(&sheet);
        for (int cod : {1, 2})
            for (int look = 0; look < 4; ++look)
                for (int c = 0; c < kCommands; ++c)
                    p.drawImage(4 + c * (kButton + 4), 4 + ((cod - 1) * 4 + look) * (kButton + 4),
                                button(style(cod), c, look));
        // The sheet is saved while `p` is still in scope, so painting is ended by hand first.
        p.end();
        save(sheet, args.at(2));
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vd_skinart <output folder> | --rows N | --assets\n");
        return 2;
    }
    // save() exits on a failure, so reaching the return below means that every picture of both
    // templates was written.
    for (int cod : {1, 2})
        drawPictures(style(cod), args.at(1) + QStringLiteral("/Skin%1").arg(cod));
    return 0;
}
