#include "setup/core/Installer.h"

#include "platform/archive/Cabinet.h"
#include "platform/files/PathResolver.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/Process.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vd::setup {

QString productKey(const QString &nameEnglish)
{
    return QStringLiteral("Software\\Tarvanlab\\VellaDex\\") + nameEnglish.trimmed();
}

QString uninstallKey(const QString &nameEnglish)
{
    return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
           nameEnglish.trimmed();
}

QString platformProgramName(const QString &storedName)
{
#ifdef Q_OS_WIN
    return storedName;
#else
    if (storedName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return storedName.left(storedName.size() - 4);
    return storedName;
#endif
}

QString programIn(const QString &folder, const QString &storedName)
{
    const QString found = files::resolveProgram(files::joinPath(folder, storedName));
    if (!found.isEmpty())
        return found;
    return files::joinPath(folder, platformProgramName(storedName));
}

QString quotedPath(const QString &path)
{
    const QString quoted = shell::quoteWindowsArgument(path);
    return quoted.startsWith(QLatin1Char('"')) ? quoted
                                               : QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

QString withoutTrailingSeparators(QString path)
{
    while (path.size() > 1 &&
           (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) &&
           !path.endsWith(QLatin1String(":/")) && !path.endsWith(QLatin1String(":\\")))
        path.chop(1);
    return path;
}

QString nativeJoin(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

} // namespace

Installer::Installer(SetupState &state, InstallerHost &host, const FreeSpaceProbe &freeSpace,
                     sysconfig::SystemSettings settings)
    : m_state(state), m_host(host), m_freeSpace(freeSpace), m_settings(std::move(settings))
{
    m_copier.pump = [this] { m_host.pumpEvents(); };
    m_copier.fileRange = [this](int maximum) { m_host.setFileRange(maximum); };
    m_copier.fileProgress = [this](int value) { m_host.setFileValue(value); };
}

QString Installer::sourceFolder() const
{
    const QString wanted = files::joinPath(m_state.SourceDir, QStringLiteral("SetupData"));
    const QString found = files::resolveExisting(wanted);
    return found.isEmpty() ? wanted : found;
}

QString Installer::sourceFile(const QString &name) const
{
    return files::resolveExisting(files::joinPath(sourceFolder(), name));
}

qint64 Installer::freeMegabytes(const QString &folder) const
{
    const std::optional<qint64> bytes = m_freeSpace.freeBytes(folder);
    return bytes ? *bytes / 1048576 : 0;
}

bool Installer::makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir() || QDir().mkdir(path))
        return true;
    m_host.showError(
        QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(path)));
    return false;
}

