// The word and line operations of the window's English box over bodies that
// hold one marker of each kind at the start, in the middle or at the end of a
// line, or at the start or end of the whole text, the body typed, loaded from
// a schema file or pasted. Markers are units: no word takes in a marker's
// characters, and a break marker ends its line as a line end does.

#include "BoxLines.h"
#include "FakeServices.h"
#include "schema/SchemaFile.h"
#include "ui/EditingBox.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <array>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A stretch of the body: its start and its end.
struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;

    qsizetype length() const { return end - start; }
};

// One line of a body: from start to end its text, then the break marker
// that ends it (none on the last line), up to next, where the next line
// starts.
struct Line
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// A body built of pieces, one of them the marker under test, with what is
// known of it from the way it was built.
struct Body
{
    QString text;
    Span marker;
    // The words or markers right before and after the marker under test,
    // with no blank between; whether each is a word.
    std::optional<Span> before;
    bool beforeWord = false;
    std::optional<Span> after;
    bool afterWord = false;
    // Where the word keys stop after what stands after the marker: the start
    // of the next word or marker, past a blank.
    qsizetype afterNext = 0;
    QList<Line> lines;

    // The line that the offset stands on: an offset right after a break
    // marker is the start of the next line.
    qsizetype lineOf(qsizetype offset) const
    {
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (offset < lines[i].next)
                return i;
        }
        return lines.size() - 1;
    }
    QString without(Span span) const { return QString(text).remove(span.start, span.length()); }
};

enum class PieceKind
{
    Word,
    Blank,
    Marker,
    LineEnd
};

struct Piece
{
    QString text;
    PieceKind kind;
};

// The kinds of marker, each as a writer may type it into a body.
struct MarkerSample
{
    const char *name;
    QString text;
    bool endsLine;
};

const QList<MarkerSample> &markerSamples()
{
    static const QList<MarkerSample> samples = {
        {"left justify", u"\\n<jl>\\n"_s, false},
        {"right justify", u"\\n<jr>\\n"_s, false},
        {"centre", u"\\n<jc>\\n"_s, false},
        {"colour", u"\\n<dc=12,34,56>\\n"_s, false},
        {"colour reset", u"\\n<dc=0,0,0>\\n"_s, false},
        {"line break", u"\\n<br>\\n"_s, true},
        {"paragraph", u"\\n<p>\\n"_s, true},
        {"page break", u"\\n<pb>\\n"_s, true},
        {"font", u"\\n<font=Papyrus14>\\n"_s, false},
        {"title", u"\\n<title=Intro>\\n"_s, false},
        {"title as the Italian section writes it", u"\\n<title=\\nIntro>\\n"_s, false},
        {"unknown keyword", u"\\n<xy>\\n"_s, false},
        {"keyword in capitals", u"\\n<JC>\\n"_s, false},
        {"faulty colour component", u"\\n<dc=12.7,0,0>\\n"_s, false},
        // Its fixed extent swallows the three characters after its keyword.
        {"line break that swallows", u"\\n<brXYZ"_s, true},
    };
    return samples;
}

// Where the marker stands in the body: three lines, "Alpha beta", "gamma
// delta" and "epsilon", ended by a line break and a paragraph.
const QList<std::pair<const char *, int>> &places()
{
    static const QList<std::pair<const char *, int>> all = {
        {"at the start of the text", 0}, {"at the start of a line", 1},
        {"in the middle of a line", 2},  {"at the end of a line", 3},
        {"at the end of the text", 4},
    };
    return all;
}

