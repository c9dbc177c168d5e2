#include "uninstall/core/FolderSafety.h"

#include "platform/files/PathResolver.h"
#include "platform/shell/SpecialFolders.h"
#include "setup/core/Installer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <pwd.h>
#endif

namespace vd::uninstall {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif

QString cleaned(const QString &path)
{
    QString out = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (out.size() > 1 && out.endsWith(QLatin1Char('/')) && !out.endsWith(QLatin1String(":/")))
        out.chop(1);
    return out;
}

bool isRootPath(const QString &path)
{
    return QDir(path).isRoot() || path == QLatin1String("/") ||
           (path.size() <= 3 && path.size() >= 2 && path.at(1) == QLatin1Char(':'));
}

// `inner` is `outer` or lies below it.
bool within(const QString &inner, const QString &outer)
{
    if (inner.compare(outer, kCase) == 0)
        return true;
    const QString prefix = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
    return inner.startsWith(prefix, kCase);
}

void addFolder(QStringList &list, const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(QDir::fromNativeSeparators(path)))
        return;
    const QString clean = cleaned(path);
    if (!list.contains(clean, kCase))
        list.append(clean);
    // Merged /usr and the like: /lib is /usr/lib.
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    if (!canonical.isEmpty() && !list.contains(canonical, kCase))
        list.append(canonical);
}

} // namespace

ProtectedFolders ProtectedFolders::forThisSystem()
{
    ProtectedFolders p;
    const QString prefix = shell::systemRoot();
#ifdef Q_OS_WIN
    for (const QFileInfo &drive : QDir::drives())
        addFolder(p.roots, drive.absoluteFilePath());
    const QString windows = shell::windowsDirectory();
    addFolder(p.folders, windows);
    addFolder(p.folders, windows + QStringLiteral("/System32"));
    addFolder(p.folders, windows + QStringLiteral("/System32/Velladex"));
    for (const char *variable :
         {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "ProgramData", "CommonProgramFiles",
          "CommonProgramFiles(x86)", "SystemRoot", "windir", "USERPROFILE", "PUBLIC", "APPDATA",
          "LOCALAPPDATA", "ALLUSERSPROFILE", "TEMP", "TMP"})
        addFolder(p.folders, qEnvironmentVariable(variable));
    const QString drive = qEnvironmentVariable("SystemDrive", QStringLiteral("C:"));
    addFolder(p.folders, drive + QStringLiteral("/Users"));
    addFolder(p.folders, drive + QStringLiteral("/Program Files"));
    addFolder(p.folders, drive + QStringLiteral("/Program Files (x86)"));
#else
    addFolder(p.roots, QStringLiteral("/"));
    static const char *const system[] = {"/bin",
                                         "/boot",
                                         "/dev",
                                         "/etc",
                                         "/home",
                                         "/lib",
                                         "/lib32",
                                         "/lib64",
                                         "/libx32",
                                         "/lost+found",
                                         "/media",
                                         "/mnt",
                                         "/opt",
                                         "/proc",
                                         "/root",
                                         "/run",
                                         "/sbin",
                                         "/snap",
                                         "/srv",
                                         "/sys",
                                         "/tmp",
                                         "/usr",
                                         "/usr/bin",
                                         "/usr/games",
                                         "/usr/include",
                                         "/usr/lib",
                                         "/usr/lib32",
                                         "/usr/lib64",
                                         "/usr/libexec",
                                         "/usr/libx32",
                                         "/usr/sbin",
                                         "/usr/share",
                                         "/usr/share/applications",
                                         "/usr/src",
                                         "/usr/local",
                                         "/usr/local/bin",
                                         "/usr/local/etc",
                                         "/usr/local/games",
                                         "/usr/local/include",
                                         "/usr/local/lib",
                                         "/usr/local/lib/velladex",
                                         "/usr/local/sbin",
                                         "/usr/local/share",
                                         "/usr/local/share/applications",
                                         "/usr/local/src",
                                         "/var",
                                         "/var/lib",
                                         "/var/local",
                                         "/var/opt",
                                         "/var/tmp"};
    for (const char *folder : system) {
        addFolder(p.folders, QString::fromLatin1(folder));
        if (!prefix.isEmpty())
            addFolder(p.folders, prefix + QString::fromLatin1(folder));
    }
    // Every user's home.
    setpwent();
    while (const passwd *entry = getpwent()) {
        if (entry->pw_dir && *entry->pw_dir)
            addFolder(p.folders, QString::fromLocal8Bit(entry->pw_dir));
    }
    endpwent();
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                 "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_DESKTOP_DIR", "TMPDIR"})
        addFolder(p.folders, qEnvironmentVariable(variable));
