// A click in the content tree until the node's page is shown: the tree's selection
// change records the node and runs the page display of the main window, which reads
// the node's advanced settings and its texts (or its book details) from the book
// database, composes the page and puts it into the panes, which are then painted.
//
// Baselines, both reported:
// - the floor: on the same indexed library, only the statements a click needs, as the
//   reader's design gives them (the node's presentation settings, then its texts or its
//   book details), each made from its text with the node's code written into it and run
//   to its last column, the way a program without prepared lookups runs them. A click
//   can cost no less than these; the ratio says what the tree, the page composition and
//   the painting add.
// - the same clicks on the same library written without its indexes, as another tool may
//   write it (every lookup then reads the whole table). Both sides must show the same
//   page for every click, or the comparison is not made.
//
//   bench_click [--nodes N[,N...]] [--clicks N]
//
// The default sizes are 300,001 nodes (codes spread over 0..2,000,000) and 2,000,001
// nodes (every code from 0 to 2,000,000).

#include "BenchSupport.h"
#include "SyntheticLibrary.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace vd::reader;

namespace {

// The main window over one book database, its tree built from the database and its
// selection wired to the page display, shown offscreen at a usual size.
struct Reader
{
    QTemporaryDir dir;
    std::unique_ptr<TfrmTree> window;
    std::unique_ptr<TreeNavigator> navigator;
    std::unique_ptr<NavigatorPageTree> tree;
    PageDisplay *page = nullptr;

    explicit Reader(const QString &library)
    {
        window = std::make_unique<TfrmTree>(QStringList{}, dir.path());
        window->state().ADOConnection1 =
            vd::db::Database::open(library, vd::db::Database::Mode::ReadOnly);
        std::array<QString, 8> font;
        font[1] = QStringLiteral("Tahoma");
        window->state().Fonts.rows.push_back(font);
        AppRecord &a = window->state().AppRec;
        a.TreeParentShow = 1;
        a.Dsc = {0, 14, 0, 0};
        a.DscTitle = {0, 18, 1, 0x00800000};
        a.DscNumer = {0, 12, 0, 0x000000FF};
        a.SubDsc = {0, 11, 0, 0x00404040};
        a.DscBackColor = 0x00FFFFFF;

        navigator =
            std::make_unique<TreeNavigator>(*window->sidePanel().MainTree, window->state().AppRec);
        navigator->SetinitImageListIconTree(window->state().ADOConnection1);
        navigator->FillTreeFromDataBase(window->state().ADOConnection1, 1);
        tree = std::make_unique<NavigatorPageTree>(*navigator);
        page = new PageDisplay(*window);
        page->setTree(tree.get());
        page->SetinitPageFonts();
        navigator->setPageLoader([this](const QString &title, const QString &code, bool play) {
            page->Load_Dsc_And_SubDsc(title, code, play);
        });
        window->resize(1200, 800);
        window->show();
        QCoreApplication::processEvents();
    }

