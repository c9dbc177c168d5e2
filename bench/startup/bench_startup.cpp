// Start-up time of the reader on the demo library without a logo, as a user waits for it,
// to two ends: the main window's first frame, and the complete window, when every web view
// on screen (the template's movies, a page's web view) has painted what it shows. Each run
// is a process of its own, started by this benchmark.
//
// Baseline: bench_startup_plain, a plain Qt main window with a web view that loads a local
// page (the reader's window holds web views too), started the same way. Both report
// through VELLADEX_FIRST_FRAME_FILE (see platform/ui/FirstFrame.h): the monotonic clock
// once the window's first exposure has been handled, and once every web view in it shows
// more than one colour (its pixels sampled, so a view that has loaded but not yet drawn
// does not count). A run counts only when its window was exposed with at least one web
// view, every view painted, and the program then ended normally (the reader on SIGTERM,
// as it is ended by the desktop; the plain program by itself). Both ends are timed alike
// on both sides.
//
// Platform: the one asked for (QT_QPA_PLATFORM), else the desktop's, else a virtual X
// server started with xvfb-run when it is installed, else offscreen; it is printed.
//
// Warm: each program runs once first (its files and the web engine's in the system's
// caches), then the runs alternate reader / plain; medians and spread are printed with the
// machine's load.
//
//   bench_startup [demo folder] [runs]     whole programs, each run its own process
//   bench_startup --phases [demo folder] [runs]
//                 where the reader's time goes: the start-up made step by step in a fresh
//                 process (as the program's main does it), medians of the runs, with the
//                 slowest events between show() and the first frame; then, to the complete
//                 window, when the last movie had its player view, its player page ready
//                 and its movie opened, and the slowest events after the first frame
//   bench_startup --in-process [demo folder] [runs]
//                 the earlier form of this benchmark, kept so that its figure can be
//                 compared across versions: in one process, the reader's window made,
//                 created and shown again and again, from its creation to its exposure
//                 (the web engine already running after the first time); likewise the
//                 plain window in a process of its own

#include "controls/flash/TShockwaveFlashEx.h"
#include "platform/db/Sqlite.h"
#include "platform/files/CopyFolder.h"
#include "platform/ui/FirstFrame.h"
#include "platform/web/WebEnvironment.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/ReaderSubsystem.h"
#include "reader/core/TfrmTree.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// A copy of the demo library without its logo, as the goal measures it.
bool prepareLibrary(const QString &demo, const QString &copy)
{
    if (!QFileInfo::exists(demo + QStringLiteral("/VellaDex.vdb")) ||
        !vd::files::copyFolder(demo, copy)) {
        std::fprintf(stderr, "cannot copy the demo library from %s\n", qPrintable(demo));
        return false;
    }
    vd::db::Database::open(copy + QStringLiteral("/VellaDex.vdb"),
                           vd::db::Database::Mode::ReadWrite)
        .execute(QStringLiteral("UPDATE App SET LogoFile=''"));
    return true;
}

// What a program reported of its first frame.
struct FirstFrame
{
    qint64 exposedNs = 0;
    qint64 paintedNs = 0; // every web view painted; 0 when it never was
    int webViews = 0;
    int widgets = 0;
    QSize size;
};

std::optional<FirstFrame> readReport(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    FirstFrame r;
    bool complete = false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> kv = line.split(' ');
        if (kv.size() < 2)
            continue;
        if (kv[0] == "exposed")
            r.exposedNs = kv[1].toLongLong();
        else if (kv[0] == "painted")
            r.paintedNs = kv[1].toLongLong();
        else if (kv[0] == "webviews")
            r.webViews = kv[1].toInt();
        else if (kv[0] == "widgets") {
            r.widgets = kv[1].toInt();
            complete = true;
        } else if (kv[0] == "size" && kv.size() >= 3)
            r.size = QSize(kv[1].toInt(), kv[2].toInt());
    }
    if (!complete || r.exposedNs == 0)
        return std::nullopt;
    return r;
}

// One run of a program: milliseconds from its start to its first frame, and to the moment
// every web view in its window had painted.
struct Run
{
    double ms = 0;
    double paintedMs = 0;
    FirstFrame frame;
};

