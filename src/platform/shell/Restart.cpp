/*
 * Asks the operating system to restart the computer, with one Restarter for each kind of system.
 * systemRestarter looks at the environment variable first, so a marker file takes the place of a
 * real restart on every platform. The caller owns the object it gets and calls restart() on it;
 * true means that the request was accepted, not that the machine is already down.
 */
#include "platform/shell/Restart.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#endif

namespace vd::shell {

namespace {

class MarkerRestarter final : public Restarter
{
public:
    explicit MarkerRestarter(QString file) : m_file(std::move(file)) {}
    bool restart() override
    {
        QFile file(m_file);
        // Append creates a missing file and keeps earlier lines, so the number of lines tells how
        // many restarts were requested.
        if (!file.open(QIODevice::Append))
            return false;
        file.write("restart\n");
        return true;
    }

private:
    QString m_file;
};

#ifdef Q_OS_WIN
class WindowsRestarter final : public Restarter
{
public:
    bool restart() override
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
            return false;
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege",
                                   &privileges.Privileges[0].Luid)) {
            CloseHandle(token);
            return false;
        }
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        // AdjustTokenPrivileges can report success without having granted the privilege; only the
        // last error tells, so no other call may come between the two.
        if (GetLastError() != ERROR_SUCCESS) {
            CloseHandle(token);
            return false;
        }
        const bool ok =
            ExitWindowsEx(EWX_REBOOT | EWX_FORCEIFHUNG, SHTDN_REASON_MAJOR_APPLICATION |
                                                            SHTDN_REASON_MINOR_INSTALLATION |
                                                            SHTDN_REASON_FLAG_PLANNED);
        // Zero attributes switch the privilege off again, so the process holds it only around the
        // request.
        privileges.Privileges[0].Attributes = 0;
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(token);
        return ok;
    }
};
#else
class LogindRestarter final : public Restarter
{
public:
    bool restart() override
    {
        QDBusInterface manager(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        if (!manager.isValid())
            return false;
        const QDBusMessage reply = manager.call(QStringLiteral("Reboot"), true);
        // The call waits for the answer; a refusal arrives as an error message, which is a
        // different type from a reply.
        return reply.type() == QDBusMessage::ReplyMessage;
    }
};
#endif

} // namespace

std::unique_ptr<Restarter> systemRestarter()
{
    const QString marker = qEnvironmentVariable("VELLADEX_FAKE_RESTART");
    if (!marker.isEmpty())
        return std::make_unique<MarkerRestarter>(marker);
#ifdef Q_OS_WIN
    return std::make_unique<WindowsRestarter>();
#else
    return std::make_unique<LogindRestarter>();
#endif
}

} // namespace vd::shell
