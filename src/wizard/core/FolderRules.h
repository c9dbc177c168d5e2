#pragma once

#include <QString>
#include <QStringList>

namespace vd::setup {

// The folders an installation may never be made in, nor removed from. The installer
// refuses them on the folder page and the uninstaller refuses to delete them, by the same
// rule, so that no installation is made that could never be removed.
struct ProtectedFolders
{
    QStringList roots;   // file-system roots (and the test prefix standing for one)
    QStringList folders; // system folders, home folders, the desktop's folders
    // Folders refused with everything below them: the system's own trees (/etc, /usr, ...)
    // and the product's settings folders.
    QStringList trees;
    // Folders below a tree where new installations are at home (/usr/local): a folder of
    // its own there is allowed unless it lies in one of `folders` (/usr/local/lib, ...).
    QStringList openings;

    // The roots and folders of this system: "/" (every drive on Windows), the system's
    // own folders (/etc, /usr, /opt, ... or the Windows and program folders), every
    // user's home, the XDG folders, the desktop and menu folders, and the folders the
    // installer proposes as parents of installations; everything below /etc, /usr, /var,
    // /boot, /proc, /sys, /dev and /run except folders of their own below /usr/local, and
    // the product's settings folders. With VELLADEX_SYSTEM_ROOT set, the
    // same below that prefix, and the prefix counts as a root.
    static ProtectedFolders forThisSystem();

    // True when `path` (absolute, cleaned) is a root or a protected folder, or holds one.
    bool covers(const QString &path, QString *which = nullptr) const;
};

// The one rule both programs apply to an installation folder (absolute, cleaned): it is
// protected when it, or the folder it leads to once every link on the way is resolved, is
// covered by `protectedFolders`. For a folder that does not exist yet, its nearest
// existing ancestor is resolved and the rest appended. `which` names the protected folder.
bool isProtectedFolder(const QString &path, const ProtectedFolders &protectedFolders,
                       QString *which = nullptr);

// A character that may not stand in an installation path on this system, or a null
// QChar when there is none. Elsewhere than on Windows a backslash is one: the stored
// references the programs read take it as a separator, so such a folder would be found
// in the wrong place; control characters are never accepted.
QChar badPathCharacter(const QString &path);

// Whether a typed folder may become the installation folder.
struct TargetCheck
{
    enum class Kind {
        Accepted,
        NotAbsolute,  // empty or relative
        BadCharacter, // `detail` is the character
        Protected,    // `detail` is the protected folder
        SymbolicLink, // the folder itself is a link (`detail` is its target)
        NotAFolder    // a file stands there
    };
    Kind kind = Kind::NotAbsolute;
    QString detail;
    bool accepted() const { return kind == Kind::Accepted; }
};
TargetCheck checkTargetFolder(const QString &path, const ProtectedFolders &protectedFolders);
// The folder page's message for a refused folder.
QString targetRefusalMessage(const QString &path, const TargetCheck &check);

} // namespace vd::setup
