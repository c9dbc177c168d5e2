/*
 * Works out what the launcher's buttons open: the installed reader's program comes from the
 * settings, the other targets from the launcher folder. Nothing is started here; the functions
 * return values which the window passes on to its LauncherActions.
 */
#include "autorun/core/Launcher.h"

#include "platform/files/PathResolver.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vd::autorun {

std::optional<QString> installedReader(const sysconfig::SystemSettings &settings)
{
    const sysconfig::SettingsKey key = settings.openKey(kReaderKey);
    if (!key.isValid())
        return std::nullopt;
    const std::optional<QString> location = key.string(QStringLiteral("InstallLocation"));
    if (!location || location->trimmed().isEmpty())
        return std::nullopt;
    // Only the ends are trimmed: " C:\My Reader\r.exe " gives "C:\My Reader\r.exe".
    return location->trimmed();
}

QString launcherFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

namespace {

QString folderOf(const QString &program)
{
    // The reference is resolved before QFileInfo splits it, because outside Windows QFileInfo does
    // not take a backslash as a folder separator.
    return QFileInfo(files::fromStoredReference(program)).absolutePath();
}

} // namespace

shell::ProgramStart readerStart(const QString &installLocation)
{
    shell::ProgramStart start;
    start.program = installLocation;
    start.workingDirectory = folderOf(installLocation);
    return start;
}

shell::ProgramStart setupStart(const QString &folderL, const QString &currentDir)
{
    shell::ProgramStart start;
    start.program = files::joinPath(folderL, QStringLiteral("Setup.EXE"));
    start.workingDirectory = currentDir;
    return start;
}

shell::ProgramStart aboutStart(const QString &folderL)
{
    shell::ProgramStart start;
    start.program = files::joinPath(folderL, QStringLiteral("SetupData\\DataCD\\about.exe"));
    start.workingDirectory = folderOf(start.program);
    return start;
}

QString mobileFolder(const QString &folderL)
{
    return files::joinPath(folderL, QStringLiteral("mobile\\"));
}

} // namespace vd::autorun
