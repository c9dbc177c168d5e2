/*
 * Removes an installed product and reports what happened. run() first judges the folder and stops
 * on a refusal before anything is changed; then it clears the folder, the shortcuts, the menu
 * folders and the settings, in that order. If the installer's manifest can be read,
 * removeByManifest() deletes what it lists and notes what stays; otherwise TreeRemover clears the
 * tree. Each step adds to one RemovalReport, from which leftBehindMessage() and
 * runUnattendedUninstall() make their texts. `keep` and `pump` must be set before run().
 */
#include "uninstall/core/Uninstaller.h"

#include "platform/events/EventPump.h"
#include "platform/shell/Shortcuts.h"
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

// A missing folder does not stop the run, so shortcuts and settings of a product whose files are
// gone can still be cleared. The product key goes last: a run cut short before then leaves it for
// readUninstallState() to find.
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
        // The verdict holds the path as given, so it is cleaned again here. Forward slashes are
        // needed because insideTree() joins the manifest's entries with them.
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(m_state.InstallPath));
        if (const auto manifest = setup::InstallManifest::read(folder)) {
            removeByManifest(folder, *manifest, report);
        } else {
            // This way fills only the counts in report.tree; report.left stays empty, so no list
            // of remaining files is shown.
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
        // exists() follows links and is false for one whose target is gone, as happens once the
        // program files are deleted; isSymLink() still finds it.
        if ((info.exists() || info.isSymLink()) && shell::removeShortcut(shortcut))
            report.shortcutsRemoved.append(shortcut);
    }

    // The menu folders, each only when nothing else is left in it.
    for (const QString &folder : {places.menuFolder, places.menuOuterFolder}) {
        const QFileInfo info(folder);
        // rmdir() fails on a folder that holds anything, so entries of other programs keep it. The
        // inner folder comes first, since the outer one cannot be empty before it is gone.
        if (info.isDir() && !info.isSymLink() && QDir().rmdir(folder))
            report.foldersRemoved.append(folder);
    }

    // The freedesktop menu's definition of that folder, in either scope.
    shell::unregisterMenuFolder(m_state.texts.FormCaption.trimmed(), m_state.NameAll.trimmed());

    // The settings entries.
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

QString leftBehindMessage(const QString &installPath, const RemovalReport &report)
{
    if (report.left.isEmpty())
        return {};
    // Keeps the message to a readable length: with 23 files left, 20 are named and the last line
    // gives the other 3 as a number.
    constexpr qsizetype kShown = 20;
    QStringList names;
    for (const QString &name : report.left.mid(0, kShown))
        names.append(QDir::toNativeSeparators(name));
    QString text =
        QStringLiteral(
            "اين فايل‌ها را برنامه نصب نساخته بود و در پوشه "
            "«%1» ماندند:\n%2")
            .arg(QDir::toNativeSeparators(installPath), names.join(QLatin1Char('\n')));
    if (report.left.size() > kShown)
        text += QStringLiteral("\n… و %1 فايل ديگر").arg(report.left.size() - kShown);
    return text;
}

// Returns 0 once the removal has run and 1 when the folder cannot be entered, the settings entry
// is missing or incomplete, or the folder is refused. Individual files that could not be deleted
// do not change the code.
int runUnattendedUninstall(const QString &installDir, const sysconfig::SystemSettings &settings,
                           const QStringList &keep, std::FILE *report)
{
    constexpr char kProgram[] = "UnInstall";
    QString folder = installDir.trimmed();
    // On Windows a quoted argument ending in a backslash, "C:\App\", arrives as C:\App" because
    // the backslash escapes the closing quote.
    if (folder.endsWith(QLatin1Char('"')))
        folder.chop(1);
    // Entering the folder both proves it is there and lets currentPath() below give an absolute
    // path, even for a relative DIR. An empty one leaves the current directory as it is.
    if (!folder.isEmpty() && !QDir::setCurrent(folder)) {
        setup::reportLine(
            report, kProgram,
            QStringLiteral("no such folder: %1").arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    UninstallState state;
    // On failure the messages can still use state.NameEnglish, which is read before the settings
    // are looked at.
    switch (readUninstallState(QDir::currentPath(), settings, state)) {
    case StartOutcome::Proceed:
        break;
    case StartOutcome::NoProductKey:
        setup::reportLine(report, kProgram,
                          QStringLiteral("%1 is not installed (no settings entry %2)")
                              .arg(state.NameEnglish, setup::productKey(state.NameEnglish)));
        return 1;
    case StartOutcome::NoInstallPath:
    case StartOutcome::NoLanguage:
        setup::reportLine(report, kProgram,
                          QStringLiteral("the settings entry %1 is incomplete")
                              .arg(setup::productKey(state.NameEnglish)));
        return 1;
    }
    Uninstaller uninstaller(state, settings, ProtectedFolders::forThisSystem());
    // Must be set before run(), which passes it on to whichever way of removal is taken.
    uninstaller.keep = keep;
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
    if (!removal.left.isEmpty()) {
        setup::reportLine(report, kProgram,
                          QStringLiteral("left in %1, not made by the installer:")
                              .arg(QDir::toNativeSeparators(state.InstallPath)));
        for (const QString &name : removal.left)
            setup::reportLine(report, kProgram,
                              QStringLiteral("  ") + QDir::toNativeSeparators(name));
    }
    return 0;
}

} // namespace vd::uninstall
