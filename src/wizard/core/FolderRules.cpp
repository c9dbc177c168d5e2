/*
 * Decides whether a folder may become an installation folder and words the refusal.
 * ProtectedFolders::forThisSystem fills four lists from fixed names, the environment and system
 * calls, and covers compares a path with them by text alone. isProtectedFolder asks covers about
 * the path as written and, if that finds nothing, about the path with its links resolved.
 * checkTargetFolder first tests the form of the path and what stands there, then applies that
 * rule, and targetRefusalMessage turns the outcome into text. The comparisons need paths in the
 * one spelling that cleaned gives.
 */
#include "wizard/core/FolderRules.h"

#include "platform/files/PathResolver.h"
#include "platform/shell/SpecialFolders.h"
#include "platform/sysconfig/SystemSettings.h"
#include "wizard/core/InstallLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <pwd.h>
#endif

namespace vd::setup {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif

// Gives a path the one spelling the comparisons rely on: "/opt/app/../x/" becomes "/opt/x". "/"
// and "C:/" keep their slash, because without it they would no longer name a root.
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
    // The added separator keeps "/usrdata" from counting as below "/usr". An outer path that
    // already ends in one, such as "/", must not get a second, or nothing would match.
    const QString prefix = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
    return inner.startsWith(prefix, kCase);
}

// Drops empty and relative paths, so callers may pass an unset variable unchecked. An existing
// folder is entered under both its written and its resolved name; a missing one has no resolved
// name and is entered as written.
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

// Takes a snapshot of the environment, the disk and the user accounts; later changes show only in
// a new call. The choice of list matters: an entry in folders guards itself and its ancestors, one
// in trees guards itself and everything below it.
ProtectedFolders ProtectedFolders::forThisSystem()
{
    ProtectedFolders p;
    // An empty prefix means there is no second root to guard. Otherwise the fixed Unix names are
    // entered twice: with the prefix "/t", "/etc" gives "/etc" and "/t/etc".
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
    // As entries in folders these refuse themselves but not what lies below: "/opt" is refused,
    // "/opt/app" is not. Those below "/usr/local" also limit the opening made for it further down.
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
    // The system's own trees: nothing below them is a place for an installation, but for
    // a folder of its own below /usr/local (its standard subfolders stay protected).
    for (const char *tree : {"/etc", "/usr", "/var", "/boot", "/proc", "/sys", "/dev", "/run"}) {
        addFolder(p.trees, QString::fromLatin1(tree));
        if (!prefix.isEmpty())
            addFolder(p.trees, prefix + QString::fromLatin1(tree));
    }
    // Without an opening, every path below "/usr/local" would be refused through the "/usr" tree.
    addFolder(p.openings, QStringLiteral("/usr/local"));
    if (!prefix.isEmpty())
        addFolder(p.openings, prefix + QStringLiteral("/usr/local"));
    for (const char *folder :
         {"/usr/local/man", "/usr/local/libexec", "/usr/local/lib64", "/usr/local/lib32"}) {
        // Below an opening only paths inside an entry of folders stay refused, so standard
        // subfolders must be named: without this entry covers would let "/usr/local/man/app" pass.
        addFolder(p.folders, QString::fromLatin1(folder));
        if (!prefix.isEmpty())
            addFolder(p.folders, prefix + QString::fromLatin1(folder));
    }
    // Every user's home.
    setpwent();
    // getpwent moves a position shared by the whole process and may reuse its storage on the next
    // call. The path is therefore copied into a QString at once, and no other thread may walk the
    // list meanwhile.
    while (const passwd *entry = getpwent()) {
        if (entry->pw_dir && *entry->pw_dir)
            addFolder(p.folders, QString::fromLocal8Bit(entry->pw_dir));
    }
    endpwent();
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                 "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_DESKTOP_DIR", "TMPDIR"})
        addFolder(p.folders, qEnvironmentVariable(variable));
