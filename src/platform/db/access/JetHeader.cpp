#include "platform/db/access/JetHeader.h"

#include "platform/text/CodePage.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>

namespace vd::db::access {

namespace {

// Layout of the first page. Offsets count from the start of the file.
constexpr int kVersionOffset = 0x14;
// The masked stretch covers bytes 0x18 to 0x97. The fields below lie inside it, the last one
// ending at 0x79, while the version byte before it can be read directly.
constexpr int kMaskedOffset = 0x18;
constexpr int kMaskedLength = 128;
constexpr int kCodePageOffset = 0x3C;
constexpr int kEncodingKeyOffset = 0x3E;
constexpr int kPasswordOffset = 0x42;
constexpr int kJet3PasswordBytes = 20;
constexpr int kJet4PasswordBytes = 40;
constexpr int kCreatedOffset = 0x72;

// The header mask: the RC4 key stream of the fixed key 0x6b39dac7. It is part of the
// file format (every Jet engine applies it), not a secret of this program.
std::array<quint8, kMaskedLength> headerMask()
{
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[std::size_t(i)] = quint8(i);
    // The key's bytes in little-endian order. The quint8 casts throughout this function provide
    // RC4's arithmetic modulo 256.
    const quint8 key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + s[std::size_t(i)] + key[i % 4]);
        std::swap(s[std::size_t(i)], s[j]);
    }
    std::array<quint8, kMaskedLength> out{};
    quint8 a = 0, b = 0;
    for (quint8 &o : out) {
        a = quint8(a + 1);
        b = quint8(b + s[a]);
        std::swap(s[a], s[b]);
        o = s[quint8(s[a] + s[b])];
    }
    return out;
}

const std::array<quint8, kMaskedLength> &mask()
{
    // Computed on first use and kept, as the key stream is the same for every file.
    static const std::array<quint8, kMaskedLength> m = headerMask();
    return m;
}

void applyMask(QByteArray &page)
{
    // XOR is its own inverse, so this call both masks and unmasks. The page must hold at least 152
    // bytes.
    const auto &m = mask();
    for (int i = 0; i < kMaskedLength; ++i)
        page[kMaskedOffset + i] = char(quint8(page.at(kMaskedOffset + i)) ^ m[std::size_t(i)]);
}

// Jet 4 masks its password field once more with the whole days of the creation date.
std::array<quint8, 4> dateMask(double created)
{
    // The fraction is dropped: 38000.5 gives 38000, or 0x9470, and the mask 70 94 00 00. A damaged
    // date (not finite, or too large for the cast to qint32) counts as day 0, whose mask changes
    // nothing.
    const auto days =
        static_cast<qint32>(std::isfinite(created) && std::abs(created) < 2e9 ? created : 0.0);
    std::array<quint8, 4> m{};
    qToLittleEndian(days, m.data());
    return m;
}

QByteArray encodePassword(FileKind kind, const QString &password)
{
    if (kind == FileKind::Jet3)
        return text::encode(password);
    // Two bytes per UTF-16 unit, low byte first: "ab" becomes 61 00 62 00. The result may be
    // longer than the field; the caller pads or cuts it.
    QByteArray bytes(password.size() * 2, '\0');
    for (qsizetype i = 0; i < password.size(); ++i)
        qToLittleEndian(password.at(i).unicode(), bytes.data() + i * 2);
    return bytes;
}

} // namespace

JetHeader parseJetHeader(const QByteArray &firstPage)
{
    // 24 + 128 = 152 bytes are needed; the fixed offsets used below all fall within them, so the
    // later reads have no bounds checks of their own.
    if (firstPage.size() < kMaskedOffset + kMaskedLength)
        throw DbError(QStringLiteral("the file ends inside its header page"));
    // The lengths are given explicitly because the signatures contain zero bytes, at which a plain
    // C string would end.
    if (firstPage.mid(0, 4) != QByteArray("\x00\x01\x00\x00", 4) ||
        (firstPage.mid(4, 16) != QByteArray("Standard Jet DB\0", 16) &&
         firstPage.mid(4, 16) != QByteArray("Standard ACE DB\0", 16)))
        throw DbError(QStringLiteral("the file is not an Access database"));

    JetHeader h;
    const quint8 version = quint8(firstPage.at(kVersionOffset));
    if (version == 0) {
        h.kind = FileKind::Jet3;
        h.pageSize = 2048;
    } else if (version == 1) {
        h.kind = FileKind::Jet4;
        h.pageSize = 4096;
    } else {
        throw DbError(QStringLiteral("the file is an Access 2007 or later database (format %1), "
                                     "which is not supported")
                          .arg(version));
    }

    // A copy is unmasked, so the caller's bytes stay as they were. The pointer is taken only after
    // applyMask, as writing to the copy can move its data.
    QByteArray page = firstPage.left(kMaskedOffset + kMaskedLength);
    applyMask(page);
    const auto *p = reinterpret_cast<const uchar *>(page.constData());
    h.codePage = qFromLittleEndian<quint16>(p + kCodePageOffset);
    h.encodingKey = qFromLittleEndian<quint32>(p + kEncodingKeyOffset);

    QByteArray field;
    if (h.kind == FileKind::Jet4) {
        h.created = qFromLittleEndian<double>(p + kCreatedOffset);
        field = page.mid(kPasswordOffset, kJet4PasswordBytes);
        const auto m = dateMask(h.created);
        for (int i = 0; i < field.size(); ++i)
            field[i] = char(quint8(field.at(i)) ^ m[std::size_t(i % 4)]);
        QString pw;
        // The first zero unit ends the password; one of the full 20 characters has no terminator
        // and ends with the field.
        for (int i = 0; i + 1 < field.size(); i += 2) {
            const char16_t c = qFromLittleEndian<quint16>(field.constData() + i);
            if (c == 0)
                break;
            pw.append(QChar(c));
        }
        h.password = pw;
    } else {
        field = page.mid(kPasswordOffset, kJet3PasswordBytes);
        const qsizetype end = field.indexOf('\0');
        h.password = text::decode(end < 0 ? field : field.left(end));
    }
    return h;
}

