// The cost of the preview, on body texts of 32,767 characters with about
// 2,000 markers and on the same pattern four and sixteen times as long:
//   BM_Render          the renderer alone, text in, text and formatting out;
//   BM_Refresh         a refresh after a key typed into the editing text: the
//                      whole text rendered, the preview box brought up to
//                      date and its layout finished;
//   BM_WriteBody       a whole body written into an emptied editing box and
//                      laid out, as loading does;
//   BM_PlainLayout     for scale, the same body in a plain text edit of the
//                      same size, with a block separator after each marker
//                      that ends a line, written and laid out: Qt's part
//                      of BM_WriteBody, without the box's own work;
//   BM_TypeKey         a key typed into an editing box, its preview following
//                      through the window's refresh (second argument 1: with
//                      the window's highlighting);
//   BM_TypeKeyInWindow a key typed into the window's English editing box:
//                      everything the window does on a key;
//   BM_TypeKeyAtEndInWindow a key typed at the end of the English body, the
//                      event loop then run once, so that the checks of the
//                      entry that mark the page tabs run too;
//   BM_TypeKeySpelling a key typed at the end of the English body, about one
//                      word in fifty of it misspelt, the event loop then run
//                      once: second argument 0 with spelling and the entry's
//                      checks off (no dictionary found, the checks' timer
//                      stopped), 1 with both on (Debian's dictionaries loaded);
//   BM_CheckEntry      the checks of an entry whose four bodies each have the
//                      body's length.
// The last line printed sums up the medians:
//   refresh 32767: <ms> ms, growth16x <x>
// where growth16x is the refresh of the sixteen-fold text over that of the
// body. bench_writer compares a whole rendering with the renderer run
// position by position.

#include "BenchBoxes.h"
#include "BenchEnvironment.h"
#include "BenchWorkload.h"
#include "MedianReporter.h"
#include "check/CheckEntry.h"
#include "markup/Language.h"
#include "markup/MarkerScanner.h"
#include "preview/RenderPreview.h"
#include "schema/SchemaDocument.h"
#include "schema/SchemaFile.h"
#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/PreviewRefresh.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void BM_Render(benchmark::State &state)
{
    const QString body = workload(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderPreview(body));
    state.SetBytesProcessed(state.iterations() * body.size() * qsizetype(sizeof(QChar)));
}

// The body with one character typed into its middle, as the editing box
// holds it after a key.
QString typedInto(const QString &body)
{
    QString typed = body;
    typed.insert(body.size() / 2, u'x');
    return typed;
}

// A refresh after each change of the editing text: the editing boxes hold
// the body before and after a key, and the preview follows them in turn.
void BM_Refresh(benchmark::State &state)
{
    PreviewPair boxes;
    EditingBox typed(1);
    boxes.editing.setText(workload(state.range(0)));
    typed.setText(typedInto(boxes.editing.Text()));
    refreshPreview(boxes.editing, boxes.preview);
    layOut(boxes.preview);
    bool before = false;
    for (auto _ : state) {
        refreshPreview(before ? boxes.editing : typed, boxes.preview);
        layOut(boxes.preview);
        before = !before;
    }
}

// A whole body written into an emptied editing box, as loading does, until
// the box is laid out: its lines and their separators with it.
void BM_WriteBody(benchmark::State &state)
{
    PreviewPair boxes;
    const QString body = workload(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        boxes.editing.setText(QString());
        layOut(boxes.editing);
        state.ResumeTiming();
        boxes.editing.setText(body);
        layOut(boxes.editing);
    }
}

// The body with a block separator after each marker that ends a line, as an
// editing box shows it.
QString withLineSeparators(const QString &body)
{
    QString lined;
    lined.reserve(body.size() + body.size() / 16);
    qsizetype from = 0;
    for (const ScannedMarker &marker : bodyMarkers(body)) {
        if (marker.kind != MarkerKind::LineBreak && marker.kind != MarkerKind::Paragraph &&
            marker.kind != MarkerKind::PageBreak)
            continue;
        lined.append(QStringView(body).sliced(from, marker.end() - from));
        lined.append(QChar::ParagraphSeparator);
        from = marker.end();
    }
    lined.append(QStringView(body).sliced(from));
    return lined;
}

void BM_PlainLayout(benchmark::State &state)
{
    QTextEdit box;
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.resize(BoxWidth, BoxHeight);
    box.show();
    const QString lined = withLineSeparators(workload(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        box.setPlainText(QString());
        layOut(box);
        state.ResumeTiming();
        box.setPlainText(lined);
        layOut(box);
    }
    if (box.document()->blockCount() < 2)
        state.SkipWithError("the body has no lines");
}

// Keys typed into the middle of an editing box, each one then taken back
// with Backspace: every iteration is one key, with the preview refreshed and
// both boxes laid out.
void typeKeys(benchmark::State &state, EditingBox &editing, PreviewBox &preview)
{
    editing.setText(workload(state.range(0)));
    editing.setSelStart(state.range(0) / 2);
    layOut(editing);

    bool typed = false;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                      typed ? u"\b"_s : u"a"_s);
        QApplication::sendEvent(&editing, &key);
        typed = !typed;
        layOut(editing);
        layOut(preview);
    }
}

