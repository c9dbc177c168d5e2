#pragma once

#include <QMarginsF>

class QPagedPaintDevice;
class QTextDocument;

namespace vd::reader::print {

// The printed page: A4 portrait with 10 mm margins on every side; the page number is
// centred in a footer band at the bottom of the printable area.
inline constexpr double kPageMarginMm = 10.0;
inline constexpr int kFooterPointSize = 10;

// Gives a printer or PDF writer the printed page's size, orientation and margins.
void setUpPrintedPage(QPagedPaintDevice &device);

// Lays a copy of `document` out on the device's pages (the copy is paginated at the
// device's resolution, so text is shaped as on screen, only finer) and paints each page
// with its number in the footer. The device's page layout must be set already. Returns
// the number of pages printed, 0 when the device cannot be painted on.
int printDocument(const QTextDocument &document, QPagedPaintDevice &device);

} // namespace vd::reader::print
