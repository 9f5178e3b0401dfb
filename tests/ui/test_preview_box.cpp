// The preview refresh and the rich text box it renders into, driven through
// real boxes on the offscreen platform: the refresh as the window runs it, in
// the boxes of a window.

#include "FakeServices.h"
#include "markup/Markers.h"
#include "preview/RenderPreview.h"
#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using Colours = QList<QPair<int, qint64>>; // position, colour value or Plain
using Alignments = QList<int>;             // SelAlignment of every paragraph

constexpr qint64 Plain = -1; // a character without a colour of its own
// Expected caret for rows whose markup holds no marker that gets replaced. It stands for an empty
// caret in the rendering; the preview box itself then reads 0.
constexpr int NoCaret = -1;

// The eight boxes of the rtbText array of a window of its own, whose Change
// the window handles as it always does.
class Boxes
{
public:
    Boxes()
    {
        // The boxes are found by object name, rtbText_0 to rtbText_7, so renaming a box in the
        // window breaks this lookup. Indexes 0 to 3 are the editing boxes, and the preview of box
        // i is box i + 4.
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            m_boxes[i] = RichTextBox::of(m_window.findChild<QWidget *>(u"rtbText_%1"_s.arg(i)));
    }

    RichTextBox &operator[](int index) { return *m_boxes[std::size_t(index)]; }
    EditingBox &editing(int index)
    {
        // The cast is unchecked, so the caller must pass the index of an editing box here and of a
        // preview box in preview().
        return *static_cast<EditingBox *>(m_boxes[std::size_t(index)]);
    }
    PreviewBox &preview(int index)
    {
        return *static_cast<PreviewBox *>(m_boxes[std::size_t(index)]);
    }

private:
    // Declared before the window, which is given its address: members are destroyed in reverse
    // order, so the services outlive the window that uses them.
    FakeServices m_services;
    frmMain m_window{&m_services};
    // Borrowed pointers to children of m_window, valid as long as this object lives.
    std::array<RichTextBox *, 2 * LanguageCount> m_boxes{};
};

// The colour value of the character at offset position, or Plain.
qint64 colourAt(const RichTextBox &box, int position)
{
    QTextCursor cursor(box.document());
    // A cursor without a selection reports the format of the character before it, hence position +
    // 1. For a paragraph break that lands at the start of the next paragraph, where Qt reports the
    // first character of that paragraph if it has one.
    cursor.setPosition(position + 1);
    const QBrush brush = cursor.charFormat().foreground();
    // Tells uncoloured text apart from black, whose colour value is 0.
    if (brush.style() == Qt::NoBrush)
        return Plain;
    const QColor colour = brush.color();
    // Red sits in the lowest byte. The colour 1,2,3 gives 1 + 512 + 196608 = 197121, a number the
    // tables below use often.
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

Alignments alignmentsOf(const RichTextBox &box)
{
    Alignments result;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        // The mask drops the vertical flags, which would otherwise make the comparisons below
        // fail. Whatever is neither right nor centred counts as 0, left.
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        result.append(alignment == Qt::AlignRight ? 1 : alignment == Qt::AlignHCenter ? 2 : 0);
    }
    return result;
}

// The colour of every character of the box, Plain where it has none.
QList<qint64> coloursOf(const RichTextBox &box)
{
    QList<qint64> result;
    // characterCount() includes the final paragraph separator that even an empty document has, so
    // the last position is left out and an empty box yields an empty list.
    for (int position = 0; position < box.document()->characterCount() - 1; ++position)
        result.append(colourAt(box, position));
    return result;
}

QString repeated(QStringView part, int count)
{
    QString result;
    for (int i = 0; i < count; ++i)
        result.append(part);
    return result;
}

// A page break is shown as a line of its own with a break on both sides. Between two pieces of
// text it therefore makes three paragraphs, and two page breaks in a row leave an empty paragraph
// between their lines.
const QString PageBreakShown = u"\r"_s + Markers::PageBreakLine.toString() + u"\r"_s;

} // namespace

