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

namespace {

// Roots keep their separator, because "C:" without it no longer names the root of the drive:
// "/opt/x//" becomes "/opt/x", while "/" and "C:/" come back unchanged.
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
    // The callbacks capture this, so the installer must stay at the same address for as long as
    // its copier is used.
    m_copier.pump = [this] { m_host.pumpEvents(); };
    m_copier.fileRange = [this](int maximum) { m_host.setFileRange(maximum); };
    m_copier.fileProgress = [this](int value) { m_host.setFileValue(value); };
}

QString Installer::sourceFolder() const
{
    const QString wanted = files::joinPath(m_state.SourceDir, QStringLiteral("SetupData"));
    const QString found = files::resolveExisting(wanted);
    // When nothing is found the plain path is returned, so callers can still build file paths and
    // messages from it.
    return found.isEmpty() ? wanted : found;
}

// An empty result means the name was not found; the callers test for that before they copy.
QString Installer::sourceFile(const QString &name) const
{
    return files::resolveExisting(files::joinPath(sourceFolder(), name));
}

qint64 Installer::freeMegabytes(const QString &folder) const
{
    const std::optional<qint64> bytes = m_freeSpace.freeBytes(folder);
    // Whole megabytes, rounded down: 1572863 bytes count as 1. An unknown size becomes 0, which
    // the strict comparison in start() refuses for any cost of 0 or more.
    return bytes ? *bytes / 1048576 : 0;
}

// Records the folder just when this call created it, so that a rollback does not try to remove one
// that was there before. On failure the user has already seen the error, and the caller simply
// stops.
bool Installer::makeFolder(const QString &path)
{
    bool created = false;
    if (ensureRealFolder(path, &created)) {
        if (created)
            recordFolder(path);
        return true;
    }
    m_host.showError(
        QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(path)));
    return false;
}

void Installer::recordFile(const QString &path)
{
    if (m_state.InstallDir.isEmpty())
        return;
    const QString relative = QDir(m_state.InstallDir).relativeFilePath(path);
    if (isSafeRelativePath(relative))
        m_made.addFile(relative);
}

void Installer::recordFolder(const QString &path)
{
    // start() calls makeFolder before it has set InstallDir, and an empty base would make the path
    // relative to the current directory. Folders made at that stage are tracked by m_madeOutside
    // and m_madeInstallDir instead.
    if (m_state.InstallDir.isEmpty())
        return;
    const QString relative = QDir(m_state.InstallDir).relativeFilePath(path);
    if (isSafeRelativePath(relative))
        m_made.addFolder(relative);
}

// Works backwards through the records, because a folder is recorded before what is put in it and
// rmdir removes empty folders alone. A folder that still holds something else therefore stays, and
// its failed rmdir is ignored.
void Installer::rollBack()
{
    const QDir folder(m_state.InstallDir);
    for (auto it = m_made.files.crbegin(); it != m_made.files.crend(); ++it) {
        const QString path = folder.filePath(*it);
        const QFileInfo info(path);
        // isFile() follows links and is false for a dangling one, so links are asked for
        // separately. QFile::remove then deletes the link itself and not its target.
        if (info.isSymLink() || info.isFile())
            QFile::remove(path);
    }
    for (auto it = m_made.folders.crbegin(); it != m_made.folders.crend(); ++it)
        QDir().rmdir(folder.filePath(*it));
    // This list mixes folders and the uninstaller file. The file was appended after its folders,
    // so the reverse order deletes it first and leaves them empty.
    for (auto it = m_madeOutside.crbegin(); it != m_madeOutside.crend(); ++it) {
        if (QFileInfo(*it).isDir())
            QDir().rmdir(*it);
        else
            QFile::remove(*it);
    }
    // Comes last, since the folder can be empty only once its contents are gone.
    if (m_madeInstallDir)
        QDir().rmdir(m_state.InstallDir);
    m_made = {};
    m_madeOutside.clear();
}

// Undoes the run before the message box opens, so the disk is already cleaned up while the user
// reads the text. start() uses it from the first tree copy onwards; earlier refusals return
// directly.
Installer::Outcome Installer::fail(const QString &text)
{
    rollBack();
    m_host.showError(text);
    return Outcome::Stopped;
}

