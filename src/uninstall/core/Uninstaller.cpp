#include "uninstall/core/Uninstaller.h"

#include "platform/events/EventPump.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"
#include "wizard/core/InstallLayout.h"
#include "wizard/core/ReportLine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vd::uninstall {

Uninstaller::Uninstaller(const UninstallState &state, sysconfig::SystemSettings settings,
                         ProtectedFolders protectedFolders)
    : m_state(state), m_settings(std::move(settings)), m_protected(std::move(protectedFolders))
{}

// Looks at the disk anew on each call, so run() judges the folder as it is at that moment and not
// as an earlier call found it.
FolderVerdict Uninstaller::check() const
{
    return checkInstallFolder(m_state.InstallPath, m_protected);
}

bool Uninstaller::needsAdministrator(QString *why) const
{
    // The settings entry of a machine-wide installation lies in the system's file.
    if (m_state.registeredHere &&
        !m_settings.keyDeletable(setup::productKey(m_state.NameEnglish))) {
        if (why)
            *why = QStringLiteral("its settings entry belongs to the system");
        return true;
    }
    // The folder's files can only be removed by whoever may write the folder.
    const QFileInfo folder(QDir::fromNativeSeparators(m_state.InstallPath));
    if (folder.isDir() && !folder.isWritable()) {
        if (why)
            *why = QStringLiteral("the folder may not be changed by this user");
        return true;
    }
    return false;
}

bool shortcutBelongsTo(const QString &shortcut, const QString &installPath, bool registeredHere)
{
#ifdef Q_OS_WIN
    Q_UNUSED(shortcut);
    Q_UNUSED(installPath);
    // Shell links are not read back here: the registered installation owns them.
    return registeredHere;
#else
    // Another installation of the product made later writes the same names; its shortcuts
    // point into its own folder and stay.
    const shell::DesktopEntry entry = shell::readDesktopEntry(shortcut);
    if (entry.command.isEmpty())
        return registeredHere;
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(installPath));
    for (const QString &part : entry.command) {
        const QString clean = QDir::cleanPath(part);
        if (sameFolder(clean, folder) || clean.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return sameFolder(entry.path, folder);
#endif
}

RemovalReport Uninstaller::run()
{
    RemovalReport report;
    // The installation folder, if it is one the installer made.
    report.verdict = check();
    if (report.verdict.refused()) {
        report.refused = true;
        return report;
    }
    if (report.verdict.kind == FolderVerdict::Kind::Remove) {
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(m_state.InstallPath));
        if (const auto manifest = setup::InstallManifest::read(folder)) {
            removeByManifest(folder, *manifest, report);
        } else {
            TreeRemover remover;
            remover.pump = pump;
            remover.keep = keep;
            report.tree = remover.DeleteDirectory(folder);
        }
    }

    // The shortcuts.
    const ShortcutPlaces &places = m_state.places;
    QStringList shortcuts{places.desktopShortcut};
    shortcuts += places.menuShortcuts;
    for (const QString &shortcut : std::as_const(shortcuts)) {
        const QFileInfo info(shortcut);
        if (!info.exists() && !info.isSymLink())
            continue;
        // A link at the shortcut's name was never the installer's to follow: it goes.
        if (!info.isSymLink() &&
            !shortcutBelongsTo(shortcut, m_state.InstallPath, m_state.registeredHere)) {
            report.shortcutsKept.append(shortcut);
            continue;
        }
        if (shell::removeShortcut(shortcut))
            report.shortcutsRemoved.append(shortcut);
    }

    // The menu folders, each only when nothing else is left in it.
    for (const QString &folder : {places.menuFolder, places.menuOuterFolder}) {
        const QFileInfo info(folder);
        if (info.isDir() && !info.isSymLink() && QDir().rmdir(folder))
            report.foldersRemoved.append(folder);
    }

    // The freedesktop menu's definition of that folder, in either scope.
    shell::unregisterMenuFolder(m_state.texts.FormCaption.trimmed(), m_state.NameAll.trimmed());

    // The settings entries, when they name this folder; another installation's stay.
    if (m_state.registeredHere)
        removeSettings(report);
    return report;
}

