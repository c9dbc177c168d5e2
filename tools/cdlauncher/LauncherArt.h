#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace vd::cdlauncher {

// The CD launcher's pictures, drawn here: the background (its top-left colour becomes
// see-through, so the window takes the outline of the drawing) and every state of the
// hover buttons, placed as the launcher's layout says.
struct LauncherPicture
{
    QString name; // file name, as the launcher loads it
    QImage image;
};

QList<LauncherPicture> drawLauncherPictures();

// Writes every picture as PNG into `folder`. False with `error` on failure.
bool writeLauncherPictures(const QString &folder, QString *error);

} // namespace vd::cdlauncher
