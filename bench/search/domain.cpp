// The domain tree at full size: the search tab's check-box tree of a 300,001-node tree
// file, built the first time domain limiting is switched on, beside the content tree
// built from the same file; then the whole tree ticked from its root and turned into the
// ranges a search sends. Both trees are views over the same flat node arrays, so the
// domain tree must take no longer than the content tree.
//
//   bench_search_domain [--nodes N] [--runs R]

#include "SyntheticLibrary.h"
#include "controls/tree/TLumoTreeView.h"
#include "reader/core/AppRecord.h"
#include "reader/core/tree/EventPump.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/search/SearchScope.h"
#include "reader/search/windows/DomainTree.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double contentTreeMs(const QString &file)
{
    vd::controls::TLumoTreeView view;
    view.resize(400, 800);
    view.show();
    vd::reader::AppRecord settings;
    settings.TreeParentShow = 1;
    vd::reader::TreeNavigator navigator(view, settings);
    QElapsedTimer clock;
    clock.start();
    navigator.XML2Tree(file);
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

struct DomainRun
{
    double buildMs = 0;
    double tickMs = 0;
    int nodes = 0;
    size_t ranges = 0;
};

DomainRun domainTree(const QString &file)
{
    vd::controls::TCheckBoxTreeView view;
    view.resize(400, 800);
    view.show();
    vd::reader::search::DomainTreeController domain(view);
    DomainRun run;
    QElapsedTimer clock;
    clock.start();
    // As the search tab builds it: pumping events while it reads the file.
    vd::reader::EventPump pump;
    const QString error = domain.build(file, &pump);
    QCoreApplication::processEvents();
    run.buildMs = double(clock.nsecsElapsed()) / 1e6;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "domain tree: %s\n", qPrintable(error));
        return run;
    }
    run.nodes = view.Items().count();
    // The root ticked, and what a search then reads from the tree.
    clock.restart();
    domain.SetCheckedForInheritSelected(view.Items().nodeAt(0), true);
    QCoreApplication::processEvents();
    run.ranges = vd::reader::search::mergeCodeRanges(domain.checkedCodes()).size();
    run.tickMs = double(clock.nsecsElapsed()) / 1e6;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString &name, int fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
    };
    const int count = option(QStringLiteral("--nodes"), 300001);
    const int runs = qMax(1, option(QStringLiteral("--runs"), 5));

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("1.XML"));
    const auto nodes = vd::tools::makeSyntheticTree(count);
    vd::tools::writeTreeFile(file, nodes, 1);
    std::printf("tree file of %d nodes, %.1f MB; %d runs each, alternating\n", count,
                double(QFileInfo(file).size()) / 1048576.0, runs);

    std::vector<double> content, domain, tick;
    DomainRun last;
    for (int i = 0; i < runs; ++i) {
        content.push_back(contentTreeMs(file));
        last = domainTree(file);
        domain.push_back(last.buildMs);
        tick.push_back(last.tickMs);
    }
    const double contentMs = vd::bench::median(content);
    const double domainMs = vd::bench::median(domain);
    std::printf("content tree (XML2Tree)          %9.1f ms\n", contentMs);
    std::printf("domain tree (XML2DomainTree)     %9.1f ms  (%.2f of the content tree)\n", domainMs,
                domainMs / qMax(contentMs, 0.001));
    std::printf("tick the root, codes and ranges  %9.1f ms  (%d nodes, %zu ranges)\n",
                vd::bench::median(tick), last.nodes, last.ranges);
    return last.nodes == count ? 0 : 1;
}
