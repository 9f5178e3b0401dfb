// Finding and replacing in bodies and titles: the markers of a body, the
// matches of a query between them, the whole-marker queries, and replacing
// that leaves every marker of the body as it was.

#include "markup/FindText.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

// Test rows store their values through Qt's meta-type system, and addColumn and QFETCH both use
// this type, so it is declared here. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(SearchedText)

namespace {

// The text with each span put in square brackets, so that a row shows its
// expected matches in place.
QString bracketed(QStringView text, const QList<TextSpan> &spans)
{
    // copied is the end of the text already written out. The spans must be in ascending order and
    // must not overlap, because span.start - copied would otherwise be negative, which sliced does
    // not allow. For "Cat cat" with spans {0, 3} and {4, 3} the result is "[Cat] [cat]".
    QString result;
    qsizetype copied = 0;
    for (const TextSpan &span : spans) {
        result += text.sliced(copied, span.start - copied);
        result += u'[';
        result += text.sliced(span.start, span.length);
        result += u']';
        copied = span.end();
    }
    result += text.sliced(copied);
    return result;
}

// The texts of the markers without their positions, because a replacement shifts the positions and
// only the texts can be compared before and after it.
QStringList markerTexts(QStringView text)
{
    QStringList texts;
    for (const TextSpan &span : markerSpans(text))
        texts.append(text.sliced(span.start, span.length).toString());
    return texts;
}

// Whether every text of part stands in whole, in the same order.
bool isSubsequence(const QStringList &part, const QStringList &whole)
{
    // at counts how many texts of part have been found so far. Each text of whole can account for
    // one of them at most, so repeated markers must be there as often as in part: {br, br} is
    // found in {br, p, br} but not in {br, p}. An empty part is always found.
    qsizetype at = 0;
    for (const QString &text : whole) {
        // The size test comes first, since at equals part.size() once everything is found and
        // part[at] would then be out of range.
        if (at < part.size() && part[at] == text)
            ++at;
    }
    return at == part.size();
}

} // namespace

// Most tests are a pair of slots: QTest runs the one ending in _data first and then calls the
// other once for each row. The marker and find tests compare a text with square brackets put
// around the spans found, so one string checks their number, order and extent. The replacement
// tests compare the new text and the counts, or whether a single replacement was made.
// replacingKeepsTheMarkers has no table and checks general rules on generated bodies instead.
class TestFindText : public QObject
{
    Q_OBJECT

private slots:
    void markers_data();
    void markers();
    void wholeMarker_data();
    void wholeMarker();
    void find_data();
    void find();
    void replaceEvery_data();
    void replaceEvery();
    void replaceOne_data();
    void replaceOne();
    void replacingKeepsTheMarkers();
    void selectionAsQuery_data();
    void selectionAsQuery();
};

