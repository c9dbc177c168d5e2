#include "ReaderAssembly.h"

#include "reader/core/windows/StartupWindows.h"

namespace vd::reader {

ReaderSubsystems readerSubsystems()
{
    ReaderSubsystems s;
    return s;
}

void attachWindows(TfrmTree &frmTree)
{
    attachStartupWindows(frmTree);
}

void createSecondaryWindows(TfrmTree &frmTree)
{
    auto *frmProgress = new TfrmProgress(frmTree);
    frmProgress->FormCreate();
}

} // namespace vd::reader