// An editing box whose changes refresh its preview box through the refresh
// that the window runs. The second argument gives the editing box the
// window's marker highlighting.
void BM_TypeKey(benchmark::State &state)
{
    PreviewPair boxes;
    std::optional<MarkupHighlighter> highlighter;
    if (state.range(1))
        highlighter.emplace(boxes.editing.document());
    QObject::connect(&boxes.editing, &EditingBox::Change, &boxes.editing,
                     [&boxes] { refreshPreview(boxes.editing, boxes.preview); });
    typeKeys(state, boxes.editing, boxes.preview);
}

// The window's English editing box and its preview box, the window handling
// every change as it always does.
void BM_TypeKeyInWindow(benchmark::State &state)
{
    frmMain window;
    window.show();
    typeKeys(state, *window.findChild<EditingBox *>(u"rtbText_0"_s),
             *window.findChild<PreviewBox *>(u"rtbText_4"_s));
}

// Keys typed at the end of the English body of the shown window, holding
// text, each one taken back by the next with Backspace; after each key
// beforeEvents runs, then the event loop once, then both boxes are laid out.
void typeAtEnd(benchmark::State &state, frmMain &window, const QString &text,
               const std::function<void()> &beforeEvents = {})
{
    auto &editing = *window.findChild<EditingBox *>(u"rtbText_0"_s);
    auto &preview = *window.findChild<PreviewBox *>(u"rtbText_4"_s);
    editing.setText(text);
    editing.setSelStart(text.size());
    QCoreApplication::processEvents();
    layOut(editing);

    bool typed = false;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                      typed ? u"\b"_s : u"a"_s);
        QApplication::sendEvent(&editing, &key);
        typed = !typed;
        if (beforeEvents)
            beforeEvents();
        QCoreApplication::processEvents();
        layOut(editing);
        layOut(preview);
    }
}

void BM_TypeKeyAtEndInWindow(benchmark::State &state)
{
    frmMain window;
    window.show();
    typeAtEnd(state, window, workload(state.range(0)));
}

void BM_TypeKeySpelling(benchmark::State &state)
{
    const bool on = state.range(1) != 0;
    // Dictionaries are looked for in an empty folder when spelling is off.
    const QTemporaryDir none;
    const QByteArray path = qgetenv("SCRIVANT_DICTIONARY_PATH");
    if (on)
        qunsetenv("SCRIVANT_DICTIONARY_PATH");
    else
        qputenv("SCRIVANT_DICTIONARY_PATH", QFile::encodeName(none.path()));

    frmMain window;
    window.show();
    const auto &editing = *window.findChild<EditingBox *>(u"rtbText_0"_s);
    auto *checks = window.findChild<QTimer *>(u"entryChecks"_s);
    const auto *highlighter = editing.document()->findChild<MarkupHighlighter *>();
    // The English dictionary arrives, or the note that there is none.
    const QString toolTip = editing.toolTip();
    const auto arrived = [&] { return highlighter->dictionary() || editing.toolTip() != toolTip; };
    for (QDeadlineTimer deadline(10000); !arrived() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (on != bool(highlighter->dictionary())) {
        state.SkipWithError(on ? "the English dictionary did not load" : "a dictionary was found");
        return;
    }

    QString text = workload(state.range(0));
    for (qsizetype at = text.indexOf(u"dark"_s), n = 0; at >= 0;
         at = text.indexOf(u"dark"_s, at + 1), ++n) {
        if (n % 4 == 0)
            text.replace(at, 4, u"drak"_s);
    }
    typeAtEnd(state, window, text, [&] {
        if (!on)
            checks->stop();
    });
    if (path.isNull())
        qunsetenv("SCRIVANT_DICTIONARY_PATH");
    else
        qputenv("SCRIVANT_DICTIONARY_PATH", path);
}

void BM_CheckEntry(benchmark::State &state)
{
    SchemaDocument document;
    for (const LanguageInfo &info : Languages)
        document.entry(info.language).body = workload(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(checkEntry(document));
}

BENCHMARK(BM_Render)
    ->Arg(BodyLength)
    ->Arg(4 * BodyLength)
    ->Arg(16 * BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_Refresh)
    ->Arg(BodyLength)
    ->Arg(4 * BodyLength)
    ->Arg(16 * BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(BM_WriteBody)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainLayout)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TypeKey)
    ->Args({BodyLength, 0})
    ->Args({BodyLength, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(BM_TypeKeyInWindow)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(BM_TypeKeyAtEndInWindow)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(BM_TypeKeySpelling)
    ->Args({BodyLength, 0})
    ->Args({BodyLength, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(BM_CheckEntry)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
} // namespace

int main(int argc, char *argv[])
{
    const BenchEnvironment environment;
    if (!environment.isValid())
        return 1;
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::string body = std::to_string(BodyLength);
    const std::optional<double> refresh = reporter.median("BM_Refresh/" + body);
    const std::optional<double> refresh16 =
        reporter.median("BM_Refresh/" + std::to_string(16 * BodyLength));
    std::printf("refresh %lld: %s ms, growth16x %s\n", static_cast<long long>(BodyLength),
                shown(refresh, "%.3f").c_str(),
                shown(quotient(refresh16, refresh), "%.2f").c_str());
    return 0;
}
