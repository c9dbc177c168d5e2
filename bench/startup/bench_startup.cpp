// Start-up time of the reader on the demo library, from creating the main window to its
// being shown, without a logo, split into its phases: the window and its subsystems made,
// FormCreate (databases, template, tree, home page), the secondary windows, show(), and
// the wait until the window system reports the window exposed.
//
// Baseline: a plain Qt main window with a web view (the reader's window holds web views
// too), made, shown and waited for the same way. Each side runs in a process of its own,
// so that both start the web engine on their first run; both must reach an exposed
// window holding at least one web view, or no ratio is printed (the reader's movies make
// their web views right after the window's first frame: they are waited for, not
// timed). The first run of each is reported apart; the runs after it are what a user
// waits for once the engine's files are in the system's caches.
//
//   bench_startup [demo folder] [runs]
//   bench_startup --trace [demo folder]   the slowest events between show() and exposure

#include "platform/db/Sqlite.h"
#include "platform/web/WebEnvironment.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// With --trace: every event that takes a millisecond or more between show() and the
// window's exposure, with its receiver, to find what holds the first paint back.
class TracingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool tracing = false;
    struct Slow
    {
        double ms;
        QString what;
    };
    std::vector<Slow> slow;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!tracing)
            return QApplication::notify(receiver, event);
        // The receiver may be gone once the event is handled: name it first.
        const QString what =
            QStringLiteral("event %1 to %2 \"%3\"")
                .arg(int(event->type()))
                .arg(QLatin1String(receiver->metaObject()->className()), receiver->objectName());
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, event);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (ms >= 1.0)
            slow.push_back({ms, what});
        return done;
    }
};

TracingApplication *g_app = nullptr;
bool g_trace = false;

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// Milliseconds at the end of each phase: made, created, secondary windows, show()
// returned, exposed. Empty when the window did not come up.
using Phases = std::array<double, 5>;

bool hasWebView(const QWidget &w)
{
    return !w.findChildren<QWebEngineView *>().isEmpty();
}

std::optional<Phases> readerOnce(const QString &library)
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
        g_app->tracing = g_trace;
        w.show();
        at[3] = double(clock.nsecsElapsed()) / 1e6;
        ok = QTest::qWaitForWindowExposed(&w, 10000);
        at[4] = double(clock.nsecsElapsed()) / 1e6;
        g_app->tracing = false;
        // The reader's movies set up their web views once the first frame is painted: they
        // must come, but after the time that counts.
        ok = ok && QTest::qWaitFor([&w] { return hasWebView(w); }, 10000);
        if (g_trace) {
            std::printf("web views in the reader's window: %lld, widgets: %lld\n",
                        static_cast<long long>(w.findChildren<QWebEngineView *>().size()),
                        static_cast<long long>(w.findChildren<QWidget *>().size()));
        }
        w.close();
    }
    QCoreApplication::processEvents();
    return ok ? std::optional(at) : std::nullopt;
}

std::optional<Phases> plainOnce()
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
        g_app->tracing = g_trace;
        w.show();
        at[3] = double(clock.nsecsElapsed()) / 1e6;
        ok = QTest::qWaitForWindowExposed(&w, 10000) && hasWebView(w);
        at[4] = double(clock.nsecsElapsed()) / 1e6;
        g_app->tracing = false;
        w.close();
    }
    QCoreApplication::processEvents();
    return ok ? std::optional(at) : std::nullopt;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One side in this process: prints "first made created secondary shown exposed" and the
// medians of the further runs the same way.
int runSide(const QString &side, const QString &demo, int runs)
{
    QTemporaryDir dir;
    if (side == QLatin1String("reader")) {
        if (!copyTree(demo, dir.path())) {
            std::fprintf(stderr, "cannot copy the demo library from %s\n", qPrintable(demo));
            return 1;
        }
        const auto book = vd::db::Database::open(dir.path() + QStringLiteral("/VellaDex.vdb"),
                                                 vd::db::Database::Mode::ReadWrite);
        book.execute(QStringLiteral("UPDATE App SET LogoFile=''"));
    }
    auto once = [&] {
        return side == QLatin1String("reader") ? readerOnce(dir.path()) : plainOnce();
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
        m[k] = median(v);
    }
    std::vector<double> slowest;
    for (const Phases &p : further)
        slowest.push_back(p[4]);
    std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", m[0], m[1], m[2], m[3], m[4],
                *std::min_element(slowest.begin(), slowest.end()),
                *std::max_element(slowest.begin(), slowest.end()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELLADEX_MESSAGES", "stderr");
    vd::web::prepareProcess();
    TracingApplication app(argc, argv);
    g_app = &app;
    QStringList args = app.arguments();
    if (args.removeAll(QStringLiteral("--trace")) > 0) {
        // The reader alone, its slowest events between show() and exposure.
        QTemporaryDir dir;
        const QString demo = args.size() > 1 ? args.at(1) : QStringLiteral(VD_BINARY_DIR "/demo");
        if (!copyTree(demo, dir.path()))
            return 1;
        vd::db::Database::open(dir.path() + QStringLiteral("/VellaDex.vdb"),
                               vd::db::Database::Mode::ReadWrite)
            .execute(QStringLiteral("UPDATE App SET LogoFile=''"));
        readerOnce(dir.path());
        g_trace = true;
        app.slow.clear();
        readerOnce(dir.path());
        std::printf("show() to exposed, events of 1 ms or more:\n");
        std::sort(app.slow.begin(), app.slow.end(),
                  [](const auto &a, const auto &b) { return a.ms > b.ms; });
        for (size_t i = 0; i < std::min<size_t>(app.slow.size(), 25); ++i)
            std::printf("%8.2f ms  %s\n", app.slow[i].ms, qPrintable(app.slow[i].what));
        g_app->slow.clear();
        plainOnce();
        g_app->slow.clear();
        g_trace = true;
        plainOnce();
        std::printf("the plain window with a web view, the same:\n");
        for (size_t i = 0; i < std::min<size_t>(app.slow.size(), 10); ++i)
            std::printf("%8.2f ms  %s\n", app.slow[i].ms, qPrintable(app.slow[i].what));
        return 0;
    }
    QString side;
    if (const qsizetype at = args.indexOf(QStringLiteral("--side"));
        at > 0 && at + 1 < args.size()) {
        side = args.at(at + 1);
        args.remove(at, 2);
    }
    const QString demo = args.size() > 1 ? args.at(1) : QStringLiteral(VD_BINARY_DIR "/demo");
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 10;
    if (!side.isEmpty())
        return runSide(side, demo, runs);

    struct Side
    {
        const char *name;
        QList<double> first, further;
    };
    std::array<Side, 2> sides{{{"reader", {}, {}}, {"plain", {}, {}}}};
    for (Side &s : sides) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--side"), QLatin1String(s.name), demo, QString::number(runs)});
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
    std::printf("start-up to an exposed main window, no logo (ms from the window's creation)\n");
    std::printf("baseline: a plain QMainWindow with a QWebEngineView, in a process of its own\n");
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
    std::printf("ratio reader / plain (further runs): %.2f; goal within 1.3\n",
                r.further[4] / p.further[4]);
    return 0;
}