Body bodyWith(const MarkerSample &sample, int place)
{
    const Piece marker{sample.text, sample.endsLine ? PieceKind::LineEnd : PieceKind::Marker};
    const Piece blank{u" "_s, PieceKind::Blank};
    const auto word = [](QString text) { return Piece{std::move(text), PieceKind::Word}; };
    QList<Piece> pieces = {
        word(u"Alpha"_s),  blank, word(u"beta"_s),  {u"\\n<br>\\n"_s, PieceKind::LineEnd},
        word(u"gamma"_s),  blank, word(u"delta"_s), {u"\\n<p>\\n"_s, PieceKind::LineEnd},
        word(u"epsilon"_s)};
    // The marker's place among the pieces; in the middle of a line it takes
    // the blank's.
    qsizetype at = 0;
    switch (place) {
    case 0:
        pieces.insert(0, marker);
        break;
    case 1:
        at = 4;
        pieces.insert(at, marker);
        break;
    case 2:
        at = 5;
        pieces[at] = marker;
        break;
    case 3:
        at = 7;
        pieces.insert(at, marker);
        break;
    default:
        at = pieces.size();
        pieces.append(marker);
        break;
    }

    Body body;
    Line line;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        const qsizetype start = body.text.size();
        body.text += piece.text;
        const Span span{start, body.text.size()};
        if (i == at)
            body.marker = span;
        if (i == at - 1 && piece.kind != PieceKind::Blank) {
            body.before = span;
            body.beforeWord = piece.kind == PieceKind::Word;
        }
        if (i == at + 1 && piece.kind != PieceKind::Blank) {
            body.after = span;
            body.afterWord = piece.kind == PieceKind::Word;
            body.afterNext = span.end;
        }
        if (i == at + 3 && body.after && pieces[at + 2].kind == PieceKind::Blank)
            body.afterNext = span.start;
        if (piece.kind == PieceKind::LineEnd) {
            line.end = span.start;
            line.next = span.end;
            body.lines.append(line);
            line = Line{span.end, span.end, span.end};
        }
    }
    line.end = line.next = body.text.size();
    body.lines.append(line);
    return body;
}

// Runs add for each body: the name of its row and the body.
void forEachBody(const std::function<void(const QString &, const Body &)> &add)
{
    for (const MarkerSample &sample : markerSamples()) {
        for (const auto &[placeName, place] : places())
            add(QString::fromLatin1(sample.name) + u' ' + QString::fromLatin1(placeName),
                bodyWith(sample, place));
    }
}

// The Enter key's rules: after a line break the key makes it a paragraph,
// after a paragraph a page break, and elsewhere it puts a line break in at
// the caret; the caret goes behind what it wrote.
std::pair<QString, qsizetype> afterEnter(const QString &text, qsizetype caret)
{
    const QStringView before = QStringView(text).first(caret);
    if (before.endsWith(u"\\n<br>\\n"))
        return {QString(text).replace(caret - 8, 8, u"\\n<p>\\n"_s), caret - 1};
    if (before.endsWith(u"\\n<p>\\n"))
        return {QString(text).replace(caret - 7, 7, u"\\n<pb>\\n"_s), caret + 1};
    return {QString(text).insert(caret, u"\\n<br>\\n"_s), caret + 8};
}

const std::array<const char *, 3> Forms = {"typed", "loaded", "pasted"};

// One window for each way a body goes in, kept for all the rows.
struct FormWindow
{
    FakeServices services;
    frmMain window{&services};
    EditingBox *box = nullptr;
};

// The point inside the character at offset, a third of the way across it.
QPoint pointOf(const EditingBox &box, qsizetype offset)
{
    QTextCursor at = box.textCursor();
    at.setPosition(box.documentPosition(offset));
    const QPoint left = box.cursorRect(at).center();
    at.setPosition(at.position() + 1);
    return QPoint(left.x() + std::max(1, (box.cursorRect(at).center().x() - left.x()) / 3),
                  left.y());
}

} // namespace

class TestMarkerUnits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wordOperations_data();
    void wordOperations();
    void lineKeys_data();
    void lineKeys();
    void clicks_data();
    void clicks();
    void upAndDown_data();
    void upAndDown();

