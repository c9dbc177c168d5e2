#include "reader/search/LetterFolding.h"

#include "platform/db/Sqlite.h"
#include "platform/text/PersianLetters.h"

#include <sqlite3.h>

#include <QChar>
#include <QHash>

#include <array>
#include <cstring>

namespace vd::reader::search {

namespace {

constexpr char32_t kArabicYeh = 0x064A, kPersianYeh = 0x06CC;
constexpr char32_t kArabicKaf = 0x0643, kPersianKaf = 0x06A9;

char32_t foldPoint(char32_t c)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    if (c == kArabicYeh)
        return kPersianYeh;
    if (c == kArabicKaf)
        return kPersianKaf;
    // The Arabic block, most of a Persian text, has no case.
    if (c >= 0x0600 && c <= 0x06FF)
        return c;
    return QChar::toCaseFolded(c);
}

// One code point from valid UTF-8 at `p` (of `left` bytes); its length in `length`, 0 for a
// byte that starts no valid sequence.
char32_t decodeUtf8(const unsigned char *p, qsizetype left, int &length)
{
    const unsigned char b = p[0];
    length = 0;
    auto cont = [&](int i) { return i < left && (p[i] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF && cont(1)) {
        length = 2;
        return char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
        const char32_t c = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            return 0;
        length = 3;
        return c;
    }
    if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        const char32_t c = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                           char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF)
            return 0;
        length = 4;
        return c;
    }
    return 0;
}

// Writes `c` as UTF-8 at `out`; returns the bytes written.
int encodeUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// The largest growth folding can cause: a two-byte letter whose folding takes three.
constexpr qsizetype foldedCapacity(qsizetype size)
{
    return size + size / 2 + 4;
}

// What a byte asks of the fold: nothing (ASCII other than capitals, continuation bytes,
// and the lead bytes of the Arabic block's letters other than D9, none of which folds),
// lowering (an ASCII capital), a look at the next byte (D9: yeh and kaf), or decoding.
enum ByteClass : unsigned char { Keep, Capital, ArabicD9, Decode };

using ByteClasses = std::array<unsigned char, 256>;

constexpr ByteClasses makeByteClasses(bool asciiCapitals)
{
    ByteClasses classes{};
    for (int b = 0; b < 256; ++b) {
        if (b >= 'A' && b <= 'Z')
            classes[b] = asciiCapitals ? Capital : Keep;
        else if (b == 0xD9)
            classes[b] = ArabicD9;
        else if (b >= 0xC0 && b != 0xD8 && b != 0xDA && b != 0xDB)
            classes[b] = Decode;
        else
            classes[b] = Keep;
    }
    return classes;
}
constexpr ByteClasses kByteClasses = makeByteClasses(true);
// The SQL function leaves ASCII capitals as they are: LIKE and COLLATE NOCASE, the only
// comparisons of its results, ignore their case already, and most texts then need no copy.
constexpr ByteClasses kSqlByteClasses = makeByteClasses(false);

// Whether the letter starting at `p` changes in folding; its length in `length` (1 for a
// byte that starts no valid sequence).
bool letterChanges(const unsigned char *p, qsizetype left, int &length)
{
    // The general punctuation (the zero-width non-joiner among it) has no case.
    if (p[0] == 0xE2 && left >= 3 && (p[1] == 0x80 || p[1] == 0x81) && (p[2] & 0xC0) == 0x80) {
        length = 3;
        return false;
    }
    const char32_t c = decodeUtf8(p, left, length);
    if (length == 0) {
        length = 1;
        return false;
    }
    return foldPoint(c) != c;
}

// The first byte where folding changes anything, or `size`.
qsizetype firstChange(const unsigned char *p, qsizetype size, const ByteClasses &classes)
{
    for (qsizetype i = 0; i < size;) {
        while (classes[p[i]] == Keep)
            if (++i == size)
                return size;
        switch (classes[p[i]]) {
        case Capital:
            return i;
        case ArabicD9:
            if (i + 1 < size && (p[i + 1] == 0x8A || p[i + 1] == 0x83))
                return i;
            ++i;
            break;
        default: {
            int length = 1;
            if (letterChanges(p + i, size - i, length))
                return i;
            i += length;
        }
        }
    }
    return size;
}

