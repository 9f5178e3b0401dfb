// The cost of the preview, on body texts of 32,767 characters with about
// 2,000 markers and on the same pattern four and sixteen times as long:
//   BM_Render          the renderer alone, text in, text and formatting out;
//   BM_Refresh         a refresh after a key typed into the editing text: the
//                      whole text rendered, the preview box brought up to
//                      date and its layout finished;
//   BM_RefreshEmptied  a refresh into an emptied preview box, as after
//                      loading: the whole rendering written and laid out;
//   BM_TypeKey         a key typed into an editing box, its preview following
//                      through the window's refresh (second argument 1: with
//                      the window's highlighting);
//   BM_TypeKeyInWindow a key typed into the window's English editing box:
//                      everything the window does on a key;
//   BM_TypeKeyAtEndInWindow a key typed at the end of the English body, the
//                      event loop then run once, so that the checks of the
//                      entry that mark the page tabs run too;
//   BM_CheckEntry      the checks of an entry whose four bodies each have the
//                      body's length;
//   BM_LoadInWindow    Load of a schema of four bodies of that length into the
//                      shown window, until every editing box is laid out;
//   BM_CopyInWindow    Copy Text to all Other Languages of an English body of
//                      that length, until the three boxes are laid out;
//   BM_Literal         for reference, the renderer run position by position
//                      on a plain text edit, one whole-text write per marker.
// The last line printed sums up the medians:
//   refresh 32767: <ms> ms, literal: <ms> ms, ratio <x>, growth16x <x>
// where ratio is literal over refresh and growth16x the refresh of the
// sixteen-fold text over that of the body.

#include "BenchEnvironment.h"
#include "check/CheckEntry.h"
#include "markup/Language.h"
#include "markup/Markers.h"
#include "markup/MatchMarker.h"
#include "preview/RenderPreview.h"
#include "schema/SchemaDocument.h"
#include "schema/SchemaFile.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewRefresh.h"
#include "ui/RichTextBox.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype BodyLength = 32767;

// A preview box's size in the window, in pixels.
constexpr int BoxWidth = 377;
constexpr int BoxHeight = 281;

// Words with markers of every kind among them, about 2,000 markers in a body
// of BodyLength characters; longer texts go on with the same pattern.
// shift starts the pattern further on, for a text that differs from the
// first character on.
QString workload(qsizetype length, std::size_t shift = 0)
{
    static const std::array<QStringView, 9> words = {
        u"the ", u"keep ", u"stands ", u"on ", u"a ", u"hill, ", u"dark ", u"and ", u"silent. "};
    static const QString reddish = Markers::colour(u"255", u"128", u"0");
    static const std::array<QStringView, 9> markers = {Markers::LeftJustify,  reddish,
                                                       Markers::LineBreak,    Markers::Center,
                                                       Markers::Paragraph,    Markers::ColourReset,
                                                       Markers::RightJustify, Markers::PageBreak,
                                                       Markers::LineBreak};
    QString text;
    text.reserve(length + 32);
    for (std::size_t i = shift; text.size() < length; ++i) {
        text.append(words[i % words.size()]);
        if (i % 4 != 3)
            text.append(markers[i % markers.size()]);
    }
    text.truncate(length);
    return text;
}

// The whole layout of a box's document, as drawing it would need.
void layOut(QTextEdit &box)
{
    benchmark::DoNotOptimize(box.document()->documentLayout()->documentSize());
}

struct PreviewPair
{
    RichTextBox editing{0};
    RichTextBox preview{4};

    PreviewPair()
    {
        for (RichTextBox *box : {&editing, &preview}) {
            box->resize(BoxWidth, BoxHeight);
            box->show();
        }
    }
};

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
    RichTextBox typed(1);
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

// A refresh into an emptied preview box, as after loading: the whole
// rendering written and laid out.
void BM_RefreshEmptied(benchmark::State &state)
{
    PreviewPair boxes;
    boxes.editing.setText(workload(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        boxes.preview.setText(QString());
        layOut(boxes.preview);
        state.ResumeTiming();
        refreshPreview(boxes.editing, boxes.preview);
        layOut(boxes.preview);
    }
}

// Keys typed into the middle of an editing box, each one then taken back
// with Backspace: every iteration is one key, with the preview refreshed and
// both boxes laid out.
void typeKeys(benchmark::State &state, RichTextBox &editing, RichTextBox &preview)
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
    QObject::connect(&boxes.editing, &RichTextBox::Change, &boxes.editing,
                     [&boxes] { refreshPreview(boxes.editing, boxes.preview); });
    typeKeys(state, boxes.editing, boxes.preview);
}

