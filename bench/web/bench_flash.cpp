// Flash movies in the web engine: time from setting a movie to its first frame, and the
// memory of 1 and of 25 movies shown at once (the reader's most: 21 template movies, the
// side movie, the page movie, the logo and the loading movie).
//
//   bench_flash [--movies N]
//
// Memory is the proportional set size (PSS) of this process and of the engine's helper
// processes, read from /proc, so that shared pages are not counted twice.
//
// Baseline: none; the engine's own start-up is reported apart from a movie's.

#include "controls/flash/TShockwaveFlashEx.h"
#include "platform/web/WebEnvironment.h"
#include "swfwriter/SwfWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using vd::flash::TShockwaveFlashEx;

namespace {

// An animated movie that reports its first frame.
QByteArray animatedMovie(QSize stage)
{
    using namespace vd::swf;
    MovieWriter m(stage, 24, QColor(0x20, 0x30, 0x50));
    const int disc = m.defineEllipse({-15, -15, 30, 30}, QColor(0xf0, 0xa0, 0x20));
    const int bar = m.defineRect({0, 0, 40, 8}, QColor(0xe0, 0xe0, 0xe0));
    m.place(disc, 1, {{20, stage.height() / 2.0}});
    m.place(bar, 2, {{10, 10}});
    m.doAction(Actions().fsCommand("first"));
    m.showFrame();
    m.tween(1, {{20, stage.height() / 2.0}}, {{stage.width() - 20.0, stage.height() / 2.0}}, 47);
    return m.finish(true);
}

#ifdef Q_OS_LINUX
qint64 kbField(const QString &file, const QByteArray &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

QList<qint64> descendants(qint64 root)
{
    QList<qint64> all{root};
    bool grew = true;
    while (grew) {
        grew = false;
        const QStringList procs = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &p : procs) {
            bool ok = false;
            const qint64 pid = p.toLongLong(&ok);
            if (!ok || all.contains(pid))
                continue;
            QFile stat("/proc/" + p + "/stat");
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray s = stat.readAll();
            const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
            if (all.contains(fields.value(1).toLongLong())) {
                all << pid;
                grew = true;
            }
        }
    }
    return all;
}

struct Memory
{
    qint64 pssKb = 0;
    qint64 rssKb = 0;
    int processes = 0;
};

Memory memory()
{
    Memory m;
    for (qint64 pid : descendants(QCoreApplication::applicationPid())) {
        const QString dir = QStringLiteral("/proc/%1/").arg(pid);
        m.pssKb += kbField(dir + "smaps_rollup", "Pss:");
        m.rssKb += kbField(dir + "status", "VmRSS:");
        ++m.processes;
    }
    return m;
}
#else
struct Memory
{
    qint64 pssKb = 0;
    qint64 rssKb = 0;
    int processes = 0;
};
Memory memory()
{
    return {};
}
#endif

// Runs the event loop as the reader does (QTest's waits sleep between rounds, which starves
// the engine) until done() or the timeout.
template <typename Done> bool runUntil(Done done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll, timeout;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(2);
    timeout.start(timeoutMs);
    if (!done())
        loop.exec();
    return done();
}

// Sets the movie and returns the milliseconds until its first frame ran, or -1.
double firstFrame(TShockwaveFlashEx *f, const QString &path)
{
    bool seen = false;
    auto c = QObject::connect(f, &TShockwaveFlashEx::OnFSCommand, f,
                              [&](QObject *, const QString &cmd, const QString &) {
                                  if (cmd == u"first")
                                      seen = true;
                              });
    QElapsedTimer t;
    t.start();
    f->setMovie(path);
    const bool ok = runUntil([&] { return seen; }, 120000);
    QObject::disconnect(c);
    return ok ? t.nsecsElapsed() / 1e6 : -1;
}

void settle(int ms)
{
    runUntil([] { return false; }, ms);
}

void report(const char *what, const Memory &m, const Memory &base)
{
    std::printf("%-34s PSS %7.1f MB (+%6.1f), RSS %7.1f MB, %d processes\n", what, m.pssKb / 1024.0,
                (m.pssKb - base.pssKb) / 1024.0, m.rssKb / 1024.0, m.processes);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    int count = 25;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf("--movies"); i > 0 && i + 1 < args.size())
        count = std::max(1, args[i + 1].toInt());
    std::printf("baseline: none; the engine's start-up is reported apart from a movie's\n");

    QTemporaryDir dir;
    QFile small(dir.filePath("small.swf")), page(dir.filePath("page.swf"));
    small.open(QIODevice::WriteOnly);
    small.write(animatedMovie({120, 60}));
    small.close();
    page.open(QIODevice::WriteOnly);
    page.write(animatedMovie({640, 480}));
    page.close();

    const Memory base = memory();
    report("before any movie", base, base);

    QWidget window;
    auto *grid = new QGridLayout(&window);
    window.resize(1024, 768);
    window.show();

    QList<TShockwaveFlashEx *> movies;
    auto add = [&](QSize size) {
        auto *f = new TShockwaveFlashEx(&window);
        f->setMinimumSize(size);
        grid->addWidget(f, int(movies.size()) / 6, int(movies.size()) % 6);
        f->show();
        movies << f;
        return f;
    };

    // The first movie of the process starts the engine.
    TShockwaveFlashEx *first = add({120, 60});
    std::printf("first frame, engine start-up      %8.1f ms\n",
                firstFrame(first, small.fileName()));
    settle(1500);
    const Memory one = memory();
    report("1 movie shown", one, base);

    // A new movie in a view that already plays one.
    double sum = 0;
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i)
        sum += firstFrame(first, i % 2 ? small.fileName() : page.fileName());
    std::printf("first frame, movie in a used view %8.1f ms (mean of %d)\n", sum / rounds, rounds);

    // New views while the engine runs: page, player files, then the movie.
    sum = 0;
    int made = 1;
    for (; made < count; ++made) {
        const double ms = firstFrame(add({120, 60}), small.fileName());
        if (ms < 0) {
            std::printf("movie %d did not start\n", made + 1);
            break;
        }
        sum += ms;
    }
    if (made > 1)
        std::printf("first frame, new view             %8.1f ms (mean of %d)\n", sum / (made - 1),
                    made - 1);
    settle(3000);
    const Memory many = memory();
    char label[64];
    std::snprintf(label, sizeof label, "%d movies shown", int(movies.size()));
    report(label, many, base);
    if (movies.size() > 1)
        std::printf("per further movie                  PSS %7.1f MB\n",
                    (many.pssKb - one.pssKb) / 1024.0 / (movies.size() - 1));
    qDeleteAll(movies);
    return 0;
}
