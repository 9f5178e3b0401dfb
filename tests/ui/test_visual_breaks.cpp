// The lines an editing box shows its text in: a block separator after each
// line-break, paragraph and page-break marker, which nothing that reads the
// box sees.

#include "BoxLines.h"
#include "FakeServices.h"
#include "markup/Commands.h"
#include "markup/MarkerScanner.h"
#include "markup/MarkupEdit.h"
#include "schema/SchemaFile.h"
#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/VisualBreaks.h"
#include "ui/WindowAccessible.h"
#include "ui/frmMain.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

using namespace Qt::StringLiterals;

// Drives an editing box through writes, keys, clipboard, drops, clicks and the accessibility
// interface, and after an edit compares the markup and the blocks it is shown in. Carets,
// selections and texts are given in offsets of the markup, where separators don't count; the tests
// turn to document positions where the difference matters. Expected blocks are written by hand or
// taken from a new box given the same text, so an edit done in place has to end like a fresh
// write. Slots ending in _data fill the table that Qt Test runs the slot of the same name over,
// row by row. The clipboard and the XDG_DATA_HOME variable belong to the whole process, so tests
// set them just before use.
class TestVisualBreaks : public QObject
{
    Q_OBJECT

private slots:
    void linesAfterBreakMarkers_data();
    void linesAfterBreakMarkers();
    void typedAndPastedEdits_data();
    void typedAndPastedEdits();
    void undoAndRedoKeepTheLines_data();
    void undoAndRedoKeepTheLines();
    void enterRules_data();
    void enterRules();
    void selectionAndClipboard_data();
    void selectionAndClipboard();
    void dropGoesInAsMarkup();
    void caretCrossesSeparators_data();
    void caretCrossesSeparators();
    void longWrites_data();
    void longWrites();
    void mappingBothWays();
    void previewBoxShowsNoLines();
    void screenReaderReadsTheMarkup();
    void randomEditsEqualAFreshBox();
    void deletingASelectionThatCutsAMarker_data();
    void deletingASelectionThatCutsAMarker();
    void endStopsBeforeTheBreakMarker_data();
    void endStopsBeforeTheBreakMarker();
    void clicksSelectWordsMarkersAndLines_data();
    void clicksSelectWordsMarkersAndLines();
    void wordKeysTakeMarkersWhole_data();
    void wordKeysTakeMarkersWhole();
    void wordKeysThroughTheWindow_data();
    void wordKeysThroughTheWindow();
    void leftAfterDeletesAtALineEnd();
    void aKeyDrawsTheLinesItChanges_data();
    void aKeyDrawsTheLinesItChanges();
};

void TestVisualBreaks::linesAfterBreakMarkers_data()
{
    QTest::addColumn<QString>("text");
    // In the expected blocks "|" stands for a separator that is not part of the text and "^" for a
    // CR that is. The "\\n" of a literal is two characters of markup, so a br or pb marker is
    // eight characters long and a p marker seven.
    QTest::addColumn<QString>("blocks");

    QTest::newRow("no marker") << u"plain words"_s << u"plain words"_s;
    // The marker covers offsets 2 to 10, so the separator stands after offset 10, between the
    // marker's last character and "c".
    QTest::newRow("line break") << u"ab\\n<br>\\ncd"_s << u"ab\\n<br>\\n|cd"_s;
    QTest::newRow("paragraph") << u"ab\\n<p>\\ncd"_s << u"ab\\n<p>\\n|cd"_s;
    QTest::newRow("page break") << u"ab\\n<pb>\\ncd"_s << u"ab\\n<pb>\\n|cd"_s;
    QTest::newRow("justification and colour break nothing")
        << u"\\n<jl>\\na\\n<dc=1,2,3>\\nb"_s << u"\\n<jl>\\na\\n<dc=1,2,3>\\nb"_s;
    // The separator goes in even with nothing behind it, which leaves an empty last block for the
    // caret to stand in.
    QTest::newRow("marker at the end") << u"ab\\n<br>\\n"_s << u"ab\\n<br>\\n|"_s;
    // Neighbouring markers share no separator and gain no extra one: three markers give three
    // separators, each right behind its own marker.
    QTest::newRow("markers one after another")
        << u"\\n<br>\\n\\n<p>\\n\\n<pb>\\n"_s << u"\\n<br>\\n|\\n<p>\\n|\\n<pb>\\n|"_s;
    // The separator does not stand in for the CR. The marker ends its line, and the CR then ends
    // an empty line of its own, so dropping either would change the blocks.
    QTest::newRow("a CR of the text after a marker") << u"a\\n<br>\\n\rb"_s << u"a\\n<br>\\n|^b"_s;
    QTest::newRow("CRs alone") << u"a\rb\r"_s << u"a^b^"_s;
    // Keywords are matched by case, so this text stays in one block.
    QTest::newRow("capitals are no marker") << u"a\\n<BR>\\nb"_s << u"a\\n<BR>\\nb"_s;
    // A fixed extent counts whatever it covers, as the preview does.
    QTest::newRow("marker swallowing text") << u"a\\n<brxyzw"_s << u"a\\n<brxyz|w"_s;
    // The extent is clamped to the end of the text: the marker starts at 1, would reach to 9, and
    // is broken after the last character at 6.
    QTest::newRow("marker cut at the end of the text") << u"a\\n<br"_s << u"a\\n<br|"_s;
    // An open colour marker reaches to the next escape and covers the
    // keyword after it.
    QTest::newRow("inside an open colour marker")
        << u"\\n<dc=1,2\\n<br>\\nx"_s << u"\\n<dc=1,2\\n<br>\\nx"_s;
}

void TestVisualBreaks::linesAfterBreakMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, blocks);
    EditingBox box(0);
    box.setText(text);
    // Separators must stay out of what the box reports, or they would be saved and copied as part
    // of the markup.
    QCOMPARE(box.Text(), text);
    QCOMPARE(blocksOf(box), blocks);
    QCOMPARE(documentText(box), text);
}

