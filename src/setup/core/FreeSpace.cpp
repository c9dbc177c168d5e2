/*
 * Measures free space for a folder that may not exist yet by climbing to the nearest existing one
 * and asking QStorageInfo about it.
 */
#include "setup/core/FreeSpace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vd::setup {

QString nearestExistingFolder(const QString &path)
{
    QString current = QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (current.isEmpty() || !QDir::isAbsolutePath(current))
        return {};
    while (true) {
        const QFileInfo info(current);
        if (info.isDir())
            return current;
        const QString parent = info.path();
        // A root is its own parent, so a missing drive ends the climb here instead of looping.
        if (parent == current || parent.isEmpty())
            return {};
        current = parent;
    }
}

std::optional<qint64> SystemFreeSpace::freeBytes(const QString &folder) const
{
    const QString existing = nearestExistingFolder(folder);
    if (existing.isEmpty())
        return std::nullopt;
    const QStorageInfo storage(existing);
    if (!storage.isValid())
        return std::nullopt;
    return storage.bytesAvailable();
}

} // namespace vd::setup
