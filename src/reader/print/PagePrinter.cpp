#include "reader/print/PagePrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextItem>
#include <memory>

namespace vd::reader::print {

namespace {

// Text layout keeps positions in 26.6 fixed point: past this height they wrap around.
constexpr qreal kMaxLayoutHeight = qreal(1 << 25) - 1024;

// The metrics of a page at the layout's resolution; nothing is painted on it.
class LayoutDevice : public QPaintDevice
{
public:
    LayoutDevice(QSizeF sizeMm, int dpi) : m_sizeMm(sizeMm), m_dpi(dpi) {}
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return qRound(m_sizeMm.width() / 25.4 * m_dpi);
        case PdmHeight:
            return qRound(m_sizeMm.height() / 25.4 * m_dpi);
        case PdmWidthMM:
            return qRound(m_sizeMm.width());
        case PdmHeightMM:
            return qRound(m_sizeMm.height());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSizeF m_sizeMm;
    int m_dpi;
};

bool strongRightToLeft(QChar c)
{
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

// A recorded text item is replayed from its characters, laid out again left to right on
// their own: a run of right-to-left letters comes back as it was, but punctuation, a space
// or a bracket at either end of a right-to-left run takes the other side, unmirrored.
bool replaysAsLaidOut(const QTextItem &item)
{
    if (!(item.renderFlags() & QTextItem::RightToLeft))
        return true;
    const QString text = item.text();
    return !text.isEmpty() && strongRightToLeft(text.front()) && strongRightToLeft(text.back());
}

// Paints onto another painter, passing everything on as it comes, except text items that
// a recording would not replay as laid out: those go as the outlines of their glyphs.
class OutlinedTextEngine : public QPaintEngine
{
public:
    explicit OutlinedTextEngine(QPainter &target)
        : QPaintEngine(QPaintEngine::AllFeatures), m_target(target)
    {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &s) override
    {
        const DirtyFlags dirty = s.state();
        if (dirty & DirtyPen)
            m_target.setPen(s.pen());
        if (dirty & DirtyBrush)
            m_target.setBrush(s.brush());
        if (dirty & DirtyBrushOrigin)
            m_target.setBrushOrigin(s.brushOrigin());
        if (dirty & DirtyBackground)
            m_target.setBackground(s.backgroundBrush());
        if (dirty & DirtyBackgroundMode)
            m_target.setBackgroundMode(s.backgroundMode());
        if (dirty & DirtyFont)
            m_target.setFont(s.font());
        if (dirty & DirtyTransform)
            m_target.setTransform(s.transform());
        if (dirty & DirtyClipEnabled)
            m_target.setClipping(s.isClipEnabled());
        if (dirty & DirtyClipRegion)
            m_target.setClipRegion(s.clipRegion(), s.clipOperation());
        if (dirty & DirtyClipPath)
            m_target.setClipPath(s.clipPath(), s.clipOperation());
        if (dirty & DirtyHints)
            m_target.setRenderHints(s.renderHints());
        if (dirty & DirtyCompositionMode)
            m_target.setCompositionMode(s.compositionMode());
        if (dirty & DirtyOpacity)
            m_target.setOpacity(s.opacity());
    }

    void drawRects(const QRectF *rects, int count) override { m_target.drawRects(rects, count); }
    void drawLines(const QLineF *lines, int count) override { m_target.drawLines(lines, count); }
    void drawEllipse(const QRectF &r) override { m_target.drawEllipse(r); }
    void drawPath(const QPainterPath &path) override { m_target.drawPath(path); }
    void drawPoints(const QPointF *points, int count) override
    {
        m_target.drawPoints(points, count);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode)
            m_target.drawPolyline(points, count);
        else
            m_target.drawPolygon(points, count,
                                 mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        m_target.drawPixmap(r, pm, sr);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr,
                   Qt::ImageConversionFlags flags) override
    {
        m_target.drawImage(r, image, sr, flags);
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &offset) override
    {
        m_target.drawTiledPixmap(r, pm, offset);
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        if (replaysAsLaidOut(item))
            m_target.drawTextItem(p, item);
        else
            QPaintEngine::drawTextItem(p, item); // the glyphs' outlines, through drawPath
    }

private:
    QPainter &m_target;
};

class OutlinedTextDevice : public QPaintDevice
{
public:
    explicit OutlinedTextDevice(QPainter &target) : m_target(target), m_engine(target) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        const QPaintDevice &d = *m_target.device();
        switch (m) {
        case PdmWidth:
            return d.width();
        case PdmHeight:
            return d.height();
        case PdmWidthMM:
            return d.widthMM();
        case PdmHeightMM:
            return d.heightMM();
        case PdmNumColors:
            return d.colorCount();
        case PdmDepth:
            return d.depth();
        case PdmDpiX:
            return d.logicalDpiX();
        case PdmDpiY:
            return d.logicalDpiY();
        case PdmPhysicalDpiX:
            return d.physicalDpiX();
        case PdmPhysicalDpiY:
            return d.physicalDpiY();
        case PdmDevicePixelRatio:
            return int(d.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return int(d.devicePixelRatioF() * devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QPainter &m_target;
    mutable OutlinedTextEngine m_engine;
};

// Whether every block was laid out where a layout that did not overflow puts it.
bool laidOutWhole(const QTextDocument &doc)
{
    const QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const qreal height = layout->documentSize().height();
    if (!(height >= 0 && height < kMaxLayoutHeight))
        return false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        if (r.top() < 0 || r.bottom() > height + 1)
            return false;
    }
    return true;
}

} // namespace

void setUpPrintedPage(QPagedPaintDevice &device)
{
    const QMarginsF margins(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm);
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                                     QPageLayout::Millimeter));
}

PrintOutcome printDocument(const QTextDocument &document, QPagedPaintDevice &device)
{
    const int dpi = device.logicalDpiY();
    const QRectF printable(QPointF(0, 0), device.pageLayout().paintRectPixels(dpi).size());
    QFont footerFont(QStringLiteral("Arial"));
    footerFont.setPointSize(kFooterPointSize);
    footerFont = QFont(footerFont, &device);
    const qreal footerHeight = QFontMetricsF(footerFont, &device).height() * 2;
    const QSizeF body(printable.width(), qMax<qreal>(1, printable.height() - footerHeight));

    // A copy laid out for the page: the pane's own document stays as it is on screen. It
    // is laid out at a resolution that leaves room for long documents and painted scaled
    // to the device's.
    const int layoutDpi = qBound(1, qMin(dpi, kLayoutDpi), kLayoutDpi);
    const qreal scale = qreal(dpi) / layoutDpi;
    const QSizeF layoutBody = body / scale;
    LayoutDevice layoutDevice(device.pageLayout().paintRect(QPageLayout::Millimeter).size(),
                              layoutDpi);
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&layoutDevice);
    copy->setDocumentMargin(0); // the page margins are the margins
    QTextFrameFormat rootFormat = copy->rootFrame()->frameFormat();
    rootFormat.setBackground(Qt::white);
    copy->rootFrame()->setFrameFormat(rootFormat);
    copy->setPageSize(layoutBody);

