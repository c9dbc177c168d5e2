#pragma once

#include <QString>
#include <QStringList>

namespace vd::shell {

// A shortcut to a program, as the installer makes them: shell links (.lnk) on Windows,
// freedesktop desktop entries (.desktop) elsewhere.
struct Shortcut
{
    QString name;      // shown name; the file is named after it
    QString target;    // the program
    QString arguments; // parameters as one Windows command-line text
    QString workingDirectory;
    QString icon;           // icon file
    int iconIndex = 0;      // icon inside `icon` (Windows only)
    QStringList categories; // extra desktop-entry categories (not on Windows)
};

// The file name of a shortcut called `name`: trimmed, with characters this system does
// not allow in file names replaced, shortened to fit a file name (see fitFileName), plus
// ".lnk" or ".desktop".
QString shortcutFileName(const QString &name);

// The shortcut file `name` inside `folder`.
QString shortcutPath(const QString &folder, const QString &name);

// Writes the shortcut into `folder` (which must exist), replacing one of the same name.
// A desktop entry is made executable, which desktops require of trusted launchers.
bool createShortcut(const QString &folder, const Shortcut &shortcut, QString *error = nullptr);

// Deletes a shortcut file; true when it is gone afterwards.
bool removeShortcut(const QString &path);

// --- The places of a product's shortcuts; the installer creates and the uninstaller
// removes exactly these. Names and folder parts are trimmed.

// desktopFolder() / shortcutFileName(name)
QString desktopShortcutPath(const QString &name);
// programsFolder() / FormCaption / NameAll: the product's folder in the applications menu.
QString menuFolder(const QString &formCaption, const QString &nameAll);
// programsFolder() / FormCaption
QString menuOuterFolder(const QString &formCaption);
// menuFolder(...) / shortcutFileName(name)
QString menuShortcutPath(const QString &formCaption, const QString &nameAll, const QString &name);

// The desktop-entry category that puts an entry into the submenu FormCaption > NameAll
// (see registerMenuFolder); empty on Windows.
QString menuCategory(const QString &formCaption, const QString &nameAll);

// Freedesktop menus ignore the folders below applications/: a merged menu definition
// ($XDG_CONFIG_HOME/menus/applications-merged/, for root /etc/xdg/menus/…) and two
// directory entries ($XDG_DATA_HOME/desktop-directories/, for root
// /usr/local/share/desktop-directories/) make FormCaption > NameAll a submenu that holds
// the entries of menuCategory(). Nothing to do on Windows, whose Start menu shows folders.
bool registerMenuFolder(const QString &formCaption, const QString &nameAll);
// Removes that definition, in the system's and in the user's places, once menuFolder() is
// gone or empty; true when nothing is left that this process may delete.
bool unregisterMenuFolder(const QString &formCaption, const QString &nameAll);
// The files registerMenuFolder writes: the menu definition, then the two directory
// entries; in the scope this process writes, or in the one given.
enum class MenuScope { Current, System, User };
QStringList menuDefinitionFiles(const QString &formCaption, const QString &nameAll,
                                MenuScope scope = MenuScope::Current);

// --- Desktop entries (also usable on Windows, for tests and tools).

// The Exec value for `program` with `arguments` (one entry per argument), quoted and
// escaped as the Desktop Entry Specification says (before the file's string escaping).
QString desktopExec(const QString &program, const QStringList &arguments);
// The contents of the .desktop file for `shortcut`.
QByteArray desktopEntry(const Shortcut &shortcut);

struct DesktopEntry
{
    QString name;
    QString exec;        // the Exec value after string unescaping
    QStringList command; // program and arguments as the desktop runs them
    QString path;        // working directory
    QString icon;
};
// Reads the [Desktop Entry] group of a .desktop file; empty command when unreadable.
DesktopEntry readDesktopEntry(const QString &file);
// Splits an Exec value (after string unescaping) into program and arguments.
QStringList splitDesktopExec(const QString &exec);

} // namespace vd::shell
