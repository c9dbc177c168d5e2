#include "ReaderAssembly.h"

namespace vd::reader {

ReaderSubsystems readerSubsystems()
{
    ReaderSubsystems s;
    return s;
}

void attachWindows(TfrmTree &)
{
}

void createSecondaryWindows(TfrmTree &)
{
}

} // namespace vd::reader
