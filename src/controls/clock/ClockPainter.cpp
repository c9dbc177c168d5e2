#include "controls/clock/ClockPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vd::controls {

namespace {

// A rectangle as the drawing rules use it: right and bottom are just outside.
struct Box
{
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    Box shrunk(int by) const { return {left + by, top + by, right - by, bottom - by}; }
    bool isEmpty() const { return right <= left || bottom <= top; }
};

// Pixel drawing on an RGB32 image, clipped to a rectangle. Lines leave out their end
// point and wide lines are square-ended strokes centred on the line, so the geometry
// of the drawing rules comes out pixel for pixel.
class Pixels
{
public:
    Pixels(QImage &image, QRect clip)
        : m_clip(clip & image.rect()), m_bits(image.bits()), m_stride(image.bytesPerLine())
    {}

    void set(int x, int y, QRgb c)
    {
        if (m_clip.contains(x, y))
            row(y)[x] = c;
    }

    // Columns [x0, x1) of row y.
    void span(int x0, int x1, int y, QRgb c)
    {
        if (y < m_clip.top() || y > m_clip.bottom())
            return;
        x0 = std::max(x0, m_clip.left());
        x1 = std::min(x1, m_clip.right() + 1);
        QRgb *line = row(y);
        for (int x = x0; x < x1; ++x)
            line[x] = c;
    }

    void fill(const Box &b, QRgb c)
    {
        for (int y = b.top; y < b.bottom; ++y)
            span(b.left, b.right, y, c);
    }

