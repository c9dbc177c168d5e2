/*
 * Completes an existing CD image folder with the launcher, its autorun.inf, the about program and
 * a note for the mobile folder. addLauncherToImage() works through these in turn and returns at
 * the first failed write, leaving what was already written in place. A program that was not built
 * is no failure: it becomes a note and the work goes on.
 */
#include "cdlauncher/CdLauncher.h"

#include "imagefiles/ImageFiles.h"
#include "platform/files/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vd::cdlauncher {

namespace {

using imagefiles::copyProgram;
using imagefiles::writeFile;
// The same suffix serves the built programs and their copies, so source and target names agree on
// each platform.
const QString kExe = imagefiles::exeSuffix();

const char kMobileNote[] =
    "نسخه‌هاي تلفن همراه دانشنامه ولادکس\r\n\r\nنسخه‌هاي "
    "اين كتابخانه براي تلفن همراه در اين پوشه‌اند. "
    "فايل نسخه تلفن خود را به تلفن بفرستيد و آن را در "
    "تلفن باز كنيد.\r\n\r\nMobile editions of the VellaDex library\r\n\r\nThis folder "
    "holds the editions of the library for mobile phones. Copy the file for your\r\nphone to the "
    "phone and open it there.\r\n";

} // namespace

// The paths are only composed here; whether the programs exist is found out by
// addLauncherToImage().
LauncherOptions launcherOptionsForBuild(const QString &buildFolder, const QString &image)
{
    const QDir build(buildFolder);
    LauncherOptions options;
    options.image = image;
    options.launcher = build.filePath(QStringLiteral("bin/autorun") + kExe);
    options.about = build.filePath(QStringLiteral("bin/About") + kExe);
    return options;
}

LauncherResult addLauncherToImage(const LauncherOptions &options)
{
    LauncherResult result;
    // An alias into the result: a helper that writes through &error fills the returned struct, so
    // the early returns need no copying. In each of them ok is still false.
    QString &error = result.error;
    if (options.image.isEmpty() || !QFileInfo(options.image).isDir()) {
        error = QStringLiteral("No CD image folder at %1").arg(options.image);
        return result;
    }
    const QDir image(options.image);

    if (QFileInfo(options.launcher).isFile()) {
        if (!copyProgram(options.launcher, image.filePath(QStringLiteral("autorun") + kExe),
                         &error))
            return result;
    } else {
        result.notes.append(QStringLiteral("no launcher at %1").arg(options.launcher));
    }
    // The name is autorun.exe whatever kExe holds, since this file is meant for Windows.
    if (!writeFile(image.filePath(QStringLiteral("autorun.inf")),
                   "[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe\r\nlabel=VellaDex\r\n",
                   &error))
        return result;

    // The about program beside the CD-only data, where both the launcher and the reader's
    // ABOUTCD command look for it. The folder keeps the spelling the image already has.
    QString dataCd = vd::files::resolveExisting(image.filePath(QStringLiteral("SetupData/DataCD")));
    // An empty answer means no such folder in any spelling, so the standard one is used.
    if (dataCd.isEmpty())
        dataCd = image.filePath(QStringLiteral("SetupData/DataCD"));
    if (QFileInfo(options.about).isFile()) {
        if (!copyProgram(options.about, dataCd + QStringLiteral("/About") + kExe, &error))
            return result;
    } else {
        result.notes.append(QStringLiteral("no about program at %1").arg(options.about));
    }

    if (!writeFile(image.filePath(QStringLiteral("mobile/readme.txt")), QByteArray(kMobileNote),
                   &error))
        return result;
    // Success is set only after the last write, and can go together with notes.
    result.ok = true;
    return result;
}

} // namespace vd::cdlauncher
