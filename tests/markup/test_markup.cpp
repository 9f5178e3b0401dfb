// The markup core: recognising markers, reading colour numbers, the marker
// buttons, the Enter key and copying between languages.

#include "FlagTransitions.h"
#include "markup/Commands.h"
#include "markup/MatchMarker.h"

#include <QLocale>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

// Checks the marker functions as plain calls on text, caret positions and flag values, with no
// window involved. Most checks come in pairs: a data function builds named rows and the test of
// the same name fetches one row at a time, makes the call and compares what comes back. An edit is
// compared as a value (position, characters removed, text inserted, caret afterwards) and is often
// applied to the text as well, so that both the description and its effect are fixed. The
// justification and colour button rows are built from shared tables of flag moves rather than
// written out here. The metatype declarations come first because the test columns carry these
// types.
Q_DECLARE_METATYPE(MarkerKind)
Q_DECLARE_METATYPE(Justification)
Q_DECLARE_METATYPE(LanguageFlags)
Q_DECLARE_METATYPE(Language)

// The commands that insert a marker at the caret.
enum class Insertion
{
    // Goes through justifyClick with Left, so it stands for the other justification buttons in the
    // caret tests.
    LeftJustify,
    // Goes through colourClick with the colour flag on.
    ColourReset,
    // Goes through colourOkClick with the fixed components 255, 0 and 128, which make a marker of
    // 18 characters.
    ColourMarker
};
// Qt Test stores column values as variants, so a type used in addColumn and QFETCH has to be
// declared as a metatype before its first use there.
Q_DECLARE_METATYPE(Insertion)

Q_DECLARE_METATYPE(ColourButton)

char *toString(const MarkerKind &kind)
{
    // Indexed by the numeric value of the kind, so the names must stand in the order of the
    // enumerators, with one for each of them.
    static constexpr const char *Names[] = {"None",   "LeftJustify", "RightJustify", "Center",
                                            "Colour", "LineBreak",   "Paragraph",    "PageBreak"};
    // Qt Test releases the returned text with delete[], which is why it has to be a qstrdup copy
    // and cannot be the constant itself.
    return qstrdup(Names[static_cast<int>(kind)]);
}

// QCOMPARE finds this overload through the argument's type and prints its result when two flag
// sets differ. Without it a failing row would not show which flag was wrong.
char *toString(const LanguageFlags &flags)
{
    // The byte array from toUtf8 lives until the end of the full expression, long enough for
    // qstrdup to copy it. Keeping the constData pointer in a variable first would leave it
    // dangling.
    return qstrdup(QStringLiteral("left %1 centre %2 right %3 colour %4")
                       .arg(flags.leftJusOn)
                       .arg(flags.centOn)
                       .arg(flags.rightJusOn)
                       .arg(flags.colorOn)
                       .toUtf8()
                       .constData());
}

// Shows the parts of an edit in one line, so that a failed comparison tells a wrong caret from a
// wrong insertion.
char *toString(const MarkupEdit &edit)
{
    return qstrdup(QStringLiteral("at %1 remove %2 insert \"%3\" caret %4")
                       .arg(edit.position)
                       .arg(edit.removed)
                       .arg(edit.inserted)
                       .arg(edit.caret)
                       .toUtf8()
                       .constData());
}

