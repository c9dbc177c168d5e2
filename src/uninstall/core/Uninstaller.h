#pragma once

#include "platform/sysconfig/SystemSettings.h"
#include "uninstall/core/FolderSafety.h"
#include "uninstall/core/TreeRemover.h"
#include "uninstall/core/UninstallState.h"
#include "wizard/core/InstallManifest.h"

#include <cstdio>
#include <functional>

namespace vd::uninstall {

// What the removal did.
struct RemovalReport
{
    FolderVerdict verdict; // the installation folder's check
    bool refused = false;  // the folder was refused: nothing at all was removed
    TreeRemover::Result tree;
    bool byManifest = false; // removed by the installer's list of what it made
    QStringList left;        // what stayed in the installation folder (relative; folders
                             // end with '/'): files the installer never made
    QStringList shortcutsRemoved;
    QStringList shortcutsKept;  // they point at another installation of the product
    QStringList foldersRemoved; // menu folders
    bool settingsRemoved = false;
};

// The removal, in this order: the installation folder, the desktop shortcut, the menu
// shortcuts of every language and the uninstaller's, the two menu folders when empty
// with the menu definition, and the product's and the system's settings entries.
//
// The installation folder: when the installer left its list of what it made
// (Setup.manifest), exactly those files are removed, with the files the reader writes
// there itself and the folders left empty; anything else (a user's own notes) stays and
// is named in the report. Without the list (an older installer) the whole tree goes. The
// installation folder is checked first; when it is refused, nothing is removed (not even a shortcut
// or a setting), so that nothing is lost to a changed setting.
class Uninstaller
{
public:
    Uninstaller(const UninstallState &state, sysconfig::SystemSettings settings,
                ProtectedFolders protectedFolders);

    // Runs between entries, at most every 16 ms.
    std::function<void()> pump;
    // Folders that are never removed (the uninstaller's own folder).
    QStringList keep;

    // Only the check (the start uses it to refuse before any window opens).
    FolderVerdict check() const;
    // True when only an administrator may remove this installation: its settings entry
    // is the system's, or its folder may not be written. `why` says which.
    bool needsAdministrator(QString *why = nullptr) const;
    RemovalReport run();

private:
    void removeSettings(RemovalReport &report);
    void removeByManifest(const QString &folder, const setup::InstallManifest &manifest,
                          RemovalReport &report);

    const UninstallState &m_state;
    sysconfig::SystemSettings m_settings;
    ProtectedFolders m_protected;
};

// Whether a desktop entry (a shell link on Windows) starts something in `installPath`.
bool shortcutBelongsTo(const QString &shortcut, const QString &installPath, bool registeredHere);

// The words of the last page about what stayed in the installation folder; empty when
// nothing did. Long lists are cut after the first 20 names. Persian for a right-to-left
// language, English otherwise; every path is isolated as left-to-right text.
QString leftBehindMessage(const QString &installPath, const RemovalReport &report,
                          bool rightToLeft = true);

// A path as a left-to-right isolate (U+2066 .. U+2069) for right-to-left text.
QString isolatedPath(const QString &path);

// The uninstaller for administrators: `UnInstall --unattended [DIR]` removes the product
// installed in DIR (or the current folder) without a window, as a user pressing Next
// would, and reports on `report`: 0 when it was removed, 1 when it is not installed or
// its folder was refused (nothing is removed then).
// `programFile` is the running uninstaller: on Linux, once no installation of the product
// is registered any more, it removes its own copy in the uninstaller's folder and that
// folder's chain while empty (a running program may delete its file there).
int runUnattendedUninstall(const QString &installDir, const sysconfig::SystemSettings &settings,
                           const QStringList &keep, std::FILE *report = stderr,
                           const QString &programFile = QString());

// The folder of the command line: its quotes removed only where the command line quoted
// it (a value wrapped whole in quotes; on Windows the quote a trailing \" leaves).
QString folderArgument(const QString &argument);

// The message for an installation that only an administrator may remove.
QString administratorMessage(const QString &installPath, const QString &why);

// The uninstaller's own copy and folders, removed when the product is registered nowhere
// any more (Linux only; Windows cannot delete a running program). Returns what went.
QStringList removeOwnCopy(const QString &programFile, const QString &nameEnglish,
                          const sysconfig::SystemSettings &settings);

} // namespace vd::uninstall
