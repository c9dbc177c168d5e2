#pragma once

#include "platform/sysconfig/SystemSettings.h"
#include "uninstall/core/FolderSafety.h"
#include "uninstall/core/TreeRemover.h"
#include "uninstall/core/UninstallState.h"

#include <functional>

namespace vd::uninstall {

// What the removal did.
struct RemovalReport
{
    FolderVerdict verdict; // the installation folder's check
    bool refused = false;  // the folder was refused: nothing at all was removed
    TreeRemover::Result tree;
    QStringList shortcutsRemoved;
    QStringList foldersRemoved; // menu folders
    bool settingsRemoved = false;
};

// Removal steps 1 to 6: the installation folder's tree, the desktop shortcut, the menu
// shortcuts of every language and the uninstaller's, the two menu folders when empty,
// and the product's and the system's settings entries. The installation folder is
// checked first; when it is refused, nothing is removed (not even a shortcut or a
// setting), so that nothing is lost to a changed setting.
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
    RemovalReport run();

private:
    void removeSettings(RemovalReport &report);

    const UninstallState &m_state;
    sysconfig::SystemSettings m_settings;
    ProtectedFolders m_protected;
};

} // namespace vd::uninstall
