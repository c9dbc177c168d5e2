/*
 * Builds Flash movies (SWF) in memory and compiles a small line-based description language into
 * them. Shape, text and button calls each append a definition tag and return its id; placing,
 * moving and removing then refer to ids and depths, and showing a frame closes what was queued.
 * Tags gather in one buffer that finish() wraps with the header, so a character has to be defined
 * before it is placed, and tags come out in call order. Bit-packed parts pass through a small bit
 * writer, byte fields through little-endian helpers. The description compiler runs one command at
 * a time against the same writer and stops at the first error.
 */
#include "SwfWriter.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vd::swf {

namespace {

// Coordinates are stored as whole twentieths of a pixel, so 1.5 px becomes 30.
constexpr int kTwips = 20;

// Rounds to the nearest twip, halves away from zero. Deltas should be taken between values already
// rounded here; rounding each delta by itself would let an outline drift and fail to close.
int twips(qreal px)
{
    return int(std::lround(px * kTwips));
}

// Bits needed to hold v as a signed field.
int signedBits(qint64 v)
{
    // Folding a negative value with ~ gives the magnitude two's complement needs: -256 becomes
    // 255, which takes 8 bits plus the sign, 9 in all, while +256 needs 10.
    if (v < 0)
        v = ~v;
    // Starts at one for the sign bit, so zero still takes one bit.
    int n = 1;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Packs fields most significant bit first, without regard to byte boundaries. m_acc collects up to
// eight bits, m_used counts them, and flush() moves a full byte to m_out. One writer serves one
// bit-packed structure, from the first field to take().
class BitWriter
{
public:
    void bits(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_acc = quint8((m_acc << 1) | ((value >> i) & 1u));
            if (++m_used == 8)
                flush();
        }
    }
    void sbits(qint32 value, int count)
    {
        // The mask cuts a negative number down to its low bits: -3 in four bits is 1101. A count
        // of 32 is handled apart because shifting a 32-bit value by 32 is undefined.
        bits(quint32(value) & ((count == 32) ? ~0u : ((1u << count) - 1)), count);
    }
    // Pads the last partial byte with zeros on the right, so the bits 101 become 10100000. On a
    // byte boundary it does nothing, which keeps a stray zero byte out of the stream.
    void align()
    {
        if (m_used) {
            m_acc = quint8(m_acc << (8 - m_used));
            flush();
        }
    }
    // Ends the structure: it pads to a whole byte and moves the buffer out, so the writer should
    // not be used afterwards.
    QByteArray take()
    {
        align();
        return std::move(m_out);
    }

private:
    void flush()
    {
        m_out.append(char(m_acc));
        m_acc = 0;
        m_used = 0;
    }
    QByteArray m_out;
    quint8 m_acc = 0;
    int m_used = 0;
};

// Keeps the low eight bits only; u16 relies on this to split a value without masking it first.
void u8(QByteArray &b, int v)
{
    b.append(char(v & 0xff));
}
// Low byte first, as the format wants: 0x1234 is written as 34 12. u32 follows the same order in
// 16-bit halves.
void u16(QByteArray &b, int v)
{
    u8(b, v);
    u8(b, v >> 8);
}
void u32(QByteArray &b, quint32 v)
{
    u16(b, int(v & 0xffff));
    u16(b, int(v >> 16));
}
void cstring(QByteArray &b, const QString &s)
{
    // Movies of version 6 and later store UTF-8 text.
    b.append(s.toUtf8());
    // The terminator is the only mark of where the string ends; no length is stored with it.
    b.append('\0');
}
void rgb(QByteArray &b, const QColor &c)
{
    u8(b, c.red());
    u8(b, c.green());
    u8(b, c.blue());
}
void rgba(QByteArray &b, const QColor &c)
{
    rgb(b, c);
    u8(b, c.alpha());
}

// Writes a bounding box as a 5-bit field width and four signed fields of that width, in the order
// xMin, xMax, yMin, yMax. A 550x400 stage is 11000 by 8000 twips; 11000 needs 15 bits, so the box
// takes 5 + 4 * 15 = 65 bits, padded to 9 bytes.
QByteArray rect(int xMin, int xMax, int yMin, int yMax)
{
    const int n =
        std::max({signedBits(xMin), signedBits(xMax), signedBits(yMin), signedBits(yMax)});
    BitWriter w;
    w.bits(quint32(n), 5);
    w.sbits(xMin, n);
    w.sbits(xMax, n);
    w.sbits(yMin, n);
    w.sbits(yMax, n);
    return w.take();
}

// Writes optional scale, no rotation, then the offset in twips. An unscaled placement at the
// origin needs just seven zero bits, a single zero byte.
QByteArray matrix(const Placement &p)
{
    BitWriter w;
    if (!qFuzzyCompare(p.scale, 1.0)) {
        // Scale is 16.16 fixed point: 1.5 becomes 98304, which takes 18 bits signed. The same
        // value is written for x and y, so scaling is uniform.
        const qint32 s = qint32(std::lround(p.scale * 65536.0));
        const int n = signedBits(s);
        w.bits(1, 1);
        w.bits(quint32(n), 5);
        w.sbits(s, n);
        w.sbits(s, n);
    } else {
        w.bits(0, 1);
    }
    w.bits(0, 1); // no rotation
    const int tx = twips(p.offset.x()), ty = twips(p.offset.y());
    // A width of zero means no offset fields follow, so the reader must not find any; hence the
    // test on n before writing them.
    const int n = (tx == 0 && ty == 0) ? 0 : std::max(signedBits(tx), signedBits(ty));
    w.bits(quint32(n), 5);
    if (n) {
        w.sbits(tx, n);
        w.sbits(ty, n);
    }
    return w.take();
}

// Colour transform with alpha; only the alpha multiplier is used (8.8 fixed point).
QByteArray colorTransform(qreal opacity)
{
    BitWriter w;
    // Full opacity collapses to one byte: two clear flags and a field width of 1 that no field
    // uses, 0x04 once padded.
    if (qFuzzyCompare(opacity, 1.0)) {
        w.bits(0, 1); // no add terms
        w.bits(0, 1); // no mult terms
        w.bits(1, 4);
        return w.take();
    }
    // Opacity is held to 0..1, so 0.5 gives 128 and 1.0 gives 256. The width must also fit the 256
    // written for red, green and blue, which needs 10 bits and therefore decides n.
    const qint32 a = qint32(std::lround(std::clamp(opacity, 0.0, 1.0) * 256.0));
    const int n = std::max(signedBits(256), signedBits(a));
    w.bits(0, 1);
    w.bits(1, 1);
    // The multipliers must come in the order red, green, blue, alpha; 256 leaves a colour channel
    // unchanged.
    w.bits(quint32(n), 4);
    w.sbits(256, n);
    w.sbits(256, n);
    w.sbits(256, n);
    w.sbits(a, n);
    return w.take();
}

// Shape records for closed outlines; edges are given as twip deltas.
struct Edge
{
    bool curved = false;
    int dx = 0, dy = 0; // straight: the delta; curved: the control delta
    // Measured from the control point, not from where the curve began.
    int ax = 0, ay = 0; // curved: the anchor delta
};

// Builds the body of a shape definition: id, bounds, fill styles, line styles, then bit-packed
// records that move to the start and draw the edges. No closing edge is added, so the caller's
// deltas have to sum to zero. The bounds are taken as given and are not checked against the edges.
QByteArray shapeBody(int id, int xMin, int xMax, int yMin, int yMax, const QColor &fill,
                     const QColor &line, int lineTwips, int startX, int startY,
                     const QList<Edge> &edges)
{
    QByteArray b;
    u16(b, id);
    b.append(rect(xMin, xMax, yMin, yMax));
    // An invalid or fully transparent fill counts as none. The style count, the index width and
    // the select flag below all follow these two booleans; if they disagreed, a reader would lose
    // its place in the bit stream.
    const bool hasFill = fill.isValid() && fill.alpha() > 0;
    const bool hasLine = line.isValid() && lineTwips > 0;
    u8(b, hasFill ? 1 : 0);
    if (hasFill) {
        u8(b, 0x00); // solid
        rgba(b, fill);
    }
    u8(b, hasLine ? 1 : 0);
    if (hasLine) {
        u16(b, lineTwips);
        rgba(b, line);
    }
    BitWriter w;
    // With at most one style of each kind, one bit is enough for an index; with none, the index is
    // zero bits wide. Indexes count from 1, and 0 means no style.
    const int fillBits = hasFill ? 1 : 0, lineBits = hasLine ? 1 : 0;
    w.bits(quint32(fillBits), 4);
    w.bits(quint32(lineBits), 4);
    // Style change: move to the start, select the styles.
    w.bits(0, 1);       // non-edge record
    w.bits(0, 1);       // no new styles
    w.bits(hasLine, 1); // line style
    w.bits(0, 1);       // fill style 1
    w.bits(hasFill, 1); // fill style 0
    w.bits(1, 1);       // move to
    // The start is an absolute position in twips, while the edges after it are relative to the
    // pen.
    const int moveBits = std::max(signedBits(startX), signedBits(startY));
    w.bits(quint32(moveBits), 5);
    w.sbits(startX, moveBits);
    w.sbits(startY, moveBits);
    // Values do not follow the order of the flags: the move comes first, then the fill index, then
    // the line index.
    if (hasFill)
        w.bits(1, fillBits);
    if (hasLine)
        w.bits(1, lineBits);
    for (const Edge &e : edges) {
        w.bits(1, 1); // edge record
        if (!e.curved) {
            w.bits(1, 1);
            // The width is stored less two, so it can't be under 2. A line of 60 twips across and
            // 0 down needs 7 bits and stores 5.
            const int n = std::max({signedBits(e.dx), signedBits(e.dy), 2});
            w.bits(quint32(n - 2), 4);
            // Both deltas are written even for a horizontal or vertical line, where one of them is
            // zero.
            w.bits(1, 1); // general line
            w.sbits(e.dx, n);
            w.sbits(e.dy, n);
        } else {
            w.bits(0, 1);
            // One width serves all four deltas, so the largest of them sets the size of the whole
            // curve record.
            const int n = std::max(
                {signedBits(e.dx), signedBits(e.dy), signedBits(e.ax), signedBits(e.ay), 2});
            w.bits(quint32(n - 2), 4);
            w.sbits(e.dx, n);
            w.sbits(e.dy, n);
            w.sbits(e.ax, n);
            w.sbits(e.ay, n);
        }
    }
    // A non-edge record with every flag clear ends the shape. Style changes above always set the
    // move flag, so they can't be taken for this end mark.
    w.bits(0, 6); // end of shape
    b.append(w.take());
    return b;
}

// A shape of closed outlines with one solid fill: each outline starts with a move to
// its first point (move-to coordinates are absolute), then its straight edges.
QByteArray contourShapeBody(int id, const QList<QPolygon> &contours, const QColor &fill)
{
    // The first point seeds the box, so a shape far from the origin is not stretched back to 0,0.
    // With no points at all the box stays empty at the origin.
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool first = true;
    for (const QPolygon &c : contours)
        for (const QPoint &p : c) {
            xMin = first ? p.x() : std::min(xMin, p.x());
            xMax = first ? p.x() : std::max(xMax, p.x());
            yMin = first ? p.y() : std::min(yMin, p.y());
            yMax = first ? p.y() : std::max(yMax, p.y());
            first = false;
        }
    QByteArray b;
    u16(b, id);
    b.append(rect(xMin, xMax, yMin, yMax));
    u8(b, 1);
    u8(b, 0x00); // solid
    rgba(b, fill);
    u8(b, 0); // no line styles
    BitWriter w;
    // The fill index is one bit wide and the line index zero bits wide, matching the one fill
    // style and no line styles written above.
    w.bits(1, 4); // fill bits
    w.bits(0, 4); // line bits
    bool styled = false;
    for (const QPolygon &c : contours) {
        if (c.size() < 3)
            continue;
        w.bits(0, 1);       // non-edge record
        w.bits(0, 1);       // no new styles
        w.bits(0, 1);       // line style
        w.bits(0, 1);       // fill style 1
        // A selected style stays in force across later moves, so only the first outline written
        // carries the index. The flag here and the index bit after the move must both depend on
        // styled.
        w.bits(!styled, 1); // fill style 0, once
        w.bits(1, 1);       // move to
        const int moveBits = std::max(signedBits(c[0].x()), signedBits(c[0].y()));
        w.bits(quint32(moveBits), 5);
        w.sbits(c[0].x(), moveBits);
        w.sbits(c[0].y(), moveBits);
        if (!styled)
            w.bits(1, 1);
        styled = true;
        // The modulo joins the last point back to the first, so each outline closes itself. If its
        // last point already repeats the first, that closing edge has no length and is skipped, as
        // are other repeated neighbours.
        for (qsizetype i = 0; i < c.size(); ++i) {
            const QPoint a = c[i], e = c[(i + 1) % c.size()];
            if (a == e)
                continue;
            const int dx = e.x() - a.x(), dy = e.y() - a.y();
            w.bits(1, 1); // edge record
            w.bits(1, 1); // straight
            const int n = std::max({signedBits(dx), signedBits(dy), 2});
            w.bits(quint32(n - 2), 4);
            w.bits(1, 1); // general line
            w.sbits(dx, n);
            w.sbits(dy, n);
        }
    }
    w.bits(0, 6); // end of shape
    b.append(w.take());
    return b;
}

// A face for `text`: an installed one that has all its letters, sans-serif first.
QFont faceFor(const QString &text, qreal pixelSize)
{
    // One Arabic letter anywhere is enough to choose the Arabic branch for the whole text.
    bool arabic = false;
    for (QChar c : text)
        arabic = arabic || c.script() == QChar::Script_Arabic;
    QFont font;
    if (arabic) {
        const QStringList families = QFontDatabase::families(QFontDatabase::Arabic);
        // Tried in order, and the first installed family wins. If none is installed no family is
        // set, and the application's default font stays.
        for (const char *preferred : {"Vazirmatn", "Noto Sans Arabic", "DejaVu Sans"})
            if (families.contains(QLatin1String(preferred))) {
                font.setFamily(QLatin1String(preferred));
                break;
            }
    } else {
        font.setFamily(QStringLiteral("DejaVu Sans"));
    }
    // QFont rejects a pixel size of zero or less, so tiny sizes are raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(true);
    // Hinting would bend the outlines to fit the pixel grid at this size, but they are exported as
    // shapes that a placement may scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

// ---- Actions ----

Actions &Actions::fsCommand(const QString &command, const QString &argument)
{
    // A player treats a URL with this prefix as a message to its host, with the target as the
    // argument: "quit" is sent as the URL "FSCommand:quit".
    return getUrl(QStringLiteral("FSCommand:") + command, argument);
}

// Appends an action with operands: code, 16-bit length, then the two strings. URL "a" with an
// empty target has a 3-byte body and gives 83 03 00 61 00 00. The length lets a reader step over
// the action, so it must cover both terminators.
Actions &Actions::getUrl(const QString &url, const QString &target)
{
    QByteArray body;
    cstring(body, url);
    cstring(body, target);
    u8(m_bytes, 0x83);
    u16(m_bytes, int(body.size()));
    m_bytes.append(body);
    return *this;
}

// Action codes below 0x80 have no operands and no length field, so a single byte is the whole
// action. Returning *this lets calls be chained in the order they are to run.
Actions &Actions::stop()
{
    u8(m_bytes, 0x07);
    return *this;
}

Actions &Actions::play()
{
    u8(m_bytes, 0x06);
    return *this;
}

Actions &Actions::nextFrame()
{
    u8(m_bytes, 0x04);
    return *this;
}

// Frames count from 0 here, while the description language counts from 1 and subtracts one before
// calling. Negative numbers become frame 0.
Actions &Actions::gotoFrame(int zeroBasedFrame)
{
    u8(m_bytes, 0x81);
    u16(m_bytes, 2);
    u16(m_bytes, std::max(0, zeroBasedFrame));
    return *this;
}

// ---- MovieWriter ----

MovieWriter::MovieWriter(QSize stage, qreal frameRate, QColor background, int version)
    : m_stage(stage.isValid() ? stage : QSize(550, 400)),
      m_frameRate(frameRate > 0 ? frameRate : 12.0), m_background(background),
      m_version(std::clamp(version, 6, 10))
{
    // From version 8 on, players expect the file attributes as the first tag, so it has to be
    // written here before a caller can add anything else.
    if (m_version >= 8) {
        QByteArray attrs;
        u32(attrs, 0); // AVM1, local playback, no metadata
        tag(69, attrs);
    }
    // SetBackgroundColor has no alpha: a fully transparent background is the tag left out,
    // which players show as white in an opaque window and as nothing in a transparent one.
    if (m_background.isValid() && m_background.alpha() == 0)
        return;
    // An invalid colour falls back to white. Only three bytes are written, so a partly transparent
    // background is stored as its opaque colour.
    QByteArray bg;
    rgb(bg, m_background.isValid() ? m_background : QColor(Qt::white));
    tag(9, bg);
}

// Appends one tag: code in the upper ten bits, length in the lower six. Three bytes under code 9
// give 0x0243. The length 0x3f marks the long form with a 32-bit length after it, so a body of
// exactly 63 bytes already has to use that form.
void MovieWriter::tag(int code, const QByteArray &body)
{
    if (body.size() < 0x3f) {
        u16(m_tags, (code << 6) | int(body.size()));
    } else {
        u16(m_tags, (code << 6) | 0x3f);
        u32(m_tags, quint32(body.size()));
    }
    m_tags.append(body);
    // Everything but the frame end, the file attributes and the background counts as frame
    // content. finish() reads this flag to decide whether a closing frame is still owed.
    if (code != 1 && code != 69 && code != 9)
        m_openFrame = true;
}

// Corners are rounded first and the edges taken as their differences, so the four deltas cancel
// exactly. Bounds grow by the full line width on each side: a 10 px wide box at 0 with a 2 px line
// gets -40..240 twips across.
int MovieWriter::defineRect(const QRectF &r, const QColor &fill, const QColor &line,
                            qreal lineWidth)
{
    const int id = nextId();
    const int x0 = twips(r.left()), y0 = twips(r.top()), x1 = twips(r.right()),
              y1 = twips(r.bottom());
    const int lw = twips(lineWidth);
    const QList<Edge> edges{
        {false, x1 - x0, 0}, {false, 0, y1 - y0}, {false, x0 - x1, 0}, {false, 0, y0 - y1}};
    tag(32, shapeBody(id, x0 - lw, x1 + lw, y0 - lw, y1 + lw, fill, line, lw, x0, y0, edges));
    return id;
}

int MovieWriter::defineEllipse(const QRectF &bounds, const QColor &fill)
{
    // Eight quadratic segments; the control points sit on the circumscribed octagon.
    const int id = nextId();
    const double cx = bounds.center().x() * kTwips, cy = bounds.center().y() * kTwips;
    const double rx = bounds.width() / 2 * kTwips, ry = bounds.height() / 2 * kTwips;
    // The tangents at both ends of a 45 degree arc meet at its middle angle, at radius /
    // cos(22.5°), about 1.082 times the radius. For a radius of 2000 twips the control point lies
    // about 2165 twips from the centre.
    const double k = 1.0 / std::cos(M_PI / 8);
    QList<Edge> edges;
    // The outline starts at the rightmost point. px and py hold the rounded pen position, so each
    // delta makes up for the rounding of the one before.
    int px = int(std::lround(cx + rx)), py = int(std::lround(cy));
    const int sx = px, sy = py;
    for (int i = 0; i < 8; ++i) {
        const double mid = (i + 0.5) * M_PI / 4, end = (i + 1) * M_PI / 4;
        const int qx = int(std::lround(cx + rx * k * std::cos(mid)));
        const int qy = int(std::lround(cy + ry * k * std::sin(mid)));
        int ex = int(std::lround(cx + rx * std::cos(end)));
        int ey = int(std::lround(cy + ry * std::sin(end)));
        // Reuses the starting point instead of a computed one, since the sine of a full turn isn't
        // exactly zero in floating point and could round to another twip.
        if (i == 7) {
            ex = sx;
            ey = sy;
        }
        edges.append({true, qx - px, qy - py, ex - qx, ey - qy});
        px = ex;
        py = ey;
    }
    tag(32, shapeBody(id, twips(bounds.left()), twips(bounds.right()), twips(bounds.top()),
                      twips(bounds.bottom()), fill, {}, 0, sx, sy, edges));
    return id;
}

int MovieWriter::definePolygon(const QList<QPointF> &points, const QColor &fill)
{
    const int id = nextId();
    // Too few points for an area still give a defined, empty shape, so the returned id can be
    // placed like any other.
    if (points.size() < 3) {
        tag(32, shapeBody(id, 0, 0, 0, 0, {}, {}, 0, 0, 0, {}));
        return id;
    }
    // Points are rounded before the bounds and edges are computed, so both describe the same
    // outline.
    QList<QPoint> t;
    for (const QPointF &p : points)
        t.append(QPoint(twips(p.x()), twips(p.y())));
    int xMin = t[0].x(), xMax = xMin, yMin = t[0].y(), yMax = yMin;
    for (const QPoint &p : t) {
        xMin = std::min(xMin, p.x());
        xMax = std::max(xMax, p.x());
        yMin = std::min(yMin, p.y());
        yMax = std::max(yMax, p.y());
    }
    QList<Edge> edges;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QPoint a = t[i], b = t[(i + 1) % t.size()];
        // Points that fall on the same twip add no edge. The wrap to the first point closes the
        // polygon, so callers need not repeat it.
        if (a != b)
            edges.append({false, b.x() - a.x(), b.y() - a.y()});
    }
    tag(32, shapeBody(id, xMin, xMax, yMin, yMax, fill, {}, 0, t[0].x(), t[0].y(), edges));
    return id;
}

// Stores text as filled outlines, so the player needs no font. Qt breaks and shapes the lines,
// each glyph becomes a path moved to its place, curves are flattened to short straight edges, and
// all outlines go into one shape. The result is one character in one colour.
int MovieWriter::defineText(const QString &text, const QRectF &box, const QColor &fill,
                            qreal pixelSize)
{
    const QFont font = faceFor(text, pixelSize);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    // Keeps the layout data after endLayout(), where the glyph runs are read.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the height is read, because setting it is what fills the
        // line with text. Each line then starts where the heights so far end.
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Centres the block vertically: 60 px of text in a 100 px box starts 20 px below its top. Text
    // taller than the box gives a negative shift and spills over equally above and below.
    const QPointF origin(box.left(), box.top() + (box.height() - height) / 2);
    QList<QPolygon> contours;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            QPainterPath path = raw.pathForGlyph(glyphs[i]);
            // A glyph path is drawn around its own baseline origin, so it needs both its position
            // in the layout and the position of the layout in the box.
            path.translate(origin + positions[i]);
            for (const QPolygonF &outline : path.toSubpathPolygons()) {
                QPolygon t;
                for (const QPointF &p : outline)
                    t << QPoint(twips(p.x()), twips(p.y()));
                if (t.size() >= 3)
                    contours << t;
            }
        }
    }
    // Text without visible outlines, such as spaces, still gets an id and an empty shape.
    const int id = nextId();
    tag(32, contourShapeBody(id, contours, fill));
    return id;
}

