/*
 * Builds Windows metafiles and bitmap data byte by byte, without the Windows API, so it works on
 * any system. Images become 24-bit rows in blue, green, red order; packedDib puts an info header
 * before them, and the WMF and EMF functions wrap that block in a record. Sizes and offsets in the
 * headers are computed from the finished parts, so a field added to a record also changes the
 * numbers that describe it.
 */
#include "metafile/MetafileWriter.h"

#include <QtEndian>

namespace vd::metafile {

namespace {

// Appends in little-endian order whatever the machine, as the metafile formats require.
void u16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void u32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void i32(QByteArray &out, qint32 v)
{
    u32(out, quint32(v));
}

QByteArray infoHeader(QSize size, int bitsPerPixel, quint32 imageBytes)
{
    QByteArray h;
    u32(h, 40);
    i32(h, size.width());
    // A positive height tells readers that the last image row comes first, so it must agree with
    // the order bottomUpRows writes.
    i32(h, size.height()); // bottom-up
    u16(h, 1);
    u16(h, quint16(bitsPerPixel));
    u32(h, 0); // BI_RGB
    u32(h, imageBytes);
    i32(h, 2835); // 72 dpi
    i32(h, 2835);
    u32(h, 0);
    u32(h, 0);
    return h;
}

QByteArray bottomUpRows(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16. The padding stays zero from the array's initial fill.
    const int stride = (rgb.width() * 3 + 3) & ~3;
    QByteArray bits(qsizetype(stride) * rgb.height(), '\0');
    for (int y = 0; y < rgb.height(); ++y) {
        char *row = bits.data() + qsizetype(rgb.height() - 1 - y) * stride;
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            row[3 * x] = char(qBlue(p));
            row[3 * x + 1] = char(qGreen(p));
            row[3 * x + 2] = char(qRed(p));
        }
    }
    return bits;
}

// A WMF record: its size in 16-bit words, the function and the parameters.
void wmfRecord(QByteArray &out, quint16 function, const QByteArray &params)
{
    // Counts 6 bytes for size and function, plus a padding byte for odd parameters, because WMF
    // sizes are in whole 16-bit words. Four parameter bytes give 10 bytes, or 5 words.
    const qsizetype bytes = 6 + params.size() + (params.size() % 2);
    u32(out, quint32(bytes / 2));
    u16(out, function);
    out.append(params);
    if (params.size() % 2)
        out.append('\0');
}

QByteArray wmf(const QByteArray &records, quint32 largestRecordWords)
{
    QByteArray out;
    u16(out, 1); // memory metafile
    u16(out, 9); // header words
    u16(out, 0x0300);
    // The whole file in words: 18 header bytes, the records and the 6 bytes of the end record.
    u32(out, quint32((18 + records.size() + 6) / 2));
    u16(out, 0); // objects
    u32(out, largestRecordWords);
    u16(out, 0);
    out.append(records);
    u32(out, 3); // META_EOF
    u16(out, 0);
    return out;
}

QByteArray windowRecords(QSize logical)
{
    QByteArray records;
    QByteArray origin;
    u16(origin, 0);
    u16(origin, 0);
    wmfRecord(records, 0x020B, origin); // META_SETWINDOWORG y, x
    QByteArray ext;
    // WMF stores these as 16-bit values, so larger logical sizes do not fit.
    u16(ext, quint16(logical.height()));
    u16(ext, quint16(logical.width()));
    wmfRecord(records, 0x020C, ext); // META_SETWINDOWEXT y, x
    return records;
}

} // namespace

QByteArray packedDib(const QImage &image)
{
    const QByteArray bits = bottomUpRows(image);
    return infoHeader(image.size(), 24, quint32(bits.size())) + bits;
}

QByteArray ddbBits(const QImage &image, int *widthBytes)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Unlike packedDib, rows are padded only to 2 bytes and run from top to bottom, as
    // device-dependent bitmaps have them: 3 pixels take 10 bytes here but 12 in a DIB.
    const int stride = (rgb.width() * 3 + 1) & ~1;
    if (widthBytes)
        *widthBytes = stride;
    QByteArray bits(qsizetype(stride) * rgb.height(), '\0');
    for (int y = 0; y < rgb.height(); ++y) {
        char *row = bits.data() + qsizetype(y) * stride;
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            row[3 * x] = char(qBlue(p));
            row[3 * x + 1] = char(qGreen(p));
            row[3 * x + 2] = char(qRed(p));
        }
    }
    return bits;
}

