/*
 * Builds the RTF documents for descriptions, sub-descriptions and books by appending to one
 * string: header with fonts and colours, then the paragraphs. Titles pass through rtfPlainText,
 * while body text and book details go in as they are and must already be valid RTF with balanced
 * braces.
 */
#include "reader/core/page/PageComposer.h"

namespace vd::reader {

namespace {

void appendColor(QString &out, const QColor &c)
{
    out += QStringLiteral("\\red%1\\green%2\\blue%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The opening of the description and the book documents: fonts and colour table.
QString dscHeader(const PageFonts &fonts)
{
    QString out;
    out.reserve(256);
    out += QStringLiteral("{\\rtf1\\fbidis\\ansi\\ansicpg1256\\deff0\\deflang1065{\\fonttbl{"
                          "\\f0\\fnil\\fcharset178 ");
    out += fonts.DscTitle.face;
    out += QStringLiteral(";}{\\f1\\fnil\\fcharset178 ");
    out += fonts.Dsc.face;
    out += QStringLiteral(";}{\\f2\\fnil\\fprq2\\fcharset2 Wingdings;}}");
    out += QStringLiteral("{\\colortbl ;");
    // The lone semicolon above is entry 0, the default colour, so this one becomes \cf1. Each
    // later semicolon closes the colour before it; changing the order changes what every \cf
    // number in the documents means.
    appendColor(out, fonts.DscNumer.color);
    for (const PageFont *f : {&fonts.DscPage, &fonts.DscTitle, &fonts.Dsc}) {
        out += QLatin1Char(';');
        appendColor(out, f->color);
    }
    out += QStringLiteral(";\\red0\\green0\\blue255;}");
    return out;
}

} // namespace

QString rtfPlainText(const QString &text)
{
    if (!text.contains(QLatin1Char('\\')) && !text.contains(QLatin1Char('{')) &&
        !text.contains(QLatin1Char('}')))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    // "a{b" becomes "a\{b"; unescaped, the brace would open a group.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

int PageComposer::halfPoints(int points) const
{
    // A zero denominator counts as 1, which avoids a division by zero.
    const int d = zoomDenominator == 0 ? 1 : zoomDenominator;
    // Multiplied in 64 bits before dividing, so the fraction is lost only once: 11 points at 5/4
    // give 5 * 22 / 4 = 27.
    return int(qint64(zoomNumerator) * (qint64(points) * 2) / d);
}

QString PageComposer::dscDocument(const QString &title, const QString &text,
                                  const QStringList &childTitles) const
{
    // A leading space would end the \sl control word before its number, and the digits would show
    // up as text.
    const QString sl = lineSpace.trimmed();
    QString out = dscHeader(fonts);
    out.reserve(out.size() + text.size() + title.size() + 160 + childTitles.size() * 24);
    out += QStringLiteral("\\qc\\lang1033\\f0\\fs%1\\sl%2\\slmult1\\b\\cf3 ")
               .arg(halfPoints(fonts.DscTitle.size))
               .arg(sl);
    out += rtfPlainText(title);
    out += QStringLiteral(" \\par ");
    out += QStringLiteral("\\qr\\lang1033\\f1\\fs%1\\sl%2\\slmult1\\b\\cf4 ")
               .arg(halfPoints(fonts.Dsc.size))
               .arg(sl);
    out += text;
    out += QStringLiteral(" \\par \\b\\cf2 ");
    for (const QString &child : childTitles) {
        out += QLatin1Char('>');
        out += rtfPlainText(child);
        // No space is needed after \par: the next ">" or the space that follows the loop ends the
        // control word.
        out += QStringLiteral("\\par");
    }
    out += QStringLiteral(" \\cf4\\par }");
    return out;
}

QString PageComposer::subDscDocument(const QString &text) const
{
    QString out;
    out.reserve(text.size() + 320);
    out += QStringLiteral("{\\rtf1\\fbidis\\ansi\\ansicpg1256\\deff0\\deflang1065{\\fonttbl{"
                          "\\f0\\fnil\\fcharset178 ");
    out += fonts.SubDsc.face;
    out += QStringLiteral(";}}{\\colortbl ;");
    appendColor(out, fonts.DscNumer.color);
    // After the number colour as entry 1, these become \cf2 to \cf4, so the body's \cf4 is the
    // sub-description's own colour.
    for (const QColor &c : {QColor(0, 128, 0), QColor(0, 0, 255), fonts.SubDsc.color}) {
        out += QLatin1Char(';');
        appendColor(out, c);
    }
    out += QStringLiteral(";}");
    out += QStringLiteral("\\qr\\lang1033\\f0\\fs%1\\sl%2\\slmult1\\b\\cf4 ")
               .arg(halfPoints(fonts.SubDsc.size))
               .arg(lineSpace.trimmed());
    out += text;
    out += QStringLiteral("\\cf4\\par }");
    return out;
}

QString PageComposer::bookDocument(const QString &title, const QString &details) const
{
    const QString sl = lineSpace.trimmed();
    QString out = dscHeader(fonts);
    out += QStringLiteral("\\qc\\lang1033\\f0\\fs%1\\sl%2\\slmult1\\b\\cf3 ")
               .arg(halfPoints(fonts.DscTitle.size))
               .arg(sl);
    out += rtfPlainText(title);
    out += QStringLiteral(" \\par ");
    out += QStringLiteral("\\qc\\lang1033\\f1\\fs%1\\sl%2\\slmult1\\b\\cf4 ")
               .arg(halfPoints(fonts.Dsc.size))
               .arg(sl);
    // Not escaped here, because bookDetailsText has already escaped the fields and added \par
    // marks that must keep working.
    out += details;
    out += QStringLiteral(" \\par \\qr \\b\\cf1 ");
    out += QStringLiteral(" \\cf4\\par }");
    return out;
}

// Trimming only decides whether a field counts as blank; the value goes in untrimmed. With only
// Moalef "A" and Nasher "B" the result is "A \par B". Nam is not included, since the document
// takes its title separately.
QString bookDetailsText(const BookDetails &book)
{
    // Book fields are plain text from the database.
    QString details;
    if (!book.Moalef.trimmed().isEmpty())
        details += rtfPlainText(book.Moalef) + QStringLiteral(" \\par ");
    if (!book.NumJeld.trimmed().isEmpty())
        details += rtfPlainText(book.NumJeld) + QStringLiteral(" \\par ");
    if (!book.ChapCity.trimmed().isEmpty())
        details += rtfPlainText(book.ChapCity) + QStringLiteral(" \\par ");
    if (!book.Nasher.trimmed().isEmpty())
        details += rtfPlainText(book.Nasher);
    return details;
}

} // namespace vd::reader