// Folds the `size` bytes at `p` from `from` on into `out` (which holds the first `from`
// bytes already folded and has room for foldedCapacity(size)); returns the folded length.
qsizetype foldAnyFrom(const unsigned char *p, qsizetype size, qsizetype from, char *out)
{
    char *o = out + from;
    qsizetype i = from;
    while (i < size) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *o++ = char(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
            continue;
        }
        if (b >= 0xD8 && b <= 0xDB && i + 1 < size && (p[i + 1] & 0xC0) == 0x80) {
            // U+064A = D9 8A -> U+06CC = DB 8C; U+0643 = D9 83 -> U+06A9 = DA A9.
            if (b == 0xD9 && p[i + 1] == 0x8A) {
                *o++ = char(0xDB);
                *o++ = char(0x8C);
            } else if (b == 0xD9 && p[i + 1] == 0x83) {
                *o++ = char(0xDA);
                *o++ = char(0xA9);
            } else {
                *o++ = char(b);
                *o++ = char(p[i + 1]);
            }
            i += 2;
            continue;
        }
        int length = 0;
        const char32_t c = decodeUtf8(p + i, size - i, length);
        if (length == 0) {
            *o++ = char(b);
            ++i;
            continue;
        }
        const char32_t f = foldPoint(c);
        if (f == c) {
            std::memcpy(o, p + i, size_t(length));
            o += length;
        } else {
            o += encodeUtf8(o, f);
        }
        i += length;
    }
    return o - out;
}

// The usual case: `out` holds a copy of the `size` bytes at `p`, folded up to `from`, and
// every letter after it folds to as many bytes (ASCII, the two Arabic letters, most
// alphabets); folds it in place. Where a letter changes its length the rest is folded by
// foldAnyFrom. Returns the folded length.
qsizetype foldFrom(const unsigned char *p, qsizetype size, qsizetype from, char *out,
                   const ByteClasses &classes)
{
    auto *o = reinterpret_cast<unsigned char *>(out);
    for (qsizetype i = from; i < size;) {
        // Most bytes need nothing: passed over in a tight loop.
        while (classes[o[i]] == Keep)
            if (++i == size)
                return size;
        switch (classes[o[i]]) {
        case Capital:
            o[i] = static_cast<unsigned char>(o[i] + 32);
            ++i;
            break;
        case ArabicD9:
            // U+064A = D9 8A -> U+06CC = DB 8C; U+0643 = D9 83 -> U+06A9 = DA A9.
            if (i + 1 < size && o[i + 1] == 0x8A) {
                o[i] = 0xDB;
                o[i + 1] = 0x8C;
                i += 2;
            } else if (i + 1 < size && o[i + 1] == 0x83) {
                o[i] = 0xDA;
                o[i + 1] = 0xA9;
                i += 2;
            } else {
                ++i;
            }
            break;
        default: {
            int length = 1;
            if (!letterChanges(p + i, size - i, length)) {
                i += length;
                break;
            }
            const char32_t f = foldPoint(decodeUtf8(p + i, size - i, length));
            char bytes[4];
            if (encodeUtf8(bytes, f) != length)
                return foldAnyFrom(p, size, i, out);
            std::memcpy(o + i, bytes, size_t(length));
            i += length;
        }
        }
    }
    return size;
}

void foldFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = static_cast<const unsigned char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // Most texts need no change: hand the value back without a copy.
    const qsizetype from = firstChange(text, size, kSqlByteClasses);
    if (from == size) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    char *folded = static_cast<char *>(sqlite3_malloc64(sqlite3_uint64(foldedCapacity(size))));
    if (!folded) {
        sqlite3_result_error_nomem(context);
        return;
    }
    std::memcpy(folded, text, size_t(size));
    const qsizetype length = foldFrom(text, size, from, folded, kSqlByteClasses);
    sqlite3_result_text64(context, folded, sqlite3_uint64(length), sqlite3_free, SQLITE_UTF8);
}

// For every character that another folds to, those others: Unicode's simple case folding
// and the two Arabic letters, read once from the fold itself so the two never disagree.
const QHash<char32_t, QList<char32_t>> &preimageTable()
{
    static const QHash<char32_t, QList<char32_t>> table = [] {
        QHash<char32_t, QList<char32_t>> t;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t f = foldPoint(c);
            if (f != c)
                t[f].append(c);
        }
        return t;
    }();
    return table;
}

bool isAsciiCapital(char32_t c)
{
    return c >= U'A' && c <= U'Z';
}

