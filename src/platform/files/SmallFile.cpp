#include "platform/files/SmallFile.h"

#include <QFile>

namespace vd::files {

SmallFile readSmallFile(const QString &path, qint64 maxBytes)
{
    SmallFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // The size a file reports can be wrong (a pipe, a file that grows): one byte past the
    // limit is read to know.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        result.status = SmallFileStatus::TooLarge;
        return result;
    }
    result.status = SmallFileStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace vd::files
