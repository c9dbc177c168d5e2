#pragma once

#include <QString>
#include <QStringView>
#include <stdexcept>
#include <vector>

namespace vd::reader::index {

// An index file that is missing, unreadable or beyond the size the reader reads.
class IndexFileError : public std::runtime_error
{
public:
    explicit IndexFileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The lines of a text file held in one string: "\n" before every line and after the
// last, so that a line never runs into the next and every line starts after a "\n".
// Memory stays at the size of the text however many lines there are.
class LinePool
{
public:
    // Lines end with CR LF, a lone CR or a lone LF. A blank line is a line; a line end
    // at the very end of the text ends the last line and adds no empty one, as text
    // editors and the authoring tools write files.
    static LinePool fromText(QStringView text);

    int count() const { return int(m_start.size()) - 1; }
    QStringView line(int i) const
    {
        return QStringView(m_text).mid(m_start[size_t(i)],
                                       m_start[size_t(i) + 1] - 1 - m_start[size_t(i)]);
    }
    // Where line i starts in text(); start(count()) is one past the last line's end.
    qsizetype start(int i) const { return m_start[size_t(i)]; }
    const QString &text() const { return m_text; }
    // The line that holds position `offset` of text().
    int lineAt(qsizetype offset) const;

    // The same lines with every character mapped by `f`, which must keep lengths.
    template <typename F> LinePool mapped(F f) const
    {
        LinePool other = *this;
        other.m_text = f(m_text);
        return other;
    }

private:
    QString m_text = QStringLiteral("\n");
    std::vector<qsizetype> m_start{1};
};

// Largest index file the reader reads: far beyond any book's index, small enough that
// a damaged file cannot exhaust the machine.
inline constexpr qint64 kMaxIndexFileBytes = qint64(256) * 1024 * 1024;

// Reads a whole index file in code page 1256. Throws IndexFileError.
LinePool readIndexFile(const QString &path);

// The file names in the library's Data folder, for language `language`.
QString indexEntriesReference(int language); // Data\ListNamaye<language>.vdb
QString indexCodesReference(int language);   // Data\ListNamayeCod<language>.vdb

} // namespace vd::reader::index