// Qt Test runs the private slots in order and calls a test once per row of its _data slot. The
// tests of the refresh build a Boxes, so the window's handling of Change is part of what they
// check; those from textRoundTrip on build single boxes with no window around them.
class TestPreviewBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void rendersIntoPreviewBox_data();
    void rendersIntoPreviewBox();
    void rendersTextsBeyond16Bits();
    void plainTextLeavesPreviewAlone();

    void refreshShowsWhatAFreshBoxShows_data();
    void refreshShowsWhatAFreshBoxShows();
    void refreshAfterPreviewWasEdited();

    void previewChangeDoesNothing();
    void emptyingEditingBoxEmptiesPreview();
    void oneLanguageLeavesOtherPreviewsAlone();
    void typingRefreshesPreview();
    void paragraphsRunLeftToRight();

    void textRoundTrip_data();
    void textRoundTrip();
    void writeChangingHalfASurrogatePair();
    void changeOncePerWriteAndKey();
    void undoRedoOfWrite();
    void previewBoxKeepsNoUndo();
    void keyPressCodes();
    void selectionOperations();

private:
    // The data folder of every window here: recovery copies stay out of the
    // user's own.
    QTemporaryDir m_data;
};

// Qt Test runs this before the other tests, so the folder is in place before the first window is
// built. If a check here fails, no test runs, and none can write to the user's own data folder.
void TestPreviewBox::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

