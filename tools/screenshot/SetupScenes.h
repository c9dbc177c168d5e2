#pragma once

#include <QString>

namespace vd::screenshot {

class ShotWriter;

// The installer's pages on a CD made in `work` from the build folder's installer
// configuration and `library`, from the language window to the finished installation
// (into a folder of `work`).
void shootSetup(const QString &build, const QString &library, const QString &work,
                ShotWriter &shots);

} // namespace vd::screenshot
