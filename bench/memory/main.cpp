// Peak memory of the reader on five hostile libraries, each the demo library with one
// kind of size declared far beyond any screen: the logo movie (2e9 px a side), the loading
// movie (2e9 px), every button look (20,000 px, stretched), the pictures and tracks (2e9
// px, stretched) and the template's movies (2e9 px). Each library is made by copying the
// demo and changing its book database; each run is the real program, started as a user
// starts it (offscreen), and ended with SIGTERM some seconds after its first frame, once
// its movies are playing. The figure is the reader's own peak resident memory (VmHWM);
// the web engine's processes are listed beside it (the largest resident size sampled,
// summed over them). The target is at most 400 MB for the reader on every library.
//
// Baseline: the unchanged demo library, run the same way.
//
//   bench_huge_pictures [demo folder] [seconds after the first frame]

#include "platform/db/Sqlite.h"
#include "platform/files/CopyFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Case
{
    const char *name;
    const char *sql; // applied to the demo's book database; empty: the demo as it is
};

const Case kCases[] = {
    {"demo (baseline)", ""},
    {"logo 2e9 px", "UPDATE App SET LogoWidth = 2000000000, LogoHeight = 2000000000"},
    {"loading movie 2e9 px",
     "UPDATE Interface SET Width = 2000000000, Height = 2000000000 WHERE WaitSwfFlag = 1"},
    {"button looks 20,000 px",
     "UPDATE Interface SET Width = 20000, Height = 20000, Stretch = 1 WHERE Kind = 1"},
    {"pictures 2e9 px", "UPDATE Interface SET Width = 2000000000, Height = 2000000000, "
                        "Stretch = 1 WHERE Kind IN (0, 3, 4, 5, 6)"},
    {"movies 2e9 px", "UPDATE Interface SET Width = 2000000000, Height = 2000000000 "
                      "WHERE Kind IN (2, 26) AND WaitSwfFlag = 0"},
};

// A field of /proc/PID/status in MB, 0 when the process is gone.
double statusMb(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The processes started by `pid`, and theirs.
QList<qint64> descendants(qint64 pid)
{
    QList<qint64> found;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray &child : children.readAll().simplified().split(' '))
        if (const qint64 c = child.toLongLong(); c > 0)
            found << c << descendants(c);
    return found;
}

struct Result
{
    bool started = false;
    double readerMb = 0, engineMb = 0;
    int exitCode = -1;
};

Result run(const QString &library, int seconds, const QDir &scratch)
{
    static int serial = 0;
    const QString report = scratch.filePath(QStringLiteral("frame-%1").arg(++serial));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLADEX_FIRST_FRAME_FILE"), report);
    env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (::geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    QProcess reader;
    reader.setProcessEnvironment(env);
    reader.setWorkingDirectory(library);
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(scratch.filePath(QStringLiteral("log-%1").arg(serial)));
    reader.start(QStringLiteral(VD_BINARY_DIR "/bin/VellaDexRead"), {library});
    Result r;
    if (!reader.waitForStarted(10000))
        return r;
    const qint64 pid = reader.processId();
    QElapsedTimer clock;
    clock.start();
    qint64 frameAt = -1;
    while (reader.state() == QProcess::Running && clock.elapsed() < 120000) {
        if (frameAt < 0 && QFile::exists(report))
            frameAt = clock.elapsed();
        if (frameAt >= 0 && clock.elapsed() - frameAt > seconds * 1000)
            break;
        r.readerMb = qMax(r.readerMb, statusMb(pid, "VmHWM:"));
        double engine = 0;
        for (const qint64 child : descendants(pid))
            engine += statusMb(child, "VmRSS:");
        r.engineMb = qMax(r.engineMb, engine);
        QThread::msleep(50);
    }
    r.started = frameAt >= 0 && reader.state() == QProcess::Running;
    r.readerMb = qMax(r.readerMb, statusMb(pid, "VmHWM:"));
    reader.terminate();
    if (!reader.waitForFinished(30000)) {
        reader.kill();
        reader.waitForFinished();
    }
    r.exitCode = reader.exitStatus() == QProcess::NormalExit ? reader.exitCode() : -1;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString demo =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VD_BINARY_DIR "/demo");
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!QFile::exists(demo + QStringLiteral("/VellaDex.vdb"))) {
        std::fprintf(stderr, "bench_huge_pictures: no library in %s\n", qPrintable(demo));
        return 2;
    }
    QTemporaryDir scratch;
    std::printf("%-24s %8s %10s %12s %6s\n", "library", "started", "reader MB", "engine MB",
                "exit");
    bool within = true;
    for (const Case &c : kCases) {
        const QString library = scratch.filePath(QString::fromLatin1(c.name).section(' ', 0, 1));
        if (!vd::files::copyFolder(demo, library)) {
            std::fprintf(stderr, "bench_huge_pictures: cannot copy %s\n", qPrintable(demo));
            return 1;
        }
        if (*c.sql)
            vd::db::Database::open(library + QStringLiteral("/VellaDex.vdb"),
                                   vd::db::Database::Mode::ReadWrite)
                .execute(QString::fromLatin1(c.sql));
        const Result r = run(library, seconds, QDir(scratch.path()));
        within = within && r.started && r.readerMb <= 400;
        std::printf("%-24s %8s %10.0f %12.0f %6d\n", c.name, r.started ? "yes" : "NO", r.readerMb,
                    r.engineMb, r.exitCode);
        std::fflush(stdout);
    }
    std::printf("every library started within 400 MB: %s\n", within ? "yes" : "no");
    return within ? 0 : 1;
}
