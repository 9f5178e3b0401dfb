// scrivant-check over 10,000 generated schema files, in files per second,
// with spelling and without, against cat reading the same files. The entries
// are drawn from the dictionaries themselves: bodies of 200 to 2,000
// characters of each language's own words, about 2% of them misspelt by two
// letters swapped, with markers, and a tenth of the entries with marker
// faults. The files are written to a temporary folder first; the table of
// each run goes to the error stream, and the figures to the output as one
// line:
//
//   check 10000 files: N files/s with spelling, M files/s without, cat ratio R
//
// R is the time without spelling over the time of cat, warm cache; each
// figure is the median of five runs.
//
//   bench_check

#include "SchemaCorpus.h"
#include "check/CheckCommand.h"
#include "schema/SchemaFile.h"
#include "schema/Windows1252.h"
#include "spelling/Spelling.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using namespace BenchCorpus;

void run(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
            state.SkipWithError("the program did not finish");
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

void checksInProcess(benchmark::State &state, bool spelling)
{
    CheckOptions options;
    options.spelling = spelling;
    options.paths = {corpus().folder.path()};
    qsizetype lines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(runChecks(options, [&](QByteArrayView text) {
            lines += text.count('\n');
            return true;
        }));
    state.SetItemsProcessed(state.iterations() * EntryCount);
    state.counters["problems/file"] = double(lines) / double(state.iterations() * EntryCount);
}

void BM_ChecksInProcess(benchmark::State &state)
{
    checksInProcess(state, false);
}

void BM_ChecksInProcessSpelling(benchmark::State &state)
{
    checksInProcess(state, true);
}

void BM_ProgramSpelling(benchmark::State &state)
{
    run(state, QStringLiteral(SCRIVANT_CHECK_BINARY), {corpus().folder.path()});
}

void BM_Program(benchmark::State &state)
{
    run(state, QStringLiteral(SCRIVANT_CHECK_BINARY), {u"--no-spelling"_s, corpus().folder.path()});
}

void BM_Cat(benchmark::State &state)
{
    run(state, u"cat"_s, corpus().files);
}

void BM_LoadDictionaries(benchmark::State &state)
{
    DictionarySources sources;
    sources.folders = {DictionaryFolder};
    for (auto _ : state) {
        for (const LanguageInfo &info : Languages)
            benchmark::DoNotOptimize(LanguageDictionary::load(info.language, sources));
    }
}

// Cat first, so that every run after it finds the files in the cache. The
// programs' figures are the medians of five runs, so that a run slowed by
// another process does not count.
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_LoadDictionaries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChecksInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChecksInProcessSpelling)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_ProgramSpelling)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The console's table on the error stream; the figures of the program, with
// spelling and without, against cat's on one line of the output.
class FiguresReporter : public benchmark::ConsoleReporter
{
public:
    FiguresReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1)
                continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            m_seconds[r.run_name.function_name] = r.GetAdjustedRealTime() / 1000.0;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto spelling = m_seconds.find("BM_ProgramSpelling");
        const auto without = m_seconds.find("BM_Program");
        const auto cat = m_seconds.find("BM_Cat");
        if (spelling == m_seconds.end() || without == m_seconds.end() || cat == m_seconds.end())
            return;
        std::printf("check %d files: %.0f files/s with spelling, %.0f files/s without, cat ratio "
                    "%.1f\n",
                    EntryCount, EntryCount / spelling->second, EntryCount / without->second,
                    without->second / cat->second);
        std::fflush(stdout);
    }

private:
    // Per iteration, by benchmark: the median of its repetitions.
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    corpus();
    FiguresReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
