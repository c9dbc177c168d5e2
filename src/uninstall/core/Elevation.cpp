/*
 * Runs the uninstaller again with administrator rights through pkexec. elevatedCommand() decides
 * whether asking is possible and builds the command; runElevated() blocks until it finishes and
 * turns a missing command, a failed start or a refusal into nullopt.
 */
#include "uninstall/core/Elevation.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vd::uninstall {

QStringList elevatedCommand(const QString &program, const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(program);
    Q_UNUSED(folder);
    return {}; // the program's manifest asks for the rights there
#else
    if (::geteuid() == 0 || program.isEmpty())
        return {};
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty())
        return {};
    QStringList environment;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR",
                             "QT_QPA_PLATFORM", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            environment.append(QString::fromLatin1(name) + QLatin1Char('=') + value);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {}; // nobody to ask
    const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
    if (env.isEmpty())
        return {};
    // pkexec starts env, which sets the NAME=value words and then runs the rest, as in: pkexec env
    // DISPLAY=:0 LANG=C program folder.
    return QStringList{pkexec, env} + environment + QStringList{program, folder};
#endif
}

std::optional<int> runElevated(const QString &folder)
{
    const QStringList command = elevatedCommand(QCoreApplication::applicationFilePath(), folder);
    if (command.isEmpty())
        return std::nullopt;
    // execute() returns -2 when the process cannot start and -1 when it crashes, hence the test
    // for negative codes; other statuses, such as 0 or 1, reach the caller unchanged.
    const int code = QProcess::execute(command.constFirst(), command.mid(1));
    // 126: the request was dismissed; 127: not authorised (or pkexec failed).
    if (code < 0 || code == 126 || code == 127)
        return std::nullopt;
    return code;
}

} // namespace vd::uninstall
