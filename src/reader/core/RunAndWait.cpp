/*
 * Runs an outside program to its end while a nested event loop keeps the application's events
 * flowing. All waits listen to one shared signal object, so a single abort ends them together,
 * nested ones included. A wait ends through the program's end, a failed start, the application's
 * quit or that abort.
 */
#include "reader/core/RunAndWait.h"

#include "platform/files/PathResolver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace vd::reader {

namespace {

// Every wait listens to this one object.
class WaitAbort : public QObject
{
    Q_OBJECT
public:
    static WaitAbort &instance()
    {
        static WaitAbort abort;
        return abort;
    }
Q_SIGNALS:
    void abort();
};

} // namespace

void abortRunAndWait()
{
    Q_EMIT WaitAbort::instance().abort();
}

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
    // Other errors, such as a crash, are followed by finished; a failed start is not, so it has to
    // end the loop itself.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            started = false;
            loop.quit();
        }
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    bool aborted = false;
    QObject::connect(&WaitAbort::instance(), &WaitAbort::abort, &loop, [&] {
        aborted = true;
        loop.quit();
    });
    process.start();
    // A quit given before exec is lost, so the loop is entered only while the program is starting
    // or running.
    if (started && process.state() != QProcess::NotRunning)
        loop.exec();
    if (aborted && process.state() != QProcess::NotRunning) {
        // The program gets three seconds to end by itself, then it is killed.
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    if (!started)
        return false;
    return true;
}

} // namespace vd::reader

#include "RunAndWait.moc"
