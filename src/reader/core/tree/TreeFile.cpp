#include "reader/core/tree/TreeFile.h"

#include "platform/text/CodePage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <expat.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::reader {

namespace {

constexpr qint64 kChunk = 1 << 16;

struct ParserDeleter
{
    void operator()(XML_ParserStruct *p) const { XML_ParserFree(p); }
};
using Parser = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

struct ReadState
{
    TreeFileVisitor *visitor = nullptr;
    XML_Parser parser = nullptr;
    int depth = 0;
    QString error;
};

void XMLCALL onStart(void *data, const XML_Char *, const XML_Char **attributes)
{
    auto *state = static_cast<ReadState *>(data);
    ++state->depth;
    if (state->depth == 1 || !state->error.isEmpty())
        return; // the document element itself is not a node
    TreeFileItem item;
    item.line = int(XML_GetCurrentLineNumber(state->parser));
    for (const XML_Char **a = attributes; a[0]; a += 2) {
        const char *name = a[0];
        const QByteArrayView value(a[1], qsizetype(std::strlen(a[1])));
        if (std::strcmp(name, "text") == 0)
            item.text = value;
        else if (std::strcmp(name, "imageIndex") == 0)
            item.imageIndex = value;
        else if (std::strcmp(name, "stateIndex") == 0)
            item.stateIndex = value;
        else if (std::strcmp(name, "SelectedIndex") == 0)
            item.SelectedIndex = value;
        else if (std::strcmp(name, "TagString") == 0)
            item.TagString = value;
        else if (std::strcmp(name, "TagString2") == 0)
            item.TagString2 = value;
        else if (std::strcmp(name, "TagInt64") == 0)
            item.TagInt64 = value;
    }
    // The visitor's own failures must not unwind through the C parser.
    try {
        state->error = state->visitor->beginItem(item);
    } catch (const std::exception &e) {
        state->error = QString::fromLocal8Bit(e.what());
    }
    if (!state->error.isEmpty())
        XML_StopParser(state->parser, XML_FALSE);
}

void XMLCALL onEnd(void *data, const XML_Char *)
{
    auto *state = static_cast<ReadState *>(data);
    if (state->depth-- > 1 && state->error.isEmpty())
        state->visitor->endItem();
}

// The encoding the file declares, when it is one that the parser does not read itself;
// empty for UTF-8 and UTF-16 (with or without a byte-order mark), US-ASCII and Latin-1.
QByteArray foreignEncoding(const QByteArray &head)
{
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") ||
        head.startsWith("\xFE\xFF") || (head.size() > 1 && (head[0] == 0 || head[1] == 0)))
        return {};
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["']([A-Za-z0-9._:\-]+)["'])"));
    const auto match = declaration.match(QString::fromLatin1(head));
    if (!match.hasMatch())
        return {};
    const QByteArray name = match.captured(1).toLatin1();
    const QByteArray lower = name.toLower();
    for (const char *native :
         {"utf-8", "utf8", "utf-16", "us-ascii", "ascii", "iso-8859-1", "latin1", "iso_8859-1"})
        if (lower == native)
            return {};
    return name;
}

// A decoder for a declared encoding: the name as given, else the Windows code page that
// names such as "cp1256", "x-cp1256" or "windows-1256" stand for.
std::optional<QStringDecoder> decoderFor(const QByteArray &name)
{
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        return decoder;
    static const QRegularExpression number(QStringLiteral("(\\d{3,5})$"));
    const auto match = number.match(QString::fromLatin1(name));
    if (match.hasMatch()) {
        const QByteArray known = text::codePageName(match.captured(1).toInt());
        if (!known.isEmpty()) {
            QStringDecoder byPage(known.constData());
            if (byPage.isValid())
                return byPage;
        }
    }
    return std::nullopt;
}

QString parserError(XML_Parser parser)
{
    return QStringLiteral("line %1: %2")
        .arg(XML_GetCurrentLineNumber(parser))
        .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))));
}

} // namespace

