/*
 * Reads an index file into a LinePool, one string with an offset for each line start, and builds
 * the names of a language's two index files. readIndexFile() checks the file, decodes its bytes
 * and hands the text to fromText(); a failure to find, open or read it is thrown as
 * IndexFileError.
 */
#include "reader/index/IndexFiles.h"

#include "platform/text/CodePage.h"

#include <QFile>
#include <algorithm>

namespace vd::reader::index {

// The text "a\r\nb" becomes "\na\nb\n" with starts 1, 3 and 5; the last start only marks where the
// last line ends.
LinePool LinePool::fromText(QStringView text)
{
    LinePool pool;
    pool.m_text.reserve(text.size() + 2);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // One line: up to its end or the end of the text.
        qsizetype end = i;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        pool.m_text.append(text.mid(i, end - i));
        pool.m_text.append(QLatin1Char('\n'));
        pool.m_start.push_back(pool.m_text.size());
        // CR LF counts as one line end; without this step the LF would add a blank line.
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n &&
            text[end + 1] == QLatin1Char('\n'))
            ++end;
        i = end + 1;
    }
    return pool;
}

int LinePool::lineAt(qsizetype offset) const
{
    // The last start at or before `offset`.
    const auto it = std::upper_bound(m_start.begin(), m_start.end(), offset);
    return int(it - m_start.begin()) - 1;
}

LinePool readIndexFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        throw IndexFileError(QStringLiteral("index file not found: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw IndexFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Checked before reading, so that an oversized file is not pulled into memory.
    if (file.size() > kMaxIndexFileBytes)
        throw IndexFileError(
            QStringLiteral("%1 is larger than %2 MB, more than an index file holds")
                .arg(path)
                .arg(kMaxIndexFileBytes / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IndexFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return LinePool::fromText(text::decode(bytes));
}

QString indexEntriesReference(int language)
{
    return QStringLiteral("Data\\ListNamaye%1.vdb").arg(language);
}

QString indexCodesReference(int language)
{
    return QStringLiteral("Data\\ListNamayeCod%1.vdb").arg(language);
}

} // namespace vd::reader::index
