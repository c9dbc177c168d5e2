// Start-up time of the reader on the demo library, from creating the main window to its
// being shown, without a logo. The first run starts the web engine (the loading movie)
// and is reported apart; the runs after it are what a user waits for once the engine's
// files are in the system's caches.

#include "platform/db/Sqlite.h"
#include "platform/web/WebEnvironment.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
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

double runOnce(const QString &library)
{
    QElapsedTimer clock;
    clock.start();
    double ms = -1;
    {
        vd::reader::TfrmTree w({library}, library);
        vd::reader::ReaderParts &parts = vd::reader::assembleReader(w);
        if (!w.FormCreate())
            return -1;
        vd::reader::createSecondaryWindows(parts);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w, 10000))
            return -1;
        ms = double(clock.nsecsElapsed()) / 1e6;
        w.close();
    }
    QCoreApplication::processEvents();
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELLADEX_MESSAGES", "stderr");
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    const QString demo =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VD_BINARY_DIR "/demo");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    QTemporaryDir dir;
    if (!copyTree(demo, dir.path())) {
        std::fprintf(stderr, "cannot copy the demo library from %s\n", qPrintable(demo));
        return 1;
    }
    {
        const auto book = vd::db::Database::open(dir.path() + QStringLiteral("/VellaDex.vdb"),
                                                 vd::db::Database::Mode::ReadWrite);
        book.execute(QStringLiteral("UPDATE App SET LogoFile=''"));
    }

    const double first = runOnce(dir.path());
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(runOnce(dir.path()));
    if (first < 0 || std::any_of(times.begin(), times.end(), [](double t) { return t < 0; })) {
        std::fprintf(stderr, "the reader did not start on %s\n", qPrintable(demo));
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up to shown main window, demo library, no logo\n");
    std::printf("  first run (starts the web engine): %8.1f ms\n", first);
    std::printf("  median of %d further runs:          %8.1f ms\n", runs, times[times.size() / 2]);
    std::printf("  fastest / slowest:                 %8.1f / %.1f ms\n", times.front(),
                times.back());
    std::printf("  target: under 500 ms\n");
    return 0;
}