void readTreeFileWithExpat(const QString &path, TreeFileVisitor &visitor)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TreeFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));

    const QByteArray head = file.peek(1024);
    const QByteArray foreign = foreignEncoding(head);
    std::optional<QStringDecoder> decoder;
    if (!foreign.isEmpty()) {
        decoder = decoderFor(foreign);
        if (!decoder)
            throw TreeFileError(QStringLiteral("%1: unsupported encoding %2")
                                    .arg(path, QString::fromLatin1(foreign)));
    }

    // A transcoded file reaches the parser as UTF-8, which then overrides its declaration.
    Parser parser(XML_ParserCreate(decoder ? "UTF-8" : nullptr));
    if (!parser)
        throw TreeFileError(QStringLiteral("%1: out of memory").arg(path));
    ReadState state;
    state.visitor = &visitor;
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);

    for (;;) {
        XML_Status status;
        bool last = false;
        if (decoder) {
            const QByteArray bytes = file.read(kChunk);
            last = bytes.isEmpty();
            const QString decoded = (*decoder)(bytes);
            const QByteArray utf8 = decoded.toUtf8();
            status = XML_Parse(parser.get(), utf8.constData(), int(utf8.size()), last);
        } else {
            void *buffer = XML_GetBuffer(parser.get(), int(kChunk));
            if (!buffer)
                throw TreeFileError(QStringLiteral("%1: out of memory").arg(path));
            const qint64 got = file.read(static_cast<char *>(buffer), kChunk);
            if (got < 0)
                throw TreeFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
            last = got == 0;
            status = XML_ParseBuffer(parser.get(), int(got), last);
        }
        if (!state.error.isEmpty())
            throw TreeFileError(QStringLiteral("%1: %2").arg(path, state.error));
        if (status != XML_STATUS_OK)
            throw TreeFileError(QStringLiteral("%1: %2").arg(path, parserError(parser.get())));
        if (last)
            break;
    }
}

} // namespace vd::reader

// ---- the tree file's own reader --------------------------------------------------------
//
// A tree file is a long run of small elements with a few attributes and no text, so a
// reader made for that shape spends its time on the bytes that matter: it finds the
// markup with memchr, hands attribute values over in place when they hold no reference
// and no line break, and checks what XML requires of them (well-formed tags, matching
// end tags, one document element, references that name a character, valid UTF-8). A
// file with a document type declaration may declare entities of its own: it goes to the
// general parser above.

namespace vd::reader {

namespace {

constexpr qsizetype kScanChunk = 1 << 20;

struct NeedsGeneralParser
{
};

// Thrown inside the scanner; the line is added where it is caught.
struct Malformed
{
    const char *what;
};

enum class Step { Done, NeedMore };

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes that end a name: white space and the markup characters around names.
constexpr std::array<bool, 256> kNameEnds = [] {
    std::array<bool, 256> ends{};
    for (const char c : std::string_view(" \t\n\r/>=<&\"'"))
        ends[uchar(c)] = true;
    return ends;
}();

bool endsName(char c)
{
    return kNameEnds[uchar(c)];
}

bool isNameStart(char c)
{
    const auto u = uchar(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void appendUtf8(std::string &out, char32_t c)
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

// Length of the UTF-8 sequence at p (at most `left` bytes there), 0 when it is not one.
int utf8Length(const uchar *p, qsizetype left)
{
    const uchar b = p[0];
    int n = 0;
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    return c >= least && isXmlChar(c) ? n : 0;
}

// The character a reference between '&' and ';' names ("lt", "#1705", "#x6A9").
char32_t referenceValue(std::string_view name)
{
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    if (name.size() < 2 || name[0] != '#')
        throw Malformed{"undefined entity"};
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8)
        throw Malformed{"reference to invalid character number"};
    char32_t c = 0;
    for (const char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9')
            v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            v = d - 'A' + 10;
        if (v < 0)
            throw Malformed{"reference to invalid character number"};
        c = c * (hex ? 16 : 10) + char32_t(v);
    }
    if (!isXmlChar(c))
        throw Malformed{"reference to invalid character number"};
    return c;
}

// Checks a run of character data or an attribute value and, when `out` is given, writes
// its value there: references replaced, and (in an attribute) each line break, tab or CR
// LF pair turned into one space, as XML normalises attribute values. Returns false when
// the value is the run itself, so that no copy is needed.
bool checkCharacters(std::string_view run, bool attribute, std::string *out)
{
    const auto *p = reinterpret_cast<const uchar *>(run.data());
    const qsizetype n = qsizetype(run.size());
    bool changed = false;
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b >= 0x80) {
            const int len = utf8Length(p + i, n - i);
            if (!len)
                throw Malformed{"not well-formed (invalid token)"};
            i += len;
            continue;
        }
        if (b == '&') {
            const auto end = run.find(';', size_t(i));
            if (end == std::string_view::npos)
                throw Malformed{"not well-formed (invalid token)"};
            referenceValue(run.substr(size_t(i + 1), end - size_t(i) - 1));
            changed = true;
            i = qsizetype(end) + 1;
            continue;
        }
        if (b == '<' && attribute)
            throw Malformed{"not well-formed (invalid token)"};
        if (b < 0x20) {
            if (b != '\t' && b != '\n' && b != '\r')
                throw Malformed{"not well-formed (invalid token)"};
            changed = changed || attribute;
        }
        ++i;
    }
    if (!changed || !out)
        return changed;
    out->clear();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = run[size_t(i)];
        if (c == '&') {
            const auto end = run.find(';', size_t(i));
            appendUtf8(*out, referenceValue(run.substr(size_t(i + 1), end - size_t(i) - 1)));
            i = qsizetype(end);
        } else if (attribute && (c == '\t' || c == '\n' || c == '\r')) {
            *out += ' ';
            if (c == '\r' && i + 1 < n && run[size_t(i + 1)] == '\n')
                ++i;
        } else {
            *out += c;
        }
    }
    return true;
}

