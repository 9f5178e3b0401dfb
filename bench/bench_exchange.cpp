// scrivant-exchange over the 10,000 generated schema files of the checks
// benchmark, in files per second: exporting them all into one XLIFF file,
// and importing an XLIFF file that translates every unit of every file, so
// that each import replaces all 10,000 files, each one atomically. The table
// of each run goes to the error stream with the temporary folder's file
// system, and the figures to the output as one line:
//
//   exchange 10000 files: export N files/s, import M files/s
//
// Each figure is the median of five runs, warm cache.
//
//   bench_exchange

#include "MedianReporter.h"
#include "SchemaCorpus.h"
#include "exchange/ExchangeCommand.h"
#include "schema/SchemaLoader.h"

#include <QCoreApplication>
#include <QStorageInfo>
#include <benchmark/benchmark.h>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

using namespace BenchCorpus;

const QString Root = u"schemas"_s;

// Two exchange files that each translate every unit, one differently from
// the other: importing them in turn changes every file each time.
struct Translations
{
    Translations()
    {
        QList<ExportSchema> schemas[2];
        const QString root = corpus().folder.path();
        for (const QString &path : corpus().files) {
            const LoadResult load = loadSchemaFile(path, {});
            const SectionResult &english = load.sections[0];
            const QString relative = QDir(root).relativeFilePath(path);
            for (int i = 0; i < 2; ++i) {
                const QString mark = i == 0 ? u" (a)"_s : u" (b)"_s;
                schemas[i].append({relative,
                                   {{UnitField::Title, *english.title, *english.title + mark},
                                    {UnitField::Body, *english.body, *english.body + mark}}});
            }
        }
        for (int i = 0; i < 2; ++i) {
            files[i] = folder.filePath(u"translated%1.xlf"_s.arg(i));
            QFile file(files[i]);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(writeExchange(ExchangeFormat::Xliff12, Language::French, schemas[i])) <
                    0)
                qFatal("cannot write %s", qPrintable(files[i]));
        }
    }

    QTemporaryDir folder;
    QString files[2];
};

const Translations &translations()
{
    static const Translations instance;
    return instance;
}

int run(const QStringList &arguments)
{
    return runExchangeCommand(
        QStringList{u"scrivant-exchange"_s} + arguments, [](QByteArrayView) {},
        [](const QString &line) {
            if (line.contains(u"error"_s))
                qWarning("%s", qPrintable(line));
        });
}

void BM_Export(benchmark::State &state)
{
    const QString root = corpus().folder.path();
    const QString output = translations().folder.filePath(u"exported.xlf"_s);
    for (auto _ : state) {
        if (run({u"export"_s, u"--language"_s, u"fr"_s, u"--root"_s, root, u"--output"_s, output,
                 root}) != ExchangeExit::Done)
            state.SkipWithError("the export failed");
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

void BM_Import(benchmark::State &state)
{
    const QString root = corpus().folder.path();
    static int next = 0;
    for (auto _ : state) {
        const QString &file = translations().files[next++ % 2];
        if (run({u"import"_s, u"--root"_s, root, file}) != ExchangeExit::Done)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    translations();
    const QStorageInfo storage(corpus().folder.path());
    std::cerr << "schemas in " << qPrintable(corpus().folder.path()) << " on "
              << storage.fileSystemType().constData() << " (" << storage.device().constData()
              << ")\n";
    MedianReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto exported = reporter.median("BM_Export/");
    const auto imported = reporter.median("BM_Import/");
    const auto rate = [](std::optional<double> milliseconds) -> std::optional<double> {
        if (!milliseconds)
            return std::nullopt;
        return EntryCount / (*milliseconds / 1000.0);
    };
    std::printf("exchange %d files: export %s files/s, import %s files/s\n", EntryCount,
                shown(rate(exported), "%.0f").c_str(), shown(rate(imported), "%.0f").c_str());
    return 0;
}
