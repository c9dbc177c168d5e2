#pragma once

// The notes the crash test's writer makes, and how the test reads them back.

#include "reader/notes/NotesRepository.h"

#include <QStringList>
#include <optional>

namespace vd::reader {

inline QString writerPayload(qint64 tag, int version)
{
    // A few kilobytes, so a note spans database pages and a cut write would show.
    const int length = 1500 + int((tag * 31 + version * 17) % 3000);
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i)
        s += QChar(u'ا' + int((tag + version + i) % 30));
    return s;
}

inline UserRecord writerNote(qint64 tag, int version)
{
    UserRecord r;
    r.Cod = QStringLiteral("0000000012");
    r.LevelId = 2;
    r.Name = QStringLiteral("Page twelve");
    r.Text = QStringLiteral("rec %1 v%2 ").arg(tag).arg(version) + writerPayload(tag, version);
    r.DscFish = QStringLiteral("rec %1").arg(tag);
    r.StartPos = tag % 1000;
    r.LenFish = r.DscFish.size();
    r.LangCod = 1;
    return r;
}

struct WriterNote
{
    qint64 tag;
    int version;
};

// The tag and version of a whole note; nothing for a row that is not one.
inline std::optional<WriterNote> writerNoteOf(const UserRecord &r)
{
    const QStringList head = r.Text.section(QLatin1Char(' '), 0, 2).split(QLatin1Char(' '));
    if (head.size() != 3 || head[0] != QLatin1String("rec") || !head[2].startsWith(u'v'))
        return std::nullopt;
    bool okTag = false, okVersion = false;
    const qint64 tag = head[1].toLongLong(&okTag);
    const int version = head[2].mid(1).toInt(&okVersion);
    if (!okTag || !okVersion)
        return std::nullopt;
    const UserRecord expected = writerNote(tag, version);
    if (r.Text != expected.Text || r.DscFish != expected.DscFish || r.LenFish != expected.LenFish ||
        r.StartPos != expected.StartPos || r.Cod != expected.Cod)
        return std::nullopt;
    return WriterNote{tag, version};
}

} // namespace vd::reader
