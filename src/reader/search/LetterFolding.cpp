#include "reader/search/LetterFolding.h"

#include "platform/db/Sqlite.h"
#include "platform/text/PersianLetters.h"

#include <sqlite3.h>

#include <QChar>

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

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void foldFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // Most texts need no change: hand the value back without a copy.
    QByteArray folded;
    if (!foldUtf8Into(text, size, folded)) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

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
    qsizetype i = 0;
    // The first place where anything changes.
    for (; i < size; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b >= 'A' && b <= 'Z')
                break;
            continue;
        }
        int length = 0;
        const char32_t c = decodeUtf8(p + i, size - i, length);
        if (length == 0)
            continue;
        if (foldPoint(c) != c)
            break;
        i += length - 1;
    }
    if (i >= size)
        return false;
    folded.clear();
    folded.reserve(size + 8);
    folded.append(text, i);
    while (i < size) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            folded += char(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
            continue;
        }
        int length = 0;
        const char32_t c = decodeUtf8(p + i, size - i, length);
        if (length == 0) {
            folded += char(b);
            ++i;
            continue;
        }
        const char32_t f = foldPoint(c);
        if (f == c)
            folded.append(text + i, length);
        else
            appendUtf8(folded, f);
        i += length;
    }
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