    // One click: the milliseconds until the page is painted; what the pane shows.
    double click(qint64 cod, QString *shown, double *paintMs)
    {
        const TLumoTreeNode node = navigator->GetNodeOfCod(QString::number(cod));
        QElapsedTimer clock;
        clock.start();
        if (!navigator->Select(node))
            return -1;
        const qint64 selected = clock.nsecsElapsed();
        window->pageArea().RichDsc->viewport()->repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        *paintMs = double(clock.nsecsElapsed() - selected) / 1e6;
        *shown = page->CurrentCod + QLatin1Char('|') + window->pageArea().RichDsc->toPlainText();
        return ms;
    }
};

// The statements of one click, made from their text and read to the end: the floor.
double statementsOnly(const vd::db::Database &book, qint64 cod, int type)
{
    const QString code = QStringLiteral("'%1'").arg(cod, 10, 10, QLatin1Char('0'));
    QElapsedTimer clock;
    clock.start();
    qsizetype sink = 0;
    auto run = [&](const QString &sql) {
        vd::db::Statement s = book.prepare(sql + code);
        while (s.next())
            for (int c = 0; c < s.columnCount(); ++c)
                sink += s.text(c).size();
    };
    run(QStringLiteral("SELECT SoundPath,AutoPlay,RepeatPlay,SmallStretch,BigStretch,PanelColor,"
                       "TimeAutoMoveTime,AutoMoveTime,AutoMoveMedia FROM BookTreeAdvanced "
                       "WHERE Cod="));
    if (type == 1)
        run(QStringLiteral("SELECT Cod,LevelId,Nam,Moalef,Type,Lang,Nasher,BookLevel,NashrYear,"
                           "Chap,ChapCity,NumJeld,NumPage FROM BookTreeBookName WHERE Cod="));
    else
        run(QStringLiteral("SELECT Dsc,SubDsc AS SubDsc FROM BookTree WHERE Cod="));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return sink >= 0 ? ms : -1;
}

struct Result
{
    double median = 0, worst = 0, paint = 0;
    QStringList shown;
};

Result clickAll(const QString &library, const std::vector<qint64> &warmUp,
                const std::vector<qint64> &codes)
{
    Reader reader(library);
    // The reader shows its home page at start-up: fonts and panes are ready by the first
    // click. A few clicks outside the measured ones stand for that.
    for (const qint64 cod : warmUp) {
        QString shown;
        double paint = 0;
        reader.click(cod, &shown, &paint);
    }
    Result r;
    std::vector<double> times, paints;
    for (const qint64 cod : codes) {
        QString shown;
        double paint = 0;
        const double ms = reader.click(cod, &shown, &paint);
        paints.push_back(paint);
        if (ms < 0) {
            std::fprintf(stderr, "node %lld could not be selected\n", static_cast<long long>(cod));
            return {};
        }
        times.push_back(ms);
        r.shown << shown;
    }
    r.median = vd::bench::median(times);
    r.paint = vd::bench::median(paints);
    r.worst = *std::max_element(times.begin(), times.end());
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELLADEX_MESSAGES", "stderr");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    const QStringList sizes =
        option(QStringLiteral("--nodes"), QStringLiteral("300001,2000001")).split(QLatin1Char(','));
    const int clicks =
        std::max(2, option(QStringLiteral("--clicks"), QStringLiteral("200")).toInt());

    std::printf("click on a tree node until its page is painted (%d clicks on pages and books "
                "spread over the tree)\n",
                clicks);
    std::printf("baselines: the statements of each click alone on the same indexed library "
                "(the floor), and the same clicks on the library without its indexes, checked "
                "to show the same pages\n");
    std::printf("%10s %14s %10s %10s %9s %11s %9s %13s %12s %8s\n", "nodes", "highest code",
                "median ms", "worst ms", "paint ms", "floor med", "/ floor", "no-index med",
                "no-index max", "ratio");
    int failures = 0;
    for (const QString &size : sizes) {
        const int count = size.toInt();
        if (count < 2)
            continue;
        QTemporaryDir dir;
        const auto nodes = vd::tools::makeSyntheticTree(count);
        const QString plain = dir.filePath(QStringLiteral("plain.vdb"));
        const QString indexed = dir.filePath(QStringLiteral("indexed.vdb"));
        vd::tools::writeBookDatabase(plain, nodes, 1, false);
        if (!QFile::copy(plain, indexed)) {
            std::fprintf(stderr, "cannot copy the library\n");
            return 1;
        }
        {
            const auto db = vd::db::Database::open(indexed, vd::db::Database::Mode::ReadWrite);
            vd::db::createBookIndexes(db);
        }
        // Pages and books, from anywhere in the tree, in an order of their own.
        std::vector<qint64> codes;
        std::vector<int> types;
        QRandomGenerator random(20261221);
        while (int(codes.size()) < clicks) {
            const auto &n = nodes[size_t(random.bounded(qint64(nodes.size())))];
            if ((n.type == 2 || n.type == 1) && n.cod != nodes[1].cod && n.cod != nodes[3].cod &&
                (codes.empty() || codes.back() != n.cod)) {
                codes.push_back(n.cod);
                types.push_back(n.type);
            }
        }
        // A book and a page of the first book, which the measured clicks leave out.
        const std::vector<qint64> warmUp{nodes[1].cod, nodes[3].cod};
        const Result with = clickAll(indexed, warmUp, codes);
        const Result without = clickAll(plain, warmUp, codes);
        if (with.shown.isEmpty() || with.shown != without.shown) {
            std::printf("%10d the two libraries did not show the same pages\n", count);
            ++failures;
            continue;
        }
        std::vector<double> floor;
        {
            const auto db = vd::db::Database::open(indexed, vd::db::Database::Mode::ReadOnly);
            for (size_t i = 0; i < codes.size(); ++i)
                floor.push_back(statementsOnly(db, codes[i], types[i]));
        }
        const double floorMedian = vd::bench::median(floor);
        std::printf("%10d %14lld %10.2f %10.2f %9.2f %11.3f %8.1fx %13.2f %12.2f %7.1fx\n", count,
                    static_cast<long long>(nodes.back().cod), with.median, with.worst, with.paint,
                    floorMedian, with.median / floorMedian, without.median, without.worst,
                    without.median / with.median);
        std::fflush(stdout);
    }
    std::printf("goal: a click under 10 ms at 2 million codes\n");
    return failures ? 1 : 0;
}