std::optional<Run> runProgram(const QString &program, const QStringList &arguments,
                              const QString &workDir, bool endWithSigterm, const QDir &scratch)
{
    static int serial = 0;
    const QString report = scratch.filePath(QStringLiteral("frame-%1").arg(++serial));
    const QString log = scratch.filePath(QStringLiteral("log-%1").arg(serial));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLADEX_FIRST_FRAME_FILE"), report);
    env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(workDir);
    child.setStandardOutputFile(log);
    child.setStandardErrorFile(log, QIODevice::Append);
    const qint64 startedNs = nowNs();
    child.start(program, arguments);
    if (!child.waitForStarted(10000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(program));
        return std::nullopt;
    }
    std::optional<FirstFrame> frame;
    QElapsedTimer waited;
    waited.start();
    // The report is written in one piece (renamed into place): poll for it.
    while (!(frame = readReport(report)) && waited.elapsed() < 60000 &&
           child.state() == QProcess::Running)
        QThread::msleep(5);
    if (!frame)
        frame = readReport(report);
    if (endWithSigterm && child.state() == QProcess::Running)
        child.terminate();
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "%s did not end\n", qPrintable(program));
        return std::nullopt;
    }
    const bool ended = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!frame || !ended || frame->webViews < 1 || frame->paintedNs == 0) {
        QFile l(log);
        l.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "%s: %s (exit %d); its output:\n%s\n", qPrintable(program),
                     !frame                ? "no first frame reported"
                     : !ended              ? "did not end normally"
                     : frame->webViews < 1 ? "its window holds no web view"
                                           : "its web views did not all paint",
                     child.exitCode(), l.readAll().right(4000).constData());
        return std::nullopt;
    }
    QFile::remove(report);
    QFile::remove(log);
    return Run{double(frame->exposedNs - startedNs) / 1e6,
               double(frame->paintedNs - startedNs) / 1e6, *frame};
}

struct Stats
{
    double median, min, max;
};

Stats stats(const std::vector<double> &v)
{
    return {median(v), *std::min_element(v.begin(), v.end()),
            *std::max_element(v.begin(), v.end())};
}

QString platformName()
{
    const QString p = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString display = qEnvironmentVariable("DISPLAY");
    if (p == QLatin1String("offscreen") || display.isEmpty())
        return p.isEmpty() ? QStringLiteral("default") : p;
    return QStringLiteral("%1 on X display %2")
        .arg(p.isEmpty() ? QStringLiteral("default") : p, display);
}