void TestVisualBreaks::typedAndPastedEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    // Typed characters, or "paste:" and the clipboard's text, or "bs" and
    // "del" for Backspace and Delete.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultCaret");
    QTest::addColumn<QString>("blocks");

    // The text is sent key by key. From "ab\n<br" on it ends in a cut marker that already breaks
    // the line, so the separator has to move along with the last three keys until it stands at 2 +
    // 8 = 10.
    QTest::newRow("marker typed by hand") << u"ab"_s << 2 << QStringList{u"\\n<br>\\n"_s}
                                          << u"ab\\n<br>\\n"_s << 10 << u"ab\\n<br>\\n|"_s;
    QTest::newRow("typing after a marker goes on the next line")
        << u"ab\\n<br>\\n"_s << 10 << QStringList{u"cd"_s} << u"ab\\n<br>\\ncd"_s << 12
        << u"ab\\n<br>\\n|cd"_s;
    // The x lands between "<" and "br", the keyword is gone, and the separator further along the
    // line has to go with it.
    QTest::newRow("marker cut in half by a key")
        << u"ab\\n<br>\\ncd"_s << 5 << QStringList{u"x"_s} << u"ab\\n<xbr>\\ncd"_s << 6
        << u"ab\\n<xbr>\\ncd"_s;
    // The reverse case: Backspace takes the x at offset 5, and the separator comes back at 10,
    // five characters past the caret.
    QTest::newRow("cut marker joined again") << u"ab\\n<xbr>\\ncd"_s << 6 << QStringList{u"bs"_s}
                                             << u"ab\\n<br>\\ncd"_s << 5 << u"ab\\n<br>\\n|cd"_s;
    // Backspace takes the "n" at offset 8, a character of the text, and not the separator before
    // the caret. The keyword still stands and the marker still counts seven characters from 2, so
    // it now covers the "c" and the line breaks after that.
    QTest::newRow("Backspace at the start of a line cuts the marker")
        << u"ab\\n<p>\\ncd"_s << 9 << QStringList{u"bs"_s} << u"ab\\n<p>\\cd"_s << 8
        << u"ab\\n<p>\\c|d"_s;
    // Four presses take "n", "\", ">" and "r" in turn. While "<br" stands the separator shifts to
    // the right over "c" and "d"; the last press breaks the keyword and removes it.
    QTest::newRow("Backspace twice at the start of a line")
        << u"ab\\n<br>\\ncd"_s << 10 << QStringList{u"bs"_s, u"bs"_s, u"bs"_s, u"bs"_s}
        << u"ab\\n<bcd"_s << 6 << u"ab\\n<bcd"_s;
    // The character after the caret is "c", behind the separator, so the marker and its line are
    // untouched.
    QTest::newRow("Delete at the start of a line")
        << u"ab\\n<br>\\ncd"_s << 10 << QStringList{u"del"_s} << u"ab\\n<br>\\nd"_s << 10
        << u"ab\\n<br>\\n|d"_s;
    // The "n" at 9 goes, and the fixed extent of eight characters from 2 takes in the "c" instead,
    // which moves the separator behind it.
    QTest::newRow("Delete before a marker's end")
        << u"ab\\n<br>\\ncd"_s << 9 << QStringList{u"del"_s} << u"ab\\n<br>\\cd"_s << 9
        << u"ab\\n<br>\\c|d"_s;
    // The paste is 18 characters, 1 + 8 + 1 + 8, so the caret ends at 20, at the start of the line
    // that "cd" now has to itself.
    QTest::newRow("pasted markers")
        << u"abcd"_s << 2 << QStringList{u"paste:x\\n<br>\\ny\\n<pb>\\n"_s}
        << u"abx\\n<br>\\ny\\n<pb>\\ncd"_s << 20 << u"abx\\n<br>\\n|y\\n<pb>\\n|cd"_s;
    // A line feed from the clipboard is stored as a CR, so the box's text holds one kind of
    // paragraph end.
    QTest::newRow("pasted line feeds are paragraphs")
        << u"ab\\n<br>\\n"_s << 10 << QStringList{u"paste:x\ny"_s} << u"ab\\n<br>\\nx\ry"_s << 13
        << u"ab\\n<br>\\n|x^y"_s;
    // The marker's head and tail were in the box already. The separator belongs at 10, two
    // characters beyond the end of the pasted text at 8, so looking at the pasted range alone
    // would miss it.
    QTest::newRow("paste completing a marker")
        << u"ab\\n<b\\ncd"_s << 6 << QStringList{u"paste:r>"_s} << u"ab\\n<br>\\ncd"_s << 8
        << u"ab\\n<br>\\n|cd"_s;
    // Long pastes go in with their lines already broken.
    const QString longText = QString(u"word \\n<br>\\n"_s).repeated(60);
    // The first marker of this result is put together from "\n<b" in the box and "r>\n" from the
    // clipboard, so breaking the pasted text by itself would not find it.
    const QString completing = u"ab\\n<br>\\n"_s + longText + u"cd"_s;
    QTest::newRow("long paste completing a marker")
        << u"ab\\n<bcd"_s << 6 << QStringList{u"paste:r>\\n"_s + longText} << completing
        << int(completing.size() - 2) << freshBlocksOf(completing);
    const QString ending = u"ab"_s + longText + u"cd"_s;
    // The last separator falls exactly where the paste ends, and the caret must come out behind
    // it, in front of "cd".
    QTest::newRow("long paste ending in a break marker")
        << u"abcd"_s << 2 << QStringList{u"paste:"_s + longText} << ending << int(ending.size() - 2)
        << freshBlocksOf(ending);
    const QString afterMarker = u"ab\\n<br>\\n"_s + longText + u"x\ry"_s;
    // The paste begins at the start of a line whose separator is already there, which must not be
    // doubled, and its line feed turns into a CR as in a short paste.
    QTest::newRow("long paste after a marker, with a paragraph")
        << u"ab\\n<br>\\n"_s << 10 << QStringList{u"paste:"_s + longText + u"x\ny"_s} << afterMarker
        << int(afterMarker.size()) << freshBlocksOf(afterMarker);
    // In a box by itself Return puts in a plain CR; the rules that turn it into markers run in the
    // window, as enterRules tests.
    QTest::newRow("Shift+Enter style CR inside a line")
        << u"ab\\n<br>\\ncd"_s << 11 << QStringList{u"\r"_s} << u"ab\\n<br>\\nc\rd"_s << 12
        << u"ab\\n<br>\\n|c^d"_s;
    QTest::newRow("CR at the start of a line")
        << u"ab\\n<br>\\ncd"_s << 10 << QStringList{u"\r"_s} << u"ab\\n<br>\\n\rcd"_s << 11
        << u"ab\\n<br>\\n|^cd"_s;
}

// Plays a row's edits one after another on the same box, so that a later edit meets the separators
// an earlier one left, and looks at the outcome once at the end.
void TestVisualBreaks::typedAndPastedEdits()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QStringList, edits);
    QFETCH(QString, result);
    QFETCH(int, resultCaret);
    QFETCH(QString, blocks);

    EditingBox box(0);
    box.show();
    box.setText(text);
    box.setSelStart(caret);
    for (const QString &edit : std::as_const(edits)) {
        // The prefix is six characters long; what follows it is put on the clipboard as it stands.
        if (edit.startsWith(u"paste:"_s)) {
            QApplication::clipboard()->setText(edit.sliced(6));
            box.paste();
        } else if (edit == u"bs"_s) {
            QTest::keyClick(&box, Qt::Key_Backspace);
        } else if (edit == u"del"_s) {
            QTest::keyClick(&box, Qt::Key_Delete);
        } else if (edit == u"\r"_s) {
            QTest::keyClick(&box, Qt::Key_Return);
        } else {
            // Sent one character at a time, so the lines are brought up to date after partial
            // markers too, not once for the finished string.
            QTest::keyClicks(&box, edit);
        }
    }
    QCOMPARE(box.Text(), result);
    QCOMPARE(documentText(box), result);
    QCOMPARE(box.SelStart(), qsizetype(resultCaret));
    // Compared with the hand-written blocks first: a mistake made alike by edits and by fresh
    // writes would slip through the next comparison.
    QCOMPARE(blocksOf(box), blocks);
    QCOMPARE(blocksOf(box), freshBlocksOf(result));
}