// The window's English editing box and its preview box, the window handling
// every change as it always does.
void BM_TypeKeyInWindow(benchmark::State &state)
{
    frmMain window;
    window.show();
    typeKeys(state, *window.findChild<RichTextBox *>(u"rtbText_0"_s),
             *window.findChild<RichTextBox *>(u"rtbText_4"_s));
}

void BM_TypeKeyAtEndInWindow(benchmark::State &state)
{
    frmMain window;
    window.show();
    auto &editing = *window.findChild<RichTextBox *>(u"rtbText_0"_s);
    auto &preview = *window.findChild<RichTextBox *>(u"rtbText_4"_s);
    editing.setText(workload(state.range(0)));
    editing.setSelStart(state.range(0));
    QCoreApplication::processEvents();
    layOut(editing);

    bool typed = false;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                      typed ? u"\b"_s : u"a"_s);
        QApplication::sendEvent(&editing, &key);
        typed = !typed;
        QCoreApplication::processEvents();
        layOut(editing);
        layOut(preview);
    }
}

// The window's four editing boxes, by language, each page once brought to
// the front and the English one left there: a box whose page has never been
// shown has no width yet and is laid out only once shown.
std::array<RichTextBox *, LanguageCount> editingBoxes(const frmMain &window)
{
    auto *tabs = window.findChild<TabControl *>(u"tabMain"_s);
    std::array<RichTextBox *, LanguageCount> boxes{};
    for (std::size_t i = 0; i < LanguageCount; ++i) {
        boxes[i] = window.findChild<RichTextBox *>(u"rtbText_%1"_s.arg(i));
        tabs->setCurrentIndex(int(i));
        QCoreApplication::processEvents();
    }
    tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
    return boxes;
}

// Loads, in turn, two schemas whose four bodies differ from their first
// characters on, so that every load writes every body whole.
void BM_LoadInWindow(benchmark::State &state)
{
    QTemporaryDir folder;
    const std::array<QString, 2> names = {u"first"_s, u"second"_s};
    for (std::size_t file = 0; file < names.size(); ++file) {
        SchemaDocument document;
        document.schemaName = names[file];
        document.folder = folder.path();
        document.fontName = u"Papyrus14"_s;
        for (std::size_t i = 0; i < LanguageCount; ++i)
            document.entries[i].body = workload(state.range(0), 2 * file + i);
        if (!saveSchema(document, QDateTime::currentDateTime()).saved) {
            state.SkipWithError("the schemas could not be written");
            return;
        }
    }
    frmMain window;
    window.show();
    const std::array<RichTextBox *, LanguageCount> boxes = editingBoxes(window);
    QCoreApplication::processEvents();

    std::size_t file = 0;
    for (auto _ : state) {
        window.Load(names[file], folder.path());
        for (RichTextBox *box : boxes)
            layOut(*box);
        file = 1 - file;
    }
}

// Copies the English body, two texts in turn, to the other three languages.
void BM_CopyInWindow(benchmark::State &state)
{
    frmMain window;
    window.show();
    const std::array<RichTextBox *, LanguageCount> boxes = editingBoxes(window);
    auto *copy = window.findChild<QPushButton *>(u"cmdCopy_0"_s);
    const std::array<QString, 2> texts = {workload(state.range(0)), workload(state.range(0), 1)};
    QCoreApplication::processEvents();

    std::size_t text = 0;
    for (auto _ : state) {
        state.PauseTiming();
        boxes[0]->setText(texts[text]);
        layOut(*boxes[0]);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        copy->click();
        for (std::size_t i = 1; i < LanguageCount; ++i)
            layOut(*boxes[i]);
        text = 1 - text;
    }
}