// The colours column lists just the positions worth checking, while alignments has one entry for
// each paragraph shown. In these rows the caret ends one past the place where the last replaced
// marker stood, but not beyond the end of the text.
void TestPreviewBox::rendersIntoPreviewBox_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<Colours>("colours");
    QTest::addColumn<Alignments>("alignments");

    QTest::newRow("plain text") << u"Hello world"_s << u"Hello world"_s << NoCaret
                                << Colours{{0, Plain}, {10, Plain}} << Alignments{0};
    QTest::newRow("centre at start")
        << u"\\n<jc>\\nabcde"_s << u"abcde"_s << 1 << Colours{{0, Plain}} << Alignments{2};
    // The break stands at position 2, so the caret is expected at 3.
    QTest::newRow("line break between letter pairs")
        << u"ab\\n<br>\\ncd"_s << u"ab\rcd"_s << 3 << Colours{} << Alignments{0, 0};
    QTest::newRow("paragraph") << u"ab\\n<p>\\ncd"_s << u"ab\r\rcd"_s << 3 << Colours{}
                               << Alignments{0, 0, 0};
    QTest::newRow("page break") << u"ab\\n<pb>\\ncd"_s << u"ab"_s + PageBreakShown + u"cd"_s << 3
                                << Colours{} << Alignments{0, 0, 0};
    QTest::newRow("red at start") << u"\\n<dc=255,0,0>\\nabc"_s << u"(R:255,G:0,B:0) abc"_s << 1
                                  << Colours{{0, 255}, {15, 255}, {18, 255}} << Alignments{0};
    // The label shows the numbers as typed, blanks included, while the colour is worked out from
    // them: 2.5 counts as 2 and " 1 " as 1. The label and its blank take 19 characters, so x is at
    // 19.
    QTest::newRow("label keeps blanks and fractions")
        << u"\\n<dc=2.5, 1 ,7 >\\nx"_s << u"(R:2.5,G: 1 ,B:7 ) x"_s << 1
        << Colours{{0, 2 + 256 + 7 * 65536}, {19, 2 + 256 + 7 * 65536}} << Alignments{0};
    // The colour is limited to 0 to 255 although the label is not: 999 gives 255, while -5 and the
    // empty part give 0, so the value is 255.
    QTest::newRow("components out of range or empty")
        << u"\\n<dc=999,-5,>\\nx"_s << u"(R:999,G:-5,B:) x"_s << 1 << Colours{{16, 255}}
        << Alignments{0};
    QTest::newRow("line break at end lacking its closing escape")
        << u"ab\\n<br>"_s << u"ab\r"_s << 3 << Colours{} << Alignments{0, 0};
    // The marker runs on to the next escape and takes xyz and that escape with it. The line break
    // has then lost its opening escape and stays as plain text. The label fills 0 to 13, so q is
    // at 20.
    QTest::newRow("colour lacking its closing escape ends at the next escape")
        << u"\\n<dc=1,2,3>xyz\\n<br>\\nq"_s << u"(R:1,G:2,B:3) <br>\\nq"_s << 1
        << Colours{{0, 197121}, {20, 197121}} << Alignments{0};
    // The marker itself has 12 characters, and with the 21 letters w that makes the 33 that are
    // swallowed. What follows, "tail", is kept and coloured from position 14 to 17.
    QTest::newRow("colour lacking any escape spans 33 characters")
        << u"\\n<dc=1,2,3>"_s + repeated(u"w", 21) + u"tail"_s << u"(R:1,G:2,B:3) tail"_s << 1
        << Colours{{17, 197121}} << Alignments{0};
    // Everything after the last comma up to the backslash is shown as the blue part, the paragraph
    // break included, and counts as 0: 1 + 2 * 256 = 513. The break still splits the label in two,
    // so just the second paragraph is centred.
    QTest::newRow("unclosed colour marker swallowing a paragraph break")
        << u"\\n<dc=1,2,\rab\\n\\n<jc>\\nz"_s << u"(R:1,G:2,B:\rab\\) z"_s << 18
        << Colours{{0, 513}, {17, 513}} << Alignments{0, 2};
    // Marker names and the escape are matched by case, so <JL> and \N are no markers; font and
    // title markers are not replaced either.
    QTest::newRow("font, title, upper case and plain escapes kept as typed")
        << u"\\n<font=Papyrus14>\\n\\n<title=Hi>\\n\\n<JL>\\n\\N<br>\\n\\nplain"_s
        << u"\\n<font=Papyrus14>\\n\\n<title=Hi>\\n\\n<JL>\\n\\N<br>\\n\\nplain"_s << NoCaret
        << Colours{{0, Plain}} << Alignments{0};
    // The justification applies to the empty paragraph before the break as well and carries on
    // past the break to "ab".
    QTest::newRow("marker right after a justification marker")
        << u"\\n<jr>\\n\\n<br>\\nab"_s << u"\rab"_s << 1 << Colours{} << Alignments{1, 1};
    // The text has five breaks, two for each page break and one for the line break, which makes
    // six paragraphs.
    QTest::newRow("markers after page breaks")
        << u"\\n<pb>\\n\\n<pb>\\n\\n<br>\\n"_s << PageBreakShown + PageBreakShown + u"\r"_s
        << int(2 * PageBreakShown.size() + 1) << Colours{} << Alignments{0, 0, 0, 0, 0, 0};
    // The label with its blank is 16 characters long, so a is at 16, the break at 18, c at 19 and
    // f at 22. Green is 255 * 256 = 65280 and carries on over the break, up to the end.
    QTest::newRow("colour survives later replacements")
        << u"\\n<dc=0,255,0>\\nab\\n<br>\\ncd\\n<jc>\\nef"_s << u"(R:0,G:255,B:0) ab\rcdef"_s << 22
        << Colours{{0, 65280}, {16, 65280}, {18, 65280}, {19, 65280}, {22, 65280}}
        << Alignments{0, 2};
    // The second label starts at 17 and already has its own colour, 255 * 65536 = 16711680. It is
    // 16 characters long, which puts b at 33.
    QTest::newRow("colour runs to the next colour marker")
        << u"\\n<dc=255,0,0>\\na\\n<dc=0,0,255>\\nb"_s << u"(R:255,G:0,B:0) a(R:0,G:0,B:255) b"_s
        << 18 << Colours{{16, 255}, {17, 16711680}, {33, 16711680}} << Alignments{0};
    // Black has the value 0, which must not be taken for Plain.
    QTest::newRow("text before the first colour marker stays plain")
        << u"ab\\n<dc=0,0,0>\\n"_s << u"ab(R:0,G:0,B:0) "_s << 3 << Colours{{1, Plain}, {2, 0}}
        << Alignments{0};
    // One past the marker would be 6, but the text has 5 characters, so the caret stays at its
    // end. The whole last paragraph is centred although the marker comes after its letters.
    QTest::newRow("justification at the end")
        << u"a\\n<p>\\nab\\n<jc>\\n"_s << u"a\r\rab"_s << 5 << Colours{} << Alignments{0, 0, 2};
    // The marker stands in the middle of the second paragraph yet aligns all of it; the paragraph
    // before it keeps its left alignment.
    QTest::newRow("justification aligns only from its own typed paragraph")
        << u"ab\rcd\\n<jr>\\nef"_s << u"ab\rcdef"_s << 6 << Colours{} << Alignments{0, 1};
    // The empty paragraph made by <p> is still centred. The last one starts under the centring
    // too, but the <jr> inside it wins for the whole paragraph.
    QTest::newRow("alignment holds until the next justification")
        << u"\\n<jc>\\na\\n<p>\\nb\\n<jr>\\nc"_s << u"a\r\rbc"_s << 5 << Colours{}
        << Alignments{2, 2, 1};
}