JetHeader readJetHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    const JetHeader h = [&] {
        try {
            return parseJetHeader(file.read(4096));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("%1: %2").arg(path, e.message()));
        }
    }();
    const qint64 size = file.size();
    if (size == h.pageSize)
        throw DbError(QStringLiteral("%1 is truncated or damaged: it holds its header page and no "
                                     "data page")
                          .arg(path));
    if (size < kJetMinimumPages * h.pageSize || size % h.pageSize != 0)
        throw DbError(QStringLiteral("%1 is truncated or damaged: %2 bytes is not a whole number "
                                     "of %3-byte pages")
                          .arg(path)
                          .arg(size)
                          .arg(h.pageSize));
    return h;
}

bool jetPasswordMatches(const JetHeader &header, const QString &password)
{
    // The limit counts bytes for Jet 3 but UTF-16 units for Jet 4; it is 20 in both cases.
    const int limit = header.kind == FileKind::Jet3 ? kJet3PasswordBytes : kJet4PasswordBytes / 2;
    // Jet 3 passwords are compared as encoded bytes. Without the size test, a longer password
    // whose first 20 bytes match would be accepted.
    if (header.kind == FileKind::Jet3)
        return text::encode(password).left(limit) == text::encode(header.password) &&
               text::encode(password).size() <= limit;
    return password.size() <= limit && password == header.password;
}

void checkJetAccess(const QString &path, const JetHeader &header, const QString &password)
{
    // Comes before the password test, so an encrypted file is reported as such whichever password
    // was given.
    if (header.isEncrypted())
        throw DbError(QStringLiteral("%1 is an encrypted Access database; only password "
                                     "protection is supported, not encryption")
                          .arg(path));
    if (!jetPasswordMatches(header, password))
        throw DbError(QStringLiteral("wrong password for %1").arg(path));
}

QByteArray makeJetHeaderPage(FileKind kind, const QString &password, double created,
                             quint32 encodingKey)
{
    const int pageSize = kind == FileKind::Jet3 ? 2048 : 4096;
    QByteArray page(pageSize, '\0');
    // Four leading bytes, 15 letters and spaces, and a zero make 20, which ends just before the
    // version byte.
    std::memcpy(page.data(), "\x00\x01\x00\x00Standard Jet DB\0", 20);
    page[kVersionOffset] = char(kind == FileKind::Jet3 ? 0 : 1);
    auto *p = reinterpret_cast<uchar *>(page.data());
    qToLittleEndian<quint16>(1256, p + kCodePageOffset);
    qToLittleEndian<quint32>(encodingKey, p + kEncodingKeyOffset);
    QByteArray field = encodePassword(kind, password);
    if (kind == FileKind::Jet4) {
        qToLittleEndian<double>(created, p + kCreatedOffset);
        // Pads with zeros or cuts to exactly 40 bytes, so only the first 20 characters of a longer
        // password are kept. This precedes the date mask because the parser removes that mask from
        // the whole field, padding included.
        field = field.leftJustified(kJet4PasswordBytes, '\0', true);
        const auto m = dateMask(created);
        for (int i = 0; i < field.size(); ++i)
            field[i] = char(quint8(field.at(i)) ^ m[std::size_t(i % 4)]);
    } else {
        field = field.leftJustified(kJet3PasswordBytes, '\0', true);
    }
    std::memcpy(page.data() + kPasswordOffset, field.constData(), std::size_t(field.size()));
    // Must come last: the fields above are written in plain form, and anything stored in the
    // masked stretch afterwards would be garbled when parsed.
    applyMask(page);
    return page;
}

} // namespace vd::db::access
