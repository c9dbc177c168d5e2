#pragma once

#include <QString>

#include <optional>

namespace vd::setup {

// The free space of the file system a folder will be on. The folder usually does not
// exist yet, so its nearest existing ancestor is measured. Tests replace the probe.
class FreeSpaceProbe
{
public:
    virtual ~FreeSpaceProbe() = default;
    // Bytes available to this user, or nullopt when no ancestor can be measured.
    virtual std::optional<qint64> freeBytes(const QString &folder) const = 0;
};

class SystemFreeSpace final : public FreeSpaceProbe
{
public:
    std::optional<qint64> freeBytes(const QString &folder) const override;
};

// The nearest existing folder at or above `path` (an absolute path); empty if none.
QString nearestExistingFolder(const QString &path);

} // namespace vd::setup
