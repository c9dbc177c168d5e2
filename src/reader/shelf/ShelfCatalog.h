#pragma once

#include "reader/shelf/LibraryDetection.h"
#include "reader/shelf/ReaderLaunch.h"
#include "reader/shelf/RecentLibraries.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vd::sysconfig {
class SystemSettings;
}

namespace vd::reader::shelf {

// One line of the shelf.
struct ShelfEntry
{
    enum class Kind {
        Installed, // installed by Setup on this machine
        Recent,    // opened before
        Library,   // a library folder on a medium, or one the user chose
        Cd,        // this product's CD on a medium
        Demo,      // the package's demo library
    };
    Kind kind = Kind::Library;
    QString folder;          // the library folder; for a CD, the CD's root
    QString bookDb;          // as the library was opened before, else empty
    QString userDb;          // as the library was opened before, else empty
    LaunchCommand installed; // the installation's own reader and command line
    QString readingFolder;   // a CD read without installing: its unpacked folder
    QString lastCode;        // the page shown last, when read before
    QString lastTitle;

    // Filled by describe().
    QString name;
    QString iconFile;
    QStringList languages;
    bool readable = false;
    QString error;

    // The key entries are told apart by (the folder, links resolved).
    QString key() const { return folderKey(folder); }
    bool canContinue() const { return !lastCode.isEmpty(); }
};

// Where the shelf looks. Each source may be left out (tests give only what they test).
struct ShelfSources
{
    const sysconfig::SystemSettings *installations = nullptr;
    const RecentLibraries *recent = nullptr;
    std::optional<MediaRoots> media;
    QString demoFolder;   // the package's demo library, empty when none
    QString demoLauncher; // the package's command that opens it, empty when none
    QString dataHome;     // where CDs are unpacked for reading (userDataHome())
};

// The installations Setup recorded in the machine's settings (product key of each
// NameEnglish below Software\Tarvanlab\VellaDex), each with the reader it installed and
// the command line of its shortcuts.
QList<ShelfEntry> installedLibraries(const sysconfig::SystemSettings &settings);

// Every library of every source, each once: first those opened before (newest first),
// then the installations, the media and the demo. An installation, a medium's library or
// a CD that was opened before takes the recent one's place and last page. Entries the
// user removed are left out, unless opened again since. Names are not read yet.
QList<ShelfEntry> gatherShelf(const ShelfSources &sources);

// Reads the library's name, icon and languages (a CD's from its setup.ini).
void describe(ShelfEntry &entry);

// The command that opens the entry: an installation through its own reader as its
// shortcut does, the demo through its command, a CD's unpacked folder or any other
// library folder through `readerProgram`; with `continueReading` at the last page. A CD
// not unpacked yet has no command (prepareCdForReading first).
LaunchCommand openCommand(const ShelfEntry &entry, const QString &readerProgram,
                          bool continueReading);

// The CD's installer: its Setup at the CD's root, started there.
LaunchCommand installCommand(const ShelfEntry &cd);

// The standard places of the package's demo: <program folder>/../../share/velladex/demo,
// opened by velladex-demo beside the program.
QString standardDemoFolder(const QString &programDir);
QString standardDemoLauncher(const QString &programDir);

// A program file as stored by the installer ("...\VellaDexRead.exe"): the file itself,
// or the same name without ".exe" where programs have none; empty when neither exists.
QString existingProgram(const QString &stored);

} // namespace vd::reader::shelf