void TestVisualBreaks::undoAndRedoKeepTheLines_data()
{
    QTest::addColumn<QStringList>("writes");

    QTest::newRow("markers written in turn")
        << QStringList{u"ab"_s, u"ab\\n<br>\\n"_s, u"ab\\n<p>\\n"_s, u"ab\\n<pb>\\n"_s,
                       u"ab\\n<pb>\\n\\n<br>\\n"_s};
    // The middle write takes the separator away and the third puts it back, so undo and redo have
    // to restore a separator in one step and remove it in the next.
    QTest::newRow("a marker cut and joined")
        << QStringList{u"x\\n<br>\\ny"_s, u"x\\n<b-r>\\ny"_s, u"x\\n<br>\\ny"_s};
    // Mixes CRs with separators and ends by emptying the box, so that the first undo has to bring
    // back text and lines from nothing.
    QTest::newRow("paragraphs and lines")
        << QStringList{u"a\rb"_s, u"a\\n<br>\\n\rb"_s, u"\\n<p>\\n\r\\n<br>\\n"_s, u""_s};
}

// Each write is one undo step, the separators it moved with it: undoing
// walks back through the writes and redoing forward, with the lines of a
// fresh box at each one.
void TestVisualBreaks::undoAndRedoKeepTheLines()
{
    QFETCH(QStringList, writes);
    EditingBox box(0);
    for (const QString &text : std::as_const(writes))
        box.setText(text);
    // The box already shows the last write, so the walk starts at the one before it: with five
    // writes it compares numbers 3, 2, 1 and 0.
    for (qsizetype i = writes.size() - 2; i >= 0; --i) {
        box.undoStep();
        QCOMPARE(box.Text(), writes[i]);
        QCOMPARE(blocksOf(box), freshBlocksOf(writes[i]));
    }
    // One more step takes back the first write and leaves the box as it was built.
    box.undoStep();
    QCOMPARE(box.Text(), QString());
    // A separator recorded as a step of its own would leave something to undo here, because the
    // number of steps taken equals the number of writes.
    QVERIFY(!box.document()->isUndoAvailable());
    for (const QString &text : std::as_const(writes)) {
        box.redoStep();
        QCOMPARE(box.Text(), text);
        QCOMPARE(blocksOf(box), freshBlocksOf(text));
    }
    QVERIFY(!box.document()->isRedoAvailable());
}

void TestVisualBreaks::enterRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultCaret");

    // The caret moves from 5 to 13, behind the eight characters of the br marker.
    QTest::newRow("once") << u"hello"_s << 5 << 1 << u"hello\\n<br>\\n"_s << 13;
    // The second press exchanges the marker before the caret rather than adding one: 5 + 7 = 12.
    QTest::newRow("twice") << u"hello"_s << 5 << 2 << u"hello\\n<p>\\n"_s << 12;
    QTest::newRow("three times") << u"hello"_s << 5 << 3 << u"hello\\n<pb>\\n"_s << 13;
    // A page break is as far as the exchange goes. The fourth press leaves it and starts again
    // with a br marker behind it, at 13 + 8 = 21.
    QTest::newRow("four times") << u"hello"_s << 5 << 4 << u"hello\\n<pb>\\n\\n<br>\\n"_s << 21;
    // What counts is the marker that ends at the caret, even one that was there before the key was
    // pressed. The p marker is a character shorter, so the caret goes from 10 to 9.
    QTest::newRow("after a marker inside the text")
        << u"ab\\n<br>\\ncd"_s << 10 << 1 << u"ab\\n<p>\\ncd"_s << 9;
    // With the "c" between the marker and the caret there is nothing to exchange, so a new marker
    // goes in at 11 and the caret lands at 19.
    QTest::newRow("inside the text, no marker before the caret")
        << u"ab\\n<br>\\ncd"_s << 11 << 1 << u"ab\\n<br>\\nc\\n<br>\\nd"_s << 19;
}

void TestVisualBreaks::enterRules()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, presses);
    QFETCH(QString, result);
    QFETCH(int, resultCaret);

    // The rules as the window runs them: Enter typed into its English box.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // Set before the window is built, so that a data folder looked up through this variable is the
    // temporary one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    FakeServices services;
    frmMain window(&services);
    window.show();
    // The box is found by its object name; findChild gives null when no child of that type has it,
    // hence the check before it is dereferenced.
    auto *found = window.findChild<EditingBox *>(u"rtbText_0"_s);
    QVERIFY(found);
    EditingBox &box = *found;
    box.setFocus();
    box.setText(text);
    box.setSelStart(caret);
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), result);
    QCOMPARE(box.SelStart(), qsizetype(resultCaret));
    QCOMPARE(blocksOf(box), freshBlocksOf(result));
    // Each press is one step back.
    for (int i = 0; i < presses; ++i)
        box.undoStep();
    // The write that set the text is a step as well, below those of the presses, so undoing
    // exactly as many steps as presses must stop at the starting text and not at an empty box.
    QCOMPARE(box.Text(), text);
    QCOMPARE(blocksOf(box), freshBlocksOf(text));
}

void TestVisualBreaks::selectionAndClipboard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("copied");

    // Ten characters from offset 1 run across the separator, which must neither take up one of the
    // ten nor turn up in the copy as a line feed.
    QTest::newRow("over a line's end") << u"ab\\n<br>\\ncd"_s << 1 << 10 << u"b\\n<br>\\nc"_s;
    QTest::newRow("a whole marker") << u"ab\\n<p>\\ncd"_s << 2 << 7 << u"\\n<p>\\n"_s;
    QTest::newRow("from a line's start") << u"ab\\n<pb>\\ncd"_s << 10 << 2 << u"cd"_s;
    // The length is cut to what is left of the text, here 9 of the 100 asked for.
    QTest::newRow("past the end") << u"a\\n<br>\\n"_s << 0 << 100 << u"a\\n<br>\\n"_s;
    // A CR of the text leaves as a line feed. The separator before it leaves no trace, so the copy
    // holds one line feed, not two.
    QTest::newRow("paragraphs of the text")
        << u"a\\n<br>\\n\rb"_s << 0 << 11 << u"a\\n<br>\\n\nb"_s;
}