// The expected text is the body with each marker in brackets; what stays outside them is plain
// text. In these literals "\\n" is the two characters backslash and n, the escape of the written
// markers, while "\r" is a real carriage return that ends a paragraph.
void TestFindText::markers_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("each kind") << u"a\\n<jl>\\nb\\n<dc=255,0,0>\\nc\\n<br>\\n\\n<p>\\n\\n<pb>\\n"_s
                               << u"a[\\n<jl>\\n]b[\\n<dc=255,0,0>\\n]c[\\n<br>\\n][\\n<p>\\n]"
                                  u"[\\n<pb>\\n]"_s;
    QTest::newRow("font and title") << u"\\n<font=Papyrus14>\\n\\n<title=\\nThe Gates>\\nx"_s
                                    << u"[\\n<font=Papyrus14>\\n][\\n<title=\\nThe Gates>\\n]x"_s;
    // Nothing is bracketed: keywords and the escape letter count only in lower case, and an escape
    // without a known keyword after it is text.
    QTest::newRow("unknown keyword, upper case, lone escape")
        << u"\\n<xy>\\n \\n<BR>\\n \\N<br>\\n a\\nb"_s
        << u"\\n<xy>\\n \\n<BR>\\n \\N<br>\\n a\\nb"_s;
    // Without its closing ">\\n" the title marker runs up to the carriage return, which is not
    // part of it. The ">\\n" in the next paragraph is then plain text.
    QTest::newRow("unclosed title ends with its paragraph")
        << u"\\n<title=ab\rcd>\\n"_s << u"[\\n<title=ab]\rcd>\\n"_s;
    // The colour marker ends with the first escape after it, here the one that would have opened
    // the line break. What is left, "<br>\\n", has lost its opening and is no marker.
    QTest::newRow("unclosed colour takes the next escape")
        << u"\\n<dc=1,2,3\\n<br>\\n"_s << u"[\\n<dc=1,2,3\\n]<br>\\n"_s;
    // A justification marker takes eight characters from its backslash, the length of a complete
    // one, without a look at what follows the keyword. Here these are \n<jlxx> and the last x is
    // text.
    QTest::newRow("fixed extent whatever it covers") << u"\\n<jlxx>x"_s << u"[\\n<jlxx>]x"_s;
    // Only five characters are left, so the span ends with the text and does not run past it.
    QTest::newRow("cut at the end") << u"x\\n<jl"_s << u"x[\\n<jl]"_s;
    // The body starts with two backslashes. The first is text and the marker starts at the second,
    // the one directly before the n.
    QTest::newRow("backslash before an escape") << u"\\\\n<br>\\n"_s << u"\\[\\n<br>\\n]"_s;
}

void TestFindText::markers()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(bracketed(body, markerSpans(body)), expected);
}

// The answer is true only when a single marker covers the text from its first character to its
// last, so two complete markers side by side are not one.
void TestFindText::wholeMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");

    QTest::newRow("line break") << u"\\n<br>\\n"_s << true;
    QTest::newRow("colour") << u"\\n<dc=0,0,0>\\n"_s << true;
    QTest::newRow("font") << u"\\n<font=Papyrus14>\\n"_s << true;
    QTest::newRow("text after") << u"\\n<br>\\nx"_s << false;
    QTest::newRow("text before") << u"x\\n<br>\\n"_s << false;
    QTest::newRow("two markers") << u"\\n<br>\\n\\n<br>\\n"_s << false;
    QTest::newRow("unknown keyword") << u"\\n<xy>\\n"_s << false;
    QTest::newRow("upper case") << u"\\n<BR>\\n"_s << false;
    QTest::newRow("lone escape") << u"\\n"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestFindText::wholeMarker()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QCOMPARE(isWholeMarker(text), whole);
}