    // A line from (x0, y0) towards (x1, y1), the end point left out.
    void line(int x0, int y0, int x1, int y1, QRgb c)
    {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (x0 != x1 || y0 != y1) {
            set(x0, y0, c);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    // A horizontal or vertical stroke of odd width w centred on the line, end left out.
    void wideLine(int x0, int y0, int x1, int y1, int w, QRgb c)
    {
        const int half = w / 2;
        if (y0 == y1) {
            if (x0 == x1)
                return;
            const int a = x0 < x1 ? x0 : x1 + 1;
            const int b = x0 < x1 ? x1 : x0 + 1;
            fill({a, y0 - half, b, y0 - half + w}, c);
        } else if (x0 == x1) {
            const int a = y0 < y1 ? y0 : y1 + 1;
            const int b = y0 < y1 ? y1 : y0 + 1;
            fill({x0 - half, a, x0 - half + w, b}, c);
        }
    }

    // Copies row 'sy' of 'source' (all of it) to (dx, dy).
    void copyRow(const QImage &source, int sy, int dx, int dy)
    {
        if (dy < m_clip.top() || dy > m_clip.bottom() || sy < 0 || sy >= source.height())
            return;
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        QRgb *to = row(dy);
        const int first = std::max(0, m_clip.left() - dx);
        const int last = std::min(source.width(), m_clip.right() + 1 - dx);
        for (int i = first; i < last; ++i)
            to[dx + i] = from[i];
    }

private:
    // The image is written through one pointer taken up front: scanLine() would check
    // for sharing on every pixel. Text goes through QPainter on the same, unshared data.
    QRgb *row(int y) { return reinterpret_cast<QRgb *>(m_bits + qsizetype(y) * m_stride); }

    QRect m_clip;
    uchar *m_bits;
    qsizetype m_stride;
};

QRgb rgbOf(const QColor &c)
{
    return c.toRgb().rgb() | 0xFF000000u;
}

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kOlive(128, 128, 0);

// Writes text from its top-left corner, each piece clipped to a rectangle. One painter
// serves a whole paint; pixels written directly are kept out of its lifetime.
class TextWriter
{
public:
    TextWriter(QImage &image, const QFont &font, const QColor &color)
        : m_painter(&image), m_ascent(QFontMetrics(font, &image).ascent())
    {
        m_painter.setFont(font);
        m_painter.setPen(color);
    }

    void write(const QRect &clip, int x, int y, const QString &text)
    {
        if (text.isEmpty() || clip.isEmpty())
            return;
        m_painter.setClipRect(clip);
        m_painter.drawText(QPoint(x, y + m_ascent), text);
    }

private:
    QPainter m_painter;
    int m_ascent;
};

// A raised or lowered ring of 'width' pixels around 'r', shrinking it. The lower and
// right edges own the corner pixels where the two colours meet.
void frame3D(Pixels &px, Box &r, QRgb topLeft, QRgb bottomRight, int width)
{
    for (int i = 0; i < width && !r.isEmpty(); ++i) {
        const int right = r.right - 1, bottom = r.bottom - 1;
        px.span(r.left, right, r.top, topLeft);
        for (int y = r.top; y < bottom; ++y)
            px.set(r.left, y, topLeft);
        for (int y = r.top; y <= bottom; ++y)
            px.set(right, y, bottomRight);
        px.span(r.left, right + 1, bottom, bottomRight);
        r = r.shrunk(1);
    }
}

bool isDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Seven-segment digit in the cell (x, y, x + w, y + h).
void drawDigit(Pixels &px, int digit, int x, int y, int w, int h, QRgb color)
{
    static constexpr std::array<unsigned, 10> kMasks = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                        0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    int t = h / 9;
    if (t % 2 == 0)
        --t;
    if (t < 1)
        t = 1;
    const Box c = Box{x, y, x + w, y + h}.shrunk(t);
    const int mid = c.height() / 2;
    const unsigned mask = kMasks[std::size_t(digit)];
    struct Segment
    {
        int x0, y0, x1, y1;
    };
    const std::array<Segment, 7> segments = {{
        {c.left + t, c.top, c.right - t, c.top},             // top
        {c.right, c.top + t, c.right, c.top + mid - t},      // upper right
        {c.right, c.top + mid + t, c.right, c.bottom - t},   // lower right
        {c.left + t, c.bottom, c.right - t, c.bottom},       // bottom
        {c.left, c.top + mid + t, c.left, c.bottom - t},     // lower left
        {c.left, c.top + t, c.left, c.top + mid - t},        // upper left
        {c.left + t, c.top + mid, c.right - t, c.top + mid}, // middle
    }};
    for (unsigned bit = 0; bit < 7; ++bit) {
        if (mask & (1u << bit)) {
            const Segment &s = segments[bit];
            px.wideLine(s.x0, s.y0, s.x1, s.y1, t, color);
        }
    }
}

void drawIndicator(QImage &image, Pixels &px, const QRect &clip, const Box &r,
                   const ClockLook &look, const QString &text)
{
    const QFontMetrics fm(look.font, &image);
    const int h = fm.height();
    const int w = fm.horizontalAdvance(QLatin1Char('H'));
    const int y0 = r.top + (r.height() - h) / 2;
    int total = 0;
    for (QChar ch : text)
        total += isDigit(ch) ? w : fm.horizontalAdvance(ch);
    const int left = r.left + (r.width() - total) / 2;
    const QRgb color = rgbOf(look.fontColor);
    int x = left;
    for (QChar ch : text) {
        if (isDigit(ch)) {
            drawDigit(px, ch.unicode() - u'0', x, y0, w, h, color);
            x += w;
        } else {
            x += fm.horizontalAdvance(ch);
        }
    }
    // The other characters, written on a transparent background.
    TextWriter writer(image, look.font, look.fontColor);
    x = left;
    for (QChar ch : text) {
        if (isDigit(ch)) {
            x += w;
        } else {
            writer.write(clip, x, y0, QString(ch));
            x += fm.horizontalAdvance(ch);
        }
    }
}

void drawDrum(QImage &image, Pixels &px, const Box &r, const ClockLook &look, const ClockFace &face)
{
    const int wb = r.width(), hb = r.height();
    if (wb <= 0 || hb <= 0)
        return;
    QImage drum(wb, hb, QImage::Format_RGB32);
    drum.setDotsPerMeterX(image.dotsPerMeterX());
    drum.setDotsPerMeterY(image.dotsPerMeterY());
    Pixels dp(drum, drum.rect());

    const QColor light = Blend(look.color, kWhite, 3, 2);
    const QColor dark = Blend(look.color, kBlack, 2, 1);
    const int half = hb / 2;
    const int d = roundHalfEven(std::sqrt(double(hb) * hb - double(half) * half));

    for (int y = 0; y < hb; ++y)
        dp.span(0, wb, y, rgbOf(Blend(light, dark, hb, y)));

    const QFontMetrics fm(look.font, &drum);
    const QString &s = face.text;
    const QString &q = face.prevText;
    const int p = std::clamp(face.drumPhase, 1, 10);
    const int n = int(s.size());
    const int step = hb / 10;
    const int ty = (hb - fm.height()) / 2;

    struct Cell
    {
        int x0, cw;
    };
    std::vector<Cell> cells;
    cells.reserve(std::size_t(n));
    for (int i = 1, x0 = 0; i <= n; ++i) {
        const int cw = roundHalfEven(double(wb - x0) / double(n - i + 1));
        cells.push_back({x0, cw});
        x0 += cw + 1;
    }

    {
        TextWriter writer(drum, look.font, look.fontColor);
        for (int i = 1; i <= n; ++i) {
            const Cell &cell = cells[std::size_t(i - 1)];
            const auto write = [&](QChar ch, int y) {
                const int tx = cell.x0 + (cell.cw - fm.horizontalAdvance(ch)) / 2;
                writer.write(QRect(cell.x0, 0, cell.cw, hb), tx, y, QString(ch));
            };
            const QChar now = s[i - 1];
            const bool hasOld = i <= q.size();
            if (hasOld && q[i - 1] == now) {
                write(now, ty);
            } else if (face.increment == isForward) {
                // The old character slides down and out while the new one comes from above.
                if (hasOld && p != 10)
                    write(q[i - 1], ty + step * p);
                write(now, ty - step * (10 - p));
            } else {
                // Counting back: the new character rises from below, the old one leaves
                // upwards.
                write(now, ty + step * (10 - p));
                if (hasOld && p != 10)
                    write(q[i - 1], ty - step * (p + 1));
            }
        }
    }

    // Cell edges, over the characters (which are clipped to their own cells and so
    // never reach another cell's edges): light on the left, dark on the right.
    std::vector<QRgb> lightEdge(static_cast<std::size_t>(hb)), darkEdge(lightEdge.size());
    for (int k = 0; k < hb; ++k) {
        lightEdge[std::size_t(k)] = rgbOf(Blend(kWhite, look.color, hb, k));
        darkEdge[std::size_t(k)] = rgbOf(Blend(look.color, kBlack, hb, k));
    }
    for (int i = 1; i <= n; ++i) {
        const Cell &cell = cells[std::size_t(i - 1)];
        const int rightEdge = i == n ? wb - 1 : cell.x0 + cell.cw;
        for (int k = 0; k < hb; ++k) {
            dp.set(cell.x0, k, lightEdge[std::size_t(k)]);
            dp.set(rightEdge, k, darkEdge[std::size_t(k)]);
        }
    }

    // Bent onto the panel like a cylinder: rows nearer the middle sit further left.
    const QRgb darkRgb = rgbOf(dark);
    for (int y = r.top; y < r.bottom; ++y) {
        const int dy = (y - r.top) - half;
        const int l = roundHalfEven(std::sqrt(double(hb) * hb - double(dy) * dy));
        px.copyRow(drum, y - r.top, r.left + d - l, y);
        px.span(r.right + d - l, r.right, y, darkRgb);
    }
}

void drawHourGlass(Pixels &px, int w, int h, const ClockLook &look, const ClockFace &face)
{
    const QColor light = Blend(kWhite, look.borderColor, 4, 1);
    const QColor shade = Blend(kBlack, look.borderColor, 4, 2);
    const int p = w / 15;
    const int q = h / 15;

    // Posts.
    for (int i = 0; i <= p; ++i) {
        const QRgb c = rgbOf(Blend(light, shade, p, i));
        for (int x : {q + i, w - q - p + i})
            for (int y = q; y < h - q; ++y)
                px.set(x, y, c);
    }
    // Plates: the top one from row 0 down, the bottom one from row h up (both ends out).
    for (int x = 0; x <= w; ++x) {
        const QRgb c = rgbOf(Blend(light, shade, w, x));
        for (int y = 0; y < q; ++y)
            px.set(x, y, c);
        for (int y = h; y > h - q; --y)
            px.set(x, y, c);
    }

    // Glass.
    const QColor grey = Blend(kWhite, kBlack, 3, 1);
    const int g0 = p + 2 * q;
    const int gw = w - 2 * g0;
    const int e = (h - 2 * q) / 5;
    for (int j = 0; j <= gw; ++j) {
        const QRgb c = rgbOf(Blend(kWhite, grey, gw, j));
        const int x = g0 + j;
        px.line(x, q, x, q + 2 * e, c);
        px.line(x, h - q, x, h - q - 2 * e, c);
        const int o = gw > 0 ? roundHalfEven(4.0 * j / gw - 2.0) : 0;
        px.line(x, q + 2 * e, w / 2 + o, h / 2 - 1, c);
        px.line(x, h - q - 2 * e, w / 2 + o, h / 2 + 1, c);
    }
    for (int j = 0; j <= 4; ++j) {
        const int x = w / 2 - 2 + j;
        px.line(x, h / 2 - 1, x, h / 2 + 2, rgbOf(Blend(kWhite, grey, 4, j)));
    }

    // Sand.
    const int total = face.endTotal;
    if (total <= 0)
        return;
    // The sand is all above or all below at the ends, whatever the count says.
    const int elapsed = std::clamp(face.elapsed, 0, total);
    const QColor sandLight = Blend(kWhite, kOlive, 5, 1);
    const int s0 = g0 + 1;
    const int m = w / 2 - s0;
    // The sand's colour runs across the glass; one colour per column, worked out once.
    std::vector<QRgb> sandColors(std::size_t(std::max(0, w)));
    for (int x = 0; x < w; ++x)
        sandColors[std::size_t(x)] = rgbOf(Blend(sandLight, kOlive, 2 * m, x - s0));
    const auto sandRow = [&](int from, int to, int y) { // columns from..to inclusive
        for (int x = std::max(from, 0); x <= std::min(to, w - 1); ++x)
            px.set(x, y, sandColors[std::size_t(x)]);
    };
    const int t = q + 2 * e - 1;
    const int u = h / 2 - t - 2;
    const auto slope = [&](int rows) { return u != 0 ? roundHalfEven(double(rows) * m / u) : 0; };

    if (elapsed < total) {
        const int top = h / 2 - 2 - roundHalfEven(2.0 * e * (total - elapsed) / total);
        for (int j = std::max(q, top); j <= q + 2 * e - 1; ++j)
            sandRow(s0, w - s0 - 1, j);
        for (int j = std::max(t, top); j <= h / 2 - 2; ++j) {
            const int k = s0 + slope(j - t);
            sandRow(k, w - k - 1, j);
        }
    }
    const int b = roundHalfEven(2.0 * e * elapsed / total);
    if (b > u)
        for (int j = h - q - b + u; j <= h - q - 1; ++j)
            sandRow(s0, w - s0 - 1, j);
    for (int j = h - q - b; j <= h - q - b + u - 1 && j < h - q; ++j) {
        const int k = s0 + m - slope(j - (h - q - b));
        sandRow(k, w - k - 1, j);
    }
    if (face.running && elapsed < total)
        for (int k = h / 2 - 2; k <= h - q - b; ++k)
            if (k % 2 == 0)
                px.set(w / 2, k, rgbOf(kOlive));
}

void drawBevels(Pixels &px, Box r, const ClockLook &look)
{
    const QRgb light = rgbOf(Blend(kWhite, look.borderColor, 4, 1));
    const QRgb dark = rgbOf(Blend(kBlack, look.borderColor, 3, 2));
    const auto bevel = [&](PanelBevel kind) {
        if (kind == PanelBevel::None)
            return;
        if (kind == PanelBevel::Lowered)
            frame3D(px, r, dark, light, look.bevelWidth);
        else
            frame3D(px, r, light, dark, look.bevelWidth);
    };
    bevel(look.bevelOuter);
    const QRgb border = rgbOf(look.borderColor);
    frame3D(px, r, border, border, look.borderWidth);
    bevel(look.bevelInner);
}

} // namespace

QColor Blend(const QColor &c1, const QColor &c2, int n, int k)
{
    if (n == 0)
        return c1.toRgb();
    const auto channel = [&](int a, int b) {
        return std::clamp(int(std::trunc(double(k) * (b - a) / n + a)), 0, 255);
    };
    const QColor a = c1.toRgb(), b = c2.toRgb();
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

int roundHalfEven(double value)
{
    const double f = std::floor(value);
    const double diff = value - f;
    if (diff < 0.5)
        return int(f);
    if (diff > 0.5)
        return int(f) + 1;
    return std::fmod(f, 2.0) == 0 ? int(f) : int(f) + 1;
}

QRect clockInnerRect(const QRect &client, const ClockLook &look)
{
    int by = look.borderWidth;
    if (look.bevelOuter != PanelBevel::None)
        by += look.bevelWidth;
    if (look.bevelInner != PanelBevel::None)
        by += look.bevelWidth;
    if (look.borderStyle != PanelBorderStyle::None)
        by += look.borderWidth;
    return client.adjusted(by, by, -by, -by);
}

void paintClock(QImage &target, QSize size, const ClockLook &look, const ClockFace &face)
{
    // Pixels are written as 32-bit RGB words.
    switch (target.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        target = target.convertToFormat(QImage::Format_RGB32);
        break;
    }
    const QRect client(QPoint(0, 0), size);
    const QRect clip = client & target.rect();
    if (clip.isEmpty())
        return;
    Pixels px(target, clip);
    const int w = size.width(), h = size.height();
    const Box whole{0, 0, w, h};
    px.fill(whole, rgbOf(look.color));

    const QRect inner = clockInnerRect(client, look);
    const Box r{inner.left(), inner.top(), inner.left() + inner.width(),
                inner.top() + inner.height()};

    switch (face.style) {
    case tsText: {
        const QFontMetrics fm(look.font, &target);
        TextWriter(target, look.font, look.fontColor)
            .write(clip, (w - fm.horizontalAdvance(face.text)) / 2, (h - fm.height()) / 2,
                   face.text);
        break;
    }
    case tsIndicator:
        drawIndicator(target, px, clip, r, look, face.text);
        break;
    case tsHourGlass:
        drawHourGlass(px, w, h, look, face);
        return; // no bevels, no border
    case tsRevolvingDrum:
        break;
    }
    drawBevels(px, whole, look);
    if (face.style == tsRevolvingDrum)
        drawDrum(target, px, r, look, face);
}

namespace {
QImage &canvasImage()
{
    static QImage image;
    return image;
}
} // namespace

QImage &ClockCanvas::prepare(QSize atLeast)
{
    QImage &image = canvasImage();
    const QSize want = image.size().expandedTo(atLeast).expandedTo(QSize(1, 1));
    if (want != image.size())
        image = QImage(want, QImage::Format_RGB32);
    return image;
}

QSize ClockCanvas::size()
{
    return canvasImage().size();
}

} // namespace vd::controls
