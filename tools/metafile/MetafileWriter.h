#pragma once

// Writes the small picture formats that older editors stored in rich text: packed
// device-independent bitmaps, device-dependent bitmap bits, and Windows metafiles (WMF
// and EMF) that carry a bitmap in a StretchDIB record or draw shapes only. Tests build
// their fixtures from pictures drawn in code with these functions.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vd::metafile {

// A packed DIB: a 40-byte BITMAPINFOHEADER and bottom-up rows of 24-bit pixels, each
// row padded to 4 bytes (what \dibitmap carries).
QByteArray packedDib(const QImage &image);

// The bits of a device-dependent bitmap at 24 bits per pixel, top-down rows padded to an
// even length (what \wbitmap carries); *widthBytes is the length of one row.
QByteArray ddbBits(const QImage &image, int *widthBytes);

// A WMF without the placeable header (what \wmetafile8 carries): a window of `logical`
// units and one META_STRETCHDIB record that draws the picture over all of it.
QByteArray wmfWithStretchDib(const QImage &image, QSize logical);

// An EMF with one EMR_STRETCHDIBITS record drawing the picture at its own size.
QByteArray emfWithStretchDiBits(const QImage &image);

// A WMF that draws a rectangle and carries no bitmap.
QByteArray wmfShapesOnly(QSize logical);

} // namespace vd::metafile
