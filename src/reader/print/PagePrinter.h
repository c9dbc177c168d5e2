#pragma once

#include <QMarginsF>
#include <QString>

class QPagedPaintDevice;
class QTextDocument;

namespace vd::reader::print {

// The printed page: A4 portrait with 10 mm margins on every side; the page number is
// centred in a footer band at the bottom of the printable area.
inline constexpr double kPageMarginMm = 10.0;
inline constexpr int kFooterPointSize = 10;

// The resolution at most that a printed document is laid out at; the device's own when it
// is coarser. Text layout counts in fixed-point units that end at 2^25 pixels: at a
// printer's 1,200 dpi that is about 2,500 pages, at this resolution about 10,000.
inline constexpr int kLayoutDpi = 300;

// Gives a printer or PDF writer the printed page's size, orientation and margins.
void setUpPrintedPage(QPagedPaintDevice &device);

struct PrintOutcome
{
    int pages = 0;
    QString error; // why nothing was printed; empty when pages > 0
    explicit operator bool() const { return pages > 0; }
};

// Lays a copy of `document` out for the device's pages and paints each page with its
// number in the footer. The device's page layout must be set already. A print preview
// records what is painted and replays it later: for it, text whose recording would not
// replay in the order laid out (right-to-left runs that begin or end with punctuation or
// a bracket) is painted as glyph outlines, so the preview shows what the printer prints.
// Nothing is printed (pages 0, with the reason) when the device cannot be painted on or
// the document is too long to lay out whole.
PrintOutcome printDocument(const QTextDocument &document, QPagedPaintDevice &device);

} // namespace vd::reader::print