void TestPreviewBox::rendersIntoPreviewBox()
{
    QFETCH(QString, markup);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(Colours, colours);
    QFETCH(Alignments, alignments);

    Boxes boxes;
    // Writing the editing box raises Change, which the window answers by refreshing box 5 before
    // setText returns, so no event loop has to run before the checks.
    boxes[1].setText(markup);
    PreviewBox &preview = boxes.preview(5);

    QCOMPARE(preview.Text(), text);
    QCOMPARE(boxes[1].Text(), markup);
    QCOMPARE(preview.SelStart(), caret == NoCaret ? 0 : caret);
    QCOMPARE(preview.textCursor().hasSelection(), false);
    for (const auto &[position, colour] : colours)
        QCOMPARE(colourAt(preview, position), colour);
    QCOMPARE(alignmentsOf(preview), alignments);

    // The rendering is also checked without a box, because a box cannot show the difference
    // between no caret and a caret at 0.
    const PreviewRendering rendering = RenderPreview(markup);
    QCOMPARE(rendering.text, text);
    QCOMPARE(rendering.caret.value_or(NoCaret), caret);
}

void TestPreviewBox::rendersTextsBeyond16Bits()
{
    // One round is 17 characters both as markup and as shown, so 2500 rounds give 42500 positions,
    // more than the 32767 that a signed 16-bit number can hold.
    constexpr int Count = 2500;
    const QString markup = repeated(u"abc\\n<dc=1,2,3>\\n", Count) + u"\\n<pb>\\n\\n<jr>\\nz"_s;
    QVERIFY(markup.size() > 40000);
    const QString shown = repeated(u"abc(R:1,G:2,B:3) ", Count);

    Boxes boxes;
    boxes[0].setText(markup);
    PreviewBox &preview = boxes.preview(4);

    QCOMPARE(preview.Text(), shown + PageBreakShown + u"z"_s);
    QCOMPARE(preview.SelStart(), shown.size() + PageBreakShown.size() + 1);
    QCOMPARE(colourAt(preview, 2), Plain);
    QCOMPARE(colourAt(preview, 40000), 197121);
    QCOMPARE(colourAt(preview, int(preview.Text().size()) - 1), 197121);
    // The long run is one paragraph, the page break line the second and z the third, which alone
    // is right-aligned.
    QCOMPARE(alignmentsOf(preview), (Alignments{0, 0, 1}));
}

void TestPreviewBox::plainTextLeavesPreviewAlone()
{
    Boxes boxes;
    PreviewBox &preview = boxes.preview(6);
    QSignalSpy changes(&preview, &PreviewBox::Change);

    boxes[2].setText(u"ab\\n<br>\\ncd"_s);
    QCOMPARE(preview.Text(), u"ab\rcd"_s);
    QCOMPARE(preview.SelStart(), 3);
    // The refresh sets text, colours and alignment, but the preview may report it as one Change.
    QCOMPARE(changes.count(), 1);

    // Plain text that reads as the preview already shows it is no write.
    boxes[2].setText(preview.Text());
    QCOMPARE(preview.Text(), u"ab\rcd"_s);
    QCOMPARE(changes.count(), 1);
}

// Each row turns one markup into another, so that colours and alignments left from the first would
// show up in the second.
void TestPreviewBox::refreshShowsWhatAFreshBoxShows_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString twoColours = u"\\n<dc=255,0,0>\\nab\\n<dc=0,0,255>\\ncd\\n<br>\\nef"_s;
    const QString oneColour = u"\\n<dc=255,0,0>\\nabcd\\n<br>\\nef"_s;
    QTest::newRow("colour marker taken out") << twoColours << oneColour;
    QTest::newRow("colour marker put in") << oneColour << twoColours;
    QTest::newRow("colour numbers changed")
        << u"a\\n<dc=1,2,3>\\nbc"_s << u"a\\n<dc=1,200,3>\\nbc"_s;
    QTest::newRow("character typed into coloured text")
        << u"\\n<dc=9,9,9>\\nabcd"_s << u"\\n<dc=9,9,9>\\nabXcd"_s;
    QTest::newRow("justification put in")
        << u"a\\n<br>\\nb\\n<br>\\nc"_s << u"a\\n<br>\\n\\n<jc>\\nb\\n<br>\\nc"_s;
    QTest::newRow("justification taken out")
        << u"a\\n<br>\\n\\n<jc>\\nb\\n<br>\\nc"_s << u"a\\n<br>\\nb\\n<br>\\nc"_s;
    QTest::newRow("justification changed")
        << u"\\n<jl>\\nab\\n<p>\\ncd"_s << u"\\n<jr>\\nab\\n<p>\\ncd"_s;
    // Two paragraphs with different alignments become one, which must end up with the alignment a
    // fresh box would give it.
    QTest::newRow("break between differently aligned paragraphs taken out")
        << u"\\n<jr>\\nab\\n<br>\\n\\n<jc>\\ncd"_s << u"\\n<jr>\\nab\\n<jc>\\ncd"_s;
    // The letters stay the same and just the break moves by one place, from "ab", "cd" to "a",
    // "bcd", so the paragraphs change while the length does not.
    QTest::newRow("break moved between differently aligned paragraphs")
        << u"\\n<jr>\\nab\\n<br>\\ncd\\n<jc>\\n"_s << u"\\n<jr>\\na\\n<br>\\nbcd\\n<jc>\\n"_s;
    QTest::newRow("line break put at the start")
        << u"\\n<jc>\\nab"_s << u"\\n<br>\\n\\n<jc>\\nab"_s;
    QTest::newRow("page break put at the end")
        << u"\\n<dc=0,128,0>\\nab"_s << u"\\n<dc=0,128,0>\\nab\\n<pb>\\n"_s;
    QTest::newRow("emptied") << u"\\n<jc>\\n\\n<dc=255,0,0>\\nab"_s << QString();
    QTest::newRow("filled") << QString() << u"\\n<jc>\\n\\n<dc=255,0,0>\\nab"_s;
    QTest::newRow("markers to plain text") << u"\\n<jr>\\n\\n<dc=1,1,1>\\nab"_s << u"ab"_s;
}

