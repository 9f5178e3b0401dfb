// The project view on the checks benchmark's 10,000 generated schema files,
// offscreen: from opening the view on their folder until every row shows its
// translation states and counts, without spelling. The table of runs goes to
// the error stream, and the figure to the output as one line:
//
//   project view 10000 files: T ms
//
// T is the median of five runs, the files in the cache.
//
//   QT_QPA_PLATFORM=offscreen bench_project_view

#include "MedianReporter.h"
#include "SchemaCorpus.h"
#include "projectview/ProjectModel.h"
#include "ui/ProjectWindow.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using namespace BenchCorpus;

void BM_ProjectView(benchmark::State &state)
{
    const QString folder = corpus().folder.path();
    for (auto _ : state) {
        auto view = std::make_unique<ProjectWindow>();
        view->show();
        view->openFolder(folder);
        while (!view->model()->isComplete())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // What the table shows of the last results is painted too.
        QCoreApplication::processEvents();
        if (view->model()->rowCount() != EntryCount)
            state.SkipWithError("not every file has its row");
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

BENCHMARK(BM_ProjectView)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->Iterations(1);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    corpus();
    MedianReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("project view %d files: %s ms\n", EntryCount,
                shown(reporter.median("BM_ProjectView/"), "%.0f").c_str());
    std::fflush(stdout);
    return 0;
}
