#include "platform/richtext/RtfReader.h"

#include "platform/richtext/FontFallback.h"
#include "platform/richtext/RtfPictures.h"
#include "platform/richtext/SymbolFonts.h"
#include "platform/text/CodePage.h"
#include "platform/text/PersianLetters.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <array>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd::richtext {

namespace {

// Bounds that keep hostile input linear and memory-bound. Real documents stay far below.
constexpr int kMaxDepth = 400;            // deeper groups are read flat
constexpr int kMaxWordLength = 32;        // longer control words are cut
constexpr qint64 kMaxNumber = 0x7FFFFFFF; // parameters are clamped to int
constexpr int kMaxUnicodeSkip = 16;       // \ucN
constexpr int kMaxColumns = 64;           // cells beyond join the last one
constexpr int kMaxRowsPerTable = 256;     // longer tables continue in a new one
constexpr int kMaxTabStops = 32;
constexpr int kMaxColors = 65536;
constexpr int kMaxFieldInstruction = 64 * 1024;
constexpr qsizetype kMaxPictureBytes = qsizetype(64) * 1024 * 1024;
constexpr qint64 kMaxPicturePixels = qint64(50) * 1000 * 1000;
constexpr int kMaxPictureSide = 10000; // pixels on screen
constexpr int kMaxTwips = 31680;       // 22 inches, the largest measure RTF writers use
constexpr int kDefaultHalfPoints = 24;

enum class Dest : quint8 {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction,
    Numbering
};

enum class Underline : quint8 { None, Single, Dotted, Dash, Wave, Double };

struct CharProps
{
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    int fg = 0; // colour table indices; 0 is "automatic"
    int bg = 0;
    int highlight = 0;
    int link = -1; // index into the hyperlinks of the document
    Underline underline = Underline::None;
    quint8 vertical = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    bool caps = false;
    bool smallCaps = false;
    bool operator==(const CharProps &) const = default;
};

size_t qHash(const CharProps &p, size_t seed = 0)
{
    const uint flags = uint(p.bold) | uint(p.italic) << 1 | uint(p.strike) << 2 |
                       uint(p.hidden) << 3 | uint(p.caps) << 4 | uint(p.smallCaps) << 5 |
                       uint(p.underline) << 8 | uint(p.vertical) << 12;
    return qHashMulti(seed, p.font, p.halfPoints, p.fg, p.bg, p.highlight, p.link, flags);
}

constexpr int kUnset = std::numeric_limits<int>::min();

struct ParaProps
{
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    int lin = kUnset, rin = kUnset;       // logical (start/end) indents
    std::array<int, kMaxTabStops> tabs{}; // twips | kind << 20
    quint8 tabCount = 0;
    quint8 align = 0; // 0 start, 1 left, 2 right, 3 centre, 4 justified
    quint8 dir = 0;   // 0 the base direction, 1 left to right, 2 right to left
    quint8 list = 0;  // a QTextListFormat::Style negated, 0 for none
    bool slMult = false;
    bool inTable = false;
    bool operator==(const ParaProps &) const = default;
};

size_t qHash(const ParaProps &p, size_t seed = 0)
{
    seed = qHashMulti(seed, p.li, p.ri, p.fi, p.sb, p.sa, p.sl, p.lin, p.rin);
    seed = qHashMulti(seed, p.tabCount, p.align, p.dir, p.list, p.slMult, p.inTable);
    return qHashRange(p.tabs.begin(), p.tabs.begin() + p.tabCount, seed);
}

struct GroupState
{
    CharProps ch;
    ParaProps para;
    Dest dest = Dest::Text;
    quint8 uc = 1;
    int field = -1; // innermost field this group belongs to
    bool inInstruction = false;
    bool ownsPicture = false; // the group that said \pict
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

struct Field
{
    QString instruction;
    bool parsed = false;
    int link = -1;
};

struct Picture
{
    enum Kind : quint8 { Unknown, Png, Jpeg, Metafile, Wmf, Emf, Dib, Ddb };
    Kind kind = Unknown;
    int picw = 0, pich = 0, goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
    int bitsPixel = 1, widthBytes = 0; // of a device-dependent bitmap
    QByteArray data;
    int pendingNibble = -1;
    bool overflow = false;
};

struct RowDef
{
    std::array<int, kMaxColumns> cellx{};
    int count = 0;
    int left = 0;
    int gap = -1;
    quint8 dir = 0;
    bool borders = false;
};

// clang-format off
enum class Kw : quint16 {
    // destinations
    Rtf, FontTable, ColorTable, SkipDest, Pict, ShpPict, NonShpPict, Object, ObjData, Result,
    Field, FldInst, FldRslt,
    // document
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
    // characters
    Plain, F, Fs, Cf, Cb, Highlight, B, I, Ul, UlDotted, UlDash, UlDouble, UlWave, UlNone,
    Strike, Hidden, Caps, SmallCaps, Super, Sub, NoSuperSub, Up, Dn, FCharset, Cpg,
    // paragraphs
    Pard, Par, Line, Tab, Ql, Qr, Qc, Qj, Li, Ri, Lin, Rin, Fi, Sb, Sa, Sl, SlMult, RtlPar,
    LtrPar, InTbl, Tx, Tqr, Tqc, Tqdec,
    // special characters
    Bullet, EmDash, EnDash, LQuote, RQuote, LDblQuote, RDblQuote, EmSpace, EnSpace, QmSpace,
    Zwj, Zwnj, Zwbo, LtrMark, RtlMark, U, Uc, Bin,
    // tables
    TRowD, CellX, Cell, Row, RtlRow, LtrRow, TrLeft, TrGaph, Border, NestCell, NestRow,
    // pictures
    PngBlip, JpegBlip, Metafile, WMetafile, EmfBlip, DiBitmap, WBitmap, WbmBitsPixel,
    WbmWidthBytes, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
    // colour table
    Red, Green, Blue,
    // bullets and numbering
    Pn, PnBullet, PnBody, PnCont, PnDec, PnUcRoman, PnLcRoman, PnUcLetter, PnLcLetter,
};
// clang-format on

// clang-format off
const std::unordered_map<std::string_view, Kw> &keywords()
{
    static const std::unordered_map<std::string_view, Kw> table = {
        {"rtf", Kw::Rtf}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable},
        {"stylesheet", Kw::SkipDest}, {"info", Kw::SkipDest}, {"header", Kw::SkipDest},
        {"headerl", Kw::SkipDest}, {"headerr", Kw::SkipDest}, {"headerf", Kw::SkipDest},
        {"footer", Kw::SkipDest}, {"footerl", Kw::SkipDest}, {"footerr", Kw::SkipDest},
        {"footerf", Kw::SkipDest}, {"footnote", Kw::SkipDest}, {"annotation", Kw::SkipDest},
        {"atnid", Kw::SkipDest}, {"atnauthor", Kw::SkipDest}, {"pntext", Kw::SkipDest},
        {"pntxta", Kw::SkipDest}, {"pntxtb", Kw::SkipDest}, {"listtext", Kw::SkipDest},
        {"listtable", Kw::SkipDest}, {"listoverridetable", Kw::SkipDest},
        {"revtbl", Kw::SkipDest}, {"rsidtbl", Kw::SkipDest}, {"generator", Kw::SkipDest},
        {"xmlnstbl", Kw::SkipDest}, {"filetbl", Kw::SkipDest}, {"themedata", Kw::SkipDest},
        {"colorschememapping", Kw::SkipDest}, {"datastore", Kw::SkipDest},
        {"latentstyles", Kw::SkipDest}, {"nonesttables", Kw::SkipDest}, {"xe", Kw::SkipDest},
        {"tc", Kw::SkipDest}, {"txe", Kw::SkipDest}, {"shp", Kw::SkipDest},
        {"do", Kw::SkipDest}, {"background", Kw::SkipDest}, {"template", Kw::SkipDest},
        {"objclass", Kw::SkipDest}, {"bkmkstart", Kw::SkipDest}, {"bkmkend", Kw::SkipDest},
        {"pict", Kw::Pict}, {"shppict", Kw::ShpPict}, {"nonshppict", Kw::NonShpPict},
        {"object", Kw::Object}, {"objdata", Kw::ObjData}, {"result", Kw::Result},
        {"field", Kw::Field}, {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt},
        {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
        {"ansicpg", Kw::AnsiCpg}, {"deff", Kw::Deff},
        {"plain", Kw::Plain}, {"f", Kw::F}, {"fs", Kw::Fs}, {"cf", Kw::Cf}, {"cb", Kw::Cb},
        {"chcbpat", Kw::Cb}, {"highlight", Kw::Highlight}, {"b", Kw::B}, {"i", Kw::I},
        {"ul", Kw::Ul}, {"ulw", Kw::Ul}, {"ulth", Kw::Ul}, {"uld", Kw::UlDotted},
        {"ulthd", Kw::UlDotted}, {"uldash", Kw::UlDash}, {"uldashd", Kw::UlDash},
        {"uldashdd", Kw::UlDash}, {"ulldash", Kw::UlDash}, {"ulthdash", Kw::UlDash},
        {"uldb", Kw::UlDouble}, {"ulwave", Kw::UlWave}, {"ulhwave", Kw::UlWave},
        {"ululdbwave", Kw::UlWave}, {"ulnone", Kw::UlNone}, {"strike", Kw::Strike},
        {"striked", Kw::Strike}, {"v", Kw::Hidden}, {"caps", Kw::Caps},
        {"scaps", Kw::SmallCaps}, {"super", Kw::Super}, {"sub", Kw::Sub},
        {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Dn},
        {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg},
        {"pard", Kw::Pard}, {"par", Kw::Par}, {"sect", Kw::Par}, {"page", Kw::Par},
        {"column", Kw::Par}, {"line", Kw::Line}, {"softline", Kw::Line}, {"lbr", Kw::Line},
        {"tab", Kw::Tab}, {"ql", Kw::Ql}, {"qr", Kw::Qr}, {"qc", Kw::Qc}, {"qj", Kw::Qj},
        {"qd", Kw::Qj}, {"li", Kw::Li}, {"ri", Kw::Ri}, {"lin", Kw::Lin}, {"rin", Kw::Rin},
        {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"sl", Kw::Sl},
        {"slmult", Kw::SlMult}, {"rtlpar", Kw::RtlPar}, {"ltrpar", Kw::LtrPar},
        {"intbl", Kw::InTbl}, {"tx", Kw::Tx}, {"tqr", Kw::Tqr}, {"tqc", Kw::Tqc},
        {"tqdec", Kw::Tqdec},
        {"bullet", Kw::Bullet}, {"emdash", Kw::EmDash}, {"endash", Kw::EnDash},
        {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote},
        {"rdblquote", Kw::RDblQuote}, {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace},
        {"qmspace", Kw::QmSpace}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"zwbo", Kw::Zwbo},
        {"ltrmark", Kw::LtrMark}, {"rtlmark", Kw::RtlMark}, {"u", Kw::U}, {"uc", Kw::Uc},
        {"bin", Kw::Bin},
        {"trowd", Kw::TRowD}, {"cellx", Kw::CellX}, {"cell", Kw::Cell}, {"row", Kw::Row},
        {"rtlrow", Kw::RtlRow}, {"ltrrow", Kw::LtrRow}, {"trleft", Kw::TrLeft},
        {"trgaph", Kw::TrGaph}, {"clbrdrt", Kw::Border}, {"clbrdrb", Kw::Border},
        {"clbrdrl", Kw::Border}, {"clbrdrr", Kw::Border}, {"trbrdrt", Kw::Border},
        {"trbrdrb", Kw::Border}, {"trbrdrl", Kw::Border}, {"trbrdrr", Kw::Border},
        {"trbrdrh", Kw::Border}, {"trbrdrv", Kw::Border}, {"nestcell", Kw::NestCell},
        {"nestrow", Kw::NestRow},
        {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"emfblip", Kw::EmfBlip},
        {"wmetafile", Kw::WMetafile}, {"pmmetafile", Kw::Metafile}, {"macpict", Kw::Metafile},
        {"dibitmap", Kw::DiBitmap}, {"wbitmap", Kw::WBitmap}, {"wbmbitspixel", Kw::WbmBitsPixel},
        {"wbmwidthbytes", Kw::WbmWidthBytes}, {"picw", Kw::PicW},
        {"pich", Kw::PicH}, {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal},
        {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY},
        {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
        {"pn", Kw::Pn}, {"pnlvlblt", Kw::PnBullet}, {"pnlvlbody", Kw::PnBody},
        {"pnlvlcont", Kw::PnCont}, {"pndec", Kw::PnDec}, {"pnucrm", Kw::PnUcRoman},
        {"pnlcrm", Kw::PnLcRoman}, {"pnucltr", Kw::PnUcLetter}, {"pnlcltr", Kw::PnLcLetter},
    };
    return table;
}
// clang-format on

int clampInt(qint64 v, int lo, int hi)
{
    return int(qBound(qint64(lo), v, qint64(hi)));
}

// One UTF-8 sequence at p; its length, or 0 when the bytes are not UTF-8 (then the byte is
// a character of the code page, as in files written by programs that knew nothing else).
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

int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSingleByteCodePage(int cp)
{
    return cp != 932 && cp != 936 && cp != 949 && cp != 950 && cp != 65001 && cp != 1200;
}

// A field instruction's HYPERLINK target: HYPERLINK "url" \l "place" \o "tip" ...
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

class Parser
{
public:
    Parser(QTextDocument *doc, const RtfReader::Options &options)
        : m_doc(doc), m_options(options), m_cursor(doc)
    {
        m_docCodePage = text::isCodePageSupported(options.defaultCodePage) ? options.defaultCodePage
                                                                           : text::kArabicCodePage;
        m_pixelsPerInch = options.pixelsPerInch;
        if (m_pixelsPerInch <= 0) {
            m_pixelsPerInch = 96;
            if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
                if (const QScreen *screen = QGuiApplication::primaryScreen())
                    m_pixelsPerInch = screen->logicalDotsPerInchY();
            }
        }
        m_fallback = installedFamily(options.fallbackFamily);
        if (m_fallback.isEmpty())
            m_fallback = defaultPersianFamily();
    }