Installer::Outcome Installer::start(QString &field)
{
    // 1. Space on the file system the folder will be on.
    const QString typed = QDir::fromNativeSeparators(field.trimmed());
    if (typed.isEmpty() || !QDir::isAbsolutePath(typed))
        return Outcome::StayOnPage;
    if (!(freeMegabytes(typed) > m_state.CostDisk)) {
        m_host.warnDiskSpace(m_state.texts.CostDiskMSG);
        return Outcome::StayOnPage;
    }

    // A folder inside the source would be copied into itself without end.
    const QString source = QFileInfo(sourceFolder()).canonicalFilePath();
    const QString ancestor = QFileInfo(nearestExistingFolder(typed)).canonicalFilePath();
    if (!source.isEmpty() && !ancestor.isEmpty() &&
        (ancestor == source || ancestor.startsWith(source + QLatin1Char('/')))) {
        m_host.showError(QStringLiteral("The program cannot be installed into its own source "
                                        "folder \"%1\".")
                             .arg(QDir::toNativeSeparators(source)));
        return Outcome::StayOnPage;
    }

    // 2. The uninstaller's folder U and the folders above it.
    const QStringList chain = shell::uninstallerFolderChain(m_state.NameEnglish);
    // The system's own folders above the chain (/usr/local/lib, ~/.local/share) may be
    // missing on a fresh system or below a test prefix; they are made as well.
    if (chain.isEmpty() || !QDir().mkpath(QFileInfo(chain.constFirst()).path())) {
        m_host.showError(QStringLiteral("Cannot create the folder \"%1\".")
                             .arg(QDir::toNativeSeparators(QFileInfo(chain.value(0)).path())));
        return Outcome::Stopped;
    }
    for (const QString &folder : chain) {
        if (folder.isEmpty() || !makeFolder(folder))
            return Outcome::Stopped;
    }
    m_uninstallerFolder = chain.constLast() + QLatin1Char('/');

    // 3. The installation folder, trimmed and without a trailing separator.
    const QString installDir = withoutTrailingSeparators(typed);
    field = QDir::toNativeSeparators(installDir);
    if (const QString failed = MakeAllDir(installDir); !failed.isEmpty()) {
        m_host.showError(QStringLiteral("Cannot create the folder \"%1\".")
                             .arg(QDir::toNativeSeparators(failed)));
        return Outcome::Stopped;
    }

    // 4. An existing folder is only used after Yes.
    const QFileInfo existing(installDir);
    if (existing.exists() && !existing.isDir()) {
        m_host.showError(QStringLiteral("\"%1\" is a file, not a folder.").arg(field));
        return Outcome::StayOnPage;
    }
    if (existing.isDir()) {
        if (!m_host.askOverwrite(m_state.texts.OverWriteMsg))
            return Outcome::StayOnPage;
    } else if (!makeFolder(installDir)) {
        return Outcome::Stopped;
    }
    m_state.InstallDir = installDir;

    // 5. From here on there is no way back.
    m_host.beginProgress();
    m_host.setProgressText(m_state.texts.InstallProgress);
    m_host.pumpEvents();

    // 6. voice.ini: where the CD's data lies when the installation is not a full one.
    {
        QSaveFile voice(installDir + QStringLiteral("/voice.ini"));
        if (voice.open(QIODevice::WriteOnly)) {
#ifdef Q_OS_WIN
            voice.write(QDir::toNativeSeparators(sourceFolder() + QLatin1Char('/')).toLocal8Bit() +
                        "\r\n");
#else
            voice.write((sourceFolder() + QLatin1Char('/')).toUtf8() + '\n');
#endif
            voice.commit();
        }
    }
    m_host.setOverall(0);

    // 7 to 9. The trees.
    if (!copyTree(QStringLiteral("Template")))
        return Outcome::Stopped;
    m_host.setOverall(10);
    if (!copyTree(QStringLiteral("Data")))
        return Outcome::Stopped;
    m_host.setOverall(15);
    if (m_state.FullInstall && !copyTree(QStringLiteral("DataCD")))
        return Outcome::Stopped;
    m_host.setOverall(20);

    // 10. Single files, and the uninstaller into U.
    copySingleFiles();
    m_host.setOverall(30);

    // 11. Optional programs.
    runItems();

    // 12. The program files from the cabinet.
    extractCabinet();
    m_host.setOverall(90);

    // 13. Shortcuts.
    if (!createShortcuts())
        return Outcome::Stopped;
    m_host.setOverall(95);

    // 14. The user database must be writable.
    if (const QString database =
            files::resolveExistingFile(files::joinPath(installDir, kUserDatabase));
        !database.isEmpty())
        setArchiveOnly(database);
    m_host.setOverall(99);

    // 15. Settings for the reader's launcher and the uninstaller.
    writeSettings();
    m_host.setOverall(100);

    // 16.
    m_host.endProgress();
    return Outcome::Installed;
}

bool Installer::copyTree(const QString &name)
{
    const QString target = m_state.InstallDir + QLatin1Char('/') + name;
    if (!makeFolder(target))
        return false;
    const QString source = sourceFile(name);
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return true; // nothing to copy, as a failed copy would be
    const TreeCopier::Result result = m_copier.CopyDirectory(source, target);
    if (!result.folderError.isEmpty()) {
        m_host.showError(QStringLiteral("Cannot create the folder \"%1\".")
                             .arg(QDir::toNativeSeparators(result.folderError)));
        return false;
    }
    return true;
}

void Installer::copySingleFiles()
{
    const QStringList names{kCabinet,
                            QStringLiteral("cabarc.exe"),
                            QStringLiteral("Setup.ini"),
                            QStringLiteral("Finish.bmp"),
                            QStringLiteral("Splash.bmp"),
                            QStringLiteral("Welcome.bmp")};
    for (const QString &name : names) {
        const QString source = sourceFile(name);
        if (!source.isEmpty())
            copyFileReplacing(source, m_state.InstallDir + QLatin1Char('/') + name);
        m_host.pumpEvents();
    }
    const QString uninstaller =
        files::resolveProgram(files::joinPath(sourceFolder(), kUninstallProgram));
    if (!uninstaller.isEmpty())
        copyFileReplacing(uninstaller, m_uninstallerFolder + QFileInfo(uninstaller).fileName());
}

void Installer::runItems()
{
    const int count = int(m_state.Items.size());
    int overall = 30;
    const QString source = sourceFolder();
    for (const SetupItem &item : std::as_const(m_state.Items)) {
        if (item.selection.trimmed() == QLatin1String("1")) {
            m_host.setProgressText(item.progressMsg.trimmed());
            m_host.pumpEvents();
            shell::ProgramStart start;
            start.program = files::joinPath(source, item.filePath.trimmed());
            start.commandLine = item.commandLine.trimmed();
            start.workingDirectory = files::joinPath(source, item.startPath.trimmed());
            start.hidden = true;
            shell::runAndWait(start); // a failing optional program never stops the installation
        }
        overall += 50 / count;
        m_host.setOverall(overall);
    }
}

