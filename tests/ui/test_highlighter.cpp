/*
 * Checks the colours, underlines, tool tips and fault list that MarkupHighlighter derives from a
 * document's text. For each test and each data row, init supplies a new document and highlighter;
 * the test sets or edits the text and reads the formats back from the block layouts through
 * formatAt. Expected marks are strings as long as the text, so an index in one is also a document
 * position. The edit tests compare a document changed in place with one coloured afresh from the
 * same text, and CountingHighlighter records which blocks an action coloured and how often.
 */
#include "markup/MarkerScanner.h"
#include "spelling/Spelling.h"
#include "ui/MarkupHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The highlighter's format at a document position, read back from the layout
// of the block that holds it; a default format where none was set.
QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    // A layout's format ranges count from the start of their block, so the document position is
    // made relative first. The position must lie in the document, since the block's layout is used
    // without a check.
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length)
            return range.format;
    }
    return {};
}

// Goes by the foreground alone, so a character that only carries an underline does not count as
// marked. In typingRecoloursOnlyItsBlock the unfinished "\n<j" is underlined as a fault, yet this
// returns false for it.
bool isMarked(const QTextDocument &document, int position)
{
    return formatAt(document, position).hasProperty(QTextFormat::ForegroundBrush);
}

// The highlighter's formats of every block of a document, in block order.
QList<QList<QTextLayout::FormatRange>> formatsOf(const QTextDocument &document)
{
    // A block without formats still adds its empty list. Two results are therefore equal only if
    // the documents have the same number of blocks and each block has the same ranges at the same
    // offsets.
    QList<QList<QTextLayout::FormatRange>> formats;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        formats.append(block.layout()->formats());
    return formats;
}

// A small English dictionary of the words the tests' bodies are made of.
std::shared_ptr<const LanguageDictionary> testDictionary()
{
    // The static local loads the dictionary on the first call and hands the same one to every
    // later caller. The load can fail, so misspeltWordsAreUnderlined checks isAvailable() before
    // it relies on any underline.
    static const std::shared_ptr<const LanguageDictionary> dictionary = LanguageDictionary::load(
        Language::English, {{QStringLiteral(SCRIVANT_TEST_DATA "/window-dictionaries")}, {}});
    return dictionary;
}

// The formats that a document holding text gets when it is coloured afresh,
// with the dictionary's spelling when there is one.
QList<QList<QTextLayout::FormatRange>>
freshFormats(const QString &text,
             const std::shared_ptr<const LanguageDictionary> &dictionary = nullptr)
{
    // Follows the order of init: layout, highlighter, then text. The dictionary is set while the
    // document is still empty, so the text is coloured with its spelling from the start and no
    // earlier colouring can influence the result.
    QTextDocument document;
    document.documentLayout();
    MarkupHighlighter highlighter(&document);
    highlighter.setDictionary(dictionary);
    document.setPlainText(text);
    return formatsOf(document);
}

// The characters of text that carry an underline of that colour, as a
// string of the same length: '~' under them, ' ' elsewhere.
QString underlinedIn(const QTextDocument &document, const QColor &colour)
{
    QString marks;
    // A QTextDocument always ends in a paragraph separator that toPlainText() leaves out. Stopping
    // one short of characterCount() keeps the result as long as the text that was set.
    for (int position = 0; position < document.characterCount() - 1; ++position) {
        const QTextCharFormat format = formatAt(document, position);
        const bool underlined = format.underlineStyle() == QTextCharFormat::SpellCheckUnderline &&
                                format.underlineColor() == colour;
        // The break between two paragraphs takes up one position and is written as a newline, so
        // that the marks of a text with several paragraphs line up with it character by character.
        // A break is never shown as underlined.
        marks += document.characterAt(position) == QChar::ParagraphSeparator ? u'\n'
                 : underlined                                                ? u'~'
                                                                             : u' ';
    }
    return marks;
}

// The colour of the underline of a marker fault of that severity, read from
// a text that holds one.
QColor faultColour(FaultSeverity severity)
{
    // Reads the colour from a highlighter of its own, so the tests hold no colour values and the
    // document under test is left as it is. Each call builds a new document.
    QTextDocument document;
    document.documentLayout();
    MarkupHighlighter highlighter(&document);
    // An unknown marker is an error; the close cut short at the end a warning.
    document.setPlainText(u"\\n<qq>\\n \\n<br>"_s);
    // The unknown marker covers positions 0 to 7, so 1 lies within it. The "\n<br>" begins at 9
    // and its ">" at 14 is the last character of the text, which is where the warning about the
    // missing end of the close is shown.
    return formatAt(document, severity == FaultSeverity::Error ? 1 : 14).underlineColor();
}

// Turns the document's text into wanted with one replacement of the stretch
// between their common start and end, as a key or a paste does.
void editInto(QTextDocument &document, const QString &wanted)
{
    // toPlainText() gives one newline for each paragraph break, so an index in this string is also
    // a cursor position in the document.
    const QString current = document.toPlainText();
    const qsizetype shorter = std::min(current.size(), wanted.size());
    qsizetype prefix = 0;
    while (prefix < shorter && current[prefix] == wanted[prefix])
        ++prefix;
    // The suffix may only use characters that the prefix has not taken. From "aa" to "aaa" the
    // prefix is 2 and the suffix must stay 0, which inserts one "a" at 2. Counted freely, the
    // suffix would be 2 as well and the length to insert would be 3 - 2 - 2 = -1.
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           current[current.size() - 1 - suffix] == wanted[wanted.size() - 1 - suffix])
        ++suffix;
    // Selects the stretch that differs and inserts over it, so the document sees one change. With
    // nothing selected this is a plain insertion, and with an empty replacement a plain deletion.
    QTextCursor cursor(&document);
    cursor.setPosition(int(prefix));
    cursor.setPosition(int(current.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(wanted.sliced(prefix, wanted.size() - suffix - prefix));
}

// Words with a marker after each, markers of every kind in turn, as a body
// text runs on.
QString markedWords(int count)
{
    // One of these markers holds the faulty number 300, and font markers are faults in a body, so
    // the text has underlines as well as colours. None holds a line break, so the result is one
    // long paragraph in which an edit has many markers before and after it.
    static const QStringList markers = {
        u"\\n<jl>\\n"_s, u"\\n<dc=255,128,0>\\n"_s, u"\\n<br>\\n"_s,           u"\\n<jc>\\n"_s,
        u"\\n<p>\\n"_s,  u"\\n<dc=300,0,0>\\n"_s,   u"\\n<font=Papyrus>\\n"_s, u"\\n<pb>\\n"_s};
    QString text;
    for (int i = 0; i < count; ++i)
        text += u"word "_s + markers[i % markers.size()];
    // With a count of 0 this is an empty string. Beyond eight words the markers start again from
    // the first.
    return text;
}

// Counts which blocks get coloured, to show that an edit re-colours only its own.
class CountingHighlighter : public MarkupHighlighter
{
public:
    using MarkupHighlighter::MarkupHighlighter;
    // Block numbers in the order of colouring, one entry for each call. A block coloured twice
    // appears twice, so comparing with a list of one number also proves that it happened once. It
    // grows until a test clears it.
    QList<int> coloured;

protected:
    // Notes the block before passing the text on. currentBlock() is meaningful only while the
    // highlighter is working on a block, so the number has to be taken here.
    void highlightBlock(const QString &text) override
    {
        coloured.append(currentBlock().blockNumber());
        MarkupHighlighter::highlightBlock(text);
    }
};

} // namespace

