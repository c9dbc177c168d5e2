/*
 * Collects the bytes of a picture in RTF, decodes them to a QImage and works out the size to show
 * it at. The append methods fill one capped buffer, and image() then picks a decoder by kind. PNG
 * and JPEG go to Qt's reader, while every other decodable kind is reduced to a packed DIB, given a
 * file header and read as a BMP. Metafiles are not played: their records are searched for the
 * largest embedded bitmap. Failure shows as a null image, which displaySize() accepts, and pixel
 * limits are checked before pixels are decoded.
 */
#include "platform/richtext/RtfPictures.h"

#include "platform/richtext/RtfTokenizer.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace vd::richtext {

namespace {

// Like the readers below, this does no bounds check: the caller must know that the bytes from `at`
// on exist. The offset need not be aligned.
quint16 le16(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.data() + at);
}

quint32 le32(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.data() + at);
}

qint32 sle32(QByteArrayView b, qsizetype at)
{
    return qint32(le32(b, at));
}

void put16(char *at, quint16 v)
{
    qToLittleEndian(v, at);
}

void put32(char *at, quint32 v)
{
    qToLittleEndian(v, at);
}

// The size of a packed DIB's header, colour table and masks: where its bits begin. -1
// when the header is not one of a DIB or the picture is too large.
qsizetype bitsOffset(QByteArrayView dib, qint64 maxPixels)
{
    // Twelve bytes cover all the fields read from the smallest header; the larger ones are checked
    // again for 40.
    if (dib.size() < 12)
        return -1;
    const quint32 headerSize = le32(dib, 0);
    qint64 width = 0, height = 0;
    int bitCount = 0;
    quint32 compression = 0, colorsUsed = 0;
    int entryBytes = 4;
    if (headerSize == 12) { // BITMAPCOREHEADER
        width = le16(dib, 4);
        height = le16(dib, 6);
        bitCount = le16(dib, 10);
        entryBytes = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        if (dib.size() < 40)
            return -1;
        width = sle32(dib, 4);
        height = sle32(dib, 8);
        bitCount = le16(dib, 14);
        compression = le32(dib, 16);
        colorsUsed = le32(dib, 32);
    } else {
        return -1;
    }
    // A negative height marks rows stored top-down; only its magnitude matters here. Being 64-bit,
    // neither the negation nor the product below can overflow.
    if (height < 0)
        height = -height;
    if (width <= 0 || height <= 0 || width * height > maxPixels)
        return -1;
    qint64 colors = colorsUsed;
    // Zero colours used means the full table for the depth: 4 bits give 16 entries, so with a
    // 40-byte header the bits begin at 40 + 16 * 4 = 104.
    if (colors == 0 && bitCount <= 8)
        colors = qint64(1) << bitCount;
    if (colors > 256)
        return -1;
    qsizetype offset = qsizetype(headerSize) + qsizetype(colors) * entryBytes;
    // BI_BITFIELDS and BI_ALPHABITFIELDS keep their masks after a 40-byte header.
    if (headerSize == 40 && (compression == 3 || compression == 6))
        offset += compression == 3 ? 12 : 16;
    // A colour table or masks cut off by the end of the data also count as failure.
    return offset <= dib.size() ? offset : -1;
}

QImage readBmp(const QByteArray &file)
{
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}

} // namespace

// Needs the bits to follow the header, masks and colour table directly, since their start is
// computed from the header alone.
QImage imageFromPackedDib(QByteArrayView dib, qint64 maxPixels)
{
    const qsizetype offset = bitsOffset(dib, maxPixels);
    if (offset < 0)
        return {};
    // The file header the packed form leaves out: "BM", the file size and where the bits
    // begin.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file.data() + 2, quint32(14 + dib.size()));
    // Counted from the start of the file, so the 14 bytes of the new header are added: bits at 104
    // in the DIB are at 118 here.
    put32(file.data() + 10, quint32(14 + offset));
    file.append(dib.data(), dib.size());
    return readBmp(file);
}

