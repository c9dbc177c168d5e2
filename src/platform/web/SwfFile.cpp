#include "platform/web/SwfFile.h"

#include <QtEndian>

namespace vd::web {

namespace {

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// The body after the 8-byte header, uncompressed; empty and *error set on failure.
QByteArray body(const QByteArray &file, const SwfInfo &info, quint32 declared, QString *error)
{
    if (info.signature == 'F')
        return file.mid(8);
    // zlib: qUncompress wants the expected length in front, big-endian.
    QByteArray z(4, '\0');
    qToBigEndian<quint32>(declared - 8, z.data());
    z.append(file.constData() + 8, file.size() - 8);
    QByteArray out = qUncompress(z);
    if (out.isEmpty())
        *error = QStringLiteral("the compressed movie data is damaged");
    return out;
}

struct Walk
{
    QString error;
    int shownFrames = 0;
    qsizetype lastShowFrame = -1; // offset of the last ShowFrame tag header in the body
    qsizetype end = -1;           // offset of the End tag header (or of the data's end)
    bool as3 = false;
};

Walk walkTags(const QByteArray &b)
{
    Walk w;
    if (b.size() < 1) {
        w.error = QStringLiteral("the movie is truncated");
        return w;
    }
    const int nbits = quint8(b[0]) >> 3;
    qsizetype pos = (5 + 4 * nbits + 7) / 8 + 4; // frame rectangle, rate, count
    while (true) {
        // Data that ends between two tags without an End tag is what some tools write:
        // the player shows every tag it has, so the movie is accepted as it stands.
        if (pos == b.size() && pos > 0) {
            w.end = pos;
            return w;
        }
        if (pos + 2 > b.size()) {
            w.error = QStringLiteral("the movie is truncated");
            return w;
        }
        const quint16 head = le16(b.constData() + pos);
        const int code = head >> 6;
        qint64 len = head & 0x3f;
        qsizetype start = pos + 2;
        if (len == 0x3f) {
            if (start + 4 > b.size()) {
                w.error = QStringLiteral("the movie is truncated");
                return w;
            }
            len = le32(b.constData() + start);
            start += 4;
        }
        if (len < 0 || start + len > b.size()) {
            w.error = QStringLiteral("the movie is truncated");
            return w;
        }
        if (code == 0) {
            w.end = pos;
            return w;
        }
        if (code == 1) {
            ++w.shownFrames;
            w.lastShowFrame = pos;
        } else if (code == 69 && len >= 1) {
            w.as3 = (quint8(b[start]) & 0x08) != 0;
        }
        pos = start + len;
    }
}

} // namespace

SwfInfo inspectSwf(const QByteArray &file)
{
    SwfInfo info;
    if (file.size() < 8) {
        info.error = QStringLiteral("not a Flash movie (too short)");
        return info;
    }
    const char sig = file[0];
    if ((sig != 'F' && sig != 'C' && sig != 'Z') || file[1] != 'W' || file[2] != 'S') {
        info.error = QStringLiteral("not a Flash movie");
        return info;
    }
    info.signature = sig;
    info.version = quint8(file[3]);
    const quint32 declared = le32(file.constData() + 4);
    if (declared < 8 + 5 || declared > kMaxSwfBytes) {
        info.error = QStringLiteral("the movie's length field is not plausible");
        return info;
    }
    if (sig == 'Z') {
        // LZMA: 4 bytes compressed length, 5 bytes properties, then data.
        if (file.size() < 17 || le32(file.constData() + 8) + 17 > quint64(file.size())) {
            info.error = QStringLiteral("the movie is truncated");
            return info;
        }
        info.valid = true;
        return info;
    }
    QString error;
    const QByteArray b = body(file, info, declared, &error);
    if (b.isEmpty()) {
        info.error = error.isEmpty() ? QStringLiteral("the movie is truncated") : error;
        return info;
    }
    const Walk w = walkTags(b);
    if (!w.error.isEmpty()) {
        info.error = w.error;
        return info;
    }
    const int nbits = quint8(b[0]) >> 3;
    // The rectangle's four fields follow the 5-bit size; read them bit by bit.
    auto field = [&b](int bitOffset, int bits) {
        qint32 v = 0;
        for (int i = 0; i < bits; ++i) {
            const int bit = bitOffset + i;
            v = (v << 1) | ((quint8(b[bit / 8]) >> (7 - bit % 8)) & 1);
        }
        if (bits > 0 && (v & (1 << (bits - 1))))
            v -= (1 << bits);
        return v;
    };
    const qint32 xMin = field(5, nbits), xMax = field(5 + nbits, nbits);
    const qint32 yMin = field(5 + 2 * nbits, nbits), yMax = field(5 + 3 * nbits, nbits);
    const qsizetype after = (5 + 4 * nbits + 7) / 8;
    info.stage = QSize((xMax - xMin) / 20, (yMax - yMin) / 20);
    info.frameRate = le16(b.constData() + after) / 256.0;
    info.frameCount = le16(b.constData() + after + 2);
    info.shownFrames = w.shownFrames;
    info.actionScript3 = w.as3;
    info.valid = true;
    return info;
}

QByteArray swfStoppingAtEnd(const QByteArray &file)
{
    const SwfInfo info = inspectSwf(file);
    if (!info.valid || info.signature == 'Z' || info.actionScript3)
        return {};
    QString error;
    QByteArray b = body(file, info, le32(file.constData() + 4), &error);
    const Walk w = walkTags(b);
    if (!w.error.isEmpty())
        return {};
    // DoAction { Stop; End } placed before the frame's ShowFrame: it runs when that frame
    // is reached, so the timeline halts there instead of going back to frame 1.
    static const char stopTag[] = {char(((12 << 6) | 2) & 0xff), char((12 << 6) >> 8), 0x07, 0x00};
    const qsizetype at = w.lastShowFrame >= 0 ? w.lastShowFrame : w.end;
    b.insert(at, stopTag, sizeof stopTag);
    if (w.lastShowFrame < 0) {
        // A movie without frames: give it one so the stop has a frame to run on.
        static const char showFrame[] = {char(1 << 6), 0};
        b.insert(at + qsizetype(sizeof stopTag), showFrame, sizeof showFrame);
    }
    QByteArray out;
    out.reserve(8 + b.size());
    out.append("FWS");
    out.append(char(info.version));
    char len[4];
    qToLittleEndian<quint32>(quint32(8 + b.size()), len);
    out.append(len, 4);
    out.append(b);
    return out;
}

} // namespace vd::web