void TestVisualBreaks::selectionAndClipboard()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, copied);

    EditingBox box(0);
    box.setText(text);
    box.setSelStart(start);
    box.setSelLength(length);
    QCOMPARE(box.SelStart(), qsizetype(start));
    QCOMPARE(box.SelLength(), std::min<qsizetype>(length, text.size() - start));
    box.copy();
    QCOMPARE(QApplication::clipboard()->text(), copied);

    // Cut and pasted back, the text and its lines are as they were.
    box.cut();
    // Line feeds replace CRs one for one, so the sizes can be subtracted although the characters
    // differ.
    QCOMPARE(box.Text().size(), text.size() - copied.size());
    QCOMPARE(blocksOf(box), freshBlocksOf(box.Text()));
    // Goes in at the caret the cut left, with nothing selected; the line feeds become CRs again,
    // which makes the round trip exact.
    box.paste();
    QCOMPARE(box.Text(), text);
    QCOMPARE(blocksOf(box), freshBlocksOf(text));
}

// Text dropped at the start of a line goes into the text there, its markers
// breaking lines like typed ones.
void TestVisualBreaks::dropGoesInAsMarkup()
{
    EditingBox box(0);
    box.resize(400, 200);
    box.show();
    // The drop point is worked out from where the caret is drawn, so the box has to be on screen
    // and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(u"ab\\n<br>\\ncd"_s);
    QTextCursor at = box.textCursor();
    // Offset 10 is position 11 in the document, as the separator lies between them.
    at.setPosition(box.documentPosition(10));
    const QPoint point = box.cursorRect(at).center();
    // Makes sure that the point stands for offset 10 before anything is dropped, so a wrong result
    // further down comes from the drop and not from the geometry.
    QCOMPARE(box.textOffset(box.cursorForPosition(point).position()), qsizetype(10));

    QMimeData data;
    data.setText(u"x\\n<p>\\n"_s);
    // The events come in the order a real drag sends them, enter, move, drop, and go to the
    // viewport, which is the widget that receives them in a scrolling text box.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drop);

    QCOMPARE(box.Text(), u"ab\\n<br>\\nx\\n<p>\\ncd"_s);
    QCOMPARE(blocksOf(box), u"ab\\n<br>\\n|x\\n<p>\\n|cd"_s);
    // The dropped text is eight characters long, so the caret stands behind it at 10 + 8.
    QCOMPARE(box.SelStart(), qsizetype(18));
    // The dropped text and the separator its marker brought must go in a single step.
    box.undoStep();
    QCOMPARE(box.Text(), u"ab\\n<br>\\ncd"_s);
    QCOMPARE(blocksOf(box), u"ab\\n<br>\\n|cd"_s);
}

void TestVisualBreaks::caretCrossesSeparators_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("moved");

    // "ab\n<br>\ncd": the marker ends at 10, where the second line starts.
    QTest::newRow("right onto the next line") << 9 << int(Qt::Key_Right) << 10;
    QTest::newRow("right along the next line") << 10 << int(Qt::Key_Right) << 11;
    QTest::newRow("left back into the marker") << 10 << int(Qt::Key_Left) << 9;
    // The marker ends the line as a line end would: End stops before it.
    QTest::newRow("End of the first line") << 3 << int(Qt::Key_End) << 2;
    // Home goes to offset 10, which is the first position of the second block and not the end of
    // the first.
    QTest::newRow("Home of the second line") << 11 << int(Qt::Key_Home) << 10;
    // The column is kept: one character into the first line becomes one character into the second,
    // 10 + 1.
    QTest::newRow("down from the first line") << 1 << int(Qt::Key_Down) << 11;
}

void TestVisualBreaks::caretCrossesSeparators()
{
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, moved);

    EditingBox box(0);
    box.resize(400, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(u"ab\\n<br>\\ncd"_s);
    box.setSelStart(caret);
    QTest::keyClick(&box, Qt::Key(key));
    QCOMPARE(box.SelStart(), qsizetype(moved));
    // Never between the marker's end and its separator.
    QCOMPARE(box.textCursor().position(), box.documentPosition(moved));
    // Positions 10 and 11 both read as offset 10, so SelStart alone cannot tell them apart.
    // Position 10 is the end of the first block, where the caret would be drawn behind the marker
    // instead of on the next line.
    QVERIFY(box.textCursor().position() != 10);
}

void TestVisualBreaks::longWrites_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");

    // 52 characters twelve times over, 624 in all, with jl markers among them that must not break
    // the line.
    const QString words = u"the keep stands on a hill \\n<jl>\\n dark and silent. "_s.repeated(12);
    // Three lines of 632 characters, 1896 in total, each ending in a br marker.
    const QString lines = (words + u"\\n<br>\\n"_s).repeated(3);
    QTest::newRow("into an empty box, ending in a marker") << QString() << lines;
    QTest::newRow("into an empty box, ending in text") << QString() << lines + u"last"_s;
    // Old and new text share the "a" in front and the marker with "z" behind, so a line of the old
    // text has to survive with its one separator.
    QTest::newRow("before a line that stays")
        << u"a\\n<br>\\nz"_s << u"a"_s + lines + u"\\n<br>\\nz"_s;
    QTest::newRow("replacing up to a line that stays")
        << u"a\\n<br>\\nbcd\\n<br>\\nz"_s << u"a"_s + lines + u"\\n<br>\\nz"_s;
    // The new text starts right behind a marker that already has its separator, and ends in a
    // marker just where "z" stands.
    QTest::newRow("ending where a line began")
        << u"a\\n<br>\\nz"_s << u"a\\n<br>\\n"_s + lines + u"z"_s;
    // The text gets shorter, so the separators of the removed lines have to go along with them.
    QTest::newRow("over the lines of the text before") << lines + lines << lines + u"\\n<p>\\n"_s;
    // The first and last characters differ, so old and new text have no common head or tail to
    // keep.
    QTest::newRow("over the whole text before, lines and all")
        << u"b"_s + lines + u"y"_s << u"a"_s + lines + lines + u"\\n<p>\\nz"_s;
    QTest::newRow("over the whole text before, its last line with it")
        << u"b"_s + lines << u"a"_s + lines + u"z"_s;
}

// A long write goes in with its lines already broken: they are those that
// the same text typed in short writes gets, each line-break marker ending a
// line.
void TestVisualBreaks::longWrites()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    EditingBox box(0);
    box.setText(before);
    box.setText(text);
    QCOMPARE(box.Text(), text);
    // With "|" taken out the blocks must give back the text itself, which holds here because these
    // texts contain neither a CR nor a "|" of their own.
    QString expected = blocksOf(box);
    expected.replace(u'|', QString());
    QCOMPARE(expected, text);

    // Builds the same text from growing prefixes, 100 characters more each time. A prefix may end
    // in the middle of a marker, which the next write then completes.
    EditingBox typed(0);
    for (qsizetype at = 0; at < text.size(); at += 100)
        typed.setText(text.first(std::min(at + 100, text.size())));
    QCOMPARE(blocksOf(box), blocksOf(typed));
    // A third expectation that needs no box: in these texts br and p are the only markers that
    // break lines and all of them are whole, so plain replacement finds the places.
    QString lined = text;
    lined.replace(u"\\n<br>\\n"_s, u"\\n<br>\\n|"_s);
    lined.replace(u"\\n<p>\\n"_s, u"\\n<p>\\n|"_s);
    QCOMPARE(blocksOf(box), lined);

    // However many separators the long write brought, it is undone in one step.
    box.undoStep();
    QCOMPARE(box.Text(), before);
    QCOMPARE(blocksOf(box), freshBlocksOf(before));
}

