// Searches on a large generated library (100,000 pages of about 5 KB of text, 10 million
// Shakhes rows by default): every mode of both engines through the search index and
// through the plain statement, on the same data in the same run, with the ratio between
// them; and the index's build time and size. The library is generated on the first run
// and kept in the build folder.
//
//   bench_search [--pages N] [--terms-per-page M] [--library folder] [--reuse-index]
//                [--folding | --tool] [--runs R] [benchmark flags]
//
// --reuse-index keeps an index that is still good instead of timing a new build.
// --folding compares, without an index, the plain statements the reader runs (folding
// the page text only where that can change the answer) with the book's own LIKE
// statements (no folding at all) and with the statements that fold every row, for every
// mode of both engines and words with and without the folded letters: R alternated runs
// of each (default 3), medians and ratios; nothing else runs.
// --tool times the vd_search program as a user starts it, with an empty cache folder,
// to its answer: as it is (the plain statements at once) against --build-index (the
// index built first, as it used to answer); R alternated runs, medians.

#include "BenchSupport.h"
#include "SearchLibrary.h"
#include "platform/db/Sqlite.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"
#include "reader/search/SearchStatements.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace vd::reader::search;

namespace {

struct Setup
{
    int pages = 100000;
    int termsPerPage = 100;
    QString library;
    bool reuseIndex = false;
    bool folding = false;
    bool tool = false;
    int runs = 3;
};

Setup parse(int &argc, char **argv)
{
    Setup s;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--pages" && i + 1 < argc)
            s.pages = QByteArray(argv[++i]).toInt();
        else if (a == "--terms-per-page" && i + 1 < argc)
            s.termsPerPage = QByteArray(argv[++i]).toInt();
        else if (a == "--reuse-index")
            s.reuseIndex = true;
        else if (a == "--folding")
            s.folding = true;
        else if (a == "--tool")
            s.tool = true;
        else if (a == "--runs" && i + 1 < argc)
            s.runs = qMax(1, QByteArray(argv[++i]).toInt());
        else if (a == "--library" && i + 1 < argc)
            s.library = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    for (size_t i = 0; i < rest.size(); ++i)
        argv[i] = rest[i];
    argc = int(rest.size());
    if (s.library.isEmpty())
        s.library = QStringLiteral(VD_BINARY_DIR "/bench-data/search-%1-%2")
                        .arg(s.pages)
                        .arg(s.termsPerPage);
    return s;
}

vd::tools::SearchLibraryParams paramsFor(const Setup &s)
{
    vd::tools::SearchLibraryParams p;
    p.books = qMax(1, s.pages / 250);
    p.pagesPerBook = s.pages / p.books;
    p.wordsPerText = 700; // about 5 KB of mixed Persian and Latin text a page
    p.termsPerPage = s.termsPerPage;
    p.vocabulary = 60000;
    p.seed = 2026;
    return p;
}

// A word found on a few hundred to a few thousand pages: a realistic search.
QString pickWord(const vd::db::Database &index)
{
    vd::db::Statement s = index.prepare(QStringLiteral(
        "SELECT w.Name FROM vdidx.ShakhesWord AS w JOIN vdidx.ShakhesPosting AS p USING (WordId)"
        " WHERE length(w.Name) >= 5 AND w.Name NOT GLOB '*[^a-z]*' GROUP BY w.WordId"
        " HAVING count(*) BETWEEN 300 AND 1500 ORDER BY w.WordId LIMIT 1"));
    return s.next() ? s.value(0).toString() : QStringLiteral("notebook");
}

struct Case
{
    SearchEngine engine;
    SearchMode mode;
    const char *name;
};

// The plain statements against the book's own and against folding every row, alternated
// run by run so that the machine's load falls on all three alike.
int compareFolding(const QString &book, const Setup &setup)
{
    const vd::db::Database db = openSearchConnection(book, QString());
    // Words of the generated library: one with kaf (folded letters) found on almost every
    // page, a rarer one with yeh or kaf (the usual search), one without, and a Latin one
    // without k and s (which the Kelvin sign and the long s fold to).
    QString rare = QStringLiteral("کیف");
    {
        vd::db::Statement pick = db.prepare(QStringLiteral(
            "SELECT Name FROM Shakhes WHERE rowid % 50 = 0 AND length(Name) >= 4"
            " AND (Name LIKE '%ک%' OR Name LIKE '%ی%') AND Name NOT GLOB '*[a-zA-Z]*'"
            " GROUP BY Name HAVING count(*) BETWEEN 3 AND 30 LIMIT 1"));
        if (pick.next())
            rare = pick.value(0).toString();
    }
    const QString words[] = {QStringLiteral("کتاب"), rare, QStringLiteral("دار"),
                             QStringLiteral("ab")};
    const std::pair<SearchEngine, const char *> engines[] = {{SearchEngine::IndexTerms, "index"},
                                                             {SearchEngine::FullText, "text"}};
    const std::pair<SearchMode, const char *> modes[] = {{SearchMode::Root, "root"},
                                                         {SearchMode::Prefix, "prefix"},
                                                         {SearchMode::Suffix, "suffix"},
                                                         {SearchMode::Exact, "exact"}};
    const Folding variants[] = {Folding::None, Folding::WhenNeeded, Folding::Always};
    std::printf("plain statements, %d alternated runs each, medians in ms\n", setup.runs);
    std::printf("%-22s %8s %10s %10s %10s %9s %9s\n", "search", "rows", "book's", "reader",
                "fold all", "reader/b", "fold/b");
    std::vector<double> ratios;
    for (const auto &[engine, engineName] : engines)
        for (const auto &[mode, modeName] : modes)
            for (const QString &word : words) {
                const SearchOptions options{word, mode, {true, true, true}, 99};
                std::vector<double> ms[3];
                qint64 rows[3] = {0, 0, 0};
                for (int run = 0; run < setup.runs; ++run)
                    for (int v = 0; v < 3; ++v) {
                        const SearchPlan plan =
                            buildSearch(engine, options, {}, false, variants[v]);
                        QElapsedTimer t;
                        t.start();
                        rows[v] = qint64(runPlan(db, plan).size());
                        ms[v].push_back(double(t.nsecsElapsed()) / 1e6);
                    }
                const double m[3] = {vd::bench::median(ms[0]), vd::bench::median(ms[1]),
                                     vd::bench::median(ms[2])};
                ratios.push_back(m[1] / m[0]);
                const QString name =
                    QStringLiteral("%1/%2/%3")
                        .arg(QLatin1String(engineName), QLatin1String(modeName), word);
                std::printf("%-22s %8lld %10.1f %10.1f %10.1f %8.2fx %8.2fx%s\n",
                            name.toUtf8().constData(), static_cast<long long>(rows[1]), m[0], m[1],
                            m[2], m[1] / m[0], m[2] / m[0],
                            rows[1] == rows[2] ? "" : "  ROWS DIFFER FROM FOLDING EVERY ROW");
                std::fflush(stdout);
            }
    std::printf("reader/book's: median %.2fx, largest %.2fx\n", vd::bench::median(ratios),
                *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}

// vd_search to its answer with no index in its cache, as it is and building one first.
int compareTool(const Setup &setup)
{
    const QString program = QStringLiteral(VD_BINARY_DIR "/bin/vd_search");
    const QStringList arguments{
        setup.library,           QStringLiteral("کتاب"),   QStringLiteral("--kinds"),
        QStringLiteral("1,2,3"), QStringLiteral("--lang"), QStringLiteral("99")};
    std::vector<double> ms[2];
    qint64 lines[2] = {0, 0};
    for (int run = 0; run < setup.runs; ++run)
        for (int v = 0; v < 2; ++v) {
            QTemporaryDir cache;
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
            process.setProcessEnvironment(env);
            QElapsedTimer t;
            t.start();
            process.start(program, v == 0
                                       ? arguments
                                       : arguments + QStringList{QStringLiteral("--build-index")});
            if (!process.waitForFinished(-1) || process.exitCode() != 0) {
                std::fprintf(stderr, "vd_search failed: %s\n",
                             process.readAllStandardError().constData());
                return 1;
            }
            ms[v].push_back(double(t.nsecsElapsed()) / 1e6);
            lines[v] = process.readAllStandardOutput().count('\n');
        }
    const double now = vd::bench::median(ms[0]), built = vd::bench::median(ms[1]);
    std::printf("vd_search with an empty cache, %d alternated runs, medians\n", setup.runs);
    std::printf("%-34s %8lld rows %10.0f ms\n", "answering at once (plain)",
                static_cast<long long>(lines[0]), now);
    std::printf("%-34s %8lld rows %10.0f ms\n", "building the index first",
                static_cast<long long>(lines[1]), built);
    std::printf("ratio %.1fx%s\n", built / now, lines[0] == lines[1] ? "" : "  ROWS DIFFER");
    return 0;
}

std::map<std::string, double> g_medianMs;
std::map<std::string, qint64> g_rows;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Setup setup = parse(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString book = setup.library + QStringLiteral("/VellaDex.vdb");
    if (!QFile::exists(book)) {
        std::printf("generating %d pages with %d terms each into %s\n", setup.pages,
                    setup.termsPerPage, qPrintable(setup.library));
        std::fflush(stdout);
        QElapsedTimer t;
        t.start();
        vd::tools::writeSearchLibrary(setup.library, paramsFor(setup));
        std::printf("generated in %.1f s\n", double(t.elapsed()) / 1000.0);
    }

    if (setup.folding)
        return compareFolding(book, setup);
    if (setup.tool)
        return compareTool(setup);

    const QString folder = setup.library + QStringLiteral("/cache");
    const QString indexPath = indexPathFor(folder, book);
    double buildSeconds = -1;
    if (!setup.reuseIndex || checkSearchIndex(indexPath, bookKeyOf(book)) != IndexState::Ready) {
        QFile::remove(indexPath);
        QElapsedTimer build;
        build.start();
        if (!buildSearchIndex(book, indexPath)) {
            std::fprintf(stderr, "index build cancelled\n");
            return 1;
        }
        buildSeconds = double(build.elapsed()) / 1000.0;
    }
    const double bookMb = double(QFileInfo(book).size()) / 1048576.0;
    const double indexMb = double(QFileInfo(indexPath).size()) / 1048576.0;

    const vd::db::Database plainDb = openSearchConnection(book, QString());
    const vd::db::Database indexedDb = openSearchConnection(book, indexPath);
    const QString word = pickWord(indexedDb);
    // Prefix and suffix modes look for the word's first and last three letters, which
    // begin and end other words: searches that find something in every mode.
    const QString prefix = word.left(3);
    const QString suffix = word.right(3);
    std::printf("book database %.0f MB; search word \"%s\" (prefix \"%s\", suffix \"%s\")\n",
                bookMb, qPrintable(word), qPrintable(prefix), qPrintable(suffix));

    const Case cases[] = {
        {SearchEngine::IndexTerms, SearchMode::Root, "index/root"},
        {SearchEngine::IndexTerms, SearchMode::Prefix, "index/prefix"},
        {SearchEngine::IndexTerms, SearchMode::Suffix, "index/suffix"},
        {SearchEngine::IndexTerms, SearchMode::Exact, "index/exact"},
        {SearchEngine::FullText, SearchMode::Root, "text/root"},
        {SearchEngine::FullText, SearchMode::Prefix, "text/prefix"},
        {SearchEngine::FullText, SearchMode::Suffix, "text/suffix"},
        {SearchEngine::FullText, SearchMode::Exact, "text/exact"},
    };
    for (const Case &c : cases) {
        const QString text = c.mode == SearchMode::Prefix   ? prefix
                             : c.mode == SearchMode::Suffix ? suffix
                                                            : word;
        const SearchOptions options{text, c.mode, {true, true, true}, 99};
        for (bool indexed : {true, false}) {
            const std::string name = std::string(c.name) + (indexed ? "/indexed" : "/plain");
            const SearchPlan plan = buildSearch(c.engine, options, {}, indexed);
            const vd::db::Database &db = indexed ? indexedDb : plainDb;
            auto *b = benchmark::RegisterBenchmark(
                name.c_str(), [&db, plan, name](benchmark::State &state) {
                    std::vector<double> ms;
                    qint64 rows = 0;
                    for (auto _ : state) {
                        QElapsedTimer t;
                        t.start();
                        rows = qint64(runPlan(db, plan).size());
                        ms.push_back(double(t.nsecsElapsed()) / 1e6);
                    }
                    state.counters["rows"] = double(rows);
                    g_medianMs[name] = vd::bench::median(ms);
                    g_rows[name] = rows;
                });
            b->Unit(benchmark::kMillisecond)->UseRealTime();
            // The plain statements scan the whole library: a few runs are enough.
            b->Iterations(indexed ? 10 : 2);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (buildSeconds >= 0)
        std::printf("\nsearch index: built in %.1f s, %.0f MB (book database %.0f MB)\n",
                    buildSeconds, indexMb, bookMb);
    else
        std::printf("\nsearch index: reused, %.0f MB (book database %.0f MB)\n", indexMb, bookMb);
    std::printf("%-14s %8s %12s %12s %8s\n", "search", "rows", "indexed ms", "plain ms", "ratio");
    for (const Case &c : cases) {
        const std::string in = std::string(c.name) + "/indexed";
        const std::string pl = std::string(c.name) + "/plain";
        if (!g_medianMs.count(in) || !g_medianMs.count(pl))
            continue;
        const bool same = g_rows[in] == g_rows[pl];
        std::printf("%-14s %8lld %12.1f %12.1f %7.0fx%s\n", c.name,
                    static_cast<long long>(g_rows[in]), g_medianMs[in], g_medianMs[pl],
                    g_medianMs[pl] / qMax(g_medianMs[in], 0.001),
                    same ? "" : "  ROW COUNTS DIFFER");
    }
    return 0;
}
