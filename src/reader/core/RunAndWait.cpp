#include "reader/core/RunAndWait.h"

#include "platform/files/PathResolver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace vd::reader {

bool RunAndWait(const QString &program, const QStringList &parameters, const QString &folder)
{
    const QString path = files::resolveProgram(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    process.setProgram(QFileInfo(path).absoluteFilePath());
    process.setArguments(parameters);
    process.setWorkingDirectory(folder.isEmpty() ? QFileInfo(path).absolutePath() : folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);

    QEventLoop loop;
    bool started = true;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            started = false;
            loop.quit();
        }
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    process.start();
    if (started && process.state() != QProcess::NotRunning)
        loop.exec();
    if (!started)
        return false;
    return true;
}

} // namespace vd::reader
