// Reading a publisher's Access book database (the 30,000-node fixture) into SQLite:
//   - the reader's import: the helper process reading through libmdb into the mirror,
//     started and waited for as the reader does at its first start;
//   - the pipeline a competent user would run with mdbtools' programs:
//       mdb-schema book sqlite | sqlite3 out
//       { echo 'BEGIN;'; for t in $(mdb-tables -1 book); do mdb-export -I sqlite book "$t";
//         done; echo 'COMMIT;'; } | sqlite3 out
//   - a second start with the mirror cached: what opening the book database costs on top
//     of opening an SQLite one (header, password, stamp and mirror checks).
// After the runs it prints the ratio of the two imports (goal: at least 3) and the time
// the cached mirror adds (goal: under 20 ms).
//
//   bench_access [Google Benchmark flags]

#include "BenchSupport.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/AccessLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QTemporaryDir *g_dir = nullptr;
QString g_book;
const QString kPassword = QStringLiteral("Ab3#x");

QString path(const QString &name)
{
    return g_dir->filePath(name);
}

bool prepareBook()
{
    QProcess xz;
    xz.setStandardOutputFile(path(QStringLiteral("book-30k.vdb")));
    xz.start(QStringLiteral("xz"),
             {QStringLiteral("-dc"),
              QStringLiteral(VD_SOURCE_DIR "/tests/fixtures/jet/book-30k-pw-Ab3x.vdb.xz")});
    if (!xz.waitForFinished(60000) || xz.exitCode() != 0)
        return false;
    g_book = path(QStringLiteral("book-30k.vdb"));
    return true;
}

void BM_ReaderImport(benchmark::State &state)
{
    int run = 0;
    for (auto _ : state) {
        // A cache of its own for every run: each run is a first start.
        vd::db::access::JetMirrorImporter importer(
            {}, vd::db::access::MirrorCache(QStringLiteral("access"),
                                            path(QStringLiteral("reader-%1").arg(run++))));
        try {
            benchmark::DoNotOptimize(importer.mirrorOf(g_book, kPassword));
        } catch (const vd::db::DbError &e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
    }
}

void BM_MdbToolsPipeline(benchmark::State &state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
        state.SkipWithError("mdbtools' programs are missing (the set-up installs them)");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        const QString out = path(QStringLiteral("pipeline-%1.sqlite").arg(run++));
        const QString script = QStringLiteral(
            "set -e; mdb-schema \"$1\" sqlite | sqlite3 \"$2\"; "
            "{ echo 'BEGIN;'; for t in $(mdb-tables -1 \"$1\"); do mdb-export -I sqlite \"$1\" "
            "\"$t\"; done; echo 'COMMIT;'; } | sqlite3 \"$2\"");
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), script, QStringLiteral("sh"), g_book, out});
        if (!sh.waitForFinished(300000) || sh.exitCode() != 0) {
            state.SkipWithError("the mdbtools pipeline failed");
            return;
        }
    }
}

// Opening the book database on a second start: the Access file's mirror from the cache,
// against an SQLite book database opened directly.
void BM_CachedMirrorOpen(benchmark::State &state)
{
    vd::db::access::JetMirrorImporter importer(
        {}, vd::db::access::MirrorCache(QStringLiteral("access"), path(QStringLiteral("cached"))));
    importer.mirrorOf(g_book, kPassword);
    for (auto _ : state) {
        const vd::db::Database db = vd::db::openBookDatabase(g_book, kPassword, &importer);
        if (!importer.lastWasCached()) {
            state.SkipWithError("the mirror was rebuilt");
            return;
        }
        benchmark::DoNotOptimize(db.isOpen());
    }
}

void BM_SqliteBookOpen(benchmark::State &state)
{
    vd::db::access::JetMirrorImporter importer(
        {}, vd::db::access::MirrorCache(QStringLiteral("access"), path(QStringLiteral("cached"))));
    const QString mirror = importer.mirrorOf(g_book, kPassword);
    const QString plain = path(QStringLiteral("plain.vdb"));
    QFile::remove(plain);
    QFile::copy(mirror, plain);
    for (auto _ : state) {
        const vd::db::Database db = vd::db::openBookDatabase(plain, QString());
        benchmark::DoNotOptimize(db.isOpen());
    }
}

