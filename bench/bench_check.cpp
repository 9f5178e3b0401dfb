// scrivant-check over 10,000 generated schema files, in files per second:
// the checks run in this process (reading, loading, every check, placing and
// formatting each problem), the scrivant-check program on the folder, and cat
// on the same files for scale; the last line gives the program's time as a
// multiple of cat's. Spelling is not checked yet, so every figure is one
// without it. The files are written to a temporary folder first.
//
//   bench_check

#include "check/CheckCommand.h"
#include "schema/SchemaFile.h"
#include "schema/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int EntryCount = 10000;
constexpr quint32 Seed = 1252;

const QStringList Words = {u"the"_s,     u"castle"_s, u"gate"_s,  u"château"_s, u"Straße"_s,
                           u"città"_s,   u"night"_s,  u"falls"_s, u"Zoë"_s,     u"enter"_s,
                           u"quietly"_s, u"and"_s,    u"wait"_s};
const QStringList Markers = {u"\\n<jc>\\n"_s, u"\\n<br>\\n"_s, u"\\n<dc=255,0,0>\\n"_s,
                             u"\\n<dc=0,0,0>\\n"_s, u"\\n<pb>\\n"_s};

QString body(QRandomGenerator &random, int words)
{
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += random.bounded(6) == 0 ? Markers[random.bounded(int(Markers.size()))] : u" "_s;
        text += Words[random.bounded(int(Words.size()))];
    }
    return text;
}

// The entries: English and three translations of random words and markers,
// so that most translations differ from English in their markers; every
// third French text is English's, word for word.
struct Corpus
{
    Corpus()
    {
        QRandomGenerator random(Seed);
        const QDateTime moment(QDate(2005, 9, 1), QTime(14, 5, 9));
        for (int n = 0; n < EntryCount; ++n) {
            SchemaDocument document;
            document.schemaName = u"entry%1"_s.arg(n, 5, 10, QChar(u'0'));
            document.fontName = u"SmallFont10"_s;
            const QString english = body(random, 20 + random.bounded(60));
            document.entry(Language::English) = {u"Title"_s, english};
            for (const Language language : {Language::French, Language::German, Language::Italian})
                document.entry(language) = {u"Titre"_s,
                                            n % 3 == 0 && language == Language::French
                                                ? english
                                                : body(random, 20 + random.bounded(60))};
            const QString path = folder.filePath(document.schemaName + u".sch"_s);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(Windows1252::encode(schemaFileText(document, moment))) < 0)
                qFatal("cannot write %s", qPrintable(path));
            files.append(path);
        }
    }

    QTemporaryDir folder;
    QStringList files;
};

const Corpus &corpus()
{
    static const Corpus instance;
    return instance;
}

void run(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
            state.SkipWithError("the program did not finish");
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

void BM_ChecksInProcess(benchmark::State &state)
{
    CheckOptions options;
    options.paths = {corpus().folder.path()};
    qsizetype lines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            runChecks(options, [&](QByteArrayView text) { lines += text.count('\n'); }));
    state.SetItemsProcessed(state.iterations() * EntryCount);
    state.counters["problems/file"] = double(lines) / double(state.iterations() * EntryCount);
}

void BM_Program(benchmark::State &state)
{
    run(state, QStringLiteral(SCRIVANT_CHECK_BINARY), {u"--no-spelling"_s, corpus().folder.path()});
}

void BM_Cat(benchmark::State &state)
{
    run(state, u"cat"_s, corpus().files);
}

BENCHMARK(BM_ChecksInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Program)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console's figures, and then the program's time as a multiple of cat's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            m_seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto program = m_seconds.find("BM_Program/real_time");
        const auto cat = m_seconds.find("BM_Cat/real_time");
        if (program != m_seconds.end() && cat != m_seconds.end() && cat->second > 0)
            std::printf("scrivant-check takes %.1f times as long as cat on %d files\n",
                        program->second / cat->second, EntryCount);
    }

private:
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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
