// The content tree at full size: a 300,001-node tree built from its tree file and from
// the book database by the reader's flat-array tree.
//
// Baseline: a QTreeWidget built from the same file through the same file reader, its
// items made detached and attached in bulk, holding the same values per node; the
// builds must hold the same number of nodes, or no ratio is printed. Each build runs in a process
// of its own, so that its peak memory is its own; the report gives the build time, the time to open
// the largest branch and scroll through it, and the peak resident memory above the process's start.
//
//   bench_tree [--nodes N] [--library folder]

#include "SyntheticLibrary.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "reader/core/AppRecord.h"
#include "reader/core/tree/TreeFile.h"
#include "reader/core/tree/TreeNavigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Resident and peak resident memory of this process in MB (Linux /proc).
double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The baseline built as a Qt programmer builds a large QTreeWidget: every item detached,
// its text and data set before it has a parent, each node's children added in one call
// when the node is complete, and the top-level items attached in one call at the end.
class WidgetTreeBuilder : public vd::reader::TreeFileVisitor
{
public:
    QString beginItem(const vd::reader::TreeFileItem &item) override
    {
        auto *node = new QTreeWidgetItem;
        node->setText(0, QString::fromUtf8(item.text));
        node->setData(0, Qt::UserRole, QString::fromUtf8(item.TagString).trimmed());
        node->setData(0, Qt::UserRole + 1, QString::fromUtf8(item.TagString2).trimmed());
        node->setData(0, Qt::UserRole + 2, item.TagInt64.toLongLong());
        node->setData(0, Qt::UserRole + 3, item.imageIndex.toInt());
        node->setData(0, Qt::UserRole + 4, item.stateIndex.toInt());
        node->setData(0, Qt::UserRole + 5, item.SelectedIndex.toInt());
        m_open.push_back({node, {}});
        return {};
    }
    void endItem() override
    {
        Open done = std::move(m_open.back());
        m_open.pop_back();
        done.item->addChildren(done.children);
        (m_open.empty() ? m_top : m_open.back().children).append(done.item);
    }
    void attachTo(QTreeWidget &tree) { tree.addTopLevelItems(std::exchange(m_top, {})); }

private:
    struct Open
    {
        QTreeWidgetItem *item;
        QList<QTreeWidgetItem *> children;
    };
    std::vector<Open> m_open;
    QList<QTreeWidgetItem *> m_top;
};

// Counts the nodes and the bytes of their titles: what any reader must deliver.
class CountingVisitor : public vd::reader::TreeFileVisitor
{
public:
    QString beginItem(const vd::reader::TreeFileItem &item) override
    {
        ++nodes;
        bytes += item.text.size() + item.TagString.size();
        return {};
    }
    void endItem() override {}
    int nodes = 0;
    qint64 bytes = 0;
};

// Opens the top node and its first child with the most children, then scrolls to the end.
double expandAndScroll(QTreeView &view)
{
    QElapsedTimer clock;
    clock.start();
    QAbstractItemModel *model = view.model();
    const QModelIndex top = model->index(0, 0);
    view.expand(top);
    for (int i = 0; i < qMin(model->rowCount(top), 50); ++i)
        view.expand(model->index(i, 0, top));
    QCoreApplication::processEvents();
    QScrollBar *bar = view.verticalScrollBar();
    for (int step = 0; step <= 20; ++step) {
        bar->setValue(bar->maximum() * step / 20);
        view.viewport()->repaint();
    }
    return clock.nsecsElapsed() / 1e6;
}

