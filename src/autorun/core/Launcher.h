#pragma once

#include "platform/shell/Process.h"
#include "platform/sysconfig/SystemSettings.h"

#include <QString>

#include <optional>

namespace vd::autorun {

// The key the installer writes for the CD's product ("dorva4" is the CD's NameEnglish);
// key paths match without regard to case, so the installer's "VellaDex" is found.
inline const QString kReaderKey = QStringLiteral("Software\\Tarvanlab\\velladex\\dorva4");
// Shown when the run button finds no installed reader.
inline const QString kNotInstalledMessage =
    QStringLiteral("لطفا ابتدا برنامه را نصب فرموده و سپس اجراء نمائيد");

// The installed reader's program from the settings (InstallLocation), or nothing when
// the key or the value is missing or blank (an older installation left the key alone).
std::optional<QString> installedReader(const sysconfig::SystemSettings &settings);

// What the buttons hand to the desktop; tests record instead.
class LauncherActions
{
public:
    virtual ~LauncherActions() = default;
    // Starts a program without waiting for it. False when it could not be started.
    virtual bool start(const shell::ProgramStart &start) = 0;
    // Opens a folder in the desktop's file manager.
    virtual bool openFolder(const QString &folder) = 0;
};

class SystemLauncherActions final : public LauncherActions
{
public:
    bool start(const shell::ProgramStart &start) override { return shell::startDetached(start); }
    bool openFolder(const QString &folder) override { return shell::openFolder(folder); }
};

// The launcher folder L: the folder of the launcher's program, with a trailing '/'.
QString launcherFolder();

// The reader, with no parameters, in its own folder.
shell::ProgramStart readerStart(const QString &installLocation);
// L + "Setup.EXE" (found without regard to case, and without ".EXE" where programs have
// no ending), with no parameters, in the current directory.
shell::ProgramStart setupStart(const QString &folderL, const QString &currentDir);
// L + "SetupData\DataCD\about.exe", in its own folder.
shell::ProgramStart aboutStart(const QString &folderL);
// L + "mobile\".
QString mobileFolder(const QString &folderL);

} // namespace vd::autorun
