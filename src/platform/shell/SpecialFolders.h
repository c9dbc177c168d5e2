#pragma once

#include <QString>
#include <QStringList>

namespace vd::shell {

// The folders the installer, the uninstaller and the launcher place things in, mapped to
// this system's conventions. All paths are returned with '/' separators and without a
// trailing separator unless said otherwise.
//
// Windows: the shell's folders (desktop, Start-menu programs) and the Windows directory.
// Elsewhere two scopes, chosen by who runs the program:
// - system scope (root): menu entries in /usr/local/share/applications, programs below
//   /opt, the uninstaller below /usr/local/lib/velladex;
// - user scope: everything below the user's XDG data folder ($XDG_DATA_HOME, by default
//   ~/.local/share): applications/ for menu entries, velladex/ for the uninstaller, and
//   the data folder itself as the parent of installations.
// The desktop is the user's XDG desktop folder in both scopes ($XDG_DESKTOP_DIR when set,
// then the user-dirs configuration, then ~/Desktop).
//
// VELLADEX_SYSTEM_ROOT, when set, is put in front of every system-scope path (/opt,
// /usr/local), so that tests running as root never write into the real system.

// True when the system scope applies (root; always on Windows, whose registry entries
// are machine-wide).
bool isSystemScope();

// The prefix from VELLADEX_SYSTEM_ROOT (empty when unset), without a trailing '/'.
QString systemRoot();

// The user's desktop folder.
QString desktopFolder();
// The folder that holds the applications menu's entries (Start menu "Programs").
QString programsFolder();

// The Windows directory; empty elsewhere.
QString windowsDirectory();

// `name` shortened, when it must be, so that it and `reserve` more characters of ending
// fit a file name of this system (255 bytes of UTF-8, 255 UTF-16 units on Windows). A
// shortened name ends in "~" and eight hexadecimal digits of a hash of the whole name, so
// two long names that begin alike still give two files; the cut never splits a character.
QString fitFileName(const QString &name, qsizetype reserve = 0);

// A name from a configuration file as one folder name: trimmed, separators and control
// characters replaced by '_', "", "." and ".." replaced by "_", shortened to fit (see
// fitFileName). Product names pass
// through here before they become part of a path.
QString pathComponent(const QString &name);

// The uninstaller folder U of a product, WITH a trailing '/':
// Windows: <Windows>\System32\Velladex\<name>\Uninst\ ;
// system scope: <root>/usr/local/lib/velladex/<name>/Uninst/ ;
// user scope: $XDG_DATA_HOME/velladex/<name>/Uninst/.
QString uninstallerFolder(const QString &nameEnglish);
// The folders to create, outermost first, ending with U (without its trailing '/').
QStringList uninstallerFolderChain(const QString &nameEnglish);

// The folder the folder page proposes as the parent of the installation:
// Windows: the Windows drive's "\Program Files"; system scope: <root>/opt;
// user scope: $XDG_DATA_HOME.
QString proposedInstallParent();

} // namespace vd::shell
