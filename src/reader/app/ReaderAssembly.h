#pragma once

#include "reader/core/TfrmTree.h"

namespace vd::reader {

// The subsystems that this build of the reader contains, wired into the start-up.
ReaderSubsystems readerSubsystems();
// The logo and loading windows and whatever else the main window hosts.
void attachWindows(TfrmTree &frmTree);
// The secondary windows, created once after the main window.
void createSecondaryWindows(TfrmTree &frmTree);

} // namespace vd::reader