    // Returns whether groups were left open.
    bool run(const uchar *p, const uchar *end)
    {
        m_end = end;
        bool closed = false;
        while (p < end) {
            const uchar c = *p;
            if (c == '{') {
                ++p;
                flushPending();
                m_ucSkip = 0;
                m_starPending = false;
                pushGroup();
            } else if (c == '}') {
                ++p;
                flushPending();
                m_ucSkip = 0;
                m_starPending = false;
                if (!popGroup()) {
                    closed = true;
                    break;
                }
            } else if (c == '\\') {
                p = control(p + 1);
            } else if (c == '\r' || c == '\n') {
                ++p;
            } else if (m_ucSkip > 0) {
                --m_ucSkip;
                char32_t cp;
                const int len = c >= 0x80 ? decodeUtf8(p, end, cp) : 1;
                p += len ? len : 1;
            } else {
                p = text(p);
            }
        }
        flushPending();
        const bool truncated = !closed;
        // Close what was left open so pictures and tables still end properly.
        while (!m_stack.empty() || m_overflow > 0)
            popGroup();
        flushRun();
        applyBlockFormat();
        return truncated;
    }

private:
    // ----- groups -----

    void pushGroup()
    {
        if (int(m_stack.size()) >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_state);
        m_state.ownsPicture = false;
    }

