// The personal word list at 50,000, 100,000 and 600,000 words (the last
// 12 MB, near its 16 MiB limit): reading the file with its words, looking for one
// word, and adding one under the lock with the checked write (with its fsync).
// Each is linear in the size of the list.

#include "spelling/PersonalWordList.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Words of some length and letters of the four languages, each once.
QByteArray listOf(qint64 words)
{
    QByteArray bytes;
    for (qint64 i = 0; i < words; ++i)
        bytes += u"Wörterbuchß%1\n"_s.arg(i).toUtf8();
    return bytes;
}

QString writeList(const QTemporaryDir &dir, qint64 words)
{
    const QString path = dir.filePath(u"en_US.txt"_s);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(listOf(words));
    return path;
}

void BM_ReadList(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeList(dir, state.range(0));
    for (auto _ : state) {
        const PersonalWordListRead read = readPersonalWordList(path);
        if (read.list.words.size() != state.range(0))
            state.SkipWithError("The list was not read whole");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HoldsWord(benchmark::State &state)
{
    const QByteArray bytes = listOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(holdsPersonalWord(bytes, u"zorblax"));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_AddWord(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeList(dir, state.range(0));
    qint64 added = 0;
    for (auto _ : state) {
        if (const auto reason = addToPersonalWordList(path, u"zorblax%1"_s.arg(added++)))
            state.SkipWithError(qPrintable(*reason));
    }
}

} // namespace

BENCHMARK(BM_ReadList)->Arg(50000)->Arg(100000)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoldsWord)->Arg(50000)->Arg(100000)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddWord)->Arg(50000)->Arg(100000)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
