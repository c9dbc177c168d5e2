#pragma once

#include <QString>

namespace vd::screenshot {

class ShotWriter;

// The shelf, as the reader started without a library shows it in a Persian desktop, over
// what a user of this run's machine has: the library `read` read before (noted as its
// reader notes it, at the reader scenes' page), the installation the installer scenes
// made, and their CD (`cd`) in a drive, beside the package's demo (`demo`).
void shootShelf(const QString &demo, const QString &read, const QString &cd, const QString &work,
                ShotWriter &shots);

} // namespace vd::screenshot