Installer::Outcome Installer::start(QString &field)
{
    m_made = {};
    m_madeOutside.clear();
    m_madeInstallDir = false;

    // Space on the file system the folder will be on.
    const QString typed = QDir::fromNativeSeparators(field.trimmed());
    if (typed.isEmpty() || !QDir::isAbsolutePath(typed))
        return Outcome::StayOnPage;
    // A folder the uninstaller would refuse to remove is refused here, by the same rule.
    if (!m_protected)
        m_protected = ProtectedFolders::forThisSystem();
    if (const TargetCheck check = checkTargetFolder(typed, *m_protected); !check.accepted()) {
        m_host.showError(targetRefusalMessage(field, check));
        return Outcome::StayOnPage;
    }
    if (!m_state.badCostDisk.isEmpty()) {
        m_host.showError(QStringLiteral("setup.ini gives the space the installation needs as "
                                        "\"%1\", which is not a number of megabytes.")
                             .arg(m_state.badCostDisk));
        return Outcome::StayOnPage;
    }
    // Both what setup.ini says the installation needs and what it really copies must fit.
    if (!(freeMegabytes(typed) > m_state.CostDisk) || !fitsRealSize(typed)) {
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

    if (const QString other = registeredElsewhere(m_settings, m_state.NameEnglish, typed);
        !other.isEmpty())
        m_host.noteRegisteredElsewhere(registeredElsewhereMessage(other));

    // The uninstaller's folder U and the folders above it.
    const QStringList chain = shell::uninstallerFolderChain(m_state.NameEnglish);
    // The system's own folders above the chain (/usr/local/lib, ~/.local/share) may be
    // missing on a fresh system or below a test prefix; they are made as well.
    if (chain.isEmpty() || !QDir().mkpath(QFileInfo(chain.constFirst()).path())) {
        m_host.showError(QStringLiteral("Cannot create the folder \"%1\".")
                             .arg(QDir::toNativeSeparators(QFileInfo(chain.value(0)).path())));
        return Outcome::Stopped;
    }
    for (const QString &folder : chain) {
        const bool existed = QFileInfo(folder).isDir();
        if (folder.isEmpty() || !makeFolder(folder)) {
            rollBack();
            return Outcome::Stopped;
        }
        if (!existed)
            m_madeOutside.append(folder);
    }
    m_uninstallerFolder = chain.constLast() + QLatin1Char('/');

    // The installation folder, trimmed and without a trailing separator.
    const QString installDir = withoutTrailingSeparators(typed);
    field = QDir::toNativeSeparators(installDir);
    if (const QString failed = MakeAllDir(installDir); !failed.isEmpty()) {
        rollBack(); // nothing of this run stays: U and its folders neither
        m_host.showError(QStringLiteral("Cannot create the folder \"%1\".")
                             .arg(QDir::toNativeSeparators(failed)));
        return Outcome::Stopped;
    }

    // An existing folder is only used after Yes.
    const QFileInfo existing(installDir);
    if (existing.exists() && !existing.isDir()) {
        rollBack();
        m_host.showError(QStringLiteral("\"%1\" is a file, not a folder.").arg(field));
        return Outcome::StayOnPage;
    }
    if (existing.isDir()) {
        if (!m_host.askOverwrite(m_state.texts.OverWriteMsg)) {
            rollBack();
            return Outcome::StayOnPage;
        }
    } else if (!makeFolder(installDir)) {
        rollBack();
        return Outcome::Stopped;
    } else {
        m_madeInstallDir = true;
    }
    m_state.InstallDir = installDir;
    // What an earlier installation in this folder made stays the installer's own.
    const std::optional<InstallManifest> earlier = InstallManifest::read(installDir);

    // From here on there is no way back.
    m_host.beginProgress();
    m_host.setProgressText(m_state.texts.InstallProgress);
    m_host.pumpEvents();

    // voice.ini: where the CD's data lies when the installation is not a full one.
    {
        const QString path = installDir + QStringLiteral("/voice.ini");
        removeLink(path); // written in place of a link, never through it
        QSaveFile voice(path);
        if (voice.open(QIODevice::WriteOnly)) {
#ifdef Q_OS_WIN
            voice.write(QDir::toNativeSeparators(sourceFolder() + QLatin1Char('/')).toLocal8Bit() +
                        "\r\n");
#else
            voice.write((sourceFolder() + QLatin1Char('/')).toUtf8() + '\n');
#endif
            if (voice.commit())
                recordFile(path);
        }
    }
    m_host.setOverall(0);

    // The trees.
    if (const QString error = copyTree(QStringLiteral("Template")); !error.isEmpty())
        return fail(error);
    m_host.setOverall(10);
    if (const QString error = copyTree(QStringLiteral("Data")); !error.isEmpty())
        return fail(error);
    m_host.setOverall(15);
    if (m_state.FullInstall) {
        if (const QString error = copyTree(QStringLiteral("DataCD")); !error.isEmpty())
            return fail(error);
    }
    m_host.setOverall(20);

    // Single files, and the uninstaller into U.
    if (const QString error = copySingleFiles(); !error.isEmpty())
        return fail(error);
    m_host.setOverall(30);

    // Optional programs.
    runItems();

    // The program files from the cabinet; without them nothing is installed.
    if (const QString error = extractCabinet(); !error.isEmpty())
        return fail(error);
    m_host.setOverall(90);

    // The record of what was made, before anything points at the installation.
    {
        InstallManifest manifest = m_made;
        manifest.language = m_state.Language;
        if (earlier)
            manifest.merge(*earlier);
        QString error;
        if (!manifest.write(installDir, &error))
            return fail(
                QStringLiteral("The installation failed: the list of installed files \"%1\" could "
                               "not be written (%2). Nothing was installed.")
                    .arg(QDir::toNativeSeparators(installDir + QLatin1Char('/') + kManifestName),
                         error));
    }

    // Shortcuts.
    createShortcuts();
    m_host.setOverall(95);

    // The user database must be writable.
    if (const QString database =
            files::resolveExistingFile(files::joinPath(installDir, kUserDatabase));
        !database.isEmpty())
        setArchiveOnly(database);
    m_host.setOverall(99);

    // Settings for the reader's launcher and the uninstaller.
    writeSettings();
    m_host.setOverall(100);

    // The completion text and buttons.
    m_host.endProgress();
    return Outcome::Installed;
}

QString Installer::copyTree(const QString &name)
{
    const QString failed = QStringLiteral("The installation failed: cannot create the folder "
                                          "\"%1\". Nothing was installed.");
    const QString target = m_state.InstallDir + QLatin1Char('/') + name;
    bool created = false;
    if (!ensureRealFolder(target, &created))
        return failed.arg(QDir::toNativeSeparators(target));
    if (created)
        recordFolder(target);
    const QString source = sourceFile(name);
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return {}; // nothing to copy, as a failed copy would be
    const TreeCopier::Result result = m_copier.CopyDirectory(source, target);
    for (const QString &folder : result.walked)
        recordFolder(folder);
    for (const QString &file : result.files)
        recordFile(file);
    if (!result.folderError.isEmpty())
        return failed.arg(QDir::toNativeSeparators(result.folderError));
    return {};
}

QString Installer::copySingleFiles()
{
    const QString failedHeading = QStringLiteral("The installation failed: ");
    const QString nothing = QStringLiteral(" Nothing was installed.");
    // The cabinet and setup.ini are what the installation and its removal are made of; the
    // pictures are only looks, a missing one is passed over.
    const QStringList essential{kCabinet, QStringLiteral("Setup.ini")};
    const QStringList names{kCabinet,
                            QStringLiteral("cabarc.exe"),
                            QStringLiteral("Setup.ini"),
                            QStringLiteral("Finish.bmp"),
                            QStringLiteral("Splash.bmp"),
                            QStringLiteral("Welcome.bmp")};
    for (const QString &name : names) {
        const QString source = sourceFile(name);
        const QString target = m_state.InstallDir + QLatin1Char('/') + name;
        QString error;
        if (!source.isEmpty()) {
            if (copyFileReplacing(source, target, &error))
                recordFile(target);
            else if (essential.contains(name))
                return failedHeading +
                       QStringLiteral("%1 could not be copied into \"%2\": %3.")
                           .arg(name, QDir::toNativeSeparators(m_state.InstallDir), error) +
                       nothing;
        }
        m_host.pumpEvents();
    }
    // Without the uninstaller the installation could never be removed, and its menu entry
    // would point at nothing.
    const QString uninstaller =
        files::resolveProgram(files::joinPath(sourceFolder(), kUninstallProgram));
    if (uninstaller.isEmpty())
        return failedHeading +
               QStringLiteral("the uninstaller %1 is missing from the CD (%2).")
                   .arg(platformProgramName(kUninstallProgram),
                        QDir::toNativeSeparators(sourceFolder())) +
               nothing;
    const QString target = m_uninstallerFolder + QFileInfo(uninstaller).fileName();
    const bool existed = QFileInfo::exists(target);
    QString error;
    if (!copyFileReplacing(uninstaller, target, &error))
        return failedHeading +
               QStringLiteral("the uninstaller could not be copied into \"%1\": %2.")
                   .arg(QDir::toNativeSeparators(m_uninstallerFolder), error) +
               nothing;
    if (!existed)
        m_madeOutside.append(target);
    return {};
}

bool Installer::fitsRealSize(const QString &folder) const
{
    const std::optional<qint64> free = m_freeSpace.freeBytes(folder);
    if (!free)
        return true; // unknown: CostDisk alone decides, as before
    return *free >= neededBytes();
}

qint64 Installer::neededBytes() const
{
    qint64 total = 0;
    QStringList trees{QStringLiteral("Template"), QStringLiteral("Data")};
    if (m_state.FullInstall)
        trees.append(QStringLiteral("DataCD"));
    for (const QString &tree : std::as_const(trees)) {
        const QString source = sourceFile(tree);
        if (!source.isEmpty() && QFileInfo(source).isDir())
            total += treeBytes(source);
    }
    for (const QString &name : {kCabinet, QStringLiteral("cabarc.exe"), QStringLiteral("Setup.ini"),
                                QStringLiteral("Finish.bmp"), QStringLiteral("Splash.bmp"),
                                QStringLiteral("Welcome.bmp")}) {
        if (const QString source = sourceFile(name); !source.isEmpty())
            total += QFileInfo(source).size();
    }
    if (const QString uninstaller =
            files::resolveProgram(files::joinPath(sourceFolder(), kUninstallProgram));
        !uninstaller.isEmpty())
        total += QFileInfo(uninstaller).size();
    // What the cabinet holds lands beside it; while it is unpacked both are there.
    if (const QString cabinet = sourceFile(kCabinet); !cabinet.isEmpty())
        total += archive::cabinetContentBytes(cabinet).value_or(0);
    return total;
}

// Runs the chosen optional programs one after another, waiting for each to end. Their program and
// start paths are taken relative to the source folder, not the installation folder.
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
        // Skipped items advance the bar too. Integer division keeps the total at 80 or below:
        // three items add 16 each, giving 46, 62 and 78. The loop body does not run for an empty
        // list, so count is never 0 here.
        overall += 50 / count;
        m_host.setOverall(overall);
    }
}

