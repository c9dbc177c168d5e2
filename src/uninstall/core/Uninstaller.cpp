#include "uninstall/core/Uninstaller.h"

#include "platform/shell/Shortcuts.h"
#include "setup/core/Installer.h"

#include <QDir>
#include <QFileInfo>

namespace vd::uninstall {

Uninstaller::Uninstaller(const UninstallState &state, sysconfig::SystemSettings settings,
                         ProtectedFolders protectedFolders)
    : m_state(state), m_settings(std::move(settings)), m_protected(std::move(protectedFolders))
{}

FolderVerdict Uninstaller::check() const
{
    return checkInstallFolder(m_state.InstallPath, m_protected);
}

RemovalReport Uninstaller::run()
{
    RemovalReport report;
    // 1. The installation folder, if it is one the installer made.
    report.verdict = check();
    if (report.verdict.refused()) {
        report.refused = true;
        return report;
    }
    if (report.verdict.kind == FolderVerdict::Kind::Remove) {
        TreeRemover remover;
        remover.pump = pump;
        remover.keep = keep;
        report.tree = remover.DeleteDirectory(
            QDir::cleanPath(QDir::fromNativeSeparators(m_state.InstallPath)));
    }

    // 2. to 4. The shortcuts.
    const ShortcutPlaces &places = m_state.places;
    QStringList shortcuts{places.desktopShortcut};
    shortcuts += places.menuShortcuts;
    for (const QString &shortcut : std::as_const(shortcuts)) {
        const QFileInfo info(shortcut);
        if ((info.exists() || info.isSymLink()) && shell::removeShortcut(shortcut))
            report.shortcutsRemoved.append(shortcut);
    }

    // 5. The menu folders, each only when nothing else is left in it.
    for (const QString &folder : {places.menuFolder, places.menuOuterFolder}) {
        const QFileInfo info(folder);
        if (info.isDir() && !info.isSymLink() && QDir().rmdir(folder))
            report.foldersRemoved.append(folder);
    }

    // 6. The settings entries.
    removeSettings(report);
    return report;
}

void Uninstaller::removeSettings(RemovalReport &report)
{
    const QString product = setup::productKey(m_state.NameEnglish);
    bool ok = true;
    for (const char *value : {"InstallLocation", "InstallPath", "Language"})
        ok = m_settings.deleteValue(product, QString::fromLatin1(value)) && ok;
    ok = m_settings.deleteKey(product) && ok;

    const QString system = setup::uninstallKey(m_state.NameEnglish);
    if (m_settings.keyExists(system)) {
        for (const char *value :
             {"DisplayName", "DisplayIcon", "UnInstallString", "NoModify", "NoRepair"})
            ok = m_settings.deleteValue(system, QString::fromLatin1(value)) && ok;
        ok = m_settings.deleteKey(system) && ok;
    }
    report.settingsRemoved = ok; // failures are not reported, as before
}

} // namespace vd::uninstall