namespace {

// The caret and extent numbers in the tables below rest on the lengths of these markers. The
// escapes are a backslash and a letter n, two characters each, so the escape, the bracketed
// two-letter keyword and the closing escape make 2 + 4 + 2 = 8.
const QString Jl = WrittenMarkers::Jl.toString();
const QString Jc = WrittenMarkers::Jc.toString();
const QString Jr = WrittenMarkers::Jr.toString();
const QString Br = WrittenMarkers::Br.toString();
// One character shorter than the other fixed markers, 7 instead of 8, because its keyword is a
// single letter. This is why the caret moves back by one when Enter turns a line break into a
// paragraph.
const QString P = WrittenMarkers::P.toString();
const QString Pb = WrittenMarkers::Pb.toString();
// The colour marker with three zeros, 14 characters long.
const QString Reset = WrittenMarkers::Reset.toString();

// The values are given by position, so the argument order left, centre, right, colour must match
// the order of the members of LanguageFlags.
LanguageFlags flagsOf(bool left, bool centre, bool right, bool colour = false)
{
    return {left, centre, right, colour};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs a test with its data
// function by name, so renaming one of a pair without the other leaves the test without its rows.
// Several slots bear the name of the function they check and hide it inside the class, which is
// why those calls are written with a leading "::".
class TestMarkup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void matchFixedMarker_data();
    void matchFixedMarker();
    void matchColourMarker_data();
    void matchColourMarker();
    void colourValueOfMarker_data();
    void colourValueOfMarker();

    void readColourNumber_data();
    void readColourNumber();
    void colourComponentValue_data();
    void colourComponentValue();
    void colourValueOfComponents();

    void justification_data();
    void justification();
    void insertionAtCaret_data();
    void insertionAtCaret();
    void colourEntry_data();
    void colourEntry();
    void colourCheck_data();
    void colourCheck();
    void colourOk_data();
    void colourOk();

    void enterCycleAtEnd();
    void enterKey_data();
    void enterKey();

    void textsBeyond16Bits();

    void copyTargets_data();
    void copyTargets();
    void copyLosses_data();
    void copyLosses();
    void copyQuestion_data();
    void copyQuestion();
};

// Qt Test calls this slot once before the first test, so the German default locale holds for the
// whole run.
void TestMarkup::initTestCase()
{
    // A reader that went by the locale would take "," for the decimal point
    // here and accept "2,5"; colour numbers are read the same everywhere.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Each row gives a text, an offset and the expected kind and extent. A row without a match expects
// None together with an extent of 0, so callers may rely on both.
void TestMarkup::matchFixedMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("pos");
    QTest::addColumn<MarkerKind>("kind");
    QTest::addColumn<qsizetype>("extent");

    QTest::newRow("left justify") << Jl << qsizetype(0) << MarkerKind::LeftJustify << qsizetype(8);
    QTest::newRow("right justify")
        << Jr << qsizetype(0) << MarkerKind::RightJustify << qsizetype(8);
    QTest::newRow("centre") << Jc << qsizetype(0) << MarkerKind::Center << qsizetype(8);
    QTest::newRow("line break") << Br << qsizetype(0) << MarkerKind::LineBreak << qsizetype(8);
    QTest::newRow("paragraph") << P << qsizetype(0) << MarkerKind::Paragraph << qsizetype(7);
    QTest::newRow("page break") << Pb << qsizetype(0) << MarkerKind::PageBreak << qsizetype(8);
    // The match has to begin exactly at the given offset. Here the marker starts at 2, and the two
    // rows that follow show that 1 and 3 find nothing: there is no searching forward and no
    // stepping back to the start.
    QTest::newRow("inside text") << u"ab\\n<jr>\\ncd"_s << qsizetype(2) << MarkerKind::RightJustify
                                 << qsizetype(8);
    QTest::newRow("one before the marker")
        << u"ab\\n<jr>\\ncd"_s << qsizetype(1) << MarkerKind::None << qsizetype(0);
    QTest::newRow("one into the marker")
        << u"ab\\n<jr>\\ncd"_s << qsizetype(3) << MarkerKind::None << qsizetype(0);

    // Keyword and opening escape are compared with case, and a real line feed does not stand for
    // the two-character escape.
    QTest::newRow("upper-case keyword")
        << u"\\n<JL>\\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("half upper-case keyword")
        << u"\\n<jL>\\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("upper-case escape")
        << u"\\N<jl>\\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("upper-case colour keyword")
        << u"\\n<DC=1,2,3>\\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("upper-case paragraph")
        << u"\\n<P>\\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("line feed instead of escape")
        << u"\n<jl>\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);

    // The opening escape and the keyword decide the match. The character between them and whatever
    // follows the keyword are not looked at, yet they still count towards the full extent of 8, or
    // 7 for a paragraph.
    QTest::newRow("bracket not examined")
        << u"\\nXjl>\\n"_s << qsizetype(0) << MarkerKind::LeftJustify << qsizetype(8);
    QTest::newRow("closing not examined")
        << u"\\n<jlABCDEF"_s << qsizetype(0) << MarkerKind::LeftJustify << qsizetype(8);
    QTest::newRow("paragraph closing not examined")
        << u"\\n(p>xyzw"_s << qsizetype(0) << MarkerKind::Paragraph << qsizetype(7);
    // The extent is cut to what the text still holds. The text has 9 characters and the marker
    // starts at 2, so 7 remain instead of the usual 8.
    QTest::newRow("two characters after keyword at end")
        << u"ab\\n<jlxy"_s << qsizetype(2) << MarkerKind::LeftJustify << qsizetype(7);
    // The smallest match for a two-letter keyword: escape 2, bracket 1, keyword 2, which gives 5.
    QTest::newRow("keyword at very end")
        << u"\\n<br"_s << qsizetype(0) << MarkerKind::LineBreak << qsizetype(5);
    QTest::newRow("paragraph keyword at very end")
        << u"\\n<p>"_s << qsizetype(0) << MarkerKind::Paragraph << qsizetype(5);
    QTest::newRow("keyword cut by the end")
        << u"\\n<j"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    // Both keywords begin with the same letter, so the longer one must not be mistaken for the
    // paragraph. The kind is PageBreak, and the extent is 6 because the text ends there.
    QTest::newRow("page break is not paragraph")
        << u"\\n<pbx"_s << qsizetype(0) << MarkerKind::PageBreak << qsizetype(6);

    // Texts that end within the opening, keywords of no known kind, and offsets at or beyond the
    // end. These must give None without reading past the text.
    QTest::newRow("lone escape") << u"\\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("escape at end")
        << u"ab\\n"_s << qsizetype(2) << MarkerKind::None << qsizetype(0);
    QTest::newRow("backslash at end")
        << u"ab\\"_s << qsizetype(2) << MarkerKind::None << qsizetype(0);
    // Font and title markers are not recognised here, although copyLosses does treat a font marker
    // as something other than text.
    QTest::newRow("font marker") << u"\\n<font=Arial>\\n"_s << qsizetype(0) << MarkerKind::None
                                 << qsizetype(0);
    QTest::newRow("title marker") << u"\\n<title=Hello>\\n"_s << qsizetype(0) << MarkerKind::None
                                  << qsizetype(0);
    QTest::newRow("unknown keyword")
        << u"\\n<xx>\\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("dc without equals")
        << u"\\n<dc>\\n"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("plain text") << u"hello"_s << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("empty text") << QString() << qsizetype(0) << MarkerKind::None << qsizetype(0);
    QTest::newRow("at the end") << Jl << qsizetype(8) << MarkerKind::None << qsizetype(0);
    QTest::newRow("past the end") << Jl << qsizetype(100) << MarkerKind::None << qsizetype(0);
}

void TestMarkup::matchFixedMarker()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, pos);
    QFETCH(MarkerKind, kind);
    QFETCH(qsizetype, extent);

    const MarkerMatch match = MatchMarker(text, pos);
    QCOMPARE(match.kind, kind);
    QCOMPARE(match.extent, extent);
    // The component texts belong to colour markers alone, so they must stay empty for a fixed
    // marker and for no match.
    QVERIFY(match.red.isEmpty() && match.green.isEmpty() && match.blue.isEmpty());
}