void TestVisualBreaks::mappingBothWays()
{
    EditingBox box(0);
    const QString text = u"a\\n<br>\\n\\n<p>\\nb\rc\\n<pb>\\n"_s;
    box.setText(text);
    // The offsets just behind the three markers, in rising order: 1 + 8 = 9, 9 + 7 = 16, and 27
    // after "b", a CR, "c" and eight more. The CR at 17 is text and is not listed.
    QCOMPARE(box.visualBreaks(), (QList<qsizetype>{9, 16, 27}));
    // Every offset of the text and back, and the document's own text.
    for (qsizetype offset = 0; offset <= text.size(); ++offset) {
        // A position is the offset plus the number of breaks at or before it, so going there and
        // back must give the same offset for the whole range, the end of the text included.
        const int position = box.documentPosition(offset);
        QCOMPARE(box.textOffset(position), offset);
    }
    QCOMPARE(box.documentPosition(8), 8);
    // At a break the position behind the separator is chosen, so 9 becomes 10 while 8, in front of
    // the break, stays 8.
    QCOMPARE(box.documentPosition(9), 10);
    // The way back is not one to one: positions 9 and 10, on either side of the separator, both
    // give offset 9.
    QCOMPARE(box.textOffset(9), qsizetype(9));
    QCOMPARE(box.documentPosition(text.size()), int(text.size() + 3));
    // Qt's characterCount includes the final block end that a document always has, hence the one
    // taken off.
    QCOMPARE(box.document()->characterCount() - 1, int(text.size() + 3));
}

void TestVisualBreaks::previewBoxShowsNoLines()
{
    PreviewBox preview(4);
    preview.setText(u"a\\n<br>\\nb"_s);
    // One block for a text with a break marker shows that no separator was put in, so the
    // preview's document positions need no mapping.
    QCOMPARE(preview.document()->blockCount(), 1);
    QCOMPARE(preview.Text(), u"a\\n<br>\\nb"_s);
}

// A screen reader reads and writes the markup in offsets of the text; the
// lines' separators are not there for it.
void TestVisualBreaks::screenReaderReadsTheMarkup()
{
    // Comes before the interface is asked for, so that the query can get the one meant for these
    // boxes.
    installWindowAccessible();
    EditingBox box(0);
    box.show();
    box.setText(u"ab\\n<br>\\ncd\re"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(accessible);
    // The CR is read out as a line feed, while the marker's separator is not read out at all.
    QCOMPARE(accessible->text(QAccessible::Value), u"ab\\n<br>\\ncd\ne"_s);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    // Twelve characters up to "cd", then the CR and "e"; counting the separator would give 15.
    QCOMPARE(text->characterCount(), 14);
    // The range runs from the marker's last character over the separator into the next line and
    // still yields three characters.
    QCOMPARE(text->text(9, 12), u"ncd"_s);
    box.setSelStart(10);
    QCOMPARE(text->cursorPosition(), 10);
    // The first argument is the number of the selection; the other two are start and end, so 1 and
    // 11 make a length of 10.
    text->setSelection(0, 1, 11);
    QCOMPARE(box.SelStart(), qsizetype(1));
    QCOMPARE(box.SelLength(), qsizetype(10));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 11);
    // Goes from an offset to a rectangle on screen and back. Offset 11 lies on the second line, so
    // a separator forgotten in either direction would shift the answer.
    QCOMPARE(text->offsetAtPoint(text->characterRect(11).center()), 11);

    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    QVERIFY(editable);
    // Replaces "cd" with a marker; an edit made through this interface has to break the line just
    // as typing does, with the CR then ending an empty line.
    editable->replaceText(10, 12, u"\\n<p>\\n"_s);
    QCOMPARE(box.Text(), u"ab\\n<br>\\n\\n<p>\\n\re"_s);
    QCOMPARE(blocksOf(box), u"ab\\n<br>\\n|\\n<p>\\n|^e"_s);
}