    // False when the outermost group closed.
    bool popGroup()
    {
        if (m_overflow > 0) {
            --m_overflow;
            return true;
        }
        if (m_stack.empty())
            return false;
        const GroupState closing = m_state;
        m_state = m_stack.back();
        m_stack.pop_back();
        m_charDirty = true;
        if (closing.dest == Dest::Numbering && closing.dest != m_state.dest)
            m_state.para.list = m_pnStyle; // the paragraph around {\*\pn ...} is the item
        if (closing.dest == Dest::FontTable)
            commitFont();
        if (closing.ownsPicture)
            finishPicture();
        return !m_stack.empty();
    }

    // ----- input -----

    const uchar *control(const uchar *p)
    {
        if (p >= m_end)
            return p;
        const uchar c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const uchar *start = p;
            while (p < m_end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
                ++p;
            const std::string_view word(reinterpret_cast<const char *>(start),
                                        size_t(qMin<qptrdiff>(p - start, kMaxWordLength)));
            bool hasParam = false;
            bool negative = false;
            qint64 value = 0;
            if (p < m_end && *p == '-' && p + 1 < m_end && p[1] >= '0' && p[1] <= '9') {
                negative = true;
                ++p;
            }
            while (p < m_end && *p >= '0' && *p <= '9') {
                hasParam = true;
                if (value <= kMaxNumber)
                    value = value * 10 + (*p - '0');
                ++p;
            }
            if (p < m_end && *p == ' ')
                ++p;
            value = qMin(value, kMaxNumber);
            const int param = int(negative ? -value : value);
            if (m_ucSkip > 0) {
                --m_ucSkip;
                if (word == "bin" && hasParam)
                    p = skipBinary(p, param, false);
                return p;
            }
            return word_(word, hasParam, param, p);
        }
        if (c == '\'') {
            ++p;
            int v = 0;
            int digits = 0;
            while (digits < 2 && p < m_end && hexValue(*p) >= 0) {
                v = v * 16 + hexValue(*p++);
                ++digits;
            }
            if (m_ucSkip > 0) {
                --m_ucSkip;
                return p;
            }
            if (Q_UNLIKELY(m_pendingHigh)) {
                m_pendingHigh = 0;
                character(0xFFFD);
            }
            if (digits == 2)
                byte(uchar(v));
            return p;
        }
        ++p;
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return p;
        }
        symbol(c);
        return p;
    }

