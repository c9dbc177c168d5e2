#pragma once

// Settings files that a library or an installation carries (voice.ini, setup.ini) are a
// line or a few pages; one that is far larger is not such a file, and reading it whole
// would only cost time and memory.

#include <QByteArray>
#include <QString>

namespace vd::files {

inline constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

enum class SmallFileStatus { Ok, Missing, TooLarge };

struct SmallFile
{
    SmallFileStatus status = SmallFileStatus::Missing;
    QByteArray bytes; // empty unless Ok
};

// The whole file when it is at most `maxBytes` long; never reads more than that.
SmallFile readSmallFile(const QString &path, qint64 maxBytes = kMaxSettingsFileBytes);

} // namespace vd::files