QByteArray wmfWithStretchDib(const QImage &image, QSize logical)
{
    QByteArray records = windowRecords(logical);
    QByteArray params;
    u32(params, 0x00CC0020); // SRCCOPY
    u16(params, 0);          // DIB_RGB_COLORS
    u16(params, quint16(image.height()));
    u16(params, quint16(image.width()));
    u16(params, 0); // ySrc
    u16(params, 0); // xSrc
    u16(params, quint16(logical.height()));
    u16(params, quint16(logical.width()));
    u16(params, 0); // yDest
    u16(params, 0); // xDest
    params.append(packedDib(image));
    wmfRecord(records, 0x0F43, params);
    // The picture record is compared with nothing: with 22 bytes of fixed parameters and a DIB it
    // always exceeds the 5-word window records.
    return wmf(records, quint32((6 + params.size() + 1) / 2));
}

QByteArray wmfShapesOnly(QSize logical)
{
    QByteArray records = windowRecords(logical);
    QByteArray rect;
    u16(rect, quint16(logical.height() - 1)); // bottom, right, top, left
    u16(rect, quint16(logical.width() - 1));
    u16(rect, 0);
    u16(rect, 0);
    wmfRecord(records, 0x041B, rect); // META_RECTANGLE
    // The rectangle is the largest record: 6 bytes plus four 16-bit values make 14 bytes, or 7
    // words.
    return wmf(records, 7);
}

QByteArray emfWithStretchDiBits(const QImage &image)
{
    const QByteArray dib = packedDib(image);
    // Splits the packed DIB again, because the EMF record gives separate offsets and lengths for
    // the 40-byte header and the pixels.
    const QByteArray header = dib.left(40);
    const QByteArray bits = dib.mid(40);
    const int w = image.width(), h = image.height();

    QByteArray record;
    u32(record, 81); // EMR_STRETCHDIBITS
    u32(record, 0);  // size, below
    i32(record, 0);  // bounds
    i32(record, 0);
    i32(record, w - 1);
    i32(record, h - 1);
    i32(record, 0); // xDest, yDest, xSrc, ySrc, cxSrc, cySrc
    i32(record, 0);
    i32(record, 0);
    i32(record, 0);
    i32(record, w);
    i32(record, h);
    // The bytes of this record before the bitmap header: twenty 4-byte fields, including the two
    // written last. Offsets count from the start of the record, so the pixels begin at 80 + 40 =
    // 120.
    const quint32 fixed = 80;
    u32(record, fixed);                          // offBmiSrc
    u32(record, quint32(header.size()));         // cbBmiSrc
    u32(record, fixed + quint32(header.size())); // offBitsSrc
    u32(record, quint32(bits.size()));           // cbBitsSrc
    u32(record, 0);                              // DIB_RGB_COLORS
    u32(record, 0x00CC0020);                     // SRCCOPY
    i32(record, w);                              // cxDest
    i32(record, h);                              // cyDest
    record.append(header);
    record.append(bits);
    // Fills in the size field left at 0 above, now that the length is known; it follows the 4-byte
    // record type.
    qToLittleEndian(quint32(record.size()), record.data() + 4);

    QByteArray eof;
    u32(eof, 14); // EMR_EOF
    u32(eof, 20);
    u32(eof, 0);
    u32(eof, 16);
    u32(eof, 20);

    QByteArray head;
    u32(head, 1);  // EMR_HEADER
    u32(head, 88); // size
    i32(head, 0);  // bounds
    i32(head, 0);
    i32(head, w - 1);
    i32(head, h - 1);
    i32(head, 0); // frame, hundredths of a millimetre
    i32(head, 0);
    // Converts pixels at 96 per inch to hundredths of a millimetre: 96 pixels give 2540, which is
    // 25.4 mm.
    i32(head, w * 2540 / 96);
    i32(head, h * 2540 / 96);
    u32(head, 0x464D4520); // " EMF"
    u32(head, 0x00010000);
    // The total covers this 88-byte header, the picture record and the end record, which are also
    // the three records counted next.
    u32(head, quint32(88 + record.size() + eof.size()));
    u32(head, 3); // records
    u16(head, 1); // handles
    u16(head, 0);
    u32(head, 0); // description
    u32(head, 0);
    u32(head, 0);    // palette entries
    i32(head, 1024); // device in pixels
    i32(head, 768);
    i32(head, 270); // device in millimetres
    i32(head, 203);
    return head + record + eof;
}

} // namespace vd::metafile