private:
    // Gives the window of form the body, typed, loaded or pasted, with the
    // focus in its English box and an undo history that begins with it.
    void fill(FormWindow &form, const char *way, const QString &body);
    // Runs a row's operation in the window of each form, on the body given to
    // it that way, with the undo steps the box holds then; stops after the
    // first form that fails.
    using Operation = std::function<void(const char *way, EditingBox &box, int steps)>;
    void inEachForm(const QString &body, const Operation &operation);
    // What every row checks after its operation: the text and the selection,
    // the caret off any separator, the lines of a fresh box; an edit goes
    // back to the body with one Ctrl+Z, and anything else leaves no undo
    // step.
    void checkResult(const char *way, EditingBox &box, const QString &body, int stepsBefore,
                     const QString &text, int start, int length);
    // A "Z" typed into the box goes over the selection of length characters
    // at start in body, or in at start without one.
    void typeZ(const char *way, EditingBox &box, const QString &body, int start, int length);

    QTemporaryDir m_data;
    std::array<std::unique_ptr<FormWindow>, 3> m_forms;
};

void TestMarkerUnits::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    for (auto &form : m_forms) {
        form = std::make_unique<FormWindow>();
        form->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form->window));
        form->box = form->window.findChild<EditingBox *>(u"rtbText_0"_s);
        QVERIFY(form->box);
        QVERIFY(form->box->isVisible());
    }
}

void TestMarkerUnits::cleanupTestCase()
{
    for (auto &form : m_forms)
        form.reset();
}

void TestMarkerUnits::typeZ(const char *way, EditingBox &box, const QString &body, int start,
                            int length)
{
    QTest::keyClicks(&box, u"Z"_s);
    const QString typed = QString(body).replace(start, length, u"Z"_s);
    QVERIFY2(box.Text() == typed, way);
    QCOMPARE(blocksOf(box), freshBlocksOf(typed));
}

void TestMarkerUnits::fill(FormWindow &form, const char *way, const QString &body)
{
    const bool loaded = qstrcmp(way, "loaded") == 0;
    SchemaDocument document;
    document.schemaName = u"units"_s;
    document.folder = m_data.path();
    document.fontName = u"Papyrus14"_s;
    document.entry(Language::English).title = u"Units"_s;
    if (loaded)
        document.entry(Language::English).body = body;
    QVERIFY(saveSchema(document, QDateTime::currentDateTime()).saved);
    form.window.Load(u"units"_s, m_data.path());
    EditingBox &box = *form.box;
    box.setFocus();
    QCOMPARE(box.document()->availableUndoSteps(), 0);
    if (qstrcmp(way, "typed") == 0) {
        QTest::keyClicks(&box, body);
    } else if (!loaded) {
        QApplication::clipboard()->setText(body);
        QTest::keySequence(&box, QKeySequence::Paste);
    }
    QCOMPARE(box.Text(), body);
    QCOMPARE(blocksOf(box), freshBlocksOf(body));
    // A press that no later click is near, so that none of the row's clicks
    // is taken for the third of an earlier double click.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                      QPoint(box.viewport()->width() - 2, box.viewport()->height() - 2));
}

void TestMarkerUnits::inEachForm(const QString &body, const Operation &operation)
{
    for (qsizetype i = 0; i < qsizetype(Forms.size()); ++i) {
        FormWindow &form = *m_forms[i];
        fill(form, Forms[i], body);
        operation(Forms[i], *form.box, form.box->document()->availableUndoSteps());
        if (QTest::currentTestFailed())
            return;
    }
}