int processBenchmark(const QString &demo, int runs)
{
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("library"));
    if (!prepareLibrary(demo, library))
        return 1;
    const QDir scratch(dir.path());
    const QString bin = QCoreApplication::applicationDirPath();
    const QString reader = bin + QStringLiteral("/VellaDexRead");
    const QString plain = bin + QStringLiteral("/bench_startup_plain");
    const QString loadBefore = loadAverage();

    auto readerRun = [&] { return runProgram(reader, {library}, library, true, scratch); };
    // The plain window takes the reader's size, so that both paint as much.
    QSize size(1024, 700);
    auto plainRun = [&] {
        return runProgram(plain, {QString::number(size.width()), QString::number(size.height())},
                          dir.path(), false, scratch);
    };

    // Warm-up: once each, not counted.
    const auto warmReader = readerRun();
    if (!warmReader)
        return 1;
    if (warmReader->frame.size.isValid())
        size = warmReader->frame.size;
    const auto warmPlain = plainRun();
    if (!warmPlain)
        return 1;

    // First frames, and every web view painted, per program and per pair of runs.
    std::vector<double> r, p, pairs, rp, pp, paintedPairs;
    FirstFrame readerFrame = warmReader->frame, plainFrame = warmPlain->frame;
    for (int i = 0; i < runs; ++i) {
        const auto a = readerRun();
        const auto b = plainRun();
        if (!a || !b) {
            std::printf("a run failed; no comparison\n");
            return 1;
        }
        r.push_back(a->ms);
        p.push_back(b->ms);
        pairs.push_back(a->ms / b->ms);
        rp.push_back(a->paintedMs);
        pp.push_back(b->paintedMs);
        paintedPairs.push_back(a->paintedMs / b->paintedMs);
        readerFrame = a->frame;
        plainFrame = b->frame;
    }
    std::printf("start-up from the process's start (demo library, no logo): to the main "
                "window's first frame, and to the moment every web view on screen has "
                "painted (its pixels sampled: the page or movie drawn, not a load signal)\n");
    std::printf("platform %s; %d runs each, alternated, after one warm-up run each; "
                "load average %s before, %s after\n",
                qPrintable(platformName()), runs, qPrintable(loadBefore),
                qPrintable(loadAverage()));
    std::printf("baseline: bench_startup_plain, a QMainWindow with a QWebEngineView loading a "
                "local page, %dx%d like the reader's\n",
                size.width(), size.height());
    std::printf("both verified: web views (reader %d, plain %d; the reader's made right after "
                "its first frame), all painted, widgets (reader %d, plain %d)\n",
                readerFrame.webViews, plainFrame.webViews, readerFrame.widgets, plainFrame.widgets);
    const auto table = [&](const char *what, const std::vector<double> &a,
                           const std::vector<double> &b, const std::vector<double> &ratios,
                           double warmA, double warmB, double goal) {
        const Stats as = stats(a), bs = stats(b), qs = stats(ratios);
        std::printf("\n%s\n", what);
        std::printf("%-24s %10s %10s\n", "", "reader", "plain");
        std::printf("%-24s %10.1f %10.1f\n", "warm-up run (ms)", warmA, warmB);
        std::printf("%-24s %10.1f %10.1f\n", "median (ms)", as.median, bs.median);
        std::printf("%-24s %4.0f-%-5.0f %4.0f-%-5.0f\n", "fastest-slowest (ms)", as.min, as.max,
                    bs.min, bs.max);
        std::printf("runs (ms), reader:");
        for (double v : a)
            std::printf(" %.0f", v);
        std::printf("\n                plain: ");
        for (double v : b)
            std::printf(" %.0f", v);
        std::printf("\nratio reader / plain: %.2f of the medians (per pair of runs: median "
                    "%.2f, %.2f-%.2f); goal within %.2f: %s\n",
                    as.median / bs.median, qs.median, qs.min, qs.max, goal,
                    as.median / bs.median <= goal ? "met" : "not met");
    };
    table("to every web view painted (the complete window)", rp, pp, paintedPairs,
          warmReader->paintedMs, warmPlain->paintedMs, 1.5);
    table("to the first frame", r, p, pairs, warmReader->ms, warmPlain->ms, 1.3);
    return 0;
}

// --phases: the reader's start-up in this process, made as main() makes it, with the
// time of each step from the process's start.

// Marks each start-up step's beginning (registered first) or end (registered last).
class StepClock : public vd::reader::ReaderSubsystem
{
public:
    explicit StepClock(std::map<int, qint64> &at) : m_at(at) {}
    void startupStep(vd::reader::StartupStep step) override { m_at[int(step)] = nowNs(); }

private:
    std::map<int, qint64> &m_at;
};

// The slowest events between show() and the first frame.
class TracingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool tracing = false;
    struct Slow
    {
        qint64 startNs;
        double ms;
        QString what;
    };
    std::vector<Slow> slow;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!tracing)
            return QApplication::notify(receiver, event);
        const QString what =
            QStringLiteral("event %1 to %2 \"%3\"")
                .arg(int(event->type()))
                .arg(QLatin1String(receiver->metaObject()->className()), receiver->objectName());
        const qint64 startNs = nowNs();
        const bool done = QApplication::notify(receiver, event);
        const double ms = double(nowNs() - startNs) / 1e6;
        if (ms >= 1.0)
            slow.push_back({startNs, ms, what});
        return done;
    }
};

