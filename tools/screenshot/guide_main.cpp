// The pictures of the user guide, made from the real windows of a build: the reader on
// the demo library driven through its own commands, and the installer's pages on a CD
// made from the demo library, and the shelf over what those left on the machine.
//
//   vd_guideshots <library folder> <build folder> <output folder>
//
// Everything the programs would keep for their user (settings, caches, the installed
// library, shortcuts) goes to a temporary home of this run, removed at its end. Exit
// status 0 when every picture was written, 1 when one was not (each named on stderr),
// 2 on wrong arguments.

#include "ReaderScenes.h"
#include "SetupScenes.h"
#include "ShelfScenes.h"
#include "Shots.h"
#include "platform/web/WebEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The programs' user folders, moved into `root`.
void moveUserFolders(const QString &root)
{
    const struct
    {
        const char *variable;
        const char *folder;
    } folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_DESKTOP_DIR", "home/Desktop"},
        {"VELLADEX_SYSTEM_ROOT", "system"},
        {"VELLADEX_SETTINGS_DIR", "settings"},
    };
    for (const auto &f : folders) {
        const QString path = QDir(root).filePath(QLatin1String(f.folder));
        QDir().mkpath(path);
        qputenv(f.variable, QFile::encodeName(path));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: vd_guideshots <library folder> <build folder> <output folder>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Messages of the programs are written to stderr instead of waiting for a click.
    qputenv("VELLADEX_MESSAGES", "stderr");
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "vd_guideshots: no temporary folder\n");
        return 1;
    }
    moveUserFolders(work.path());
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The installer's pages come and go; the program ends when the scenes are done.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString library = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString build = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const QString output = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
    if (!QFile::exists(library + QStringLiteral("/VellaDex.vdb"))) {
        std::fprintf(stderr, "vd_guideshots: no library in %s\n", qPrintable(library));
        return 1;
    }
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "vd_guideshots: cannot make %s\n", qPrintable(output));
        return 1;
    }

    vd::screenshot::ShotWriter shots(output);
    const QString copy = vd::screenshot::prepareReaderLibrary(
        library, QDir(work.path()).filePath(QStringLiteral("reader")), shots);
    vd::screenshot::shootSetup(build, library, QDir(work.path()).filePath(QStringLiteral("setup")),
                               shots);
    // The shelf before the reader: a shelf is a process of its own, which has none of the
    // fonts a library brings into its reader's process. It lists the reader's copy as read
    // before, the installation the installer made and its CD.
    vd::screenshot::shootShelf(
        library, copy, QDir(work.path()).filePath(QStringLiteral("setup/cd")), work.path(), shots);
    vd::screenshot::shootReader(copy, shots);
    for (const QString &failure : shots.failures())
        std::fprintf(stderr, "vd_guideshots: %s\n", qPrintable(failure));
    std::printf("vd_guideshots: %lld pictures in %s\n", qlonglong(shots.written().size()),
                qPrintable(output));
    return shots.failures().isEmpty() ? 0 : 1;
}