void TestMarkerUnits::checkResult(const char *way, EditingBox &box, const QString &body,
                                  int stepsBefore, const QString &text, int start, int length)
{
    const QByteArray where = QByteArray(way) + ": " + box.Text().toUtf8();
    QVERIFY2(box.Text() == text, where.constData());
    QVERIFY2(box.SelStart() == start,
             (where + " at " + QByteArray::number(box.SelStart())).constData());
    QVERIFY2(box.SelLength() == length,
             (where + " selecting " + QByteArray::number(box.SelLength())).constData());
    // Neither end of the selection rests between a marker and its separator.
    const QTextCursor cursor = box.textCursor();
    QCOMPARE(cursor.selectionStart(), box.documentPosition(start));
    QCOMPARE(cursor.selectionEnd(), box.documentPosition(start + length));
    QCOMPARE(documentText(box), text);
    QCOMPARE(blocksOf(box), freshBlocksOf(text));
    if (text == body) {
        QVERIFY2(box.document()->availableUndoSteps() == stepsBefore, way);
        return;
    }
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(box.Text() == body, (QByteArray(way) + " undone: " + box.Text().toUtf8()).constData());
    QCOMPARE(blocksOf(box), freshBlocksOf(body));
}

// The word keys and double clicks: a word or a marker goes whole, and no
// word takes in a marker's characters.
void TestMarkerUnits::wordOperations_data()
{
    QTest::addColumn<QString>("body");
    // The caret for a key, or the character double-clicked.
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("text"); // afterwards
    QTest::addColumn<int>("start");    // SelStart and SelLength afterwards
    QTest::addColumn<int>("length");

    const QKeySequence ctrlLeft(Qt::ControlModifier | Qt::Key_Left);
    const QKeySequence ctrlRight(Qt::ControlModifier | Qt::Key_Right);
    const QKeySequence ctrlShiftLeft(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Left);
    const QKeySequence ctrlShiftRight(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Right);
    const QKeySequence ctrlBackspace(Qt::ControlModifier | Qt::Key_Backspace);
    const QKeySequence ctrlDelete(Qt::ControlModifier | Qt::Key_Delete);
    forEachBody([&](const QString &name, const Body &body) {
        const Span m = body.marker;
        const int start = int(m.start);
        const int end = int(m.end);
        const int inside = int(m.start + 3);
        const QString &text = body.text;
        const auto row = [&](const char *what) {
            return &QTest::newRow(qPrintable(name + u", "_s + QString::fromLatin1(what)));
        };
        *row("double-click on the marker") << text << int(m.start + m.length() / 2) << true
                                           << QKeySequence() << text << start << int(m.length());
        if (body.before && body.beforeWord)
            *row("double-click on the word before")
                << text << int(body.before->start + 1) << true << QKeySequence() << text
                << int(body.before->start) << int(body.before->length());
        if (body.after && body.afterWord)
            *row("double-click on the word after")
                << text << int(body.after->end - 1) << true << QKeySequence() << text
                << int(body.after->start) << int(body.after->length());
        *row("Ctrl+Left over the marker") << text << end << false << ctrlLeft << text << start << 0;
        *row("Ctrl+Right over the marker")
            << text << start << false << ctrlRight << text << end << 0;
        *row("Ctrl+Shift+Left selects the marker")
            << text << end << false << ctrlShiftLeft << text << start << int(m.length());
        *row("Ctrl+Shift+Right selects the marker")
            << text << start << false << ctrlShiftRight << text << start << int(m.length());
        *row("Ctrl+Backspace after the marker")
            << text << end << false << ctrlBackspace << body.without(m) << start << 0;
        *row("Ctrl+Delete before the marker")
            << text << start << false << ctrlDelete << body.without(m) << start << 0;
        *row("Ctrl+Backspace inside the marker")
            << text << inside << false << ctrlBackspace << body.without(m) << start << 0;
        *row("Ctrl+Delete inside the marker")
            << text << inside << false << ctrlDelete << body.without(m) << start << 0;
        if (body.before) {
            *row("Ctrl+Left onto what stands before")
                << text << start << false << ctrlLeft << text << int(body.before->start) << 0;
            *row("Ctrl+Backspace takes what stands before")
                << text << start << false << ctrlBackspace << body.without(*body.before)
                << int(body.before->start) << 0;
        } else {
            *row("Ctrl+Backspace at the start of the text")
                << text << start << false << ctrlBackspace << text << start << 0;
        }
        if (body.after) {
            *row("Ctrl+Shift+Right over what stands after")
                << text << end << false << ctrlShiftRight << text << end
                << int(body.afterNext - body.after->start);
            *row("Ctrl+Delete takes what stands after")
                << text << end << false << ctrlDelete << body.without(*body.after) << end << 0;
        } else {
            *row("Ctrl+Delete at the end of the text")
                << text << end << false << ctrlDelete << text << end << 0;
        }
    });
}

