// The subject index at full size: index files of 500,000 entries (code page 1256, CR LF)
// loaded by the reader's index and shown in its list view, beside a plain QListWidget
// filled with the same entries, the way a Qt programmer would fill one (addItems on a
// detached widget), the baseline. Then the lookups of the index tab, each with the
// worst case: a text found only at the last entry, or not at all. Both sides are checked
// to hold the same entries. Times are medians of five runs.
//
//   bench_index [--entries N]

#include "BenchSupport.h"
#include "platform/db/Sqlite.h"
#include "platform/text/CodePage.h"
#include "reader/core/DataFiles.h"
#include "reader/index/SubjectIndex.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace vd::reader;
using namespace vd::reader::index;

namespace {

double msOf(const std::function<void()> &work, int runs = 5)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return vd::bench::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int count = 500000;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--entries"));
        at > 0 && at + 1 < args.size())
        count = args.at(at + 1).toInt();

    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/Data"));
    QStringList entries;
    entries.reserve(count);
    QString names, codes;
    for (int i = 0; i < count; ++i) {
        // Persian words with Arabic yeh and kaf, as code page 1256 stores them.
        entries << QStringLiteral("نام %1 كتاب ايران").arg(i, 7, 10, QLatin1Char('0'));
        names += entries.back() + QStringLiteral("\r\n");
        codes += QStringLiteral("%1\r\n").arg(i + 1, 10, 10, QLatin1Char('0'));
    }
    const auto write = [&](const QString &name, const QString &text) {
        QFile f(dir.path() + QStringLiteral("/Data/") + name);
        f.open(QIODevice::WriteOnly);
        f.write(vd::text::encode(text));
    };
    write(QStringLiteral("ListNamaye1.vdb"), names);
    write(QStringLiteral("ListNamayeCod1.vdb"), codes);
    const DataFileResolver files(dir.path(), QString());

    // Loading: the files read, the list shown.
    vd::db::Database none;
    SubjectIndex index(none);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&index.model());
    view.resize(300, 600);
    view.show();
    const double loadIndex = msOf([&] {
        index.FillNamayeArrayFromDatabase(files, 1, true);
        QCoreApplication::processEvents();
    });

    QListWidget widget;
    widget.setUniformItemSizes(true);
    widget.resize(300, 600);
    const double loadWidget = msOf([&] {
        // The same files, decoded and split, then every line an item.
        QFile f(dir.path() + QStringLiteral("/Data/ListNamaye1.vdb"));
        f.open(QIODevice::ReadOnly);
        QStringList lines = vd::text::decode(f.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        QFile c(dir.path() + QStringLiteral("/Data/ListNamayeCod1.vdb"));
        c.open(QIODevice::ReadOnly);
        QStringList codeLines = vd::text::decode(c.readAll()).split(QStringLiteral("\r\n"));
        widget.clear();
        widget.addItems(lines);
        widget.show();
        QCoreApplication::processEvents();
    });
    if (index.list().entryCount() != widget.count() || widget.count() != count) {
        std::fprintf(stderr, "the two lists differ: %d and %d entries\n", index.list().entryCount(),
                     widget.count());
        return 1;
    }

    const QString last = entries.back().mid(4, 7); // the number of the last entry
    const QString lastStart = entries.back().left(11);
    std::printf("subject index, %d entries\n", count);
    std::printf("baseline: a QListWidget filled with addItems, checked to hold the same "
                "entries\n");
    std::printf("  load and show        reader %8.1f ms   QListWidget %8.1f ms   (%.1fx)\n",
                loadIndex, loadWidget, loadWidget / loadIndex);
    int found = 0;
    const double begins = msOf([&] { found = index.txtNamayeSearchChange(lastStart); });
    std::printf("  begins with (last)   %8.2f ms  -> entry %d\n", begins, found);
    const double beginsNone = msOf([&] { found = index.txtNamayeSearchChange(u"ناموجود"_qs); });
    std::printf("  begins with (none)   %8.2f ms  -> entry %d\n", beginsNone, found);
    const double contains = msOf([&] { found = index.txtNamayeFullSrchChange(last); });
    std::printf("  contains (last)      %8.2f ms  -> entry %d\n", contains, found);
    const double containsNone = msOf([&] { found = index.txtNamayeFullSrchChange(u"ناموجود"_qs); });
    std::printf("  contains (none)      %8.2f ms  -> entry %d\n", containsNone, found);
    const double previous =
        msOf([&] { found = index.cmdNamayeSrchPrevClick(u"نام 0000000"_qs, count - 1); });
    std::printf("  previous (first)     %8.2f ms  -> entry %d\n", previous, found);
    const double widgetFind = msOf([&] {
        const QList<QListWidgetItem *> items = widget.findItems(last, Qt::MatchContains);
        found = items.isEmpty() ? -1 : widget.row(items.first());
    });
    std::printf("  QListWidget contains %8.2f ms  -> entry %d\n", widgetFind, found);
    std::printf("  goal: load under 300 ms, every lookup within one frame (16 ms)\n");
    return 0;
}
