#pragma once

#include "platform/sysconfig/SystemSettings.h"

#include <QString>

namespace vd::setup {

// What the installer leaves behind and the uninstaller finds again: settings keys, program
// and file names of an installation folder.

// Settings key of the installed product: Software\Tarvanlab\VellaDex\<NameEnglish>.
QString productKey(const QString &nameEnglish);
// The system's entry in the list of installed programs.
QString uninstallKey(const QString &nameEnglish);

// Stored program names and this system's names for them: "VellaDexRead.exe" stays as it
// is on Windows and loses ".exe" elsewhere.
QString platformProgramName(const QString &storedName);
// The program `storedName` inside `folder`: the existing file, found without regard to
// case and with the ".exe" fallback, or the platform name when there is none yet.
QString programIn(const QString &folder, const QString &storedName);

inline const QString kReaderProgram = QStringLiteral("VellaDexRead.exe");
inline const QString kReaderIcon = QStringLiteral("VellaDexRead.ico");
inline const QString kUninstallProgram = QStringLiteral("UnInstall.exe");
inline const QString kUserDatabase = QStringLiteral("VellaDexUser.vdb");
inline const QString kCabinet = QStringLiteral("VellaDex.cab");
// The name of the uninstaller's shortcut in the product's menu folder.
inline const QString kUninstallShortcut = QStringLiteral("Uninstall");

// Two paths name the same folder (as given, or once links are resolved).
bool sameFolder(const QString &a, const QString &b);

// The folder the product's settings entry names when it is another than `folder`; empty
// when the product is not registered, or registered for `folder` itself.
QString registeredElsewhere(const sysconfig::SystemSettings &settings, const QString &nameEnglish,
                            const QString &folder);
// What the installer says about it before it writes anything.
QString registeredElsewhereMessage(const QString &registered);

// A path in double quotes, as the uninstaller's command line carries it.
QString quotedPath(const QString &path);

} // namespace vd::setup
