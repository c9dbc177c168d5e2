#pragma once

#include "platform/events/EventPump.h"

namespace vd::reader {

// The reader's long loops (tree files, tree tables, scopes) have items far cheaper than a
// clock read, so their pump looks at the clock every 64 items.
class EventPump : public events::EventPump
{
public:
    EventPump() { setClockStride(64); }
};

} // namespace vd::reader