void TestPreviewBox::refreshShowsWhatAFreshBoxShows()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    Boxes boxes;
    boxes[2].setText(before);
    boxes[2].setText(after);
    // A second window that has never seen the first markup gives the expected result, so the rows
    // need no positions or colours of their own.
    Boxes window;
    window[2].setText(after);
    PreviewBox &fresh = window.preview(6);

    QCOMPARE(boxes[6].Text(), fresh.Text());
    QCOMPARE(coloursOf(boxes[6]), coloursOf(fresh));
    QCOMPARE(alignmentsOf(boxes[6]), alignmentsOf(fresh));
    QCOMPARE(boxes[6].SelStart(), fresh.SelStart());
}

void TestPreviewBox::refreshAfterPreviewWasEdited()
{
    const QString markup = u"\\n<jc>\\n\\n<dc=255,0,0>\\nab\\n<br>\\ncd"_s;
    Boxes boxes;
    boxes[0].setText(markup);
    // Typed letters, a green stretch and a right alignment are put straight into the preview. The
    // next refresh must remove them all, so it cannot rely on the preview still holding what the
    // last refresh wrote.
    boxes[4].setSelStart(0);
    QTest::keyClicks(boxes[4].widget(), u"typed"_s);
    boxes[4].setSelStart(3);
    boxes[4].setSelLength(4);
    boxes[4].setSelColor(0x00ff00);
    boxes[4].setSelAlignment(1);

    boxes[0].setText(markup + u"e"_s);
    QCOMPARE(boxes[4].Text(), u"(R:255,G:0,B:0) ab\rcde"_s);
    // The label with its blank has 16 characters and "ab", the break and "cde" another 6, hence 22
    // entries.
    QCOMPARE(coloursOf(boxes[4]), QList<qint64>(22, 255));
    QCOMPARE(alignmentsOf(boxes[4]), (Alignments{2, 2}));
}

void TestPreviewBox::previewChangeDoesNothing()
{
    Boxes boxes;
    boxes[2].setText(u"ab\\n<br>\\n"_s);
    QSignalSpy editingChanges(&boxes.editing(2), &EditingBox::Change);

    boxes[6].setText(u"typed \\n<br>\\n"_s);
    // The text is shorter than 100, so the caret goes to its end and the keys are appended.
    boxes[6].setSelStart(100);
    QTest::keyClicks(boxes[6].widget(), u"xy"_s);

    QCOMPARE(boxes[6].Text(), u"typed \\n<br>\\nxy"_s);
    QCOMPARE(boxes[2].Text(), u"ab\\n<br>\\n"_s);
    QCOMPARE(editingChanges.count(), 0);
    // Box 6 is left out because the test wrote to it; the other previews must not have been
    // touched.
    for (int i : {4, 5, 7})
        QCOMPARE(boxes[i].Text(), QString());
}

