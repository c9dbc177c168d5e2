/*
 * Turns the token stream of an RTF text into document content. The tokenizer calls back for
 * groups, words, symbols, hex bytes and text; control words are looked up in one table, whose
 * handler for the current destination changes the state or emits something. character() sends
 * input to the font table, colour table, field instruction or body, while plain body text takes a
 * faster path straight into the builder's run. Opening a group saves m_state and closing it
 * restores it. Format changes only set m_charDirty, and the font is resolved when next needed.
 * Half-read surrogate pairs and multi-byte characters are settled before the state they depend on
 * changes.
 */
#include "platform/richtext/RtfInterpreter.h"

#include "platform/richtext/FontFallback.h"
#include "platform/richtext/RtfDestinations.h"
#include "platform/richtext/RtfDocumentBuilder.h"
#include "platform/richtext/RtfFormat.h"
#include "platform/richtext/RtfPictures.h"
#include "platform/richtext/RtfTokenizer.h"
#include "platform/richtext/SymbolFonts.h"
#include "platform/text/CodePage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QTextListFormat>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd::richtext {

namespace {

constexpr int kMaxDepth = 400; // deeper groups are read flat

// What a brace scopes. The whole struct is copied when a group opens and put back when it closes,
// so a value that must outlive its group, such as m_pnStyle, is kept in the Interpreter instead.
struct GroupState
{
    CharProps ch;
    ParaProps para;
    Dest dest = Dest::Text;
    quint8 uc = 1;
    int field = -1; // innermost field this group belongs to
    // Nested groups inherit this by the copy, which is how fieldResult() knows it is inside an
    // instruction.
    bool inInstruction = false;
    bool ownsPicture = false; // the group that said \pict
};

struct WordArgs
{
    bool hasParam;
    int param; // 0 without one
    // A toggle: \b and \b1 switch on, \b0 off.
    bool on() const { return !hasParam || param != 0; }
};

class Interpreter;
using Handler = void (Interpreter::*)(const WordArgs &);

// What a control word does in each destination that reads words (null: nothing there).
// Destinations that are skipped read none but \bin, whose data they pass over.
struct ControlWord
{
    Handler text = nullptr; // the body, and field instructions
    Handler fontTable = nullptr;
    Handler colorTable = nullptr;
    Handler picture = nullptr;
    Handler numbering = nullptr;
    // Read even after \*, which otherwise makes the group a skipped destination.
    bool afterStar = false;
};

// Gives meaning to the tokens: keeps the group state, routes text to its destination and
// the body to the document builder.
class Interpreter final : public RtfTokenSink
{
public:
    Interpreter(QTextDocument *doc, const RtfReader::Options &options, RtfTokenizer &tokenizer,
                int documentCodePage, qreal pixelsPerInch, const QString &fallbackFamily)
        : m_tokenizer(tokenizer), m_pixelsPerInch(pixelsPerInch),
          m_fonts(fallbackFamily, documentCodePage),
          m_builder(doc, {options.baseDirection, pixelsPerInch}, m_fonts, m_colors, m_fields),
          m_decoder(options.persianLetters)
    {}

    // Returns whether groups were left open.
    bool run()
    {
        const bool closed = m_tokenizer.run(*this);
        // Characters still waiting belong to the innermost open group, so they go out before its
        // state is popped.
        flushPending();
        // Close what was left open so pictures and tables still end properly.
        while (!m_stack.empty() || m_overflow > 0)
            popGroup();
        m_builder.finish(m_state.para);
        return !closed;
    }

    // The one list of every control word the reader knows.
    static const std::unordered_map<std::string_view, ControlWord> &controlWords();

private:
    friend class vd::richtext::RtfTokenizer; // the sink's calls are direct, not through the vtable

    // ----- tokens -----

    void groupOpened() override
    {
        // A waiting character needs the font and destination it was read under; the group may
        // change both.
        flushPending();
        // \* counts only for a word that follows it in the same group.
        m_starPending = false;
        pushGroup();
    }

    bool groupClosed() override
    {
        // This must come before popGroup(), which brings back another font and destination.
        flushPending();
        m_starPending = false;
        return popGroup();
    }

    // Looks the word up and calls the handler for the current destination. Bytes of a multi-byte
    // character are settled first, because the word may change the font that decodes them.
    void controlWord(std::string_view word, bool hasParam, int param) override
    {
        if (Q_UNLIKELY(!m_dbcs.isEmpty()))
            flushDbcs();
        if (Q_UNLIKELY(m_pendingHigh) && word != "u") {
            m_pendingHigh = 0;
            character(0xFFFD);
        }
        // \bin is still obeyed in a skipped group: its raw data may hold braces that would
        // otherwise be read as groups.
        if (m_state.dest == Dest::Skip) {
            if (word == "bin" && hasParam)
                m_tokenizer.takeBinary(param);
            return;
        }
        const auto &table = controlWords();
        const auto it = table.find(word);
        const bool star = m_starPending;
        m_starPending = false;
        // An unknown word is ignored and the text after it is still read, unless \* came before:
        // then the rest of the group is skipped.
        if (it == table.end()) {
            if (star)
                m_state.dest = Dest::Skip;
            return;
        }
        const ControlWord &entry = it->second;
        // Known words need afterStar to be read after \*: {\*\pn ...} is read, {\*\bkmkstart ...}
        // is skipped.
        if (star && !entry.afterStar) {
            m_state.dest = Dest::Skip;
            return;
        }
        Handler handler;
        switch (m_state.dest) {
        case Dest::Picture:
            handler = entry.picture;
            break;
        case Dest::FontTable:
            handler = entry.fontTable;
            break;
        case Dest::Numbering:
            handler = entry.numbering;
            break;
        case Dest::ColorTable:
            handler = entry.colorTable;
            break;
        // The body and field instructions share the text handlers, so the handlers that end a
        // paragraph, cell or row check for Dest::Text themselves.
        default:
            handler = entry.text;
            break;
        }
        if (handler)
            (this->*handler)(WordArgs{hasParam, param});
    }

