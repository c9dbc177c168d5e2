// Zoom steps on a text page with the library's line spacing (LineSpace 300, which the
// rich-text reader turns into a proportional line height), on descriptions of 200 KB and
// 2 MB: a zoom recomposes the page at the new font sizes. Reported per step: the time
// until the zoom returns (what the reader waits for: the visible part is laid out) and
// the time until the whole document is laid out.
//
//   bench_zoom [benchmark options]

#include "BenchSupport.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace vd::reader;

QString description(qsizetype targetChars)
{
    const QString sentence = QStringLiteral(
        "در این کتاب از تاریخ و فرهنگ ایران سخن رفته است و خواننده با "
        "نام‌های بزرگ آشنا می‌شود و نویسنده نمونه‌هایی از اشعار را "
        "آورده "
        "است. ");
    QString out;
    out.reserve(targetChars + 512);
    int paragraph = 0;
    while (out.size() < targetChars) {
        ++paragraph;
        out += QStringLiteral("{\\cf1 %1} ").arg(paragraph);
        for (int k = 0; k < 5; ++k)
            out += sentence;
        out += QStringLiteral("{\\cf2 [%1]}\\par ").arg(paragraph);
    }
    return out;
}

struct Reader
{
    QTemporaryDir dir;
    std::unique_ptr<TfrmTree> window;
    std::unique_ptr<vd::controls::TLumoTreeView> treeView;
    std::unique_ptr<TreeNavigator> navigator;
    std::unique_ptr<NavigatorPageTree> tree;
    PageDisplay *page = nullptr;

    explicit Reader(qsizetype chars)
    {
        window = std::make_unique<TfrmTree>(QStringList{}, dir.path());
        window->state().ADOConnection1 = vd::db::Database::open(
            dir.filePath(QStringLiteral("VellaDex.vdb")), vd::db::Database::Mode::Create);
        vd::db::createBookSchema(window->state().ADOConnection1);
        vd::db::Statement s = window->state().ADOConnection1.prepare(QStringLiteral(
            "INSERT INTO BookTree (Cod, LevelId, Name, Type, LangCod, Dsc, SubDsc) VALUES"
            " ('0000000045', 1, ?1, 2, 0, ?2, '')"));
        s.bind(1, QStringLiteral("تاریخ ادبیات"));
        s.bind(2, description(chars));
        s.exec();
        std::array<QString, 8> font;
        font[1] = QStringLiteral("DejaVu Sans");
        window->state().Fonts.rows.push_back(font);
        AppRecord &a = window->state().AppRec;
        a.DscTitle = {0, 18, 1, 0x00800000};
        a.Dsc = {0, 14, 0, 0};
        a.SubDsc = {0, 11, 0, 0};
        a.LineSpace = QStringLiteral("300");

        treeView = std::make_unique<vd::controls::TLumoTreeView>();
        navigator = std::make_unique<TreeNavigator>(*treeView, window->state().AppRec);
        navigator->FillTreeFromDataBase(window->state().ADOConnection1, 1);
        tree = std::make_unique<NavigatorPageTree>(*navigator);
        page = new PageDisplay(*window);
        page->setTree(tree.get());
        page->SetinitPageFonts();
        window->resize(1200, 800);
        window->show();
        QCoreApplication::processEvents();
        showPage();
    }

    void showPage()
    {
        page->Load_Dsc_And_SubDsc(QStringLiteral("تاریخ ادبیات"), QStringLiteral("45"), true);
    }

    // One zoom step as the zoom command does it: the ratio, then the page again.
    void zoomTo(int numerator)
    {
        window->state().setZoom(numerator, 1);
        page->Load_Dsc_And_SubDsc(page->CurrentTitle, page->CurrentCod, false);
    }

    void layOutFully() const
    {
        QTextDocument *doc = window->pageArea().RichDsc->document();
        benchmark::DoNotOptimize(doc->documentLayout()->documentSize());
        benchmark::DoNotOptimize(doc->documentLayout()->blockBoundingRect(doc->lastBlock()));
    }
};

std::map<qsizetype, std::unique_ptr<Reader>> g_readers;

Reader &reader(qsizetype chars)
{
    auto &r = g_readers[chars];
    if (!r)
        r = std::make_unique<Reader>(chars);
    return *r;
}