void removeStaleUnpackFolders(const QString &installDir)
{
    // A run that was killed while unpacking leaves its private folder behind; no other
    // run unpacks into this folder now, so what is there is left over.
    const QFileInfoList stale =
        QDir(installDir)
            .entryInfoList({QStringLiteral(".velladex-unpack-*")},
                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : stale) {
        if (folder.isSymLink())
            QFile::remove(folder.absoluteFilePath()); // the link only
        else
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

QString Installer::extractCabinet()
{
    const QString installDir = m_state.InstallDir;
    const QString cabinet = files::resolveExistingFile(files::joinPath(installDir, kCabinet));
    const QString failedHeading =
        QStringLiteral("The installation failed: the program files could not be unpacked "
                       "from %1.")
            .arg(kCabinet);
    const QString nothing = QStringLiteral("Nothing was installed.");
    removeStaleUnpackFolders(installDir);
    if (cabinet.isEmpty())
        return failedHeading + QStringLiteral("\nThe file is missing from the CD.\n") + nothing;
    m_host.pumpEvents();
    const archive::ExtractResult result = archive::extractCabinet(cabinet, installDir);
    m_host.pumpEvents();
    for (const QString &folder : result.folders)
        recordFolder(installDir + QLatin1Char('/') + folder);
    for (const QString &file : result.extracted)
        recordFile(installDir + QLatin1Char('/') + file);

    QString problem;
    if (!result.error.isEmpty())
        problem = QStringLiteral("\n%1\n").arg(result.error);
    else if (!result.failed.isEmpty())
        problem = QStringLiteral("\nThese files could not be written:\n%1\n")
                      .arg(result.failed.join(QLatin1Char('\n')));
    else if (files::resolveProgram(files::joinPath(installDir, kReaderProgram)).isEmpty())
        problem = QStringLiteral("\nIt holds no reader program (%1).\n")
                      .arg(platformProgramName(kReaderProgram));
    if (!problem.isEmpty())
        return failedHeading + problem + nothing;

    if (!result.refused.isEmpty()) {
        m_host.showNotice(
            QStringLiteral(
                "این فایل‌های %1 نصب نشدند، چون مسیرشان به "
                "بیرون از پوشه نصب می‌رسد:\n%2")
                .arg(kCabinet, result.refused.join(QLatin1Char('\n'))));
    }
    return {};
}

// Makes the desktop shortcut, one menu entry per language and the uninstall entry. Failures are
// collected in one list and shown together at the end, so one bad shortcut does not prevent the
// others.
void Installer::createShortcuts()
{
    const QString installDir = m_state.InstallDir;
    const QString reader = programIn(installDir, kReaderProgram);
    const QString icon = installDir + QLatin1Char('/') + kReaderIcon;
    QStringList failed;
    auto make = [&](const QString &folder, const shell::Shortcut &shortcut) {
        QString error;
        if (!shell::createShortcut(folder, shortcut, &error))
            failed.append(QStringLiteral("%1 (%2)").arg(
                QDir::toNativeSeparators(shell::shortcutPath(folder, shortcut.name)), error));
    };

    // Also serves as the template for the language entries below, which copy it and change the
    // name, the arguments and, where there is one, the category.
    shell::Shortcut desktop;
    desktop.name = m_state.texts.Name.trimmed();
    desktop.target = reader;
    desktop.arguments = ReaderArguments(m_state.LanguageCode);
    desktop.workingDirectory = installDir;
    desktop.icon = icon;
    const QString desktopFolder = shell::desktopFolder();
    if (QDir().mkpath(desktopFolder))
        make(desktopFolder, desktop);
    else
        failed.append(QDir::toNativeSeparators(shell::shortcutPath(desktopFolder, desktop.name)));

    const QString outer = shell::menuOuterFolder(m_state.texts.FormCaption);
    const QString menu = shell::menuFolder(m_state.texts.FormCaption, m_state.NameAll);
    // The folders are made from the outside in, as the menu folder lies below the outer one. If
    // any of them fails, the language and uninstall entries are skipped and the menu path alone is
    // listed.
    if (!QDir().mkpath(QFileInfo(outer).path()) || !ensureRealFolder(outer) ||
        !ensureRealFolder(menu)) {
        failed.append(QDir::toNativeSeparators(menu));
    } else {
        shell::registerMenuFolder(m_state.texts.FormCaption, m_state.NameAll);
        const QString category = shell::menuCategory(m_state.texts.FormCaption, m_state.NameAll);
        for (const SetupLanguage &language : std::as_const(m_state.Languages)) {
            shell::Shortcut entry = desktop;
            if (!category.isEmpty())
                entry.categories = QStringList{category};
            entry.name = language.name.trimmed();
            entry.arguments = ReaderArguments(language.code);
            make(menu, entry);
            m_host.pumpEvents();
        }

        shell::Shortcut uninstall;
        uninstall.name = kUninstallShortcut;
        uninstall.target = programIn(m_uninstallerFolder, kUninstallProgram);
        // The uninstaller gets the installation folder as its argument, quoted so that a path with
        // spaces stays in one piece.
        uninstall.arguments = quotedPath(QDir::toNativeSeparators(installDir));
        uninstall.workingDirectory = m_uninstallerFolder.chopped(1);
        uninstall.icon = uninstall.target;
        if (!category.isEmpty())
            uninstall.categories = QStringList{category};
        make(menu, uninstall);
    }
    // The product is installed and can be removed; a missing shortcut is said, not fatal.
    if (!failed.isEmpty())
        m_host.showNotice(QStringLiteral("These shortcuts could not be made:\n%1")
                              .arg(failed.join(QLatin1Char('\n'))));
}
// Writes two groups of values: one under the product key and one under the uninstall key, which
// describes the product for removal. The results are gathered in ok, and a failure leads to a
// notice rather than a rollback, since the files are already in place.
void Installer::writeSettings()
{
    const QString installDir = QDir::toNativeSeparators(m_state.InstallDir);
    const QString product = productKey(m_state.NameEnglish);
    bool ok = m_settings.deleteValue(product, QStringLiteral("InstallLocation"));
    // ok stands on the right of && here and below, so the call is made even after an earlier
    // failure; the other way round, one failed delete would skip the remaining writes.
    ok = m_settings.deleteValue(product, QStringLiteral("InstallParam")) && ok;
    using sysconfig::SettingValue;
    // InstallLocation holds the path of the reader program itself, while InstallPath holds the
    // folder.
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
