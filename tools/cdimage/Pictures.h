#pragma once

#include <QImage>
#include <QString>

namespace vd::cdimage {

// The installer's pictures, drawn here: the splash, one picture per wizard page, and
// the reader's icon. `title` is written on the splash.
enum class Picture { Splash, Welcome, License, Customize, SelectFolder, Finish };

QImage drawPicture(Picture which, const QString &title);
QImage drawReaderIcon(int size);

} // namespace vd::cdimage