// Builds a button from shapes defined earlier; 0 for over or down means no shape of its own. The
// body holds one record per distinct shape, a zero byte, then one block per event. Offsets chain
// the blocks together, so the sizes have to be known before each block is appended.
int MovieWriter::defineButton(int up, const QList<ButtonAction> &actions, int over, int down)
{
    const int id = nextId();
    QByteArray b;
    u16(b, id);
    u8(b, 0); // push button, not a menu
    QByteArray records;
    int depth = 0;
    auto record = [&records, &depth](int states, int character) {
        u8(records, states);
        u16(records, character);
        u16(records, ++depth); // depth inside the button
        // Each shape sits unscaled at the button's origin, so shapes for different states line up
        // only if they were drawn in the same coordinates.
        records.append(matrix({}));
        records.append(colorTransform(1.0));
    };
    // State bits: hit 0x08, down 0x04, over 0x02, up 0x01.
    if (!over && !down) {
        record(0x0f, up);
    } else {
        // The up shape stands in for each state without its own shape and is always the hit area.
        // With over given and down missing, up takes 0x0d and over takes 0x02. If both name the
        // same shape, its one record takes 0x06.
        record(0x01 | 0x08 | (over ? 0 : 0x02) | (down ? 0 : 0x04), up);
        if (over)
            record(0x02 | (down == over ? 0x04 : 0), over);
        if (down && down != over)
            record(0x04, down);
    }
    records.append('\0');
    // The offset counts from its own first byte, hence the 2 added for the field itself. Zero
    // tells the player that there are no actions.
    u16(b, actions.isEmpty() ? 0 : int(records.size()) + 2);
    b.append(records);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const ButtonAction &a = actions[i];
        QByteArray cond;
        int low = 0, high = 0;
        switch (a.event) {
        case ButtonAction::Release:
            low = 0x08; // OverDownToOverUp
            break;
        case ButtonAction::Press:
            low = 0x04; // OverUpToOverDown
            break;
        case ButtonAction::RollOver:
            low = 0x01; // IdleToOverUp
            break;
        case ButtonAction::RollOut:
            low = 0x02; // OverUpToIdle
            break;
        case ButtonAction::KeyPress:
            // The key code fills the upper seven bits of the second condition byte: 'a' (0x61)
            // becomes 0xc2. Bit 0 belongs to another event and stays clear.
            high = (a.key & 0x7f) << 1;
            break;
        }
        u8(cond, low);
        u8(cond, high);
        cond.append(a.actions.records());
        cond.append('\0');
        const bool last = i + 1 == actions.size();
        // Distance to the next block, again counting this field; zero marks the last one. A block
        // holding only a stop has 2 condition bytes, 1 action byte and 1 end byte, so its offset
        // is 6.
        u16(b, last ? 0 : int(cond.size()) + 2);
        b.append(cond);
    }
    tag(34, b);
    return id;
}