namespace {

bool isLinkEntry(const QFileInfo &info)
{
    // Both are asked because Qt reports Windows junctions apart from symbolic links.
    return info.isSymLink() || info.isJunction();
}

// `relative` inside `root` when every folder on the way is a real folder of the tree;
// empty otherwise (a link on the way would lead the removal out of the tree).
QString insideTree(const QString &root, const QString &relative)
{
    // For root "/opt/X" and "a/b/c.txt" the loop tests "/opt/X/a" and "/opt/X/a/b", then the full
    // path is returned. The last part is not tested, so callers must check for a link or a missing
    // entry themselves.
    QString path = root;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        const QFileInfo info(path);
        if (isLinkEntry(info) || !info.isDir())
            return {};
    }
    return path + QLatin1Char('/') + parts.constLast();
}

} // namespace

// Files go before folders, because a folder can be removed only once it is empty. A failed
// deletion is counted and the run goes on.
void Uninstaller::removeByManifest(const QString &folder, const setup::InstallManifest &manifest,
                                   RemovalReport &report)
{
    report.byManifest = true;
    QStringList keptFolders;
    for (const QString &kept : keep) {
        const QString canonical = QFileInfo(kept).canonicalFilePath();
        // canonicalFilePath() is empty for a folder that does not exist. Such an entry must be
        // dropped: with "/" added it would match every absolute Unix path in isKept().
        if (!canonical.isEmpty())
            keptFolders.append(canonical);
    }
    auto isKept = [&](const QString &path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        for (const QString &kept : std::as_const(keptFolders)) {
            // The added slash limits the match to real descendants: keeping "/opt/X/un" covers
            // "/opt/X/un/a" but not "/opt/X/uninstall".
            if (canonical == kept || canonical.startsWith(kept + QLatin1Char('/')))
                return true;
        }
        return false;
    };
    events::EventPump eventPump([this] {
        if (pump)
            pump();
    });

    // The files: those listed, the reader's own, and the list itself.
    QStringList files = manifest.files;
    // Lists the top folder only, so a file with such a name in a subfolder is not picked up.
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (setup::isReaderOwnFile(entry.fileName()))
            files.append(entry.fileName());
    }
    // Put at the end so that the list stays on disk until the files before it have been tried.
    files.append(setup::kManifestName);
    for (const QString &relative : std::as_const(files)) {
        const QString path = insideTree(folder, relative);
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        // A link without a target does not "exist" but is still an entry to delete, hence the
        // second test.
        if (!info.exists() && !isLinkEntry(info))
            continue;
        // A real folder standing under a listed file name is left alone. Links skip the isKept()
        // test, which would judge their target; deleting a link does not touch what it points to.
        if (!isLinkEntry(info) && (info.isDir() || isKept(path)))
            continue;
        // Left out for links, where a change made through the path could reach the target.
        if (!isLinkEntry(info))
            setup::setArchiveOnly(path);
        if (QFile::remove(path))
            ++report.tree.filesDeleted;
        else
            ++report.tree.filesFailed;
        eventPump.tick();
    }

    // The folders it made, deepest first, each while it is empty; then the folder itself.
    QStringList folders = manifest.folders;
    // More slashes means deeper: "a/b/c" (2) comes before "a/b" (1) and "a" (0). A parent has
    // fewer than its children, so it is tried after them; the order among equals does not matter.
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) {
        return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
    });
    for (const QString &relative : std::as_const(folders)) {
        const QString path = insideTree(folder, relative);
        const QFileInfo info(path);
        if (path.isEmpty() || isLinkEntry(info) || !info.isDir() || isKept(path))
            continue;
        // Fails while anything is left inside, which is what preserves a folder holding files the
        // manifest does not name.
        if (QDir().rmdir(path))
            ++report.tree.foldersRemoved;
    }
    // A kept folder further down does not make isKept() true for the top one, but it leaves it
    // non-empty, so rmdir() fails.
    if (!isKept(folder) && QDir().rmdir(folder))
        ++report.tree.foldersRemoved;

    // What stayed: the user's own files.
    if (QFileInfo(folder).isDir()) {
        // Without the FollowSymlinks flag the walk does not enter linked folders, so only entries
        // of this tree are listed.
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        const QDir root(folder);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // Real folders are passed over and only their contents count, so an empty one is not
            // reported; a link to a folder is.
            if (info.isDir() && !isLinkEntry(info))
                continue;
            report.left.append(root.relativeFilePath(info.filePath()));
        }
        // QDirIterator promises no order; sorting gives the messages a steady one.
        report.left.sort();
    }
}