// Builds a 40-byte-header DIB around the raw rows and hands it to imageFromPackedDib(). Raw bits
// carry no colours, so depths up to 8 get a grey ramp.
QImage imageFromDdb(QByteArrayView bits, int width, int height, int bitsPerPixel, int widthBytes,
                    qint64 maxPixels)
{
    if (width <= 0 || height <= 0 || qint64(width) * height > maxPixels)
        return {};
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return {};
    }
    // Bytes that hold pixels in a row, rounded up: 10 pixels at 1 bit need 2. The source may pad
    // its rows further, so `widthBytes` can be larger but not smaller.
    const qint64 needed = (qint64(width) * bitsPerPixel + 7) / 8;
    if (widthBytes < needed || qint64(widthBytes) * height > bits.size())
        return {};
    // A DIB of the same depth: rows bottom-up, padded to 4 bytes, with a colour table for
    // the depths that index one.
    const int colors = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    // Rounds up to a multiple of 4: 5 pixels at 24 bits need 15 bytes and get a stride of 16.
    const qint64 stride = (needed + 3) & ~qint64(3);
    QByteArray dib(40 + colors * 4 + stride * height, '\0');
    char *h = dib.data();
    put32(h, 40);
    put32(h + 4, quint32(width));
    put32(h + 8, quint32(height));
    put16(h + 12, 1);
    put16(h + 14, quint16(bitsPerPixel));
    put32(h + 20, quint32(stride * height));
    for (int c = 0; c < colors; ++c) {
        // Spreads the indexes evenly from black to white: with 16 colours the step is 17, so index
        // 15 gives 255.
        const int grey = colors == 2 ? (c ? 255 : 0) : c * 255 / (colors - 1);
        char *entry = h + 40 + 4 * c;
        entry[0] = entry[1] = entry[2] = char(grey);
    }
    char *out = h + 40 + colors * 4;
    // Source row 0 is the top one and lands last, as the positive height in the header requires.
    // Only `needed` bytes are copied; the padding stays zero.
    for (int y = 0; y < height; ++y)
        std::memcpy(out + (height - 1 - y) * stride, bits.data() + qint64(y) * widthBytes,
                    size_t(needed));
    return imageFromPackedDib(dib, maxPixels);
}

