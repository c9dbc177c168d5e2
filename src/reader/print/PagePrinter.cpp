#include "reader/print/PagePrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

namespace vd::reader::print {

void setUpPrintedPage(QPagedPaintDevice &device)
{
    const QMarginsF margins(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm);
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                                     QPageLayout::Millimeter));
}

int printDocument(const QTextDocument &document, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;

    // The painter's origin is the top left of the printable area; the footer takes two
    // lines of its font from the bottom of it.
    const int dpi = device.logicalDpiY();
    const QRectF printable(QPointF(0, 0), device.pageLayout().paintRectPixels(dpi).size());
    QFont footerFont(QStringLiteral("Arial"));
    footerFont.setPointSize(kFooterPointSize);
    footerFont = QFont(footerFont, &device);
    const qreal footerHeight = QFontMetricsF(footerFont, &device).height() * 2;
    const QSizeF body(printable.width(), qMax<qreal>(1, printable.height() - footerHeight));

    // A copy laid out for the device: the pane's own document stays as it is on screen.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&device);
    copy->setDocumentMargin(0); // the page margins are the margins
    QTextFrameFormat rootFormat = copy->rootFrame()->frameFormat();
    rootFormat.setBackground(Qt::white);
    copy->rootFrame()->setFrameFormat(rootFormat);
    copy->setPageSize(body);

    const int pages = qMax(1, copy->pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.fillRect(printable, Qt::white);

        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), body));
        painter.translate(0, -page * body.height());
        // The layout moves a line that would cross a page's end to the top of the next
        // page; the clip stops just short of that top, so such a line is drawn on its
        // own page only (painting clipped away is still text in a PDF).
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * body.height(), body.width(), body.height() - 0.5);
        context.palette.setColor(QPalette::Text, Qt::black);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, body.height(), body.width(), footerHeight), Qt::AlignCenter,
                         QString::number(page + 1));
    }
    painter.end();
    return pages;
}

} // namespace vd::reader::print