// The rows fix two readings that run independently of each other: where the three components are
// split, and how far the marker extends. A component takes up to four characters, or fewer if its
// separator comes earlier, and the extent is found by looking for the closing escape.
void TestMarkup::matchColourMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("pos");
    QTest::addColumn<qsizetype>("extent");
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("blue");

    QTest::newRow("written 255 128 0") << u"\\n<dc=255,128,0>\\n"_s << qsizetype(0) << qsizetype(18)
                                       << u"255"_s << u"128"_s << u"0"_s;
    QTest::newRow("reset") << Reset << qsizetype(0) << qsizetype(14) << u"0"_s << u"0"_s << u"0"_s;
    QTest::newRow("inside text") << u"ab\\n<dc=1,22,3>\\ncd"_s << qsizetype(2) << qsizetype(15)
                                 << u"1"_s << u"22"_s << u"3"_s;

    // Empty components still count as components. With nothing before the first comma, red is
    // empty while green and blue keep their places.
    QTest::newRow("red of no digits")
        << u"\\n<dc=,5,6>\\n"_s << qsizetype(0) << qsizetype(13) << QString() << u"5"_s << u"6"_s;
    QTest::newRow("all components empty") << u"\\n<dc=,,>\\n"_s << qsizetype(0) << qsizetype(11)
                                          << QString() << QString() << QString();
    QTest::newRow("red of two digits")
        << u"\\n<dc=12,5,6>\\n"_s << qsizetype(0) << qsizetype(15) << u"12"_s << u"5"_s << u"6"_s;
    // Four is the longest component that is still split properly: the comma after "1000" is met
    // just where the separator is expected.
    QTest::newRow("red of four digits") << u"\\n<dc=1000,5,6>\\n"_s << qsizetype(0) << qsizetype(17)
                                        << u"1000"_s << u"5"_s << u"6"_s;
    // The fifth digit is taken for the separator, so green starts at the
    // comma and ends at once, and blue runs up to the ">".
    QTest::newRow("red of five digits") << u"\\n<dc=12345,6,7>\\n"_s << qsizetype(0)
                                        << qsizetype(18) << u"1234"_s << QString() << u"6,7"_s;
    QTest::newRow("green of four digits") << u"\\n<dc=1,2000,3>\\n"_s << qsizetype(0)
                                          << qsizetype(17) << u"1"_s << u"2000"_s << u"3"_s;
    QTest::newRow("blue of four digits") << u"\\n<dc=1,2,3000>\\n"_s << qsizetype(0)
                                         << qsizetype(17) << u"1"_s << u"2"_s << u"3000"_s;
    // Blue stops after four digits, "3000", but the extent of 18 still covers the fifth digit,
    // since it is measured to the closing escape and not to the end of blue.
    QTest::newRow("blue of five digits") << u"\\n<dc=1,2,30000>\\n"_s << qsizetype(0)
                                         << qsizetype(18) << u"1"_s << u"2"_s << u"3000"_s;
    // After four characters the next one is stepped over whatever it is, so a semicolon works
    // here. In a shorter component the semicolon would be taken as part of the text.
    QTest::newRow("any separator after four digits")
        << u"\\n<dc=1234;5,6>\\n"_s << qsizetype(0) << qsizetype(17) << u"1234"_s << u"5"_s
        << u"6"_s;
    // The pieces are handed over raw. Trimming and rounding are left to the number reader, which
    // turns these into 7, 2 and 9.
    QTest::newRow("blanks and fractions kept") << u"\\n<dc= 7,2.5,9>\\n"_s << qsizetype(0)
                                               << qsizetype(17) << u" 7"_s << u"2.5"_s << u"9"_s;
    // The semicolon does not end red, so red is "1;2" up to the comma. Green then takes four
    // characters, the 3, the bracket, the backslash and the n, which uses up the text and leaves
    // blue empty.
    QTest::newRow("components cut at the end")
        << u"\\n<dc=1;2,3>\\n"_s << qsizetype(0) << qsizetype(14) << u"1;2"_s << u"3>\\n"_s
        << QString();
    QTest::newRow("keyword at very end")
        << u"\\n<dc="_s << qsizetype(0) << qsizetype(6) << QString() << QString() << QString();

    // Without a closing escape of its own the marker runs up to and over the next escape, here the
    // opening one of the following marker: 12 characters, 3 letters and 2 for the escape give 17.
    QTest::newRow("no closing escape, next marker ends it")
        << u"\\n<dc=1,2,3>abc\\n<jl>\\n"_s << qsizetype(0) << qsizetype(17) << u"1"_s << u"2"_s
        << u"3"_s;
    QTest::newRow("no escape at all, cut at end")
        << u"\\n<dc=1,2,3>xyz"_s << qsizetype(0) << qsizetype(15) << u"1"_s << u"2"_s << u"3"_s;
    // The search for the escape is limited. When none is found the extent is 33, or less if the
    // text ends sooner, as in the row above with 15.
    QTest::newRow("no escape within reach")
        << (u"\\n<dc=1,2,3>"_s + QString(40, u'x')) << qsizetype(0) << qsizetype(33) << u"1"_s
        << u"2"_s << u"3"_s;
    // The marker without its closing escape has 12 characters and 20 more follow, so the escape
    // begins at offset 32, the last one examined. It is included, which gives 32 + 2 = 34.
    QTest::newRow("escape beginning at the last offset")
        << (u"\\n<dc=1,2,3>"_s + QString(20, u'x') + u"\\n"_s) << qsizetype(0) << qsizetype(34)
        << u"1"_s << u"2"_s << u"3"_s;
    // One character further on, at offset 33, the escape is no longer seen and the extent falls
    // back to 33. Together with the row above this pins the limit from both sides.
    QTest::newRow("escape beginning one past the last offset")
        << (u"\\n<dc=1,2,3>"_s + QString(21, u'x') + u"\\n"_s) << qsizetype(0) << qsizetype(33)
        << u"1"_s << u"2"_s << u"3"_s;
    // Component splitting and extent disagree here. The escape right after the equals sign ends
    // the marker at 6 + 2 = 8, while the components read on past that point: red takes four
    // characters, the letter l is taken for the separator, and green gets the remaining three.
    QTest::newRow("escape inside the components")
        << u"\\n<dc=\\n<jl>\\n"_s << qsizetype(0) << qsizetype(8) << u"\\n<j"_s << u">\\n"_s
        << QString();
}

void TestMarkup::matchColourMarker()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, pos);
    QFETCH(qsizetype, extent);
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, blue);

    const MarkerMatch match = MatchMarker(text, pos);
    QCOMPARE(match.kind, MarkerKind::Colour);
    QCOMPARE(match.extent, extent);
    QCOMPARE(match.red.toString(), red);
    QCOMPARE(match.green.toString(), green);
    QCOMPARE(match.blue.toString(), blue);
}

// The value packs red into the lowest byte, green into the next and blue into the third. For 255,
// 128, 0 that is 255 + 128 * 256 = 33023.
void TestMarkup::colourValueOfMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");

    QTest::newRow("255 128 0") << u"\\n<dc=255,128,0>\\n"_s << 33023u;
    QTest::newRow("reset") << Reset << 0u;
    QTest::newRow("blue only") << u"\\n<dc=0,0,255>\\n"_s << 16711680u;
    QTest::newRow("white") << u"\\n<dc=255,255,255>\\n"_s << 16777215u;
    // Red is limited to 255 before packing: 255 + 5 * 256 + 6 * 65536 = 394751.
    QTest::newRow("four-digit red counts as 255") << u"\\n<dc=1000,5,6>\\n"_s << 394751u;
    // The half rounds to the even neighbour, so 2.5 becomes 2: 7 + 2 * 256 + 9 * 65536 = 590343.
    QTest::newRow("blanks and a half") << u"\\n<dc= 7,2.5,9>\\n"_s << 590343u;
    // The split gives red "1234", an empty green and blue "6,7". Red is limited to 255, and the
    // other two are no numbers and count as 0.
    QTest::newRow("five-digit red") << u"\\n<dc=12345,6,7>\\n"_s << 255u;
    QTest::newRow("negative component") << u"\\n<dc=-5,1,0>\\n"_s << 256u;
}