QImage imageFromMetafile(QByteArrayView data, qint64 maxPixels)
{
    QImage best;
    auto consider = [&](QByteArrayView dib) {
        const QImage image = imageFromPackedDib(dib, maxPixels);
        // Strictly larger, so the first of several equally large bitmaps is kept.
        if (!image.isNull() &&
            qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
            best = image;
    };

    // EMF: the header record's type is 1 and " EMF" stands at offset 40.
    if (data.size() >= 88 && le32(data, 0) == 1 && le32(data, 40) == 0x464D4520) {
        qsizetype pos = 0;
        while (pos + 8 <= data.size()) {
            const quint32 type = le32(data, pos);
            const quint32 size = le32(data, pos + 4);
            // The minimum of 8 also guarantees that the walk advances. A bad record ends it, but a
            // bitmap found earlier is still returned.
            if (size < 8 || size % 4 || qint64(pos) + size > data.size())
                break;
            const QByteArrayView record = data.sliced(pos, size);
            // Where each record keeps its bitmap's offsets (from the record's start).
            qsizetype at = -1;
            if (type == 81 || type == 80) // EMR_STRETCHDIBITS, EMR_SETDIBITSTODEVICE
                at = 48;
            else if (type == 76 || type == 77) // EMR_BITBLT, EMR_STRETCHBLT
                at = 84;
            if (at >= 0 && record.size() >= at + 16) {
                const quint32 offBmi = le32(record, at), cbBmi = le32(record, at + 4);
                const quint32 offBits = le32(record, at + 8), cbBits = le32(record, at + 12);
                if (cbBmi > 0 && cbBits > 0 && qint64(offBmi) + cbBmi <= record.size() &&
                    qint64(offBits) + cbBits <= record.size()) {
                    // The record may hold header and bits apart; joining them gives the packed
                    // form that the decoder expects.
                    QByteArray dib(record.data() + offBmi, cbBmi);
                    dib.append(record.data() + offBits, cbBits);
                    consider(dib);
                }
            }
            if (type == 14) // EMR_EOF
                break;
            pos += size;
        }
        return best;
    }

    // WMF, after its placeable header when it has one.
    qsizetype pos = 0;
    if (data.size() >= 22 && le32(data, 0) == 0x9AC6CDD7)
        pos = 22;
    if (data.size() < pos + 18)
        return best;
    // The header length is in 16-bit words: 9 words are the 18 bytes skipped below.
    const quint16 headerWords = le16(data, pos + 2);
    if ((le16(data, pos) != 1 && le16(data, pos) != 2) || headerWords != 9)
        return best;
    pos += 18;
    while (pos + 6 <= data.size()) {
        // Record sizes are in words too, and the smallest record is 3 words: a 4-byte size and a
        // 2-byte function.
        const qint64 bytes = qint64(le32(data, pos)) * 2;
        const quint16 function = le16(data, pos + 4);
        if (bytes < 6 || pos + bytes > data.size())
            break;
        if (function == 0)
            break; // META_EOF
        // Where each record's DIB begins, after the six bytes of size and function.
        qsizetype at = -1;
        switch (function) {
        case 0x0F43: // META_STRETCHDIB
            at = 6 + 22;
            break;
        case 0x0B41: // META_DIBSTRETCHBLT
            at = 6 + 20;
            break;
        case 0x0940: // META_DIBBITBLT
            at = 6 + 16;
            break;
        case 0x0D33: // META_SETDIBTODEV
            at = 6 + 18;
            break;
        default:
            break;
        }
        if (at >= 0 && at < bytes)
            consider(data.sliced(pos + at, bytes - at));
        pos += bytes;
    }
    return best;
}

// Characters that are not hex digits are skipped. An unpaired digit waits in `pendingNibble`
// across calls, so "4" in one call and "1" in the next still give 0x41.
void RtfPicture::appendHex(QByteArrayView hex)
{
    for (const char ch : hex) {
        const int v = hexValue(uchar(ch));
        if (v < 0 || overflow)
            continue;
        if (pendingNibble < 0) {
            pendingNibble = v;
        } else {
            // Once the cap is hit, `overflow` stays set and all later input is ignored; the bytes
            // gathered so far remain.
            if (data.size() >= kMaxBytes) {
                overflow = true;
                continue;
            }
            data.append(char(pendingNibble << 4 | v));
            pendingNibble = -1;
        }
    }
}

void RtfPicture::appendBinary(QByteArrayView bytes)
{
    if (overflow)
        return;
    // A block that does not fit is dropped whole rather than cut.
    if (data.size() + bytes.size() > kMaxBytes)
        overflow = true;
    else
        data.append(bytes);
}

QImage RtfPicture::image() const
{
    QImage image;
    // Cut-off data is common in damaged files; the decoders would complain about each one.
    const bool complete = (kind == Png && data.startsWith("\x89PNG\r\n\x1a\n") &&
                           data.size() >= 20 && data.sliced(data.size() - 12).contains("IEND")) ||
                          (kind == Jpeg && data.startsWith("\xff\xd8") &&
                           data.sliced(qMax<qsizetype>(0, data.size() - 16)).contains("\xff\xd9"));
    // A PNG must end in its 12-byte IEND chunk; for a JPEG the end marker may be anywhere in the
    // last 16 bytes, which tolerates a little trailing data. Without these the image stays null.
    if (complete) {
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, kind == Png ? "png" : "jpeg");
        // Asks for the dimensions before decoding, so that an oversized picture is refused without
        // its pixels being read.
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() <= kMaxPixels)
            reader.read(&image);
    } else if (kind == Dib) {
        image = imageFromPackedDib(data, kMaxPixels);
    } else if (kind == Ddb) {
        image = imageFromDdb(data, picw, pich, bitsPixel, widthBytes, kMaxPixels);
    } else if (kind == Wmf || kind == Emf) {
        image = imageFromMetafile(data, kMaxPixels);
    }
    return image;
}

// Each dimension is settled separately: the goal size wins, then the natural size, and the
// percentage scale is applied last.
QSizeF RtfPicture::displaySize(const QImage &image, qreal pixelsPerInch) const
{
    const bool metafileBitmap = kind == Wmf || kind == Emf;
    const qreal sx = scaleX / 100.0;
    const qreal sy = scaleY / 100.0;
    // The size on the page, else the picture's own size, per dimension.
    // A metafile's own size is in hundredths of a millimetre, whatever bitmap it carries.
    const bool metafile = kind == Metafile || kind == Wmf || kind == Emf;
    auto natural = [&](int own, int imageSide) -> qreal {
        // A bitmap taken from a metafile gives the size only when the metafile states none; for
        // other kinds a decoded image outranks the stated size.
        if (!image.isNull() && !(metafileBitmap && own > 0))
            return imageSide;
        if (metafile)
            return own * pixelsPerInch / 2540.0;
        return own;
    };
    // There are 1440 twips to an inch: a goal of 2880 at 96 pixels per inch gives 192, and a scale
    // of 50 then makes it 96.
    auto px = [&](int twips) { return twips * pixelsPerInch / 1440.0; };
    qreal w = goalW > 0 ? px(goalW) : natural(picw, image.width());
    qreal h = goalH > 0 ? px(goalH) : natural(pich, image.height());
    // The lower bound keeps a missing size or a zero scale from giving an empty picture.
    w = qBound(1.0, w * sx, qreal(kMaxSide));
    h = qBound(1.0, h * sy, qreal(kMaxSide));
    return {w, h};
}

} // namespace vd::richtext