// Edits of every kind at random places, with a model of the text: after
// each the box's text is the model's and its lines a fresh box's; undoing
// all of them leaves the box empty, and redoing them the model's text.
void TestVisualBreaks::randomEditsEqualAFreshBox()
{
    // Whole markers, fragments that can join into markers or cut them, plain text and a CR, so
    // that random neighbours make, break and stretch markers.
    static const QStringList pieces = {
        u"\\n<br>\\n"_s, u"\\n<p>\\n"_s, u"\\n<pb>\\n"_s, u"\\n<jl>\\n"_s, u"\\n<dc=1,2,3>\\n"_s,
        u"\\n<"_s,       u"br"_s,        u"p>"_s,         u">\\n"_s,       u"\\"_s,
        u"n"_s,          u"x"_s,         u"word "_s,      u"\r"_s};
    // A fixed seed gives the same sequence on each run, so a failing step can be reproduced.
    QRandomGenerator random(20261218);
    EditingBox box(0);
    box.show();
    QString model;
    for (int step = 0; step < 400; ++step) {
        // The upper bound is exclusive, so one is added to let the caret stand at the end of the
        // text as well.
        const auto caret = qsizetype(random.bounded(int(model.size()) + 1));
        box.setSelStart(caret);
        const int what = random.bounded(9);
        if (what == 0 || what == 1) {
            const QString piece = pieces[random.bounded(int(pieces.size()))];
            // A CR is not typed here but goes through the clipboard, as do the pieces of the
            // second kind of edit.
            if (what == 0 && piece != u"\r"_s) {
                QTest::keyClicks(&box, piece);
            } else {
                QApplication::clipboard()->setText(piece);
                box.paste();
            }
            model.insert(caret, piece);
        } else if (what == 2) {
            QTest::keyClick(&box, Qt::Key_Backspace);
            // At the start of the text Backspace has nothing to take, and the model must not
            // change either.
            if (caret > 0)
                model.remove(caret - 1, 1);
        } else if (what == 3) {
            QTest::keyClick(&box, Qt::Key_Delete);
            if (caret < model.size())
                model.remove(caret, 1);
        } else if (what == 4) {
            // May be 0, in which case cutting has to leave the text alone; near the end the model
            // clamps the length as the box does.
            const auto length = qsizetype(random.bounded(12));
            box.setSelLength(length);
            box.cut();
            model.remove(caret, std::min(length, model.size() - caret));
        } else if (what == 5 || what == 6) {
            // A selection, which may cut markers, deleted or typed over.
            const auto length = qsizetype(1 + random.bounded(12));
            box.setSelLength(length);
            const qsizetype selected = std::min(length, model.size() - caret);
            // With nothing to select, Delete takes no character either.
            if (what == 5) {
                QTest::keyClick(&box, Qt::Key_Delete);
                model.remove(caret, selected);
            } else {
                QTest::keyClicks(&box, u"y"_s);
                model.replace(caret, selected, u"y"_s);
            }
        } else if (what == 7) {
            // Moving the caret changes nothing, and never leaves it between
            // a marker and its separator.
            static const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> moves = {
                {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
                {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
                {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier},
                {Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_Right, Qt::ControlModifier}};
            const auto &[key, modifiers] = moves[random.bounded(int(moves.size()))];
            QTest::keyClick(&box, key, modifiers);
            // The arrow keys don't touch the model. What is tested is that the caret's position is
            // the one its offset maps to, which a caret in front of a separator would fail.
            QCOMPARE(box.textCursor().position(), box.documentPosition(box.SelStart()));
        } else {
            // A word deletion takes one stretch away, and cuts no marker.
            QTest::keyClick(&box, random.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete,
                            Qt::ControlModifier);
            // How far a word reaches is up to the box, so the model does not predict it: the
            // removed stretch is worked out from the text before and after.
            const QString now = box.Text();
            qsizetype head = 0;
            while (head < now.size() && now[head] == model[head])
                ++head;
            // The stretch begins at the first difference and is as long as the loss. With repeated
            // characters it may appear further right than it was: "aab" turned into "ab" by losing
            // its first "a" differs first at 1.
            const qsizetype removed = model.size() - now.size();
            QVERIFY(removed >= 0);
            QCOMPARE(QString(model).remove(head, removed), now);
            MarkerScanner scan(model, 0, ScanMode::MarkersOnly);
            while (const std::optional<MarkerScanItem> item = scan.next()) {
                const qsizetype start = item->marker.position;
                const qsizetype end = item->marker.end();
                // Wholly inside the removed stretch or wholly outside it,
                // where the stretch may be found a little off to the left
                // when the characters around it repeat.
                const bool outside = end <= head || start >= head + removed;
                const bool inside = start >= head && end <= head + removed;
                if (!outside && !inside && removed > 0) {
                    QVERIFY2(QString(model).remove(start, end - start) == now ||
                                 QString(model).remove(head, removed) == now,
                             qPrintable(model));
                }
            }
            // The box's own result is taken over, since the model had none for this edit.
            model = now;
        }
        QCOMPARE(box.Text(), model);
        QCOMPARE(documentText(box), model);
        QCOMPARE(blocksOf(box), freshBlocksOf(model));
    }
    // Counted rather than assumed to be 400, as caret moves and deletions at the ends of the text
    // change nothing and leave no step.
    int steps = 0;
    while (box.document()->isUndoAvailable()) {
        box.undoStep();
        ++steps;
        // On the way back there is no model to compare with, so the document and its blocks are
        // held against the box's own text at each step.
        QCOMPARE(documentText(box), box.Text());
        QCOMPARE(blocksOf(box), freshBlocksOf(box.Text()));
    }
    QCOMPARE(box.Text(), QString());
    for (int i = 0; i < steps; ++i) {
        box.redoStep();
        QCOMPARE(blocksOf(box), freshBlocksOf(box.Text()));
    }
    QCOMPARE(box.Text(), model);
}

void TestVisualBreaks::deletingASelectionThatCutsAMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    // The selection ends inside the escape that begins a marker: the marker
    // is gone, and with it the line it ended, right away.
    QTest::newRow("right after a line") << u"z\\n<br>\\na\\n<br>\\nbb\\n<br>\\nc"_s << 18 << 4;
    // Offsets 8 to 11 are "bb" and the backslash that begins the p marker. What is left,
    // "n<p>\nc", is plain text and must stay on one line.
    QTest::newRow("after a page break") << u"\\n<pb>\\nbb\\n<p>\\nc"_s << 8 << 3;
    // Nothing stands before the selection, so the text left over, "n<br>\nc", is a single block.
    QTest::newRow("from the start") << u"bb\\n<br>\\nc"_s << 0 << 3;
    // Five characters from 9 take "bb\n<" and leave "br>\nc", so the keyword survives but the
    // escape before it does not.
    QTest::newRow("up to the keyword") << u"z\\n<br>\\nbb\\n<br>\\nc"_s << 9 << 5;
}

void TestVisualBreaks::deletingASelectionThatCutsAMarker()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);

    EditingBox box(0);
    box.setText(text);
    box.setSelStart(start);
    box.setSelLength(length);
    // With a selection Delete takes exactly that, so the separator behind the cut marker, which
    // lies outside the selection, has to be removed as a consequence.
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.Text(), QString(text).remove(start, length));
    QCOMPARE(blocksOf(box), freshBlocksOf(box.Text()));
}

void TestVisualBreaks::endStopsBeforeTheBreakMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("select"); // Shift+End rather than End
    QTest::addColumn<int>("start");   // SelStart and SelLength afterwards
    QTest::addColumn<int>("length");

    // The markers cover 3 to 11, 14 to 22 and 27 to 34, with the three words in front of them.
    const QString lines = u"One\\n<br>\\nTwo\\n<pb>\\nThree\\n<p>\\n"_s;
    QTest::newRow("line break") << lines << 1 << false << 3 << 0;
    QTest::newRow("page break, from the line's start") << lines << 11 << false << 14 << 0;
    QTest::newRow("paragraph at the end of the text") << lines << 24 << false << 27 << 0;
    QTest::newRow("select to the marker") << lines << 0 << true << 0 << 3;
    // The selection starts at the caret at 12 and stops before the page break at 14, so its length
    // is 2.
    QTest::newRow("select from the middle") << lines << 12 << true << 12 << 2;
    QTest::newRow("last line without a marker") << u"One\\n<br>\\nTwo"_s << 11 << false << 14 << 0;
    // No marker ends this line, so End goes to the CR at 3, as in any text box.
    QTest::newRow("a CR ends the line itself") << u"One\rTwo"_s << 0 << false << 3 << 0;
    // A marker that does not break is ordinary content of the line, so End goes behind it, to 3 +
    // 8 = 11.
    QTest::newRow("a marker that breaks no line") << u"One\\n<jc>\\n"_s << 0 << false << 11 << 0;
    // Pressing End again must not carry the caret over the marker to the real end of the block.
    QTest::newRow("already before the marker") << lines << 3 << false << 3 << 0;
}