    const uchar *text(const uchar *p)
    {
        switch (m_state.dest) {
        case Dest::Skip:
            while (p < m_end && *p != '\\' && *p != '{' && *p != '}')
                ++p;
            return p;
        case Dest::Picture:
            return pictureHex(p);
        case Dest::Text:
            if (m_pendingHigh == 0 && m_dbcs.isEmpty() && !m_charDirty && !m_curHidden &&
                m_curSymbol == SymbolFont::None && contextReady() && !m_runPropsStale) {
                const uchar *next = fastText(p);
                if (next != p)
                    return next;
            }
            break;
        default:
            break;
        }
        flushPending();
        const uchar c = *p;
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t')
                character(c);
            return p + 1;
        }
        char32_t cp;
        const int len = decodeUtf8(p, m_end, cp);
        if (len) {
            character(cp);
            return p + len;
        }
        byte(c);
        return p + 1;
    }

    // Plain text in the current format: the bulk of every document.
    const uchar *fastText(const uchar *p)
    {
        while (p < m_end) {
            const uchar c = *p;
            if (c < 0x80) {
                if (c < 0x20 || c == '\\' || c == '{' || c == '}') {
                    if (c != '\t')
                        break;
                }
                m_run.append(QChar(c));
                ++p;
                continue;
            }
            char32_t cp;
            const int len = decodeUtf8(p, m_end, cp);
            if (!len || isStructural(cp))
                break;
            appendCodePoint(cp);
            p += len;
        }
        return p;
    }

    const uchar *pictureHex(const uchar *p)
    {
        Picture &pic = m_picture;
        while (p < m_end && *p != '\\' && *p != '{' && *p != '}') {
            const int v = hexValue(*p++);
            if (v < 0 || pic.overflow)
                continue;
            if (pic.pendingNibble < 0) {
                pic.pendingNibble = v;
            } else {
                if (pic.data.size() >= kMaxPictureBytes) {
                    pic.overflow = true;
                    continue;
                }
                pic.data.append(char(pic.pendingNibble << 4 | v));
                pic.pendingNibble = -1;
            }
        }
        return p;
    }

    const uchar *skipBinary(const uchar *p, int count, bool keepForPicture)
    {
        const qsizetype n = qMin<qsizetype>(qMax(count, 0), m_end - p);
        if (keepForPicture && !m_picture.overflow) {
            if (m_picture.data.size() + n > kMaxPictureBytes)
                m_picture.overflow = true;
            else
                m_picture.data.append(reinterpret_cast<const char *>(p), n);
        }
        return p + n;
    }

    void symbol(uchar c)
    {
        flushPending();
        switch (c) {
        case '\\':
        case '{':
        case '}':
            character(c);
            break;
        case '~':
            character(0x00A0);
            break;
        case '-':
            character(0x00AD);
            break;
        case '_':
            character(0x2011);
            break;
        case '\r':
        case '\n':
            if (m_state.dest == Dest::Text)
                paragraph();
            break;
        case '*':
            m_starPending = true;
            break;
        default:
            break; // \| \: and unknown symbols
        }
    }

    const uchar *word_(std::string_view word, bool hasParam, int param, const uchar *p)
    {
        if (Q_UNLIKELY(!m_dbcs.isEmpty()))
            flushDbcs();
        if (Q_UNLIKELY(m_pendingHigh) && word != "u") {
            m_pendingHigh = 0;
            character(0xFFFD);
        }
        if (m_state.dest == Dest::Skip) {
            if (word == "bin" && hasParam)
                return skipBinary(p, param, false);
            return p;
        }
        const auto &table = keywords();
        const auto it = table.find(word);
        const bool star = m_starPending;
        m_starPending = false;
        if (it == table.end()) {
            if (star)
                m_state.dest = Dest::Skip;
            return p;
        }
        const Kw kw = it->second;
        if (star && kw != Kw::FldInst && kw != Kw::ShpPict && kw != Kw::Pn) {
            m_state.dest = Dest::Skip;
            return p;
        }
        if (m_state.dest == Dest::Picture)
            return pictureWord(kw, hasParam, param, p);
        if (m_state.dest == Dest::FontTable)
            return fontTableWord(kw, hasParam, param, p);
        if (m_state.dest == Dest::Numbering) {
            numberingWord(kw);
            return p;
        }
        if (kw == Kw::Pn) {
            m_state.dest = Dest::Numbering;
            m_pnStyle = quint8(-QTextListFormat::ListDecimal);
            return p;
        }
        if (m_state.dest == Dest::ColorTable) {
            colorWord(kw, param);
            return p;
        }
        const bool on = !hasParam || param != 0;
        CharProps &ch = m_state.ch;
        ParaProps &pp = m_state.para;
        switch (kw) {
        case Kw::Rtf:
            break;
        case Kw::FontTable:
            m_state.dest = Dest::FontTable;
            break;
        case Kw::ColorTable:
            m_state.dest = Dest::ColorTable;
            m_colorHas = false;
            m_red = m_green = m_blue = 0;
            break;
        case Kw::SkipDest:
        case Kw::NonShpPict:
        case Kw::ObjData:
            m_state.dest = Dest::Skip;
            break;
        case Kw::Pict:
            if (m_state.dest == Dest::Text) {
                m_state.dest = Dest::Picture;
                m_state.ownsPicture = true;
                m_picture = Picture();
            } else {
                m_state.dest = Dest::Skip;
            }
            break;
        case Kw::ShpPict:
        case Kw::Object:
        case Kw::Result:
            break; // their content is read as it comes
        case Kw::Field:
            if (m_fields.size() < 100000) {
                m_state.field = int(m_fields.size());
                m_fields.emplace_back();
            }
            break;
        case Kw::FldInst:
            if (m_state.field >= 0 && m_state.dest != Dest::FieldInstruction) {
                m_state.dest = Dest::FieldInstruction;
                m_state.inInstruction = true;
            } else if (m_state.field < 0) {
                m_state.dest = Dest::Skip;
            }
            break;
        case Kw::FldRslt:
            if (m_state.inInstruction)
                break; // a nested field's result stays part of the outer instruction
            if (m_state.field >= 0) {
                const int link = fieldLink(m_state.field);
                if (link >= 0) {
                    ch.link = link;
                    m_charDirty = true;
                }
            }
            break;
        case Kw::Ansi:
            break; // the code page stays 1256 unless \ansicpg names another
        case Kw::Mac:
            m_docCodePage = 10000;
            break;
        case Kw::Pc:
            m_docCodePage = 437;
            break;
        case Kw::Pca:
            m_docCodePage = 850;
            break;
        case Kw::AnsiCpg:
            if (text::isCodePageSupported(param))
                m_docCodePage = param;
            break;
        case Kw::Deff:
            m_defaultFont = param;
            m_charDirty = true;
            break;
        case Kw::Plain: {
            const int link = ch.link;
            ch = CharProps();
            ch.link = link;
            m_charDirty = true;
            break;
        }
        case Kw::F:
            ch.font = param;
            m_charDirty = true;
            break;
        case Kw::Fs:
            ch.halfPoints = param > 0 ? qMin(param, 3276) : kDefaultHalfPoints;
            m_charDirty = true;
            break;
        case Kw::Cf:
            ch.fg = qMax(param, 0);
            m_charDirty = true;
            break;
        case Kw::Cb:
            ch.bg = qMax(param, 0);
            m_charDirty = true;
            break;
        case Kw::Highlight:
            ch.highlight = qMax(param, 0);
            m_charDirty = true;
            break;
        case Kw::B:
            ch.bold = on;
            m_charDirty = true;
            break;
        case Kw::I:
            ch.italic = on;
            m_charDirty = true;
            break;
        case Kw::Ul:
            ch.underline = on ? Underline::Single : Underline::None;
            m_charDirty = true;
            break;
        case Kw::UlDotted:
            ch.underline = on ? Underline::Dotted : Underline::None;
            m_charDirty = true;
            break;
        case Kw::UlDash:
            ch.underline = on ? Underline::Dash : Underline::None;
            m_charDirty = true;
            break;
        case Kw::UlDouble:
            ch.underline = on ? Underline::Double : Underline::None;
            m_charDirty = true;
            break;
        case Kw::UlWave:
            ch.underline = on ? Underline::Wave : Underline::None;
            m_charDirty = true;
            break;
        case Kw::UlNone:
            ch.underline = Underline::None;
            m_charDirty = true;
            break;
        case Kw::Strike:
            ch.strike = on;
            m_charDirty = true;
            break;
        case Kw::Hidden:
            ch.hidden = on;
            m_charDirty = true;
            break;
        case Kw::Caps:
            ch.caps = on;
            m_charDirty = true;
            break;
        case Kw::SmallCaps:
            ch.smallCaps = on;
            m_charDirty = true;
            break;
        case Kw::Super:
            ch.vertical = on ? 1 : 0;
            m_charDirty = true;
            break;
        case Kw::Sub:
            ch.vertical = on ? 2 : 0;
            m_charDirty = true;
            break;
        case Kw::NoSuperSub:
            ch.vertical = 0;
            m_charDirty = true;
            break;
        case Kw::Up:
            ch.vertical = (!hasParam || param > 0) ? 1 : 0;
            m_charDirty = true;
            break;
        case Kw::Dn:
            ch.vertical = (!hasParam || param > 0) ? 2 : 0;
            m_charDirty = true;
            break;
        case Kw::FCharset:
        case Kw::Cpg:
            break;
        case Kw::Pard:
            pp = ParaProps();
            break;
        case Kw::Par:
            if (m_state.dest == Dest::Text)
                paragraph();
            break;
        case Kw::Line:
            character(0x2028);
            break;
        case Kw::Tab:
            character('\t');
            break;
        case Kw::Ql:
            pp.align = 1;
            break;
        case Kw::Qr:
            pp.align = 2;
            break;
        case Kw::Qc:
            pp.align = 3;
            break;
        case Kw::Qj:
            pp.align = 4;
            break;
        case Kw::Li:
            pp.li = clampInt(param, -kMaxTwips, kMaxTwips);
            break;
        case Kw::Ri:
            pp.ri = clampInt(param, -kMaxTwips, kMaxTwips);
            break;
        case Kw::Lin:
            pp.lin = clampInt(param, -kMaxTwips, kMaxTwips);
            break;
        case Kw::Rin:
            pp.rin = clampInt(param, -kMaxTwips, kMaxTwips);
            break;
        case Kw::Fi:
            pp.fi = clampInt(param, -kMaxTwips, kMaxTwips);
            break;
        case Kw::Sb:
            pp.sb = clampInt(param, 0, kMaxTwips);
            break;
        case Kw::Sa:
            pp.sa = clampInt(param, 0, kMaxTwips);
            break;
        case Kw::Sl:
            pp.sl = clampInt(param, -kMaxTwips, kMaxTwips);
            break;
        case Kw::SlMult:
            pp.slMult = on;
            break;
        case Kw::RtlPar:
            pp.dir = 2;
            break;
        case Kw::LtrPar:
            pp.dir = 1;
            break;
        case Kw::InTbl:
            pp.inTable = on;
            break;
        case Kw::Tx:
            if (pp.tabCount < kMaxTabStops)
                pp.tabs[pp.tabCount++] = clampInt(param, 0, kMaxTwips) | m_tabKind << 20;
            m_tabKind = 0;
            break;
        case Kw::Tqr:
            m_tabKind = 1;
            break;
        case Kw::Tqc:
            m_tabKind = 2;
            break;
        case Kw::Tqdec:
            m_tabKind = 3;
            break;
        case Kw::Bullet:
            character(0x2022);
            break;
        case Kw::EmDash:
            character(0x2014);
            break;
        case Kw::EnDash:
            character(0x2013);
            break;
        case Kw::LQuote:
            character(0x2018);
            break;
        case Kw::RQuote:
            character(0x2019);
            break;
        case Kw::LDblQuote:
            character(0x201C);
            break;
        case Kw::RDblQuote:
            character(0x201D);
            break;
        case Kw::EmSpace:
            character(0x2003);
            break;
        case Kw::EnSpace:
            character(0x2002);
            break;
        case Kw::QmSpace:
            character(0x2005);
            break;
        case Kw::Zwj:
            character(0x200D);
            break;
        case Kw::Zwnj:
            character(0x200C);
            break;
        case Kw::Zwbo:
            character(0x200B);
            break;
        case Kw::LtrMark:
            character(0x200E);
            break;
        case Kw::RtlMark:
            character(0x200F);
            break;
        case Kw::U: {
            int v = param;
            if (v < 0)
                v += 65536;
            unicodeUnit(char16_t(qBound(0, v, 0xFFFF)));
            m_ucSkip = m_state.uc;
            break;
        }
        case Kw::Uc:
            m_state.uc = quint8(qBound(0, param, kMaxUnicodeSkip));
            break;
        case Kw::Bin:
            return skipBinary(p, hasParam ? param : 0, false);
        case Kw::TRowD:
            m_rowDef = RowDef();
            break;
        case Kw::CellX:
            if (m_rowDef.count < kMaxColumns)
                m_rowDef.cellx[m_rowDef.count++] = clampInt(param, -kMaxTwips, kMaxTwips);
            break;
        case Kw::TrLeft:
            m_rowDef.left = clampInt(param, -kMaxTwips, kMaxTwips);
            break;
        case Kw::TrGaph:
            m_rowDef.gap = clampInt(param, 0, kMaxTwips);
            break;
        case Kw::RtlRow:
            m_rowDef.dir = 2;
            break;
        case Kw::LtrRow:
            m_rowDef.dir = 1;
            break;
        case Kw::Border:
            m_rowDef.borders = true;
            break;
        case Kw::Cell:
            if (m_state.dest == Dest::Text)
                cell();
            break;
        case Kw::Row:
            if (m_state.dest == Dest::Text)
                row();
            break;
        case Kw::NestCell:
            character('\t'); // nested tables are read flat into their cell
            break;
        case Kw::NestRow:
            character(0x2028);
            break;
        default:
            break;
        }
        return p;
    }

    const uchar *pictureWord(Kw kw, bool hasParam, int param, const uchar *p)
    {
        Picture &pic = m_picture;
        switch (kw) {
        case Kw::PngBlip:
            pic.kind = Picture::Png;
            break;
        case Kw::JpegBlip:
            pic.kind = Picture::Jpeg;
            break;
        case Kw::Metafile:
            pic.kind = Picture::Metafile;
            break;
        case Kw::WMetafile:
            pic.kind = Picture::Wmf;
            break;
        case Kw::EmfBlip:
            pic.kind = Picture::Emf;
            break;
        case Kw::DiBitmap:
            pic.kind = Picture::Dib;
            break;
        case Kw::WBitmap:
            pic.kind = Picture::Ddb;
            break;
        case Kw::WbmBitsPixel:
            pic.bitsPixel = param;
            break;
        case Kw::WbmWidthBytes:
            pic.widthBytes = qMax(param, 0);
            break;
        case Kw::PicW:
            pic.picw = qMax(param, 0);
            break;
        case Kw::PicH:
            pic.pich = qMax(param, 0);
            break;
        case Kw::PicWGoal:
            pic.goalW = qMax(param, 0);
            break;
        case Kw::PicHGoal:
            pic.goalH = qMax(param, 0);
            break;
        case Kw::PicScaleX:
            pic.scaleX = qBound(1, param, 10000);
            break;
        case Kw::PicScaleY:
            pic.scaleY = qBound(1, param, 10000);
            break;
        case Kw::Bin:
            return skipBinary(p, hasParam ? param : 0, true);
        default:
            break;
        }
        return p;
    }

    const uchar *fontTableWord(Kw kw, bool hasParam, int param, const uchar *p)
    {
        switch (kw) {
        case Kw::F:
            commitFont();
            m_pendingFont = param;
            m_pendingFace.clear();
            m_pendingCharset = -1;
            m_pendingCpg = 0;
            break;
        case Kw::FCharset:
            m_pendingCharset = param;
            break;
        case Kw::Cpg:
            m_pendingCpg = param;
            break;
        case Kw::SkipDest:
        case Kw::Pict:
        case Kw::NonShpPict:
            m_state.dest = Dest::Skip;
            break;
        case Kw::Bin:
            return skipBinary(p, hasParam ? param : 0, false);
        case Kw::U:
            // A Unicode face name.
            if (m_pendingFont != kUnset)
                m_pendingFace += QChar(char16_t(param < 0 ? param + 65536 : param));
            m_ucSkip = m_state.uc;
            break;
        default:
            break;
        }
        return p;
    }

    void numberingWord(Kw kw)
    {
        switch (kw) {
        case Kw::PnBullet:
            m_pnStyle = quint8(-QTextListFormat::ListDisc);
            break;
        case Kw::PnBody:
        case Kw::PnCont:
        case Kw::PnDec:
            if (m_pnStyle != quint8(-QTextListFormat::ListDisc) || kw == Kw::PnDec)
                m_pnStyle = quint8(-QTextListFormat::ListDecimal);
            break;
        case Kw::PnUcRoman:
            m_pnStyle = quint8(-QTextListFormat::ListUpperRoman);
            break;
        case Kw::PnLcRoman:
            m_pnStyle = quint8(-QTextListFormat::ListLowerRoman);
            break;
        case Kw::PnUcLetter:
            m_pnStyle = quint8(-QTextListFormat::ListUpperAlpha);
            break;
        case Kw::PnLcLetter:
            m_pnStyle = quint8(-QTextListFormat::ListLowerAlpha);
            break;
        case Kw::SkipDest:
            m_state.dest = Dest::Skip; // \pntxta, \pntxtb: the marker's own text
            break;
        default:
            break;
        }
    }

    void colorWord(Kw kw, int param)
    {
        const int v = qBound(0, param, 255);
        switch (kw) {
        case Kw::Red:
            m_red = v;
            m_colorHas = true;
            break;
        case Kw::Green:
            m_green = v;
            m_colorHas = true;
            break;
        case Kw::Blue:
            m_blue = v;
            m_colorHas = true;
            break;
        default:
            break;
        }
    }

    // ----- characters -----

    static bool isStructural(char32_t c)
    {
        return c == 0x2028 || c == 0x2029 || c == 0xFFFC || (c >= 0xFDD0 && c <= 0xFDEF) ||
               c == 0xFFFE || c == 0xFFFF;
    }

    // A character of the input: text, or the separator of a table.
    void character(char32_t c)
    {
        switch (m_state.dest) {
        case Dest::Text:
            textCharacter(c);
            break;
        case Dest::FontTable:
            if (c == ';') {
                commitFont();
            } else if (m_pendingFont != kUnset) {
                appendTo(m_pendingFace, c);
            }
            break;
        case Dest::ColorTable:
            if (c == ';') {
                if (int(m_colors.size()) < kMaxColors)
                    m_colors.push_back(m_colorHas ? QColor(m_red, m_green, m_blue) : QColor());
                m_colorHas = false;
                m_red = m_green = m_blue = 0;
            }
            break;
        case Dest::FieldInstruction:
            if (m_state.field >= 0) {
                QString &ins = m_fields[size_t(m_state.field)].instruction;
                if (ins.size() < kMaxFieldInstruction)
                    appendTo(ins, c);
            }
            break;
        case Dest::Picture:
        case Dest::Skip:
        case Dest::Numbering:
            break;
        }
    }

    // A byte of the current code page (\'hh, or a byte that is not UTF-8).
    void byte(uchar b)
    {
        switch (m_state.dest) {
        case Dest::Text:
            if (m_charDirty)
                refreshChar();
            if (m_curSymbol != SymbolFont::None) {
                textCharacter(b);
                return;
            }
            if (!isSingleByteCodePage(m_curCodePage)) {
                if (!m_dbcs.isEmpty() && m_dbcsCodePage != m_curCodePage)
                    flushDbcs();
                m_dbcsCodePage = m_curCodePage;
                m_dbcs.append(char(b));
                return;
            }
            textCharacter(decodeByte(b, m_curCodePage));
            break;
        case Dest::FontTable: {
            int cp = m_pendingCpg;
            if (!cp && m_pendingCharset > 2)
                cp = text::codePageOfCharset(m_pendingCharset);
            if (!cp || !isSingleByteCodePage(cp))
                cp = m_docCodePage;
            character(decodeByte(b, cp));
            break;
        }
        case Dest::FieldInstruction:
            if (m_charDirty)
                refreshChar();
            character(isSingleByteCodePage(m_curCodePage) ? decodeByte(b, m_curCodePage)
                                                          : char32_t(b));
            break;
        default:
            break;
        }
    }

    char16_t decodeByte(uchar b, int codePage)
    {
        if (b < 0x80)
            return b;
        if (codePage != m_tableCodePage) {
            m_tableCodePage = codePage;
            auto it = m_byteTables.find(codePage);
            if (it == m_byteTables.end()) {
                std::array<char16_t, 128> table{};
                for (int i = 0; i < 128; ++i) {
                    const char byteValue = char(0x80 + i);
                    const QString s = text::decode(QByteArrayView(&byteValue, 1), codePage);
                    table[size_t(i)] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
                }
                if (m_options.persianLetters && codePage == text::kArabicCodePage) {
                    table[0xED - 0x80] = 0x06CC; // yeh
                    table[0xDF - 0x80] = 0x06A9; // kaf
                }
                it = m_byteTables.insert(codePage, table);
            }
            m_byteTable = it.value();
        }
        return m_byteTable[b - 0x80];
    }

    void unicodeUnit(char16_t u)
    {
        if (QChar::isHighSurrogate(u)) {
            if (m_pendingHigh)
                character(0xFFFD);
            m_pendingHigh = u;
            return;
        }
        if (QChar::isLowSurrogate(u)) {
            if (m_pendingHigh) {
                const char32_t cp = QChar::surrogateToUcs4(m_pendingHigh, u);
                m_pendingHigh = 0;
                character(cp);
            } else {
                character(0xFFFD);
            }
            return;
        }
        if (m_pendingHigh) {
            m_pendingHigh = 0;
            character(0xFFFD);
        }
        character(u);
    }

    void flushPending()
    {
        if (Q_UNLIKELY(m_pendingHigh)) {
            m_pendingHigh = 0;
            character(0xFFFD);
        }
        if (Q_UNLIKELY(!m_dbcs.isEmpty()))
            flushDbcs();
    }

    void flushDbcs()
    {
        const QString s = text::decode(m_dbcs, m_dbcsCodePage);
        m_dbcs.clear();
        for (qsizetype i = 0; i < s.size(); ++i) {
            char32_t c = s.at(i).unicode();
            if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
                ++i;
            }
            textCharacter(c);
        }
    }

    static void appendTo(QString &s, char32_t c)
    {
        if (c > 0xFFFF) {
            s.append(QChar::highSurrogate(c));
            s.append(QChar::lowSurrogate(c));
        } else {
            s.append(QChar(char16_t(c)));
        }
    }

    void appendCodePoint(char32_t c) { appendTo(m_run, c); }

    void refreshChar()
    {
        m_charDirty = false;
        m_runPropsStale = true;
        const FontEntry &font = fontOf(m_state.ch.font);
        m_curHidden = m_state.ch.hidden;
        m_curSymbol = font.symbol;
        m_curCodePage = font.effectiveCodePage;
    }

    void textCharacter(char32_t c)
    {
        if (m_charDirty)
            refreshChar();
        if (m_curHidden)
            return;
        if (m_curSymbol != SymbolFont::None) {
            c = symbolToUnicode(m_curSymbol, c);
            if (!c)
                return;
        }
        if (c < 0x20 && c != '\t')
            return;
        if (c == 0x2029) {
            paragraph();
            return;
        }
        if (c == 0xFFFC)
            c = 0xFFFD; // the object mark belongs to pictures
        else if ((c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF)
            return; // reserved for the document's own structure
        if (!contextReady())
            ensureContext();
        if (m_runPropsStale) {
            if (!(m_state.ch == m_runProps)) {
                flushRun();
                m_runProps = m_state.ch;
            }
            m_runPropsStale = false;
        }
        appendCodePoint(c);
    }

    // ----- fonts, colours, fields -----

    void commitFont()
    {
        if (m_pendingFont == kUnset)
            return;
        FontEntry entry;
        entry.face = m_pendingFace.trimmed();
        entry.charset = m_pendingCharset;
        entry.codePage = m_pendingCpg;
        m_fonts.insert(m_pendingFont, entry);
        m_pendingFont = kUnset;
        m_pendingFace.clear();
        m_charDirty = true;
        m_fontCacheNumber = kUnset;
    }

    const FontEntry &fontOf(int number)
    {
        if (number < 0)
            number = m_defaultFont;
        if (number == m_fontCacheNumber && m_fontCache)
            return *m_fontCache;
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
            if (!cp || !text::isCodePageSupported(cp))
                cp = m_docCodePage;
            f.effectiveCodePage = cp;
            if (f.symbol == SymbolFont::Symbol || f.symbol == SymbolFont::Wingdings)
                f.families = familiesFor(QString(), m_fallback); // mapped to real characters
            else
                f.families = familiesFor(f.face, m_fallback);
        }
        m_fontCacheNumber = number;
        m_fontCache = &f;
        return f;
    }

    int fieldLink(int index)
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

    QColor color(int index) const
    {
        if (index <= 0 || index >= int(m_colors.size()))
            return {};
        return m_colors[size_t(index)];
    }

    qreal px(int twips) const { return twips * m_pixelsPerInch / 1440.0; }

    const QTextCharFormat &charFormat(const CharProps &p)
    {
        auto it = m_charFormats.constFind(p);
        if (it != m_charFormats.constEnd())
            return it.value();
        QTextCharFormat f;
        const FontEntry &font = fontOf(p.font);
        if (!font.families.isEmpty())
            f.setFontFamilies(font.families);
        f.setFontPointSize(p.halfPoints / 2.0);
        f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(p.italic);
        f.setFontStrikeOut(p.strike);
        switch (p.underline) {
        case Underline::None:
            f.setUnderlineStyle(QTextCharFormat::NoUnderline);
            break;
        case Underline::Single:
        case Underline::Double:
            f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            break;
        case Underline::Dotted:
            f.setUnderlineStyle(QTextCharFormat::DotLine);
            break;
        case Underline::Dash:
            f.setUnderlineStyle(QTextCharFormat::DashUnderline);
            break;
        case Underline::Wave:
            f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            break;
        }
        if (p.vertical == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (p.vertical == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (p.caps)
            f.setFontCapitalization(QFont::AllUppercase);
        else if (p.smallCaps)
            f.setFontCapitalization(QFont::SmallCaps);
        QColor fg = color(p.fg);
        const QColor bg = p.highlight > 0 ? color(p.highlight) : color(p.bg);
        if (p.link >= 0 && p.link < int(m_links.size())) {
            f.setAnchor(true);
            f.setAnchorHref(m_links[size_t(p.link)]);
            if (!fg.isValid())
                fg = QColor(0, 0, 255);
            if (p.underline == Underline::None)
                f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        }
        if (fg.isValid())
            f.setForeground(fg);
        if (bg.isValid())
            f.setBackground(bg);
        return m_charFormats.insert(p, f).value();
    }

    const QTextBlockFormat &blockFormat(const ParaProps &pp)
    {
        auto it = m_blockFormats.constFind(pp);
        if (it != m_blockFormats.constEnd())
            return it.value();
        QTextBlockFormat f;
        Qt::LayoutDirection dir = m_options.baseDirection;
        if (pp.dir == 1)
            dir = Qt::LeftToRight;
        else if (pp.dir == 2)
            dir = Qt::RightToLeft;
        if (dir != Qt::LayoutDirectionAuto)
            f.setLayoutDirection(dir);
        // RTF alignment is physical: \qr is the right edge in either direction.
        switch (pp.align) {
        case 1:
            f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            break;
        case 2:
            f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            break;
        case 3:
            f.setAlignment(Qt::AlignHCenter);
            break;
        case 4:
            f.setAlignment(Qt::AlignJustify);
            break;
        default:
            break;
        }
        int left = pp.li;
        int right = pp.ri;
        const bool rtl = dir == Qt::RightToLeft;
        if (pp.lin != kUnset)
            (rtl ? right : left) = pp.lin;
        if (pp.rin != kUnset)
            (rtl ? left : right) = pp.rin;
        int indent = pp.fi;
        if (pp.list) {
            int &start = rtl ? right : left;
            start = qMax(0, start + qMin(indent, 0) - 600); // the list's own indent is 40 px
            indent = 0;
        }
        if (left)
            f.setLeftMargin(px(left));
        if (right)
            f.setRightMargin(px(right));
        if (indent)
            f.setTextIndent(px(indent));
        if (pp.sb)
            f.setTopMargin(px(pp.sb));
        if (pp.sa)
            f.setBottomMargin(px(pp.sa));
        if (pp.sl > 0 && pp.slMult)
            f.setLineHeight(qBound(10.0, pp.sl * 100.0 / 240.0, 1000.0),
                            QTextBlockFormat::ProportionalHeight);
        else if (pp.sl > 0)
            f.setLineHeight(px(pp.sl), QTextBlockFormat::MinimumHeight);
        else if (pp.sl < 0)
            f.setLineHeight(px(-pp.sl), QTextBlockFormat::FixedHeight);
        if (pp.tabCount) {
            QList<QTextOption::Tab> tabs;
            tabs.reserve(pp.tabCount);
            for (int k = 0; k < pp.tabCount; ++k) {
                const int v = pp.tabs[size_t(k)];
                static constexpr QTextOption::TabType kinds[] = {
                    QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                    QTextOption::DelimiterTab};
                const QTextOption::TabType kind = kinds[(v >> 20) & 3];
                tabs.append(
                    QTextOption::Tab(px(v & 0xFFFFF), kind,
                                     kind == QTextOption::DelimiterTab ? QChar(u'.') : QChar()));
            }
            f.setTabPositions(tabs);
        }
        return m_blockFormats.insert(pp, f).value();
    }

    // ----- building the document -----

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        m_cursor.insertText(m_run, charFormat(m_runProps));
        m_run.clear();
    }

    bool contextReady() const
    {
        return m_state.para.inTable == (m_table != nullptr) && !m_rowEnded && !m_cellEnded;
    }

    // Enters, moves within or leaves a table before content is added.
    void ensureContext()
    {
        if (contextReady())
            return;
        flushRun();
        if (!m_state.para.inTable) {
            if (m_table)
                leaveTable();
            return;
        }
        if (!m_table) {
            startTable();
            return;
        }
        if (m_rowEnded) {
            m_rowEnded = false;
            m_cellEnded = false;
            if (m_row + 1 >= kMaxRowsPerTable) {
                leaveTable();
                startTable();
                return;
            }
            m_table->appendRows(1);
            ++m_row;
            m_col = 0;
            m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
            return;
        }
        if (m_cellEnded) {
            m_cellEnded = false;
            if (m_col + 1 >= m_table->columns()) {
                if (m_table->columns() >= kMaxColumns) {
                    appendCodePoint('\t'); // joins the last cell
                    return;
                }
                m_table->appendColumns(1);
            }
            ++m_col;
            m_cursor = m_table->cellAt(m_row, m_col).firstCursorPosition();
        }
    }

    void startTable()
    {
        QTextTableFormat tf;
        const int columns = qMax(1, m_rowDef.count);
        QList<QTextLength> widths;
        widths.reserve(columns);
        int previous = m_rowDef.left;
        for (int k = 0; k < m_rowDef.count; ++k) {
            const int w = m_rowDef.cellx[size_t(k)] - previous;
            previous = m_rowDef.cellx[size_t(k)];
            widths.append(w > 0 ? QTextLength(QTextLength::FixedLength, px(w))
                                : QTextLength(QTextLength::VariableLength, 0));
        }
        if (!widths.isEmpty())
            tf.setColumnWidthConstraints(widths);
        tf.setCellSpacing(0);
        tf.setCellPadding(m_rowDef.gap >= 0 ? px(m_rowDef.gap) : 2);
        tf.setBorder(m_rowDef.borders ? 1 : 0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderBrush(QColor(0, 0, 0));
        tf.setBorderCollapse(true);
        Qt::LayoutDirection dir = m_options.baseDirection;
        if (m_rowDef.dir == 1)
            dir = Qt::LeftToRight;
        else if (m_rowDef.dir == 2)
            dir = Qt::RightToLeft;
        if (dir != Qt::LayoutDirectionAuto)
            tf.setLayoutDirection(dir);
        if (m_rowDef.left > 0)
            tf.setLeftMargin(px(m_rowDef.left));
        m_table = m_cursor.insertTable(1, columns, tf);
        m_row = 0;
        m_col = 0;
        m_rowEnded = false;
        m_cellEnded = false;
        m_cursor = m_table->cellAt(0, 0).firstCursorPosition();
    }

    void leaveTable()
    {
        m_table = nullptr;
        m_rowEnded = false;
        m_cellEnded = false;
        m_cursor.movePosition(QTextCursor::End);
    }

    void cell()
    {
        if (m_charDirty)
            refreshChar();
        m_state.para.inTable = true; // \cell alone says the paragraph is in a table
        if (!m_table && m_cursor.atBlockStart())
            startTable(); // the text waiting since the paragraph began is the cell's
        ensureContext();
        flushRun();
        applyBlockFormat();
        m_cellEnded = true;
    }

    void row()
    {
        flushRun();
        if (!m_table)
            return;
        if (!m_rowEnded && !m_cellEnded)
            applyBlockFormat();
        m_rowEnded = true;
        m_cellEnded = false;
    }

    void applyBlockFormat()
    {
        m_cursor.setBlockFormat(blockFormat(m_state.para));
        const int style = m_state.para.list ? -int(qint8(m_state.para.list)) : 0;
        if (!style) {
            m_list = nullptr;
            return;
        }
        const QTextBlock block = m_cursor.block();
        // Consecutive items of one kind make one list, so numbers run on.
        if (m_list && m_listStyle == style && m_listBlock.isValid() &&
            m_listBlock.next() == block) {
            m_list->add(block);
        } else {
            QTextListFormat format;
            format.setStyle(QTextListFormat::Style(style));
            format.setIndent(1);
            m_list = m_cursor.createList(format);
            m_listStyle = style;
        }
        m_listBlock = block;
    }

    void paragraph()
    {
        if (m_charDirty)
            refreshChar();
        ensureContext();
        flushRun();
        applyBlockFormat();
        if (m_cursor.block().length() <= 1) // an empty paragraph is as high as its mark
            m_cursor.setBlockCharFormat(charFormat(m_state.ch));
        m_cursor.insertBlock();
    }

    void finishPicture()
    {
        if (m_state.dest != Dest::Text)
            return;
        if (m_charDirty)
            refreshChar();
        if (m_curHidden)
            return;
        Picture &pic = m_picture;
        QImage image;
        bool metafileBitmap = false;
        // Cut-off data is common in damaged files; the decoders would complain about each one.
        const bool complete =
            (pic.kind == Picture::Png && pic.data.startsWith("\x89PNG\r\n\x1a\n") &&
             pic.data.size() >= 20 && pic.data.sliced(pic.data.size() - 12).contains("IEND")) ||
            (pic.kind == Picture::Jpeg && pic.data.startsWith("\xff\xd8") &&
             pic.data.sliced(qMax<qsizetype>(0, pic.data.size() - 16)).contains("\xff\xd9"));
        if (complete) {
            QBuffer buffer(&pic.data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, pic.kind == Picture::Png ? "png" : "jpeg");
            const QSize size = reader.size();
            if (size.isValid() && qint64(size.width()) * size.height() <= kMaxPicturePixels)
                reader.read(&image);
        } else if (pic.kind == Picture::Dib) {
            image = imageFromPackedDib(pic.data, kMaxPicturePixels);
        } else if (pic.kind == Picture::Ddb) {
            image = imageFromDdb(pic.data, pic.picw, pic.pich, pic.bitsPixel, pic.widthBytes,
                                 kMaxPicturePixels);
        } else if (pic.kind == Picture::Wmf || pic.kind == Picture::Emf) {
            metafileBitmap = true;
            image = imageFromMetafile(pic.data, kMaxPicturePixels);
        }
        const qreal sx = pic.scaleX / 100.0;
        const qreal sy = pic.scaleY / 100.0;
        // The size on the page, else the picture's own size, per dimension.
        // A metafile's own size is in hundredths of a millimetre, whatever bitmap it carries.
        const bool metafile =
            pic.kind == Picture::Metafile || pic.kind == Picture::Wmf || pic.kind == Picture::Emf;
        auto natural = [&](int own, int imageSide) -> qreal {
            if (!image.isNull() && !(metafileBitmap && own > 0))
                return imageSide;
            if (metafile)
                return own * m_pixelsPerInch / 2540.0;
            return own;
        };
        qreal w = pic.goalW > 0 ? px(pic.goalW) : natural(pic.picw, image.width());
        qreal h = pic.goalH > 0 ? px(pic.goalH) : natural(pic.pich, image.height());
        w = qBound(1.0, w * sx, qreal(kMaxPictureSide));
        h = qBound(1.0, h * sy, qreal(kMaxPictureSide));

        QString name;
        if (!image.isNull()) {
            name = QStringLiteral("vd-rtf-image:%1").arg(++m_imageCount);
            m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
        } else {
            // Kinds the platform cannot draw keep their place as an empty box.
            name = QStringLiteral("vd-rtf-image:box");
            if (!m_boxAdded) {
                QImage box(1, 1, QImage::Format_ARGB32);
                box.fill(Qt::transparent);
                m_doc->addResource(QTextDocument::ImageResource, QUrl(name), box);
                m_boxAdded = true;
            }
        }
        ensureContext();
        flushRun();
        QTextImageFormat format;
        format.merge(charFormat(m_state.ch));
        format.setName(name);
        format.setWidth(w);
        format.setHeight(h);
        m_cursor.insertImage(format);
        pic = Picture();
    }

    QTextDocument *m_doc;
    const RtfReader::Options &m_options;
    QTextCursor m_cursor;
    const uchar *m_end = nullptr;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflow = 0;
    int m_ucSkip = 0;
    bool m_starPending = false;

    int m_docCodePage = text::kArabicCodePage;
    qreal m_pixelsPerInch = 96;
    QString m_fallback;
    int m_defaultFont = 0;

    // Font table.
    QHash<int, FontEntry> m_fonts;
    int m_pendingFont = kUnset;
    QString m_pendingFace;
    int m_pendingCharset = -1;
    int m_pendingCpg = 0;
    int m_fontCacheNumber = kUnset;
    const FontEntry *m_fontCache = nullptr;

    // Colour table.
    std::vector<QColor> m_colors; // index 0 is usually the empty "automatic" entry
    bool m_colorHas = false;
    int m_red = 0, m_green = 0, m_blue = 0;

    // Current character state derived from the font.
    bool m_charDirty = true;
    bool m_runPropsStale = true;
    bool m_curHidden = false;
    SymbolFont m_curSymbol = SymbolFont::None;
    int m_curCodePage = text::kArabicCodePage;

    // Code page decoding.
    QHash<int, std::array<char16_t, 128>> m_byteTables;
    std::array<char16_t, 128> m_byteTable{};
    int m_tableCodePage = 0;
    QByteArray m_dbcs;
    int m_dbcsCodePage = 0;
    char16_t m_pendingHigh = 0;

    // Text waiting for insertion in one format.
    QString m_run;
    CharProps m_runProps;
    QHash<CharProps, QTextCharFormat> m_charFormats;
    QHash<ParaProps, QTextBlockFormat> m_blockFormats;
    int m_tabKind = 0;

    // Fields and hyperlinks.
    std::vector<Field> m_fields;
    std::vector<QString> m_links;

    // Pictures.
    Picture m_picture;
    int m_imageCount = 0;
    bool m_boxAdded = false;

    // Tables.
    RowDef m_rowDef;
    QTextTable *m_table = nullptr;

    // Bullets and numbering.
    quint8 m_pnStyle = 0;
    QTextList *m_list = nullptr;
    int m_listStyle = 0;
    QTextBlock m_listBlock;
    int m_row = 0;
    int m_col = 0;
    bool m_rowEnded = false;
    bool m_cellEnded = false;
};

// Where the RTF starts, after white space and a byte-order mark; -1 when it is not RTF.
qsizetype rtfStart(QByteArrayView bytes)
{
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' ||
                                bytes[i] == '\n' || bytes[i] == '\0'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf") ? i : -1;
}

void loadPlainText(QByteArrayView bytes, QTextDocument *doc, const RtfReader::Options &options)
{
    QString textValue;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    textValue = utf8(bytes);
    if (utf8.hasError())
        textValue = text::decode(bytes, options.defaultCodePage);
    textValue.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    textValue.replace(u'\r', u'\n');
    if (options.persianLetters)
        textValue = text::persianLetters(std::move(textValue));
    for (QChar &c : textValue) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\n' && u != '\t') || u == 0xFFFC || (u >= 0xFDD0 && u <= 0xFDEF))
            c = QChar(u' ');
    }
    QTextCursor cursor(doc);
    QTextBlockFormat block;
    if (options.baseDirection != Qt::LayoutDirectionAuto)
        block.setLayoutDirection(options.baseDirection);
    cursor.setBlockFormat(block);
    QTextCharFormat format;
    const QStringList families = familiesFor(QString(), options.fallbackFamily);
    if (!families.isEmpty())
        format.setFontFamilies(families);
    cursor.insertText(textValue, format);
}

} // namespace