class Scanner
{
public:
    explicit Scanner(TreeFileVisitor &visitor) : m_visitor(visitor) {}

    std::string buffer; // UTF-8, from `pos` on not yet read
    size_t pos = 0;
    bool atEnd = false; // buffer holds the whole rest of the file

    // Reads what the buffer holds; NeedMore when a token runs past its end.
    Step scan()
    {
        for (;;) {
            const size_t lt = buffer.find('<', pos);
            const size_t textEnd = lt == std::string::npos ? buffer.size() : lt;
            if (textEnd > pos) {
                const std::string_view text(buffer.data() + pos, textEnd - pos);
                // Mostly the line break and indent between two elements.
                if (!std::all_of(text.begin(), text.end(), isSpace)) {
                    if (m_depth == 0)
                        throw Malformed{m_rootDone ? "junk after document element"
                                                   : "syntax error"};
                    if (lt == std::string::npos && !atEnd)
                        return Step::NeedMore; // a reference may be cut in two
                    checkCharacters(text, false, nullptr);
                }
                pos = textEnd;
            }
            if (lt == std::string::npos)
                return Step::Done;
            if (tokenAt(lt) == Step::NeedMore)
                return Step::NeedMore;
        }
    }

    // What the end of the file requires.
    void finish() const
    {
        if (!m_rootSeen)
            throw Malformed{"no element found"};
        if (m_depth > 0)
            throw Malformed{"unclosed token"};
    }

    // Counts the lines of the buffer up to `upTo` into the line number.
    void countLines(size_t upTo)
    {
        if (upTo > m_counted) {
            m_line += int(std::count(buffer.begin() + qsizetype(m_counted),
                                     buffer.begin() + qsizetype(upTo), '\n'));
            m_counted = upTo;
        }
    }
    // Drops what has been read from the buffer.
    void compact()
    {
        countLines(pos);
        buffer.erase(0, pos);
        pos = 0;
        m_counted = 0;
    }
    int line() const { return m_line; }

private:
    // The text of buffer from `from` up to `marker`; npos when it is not there yet.
    size_t findFrom(size_t from, std::string_view marker) const
    {
        return buffer.find(marker, from);
    }

    Step incomplete() const
    {
        if (atEnd)
            throw Malformed{"unclosed token"};
        return Step::NeedMore;
    }

    Step tokenAt(size_t lt)
    {
        const std::string_view rest(buffer.data() + lt, buffer.size() - lt);
        if (rest.size() < 9 && !atEnd)
            return Step::NeedMore; // too short to tell the kind of markup
        if (rest.substr(0, 2) == "<?") {
            const size_t end = findFrom(lt + 2, "?>");
            if (end == std::string::npos)
                return incomplete();
            pos = end + 2;
            return Step::Done;
        }
        if (rest.substr(0, 4) == "<!--") {
            const size_t end = findFrom(lt + 4, "-->");
            if (end == std::string::npos)
                return incomplete();
            pos = end + 3;
            return Step::Done;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            if (m_depth == 0)
                throw Malformed{"syntax error"};
            const size_t end = findFrom(lt + 9, "]]>");
            if (end == std::string::npos)
                return incomplete();
            checkCharacters(std::string_view(buffer.data() + lt + 9, end - lt - 9), false, nullptr);
            pos = end + 3;
            return Step::Done;
        }
        if (rest.substr(0, 2) == "<!") {
            // A document type declaration may declare entities: the general parser reads
            // such a file. Anything else here is not XML.
            if (!m_rootSeen && rest.substr(0, 9) == "<!DOCTYPE")
                throw NeedsGeneralParser{};
            throw Malformed{"syntax error"};
        }
        if (rest.substr(0, 2) == "</")
            return endTag(lt);
        return startTag(lt);
    }

