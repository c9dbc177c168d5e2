#pragma once

#include <QString>
#include <QStringList>

namespace vd::cdlauncher {

// What the launcher's step adds to a CD image folder that VellaDexCdImage made:
//   autorun                    the launcher at the root (autorun.exe on Windows); desktops
//                              offer to run a program of that name when the CD is inserted
//   autorun.inf                the same offer for Windows
//   SetupData/DataCD/About     the about program (the launcher's and the reader's)
//   mobile/                    the folder of mobile-phone editions, with a note
struct LauncherOptions
{
    QString image;    // the CD image folder (must exist)
    QString launcher; // the built launcher program
    QString about;    // the built about program
};

// <build>/bin/autorun and <build>/bin/About.
LauncherOptions launcherOptionsForBuild(const QString &buildFolder, const QString &image);

struct LauncherResult
{
    bool ok = false;
    QString error;
    QStringList notes; // parts that were missing and left out
};

LauncherResult addLauncherToImage(const LauncherOptions &options);

} // namespace vd::cdlauncher