// When each movie control of a window had its player view, its page ready and its movie
// opened; read by a timer of 1 ms, so a few tenths of a millisecond late at most.
class MovieMilestones : public QObject
{
public:
    explicit MovieMilestones(QWidget &window)
    {
        for (auto *movie : window.findChildren<vd::flash::TShockwaveFlashEx *>()) {
            if (!movie->hasMovie())
                continue;
            const int i = int(m_movies.size());
            m_movies.push_back({movie});
            connect(movie, &vd::flash::TShockwaveFlashEx::movieOpened, this, [this, i] {
                if (!m_movies[size_t(i)].opened)
                    m_movies[size_t(i)].opened = nowNs();
            });
        }
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (Movie &m : m_movies) {
                vd::web::MoviePlayer *player = m.control ? m.control->player() : nullptr;
                if (player && !m.made)
                    m.made = nowNs();
                if (player && player->isPageReady() && !m.ready)
                    m.ready = nowNs();
            }
        });
        m_poll.start(1);
    }
    int count() const { return int(m_movies.size()); }
    qint64 lastPlayerMade() const { return last(&Movie::made); }
    qint64 lastPageReady() const { return last(&Movie::ready); }
    qint64 lastOpened() const { return last(&Movie::opened); }

private:
    struct Movie
    {
        QPointer<vd::flash::TShockwaveFlashEx> control;
        qint64 made = 0, ready = 0, opened = 0;
    };
    // 0 when one of them never got there.
    qint64 last(qint64 Movie::*field) const
    {
        qint64 at = 0;
        for (const Movie &m : m_movies) {
            if (m.*field == 0)
                return 0;
            at = std::max(at, m.*field);
        }
        return at;
    }
    std::vector<Movie> m_movies;
    QTimer m_poll;
};

const char *const kStepNames[] = {"language items",      "template (SetImages, movies, colours)",
                                  "maximised layout",    "side panel reset",
                                  "tree icons",          "search groups",
                                  "template layout",     "content tree (tree file)",
                                  "subject index",       "home page",
                                  "background narration"};

// Prints "name ms" lines, ms from the process's start (given as argv).
int phasesChild(int argc, char **argv, qint64 startedNs, const QString &side,
                const QString &library, const QString &report)
{
    const qint64 mainNs = nowNs();
    std::vector<std::pair<QString, qint64>> marks;
    auto mark = [&marks](const char *name) { marks.emplace_back(QLatin1String(name), nowNs()); };
    marks.emplace_back(QStringLiteral("process started, main() entered"), mainNs);
    if (side == QLatin1String("reader"))
        vd::web::prepareProcess();
    else
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TracingApplication app(argc, argv);
    mark("QApplication made");
    bool ok = true;
    std::map<int, qint64> begin, end;
    StepClock first(begin), last(end);
    QWidget *window = nullptr;
    std::unique_ptr<vd::reader::TfrmTree> frmTree;
    std::unique_ptr<QMainWindow> plain;
    if (side == QLatin1String("reader")) {
        app.setLayoutDirection(Qt::RightToLeft);
        frmTree = std::make_unique<vd::reader::TfrmTree>(QStringList{library}, library);
        frmTree->addSubsystem(&first);
        vd::reader::ReaderParts &parts = vd::reader::assembleReader(*frmTree);
        frmTree->addSubsystem(&last);
        mark("window and subsystems made");
        ok = frmTree->FormCreate();
        mark("FormCreate");
        vd::reader::createSecondaryWindows(parts);
        mark("secondary windows");
        window = frmTree.get();
    } else {
        plain = std::make_unique<QMainWindow>();
        auto *view = new QWebEngineView(plain.get());
        mark("QWebEngineView made (the web engine starts)");
        // The page of bench_startup_plain, so that its painting is seen as there.
        view->setHtml(QStringLiteral(
            "<!DOCTYPE html><html dir='rtl'><body style='margin:0'>"
            "<div style='width:40%;height:200px;background:#336699'>"
            "</div><p>صفحه‌ای ساده برای سنجش</p></body></html>"));
        plain->setCentralWidget(view);
        plain->resize(1024, 700);
        mark("window made");
        window = plain.get();
    }
    if (!ok)
        return 1;
    // The reader's movies after the first frame: when the last one had its player view,
    // its player page ready, and the movie opened (its header read by the player).
    MovieMilestones movies(*window);
    vd::ui::reportFirstFrame(window, report, [] { QCoreApplication::quit(); });
    app.tracing = true;
    window->show();
    mark("show()");
    app.exec();
    app.tracing = false;
    const auto frame = readReport(report);
    if (!frame || frame->webViews < 1)
        return 1;
    marks.emplace_back(QStringLiteral("first frame"), frame->exposedNs);
    if (movies.count() > 0) {
        marks.emplace_back(QStringLiteral("every movie's player view made (after the engine)"),
                           movies.lastPlayerMade());
        marks.emplace_back(QStringLiteral("every movie's player page ready"),
                           movies.lastPageReady());
        marks.emplace_back(QStringLiteral("every movie opened by the player"), movies.lastOpened());
    }
    marks.emplace_back(QStringLiteral("every web view painted (the complete window)"),
                       frame->paintedNs);
    for (const auto &[name, ns] : marks)
        std::printf("%s\t%.3f\n", qPrintable(name), ns ? double(ns - startedNs) / 1e6 : -1.0);
    for (const auto &[step, ns] : begin)
        if (end.count(step) && step < int(std::size(kStepNames)))
            std::printf("  step: %s\t%.3f\n", kStepNames[step], double(end[step] - ns) / 1e6);
    std::sort(app.slow.begin(), app.slow.end(), [](auto &a, auto &b) { return a.ms > b.ms; });
    // What held the interface thread before the first frame, then until the complete window.
    for (const bool before : {true, false}) {
        int shown = 0;
        for (const auto &slow : app.slow) {
            const bool isBefore = slow.startNs < frame->exposedNs;
            if (isBefore != before ||
                (!before && frame->paintedNs && slow.startNs >= frame->paintedNs))
                continue;
            std::printf("  slow%s: %s\t%.3f\n", before ? "" : " after the first frame",
                        qPrintable(slow.what), slow.ms);
            if (++shown == 8)
                break;
        }
    }
    frmTree.reset();
    plain.reset();
    return 0;
}