// The expected text is the searched text with each match in brackets. A row without brackets
// expects no match at all.
void TestFindText::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchedText>("kind");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QString>("expected");

    const SearchedText body = SearchedText::Body;
    const SearchedText title = SearchedText::Title;

    QTest::newRow("any case") << u"Cat cat CAT"_s << body << u"cAt"_s << false << false
                              << u"[Cat] [cat] [CAT]"_s;
    QTest::newRow("match case") << u"Cat cat CAT"_s << body << u"cat"_s << true << false
                                << u"Cat [cat] CAT"_s;
    QTest::newRow("accented letters fold")
        << u"\u00C9t\u00E9 \u00E9t\u00E9"_s << body << u"\u00E9t\u00C9"_s << false << false
        << u"[\u00C9t\u00E9] [\u00E9t\u00E9]"_s;
    // The search goes on from the end of a match, not from the character after its start: matches
    // begin at 0 and 2, and the fifth letter is left over.
    QTest::newRow("not overlapping")
        << u"aaaaa"_s << body << u"aa"_s << false << false << u"[aa][aa]a"_s;
    // An empty query finds nothing, rather than an empty match at each position.
    QTest::newRow("empty query") << u"abc"_s << body << QString() << false << false << u"abc"_s;
    QTest::newRow("parts of words")
        << u"cat concat cats"_s << body << u"cat"_s << false << false << u"[cat] con[cat] [cat]s"_s;
    // Underscore and digits count as parts of a word, so "cat_" and "cat1" fail, while a full stop
    // and parentheses end a word.
    QTest::newRow("whole words") << u"cat concat cats cat_ cat1 cat. (cat)"_s << body << u"cat"_s
                                 << false << true
                                 << u"[cat] concat cats cat_ cat1 [cat]. ([cat])"_s;
    // The candidates at 0 and 3 touch a letter of the other and fail; the search must still go on
    // to the one at 7.
    QTest::newRow("whole words after a failed candidate")
        << u"catcat cat"_s << body << u"cat"_s << false << true << u"catcat [cat]"_s;
    // An edge of the query that is no word character needs no boundary, so the hyphen is found
    // between letters as well.
    QTest::newRow("whole words, the query's own edges")
        << u"a-b a - b"_s << body << u"-"_s << false << true << u"a[-]b a [-] b"_s;
    QTest::newRow("whole words, a blank at the edge")
        << u"acat cat"_s << body << u" cat"_s << false << true << u"acat[ cat]"_s;
    // The character before each "cat" is the n of an escape, a letter, yet the marker's end counts
    // as a boundary. The last one fails because of the s after it.
    QTest::newRow("markers are word boundaries")
        << u"\\n<jl>\\ncat\\n<br>\\ncat\\n<dc=1,2,3>\\ncats"_s << body << u"cat"_s << false << true
        << u"\\n<jl>\\n[cat]\\n<br>\\n[cat]\\n<dc=1,2,3>\\ncats"_s;
    QTest::newRow("a marker inside a word")
        << u"un\\n<br>\\nhappy"_s << body << u"un"_s << false << true << u"[un]\\n<br>\\nhappy"_s;
    // Here the n belongs to plain text, so it joins "next" as a letter and the whole-word search
    // fails.
    QTest::newRow("a lone escape is no boundary")
        << u"word\\nnext"_s << body << u"next"_s << false << true << u"word\\nnext"_s;
    QTest::newRow("never inside a marker")
        << u"\\n<br>\\nbr"_s << body << u"br"_s << false << false << u"\\n<br>\\n[br]"_s;
    // The text is there, but the match would start inside the line break marker, so it does not
    // count.
    QTest::newRow("never begins inside a marker")
        << u"\\n<br>\\ncat"_s << body << u">\\ncat"_s << false << false << u"\\n<br>\\ncat"_s;
    QTest::newRow("never ends inside a marker")
        << u"cat\\n<br>\\n"_s << body << u"cat\\n<"_s << false << false << u"cat\\n<br>\\n"_s;
    QTest::newRow("never across a marker")
        << u"a\\n<br>\\nb"_s << body << u"a\\n<br>\\nb"_s << false << false << u"a\\n<br>\\nb"_s;
    QTest::newRow("the numbers of a colour marker")
        << u"\\n<dc=255,0,0>\\n255"_s << body << u"255"_s << false << false
        << u"\\n<dc=255,0,0>\\n[255]"_s;
    QTest::newRow("font and title markers")
        << u"\\n<font=cat>\\n\\n<title=cat>\\n cat"_s << body << u"cat"_s << false << false
        << u"\\n<font=cat>\\n\\n<title=cat>\\n [cat]"_s;
    QTest::newRow("unclosed title, next paragraph") << u"\\n<title=cat\rcat"_s << body << u"cat"_s
                                                    << false << false << u"\\n<title=cat\r[cat]"_s;
    QTest::newRow("an unknown keyword is text")
        << u"\\n<xy>\\n"_s << body << u"xy"_s << false << false << u"\\n<[xy]>\\n"_s;
    QTest::newRow("an upper-case keyword is text") << u"\\n<BR>\\n\\n<br>\\n"_s << body << u"br"_s
                                                   << false << false << u"\\n<[BR]>\\n\\n<br>\\n"_s;
    // Of the three escapes only the first is found, because the other two open and close the line
    // break marker.
    QTest::newRow("a lone escape is text")
        << u"a\\nb\\n<br>\\n"_s << body << u"\\n"_s << false << false << u"a[\\n]b\\n<br>\\n"_s;
    QTest::newRow("what a colour marker swallows is its own")
        << u"\\n<dc=1,2,3\\n<br>\\n"_s << body << u"<br>"_s << false << false
        << u"\\n<dc=1,2,3\\n[<br>]\\n"_s;

    // The first marker ends in the letter n with a y directly after it. A whole-word test would
    // reject it, so a query that is itself a marker is matched despite that option.
    QTest::newRow("whole marker") << u"x\\n<br>\\ny\\n<br>\\n\\n<p>\\n"_s << body << u"\\n<br>\\n"_s
                                  << true << true << u"x[\\n<br>\\n]y[\\n<br>\\n]\\n<p>\\n"_s;
    // The body contains the query's characters, but their first escape closes the colour marker,
    // so no marker there equals the query.
    QTest::newRow("whole marker, not a swallowed one")
        << u"\\n<dc=1,2,3\\n<br>\\n"_s << body << u"\\n<br>\\n"_s << false << false
        << u"\\n<dc=1,2,3\\n<br>\\n"_s;
    QTest::newRow("whole marker, not the start of a longer one")
        << u"\\n<title=a>\\n \\n<title=ab>\\n"_s << body << u"\\n<title=a>\\n"_s << false << false
        << u"[\\n<title=a>\\n] \\n<title=ab>\\n"_s;
    QTest::newRow("whole colour marker")
        << u"\\n<dc=0,0,0>\\n\\n<dc=0,0,1>\\n"_s << body << u"\\n<dc=0,0,0>\\n"_s << false << false
        << u"[\\n<dc=0,0,0>\\n]\\n<dc=0,0,1>\\n"_s;
    QTest::newRow("whole font marker in any case")
        << u"\\n<font=Papyrus14>\\n"_s << body << u"\\n<font=papyrus14>\\n"_s << false << false
        << u"[\\n<font=Papyrus14>\\n]"_s;
    QTest::newRow("whole font marker, match case")
        << u"\\n<font=Papyrus14>\\n"_s << body << u"\\n<font=papyrus14>\\n"_s << true << false
        << u"\\n<font=Papyrus14>\\n"_s;
    // In upper case the query is ordinary text. It ignores case, but still does not match the real
    // line break marker, which text queries cannot touch.
    QTest::newRow("an upper-case query is no marker")
        << u"\\n<br>\\n\\n<BR>\\n"_s << body << u"\\n<BR>\\n"_s << false << false
        << u"\\n<br>\\n[\\n<BR>\\n]"_s;

    // In a title nothing is a marker, so a match may lie inside, or run across, what would be one
    // in a body.
    QTest::newRow("title: markers are text")
        << u"a\\n<br>\\nb"_s << title << u"br"_s << false << false << u"a\\n<[br]>\\nb"_s;
    QTest::newRow("title: a marker query is text")
        << u"a\\n<br>\\nb"_s << title << u"a\\n<br>\\nb"_s << false << false << u"[a\\n<br>\\nb]"_s;
    QTest::newRow("title: whole words") << u"The Gates, the gate"_s << title << u"gate"_s << false
                                        << true << u"The Gates, the [gate]"_s;
}