// Whether a page letter other than `c` and its ASCII capital folds to `c`.
bool letterSensitive(char32_t c)
{
    const auto &table = preimageTable();
    const auto found = table.constFind(c);
    if (found == table.constEnd())
        return false;
    for (char32_t p : *found)
        if (!isAsciiCapital(p))
            return true;
    return false;
}

void appendPoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

} // namespace

bool foldingCanChange(const QString &folded)
{
    for (char32_t c : folded.toUcs4())
        if (letterSensitive(c))
            return true;
    return false;
}

QList<char32_t> letterPreimages(char32_t c)
{
    return preimageTable().value(c);
}

QString globOfFoldedLike(const QString &folded)
{
    QString glob;
    for (char32_t c : folded.toUcs4()) {
        if (c == U'%') {
            glob += QLatin1Char('*');
        } else if (c == U'_') {
            glob += QLatin1Char('?');
        } else if (c == U'*' || c == U'?' || c == U'[') {
            glob += QLatin1Char('[');
            appendPoint(glob, c);
            glob += QLatin1Char(']');
        } else if (const QList<char32_t> others = letterPreimages(c); !others.isEmpty()) {
            // No letter has "]", "^" or "-" among the letters folding to it, so the class
            // holds letters only.
            glob += QLatin1Char('[');
            appendPoint(glob, c);
            for (char32_t o : others)
                appendPoint(glob, o);
            glob += QLatin1Char(']');
        } else {
            appendPoint(glob, c);
        }
    }
    return glob;
}

QString likeWithFoldedLettersAsAny(const QString &folded)
{
    QString like;
    for (char32_t c : folded.toUcs4()) {
        if (letterSensitive(c))
            like += QLatin1Char('_');
        else
            appendPoint(like, c);
    }
    return like;
}

QStringList likeSpellingsOfFolded(const QString &folded, int limit)
{
    QStringList spellings{QString()};
    for (char32_t c : folded.toUcs4()) {
        QList<char32_t> ways{c};
        if (letterSensitive(c))
            for (char32_t o : letterPreimages(c))
                if (!isAsciiCapital(o))
                    ways.append(o);
        if (spellings.size() * ways.size() > limit)
            return {};
        QStringList next;
        for (const QString &s : spellings)
            for (char32_t w : ways) {
                QString longer = s;
                appendPoint(longer, w);
                next << longer;
            }
        spellings = std::move(next);
    }
    return spellings;
}

void foldLettersInPlace(QString &text)
{
    text = foldLetters(std::move(text));
}

QString foldLetters(QString text)
{
    text = text::persianLetters(std::move(text));
    const qsizetype n = text.size();
    const QChar *in = text.constData();
    qsizetype i = 0;
    // Detach only when something folds.
    for (; i < n; ++i) {
        const char16_t u = in[i].unicode();
        if (u < 0x80 ? (u >= u'A' && u <= u'Z') : (u < 0x0600 || u > 0x06FF))
            break;
    }
    if (i == n)
        return text;
    QChar *out = text.data();
    while (i < n) {
        if (out[i].isHighSurrogate() && i + 1 < n && out[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(out[i], out[i + 1]);
            const char32_t f = foldPoint(c);
            if (f != c && QChar::requiresSurrogates(f)) {
                out[i] = QChar(QChar::highSurrogate(f));
                out[i + 1] = QChar(QChar::lowSurrogate(f));
            }
            i += 2;
            continue;
        }
        const char32_t f = foldPoint(out[i].unicode());
        if (!QChar::requiresSurrogates(f))
            out[i] = QChar(char16_t(f));
        ++i;
    }
    return text;
}

bool foldUtf8Into(const char *text, qsizetype size, QByteArray &folded)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const qsizetype from = firstChange(p, size, kByteClasses);
    if (from == size)
        return false;
    folded.resize(foldedCapacity(size));
    std::memcpy(folded.data(), text, size_t(size));
    folded.truncate(foldFrom(p, size, from, folded.data(), kByteClasses));
    return true;
}

QByteArray foldUtf8(QByteArray text)
{
    QByteArray folded;
    return foldUtf8Into(text.constData(), text.size(), folded) ? folded : text;
}

void registerFoldFunction(const db::Database &db)
{
    const int rc = sqlite3_create_function_v2(db.handle(), kFoldFunction, 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              nullptr, foldFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw db::DbError(
            QStringLiteral("cannot register %1: %2")
                .arg(QLatin1String(kFoldFunction), QString::fromUtf8(sqlite3_errmsg(db.handle()))));
}

} // namespace vd::reader::search
