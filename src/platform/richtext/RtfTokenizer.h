#pragma once

// The lexical layer of RTF: groups, control words with their parameters, control symbols,
// \'hh escapes, text runs and \bin data. It knows nothing of what the words mean, with one
// exception that belongs to the syntax: after \uN the reader asks it to skip the next N
// fallback characters (\ucN), where a control word, a \'hh escape, a control symbol or one
// character of text (a whole UTF-8 sequence) each count as one, and the data of a skipped
// \bin goes with its word.

#include <QByteArrayView>

#include <string_view>

namespace vd::richtext {

// One UTF-8 sequence at p; its length, or 0 when the bytes are not UTF-8 (then the byte is
// a character of the code page, as in files written by programs that knew nothing else).
int decodeUtf8(const uchar *p, const uchar *end, char32_t &cp);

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

class RtfTokenizer
{
public:
    static constexpr int kMaxWordLength = 32; // longer control words are cut
    static constexpr int kMaxFallbackSkip = 16;

    explicit RtfTokenizer(QByteArrayView input);

    // Reads to the end of the input or until the sink says the outermost group closed.
    // Returns whether it closed.
    bool run(RtfTokenSink &sink);

    // For the sink, during controlWord():
    // the next `count` characters are the fallback of a \uN and are skipped; a group's
    // start or end cancels the rest.
    void skipFallback(int count) { m_skip = count; }
    // The `count` bytes after the current control word (\binN), fewer at the end of the
    // input; they are consumed.
    QByteArrayView takeBinary(int count);

private:
    void control(RtfTokenSink &sink);

    const uchar *m_p;
    const uchar *m_end;
    int m_skip = 0;
};

} // namespace vd::richtext
