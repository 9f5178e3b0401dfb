// The recovery copy of a window whose four bodies hold 32,767 characters
// each. On the UI thread: what the keeper adds to every change, what taking
// the state and handing it over costs at each write, and a typed key with all
// the window does for it, for scale. On the writing thread: encoding the
// copy, and the whole write into the data folder (encoding, writing, syncing
// and replacing the former copy). writeNow is the same write waited for, as
// the end of a session does. The data folder is a temporary one.
//
//   QT_QPA_PLATFORM=offscreen bench_recovery

#include "BenchEnvironment.h"
#include "schema/RecoveryCopy.h"
#include "schema/RecoverySlot.h"
#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"
#include "ui/RecoveryKeeper.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype BodyLength = 32767;

QString body(int language)
{
    const QString words = u"Tallowmark Zoë Straße città \\n<br>\\n\r\\n<dc=255,0,0>\\n "_s;
    QString text;
    while (text.size() < BodyLength)
        text += QString::number(language) + words;
    text.truncate(BodyLength);
    return text;
}

// The window with a title and a full body in every language, unsaved.
struct FullWindow
{
    FullWindow()
    {
        for (int i = 0; i < int(LanguageCount); ++i) {
            window.findChild<QLineEdit *>(u"txtTitle_%1"_s.arg(i))->setText(u"Title"_s);
            window.findChild<EditingBox *>(u"rtbText_%1"_s.arg(i))->setText(body(i));
        }
        window.show();
        QApplication::processEvents();
    }

    frmMain window;
    RecoveryKeeper *keeper = window.findChild<RecoveryKeeper *>();
};

SchemaDocument fullDocument()
{
    SchemaDocument document;
    document.folder = u"/home/writer/schemas/"_s;
    document.schemaName = u"intro"_s;
    document.fontName = u"Papyrus14"_s;
    for (int i = 0; i < int(LanguageCount); ++i)
        document.entries[std::size_t(i)] = {u"Title"_s, body(i)};
    return document;
}

void BM_Change(benchmark::State &state)
{
    FullWindow full;
    for (auto _ : state)
        full.keeper->setModified(true);
}

void BM_SnapshotAndHandOver(benchmark::State &state)
{
    FullWindow full;
    full.keeper->setModified(true);
    for (auto _ : state)
        full.keeper->startWrite();
}

// A key typed into the English body and taken back with Backspace, one key
// an iteration, with everything the window does for it.
void BM_KeyInWindow(benchmark::State &state)
{
    FullWindow full;
    auto *box = full.window.findChild<EditingBox *>(u"rtbText_0"_s);
    box->setSelStart(BodyLength / 2);
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                      typed ? u"\b"_s : u"a"_s);
        QApplication::sendEvent(box, &key);
        typed = !typed;
    }
}

void BM_Encode(benchmark::State &state)
{
    const RecoveryCopy copy{fullDocument(), QDateTime::currentDateTimeUtc(), {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeRecoveryCopy(copy));
    state.SetBytesProcessed(state.iterations() * encodeRecoveryCopy(copy).size());
}

void BM_Write(benchmark::State &state)
{
    RecoverySlot slot(recoveryFolder());
    const RecoveryCopy copy{fullDocument(), QDateTime::currentDateTimeUtc(), {}};
    for (auto _ : state) {
        if (slot.write(copy)) {
            state.SkipWithError("The copy could not be written");
            break;
        }
    }
    slot.remove();
}

void BM_WriteNow(benchmark::State &state)
{
    FullWindow full;
    full.keeper->setModified(true);
    for (auto _ : state) {
        if (!full.keeper->writeNow()) {
            state.SkipWithError("The copy could not be written");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_Change);
BENCHMARK(BM_SnapshotAndHandOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyInWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNow)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    const BenchEnvironment environment;
    if (!environment.isValid())
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"The Scrivant"_s);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