    void controlSymbol(uchar c) override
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
        // A backslash at a line end stands for \par.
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

    // Does not flush m_dbcs, so that the bytes of one character can arrive as two hex escapes. An
    // incomplete escape gives no byte.
    void hexByte(uchar value, bool complete) override
    {
        if (Q_UNLIKELY(m_pendingHigh)) {
            m_pendingHigh = 0;
            character(0xFFFD);
        }
        if (complete)
            byte(value);
    }

    // Picture data is handed to m_picture undecoded and skipped text is dropped; other text is
    // consumed by textAt(), which moves on by at least one byte per call.
    void text(QByteArrayView bytes) override
    {
        switch (m_state.dest) {
        case Dest::Skip:
            return;
        case Dest::Picture:
            m_picture.appendHex(bytes);
            return;
        default:
            break;
        }
        const auto *p = reinterpret_cast<const uchar *>(bytes.data());
        const uchar *end = p + bytes.size();
        while (p < end)
            p = textAt(p, end);
    }

    // Takes a whole stretch at once when nothing is pending and the format, font and cursor
    // position are settled. Otherwise it handles one character the slow way, which can settle
    // them, so that a later call takes the fast path.
    const uchar *textAt(const uchar *p, const uchar *end)
    {
        if (m_state.dest == Dest::Text && m_pendingHigh == 0 && m_dbcs.isEmpty() && !m_charDirty &&
            !m_curHidden && m_curSymbol == SymbolFont::None &&
            m_builder.contextReady(m_state.para.inTable) && !m_runPropsStale) {
            const uchar *next = fastText(p, end);
            // No progress means the first character is one that fastText() leaves to the slow
            // path.
            if (next != p)
                return next;
        }
        flushPending();
        const uchar c = *p;
        // Control bytes other than tab are dropped; line breaks in the source are not text.
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t')
                character(c);
            return p + 1;
        }
        char32_t cp;
        const int len = decodeUtf8(p, end, cp);
        // Valid UTF-8 is taken as such whatever the code page. Other bytes are read in the font's
        // code page: 0xC7 before a space is alef in 1256.
        if (len) {
            character(cp);
            return p + len;
        }
        byte(c);
        return p + 1;
    }

    // Plain text in the current format: the bulk of every document. Written straight into
    // the pending run, which UTF-8 never outgrows (a sequence gives fewer UTF-16 units than
    // it has bytes).
    const uchar *fastText(const uchar *p, const uchar *end)
    {
        QString &run = m_builder.pendingRun();
        if (end - p < 16) { // a word or a space between escapes: the buffer is not worth it
            while (p < end) {
                const uchar c = *p;
                if (c < 0x80) {
                    if (c < 0x20 && c != '\t')
                        break;
                    run.append(QChar(c));
                    ++p;
                    continue;
                }
                char32_t cp;
                const int len = decodeUtf8(p, end, cp);
                // Stops before a character that needs byte() or textCharacter(); textAt() then
                // handles it.
                if (!len || isStructural(cp))
                    break;
                appendCodePoint(run, cp);
                p += len;
            }
            return p;
        }
        const qsizetype old = run.size();
        // Room for one UTF-16 unit per byte. The pointer is taken after the resize, which may move
        // the buffer.
        run.resize(old + (end - p));
        char16_t *const first = reinterpret_cast<char16_t *>(run.data()) + old;
        char16_t *out = first;
        while (p < end) {
            const uchar c = *p;
            if (c < 0x80) {
                if (c < 0x20 && c != '\t')
                    break;
                *out++ = c;
                ++p;
                continue;
            }
            char32_t cp;
            const int len = decodeUtf8(p, end, cp);
            if (!len || isStructural(cp))
                break;
            if (cp > 0xFFFF) {
                *out++ = QChar::highSurrogate(cp);
                *out++ = QChar::lowSurrogate(cp);
            } else {
                *out++ = char16_t(cp);
            }
            p += len;
        }
        // Cuts off what was not written: 20 bytes of two-byte letters leave 10 units.
        run.resize(old + (out - first));
        return p;
    }

    // ----- groups -----

    void pushGroup()
    {
        // Groups beyond the limit are only counted, so that their closing braces are matched
        // without restoring a state.
        if (int(m_stack.size()) >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_state);
        // The copy would otherwise make groups nested in \pict finish the picture too.
        m_state.ownsPicture = false;
    }