// Qt Test runs init before and cleanup after each test function, and again for each data row, so
// no text, dictionary or colouring passes from one row to the next. Tests that need to count
// colourings drop m_highlighter and attach a CountingHighlighter to the same document.
class TestHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_document = std::make_unique<QTextDocument>();
        // As in an editing box: a document reports its changes to a
        // highlighter only once it has a layout.
        m_document->documentLayout();
        m_highlighter = std::make_unique<MarkupHighlighter>(m_document.get());
    }
    void cleanup()
    {
        // The highlighter was built on the document, so it goes first, while the document is still
        // there. The members are declared in the order that gives the same sequence when the test
        // object itself is destroyed.
        m_highlighter.reset();
        m_document.reset();
    }

    // A slot whose name ends in _data fills the table for the test of the same name without that
    // ending. Qt Test then calls the test once for each row, and QFETCH picks the columns by name
    // and type, so both must agree.
    void markerSpansItsExtent_data();
    void markerSpansItsExtent();
    void kindsStandOutByGroup();
    void fileMarkerEndsWhereThePreviewActs_data();
    void fileMarkerEndsWhereThePreviewActs();
    void colourMarkerTintedWithItsColour_data();
    void colourMarkerTintedWithItsColour();
    void faultyColourMarkerIsAnErrorWithReason_data();
    void faultyColourMarkerIsAnErrorWithReason();
    void scannerFaultIsUnderlinedWithItsMessage_data();
    void scannerFaultIsUnderlinedWithItsMessage();
    void faultUnderlineDependsOnTheTextAfterIt();
    void misspeltWordsAreUnderlined_data();
    void misspeltWordsAreUnderlined();
    void noSpellingWithoutADictionary();
    void toolTipOutsideFaultyMarkersIsEmpty();
    void markerReachesOverACr();
    void heldWriteColoursOnlyTheBlockShown();
    void highlightingLeavesTextAndHistoryAlone();
    void typingRecoloursOnlyItsBlock();
    void editColoursAsAFreshText_data();
    void editColoursAsAFreshText();
    void keysColourAsAFreshText();

private:
    // Declared before the highlighter, which refers to it, so that it is destroyed after it.
    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<MarkupHighlighter> m_highlighter;
};

// Start and length count characters of the text as the document holds it, with the backslash and
// the "n" of an escape as two. In "ab\n<jl>\ncd" the marker starts at 2 and takes 2 + 4 + 2 = 8
// characters, up to the "n" at 9.
void TestHighlighter::markerSpansItsExtent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length"); // 0: nothing in the text is a marker

    QTest::newRow("left justify") << u"ab\\n<jl>\\ncd"_s << 2 << 8;
    QTest::newRow("centre") << u"ab\\n<jc>\\ncd"_s << 2 << 8;
    QTest::newRow("right justify") << u"ab\\n<jr>\\ncd"_s << 2 << 8;
    QTest::newRow("line break") << u"ab\\n<br>\\ncd"_s << 2 << 8;
    QTest::newRow("paragraph") << u"ab\\n<p>\\ncd"_s << 2 << 7;
    QTest::newRow("page break") << u"ab\\n<pb>\\ncd"_s << 2 << 8;
    QTest::newRow("colour") << u"ab\\n<dc=255,128,0>\\ncd"_s << 2 << 18;
    QTest::newRow("colour reset") << u"\\n<dc=0,0,0>\\ncd"_s << 0 << 14;
    QTest::newRow("font") << u"ab\\n<font=Papyrus14>\\ncd"_s << 2 << 20;
    QTest::newRow("title") << u"ab\\n<title=Keys>\\ncd"_s << 2 << 16;
    QTest::newRow("Italian title") << u"ab\\n<title=\\nChiavi>\\ncd"_s << 2 << 20;
    // The extent is that of a well-formed "\n<jl>\n" whatever stands in place of the brackets.
    // Here it runs from the backslash at 2 to the "c" at 9, so "Y", "Z" and "c" fall in the place
    // of the close and only "d" stays plain.
    QTest::newRow("keyword bracket not examined") << u"ab\\nXjlYZcd"_s << 2 << 8;
    // Without an escape behind it the marker still stops before the end of the text: 12 characters
    // of marker and 21 of the words are coloured, and the last 10 of the 43 stay plain.
    QTest::newRow("colour without closing escape")
        << u"\\n<dc=1,2,3> then a long run of plain words"_s << 0 << 33;
    // The escape that ends the marker belongs to it: 12 characters, then "ab", then "\n" make 16.
    // The "<br>" behind it has thereby lost its escape and is expected to be plain text.
    QTest::newRow("colour runs to the next escape") << u"\\n<dc=1,2,3>ab\\n<br>\\n"_s << 0 << 16;
    // The font marker without a close runs to the end of the text: 2 + 6 + 7 = 15 characters.
    QTest::newRow("font without close") << u"ab\\n<font=Papyrus"_s << 2 << 15;
    // Escape and keyword must both be in lower case to be coloured. The capitals do count as a
    // fault, which scannerFaultIsUnderlinedWithItsMessage covers, but an underline alone is not a
    // mark here.
    QTest::newRow("upper-case keyword") << u"ab\\n<JL>\\ncd"_s << 0 << 0;
    QTest::newRow("upper-case escape") << u"ab\\N<jl>\\ncd"_s << 0 << 0;
    QTest::newRow("lone escape") << u"ab\\ncd"_s << 0 << 0;
}