void TestPreviewBox::emptyingEditingBoxEmptiesPreview()
{
    Boxes boxes;
    boxes[3].setText(u"\\n<jc>\\n\\n<dc=255,0,0>\\nab"_s);
    QCOMPARE(boxes[7].Text(), u"(R:255,G:0,B:0) ab"_s);

    // Plain text still has to replace a preview that shows something else, and it must take the
    // old colour and alignment away as well.
    boxes[3].setText(u"plain"_s);
    QCOMPARE(boxes[7].Text(), u"plain"_s);
    QCOMPARE(colourAt(boxes[7], 0), Plain);
    QCOMPARE(alignmentsOf(boxes[7]), Alignments{0});

    boxes[3].setText(QString());
    QCOMPARE(boxes[7].Text(), QString());
}

void TestPreviewBox::oneLanguageLeavesOtherPreviewsAlone()
{
    Boxes boxes;
    boxes[0].setText(u"english\\n<br>\\n"_s);
    boxes[1].setText(u"french\\n<p>\\n"_s);
    QCOMPARE(boxes[5].Text(), u"french\r\r"_s);
    // The spies are set up after the first texts are written, so they count just what the second
    // write to box 0 causes.
    QSignalSpy french(&boxes.preview(5), &PreviewBox::Change);
    QSignalSpy german(&boxes.preview(6), &PreviewBox::Change);

    boxes[0].setText(u"english again\\n<pb>\\n"_s);

    QCOMPARE(boxes[4].Text(), u"english again"_s + PageBreakShown);
    QCOMPARE(boxes[5].Text(), u"french\r\r"_s);
    QCOMPARE(french.count(), 0);
    QCOMPARE(german.count(), 0);
}

void TestPreviewBox::typingRefreshesPreview()
{
    Boxes boxes;
    boxes[0].setText(u"\\n<jr>\\n"_s);
    boxes[0].SetFocus();
    // The marker \n<jr>\n is 8 characters long, so the letters are typed behind it and leave it
    // whole.
    boxes[0].setSelStart(8);
    QTest::keyClicks(boxes[0].widget(), u"hi"_s);
    QCOMPARE(boxes[0].Text(), u"\\n<jr>\\nhi"_s);
    QCOMPARE(boxes[4].Text(), u"hi"_s);
    QCOMPARE(alignmentsOf(boxes[4]), Alignments{1});
}

namespace {

// Where the text of a box's paragraph sits on its line once laid out.
QRectF lineOf(const RichTextBox &box, int paragraph)
{
    const QTextBlock block = box.document()->findBlockByNumber(paragraph);
    // Called for its effect: Qt lays out documents lazily, and this makes sure the block has been
    // laid out. Without it the block might have no line for lineAt(0) to return.
    box.document()->documentLayout()->blockBoundingRect(block);
    // The natural rectangle covers the text itself and not the full width of the line, so its
    // edges tell which side the text is on.
    return block.layout()->lineAt(0).naturalTextRect();
}

} // namespace

void TestPreviewBox::paragraphsRunLeftToRight()
{
    // Paragraphs that begin with a right-to-left letter are still set left to
    // right, as the game sets them: left means left, in both boxes.
    Boxes boxes;
    boxes[0].widget()->window()->resize(320, 220);
    boxes[0].widget()->window()->show();
    for (int i : {0, 4})
        boxes[i].widget()->resize(300, 200);
    // The preview box takes its size once its page is in front, as when the
    // Parsed tab is brought up.
    auto *tabMain = boxes[0].widget()->window()->findChild<TabControl *>(u"tabMain"_s);
    QVERIFY(tabMain);
    // Must come before the measuring below, or the preview would be laid out at a width it does
    // not keep.
    tabMain->setCurrentIndex(previewBoxIndex(Language::English));
    boxes[0].setText(u"\u05D0\u05D1 ab\r\u0627 b\\n<br>\\n\\n<jr>\\n\u05D0 c"_s);
    PreviewBox &preview = boxes.preview(4);
    QCOMPARE(preview.Text(), u"\u05D0\u05D1 ab\r\u0627 b\r\u05D0 c"_s);
    QCOMPARE(alignmentsOf(preview), (Alignments{0, 0, 1}));

    const qreal width = preview.document()->textWidth();
    for (const RichTextBox *box : std::initializer_list<const RichTextBox *>{&boxes[0], &preview}) {
        for (int paragraph : {0, 1}) {
            // Were the direction taken from the first letter, left alignment would put these
            // paragraphs at the right edge and fail this check.
            QVERIFY2(lineOf(*box, paragraph).left() < width / 4,
                     qPrintable(u"box %1, paragraph %2"_s.arg(box->index()).arg(paragraph)));
        }
    }
    QVERIFY(lineOf(preview, 2).right() > width * 3 / 4);
}

