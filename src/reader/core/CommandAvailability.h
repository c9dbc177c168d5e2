#pragma once

namespace vd::reader {

// The toolbar's commands 0..26 are shown by the active template. Every part of the reader
// that makes a command available or unavailable (print, zoom, search results, …) goes
// through this interface; the template implements it with its look slots.
class CommandAvailability
{
public:
    static constexpr int kCommandCount = 27;
    virtual ~CommandAvailability() = default;
    // Shows command `command` as available (normal look) or unavailable (disabled look,
    // no hover, no click). A command the template has no button for is ignored.
    virtual void setCommandAvailable(int command, bool available) = 0;
    virtual bool isCommandAvailable(int command) const = 0;
};

} // namespace vd::reader
