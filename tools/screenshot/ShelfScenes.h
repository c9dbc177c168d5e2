#pragma once

#include <QString>

namespace vd::screenshot {

class ShotWriter;

// The shelf, as the reader started without a library shows it in a Persian desktop, over
// what the other scenes left on this run's machine: the library the reader scenes read
// (with the page they showed last), the installation the installer scenes made, and their
// CD (`cd`) in a drive, beside the package's demo (`demo`).
void shootShelf(const QString &demo, const QString &cd, const QString &work, ShotWriter &shots);

} // namespace vd::screenshot