    // False when the outermost group closed.
    bool popGroup()
    {
        // Inner groups close first: after 402 openings two closings only lower m_overflow, and the
        // third restores a state.
        if (m_overflow > 0) {
            --m_overflow;
            return true;
        }
        if (m_stack.empty())
            return false;
        // What closing does depends on the old state but acts on the restored one, so both are
        // needed below.
        const GroupState closing = m_state;
        m_state = m_stack.back();
        m_stack.pop_back();
        // The restored font may differ from the one last resolved.
        m_charDirty = true;
        // Only the outermost numbering group passes the style on; it has to be set after the
        // restore or it would be lost.
        if (closing.dest == Dest::Numbering && closing.dest != m_state.dest)
            m_state.para.list = m_pnStyle; // the paragraph around {\*\pn ...} is the item
        // Ends an entry that had no ';'. A skipped subgroup inside an entry has Dest::Skip, so it
        // does not cut the face name short.
        if (closing.dest == Dest::FontTable)
            commitFont();
        // Placed after the restore because the picture takes the format of the text around it.
        if (closing.ownsPicture)
            finishPicture();
        return !m_stack.empty();
    }

    // ----- destinations -----

    void fontTable(const WordArgs &) { m_state.dest = Dest::FontTable; }

    // Clears components left from before, so that the first entry starts as automatic.
    void colorTable(const WordArgs &)
    {
        m_state.dest = Dest::ColorTable;
        m_colors.begin();
    }

    void skip(const WordArgs &) { m_state.dest = Dest::Skip; }

    // Only the body shows pictures; one inside a field instruction is skipped. ownsPicture marks
    // the group whose end inserts it.
    void pict(const WordArgs &)
    {
        if (m_state.dest == Dest::Text) {
            m_state.dest = Dest::Picture;
            m_state.ownsPicture = true;
            m_picture = RtfPicture();
        } else {
            m_state.dest = Dest::Skip;
        }
    }

    void field(const WordArgs &)
    {
        const int index = m_fields.open();
        if (index >= 0)
            m_state.field = index;
    }

    // Without a field the instruction's text is skipped, so it does not show up in the body.
    // Inside an instruction a further \fldinst changes nothing.
    void fieldInstruction(const WordArgs &)
    {
        if (m_state.field >= 0 && m_state.dest != Dest::FieldInstruction) {
            m_state.dest = Dest::FieldInstruction;
            m_state.inInstruction = true;
        } else if (m_state.field < 0) {
            m_state.dest = Dest::Skip;
        }
    }

    // Needs the instruction to have been read in full, since link() parses it once. The link is a
    // character property and so ends with the result's group.
    void fieldResult(const WordArgs &)
    {
        if (m_state.inInstruction)
            return; // a nested field's result stays part of the outer instruction
        if (m_state.field >= 0) {
            const int link = m_fields.link(m_state.field);
            if (link >= 0) {
                m_state.ch.link = link;
                m_charDirty = true;
            }
        }
    }

    // Sets decimal numbering as the start value; later words in the group may change it, and
    // popGroup() gives it to the paragraph.
    void numbering(const WordArgs &)
    {
        m_state.dest = Dest::Numbering;
        m_pnStyle = quint8(-QTextListFormat::ListDecimal);
    }

    void skipBinary(const WordArgs &a) { m_tokenizer.takeBinary(a.hasParam ? a.param : 0); }

    // ----- document -----

    template <int CodePage> void documentCodePage(const WordArgs &)
    {
        m_fonts.setDocumentCodePage(CodePage);
    }

    // An unsupported number leaves the code page as it was.
    void ansiCodePage(const WordArgs &a)
    {
        if (text::isCodePageSupported(a.param))
            m_fonts.setDocumentCodePage(a.param);
    }

    // Text with font -1 uses the default font, so it has to be resolved again.
    void defaultFont(const WordArgs &a)
    {
        m_fonts.setDefaultFont(a.param);
        m_charDirty = true;
    }

    // ----- font table -----

    void fontEntry(const WordArgs &a)
    {
        // A new number also ends an entry that was not closed by ';' or a group.
        commitFont();
        m_fonts.begin(a.param);
    }

    void fontCharset(const WordArgs &a) { m_fonts.setCharset(a.param); }
    void fontCodePage(const WordArgs &a) { m_fonts.setCodePage(a.param); }

    // A Unicode face name.
    void fontUnicode(const WordArgs &a)
    {
        if (m_fonts.hasPending())
            m_fonts.appendToFace(char16_t(a.param < 0 ? a.param + 65536 : a.param));
        m_tokenizer.skipFallback(m_state.uc);
    }

    void commitFont()
    {
        // The entry may be the one current text uses, so its code page and symbol mapping have to
        // be fetched again.
        if (m_fonts.commit())
            m_charDirty = true;
    }

    // ----- colour table -----

    void red(const WordArgs &a) { m_colors.setRed(a.param); }
    void green(const WordArgs &a) { m_colors.setGreen(a.param); }
    void blue(const WordArgs &a) { m_colors.setBlue(a.param); }

    // ----- characters -----