    const int pages = qMax(1, copy->pageCount());
    if (!laidOutWhole(*copy))
        return {0, QStringLiteral("the page is too long to print: it needs more than about "
                                  "%1 printed pages")
                       .arg(qFloor(kMaxLayoutHeight / layoutBody.height()))};

    QPainter painter;
    if (!painter.begin(&device))
        return {0, QStringLiteral("the printer cannot be painted on")};
    // A preview keeps each page as a recording to replay; the text goes to it so that the
    // replay draws it as laid out.
    std::unique_ptr<OutlinedTextDevice> outlined;
    QPainter preview;
    QPainter *page = &painter;
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture) {
        outlined = std::make_unique<OutlinedTextDevice>(painter);
        preview.begin(outlined.get());
        page = &preview;
    }

    for (int n = 0; n < pages; ++n) {
        if (n > 0)
            device.newPage();
        page->fillRect(printable, Qt::white);

        page->save();
        page->setClipRect(QRectF(QPointF(0, 0), body));
        page->scale(scale, scale);
        page->translate(0, -n * layoutBody.height());
        // The layout moves a line that would cross a page's end to the top of the next
        // page; the clip stops just short of that top, so such a line is drawn on its
        // own page only (painting clipped away is still text in a PDF).
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip =
            QRectF(0, n * layoutBody.height(), layoutBody.width(), layoutBody.height() - 0.5);
        context.palette.setColor(QPalette::Text, Qt::black);
        copy->documentLayout()->draw(page, context);
        page->restore();

        page->setFont(footerFont);
        page->setPen(Qt::black);
        page->drawText(QRectF(0, body.height(), body.width(), footerHeight), Qt::AlignCenter,
                       QString::number(n + 1));
    }
    if (preview.isActive())
        preview.end();
    painter.end();
    return {pages, QString()};
}

} // namespace vd::reader::print