void TestFindText::find()
{
    QFETCH(QString, text);
    QFETCH(SearchedText, kind);
    QFETCH(QString, query);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(QString, expected);

    const QList<TextSpan> matches = findMatches(text, kind, {query, matchCase, wholeWords});
    QCOMPARE(bracketed(text, matches), expected);
}

// Each match counts as either replaced or refused. A refused one stays as it was, because its
// replacement would have damaged a marker of the body.
void TestFindText::replaceEvery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchedText>("kind");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qsizetype>("replaced");
    QTest::addColumn<qsizetype>("refused");

    // QTest expects each value in exactly the type of its column. The typed parameters turn the
    // plain int counts of the rows into qsizetype and the literals without a suffix problem into
    // QString.
    const auto row = [](const char *name, const QString &text, SearchedText kind,
                        const QString &query, bool wholeWords, const QString &replacement,
                        const QString &expected, qsizetype replaced, qsizetype refused) {
        QTest::newRow(name) << text << kind << query << wholeWords << replacement << expected
                            << replaced << refused;
    };
    const SearchedText body = SearchedText::Body;
    const SearchedText title = SearchedText::Title;
    const QString blanks(40, u' ');

    row("every match", u"Cat cat"_s, body, u"cat"_s, false, u"dog"_s, u"dog dog"_s, 2, 0);
    row("whole words", u"cat concat"_s, body, u"cat"_s, true, u"dog"_s, u"dog concat"_s, 1, 0);
    row("no match", u"abc"_s, body, u"x"_s, false, u"y"_s, u"abc"_s, 0, 0);
    row("removing", u"a-b-c"_s, body, u"-"_s, false, QString(), u"abc"_s, 2, 0);
    row("markers stay", u"cat\\n<br>\\ncat\\n<font=cat>\\n"_s, body, u"cat"_s, false, u"x"_s,
        u"x\\n<br>\\nx\\n<font=cat>\\n"_s, 2, 0);
    row("text that looks like a marker", u"\\n<br>\\nbr"_s, body, u"br"_s, false, u"p"_s,
        u"\\n<br>\\np"_s, 1, 0);
    row("whole markers", u"a\\n<br>\\nb\\n<br>\\n\\n<p>\\n"_s, body, u"\\n<br>\\n"_s, false,
        u"\\n<p>\\n"_s, u"a\\n<p>\\nb\\n<p>\\n\\n<p>\\n"_s, 2, 0);
    row("whole markers removed", u"a\\n<br>\\nb\\n<br>\\n"_s, body, u"\\n<br>\\n"_s, false, u" "_s,
        u"a b "_s, 2, 0);
    row("a new marker of its own", u"one|two"_s, body, u"|"_s, false, u"\\n<br>\\n"_s,
        u"one\\n<br>\\ntwo"_s, 1, 0);
    // The result would read \n<dc=1\n<br>\n, where the new colour marker takes the opening escape
    // of the line break and destroys it. The match is refused and the text stays the same.
    row("a new marker reaching into one", u"x\\n<br>\\n"_s, body, u"x"_s, false, u"\\n<dc=1"_s,
        u"x\\n<br>\\n"_s, 0, 1);
    // Removing the X joins the backslash to the n and makes \n<jl, five characters long. The fixed
    // extent of eight would take three more from the paragraph marker, so the removal is refused.
    row("an escape joined reaching into a marker", u"\\Xn<jl\\n<p>\\n"_s, body, u"X"_s, false,
        QString(), u"\\Xn<jl\\n<p>\\n"_s, 0, 1);
    // The new title marker has no close of its own, but it ends where the line break marker
    // begins. That marker survives, so the replacement is made.
    row("a new title marker stops at the marker after it", u"x y\\n<br>\\n>\\n"_s, body, u"x"_s,
        false, u"\\n<title="_s, u"\\n<title= y\\n<br>\\n>\\n"_s, 1, 0);
    // The matches are judged one by one. The 40 blanks keep a colour marker begun at the first x
    // from reaching the line break, so that one is replaced; the second x stands directly before
    // it and is refused.
    row("only the matches that keep the markers", u"x"_s + blanks + u"x\\n<br>\\n"_s, body, u"x"_s,
        false, u"\\n<dc=1"_s, u"\\n<dc=1"_s + blanks + u"x\\n<br>\\n"_s, 1, 1);
    row("a whole marker that would reach into the next", u"\\n<dc=1,2,3>\\n\\n<br>\\n"_s, body,
        u"\\n<dc=1,2,3>\\n"_s, false, u"\\n<dc=1"_s, u"\\n<dc=1,2,3>\\n\\n<br>\\n"_s, 0, 1);
    row("title: markers are text", u"a\\n<br>\\nb"_s, title, u"br"_s, false, u"p"_s,
        u"a\\n<p>\\nb"_s, 1, 0);
    // A title has no markers to keep, so the text refused in a body is accepted here for both
    // matches.
    row("title: anything goes", u"x x"_s, title, u"x"_s, false, u"\\n<dc=1"_s,
        u"\\n<dc=1 \\n<dc=1"_s, 2, 0);
}