    void plain(const WordArgs &)
    {
        // The link comes from the field, not from character formatting, so \plain inside a result
        // keeps it.
        const int link = m_state.ch.link;
        m_state.ch = CharProps();
        m_state.ch.link = link;
        m_charDirty = true;
    }

    void font(const WordArgs &a)
    {
        m_state.ch.font = a.param;
        m_charDirty = true;
    }

    void fontSize(const WordArgs &a)
    {
        // \fs without a positive size gives 24 half-points, 12 points; the most is 3276, 1638
        // points.
        m_state.ch.halfPoints = a.param > 0 ? qMin(a.param, 3276) : kDefaultHalfPoints;
        m_charDirty = true;
    }

    template <int CharProps::*Index> void colorIndex(const WordArgs &a)
    {
        m_state.ch.*Index = qMax(a.param, 0);
        m_charDirty = true;
    }

    template <bool CharProps::*Flag> void charFlag(const WordArgs &a)
    {
        m_state.ch.*Flag = a.on();
        m_charDirty = true;
    }

    template <Underline Kind> void underline(const WordArgs &a)
    {
        m_state.ch.underline = a.on() ? Kind : Underline::None;
        m_charDirty = true;
    }

    // \super, \sub, \nosupersub
    template <quint8 Position> void vertical(const WordArgs &a)
    {
        m_state.ch.vertical = a.on() ? Position : 0;
        m_charDirty = true;
    }

    // \up, \dn: raised or lowered by a positive amount
    template <quint8 Position> void shift(const WordArgs &a)
    {
        m_state.ch.vertical = (!a.hasParam || a.param > 0) ? Position : 0;
        m_charDirty = true;
    }

    // Goes through character(), so the same word can add to a field instruction or to the body.
    template <char32_t C> void special(const WordArgs &) { character(C); }

    void unicode(const WordArgs &a)
    {
        int v = a.param;
        if (v < 0)
            v += 65536;
        unicodeUnit(char16_t(qBound(0, v, 0xFFFF)));
        m_tokenizer.skipFallback(m_state.uc);
    }

    void unicodeSkip(const WordArgs &a)
    {
        // Bounded before the cast, as quint8 would wrap a larger or negative value.
        m_state.uc = quint8(qBound(0, a.param, RtfTokenizer::kMaxFallbackSkip));
    }

    // ----- paragraphs -----

    void pard(const WordArgs &) { m_state.para = ParaProps(); }

    void par(const WordArgs &)
    {
        // In a field instruction \par must not break the paragraph being built.
        if (m_state.dest == Dest::Text)
            paragraph();
    }

    template <quint8 Alignment> void align(const WordArgs &) { m_state.para.align = Alignment; }

    // Limits a measure to the range from Least to 22 inches; spacing words pass 0 as Least, while
    // indents and \sl allow negatives.
    template <int ParaProps::*Measure, int Least> void twips(const WordArgs &a)
    {
        m_state.para.*Measure = clampInt(a.param, Least, kMaxTwips);
    }

    void lineMultiple(const WordArgs &a) { m_state.para.slMult = a.on(); }

    template <quint8 Direction> void paraDirection(const WordArgs &)
    {
        m_state.para.dir = Direction;
    }

    void inTable(const WordArgs &a) { m_state.para.inTable = a.on(); }

    void tabStop(const WordArgs &a)
    {
        ParaProps &pp = m_state.para;
        // Packs the position with the kind that a preceding \tqr, \tqc or \tqdec left: \tqr\tx2880
        // stores 2880 | 1 << 20. The position stays below bit 20, so the two do not overlap. Stops
        // beyond 32 are dropped.
        if (pp.tabCount < kMaxTabStops)
            pp.tabs[pp.tabCount++] = clampInt(a.param, 0, kMaxTwips) | m_tabKind << 20;
        // The kind holds for one stop only, even when that stop was dropped.
        m_tabKind = 0;
    }

    template <int Kind> void tabKind(const WordArgs &) { m_tabKind = Kind; }

    // ----- tables -----

    void rowDefaults(const WordArgs &) { m_builder.tables().rowDef() = RtfRowDef(); }

    // Row words act on the table builder's row definition, not on m_state, so closing a group does
    // not undo them.
    void cellEdge(const WordArgs &a)
    {
        m_builder.tables().rowDef().addCell(clampInt(a.param, -kMaxTwips, kMaxTwips));
    }

    void rowLeft(const WordArgs &a)
    {
        m_builder.tables().rowDef().left = clampInt(a.param, -kMaxTwips, kMaxTwips);
    }

    void rowGap(const WordArgs &a)
    {
        m_builder.tables().rowDef().gap = clampInt(a.param, 0, kMaxTwips);
    }

    template <quint8 Direction> void rowDirection(const WordArgs &)
    {
        m_builder.tables().rowDef().dir = Direction;
    }

    void border(const WordArgs &) { m_builder.tables().rowDef().borders = true; }

    void endCell(const WordArgs &)
    {
        if (m_state.dest == Dest::Text)
            cell();
    }

    void endRow(const WordArgs &)
    {
        if (m_state.dest == Dest::Text)
            m_builder.row(m_state.para);
    }

