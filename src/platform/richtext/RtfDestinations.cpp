/*
 * Decodes bytes of single-byte code pages, builds the font and colour tables, and finds the
 * targets of hyperlink fields. A font is collected between begin() and commit() and worked out
 * when font() first asks for it; a field's instruction is parsed when link() first asks. The
 * results are kept, so later lookups of the same code page, font or field are cheap.
 */
#include "platform/richtext/RtfDestinations.h"

#include "platform/richtext/FontFallback.h"
#include "platform/text/CodePage.h"

namespace vd::richtext {

// Copies the table into m_table, so decode() needs no hash lookup until the code page changes.
void RtfByteDecoder::select(int codePage)
{
    m_codePage = codePage;
    auto it = m_tables.find(codePage);
    if (it == m_tables.end()) {
        std::array<char16_t, 128> table{};
        for (int i = 0; i < 128; ++i) {
            const char byteValue = char(0x80 + i);
            const QString s = text::decode(QByteArrayView(&byteValue, 1), codePage);
            // A byte that does not decode to exactly one UTF-16 unit becomes U+FFFD.
            table[size_t(i)] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
        }
        if (m_persianLetters && codePage == text::kArabicCodePage) {
            table[0xED - 0x80] = 0x06CC; // yeh
            table[0xDF - 0x80] = 0x06A9; // kaf
        }
        it = m_tables.insert(codePage, table);
    }
    m_table = it.value();
}

// An entry still pending here is dropped, not stored. -1 and 0 mean that no charset or \cpg was
// given.
void RtfFontTable::begin(int number)
{
    m_pendingFont = number;
    m_pendingFace.clear();
    m_pendingCharset = -1;
    m_pendingCpg = 0;
}

int RtfFontTable::faceCodePage() const
{
    int cp = m_pendingCpg;
    if (!cp && m_pendingCharset > 2)
        cp = text::codePageOfCharset(m_pendingCharset);
    // Face names are decoded byte by byte, so a multi-byte page such as 932 gives way to the
    // document's.
    if (!cp || !isSingleByteCodePage(cp))
        cp = m_documentCodePage;
    return cp;
}

bool RtfFontTable::commit()
{
    if (m_pendingFont == kUnset)
        return false;
    FontEntry entry;
    entry.face = m_pendingFace.trimmed();
    entry.charset = m_pendingCharset;
    entry.codePage = m_pendingCpg;
    m_fonts.insert(m_pendingFont, entry);
    m_pendingFont = kUnset;
    m_pendingFace.clear();
    // The insert may have moved or replaced the cached entry, so m_cache must not be used again.
    m_cacheNumber = kUnset;
    return true;
}

const FontEntry &RtfFontTable::font(int number)
{
    if (number < 0)
        number = m_defaultFont;
    if (number == m_cacheNumber && m_cache)
        return *m_cache;
    auto it = m_fonts.find(number);
    if (it == m_fonts.end())
        it = m_fonts.insert(number, FontEntry());
    FontEntry &f = it.value();
    if (!f.resolved) {
        f.resolved = true;
        f.symbol = symbolFontOf(f.face, f.charset == 2);
        int cp = f.codePage;
        if (!cp && f.charset > 2)
            cp = text::codePageOfCharset(f.charset);
        // Multi-byte pages stay here, unlike in faceCodePage(): body text gathers their bytes
        // before decoding.
        if (!cp || !text::isCodePageSupported(cp))
            cp = m_documentCodePage;
        f.effectiveCodePage = cp;
        if (f.symbol == SymbolFont::Symbol || f.symbol == SymbolFont::Wingdings)
            f.families = familiesFor(QString(), m_fallback); // mapped to real characters
        else
            f.families = familiesFor(f.face, m_fallback);
    }
    m_cacheNumber = number;
    m_cache = &f;
    return f;
}

void RtfColorTable::endEntry()
{
    // An entry without components is stored as an invalid colour so that later indices keep their
    // place.
    if (int(m_colors.size()) < kMaxColors)
        m_colors.push_back(m_has ? QColor(m_red, m_green, m_blue) : QColor());
    begin();
}

// HYPERLINK "a b" \l "x" splits into four arguments and gives a b#x.
QString hyperlinkTarget(const QString &instruction)
{
    QStringList args;
    const QStringView text(instruction);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString arg;
        if (text[i] == u'"') {
            ++i;
            while (i < n && text[i] != u'"') {
                if (text[i] == u'\\' && i + 1 < n && text[i + 1] == u'\\')
                    ++i; // a doubled backslash stands for one
                arg += text[i++];
            }
            // Without a closing quote i ends at n + 1, which the i < n tests allow.
            ++i;
        } else {
            while (i < n && !text[i].isSpace())
                arg += text[i++];
        }
        args << arg;
    }
    if (args.isEmpty() || args.first().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return {};
    QString url;
    QString place;
    for (qsizetype k = 1; k < args.size(); ++k) {
        const QString &a = args[k];
        if (a.compare(u"\\l", Qt::CaseInsensitive) == 0 && k + 1 < args.size()) {
            place = args[++k];
        } else if ((a.compare(u"\\o", Qt::CaseInsensitive) == 0 ||
                    a.compare(u"\\t", Qt::CaseInsensitive) == 0) &&
                   k + 1 < args.size()) {
            ++k;
        } else if (a.startsWith(u'\\')) {
            // \m, \n, \h: no argument
        } else if (url.isEmpty()) {
            url = a;
        }
    }
    if (!place.isEmpty())
        url += QLatin1Char('#') + place;
    return url;
}

int RtfFields::open()
{
    if (m_fields.size() >= size_t(kMaxFields))
        return -1;
    m_fields.emplace_back();
    return int(m_fields.size()) - 1;
}

// Links have their own numbering: if only field 1 is a hyperlink, its link is 0.
int RtfFields::link(int index)
{
    Field &field = m_fields[size_t(index)];
    if (!field.parsed) {
        field.parsed = true;
        const QString target = hyperlinkTarget(field.instruction);
        if (!target.isEmpty()) {
            field.link = int(m_links.size());
            m_links.push_back(target);
        }
    }
    return field.link;
}

} // namespace vd::richtext