int phasesBenchmark(const QString &demo, int runs)
{
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("library"));
    if (!prepareLibrary(demo, library))
        return 1;
    const QString loadBefore = loadAverage();
    // name -> values, in the order first seen
    for (const char *side : {"reader", "plain"}) {
        std::vector<QString> order;
        std::map<QString, std::vector<double>> values;
        for (int i = 0; i <= runs; ++i) {
            QProcess child;
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.setWorkingDirectory(library);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
            child.setProcessEnvironment(env);
            const qint64 startedNs = nowNs();
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--phases-child"), QString::number(startedNs),
                         QLatin1String(side), library,
                         dir.filePath(QStringLiteral("frame-%1-%2").arg(side).arg(i))});
            if (!child.waitForFinished(120000) || child.exitCode() != 0) {
                std::printf("%s: the start-up failed:\n%s\n", side,
                            child.readAllStandardError().right(3000).constData());
                return 1;
            }
            if (i == 0)
                continue; // the warm-up
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                const qsizetype tab = line.lastIndexOf('\t');
                if (tab < 0)
                    continue;
                const QString name = QString::fromUtf8(line.left(tab));
                if (!values.count(name))
                    order.push_back(name);
                values[name].push_back(line.mid(tab + 1).toDouble());
            }
        }
        std::printf("%s: milliseconds from the process's start (medians of %d fresh processes "
                    "after a warm-up; in brackets the phase's own time)\n",
                    side, runs);
        double previous = 0;
        for (const QString &name : order) {
            const std::vector<double> &v = values[name];
            if (name.startsWith(QLatin1String("  "))) {
                if (name.startsWith(QLatin1String("  slow")) &&
                    int(v.size()) < std::max(1, runs / 2))
                    continue; // an event that was slow only once or twice
                std::printf("  %-62s %8.1f (%zu runs)\n", qPrintable(name.mid(2)), median(v),
                            v.size());
                continue;
            }
            const double m = median(v);
            std::printf("%-64s %8.1f  [%6.1f]\n", qPrintable(name), m, m - previous);
            previous = m;
        }
    }
    std::printf("platform %s; load average %s before, %s after\n", qPrintable(platformName()),
                qPrintable(loadBefore), qPrintable(loadAverage()));
    return 0;
}

