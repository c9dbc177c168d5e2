#pragma once

#include "platform/ini/IniFile.h"
#include "platform/sysconfig/SystemSettings.h"
#include "wizard/core/InstallLayout.h"
#include "wizard/core/SetupConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vd::uninstall {

// Where the product's shortcuts and menu folders lie, taken from the installer's mapping
// when the uninstaller starts.
struct ShortcutPlaces
{
    QString desktopFolder;     // the user's desktop
    QString programsFolder;    // the applications menu ("Programs")
    QString desktopShortcut;   // desktop / Name
    QStringList menuShortcuts; // one per language, then the uninstaller's own
    QString menuFolder;        // programs / FormCaption / NameAll
    QString menuOuterFolder;   // programs / FormCaption
};

// What the uninstaller knows once it has started: setup.ini of the installation folder
// and the product's settings entries.
struct UninstallState
{
    QString currentDir; // the folder the uninstaller was given (or started in)
    QString setupIni;   // the file found there (empty: none, defaults apply)
    QString NameEnglish = setup::kDefaultNameEnglish;
    QString NameAll = setup::kDefaultNameAll;
    QString InstallPath;      // the folder to remove: currentDir, as given
    QString Language;         // a section of setup.ini: the settings' or the manifest's
    bool hasManifest = false; // currentDir holds the installer's list of what it made
    // The product's settings entry and the folder it names (trimmed; empty without one).
    bool registered = false;
    QString registeredPath;
    bool registeredHere = false; // the entry names currentDir: it goes with the folder
    QList<setup::SetupLanguage> Languages;
    setup::SetupTexts texts; // of the section named by Language
    ShortcutPlaces places;
};

// How the start ended.
enum class StartOutcome {
    Proceed,
    NoProductKey,     // no manifest in the folder and no settings entry: not installed
    NoInstallPath,    // no manifest, and the key lacks InstallPath, or it is blank
    NoLanguage,       // no manifest, and the key lacks Language, or it is blank
    NotInstalledHere, // no manifest, and the settings name another folder
    NoSuchFolder      // the folder given does not exist
};

// The uninstaller's start, once its folder is known. The folder is the installation to
// remove when it holds this product's manifest (Setup.manifest beside Setup.ini), whatever
// folder the settings name: every installation stays removable, and one never removes
// another. Without a manifest (an older installer) the folder is removed only when the
// product's key Software\Tarvanlab\VellaDex\<NameEnglish> names it. The language is the
// settings' when they name the folder, else the one the manifest records, else the first
// of setup.ini.
StartOutcome readUninstallState(const QString &currentDir,
                                const sysconfig::SystemSettings &settings, UninstallState &state);

// The message for an outcome other than Proceed (NoProductKey included), naming the folder.
QString startFailureMessage(StartOutcome outcome, const UninstallState &state);

using setup::sameFolder;

// The shortcut files and menu folders of a product, by the mapping the installer uses.
ShortcutPlaces shortcutPlaces(const UninstallState &state);

// Finds the uninstaller's pictures (Splash.bmp, Welcome.bmp, Finish.bmp) in a folder
// without regard to case; empty when missing.
QString pictureIn(const QString &folder, const QString &name);

} // namespace vd::uninstall
