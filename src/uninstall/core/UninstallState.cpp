/*
 * Works out which installation is to be removed and where its shortcuts lie, without changing
 * anything. readUninstallState() reads setup.ini first, because the product name in it leads to
 * the settings key, and then weighs the manifest against that key. A manifest lets the folder
 * speak for itself; without one the settings have to name the folder. The texts and shortcut
 * places come last, since they depend on the chosen language. After an early return the state is
 * only partly filled, but startFailureMessage() can still use it.
 */
#include "uninstall/core/UninstallState.h"

#include "platform/files/PathResolver.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"
#include "wizard/core/InstallLayout.h"
#include "wizard/core/InstallManifest.h"

#include <QDir>
#include <QFileInfo>

namespace vd::uninstall {

using setup::sameFolder;

namespace {

// Gives a trimmed path with forward slashes and no slash at the end, except where the slash is the
// root itself: "/opt/x/" becomes "/opt/x", while "/" and "C:/" stay whole, as "C:" alone would
// mean the current folder of that drive.
QString cleanFolder(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path.trimmed()));
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')) &&
           !clean.endsWith(QLatin1String(":/")))
        clean.chop(1);
    return clean;
}

} // namespace

// Pass a freshly constructed state: Language is tested for being empty below but not cleared
// first, so a value left from an earlier call would take part in the choice.
StartOutcome readUninstallState(const QString &currentDir,
                                const sysconfig::SystemSettings &settings, UninstallState &state)
{
    state.currentDir = currentDir;
    // Set before the folder is checked, so that the message for a missing folder can name it.
    state.InstallPath = QDir::toNativeSeparators(cleanFolder(currentDir));
    if (!QFileInfo(currentDir).isDir())
        return StartOutcome::NoSuchFolder;
    // The configuration the installer copied into the installation folder.
    state.setupIni =
        files::resolveExistingFile(files::joinPath(currentDir, QStringLiteral("setup.ini")));
    const ini::IniFile ini =
        state.setupIni.isEmpty()
            ? ini::IniFile()
            : ini::IniFile::load(state.setupIni, 1256, setup::kMaxSetupIniBytes);
    const setup::SetupApplication app = setup::readApplication(ini);
    state.NameEnglish = app.NameEnglish;
    state.NameAll = app.NameAll;
    state.Languages = app.Languages; // every language of the file, "99" ones included
    // A manifest counts only beside a setup.ini; without that file the folder has to pass the
    // settings checks further down.
    const std::optional<setup::InstallManifest> manifest =
        state.setupIni.isEmpty() ? std::nullopt : setup::InstallManifest::read(currentDir);
    state.hasManifest = manifest.has_value();

    // The product's key and the folder it names.
    const sysconfig::SettingsKey key = settings.openKey(setup::productKey(state.NameEnglish));
    state.registered = key.isValid();
    const std::optional<QString> installPath =
        key.isValid() ? key.string(QStringLiteral("InstallPath")) : std::nullopt;
    const std::optional<QString> language =
        key.isValid() ? key.string(QStringLiteral("Language")) : std::nullopt;
    state.registeredPath = installPath ? installPath->trimmed() : QString();
    state.registeredHere = sameFolder(state.registeredPath, currentDir);

    if (state.hasManifest) {
        // The settings' language is used only when the entry names this folder, as another
        // installation may have been made in another language. Each later source is tried only
        // while Language is still blank.
        if (state.registeredHere && language)
            state.Language = language->trimmed();
        if (state.Language.isEmpty())
            state.Language = manifest->language.trimmed();
        if (state.Language.isEmpty() && !state.Languages.isEmpty())
            state.Language = state.Languages.constFirst().section;
        if (state.Language.isEmpty())
            return StartOutcome::NoLanguage;
    } else {
        // An older installer left no list: only the folder the settings name is removed.
        if (!key.isValid())
            return StartOutcome::NoProductKey;
        if (state.registeredPath.isEmpty())
            return StartOutcome::NoInstallPath;
        if (!language || language->trimmed().isEmpty())
            return StartOutcome::NoLanguage;
        // Tested after the blank values, so an incomplete entry is reported as incomplete and not
        // as naming another folder.
        if (!state.registeredHere)
            return StartOutcome::NotInstalledHere;
        // Both paths name the same folder by now; the settings' spelling of it replaces the one
        // derived from currentDir.
        state.InstallPath = state.registeredPath;
        state.Language = language->trimmed();
    }

    // The chosen language's texts.
    state.texts = setup::readTexts(ini, state.Language);
    // Needs the texts read just above: the caption and the product's name in them form the menu
    // folder and the desktop shortcut.
    state.places = shortcutPlaces(state);
    return StartOutcome::Proceed;
}

QString startFailureMessage(StartOutcome outcome, const UninstallState &state)
{
    const QString folder = state.InstallPath;
    const QString key = setup::productKey(state.NameEnglish);
    switch (outcome) {
    case StartOutcome::Proceed:
        return {};
    case StartOutcome::NoSuchFolder:
        return QStringLiteral("no such folder: %1").arg(folder);
    case StartOutcome::NoProductKey:
        // One arg() call with several strings fills the markers in a single pass, so a folder
        // whose name contains "%1" is not substituted again.
        return QStringLiteral("%1 is not installed in %2 (the folder holds no %3 of the "
                              "installer, and there is no settings entry %4)")
            .arg(state.NameEnglish, folder, setup::kManifestName, key);
    case StartOutcome::NoInstallPath:
    case StartOutcome::NoLanguage:
        return QStringLiteral("%1 is not installed in %2: the folder holds no %3 of the "
                              "installer, and the settings entry %4 is incomplete")
            .arg(state.NameEnglish, folder, setup::kManifestName, key);
    case StartOutcome::NotInstalledHere:
        return QStringLiteral("%1 is not installed in %2: the folder holds no %3 of the "
                              "installer, and the settings entry %4 names another folder, %5")
            .arg(state.NameEnglish, folder, setup::kManifestName, key,
                 QDir::toNativeSeparators(state.registeredPath));
    }
    // The switch has no default, which lets a compiler warn when a new outcome lacks a case; this
    // return serves only values outside the enumeration.
    return {};
}

// Only computes paths; whether something exists at them is left to the caller. The names are
// trimmed, so stray blanks in setup.ini do not end up in file names.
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
    // Every language of setup.ini contributes a path, not just the chosen one: two languages give
    // three entries, the uninstaller's own being the last.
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
