// What the writer waits for, on body texts of one paragraph with a marker
// about every 16 characters, offscreen, in the whole window with everything
// it does on a change (highlighting, the entry's checks, the preview):
//   BM_TypeAtEnd      a key typed at the end of the English body, from the
//                     key event until the window has handled every pending
//                     event and painted itself;
//   BM_Load           Load of a schema whose four bodies have 32,767 (and
//                     524,288) characters each, into emptied boxes, from the
//                     call until it has returned and the event loop has run
//                     once, with what every editing box shows laid out;
//   BM_PlainLoad      for scale, four plain text edits of the editing box's
//                     size, shown, given the same four bodies with a line end
//                     after each marker that ends a line, until the event
//                     loop has run once: Qt's least for the same lines;
//   BM_Copy           Copy Text to all Other Languages of a 32,767-character
//                     English body into emptied boxes, until the window is
//                     idle;
//   BM_RefreshEmptied a refresh into an emptied preview box: the whole
//                     rendering written and laid out;
//   BM_PlainWrite     for scale, the rendered text alone written into an
//                     emptied preview box and laid out, without colours or
//                     alignments: what any refresh into an emptied box costs
//                     at least;
//   BM_Naive          for scale, the same rendering done the obvious way in
//                     the same kind of box: the marked-up text written, then
//                     for each marker in order one cursor edit that replaces
//                     it and gives the rest of the text its colour or
//                     alignment, all in one edit block, laid out once;
//   BM_Literal        for scale, the renderer run position by position on a
//                     plain text edit, one whole-text write per marker.
// Everything runs with the window's highlighting and spelling on, with the
// test dictionaries (tests/data/window-dictionaries) unless
// SCRIVANT_DICTIONARY_PATH names others. The last two lines printed sum up
// the medians:
//   fresh refresh 32767: E ms, vs literal Fx, vs naive Gx
//   typing 32767: A ms, typing 524288: B ms, load 4x32767: C ms,
//   load 4x524288: H ms, copy 32767: D ms, plain load 4x32767: P ms,
//   plain load 4x524288: Q ms
// where F is the literal time over E and G the naive time over E: how many
// times faster the refresh is than either.

#include "BenchBoxes.h"
#include "BenchEnvironment.h"
#include "BenchWorkload.h"
#include "MedianReporter.h"
#include "markup/Language.h"
#include "markup/MarkerScanner.h"
#include "markup/Markers.h"
#include "markup/MatchMarker.h"
#include "preview/RenderPreview.h"
#include "schema/SchemaFile.h"
#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/PreviewRefresh.h"
#include "ui/WindowServices.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype LongBodyLength = 524288;

// Keys typed before the body is written back to its length, so that a
// run of many keys measures a body of the length it names.
constexpr int KeysPerBody = 64;

double seconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

// Answers every dialog of the window without showing it, and remembers the
// last message, so that a benchmark stops on a failure instead of waiting.
class QuietServices : public WindowServices
{
public:
    void showMessage(QWidget *, const QString &, const QString &text, const QString &) override
    {
        message = text;
    }
    SaveChangesAnswer askSaveChanges(QWidget *) override { return SaveChangesAnswer::Discard; }
    bool askDiscardAndLoad(QWidget *, const QString &) override { return true; }
    bool askReplace(QWidget *, const QString &, const QString &) override { return true; }
    RestoreAnswer askRestore(QWidget *, const QString &) override { return RestoreAnswer::Discard; }
    QString chooseSchemaFile(QWidget *, const QString &, const QString &) override { return {}; }

    QString message;
};

// The window as the program shows it, with its dialogs answered quietly.
struct Window
{
    QuietServices services;
    frmMain window{&services};