// Both imports must hold the same rows: the count of every table of the pipeline's
// output against the reader's mirror. Empty when they agree, else what differs;
// `pipelineFewer` tells whether the pipeline only ever holds fewer rows (it did less).
QString rowCountsDiffer(const QString &mirror, const QString &pipeline, bool *pipelineFewer)
{
    *pipelineFewer = false;
    if (!QFileInfo::exists(pipeline))
        return QStringLiteral("the pipeline wrote nothing");
    const auto ours = vd::db::Database::open(mirror, vd::db::Database::Mode::ReadOnly);
    const auto theirs = vd::db::Database::open(pipeline, vd::db::Database::Mode::ReadOnly);
    vd::db::Statement tables = theirs.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                       "'sqlite%' AND name NOT LIKE 'MSys%'"));
    int compared = 0;
    QStringList differences;
    bool fewer = true;
    while (tables.next()) {
        const QString name = tables.rawText(0);
        if (!ours.hasTable(name))
            return QStringLiteral("the mirror lacks %1").arg(name);
        const QString count = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name);
        vd::db::Statement a = ours.prepare(count), b = theirs.prepare(count);
        a.next();
        b.next();
        if (a.integer(0) != b.integer(0)) {
            differences << QStringLiteral("%1: %2 rows in the mirror, %3 from the pipeline")
                               .arg(name)
                               .arg(a.integer(0))
                               .arg(b.integer(0));
            fewer = fewer && b.integer(0) < a.integer(0);
        }
        ++compared;
    }
    if (!compared)
        return QStringLiteral("the pipeline wrote no table");
    *pipelineFewer = !differences.isEmpty() && fewer;
    return differences.join(QStringLiteral("; "));
}

// Keeps each benchmark's median real time in milliseconds.
class Collector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            const double seconds =
                r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond   ? 1e-3
                                           : r.time_unit == benchmark::kMicrosecond ? 1e-6
                                           : r.time_unit == benchmark::kNanosecond  ? 1e-9
                                                                                    : 1.0);
            const std::string name = r.benchmark_name();
            if (r.aggregate_name.empty() || r.aggregate_name == "median")
                ms[name.substr(0, name.find('/'))] = seconds * 1000.0;
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    if (!prepareBook()) {
        std::fprintf(stderr, "cannot unpack the 30,000-node fixture (xz)\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_ReaderImport", BM_ReaderImport)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_MdbToolsPipeline", BM_MdbToolsPipeline)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_CachedMirrorOpen", BM_CachedMirrorOpen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_SqliteBookOpen", BM_SqliteBookOpen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto value = [&](const char *name) {
        const auto it = collector.ms.find(name);
        return it == collector.ms.end() ? -1.0 : it->second;
    };
    const double reader = value("BM_ReaderImport");
    const double pipeline = value("BM_MdbToolsPipeline");
    const double cached = value("BM_CachedMirrorOpen");
    const double plain = value("BM_SqliteBookOpen");
    std::printf("\nAccess book database, 30,000 nodes (%lld bytes)\n",
                static_cast<long long>(QFileInfo(g_book).size()));
    std::printf("  baseline: the mdbtools pipeline above (the reader's import also builds the "
                "book database's indexes; the pipeline builds none)\n");
    QString differs;
    bool pipelineFewer = false;
    if (reader > 0 && pipeline > 0) {
        vd::db::access::JetMirrorImporter importer(
            {},
            vd::db::access::MirrorCache(QStringLiteral("access"), path(QStringLiteral("check"))));
        differs = rowCountsDiffer(importer.mirrorOf(g_book, kPassword),
                                  path(QStringLiteral("pipeline-0.sqlite")), &pipelineFewer);
        if (!differs.isEmpty())
            std::printf("  the two imports differ: %s\n", qPrintable(differs));
    }
    if (reader > 0 && pipeline > 0 && (differs.isEmpty() || pipelineFewer))
        std::printf("  reader's import %.0f ms, mdbtools pipeline in one transaction %.0f ms: "
                    "%.1fx faster%s (goal: at least 3x)\n",
                    reader, pipeline, pipeline / reader,
                    differs.isEmpty() ? ", the same rows in every table"
                                      : "; the pipeline dropped rows, so at least that");
    else if (reader > 0 && pipeline > 0)
        std::printf("  no ratio: the reader's mirror lacks rows the pipeline has\n");
    if (cached > 0 && plain > 0)
        std::printf("  second start, mirror cached: %.2f ms to open against %.2f ms for an SQLite "
                    "book database: %.2f ms added (goal: under 20 ms)\n",
                    cached, plain, cached - plain);
    return 0;
}