void TestHighlighter::markerSpansItsExtent()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);

    m_document->setPlainText(text);

    // Looks at each character, so a range that is one too long or too short fails at the position
    // named in the message. With a length of 0 no position is inside, and the whole text must be
    // unmarked.
    for (int position = 0; position < text.size(); ++position) {
        const bool inside = position >= start && position < start + length;
        QVERIFY2(isMarked(*m_document, position) == inside,
                 qPrintable(u"position %1"_s.arg(position)));
    }
    // One colour over the whole marker; a fault within it adds its
    // underline to its own characters alone.
    if (length > 0) {
        // The first and last characters are compared by foreground and background rather than by
        // whole format, because a fault's underline may lie on one of them and not on the other.
        const QTextCharFormat first = formatAt(*m_document, start);
        const QTextCharFormat last = formatAt(*m_document, start + length - 1);
        QCOMPARE(last.foreground(), first.foreground());
        QCOMPARE(last.background(), first.background());
    }
}

void TestHighlighter::kindsStandOutByGroup()
{
    // One marker of each kind, each after a plain "x".
    const QString text = u"x\\n<jl>\\nx\\n<jc>\\nx\\n<jr>\\nx\\n<br>\\nx\\n<p>\\nx\\n<pb>\\n"
                         u"x\\n<dc=0,0,255>\\nx\\n<font=Papyrus14>\\nx\\n<title=Keys>\\n"_s;
    m_document->setPlainText(text);

    QList<QColor> colours;
    // No marker in the text contains an "x", so each one found stands directly before a marker and
    // the next position is that marker's backslash. The colours come out in the order of the text.
    for (qsizetype x = text.indexOf(u'x'); x >= 0; x = text.indexOf(u'x', x + 1))
        colours.append(formatAt(*m_document, int(x) + 1).foreground().color());
    // Must hold before the fixed indices below are used. Index 0 is the left justify marker, 3 the
    // line break, 5 the page break, 6 the colour, 7 the font and 8 the title.
    QCOMPARE(colours.size(), 9);
    const QColor justify = colours[0], lineBreak = colours[3], pageBreak = colours[5],
                 colour = colours[6], font = colours[7];

    QCOMPARE(colours[1], justify);
    QCOMPARE(colours[2], justify);
    QCOMPARE(colours[4], lineBreak);
    QCOMPARE(colours[8], font);
    // The five groups are compared pair by pair, ten pairs in all, so two groups that share a
    // colour are named by their numbers in the message.
    const QList<QColor> groups = {justify, lineBreak, pageBreak, colour, font};
    for (qsizetype i = 0; i < groups.size(); ++i) {
        for (qsizetype j = i + 1; j < groups.size(); ++j)
            QVERIFY2(groups[i] != groups[j], qPrintable(u"groups %1 and %2"_s.arg(i).arg(j)));
    }
    QVERIFY(!isMarked(*m_document, 0));
}

void TestHighlighter::fileMarkerEndsWhereThePreviewActs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontLength");
    QTest::addColumn<int>("breakLength");

    // The preview breaks the line after "\n<font=a": so is it coloured.
    QTest::newRow("font left open") << u"ab\\n<font=a\\n<br>\\ncd"_s << 9 << 8;
    // The escape after ">" is taken as the start of the break, not as the end of the font marker.
    // The font part is therefore "\n<font=a>", 10 characters, and the break still has its full 8.
    QTest::newRow("font whose close begins the break") << u"ab\\n<font=a>\\n<br>\\ncd"_s << 10 << 8;
    QTest::newRow("title left open") << u"ab\\n<title=Keys\\n<br>\\ncd"_s << 13 << 8;
}

void TestHighlighter::fileMarkerEndsWhereThePreviewActs()
{
    QFETCH(QString, text);
    QFETCH(int, fontLength);
    QFETCH(int, breakLength);

    m_document->setPlainText(text);

    const int fontStart = 2;
    // The break must begin right where the font marker ends. In the first row that is 2 + 9 = 11,
    // the break covers 11 to 18, and the "c" at 19 has to be plain again.
    const int breakStart = fontStart + fontLength;
    const QColor font = formatAt(*m_document, fontStart).foreground().color();
    const QColor lineBreak = formatAt(*m_document, breakStart).foreground().color();
    // If both markers had the same colour, the two loops below could not tell where one ends and
    // the other begins.
    QVERIFY(font != lineBreak);
    QVERIFY(!isMarked(*m_document, fontStart - 1));
    for (int position = fontStart; position < breakStart; ++position)
        QCOMPARE(formatAt(*m_document, position).foreground().color(), font);
    for (int position = breakStart; position < breakStart + breakLength; ++position)
        QCOMPARE(formatAt(*m_document, position).foreground().color(), lineBreak);
    QVERIFY(!isMarked(*m_document, breakStart + breakLength));
}

void TestHighlighter::colourMarkerTintedWithItsColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // Whether the numbers are what the colour entry writes: the scanner
    // finds no fault in the marker.
    QTest::addColumn<bool>("plain");

    QTest::newRow("orange") << u"\\n<dc=255,128,0>\\n"_s << QColor(255, 128, 0) << true;
    QTest::newRow("reset") << u"\\n<dc=0,0,0>\\n"_s << QColor(0, 0, 0) << true;
    // Blanks around a number and a plus sign are accepted, and 2.5 gives 2. Together with the 1.5
    // that gives 2 in the next row, this fixes that halves go to the even neighbour.
    QTest::newRow("blanks, fraction and sign")
        << u"\\n<dc=2.5, 7 ,+3>\\n"_s << QColor(2, 7, 3) << false;
    QTest::newRow("fraction rounds up") << u"\\n<dc=0,25.6,1.5>\\n"_s << QColor(0, 26, 2) << false;
}

void TestHighlighter::colourMarkerTintedWithItsColour()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(bool, plain);

    m_document->setPlainText(text);

    const QTextCharFormat format = formatAt(*m_document, 1);
    const QColor tint = format.background().color();
    // rgb() leaves out the transparency, so this compares the three components alone. The alpha
    // value is checked separately: the tint has to be visible, yet let what lies behind it show
    // through.
    QCOMPARE(tint.rgb(), colour.rgb());
    QVERIFY(tint.alpha() > 0 && tint.alpha() < 255);
    QCOMPARE(formatAt(*m_document, int(text.size()) - 1).background().color(), tint);
    // Position 1 is the "n" of the opening escape. Even in the rows whose numbers have a fault it
    // carries neither underline nor tool tip, because a fault is shown on its component only.
    QVERIFY(format.underlineStyle() != QTextCharFormat::SpellCheckUnderline);
    QCOMPARE(m_highlighter->toolTipAt(1), QString());
    QCOMPARE(m_highlighter->faults().isEmpty(), plain);
}

