// The whole-file digest that matches the reader's derived files (Access mirrors, search
// indexes) to their book database, and what checking it costs the reader's start-up.
//
//   - digest: XXH3 (128-bit) over a file of the given size, read as the reader reads it
//     (4 MiB blocks), the file in the system's cache (each figure is the median of the
//     runs); milliseconds per GB and GB/s.
//   - start-up: the reader (assembled as the program does it, in this process) on an
//     Access library whose book is padded to the given size with pages no table uses,
//     its mirror already in the cache: from the window's creation to its first exposure,
//     with the background check (the reader as shipped) and without it. The check must
//     not make the window come later; the time until the check has read the whole book
//     is printed beside it. For comparison, the time a check before the window (what the
//     command-line tools do) would add is the digest's time for that size.
//
//   bench_digest [size in MB, default 1024] [runs, default 5]

#include "platform/db/DerivedFiles.h"
#include "platform/db/access/AccessLibrary.h"
#include "platform/files/CopyFolder.h"
#include "platform/web/WebEnvironment.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/LibraryCheck.h"
#include "reader/core/TfrmTree.h"
#include "reader/skin/SkinController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool writeFile(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    for (qint64 done = 0; done < bytes; done += block.size())
        if (f.write(block.constData(), qMin<qint64>(block.size(), bytes - done)) < 0)
            return false;
    return true;
}

struct StartRun
{
    double exposedMs = 0;
    double checkedMs = 0; // when the background check had read the whole book
};

std::optional<StartRun> startReader(const QString &library, bool check)
{
    QElapsedTimer clock;
    clock.start();
    StartRun run;
    bool ok = false;
    {
        vd::reader::TfrmTree w({library}, library);
        vd::reader::ReaderParts &parts = vd::reader::assembleReader(w);
        // The library's home page ends the program by its own command: not here.
        parts.skin->desktopCalls().quitNow = [] {};
        w.setBackgroundLibraryCheck(check);
        if (!w.FormCreate())
            return std::nullopt;
        vd::reader::createSecondaryWindows(parts);
        w.show();
        ok = QTest::qWaitForWindowExposed(&w, 20000);
        run.exposedMs = double(clock.nsecsElapsed()) / 1e6;
        if (check) {
            ok = ok && w.libraryCheck() &&
                 QTest::qWaitFor([&w] { return !w.libraryCheck()->isBusy(); }, 120000);
            run.checkedMs = double(clock.nsecsElapsed()) / 1e6;
        }
        w.close();
    }
    QCoreApplication::processEvents();
    return ok ? std::optional(run) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    vd::web::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELLADEX_MESSAGES", "stderr");
    QTemporaryDir dir;
    // The mirrors go to this run's own cache.
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 megabytes = args.size() > 1 ? qMax(1, args[1].toInt()) : 1024;
    const int runs = args.size() > 2 ? qMax(1, args[2].toInt()) : 5;
    const qint64 bytes = megabytes * 1024 * 1024;

    // The digest alone.
    const QString file = dir.filePath(QStringLiteral("data"));
    if (!writeFile(file, bytes)) {
        std::fprintf(stderr, "cannot write %lld MB in %s\n", megabytes, qPrintable(dir.path()));
        return 1;
    }
    vd::db::fileDigest(file); // into the system's cache
    std::vector<double> digestMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        vd::db::fileDigest(file);
        digestMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    QFile::remove(file);
    const double perGb = median(digestMs) * (1024.0 * 1024 * 1024) / double(bytes);
    std::printf("digest: %lld MB in %.1f ms (median of %d): %.1f ms per GB, %.2f GB/s\n", megabytes,
                median(digestMs), runs, perGb, 1000.0 / perGb);

    // The reader's start-up on an Access book of that size.
    const QString library = dir.filePath(QStringLiteral("library"));
    if (!vd::files::copyFolder(QStringLiteral(VD_BINARY_DIR "/demo-access"), library)) {
        std::fprintf(stderr, "the Access demo library is not built\n");
        return 1;
    }
    const QString book = library + QStringLiteral("/VellaDex.vdb");
    {
        QFile f(book);
        if (!f.open(QIODevice::ReadWrite))
            return 1;
        const qint64 page = 4096;
        const qint64 target = qMax(f.size(), (bytes / page) * page);
        f.resize(target); // pages of zeros that no table refers to
    }
    const qint64 bookBytes = QFileInfo(book).size();
    QElapsedTimer importClock;
    importClock.start();
    {
        // The first start builds the mirror; the runs below find it in the cache.
        vd::reader::TfrmTree first({library}, library);
        vd::reader::ReaderParts &parts = vd::reader::assembleReader(first);
        parts.skin->desktopCalls().quitNow = [] {};
        if (!first.FormCreate()) {
            std::fprintf(stderr, "the reader does not start on %s\n", qPrintable(library));
            return 1;
        }
    }
    std::printf("book: %.0f MB; first start with the import: %.0f ms\n", double(bookBytes) / 1e6,
                double(importClock.nsecsElapsed()) / 1e6);
    vd::db::fileDigest(book); // warm, as the other files are

    std::vector<double> withCheck, withoutCheck, checked;
    startReader(library, false); // the web engine and the files warm
    for (int i = 0; i < runs; ++i) {
        const auto off = startReader(library, false);
        const auto on = startReader(library, true);
        if (!off || !on) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        withoutCheck.push_back(off->exposedMs);
        withCheck.push_back(on->exposedMs);
        checked.push_back(on->checkedMs);
    }
    std::printf("start-up to the first frame (median of %d): without the check %.1f ms, with the "
                "background check %.1f ms (the check done at %.1f ms); a check before the window "
                "would add %.1f ms\n",
                runs, median(withoutCheck), median(withCheck), median(checked),
                perGb * double(bookBytes) / (1024.0 * 1024 * 1024));
    return 0;
}