#endif
    // As a root, the prefix refuses itself and every folder above it; what lies below is left to
    // the other lists.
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
    // The XDG base folders where their variables are unset (their standard defaults).
    const QString home = QDir::homePath();
    for (const char *base : {"/.config", "/.local/share", "/.local/state", "/.cache"}) {
        // The base is entered in folders and the product's part in trees, so ".config/other" stays
        // possible while ".config/velladex/x" is refused.
        addFolder(p.folders, home + QString::fromLatin1(base));
        addFolder(p.trees, home + QString::fromLatin1(base) + QStringLiteral("/velladex"));
    }
    // The product's own settings, state and cache folders, and whatever lies below them.
    for (QStandardPaths::StandardLocation location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation})
        addFolder(p.trees,
                  QStandardPaths::writableLocation(location) + QStringLiteral("/velladex"));
    for (const char *variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const QString base = qEnvironmentVariable(variable);
        // An unset variable would otherwise give "/velladex", an absolute path that addFolder
        // would accept as a tree.
        if (!base.isEmpty())
            addFolder(p.trees, base + QStringLiteral("/velladex"));
    }
    const sysconfig::SettingsLocations settings = sysconfig::SettingsLocations::standard();
    // absolutePath drops the file name, so the folder that holds the settings file becomes the
    // tree.
    addFolder(p.trees, QFileInfo(settings.userFile).absolutePath());
    addFolder(p.trees, QFileInfo(settings.systemFile).absolutePath());
    if (const QString moved = qEnvironmentVariable("VELLADEX_SETTINGS_DIR"); !moved.isEmpty())
        addFolder(p.trees, moved);
    return p;
}

// Does not follow links, so a path that may lead through one has to be resolved first, as
// isProtectedFolder does. `which` is written only when the answer is true, and names the first
// match in the order roots, trees, folders.
bool ProtectedFolders::covers(const QString &path, QString *which) const
{
    const QString clean = cleaned(path);
    if (isRootPath(clean)) {
        if (which)
            *which = clean;
        return true;
    }
    for (const QString &root : roots) {
        // A folder above a root is refused as well: with the root "/t/sys", "/t" would take the
        // whole root with it.
        if (clean.compare(root, kCase) == 0 || within(root, clean)) {
            if (which)
                *which = root;
            return true;
        }
    }
    // Anything below a tree, unless below an opening of it.
    for (const QString &tree : trees) {
        if (!within(clean, tree))
            continue;
        // Below an opening, but not inside one of its own standard folders (/usr/local/lib).
        const bool opened = std::any_of(openings.cbegin(), openings.cend(), [&](const QString &o) {
            // An opening frees what lies below it but not itself, so "/usr/local" stays refused.
            if (clean.compare(o, kCase) == 0 || !within(clean, o))
                return false;
            // With the opening "/usr/local", "/usr/local/app" lies in no listed subfolder and is
            // opened, while "/usr/local/lib/app" lies in "/usr/local/lib" and is not. The opening
            // is left out of the search because it is itself in folders and would match every path
            // tested here.
            return std::none_of(folders.cbegin(), folders.cend(), [&](const QString &f) {
                return f.compare(o, kCase) != 0 && within(f, o) && within(clean, f);
            });
        });
        if (!opened) {
            if (which)
                *which = tree;
            return true;
        }
    }
    // A protected folder itself, or a folder that holds one (/usr holds /usr/bin).
    for (const QString &folder : folders) {
        // The arguments are the other way round than for trees: the protected folder must lie in
        // the path. An entry "/home/user" refuses "/home" but not "/home/user/apps".
        if (within(folder, clean)) {
            if (which)
                *which = folder;
            return true;
        }
    }
    return false;
}

