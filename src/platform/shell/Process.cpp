/*
 * Starts programs and opens addresses or folders for the user. Both start functions first go
 * through prepare, which resolves the program, passes the stored parameters in the form the system
 * takes and sets the working folder; if that fails, nothing is started. runAndWait then spins a
 * local event loop until the process ends, while startDetached lets the configured process go and
 * returns at once. The open functions build a URL and leave the rest to QDesktopServices.
 */
#include "platform/shell/Process.h"

#include "platform/files/PathResolver.h"
#include "platform/shell/CommandLine.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace vd::shell {

QString resolveStartProgram(const QString &program)
{
    const QString found = files::resolveProgram(program);
    return found.isEmpty() ? QString() : QFileInfo(found).absoluteFilePath();
}

QStringList startArguments(const ProgramStart &start)
{
    return splitWindowsCommandLine(start.commandLine);
}

namespace {

bool prepare(QProcess &process, const ProgramStart &start)
{
    const QString program = resolveStartProgram(start.program);
    if (program.isEmpty())
        return false;
    process.setProgram(program);
#ifdef Q_OS_WIN
    // The stored text goes to the program exactly as written.
    process.setNativeArguments(start.commandLine);
    if (start.hidden) {
        // The startup information can only be changed here, just before the process is created;
        // wShowWindow is ignored unless STARTF_USESHOWWINDOW is set as well.
        process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = SW_HIDE;
        });
    }
#else
    process.setArguments(startArguments(start));
#endif
    const QString folder = start.workingDirectory;
    if (!folder.isEmpty()) {
        // A folder that is named but missing fails the start instead of letting the program run in
        // the current directory.
        const QString existing = files::resolveExisting(folder);
        if (existing.isEmpty() || !QFileInfo(existing).isDir())
            return false;
        process.setWorkingDirectory(existing);
    }
    return true;
}

} // namespace

std::optional<int> runAndWait(const ProgramStart &start)
{
    QProcess process;
    if (!prepare(process, start))
        return std::nullopt;
    // The program's output goes where ours goes; nothing is kept in memory. It gets no
    // input: a program that waits for some would otherwise never end.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // finished is not emitted when the start itself fails, so this error has to end the loop; a
    // crash is followed by finished anyway.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);

    process.start();
    if (process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart)
        return std::nullopt;
    // Quitting a loop that is not yet running has no effect, so exec must not be entered once the
    // process is already over: it would wait for a signal that has passed.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning)
        return std::nullopt; // the application is quitting; QProcess stops the program
    if (process.error() == QProcess::FailedToStart)
        return std::nullopt;
    // A crashed program did start, so it gives -1 and not nullopt.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool startDetached(const ProgramStart &start)
{
    QProcess process;
    if (!prepare(process, start))
        return false;
    return process.startDetached();
}

bool openAddress(const QString &address)
{
    // Text without a scheme, say readme.txt, is taken as a file below the current directory and
    // not as a host name.
    const QUrl url = QUrl::fromUserInput(address, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool openFolder(const QString &folder)
{
    const QString existing = files::resolveExisting(folder);
    if (existing.isEmpty() || !QFileInfo(existing).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(existing).absoluteFilePath()));
}

} // namespace vd::shell