#endif
    if (!prefix.isEmpty())
        addFolder(p.roots, prefix);
    addFolder(p.folders, QDir::homePath());
    addFolder(p.folders, QDir::tempPath());
    for (QStandardPaths::StandardLocation location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
          QStandardPaths::MusicLocation, QStandardPaths::MoviesLocation,
          QStandardPaths::PicturesLocation, QStandardPaths::DownloadLocation,
          QStandardPaths::HomeLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation,
          QStandardPaths::ApplicationsLocation, QStandardPaths::FontsLocation,
          QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation})
        addFolder(p.folders, QStandardPaths::writableLocation(location));
    // Where the installer puts things of its own, and proposes installations below.
    addFolder(p.folders, shell::desktopFolder());
    addFolder(p.folders, shell::programsFolder());
    addFolder(p.folders, shell::proposedInstallParent());
    return p;
}

bool ProtectedFolders::covers(const QString &path, QString *which) const
{
    const QString clean = cleaned(path);
    if (isRootPath(clean)) {
        if (which)
            *which = clean;
        return true;
    }
    for (const QString &root : roots) {
        if (clean.compare(root, kCase) == 0 || within(root, clean)) {
            if (which)
                *which = root;
            return true;
        }
    }
    // A protected folder itself, or a folder that holds one (/usr holds /usr/bin).
    for (const QString &folder : folders) {
        if (within(folder, clean)) {
            if (which)
                *which = folder;
            return true;
        }
    }
    return false;
}

FolderVerdict checkInstallFolder(const QString &installPath,
                                 const ProtectedFolders &protectedFolders)
{
    FolderVerdict verdict;
    verdict.folder = installPath;
    const QString given = QDir::fromNativeSeparators(installPath.trimmed());
    if (given.isEmpty() || !QDir::isAbsolutePath(given)) {
        verdict.kind = FolderVerdict::Kind::NotAbsolute;
        return verdict;
    }
    const QString clean = cleaned(given);
    const QFileInfo info(clean);
    if (info.isSymLink() || info.isJunction()) {
        verdict.kind = FolderVerdict::Kind::SymbolicLink;
        verdict.detail = info.symLinkTarget();
        return verdict;
    }
    if (!info.exists()) {
        verdict.kind = FolderVerdict::Kind::Missing;
        return verdict;
    }
    if (!info.isDir()) {
        verdict.kind = FolderVerdict::Kind::NotAFolder;
        return verdict;
    }
    // Both as given and with every link on the way resolved: a link further up may lead
    // the path into a system folder.
    QString which;
    const QString canonical = info.canonicalFilePath();
    if (protectedFolders.covers(clean, &which) ||
        (!canonical.isEmpty() && protectedFolders.covers(canonical, &which))) {
        verdict.kind = FolderVerdict::Kind::Protected;
        verdict.detail = which;
        return verdict;
    }
    // The installer's own files: the reader from the cabinet and its copy of setup.ini.
    const QString reader = files::resolveProgram(files::joinPath(clean, setup::kReaderProgram));
    if (reader.isEmpty() || !QFileInfo(reader).isFile()) {
        verdict.kind = FolderVerdict::Kind::NotInstalled;
        verdict.detail = setup::platformProgramName(setup::kReaderProgram);
        return verdict;
    }
    const QString ini =
        files::resolveExistingFile(files::joinPath(clean, QStringLiteral("Setup.ini")));
    if (ini.isEmpty()) {
        verdict.kind = FolderVerdict::Kind::NotInstalled;
        verdict.detail = QStringLiteral("Setup.ini");
        return verdict;
    }
    verdict.kind = FolderVerdict::Kind::Remove;
    return verdict;
}

QString refusalMessage(const FolderVerdict &verdict)
{
    const QString folder = QDir::toNativeSeparators(verdict.folder);
    QString why;
    switch (verdict.kind) {
    case FolderVerdict::Kind::NotAbsolute:
        why = QStringLiteral("مسير پوشه كامل نيست.");
        break;
    case FolderVerdict::Kind::NotAFolder:
        why = QStringLiteral("اين مسير پوشه نيست.");
        break;
    case FolderVerdict::Kind::SymbolicLink:
        why = QStringLiteral("اين مسير پيوندي به جاي ديگر است (%1).")
                  .arg(QDir::toNativeSeparators(verdict.detail));
        break;
    case FolderVerdict::Kind::Protected:
        why = QStringLiteral("اين پوشه از پوشه‌هاي سيستم يا كاربر است يا آن را در بر "
                             "دارد "
                             "(%1).")
                  .arg(QDir::toNativeSeparators(verdict.detail));
        break;
    case FolderVerdict::Kind::NotInstalled:
        why = QStringLiteral(
                  "فايل %1 كه برنامه نصب در پوشه مي‌گذارد در آن "
                  "نيست.")
                  .arg(verdict.detail);
        break;
    case FolderVerdict::Kind::Remove:
    case FolderVerdict::Kind::Missing:
        return {};
    }
    return QStringLiteral("پوشه «%1» پوشه‌اي نيست كه برنامه نصب ساخته باشد و حذف نمي‌شود؛ "
                          "هيچ "
                          "چيز "
                          "حذف نشد.\n%2")
        .arg(folder, why);
}

} // namespace vd::uninstall