    // ----- pictures -----

    template <RtfPicture::Kind Kind> void pictureKind(const WordArgs &) { m_picture.kind = Kind; }

    void pictureBitsPerPixel(const WordArgs &a) { m_picture.bitsPixel = a.param; }

    template <int RtfPicture::*Size> void pictureSize(const WordArgs &a)
    {
        m_picture.*Size = qMax(a.param, 0);
    }

    template <int RtfPicture::*Scale> void pictureScale(const WordArgs &a)
    {
        m_picture.*Scale = qBound(1, a.param, 10000);
    }

    void pictureBinary(const WordArgs &a)
    {
        // The raw bytes are taken out of the input here, so they are not read as tokens.
        m_picture.appendBinary(m_tokenizer.takeBinary(a.hasParam ? a.param : 0));
    }

    // Runs after popGroup() has restored the state, so hidden text around the picture hides it as
    // well, and the paragraph or cell around it decides where it goes.
    void finishPicture()
    {
        if (m_state.dest != Dest::Text)
            return;
        if (m_charDirty)
            refreshChar();
        if (m_curHidden)
            return;
        const QImage image = m_picture.image();
        m_builder.picture(image, m_picture.displaySize(image, m_pixelsPerInch), m_state.ch,
                          m_state.para.inTable);
        m_picture = RtfPicture();
    }

    // ----- bullets and numbering -----

    template <QTextListFormat::Style Style> void numberStyle(const WordArgs &)
    {
        m_pnStyle = quint8(-Style);
    }

    // \pnlvlbody, \pnlvlcont: numbered unless a bullet was said
    void numberBody(const WordArgs &)
    {
        // A bullet said earlier stays; any other style goes back to decimal, which a later word
        // such as \pnucrm can change.
        if (m_pnStyle != quint8(-QTextListFormat::ListDisc))
            m_pnStyle = quint8(-QTextListFormat::ListDecimal);
    }

    // ----- characters -----

    static bool isStructural(char32_t c)
    {
        // Characters the fast path must not copy: textCharacter() ends the paragraph at U+2029,
        // replaces U+FFFC and drops the reserved ones.
        return c == 0x2028 || c == 0x2029 || c == 0xFFFC || (c >= 0xFDD0 && c <= 0xFDEF) ||
               c == 0xFFFE || c == 0xFFFF;
    }

    // A character of the input, for the group's destination.
    void character(char32_t c)
    {
        switch (m_state.dest) {
        case Dest::Text:
            textCharacter(c);
            break;
        case Dest::FontTable:
            if (c == ';')
                commitFont();
            else
                m_fonts.appendToFace(c);
            break;
        case Dest::ColorTable:
            if (c == ';')
                m_colors.endEntry();
            break;
        case Dest::FieldInstruction:
            if (m_state.field >= 0)
                m_fields.appendToInstruction(m_state.field, c);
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
            // In a symbol font the byte is a glyph number, so textCharacter() maps it without code
            // page decoding.
            if (m_curSymbol != SymbolFont::None) {
                textCharacter(b);
                return;
            }
            // One byte may be only half a character, so bytes gather until something else arrives:
            // \'82\'a0 in 932 becomes U+3042 in flushDbcs().
            if (!isSingleByteCodePage(m_curCodePage)) {
                if (!m_dbcs.isEmpty() && m_dbcsCodePage != m_curCodePage)
                    flushDbcs();
                m_dbcsCodePage = m_curCodePage;
                m_dbcs.append(char(b));
                return;
            }
            textCharacter(m_decoder.decode(b, m_curCodePage));
            break;
        case Dest::FontTable:
            // The name is decoded by the code page of the entry being read, not by that of the
            // current text.
            character(m_decoder.decode(b, m_fonts.faceCodePage()));
            break;
        case Dest::FieldInstruction:
            if (m_charDirty)
                refreshChar();
            character(isSingleByteCodePage(m_curCodePage) ? m_decoder.decode(b, m_curCodePage)
                                                          : char32_t(b));
            break;
        default:
            break;
        }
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
        // Decodes the bytes together in the page they were gathered under. Only byte() in the body
        // fills m_dbcs, so the result goes straight to textCharacter().
        const QString s = text::decode(m_dbcs, m_dbcsCodePage);
        m_dbcs.clear();
        for (qsizetype i = 0; i < s.size(); ++i) {
            char32_t c = s.at(i).unicode();
            // The decoded string is UTF-16; textCharacter() needs whole code points.
            if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
                ++i;
            }
            textCharacter(c);
        }
    }

    // Brings the cached font facts in line with m_state.ch. Handlers only set m_charDirty, so
    // \b\i\fs24 in a row costs one lookup, at the next character.
    void refreshChar()
    {
        m_charDirty = false;
        // The builder's format is changed later, when a visible character is appended; formats set
        // without text add nothing.
        m_runPropsStale = true;
        const FontEntry &entry = m_fonts.font(m_state.ch.font);
        m_curHidden = m_state.ch.hidden;
        m_curSymbol = entry.symbol;
        m_curCodePage = entry.effectiveCodePage;
    }

    // Last step for body characters outside the fast path. Hidden text is dropped first, symbol
    // codes are mapped before the control and reserved checks, and the cursor is placed before the
    // character joins the run.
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
        // Moves the cursor into, within or out of a table; the run waiting until then is inserted
        // at the old place.
        if (!m_builder.contextReady(m_state.para.inTable))
            m_builder.enterContext(m_state.para.inTable);
        if (m_runPropsStale) {
            m_builder.useFormat(m_state.ch);
            m_runPropsStale = false;
        }
        m_builder.append(c);
    }

    void paragraph()
    {
        if (m_charDirty)
            refreshChar();
        m_builder.paragraph(m_state.ch, m_state.para);
    }

    void cell()
    {
        if (m_charDirty)
            refreshChar();
        // Kept in m_state, so the text after the cell stays in the table until \pard, \intbl0 or
        // the end of the group.
        m_state.para.inTable = true; // \cell alone says the paragraph is in a table
        m_builder.cell(m_state.para);
    }

    RtfTokenizer &m_tokenizer;
    qreal m_pixelsPerInch;

    // Current state, and below it the saved states of the groups around it, outermost first.
    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflow = 0;
    bool m_starPending = false;

    // These three are declared before m_builder, which is given references to them on
    // construction.
    RtfFontTable m_fonts;
    RtfColorTable m_colors;
    RtfFields m_fields;
    RtfDocumentBuilder m_builder;
    RtfPicture m_picture;

    // Current character state derived from the font.
    bool m_charDirty = true;
    // Set by refreshChar() and cleared when useFormat() has passed the format on; while set,
    // fastText() is not used.
    bool m_runPropsStale = true;
    bool m_curHidden = false;
    SymbolFont m_curSymbol = SymbolFont::None;
    int m_curCodePage = text::kArabicCodePage;

    // Code page decoding.
    RtfByteDecoder m_decoder;
    QByteArray m_dbcs;
    int m_dbcsCodePage = 0;
    // 0 stands for none, since U+0000 is no surrogate.
    char16_t m_pendingHigh = 0;

    // Not part of GroupState: it lasts from the kind word to the next \tx.
    int m_tabKind = 0;
    quint8 m_pnStyle = 0;
};

