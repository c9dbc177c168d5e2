/*
 * Writes text, paragraphs, table cells and pictures into a QTextDocument through one cursor.
 * Characters wait in m_run until a format change or a structural step flushes them, so the steps
 * that end a paragraph, cell or row flush it before they close anything. A paragraph's format is
 * applied when it ends, because its properties can change until then. Character and block formats
 * are built once for each distinct set of properties and then taken from a hash.
 */
#include "platform/richtext/RtfDocumentBuilder.h"

#include <QImage>
#include <QSizeF>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace vd::richtext {

// The tables are kept by reference and go on filling while the builder works, so they must outlive
// it.
RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument *doc, const Setup &setup, RtfFontTable &fonts,
                                       const RtfColorTable &colors, const RtfFields &fields)
    : m_doc(doc), m_cursor(doc), m_baseDirection(setup.baseDirection),
      m_pixelsPerInch(setup.pixelsPerInch), m_fonts(fonts), m_colors(colors), m_fields(fields),
      m_tables(setup.baseDirection, setup.pixelsPerInch)
{}

void RtfDocumentBuilder::enterContext(bool inTable)
{
    if (contextReady(inTable))
        return;
    // The waiting text belongs where the cursor is now, so it goes in before place() moves the
    // cursor.
    flushRun();
    if (!m_tables.place(m_cursor, inTable))
        append('\t'); // joins the last cell
}

void RtfDocumentBuilder::flushRun()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, charFormat(m_runProps));
    m_run.clear();
}

void RtfDocumentBuilder::paragraph(const CharProps &mark, const ParaProps &para)
{
    enterContext(para.inTable);
    // enterContext() may have put a tab in the run, so it is flushed again before the paragraph
    // ends.
    flushRun();
    applyBlockFormat(para);
    if (m_cursor.block().length() <= 1) // an empty paragraph is as high as its mark
        m_cursor.setBlockCharFormat(charFormat(mark));
    // insertBlock() hands the current block format on to the new paragraph, which gets its own
    // when it ends.
    m_cursor.insertBlock();
}

void RtfDocumentBuilder::cell(const ParaProps &para)
{
    if (!m_tables.inTable() && m_cursor.atBlockStart())
        m_tables.start(m_cursor); // the text waiting since the paragraph began is the cell's
    enterContext(para.inTable);
    flushRun();
    applyBlockFormat(para);
    m_tables.endCell();
}

void RtfDocumentBuilder::row(const ParaProps &para)
{
    flushRun();
    if (!m_tables.inTable())
        return;
    const bool open = m_tables.endRow();
    if (open)
        applyBlockFormat(para);
}

void RtfDocumentBuilder::picture(const QImage &image, const QSizeF &size, const CharProps &props,
                                 bool inTable)
{
    QString name;
    if (!image.isNull()) {
        // Each image gets a name of its own, since a resource added under a used name would
        // replace the earlier picture.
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
    enterContext(inTable);
    flushRun();
    QTextImageFormat format;
    // The text's format goes in first so that a picture in a hyperlink carries the link too.
    format.merge(charFormat(props));
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    m_cursor.insertImage(format);
}

void RtfDocumentBuilder::finish(const ParaProps &para)
{
    flushRun();
    // No block is inserted after this, so the text does not end in an extra empty paragraph.
    applyBlockFormat(para);
}

void RtfDocumentBuilder::applyBlockFormat(const ParaProps &para)
{
    m_cursor.setBlockFormat(blockFormat(para));
    // The style is stored negated: 4 becomes -4, ListDecimal.
    const int style = para.list ? -int(qint8(para.list)) : 0;
    if (!style) {
        m_list = nullptr;
        return;
    }
    const QTextBlock block = m_cursor.block();
    // Consecutive items of one kind make one list, so numbers run on.
    if (m_list && m_listStyle == style && m_listBlock.isValid() && m_listBlock.next() == block) {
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

// Colours, fonts and links are looked up on first use of a set and stay as they were then. The
// reference holds only until the next new set is inserted.
const QTextCharFormat &RtfDocumentBuilder::charFormat(const CharProps &p)
{
    auto it = m_charFormats.constFind(p);
    if (it != m_charFormats.constEnd())
        return it.value();
    QTextCharFormat f;
    const FontEntry &font = m_fonts.font(p.font);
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
    // Qt has no double underline, so it is drawn single.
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
    QColor fg = m_colors.color(p.fg);
    // A highlight above 0 replaces the background even when the table has no such colour.
    const QColor bg = p.highlight > 0 ? m_colors.color(p.highlight) : m_colors.color(p.bg);
    if (m_fields.hasLink(p.link)) {
        f.setAnchor(true);
        f.setAnchorHref(m_fields.href(p.link));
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

const QTextBlockFormat &RtfDocumentBuilder::blockFormat(const ParaProps &pp)
{
    auto it = m_blockFormats.constFind(pp);
    if (it != m_blockFormats.constEnd())
        return it.value();
    QTextBlockFormat f;
    Qt::LayoutDirection dir = m_baseDirection;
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
    // 0 leaves the alignment unset, so it follows the text direction.
    default:
        break;
    }
    int left = pp.li;
    int right = pp.ri;
    const bool rtl = dir == Qt::RightToLeft;
    // Logical indents win over \li and \ri. The start edge is the right one in right-to-left text,
    // so \lin720 sets right to 720 there.
    if (pp.lin != kUnset)
        (rtl ? right : left) = pp.lin;
    if (pp.rin != kUnset)
        (rtl ? left : right) = pp.rin;
    int indent = pp.fi;
    if (pp.list) {
        int &start = rtl ? right : left;
        // With \li1440 and \fi-360 this leaves 1440 - 360 - 600 = 480 twips; \li720 would give
        // -240, held at 0.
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
    // A multiple counts in 240ths of a line: 360 gives 150 percent. Otherwise a positive value is
    // a least height and a negative one an exact height.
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
            // A stop packs its position in the low 20 bits and its kind above: 1440 | 3 << 20 is a
            // decimal tab at one inch.
            const int v = pp.tabs[size_t(k)];
            static constexpr QTextOption::TabType kinds[] = {
                QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                QTextOption::DelimiterTab};
            const QTextOption::TabType kind = kinds[(v >> 20) & 3];
            tabs.append(QTextOption::Tab(
                px(v & 0xFFFFF), kind, kind == QTextOption::DelimiterTab ? QChar(u'.') : QChar()));
        }
        f.setTabPositions(tabs);
    }
    return m_blockFormats.insert(pp, f).value();
}

} // namespace vd::richtext
