// How long the installer takes to read a setup.ini with N languages, each with its own
// section: parsing, the language table and the chosen language's texts and items. The
// complexity fit over 1,000 to 30,000 languages should come out as O(N); a reader that
// looked sections up one by one was quadratic (30,000 languages took about two minutes).
// Baseline: none; the complexity fit is the measure.

#include "platform/ini/IniFile.h"
#include "platform/text/CodePage.h"
#include "wizard/core/SetupConfig.h"

#include <benchmark/benchmark.h>

using namespace vd;

namespace {

QByteArray setupIniWith(int languages)
{
    QString text = QStringLiteral("[Application]\r\nCostDisk=10\r\nNameEnglish=bench\r\n"
                                  "NameAll=Books\r\n");
    for (int n = 1; n <= languages; ++n)
        text += QStringLiteral("Lang%1=Language%1\r\nLang%1CodVelladex=%1\r\n").arg(n);
    for (int n = 1; n <= languages; ++n)
        text += QStringLiteral("[Language%1]\r\nName=کتابخانه %1\r\nFormCaption=نصب %1\r\n"
                               "cmdNext=بعدی\r\ncmdExit=خروج\r\nWelcome=خوش آمديد\r\n"
                               "Install1=Item%1\r\nInstall1Ok=1\r\n")
                    .arg(n);
    text += QStringLiteral("[Item%1]\r\nWIN98=1\r\nFilePath=x.exe\r\n").arg(languages);
    return text::encode(text);
}

void readSetupIni(benchmark::State &state)
{
    const int languages = int(state.range(0));
    const QByteArray bytes = setupIniWith(languages);
    for (auto _ : state) {
        const ini::IniFile ini = ini::IniFile::fromBytes(bytes);
        setup::SetupState setupState;
        setupState.readApplication(ini);
        setupState.selectLanguage(ini, int(setupState.offered.size()) - 1);
        benchmark::DoNotOptimize(setupState.texts.Name);
        if (setupState.Languages.size() != languages || setupState.Items.size() != 1)
            state.SkipWithError("the languages were not all read");
    }
    state.SetComplexityN(bytes.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

} // namespace

BENCHMARK(readSetupIni)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