void TestMarkup::colourValueOfMarker()
{
    QFETCH(QString, text);
    QFETCH(uint, value);

    const MarkerMatch match = MatchMarker(text, 0);
    QCOMPARE(match.kind, MarkerKind::Colour);
    QCOMPARE(colourValue(match.red, match.green, match.blue), value);
}

// A number is an optional sign and digits with at most one point, and blanks or tabs around it are
// allowed. The result is rounded to a whole number but not limited to 255, because the box check
// has to tell 256 from 255.
void TestMarkup::readColourNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("value");

    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();

    QTest::newRow("zero") << u"0"_s << true << 0;
    QTest::newRow("255") << u"255"_s << true << 255;
    QTest::newRow("leading zeros") << u"007"_s << true << 7;
    QTest::newRow("blank before") << u" 7"_s << true << 7;
    QTest::newRow("blank after") << u"7 "_s << true << 7;
    QTest::newRow("tabs around") << u"\t7\t"_s << true << 7;
    QTest::newRow("plus sign") << u" +12 "_s << true << 12;
    QTest::newRow("negative") << u"-1"_s << true << -1;
    QTest::newRow("negative zero") << u"-0"_s << true << 0;
    QTest::newRow("above 255") << u"1000"_s << true << 1000;

    // Halves go to the even neighbour: 255.5 becomes 256, 254.5 becomes 254. The direction matters
    // at the top of the range, where it decides whether a box passes.
    QTest::newRow("255.4") << u"255.4"_s << true << 255;
    QTest::newRow("255.5 to even") << u"255.5"_s << true << 256;
    QTest::newRow("254.5 to even") << u"254.5"_s << true << 254;
    QTest::newRow("0.5 to even") << u"0.5"_s << true << 0;
    QTest::newRow("1.5 to even") << u"1.5"_s << true << 2;
    QTest::newRow("2.50 to even") << u"2.50"_s << true << 2;
    QTest::newRow("2.51 up") << u"2.51"_s << true << 3;
    // A double cannot hold this fraction and would keep just 2.5, which rounds to 2. The expected
    // 3 requires that the digits themselves are examined.
    QTest::newRow("just above a half") << u"2.5000000000000000000001"_s << true << 3;
    QTest::newRow("just below a half") << u"2.4999999999999999999999"_s << true << 2;
    QTest::newRow("2.6 up") << u"2.6"_s << true << 3;
    QTest::newRow("negative half to even") << u"-2.5"_s << true << -2;
    QTest::newRow("negative half to even odd") << u"-3.5"_s << true << -4;
    QTest::newRow("negative below a half") << u"-0.4"_s << true << 0;
    QTest::newRow("fraction only") << u".6"_s << true << 1;
    QTest::newRow("fraction only half") << u".5"_s << true << 0;
    QTest::newRow("point at end") << u"5."_s << true << 5;
    QTest::newRow("blanks and fraction") << u"  128.25  "_s << true << 128;

    // Numbers beyond the range of int stop at its limits and still count as numbers, so a long row
    // of digits is reported as too large and not as unreadable. The same holds when rounding is
    // what leaves the range.
    QTest::newRow("int max") << u"2147483647"_s << true << max;
    QTest::newRow("one past int max") << u"2147483648"_s << true << max;
    QTest::newRow("rounded past int max") << u"2147483647.5"_s << true << max;
    QTest::newRow("huge") << QString(400, u'9') << true << max;
    QTest::newRow("huge with fraction") << (QString(30, u'9') + u".9"_s) << true << max;
    QTest::newRow("int min") << u"-2147483648"_s << true << min;
    QTest::newRow("huge negative") << (u"-"_s + QString(50, u'9')) << true << min;

    // Texts that are not numbers. At least one digit is required, a blank may not stand inside or
    // after the sign, and line feeds and digits outside ASCII are refused.
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("blanks only") << u"   "_s << false << 0;
    QTest::newRow("point only") << u"."_s << false << 0;
    QTest::newRow("sign only") << u"-"_s << false << 0;
    QTest::newRow("letters") << u"abc"_s << false << 0;
    QTest::newRow("trailing letter") << u"12a"_s << false << 0;
    QTest::newRow("blank inside") << u"1 2"_s << false << 0;
    QTest::newRow("blank after sign") << u"- 5"_s << false << 0;
    QTest::newRow("two signs") << u"+-5"_s << false << 0;
    QTest::newRow("two points") << u"1.2.3"_s << false << 0;
    QTest::newRow("comma as decimal point") << u"2,5"_s << false << 0;
    QTest::newRow("exponent") << u"1e2"_s << false << 0;
    QTest::newRow("hexadecimal") << u"0x1F"_s << false << 0;
    QTest::newRow("line feed around") << u"\n5\n"_s << false << 0;
    QTest::newRow("full-width digit") << u"\uFF15"_s << false << 0;
}

void TestMarkup::readColourNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(int, value);

    // The leading "::" is needed, since the plain name would mean this test slot.
    const std::optional<int> number = ::readColourNumber(text);
    QCOMPARE(number.has_value(), isNumber);
    // Rows without a number carry 0 as a filler, which is not compared.
    if (isNumber)
        QCOMPARE(*number, value);
}

// The forgiving reading used for markers already in a text: anything unreadable counts as 0, and
// the rest is rounded and then limited to 0 through 255.
void TestMarkup::colourComponentValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("in range") << u"128"_s << 128;
    QTest::newRow("blanks around") << u" 12 "_s << 12;
    QTest::newRow("half to even") << u"127.5"_s << 128;
    QTest::newRow("255") << u"255"_s << 255;
    QTest::newRow("rounded above 255") << u"255.5"_s << 255;
    QTest::newRow("above 255") << u"300"_s << 255;
    QTest::newRow("far above 255") << QString(20, u'9') << 255;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("not a number") << u"abc"_s << 0;
    QTest::newRow("negative") << u"-5"_s << 0;
    QTest::newRow("negative rounding to zero") << u"-0.4"_s << 0;
}

void TestMarkup::colourComponentValue()
{
    QFETCH(QString, text);
    QFETCH(int, value);

    QCOMPARE(::colourComponentValue(text), value);
}

void TestMarkup::colourValueOfComponents()
{
    // The overload for whole numbers. For 1, 2, 3 the sum is 1 + 512 + 196608 = 197121.
    QCOMPARE(colourValue(255, 128, 0), 33023u);
    QCOMPARE(colourValue(1, 2, 3), 197121u);
    QCOMPARE(colourValue(0, 0, 0), 0u);
    QCOMPARE(colourValue(255, 255, 255), 16777215u);
    // A component out of range keeps to its own byte.
    QCOMPARE(colourValue(256, 0, 0), 255u);
    // A plain -1 moved into the green byte would set the bits of the blue byte too, so the
    // component must be raised to 0 before it is shifted.
    QCOMPARE(colourValue(0, -1, 0), 0u);
}

