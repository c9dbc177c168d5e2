/*
 * Renders clock panels into images and compares single pixels with positions and colours that the
 * tests work out themselves. Most tests fill a ClockLook and a ClockFace, pass them through
 * render() to paintClock, and read the result with at() or COMPARE_PIXEL. The expected values come
 * from rnd() and mix(), plus the metrics of the font in use, so a change to the drawing arithmetic
 * has to be repeated here. The last test goes through TLumoCTimer widgets instead and checks the
 * canvas they share.
 */
#include "VdTest.h"

#include "controls/clock/ClockPainter.h"
#include "controls/clock/TLumoCTimer.h"
#include "platform/text/StoredColor.h"

#include <QFontMetrics>

#include <cmath>

using namespace vd::controls;
using vd::text::decodeStoredColor;

namespace {

// The drawing rules' own arithmetic, written out here so that the expectations do not
// come from the code under test.
int rnd(double v) // nearest, halves to even
{
    // Exactly one half is the special case, decided by whether the floor is even: 2.5 gives 2 and
    // 3.5 gives 4. Taking the floor makes it hold below zero too: -2.5 has floor -3, which is odd,
    // so the result is -2.
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff != 0.5)
        return int(std::floor(v + 0.5));
    return std::fmod(f, 2.0) == 0 ? int(f) : int(f) + 1;
}

