// How long the installer takes to read a setup.ini with N languages, each with its own
// section: parsing, the language table and the chosen language's texts and items. The
// complexity fit over 1,000 to 30,000 languages should come out as O(N); a reader that
// looked sections up one by one was quadratic (30,000 languages took about two minutes).
// Baseline: none; the complexity fit is the measure. loadSetupIniFile reads the largest
// from its file through the installer's size bound.

#include "platform/ini/IniFile.h"
#include "platform/text/CodePage.h"
#include "wizard/core/SetupConfig.h"

#include <QFile>
#include <QTemporaryDir>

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

// The same from the file, as Setup opens it: the file's size bound must let a CD of
// 30,000 languages through (over 1 MB; the bound of settings files refused it).
void loadSetupIniFile(benchmark::State &state)
{
    const int languages = int(state.range(0));
    const QByteArray bytes = setupIniWith(languages);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("setup.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    for (auto _ : state) {
        QString error;
        const ini::IniFile ini = setup::loadSetupIni(path, &error);
        setup::SetupState setupState;
        setupState.readApplication(ini);
        benchmark::DoNotOptimize(setupState.NameEnglish);
        if (!error.isEmpty() || setupState.Languages.size() != languages)
            state.SkipWithError("the file was not read");
    }
    state.counters["megabytes"] = double(bytes.size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(loadSetupIniFile)->Arg(30000)->Unit(benchmark::kMillisecond);

BENCHMARK(readSetupIni)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