// The marks stand under the text one for one: "300" starts behind the six characters of "\n<dc=",
// so its row has six blanks and then "eee". In these rows a number that is read as another value,
// such as 300 as 255 or 12.7 as 13, is an error; one that only is written oddly and keeps its
// value, such as 7.0, is a warning.
void TestHighlighter::faultyColourMarkerIsAnErrorWithReason_data()
{
    QTest::addColumn<QString>("text");
    // 'e' under an error's characters, 'w' under a warning's.
    QTest::addColumn<QString>("marks");
    // The scanner's messages, in order.
    QTest::addColumn<QStringList>("reasons");

    QTest::newRow("above 255") << u"\\n<dc=300,0,0>\\n"_s << u"      eee       "_s
                               << QStringList{u"The colour marker's red component \"300\" is not a "
                                              u"whole number from 0 to 255 in plain digits: the "
                                              u"game reads it as 255."_s};
    QTest::newRow("rounds below 0")
        << u"\\n<dc=0,0,-0.6>\\n"_s << u"          eeee   "_s
        << QStringList{u"The colour marker's blue component \"-0.6\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 0."_s};
    QTest::newRow("negative") << u"\\n<dc=0,-1,0>\\n"_s << u"        ee     "_s
                              << QStringList{u"The colour marker's green component \"-1\" is not a "
                                             u"whole number from 0 to 255 in plain digits: the "
                                             u"game reads it as 0."_s};
    QTest::newRow("not a number") << u"\\n<dc=a,0,0>\\n"_s << u"      e       "_s
                                  << QStringList{
                                         u"The colour marker's red component \"a\" is not a "
                                         u"whole number from 0 to 255 in plain digits: the "
                                         u"game reads it as 0."_s};
    QTest::newRow("blank and fraction of zeros are a warning")
        << u"\\n<dc= 12,0,7.0>\\n"_s << u"      www   www   "_s
        << QStringList{u"The colour marker's red component \" 12\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 12."_s,
                       u"The colour marker's blue component \"7.0\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 7."_s};
    QTest::newRow("fraction") << u"\\n<dc=12.7,0,0>\\n"_s << u"      eeee       "_s
                              << QStringList{u"The colour marker's red component \"12.7\" is not a "
                                             u"whole number from 0 to 255 in plain digits: the "
                                             u"game reads it as 13."_s};
    // A fault that points at a place underlines the character there.
    QTest::newRow("empty component")
        << u"\\n<dc=0,,0>\\n"_s << u"        e    "_s
        << QStringList{u"The colour marker's green component is empty: the game reads it as 0."_s};
    // The first component takes the four characters "1234" at 6 to 9, and the "5" at 10 stands
    // where its comma would be. The second then starts on the comma at 11 and is empty, and the
    // third takes "0,0" from 12 to 14. That leaves the gap in the marks at 10.
    QTest::newRow("five digits push the others along")
        << u"\\n<dc=12345,0,0>\\n"_s << u"      eeee eeee   "_s
        << QStringList{u"The colour marker's red component \"1234\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 255."_s,
                       u"The colour marker's green component is empty: the game reads it as 0."_s,
                       u"The colour marker's blue component \"0,0\" is not a whole number from 0 "
                       u"to 255 in plain digits: the game reads it as 0."_s};
    // At the end of the text, the last character; the error wins.
    QTest::newRow("being typed")
        << u"ab\\n<dc=12"_s << u"         e"_s
        << QStringList{u"The colour marker's green component is empty: the game reads it as 0."_s,
                       u"The colour marker's blue component is empty: the game reads it as 0."_s,
                       u"\"\\n<dc=12\" is not closed by \">\\n\": it swallows nothing only because "
                       u"the body ends there."_s};
}

void TestHighlighter::faultyColourMarkerIsAnErrorWithReason()
{
    QFETCH(QString, text);
    QFETCH(QString, marks);
    QFETCH(QStringList, reasons);
    // A row whose marks are not as long as its text would compare the wrong characters, so it is
    // refused before anything else.
    QCOMPARE(marks.size(), text.size());

    // The checks find these faults, with these messages.
    QStringList found;
    // Asks the scanner directly first. If a message or its order has changed, the row fails here
    // and not in the comparison with what the highlighter shows.
    for (const MarkerFault &fault : bodyFaults(text))
        found.append(fault.message);
    QCOMPARE(found, reasons);

    m_document->setPlainText(text);
    // Builds the marks that the highlighter really gives, in the letters of the table, so that a
    // failure prints both strings and the place of the difference can be seen. An underline in
    // some other colour becomes "?", which no row expects.
    QString shown;
    for (int position = 0; position < text.size(); ++position) {
        const QTextCharFormat format = formatAt(*m_document, position);
        if (format.underlineStyle() != QTextCharFormat::SpellCheckUnderline)
            shown += u' ';
        else if (format.underlineColor() == faultColour(FaultSeverity::Error))
            shown += u'e';
        else if (format.underlineColor() == faultColour(FaultSeverity::Warning))
            shown += u'w';
        else
            shown += u'?';
        // A tool tip and an underline must go together: text exactly where the row has a letter.
        // Several faults on one character give one line each, as in the row "being typed", where
        // three meet at position 9.
        const QString toolTip = m_highlighter->toolTipAt(position);
        QVERIFY2(toolTip.isEmpty() == (marks[position] == u' '),
                 qPrintable(u"position %1"_s.arg(position)));
        for (const QString &line : toolTip.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(reasons.contains(line), qPrintable(line));
    }
    QCOMPARE(shown, marks);
    // The list holds one entry for each fault, in the scanner's order, even when several share a
    // character. An entry starts with where the fault is, so only its end is compared with the
    // message.
    const QStringList faults = m_highlighter->faults();
    QCOMPARE(faults.size(), reasons.size());
    for (qsizetype i = 0; i < faults.size(); ++i)
        QVERIFY2(faults[i].endsWith(reasons[i]), qPrintable(faults[i]));
}

// Start and length give the stretch underlined, which need not be the whole marker. For a marker
// that swallows text it is the swallowed part: "YZc" at 7 to 9 in "ab\nXjlYZcd", and "xyz" at 14
// to 16 behind the unclosed colour marker.
void TestHighlighter::scannerFaultIsUnderlinedWithItsMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("check");

    QTest::newRow("marker in capitals")
        << u"ab\\n<JL>\\ncd"_s << 2 << 8 << MarkerChecks::MarkerCase.toString();
    QTest::newRow("font marker in a body")
        << u"ab\\n<font=Papyrus14>\\ncd"_s << 2 << 20 << MarkerChecks::FileMarkerInBody.toString();
    QTest::newRow("marker that swallows text")
        << u"ab\\nXjlYZcd"_s << 7 << 3 << MarkerChecks::SwallowingMarker.toString();
    QTest::newRow("keyword that is no marker")
        << u"ab\\n<bx>\\ncd"_s << 2 << 8 << MarkerChecks::UnknownMarker.toString();
    // Without a close the fault ends with the keyword: "\n<bx" is 5 characters. In the row before
    // it the close is there, and all 8 characters up to its escape are underlined.
    QTest::newRow("keyword that is no marker, never closed")
        << u"ab\\n<bx cd"_s << 2 << 5 << MarkerChecks::UnknownMarker.toString();
    QTest::newRow("colour marker that swallows text")
        << u"ab\\n<dc=1,2,3>xyz"_s << 14 << 3 << MarkerChecks::UnclosedColour.toString();
    QTest::newRow("colour marker cut short at the end")
        << u"ab\\n<dc=1,2,3>"_s << 13 << 1 << MarkerChecks::UnclosedColour.toString();
}

