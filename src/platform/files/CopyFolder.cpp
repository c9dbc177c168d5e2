/*
 * Walks the source tree file by file and rebuilds each relative path below the target, so folders
 * without files are not created.
 */
#include "platform/files/CopyFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace vd::files {

bool copyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite: a target that already exists ends the copy with false.
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace vd::files
