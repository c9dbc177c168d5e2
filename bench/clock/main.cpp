// How long one paint of a clock panel takes in each style, at the reader's size and at
// a large one. A panel repaints once a second (the drum ten times per change), so a
// paint must stay far below a frame's 16 ms.
//
// Baseline: none; the times stand against the frame's 16 ms.

#include "controls/clock/ClockPainter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vd::controls;

namespace {

ClockLook lookFor(int fontPixels)
{
    ClockLook look;
    look.font = QFont(QStringLiteral("DejaVu Sans"));
    look.font.setPixelSize(fontPixels);
    return look;
}

void paintStyle(benchmark::State &state)
{
    const auto style = TLumoCTimerStyle(state.range(0));
    const QSize size(int(state.range(1)), int(state.range(1)) * 25 / 85);
    const ClockLook look = lookFor(std::max(8, size.height() / 2));
    ClockFace face;
    face.style = style;
    face.text = face.prevText = QStringLiteral("12:34:56");
    face.endTotal = 300;
    face.elapsed = 120;
    face.running = true;
    QImage &canvas = ClockCanvas::prepare(size);
    for (auto _ : state) {
        paintClock(canvas, size, look, face);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}

void drumRoll(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(0)) * 25 / 85);
    const ClockLook look = lookFor(std::max(8, size.height() / 2));
    ClockFace face;
    face.style = tsRevolvingDrum;
    face.text = QStringLiteral("12:34:57");
    face.prevText = QStringLiteral("12:34:56");
    QImage &canvas = ClockCanvas::prepare(size);
    for (auto _ : state) {
        for (int phase = 1; phase <= 10; ++phase) {
            face.drumPhase = phase;
            paintClock(canvas, size, look, face);
        }
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

} // namespace

BENCHMARK(paintStyle)
    ->ArgsProduct({{tsText, tsIndicator, tsRevolvingDrum, tsHourGlass}, {85, 400}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(drumRoll)->Arg(85)->Arg(400)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts need the GUI
    benchmark::Initialize(&argc, argv);
    std::printf("baseline: none; a paint stands against a frame's 16 ms\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