// --in-process: the measurement of the benchmark's earlier form, unchanged.

// Milliseconds at the end of each phase: made, created, secondary windows, show()
// returned, exposed. Empty when the window did not come up.
using Phases = std::array<double, 5>;

bool hasWebView(const QWidget &w)
{
    return !w.findChildren<QWebEngineView *>().isEmpty();
}

std::optional<Phases> readerInProcess(const QString &library)
{
    QElapsedTimer clock;
    clock.start();
    Phases at{};
    bool ok = false;
    {
        vd::reader::TfrmTree w({library}, library);
        vd::reader::ReaderParts &parts = vd::reader::assembleReader(w);
        at[0] = double(clock.nsecsElapsed()) / 1e6;
        if (!w.FormCreate())
            return std::nullopt;
        at[1] = double(clock.nsecsElapsed()) / 1e6;
        vd::reader::createSecondaryWindows(parts);
        at[2] = double(clock.nsecsElapsed()) / 1e6;
        w.show();
        at[3] = double(clock.nsecsElapsed()) / 1e6;
        ok = QTest::qWaitForWindowExposed(&w, 10000);
        at[4] = double(clock.nsecsElapsed()) / 1e6;
        // The movies' web views come after the first frame: waited for, not timed.
        ok = ok && QTest::qWaitFor([&w] { return hasWebView(w); }, 10000);
        w.close();
    }
    QCoreApplication::processEvents();
    return ok ? std::optional(at) : std::nullopt;
}

std::optional<Phases> plainInProcess()
{
    QElapsedTimer clock;
    clock.start();
    Phases at{};
    bool ok = false;
    {
        QMainWindow w;
        auto *view = new QWebEngineView(&w);
        view->setHtml(QStringLiteral("<html><body></body></html>"));
        w.setCentralWidget(view);
        w.resize(1000, 700);
        at[0] = at[1] = at[2] = double(clock.nsecsElapsed()) / 1e6;
        w.show();
        at[3] = double(clock.nsecsElapsed()) / 1e6;
        ok = QTest::qWaitForWindowExposed(&w, 10000) && hasWebView(w);
        at[4] = double(clock.nsecsElapsed()) / 1e6;
        w.close();
    }
    QCoreApplication::processEvents();
    return ok ? std::optional(at) : std::nullopt;
}

// The earlier form's median: the upper one of the middle two for an even count.
double upperMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One side in this process: prints "first made created secondary shown exposed", then
// the medians of the further runs the same way with the fastest and slowest exposure.
int inProcessSide(int argc, char **argv, const QString &side, const QString &demo, int runs)
{
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("library"));
    if (side == QLatin1String("reader") && !prepareLibrary(demo, library))
        return 1;
    auto once = [&] {
        return side == QLatin1String("reader") ? readerInProcess(library) : plainInProcess();
    };
    const auto first = once();
    std::vector<Phases> further;
    for (int i = 0; i < runs; ++i)
        if (const auto p = once())
            further.push_back(*p);
    if (!first || int(further.size()) != runs) {
        std::fprintf(stderr, "%s: the window did not come up with a web view\n", qPrintable(side));
        return 1;
    }
    std::printf("%.2f %.2f %.2f %.2f %.2f\n", (*first)[0], (*first)[1], (*first)[2], (*first)[3],
                (*first)[4]);
    Phases m{};
    for (size_t k = 0; k < m.size(); ++k) {
        std::vector<double> v;
        for (const Phases &p : further)
            v.push_back(p[k]);
        m[k] = upperMedian(v);
    }
    std::vector<double> exposed;
    for (const Phases &p : further)
        exposed.push_back(p[4]);
    std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", m[0], m[1], m[2], m[3], m[4],
                *std::min_element(exposed.begin(), exposed.end()),
                *std::max_element(exposed.begin(), exposed.end()));
    return 0;
}

