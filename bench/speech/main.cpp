// The paragraphs and sentences of a page, as reading aloud takes them from the shown
// document when play is pressed or the reading goes on to the next page: a 200 KB page
// of Persian text in 700 paragraphs, and a 2 MB one.
//
// Baseline: none; the time stands against a click (100 ms) and a frame (16 ms).
//
//   bench_speech [benchmark options]

#include "reader/speech/SpeechParagraphs.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

using namespace vd::reader::speech;

QString pageText(qsizetype size)
{
    QString out;
    const QString sentence = QStringLiteral("در این کتاب از تاریخ و فرهنگ ایران سخن رفته است؟ ");
    while (out.size() < size) {
        for (int i = 0; i < 6; ++i)
            out += sentence;
        out += QLatin1Char('\n');
    }
    return out;
}

void BM_PageParagraphs(benchmark::State &state)
{
    QTextDocument document;
    document.setPlainText(pageText(state.range(0) * 1024));
    qsizetype paragraphs = 0;
    for (auto _ : state) {
        const QList<SpeechParagraph> p = speechParagraphs(document);
        paragraphs = p.size();
        benchmark::DoNotOptimize(p.data());
    }
    state.counters["paragraphs"] = double(paragraphs);
}
BENCHMARK(BM_PageParagraphs)->Arg(200)->Arg(2048)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