void BM_CheckEntry(benchmark::State &state)
{
    SchemaDocument document;
    for (const LanguageInfo &info : Languages)
        document.entry(info.language).body = workload(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(checkEntry(document));
}

// The renderer done as the steps read, on a plain text edit: L noted once,
// positions 1 to L - 1 each examined in a fresh read of the whole text,
// every replacement a write of the whole text, colour and alignment set
// through the selection, the scan going on at p + 1.
class LiteralBox
{
public:
    explicit LiteralBox(const QString &text)
    {
        m_box.setAcceptRichText(false);
        m_box.document()->setUndoRedoEnabled(false);
        m_box.resize(BoxWidth, BoxHeight);
        m_box.show();
        setText(text);
    }

    QString text() const
    {
        QString text = m_box.document()->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\r');
        return text;
    }

    void setText(const QString &text)
    {
        QTextCursor cursor(m_box.document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }

    void setSelStart(qsizetype offset)
    {
        QTextCursor cursor = m_box.textCursor();
        cursor.setPosition(
            int(std::min<qsizetype>(offset, m_box.document()->characterCount() - 1)));
        m_box.setTextCursor(cursor);
    }

    void setSelLength(qsizetype length)
    {
        QTextCursor cursor = m_box.textCursor();
        const qsizetype end = m_box.document()->characterCount() - 1;
        cursor.setPosition(int(std::min(cursor.position() + length, end)), QTextCursor::KeepAnchor);
        m_box.setTextCursor(cursor);
    }

    void setSelColor(std::uint32_t colour)
    {
        QTextCharFormat format;
        format.setForeground(RichTextBox::colorOf(colour));
        m_box.mergeCurrentCharFormat(format);
    }

    void setSelAlignment(int alignment)
    {
        QTextBlockFormat format;
        format.setAlignment(RichTextBox::alignmentOf(alignment));
        m_box.textCursor().mergeBlockFormat(format);
    }

    void render()
    {
        const qsizetype L = text().size();
        for (qsizetype p = 1; p <= L - 1; ++p) {
            const QString T = text();
            const MarkerMatch marker = MatchMarker(T, p - 1);
            if (marker.kind == MarkerKind::None)
                continue;
            const QString head = T.first(p - 1);
            const QString tail = T.sliced(p - 1 + marker.extent);
            switch (marker.kind) {
            case MarkerKind::Colour:
                setSelStart(p);
                setSelLength(L - p);
                setSelColor(colourValue(marker.red, marker.green, marker.blue));
                setText(head + Markers::colourLabel(marker.red, marker.green, marker.blue) + tail);
                setSelStart(p);
                break;
            case MarkerKind::LeftJustify:
            case MarkerKind::RightJustify:
            case MarkerKind::Center:
                setText(head + tail);
                setSelStart(p);
                setSelLength(L - p);
                setSelAlignment(marker.kind == MarkerKind::LeftJustify    ? 0
                                : marker.kind == MarkerKind::RightJustify ? 1
                                                                          : 2);
                break;
            case MarkerKind::LineBreak:
                setText(head + u"\r"_s + tail);
                setSelStart(p);
                break;
            case MarkerKind::Paragraph:
                setText(head + u"\r\r"_s + tail);
                setSelStart(p);
                break;
            case MarkerKind::PageBreak:
                setText(head + u"\r"_s + Markers::PageBreakLine.toString() + u"\r"_s + tail);
                setSelStart(p);
                break;
            case MarkerKind::None:
                break;
            }
        }
        layOut(m_box);
    }

private:
    QTextEdit m_box;
};

void BM_Literal(benchmark::State &state)
{
    const QString body = workload(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        LiteralBox box(body);
        state.ResumeTiming();
        box.render();
    }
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
BENCHMARK(BM_RefreshEmptied)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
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
BENCHMARK(BM_CheckEntry)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_LoadInWindow)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(BM_CopyInWindow)
    ->Arg(BodyLength)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
// A minute or more for one run: it is run once.
BENCHMARK(BM_Literal)->Arg(BodyLength)->Unit(benchmark::kMillisecond)->Iterations(1);

// Shows every run as the console does, and keeps the medians for the summary.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the summary line is read by scripts and people alike.
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // A benchmark run only once has no aggregates: its one run is its median.
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                                  : run.repetitions <= 1;
            if (median)
                m_medians[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> median(const std::string &name) const
    {
        const auto found = m_medians.find(name);
        if (found == m_medians.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, double> m_medians;
};

std::string shown(std::optional<double> value, const char *format)
{
    if (!value)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

std::optional<double> quotient(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b || *b <= 0)
        return std::nullopt;
    return *a / *b;
}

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
    const std::optional<double> literal = reporter.median("BM_Literal/" + body);
    const std::optional<double> refresh16 =
        reporter.median("BM_Refresh/" + std::to_string(16 * BodyLength));
    std::printf("refresh %lld: %s ms, literal: %s ms, ratio %s, growth16x %s\n",
                static_cast<long long>(BodyLength), shown(refresh, "%.3f").c_str(),
                shown(literal, "%.1f").c_str(), shown(quotient(literal, refresh), "%.0f").c_str(),
                shown(quotient(refresh16, refresh), "%.2f").c_str());
    return 0;
}
