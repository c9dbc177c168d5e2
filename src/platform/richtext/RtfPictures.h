#pragma once

// Pictures in the formats older editors stored in rich text, turned into images: packed
// device-independent bitmaps (\dibitmap) and device-dependent bitmap bits (\wbitmap) get
// a BMP file header and go to Qt's BMP reader; Windows metafiles (\wmetafile, \emfblip)
// show the bitmap they carry (StretchDIB, DIBStretchBlt, DIBBitBlt, SetDIBitsToDevice and
// their EMF counterparts). Shapes and text drawn by a metafile are not rendered: such a
// picture stays a box of its size. Every function returns a null image for data it cannot
// read, and for pictures beyond `maxPixels`.

#include <QByteArrayView>
#include <QImage>

namespace vd::richtext {

QImage imageFromPackedDib(QByteArrayView dib, qint64 maxPixels);

// Bits of a device-dependent bitmap: `width` x `height` pixels, top-down rows of
// `widthBytes` bytes, 1, 4, 8, 16, 24 or 32 bits per pixel (1 bit: black and white; 4 and
// 8 bits: the standard palette of the display's 16 and 256 colours, approximated by grey).
QImage imageFromDdb(QByteArrayView bits, int width, int height, int bitsPerPixel, int widthBytes,
                    qint64 maxPixels);

// The largest bitmap a WMF (without its placeable header, or with it) or an EMF carries.
QImage imageFromMetafile(QByteArrayView metafile, qint64 maxPixels);

} // namespace vd::richtext