void Uninstaller::removeSettings(RemovalReport &report)
{
    const QString product = setup::productKey(m_state.NameEnglish);
    bool ok = true;
    // The delete call stands left of `&& ok` so that it runs even after an earlier failure; the
    // other way round, the first failure would skip the rest.
    for (const char *value : {"InstallLocation", "InstallPath", "Language"})
        ok = m_settings.deleteValue(product, QString::fromLatin1(value)) && ok;
    ok = m_settings.deleteKey(product) && ok;

    const QString system = setup::uninstallKey(m_state.NameEnglish);
    // Tested first, so a product without this entry does not count as a failure.
    if (m_settings.keyExists(system)) {
        for (const char *value :
             {"DisplayName", "DisplayIcon", "UnInstallString", "NoModify", "NoRepair"})
            ok = m_settings.deleteValue(system, QString::fromLatin1(value)) && ok;
        ok = m_settings.deleteKey(system) && ok;
    }
    report.settingsRemoved = ok; // failures are not reported, as before
}

QString isolatedPath(const QString &path)
{
    // A path is left-to-right whatever surrounds it: isolated, its slashes and digits keep
    // their order inside right-to-left text ("2019/old.pdf", not "old.pdf/2019").
    return QChar(0x2066) + QDir::toNativeSeparators(path) + QChar(0x2069);
}

QString leftBehindMessage(const QString &installPath, const RemovalReport &report, bool rightToLeft)
{
    if (report.left.isEmpty())
        return {};
    constexpr qsizetype kShown = 20;
    QStringList names;
    for (const QString &name : report.left.mid(0, kShown))
        names.append(isolatedPath(name));
    const QString list = names.join(QLatin1Char('\n'));
    const qsizetype more = report.left.size() - kShown;
    if (!rightToLeft) {
        QString text = QStringLiteral("These files were not made by the installer and stay in "
                                      "the folder %1:\n%2")
                           .arg(isolatedPath(installPath), list);
        if (more > 0)
            text += QStringLiteral("\n… and %1 more").arg(more);
        return text;
    }
    QString text =
        QStringLiteral(
            "اين فايل‌ها را برنامه نصب نساخته بود و در پوشه "
            "«%1» ماندند:\n%2")
            .arg(isolatedPath(installPath), list);
    if (more > 0)
        text += QStringLiteral("\n… و %1 فايل ديگر").arg(more);
    return text;
}

QString folderArgument(const QString &argument)
{
    QString folder = argument.trimmed();
#ifdef Q_OS_WIN
    // A command line ending in \" hands over the closing quote with the folder; a Windows
    // folder name never holds a quote.
    if (folder.endsWith(QLatin1Char('"')))
        folder.chop(1);
#endif
    // A value that reached the program still in its quotes (a launcher that passed the
    // command line whole): the quotes are the command line's, not the folder's. A folder
    // whose own name begins or ends with a quote arrives as an absolute path, never so.
    if (folder.size() >= 2 && folder.startsWith(QLatin1Char('"')) &&
        folder.endsWith(QLatin1Char('"')))
        folder = folder.mid(1, folder.size() - 2);
    return folder;
}

QString administratorMessage(const QString &installPath, const QString &why)
{
    return QStringLiteral("removing the installation in %1 needs administrator rights (%2); "
                          "nothing was removed. Start the uninstaller as an administrator, "
                          "for example with pkexec or sudo.")
        .arg(QDir::toNativeSeparators(installPath), why);
}

