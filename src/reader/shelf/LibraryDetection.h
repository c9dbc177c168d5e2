#pragma once

#include <QString>
#include <QStringList>

namespace vd::reader::shelf {

// A folder the reader opens as it is: its book database beside the Data and Template
// folders. Names match without regard to case, as the reader looks its files up.
bool isLibraryFolder(const QString &folder);

// This product's CD (or a copy of it): SetupData with the installer's setup.ini.
bool isProductCd(const QString &folder);

// The book database of a library folder (the file as it is spelt there), empty when none.
QString bookDatabaseIn(const QString &folder);

// True for the name of a book database ("VellaDex.vdb" in any case).
bool isBookDatabaseName(const QString &fileName);

struct FoundOnVolume
{
    enum class Kind { Library, Cd };
    Kind kind = Kind::Library;
    QString folder; // absolute, clean
};

// The libraries and CDs at a volume's top and one level below it, top first, then the
// subfolders in name order. A CD is not looked into further: its SetupData holds the
// library's trees, which are not a library of their own.
QList<FoundOnVolume> findOnVolume(const QString &volumeRoot);

// Where removable media appear. The standard places are the volumes under
// /media/$USER and /run/media/$USER and the mount points the system's storage information
// reports (the root file system and the system's own mounts left out). Tests and the
// VELLADEX_MEDIA_ROOTS variable (folders separated by the path list separator) replace
// them: each folder named there is itself a volume.
struct MediaRoots
{
    QStringList volumeParents; // folders whose subfolders are volumes
    QStringList volumes;       // volumes themselves
    bool storageInfo = false;  // add the mount points the storage information reports

    static MediaRoots standard();
    // Only the given volumes.
    static MediaRoots of(const QStringList &volumes);
};

// The volumes now present, each once, in a stable order.
QStringList mountedVolumes(const MediaRoots &roots);

} // namespace vd::reader::shelf