void TestMarkup::justification_data()
{
    QTest::addColumn<LanguageFlags>("before");
    QTest::addColumn<Justification>("click");
    QTest::addColumn<LanguageFlags>("after");
    QTest::addColumn<QString>("marker");

    // The colour flag is independent: every move is the same with it on, and
    // leaves it on.
    for (const bool colour : {false, true}) {
        // The moves come from the shared table, so a move added there is tested here without
        // further work.
        for (const JustificationMove &move : JustificationMoves) {
            LanguageFlags before = move.before;
            LanguageFlags after = move.after;
            // The flag is set on both sides alike, which makes the comparison afterwards fail if a
            // click changes it.
            before.colorOn = after.colorOn = colour;
            // The suffix keeps the names of the two passes apart, so a failure shows whether
            // colour was on.
            QTest::addRow("%s%s", move.name, colour ? ", colour on" : "")
                << before << move.click << after << move.marker.toString();
        }
    }
}

void TestMarkup::justification()
{
    QFETCH(LanguageFlags, before);
    QFETCH(Justification, click);
    QFETCH(LanguageFlags, after);
    QFETCH(QString, marker);

    const QString text = u"abcdef"_s;
    LanguageFlags flags = before;
    // The flags are passed to be changed in place, while the text is only described as edited.
    // That is why the flags are compared on their own, also when no marker results.
    const std::optional<MarkupEdit> edit = justifyClick(click, flags, text, 2);
    QCOMPARE(flags, after);
    // An empty marker column means that the click changes the flags at most and must not return an
    // edit.
    if (marker.isEmpty()) {
        QVERIFY(!edit);
    } else {
        QVERIFY(edit);
        // Nothing is removed, and the caret lands behind the marker: 2 + 8 = 10, the same for each
        // justification marker.
        QCOMPARE(*edit, (MarkupEdit{2, 0, marker, 10}));
    }
}

// The caret is brought into the range of the text before inserting. For "Hello", 99 acts as 5 and
// gives 5 + 8 = 13, and -3 acts as 0 and gives 8.
void TestMarkup::insertionAtCaret_data()
{
    QTest::addColumn<Insertion>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("result");
    QTest::addColumn<qsizetype>("caretAfter");

    QTest::newRow("in front") << Insertion::LeftJustify << u"Hello"_s << qsizetype(0)
                              << (Jl + u"Hello"_s) << qsizetype(8);
    QTest::newRow("in the middle") << Insertion::LeftJustify << u"Hello"_s << qsizetype(2)
                                   << (u"He"_s + Jl + u"llo"_s) << qsizetype(10);
    QTest::newRow("appended") << Insertion::LeftJustify << u"Hello"_s << qsizetype(5)
                              << (u"Hello"_s + Jl) << qsizetype(13);
    QTest::newRow("empty text") << Insertion::LeftJustify << QString() << qsizetype(0) << Jl
                                << qsizetype(8);
    QTest::newRow("caret past the end") << Insertion::LeftJustify << u"Hello"_s << qsizetype(99)
                                        << (u"Hello"_s + Jl) << qsizetype(13);
    QTest::newRow("negative caret") << Insertion::LeftJustify << u"Hello"_s << qsizetype(-3)
                                    << (Jl + u"Hello"_s) << qsizetype(8);

    // The caret goes after the whole reset marker: left inside it, the next
    // typed character would land between ">" and the closing escape.
    QTest::newRow("reset in the middle") << Insertion::ColourReset << u"Hello"_s << qsizetype(2)
                                         << (u"He"_s + Reset + u"llo"_s) << qsizetype(16);
    QTest::newRow("reset past the end") << Insertion::ColourReset << u"Hello"_s << qsizetype(99)
                                        << (u"Hello"_s + Reset) << qsizetype(19);

    // The marker has 18 characters, so the caret goes to 2 + 18 = 20 here and to 5 + 18 = 23 in
    // the next row.
    QTest::newRow("colour in the middle")
        << Insertion::ColourMarker << u"Hello"_s << qsizetype(2)
        << (u"He"_s + u"\\n<dc=255,0,128>\\n"_s + u"llo"_s) << qsizetype(20);
    QTest::newRow("colour past the end")
        << Insertion::ColourMarker << u"Hello"_s << qsizetype(99)
        << (u"Hello"_s + u"\\n<dc=255,0,128>\\n"_s) << qsizetype(23);
}

void TestMarkup::insertionAtCaret()
{
    QFETCH(Insertion, command);
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(QString, result);
    QFETCH(qsizetype, caretAfter);

    std::optional<MarkupEdit> edit;
    // The default flags must be a state in which a left click inserts its marker, because an edit
    // is required below for each row.
    LanguageFlags flags;
    switch (command) {
    case Insertion::LeftJustify:
        edit = justifyClick(Justification::Left, flags, text, caret);
        break;
    case Insertion::ColourReset:
        // The reset is expected from a click made while colour is on, so the flag has to be set
        // before the call.
        flags.colorOn = true;
        edit = colourClick(flags, text, caret).insert;
        break;
    case Insertion::ColourMarker:
        edit = colourOkClick(u"255", u"0", u"128", text, caret);
        break;
    }
    QVERIFY(edit);
    QCOMPARE(edit->removed, qsizetype(0));
    // Applying the edit to the original text shows that position and insertion fit together, also
    // where the caret given was out of range.
    QCOMPARE(edit->applyTo(text), result);
    QCOMPARE(edit->caret, caretAfter);
}

// A row is one click in one state. Besides the colour flag the state holds whether the number
// boxes are unlocked, which the test has to track itself because it belongs to the window.
void TestMarkup::colourEntry_data()
{
    QTest::addColumn<bool>("colorOn");
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<ColourButton>("click");
    QTest::addColumn<bool>("colorOnAfter");
    QTest::addColumn<bool>("unlockedAfter");
    QTest::addColumn<QString>("marker");

    // The boxes of colourEntry, 10, 20 and 30, give this marker.
    const QString colourMarker = u"\\n<dc=10,20,30>\\n"_s;
    // Turns the kind of insertion named in the table into the text expected. Nothing becomes an
    // empty string, which the test reads as no edit.
    const auto inserted = [&](ColourInsertion insertion) {
        switch (insertion) {
        case ColourInsertion::Reset:
            return Reset;
        case ColourInsertion::Colour:
            return colourMarker;
        case ColourInsertion::Nothing:
            break;
        }
        return QString();
    };
    for (const ColourMove &move : ColourMoves)
        QTest::newRow(move.name) << move.colorOn << move.unlocked << move.click << move.colorOnAfter
                                 << move.unlockedAfter << inserted(move.insertion);
}