void TestPreviewBox::textRoundTrip_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    // Characters a text document may alter on the way: QTextDocument::toPlainText() turns a
    // no-break space into a blank and U+2028 into a line feed, so Text() cannot simply return its
    // result. The lone surrogate must survive too.
    const QString odd = u"nbsp\u00a0tab\tnul"_s + QChar(0) + u"ls\u2028bom\ufeffobj\ufffc"_s +
                        u"pair\U0001F600lone"_s + QChar(0xd800) + u"esc\x1b"_s;
    QTest::newRow("paragraphs") << u"a\rb\r\rc\r"_s << u"a\rb\r\rc\r"_s;
    QTest::newRow("only breaks") << u"\r\r"_s << u"\r\r"_s;
    QTest::newRow("odd characters") << odd << odd;
    QTest::newRow("line feed") << u"a\nb"_s << u"a\rb"_s;
    // CR LF counts as one break, while LF CR is two, so the text comes back with one break after a
    // and two after b.
    QTest::newRow("CR LF") << u"a\r\nb\n\rc"_s << u"a\rb\r\rc"_s;
    QTest::newRow("Unicode paragraph separator") << u"a\u2029b"_s << u"a\rb"_s;
    QTest::newRow("markers") << u"\\n<br>\\n\\n<dc=1,2,3>\\n"_s << u"\\n<br>\\n\\n<dc=1,2,3>\\n"_s;
}

void TestPreviewBox::textRoundTrip()
{
    QFETCH(QString, written);
    QFETCH(QString, read);

    for (int index : {0, 4}) {
        EditingBox box(index);
        box.setText(u"something else\rentirely"_s);
        box.setText(written);
        QCOMPARE(box.Text(), read);
        // A second write starts from a box that holds text already.
        box.setText(u"x"_s + written + u"y"_s);
        QCOMPARE(box.Text(), u"x"_s + read + u"y"_s);
    }
}

void TestPreviewBox::writeChangingHalfASurrogatePair()
{
    // The three characters share their first UTF-16 half, 0xD83D, and differ in the second:
    // 0xDE00, 0xDE01 and 0xDF01. A write that replaced just the differing unit would cut a pair in
    // two.
    EditingBox box(0);
    box.setText(u"a\U0001F600b"_s);
    box.setText(u"a\U0001F601b"_s);
    QCOMPARE(box.Text(), u"a\U0001F601b"_s);
    box.setText(u"a\U0001F701b"_s);
    QCOMPARE(box.Text(), u"a\U0001F701b"_s);
    box.undo();
    QCOMPARE(box.Text(), u"a\U0001F601b"_s);
}

void TestPreviewBox::changeOncePerWriteAndKey()
{
    EditingBox box(2);
    QSignalSpy changes(&box, &EditingBox::Change);

    box.setText(u"abc\rdef"_s);
    QCOMPARE(changes.count(), 1);
    // The signal carries the index the box was built with.
    QCOMPARE(changes.takeFirst().at(0).toInt(), 2);

    // The first signal has been taken off the list, so the count of 1 is a new one: writing the
    // same text again still raises Change.
    box.setText(u"abc\rdef"_s);
    QCOMPARE(changes.count(), 1);
    changes.clear();

    box.setText(u"xyz"_s);
    QCOMPARE(changes.count(), 1);
    changes.clear();

    // Colour and alignment change the document but not the text, so they must raise no Change.
    box.setSelStart(0);
    box.setSelLength(2);
    box.setSelColor(255);
    box.setSelAlignment(2);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(box.Text(), u"xyz"_s);

    box.setSelStart(3);
    QTest::keyClick(&box, Qt::Key_A);
    QCOMPARE(changes.count(), 1);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(changes.count(), 2);
    QTest::keyClick(&box, Qt::Key_Left);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(box.Text(), u"xyz"_s);

    // A character replaced by another keeps the length of the text.
    box.setText(u"a\u00a0b\rc"_s);
    box.setSelStart(0);
    box.setSelLength(5);
    box.setSelColor(0xff);
    box.setSelAlignment(1);
    // The third signal comes from the setText above; the formatting across the paragraph break
    // adds none.
    QCOMPARE(changes.count(), 3);
    box.setSelStart(2);
    box.setSelLength(1);
    QTest::keyClick(&box, Qt::Key_Q);
    QCOMPARE(changes.count(), 4);
    QCOMPARE(box.Text(), u"a\u00a0q\rc"_s);
}