QStringList removeOwnCopy(const QString &programFile, const QString &nameEnglish,
                          const sysconfig::SystemSettings &settings)
{
    QStringList removed;
#ifdef Q_OS_WIN
    Q_UNUSED(programFile);
    Q_UNUSED(nameEnglish);
    Q_UNUSED(settings);
#else
    // Another installation of the product still needs the uninstaller.
    if (programFile.isEmpty() || settings.keyExists(setup::productKey(nameEnglish)))
        return removed;
    const QStringList chain = shell::uninstallerFolderChain(nameEnglish);
    const QFileInfo program(programFile);
    if (chain.isEmpty() || !sameFolder(program.absolutePath(), chain.constLast()) ||
        program.isSymLink() || !program.isFile())
        return removed;
    // A running program's file may go on Linux: the process keeps what it has mapped.
    if (!QFile::remove(program.absoluteFilePath()))
        return removed;
    removed.append(program.absoluteFilePath());
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        if (!QDir().rmdir(*it))
            break;
        removed.append(*it);
    }
#endif
    return removed;
}

int runUnattendedUninstall(const QString &installDir, const sysconfig::SystemSettings &settings,
                           const QStringList &keep, std::FILE *report, const QString &programFile)
{
    constexpr char kProgram[] = "UnInstall";
    const QString given = folderArgument(installDir);
    const QString folder =
        given.isEmpty()
            ? QDir::currentPath()
            : QDir::cleanPath(QDir::current().absoluteFilePath(QDir::fromNativeSeparators(given)));
    if (!QFileInfo(folder).isDir()) {
        setup::reportLine(
            report, kProgram,
            QStringLiteral("no such folder: %1").arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    QDir::setCurrent(folder);
    UninstallState state;
    if (const StartOutcome outcome = readUninstallState(folder, settings, state);
        outcome != StartOutcome::Proceed) {
        setup::reportLine(report, kProgram, startFailureMessage(outcome, state));
        return 1;
    }
    Uninstaller uninstaller(state, settings, ProtectedFolders::forThisSystem());
    uninstaller.keep = keep;
    if (const FolderVerdict verdict = uninstaller.check(); verdict.refused()) {
        setup::reportLine(report, kProgram, refusalMessage(verdict));
        return 1;
    }
    if (QString why; uninstaller.needsAdministrator(&why)) {
        setup::reportLine(report, kProgram, administratorMessage(state.InstallPath, why));
        return 1;
    }
    const RemovalReport removal = uninstaller.run();
    if (removal.refused) {
        setup::reportLine(report, kProgram, refusalMessage(removal.verdict));
        return 1;
    }
    setup::reportLine(report, kProgram,
                      QStringLiteral("removed %1 (%2 files, %3 shortcuts)")
                          .arg(QDir::toNativeSeparators(state.InstallPath))
                          .arg(removal.tree.filesDeleted)
                          .arg(removal.shortcutsRemoved.size()));
    if (!state.registeredHere && state.registered && !state.registeredPath.isEmpty())
        setup::reportLine(report, kProgram,
                          QStringLiteral("the settings entry stays: it names the installation "
                                         "in %1")
                              .arg(QDir::toNativeSeparators(state.registeredPath)));
    if (!removal.left.isEmpty()) {
        setup::reportLine(report, kProgram,
                          QStringLiteral("left in %1, not made by the installer:")
                              .arg(QDir::toNativeSeparators(state.InstallPath)));
        for (const QString &name : removal.left)
            setup::reportLine(report, kProgram,
                              QStringLiteral("  ") + QDir::toNativeSeparators(name));
    }
    int status = 0;
    if (removal.tree.filesFailed > 0) {
        setup::reportLine(
            report, kProgram,
            QStringLiteral("%1 files could not be removed").arg(removal.tree.filesFailed));
        status = 1;
    }
    if (state.registeredHere && !removal.settingsRemoved) {
        setup::reportLine(report, kProgram,
                          QStringLiteral("the settings entry could not be removed"));
        status = 1;
    }
    removeOwnCopy(programFile, state.NameEnglish, settings);
    return status;
}

} // namespace vd::uninstall