void TestFindText::replaceEvery()
{
    QFETCH(QString, text);
    QFETCH(SearchedText, kind);
    QFETCH(QString, query);
    QFETCH(bool, wholeWords);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(qsizetype, replaced);
    QFETCH(qsizetype, refused);

    const ReplaceResult result = replaceAll(text, kind, {query, false, wholeWords}, replacement);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.replaced, replaced);
    QCOMPARE(result.refused, refused);
}

// start and length name the one match to replace. Where made is false, no text comes back and the
// expected column stays empty and unused.
void TestFindText::replaceOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the second match") << u"cat cat"_s << u"cat"_s << false << qsizetype(4)
                                      << qsizetype(3) << u"dog"_s << true << u"cat dog"_s;
    // The span {1, 3} covers "at ", which is not a match, though a match overlaps it.
    QTest::newRow("not where a match begins") << u"cat cat"_s << u"cat"_s << false << qsizetype(1)
                                              << qsizetype(3) << u"dog"_s << false << QString();
    QTest::newRow("longer than the match") << u"cat cat"_s << u"cat"_s << false << qsizetype(0)
                                           << qsizetype(4) << u"dog"_s << false << QString();
    QTest::newRow("part of a word") << u"concat"_s << u"cat"_s << true << qsizetype(3)
                                    << qsizetype(3) << u"dog"_s << false << QString();
    // Position 3 is the b of the keyword, so the letters fit the query but lie inside a marker.
    QTest::newRow("inside a marker") << u"\\n<br>\\n"_s << u"br"_s << false << qsizetype(3)
                                     << qsizetype(2) << u"p"_s << false << QString();
    QTest::newRow("a whole marker") << u"a\\n<br>\\n"_s << u"\\n<br>\\n"_s << false << qsizetype(1)
                                    << qsizetype(8) << u"\\n<p>\\n"_s << true << u"a\\n<p>\\n"_s;
    // The span is a proper match, but the replacement would take the escape of the line break. The
    // refusal gives no text, just like a span that is no match.
    QTest::newRow("reaching into a marker") << u"x\\n<br>\\n"_s << u"x"_s << false << qsizetype(0)
                                            << qsizetype(1) << u"\\n<dc=1"_s << false << QString();
}

