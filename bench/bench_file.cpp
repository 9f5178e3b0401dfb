// The schema file code on large entries: the code page both ways, the check
// of what a file can store, a whole load from bytes, and a whole save to disk
// (with its fsync), at four bodies of 32,767 and of 1,048,576 characters.

#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The load benchmark passes these names both to the loader and to its target; SmallFont10, the
// font that document() sets, has to stay among them.
const QStringList FontList = {u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s, u"MediumFont14"_s,
                              u"MediumFont16"_s};

// Prose with markers and the accented letters of the four languages.
QString body(qsizetype size)
{
    // One piece is 50 characters. The euro sign is in Windows-1252 but not in Latin-1, so the code
    // page has more than a plain narrowing to do.
    const QString piece =
        u"Les portes s'ouvrent \u00e0 l'aube, gr\u00fc\u00dfe \u00e8 \u20ac. \\n<br>\\n"_s;
    QString text;
    text.reserve(size);
    // Whole pieces overshoot the size and the cut below makes it exact: for 32,767 characters, 656
    // pieces give 32,800 and 33 are dropped.
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

SchemaDocument document(const QString &folder, qsizetype size)
{
    SchemaDocument entry;
    entry.folder = folder;
    entry.schemaName = u"large"_s;
    entry.fontName = u"SmallFont10"_s;
    for (const LanguageInfo &info : Languages)
        entry.entry(info.language) = {u"Title"_s, body(size)};
    return entry;
}

// A fixed time keeps the input the same from one run to the next.
const QDateTime Moment(QDate(2005, 9, 1), QTime(14, 5, 9));

// Call it after the timing loop, when the iteration count is final; bytes is the amount for one
// iteration.
void setBytes(benchmark::State &state, qsizetype bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_Encode(benchmark::State &state)
{
    // Built before the loop, so that only the encoding is timed. Windows-1252 has one byte per
    // character, so the text's length serves as the byte count.
    const QString text = schemaFileText(document({}, state.range(0)), Moment);
    for (auto _ : state)
        benchmark::DoNotOptimize(Windows1252::encode(text));
    setBytes(state, text.size());
}

void BM_Decode(benchmark::State &state)
{
    const QByteArray bytes =
        Windows1252::encode(schemaFileText(document({}, state.range(0)), Moment));
    for (auto _ : state)
        benchmark::DoNotOptimize(Windows1252::decode(bytes));
    setBytes(state, bytes.size());
}

void BM_StorageCheck(benchmark::State &state)
{
    const SchemaDocument entry = document(u"/tmp"_s, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(storageRefusal(entry));
    // Counts the characters of the four bodies only, 131,068 for the smaller size, and leaves out
    // the titles.
    setBytes(state, 4 * state.range(0));
}

void BM_LoadBytes(benchmark::State &state)
{
    const QByteArray bytes =
        Windows1252::encode(schemaFileText(document({}, state.range(0)), Moment));
    for (auto _ : state) {
        // A new document for each pass, so no load starts from the results of the former one;
        // building and destroying it is timed too.
        SchemaDocument loaded;
        DocumentLoadTarget target(loaded, FontList);
        applyLoad(loadSchemaBytes(bytes, FontList), target);
        benchmark::DoNotOptimize(loaded);
    }
    setBytes(state, bytes.size());
}

void BM_Save(benchmark::State &state)
{
    // Removed with its contents when the benchmark returns.
    QTemporaryDir dir;
    const SchemaDocument entry = document(dir.path(), state.range(0));
    for (auto _ : state) {
        const SaveResult result = saveSchema(entry, Moment);
        if (!result.saved)
            state.SkipWithError(qPrintable(result.detail));
    }
    setBytes(state, 4 * state.range(0));
}

} // namespace

// The second size is about 32 times the first, so a time that grows by much more than that points
// to worse than linear cost.
BENCHMARK(BM_Encode)->Arg(32767)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->Arg(32767)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageCheck)->Arg(32767)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBytes)->Arg(32767)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(32767)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
