#pragma once

// Where the text of a group goes, and the tables that destinations other than the body fill:
// fonts (with the code page each implies), colours, and fields with their hyperlinks.

#include "platform/richtext/RtfFormat.h"
#include "platform/richtext/SymbolFonts.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace vd::richtext {

enum class Dest : quint8 {
    Text, // the body (and the result of a field)
    Skip, // destinations the reader does not show: \*, header, footnote, info, ...
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction, // what a field does; its HYPERLINK target becomes a link
    Numbering         // \pn: the paragraph's bullet or number
};

inline void appendCodePoint(QString &s, char32_t c)
{
    if (c > 0xFFFF) {
        s.append(QChar::highSurrogate(c));
        s.append(QChar::lowSurrogate(c));
    } else {
        s.append(QChar(char16_t(c)));
    }
}

// Code pages whose characters are one byte each.
inline bool isSingleByteCodePage(int cp)
{
    return cp != 932 && cp != 936 && cp != 949 && cp != 950 && cp != 65001 && cp != 1200;
}

// Bytes of single-byte code pages, one table per code page built on first use.
class RtfByteDecoder
{
public:
    explicit RtfByteDecoder(bool persianLetters) : m_persianLetters(persianLetters) {}

    char16_t decode(uchar b, int codePage)
    {
        if (b < 0x80)
            return b;
        if (codePage != m_codePage)
            select(codePage);
        return m_table[b - 0x80];
    }

private:
    void select(int codePage);

    QHash<int, std::array<char16_t, 128>> m_tables;
    std::array<char16_t, 128> m_table{};
    int m_codePage = 0;
    bool m_persianLetters;
};

struct FontEntry
{
    QString face;
    int charset = -1;
    int codePage = 0; // \cpg
    // Derived on first use.
    bool resolved = false;
    int effectiveCodePage = 0;
    SymbolFont symbol = SymbolFont::None;
    QStringList families;
};

// \fonttbl: entries are numbered by \fN and end at ';' or with their group.
class RtfFontTable
{
public:
    RtfFontTable(QString fallbackFamily, int documentCodePage)
        : m_fallback(std::move(fallbackFamily)), m_documentCodePage(documentCodePage)
    {}

    // \ansicpg and the character set words; fonts without a code page of their own use it.
    void setDocumentCodePage(int codePage) { m_documentCodePage = codePage; }
    int documentCodePage() const { return m_documentCodePage; }

    // Starts entry `number`; commit() the one before first.
    void begin(int number);
    void setCharset(int charset) { m_pendingCharset = charset; }
    void setCodePage(int codePage) { m_pendingCpg = codePage; }
    bool hasPending() const { return m_pendingFont != kUnset; }
    void appendToFace(char32_t c)
    {
        if (hasPending())
            appendCodePoint(m_pendingFace, c);
    }
    // The code page of bytes in the face name being read.
    int faceCodePage() const;
    // Ends the entry being read; false when there was none.
    bool commit();

    void setDefaultFont(int number) { m_defaultFont = number; }
    // The font numbered `number` (-1: the default font), resolved on first use; fonts the
    // table does not name resolve as an empty entry.
    const FontEntry &font(int number);
    const QString &fallbackFamily() const { return m_fallback; }

private:
    QHash<int, FontEntry> m_fonts;
    QString m_fallback;
    int m_documentCodePage;
    int m_defaultFont = 0;
    int m_pendingFont = kUnset;
    QString m_pendingFace;
    int m_pendingCharset = -1;
    int m_pendingCpg = 0;
    int m_cacheNumber = kUnset;
    const FontEntry *m_cache = nullptr;
};

// \colortbl: entries end at ';'; an entry without components is "automatic".
class RtfColorTable
{
public:
    static constexpr int kMaxColors = 65536;

    void begin()
    {
        m_has = false;
        m_red = m_green = m_blue = 0;
    }
    void setRed(int v) { m_red = component(v); }
    void setGreen(int v) { m_green = component(v); }
    void setBlue(int v) { m_blue = component(v); }
    void endEntry();
    // Invalid for index 0, for "automatic" and for indices the table lacks.
    QColor color(int index) const
    {
        if (index <= 0 || index >= int(m_colors.size()))
            return {};
        return m_colors[size_t(index)];
    }

private:
    int component(int v)
    {
        m_has = true;
        return qBound(0, v, 255);
    }

    std::vector<QColor> m_colors; // index 0 is usually the empty "automatic" entry
    bool m_has = false;
    int m_red = 0, m_green = 0, m_blue = 0;
};

// A field instruction's HYPERLINK target: HYPERLINK "url" \l "place" \o "tip" ...; empty
// for other instructions.
QString hyperlinkTarget(const QString &instruction);

// \field groups: their instructions, and the links the results of hyperlinks carry.
class RtfFields
{
public:
    static constexpr int kMaxFields = 100000;
    static constexpr int kMaxInstruction = 64 * 1024;

    // The new field's index, -1 beyond kMaxFields.
    int open();
    void appendToInstruction(int field, char32_t c)
    {
        QString &ins = m_fields[size_t(field)].instruction;
        if (ins.size() < kMaxInstruction)
            appendCodePoint(ins, c);
    }
    // The link of the field's result (an index for href()), -1 when it is no hyperlink.
    int link(int field);
    bool hasLink(int link) const { return link >= 0 && link < int(m_links.size()); }
    const QString &href(int link) const { return m_links[size_t(link)]; }

private:
    struct Field
    {
        QString instruction;
        bool parsed = false;
        int link = -1;
    };
    std::vector<Field> m_fields;
    std::vector<QString> m_links;
};

} // namespace vd::richtext