void Installer::extractCabinet()
{
    const QString cabinet =
        files::resolveExistingFile(files::joinPath(m_state.InstallDir, kCabinet));
    if (cabinet.isEmpty())
        return;
    m_host.pumpEvents();
    const archive::ExtractResult result = archive::extractCabinet(cabinet, m_state.InstallDir);
    m_host.pumpEvents();
    if (!result.refused.isEmpty()) {
        m_host.showNotice(
            QStringLiteral(
                "این فایل‌های %1 نصب نشدند، چون مسیرشان به "
                "بیرون "
                "از "
                "پوشه نصب "
                "می‌رسد:\n%2")
                .arg(kCabinet, result.refused.join(QLatin1Char('\n'))));
    }
    if (!result.ok)
        m_host.showNotice(QStringLiteral("%1: %2").arg(kCabinet, result.error));
}

bool Installer::createShortcuts()
{
    const QString installDir = m_state.InstallDir;
    const QString reader = programIn(installDir, kReaderProgram);
    const QString icon = installDir + QLatin1Char('/') + kReaderIcon;

    shell::Shortcut desktop;
    desktop.name = m_state.texts.Name.trimmed();
    desktop.target = reader;
    desktop.arguments = ReaderArguments(m_state.LanguageCode);
    desktop.workingDirectory = installDir;
    desktop.icon = icon;
    const QString desktopFolder = shell::desktopFolder();
    if (QDir().mkpath(desktopFolder))
        shell::createShortcut(desktopFolder, desktop);

    const QString outer = shell::menuOuterFolder(m_state.texts.FormCaption);
    const QString menu = shell::menuFolder(m_state.texts.FormCaption, m_state.NameAll);
    if (!QDir().mkpath(QFileInfo(outer).path()) || !makeFolder(outer) || !makeFolder(menu))
        return false;
    shell::registerMenuFolder(m_state.texts.FormCaption, m_state.NameAll);
    const QString category = shell::menuCategory(m_state.texts.FormCaption, m_state.NameAll);
    for (const SetupLanguage &language : std::as_const(m_state.Languages)) {
        shell::Shortcut entry = desktop;
        if (!category.isEmpty())
            entry.categories = QStringList{category};
        entry.name = language.name.trimmed();
        entry.arguments = ReaderArguments(language.code);
        shell::createShortcut(menu, entry);
        m_host.pumpEvents();
    }

    shell::Shortcut uninstall;
    uninstall.name = kUninstallShortcut;
    uninstall.target = programIn(m_uninstallerFolder, kUninstallProgram);
    uninstall.arguments = quotedPath(QDir::toNativeSeparators(installDir));
    uninstall.workingDirectory = m_uninstallerFolder.chopped(1);
    uninstall.icon = uninstall.target;
    if (!category.isEmpty())
        uninstall.categories = QStringList{category};
    shell::createShortcut(menu, uninstall);
    return true;
}

void Installer::writeSettings()
{
    const QString installDir = QDir::toNativeSeparators(m_state.InstallDir);
    const QString product = productKey(m_state.NameEnglish);
    bool ok = m_settings.deleteValue(product, QStringLiteral("InstallLocation"));
    ok = m_settings.deleteValue(product, QStringLiteral("InstallParam")) && ok;
    using sysconfig::SettingValue;
    ok = m_settings.setValues(
             product, {SettingValue::string(
                           QStringLiteral("InstallLocation"),
                           QDir::toNativeSeparators(programIn(m_state.InstallDir, kReaderProgram))),
                       SettingValue::string(QStringLiteral("InstallParam"),
                                            ReaderArguments(m_state.LanguageCode)),
                       SettingValue::string(QStringLiteral("InstallPath"), installDir),
                       SettingValue::string(QStringLiteral("Language"), m_state.Language)}) &&
         ok;
    const QString uninstaller =
        QDir::toNativeSeparators(programIn(m_uninstallerFolder, kUninstallProgram));
    ok = m_settings.setValues(
             uninstallKey(m_state.NameEnglish),
             {SettingValue::string(QStringLiteral("DisplayName"), m_state.texts.Name),
              SettingValue::string(QStringLiteral("DisplayIcon"),
                                   nativeJoin(m_state.InstallDir, kReaderIcon)),
              SettingValue::string(QStringLiteral("UnInstallString"),
                                   uninstaller + QLatin1Char(' ') + quotedPath(installDir)),
              SettingValue::integer(QStringLiteral("NoModify"), 1),
              SettingValue::integer(QStringLiteral("NoRepair"), 1)}) &&
         ok;
    // Without these entries neither the launcher nor the uninstaller finds the product,
    // so a failure is said rather than passed over.
    if (!ok)
        m_host.showNotice(QStringLiteral("The settings could not be written (%1): %2")
                              .arg(m_settings.writeTarget(), m_settings.errorString()));
}

} // namespace vd::setup
