#pragma once

#include <QString>

namespace vd::files {

// Copies every file below `from` to the same place below `to`, making the folders on the
// way; false at the first file that does not copy (what was copied until then stays).
bool copyFolder(const QString &from, const QString &to);

} // namespace vd::files