// Puts a defined character at a depth. The flag byte tells the reader which fields follow, in the
// fixed order depth, character, matrix, colour transform, so flags and appended parts have to
// change together.
void MovieWriter::place(int character, int depth, const Placement &p)
{
    QByteArray b;
    const bool cx = !qFuzzyCompare(p.opacity, 1.0);
    u8(b, 0x02 | 0x04 | (cx ? 0x08 : 0)); // character, matrix, [colour transform]
    u16(b, depth);
    u16(b, character);
    b.append(matrix(p));
    if (cx)
        b.append(colorTransform(p.opacity));
    tag(26, b);
}

void MovieWriter::move(int depth, const Placement &p)
{
    QByteArray b;
    u8(b, 0x01 | 0x04 | 0x08); // move, matrix, colour transform
    u16(b, depth);
    b.append(matrix(p));
    b.append(colorTransform(p.opacity));
    tag(26, b);
}

void MovieWriter::remove(int depth)
{
    QByteArray b;
    u16(b, depth);
    tag(28, b);
}

// Attaches actions to the frame being built; the zero byte ends the list, which Actions itself
// does not write.
void MovieWriter::doAction(const Actions &actions)
{
    QByteArray b = actions.records();
    b.append('\0');
    tag(12, b);
}

// Closes the frame. The count has to grow with each such tag, since the header written by finish()
// reports it.
void MovieWriter::showFrame()
{
    tag(1, {});
    ++m_frames;
    m_openFrame = false;
}

