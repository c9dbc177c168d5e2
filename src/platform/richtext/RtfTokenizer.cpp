#include "platform/richtext/RtfTokenizer.h"

#include <QtGlobal>

namespace vd::richtext {

namespace {

constexpr qint64 kMaxNumber = 0x7FFFFFFF; // parameters are clamped to int

bool isLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

int decodeUtf8(const uchar *p, const uchar *end, char32_t &cp)
{
    const uchar b = *p;
    int len;
    char32_t value;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        value = b & 0x07;
    } else {
        return 0;
    }
    if (end - p < len)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (p[k] & 0x3F);
    }
    if ((len == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
        (len == 4 && (value < 0x10000 || value > 0x10FFFF)))
        return 0;
    cp = value;
    return len;
}

RtfTokenizer::RtfTokenizer(QByteArrayView input)
    : m_p(reinterpret_cast<const uchar *>(input.data())), m_end(m_p + input.size())
{}

QByteArrayView RtfTokenizer::takeBinary(int count)
{
    const qsizetype n = qMin<qsizetype>(qMax(count, 0), m_end - m_p);
    const QByteArrayView data(reinterpret_cast<const char *>(m_p), n);
    m_p += n;
    return data;
}

bool RtfTokenizer::run(RtfTokenSink &sink)
{
    while (m_p < m_end) {
        const uchar c = *m_p;
        if (c == '{') {
            ++m_p;
            m_skip = 0;
            sink.groupOpened();
        } else if (c == '}') {
            ++m_p;
            m_skip = 0;
            if (!sink.groupClosed())
                return true;
        } else if (c == '\\') {
            ++m_p;
            control(sink);
        } else if (c == '\r' || c == '\n') {
            ++m_p;
        } else if (m_skip > 0) {
            --m_skip;
            char32_t cp;
            const int len = c >= 0x80 ? decodeUtf8(m_p, m_end, cp) : 1;
            m_p += len ? len : 1;
        } else {
            const uchar *start = m_p;
            while (m_p < m_end && *m_p != '\\' && *m_p != '{' && *m_p != '}' && *m_p != '\r' &&
                   *m_p != '\n')
                ++m_p;
            sink.text(QByteArrayView(reinterpret_cast<const char *>(start), m_p - start));
        }
    }
    return false;
}

void RtfTokenizer::control(RtfTokenSink &sink)
{
    if (m_p >= m_end)
        return;
    const uchar c = *m_p;
    if (isLetter(c)) {
        const uchar *start = m_p;
        while (m_p < m_end && isLetter(*m_p))
            ++m_p;
        const std::string_view word(reinterpret_cast<const char *>(start),
                                    size_t(qMin<qptrdiff>(m_p - start, kMaxWordLength)));
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && m_p[1] >= '0' && m_p[1] <= '9') {
            negative = true;
            ++m_p;
        }
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            hasParam = true;
            if (value <= kMaxNumber)
                value = value * 10 + (*m_p - '0');
            ++m_p;
        }
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        value = qMin(value, kMaxNumber);
        const int param = int(negative ? -value : value);
        if (m_skip > 0) {
            --m_skip;
            if (word == "bin" && hasParam)
                takeBinary(param);
            return;
        }
        sink.controlWord(word, hasParam, param);
        return;
    }
    if (c == '\'') {
        ++m_p;
        int v = 0;
        int digits = 0;
        while (digits < 2 && m_p < m_end && hexValue(*m_p) >= 0) {
            v = v * 16 + hexValue(*m_p++);
            ++digits;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        sink.hexByte(uchar(v), digits == 2);
        return;
    }
    ++m_p;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    sink.controlSymbol(c);
}

} // namespace vd::richtext