void TestMarkup::colourEntry()
{
    QFETCH(bool, colorOn);
    QFETCH(bool, unlocked);
    QFETCH(ColourButton, click);
    QFETCH(bool, colorOnAfter);
    QFETCH(bool, unlockedAfter);
    QFETCH(QString, marker);

    const QString text = u"abc"_s;
    // Left is switched on so that the comparison at the end also shows that a colour click leaves
    // the justification alone.
    LanguageFlags flags = flagsOf(true, false, false, colorOn);
    std::optional<MarkupEdit> edit;
    // The window unlocks the boxes when told to, and locks them after a
    // colour marker went in; otherwise it leaves them as they are.
    if (click == ColourButton::Colour) {
        const ColourClick result = colourClick(flags, text, 1);
        // A colour click does exactly one of two things: it inserts a marker or it asks for the
        // boxes to be unlocked.
        QCOMPARE(result.unlockBoxes, !result.insert.has_value());
        if (result.unlockBoxes)
            unlocked = true;
        edit = result.insert;
    } else {
        // The failing click has one bad box, green, with a letter among its digits. One such box
        // is enough to prevent the marker.
        edit =
            colourOkClick(u"10", click == ColourButton::OkPassing ? u"20" : u"2x0", u"30", text, 1);
        if (edit)
            unlocked = false;
    }

    QCOMPARE(flags, flagsOf(true, false, false, colorOnAfter));
    QCOMPARE(unlocked, unlockedAfter);
    if (marker.isEmpty()) {
        QVERIFY(!edit);
    } else {
        QVERIFY(edit);
        // The caret moves by the length of the marker. The reset gives 1 + 14 = 15 and the marker
        // for 10, 20, 30 gives 1 + 17 = 18.
        QCOMPARE(*edit, (MarkupEdit{1, 0, marker, 1 + marker.size()}));
    }
}

// The check looks at the number after rounding, so 255.4 passes as 255 and -0.4 passes as 0.
void TestMarkup::colourCheck_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("passes");

    QTest::newRow("0") << u"0"_s << true;
    QTest::newRow("255") << u"255"_s << true;
    QTest::newRow("blank before") << u" 7"_s << true;
    QTest::newRow("blank after") << u"7 "_s << true;
    QTest::newRow("255.4") << u"255.4"_s << true;
    QTest::newRow("254.5 to even") << u"254.5"_s << true;
    QTest::newRow("-0.4 rounds to 0") << u"-0.4"_s << true;
    QTest::newRow("256") << u"256"_s << false;
    QTest::newRow("-1") << u"-1"_s << false;
    // Rounds to 256 and is refused, although colourComponentValue would bring the same text down
    // to 255. A box is checked strictly, while a marker in a text is read leniently.
    QTest::newRow("255.5 to even") << u"255.5"_s << false;
    QTest::newRow("-0.6 rounds to -1") << u"-0.6"_s << false;
    QTest::newRow("abc") << u"abc"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank") << u" "_s << false;
    QTest::newRow("huge") << QString(30, u'9') << false;
}

void TestMarkup::colourCheck()
{
    QFETCH(QString, box);
    QFETCH(bool, passes);

    QCOMPARE(colourBoxPasses(box), passes);
}

void TestMarkup::colourOk_data()
{
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QString>("marker");

    QTest::newRow("255 0 128") << u"255"_s << u"0"_s << u"128"_s << u"\\n<dc=255,0,128>\\n"_s;
    // The marker carries the numbers the check read, so that it reads back as
    // written: the components never run into each other.
    QTest::newRow("blank dropped") << u" 7"_s << u"0"_s << u"0"_s << u"\\n<dc=7,0,0>\\n"_s;
    QTest::newRow("blanks around") << u" 128 "_s << u"1"_s << u"2"_s << u"\\n<dc=128,1,2>\\n"_s;
    QTest::newRow("fraction rounded") << u"1"_s << u"255.4"_s << u"2"_s << u"\\n<dc=1,255,2>\\n"_s;
    QTest::newRow("255.0") << u"255.0"_s << u"0"_s << u"0"_s << u"\\n<dc=255,0,0>\\n"_s;
    // Written as typed, the five characters would be split again on reading: red "0025", the last
    // 5 taken for the separator, green empty. Writing the number 255 avoids that.
    QTest::newRow("leading zeros") << u"00255"_s << u"0"_s << u"0"_s << u"\\n<dc=255,0,0>\\n"_s;
    QTest::newRow("20.75 up") << u"0"_s << u"0"_s << u"20.75"_s << u"\\n<dc=0,0,21>\\n"_s;
    // Each component rounds on its own to the even neighbour: 254.5 to 254, 0.5 to 0 and 1.5 to 2.
    QTest::newRow("half to even") << u"254.5"_s << u"0.5"_s << u"1.5"_s << u"\\n<dc=254,0,2>\\n"_s;
    QTest::newRow("-0.4 is 0") << u"-0.4"_s << u"0"_s << u"0"_s << u"\\n<dc=0,0,0>\\n"_s;
    // One failing component in any of the three places must leave the text without a marker, and
    // no part of it may be written.
    QTest::newRow("red fails") << u"256"_s << u"0"_s << u"0"_s << QString();
    QTest::newRow("green fails") << u"0"_s << u"-1"_s << u"0"_s << QString();
    QTest::newRow("blue fails") << u"0"_s << u"0"_s << u"255.5"_s << QString();
    QTest::newRow("letters fail") << u"abc"_s << u"0"_s << u"0"_s << QString();
    QTest::newRow("empty blue fails") << u"0"_s << u"0"_s << QString() << QString();
}

void TestMarkup::colourOk()
{
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, blue);
    QFETCH(QString, marker);

    const std::optional<MarkupEdit> edit = colourOkClick(red, green, blue, u"abcdef", 3);
    if (marker.isEmpty()) {
        QVERIFY(!edit);
        return;
    }
    QVERIFY(edit);
    // Three characters precede the marker, so the caret ends at 3 plus its length, for instance 3
    // + 18 = 21 for 255, 0, 128.
    QCOMPARE(*edit, (MarkupEdit{3, 0, marker, 3 + marker.size()}));
    // Read back, the marker spans exactly what was written, with the numbers
    // the boxes held.
    const QString written = edit->applyTo(u"abcdef");
    const MarkerMatch match = MatchMarker(written, 3);
    QCOMPARE(match.kind, MarkerKind::Colour);
    QCOMPARE(match.extent, marker.size());
    // The right side reads the box texts directly and the left side the components found in the
    // marker, so both ways must round alike. A box of 254.5 gives 254 on either side.
    QCOMPARE(colourValue(match.red, match.green, match.blue), colourValue(red, green, blue));
}