void TestPreviewBox::undoRedoOfWrite()
{
    EditingBox box(0);
    QSignalSpy changes(&box, &EditingBox::Change);
    QTest::keyClicks(&box, u"ab"_s);
    box.setText(u"a\\n<jl>\\nb"_s);
    box.setText(u"a\\n<jl>\\nb\\n<br>\\n"_s);
    changes.clear();

    // Each setText is one undo step of its own, separate from the letters typed before it, and
    // each undo or redo raises one Change, whether called directly or by key.
    box.undo();
    QCOMPARE(box.Text(), u"a\\n<jl>\\nb"_s);
    QCOMPARE(changes.count(), 1);

    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.Text(), u"ab"_s);
    QCOMPARE(changes.count(), 2);

    box.redo();
    QCOMPARE(box.Text(), u"a\\n<jl>\\nb"_s);
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box.Text(), u"a\\n<jl>\\nb\\n<br>\\n"_s);
    QCOMPARE(changes.count(), 4);
}

void TestPreviewBox::previewBoxKeepsNoUndo()
{
    PreviewBox box(5);
    box.setText(u"first"_s);
    box.setText(u"second"_s);
    box.undo();
    QCOMPARE(box.Text(), u"second"_s);
    QVERIFY(!box.document()->isUndoAvailable());
}

void TestPreviewBox::keyPressCodes()
{
    EditingBox box(1);
    QList<int> codes;
    // The code is passed by reference, so the handler can change the key before it takes effect: 0
    // drops it and another value replaces it. Of "axqb", x is dropped and q becomes k, which
    // leaves "akb", while codes keeps what came in.
    QObject::connect(&box, &EditingBox::KeyPress, &box, [&codes](int index, int &code) {
        QCOMPARE(index, 1);
        codes.append(code);
        if (code == 'x')
            code = 0;
        else if (code == 'q')
            code = 'k';
    });

    QTest::keyClicks(&box, u"axqb"_s);
    QCOMPARE(box.Text(), u"akb"_s);
    QCOMPARE(codes, (QList<int>{'a', 'x', 'q', 'b'}));

    codes.clear();
    QTest::keyClick(&box, Qt::Key_Return);
    // QTextEdit by itself makes a line separator of Shift+Return. Here it has to give code 13 and
    // a real paragraph break, like plain Return.
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(codes, (QList<int>{13, 13}));
    QCOMPARE(box.Text(), u"akb\r\r"_s);

    // Arrow keys and shortcuts raise no KeyPress but still work: Ctrl+A selects "akb" and both
    // breaks, 5 characters.
    codes.clear();
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(codes.isEmpty());
    QCOMPARE(box.textCursor().selectedText().size(), 5);
}

void TestPreviewBox::selectionOperations()
{
    EditingBox box(0);
    box.setText(u"ab\rcd\ref"_s);

    // The text has 8 characters, so 100 is cut to 8, and a negative start becomes 0.
    box.setSelStart(100);
    QCOMPARE(box.SelStart(), 8);
    box.setSelStart(-3);
    QCOMPARE(box.SelStart(), 0);

    box.setSelStart(6);
    // A length past the end is cut to what is left, the two characters from position 6 on.
    box.setSelLength(100);
    QCOMPARE(box.SelStart(), 6);
    QCOMPARE(box.textCursor().selectedText(), u"ef"_s);

    box.setSelStart(1);
    // The range 1 to 3 covers b, the break and c. The colour applies to exactly these, but the
    // alignment to both paragraphs they touch.
    box.setSelLength(3);
    box.setSelColor(0x0080ff);
    box.setSelAlignment(1);
    QCOMPARE(colourAt(box, 0), Plain);
    QCOMPARE(colourAt(box, 1), 0x0080ff);
    QCOMPARE(colourAt(box, 3), 0x0080ff);
    QCOMPARE(colourAt(box, 4), Plain);
    QCOMPARE(alignmentsOf(box), (Alignments{1, 1, 0}));

    box.setSelStart(7);
    // Position 7 lies in the last paragraph, so that one alone changes and the other two keep
    // their right alignment.
    box.setSelAlignment(2);
    QCOMPARE(alignmentsOf(box), (Alignments{1, 1, 2}));
}

// Unlike the guiless variant, this sets up an application object that can show widgets, which the
// boxes need.
QTEST_MAIN(TestPreviewBox)
#include "test_preview_box.moc"