void TestFindText::replaceOne()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, wholeWords);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    QFETCH(QString, replacement);
    QFETCH(bool, made);
    QFETCH(QString, expected);

    const std::optional<QString> result = replaceMatch(
        text, SearchedText::Body, {query, false, wholeWords}, {start, length}, replacement);
    QCOMPARE(result.has_value(), made);
    // An optional without a value must not be dereferenced, so the text is compared only for rows
    // that expect one.
    if (made)
        QCOMPARE(*result, expected);
}

void TestFindText::replacingKeepsTheMarkers()
{
    // Bodies, queries and replacements made of markers, pieces of markers
    // and letters: whatever is replaced, every marker of the body stands in
    // the result, in order, and no match touches one.
    const QStringList pieces = {u"\\n<br>\\n"_s, u"\\n<p>\\n"_s,
                                u"\\n<jl>\\n"_s, u"\\n<dc=1,2,3>\\n"_s,
                                u"\\n<dc=9"_s,   u"\\n<font=a>\\n"_s,
                                u"\\n<title="_s, u">\\n"_s,
                                u"\\n"_s,        u"\\"_s,
                                u"n"_s,          u"<"_s,
                                u"br"_s,         u"a"_s,
                                u"b"_s,          u" "_s,
                                u"\r"_s,         u"jl"_s};
    // The fixed seed gives the same rounds in each run, so a failure can be repeated and the two
    // checks at the end do not depend on luck. Adding, removing or reordering draws or pieces
    // changes the rounds that follow.
    QRandomGenerator random(20240611);
    const auto pick = [&](int most) {
        QString text;
        // The upper bound of bounded is not included, hence the + 1. The count may be 0, so empty
        // bodies, queries and replacements occur too.
        const int count = random.bounded(most + 1);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        return text;
    };

    // These totals show that the rounds did produce matches of whole markers and refusals; without
    // them the loop could pass with neither ever tried.
    qsizetype markerMatches = 0;
    qsizetype refusals = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString body = pick(12);
        const FindQuery query = {pick(2), random.bounded(2) == 1, random.bounded(2) == 1};
        const QString replacement = pick(2);
        const QList<TextSpan> markers = markerSpans(body);
        const bool wholeMarker = isWholeMarker(query.text);

        const QList<TextSpan> matches = findMatches(body, SearchedText::Body, query);
        for (const TextSpan &match : matches) {
            for (const TextSpan &marker : markers) {
                // Spans include their start but not their end, so neighbours do not overlap: a
                // match {0, 3} and a marker {3, 8} give 3 < 3, which is false. The one overlap
                // allowed is a whole-marker query matching exactly that marker.
                const bool overlaps = match.start < marker.end() && marker.start < match.end();
                QVERIFY2(!overlaps || (wholeMarker && match == marker),
                         qPrintable(u"body \"%1\", query \"%2\""_s.arg(body, query.text)));
            }
        }

        const ReplaceResult result = replaceAll(body, SearchedText::Body, query, replacement);
        QCOMPARE(result.replaced + result.refused, matches.size());
        QStringList kept;
        for (const TextSpan &marker : markers) {
            // A marker that is itself a match may be replaced, so only the others have to be found
            // in the result.
            if (!matches.contains(marker))
                kept.append(body.sliced(marker.start, marker.length));
        }
        if (wholeMarker)
            markerMatches += matches.size();
        refusals += result.refused;
        // The replacement can bring in markers of its own between the old ones, so the old ones
        // are looked for in order and the two lists are not compared for equality.
        QVERIFY2(isSubsequence(kept, markerTexts(result.text)),
                 qPrintable(u"body \"%1\", query \"%2\", replacement \"%3\", result \"%4\""_s.arg(
                     body, query.text, replacement, result.text)));
    }
    // The rounds reach the cases that matter.
    QVERIFY(markerMatches > 0);
    QVERIFY(refusals > 0);
}

