/*
 * Gathers what the uninstaller must know before it removes anything. The names in setup.ini lead
 * to the product's settings key, the key gives the installation path and language, and the
 * language selects the texts. Shortcut places are worked out last from all of these. The settings
 * are only read here.
 */
#include "uninstall/core/UninstallState.h"

#include "platform/files/PathResolver.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"
#include "wizard/core/InstallLayout.h"

namespace vd::uninstall {

// On an early return `state` is filled only in part, but NameEnglish and NameAll are set before
// the first one, so a caller can still name the product.
StartOutcome readUninstallState(const QString &currentDir,
                                const sysconfig::SystemSettings &settings, UninstallState &state)
{
    state.currentDir = currentDir;
    // The configuration the installer copied into the installation folder.
    state.setupIni =
        files::resolveExistingFile(files::joinPath(currentDir, QStringLiteral("setup.ini")));
    // Without a setup.ini an empty IniFile is read in its place, so the start goes on and the key
    // below is looked up under the default name.
    const ini::IniFile ini =
        state.setupIni.isEmpty() ? ini::IniFile() : ini::IniFile::load(state.setupIni);
    const setup::SetupApplication app = setup::readApplication(ini);
    state.NameEnglish = app.NameEnglish;
    state.NameAll = app.NameAll;

    // The product's key and its two values.
    const sysconfig::SettingsKey key = settings.openKey(setup::productKey(state.NameEnglish));
    if (!key.isValid())
        return StartOutcome::NoProductKey;
    const std::optional<QString> installPath = key.string(QStringLiteral("InstallPath"));
    // Tests only for a missing value; a value of mere spaces passes here and is caught after
    // trimming, with the same outcome.
    if (!installPath)
        return StartOutcome::NoInstallPath;
    const std::optional<QString> language = key.string(QStringLiteral("Language"));
    if (!language)
        return StartOutcome::NoLanguage;

    // Every language of the file, "99" ones included.
    state.InstallPath = installPath->trimmed();
    state.Language = language->trimmed();
    state.Languages = app.Languages;

    // Both values must say something.
    if (state.InstallPath.isEmpty())
        return StartOutcome::NoInstallPath;
    if (state.Language.isEmpty())
        return StartOutcome::NoLanguage;

    // The chosen language's texts.
    state.texts = setup::readTexts(ini, state.Language);
    // Has to come after texts, NameAll and Languages are set, because shortcutPlaces() builds its
    // paths from them.
    state.places = shortcutPlaces(state);
    return StartOutcome::Proceed;
}

// Works from `state` alone and does not test whether the shortcuts exist; Uninstaller::run() does
// that when it removes them.
ShortcutPlaces shortcutPlaces(const UninstallState &state)
{
    ShortcutPlaces places;
    const QString caption = state.texts.FormCaption.trimmed();
    const QString nameAll = state.NameAll.trimmed();
    places.desktopFolder = shell::desktopFolder();
    places.programsFolder = shell::programsFolder();
    places.desktopShortcut = shell::shortcutPath(places.desktopFolder, state.texts.Name.trimmed());
    places.menuFolder = shell::menuFolder(caption, nameAll);
    places.menuOuterFolder = shell::menuOuterFolder(caption);
    // Covers each language of the file, not just the chosen one: two languages give three menu
    // entries, the last being the uninstaller's own.
    for (const setup::SetupLanguage &language : state.Languages)
        places.menuShortcuts.append(
            shell::shortcutPath(places.menuFolder, language.name.trimmed()));
    places.menuShortcuts.append(shell::shortcutPath(places.menuFolder, setup::kUninstallShortcut));
    return places;
}

QString pictureIn(const QString &folder, const QString &name)
{
    return files::resolveExistingFile(files::joinPath(folder, name));
}

} // namespace vd::uninstall
