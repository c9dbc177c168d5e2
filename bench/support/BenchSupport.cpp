/*
 * Prepares RTF for the external unrtf program, runs it on a temporary file to get HTML, and
 * supplies the median and character count by which results are compared.
 */
#include "BenchSupport.h"

#include "platform/text/CodePage.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>

namespace vd::bench {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count gives the upper of the two middle values: 1, 2, 3, 4 yields 3.
    return values[values.size() / 2];
}

QString unrtfProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("unrtf"));
}

QByteArray unrtfToHtml(const QByteArray &rtf, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("page.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        return {};
    // Closing flushes the buffered bytes, so that unrtf, a separate process, reads the whole file.
    file.close();
    QProcess unrtf;
    unrtf.start(unrtfProgram(), {QStringLiteral("--html"), path});
    if (!unrtf.waitForFinished(-1) || unrtf.exitStatus() != QProcess::NormalExit)
        return {};
    return unrtf.readAllStandardOutput();
}

QByteArray withCodePageEscapes(QStringView rtf)
{
    QByteArray out;
    out.reserve(rtf.size() * 2);
    for (const QChar c : rtf) {
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        const QByteArray byte = text::encode(QStringView(&c, 1));
        if (byte.size() == 1 && text::decode(byte) == QString(c))
            out += "\\'" + QByteArray::number(uchar(byte[0]), 16).rightJustified(2, '0');
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
    }
    return out;
}

qsizetype laidOutCharacters(const QTextDocument &doc)
{
    qsizetype n = 0;
    for (const QChar c : doc.toPlainText())
        if (!c.isSpace() && c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            ++n;
    return n;
}

} // namespace vd::bench
