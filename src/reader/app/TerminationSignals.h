#pragma once

#include <functional>

namespace vd::reader {

// Runs `onSignal` in the event loop when the process receives SIGTERM or SIGINT, so a
// terminated reader closes exactly as when its window is closed.
void handleTerminationSignals(std::function<void()> onSignal);

} // namespace vd::reader
