#include "reader/shelf/ReaderStarter.h"

namespace vd::reader::shelf {

ReaderStarter::~ReaderStarter()
{
    // Readers still open outlive the shelf's objects only while the shelf's process waits
    // for them (see the shelf's main); here they are let go without being killed.
    for (QProcess *process : std::as_const(m_processes))
        process->disconnect(this);
}

bool ReaderStarter::start(const LaunchCommand &command, const QString &label, QString *error)
{
    auto *process = new QProcess(this);
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    if (!command.workingDirectory.isEmpty())
        process->setWorkingDirectory(command.workingDirectory);
    process->setProcessChannelMode(m_channelMode);
    process->start();
    if (!process->waitForStarted()) {
        if (error)
            *error = process->errorString();
        delete process;
        return false;
    }
    m_processes.append(process);
    connect(process, &QProcess::finished, this,
            [this, label](int exitCode, QProcess::ExitStatus status) {
                Q_EMIT finished(label, status == QProcess::NormalExit ? exitCode : -1);
                if (running() == 0)
                    Q_EMIT allFinished();
            });
    return true;
}

int ReaderStarter::running() const
{
    int count = 0;
    for (const QProcess *process : m_processes)
        count += process->state() != QProcess::NotRunning ? 1 : 0;
    return count;
}

} // namespace vd::reader::shelf