// A selection can serve as a query as long as it does not reach over the end of a line or
// paragraph, whether that is a control character or a break marker. Justification and colour
// markers are accepted.
void TestFindText::selectionAsQuery_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("query");

    QTest::newRow("a word") << u"cat"_s << true;
    QTest::newRow("a justification marker") << u"\\n<jl>\\n"_s << true;
    QTest::newRow("words around a colour") << u"a \\n<dc=255,0,0>\\nb"_s << true;
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("a paragraph end") << u"one\rtwo"_s << false;
    QTest::newRow("a line feed") << u"one\ntwo"_s << false;
    QTest::newRow("a line break") << u"one\\n<br>\\ntwo"_s << false;
    QTest::newRow("a paragraph") << u"\\n<p>\\n"_s << false;
    QTest::newRow("a page break") << u"end\\n<pb>\\n"_s << false;
    // The cut marker still counts as a line break, as markers may be cut off by the end of the
    // text.
    QTest::newRow("a line break cut short") << u"one\\n<br"_s << false;
    // In upper case this is plain text and not a break, so the selection is accepted.
    QTest::newRow("a break keyword in other letters") << u"one\\n<BR>\\ntwo"_s << true;
}

void TestFindText::selectionAsQuery()
{
    QFETCH(QString, selected);
    QFETCH(bool, query);
    QCOMPARE(makesFindQuery(selected), query);
}

// The tests need no window system, so this main creates a QCoreApplication only. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestFindText)
#include "test_find_text.moc"