RtfReader::Result RtfReader::read(QByteArrayView rtf, QTextDocument *into, const Options &options)
{
    Result result;
    if (!into) {
        result.status = Status::Empty;
        result.message = QStringLiteral("no document to read into");
        return result;
    }
    const bool undo = into->isUndoRedoEnabled();
    into->setUndoRedoEnabled(false);
    into->clear();
    if (rtf.size() > kMaxInputBytes) {
        result.status = Status::TooLarge;
        result.message = QStringLiteral("the text is larger than %1 MB").arg(kMaxInputBytes >> 20);
        into->setUndoRedoEnabled(undo);
        return result;
    }
    if (rtf.trimmed().isEmpty()) {
        result.status = Status::Empty;
        result.message = QStringLiteral("the text is empty");
        into->setUndoRedoEnabled(undo);
        return result;
    }
    const qsizetype start = rtfStart(rtf);
    if (start < 0) {
        if (options.plainTextFallback) {
            loadPlainText(rtf, into, options);
        } else {
            result.status = Status::NotRtf;
            result.message = QStringLiteral("the text does not start with {\\rtf");
        }
        into->setUndoRedoEnabled(undo);
        return result;
    }
    {
        QTextCursor batch(into);
        batch.beginEditBlock();
        Parser parser(into, options);
        const auto *begin = reinterpret_cast<const uchar *>(rtf.data()) + start;
        result.truncated =
            parser.run(begin, reinterpret_cast<const uchar *>(rtf.data()) + rtf.size());
        batch.endEditBlock();
    }
    into->setUndoRedoEnabled(undo);
    return result;
}

RtfReader::Result RtfReader::read(const QString &rtf, QTextDocument *into, const Options &options)
{
    return read(QByteArrayView(rtf.toUtf8()), into, options);
}

RtfReader::Result RtfReader::readFile(const QString &path, QTextDocument *into,
                                      const Options &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (into)
            into->clear();
        Result result;
        result.status = Status::Unreadable;
        result.message = file.errorString();
        return result;
    }
    if (file.size() > kMaxInputBytes) {
        if (into)
            into->clear();
        Result result;
        result.status = Status::TooLarge;
        result.message = QStringLiteral("the file is larger than %1 MB").arg(kMaxInputBytes >> 20);
        return result;
    }
    const QByteArray bytes = file.readAll();
    return read(QByteArrayView(bytes), into, options);
}

} // namespace vd::richtext