// Built once on the first call. The keys view string literals, which last as long as the program.
const std::unordered_map<std::string_view, ControlWord> &Interpreter::controlWords()
{
    using I = Interpreter;
    using P = RtfPicture;
    using L = QTextListFormat;
    // Destinations the reader does not show.
    constexpr ControlWord skipped{.text = &I::skip, .fontTable = &I::skip, .numbering = &I::skip};
    constexpr ControlWord none{};
    // A row gives a handler per destination. \shppict is read after \* and \nonshppict is skipped,
    // so a picture stored both ways appears once. Groups whose text should not show in the body
    // use skipped.
    static const std::unordered_map<std::string_view, ControlWord> table = {
        // destinations
        {"rtf", none},
        {"fonttbl", {.text = &I::fontTable}},
        {"colortbl", {.text = &I::colorTable}},
        {"stylesheet", skipped},
        {"info", skipped},
        {"header", skipped},
        {"headerl", skipped},
        {"headerr", skipped},
        {"headerf", skipped},
        {"footer", skipped},
        {"footerl", skipped},
        {"footerr", skipped},
        {"footerf", skipped},
        {"footnote", skipped},
        {"annotation", skipped},
        {"atnid", skipped},
        {"atnauthor", skipped},
        {"pntext", skipped},
        {"pntxta", skipped},
        {"pntxtb", skipped},
        {"listtext", skipped},
        {"listtable", skipped},
        {"listoverridetable", skipped},
        {"revtbl", skipped},
        {"rsidtbl", skipped},
        {"generator", skipped},
        {"xmlnstbl", skipped},
        {"filetbl", skipped},
        {"themedata", skipped},
        {"colorschememapping", skipped},
        {"datastore", skipped},
        {"latentstyles", skipped},
        {"nonesttables", skipped},
        {"xe", skipped},
        {"tc", skipped},
        {"txe", skipped},
        {"shp", skipped},
        {"do", skipped},
        {"background", skipped},
        {"template", skipped},
        {"objclass", skipped},
        {"bkmkstart", skipped},
        {"bkmkend", skipped},
        {"pict", {.text = &I::pict, .fontTable = &I::skip}},
        {"shppict", {.afterStar = true}}, // its content is read as it comes
        {"nonshppict", {.text = &I::skip, .fontTable = &I::skip}},
        {"object", none},
        {"objdata", {.text = &I::skip}},
        {"result", none},
        {"field", {.text = &I::field}},
        {"fldinst", {.text = &I::fieldInstruction, .afterStar = true}},
        {"fldrslt", {.text = &I::fieldResult}},
        // document
        {"ansi", none}, // the code page stays 1256 unless \ansicpg names another
        {"mac", {.text = &I::documentCodePage<10000>}},
        {"pc", {.text = &I::documentCodePage<437>}},
        {"pca", {.text = &I::documentCodePage<850>}},
        {"ansicpg", {.text = &I::ansiCodePage}},
        {"deff", {.text = &I::defaultFont}},
        // characters
        {"plain", {.text = &I::plain}},
        {"f", {.text = &I::font, .fontTable = &I::fontEntry}},
        {"fs", {.text = &I::fontSize}},
        {"cf", {.text = &I::colorIndex<&CharProps::fg>}},
        {"cb", {.text = &I::colorIndex<&CharProps::bg>}},
        {"chcbpat", {.text = &I::colorIndex<&CharProps::bg>}},
        {"highlight", {.text = &I::colorIndex<&CharProps::highlight>}},
        {"b", {.text = &I::charFlag<&CharProps::bold>}},
        {"i", {.text = &I::charFlag<&CharProps::italic>}},
        {"ul", {.text = &I::underline<Underline::Single>}},
        {"ulw", {.text = &I::underline<Underline::Single>}},
        {"ulth", {.text = &I::underline<Underline::Single>}},
        {"uld", {.text = &I::underline<Underline::Dotted>}},
        {"ulthd", {.text = &I::underline<Underline::Dotted>}},
        {"uldash", {.text = &I::underline<Underline::Dash>}},
        {"uldashd", {.text = &I::underline<Underline::Dash>}},
        {"uldashdd", {.text = &I::underline<Underline::Dash>}},
        {"ulldash", {.text = &I::underline<Underline::Dash>}},
        {"ulthdash", {.text = &I::underline<Underline::Dash>}},
        {"uldb", {.text = &I::underline<Underline::Double>}},
        {"ulwave", {.text = &I::underline<Underline::Wave>}},
        {"ulhwave", {.text = &I::underline<Underline::Wave>}},
        {"ululdbwave", {.text = &I::underline<Underline::Wave>}},
        {"ulnone", {.text = &I::underline<Underline::None>}},
        {"strike", {.text = &I::charFlag<&CharProps::strike>}},
        {"striked", {.text = &I::charFlag<&CharProps::strike>}},
        {"v", {.text = &I::charFlag<&CharProps::hidden>}},
        {"caps", {.text = &I::charFlag<&CharProps::caps>}},
        {"scaps", {.text = &I::charFlag<&CharProps::smallCaps>}},
        {"super", {.text = &I::vertical<1>}},
        {"sub", {.text = &I::vertical<2>}},
        {"nosupersub", {.text = &I::vertical<0>}},
        {"up", {.text = &I::shift<1>}},
        {"dn", {.text = &I::shift<2>}},
        {"fcharset", {.fontTable = &I::fontCharset}},
        {"cpg", {.fontTable = &I::fontCodePage}},
        // paragraphs
        {"pard", {.text = &I::pard}},
        {"par", {.text = &I::par}},
        {"sect", {.text = &I::par}},
        {"page", {.text = &I::par}},
        {"column", {.text = &I::par}},
        {"line", {.text = &I::special<0x2028>}},
        {"softline", {.text = &I::special<0x2028>}},
        {"lbr", {.text = &I::special<0x2028>}},
        {"tab", {.text = &I::special<'\t'>}},
        {"ql", {.text = &I::align<1>}},
        {"qr", {.text = &I::align<2>}},
        {"qc", {.text = &I::align<3>}},
        {"qj", {.text = &I::align<4>}},
        {"qd", {.text = &I::align<4>}},
        {"li", {.text = &I::twips<&ParaProps::li, -kMaxTwips>}},
        {"ri", {.text = &I::twips<&ParaProps::ri, -kMaxTwips>}},
        {"lin", {.text = &I::twips<&ParaProps::lin, -kMaxTwips>}},
        {"rin", {.text = &I::twips<&ParaProps::rin, -kMaxTwips>}},
        {"fi", {.text = &I::twips<&ParaProps::fi, -kMaxTwips>}},
        {"sb", {.text = &I::twips<&ParaProps::sb, 0>}},
        {"sa", {.text = &I::twips<&ParaProps::sa, 0>}},
        {"sl", {.text = &I::twips<&ParaProps::sl, -kMaxTwips>}},
        {"slmult", {.text = &I::lineMultiple}},
        {"rtlpar", {.text = &I::paraDirection<2>}},
        {"ltrpar", {.text = &I::paraDirection<1>}},
        {"intbl", {.text = &I::inTable}},
        {"tx", {.text = &I::tabStop}},
        {"tqr", {.text = &I::tabKind<1>}},
        {"tqc", {.text = &I::tabKind<2>}},
        {"tqdec", {.text = &I::tabKind<3>}},
        // special characters
        {"bullet", {.text = &I::special<0x2022>}},
        {"emdash", {.text = &I::special<0x2014>}},
        {"endash", {.text = &I::special<0x2013>}},
        {"lquote", {.text = &I::special<0x2018>}},
        {"rquote", {.text = &I::special<0x2019>}},
        {"ldblquote", {.text = &I::special<0x201C>}},
        {"rdblquote", {.text = &I::special<0x201D>}},
        {"emspace", {.text = &I::special<0x2003>}},
        {"enspace", {.text = &I::special<0x2002>}},
        {"qmspace", {.text = &I::special<0x2005>}},
        {"zwj", {.text = &I::special<0x200D>}},
        {"zwnj", {.text = &I::special<0x200C>}},
        {"zwbo", {.text = &I::special<0x200B>}},
        {"ltrmark", {.text = &I::special<0x200E>}},
        {"rtlmark", {.text = &I::special<0x200F>}},
        {"u", {.text = &I::unicode, .fontTable = &I::fontUnicode}},
        {"uc", {.text = &I::unicodeSkip}},
        {"bin",
         {.text = &I::skipBinary, .fontTable = &I::skipBinary, .picture = &I::pictureBinary}},
        // tables
        {"trowd", {.text = &I::rowDefaults}},
        {"cellx", {.text = &I::cellEdge}},
        {"cell", {.text = &I::endCell}},
        {"row", {.text = &I::endRow}},
        {"rtlrow", {.text = &I::rowDirection<2>}},
        {"ltrrow", {.text = &I::rowDirection<1>}},
        {"trleft", {.text = &I::rowLeft}},
        {"trgaph", {.text = &I::rowGap}},
        {"clbrdrt", {.text = &I::border}},
        {"clbrdrb", {.text = &I::border}},
        {"clbrdrl", {.text = &I::border}},
        {"clbrdrr", {.text = &I::border}},
        {"trbrdrt", {.text = &I::border}},
        {"trbrdrb", {.text = &I::border}},
        {"trbrdrl", {.text = &I::border}},
        {"trbrdrr", {.text = &I::border}},
        {"trbrdrh", {.text = &I::border}},
        {"trbrdrv", {.text = &I::border}},
        {"nestcell", {.text = &I::special<'\t'>}}, // nested tables are read flat into their cell
        {"nestrow", {.text = &I::special<0x2028>}},
        // pictures
        {"pngblip", {.picture = &I::pictureKind<P::Png>}},
        {"jpegblip", {.picture = &I::pictureKind<P::Jpeg>}},
        {"emfblip", {.picture = &I::pictureKind<P::Emf>}},
        {"wmetafile", {.picture = &I::pictureKind<P::Wmf>}},
        {"pmmetafile", {.picture = &I::pictureKind<P::Metafile>}},
        {"macpict", {.picture = &I::pictureKind<P::Metafile>}},
        {"dibitmap", {.picture = &I::pictureKind<P::Dib>}},
        {"wbitmap", {.picture = &I::pictureKind<P::Ddb>}},
        {"wbmbitspixel", {.picture = &I::pictureBitsPerPixel}},
        {"wbmwidthbytes", {.picture = &I::pictureSize<&P::widthBytes>}},
        {"picw", {.picture = &I::pictureSize<&P::picw>}},
        {"pich", {.picture = &I::pictureSize<&P::pich>}},
        {"picwgoal", {.picture = &I::pictureSize<&P::goalW>}},
        {"pichgoal", {.picture = &I::pictureSize<&P::goalH>}},
        {"picscalex", {.picture = &I::pictureScale<&P::scaleX>}},
        {"picscaley", {.picture = &I::pictureScale<&P::scaleY>}},
        // colour table
        {"red", {.colorTable = &I::red}},
        {"green", {.colorTable = &I::green}},
        {"blue", {.colorTable = &I::blue}},
        // bullets and numbering
        {"pn", {.text = &I::numbering, .colorTable = &I::numbering, .afterStar = true}},
        {"pnlvlblt", {.numbering = &I::numberStyle<L::ListDisc>}},
        {"pnlvlbody", {.numbering = &I::numberBody}},
        {"pnlvlcont", {.numbering = &I::numberBody}},
        {"pndec", {.numbering = &I::numberStyle<L::ListDecimal>}},
        {"pnucrm", {.numbering = &I::numberStyle<L::ListUpperRoman>}},
        {"pnlcrm", {.numbering = &I::numberStyle<L::ListLowerRoman>}},
        {"pnucltr", {.numbering = &I::numberStyle<L::ListUpperAlpha>}},
        {"pnlcltr", {.numbering = &I::numberStyle<L::ListLowerAlpha>}},
    };
    return table;
}

// A default the platform cannot decode gives way to the Arabic page.
int documentCodePage(const RtfReader::Options &options)
{
    return text::isCodePageSupported(options.defaultCodePage) ? options.defaultCodePage
                                                              : text::kArabicCodePage;
}

qreal pixelsPerInch(const RtfReader::Options &options)
{
    if (options.pixelsPerInch > 0)
        return options.pixelsPerInch;
    // primaryScreen() needs a QGuiApplication; in a console program the cast gives null and 96 is
    // used.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInchY();
    }
    return 96;
}

QString fallbackFamily(const RtfReader::Options &options)
{
    const QString family = installedFamily(options.fallbackFamily);
    return family.isEmpty() ? defaultPersianFamily() : family;
}

} // namespace

// True when the input ended with groups still open. The interpreter refers to the tokenizer, so
// the tokenizer has to be made first.
bool readRtfBody(QByteArrayView rtf, QTextDocument *into, const RtfReader::Options &options)
{
    RtfTokenizer tokenizer(rtf);
    Interpreter interpreter(into, options, tokenizer, documentCodePage(options),
                            pixelsPerInch(options), fallbackFamily(options));
    return interpreter.run();
}

} // namespace vd::richtext