int runScenario(const QString &scenario, const QString &library)
{
    const double baseline = statusMb("VmRSS:");
    QElapsedTimer clock;
    double buildMs = 0, viewMs = 0;
    int nodes = 0;
    std::unique_ptr<QWidget> keep;
    try {
        if (scenario.startsWith(QLatin1String("parse"))) {
            const QString path = QDir(library).filePath(QStringLiteral("Data/1.XML"));
            CountingVisitor counter;
            clock.start();
            if (scenario == QLatin1String("parse-expat"))
                vd::reader::readTreeFileWithExpat(path, counter);
            else
                vd::reader::readTreeFile(path, counter);
            buildMs = clock.nsecsElapsed() / 1e6;
            nodes = counter.nodes;
        } else if (scenario == QLatin1String("file") || scenario == QLatin1String("database")) {
            auto *view = new vd::controls::TLumoTreeView;
            keep.reset(view);
            view->resize(400, 800);
            view->show();
            vd::reader::AppRecord settings;
            settings.TreeParentShow = 1;
            vd::reader::TreeNavigator navigator(*view, settings);
            clock.start();
            if (scenario == QLatin1String("file")) {
                navigator.XML2Tree(QDir(library).filePath(QStringLiteral("Data/1.XML")));
            } else {
                auto book =
                    vd::db::Database::open(QDir(library).filePath(QStringLiteral("VellaDex.vdb")),
                                           vd::db::Database::Mode::ReadOnly);
                navigator.SetinitImageListIconTree(book);
                navigator.FillTreeFromDataBase(book, 1);
            }
            QCoreApplication::processEvents();
            buildMs = clock.nsecsElapsed() / 1e6;
            nodes = view->Items().count();
            viewMs = expandAndScroll(*view);
        } else {
            auto *tree = new QTreeWidget;
            keep.reset(tree);
            tree->setHeaderHidden(true);
            tree->setUniformRowHeights(true);
            tree->setLayoutDirection(Qt::RightToLeft);
            tree->resize(400, 800);
            tree->show();
            clock.start();
            WidgetTreeBuilder builder;
            vd::reader::readTreeFile(QDir(library).filePath(QStringLiteral("Data/1.XML")), builder);
            builder.attachTo(*tree);
            QCoreApplication::processEvents();
            buildMs = clock.nsecsElapsed() / 1e6;
            std::function<int(QTreeWidgetItem *)> count = [&](QTreeWidgetItem *item) {
                int n = 1;
                for (int i = 0; i < item->childCount(); ++i)
                    n += count(item->child(i));
                return n;
            };
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                nodes += count(tree->topLevelItem(i));
            viewMs = expandAndScroll(*tree);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(scenario), e.what());
        return 1;
    }
    const double peak = statusMb("VmHWM:");
    std::printf("%s %d %.1f %.1f %.1f %.1f\n", qPrintable(scenario), nodes, buildMs, viewMs, peak,
                peak - baseline);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    auto option = [&](const QString &name, const QString &fallback) {
        const int at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    if (args.contains(QStringLiteral("--scenario")))
        return runScenario(option(QStringLiteral("--scenario"), {}),
                           option(QStringLiteral("--library"), {}));

    const int nodes = option(QStringLiteral("--nodes"), QStringLiteral("300001")).toInt();
    QTemporaryDir temporary;
    QString library = option(QStringLiteral("--library"), {});
    if (library.isEmpty()) {
        library = temporary.path();
        QDir(library).mkpath(QStringLiteral("Data"));
        const auto tree = vd::tools::makeSyntheticTree(nodes);
        vd::tools::writeTreeFile(QDir(library).filePath(QStringLiteral("Data/1.XML")), tree, 1);
        vd::tools::writeBookDatabase(QDir(library).filePath(QStringLiteral("VellaDex.vdb")), tree,
                                     1);
    }
    std::printf("Content tree of %d nodes (tree file %.1f MB)\n", nodes,
                QFileInfo(QDir(library).filePath(QStringLiteral("Data/1.XML"))).size() / 1048576.0);
    std::printf("%-34s %8s %10s %14s %10s %12s\n", "build", "nodes", "build ms", "open+scroll ms",
                "peak MB", "above start");
    struct Row
    {
        const char *scenario;
        const char *label;
    };
    const Row rows[] = {{"parse", "tree file reader alone"},
                        {"parse-expat", "expat alone (the general parser)"},
                        {"file", "reader: from the tree file"},
                        {"database", "reader: from the book database"},
                        {"widget", "QTreeWidget from the tree file"}};
    double fileMs = 0, widgetMs = 0, fileMb = 0, widgetMb = 0;
    QByteArray fileNodes, widgetNodes;
    for (const Row &row : rows) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--scenario"), QString::fromLatin1(row.scenario),
                     QStringLiteral("--library"), library});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::printf("%-34s failed\n", row.label);
            continue;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() < 6)
            continue;
        std::printf("%-34s %8s %10s %14s %10s %12s\n", row.label, f[1].constData(),
                    f[2].constData(), f[3].constData(), f[4].constData(), f[5].constData());
        if (qstrcmp(row.scenario, "file") == 0) {
            fileMs = f[2].toDouble();
            fileMb = f[5].toDouble();
            fileNodes = f[1];
        } else if (qstrcmp(row.scenario, "widget") == 0) {
            widgetMs = f[2].toDouble();
            widgetMb = f[5].toDouble();
            widgetNodes = f[1];
        }
    }
    if (fileNodes != widgetNodes)
        std::printf("the reader and QTreeWidget hold different trees (%s and %s nodes): no "
                    "ratio\n",
                    fileNodes.constData(), widgetNodes.constData());
    else if (fileMs > 0 && widgetMs > 0)
        std::printf("QTreeWidget / reader (from the file): %.1fx the time, %.1fx the memory\n",
                    widgetMs / fileMs, fileMb > 0 ? widgetMb / fileMb : 0.0);
    std::printf("targets: the tree file under 300 ms and under 100 MB; the database build "
                "under 1000 ms\n");
    return 0;
}