void TestVisualBreaks::endStopsBeforeTheBreakMarker()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(bool, select);
    QFETCH(int, start);
    QFETCH(int, length);

    EditingBox box(0);
    box.resize(400, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(text);
    box.setSelStart(caret);
    QTest::keyClick(&box, Qt::Key_End, select ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(box.SelStart(), qsizetype(start));
    QCOMPARE(box.SelLength(), qsizetype(length));
    // Typing there goes onto the same line, before its marker.
    if (!select) {
        // Left out after Shift+End, where the key would replace the selection instead of adding to
        // the line.
        QTest::keyClicks(&box, u"!"_s);
        QCOMPARE(box.Text(), QString(text).insert(start, u'!'));
        QCOMPARE(blocksOf(box), freshBlocksOf(box.Text()));
    }
}

void TestVisualBreaks::clicksSelectWordsMarkersAndLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("clicked"); // the offset of the character clicked
    QTest::addColumn<int>("clicks");  // two or three
    QTest::addColumn<QString>("selected");

    // The jc marker covers 0 to 8, "Chapter One" 8 to 19, br 19 to 27, "Uno" 27 to 30, pb 30 to 38
    // and "End" 38 to 41.
    const QString text = u"\\n<jc>\\nChapter One\\n<br>\\nUno\\n<pb>\\nEnd"_s;
    // The marker's closing "n" touches the word, so a search for letters alone would select
    // "nChapter" and typing over it would cut the marker.
    QTest::newRow("word right after a marker") << text << 9 << 2 << u"Chapter"_s;
    QTest::newRow("word right before a marker") << text << 17 << 2 << u"One"_s;
    QTest::newRow("word at the start of a line") << text << 28 << 2 << u"Uno"_s;
    QTest::newRow("a marker whole") << text << 4 << 2 << u"\\n<jc>\\n"_s;
    QTest::newRow("a break marker whole") << text << 22 << 2 << u"\\n<br>\\n"_s;
    // The jc marker in front belongs to the line and is selected with it; the br marker that ends
    // the line is left out, so typing over the line keeps the break.
    QTest::newRow("a line without its break marker")
        << text << 12 << 3 << u"\\n<jc>\\nChapter One"_s;
    QTest::newRow("a line after a page break") << text << 27 << 3 << u"Uno"_s;
    QTest::newRow("the last line") << text << 40 << 3 << u"End"_s;
}

void TestVisualBreaks::clicksSelectWordsMarkersAndLines()
{
    QFETCH(QString, text);
    QFETCH(int, clicked);
    QFETCH(int, clicks);
    QFETCH(QString, selected);

    EditingBox box(0);
    box.resize(400, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(text);
    QTextCursor at = box.textCursor();
    at.setPosition(box.documentPosition(clicked));
    // Inside the character, a little right of its left edge.
    const QPoint point = box.cursorRect(at).center() + QPoint(2, 0);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, point);
    // A further click at the same point soon after a double click counts as a triple click, which
    // selects the line.
    if (clicks == 3)
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(box.Text().sliced(box.SelStart(), box.SelLength()), selected);

    // Typing over the selection keeps every other marker whole.
    QTest::keyClicks(&box, u"Z"_s);
    // After the Z the caret stands one behind the place where the selection began, so subtracting
    // 1 gives the start of the replaced stretch.
    QCOMPARE(box.Text(), QString(text).replace(box.SelStart() - 1, selected.size(), u"Z"_s));
}

void TestVisualBreaks::wordKeysTakeMarkersWhole_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // afterwards
    QTest::addColumn<int>("start");    // SelStart and SelLength afterwards
    QTest::addColumn<int>("length");

    // "One \\n<br>\\nTwo\\n<jc>\\nThree": the break marker at 4, "Two" at 12,
    // the centre marker at 15, "Three" at 23.
    const QString text = u"One \\n<br>\\nTwo\\n<jc>\\nThree"_s;
    // Keys and modifiers are kept as int because the columns are declared so, and are cast back
    // when the key is sent.
    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Left over a marker") << 23 << int(Qt::Key_Left) << ctrl << text << 15 << 0;
    QTest::newRow("Ctrl+Left over a word") << 15 << int(Qt::Key_Left) << ctrl << text << 12 << 0;
    QTest::newRow("Ctrl+Right to a marker") << 12 << int(Qt::Key_Right) << ctrl << text << 15 << 0;
    QTest::newRow("Ctrl+Right over a marker")
        << 15 << int(Qt::Key_Right) << ctrl << text << 23 << 0;
    // The caret goes from 28 to 23, and the selection is reported from its lower end whichever way
    // it was made.
    QTest::newRow("Ctrl+Shift+Left selects a word")
        << 28 << int(Qt::Key_Left) << ctrlShift << text << 23 << 5;
    QTest::newRow("Ctrl+Backspace after a marker")
        << 23 << int(Qt::Key_Backspace) << ctrl << u"One \\n<br>\\nTwoThree"_s << 15 << 0;
    // "Two" goes, from 12 to 15, and the deletion stops at the break marker; the caret stays at
    // the start of the second line, directly before the jc marker.
    QTest::newRow("Ctrl+Backspace after a word")
        << 15 << int(Qt::Key_Backspace) << ctrl << u"One \\n<br>\\n\\n<jc>\\nThree"_s << 12 << 0;
    // From 18 the whole marker from 15 to 23 goes, including the part to the right of the caret,
    // since half of it would be left as stray text.
    QTest::newRow("Ctrl+Backspace inside a marker")
        << 18 << int(Qt::Key_Backspace) << ctrl << u"One \\n<br>\\nTwoThree"_s << 15 << 0;
    // The word is taken with the space behind it, so four characters go and the break marker
    // becomes the start of the text.
    QTest::newRow("Ctrl+Backspace before a break marker")
        << 4 << int(Qt::Key_Backspace) << ctrl << u"\\n<br>\\nTwo\\n<jc>\\nThree"_s << 0 << 0;
    QTest::newRow("Ctrl+Delete before a marker")
        << 15 << int(Qt::Key_Delete) << ctrl << u"One \\n<br>\\nTwoThree"_s << 15 << 0;
    QTest::newRow("Ctrl+Delete before a word")
        << 12 << int(Qt::Key_Delete) << ctrl << u"One \\n<br>\\n\\n<jc>\\nThree"_s << 12 << 0;
    // The marker is deleted along with its separator, so "One " and "Two" end up on the same line.
    QTest::newRow("Ctrl+Delete before a break marker")
        << 4 << int(Qt::Key_Delete) << ctrl << u"One Two\\n<jc>\\nThree"_s << 4 << 0;
}

void TestVisualBreaks::wordKeysTakeMarkersWhole()
{
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);

    EditingBox box(0);
    box.resize(400, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(u"One \\n<br>\\nTwo\\n<jc>\\nThree"_s);
    box.setSelStart(caret);
    QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.SelStart(), qsizetype(start));
    QCOMPARE(box.SelLength(), qsizetype(length));
    QCOMPARE(blocksOf(box), freshBlocksOf(text));
    // One undo brings the text back.
    if (box.Text() != u"One \\n<br>\\nTwo\\n<jc>\\nThree"_s) {
        // Reached only when the key changed the text; after a mere caret move the step to undo
        // would be the write that filled the box.
        box.undoStep();
        QCOMPARE(box.Text(), u"One \\n<br>\\nTwo\\n<jc>\\nThree"_s);
    }
}

