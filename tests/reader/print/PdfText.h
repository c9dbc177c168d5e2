#pragma once

// Reading a printed PDF back with poppler-utils, as a reader reads it.

#include <QProcess>
#include <QRegularExpression>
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

} // namespace
