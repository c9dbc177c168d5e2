// VellaDexCdImage: assembles the CD image from a build.
//
//   VellaDexCdImage --output DIR [--build DIR] [--reader FILE] [--player DIR]
//                   [--setup FILE] [--uninstaller FILE] [--library DIR] [--samples DIR]
//
// --build fills in <build>/bin/VellaDexRead, ruffle, Setup, UnInstall and <build>/demo; the other
// options replace single parts. Missing parts are left out and listed.
#include "cdimage/CdImage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Exit codes: 2 when --output is missing, 1 when the image could not be built, 0 on success. Notes
// and errors go to stderr, so after a successful run stdout holds just the image's path.
int main(int argc, char **argv)
{
    // Drawing needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable has to be set before it.
    // A value already in the environment wins.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Assembles the VellaDex CD image from a build."));
    parser.addHelpOption();
    // The third argument names a value, and that is what makes the parser expect one after the
    // option; without it the option would be a plain switch.
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Image folder."),
                                    QStringLiteral("dir"));
    const QCommandLineOption build(QStringLiteral("build"), QStringLiteral("Build folder."),
                                   QStringLiteral("dir"));
    const QCommandLineOption reader(QStringLiteral("reader"), QStringLiteral("Reader program."),
                                    QStringLiteral("file"));
    const QCommandLineOption player(QStringLiteral("player"),
                                    QStringLiteral("The reader's Flash player folder (ruffle)."),
                                    QStringLiteral("dir"));
    const QCommandLineOption setup(QStringLiteral("setup"), QStringLiteral("Installer program."),
                                   QStringLiteral("file"));
    const QCommandLineOption uninstaller(QStringLiteral("uninstaller"),
                                         QStringLiteral("Uninstaller program."),
                                         QStringLiteral("file"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("Library folder."),
                                     QStringLiteral("dir"));
    const QCommandLineOption samples(QStringLiteral("samples"),
                                     QStringLiteral("Installer sources."), QStringLiteral("dir"));
    parser.addOptions({output, build, reader, player, setup, uninstaller, library, samples});
    // process() ends the program itself for --help, an unknown option or a missing value, so the
    // code below sees only a command line that parsed.
    parser.process(app);
    if (!parser.isSet(output)) {
        std::fputs("VellaDexCdImage: --output is required (see --help)\n", stderr);
        return 2;
    }
    vd::cdimage::CdImageOptions options;
    // Without --build, the folder above the program is used: run from <build>/bin, it resolves to
    // <build>/bin/.., the build folder.
    if (parser.isSet(build))
        options = vd::cdimage::optionsForBuild(parser.value(build), parser.value(output));
    else
        options = vd::cdimage::optionsForBuild(
            QCoreApplication::applicationDirPath() + QStringLiteral("/.."), parser.value(output));
    // The single options must come after the defaults, which assign the whole struct. Testing
    // isSet() keeps a default that an absent option's empty value() would otherwise wipe out.
    if (parser.isSet(reader))
        options.reader = parser.value(reader);
    if (parser.isSet(player))
        options.player = parser.value(player);
    if (parser.isSet(setup))
        options.setup = parser.value(setup);
    if (parser.isSet(uninstaller))
        options.uninstaller = parser.value(uninstaller);
    if (parser.isSet(library))
        options.library = parser.value(library);
    if (parser.isSet(samples))
        options.samples = parser.value(samples);

    // Notes are printed before the result is tested, so left-out parts are listed for a failed run
    // too. Notes alone do not change the exit code.
    const vd::cdimage::CdImageResult result = vd::cdimage::buildCdImage(options);
    for (const QString &note : result.notes)
        std::fprintf(stderr, "VellaDexCdImage: %s\n", qPrintable(note));
    if (!result.ok) {
        std::fprintf(stderr, "VellaDexCdImage: %s\n", qPrintable(result.error));
        return 1;
    }
    // A relative --output is shown as a full path, with the platform's separators.
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(QDir(options.output).absolutePath())));
    return 0;
}