    Step endTag(size_t lt)
    {
        const size_t gt = buffer.find('>', lt + 2);
        if (gt == std::string::npos)
            return incomplete();
        std::string_view name(buffer.data() + lt + 2, gt - lt - 2);
        while (!name.empty() && isSpace(name.back()))
            name.remove_suffix(1);
        if (m_depth == 0 || name != std::string_view(m_names).substr(m_nameStarts.back()))
            throw Malformed{"mismatched tag"};
        m_names.resize(m_nameStarts.back());
        m_nameStarts.pop_back();
        pos = gt + 1;
        close();
        return Step::Done;
    }

    void close()
    {
        if (m_depth-- > 1)
            m_visitor.endItem();
        if (m_depth == 0)
            m_rootDone = true;
    }

    Step startTag(size_t lt)
    {
        if (m_rootDone)
            throw Malformed{"junk after document element"};
        const char *const base = buffer.data();
        const size_t end = buffer.size();
        size_t p = lt + 1;
        const size_t nameStart = p;
        while (p < end && !endsName(base[p]))
            ++p;
        if (p == end)
            return incomplete();
        const std::string_view name(base + nameStart, p - nameStart);
        if (name.empty() || !isNameStart(name[0]))
            throw Malformed{"not well-formed (invalid token)"};

        TreeFileItem item;
        m_seen.clear();
        unsigned seenSlots = 0;
        bool selfClosing = false;
        for (;;) {
            const size_t spaceStart = p;
            while (p < end && isSpace(base[p]))
                ++p;
            if (p == end)
                return incomplete();
            if (base[p] == '>') {
                ++p;
                break;
            }
            if (base[p] == '/') {
                if (p + 1 == end)
                    return incomplete();
                if (base[p + 1] != '>')
                    throw Malformed{"not well-formed (invalid token)"};
                p += 2;
                selfClosing = true;
                break;
            }
            if (p == spaceStart || !isNameStart(base[p]))
                throw Malformed{"not well-formed (invalid token)"};
            const size_t attrStart = p;
            while (p < end && !endsName(base[p]))
                ++p;
            const std::string_view attr(base + attrStart, p - attrStart);
            while (p < end && isSpace(base[p]))
                ++p;
            if (p == end)
                return incomplete();
            if (base[p] != '=')
                throw Malformed{"not well-formed (invalid token)"};
            ++p;
            while (p < end && isSpace(base[p]))
                ++p;
            if (p == end)
                return incomplete();
            const char quote = base[p];
            if (quote != '"' && quote != '\'')
                throw Malformed{"not well-formed (invalid token)"};
            const auto *close =
                static_cast<const char *>(std::memchr(base + p + 1, quote, end - p - 1));
            if (!close)
                return incomplete();
            const std::string_view raw(base + p + 1, size_t(close - base) - p - 1);
            p = size_t(close - base) + 1;
            // A repeated attribute is an error: known names by a bit each, the rest by name.
            const int slot = slotOf(attr);
            if (slot >= 0) {
                if (seenSlots & (1u << slot))
                    throw Malformed{"duplicate attribute"};
                seenSlots |= 1u << slot;
            } else {
                for (const std::string_view &other : m_seen)
                    if (other == attr)
                        throw Malformed{"duplicate attribute"};
                m_seen.push_back(attr);
            }
            if (m_depth == 0)
                continue; // the document element's own attributes are not used
            std::string &scratch = m_values[size_t(slot < 0 ? kSlots : slot)];
            const QByteArrayView value =
                checkCharacters(raw, true, &scratch)
                    ? QByteArrayView(scratch.data(), qsizetype(scratch.size()))
                    : QByteArrayView(raw.data(), qsizetype(raw.size()));
            switch (slot) {
            case 0:
                item.text = value;
                break;
            case 1:
                item.imageIndex = value;
                break;
            case 2:
                item.stateIndex = value;
                break;
            case 3:
                item.SelectedIndex = value;
                break;
            case 4:
                item.TagString = value;
                break;
            case 5:
                item.TagString2 = value;
                break;
            case 6:
                item.TagInt64 = value;
                break;
            default:
                break;
            }
        }
        pos = p;
        m_rootSeen = true;
        ++m_depth;
        if (m_depth > 1) {
            countLines(lt);
            item.line = m_line;
            // The visitor's own failures end the reading with their message.
            const QString error = m_visitor.beginItem(item);
            if (!error.isEmpty())
                throw VisitorStop{error};
        }
        if (selfClosing) {
            close();
        } else {
            m_nameStarts.push_back(m_names.size());
            m_names.append(name);
        }
        return Step::Done;
    }