// Emits one move and one frame end per step, so nothing else can happen between the steps. Both
// ends are included: from x 0 to 100 in 5 frames gives 0, 25, 50, 75, 100. A single frame goes
// straight to the target, which also avoids dividing by zero. Something must already be placed at
// the depth.
void MovieWriter::tween(int depth, const Placement &from, const Placement &to, int frames)
{
    frames = std::max(1, frames);
    for (int i = 0; i < frames; ++i) {
        const qreal t = frames == 1 ? 1.0 : qreal(i) / (frames - 1);
        Placement p;
        p.offset = from.offset + (to.offset - from.offset) * t;
        p.scale = from.scale + (to.scale - from.scale) * t;
        p.opacity = from.opacity + (to.opacity - from.opacity) * t;
        move(depth, p);
        showFrame();
    }
}

QByteArray MovieWriter::finish(bool compressed) const
{
    // Works on copies, so the writer is left as it was and more can be added after a call.
    QByteArray tags = m_tags;
    int frames = m_frames;
    // Content after the last frame end would not be shown, so a frame is closed for it, and an
    // empty movie still gets one frame. The tag header is written by hand because tag() would
    // change the member buffer.
    if (m_openFrame || frames == 0) {
        u16(tags, 1 << 6);
        ++frames;
    }
    u16(tags, 0); // End

    QByteArray body = rect(0, m_stage.width() * kTwips, 0, m_stage.height() * kTwips);
    // The rate is 8.8 fixed point: 12 frames per second is 3072. The clamp keeps it within 16 bits
    // and above zero.
    const int rate = int(std::lround(m_frameRate * 256.0));
    u16(body, std::clamp(rate, 1, 0xffff));
    u16(body, frames);
    body.append(tags);

    QByteArray out;
    out.append(compressed ? "CWS" : "FWS");
    u8(out, m_version);
    // The length counts the whole uncompressed file, including these 8 header bytes, even when the
    // body is compressed. Signature, version and length themselves stay uncompressed.
    u32(out, quint32(8 + body.size()));
    if (compressed) {
        QByteArray z = qCompress(body, 9);
        out.append(z.mid(4)); // qCompress puts a length before the zlib stream
    } else {
        out.append(body);
    }
    return out;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed write
// leaves an existing file as it was. The error pointer may be null.
bool MovieWriter::save(const QString &path, bool compressed, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(finish(compressed)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

// ---- ready-made movies ----

QByteArray commandAfterFrames(int frames, const QString &command, const QString &argument,
                              QSize stage, qreal frameRate)
{
    // At least one frame is needed, as the command sits in the last one.
    frames = std::max(1, frames);
    MovieWriter m(stage, frameRate, QColor(0x20, 0x30, 0x50));
    const qreal side = std::min(stage.width(), stage.height()) / 4.0;
    const int square = m.defineRect({0, 0, side, side}, QColor(0xe0, 0xa0, 0x20));
    m.place(square, 1, {{0, (stage.height() - side) / 2}});
    // On a 550x400 stage the square is 100 px and travels 450; with 10 frames it advances 50 px
    // per frame and ends flush with the right edge.
    const qreal travel = stage.width() - side;
    for (int i = 0; i < frames; ++i) {
        if (i > 0)
            m.move(1, {{travel * i / std::max(1, frames - 1), (stage.height() - side) / 2}});
        // The actions must be added before the last frame is closed. The stop keeps the movie from
        // looping and sending the command again.
        if (i == frames - 1)
            m.doAction(Actions().fsCommand(command, argument).stop());
        m.showFrame();
    }
    return m.finish();
}

// ---- the description language ----

namespace {

// Holds the first error and the current line number. A non-empty error is also the signal that
// gets a failure out of nested loops, where a break leaves only the inner one.
struct Parser
{
    QString error;
    int lineNo = 0;

    bool fail(const QString &what)
    {
        // Later failures are ignored, so the message names the first cause. Returning false lets a
        // check fail and report in one expression.
        if (error.isEmpty())
            error = QStringLiteral("line %1: %2").arg(lineNo).arg(what);
        return false;
    }
};

// Splits a line into words; double-quoted words may hold spaces, \" and \\.
bool splitWords(const QString &line, QStringList *out, QString *why)
{
    QString cur;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // A backslash takes the next character literally, whatever it is.
            if (c == u'\\' && i + 1 < line.size()) {
                cur += line[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == u'"') {
            quoted = true;
            // Set at the opening quote, so "" yields an empty word instead of nothing; commands
            // use it to pass an empty argument.
            inWord = true;
        } else if (c == u'#' && !inWord &&
                   (out->isEmpty() || i + 1 == line.size() || line[i + 1].isSpace())) {
            break; // a comment: '#' opening a line, or '#' and a space (colours are #rrggbb)
        } else if (c.isSpace()) {
            // Runs of spaces add no empty words, and the carriage return of a CRLF line end is
            // dropped the same way.
            if (inWord)
                out->append(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted) {
        *why = QStringLiteral("unterminated quote");
        return false;
    }
    // The last word has no space after it, so it is added here.
    if (inWord)
        out->append(cur);
    return true;
}

bool number(const QString &s, qreal *v)
{
    bool ok = false;
    *v = s.toDouble(&ok);
    return ok && std::isfinite(*v);
}

// Accepts six hex digits, or eight with alpha last: #ff000080 is red at alpha 128. On failure *c
// keeps its value, so a caller's default survives.
bool color(const QString &s, QColor *c)
{
    static const QRegularExpression re(QStringLiteral("^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    if (!re.match(s).hasMatch())
        return false;
    const uint v = s.mid(1).toUInt(nullptr, 16);
    if (s.size() == 7)
        *c = QColor(int(v >> 16) & 0xff, int(v >> 8) & 0xff, int(v) & 0xff);
    else
        *c = QColor(int(v >> 24) & 0xff, int(v >> 16) & 0xff, int(v >> 8) & 0xff, int(v) & 0xff);
    return true;
}

} // namespace

// Compiles in one pass: each line is split into words and its command writes to the movie at once,
// so names have to be defined above the lines that use them. On failure the result is empty and
// *error, if given, holds the message.
QByteArray compileDescription(const QString &text, QString *error)
{
    Parser p;
    // Stays null until the 'movie' line has been accepted, which also serves as the test for a
    // missing or second one.
    std::unique_ptr<MovieWriter> movie;
    bool compressed = false;
    // Shapes, texts and buttons share one set of names, so a button can be placed by name just
    // like a shape.
    QHash<QString, int> names;
    QHash<int, Placement> placed; // depth -> current placement, for tweens

    // n counts the command word too, so the message reports n - 1 values.
    auto need = [&](const QStringList &w, qsizetype n) {
        return w.size() >= n || p.fail(QStringLiteral("'%1' needs %2 values").arg(w[0]).arg(n - 1));
    };
    auto character = [&](const QString &name, int *id) {
        if (!names.contains(name))
            return p.fail(QStringLiteral("unknown shape '%1'").arg(name));
        *id = names.value(name);
        return true;
    };
    auto newName = [&](const QString &name) {
        return !names.contains(name) || p.fail(QStringLiteral("'%1' is defined twice").arg(name));
    };
    // Reads "[at X Y] [scale S] [alpha A]" from w[i...] into pl.
    auto placement = [&](const QStringList &w, qsizetype i, Placement *pl) {
        // Changes only the fields that are named, in whatever order they come: "at 10 20 alpha
        // 0.5" leaves the scale in *pl alone. That lets a move start from the current placement
        // and a place from the defaults.
        while (i < w.size()) {
            const QString key = w[i].toLower();
            qreal a = 0, b = 0;
            if (key == u"at" && i + 2 < w.size() && number(w[i + 1], &a) && number(w[i + 2], &b)) {
                pl->offset = {a, b};
                i += 3;
            } else if (key == u"scale" && i + 1 < w.size() && number(w[i + 1], &a) && a > 0) {
                pl->scale = a;
                i += 2;
            } else if (key == u"alpha" && i + 1 < w.size() && number(w[i + 1], &a) && a >= 0 &&
                       a <= 1) {
                pl->opacity = a;
                i += 2;
            } else {
                return p.fail(QStringLiteral("bad placement near '%1'").arg(w[i]));
            }
        }
        return true;
    };

    const QStringList lines = text.split(u'\n');
    for (const QString &raw : lines) {
        // Counted before blank lines are skipped, so messages match the line numbers an editor
        // shows.
        ++p.lineNo;
        QStringList w;
        QString why;
        if (!splitWords(raw, &w, &why)) {
            p.fail(why);
            break;
        }
        if (w.isEmpty())
            continue;
        const QString cmd = w[0].toLower();
        if (cmd == u"movie") {
            // movie WIDTHxHEIGHT [fps F] [background #rrggbb] [version V] [compressed]
            if (movie) {
                p.fail(QStringLiteral("only one 'movie' line"));
                break;
            }
            if (!need(w, 2))
                break;
            // Lower-casing lets 550X400 work too. Parts that aren't numbers become 0 and fail the
            // range check below.
            const QStringList wh = w[1].toLower().split(u'x');
            const int width = wh.size() == 2 ? wh[0].toInt() : 0;
            const int height = wh.size() == 2 ? wh[1].toInt() : 0;
            if (width <= 0 || height <= 0 || width > 4000 || height > 4000) {
                p.fail(QStringLiteral("stage size must be WIDTHxHEIGHT, 1..4000"));
                break;
            }
            qreal fps = 12;
            QColor bg = Qt::white;
            int version = 8;
            for (qsizetype i = 2; i < w.size(); ++i) {
                const QString key = w[i].toLower();
                qreal v = 0;
                if (key == u"fps" && i + 1 < w.size() && number(w[i + 1], &v) && v > 0 &&
                    v <= 120) {
                    fps = v;
                    // Steps over the option's value; the loop itself steps over the keyword.
                    ++i;
                } else if (key == u"background" && i + 1 < w.size() && color(w[i + 1], &bg)) {
                    ++i;
                } else if (key == u"version" && i + 1 < w.size() && number(w[i + 1], &v) &&
                           v >= 6 && v <= 10) {
                    version = int(v);
                    ++i;
                } else if (key == u"compressed") {
                    compressed = true;
                } else {
                    p.fail(QStringLiteral("bad movie option '%1'").arg(w[i]));
                    break;
                }
            }
            // The break in the options loop ends only that loop, so the recorded error has to be
            // checked here.
            if (!p.error.isEmpty())
                break;
            // Created only once all options are read, because the constructor writes the
            // version-dependent tags and the background at once. The compression choice waits for
            // finish().
            movie = std::make_unique<MovieWriter>(QSize(width, height), fps, bg, version);
            continue;
        }
        if (!movie) {
            p.fail(QStringLiteral("the first line must be 'movie'"));
            break;
        }
        if (cmd == u"rect" || cmd == u"ellipse") {
            // rect NAME X Y W H #fill [line #colour WIDTH]
            if (!need(w, 7) || !newName(w[1]))
                break;
            qreal x, y, width, height;
            QColor fill;
            if (!number(w[2], &x) || !number(w[3], &y) || !number(w[4], &width) ||
                !number(w[5], &height) || width <= 0 || height <= 0 || !color(w[6], &fill)) {
                p.fail(QStringLiteral("bad %1 values").arg(cmd));
                break;
            }
            QColor line;
            qreal lineWidth = 0;
            // An outline takes exactly three more words, ten in all, and belongs to rectangles
            // only. Width 0 is accepted and draws no line.
            if (w.size() > 7) {
                if (cmd != u"rect" || w.size() != 10 || w[7].toLower() != u"line" ||
                    !color(w[8], &line) || !number(w[9], &lineWidth) || lineWidth < 0) {
                    p.fail(QStringLiteral("bad outline: use 'line #rrggbb WIDTH'"));
                    break;
                }
            }
            names.insert(w[1], cmd == u"rect"
                                   ? movie->defineRect({x, y, width, height}, fill, line, lineWidth)
                                   : movie->defineEllipse({x, y, width, height}, fill));
        } else if (cmd == u"polygon") {
            // polygon NAME #fill X,Y X,Y X,Y ...
            if (!need(w, 6) || !newName(w[1]))
                break;
            QColor fill;
            if (!color(w[2], &fill)) {
                p.fail(QStringLiteral("bad colour '%1'").arg(w[2]));
                break;
            }
            QList<QPointF> pts;
            // Each point is one word, so "10, 20" with a space is rejected unless it is quoted.
            for (qsizetype i = 3; i < w.size(); ++i) {
                const QStringList xy = w[i].split(u',');
                qreal x, y;
                if (xy.size() != 2 || !number(xy[0], &x) || !number(xy[1], &y)) {
                    p.fail(QStringLiteral("bad point '%1'").arg(w[i]));
                    break;
                }
                pts.append({x, y});
            }
            if (!p.error.isEmpty())
                break;
            names.insert(w[1], movie->definePolygon(pts, fill));
        } else if (cmd == u"text") {
            // text NAME X Y W H #fill SIZE "words"
            if (!need(w, 9) || !newName(w[1]))
                break;
            qreal x, y, width, height, size;
            QColor fill;
            if (!number(w[2], &x) || !number(w[3], &y) || !number(w[4], &width) ||
                !number(w[5], &height) || width <= 0 || height <= 0 || !color(w[6], &fill) ||
                !number(w[7], &size) || size <= 0 || size > 500) {
                p.fail(QStringLiteral("bad text values"));
                break;
            }
            // Words from the ninth on are joined with one space, so unquoted text works but loses
            // repeated spaces; quoting keeps them.
            names.insert(w[1], movie->defineText(w.mid(8).join(QLatin1Char(' ')),
                                                 {x, y, width, height}, fill, size));
        } else if (cmd == u"button") {
            // button NAME UP [over SHAPE] [down SHAPE] (release|press|rollover|rollout|key K)
            //        fscommand CMD ARG ... ; several events separated by ';'
            if (!need(w, 3) || !newName(w[1]))
                break;
            // Zero tells defineButton that a state has no shape of its own.
            int up = 0, over = 0, down = 0;
            if (!character(w[2], &up))
                break;
            qsizetype i = 3;
            // over and down may come in either order, and a repeated one replaces the earlier.
            while (i + 1 < w.size() && (w[i].toLower() == u"over" || w[i].toLower() == u"down")) {
                if (!character(w[i + 1], w[i].toLower() == u"over" ? &over : &down))
                    break;
                i += 2;
            }
            if (!p.error.isEmpty())
                break;
            QList<ButtonAction> actions;
            // Each round reads one event and its actions up to a ';'. The separator has to be a
            // word of its own, as in: release stop ; rollover play.
            while (i < w.size()) {
                ButtonAction a;
                const QString ev = w[i].toLower();
                if (ev == u"release")
                    a.event = ButtonAction::Release;
                else if (ev == u"press")
                    a.event = ButtonAction::Press;
                else if (ev == u"rollover")
                    a.event = ButtonAction::RollOver;
                else if (ev == u"rollout")
                    a.event = ButtonAction::RollOut;
                else if (ev == u"key" && i + 1 < w.size() && w[i + 1].size() == 1 &&
                         w[i + 1][0].unicode() < 128) {
                    a.event = ButtonAction::KeyPress;
                    // Moves onto the key word itself; the increment after the chain then passes
                    // it, as it passes the event name in the other cases.
                    a.key = w[++i][0].unicode();
                } else {
                    p.fail(QStringLiteral("bad button event '%1'").arg(w[i]));
                    break;
                }
                ++i;
                while (i < w.size() && w[i] != u";") {
                    const QString act = w[i].toLower();
                    if (act == u"fscommand" && i + 2 < w.size()) {
                        a.actions.fsCommand(w[i + 1], w[i + 2]);
                        i += 3;
                    } else if (act == u"geturl" && i + 2 < w.size()) {
                        a.actions.getUrl(w[i + 1], w[i + 2]);
                        i += 3;
                    } else if (act == u"stop") {
                        a.actions.stop();
                        ++i;
                    } else if (act == u"play") {
                        a.actions.play();
                        ++i;
                    } else if (act == u"goto" && i + 1 < w.size()) {
                        qreal frame;
                        if (!number(w[i + 1], &frame) || frame < 1 || frame > 16000) {
                            p.fail(QStringLiteral("bad frame '%1'").arg(w[i + 1]));
                            break;
                        }
                        // Frame 1 of the description is frame 0 in the file.
                        a.actions.gotoFrame(int(frame) - 1);
                        i += 2;
                    } else {
                        p.fail(QStringLiteral("bad button action '%1'").arg(w[i]));
                        break;
                    }
                }
                if (!p.error.isEmpty())
                    break;
                actions.append(a);
                // At the end of the line there is no separator to skip.
                if (i < w.size())
                    ++i; // the ';'
            }
            if (!p.error.isEmpty())
                break;
            names.insert(w[1], movie->defineButton(up, actions, over, down));
        } else if (cmd == u"place") {
            // place NAME DEPTH [at X Y] [scale S] [alpha A]
            if (!need(w, 3))
                break;
            int id = 0;
            // A word that isn't a number becomes 0 and is refused by the range check.
            const int depth = w[2].toInt();
            if (!character(w[1], &id))
                break;
            if (depth < 1 || depth > 16000) {
                p.fail(QStringLiteral("depth must be 1..16000"));
                break;
            }
            Placement pl;
            if (!placement(w, 3, &pl))
                break;
            movie->place(id, depth, pl);
            // Has to follow each change at a depth, or a later move or tween would start from an
            // outdated placement. Placing at a used depth overwrites its entry.
            placed.insert(depth, pl);
        } else if (cmd == u"move" || cmd == u"tween") {
            // move DEPTH [at X Y] [scale S] [alpha A]
            // tween DEPTH FRAMES [at X Y] [scale S] [alpha A]: frames to that placement
            if (!need(w, cmd == u"move" ? 2 : 3))
                break;
            const int depth = w[1].toInt();
            // A word that isn't a number becomes depth 0, which is never in the table because
            // place requires at least 1.
            if (!placed.contains(depth)) {
                p.fail(QStringLiteral("nothing placed at depth %1").arg(w[1]));
                break;
            }
            // Starts from the current placement, so values the line does not name stay as they
            // are.
            Placement pl = placed.value(depth);
            if (cmd == u"move") {
                if (!placement(w, 2, &pl))
                    break;
                movie->move(depth, pl);
            } else {
                const int frames = w[2].toInt();
                if (frames < 1 || frames > 10000) {
                    p.fail(QStringLiteral("tween frames must be 1..10000"));
                    break;
                }
                if (!placement(w, 3, &pl))
                    break;
                // Uses the stored placement as the start, so the table is updated only after this
                // call. The tween closes its own frames; a 'frame' line after it adds another.
                movie->tween(depth, placed.value(depth), pl, frames);
            }
            placed.insert(depth, pl);
        } else if (cmd == u"remove") {
            if (!need(w, 2))
                break;
            const int depth = w[1].toInt();
            // Dropping the entry also makes later moves at this depth fail until something is
            // placed there again.
            if (!placed.remove(depth)) {
                p.fail(QStringLiteral("nothing placed at depth %1").arg(w[1]));
                break;
            }
            movie->remove(depth);
        } else if (cmd == u"fscommand") {
            if (!need(w, 2))
                break;
            // value(2) gives an empty string when the argument is left out, so only the command is
            // required.
            movie->doAction(Actions().fsCommand(w[1], w.value(2)));
        } else if (cmd == u"geturl") {
            if (!need(w, 2))
                break;
            movie->doAction(Actions().getUrl(w[1], w.value(2)));
        } else if (cmd == u"stop") {
            movie->doAction(Actions().stop());
        } else if (cmd == u"play") {
            movie->doAction(Actions().play());
        } else if (cmd == u"goto") {
            // goto FRAME (1-based, as authors count frames)
            if (!need(w, 2))
                break;
            const int frame = w[1].toInt();
            if (frame < 1) {
                p.fail(QStringLiteral("frame numbers start at 1"));
                break;
            }
            movie->doAction(Actions().gotoFrame(frame - 1));
        } else if (cmd == u"frame") {
            // frame [N]: closes the current frame, then N-1 empty ones
            const int n = w.size() > 1 ? w[1].toInt() : 1;
            if (n < 1 || n > 10000) {
                p.fail(QStringLiteral("frame count must be 1..10000"));
                break;
            }
            for (int i = 0; i < n; ++i)
                movie->showFrame();
        } else {
            p.fail(QStringLiteral("unknown command '%1'").arg(w[0]));
            break;
        }
    }
    if (p.error.isEmpty() && !movie) {
        p.lineNo = 1;
        p.fail(QStringLiteral("no 'movie' line"));
    }
    if (!p.error.isEmpty()) {
        if (error)
            *error = p.error;
        // Callers can tell failure from success by the empty result, since a finished movie holds
        // at least its header.
        return {};
    }
    // Content after the last 'frame' line is still shown, because finish() closes the open frame.
    return movie->finish(compressed);
}

} // namespace vd::swf
