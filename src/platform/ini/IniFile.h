#pragma once

#include "platform/files/SmallFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vd::ini {

// A read-only Windows INI file, read the way the Windows profile functions read one:
// - "[section]" lines open a section; "key=value" lines belong to the last one;
// - section and key names compare without regard to case; the first occurrence of a
//   section or of a key inside it wins, later duplicates are ignored;
// - names and values are trimmed; one pair of matching quotes (" or ') around a whole
//   value is removed; lines starting with ';' and lines without '=' are ignored;
// - the text is 8-bit in a Windows code page (1256 unless told otherwise); a UTF-8 or
//   UTF-16 byte-order mark overrides the code page.
// A missing file reads as an empty one, so every lookup yields its default.
class IniFile
{
public:
    IniFile() = default;

    static IniFile fromBytes(const QByteArray &bytes, int codePage = 1256);
    // Reads `path` (a file that cannot be read gives an empty IniFile; see isLoaded()).
    // A file longer than `maxBytes` is not read at all (tooLarge()).
    static IniFile load(const QString &path, int codePage = 1256,
                        qint64 maxBytes = files::kMaxSettingsFileBytes);

    bool isLoaded() const { return m_loaded; }
    // The file was there but longer than load() was allowed to read.
    bool tooLarge() const { return m_tooLarge; }
    QString path() const { return m_path; }

    // The value of `key` in `section`, or `fallback` when either is missing.
    QString value(const QString &section, const QString &key,
                  const QString &fallback = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;

    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;            // file order
        QHash<QString, qsizetype> byKey; // case-folded key -> position in entries
    };

    const Section *findSection(const QString &name) const;
    const Entry *findEntry(const QString &section, const QString &key) const;

    // Lookups go through case-folded names, so reading and asking stay linear in the
    // file's size however many sections and keys it has.
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_byName; // case-folded section name -> position
    QString m_path;
    bool m_loaded = false;
    bool m_tooLarge = false;
};

} // namespace vd::ini
