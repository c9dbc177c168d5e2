#pragma once

// Reading a printed PDF back with poppler-utils, as a reader reads it.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>

namespace {

QString pdfTool(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// The text of a PDF (or of one page of it) as a reader reads it: pdftotext gives the
// shaped presentation forms and bidirectional marks; NFKC turns the forms back into
// letters and the marks are dropped. The zero-width non-joiner has no glyph, so a PDF
// cannot give it back, and pdftotext moves the spaces around a number inside
// right-to-left text: compare the letters in their order, without either (readable()).
QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(pdfTool("pdftotext"), args);
    p.waitForFinished(60000);
    QString text =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200C}\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    text.remove(marks);
    return text;
}

QString readable(QString text)
{
    static const QRegularExpression gaps(QStringLiteral("[\\s\\x{200C}]"));
    return text.remove(gaps);
}

int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(pdfTool("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    return pages.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

// Where pdftotext finds the words of each page, in points from the top left.
struct PdfWord
{
    QRectF box;
    QString text;
};
struct PdfPage
{
    QSizeF size;
    QList<PdfWord> words;
};

QList<PdfPage> pdfLayout(const QString &pdf)
{
    QProcess p;
    p.start(pdfTool("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" "
                       "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
            pages.last().words.append({QRectF(topLeft, bottomRight), m.captured(7)});
        }
    }
    return pages;
}

// The first fault of a printed page's geometry, empty when there is none: every page A4
// portrait, every word within the 10 mm margins, the page's number centred below all
// its other words. With `rightAligned` (a right-to-left page), some line reaches the
// right margin, so the margins are where the text is and not only around it.
QString pageGeometryFault(const QList<PdfPage> &pages, bool rightAligned)
{
    constexpr double mm = 72.0 / 25.4;
    constexpr double margin = 10 * mm;
    constexpr double slack =
        1.0; // points: pdftotext's boxes come from the font's ascent and descent
    if (pages.isEmpty())
        return QStringLiteral("no pages");
    for (int i = 0; i < pages.size(); ++i) {
        const PdfPage &page = pages.at(i);
        const QString where = QStringLiteral("page %1: ").arg(i + 1);
        if (qAbs(page.size.width() - 210 * mm) > 0.5 || qAbs(page.size.height() - 297 * mm) > 0.5)
            return where + QStringLiteral("%1 x %2 pt is not A4 portrait")
                               .arg(page.size.width())
                               .arg(page.size.height());
        if (page.words.isEmpty())
            return where + QStringLiteral("no text");
        const QRectF inside =
            QRectF(QPointF(0, 0), page.size)
                .adjusted(margin - slack, margin - slack, slack - margin, slack - margin);
        const PdfWord *footer = &page.words.first();
        for (const PdfWord &word : page.words) {
            if (!inside.contains(word.box))
                return where + QStringLiteral("\"%1\" at (%2, %3)-(%4, %5) is in the margin")
                                   .arg(word.text)
                                   .arg(word.box.left())
                                   .arg(word.box.top())
                                   .arg(word.box.right())
                                   .arg(word.box.bottom());
            if (word.box.bottom() > footer->box.bottom())
                footer = &word;
        }
        if (footer->text != QString::number(i + 1))
            return where + QStringLiteral("the lowest word is \"%1\"").arg(footer->text);
        if (qAbs(footer->box.center().x() - page.size.width() / 2) > 1.5)
            return where +
                   QStringLiteral("the number is not centred (%1)").arg(footer->box.center().x());
        double right = 0;
        for (const PdfWord &word : page.words) {
            if (&word == footer)
                continue;
            if (word.box.bottom() > footer->box.top())
                return where + QStringLiteral("\"%1\" reaches the footer").arg(word.text);
            right = qMax(right, word.box.right());
        }
        if (rightAligned && page.words.size() > 1 && right < page.size.width() - margin - 3)
            return where + QStringLiteral("no line reaches the right margin (%1)").arg(right);
    }
    return QString();
}

} // namespace
