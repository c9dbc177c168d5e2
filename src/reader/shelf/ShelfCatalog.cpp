/*
 * Collects the shelf's entries from earlier openings, installations, media and the demo, and turns
 * an entry into the command that opens or installs it. gatherShelf() merges the sources by folder
 * key without reading any names; describe() fills those in afterwards, one entry at a time.
 * openCommand() then picks a command by the entry's kind, so the kind settled during merging
 * decides which program starts. A command with an empty program means that nothing can be started.
 */
#include "reader/shelf/ShelfCatalog.h"

#include "platform/files/PathResolver.h"
#include "platform/sysconfig/SystemSettings.h"
#include "reader/core/DataFiles.h"
#include "reader/shelf/CdReading.h"
#include "reader/shelf/LibraryDescription.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace vd::reader::shelf {

namespace {

const QString kProductsKey = QStringLiteral("Software\\Tarvanlab\\VellaDex");

} // namespace

// Tries the stored path first and the name without its last four characters second, so "Setup.EXE"
// can also find an executable named "Setup". Both must be regular files with execute permission,
// otherwise the result is empty.
QString existingProgram(const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    const QString path = QDir::cleanPath(files::fromStoredReference(stored.trimmed()));
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    if (path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QFileInfo bare(path.chopped(4));
        if (bare.isFile() && bare.isExecutable())
            return bare.absoluteFilePath();
    }
    return {};
}

QList<ShelfEntry> installedLibraries(const sysconfig::SystemSettings &settings)
{
    QList<ShelfEntry> entries;
    for (const QString &product : settings.subkeys(kProductsKey)) {
        const sysconfig::SettingsKey key =
            settings.openKey(kProductsKey + QLatin1Char('\\') + product);
        const QString folder = key.string(QStringLiteral("InstallPath")).value_or(QString());
        // A product without a folder has nothing to show or open.
        if (folder.trimmed().isEmpty())
            continue;
        ShelfEntry entry;
        entry.kind = ShelfEntry::Kind::Installed;
        entry.folder = QDir::cleanPath(files::fromStoredReference(folder.trimmed()));
        if (!QFileInfo(entry.folder).isDir())
            continue; // removed by hand since
        const QString program =
            existingProgram(key.string(QStringLiteral("InstallLocation")).value_or(QString()));
        // Without a usable program the entry is still listed, but its command stays invalid, and
        // openCommand() falls back to the shelf's own reader.
        if (!program.isEmpty()) {
            entry.installed.program = program;
            // splitCommand() honours double quotes, so a quoted path with spaces stays one
            // argument.
            entry.installed.arguments = QProcess::splitCommand(
                key.string(QStringLiteral("InstallParam")).value_or(QString()));
            entry.installed.workingDirectory = entry.folder;
        }
        entries.append(entry);
    }
    return entries;
}

// The order of the sources matters. Earlier openings go in first because they hold the last page;
// later sources then merge into them through add(). Among the other sources the first to list a
// folder wins, so an installation takes precedence over a medium and a medium over the demo.
QList<ShelfEntry> gatherShelf(const ShelfSources &sources)
{
    QList<ShelfEntry> entries;
    const QStringList hidden = sources.recent ? sources.recent->hidden() : QStringList();
    // Matches a CD by its root or by its unpacked folder. The returned pointer refers into the
    // list and is valid only until the next append.
    auto find = [&](const QString &key) -> ShelfEntry * {
        for (ShelfEntry &entry : entries) {
            if (entry.key() == key ||
                (!entry.readingFolder.isEmpty() && folderKey(entry.readingFolder) == key))
                return &entry;
        }
        return nullptr;
    };
    // Another source's entry for a library already listed as opened before: the listed
    // one learns how this source opens it.
    auto add = [&](ShelfEntry entry) {
        if (ShelfEntry *same = find(entry.key())) {
            // Only the kind and the command change: the recent entry's databases and last page
            // stay. An entry of another kind is left alone.
            if (same->kind == ShelfEntry::Kind::Recent) {
                same->kind = entry.kind;
                same->installed = entry.installed;
            }
            return;
        }
        if (!entry.readingFolder.isEmpty()) {
            // Reading a CD opens its unpacked folder, so the earlier opening is listed under that
            // folder and not under the CD's root. The last page is saved before the assignment
            // overwrites the whole entry.
            if (ShelfEntry *read = find(folderKey(entry.readingFolder))) {
                // The CD read before: its recent line becomes the CD's.
                const QString lastCode = read->lastCode;
                const QString lastTitle = read->lastTitle;
                *read = entry;
                read->lastCode = lastCode;
                read->lastTitle = lastTitle;
                return;
            }
        }
        // Comes after both merges, so hiding affects only entries that matched nothing listed.
        // Earlier openings don't pass through here.
        if (hidden.contains(entry.key()))
            return;
        entries.append(entry);
    };

    if (sources.recent) {
        for (const RecentLibrary &recent : sources.recent->entries()) {
            // Skipped for this listing only: the stored entry remains and shows again once its
            // folder is back.
            if (!QFileInfo(recent.folder).isDir())
                continue; // a medium that is not there now
            ShelfEntry entry;
            entry.kind = ShelfEntry::Kind::Recent;
            entry.folder = recent.folder;
            entry.bookDb = recent.bookDb;
            entry.userDb = recent.userDb;
            entry.lastCode = recent.lastCode;
            entry.lastTitle = recent.lastTitle;
            // Entries arrive newest first, so of two that resolve to one folder the latest opened
            // is kept.
            if (!find(entry.key()))
                entries.append(entry);
        }
    }
    if (sources.installations) {
        for (const ShelfEntry &entry : installedLibraries(*sources.installations))
            add(entry);
    }
    if (sources.media) {
        for (const QString &volume : mountedVolumes(*sources.media)) {
            for (const FoundOnVolume &found : findOnVolume(volume)) {
                ShelfEntry entry;
                entry.folder = found.folder;
                if (found.kind == FoundOnVolume::Kind::Cd) {
                    entry.kind = ShelfEntry::Kind::Cd;
                    // Without a data folder the reading folder stays empty, and openCommand() then
                    // gives no command for this CD.
                    if (!sources.dataHome.isEmpty())
                        entry.readingFolder = cdReadingFolder(found.folder, sources.dataHome);
                }
                add(entry);
            }
        }
    }
    // The demo folder may be a standard path that doesn't exist, so it counts only when a book
    // database is found in it.
    if (!sources.demoFolder.isEmpty() && !bookDatabaseIn(sources.demoFolder).isEmpty()) {
        ShelfEntry entry;
        entry.kind = ShelfEntry::Kind::Demo;
        entry.folder = QDir::cleanPath(sources.demoFolder);
        if (!sources.demoLauncher.isEmpty()) {
            entry.installed.program = sources.demoLauncher;
            entry.installed.workingDirectory = entry.folder;
        }
        add(entry);
    }
    return entries;
}

