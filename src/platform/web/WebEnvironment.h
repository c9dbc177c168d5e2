#pragma once

namespace vd::web {

// Must run before the QApplication exists. The web engine shares GL contexts between
// views, and its sandbox cannot start for root: it is switched off only then.
void prepareProcess();

bool runningAsRoot();

} // namespace vd::web
