#pragma once

// A record's content in one short word, so that a row read back can be compared with what
// a writer meant to store, column for column, without carrying the texts around.

#include "reader/notes/NotesRepository.h"

#include <QCryptographicHash>
#include <QStringList>
#include <optional>

namespace vd::reader {

inline QByteArray recordDigest(UserRecordKind kind, const UserRecord &r)
{
    const QStringList fields{QString::number(int(kind)),
                             r.Cod,
                             QString::number(r.LevelId),
                             r.Name,
                             r.Text,
                             r.DscFish,
                             QString::number(r.StartPos),
                             QString::number(r.LenFish),
                             QString::number(r.LangCod)};
    // A separator no stored text holds, so that no two records join to the same bytes.
    return QCryptographicHash::hash(fields.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1)
        .toHex();
}

inline char kindLetter(UserRecordKind kind)
{
    return kind == UserRecordKind::Favorite ? 'F' : kind == UserRecordKind::Fish ? 'E' : 'N';
}

inline std::optional<UserRecordKind> kindOfLetter(char letter)
{
    switch (letter) {
    case 'F':
        return UserRecordKind::Favorite;
    case 'E':
        return UserRecordKind::Fish;
    case 'N':
        return UserRecordKind::Yaddasht;
    default:
        return std::nullopt;
    }
}

} // namespace vd::reader