void TestHighlighter::scannerFaultIsUnderlinedWithItsMessage()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, check);

    // Picks out the message by its check, so the rows need not repeat the wording. If the scanner
    // reports no fault of that check the message stays empty and the row fails before the
    // highlighter is tried.
    QString message;
    for (const MarkerFault &fault : bodyFaults(text)) {
        if (fault.check == check)
            message = fault.message;
    }
    QVERIFY(!message.isEmpty());

    m_document->setPlainText(text);
    for (int position = 0; position < text.size(); ++position) {
        const bool inside = position >= start && position < start + length;
        const QTextCharFormat format = formatAt(*m_document, position);
        QVERIFY2((format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) == inside,
                 qPrintable(u"position %1"_s.arg(position)));
        // The tool tip has to hold the message on each character of the stretch and on none
        // outside it, so the underline and the tool tip are held to the same limits.
        QCOMPARE(m_highlighter->toolTipAt(position).contains(message), inside);
    }
    const QStringList faults = m_highlighter->faults();
    // Exactly one fault is expected. Its place is told counting from 1, while document positions
    // count from 0, so a start of 2 reads "Character 3".
    QCOMPARE(faults.size(), 1);
    QVERIFY(faults.first().startsWith(u"Character %1, "_s.arg(start + 1)));
    QVERIFY(faults.first().endsWith(message));
}

void TestHighlighter::faultUnderlineDependsOnTheTextAfterIt()
{
    // An unknown keyword reaches to its close when one follows: typing the
    // close far behind it, past many words, moves its underline's end.
    const QString words = QString(u"plain words "_s).repeated(30);
    m_document->setPlainText(u"\\n<jl>\\n\\n<bx "_s + words + u"\\nend"_s);
    // The first marker takes 8 characters, so the unknown one begins at 8. While it is open its
    // underline covers "\n<bx", 8 to 12: position keyword + 4 is the "x", and keyword + 6 is the
    // first letter of the words and must be plain.
    const int keyword = 8;
    const int close = int(m_document->toPlainText().indexOf(u"\\nend"_s));
    const QColor error = formatAt(*m_document, keyword).underlineColor();
    QCOMPARE(formatAt(*m_document, keyword + 4).underlineStyle(),
             QTextCharFormat::SpellCheckUnderline);
    QCOMPARE(formatAt(*m_document, keyword + 6).underlineStyle(), QTextCharFormat::NoUnderline);

    QTextCursor cursor(m_document.get());
    // The inserted ">" and the "\n" that already stands behind it form the close, three characters
    // from close to close + 2. The underline must now run over the 360 characters of words
    // between, which were plain before the key.
    cursor.setPosition(close);
    cursor.insertText(u">"_s);
    for (int position = keyword; position < close + 3; ++position)
        QVERIFY2(formatAt(*m_document, position).underlineColor() == error,
                 qPrintable(u"position %1"_s.arg(position)));
    QVERIFY(m_highlighter->toolTipAt(keyword + 100).contains(u"is no marker"_s));
}

// The second string has "~" under each misspelt word and a newline where the text has one. Only
// underlines in the spelling colour count, so a row with nothing but blanks may still have fault
// underlines.
void TestHighlighter::misspeltWordsAreUnderlined_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("misspelt");

    QTest::newRow("words") << u"the keep stnads on a hil"_s << u"         ~~~~~~      ~~~"_s;
    // The "n" of the escape must not be read as part of the word behind it: the word starts at 8,
    // directly after the marker.
    QTest::newRow("next to markers")
        << u"\\n<jl>\\nwrod\\n<br>\\nthe"_s << u"        ~~~~           "_s;
    QTest::newRow("marker keywords and colour components are no words")
        << u"\\n<dc=255,128,0>\\ndark\\n<jc>\\n\\n<p>\\n"_s << QString(37, u' ');
    // "qwx" and "zzz" lie in an unknown marker, which is underlined as an error. They get no
    // spelling underline on top, so the row expects 20 blanks.
    QTest::newRow("a word in a fault is the fault's")
        << u"a \\n<qwx zzz>\\n hill"_s << QString(20, u' ');
    QTest::newRow("each paragraph") << u"the kep\nhill drak"_s << u"    ~~~\n     ~~~~"_s;
}