void TestMarkerUnits::wordOperations()
{
    QFETCH(QString, body);
    QFETCH(int, caret);
    QFETCH(bool, doubleClick);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);

    inEachForm(body, [&](const char *way, EditingBox &box, int steps) {
        if (doubleClick) {
            QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, pointOf(box, caret));
        } else {
            box.setSelStart(caret);
            for (int k = 0; k < keys.count(); ++k)
                QTest::keyClick(&box, keys[k].key(), keys[k].keyboardModifiers());
        }
        checkResult(way, box, body, steps, text, start, length);
        if (QTest::currentTestFailed())
            return;
        // Typing over what is selected replaces exactly that.
        if (text == body && length > 0) {
            box.setSelStart(start);
            box.setSelLength(length);
            typeZ(way, box, body, start, length);
        }
    });
}

// End, Home, Shift+End and Shift+Home keep to the line's text, the break
// marker that ends it left out; the Enter key's rules hold where they leave
// the caret.
void TestMarkerUnits::lineKeys_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("text"); // afterwards
    QTest::addColumn<int>("start");    // SelStart and SelLength afterwards
    QTest::addColumn<int>("length");

    const QKeySequence end(Qt::Key_End);
    const QKeySequence home(Qt::Key_Home);
    const QKeySequence shiftEnd(Qt::ShiftModifier | Qt::Key_End);
    const QKeySequence shiftHome(Qt::ShiftModifier | Qt::Key_Home);
    const QKeySequence endEnter(Qt::Key_End, Qt::Key_Return);
    const QKeySequence enter(Qt::Key_Return);
    forEachBody([&](const QString &name, const Body &body) {
        const Span m = body.marker;
        const QString &text = body.text;
        const auto row = [&](const QString &what) {
            return &QTest::newRow(qPrintable(name + u", "_s + what));
        };
        // From the marker's start and from right after it, which is another
        // line's start after a break marker.
        for (const auto &[from, caret] : {std::pair(u"the marker's start"_s, m.start),
                                          std::pair(u"right after the marker"_s, m.end)}) {
            const Line &line = body.lines[body.lineOf(caret)];
            const int lineStart = int(line.start);
            const int lineEnd = int(line.end);
            *row(u"End from "_s + from) << text << int(caret) << end << text << lineEnd << 0;
            *row(u"Home from "_s + from) << text << int(caret) << home << text << lineStart << 0;
            *row(u"Shift+End from "_s + from)
                << text << int(caret) << shiftEnd << text << int(caret) << int(lineEnd - caret);
            *row(u"Shift+Home from "_s + from)
                << text << int(caret) << shiftHome << text << lineStart << int(caret - lineStart);
        }
        const qsizetype index = body.lineOf(m.start);
        const Line &line = body.lines[index];
        *row(u"Shift+End selects the line's text"_s)
            << text << int(line.start) << shiftEnd << text << int(line.start)
            << int(line.end - line.start);
        *row(u"Shift+Home selects the line's text"_s)
            << text << int(line.end) << shiftHome << text << int(line.start)
            << int(line.end - line.start);
        // End then Enter opens a line after the marker's line; Enter at the
        // start of a line goes by what stands before it.
        const auto [endEntered, endCaret] = afterEnter(text, line.end);
        *row(u"End then Enter"_s) << text << int(line.start) << endEnter << endEntered
                                  << int(endCaret) << 0;
        const qsizetype after = body.lineOf(m.end);
        const auto [entered, enterCaret] = afterEnter(text, body.lines[after].start);
        *row(u"Enter at the start of the line after the marker"_s)
            << text << int(body.lines[after].start) << enter << entered << int(enterCaret) << 0;
    });
}