    Window()
    {
        window.show();
        QCoreApplication::processEvents();
        // The dictionaries arrive from a worker; the figures are those of a
        // window that spells.
        const auto spelling = [this] {
            for (int i = 0; i < int(LanguageCount); ++i) {
                const auto *highlighter = box(i).document()->findChild<MarkupHighlighter *>();
                if (!highlighter || !highlighter->dictionary())
                    return false;
            }
            return true;
        };
        for (QDeadlineTimer deadline(20000); !spelling() && !deadline.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        spells = spelling();
    }

    EditingBox &box(int index) const
    {
        return *window.findChild<EditingBox *>(u"rtbText_"_s + QString::number(index));
    }

    void layOutEditingBoxes() const
    {
        for (int i = 0; i < int(LanguageCount); ++i)
            layOut(box(i));
    }

    bool spells = false;

    // Everything that is waiting handled and the window drawn.
    void settle()
    {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
};

void writeBody(EditingBox &box, const QString &body)
{
    box.setText(body);
    box.setSelStart(body.size());
}

void BM_TypeAtEnd(benchmark::State &state)
{
    Window shown;
    EditingBox &editing = shown.box(0);
    const QString body = workload(state.range(0));
    editing.SetFocus();
    writeBody(editing, body);
    shown.settle();

    int typed = 0;
    for (auto _ : state) {
        if (typed == KeysPerBody) {
            writeBody(editing, body);
            shown.settle();
            typed = 0;
        }
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
        QApplication::sendEvent(&editing, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, u"a"_s);
        QApplication::sendEvent(&editing, &release);
        shown.settle();
        state.SetIterationTime(seconds(timer.nsecsElapsed()));
        ++typed;
    }
    if (editing.Text().size() != body.size() + typed)
        state.SkipWithError("the keys did not reach the English body");
}

// A schema whose four bodies are the workload of length characters, or
// empty, in a folder of its own.
class SchemaFiles
{
public:
    explicit SchemaFiles(qsizetype length)
    {
        m_saved = m_folder.isValid() && save(EmptyName, 0) && save(FullName, length);
    }

    bool isValid() const { return m_saved; }
    QString folder() const { return m_folder.path(); }

    static constexpr QStringView EmptyName = u"empty";
    static constexpr QStringView FullName = u"full";

private:
    bool save(QStringView name, qsizetype length)
    {
        SchemaDocument document;
        document.schemaName = name.toString();
        document.folder = m_folder.path();
        document.fontName = u"Arial"_s;
        for (const LanguageInfo &info : Languages) {
            document.entry(info.language).title = info.name.toString();
            document.entry(info.language).body = workload(length);
        }
        return saveSchema(document, QDateTime::currentDateTime()).saved;
    }

    QTemporaryDir m_folder;
    bool m_saved = false;
};

void BM_Load(benchmark::State &state)
{
    const SchemaFiles files(state.range(0));
    if (!files.isValid()) {
        state.SkipWithError("the schema files could not be written");
        return;
    }
    Window shown;
    if (!shown.spells) {
        state.SkipWithError("the dictionaries did not arrive");
        return;
    }
    for (auto _ : state) {
        shown.window.Load(SchemaFiles::EmptyName.toString(), files.folder());
        shown.settle();
        QElapsedTimer timer;
        timer.start();
        shown.window.Load(SchemaFiles::FullName.toString(), files.folder());
        QCoreApplication::processEvents();
        shown.layOutEditingBoxes();
        state.SetIterationTime(seconds(timer.nsecsElapsed()));
    }
    if (!shown.services.message.isEmpty() || shown.box(3).Text().size() != state.range(0))
        state.SkipWithError("the schema did not load");
}

// The body with a line end after each marker that ends a line.
QString withLineEnds(const QString &body)
{
    QString lined;
    lined.reserve(body.size() + body.size() / 16);
    qsizetype from = 0;
    for (const ScannedMarker &marker : bodyMarkers(body)) {
        if (marker.kind != MarkerKind::LineBreak && marker.kind != MarkerKind::Paragraph &&
            marker.kind != MarkerKind::PageBreak)
            continue;
        lined.append(QStringView(body).sliced(from, marker.end() - from));
        lined.append(u'\n');
        from = marker.end();
    }
    lined.append(QStringView(body).sliced(from));
    return lined;
}

void BM_PlainLoad(benchmark::State &state)
{
    const QString lined = withLineEnds(workload(state.range(0)));
    std::array<QPlainTextEdit, LanguageCount> boxes;
    for (QPlainTextEdit &box : boxes) {
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box.resize(BoxWidth, EditingBoxHeight);
        box.show();
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        for (QPlainTextEdit &box : boxes)
            box.setPlainText(QString());
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        for (QPlainTextEdit &box : boxes)
            box.setPlainText(lined);
        QCoreApplication::processEvents();
        state.SetIterationTime(seconds(timer.nsecsElapsed()));
    }
    if (boxes[3].document()->blockCount() < 2)
        state.SkipWithError("the body has no lines");
}

void BM_Copy(benchmark::State &state)
{
    Window shown;
    writeBody(shown.box(0), workload(state.range(0)));
    auto *copy = shown.window.findChild<QPushButton *>(u"cmdCopy_0"_s);
    for (auto _ : state) {
        for (int i = 1; i < int(LanguageCount); ++i)
            shown.box(i).setText(QString());
        shown.settle();
        QElapsedTimer timer;
        timer.start();
        copy->click();
        QCoreApplication::processEvents();
        shown.layOutEditingBoxes();
        state.SetIterationTime(seconds(timer.nsecsElapsed()));
    }
    if (shown.box(3).Text() != shown.box(0).Text())
        state.SkipWithError("the text was not copied");
}

void BM_RefreshEmptied(benchmark::State &state)
{
    PreviewPair boxes;
    boxes.editing.setText(workload(state.range(0)));
    for (auto _ : state) {
        boxes.preview.setText(QString());
        layOut(boxes.preview);
        QElapsedTimer timer;
        timer.start();
        refreshPreview(boxes.editing, boxes.preview);
        layOut(boxes.preview);
        state.SetIterationTime(seconds(timer.nsecsElapsed()));
    }
}

void BM_PlainWrite(benchmark::State &state)
{
    PreviewPair boxes;
    const QString rendered = RenderPreview(workload(state.range(0))).text;
    for (auto _ : state) {
        boxes.preview.setText(QString());
        layOut(boxes.preview);
        QElapsedTimer timer;
        timer.start();
        boxes.preview.setText(rendered);
        layOut(boxes.preview);
        state.SetIterationTime(seconds(timer.nsecsElapsed()));
    }
}

Qt::Alignment alignmentOf(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::RightJustify:
        return RichTextBox::alignmentOf(1);
    case MarkerKind::Center:
        return RichTextBox::alignmentOf(2);
    default:
        return RichTextBox::alignmentOf(0);
    }
}

// What the preview shows for a marker that is not a colour marker.
QString replacementOf(MarkerKind kind)
{
    const QString paragraph(QChar::ParagraphSeparator);
    switch (kind) {
    case MarkerKind::LineBreak:
        return paragraph;
    case MarkerKind::Paragraph:
        return paragraph + paragraph;
    case MarkerKind::PageBreak:
        return paragraph + Markers::PageBreakLine.toString() + paragraph;
    default:
        return {};
    }
}

// The rendering done the obvious way: the markup written into the box, then
// each marker in order replaced where it stands, its colour or alignment
// given to everything from there to the end of the text, as the markup
// defines them. One edit block, so that the box lays out once at its end.
void renderNaively(RichTextBox &box, const QString &markup)
{
    QTextCursor cursor(box.document());
    cursor.beginEditBlock();
    cursor.insertText(markup);
    qsizetype shift = 0;
    for (qsizetype p = 0; p < markup.size();) {
        const MarkerMatch marker = MatchMarker(markup, p);
        if (marker.kind == MarkerKind::None) {
            ++p;
            continue;
        }
        const QString replacement =
            marker.kind == MarkerKind::Colour
                ? Markers::colourLabel(marker.red, marker.green, marker.blue)
                : replacementOf(marker.kind);
        cursor.setPosition(int(p + shift));
        cursor.setPosition(int(p + shift + marker.extent), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
        cursor.setPosition(int(p + shift));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        if (marker.kind == MarkerKind::Colour) {
            QTextCharFormat format;
            format.setForeground(
                RichTextBox::colorOf(colourValue(marker.red, marker.green, marker.blue)));
            cursor.mergeCharFormat(format);
        } else if (replacement.isEmpty()) {
            QTextBlockFormat format;
            format.setAlignment(alignmentOf(marker.kind));
            cursor.mergeBlockFormat(format);
        }
        shift += replacement.size() - marker.extent;
        p += marker.extent;
    }
    cursor.endEditBlock();
}

void BM_Naive(benchmark::State &state)
{
    PreviewPair boxes;
    const QString markup = workload(state.range(0));
    for (auto _ : state) {
        boxes.preview.setText(QString());
        layOut(boxes.preview);
        QElapsedTimer timer;
        timer.start();
        renderNaively(boxes.preview, markup);
        layOut(boxes.preview);
        state.SetIterationTime(seconds(timer.nsecsElapsed()));
    }
    // A yardstick that renders something else measures nothing.
    if (boxes.preview.Text() != RenderPreview(markup).text)
        state.SkipWithError("the naive rendering differs from the renderer's");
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
        LiteralBox box(body);
        QElapsedTimer timer;
        timer.start();
        box.render();
        state.SetIterationTime(seconds(timer.nsecsElapsed()));
    }
}

BENCHMARK(BM_TypeAtEnd)
    ->Arg(BodyLength)
    ->Arg(LongBodyLength)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_Load)
    ->Arg(BodyLength)
    ->Arg(LongBodyLength)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PlainLoad)
    ->Arg(BodyLength)
    ->Arg(LongBodyLength)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_Copy)
    ->Arg(BodyLength)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_RefreshEmptied)
    ->Arg(BodyLength)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PlainWrite)
    ->Arg(BodyLength)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_Naive)
    ->Arg(BodyLength)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