void TestHighlighter::misspeltWordsAreUnderlined()
{
    QFETCH(QString, text);
    QFETCH(QString, misspelt);
    QCOMPARE(misspelt.size(), text.size());

    QVERIFY(testDictionary()->isAvailable());
    m_highlighter->setDictionary(testDictionary());
    // The colours of a misspelt word, of an error and of a warning.
    m_document->setPlainText(u"kep \\n<JL>\\n\\n<dc=1,2,3>"_s);
    const QColor spelling = formatAt(*m_document, 0).underlineColor();
    const QColor error = formatAt(*m_document, 4).underlineColor();
    const QColor warning = formatAt(*m_document, 23).underlineColor();
    QCOMPARE(formatAt(*m_document, 23).underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    // underlinedIn tells spelling from faults by colour alone, so its result means nothing unless
    // the three colours differ.
    QVERIFY(spelling != error && spelling != warning && error != warning);

    m_document->setPlainText(text);
    QCOMPARE(underlinedIn(*m_document, spelling), misspelt);
    // Each misspelt word is told in the description, where it starts.
    QStringList told;
    // Each run of "~" is one word. Its place counts from 1 through the whole text, paragraph
    // breaks included: in "the kep\nhill drak" the last word starts at 13 and is told as character
    // 14. After the last run indexOf gives -1 and the loop ends.
    for (qsizetype at = misspelt.indexOf(u'~'); at >= 0;) {
        qsizetype end = at;
        while (end < misspelt.size() && misspelt[end] == u'~')
            ++end;
        const QString word = text.sliced(at, end - at);
        told.append(
            u"Character %1, \"%2\": \"%2\" is not in the English dictionary."_s.arg(at + 1).arg(
                word));
        at = misspelt.indexOf(u'~', end);
    }
    // The filter leaves out the marker faults, which share the list. The order must be that of the
    // text.
    QCOMPARE(m_highlighter->faults().filter(u"dictionary"_s), told);
    for (int position = 0; position < text.size(); ++position) {
        // Under or just behind a misspelt word, it is that word.
        const std::optional<MarkupHighlighter::Word> word = m_highlighter->misspeltWordAt(position);
        // A cursor just behind a word still finds it: "stnads" covers 9 to 14, and position 15
        // gives the word as well. The tool tip is stricter and appears only under the characters
        // themselves, which is why the last check uses under and not behind.
        const bool under = misspelt[position] == u'~';
        const bool behind = position > 0 && misspelt[position - 1] == u'~';
        QVERIFY2(bool(word) == (under || behind), qPrintable(u"position %1"_s.arg(position)));
        if (!word)
            continue;
        QVERIFY(word->position <= position && position <= word->position + word->length);
        // The word's position and length refer to the whole document, not to its paragraph, so
        // they can be used directly on the text and on the marks.
        QCOMPARE(word->text, text.sliced(word->position, word->length));
        QCOMPARE(misspelt.sliced(word->position, word->length), QString(word->length, u'~'));
        QCOMPARE(m_highlighter->toolTipAt(position).contains(u"not in the English dictionary"_s),
                 under);
    }
}

void TestHighlighter::noSpellingWithoutADictionary()
{
    // Position 5 is the "e" of "kep". The same text stays in the document for the whole test, so
    // each change of underline comes from setDictionary alone.
    m_document->setPlainText(u"the kep stnads"_s);
    QCOMPARE(formatAt(*m_document, 5).underlineStyle(), QTextCharFormat::NoUnderline);
    QVERIFY(!m_highlighter->misspeltWordAt(5));

    // The document is coloured anew at the width that it is laid out at.
    m_document->setPageSize(QSizeF(120, -1));
    m_highlighter->setDictionary(testDictionary());
    QCOMPARE(m_document->pageSize(), QSizeF(120, -1));
    QCOMPARE(m_document->documentLayout()->documentSize().width(), 120.0);
    QCOMPARE(formatAt(*m_document, 5).underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    QCOMPARE(m_highlighter->misspeltWordAt(5)->text, u"kep"_s);

    // A dictionary that did not load spells nothing.
    m_highlighter->setDictionary(LanguageDictionary::load(Language::English, {{}, {}}));
    // The highlighter drops a dictionary that is not available and returns null for it. The
    // underlines of the dictionary before it have to go too.
    QVERIFY(!m_highlighter->dictionary());
    QCOMPARE(formatAt(*m_document, 5).underlineStyle(), QTextCharFormat::NoUnderline);
}

void TestHighlighter::toolTipOutsideFaultyMarkersIsEmpty()
{
    // A faulty marker in the second block, between a good marker and text.
    m_document->setPlainText(
        u"\\n<dc=300,0,0>\\n\n\\n<jl>\\nab\\n<dc=1,2,3>\\ncd\\n<dc=9,x,9>\\n"_s);
    // The first block has 16 characters, 0 to 15, and its break is at 16, so this is 17. In the
    // second block the good colour marker starts at 10, the faulty one at 26, and its "x" is at 26
    // + 6 + 2 = 34.
    const int second = m_document->findBlockByNumber(1).position();

    // Over the faulty number alone, with the checks' message.
    const QString red = u"The colour marker's red component \"300\" is not a whole number from 0 "
                        u"to 255 in plain digits: the game reads it as 255."_s;
    QCOMPARE(m_highlighter->toolTipAt(0), QString());
    QCOMPARE(m_highlighter->toolTipAt(6), red);
    QCOMPARE(m_highlighter->toolTipAt(8), red);
    QCOMPARE(m_highlighter->toolTipAt(9), QString());
    QCOMPARE(m_highlighter->toolTipAt(15), QString());
    QCOMPARE(m_highlighter->toolTipAt(16), QString()); // the block's end, not a character
    QCOMPARE(m_highlighter->toolTipAt(second), QString());
    QCOMPARE(m_highlighter->toolTipAt(second + 12), QString());
    // The start of the faulty marker itself gives no text. Only its component "x" does.
    QCOMPARE(m_highlighter->toolTipAt(second + 26), QString());
    QCOMPARE(m_highlighter->toolTipAt(second + 34),
             u"The colour marker's green component \"x\" is not a whole number from 0 to 255 in "
             u"plain digits: the game reads it as 0."_s);
    // Positions before the start and behind the end are allowed and give an empty text.
    QCOMPARE(m_highlighter->toolTipAt(-1), QString());
    QCOMPARE(m_highlighter->toolTipAt(m_document->characterCount() + 5), QString());
}

void TestHighlighter::markerReachesOverACr()
{
    // "\n<jl" spans the written length of its marker whatever follows, the CR
    // and the next paragraph's ">\" too, as the game reads it; a colour
    // marker at the end of the text ends there.
    m_document->setPlainText(u"ab\\n<jl\n>\\ncd\n\\n<dc=5,"_s);
    const QTextBlock first = m_document->firstBlock();
    const QTextBlock second = first.next();
    const QTextBlock third = second.next();

    QCOMPARE(first.text().size(), 7);
    QVERIFY(isMarked(*m_document, 2));
    QVERIFY(isMarked(*m_document, 6));
    QVERIFY(isMarked(*m_document, second.position()));
    QVERIFY(isMarked(*m_document, second.position() + 1));
    QVERIFY(!isMarked(*m_document, second.position() + 2));
    // What it swallows begins at the CR, told at the end of the first block.
    const QString swallows = u"\"\\n<jl\" is not closed by \">\\n\": it swallows \"\u00b6>\\\" of "
                             u"what follows."_s;
    QCOMPARE(m_highlighter->toolTipAt(first.position() + 6), QString());
    // Position 7 is the paragraph break. It has no character in the first block's layout to
    // underline, but the tool tip is given there all the same, and the pilcrow in the message
    // stands for it.
    QCOMPARE(m_highlighter->toolTipAt(first.position() + 7), swallows);
    QCOMPARE(m_highlighter->toolTipAt(second.position() + 1), swallows);
    QCOMPARE(m_highlighter->toolTipAt(second.position() + 2), QString());
    // A block's length counts its closing separator, so length - 2 is the offset of its last
    // visible character, here the comma at 7.
    QVERIFY(isMarked(*m_document, third.position() + third.length() - 2));
    // The faults at the text's end are told on its last character.
    QCOMPARE(m_highlighter->toolTipAt(third.position()), QString());
    QCOMPARE(m_highlighter->toolTipAt(third.position() + 7),
             u"The colour marker's green component is empty: the game reads it as 0.\n"
             u"The colour marker's blue component is empty: the game reads it as 0.\n"
             u"\"\\n<dc=5,\" is not closed by \">\\n\": it swallows nothing only because the "
             u"body ends there."_s);
}

void TestHighlighter::heldWriteColoursOnlyTheBlockShown()
{
    // Two highlighters on one document would both write the formats of the same blocks, so the
    // usual one has to go before the counting one is attached.
    m_highlighter.reset();
    CountingHighlighter counting(m_document.get());
    // Paragraphs, some of them ending in a colour marker that reaches into
    // the next one.
    QStringList paragraphs;
    // Every third paragraph, from 0 on, opens a colour marker and the one after it begins with its
    // remaining numbers. 150 is a multiple of 3, so block 151 continues a marker that block 150
    // opened.
    for (int i = 0; i < 200; ++i)
        paragraphs.append(i % 3 == 0 ? u"words \\n<dc=1"_s : u"2,3>\\n more words"_s);
    // The hold must be on before the text is written. Lifting it does not colour anything either:
    // the blocks go on waiting until they are asked for one by one.
    counting.holdColouring(true);
    m_document->setPlainText(paragraphs.join(u'\n'));
    counting.holdColouring(false);
    QVERIFY(counting.coloured.isEmpty());

    // A block shown is coloured alone, however far down it stands, and a
    // second time not at all.
    const QTextBlock shown = m_document->findBlockByNumber(151);
    QVERIFY(counting.isWaiting(shown));
    counting.colourBlock(shown);
    QCOMPARE(counting.coloured, QList<int>{151});
    QVERIFY(!counting.isWaiting(shown));
    counting.colourBlock(shown);
    QCOMPARE(counting.coloured, QList<int>{151});
    // The marker begun in the block before it is coloured in it.
    QVERIFY(isMarked(*m_document, shown.position()));
    // The block before it was not coloured to get this result and is still waiting, so the marker
    // reaching in was found from the text and not from a colouring of its neighbour.
    QVERIFY(counting.isWaiting(shown.previous()));
}

void TestHighlighter::highlightingLeavesTextAndHistoryAlone()
{
    const QString text = u"ab\\n<jl>\\ncd\n\\n<dc=300,0,0>\\n\\n<pb>\\n\n\\n<font=Papyrus20>\\n"_s;
    m_document->setPlainText(text);
    const int undoSteps = m_document->availableUndoSteps();
    // Clears the flag after the text is set, so that if it is up at the end, rehighlight() has
    // raised it.
    m_document->setModified(false);

    m_highlighter->rehighlight();

    QCOMPARE(m_document->toPlainText(), text);
    QCOMPARE(m_document->availableUndoSteps(), undoSteps);
    QVERIFY(!m_document->isModified());
    // Shows that the colouring is there after the call. Without this, a rehighlight() that did
    // nothing at all would pass the checks above.
    QVERIFY(isMarked(*m_document, 2));
}

void TestHighlighter::typingRecoloursOnlyItsBlock()
{
    m_highlighter.reset();
    CountingHighlighter counting(m_document.get());
    // The middle block reads "\n<j two", with the space at offset 4. The blocks around it hold
    // complete markers, whose formats are kept for comparison after the edit.
    m_document->setPlainText(u"\\n<jl>\\none\n\\n<j two\n\\n<br>\\nthree"_s);
    const QList<QTextLayout::FormatRange> firstBefore =
        m_document->firstBlock().layout()->formats();
    const QList<QTextLayout::FormatRange> lastBefore = m_document->lastBlock().layout()->formats();
    const QTextBlock middle = m_document->findBlockByNumber(1);
    // "\\n<j" is no marker yet: underlined as one, not coloured.
    QVERIFY(!isMarked(*m_document, middle.position()));
    QCOMPARE(formatAt(*m_document, middle.position()).underlineStyle(),
             QTextCharFormat::SpellCheckUnderline);
    // Drops the entries made when the text was set, so that the list holds only what the key
    // causes.
    counting.coloured.clear();

    // Completes the marker "\n<jc" in the middle block.
    QTextCursor cursor(m_document.get());
    cursor.setPosition(middle.position() + 4);
    cursor.insertText(u"c"_s);

    // One entry with the number 1 means that the middle block was coloured once and its neighbours
    // not at all.
    QCOMPARE(counting.coloured, QList<int>{1});
    QVERIFY(isMarked(*m_document, middle.position()));
    // The marker "\n<jc" now spans 8 characters from the block's start, whatever they are: the
    // space, "t" and "w" fall in its close. Offset 7 is the "w", and the "o" at 8 is plain.
    QVERIFY(isMarked(*m_document, middle.position() + 7));
    QVERIFY(!isMarked(*m_document, middle.position() + 8));
    QCOMPARE(m_document->firstBlock().layout()->formats(), firstBefore);
    QCOMPARE(m_document->lastBlock().layout()->formats(), lastBefore);

    // Breaking the escape takes the colour off again, still in that block alone.
    counting.coloured.clear();
    // Deletes the "n" behind the backslash. What remains, "\<jc two", is neither a marker nor a
    // fault, so the block must be left without any format.
    cursor.setPosition(middle.position() + 1);
    cursor.deleteChar();
    QCOMPARE(counting.coloured, QList<int>{1});
    QVERIFY(m_document->findBlockByNumber(1).layout()->formats().isEmpty());
}

void TestHighlighter::editColoursAsAFreshText_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // The body is long and middle is the start of a word near its centre, so the rows built on
    // them edit a text with many markers on both sides. QString(body) makes a copy for each change
    // and leaves body itself as it was.
    const QString body = markedWords(60);
    const qsizetype middle = body.indexOf(u"word"_s, body.size() / 2);
    // Two characters into the word, so this puts the "x" between "wo" and "rd", clear of the
    // markers.
    QTest::newRow("key between markers") << body << QString(body).insert(middle + 2, u'x');
    QTest::newRow("key completes a marker") << u"ab\\n<j>\\ncd"_s << u"ab\\n<jl>\\ncd"_s;
    QTest::newRow("key breaks an escape") << u"ab\\n<br>\\ncd"_s << u"abn<br>\\ncd"_s;
    // Only a backslash goes, but the colour marker before it loses the escape that ended it, so
    // characters behind the edit change their colour as well.
    QTest::newRow("colour runs on once the escape after it goes")
        << body + u"\\n<dc=1,2,3>abc\\n<br>\\n"_s + body
        << body + u"\\n<dc=1,2,3>abcn<br>\\n"_s + body;
    QTest::newRow("colour stops at a new escape")
        << body + u"\\n<dc=1,2,3>abcdefghijklmnopqrstuvwxyz"_s + body
        << body + u"\\n<dc=1,2,3>abcdefghijklmnopq\\nrstuvwxyz"_s + body;
    // The marker is cut short by the escape, yet its numbers are read on beyond it. Changing 2 to
    // 300 behind the marker's coloured part must still change the fault that is shown.
    QTest::newRow("colour numbers read past a marker cut short")
        << body + u"\\n<dc=\\n,1,2>"_s + body << body + u"\\n<dc=\\n,1,300>"_s + body;
    QTest::newRow("font marker closed at the end")
        << u"ab\\n<font=Papyrus"_s << u"ab\\n<font=Papyrus>\\n"_s;
    // Taking away ">\n" after the font's name leaves that marker open, and it then ends at the
    // break. The edit lies before markers that themselves have not changed.
    QTest::newRow("font marker opened before the markers after it")
        << body + u"x\\n<font=a>\\n\\n<br>\\nb>\\ny\\n<jl>\\n"_s + body
        << body + u"x\\n<font=a\\n<br>\\nb>\\ny\\n<jl>\\n"_s + body;
    QTest::newRow("font marker left open before a marker")
        << body + u"x\\n<font=a\\n<br>\\nb>\\ny"_s + body
        << body + u"x\\n<font=a\\n<br>\\nby"_s + body;
    // The word and its blank take 5 characters, so this is where the marker after it begins. It is
    // removed up to the next word.
    const qsizetype marker = middle + 5;
    QTest::newRow("marker deleted")
        << body << QString(body).remove(marker, body.indexOf(u"word"_s, marker) - marker);
    QTest::newRow("marker pasted") << body << QString(body).insert(middle, u"\\n<pb>\\n"_s);
    const QString words = QString(u"plain words "_s).repeated(30);
    QTest::newRow("keyword closed far after it")
        << body + u"\\n<bx "_s + words + u"\\nend"_s + body
        << body + u"\\n<bx "_s + words + u">\\nend"_s + body;
    QTest::newRow("keyword no longer closed far after it")
        << body + u"\\n<bx "_s + words + u">\\nend"_s + body
        << body + u"\\n<bx "_s + words + u"\\nend"_s + body;
    QTest::newRow("misspelt word typed") << body << QString(body).insert(middle + 2, u"zq"_s);
    QTest::newRow("misspelt word corrected")
        << QString(body).insert(middle, u"wrod "_s) << QString(body).insert(middle, u"word "_s);
    // Takes out the blank between word and marker, so that the word ends directly at the marker's
    // backslash.
    QTest::newRow("word joined to a marker") << body << QString(body).remove(middle + 4, 1);
    QTest::newRow("key at the start") << body << u"x"_s + body;
    QTest::newRow("key at the end") << body << body + u"\\"_s;
    QTest::newRow("all replaced") << body << markedWords(7);
    QTest::newRow("emptied") << body << QString();
    QTest::newRow("paragraph split") << body << QString(body).insert(middle, u'\n');
    QTest::newRow("paragraphs joined") << QString(body).insert(middle, u'\n') << body;
}

void TestHighlighter::editColoursAsAFreshText()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    // Without spelling, and with it.
    for (const auto &dictionary : {std::shared_ptr<const LanguageDictionary>(), testDictionary()}) {
        // The dictionary is set before the text in both rounds, as freshFormats does. The two
        // results can only be equal if both sides use the same one.
        m_highlighter->setDictionary(dictionary);
        m_document->setPlainText(before);
        // Checks the starting point first, so a failure after the edit can be put down to how the
        // edit was followed and not to how the first text was coloured.
        QCOMPARE(formatsOf(*m_document), freshFormats(before, dictionary));
        editInto(*m_document, after);
        QCOMPARE(m_document->toPlainText(), after);
        QCOMPARE(formatsOf(*m_document), freshFormats(after, dictionary));
    }
}