// Repeated Enter steps through the break markers: a line break becomes a paragraph, a paragraph
// becomes a page break, and after a page break a new line break is added instead of replacing it.
void TestMarkup::enterCycleAtEnd()
{
    QString text = u"Hello"_s;
    qsizetype caret = text.size();
    const struct
    {
        QString text;
        qsizetype caret;
    } steps[] = {
        {u"Hello"_s + Br, 13},      {u"Hello"_s + P, 12},      {u"Hello"_s + Pb, 13},
        {u"Hello"_s + Pb + Br, 21}, {u"Hello"_s + Pb + P, 20},
    };
    // Text and caret are carried from one step to the next, because Enter recognises the previous
    // marker by its ending exactly at the caret. The steps therefore depend on their order.
    for (const auto &step : steps) {
        const MarkupEdit edit = ::enterKey(text, caret);
        text = edit.applyTo(text);
        caret = edit.caret;
        QCOMPARE(text, step.text);
        QCOMPARE(caret, step.caret);
    }
}

// Enter replaces a break marker only when it ends at the caret; otherwise it inserts a line break
// there. The marker before the caret may be 7 or 8 characters long, so both lengths have to be
// tried without reaching before the start of the text.
void TestMarkup::enterKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("result");
    QTest::addColumn<qsizetype>("caretAfter");

    QTest::newRow("empty") << QString() << qsizetype(0) << Br << qsizetype(8);
    QTest::newRow("plain text, caret inside")
        << u"Hello world"_s << qsizetype(5) << (u"Hello"_s + Br + u" world"_s) << qsizetype(13);
    QTest::newRow("caret at 0") << u"Hello"_s << qsizetype(0) << (Br + u"Hello"_s) << qsizetype(8);
    QTest::newRow("seven characters")
        << u"abcdefg"_s << qsizetype(7) << (u"abcdefg"_s + Br) << qsizetype(15);
    QTest::newRow("line break inside text")
        << (u"ab"_s + Br + u"cd"_s) << qsizetype(10) << (u"ab"_s + P + u"cd"_s) << qsizetype(9);
    QTest::newRow("paragraph inside text")
        << (u"ab"_s + P + u"cd"_s) << qsizetype(9) << (u"ab"_s + Pb + u"cd"_s) << qsizetype(10);
    QTest::newRow("page break inside text") << (u"ab"_s + Pb + u"cd"_s) << qsizetype(10)
                                            << (u"ab"_s + Pb + Br + u"cd"_s) << qsizetype(18);
    // The caret is at 7, so eight characters back would lie before the beginning. The paragraph
    // must still be found at 0.
    QTest::newRow("text beginning with a paragraph")
        << (P + u"rest"_s) << qsizetype(7) << (Pb + u"rest"_s) << qsizetype(8);
    // Eight characters back there is the x and not a marker; the paragraph starts seven back.
    // Trying one length alone would miss it.
    QTest::newRow("paragraph after one character")
        << (u"x"_s + P) << qsizetype(8) << (u"x"_s + Pb) << qsizetype(9);
    // The blank separates the marker from the caret, so the marker stays and a second line break
    // goes in at 9, leaving the caret at 17.
    QTest::newRow("marker then a blank")
        << (Br + u" x"_s) << qsizetype(9) << (Br + u" "_s + Br + u"x"_s) << qsizetype(17);
    QTest::newRow("marker after the caret")
        << (u"ab"_s + Br) << qsizetype(2) << (u"ab"_s + Br + Br) << qsizetype(10);
    // An upper-case marker is ordinary text to Enter as it is to MatchMarker, so a line break is
    // added behind it and nothing is replaced.
    QTest::newRow("upper-case line break")
        << u"ab\\n<BR>\\n"_s << qsizetype(10) << (u"ab\\n<BR>\\n"_s + Br) << qsizetype(18);
    QTest::newRow("upper-case paragraph")
        << u"\\n<P>\\n"_s << qsizetype(7) << (u"\\n<P>\\n"_s + Br) << qsizetype(15);
    QTest::newRow("upper-case escape")
        << u"\\N<pb>\\n"_s << qsizetype(8) << (u"\\N<pb>\\n"_s + Br) << qsizetype(16);
    QTest::newRow("line feeds are no escape")
        << u"\n<br>\n"_s << qsizetype(6) << (u"\n<br>\n"_s + Br) << qsizetype(14);
    // The caret is first brought back to the end, 10, where the line break ends. It is then
    // replaced as if the caret had stood there: 2 + 7 = 9.
    QTest::newRow("caret past the end")
        << (u"ab"_s + Br) << qsizetype(50) << (u"ab"_s + P) << qsizetype(9);
    QTest::newRow("negative caret") << u"ab"_s << qsizetype(-1) << (Br + u"ab"_s) << qsizetype(8);
}

void TestMarkup::enterKey()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(QString, result);
    QFETCH(qsizetype, caretAfter);

    const MarkupEdit edit = ::enterKey(text, caret);
    QCOMPARE(edit.applyTo(text), result);
    QCOMPARE(edit.caret, caretAfter);
}

