#pragma once

#include <QString>

#include <memory>

namespace vd::shell {

// Restarting the computer, the last button of the installer and the uninstaller. Always
// reached through this interface so that tests put a fake in its place: tests run as
// root on real machines, and a real restart there would end the run.
class Restarter
{
public:
    virtual ~Restarter() = default;
    // Asks the system to restart. False when the request could not be made (no
    // privilege, no login manager); nothing is reported to the user, as before.
    virtual bool restart() = 0;
};

// Windows: enables SeShutdownPrivilege and calls ExitWindowsEx(EWX_REBOOT |
// EWX_FORCEIFHUNG). Elsewhere: logind's Reboot over the system D-Bus (interactive, so
// polkit may ask the user). When VELLADEX_FAKE_RESTART names a file, no restart is
// requested at all: a line is appended to that file instead (for tests that run the
// programs as separate processes).
std::unique_ptr<Restarter> systemRestarter();

// Counts requests instead of restarting.
class RecordingRestarter final : public Restarter
{
public:
    bool restart() override
    {
        ++m_requests;
        return true;
    }
    int requests() const { return m_requests; }

private:
    int m_requests = 0;
};

} // namespace vd::shell