void TestMarkerUnits::lineKeys()
{
    QFETCH(QString, body);
    QFETCH(int, caret);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);

    inEachForm(body, [&](const char *way, EditingBox &box, int steps) {
        box.setSelStart(caret);
        for (int k = 0; k < keys.count(); ++k)
            QTest::keyClick(&box, keys[k].key(), keys[k].keyboardModifiers());
        // A key that selects leaves the caret at the selection's far end.
        checkResult(way, box, body, steps, text, start, length);
        if (QTest::currentTestFailed())
            return;
        // Typing where the caret is goes into that line.
        if (text == body && length == 0) {
            typeZ(way, box, body, start, 0);
        }
    });
}

// A click never leaves the caret between a marker and its separator: past
// the end of a line it lands where End goes; a triple click selects the
// line's text without the break marker that ends it.
void TestMarkerUnits::clicks_data()
{
    QTest::addColumn<QString>("body");
    // The character clicked; -1 - n for a click past the end of line n.
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("start"); // SelStart and SelLength afterwards
    QTest::addColumn<int>("length");

    forEachBody([&](const QString &name, const Body &body) {
        const Span m = body.marker;
        const QString &text = body.text;
        const auto row = [&](const char *what) {
            return &QTest::newRow(qPrintable(name + u", "_s + QString::fromLatin1(what)));
        };
        const qsizetype index = body.lineOf(m.start);
        const Line &line = body.lines[index];
        const int middle = int(m.start + m.length() / 2);
        *row("click inside the marker") << text << middle << 1 << middle << 0;
        *row("click on the marker's last character")
            << text << int(m.end - 1) << 1 << int(m.end - 1) << 0;
        *row("click past the end of the marker's line")
            << text << int(-1 - index) << 1 << int(line.end) << 0;
        if (index + 1 < body.lines.size())
            *row("click past the end of the line after")
                << text << int(-2 - index) << 1 << int(body.lines[index + 1].end) << 0;
        *row("triple-click on the marker")
            << text << middle << 3 << int(line.start) << int(line.end - line.start);
        if (body.after && body.afterWord) {
            const Line &wordLine = body.lines[body.lineOf(body.after->start)];
            *row("triple-click on the word after")
                << text << int(body.after->start + 1) << 3 << int(wordLine.start)
                << int(wordLine.end - wordLine.start);
        }
    });
}

void TestMarkerUnits::clicks()
{
    QFETCH(QString, body);
    QFETCH(int, clicked);
    QFETCH(int, clicks);
    QFETCH(int, start);
    QFETCH(int, length);

    inEachForm(body, [&](const char *way, EditingBox &box, int steps) {
        QPoint point;
        if (clicked >= 0) {
            point = pointOf(box, clicked);
        } else {
            // Level with the line's first character, near the box's right.
            QTextCursor lineStart = box.textCursor();
            const QTextBlock block = box.document()->findBlockByNumber(int(-1 - clicked));
            lineStart.setPosition(block.position());
            point = QPoint(box.viewport()->width() - 8, box.cursorRect(lineStart).center().y());
        }
        if (clicks == 3) {
            QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, point);
            QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, point);
        } else {
            QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, point);
        }
        checkResult(way, box, body, steps, body, start, length);
        if (QTest::currentTestFailed())
            return;
        // Typing there goes in at the caret, or over the selected line.
        typeZ(way, box, body, start, length);
    });
}

