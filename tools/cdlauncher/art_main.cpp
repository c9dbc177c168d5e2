// VellaDexLauncherArt: draws the CD launcher's pictures into a folder (the build embeds
// them in the launcher).
//
//   VellaDexLauncherArt --output DIR
#include "cdlauncher/LauncherArt.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Drawing needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the VellaDex CD launcher's pictures."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("Folder for the pictures."),
                                    QStringLiteral("dir"));
    parser.addOption(output);
    parser.process(app);
    if (!parser.isSet(output)) {
        std::fputs("VellaDexLauncherArt: --output is required\n", stderr);
        return 2;
    }
    QString error;
    if (!vd::cdlauncher::writeLauncherPictures(parser.value(output), &error)) {
        std::fprintf(stderr, "VellaDexLauncherArt: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