// Positions here exceed 32767, the largest value of a signed 16-bit number, and one offset exceeds
// 65535. An offset cut to 16 bits anywhere on the way would turn up as a wrong position or caret.
void TestMarkup::textsBeyond16Bits()
{
    const QString head(35000, u'a');
    const QString tail(5000, u'b');
    const qsizetype caret = head.size();

    QString text = head + tail;
    MarkupEdit edit = ::enterKey(text, caret);
    QCOMPARE(edit, (MarkupEdit{caret, 0, Br, caret + 8}));
    text = edit.applyTo(text);
    edit = ::enterKey(text, edit.caret);
    // The second Enter removes the 8 characters of the line break and puts in 7, so the position
    // is back at the original caret, where the marker began, and not at the caret passed in.
    QCOMPARE(edit, (MarkupEdit{caret, 8, P, caret + 7}));
    text = edit.applyTo(text);
    QCOMPARE(text, head + P + tail);

    const MarkerMatch match = MatchMarker(text, caret);
    QCOMPARE(match.kind, MarkerKind::Paragraph);
    QCOMPARE(match.extent, qsizetype(7));
    QCOMPARE(MatchMarker(text, text.size() - 1).kind, MarkerKind::None);
    // Cut to 16 bits, 70000 would become 4464 and point into the text. Uncut it lies past the end.
    QCOMPARE(MatchMarker(text, 70000).kind, MarkerKind::None);

    const QString colourText = head + u"\\n<dc=1,2,3>"_s;
    const MarkerMatch colour = MatchMarker(colourText, caret);
    QCOMPARE(colour.kind, MarkerKind::Colour);
    // The text ends right after the bracket, without a closing escape, so the extent is the 12
    // characters that remain.
    QCOMPARE(colour.extent, qsizetype(12));
    QCOMPARE(colour.blue.toString(), u"3"_s);

    LanguageFlags flags;
    const std::optional<MarkupEdit> justify =
        justifyClick(Justification::Right, flags, text, 33000);
    QVERIFY(justify);
    QCOMPARE(*justify, (MarkupEdit{33000, 0, Jr, 33008}));

    flags.colorOn = true;
    const ColourClick reset = colourClick(flags, text, text.size());
    QVERIFY(reset.insert);
    // The end of the text is a valid caret, and the reset is appended there with its 14
    // characters.
    QCOMPARE(*reset.insert, (MarkupEdit{text.size(), 0, Reset, text.size() + 14}));

    const std::optional<MarkupEdit> colourEdit = colourOkClick(u"1", u"2", u"3", text, 39999);
    QVERIFY(colourEdit);
    QCOMPARE(colourEdit->caret, qsizetype(39999 + 14));
}

// The targets are the three languages other than the source, always in the order English, French,
// German, Italian and never beginning from the source.
void TestMarkup::copyTargets_data()
{
    QTest::addColumn<Language>("source");
    QTest::addColumn<QList<Language>>("targets");

    QTest::newRow("English") << Language::English
                             << QList{Language::French, Language::German, Language::Italian};
    QTest::newRow("French") << Language::French
                            << QList{Language::English, Language::German, Language::Italian};
    QTest::newRow("German") << Language::German
                            << QList{Language::English, Language::French, Language::Italian};
    QTest::newRow("Italian") << Language::Italian
                             << QList{Language::English, Language::French, Language::German};
}

void TestMarkup::copyTargets()
{
    QFETCH(Language, source);
    QFETCH(QList<Language>, targets);

    QCOMPARE(::copyTargets(source), targets);
}

// The bodies stand in language order: English, French, German, Italian. A language is listed when
// copying over it would destroy text of its own, that is, when its body holds real text and
// differs from the source.
void TestMarkup::copyLosses_data()
{
    QTest::addColumn<Language>("source");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QList<Language>>("losses");

    const QString source = u"Hello\\n<br>\\nWorld"_s;
    QTest::newRow("all empty") << Language::English << QStringList{source, {}, {}, {}}
                               << QList<Language>{};
    QTest::newRow("every translation")
        << Language::English << QStringList{source, u"Bonjour"_s, u"Hallo"_s, u"Ciao"_s}
        << QList{Language::French, Language::German, Language::Italian};
    QTest::newRow("the same text loses nothing")
        << Language::English << QStringList{source, source, u"Hallo"_s, source}
        << QList{Language::German};
    // Blanks, tabs, line ends and known markers do not count as text, so overwriting them loses
    // nothing. The font marker belongs here although MatchMarker gives None for it.
    QTest::newRow("blanks and markers alone")
        << Language::English
        << QStringList{source, u"  \r\t"_s, u"\\n<jc>\\n \\n<dc=255,0,0>\\n\\n<br>\\n"_s,
                       u"\\n<font=Papyrus14>\\n"_s}
        << QList<Language>{};
    QTest::newRow("a letter between markers")
        << Language::English << QStringList{source, u"\\n<jc>\\nx\\n<pb>\\n"_s, {}, {}}
        << QList{Language::French};
    // A keyword that is not known makes the whole marker count as written text, so the language is
    // reported and not passed over in silence.
    QTest::newRow("an unknown marker is text")
        << Language::English << QStringList{source, {}, u"\\n<zz>\\n"_s, {}}
        << QList{Language::German};
    // The words match the source but the line break does not, and the bodies are compared as they
    // stand. This therefore counts as a loss.
    QTest::newRow("only the layout differs")
        << Language::English << QStringList{source, {}, {}, u"Hello World"_s}
        << QList{Language::Italian};
    QTest::newRow("from Italian, in language order")
        << Language::Italian << QStringList{u"Uno"_s, u"Un"_s, {}, u"Ciao"_s}
        << QList{Language::English, Language::French};
    // An empty source does not stop the check: copying it would clear the other texts, so both
    // filled languages are listed.
    QTest::newRow("an empty source")
        << Language::French << QStringList{u"Hello"_s, {}, u"Hallo"_s, {}}
        << QList{Language::English, Language::German};
}

void TestMarkup::copyLosses()
{
    QFETCH(Language, source);
    QFETCH(QStringList, bodies);
    QFETCH(QList<Language>, losses);

    std::array<QString, LanguageCount> texts;
    // Copies without checking the size, so a row must not give more bodies than there are
    // languages. Strings left out would stay empty.
    std::copy(bodies.cbegin(), bodies.cend(), texts.begin());
    QCOMPARE(::copyLosses(source, texts), losses);
}

// The names are passed in as texts, and the question changes just in how they are joined: commas
// between them and "and" before the last, without a comma in front of it.
void TestMarkup::copyQuestion_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("losing");
    QTest::addColumn<QString>("question");

    QTest::newRow("three") << u"English"_s << QStringList{u"French"_s, u"German"_s, u"Italian"_s}
                           << u"Replace the text of French, German and Italian with the English "
                              u"text?"_s;
    QTest::newRow("two") << u"Italian"_s << QStringList{u"English"_s, u"German"_s}
                         << u"Replace the text of English and German with the Italian text?"_s;
    QTest::newRow("one") << u"German"_s << QStringList{u"French"_s}
                         << u"Replace the text of French with the German text?"_s;
}

void TestMarkup::copyQuestion()
{
    QFETCH(QString, source);
    QFETCH(QStringList, losing);
    QFETCH(QString, question);

    QCOMPARE(::copyQuestion(source, losing), question);
    // This and the next check do not depend on the row. An empty list gives an empty text, and
    // four names show that the rule holds beyond the three a copy can name.
    QCOMPARE(joinedNames({}), QString());
    QCOMPARE(joinedNames({u"A"_s, u"B"_s, u"C"_s, u"D"_s}), u"A, B, C and D"_s);
}

// Creates a core application without a user interface, which is enough because no widget is used.
// The moc output is included after it because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestMarkup)
#include "test_markup.moc"
