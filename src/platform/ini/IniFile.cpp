/*
 * Parses INI text into sections and entries kept in file order, with hashes from case-folded names
 * to positions for lookup. load() reads the bytes within a size limit and hands them to
 * fromBytes(), which decodes the text and goes through it line by line. The queries then go
 * through findSection() and findEntry(), which fold the asked name the same way as the stored
 * ones. Nothing changes the content after parsing.
 */
#include "platform/ini/IniFile.h"

#include "platform/files/SmallFile.h"
#include "platform/text/CodePage.h"

#include <QFile>
#include <QStringDecoder>

namespace vd::ini {

namespace {

QString decodeText(const QByteArray &bytes, int codePage)
{
    // The mark is cut off as well as recognised: left in, it would stand before the first '[' and
    // that section line would not be seen as one.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE);
        return decoder(QByteArrayView(bytes).sliced(2));
    }
    return text::decode(bytes, codePage);
}

QString folded(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

// Expects a trimmed value. Two characters are the minimum, so that a lone quote is not taken as
// its own partner. Blanks inside the quotes survive, and only the outer pair goes: "a"b" yields
// a"b.
QString unquote(QString value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray &bytes, int codePage)
{
    IniFile file;
    file.m_loaded = true;
    const QString text = decodeText(bytes, codePage);
    Section *current = nullptr;

    qsizetype start = 0;
    // Text without a final newline still gets its last line: `end` becomes the size and `start`
    // passes it, which ends the loop. Trimming also removes the '\r' of Windows line ends.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).sliced(start, end - start).trimmed();
        start = end + 1;

        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Text after the bracket is dropped: in "[Voice] x" the bracket is at 6, so five
            // characters from 1 are taken. Without a closing bracket the rest of the line is the
            // name.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            const QString key = folded(name);
            if (file.m_byName.contains(key)) {
                current = nullptr; // a later duplicate is ignored
            } else {
                // The size before the append is the position of the new section. `current` is
                // taken after the append, because growing the list may move its elements.
                file.m_byName.insert(key, file.m_sections.size());
                file.m_sections.append(Section{name, {}, {}});
                current = &file.m_sections.back();
            }
            continue;
        }
        // Entries before the first section, or under a repeated one, belong nowhere and are
        // dropped.
        if (!current)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        if (key.isEmpty())
            continue;
        const QString foldedKey = key.toCaseFolded();
        if (current->byKey.contains(foldedKey))
            continue;
        current->byKey.insert(foldedKey, current->entries.size());
        // Only the first '=' separates, so "a=b=c" stores "b=c" under "a".
        current->entries.append(Entry{key, unquote(line.mid(equals + 1).trimmed().toString())});
    }
    return file;
}

IniFile IniFile::load(const QString &path, int codePage, qint64 maxBytes)
{
    // A settings file is a few pages; one far larger is not read (as if it were missing).
    const files::SmallFile source = files::readSmallFile(path, maxBytes);
    // The path is kept even on failure, while isLoaded() stays false; an existing file of zero
    // bytes counts as loaded.
    if (source.status != files::SmallFileStatus::Ok) {
        IniFile empty;
        empty.m_path = path;
        empty.m_tooLarge = source.status == files::SmallFileStatus::TooLarge;
        return empty;
    }
    IniFile file = fromBytes(source.bytes, codePage);
    file.m_path = path;
    return file;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const auto found = m_byName.constFind(folded(name));
    return found == m_byName.cend() ? nullptr : &m_sections.at(*found);
}

// The pointer leads into this object's own lists, so it must not outlive the object.
const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    if (!found)
        return nullptr;
    const auto entry = found->byKey.constFind(folded(key));
    return entry == found->byKey.cend() ? nullptr : &found->entries.at(*entry);
}

// A key written with nothing after '=' exists, so it yields an empty string and not the fallback.
QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const Entry *entry = findEntry(section, key);
    return entry ? entry->value : fallback;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

// Names come back in file order as first spelled, not folded; an unknown section gives an empty
// list.
QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *found = findSection(section)) {
        for (const Entry &entry : found->entries)
            names.append(entry.key);
    }
    return names;
}

} // namespace vd::ini
