/*
 * Recognises libraries and product CDs by the files they contain and finds them on mounted
 * volumes. mountedVolumes turns a MediaRoots into a list of existing folders, and findOnVolume
 * examines one such folder and, if needed, its direct subfolders. Nothing is opened or read: the
 * tests ask only whether files and folders exist. Paths are made absolute and clean before they
 * are compared or returned, so one place has one spelling.
 */
#include "reader/shelf/LibraryDetection.h"

#include "reader/core/DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vd::reader::shelf {

namespace {

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

QString clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Mount points that hold the system, not a user's medium.
bool isSystemMount(const QString &root)
{
    // These match exactly, so a disk mounted at "/home/ann/disk" still counts as a user's medium
    // while "/home" itself does not.
    static const QStringList system = {
        QStringLiteral("/"),    QStringLiteral("/boot"), QStringLiteral("/usr"),
        QStringLiteral("/var"), QStringLiteral("/tmp"),  QStringLiteral("/home"),
        QStringLiteral("/opt"), QStringLiteral("/srv"),  QStringLiteral("/efi")};
    if (system.contains(root))
        return true;
    for (const char *prefix : {"/boot/", "/proc", "/sys", "/dev", "/run/", "/snap/", "/var/"}) {
        // The exception is needed because "/run/" is a system prefix: "/run/user/1000" is left
        // out, but "/run/media/ann/USB" is kept. A path that matches nothing, such as "/mnt/usb",
        // is kept too.
        if (root.startsWith(QLatin1String(prefix)))
            return !root.startsWith(QLatin1String("/run/media/"));
    }
    return false;
}

} // namespace

QString bookDatabaseIn(const QString &folder)
{
    const QString path = fixedFile(folder, QStringLiteral("VellaDex.vdb"));
    // The check for a regular file also turns away a folder that happens to bear the database's
    // name.
    return QFileInfo(path).isFile() ? path : QString();
}

bool isBookDatabaseName(const QString &fileName)
{
    return fileName.compare(QLatin1String("VellaDex.vdb"), Qt::CaseInsensitive) == 0;
}

bool isLibraryFolder(const QString &folder)
{
    // All three must be present; a lone database file does not make a library.
    return !bookDatabaseIn(folder).isEmpty() &&
           isFolder(fixedFile(folder, QStringLiteral("Data"))) &&
           isFolder(fixedFile(folder, QStringLiteral("Template")));
}

bool isProductCd(const QString &folder)
{
    const QString setupData = fixedFile(folder, QStringLiteral("SetupData"));
    return isFolder(setupData) &&
           QFileInfo(fixedFile(setupData, QStringLiteral("setup.ini"))).isFile();
}

QList<FoundOnVolume> findOnVolume(const QString &volumeRoot)
{
    QList<FoundOnVolume> found;
    // Adds at most one entry for a folder and tells whether it did. The CD test comes first, so a
    // folder that passes both tests is listed as a CD.
    auto look = [&](const QString &folder) {
        if (isProductCd(folder)) {
            found.append({FoundOnVolume::Kind::Cd, clean(folder)});
            return true;
        }
        if (isLibraryFolder(folder)) {
            found.append({FoundOnVolume::Kind::Library, clean(folder)});
            return true;
        }
        return false;
    };
    // A hit at the top ends the search, so the subfolders of a library or CD are not listed beside
    // it.
    if (!isFolder(volumeRoot) || look(volumeRoot))
        return found;
    const QDir root(volumeRoot);
    const QStringList children =
        root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
    // The result is ignored here because every child is examined, and none of them is entered
    // further.
    for (const QString &child : children)
        look(root.filePath(child));
    return found;
}

MediaRoots MediaRoots::standard()
{
    MediaRoots roots;
    const QString moved = qEnvironmentVariable("VELLADEX_MEDIA_ROOTS");
    // With the variable set, volumeParents stays empty and storageInfo false, so the standard
    // places add nothing. "/a:/b" on Linux gives two volumes, and empty parts are dropped.
    if (!moved.isEmpty()) {
        roots.volumes = moved.split(QDir::listSeparator(), Qt::SkipEmptyParts);
        return roots;
    }
    QString user = qEnvironmentVariable("USER");
    // USER may be unset, and the last part of the home path then stands in for it.
    if (user.isEmpty())
        user = QFileInfo(QDir::homePath()).fileName();
    roots.volumeParents = {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
    roots.storageInfo = true;
    return roots;
}

MediaRoots MediaRoots::of(const QStringList &volumes)
{
    MediaRoots roots;
    roots.volumes = volumes;
    return roots;
}

QStringList mountedVolumes(const MediaRoots &roots)
{
    QStringList volumes;
    auto add = [&](const QString &path) {
        // Cleaning comes before the comparison, so a medium found both under its parent folder and
        // in the storage information is listed once. Its place is that of the first find: named
        // volumes, then parents' subfolders, then reported mounts.
        const QString c = clean(path);
        if (isFolder(c) && !volumes.contains(c))
            volumes.append(c);
    };
    for (const QString &volume : roots.volumes)
        add(volume);
    for (const QString &parent : roots.volumeParents) {
        const QDir dir(parent);
        for (const QString &child :
             dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name))
            add(dir.filePath(child));
    }
    if (roots.storageInfo) {
        for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
            // A device that is not ready, such as a drive without a disc, is passed over.
            if (storage.isValid() && storage.isReady() && !isSystemMount(storage.rootPath()))
                add(storage.rootPath());
        }
    }
    return volumes;
}

} // namespace vd::reader::shelf