void describe(ShelfEntry &entry)
{
    // A CD is described from its root without being unpacked, so it is marked readable without
    // opening a library.
    if (entry.kind == ShelfEntry::Kind::Cd) {
        const CdDescription cd = describeCd(entry.folder);
        entry.name = cd.name;
        entry.iconFile = cd.iconFile;
        entry.languages = cd.languages;
        entry.readable = true;
        return;
    }
    // Builds the same positional arguments as readerCommand(), blank filler included, so that the
    // description comes from the databases the reader would open.
    QStringList arguments{entry.folder};
    if (!entry.bookDb.isEmpty() || !entry.userDb.isEmpty())
        arguments << (entry.bookDb.isEmpty() ? QStringLiteral(" ") : entry.bookDb);
    if (!entry.userDb.isEmpty())
        arguments << entry.userDb;
    const LibraryDescription description =
        describeLibrary(parseReaderArguments(arguments, entry.folder));
    entry.name = description.name;
    entry.iconFile = description.iconFile;
    entry.languages = description.languages;
    entry.readable = description.readable;
    entry.error = description.error;
}

LaunchCommand openCommand(const ShelfEntry &entry, const QString &readerProgram,
                          bool continueReading)
{
    // An entry without a last page gives an empty code, so continuing it is the same as opening
    // it.
    const QString page = continueReading ? entry.lastCode : QString();
    switch (entry.kind) {
    case ShelfEntry::Kind::Cd:
        if (entry.readingFolder.isEmpty())
            return {};
        return readerCommand(readerProgram, entry.readingFolder, {}, {}, page);
    case ShelfEntry::Kind::Installed:
        if (entry.installed.isValid()) {
            // Works on a copy, so the page option doesn't pile up in the entry when it is opened
            // repeatedly.
            LaunchCommand command = entry.installed;
            if (!page.isEmpty())
                command.arguments << kPageOption << page;
            return command;
        }
        break;
    case ShelfEntry::Kind::Demo:
        // The demo's command keeps the user's own copy of its user database; to continue,
        // the reader is started on the paths it was opened with before.
        if (entry.installed.isValid() && page.isEmpty())
            return entry.installed;
        // Reached when a page is wanted or there is no demo command. A recorded user database
        // skips this block and goes to the final return with the recorded paths.
        if (entry.userDb.isEmpty()) {
            // Never read through the shelf: the user's own copy of its user database, as
            // the demo's command makes it, or the command itself at the home page.
            const QString user =
                QDir(userDataHome()).filePath(QStringLiteral("demo/VellaDexUser.vdb"));
            if (QFileInfo(user).isFile())
                return readerCommand(readerProgram, entry.folder, {}, user, page);
            if (entry.installed.isValid())
                return entry.installed;
        }
        break;
    case ShelfEntry::Kind::Recent:
    case ShelfEntry::Kind::Library:
        break;
    }
    // Shared by recent and plain libraries, installations without a usable program, and a demo
    // that matched no case above.
    return readerCommand(readerProgram, entry.folder, entry.bookDb, entry.userDb, page);
}

LaunchCommand installCommand(const ShelfEntry &cd)
{
    LaunchCommand command;
    // The second name is tried only if the first gives no executable; if both fail, the command is
    // invalid although its working directory is set.
    command.program = existingProgram(fixedFile(cd.folder, QStringLiteral("Setup.exe")));
    if (command.program.isEmpty())
        command.program = existingProgram(fixedFile(cd.folder, QStringLiteral("Setup")));
    command.workingDirectory = cd.folder;
    return command;
}

QString standardDemoFolder(const QString &programDir)
{
    // Works on the text of the path alone: "/usr/lib/velladex" gives "/usr/share/velladex/demo"
    // whether or not that folder exists.
    return QDir::cleanPath(programDir + QStringLiteral("/../../share/velladex/demo"));
}

QString standardDemoLauncher(const QString &programDir)
{
    const QFileInfo launcher(QDir(programDir).filePath(QStringLiteral("velladex-demo")));
    // An empty result makes gatherShelf() leave the demo without a command of its own, so it opens
    // through the shelf's reader.
    return launcher.isFile() && launcher.isExecutable() ? launcher.absoluteFilePath() : QString();
}

} // namespace vd::reader::shelf
