#pragma once

// The lexical layer of RTF: groups, control words with their parameters, control symbols,
// \'hh escapes, text runs and \bin data. It knows nothing of what the words mean, with one
// exception that belongs to the syntax: after \uN the reader asks it to skip the next N
// fallback characters (\ucN), where a control word, a \'hh escape, a control symbol or one
// character of text (a whole UTF-8 sequence) each count as one, and the data of a skipped
// \bin goes with its word.

#include <QByteArrayView>
#include <QtGlobal>

#include <string_view>

namespace vd::richtext {

// One UTF-8 sequence at p; its length, or 0 when the bytes are not UTF-8 (then the byte is
// a character of the code page, as in files written by programs that knew nothing else).
inline int decodeUtf8(const uchar *p, const uchar *end, char32_t &cp)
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

// The value of a hexadecimal digit, -1 for any other byte.
inline int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What the tokenizer finds, in input order.
class RtfTokenSink
{
public:
    virtual ~RtfTokenSink() = default;
    virtual void groupOpened() = 0;
    // False ends the input: the outermost group closed.
    virtual bool groupClosed() = 0;
    // A word of letters, cut to RtfTokenizer::kMaxWordLength; the parameter is clamped to
    // int and is 0 when there is none.
    virtual void controlWord(std::string_view word, bool hasParam, int param) = 0;
    // \ followed by any byte that is not a letter or a quote; the byte.
    virtual void controlSymbol(uchar symbol) = 0;
    // \'hh; `complete` is false when fewer than two hex digits followed.
    virtual void hexByte(uchar value, bool complete) = 0;
    // Bytes up to the next \, {, }, CR or LF; never empty.
    virtual void text(QByteArrayView bytes) = 0;
};

// The bytes that end a run of text: \\, {, }, CR and LF.
inline bool endsText(uchar c)
{
    // Bit k of word w says whether byte 32 * w + k ends text.
    static constexpr quint32 kEnds[8] = {(1u << '\r') | (1u << '\n'),
                                         0,
                                         1u << ('\\' - 64),
                                         (1u << ('{' - 96)) | (1u << ('}' - 96)),
                                         0,
                                         0,
                                         0,
                                         0};
    return kEnds[c >> 5] >> (c & 31) & 1;
}

inline bool isRtfLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class RtfTokenizer
{
public:
    static constexpr int kMaxWordLength = 32; // longer control words are cut
    static constexpr int kMaxFallbackSkip = 16;

    explicit RtfTokenizer(QByteArrayView input);

    // Reads to the end of the input or until the sink says the outermost group closed.
    // Returns whether it closed. `Sink` is an RtfTokenSink; a final one is called directly.
    template <class Sink> bool run(Sink &sink);

    // For the sink, during controlWord():
    // the next `count` characters are the fallback of a \uN and are skipped; a group's
    // start or end cancels the rest.
    void skipFallback(int count) { m_skip = count; }
    // The `count` bytes after the current control word (\binN), fewer at the end of the
    // input; they are consumed.
    QByteArrayView takeBinary(int count);

private:
    // After a backslash at `p`; returns where the next token starts.
    template <class Sink> const uchar *control(Sink &sink, const uchar *p);

    static constexpr qint64 kMaxNumber = 0x7FFFFFFF; // parameters are clamped to int

    const uchar *m_p;
    const uchar *m_end;
    int m_skip = 0;
};

// The position lives in a local while the sink runs; only a control word's handler sees
// m_p (for takeBinary()).
template <class Sink> inline bool RtfTokenizer::run(Sink &sink)
{
    const uchar *p = m_p;
    const uchar *const end = m_end;
    while (p < end) {
        const uchar c = *p;
        if (c == '{') {
            ++p;
            m_skip = 0;
            sink.groupOpened();
        } else if (c == '}') {
            ++p;
            m_skip = 0;
            if (!sink.groupClosed()) {
                m_p = p;
                return true;
            }
        } else if (c == '\\') {
            p = control(sink, p + 1);
        } else if (c == '\r' || c == '\n') {
            ++p;
        } else if (m_skip > 0) {
            --m_skip;
            char32_t cp;
            const int len = c >= 0x80 ? decodeUtf8(p, end, cp) : 1;
            p += len ? len : 1;
        } else {
            const uchar *start = p;
            ++p;
            while (p < end && !endsText(*p))
                ++p;
            sink.text(QByteArrayView(reinterpret_cast<const char *>(start), p - start));
        }
    }
    m_p = p;
    return false;
}

template <class Sink> inline const uchar *RtfTokenizer::control(Sink &sink, const uchar *p)
{
    const uchar *const end = m_end;
    if (p >= end)
        return p;
    const uchar c = *p;
    if (isRtfLetter(c)) {
        const uchar *start = p;
        while (p < end && isRtfLetter(*p))
            ++p;
        const std::string_view word(reinterpret_cast<const char *>(start),
                                    size_t(qMin<qptrdiff>(p - start, kMaxWordLength)));
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        if (p < end && *p == '-' && p + 1 < end && p[1] >= '0' && p[1] <= '9') {
            negative = true;
            ++p;
        }
        while (p < end && *p >= '0' && *p <= '9') {
            hasParam = true;
            if (value <= kMaxNumber)
                value = value * 10 + (*p - '0');
            ++p;
        }
        if (p < end && *p == ' ')
            ++p;
        value = qMin(value, kMaxNumber);
        const int param = int(negative ? -value : value);
        m_p = p;
        if (m_skip > 0) {
            --m_skip;
            if (word == "bin" && hasParam)
                takeBinary(param);
        } else {
            sink.controlWord(word, hasParam, param);
        }
        return m_p;
    }
    if (c == '\'') {
        ++p;
        int v = 0;
        int digits = 0;
        while (digits < 2 && p < end && hexValue(*p) >= 0) {
            v = v * 16 + hexValue(*p++);
            ++digits;
        }
        if (m_skip > 0) {
            --m_skip;
            return p;
        }
        sink.hexByte(uchar(v), digits == 2);
        return p;
    }
    ++p;
    if (m_skip > 0) {
        --m_skip;
        return p;
    }
    sink.controlSymbol(c);
    return p;
}

} // namespace vd::richtext
