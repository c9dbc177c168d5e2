// VellaDexCdLauncher: adds the CD launcher, the about program and the mobile-editions
// folder to a CD image folder that VellaDexCdImage made.
//
//   VellaDexCdLauncher --image DIR [--build DIR] [--launcher FILE] [--about FILE]
#include "cdlauncher/CdLauncher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Exits with 2 when --image is missing, 1 when adding the launcher fails and 0 on success, so a
// calling script can tell a wrong call from a failed run.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds the VellaDex CD launcher, the about program and the mobile folder to a CD image."));
    parser.addHelpOption();
    const QCommandLineOption image(QStringLiteral("image"), QStringLiteral("CD image folder."),
                                   QStringLiteral("dir"));
    const QCommandLineOption build(QStringLiteral("build"), QStringLiteral("Build folder."),
                                   QStringLiteral("dir"));
    const QCommandLineOption launcher(QStringLiteral("launcher"),
                                      QStringLiteral("Launcher program."), QStringLiteral("file"));
    const QCommandLineOption about(QStringLiteral("about"), QStringLiteral("About program."),
                                   QStringLiteral("file"));
    parser.addOptions({image, build, launcher, about});
    // Answers --help and unknown options itself by ending the program, so the checks below see
    // only a well-formed command line.
    parser.process(app);
    if (!parser.isSet(image)) {
        std::fputs("VellaDexCdLauncher: --image is required (see --help)\n", stderr);
        return 2;
    }
    // Without --build, the folder above the program's own is used: a program in out/bin gets
    // out/bin/.., which is out.
    const QString buildFolder =
        parser.isSet(build) ? parser.value(build)
                            : QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    vd::cdlauncher::LauncherOptions options =
        vd::cdlauncher::launcherOptionsForBuild(buildFolder, parser.value(image));
    // Programs named on the command line replace the ones worked out from the build folder, so
    // these two checks must come after the defaults are filled in.
    if (parser.isSet(launcher))
        options.launcher = parser.value(launcher);
    if (parser.isSet(about))
        options.about = parser.value(about);
    const vd::cdlauncher::LauncherResult result = vd::cdlauncher::addLauncherToImage(options);
    // Notes are shown before the result is checked, so they appear on success as well. They go to
    // stderr, which leaves the image path as the only line on stdout after a good run.
    for (const QString &note : result.notes)
        std::fprintf(stderr, "VellaDexCdLauncher: %s\n", qPrintable(note));
    if (!result.ok) {
        std::fprintf(stderr, "VellaDexCdLauncher: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(QDir(options.image).absolutePath())));
    return 0;
}
