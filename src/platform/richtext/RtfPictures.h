#pragma once

// Pictures in the formats older editors stored in rich text, turned into images: packed
// device-independent bitmaps (\dibitmap) and device-dependent bitmap bits (\wbitmap) get
// a BMP file header and go to Qt's BMP reader; Windows metafiles (\wmetafile, \emfblip)
// show the bitmap they carry (StretchDIB, DIBStretchBlt, DIBBitBlt, SetDIBitsToDevice and
// their EMF counterparts). Shapes and text drawn by a metafile are not rendered: such a
// picture stays a box of its size. Every function returns a null image for data it cannot
// read, and for pictures beyond `maxPixels`.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSizeF>

namespace vd::richtext {

QImage imageFromPackedDib(QByteArrayView dib, qint64 maxPixels);

// Bits of a device-dependent bitmap: `width` x `height` pixels, top-down rows of
// `widthBytes` bytes, 1, 4, 8, 16, 24 or 32 bits per pixel (1 bit: black and white; 4 and
// 8 bits: the standard palette of the display's 16 and 256 colours, approximated by grey).
QImage imageFromDdb(QByteArrayView bits, int width, int height, int bitsPerPixel, int widthBytes,
                    qint64 maxPixels);

// The largest bitmap a WMF (without its placeable header, or with it) or an EMF carries.
QImage imageFromMetafile(QByteArrayView metafile, qint64 maxPixels);

// One \pict group as it is read: its format, sizes and data (hex digits, or \bin bytes).
struct RtfPicture
{
    static constexpr qsizetype kMaxBytes = qsizetype(64) * 1024 * 1024;
    static constexpr qint64 kMaxPixels = qint64(50) * 1000 * 1000;
    static constexpr int kMaxSide = 10000; // pixels on screen

    enum Kind : quint8 { Unknown, Png, Jpeg, Metafile, Wmf, Emf, Dib, Ddb };
    Kind kind = Unknown;
    int picw = 0, pich = 0, goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
    int bitsPixel = 1, widthBytes = 0; // of a device-dependent bitmap
    QByteArray data;
    int pendingNibble = -1; // a hex digit waiting for its pair
    bool overflow = false;  // beyond kMaxBytes: the data is dropped

    // Hex digits; other bytes (white space) are passed over.
    void appendHex(QByteArrayView hex);
    void appendBinary(QByteArrayView bytes);

    // The picture, or a null image for formats the platform cannot draw, for data cut off
    // or damaged, and beyond kMaxPixels.
    QImage image() const;
    // Its size on the page in pixels: the goal size, else its own, scaled; `image` is what
    // image() gave.
    QSizeF displaySize(const QImage &image, qreal pixelsPerInch) const;
};

} // namespace vd::richtext