int inProcessBenchmark(const QString &demo, int runs)
{
    const QString loadBefore = loadAverage();
    struct Side
    {
        const char *name;
        QList<double> first, further;
    };
    std::array<Side, 2> sides{{{"reader", {}, {}}, {"plain", {}, {}}}};
    for (Side &s : sides) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--in-process-side"), QLatin1String(s.name), demo,
                     QString::number(runs)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::printf("%s: did not start; no comparison\n", s.name);
            return 1;
        }
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        if (lines.size() < 2)
            return 1;
        for (const QByteArray &v : lines[0].split(' '))
            s.first << v.toDouble();
        for (const QByteArray &v : lines[1].split(' '))
            s.further << v.toDouble();
        if (s.first.size() < 5 || s.further.size() < 7)
            return 1;
    }
    const Side &r = sides[0], &p = sides[1];
    std::printf("in one process: to an exposed main window, no logo (ms from the window's "
                "creation)\n");
    std::printf("platform %s; load average %s before, %s after\n", qPrintable(platformName()),
                qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("%-34s %10s %10s\n", "", "reader", "plain");
    std::printf("%-34s %10.1f %10.1f\n", "first run (starts the web engine)", r.first[4],
                p.first[4]);
    std::printf("%-34s %10.1f %10.1f\n",
                QStringLiteral("median of %1 further runs").arg(runs).toUtf8().constData(),
                r.further[4], p.further[4]);
    std::printf("%-34s %5.1f/%-5.1f %5.1f/%-5.1f\n", "  fastest / slowest", r.further[5],
                r.further[6], p.further[5], p.further[6]);
    std::printf("phases of the reader's median run:\n");
    std::printf("  window and subsystems made      %8.1f ms\n", r.further[0]);
    std::printf("  FormCreate                      %8.1f ms\n", r.further[1] - r.further[0]);
    std::printf("  secondary windows               %8.1f ms\n", r.further[2] - r.further[1]);
    std::printf("  show()                          %8.1f ms (plain %.1f)\n",
                r.further[3] - r.further[2], p.further[3] - p.further[2]);
    std::printf("  show() returned to exposed      %8.1f ms (plain %.1f)\n",
                r.further[4] - r.further[3], p.further[4] - p.further[3]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() >= 6 && args[1] == QLatin1String("--phases-child"))
        return phasesChild(argc, argv, args[2].toLongLong(), args[3], args[4], args[5]);
    if (args.size() >= 5 && args[1] == QLatin1String("--in-process-side"))
        return inProcessSide(argc, argv, args[2], args[3], std::max(1, args[4].toInt()));

        // The web engine refuses its sandbox to root: both programs run without it then (the
        // reader switches it off itself).
#ifndef Q_OS_WIN
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // Without a desktop and without a platform asked for, the programs run on a virtual X
    // server when there is one (xvfb-run): a window there is mapped and exposed by a
    // server, as on a desktop. The offscreen platform exposes a window at once.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else {
            QStringList command{QStringLiteral("-a"), QStringLiteral("-s"),
                                QStringLiteral("-screen 0 1920x1080x24"), QStringLiteral("env"),
                                QStringLiteral("QT_QPA_PLATFORM=xcb")};
            command << args;
            QProcess server;
            server.setProcessChannelMode(QProcess::ForwardedChannels);
            server.start(xvfb, command);
            if (!server.waitForFinished(-1) || server.exitStatus() != QProcess::NormalExit)
                return 1;
            return server.exitCode();
        }
    }
    QCoreApplication app(argc, argv);
    args = app.arguments();
    const bool phases = args.removeAll(QStringLiteral("--phases")) > 0;
    const bool inProcess = args.removeAll(QStringLiteral("--in-process")) > 0;
    const QString demo =
        QFileInfo(args.size() > 1 ? args.at(1) : QStringLiteral(VD_BINARY_DIR "/demo"))
            .absoluteFilePath();
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 10;
    if (inProcess)
        return inProcessBenchmark(demo, runs);
    return phases ? phasesBenchmark(demo, runs) : processBenchmark(demo, runs);
}