    static int slotOf(std::string_view attr)
    {
        // By length first: one comparison for each of the file's own attributes.
        switch (attr.size()) {
        case 4:
            return attr == "text" ? 0 : -1;
        case 8:
            return attr == "TagInt64" ? 6 : -1;
        case 9:
            return attr == "TagString" ? 4 : -1;
        case 10:
            return attr == "imageIndex"   ? 1
                   : attr == "stateIndex" ? 2
                   : attr == "TagString2" ? 5
                                          : -1;
        case 13:
            return attr == "SelectedIndex" ? 3 : -1;
        default:
            return -1;
        }
    }

public:
    struct VisitorStop
    {
        QString message;
    };

private:
    static constexpr int kSlots = 7;
    TreeFileVisitor &m_visitor;
    int m_depth = 0;
    bool m_rootSeen = false;
    bool m_rootDone = false;
    int m_line = 1;
    size_t m_counted = 0;
    std::string m_names;              // names of the open elements, one after the other
    std::vector<size_t> m_nameStarts; // where each begins in m_names
    std::vector<std::string_view> m_seen;
    std::array<std::string, kSlots + 1> m_values; // decoded values, the last for the rest
};

// The file's bytes as UTF-8: as they are, or transcoded from the encoding that the
// byte-order mark or the declaration names.
class Utf8Source
{
public:
    Utf8Source(QFile &file, const QString &path) : m_file(file)
    {
        const QByteArray head = file.peek(1024);
        if (head.startsWith("\xEF\xBB\xBF")) {
            file.skip(3);
        } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
            m_decoder = QStringDecoder(QStringConverter::Utf16);
        } else if (head.size() > 1 && head[0] == 0) {
            m_decoder = QStringDecoder(QStringConverter::Utf16BE);
        } else if (head.size() > 1 && head[1] == 0) {
            m_decoder = QStringDecoder(QStringConverter::Utf16LE);
        } else if (const QByteArray declared = foreignEncoding(head); !declared.isEmpty()) {
            m_decoder = decoderFor(declared);
            if (!m_decoder)
                throw TreeFileError(QStringLiteral("%1: unsupported encoding %2")
                                        .arg(path, QString::fromLatin1(declared)));
        } else if (declaresLatin1(head)) {
            m_decoder = QStringDecoder(QStringConverter::Latin1);
        }
    }

    // Appends up to a chunk of UTF-8; false at the end of the file.
    bool readInto(std::string &out, const QString &path)
    {
        if (!m_decoder) {
            const size_t old = out.size();
            out.resize(old + size_t(kScanChunk));
            const qint64 got = m_file.read(out.data() + old, kScanChunk);
            if (got < 0)
                throw TreeFileError(QStringLiteral("%1: %2").arg(path, m_file.errorString()));
            out.resize(old + size_t(got));
            return got > 0;
        }
        const QByteArray bytes = m_file.read(kScanChunk);
        const QString decoded = (*m_decoder)(bytes);
        const QByteArray utf8 = decoded.toUtf8();
        out.append(utf8.constData(), size_t(utf8.size()));
        if (m_decoder->hasError())
            throw TreeFileError(QStringLiteral("%1: not well-formed (invalid token)").arg(path));
        return !bytes.isEmpty();
    }

private:
    static bool declaresLatin1(const QByteArray &head)
    {
        static const QRegularExpression declaration(
            QStringLiteral(
                R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["'](iso-8859-1|latin1|iso_8859-1)["'])"),
            QRegularExpression::CaseInsensitiveOption);
        return declaration.match(QString::fromLatin1(head)).hasMatch();
    }

    QFile &m_file;
    std::optional<QStringDecoder> m_decoder;
};

} // namespace

void readTreeFile(const QString &path, TreeFileVisitor &visitor)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TreeFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    Utf8Source source(file, path);
    Scanner scanner(visitor);
    try {
        for (;;) {
            if (scanner.scan() == Step::Done && scanner.atEnd)
                break;
            scanner.compact();
            scanner.atEnd = !source.readInto(scanner.buffer, path);
        }
        scanner.finish();
    } catch (const NeedsGeneralParser &) {
        file.close();
        readTreeFileWithExpat(path, visitor);
    } catch (const Malformed &m) {
        scanner.countLines(scanner.pos);
        throw TreeFileError(QStringLiteral("%1: line %2: %3")
                                .arg(path)
                                .arg(scanner.line())
                                .arg(QLatin1String(m.what)));
    } catch (const Scanner::VisitorStop &stop) {
        throw TreeFileError(QStringLiteral("%1: %2").arg(path, stop.message));
    } catch (const std::exception &e) {
        if (dynamic_cast<const TreeFileError *>(&e))
            throw;
        throw TreeFileError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace vd::reader
