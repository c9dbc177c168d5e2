// The subject index at full size: index files of 500,000 entries (code page 1256, CR LF)
// loaded by the reader's index and shown in its list view, beside a plain QListWidget
// filled with the same entries, the way a Qt programmer would fill one (addItems), the
// baseline. Both are timed from cold to the same end: each run is a process of its own,
// started by this benchmark, that reads the files, fills its list and shows it; the time
// runs from the start of the process until its list has painted its first rows. Runs
// alternate reader / baseline after one warm-up of each (the files in the system's
// cache), and each run reports how many entries its list holds, which must be the same.
// Then the lookups of the index tab, in this process, each with the worst case: a text
// found only at the last entry, or not at all. Times are medians.
//
//   bench_index [--entries N] [--runs N]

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
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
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

// Prints the number of rows once the list's viewport has painted them, then quits.
class FirstPaint : public QObject
{
public:
    FirstPaint(QAbstractItemView &view) : m_view(view)
    {
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && m_view.model() &&
            m_view.model()->rowCount() > 0) {
            m_done = true;
            // After this paint has been delivered.
            QTimer::singleShot(0, [this] {
                std::printf("painted %d\n", m_view.model()->rowCount());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QAbstractItemView &m_view;
    bool m_done = false;
};

// One cold run: the reader's index, or the baseline's QListWidget, over the files of dir.
int child(QApplication &app, const QString &kind, const QString &dir)
{
    if (kind == QLatin1String("reader")) {
        const DataFileResolver files(dir, QString());
        vd::db::Database none;
        SubjectIndex index(none);
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&index.model());
        view.resize(300, 600);
        FirstPaint paint(view);
        index.FillNamayeArrayFromDatabase(files, 1, true);
        view.show();
        return app.exec();
    }
    QListWidget widget;
    widget.setUniformItemSizes(true);
    widget.resize(300, 600);
    FirstPaint paint(widget);
    // The same files, decoded and split, then every line an item.
    QFile f(dir + QStringLiteral("/Data/ListNamaye1.vdb"));
    f.open(QIODevice::ReadOnly);
    QStringList lines = vd::text::decode(f.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast();
    QFile c(dir + QStringLiteral("/Data/ListNamayeCod1.vdb"));
    c.open(QIODevice::ReadOnly);
    [[maybe_unused]] const QStringList codeLines =
        vd::text::decode(c.readAll()).split(QStringLiteral("\r\n"));
    widget.addItems(lines);
    widget.show();
    return app.exec();
}

// One run of a child: milliseconds from its start until it painted, and its row count.
struct Run
{
    double ms = -1;
    int rows = -1;
};

Run runChild(const QString &kind, const QString &dir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind, dir});
    Run r;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
        if (p.canReadLine() || p.waitForReadyRead(30000)) {
            const QByteArray line = p.readLine().trimmed();
            if (line.startsWith("painted ")) {
                r.ms = double(t.nsecsElapsed()) / 1e6;
                r.rows = line.mid(8).toInt();
            }
        } else if (p.state() == QProcess::NotRunning) {
            break;
        }
    }
    p.waitForFinished(30000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        r.ms = -1;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--child"))
        return child(app, args.at(2), args.at(3));
    const auto option = [&](const char *name, int fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
    };
    const int count = option("--entries", 500000);
    const int runs = std::max(1, option("--runs", 7));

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

    // Loading, cold: whole processes, alternated, the same end point.
    std::vector<double> readerMs, widgetMs;
    for (int i = -1; i < runs; ++i) {
        const Run r = runChild(QStringLiteral("reader"), dir.path());
        const Run w = runChild(QStringLiteral("widget"), dir.path());
        if (r.ms < 0 || w.ms < 0) {
            std::fprintf(stderr, "a run did not reach its first painted rows\n");
            return 1;
        }
        if (r.rows != count || w.rows != count) {
            std::fprintf(stderr, "the two lists differ: %d and %d entries (%d written)\n", r.rows,
                         w.rows, count);
            return 1;
        }
        if (i >= 0) { // the first pair warms the caches
            readerMs.push_back(r.ms);
            widgetMs.push_back(w.ms);
        }
    }
    const double loadIndex = vd::bench::median(readerMs);
    const double loadWidget = vd::bench::median(widgetMs);

    // The lookups, on the reader's index loaded here.
    vd::db::Database none;
    SubjectIndex index(none);
    index.FillNamayeArrayFromDatabase(files, 1, true);

    const QString last = entries.back().mid(4, 7); // the number of the last entry
    const QString lastStart = entries.back().left(11);
    std::printf("subject index, %d entries\n", count);
    std::printf("baseline: a QListWidget filled with addItems, checked to hold the same "
                "entries\n");
    std::printf("cold start to the first painted rows, whole processes, median of %d "
                "alternated runs (platform %s)\n",
                runs, qPrintable(QGuiApplication::platformName()));
    std::printf("  load and show        reader %8.1f ms   QListWidget %8.1f ms   (%.2fx)\n",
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
    QListWidget widget;
    widget.addItems(entries);
    const double widgetFind = msOf([&] {
        const QList<QListWidgetItem *> items = widget.findItems(last, Qt::MatchContains);
        found = items.isEmpty() ? -1 : widget.row(items.first());
    });
    std::printf("  QListWidget contains %8.2f ms  -> entry %d\n", widgetFind, found);
    std::printf("  goal: load under 300 ms, every lookup within one frame (16 ms)\n");
    return 0;
}