// Up and Down keep the column: onto a line too short for it the caret goes
// to that line's end, before its break marker, and the way back finds the
// column again.
void TestMarkerUnits::upAndDown_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("select"); // with Shift
    // The line the caret goes to.
    QTest::addColumn<int>("lineStart");
    QTest::addColumn<int>("lineEnd");
    QTest::addColumn<int>("lineNext");

    forEachBody([&](const QString &name, const Body &body) {
        const Span m = body.marker;
        const auto row = [&](const QString &what) {
            return &QTest::newRow(qPrintable(name + u", "_s + what));
        };
        const qsizetype index = body.lineOf(m.start);
        const Line &line = body.lines[index];
        const QList<std::pair<QString, qsizetype>> from = {
            {u"the line's start"_s, line.start},
            {u"the marker's middle"_s, m.start + m.length() / 2},
            {u"the line's end"_s, line.end}};
        for (const auto &[what, caret] : from) {
            for (const bool down : {true, false}) {
                const qsizetype target = down ? index + 1 : index - 1;
                if (target < 0 || target >= body.lines.size())
                    continue;
                const Line &to = body.lines[target];
                for (const bool select : {false, true}) {
                    const QString key = (select ? u"Shift+"_s : QString()) +
                                        (down ? u"Down from "_s : u"Up from "_s);
                    *row(key + what) << body.text << int(caret) << down << select << int(to.start)
                                     << int(to.end) << int(to.next);
                }
            }
        }
    });
}

void TestMarkerUnits::upAndDown()
{
    QFETCH(QString, body);
    QFETCH(int, caret);
    QFETCH(bool, down);
    QFETCH(bool, select);
    QFETCH(int, lineStart);
    QFETCH(int, lineEnd);
    QFETCH(int, lineNext);

    inEachForm(body, [&](const char *way, EditingBox &box, int steps) {
        box.setSelStart(caret);
        const int column = box.cursorRect().x();
        const Qt::KeyboardModifiers shift = select ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::keyClick(&box, down ? Qt::Key_Down : Qt::Key_Up, shift);
        // Where the caret went: the selection's end away from the start.
        const qsizetype landed = down ? box.SelStart() + box.SelLength() : box.SelStart();
        // On the line, up to the last character of its break marker.
        const qsizetype last = lineNext > lineEnd ? lineNext - 1 : lineEnd;
        QVERIFY2(landed >= lineStart && landed <= last, qPrintable(QString::number(landed)));
        // Past the middle of the line's last character, its break marker's
        // or its text's, the nearest place is the line's end, where a
        // separator may stand: such a column is the line's end.
        QTextCursor at = box.textCursor();
        at.setPosition(lineNext > lineEnd ? box.documentPosition(lineNext) - 1
                                          : box.documentPosition(lineEnd));
        const int rightmost = box.cursorRect(at).x();
        bool beyond = at.position() == box.documentPosition(lineStart);
        if (!beyond) {
            at.setPosition(at.position() - 1);
            beyond = 2 * column > box.cursorRect(at).x() + rightmost;
        }
        const int expected = beyond ? lineEnd : int(landed);
        if (select)
            checkResult(way, box, body, steps, body, std::min(caret, expected),
                        std::abs(expected - caret));
        else
            checkResult(way, box, body, steps, body, expected, 0);
        if (QTest::currentTestFailed())
            return;
        // Where the line holds the column, the caret stands at it.
        if (!beyond)
            QVERIFY(qAbs(box.cursorRect().x() - column) <= box.fontMetrics().maxWidth());
        // The way back finds the starting column again, and with Shift
        // leaves nothing selected.
        QTest::keyClick(&box, down ? Qt::Key_Up : Qt::Key_Down, shift);
        QVERIFY2(box.SelStart() == caret,
                 qPrintable(u"%1: back at %2"_s.arg(QString::fromLatin1(way)).arg(box.SelStart())));
        QCOMPARE(box.SelLength(), qsizetype(0));
        QCOMPARE(box.textCursor().position(), box.documentPosition(caret));
    });
}

QTEST_MAIN(TestMarkerUnits)
#include "test_marker_units.moc"