void TestVisualBreaks::wordKeysThroughTheWindow_data()
{
    // Uses the same rows, so a box inside the window is held to the results of a box by itself.
    wordKeysTakeMarkersWhole_data();
}

void TestVisualBreaks::wordKeysThroughTheWindow()
{
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);

    // The same keys in the window's English box, its body typed, loaded from
    // a schema file or pasted.
    const QString body = u"One \\n<br>\\nTwo\\n<jc>\\nThree"_s;
    QTemporaryDir data;
    QVERIFY(data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    for (const QString &way : {u"typed"_s, u"loaded"_s, u"pasted"_s}) {
        // A new window for each way, so no text, caret or undo step carries over from the way
        // before.
        FakeServices services;
        frmMain window(&services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *found = window.findChild<EditingBox *>(u"rtbText_0"_s);
        QVERIFY(found);
        EditingBox &box = *found;
        box.setFocus();
        if (way == u"typed") {
            QTest::keyClicks(&box, body);
        } else if (way == u"loaded") {
            SchemaDocument document;
            document.schemaName = u"words"_s;
            document.folder = data.path();
            document.fontName = u"Papyrus14"_s;
            document.entry(Language::English).body = body;
            // Written to disk first, so that the body comes in through the window's own loading
            // and not by a direct write to the box.
            QVERIFY(saveSchema(document, QDateTime::currentDateTime()).saved);
            window.Load(u"words"_s, data.path());
        } else {
            QApplication::clipboard()->setText(body);
            // Pasted with the key, so the key press passes through the box as it would for a user,
            // unlike a call of paste().
            QTest::keySequence(&box, QKeySequence::Paste);
        }
        // Checked before the key under test, with the way as the message, so that a body that came
        // in wrong is not taken for a fault of the word key.
        QVERIFY2(box.Text() == body, qPrintable(way));
        QCOMPARE(blocksOf(box), freshBlocksOf(body));
        box.setSelStart(caret);
        QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY2(box.Text() == text, qPrintable(way + u": "_s + box.Text()));
        QCOMPARE(box.SelStart(), qsizetype(start));
        QCOMPARE(box.SelLength(), qsizetype(length));
        QCOMPARE(blocksOf(box), freshBlocksOf(text));
        if (text != body) {
            box.undoStep();
            QVERIFY2(box.Text() == body, qPrintable(way));
        }
    }
}

void TestVisualBreaks::leftAfterDeletesAtALineEnd()
{
    EditingBox box(0);
    box.resize(400, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Ten characters: the marker begins at 2 and its fixed extent of eight covers the "xj" typed
    // after it, so the caret ends behind a separator at 10.
    QTest::keyClicks(&box, u"ab\\n<br>xj"_s);
    QCOMPARE(box.SelStart(), qsizetype(10));
    QTest::keyClick(&box, Qt::Key_Left);
    QCOMPARE(box.SelStart(), qsizetype(9));
    // Takes the "j" that the marker had covered. The marker is now cut at the end of the text, and
    // its separator has to move from 10 to 9.
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.Text(), u"ab\\n<br>x"_s);
    QCOMPARE(box.SelStart(), qsizetype(9));
    // The caret is at the end of the text, so there is no character to delete, and the separator
    // must not be taken for one.
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.Text(), u"ab\\n<br>x"_s);
    // Each Left moves one character.
    for (int expected = 8; expected >= 6; --expected) {
        QTest::keyClick(&box, Qt::Key_Left);
        QCOMPARE(box.SelStart(), qsizetype(expected));
    }
    QCOMPARE(blocksOf(box), freshBlocksOf(box.Text()));
}

namespace {

// Gathers what a widget is asked to draw.
class PaintedRegion : public QObject
{
public:
    // Adds up the regions of all paint events and returns false, so the event still reaches the
    // widget and it draws as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion region;
};

} // namespace

void TestVisualBreaks::aKeyDrawsTheLinesItChanges_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("typed");
    // Thirty broken lines are more than the box can show, so the test runs on a box that is
    // scrolled and full.
    QString lines;
    for (int i = 0; i < 30; ++i)
        lines += u"the keep stands\\n<br>\\n"_s;
    // The highlighter looks again at the line before one typed in near its
    // start, for a marker reaching over its end.
    QTest::newRow("at the start of a line") << lines + u"on"_s << u"a"_s;
    QTest::newRow("a word") << lines + u"on a hill"_s << u" dark"_s;
    QTest::newRow("a misspelt word") << lines + u"on a hill"_s << u" keeq"_s;
}

void TestVisualBreaks::aKeyDrawsTheLinesItChanges()
{
    // A key typed in a box full of coloured lines draws again the line typed
    // in and the one before it, with the caret, not the whole box.
    QFETCH(QString, body);
    QFETCH(QString, typed);
    EditingBox box(0);
    box.resize(377, 217);
    // Attached to the box's document before the text is set, so the lines are coloured from the
    // first write on.
    MarkupHighlighter highlighter(box.document());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(body);
    // The caret goes to the last line before anything is measured, so that scrolling down to it
    // does not count as drawing caused by a key.
    box.setSelStart(body.size());
    // Works off what the write and the scrolling left waiting; together with the repaint after it,
    // that keeps old paint requests from reaching the filter.
    QCoreApplication::processEvents();
    box.viewport()->repaint();

    PaintedRegion painted;
    box.viewport()->installEventFilter(&painted);
    for (const QChar c : typed) {
        QTest::keyClick(&box, c.toLatin1());
        // Update requests are handled in the event loop, so without this the filter would see no
        // painting until later, with several keys merged into one.
        QCoreApplication::processEvents();
    }
    box.viewport()->removeEventFilter(&painted);
    QCOMPARE(box.Text(), body + typed);
    // Without any painting the height below would be 0 and the test would pass without having
    // measured anything.
    QVERIFY(!painted.region.isEmpty());
    // A few lines of the fifteen the box shows.
    const int drawn = painted.region.boundingRect().height();
    // The height is that of the bounding rectangle over all keys, so two narrow strips far apart
    // count with the space between them; a stray update at the top of the box would show up.
    QVERIFY2(drawn <= 4 * box.fontMetrics().lineSpacing(),
             qPrintable(u"%1 of %2 pixels drawn"_s.arg(drawn).arg(box.viewport()->height())));
}

// Supplies a main function that creates the application object and runs the slots. The moc file is
// included after it because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_MAIN(TestVisualBreaks)
#include "test_visual_breaks.moc"