// Zoom in from 1/1 to 4/1: three steps, each to the visible part.
void BM_ZoomStepsShown(benchmark::State &state)
{
    Reader &r = reader(state.range(0) * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        r.zoomTo(1);
        r.layOutFully();
        state.ResumeTiming();
        for (int n = 2; n <= 4; ++n)
            r.zoomTo(n);
    }
    state.SetLabel(
        QStringLiteral("%1 KB page, 3 zoom steps, visible part").arg(state.range(0)).toStdString());
}
BENCHMARK(BM_ZoomStepsShown)->Arg(200)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(3);

// One step laid out fully at the new size.
void BM_ZoomStepLaidOut(benchmark::State &state)
{
    Reader &r = reader(state.range(0) * 1024);
    int n = 1;
    for (auto _ : state) {
        n = n % 4 + 1;
        r.zoomTo(n);
        r.layOutFully();
    }
    state.SetLabel(
        QStringLiteral("%1 KB page, one step, full layout").arg(state.range(0)).toStdString());
}
BENCHMARK(BM_ZoomStepLaidOut)->Arg(200)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(4);

// One step as the user sees it: the zoom returns with the visible part laid out, and the
// pane lays out the rest while the reader is idle. Measured until the last paragraph is
// laid out; the label gives the layout passes the idle part took.
void BM_ZoomStepUntilLaidOut(benchmark::State &state)
{
    Reader &r = reader(state.range(0) * 1024);
    int n = 1, passes = 0, steps = 0;
    for (auto _ : state) {
        n = n % 4 + 1;
        r.zoomTo(n);
        QTextDocument *doc = r.window->pageArea().RichDsc->document();
        QObject::connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                         [&passes] { ++passes; });
        while (doc->lastBlock().layout()->lineCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++steps;
    }
    state.SetLabel(QStringLiteral("%1 KB page, one step until laid out, %2 passes per step")
                       .arg(state.range(0))
                       .arg(steps ? double(passes) / steps : 0.0)
                       .toStdString());
}
BENCHMARK(BM_ZoomStepUntilLaidOut)
    ->Arg(200)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// The longest stall of the interface thread while one zoom step is shown and the rest of
// the page is laid out: a timer that asks to run every millisecond records the longest
// gap between its runs, from the zoom command until the last paragraph is laid out.
// The label gives the stall and the time until the first screen was back.
void BM_ZoomLongestStall(benchmark::State &state)
{
    Reader &r = reader(state.range(0) * 1024);
    int n = 1;
    double worstStall = 0, worstFirstScreen = 0;
    for (auto _ : state) {
        n = n % 4 + 1;
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        int ticks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
            ++ticks;
        });
        double firstScreen = -1;
        sinceTick.start();
        tick.start();
        // The command arrives from the event loop, as a click or a movie's word does; it
        // returns with the first screen laid out.
        QTimer::singleShot(0, [&] {
            QElapsedTimer command;
            command.start();
            r.zoomTo(n);
            firstScreen = double(command.nsecsElapsed()) / 1e6;
        });
        while (firstScreen < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QTextDocument *doc = r.window->pageArea().RichDsc->document();
        while (doc->lastBlock().layout()->lineCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The tick after the last layout pass closes the last gap.
        const int ticksBefore = ticks;
        while (ticks == ticksBefore)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick.stop();
        worstStall = std::max(worstStall, longest);
        worstFirstScreen = std::max(worstFirstScreen, firstScreen);
    }
    state.counters["longest_stall_ms"] = worstStall;
    state.counters["first_screen_ms"] = worstFirstScreen;
    state.SetLabel(QStringLiteral("%1 KB page, one step until laid out: longest stall %2 ms, "
                                  "first screen within %3 ms (goals 50 and 100)")
                       .arg(state.range(0))
                       .arg(worstStall, 0, 'f', 1)
                       .arg(worstFirstScreen, 0, 'f', 1)
                       .toStdString());
}
BENCHMARK(BM_ZoomLongestStall)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELLADEX_MESSAGES", "stderr");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::fflush(stdout);
    g_readers.clear();
    benchmark::Shutdown();
    return 0;
}
