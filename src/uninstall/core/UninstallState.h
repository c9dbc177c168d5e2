#pragma once

#include "platform/ini/IniFile.h"
#include "platform/sysconfig/SystemSettings.h"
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
    QString currentDir; // the folder setup.ini was looked for in
    QString setupIni;   // the file found there (empty: none, defaults apply)
    QString NameEnglish = setup::kDefaultNameEnglish;
    QString NameAll = setup::kDefaultNameAll;
    QString InstallPath; // from the settings, trimmed
    QString Language;    // from the settings, trimmed: a section of setup.ini
    QList<setup::SetupLanguage> Languages;
    setup::SetupTexts texts; // of the section named by Language
    ShortcutPlaces places;
};

// How the start ended.
enum class StartOutcome {
    Proceed,
    NoProductKey,  // the product is not (or no longer) installed
    NoInstallPath, // the key lacks InstallPath, or it is blank
    NoLanguage     // the key lacks Language, or it is blank
};

// The uninstaller's start, once its folder is known: reads currentDir/setup.ini (found
// without regard to case) and the product's key Software\Tarvanlab\VellaDex\<NameEnglish>.
// Anything but Proceed ends the program without a word.
StartOutcome readUninstallState(const QString &currentDir,
                                const sysconfig::SystemSettings &settings, UninstallState &state);

// The shortcut files and menu folders of a product, by the mapping the installer uses.
ShortcutPlaces shortcutPlaces(const UninstallState &state);

// Finds the uninstaller's pictures (Splash.bmp, Welcome.bmp, Finish.bmp) in a folder
// without regard to case; empty when missing.
QString pictureIn(const QString &folder, const QString &name);

} // namespace vd::uninstall