// A minute or so for one run: three runs give its median.
BENCHMARK(BM_Literal)
    ->Arg(BodyLength)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char *argv[])
{
    const BenchEnvironment environment;
    if (!environment.isValid())
        return 1;
    if (!qEnvironmentVariableIsSet("SCRIVANT_DICTIONARY_PATH"))
        qputenv("SCRIVANT_DICTIONARY_PATH", SCRIVANT_TEST_DICTIONARIES);
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::string body = std::to_string(BodyLength);
    const std::string longBody = std::to_string(LongBodyLength);
    const auto median = [&reporter](const std::string &name) { return reporter.median(name); };
    const std::optional<double> refresh = median("BM_RefreshEmptied/" + body);
    // Ratios over the refresh: larger means the refresh is that many times
    // faster than the literal and the naive rendering.
    std::printf("fresh refresh %s: %s ms, vs literal %sx, vs naive %sx\n", body.c_str(),
                shown(refresh, "%.2f").c_str(),
                shown(quotient(median("BM_Literal/" + body), refresh), "%.0f").c_str(),
                shown(quotient(median("BM_Naive/" + body), refresh), "%.1f").c_str());
    std::printf("typing %s: %s ms, typing %s: %s ms, load 4x%s: %s ms, load 4x%s: %s ms, "
                "copy %s: %s ms, plain load 4x%s: %s ms, plain load 4x%s: %s ms\n",
                body.c_str(), shown(median("BM_TypeAtEnd/" + body), "%.2f").c_str(),
                longBody.c_str(), shown(median("BM_TypeAtEnd/" + longBody), "%.2f").c_str(),
                body.c_str(), shown(median("BM_Load/" + body), "%.2f").c_str(), longBody.c_str(),
                shown(median("BM_Load/" + longBody), "%.2f").c_str(), body.c_str(),
                shown(median("BM_Copy/" + body), "%.2f").c_str(), body.c_str(),
                shown(median("BM_PlainLoad/" + body), "%.2f").c_str(), longBody.c_str(),
                shown(median("BM_PlainLoad/" + longBody), "%.2f").c_str());
    return 0;
}