void TestHighlighter::keysColourAsAFreshText()
{
    // A colour marker typed key by key into the middle of a body, then taken
    // back with Backspace: every key leaves the colours a fresh text has.
    const QString body = markedWords(80);
    // Just behind the four letters of "word" and before its blank, so the marker is typed directly
    // against a word.
    const int at = int(body.indexOf(u"word"_s, body.size() / 2)) + 4;
    const QString typed = u"\\n<dc=12,300,7>\\n"_s;
    m_document->setPlainText(body);
    QTextCursor cursor(m_document.get());
    cursor.setPosition(at);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        // The cursor moves behind each character it inserts, so the next one follows it. On the
        // way the text passes through each unfinished form of the marker, from a single backslash
        // to the complete close.
        cursor.insertText(typed.at(i));
        QCOMPARE(formatsOf(*m_document), freshFormats(m_document->toPlainText()));
    }
    QCOMPARE(m_highlighter->toolTipAt(at + int(typed.indexOf(u"300"_s))),
             u"The colour marker's green component \"300\" is not a whole number from 0 to 255 "
             u"in plain digits: the game reads it as 255."_s);
    // Backspace leads through the same unfinished texts, now reached from the longer one. This
    // shows whether colours or faults of the longer marker stay behind. The loop ends when the
    // cursor is back where the typing began.
    while (cursor.position() > at) {
        cursor.deletePreviousChar();
        QCOMPARE(formatsOf(*m_document), freshFormats(m_document->toPlainText()));
    }
    QCOMPARE(m_document->toPlainText(), body);
}

// Creates the application object that the document layouts need for their fonts, then runs the
// private slots of the class.
QTEST_MAIN(TestHighlighter)
#include "test_highlighter.moc"