bool isProtectedFolder(const QString &path, const ProtectedFolders &protectedFolders,
                       QString *which)
{
    const QString clean = cleaned(path);
    if (protectedFolders.covers(clean, which))
        return true;
    // Resolve the links of the part that exists; the rest cannot hold one yet.
    QString existing = clean;
    QString rest;
    // Climbs to the nearest ancestor that exists and gathers the missing names in rest. If
    // "/data/link" leads to "/usr" and holds no "new", "/data/link/new/app" ends as "/data/link"
    // with the rest "new/app"; joined, that is "/usr/new/app", which the "/usr" tree refuses.
    while (!QFileInfo(existing).exists() && !isRootPath(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : '/' + rest);
        existing = parent;
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    if (!rest.isEmpty())
        canonical = cleaned(canonical + QLatin1Char('/') + rest);
    // A path that resolves to itself has already been through covers above, so only a changed one
    // is asked about again.
    return canonical != clean && protectedFolders.covers(canonical, which);
}

QChar badPathCharacter(const QString &path)
{
#ifdef Q_OS_WIN
    // The colon is not listed because a drive such as "C:" needs it, nor the backslash, which is a
    // separator here.
    static const QString forbidden = QStringLiteral("<>\"|?*");
#else
    static const QString forbidden = QStringLiteral("\\");
#endif
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            return c;
    }
    return {};
}

// The first check that fails decides the reason; an empty or relative path leaves with the default
// kind, NotAbsolute. The result does not carry the trimmed path, so a caller that goes on to use
// the folder has to trim it too.
TargetCheck checkTargetFolder(const QString &path, const ProtectedFolders &protectedFolders)
{
    TargetCheck check;
    const QString typed = path.trimmed();
    if (typed.isEmpty() || !QDir::isAbsolutePath(QDir::fromNativeSeparators(typed)))
        return check;
    if (const QChar bad = badPathCharacter(typed); !bad.isNull()) {
        check.kind = TargetCheck::Kind::BadCharacter;
        check.detail = bad;
        return check;
    }
    const QString clean = cleaned(typed);
    const QFileInfo info(clean);
    // Must come before the existence test, because exists() follows links and is false for a link
    // whose target is missing. Only a link in the last part of the path is refused here; links
    // further up are resolved by isProtectedFolder.
    if (info.isSymLink() || info.isJunction()) {
        check.kind = TargetCheck::Kind::SymbolicLink;
        check.detail = info.symLinkTarget();
        return check;
    }
    // A folder that does not exist yet passes this test.
    if (info.exists() && !info.isDir()) {
        check.kind = TargetCheck::Kind::NotAFolder;
        return check;
    }
    QString which;
    if (isProtectedFolder(clean, protectedFolders, &which)) {
        check.kind = TargetCheck::Kind::Protected;
        check.detail = which;
        return check;
    }
    check.kind = TargetCheck::Kind::Accepted;
    return check;
}

// An empty text does not mean that the folder was accepted, since NotAbsolute gives one too;
// callers have to look at the kind.
QString targetRefusalMessage(const QString &path, const TargetCheck &check)
{
    const QString folder = QDir::toNativeSeparators(path.trimmed());
    switch (check.kind) {
    case TargetCheck::Kind::Accepted:
    case TargetCheck::Kind::NotAbsolute:
        return {};
    case TargetCheck::Kind::BadCharacter: {
        const QChar c = check.detail.isEmpty() ? QChar() : check.detail.front();
        // A control character would not be visible in the message, so its code is shown with four
        // hexadecimal digits: a tab becomes U+0009.
        const QString shown = c.unicode() < 0x20 || c.unicode() == 0x7f
                                  ? QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                  : QStringLiteral("\"%1\"").arg(c);
        // One arg call with both values fills the markers in a single pass. With two chained
        // calls, a "%2" in the folder's own name would be replaced by the second.
        return QStringLiteral("The folder \"%1\" holds the character %2, which an installation "
                              "folder may not hold here. Please choose another folder.")
            .arg(folder, shown);
    }
    case TargetCheck::Kind::Protected:
        return QStringLiteral("The program cannot be installed into \"%1\": it is, or holds, "
                              "the system's or a user's own folder \"%2\", which the uninstaller "
                              "would never remove. Please choose a folder of its own.")
            .arg(folder, QDir::toNativeSeparators(check.detail));
    case TargetCheck::Kind::SymbolicLink:
        return QStringLiteral("The folder \"%1\" is a link to \"%2\". Please choose the folder "
                              "itself or another one.")
            .arg(folder, QDir::toNativeSeparators(check.detail));
    case TargetCheck::Kind::NotAFolder:
        return QStringLiteral("\"%1\" is a file, not a folder.").arg(folder);
    }
    return {};
}

} // namespace vd::setup