// Gives the colour k steps out of n on the way from a to b, for each channel separately; n must
// not be zero.
QRgb mix(QColor a, QColor b, int n, int k)
{
    // The start value is added before truncating, which matters when a channel falls. From 255 to
    // 192 at step 1 of 4 the sum is 239.25, giving 239; truncating the offset of -15.75 first
    // would give 240.
    const auto ch = [&](int x, int y) { return int(std::trunc(double(k) * (y - x) / n + x)); };
    return qRgb(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

// Stored colours keep red in the lowest byte and blue in the highest, the reverse of QRgb, so
// 0x008080 is red 128, green 128 and blue 0.
const QColor kWhite = decodeStoredColor(0xFFFFFF);
const QColor kBlack = decodeStoredColor(0x000000);
const QColor kSilver = decodeStoredColor(0xC0C0C0);
const QColor kOlive = decodeStoredColor(0x008080);

QFont testFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is in pixels so that it doesn't depend on the screen's resolution. Without
    // antialiasing, glyph pixels have exactly the font colour, which the tests that search for
    // that colour rely on.
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage render(QSize size, const ClockLook &look, const ClockFace &face)
{
    QImage image(size, QImage::Format_RGB32);
    // Magenta is in none of the looks used here, so a pixel that paintClock leaves alone shows up
    // as a wrong colour.
    image.fill(Qt::magenta);
    paintClock(image, size, look, face);
    return image;
}

QRgb at(const QImage &image, int x, int y)
{
    // The alpha byte is masked off here and in rgb(), so that pixels and colours compare by red,
    // green and blue alone.
    return image.pixel(x, y) & 0xFFFFFF;
}

QRgb rgb(const QColor &c)
{
    return c.rgb() & 0xFFFFFF;
}

QString hex(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// This has to be a macro: QFAIL returns from the function it stands in, so inside a helper
// function it would end just the helper and the test would carry on. The x and y arguments are
// evaluated more than once on failure, so they must have no side effects.
#define COMPARE_PIXEL(image, x, y, expected)                                                       \
    do {                                                                                           \
        const QRgb actual_ = at(image, x, y);                                                      \
        const QRgb expected_ = (expected)&0xFFFFFF;                                                \
        if (actual_ != expected_)                                                                  \
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")                   \
                                 .arg(x)                                                           \
                                 .arg(y)                                                           \
                                 .arg(hex(actual_), hex(expected_))));                             \
    } while (false)

// With both bevels off, the tests that use this look can treat the whole image as the drawing area
// and need no inset in their arithmetic.
ClockLook flatLook(int fontPixels)
{
    ClockLook look;
    look.bevelInner = PanelBevel::None;
    look.bevelOuter = PanelBevel::None;
    look.font = testFont(fontPixels);
    return look;
}

// Rows of 'image' that hold at least one pixel of 'color'.
QPair<int, int> rowsWith(const QImage &image, QRgb color)
{
    // Both stay at -1 when the colour appears nowhere, which callers use as the sign that a glyph
    // is gone. Rows between the first and the last need not contain the colour.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (at(image, x, y) == (color & 0xFFFFFF)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

class TestClockPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QFontInfo reports the font that was really matched, not the one asked for. A substitute
        // gives just a warning, since the text and segment tests measure whichever font they get.
        const QFontInfo info(testFont(13));
        if (info.family() != QStringLiteral("DejaVu Sans"))
            qWarning("DejaVu Sans is missing (scripts/setup.sh installs it); using %s",
                     qPrintable(info.family()));
    }

    void blendAndRounding()
    {
        // Blend() must agree with mix(), and the literals below pin both to fixed numbers. White
        // to olive at step 1 of 5 is 255 - 25.4 = 229.6 for red and green, cut to 229, and 255 -
        // 51 = 204 for blue.
        QCOMPARE(Blend(kWhite, kSilver, 4, 1).rgb() & 0xFFFFFF,
                 mix(kWhite, kSilver, 4, 1) & 0xFFFFFF);
        QCOMPARE(Blend(kWhite, kSilver, 4, 1), QColor(239, 239, 239)); // 239.25
        QCOMPARE(Blend(kBlack, kSilver, 3, 2), QColor(128, 128, 128));
        QCOMPARE(Blend(kWhite, kOlive, 5, 1), QColor(229, 229, 204));
        QCOMPARE(Blend(kWhite, kBlack, 3, 1), QColor(170, 170, 170));
        QCOMPARE(Blend(kWhite, kBlack, 0, 0), kWhite); // no division by zero
        QCOMPARE(roundHalfEven(2.5), 2);
        QCOMPARE(roundHalfEven(3.5), 4);
        QCOMPARE(roundHalfEven(-2.5), -2);
        QCOMPARE(roundHalfEven(2.4999), 2);
        QCOMPARE(roundHalfEven(18.466), 18);
    }

    // Default panel: raised outer bevel, lowered inner bevel, one pixel each.
    void bevels_data()
    {
        // The panel is 85 by 25, so its last column is 84 and its last row 24. With no border the
        // bevels take rings 0 and 1 and the inside starts at 2. A border of two pixels moves the
        // inner bevel to 3 and the inside to 4; on the right, that border covers columns 82 and
        // 83.
        QTest::addColumn<int>("borderWidth");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("expected");
        // Outer, raised: light at the top left; the bottom-right colour owns the corners
        // where they meet.
        QTest::newRow("outer top-left") << 0 << 0 << 0 << "light";
        QTest::newRow("outer top row") << 0 << 40 << 0 << "light";
        QTest::newRow("outer left column") << 0 << 0 << 12 << "light";
        QTest::newRow("outer top-right corner") << 0 << 84 << 0 << "dark";
        QTest::newRow("outer bottom-left corner") << 0 << 0 << 24 << "dark";
        QTest::newRow("outer bottom row") << 0 << 40 << 24 << "dark";
        QTest::newRow("outer right column") << 0 << 84 << 12 << "dark";
        // Inner, lowered: dark at the top left.
        QTest::newRow("inner top-left") << 0 << 1 << 1 << "dark";
        QTest::newRow("inner top row") << 0 << 40 << 1 << "dark";
        QTest::newRow("inner top-right corner") << 0 << 83 << 1 << "light";
        QTest::newRow("inner bottom row") << 0 << 40 << 23 << "light";
        QTest::newRow("inner right column") << 0 << 83 << 12 << "light";
        QTest::newRow("inside") << 0 << 2 << 2 << "color";
        // A border of two pixels in the border colour sits between the bevels.
        QTest::newRow("border, outer ring") << 2 << 1 << 5 << "border";
        QTest::newRow("border, inner ring") << 2 << 82 << 5 << "border";
        QTest::newRow("inner bevel inside the border") << 2 << 3 << 3 << "dark";
        QTest::newRow("inside the border") << 2 << 4 << 4 << "color";
    }
    void bevels()
    {
        QFETCH(int, borderWidth);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, expected);
        ClockLook look;
        look.font = testFont(13);
        look.borderWidth = borderWidth;
        // Both bevel shades derive from the border colour, not the panel colour. With this green,
        // light is (191, 239, 191) and dark is (0, 128, 0), so the four possible answers all
        // differ and no wrong region can pass by chance.
        look.borderColor = decodeStoredColor(0x00C000); // green 192
        look.color = decodeStoredColor(0x800000);       // blue 128
        ClockFace face;                                 // empty text
        const QImage image = render({85, 25}, look, face);
        QRgb want = 0;
        if (expected == "light")
            want = mix(kWhite, look.borderColor, 4, 1);
        else if (expected == "dark")
            want = mix(kBlack, look.borderColor, 3, 2);
        else if (expected == "border")
            want = rgb(look.borderColor);
        else
            want = rgb(look.color);
        COMPARE_PIXEL(image, x, y, want);
    }

    void innerRectangle()
    {
        ClockLook look;
        look.bevelWidth = 2;
        look.borderWidth = 3;
        // Each side loses the outer bevel, the border and the inner bevel, 2 + 3 + 2 = 7, so 85 by
        // 25 shrinks to 71 by 11. The Single style takes three more pixels per side in this setup,
        // and with neither bevels nor style just the border width of 3 remains.
        QCOMPARE(clockInnerRect(QRect(0, 0, 85, 25), look), QRect(7, 7, 71, 11));
        look.borderStyle = PanelBorderStyle::Single;
        QCOMPARE(clockInnerRect(QRect(0, 0, 85, 25), look), QRect(10, 10, 65, 5));
        look.bevelInner = PanelBevel::None;
        look.bevelOuter = PanelBevel::None;
        look.borderStyle = PanelBorderStyle::None;
        QCOMPARE(clockInnerRect(QRect(0, 0, 85, 25), look), QRect(3, 3, 79, 19));
    }

    // Plain text: centred by its advance and the height of "S", nothing drawn outside.
    void textPlacement()
    {
        ClockLook look;
        look.font = testFont(13);
        look.color = kBlack;
        look.fontColor = kWhite;
        ClockFace face;
        face.text = QStringLiteral("01:23:45");
        const QSize size(85, 25);
        const QImage image = render(size, look, face);
        // Metrics are taken for the image as paint device, so that they use its resolution and not
        // the screen's.
        const QFontMetrics fm(look.font, &image);
        const QRect box((size.width() - fm.horizontalAdvance(face.text)) / 2,
                        (size.height() - fm.height()) / 2, fm.horizontalAdvance(face.text),
                        fm.height());
        int lit = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (at(image, x, y) == rgb(kWhite)) {
                    ++lit;
                    QVERIFY2(box.contains(x, y),
                             qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                }
        // Without this the loop above would also pass on an image with no text at all, because it
        // checks just the pixels that are lit.
        QVERIFY(lit > 20);
    }

    void segments_data()
    {
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<int>("digit");
        // The sizes are chosen along with the digits because segment thickness follows from font
        // height, so a single size would exercise just one thickness.
        for (int pixels : {13, 30, 44}) {
            for (int digit = 0; digit <= 9; ++digit)
                QTest::addRow("%d px, digit %d", pixels, digit) << pixels << digit;
        }
    }
    void segments()
    {
        QFETCH(int, fontPixels);
        QFETCH(int, digit);
        // Bit i of a mask says whether the segment at probes[i] is lit, so this table and the
        // probe list must keep the same order.
        static const int masks[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
        ClockLook look = flatLook(fontPixels);
        look.color = decodeStoredColor(0x400000);
        look.fontColor = decodeStoredColor(0x00FFFF); // yellow
        ClockFace face;
        face.style = tsIndicator;
        // A digit after a colon and another digit, so the advance past a non-digit counts.
        face.text = QStringLiteral("8:%1").arg(digit);
        const QSize size(fontPixels * 4, fontPixels * 2);
        const QImage image = render(size, look, face);

        const QFontMetrics fm(look.font, &image);
        const int h = fm.height();
        // Each digit gets a cell as wide as the letter H, whatever its own advance, while the
        // colon keeps its own. The whole text is therefore 2 * w + colon wide, and the tested
        // digit begins at left0 + w + colon.
        const int w = fm.horizontalAdvance(QLatin1Char('H'));
        const int colon = fm.horizontalAdvance(QLatin1Char(':'));
        const int y0 = (size.height() - h) / 2;
        const int left0 = (size.width() - (2 * w + colon)) / 2;
        const int x = left0 + w + colon;
        // Thickness is a ninth of the height, made odd so that a segment can be centred on its
        // line, and at least 1. A height of 38 gives 4 and then 3; a height of 8 gives 0, then -1,
        // and ends at 1.
        int t = h / 9;
        if (t % 2 == 0)
            --t;
        if (t < 1)
            t = 1;
        // These are the centre lines of the outer segments, set in from the cell's edges by one
        // thickness. The middle segment lies c below T.
        const int L = x + t, T = y0 + t, R = x + w - t, B = y0 + h - t;
        const int c = (B - T) / 2;
        struct Probe
        {
            int x, y;
            bool horizontal;
        };
        // The middle of each segment's centre line.
        const Probe probes[7] = {
            {(L + t + R - t) / 2, T, true},      {R, (T + t + T + c - t) / 2, false},
            {R, (T + c + t + B - t) / 2, false}, {(L + t + R - t) / 2, B, true},
            {L, (T + c + t + B - t) / 2, false}, {L, (T + t + T + c - t) / 2, false},
            {(L + t + R - t) / 2, T + c, true},
        };
        const QRgb on = rgb(look.fontColor), off = rgb(look.color);
        // Unlit segments are probed as well and must show the panel colour, so a digit with one
        // segment too many fails just like one with a segment missing.
        for (int bit = 0; bit < 7; ++bit) {
            const Probe &p = probes[bit];
            const bool lit = masks[digit] & (1 << bit);
            QVERIFY2(
                at(image, p.x, p.y) == (lit ? on : off),
                qPrintable(QStringLiteral("segment %1 at (%2, %3)").arg(bit).arg(p.x).arg(p.y)));
            if (lit) {
                // t pixels thick, centred on the line.
                const int half = t / 2;
                const int ax = p.horizontal ? p.x : p.x - half,
                          ay = p.horizontal ? p.y - half : p.y;
                const int bx = p.horizontal ? p.x : p.x + half,
                          by = p.horizontal ? p.y + half : p.y;
                QCOMPARE(at(image, ax, ay), on);
                QCOMPARE(at(image, bx, by), on);
                const int ox = p.horizontal ? p.x : p.x + half + 1;
                const int oy = p.horizontal ? p.y + half + 1 : p.y;
                QCOMPARE(at(image, ox, oy), off);
            }
        }
        // The line's end points are left out: the top segment ends one pixel short.
        if (masks[digit] & 1) {
            QCOMPARE(at(image, R - t - 1, T), on);
            QCOMPARE(at(image, R - t, T), off);
            QCOMPARE(at(image, L + t, T), on);
            QCOMPARE(at(image, L + t - 1, T), off);
        }
    }

    void drumCellEdges_data()
    {
        QTest::addColumn<int>("bevelWidth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::newRow("flat, clock text") << 0 << "12:34:56" << QSize(120, 40);
        QTest::newRow("bevels of 4, clock text") << 4 << "00:00:00" << QSize(140, 50);
        QTest::newRow("default bevels, small") << 1 << "01:02" << QSize(85, 25);
        QTest::newRow("one cell") << 2 << "7" << QSize(30, 31);
    }
    void drumCellEdges()
    {
        QFETCH(int, bevelWidth);
        QFETCH(QString, text);
        QFETCH(QSize, size);
        ClockLook look;
        look.font = testFont(14);
        if (bevelWidth == 0) {
            look.bevelInner = look.bevelOuter = PanelBevel::None;
        } else {
            look.bevelWidth = bevelWidth;
        }
        look.color = decodeStoredColor(0x804020); // red 32, green 64, blue 128
        look.fontColor = decodeStoredColor(0x0000FF);
        ClockFace face;
        face.style = tsRevolvingDrum;
        face.text = text;
        // Old and new text are the same, so nothing is sliding and the cell edges are checked at
        // rest.
        face.prevText = text;
        const QImage image = render(size, look, face);

        // The outer and the inner bevel are each bevelWidth thick, so the drum starts two widths
        // in from every side.
        const int inset = bevelWidth == 0 ? 0 : 2 * bevelWidth;
        const int L = inset, T = inset, Rt = size.width() - inset;
        const int wb = size.width() - 2 * inset, hb = size.height() - 2 * inset;
        // The drum's rows follow a circle of radius hb. Here d is the circle's half-width at the
        // top row and l, further down, the half-width at row k, so a row moves left by l - d. For
        // hb = 40, d is 35: the top row stays in place and the middle one, where l is 40, moves
        // left by 5.
        const int d = rnd(std::sqrt(double(hb * hb - (hb / 2) * (hb / 2))));
        const int n = int(text.size());
        int x0 = 0;
        int checked = 0;
        for (int i = 1; i <= n; ++i) {
            // Each cell takes an equal share of what is left, which spreads the rounding and the
            // one-pixel steps between cells. For 120 pixels and 8 characters the widths begin 15,
            // 15, 15, 14, and the cells start at 0, 16, 32 and 48. The last right edge is fixed at
            // wb - 1, so the row ends exactly at the drum's edge.
            const int cw = rnd(double(wb - x0) / (n - i + 1));
            const int rightEdge = i == n ? wb - 1 : x0 + cw;
            for (int k = 0; k < hb; ++k) {
                const int dy = k - hb / 2;
                const int l = rnd(std::sqrt(double(hb * hb - dy * dy)));
                const int shift = L + d - l;
                const int y = T + k;
                // The bend can push the first edge past the left side of the image, where there is
                // no pixel to read. With bevels it may lie over the bevel area, and there it is
                // still checked.
                if (shift + x0 >= 0) {
                    COMPARE_PIXEL(image, shift + x0, y, mix(kWhite, look.color, hb, k));
                    ++checked;
                }
                COMPARE_PIXEL(image, shift + rightEdge, y, mix(look.color, kBlack, hb, k));
                // The gap the bend leaves on the right is dark.
                if (shift + wb < Rt)
                    COMPARE_PIXEL(image, Rt - 1, y, mix(look.color, kBlack, 2, 1));
            }
            x0 += cw + 1;
        }
        // Guards against a size or bend for which the condition above skipped every left edge.
        QVERIFY(checked > 0);
    }

    // The shading between the edges runs from light at the top to dark at the bottom.
    void drumShading()
    {
        ClockLook look = flatLook(14);
        look.color = decodeStoredColor(0x804020);
        ClockFace face;
        face.style = tsRevolvingDrum;
        // Spaces leave the cells without glyph pixels, so just the shading is compared.
        face.text = face.prevText = QStringLiteral("  ");
        const QSize size(60, 30);
        const QImage image = render(size, look, face);
        const int hb = size.height();
        const int d = rnd(std::sqrt(double(hb * hb - (hb / 2) * (hb / 2))));
        // The gradient starts two thirds of the way from the panel colour to white and heads for a
        // point halfway to black. Both ends are already truncated to whole channel values before
        // mix() blends between them.
        const QColor light(mix(look.color, kWhite, 3, 2));
        const QColor dark(mix(look.color, kBlack, 2, 1));
        for (int y = 0; y < hb; ++y) {
            const int l = rnd(std::sqrt(double(hb * hb - (y - hb / 2) * (y - hb / 2))));
            const int shift = d - l;
            // Column 5 of the drum lies inside the first cell (edge at 0, width 30).
            COMPARE_PIXEL(image, shift + 5, y, mix(light, dark, hb, y));
            // Column 40 lies in the second cell, which starts at 31, so both cells must be shaded
            // alike. The largest shift for this height is -4, which keeps column 5 inside the
            // image at x = 1.
            COMPARE_PIXEL(image, shift + 40, y, mix(light, dark, hb, y));
        }
    }

    // Characters slide by a tenth of the drum's height per phase: forward the old one
    // goes down and the new one comes from above, back the other way round.
    void drumMotion_data()
    {
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("newGlyph"); // the moving glyph is the new text (else the old)
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("shift"); // in steps
        // Going forward, the new glyph stands phase - 10 steps from its resting place: 8 - 10 =
        // -2, two steps above. Going back it is 10 - phase, so phase 7 leaves it three steps
        // below. At phase 10 it has arrived.
        QTest::newRow("forward, new from above") << false << true << 8 << -2;
        QTest::newRow("forward, old going down") << false << false << 2 << 2;
        QTest::newRow("back, new from below") << true << true << 7 << 3;
        QTest::newRow("back, old going up") << true << false << 1 << -2;
        QTest::newRow("forward, last phase shows only the new") << false << true << 10 << 0;
    }
    void drumMotion()
    {
        QFETCH(bool, back);
        QFETCH(bool, newGlyph);
        QFETCH(int, phase);
        QFETCH(int, shift);
        ClockLook look = flatLook(20);
        look.color = decodeStoredColor(0x800000);
        look.fontColor = decodeStoredColor(0x0000FF);
        const QSize size(40, 100); // a tenth of the height: 10 pixels per phase
        const QRgb red = rgb(look.fontColor);

        ClockFace still;
        still.style = tsRevolvingDrum;
        still.text = still.prevText = QStringLiteral("8");
        // The resting position is measured from a real rendering and not computed, so the test
        // needs no glyph metrics. A first row above 0 also proves that the glyph was found and
        // isn't cut off at the top.
        const auto rest = rowsWith(render(size, look, still), red);
        QVERIFY(rest.first > 0);

        ClockFace moving = still;
        moving.increment = back ? isBack : isForward;
        moving.drumPhase = phase;
        // The other text is a space, so all red pixels belong to the one glyph being followed.
        moving.text = newGlyph ? QStringLiteral("8") : QStringLiteral(" ");
        moving.prevText = newGlyph ? QStringLiteral(" ") : QStringLiteral("8");
        const auto rows = rowsWith(render(size, look, moving), red);
        if (!newGlyph && phase == 10) {
            QCOMPARE(rows.first, -1);
            return;
        }
        // Checking the first and the last row together shows that the glyph moved as a whole,
        // neither clipped nor stretched.
        QCOMPARE(rows.first, rest.first + shift * 10);
        QCOMPARE(rows.second, rest.second + shift * 10);
    }

    void drumOldGlyphGoneAtLastPhase()
    {
        ClockLook look = flatLook(20);
        look.fontColor = decodeStoredColor(0x0000FF);
        ClockFace face;
        face.style = tsRevolvingDrum;
        face.text = QStringLiteral(" ");
        face.prevText = QStringLiteral("8");
        face.drumPhase = 10;
        // The new text is a space, so any red row at this phase would be a remnant of the old 8,
        // whichever way the drum turns.
        for (auto inc : {isForward, isBack}) {
            face.increment = inc;
            QCOMPARE(rowsWith(render({40, 100}, look, face), rgb(look.fontColor)).first, -1);
        }
    }

    void hourGlass_data()
    {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("running");
        QTest::newRow("start") << 0 << false;
        QTest::newRow("half way") << 150 << false;
        QTest::newRow("half way, running") << 150 << true;
        QTest::newRow("end") << 300 << false;
    }
    void hourGlass()
    {
        QFETCH(int, elapsed);
        QFETCH(bool, running);
        const int W = 90, H = 150, total = 300;
        ClockLook look;
        look.font = testFont(13);
        look.color = decodeStoredColor(0x102030);
        look.borderColor = kSilver;
        ClockFace face;
        face.style = tsHourGlass;
        face.endTotal = total;
        face.elapsed = elapsed;
        face.running = running;
        const QImage image = render({W, H}, look, face);

        // For 90 by 150 this gives posts 6 wide, a margin of 10, glass from x = 26 and sand from x
        // = 27, one pixel inside the glass. Then m = 18 is the distance from the sand's edge to
        // the centre, e = 26 is a fifth of the inner height, and the funnel begins at row 61 and
        // narrows over u = 12 rows.
        const int p = W / 15, q = H / 15;
        const int g0 = p + 2 * q, gw = W - 2 * g0, e = (H - 2 * q) / 5;
        const int s0 = g0 + 1, m = W / 2 - s0;
        const int t = q + 2 * e - 1, u = H / 2 - t - 2;
        const QColor grey(mix(kWhite, kBlack, 3, 1));
        const QColor sandLight(mix(kWhite, kOlive, 5, 1));
        // The sand's colour depends on the column alone, so isSand() must compare with the shade
        // expected at that x and not with one fixed colour.
        const auto sand = [&](int x) { return mix(sandLight, kOlive, 2 * m, x - s0); };
        const auto glass = [&](int x) { return mix(kWhite, grey, gw, x - g0); };
        const auto isSand = [&](int x, int y) { return at(image, x, y) == (sand(x) & 0xFFFFFF); };

        // Frame: no bevels; posts and plates in the frame blend.
        const QColor light(mix(kWhite, kSilver, 4, 1)), shade(mix(kBlack, kSilver, 4, 2));
        COMPARE_PIXEL(image, q, H / 2, mix(light, shade, p, 0));
        COMPARE_PIXEL(image, W - q - p + p, H / 2, mix(light, shade, p, p));
        COMPARE_PIXEL(image, W - 1, 0, mix(light, shade, W, W - 1));
        COMPARE_PIXEL(image, W - 1, H - 1, mix(light, shade, W, W - 1));
        COMPARE_PIXEL(image, 3, H / 2, rgb(look.color));

        // Upper bulb.
        if (elapsed < total) {
            // Sand height follows the time left: a full bulb is 2 * e = 52 rows, putting the
            // surface at row 21, and half the time leaves 26 rows, putting it at row 47.
            const int top = H / 2 - 2 - rnd(2.0 * e * (total - elapsed) / total);
            QVERIFY(top > q);
            for (int x = s0; x <= W - s0 - 1; ++x)
                COMPARE_PIXEL(image, x, top, sand(x));
            COMPARE_PIXEL(image, s0 + 3, top - 1, glass(s0 + 3));
            COMPARE_PIXEL(image, s0 - 1, top, glass(s0 - 1));
            COMPARE_PIXEL(image, W - s0, top, glass(W - s0));
            // The funnel narrows row by row.
            for (int j = t; j <= H / 2 - 2; ++j) {
                const int k = s0 + rnd(double(j - t) * m / u);
                // In the last funnel row k reaches 45 and its mirror image is 44, so the two sides
                // have crossed and there is no sand left to check.
                if (k <= W - k - 1) {
                    QVERIFY(isSand(k, j));
                    QVERIFY(isSand(W - k - 1, j));
                }
                if (k > s0)
                    QVERIFY(!isSand(k - 1, j));
            }
        } else {
            for (int j = q; j <= H / 2 - 2; ++j)
                QVERIFY2(!isSand(W / 2 - 3, j), qPrintable(QString::number(j)));
        }

        // Lower bulb.
        const int b = rnd(2.0 * e * elapsed / total);
        if (elapsed == 0) {
            for (int j = H / 2 + 2; j < H - q; ++j)
                QVERIFY(!isSand(W / 2 - 3, j));
        } else {
            QVERIFY(b > u);
            // The lower pile is a block of full width with a peak of u rows on top. At half time b
            // = 26, so the peak covers rows 114 to 125 and the block rows 126 to 139. This layout
            // needs b > u, hence the check above.
            for (int j = H - q - b + u; j <= H - q - 1; ++j) {
                QVERIFY(isSand(s0, j));
                QVERIFY(isSand(W - s0 - 1, j));
            }
            for (int j = H - q - b; j <= H - q - b + u - 1; ++j) {
                const int k = s0 + m - rnd(double(j - (H - q - b)) * m / u);
                if (k <= W - k - 1) {
                    QVERIFY(isSand(k, j));
                    QVERIFY(isSand(W - k - 1, j));
                }
                QVERIFY(!isSand(k - 1, j));
            }
            // Nothing above the pile in the middle column (the stream aside).
            QVERIFY(!isSand(W / 2 - 3, H - q - b - 1));
        }

        // The falling stream: every even row of the middle column while running.
        const QRgb olive = rgb(kOlive);
        for (int k = H / 2 + 1; k < H - q - b; ++k) {
            const bool stream = running && elapsed < total && k % 2 == 0;
            // Comparing against the flag tests both ways: olive must be present on even rows while
            // sand falls, and absent on odd rows, when stopped and at the end.
            QVERIFY2((at(image, W / 2, k) == olive) == stream, qPrintable(QString::number(k)));
        }
    }

    void tinyPanelsPaintSafely_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QSize>("size");
        for (int style = tsText; style <= tsHourGlass; ++style)
            for (QSize size :
                 {QSize(1, 1), QSize(3, 3), QSize(14, 14), QSize(200, 2), QSize(2, 200)})
                QTest::addRow("style %d, %dx%d", style, size.width(), size.height())
                    << style << size;
    }
    void tinyPanelsPaintSafely()
    {
        QFETCH(int, style);
        QFETCH(QSize, size);
        ClockLook look;
        look.font = testFont(30);
        // The bevels and border together take 5 + 4 + 5 = 14 pixels from each side, more than any
        // of these sizes can give in at least one direction, so the painter has to cope with an
        // inner area that is empty or negative.
        look.bevelWidth = 5;
        look.borderWidth = 4;
        ClockFace face;
        face.style = TLumoCTimerStyle(style);
        face.text = QStringLiteral("12:34:56");
        face.prevText = QStringLiteral("12:34:55");
        face.drumPhase = 5;
        face.endTotal = 300;
        face.elapsed = 1000; // past the end
        face.running = true;
        // Four spare pixels to the right and below act as a margin that must still be magenta
        // afterwards.
        QImage image(size + QSize(4, 4), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        paintClock(image, size, look, face);
        // Nothing outside the panel's own corner of the canvas is touched.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (x >= size.width() || y >= size.height())
                    QCOMPARE(at(image, x, y), QRgb(0xFF00FF));
    }

    void otherImageFormatsAreConverted()
    {
        ClockLook look;
        look.font = testFont(13);
        ClockFace face;
        face.style = tsIndicator;
        face.text = QStringLiteral("88");
        // The image is not filled first, so its contents are undefined. Equality with render(),
        // which starts from magenta, therefore also shows that the whole panel gets painted. The
        // format check relies on paintClock replacing the caller's own image with the converted
        // one.
        QImage image(85, 25, QImage::Format_RGB888);
        paintClock(image, image.size(), look, face);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QCOMPARE(image, render({85, 25}, look, face));
    }

    // Every panel paints through one canvas that only grows; a small panel after a big
    // one still shows exactly its own picture.
    void sharedCanvas()
    {
        TLumoCTimer big, small;
        for (TLumoCTimer *panel : {&big, &small}) {
            panel->setFont(testFont(13));
            panel->SetElapsed(3725);
            panel->setDisplayStyle(tsIndicator);
        }
        big.resize(300, 120);
        small.resize(85, 25);
        small.setBorderStyle(PanelBorderStyle::Single);
        (void)big.grab();
        const QSize after = ClockCanvas::size();
        QVERIFY(after.width() >= 300 && after.height() >= 120);
        const QImage shown = small.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(ClockCanvas::size(), after);

        // The Single style draws a one-pixel frame around the widget, which leaves 83 by 23 of the
        // 85 by 25 for the clock itself.
        QImage expected(QSize(83, 23), QImage::Format_RGB32);
        // QImage stores its resolution in dots per metre, and an inch is 0.0254 metres, so 96 dots
        // per inch become 3780. The widget's own resolution is used so that both pictures are
        // painted under the same conditions.
        expected.setDotsPerMeterX(qRound(small.logicalDpiX() / 0.0254));
        expected.setDotsPerMeterY(qRound(small.logicalDpiY() / 0.0254));
        // The look and face are taken from the widget, so a difference can come just from the way
        // through the shared canvas and not from its settings.
        paintClock(expected, expected.size(), small.look(), small.face());
        QCOMPARE(shown.copy(1, 1, 83, 23), expected);
        // Opposite corners of the frame must be black, which shows that it closes around the
        // copied picture on all sides.
        COMPARE_PIXEL(shown, 0, 0, 0);
        COMPARE_PIXEL(shown, 84, 24, 0);
    }
};

VD_TEST_MAIN(TestClockPaint)
#include "tst_clock_paint.moc"
