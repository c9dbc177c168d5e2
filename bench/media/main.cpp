// Narration as a reader meets it: how long after a page change its narration is heard
// (playing, with the position moving on), and how long the window is kept from its
// events while a one-hour narration opens and starts. Goals: under 150 ms and under
// 16 ms. Players are the reader's own over GStreamer, on a silent sink where the machine
// has no sound device.

#include "MediaFakes.h"

#include "reader/media/MediaPlayback.h"
#include "reader/media/QtMediaDevice.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

using namespace vd::reader::media;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(VD_BINARY_DIR "/media-fixtures/") + QLatin1String(name);
}

struct Rig
{
    RecordedPage page;
    RecordedTrack position, volume;
    RecordedClock clock;
    QtMediaDevice player1, matn;
    MediaPlayback playback{player1, matn, page, position, volume, clock};
};

// Waits, serving events, until the narration's position has moved on from its first
// reported value. False when it does not within 10 s.
template <class Predicate> bool waitFor(Predicate done, int timeout)
{
    // A 1 ms tick keeps the loop turning, as a window's own events would.
    QTimer tick;
    tick.start(1);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeout)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool heard(const MediaDevice &p)
{
    qint64 first = -1;
    return waitFor(
        [&] {
            if (p.Mode() != MediaMode::Playing || p.Length() <= 0)
                return false;
            const qint64 at = p.Position();
            if (first < 0 && at > 0)
                first = at;
            return first >= 0 && at > first;
        },
        10000);
}

// A page change: the page's narration replaces the previous page's one.
void BM_PageChangeToNarrationHeard(benchmark::State &state)
{
    Rig r;
    const QString files[2] = {fixture("narration.wav"), fixture("tone30s.wav")};
    int page = 0;
    double worst = 0;
    for (auto _ : state) {
        const QString &file = files[page++ % 2];
        QElapsedTimer clock;
        clock.start();
        r.playback.ResetRepeat();
        r.playback.OpenPageNarration(file, true, 0);
        if (!heard(r.matn)) {
            state.SkipWithError("the narration did not play");
            return;
        }
        const qint64 took = clock.nsecsElapsed();
        state.SetIterationTime(double(took) / 1e9);
        worst = std::max(worst, double(took) / 1e6);
    }
    // The goal holds for every page change, not only on average.
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_PageChangeToNarrationHeard)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

// The longest time between two turns of the event loop, from the page change to the hour
// of narration being heard; the open itself is counted in.
void BM_StallWhileAnHourOpens(benchmark::State &state)
{
    double worst = 0, worstClose = 0;
    for (auto _ : state) {
        Rig r;
        QElapsedTimer gap;
        qint64 longest = 0;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed());
            gap.restart();
        });
        probe.start();
        gap.start();
        r.playback.OpenPageNarration(fixture("hour.wav"), true, 0);
        if (!heard(r.matn) || r.matn.Length() < 3500000) {
            state.SkipWithError("the hour did not play");
            return;
        }
        longest = std::max(longest, gap.nsecsElapsed());
        state.SetIterationTime(double(longest) / 1e9);
        worst = std::max(worst, double(longest) / 1e6);
        // Letting the hour go again (the next page, the window's close) is one call
        // that the window waits for: reported beside the goal, not in it.
        QElapsedTimer closing;
        closing.start();
        r.playback.ClosePlayers();
        worstClose = std::max(worstClose, double(closing.nsecsElapsed()) / 1e6);
    }
    state.counters["worst_ms"] = worst;
    state.counters["close_worst_ms"] = worstClose;
}
BENCHMARK(BM_StallWhileAnHourOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
