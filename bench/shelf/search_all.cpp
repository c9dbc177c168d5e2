// Searching every library at once, as the shelf's search box does: ten generated libraries
// of 10,000 pages each (by default), their search indexes built beforehand, searched for
// several words in the four modes with one worker per library. Reports the time from the
// start to the first library's rows (what the user waits for) and to the last, median of
// the runs, with the search indexes and, for comparison, without them. The libraries are
// generated on the first run and kept in the build folder.
//
//   bench_shelf_search_all [--libraries N] [--pages P] [--runs R]

#include "BenchSupport.h"
#include "SearchLibrary.h"
#include "reader/search/SearchIndex.h"
#include "reader/shelf/CrossSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>

using namespace vd::reader::shelf;

namespace {

struct Timing
{
    double firstMs = 0;
    double lastMs = 0;
    size_t rows = 0;
};

Timing searchOnce(const std::vector<SearchTarget> &targets, const CrossSearchOptions &options)
{
    CrossSearch search;
    QEventLoop loop;
    QElapsedTimer clock;
    Timing timing;
    bool first = true;
    QObject::connect(&search, &CrossSearch::libraryDone, &loop, [&](const LibraryResults &r) {
        if (first) {
            timing.firstMs = double(clock.nsecsElapsed()) / 1e6;
            first = false;
        }
        if (!r.error.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(r.library), qPrintable(r.error));
        timing.rows += r.rows.size();
    });
    QObject::connect(&search, &CrossSearch::finished, &loop, &QEventLoop::quit);
    clock.start();
    search.start(targets, options);
    loop.exec();
    timing.lastMs = double(clock.nsecsElapsed()) / 1e6;
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int libraries = 10;
    int pages = 10000;
    int runs = 5;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--libraries"))
            libraries = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--pages"))
            pages = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--runs"))
            runs = args.at(++i).toInt();
    }
    const QString root =
        QStringLiteral(VD_BINARY_DIR "/bench-data/shelf-%1x%2").arg(libraries).arg(pages);
    std::vector<SearchTarget> targets;
    QElapsedTimer setup;
    setup.start();
    for (int i = 0; i < libraries; ++i) {
        const QString folder = QStringLiteral("%1/lib%2").arg(root).arg(i);
        if (!QFileInfo::exists(folder + QStringLiteral("/VellaDex.vdb"))) {
            vd::tools::SearchLibraryParams params;
            params.books = qMax(1, pages / 250);
            params.pagesPerBook = pages / params.books;
            params.wordsPerText = 300;
            params.termsPerPage = 20;
            params.vocabulary = 20000;
            params.seed = 700 + quint32(i);
            vd::tools::writeSearchLibrary(folder, params);
            QDir().mkpath(folder + QStringLiteral("/Template"));
        }
        vd::reader::search::ensureSearchIndex(folder + QStringLiteral("/VellaDex.vdb"),
                                              vd::reader::search::defaultIndexFolder());
        targets.push_back({folder, QStringLiteral("lib%1").arg(i)});
    }
    std::printf("%d libraries of %d pages ready in %.1f s (%s)\n", libraries, pages,
                double(setup.elapsed()) / 1000.0, qPrintable(root));

    // Three words every library holds on most pages, and one no library holds (what opening
    // the libraries and asking costs without rows to read).
    const QStringList words = vd::tools::searchLibrarySampleWords().mid(0, 3)
                              << QStringLiteral("zqzqzq");
    const struct
    {
        const char *name;
        vd::reader::search::SearchMode mode;
    } modes[] = {{"root", vd::reader::search::SearchMode::Root},
                 {"prefix", vd::reader::search::SearchMode::Prefix},
                 {"suffix", vd::reader::search::SearchMode::Suffix},
                 {"exact", vd::reader::search::SearchMode::Exact}};
    std::printf("%-8s %-7s %-10s %12s %12s %10s\n", "mode", "word", "index", "first ms", "last ms",
                "rows");
    for (const auto &mode : modes) {
        for (qsizetype w = 0; w < words.size(); ++w) {
            for (const auto index :
                 {CrossSearchOptions::Index::Existing, CrossSearchOptions::Index::None}) {
                CrossSearchOptions options;
                options.text = words.at(w);
                options.mode = mode.mode;
                options.index = index;
                std::vector<double> first, last;
                size_t rows = 0;
                for (int r = 0; r < runs; ++r) {
                    const Timing t = searchOnce(targets, options);
                    first.push_back(t.firstMs);
                    last.push_back(t.lastMs);
                    rows = t.rows;
                }
                std::printf("%-8s w%-6lld %-10s %12.1f %12.1f %10zu\n", mode.name,
                            static_cast<long long>(w),
                            index == CrossSearchOptions::Index::Existing ? "index" : "plain",
                            vd::bench::median(first), vd::bench::median(last), rows);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
