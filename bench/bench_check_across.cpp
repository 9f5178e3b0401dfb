// scrivant-check without spelling over 10,000 generated schema files in 100
// folders, a third of whose English titles and bodies are lines that many
// entries share, so that the checks across entries find groups to compare;
// the tree is a project with a glossary of 1,000 terms. The table goes to the
// error stream, and the figure to the output as one line:
//
//   check across 10000 files: K files/s
//
// K is the median of five runs of the program, warm cache, next to the same
// run with the checks across entries ignored, and to the checks in this
// process (which reads no project file).
//
//   bench_check_across

#include "MedianReporter.h"
#include "SchemaCorpus.h"
#include "check/CheckCommand.h"
#include "check/CheckNames.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

using namespace BenchCorpus;

void runProgram(benchmark::State &state, const QStringList &arguments)
{
    qsizetype lines = 0;
    qsizetype across = 0;
    qsizetype terms = 0;
    for (auto _ : state) {
        QProcess process;
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(SCRIVANT_CHECK_BINARY), arguments);
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
            state.SkipWithError("the program did not finish");
        const QByteArray output = process.readAllStandardOutput();
        lines += output.count('\n');
        across += output.count("[inconsistent-translation]");
        terms += output.count("[term]");
    }
    const double files = double(state.iterations() * EntryCount);
    state.SetItemsProcessed(state.iterations() * EntryCount);
    state.counters["problems/file"] = double(lines) / files;
    state.counters["across/file"] = double(across) / files;
    state.counters["terms/file"] = double(terms) / files;
}

void BM_Program(benchmark::State &state)
{
    runProgram(state, {u"--no-spelling"_s, acrossCorpus().folder.path()});
}

void BM_ProgramWithoutAcross(benchmark::State &state)
{
    runProgram(state,
               {u"--no-spelling"_s, u"--ignore"_s, EntryChecks::InconsistentTranslation.toString(),
                acrossCorpus().folder.path()});
}

void BM_InProcess(benchmark::State &state)
{
    CheckOptions options;
    options.spelling = false;
    options.paths = {acrossCorpus().folder.path()};
    qsizetype across = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runChecks(options, [&](QByteArrayView text) {
            across += QByteArrayView(text).count("[inconsistent-translation]");
            return true;
        }));
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
    state.counters["across/file"] = double(across) / double(state.iterations() * EntryCount);
}

BENCHMARK(BM_InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgramWithoutAcross)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    acrossCorpus();
    MedianReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Milliseconds per run of all the files.
    const auto filesPerSecond = [&](const char *name) -> std::optional<double> {
        const auto ms = reporter.median(name);
        if (!ms || *ms <= 0)
            return std::nullopt;
        return EntryCount / (*ms / 1000.0);
    };
    std::printf("check across %d files: %s files/s (%s without the checks across entries)\n",
                EntryCount, shown(filesPerSecond("BM_Program/"), "%.0f").c_str(),
                shown(filesPerSecond("BM_ProgramWithoutAcross/"), "%.0f").c_str());
    std::fflush(stdout);
    return 0;
}
