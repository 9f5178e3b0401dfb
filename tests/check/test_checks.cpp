// The checks of a schema entry: each translation against English, the
// marker scanner's faults and the spelling in every language, where the
// findings stand in the file, the accepted-findings file, and the command line of scrivant-check.

#include "check/AcceptedFindings.h"
#include "check/CheckCommand.h"
#include "check/CheckEntry.h"
#include "check/CheckNames.h"
#include "check/CheckRun.h"
#include "check/CrossEntryChecks.h"
#include "check/SchemaFileCheck.h"
#include "check/SchemaPlaces.h"
#include "markup/MarkerScanner.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"
#include "spelling/Spelling.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The markers as the game reads them, written out here so that a check that
// took a wrong form for one shows up as a failure.
const QString Jl = u"\\n<jl>\\n"_s;
// Each \\n in these literals is a backslash and the letter n, two characters of text and not a
// line end. Jc is therefore 8 characters long, P 7 and Pb 8, and the offsets in the rows below are
// sums of such lengths.
const QString Jc = u"\\n<jc>\\n"_s;
const QString Jr = u"\\n<jr>\\n"_s;
const QString Br = u"\\n<br>\\n"_s;
const QString P = u"\\n<p>\\n"_s;
const QString Pb = u"\\n<pb>\\n"_s;

// Builds a colour marker from whole numbers, written as plain decimal digits. The length varies
// with the digits: Red comes to 16 characters and Reset to 14, which matters when an expected
// offset is counted across one of them.
QString dc(int red, int green, int blue)
{
    return u"\\n<dc=%1,%2,%3>\\n"_s.arg(red).arg(green).arg(blue);
}

const QString Red = dc(255, 0, 0);
const QString Blue = dc(0, 0, 255);
const QString Reset = dc(0, 0, 0);

// A fixed time, so that the text of a written file depends on its document alone and two calls of
// fileText on the same document agree.
QDateTime moment()
{
    return QDateTime(QDate(2005, 9, 1), QTime(14, 5, 9));
}

// "check offset+length severity: message", with "title " before it for a
// finding in a title, as the rows write a finding.
QString describe(const Finding &finding)
{
    // The severity and the message go in by one arg call, and last. The call fills both places at
    // once, so a percent sign followed by a digit inside a message stays text instead of being
    // taken for a place to fill.
    return u"%1%2 %3+%4 %5: %6"_s
        .arg(finding.field == FindingField::Title ? u"title "_s : QString(), finding.check)
        .arg(finding.offset)
        .arg(finding.length)
        .arg(severityName(finding.severity), finding.message);
}

// Picks the findings of one language and keeps them in the order in which the check gave them, so
// a comparison with an expected list tests the order as well as the wording.
QStringList describeAll(const QList<Finding> &findings, Language language)
{
    QStringList described;
    for (const Finding &finding : findings) {
        if (finding.language == language)
            described.append(describe(finding));
    }
    return described;
}

// An entry whose German and Italian are its French, so that a row speaks of
// English and French alone.
SchemaDocument entry(const QString &englishTitle, const QString &englishBody,
                     const QString &frenchTitle, const QString &frenchBody)
{
    SchemaDocument document;
    document.schemaName = u"entry"_s;
    // A font of the window's list. With another name, each row would also carry a font-unlisted
    // finding on the English title.
    document.fontName = u"SmallFont10"_s;
    document.entry(Language::English) = {englishTitle, englishBody};
    document.entry(Language::French) = {frenchTitle, frenchBody};
    document.entry(Language::German) = {frenchTitle, frenchBody};
    document.entry(Language::Italian) = {frenchTitle, frenchBody};
    return document;
}

// The system's dictionaries, whatever the environment says.
const SpellingDictionaries &systemDictionaries()
{
    // Made at the first call and shared by the tests after that. The expected spelling findings
    // need dictionaries for the four languages in these folders: a language whose dictionary is
    // absent is not spelt at all, so its rows would come back empty.
    static const SpellingDictionaries dictionaries(
        DictionarySources{{u"/usr/share/hunspell"_s, u"/usr/share/myspell"_s}, QString()});
    return dictionaries;
}

QString fileText(const SchemaDocument &document)
{
    return schemaFileText(document, moment());
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot with a partner named
// like it plus _data runs once for each row that the partner adds, and QFETCH reads the row's
// columns by name and type. The class has no fields, so no test leaves anything behind in it for
// the next.
class TestChecks : public QObject
{
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
    void scannerFaults_data();
    void scannerFaults();
    void findingsInLanguageOrder();
    void spelling_data();
    void spelling();
    void spellingWithOtherFindings();
    void spellingOff();
    void repeatedWordsInEveryLanguage();
    void fontUnlisted_data();
    void fontUnlisted();
    void acrossEntries_data();
    void acrossEntries();
    void acrossEntriesByTitle();
    void checkNames();

    void places_data();
    void places();
    void lineIndex_data();
    void lineIndex();
    void loadStop_data();
    void loadStop();
    void fileProblems();
    void fileFailures();
    void randomEntries();

    void accepted_data();
    void accepted();
    void acceptedFaults_data();
    void acceptedFaults();

    void problemText_data();
    void problemText();
    void problemJson();

    void commandLine_data();
    void commandLine();
    void failOn_data();
    void failOn();
    void helpDocumentsEveryCheck();
    void schemaFiles();
    void schemaFilesInFolders();
    void manyFiles_data();
    void manyFiles();
    void loadedBytes_data();
    void loadedBytes();
    void systemNames_data();
    void systemNames();
};

// Each row holds the English and the French of one entry, and the findings expected for the
// French. Offsets and lengths count UTF-16 units in the raw title or body, markers included, from
// 0. A row lists everything the French gets, so a text that trips a second check must name that
// finding too.
void TestChecks::translation_data()
{
    QTest::addColumn<QString>("englishTitle");
    QTest::addColumn<QString>("englishBody");
    QTest::addColumn<QString>("frenchTitle");
    QTest::addColumn<QString>("frenchBody");
    QTest::addColumn<QStringList>("expected");

    // The titles for rows that are about the body: both are filled, differ from each other and
    // have no digits or end punctuation, so they add no finding of their own.
    const QString welcome = u"Welcome"_s;
    const QString bienvenue = u"Bienvenue"_s;

    // Clean entries.
    QTest::newRow("clean: the same markers, the lines broken elsewhere")
        << welcome << Jc + Red + u"Welcome"_s + Reset + u" to the castle"_s + Br + u"at last!"_s
        << bienvenue
        << Jc + Red + u"Bienvenue"_s + Reset + u" au"_s + Br + u"château enfin"_s + P + u"!"_s
        << QStringList();
    // The page breaks match in number and order, which is what the comparison looks at; the words
    // between them are free to differ.
    QTest::newRow("clean: page breaks in the same places")
        << welcome << u"One"_s + Pb + u"Two"_s + Pb + u"Three"_s << bienvenue
        << u"Un"_s + Pb + u"Deux"_s + Pb + u"Trois"_s << QStringList();
    QTest::newRow("clean: both empty")
        << QString() << QString() << QString() << QString() << QStringList();
    // With no English text there is nothing to compare with, so a French body standing alone gives
    // no finding.
    QTest::newRow("clean: English empty")
        << QString() << QString() << QString() << u"Bonjour"_s << QStringList();
    // Three identical words are let through, as a name may well be the same in both languages. The
    // row of four identical words further down is reported, so the limit lies between three and
    // four.
    QTest::newRow("clean: the same name in three words")
        << welcome << u"Le Grand Bleu"_s << bienvenue << u"Le Grand Bleu"_s << QStringList();
    // One differing word is enough for the text not to count as untranslated, even though three of
    // its four words are the same.
    QTest::newRow("clean: one word of four differs")
        << welcome << u"one two three four"_s << bienvenue << u"one two three five"_s
        << QStringList();
    // The comparison word for word heeds letter case: 'One' against 'one' already makes the French
    // a text of its own.
    QTest::newRow("clean: letter case differs") << welcome << u"one two three four"_s << bienvenue
                                                << u"One two three four"_s << QStringList();
    // The edges are read through markers. English has its leading blank after the centre marker
    // and French before it, yet both begin with one blank and end with one.
    QTest::newRow("clean: the same edges around other markers")
        << welcome << Jc + u" one "_s << bienvenue << u" "_s + Jc + u"un "_s << QStringList();
    // Doubled blanks are reported only where the English body has none. Here English has two in a
    // row, so the three in the French pass.
    QTest::newRow("clean: doubled blanks where English has some too")
        << welcome << u"one  two"_s << bienvenue << u"un   deux"_s << QStringList();

    // The sequence of justification, colour and page-break markers.
    // Numbers: the runs of digits outside markers, each as often as English
    // has it; other separators and another order are clean.
    QTest::newRow("numbers: one lost")
        << welcome << u"25 coins at 10 o'clock."_s << bienvenue
        << u"25 pi\u00e8ces \u00e0 dix heures."_s
        << QStringList{u"numbers 0+0 warning: French lacks the number 10 that English has."_s};
    // Several lost numbers make one finding, listed with commas and a final 'and'. It is placed at
    // 0+0, since something that is absent has no place of its own in the French.
    QTest::newRow("numbers: several lost")
        << welcome << u"Take 3, 4 and 5."_s << bienvenue << u"Prenez-les."_s
        << QStringList{
               u"numbers 0+0 warning: French lacks the numbers 3, 4 and 5 that English has."_s};
    // Occurrences are counted, not just the presence of a number. English has 2 twice and French
    // once, so one 2 is missing and the message names it once.
    QTest::newRow("numbers: the same number twice, once lost")
        << welcome << u"2 by 2."_s << bienvenue << u"2 par deux."_s
        << QStringList{u"numbers 0+0 warning: French lacks the number 2 that English has."_s};
    // A number is a run of digits, so separators split it. English gives 1, 000, 3 and 5; French
    // gives 3, 5, 1 and 000. The same runs appear equally often, so neither the separators nor the
    // order make a difference.
    QTest::newRow("clean: numbers with other separators, in another order")
        << welcome << u"1,000 coins, 3.5 each."_s << bienvenue
        << u"3,5 chacune, 1 000 pi\u00e8ces."_s << QStringList();
    // The 255 inside the colour marker does not make up for the 255 missing from the text. The
    // extra marker is a finding too, covering its 16 characters, and stands before the one for the
    // number.
    QTest::newRow("numbers: the figures of a marker are no number")
        << welcome << u"255 coins"_s << bienvenue << Red + u"pi\u00e8ces"_s
        << QStringList{u"marker-sequence 0+16 error: French has a colour marker (255,0,0) before "
                       u"'pi\u00e8ces' that English has not."_s,
                       u"numbers 0+0 warning: French lacks the number 255 that English has."_s};
    QTest::newRow("clean: the same colour, no numbers")
        << welcome << Red + u"Red"_s + Reset + u" light"_s << bienvenue
        << Red + u"Lumi\u00e8re"_s + Reset + u" rouge"_s << QStringList();
    // The title is compared by the same rules as the body, apart from it: the bodies here have no
    // numbers, and the finding belongs to the title field.
    QTest::newRow("numbers: in the title")
        << u"Chapter 2"_s << u"Go."_s << u"Chapitre"_s << u"Allez."_s
        << QStringList{u"title numbers 0+0 warning: French "
                       u"title lacks the number 2 that "
                       u"English has."_s};

    // The punctuation at the end.
    QTest::newRow("end: a question mark for a full stop")
        << welcome << u"Go on."_s << bienvenue << u"Continuez ?"_s
        << QStringList{u"end-punctuation 10+1 warning: French ends in a question mark where "
                       u"English ends in a full stop."_s};
    // Where the French has no end mark, the finding is an empty range after the last character:
    // 'Continuez' has 9 letters, hence 9+0.
    QTest::newRow("end: none for an exclamation mark")
        << welcome << u"Go on!"_s << bienvenue << u"Continuez"_s
        << QStringList{u"end-punctuation 9+0 warning: French ends in no punctuation where "
                       u"English ends in an exclamation mark."_s};
    // Three dots are one mark, not a full stop preceded by two others. They begin after the 7
    // characters of 'Eh bien' and are selected together, hence 7+3.
    QTest::newRow("end: an ellipsis for a full stop")
        << welcome << u"Well."_s << bienvenue << u"Eh bien..."_s
        << QStringList{u"end-punctuation 7+3 warning: French ends in an ellipsis where English "
                       u"ends in a full stop."_s};
    // The finding covers the colon alone. The blank that French puts before it, at offset 8, is
    // not part of the range.
    QTest::newRow("end: a colon for a semicolon")
        << welcome << u"Wait;"_s << bienvenue << u"Attendez :"_s
        << QStringList{u"end-punctuation 9+1 warning: French ends in a colon where English ends "
                       u"in a semicolon."_s};
    QTest::newRow("end: in the title")
        << u"Ready?"_s << u"Go."_s << u"Pr\u00eat."_s << u"Allez."_s
        << QStringList{u"title end-punctuation 4+1 warning: French title ends in a full stop "
                       u"where English title ends in a question mark."_s};
    // The blank before the question mark hides neither the mark from this check nor counts as a
    // blank at the edge of the text. The three rows after this one hold the same for the other
    // marks.
    QTest::newRow("clean: the French blank before ?")
        << welcome << u"Ready?"_s << bienvenue << u"Pr\u00eat ?"_s << QStringList();
    QTest::newRow("clean: the French blank before !")
        << welcome << u"Go!"_s << bienvenue << u"Allez !"_s << QStringList();
    QTest::newRow("clean: the French blank before :")
        << welcome << u"Note:"_s << bienvenue << u"Remarque :"_s << QStringList();
    QTest::newRow("clean: the French blank before ;")
        << welcome << u"Wait;"_s << bienvenue << u"Attendez ;"_s << QStringList();
    // U+00A0 before the mark is passed over just as a plain blank is.
    QTest::newRow("clean: a no-break blank before ?")
        << welcome << u"Ready?"_s << bienvenue << u"Pr\u00eat\u00a0?"_s << QStringList();
    // Three dots and the single character U+2026 are the same ellipsis to the check, in either
    // direction, as this row and the next show.
    QTest::newRow("clean: ... for \u2026")
        << welcome << u"Well\u2026"_s << bienvenue << u"Eh bien..."_s << QStringList();
    QTest::newRow("clean: \u2026 for ...")
        << welcome << u"Well..."_s << bienvenue << u"Eh bien\u2026"_s << QStringList();
    // The last character of both texts is a closing bracket, and the full stop stands before it.
    // The French also has a blank between a full stop and its closing quotation mark, which is
    // left alone.
    QTest::newRow("clean: closing quotes and brackets passed over")
        << welcome << u"He said \"go.\" (See the map.)"_s << bienvenue
        << u"Il a dit \u00ab va. \u00bb (Voir la carte.)"_s << QStringList();
    // The last visible character is the full stop, although a line break and a colour marker
    // follow it. The same markers stand at both ends, so the marker and edge checks have nothing
    // to report either.
    QTest::newRow("clean: markers and new lines at the end passed over")
        << welcome << u"The end."_s + Br + Reset << bienvenue << u"La fin."_s + Br + Reset
        << QStringList();

    // A word twice in a row, across blanks and markers, in any letter case.
    QTest::newRow("repeated: a word twice")
        << welcome << u"Open the gate."_s << bienvenue << u"Ouvrez la la porte."_s
        << QStringList{u"repeated-word 10+2 warning: French has 'la' twice in a row."_s};
    // The second of the two words is the one reported, as it is written. 'Ouvrez la' takes 9
    // characters and the line break 8, so 'LA' is at 17. Upper case and the marker between them do
    // not part the pair.
    QTest::newRow("repeated: across a line break, in capitals")
        << welcome << u"Open the gate."_s << bienvenue << u"Ouvrez la"_s + Br + u"LA porte."_s
        << QStringList{u"repeated-word 17+2 warning: French has 'LA' twice in a row."_s};
    // Titles are searched as well. In the body 'Ouvrez-la.' has the word once, so the single
    // finding is the title's, at 3 after 'La '.
    QTest::newRow("repeated: in the title")
        << u"The Gate"_s << u"Open it."_s << u"La la porte"_s << u"Ouvrez-la."_s
        << QStringList{u"title repeated-word 3+2 warning: French title has 'la' twice in a row."_s};
    // Punctuation between two equal words ends the row, so 'No, no' is allowed. The repeated 10 is
    // made of digits and does not count as a word; it stands twice in both languages, so the
    // numbers agree too.
    QTest::newRow("clean: a comma between, a number twice")
        << welcome << u"No, no: 10 10."_s << bienvenue << u"Non, non : 10 10."_s << QStringList();

    // For a marker that is missing, the finding selects the French text where it should stand.
    // After the 8 characters of the centre marker, which matches, that is 'Bienvenue', 9 letters
    // up to the next marker.
    QTest::newRow("a colour marker missing")
        << welcome << Jc + Red + u"Welcome"_s + Reset + u" home"_s << bienvenue
        << Jc + u"Bienvenue"_s + Reset + u" chez vous"_s
        << QStringList{u"marker-sequence 8+9 error: French has no colour marker where English "
                       u"has (255,0,0) before 'Welcome'."_s};
    // The selected range is the whole stretch from the last matching marker to the end, not one
    // word: 'Un deux' is 7 characters, hence 8+7.
    QTest::newRow("a page break missing at the end")
        << welcome << Jc + u"One"_s + Pb + u"Two"_s << bienvenue << Jc + u"Un deux"_s
        << QStringList{u"marker-sequence 8+7 error: French has no page-break marker where "
                       u"English has one before 'Two'."_s};
    // The page break that English expects does follow in the French, so the right-justify marker
    // is taken for an extra one and not for a replaced page break. It is at 8 + 5 = 13. The word
    // quoted is the next one in the text, found beyond the page break.
    QTest::newRow("a marker that English has not")
        << welcome << Jc + u"Go"_s + Pb + u"on"_s << bienvenue
        << Jc + u"Allez"_s + Jr + Pb + u"donc"_s
        << QStringList{u"marker-sequence 13+8 error: French has a right-justify marker before "
                       u"'donc' that English has not."_s};
    // No word follows the extra marker, so the message says 'at the end' where it would otherwise
    // quote a word.
    QTest::newRow("a marker that English has not, at the end")
        << welcome << Jc + u"Go"_s << bienvenue << Jc + u"Allez"_s + Pb
        << QStringList{u"marker-sequence 13+8 error: French has a page-break marker at the end "
                       u"that English has not."_s};
    // A colour marker in the same place with other components is one finding that names both
    // colours, rather than a missing marker and an extra one.
    QTest::newRow("a colour of other values")
        << welcome << Red + u"Welcome"_s << bienvenue << Blue + u"Bienvenue"_s
        << QStringList{u"marker-sequence 0+16 error: French has a colour marker (0,0,255) "
                       u"before 'Bienvenue' where English has (255,0,0) before 'Welcome'."_s};
    // Colours are compared by the values that the game reads. The component 300 is read as 255,
    // which equals the English red, so the sequences match and what remains is the scanner's own
    // fault, on the three digits after the 6 characters before them.
    QTest::newRow("colour values however the components are spelt")
        << welcome << dc(255, 0, 0) + u"Welcome"_s << bienvenue << u"\\n<dc=300,0,0>\\nBienvenue"_s
        << QStringList{u"colour-component 6+3 error: The colour marker's red component \"300\" "
                       u"is not a whole number from 0 to 255 in plain digits: the game reads it "
                       u"as 255."_s};
    // A marker of another kind in the same place counts as a replacement: one finding that names
    // both kinds and selects the French marker.
    QTest::newRow("another kind of marker")
        << welcome << Jc + u"Hello"_s << bienvenue << Jr + u"Bonjour"_s
        << QStringList{u"marker-sequence 0+8 error: French has a right-justify marker before "
                       u"'Bonjour' where English has a centre marker before 'Hello'."_s};
    // Both places differ, but the comparison stops at the first, so the second marker brings no
    // finding of its own.
    QTest::newRow("two markers swapped")
        << welcome << Jl + u"one"_s + Jr + u"two"_s << bienvenue << Jr + u"un"_s + Jl + u"deux"_s
        << QStringList{u"marker-sequence 0+8 error: French has a right-justify marker before "
                       u"'un' where English has a left-justify marker before 'one'."_s};
    // French lacks three markers and gets one finding, for the first of them. With no marker in
    // the French, the range is the whole body, 5 characters.
    QTest::newRow("only the first difference")
        << welcome << Jc + u"a"_s + Pb + u"b"_s + Jr + u"c"_s << bienvenue << u"a b c"_s
        << QStringList{u"marker-sequence 0+5 error: French has no centre marker where English "
                       u"has one before 'a'."_s};
    // One line break against two paragraphs is left alone, since a translation may break its lines
    // elsewhere. The words are the same in both, but three are too few to count as untranslated.
    QTest::newRow("line breaks and paragraphs are not compared")
        << welcome << u"a"_s + Br + u"b c"_s << bienvenue << u"a b"_s + P + P + u"c"_s
        << QStringList();

    // Empty and untranslated texts.
    QTest::newRow("an empty translation")
        << welcome << u"Hello world"_s << bienvenue << QString()
        << QStringList{u"empty-translation 0+0 error: French has no text where English has 2 "
                       u"words."_s};
    // Markers and blanks do not make a text. The finding covers the whole body, 8 + 2 + 8 = 18
    // characters, and stands alone: the blanks and the line break at the end are not reported
    // besides.
    QTest::newRow("a translation of markers and blanks alone")
        << welcome << Jc + u"Hello"_s << bienvenue << Jc + u"  "_s + Br
        << QStringList{u"empty-translation 0+18 error: French has no text where English has 1 "
                       u"word."_s};
    // Four equal words are enough to report. The finding selects the whole body of 18 characters,
    // as the fault lies in no single place.
    QTest::newRow("untranslated: four words")
        << welcome << u"one two three four"_s << bienvenue << u"one two three four"_s
        << QStringList{u"untranslated 0+18 warning: French is the English text word for word."_s};
    // The words are compared without what stands between them, so a paragraph where English has a
    // blank does not make the text another. The length counts the marker: 3 + 7 + 14 = 24.
    QTest::newRow("untranslated: other line breaks and markers")
        << welcome << u"one two"_s + Br + u"three four"_s << bienvenue
        << u"one"_s + P + u"two three four"_s
        << QStringList{u"untranslated 0+24 warning: French is the English text word for word."_s};

    // Blanks and breaks at the edges.
    QTest::newRow("a leading blank")
        << welcome << u"one two"_s << bienvenue << u" un deux"_s
        << QStringList{u"edge-blanks 0+1 warning: French begins with a blank where English "
                       u"begins with nothing."_s};
    // The amounts are compared, not just whether there is a blank: one against two is reported,
    // and the range covers the one that the French has.
    QTest::newRow("fewer leading blanks")
        << welcome << u"  one"_s << bienvenue << u" un"_s
        << QStringList{u"edge-blanks 0+1 warning: French begins with a blank where English "
                       u"begins with 2 blanks."_s};
    // Where the French has nothing at the edge, the finding is an empty range at the first
    // character of the text, behind the centre marker: offset 8, length 0.
    QTest::newRow("no leading blanks, after a marker")
        << welcome << Jc + u" one"_s << bienvenue << Jc + u"un"_s
        << QStringList{u"edge-blanks 8+0 warning: French begins with nothing where English "
                       u"begins with a blank."_s};
    // A new line in the text and a line-break marker are different things at an edge. CR LF counts
    // as one new line, though it takes 2 characters of the range.
    QTest::newRow("a new line where English has a line break")
        << welcome << u"one"_s + Br << bienvenue << u"un\r\n"_s
        << QStringList{u"edge-blanks 2+2 warning: French ends with a new line where English "
                       u"ends with a line break."_s};
    // A mixed edge is one finding over its whole extent, 1 + 8 + 8 = 17 characters, and the
    // message counts each kind in it.
    QTest::newRow("a trailing blank and two line breaks")
        << welcome << u"one"_s << bienvenue << u"un "_s + Br + Br
        << QStringList{u"edge-blanks 2+17 warning: French ends with a blank and 2 line breaks "
                       u"where English ends with nothing."_s};
    // The two edges are checked apart and give a finding each. The second begins after 7
    // characters of marker and 2 of text, at 9.
    QTest::newRow("a paragraph at both edges")
        << welcome << u"one"_s << bienvenue << P + u"un"_s + P
        << QStringList{u"edge-blanks 0+7 warning: French begins with a paragraph where English "
                       u"begins with nothing."_s,
                       u"edge-blanks 9+7 warning: French ends with a paragraph where English ends "
                       u"with nothing."_s};
    // A colour marker behind the blank does not hide it: the blank is still the end of the visible
    // text. The range leaves the marker out, hence 2+1.
    QTest::newRow("a trailing blank before a colour marker")
        << welcome << u"one"_s + Reset << bienvenue << u"un "_s + Reset
        << QStringList{u"edge-blanks 2+1 warning: French ends with a blank where English ends "
                       u"with nothing."_s};

    // Doubled blanks.
    QTest::newRow("doubled blanks")
        << welcome << u"one two three"_s << bienvenue << u"un  deux   trois"_s
        << QStringList{u"doubled-blanks 2+2 warning: French has 2 blanks in a row after 'un'; "
                       u"English has no doubled blanks."_s,
                       u"doubled-blanks 8+3 warning: French has 3 blanks in a row after 'deux'; "
                       u"English has no doubled blanks."_s};
    // A tab counts as a blank, so a tab and a blank together are two in a row.
    QTest::newRow("a tab and a blank")
        << welcome << u"one two"_s << bienvenue << u"un\t deux"_s
        << QStringList{u"doubled-blanks 2+2 warning: French has 2 blanks in a row after 'un'; "
                       u"English has no doubled blanks."_s};
    // Blanks at an edge belong to the edge check, so the two at the end give one finding and are
    // not reported a second time as doubled.
    QTest::newRow("doubled blanks at an edge are the edge's")
        << welcome << u"one two"_s << bienvenue << u"un deux  "_s
        << QStringList{u"edge-blanks 7+2 warning: French ends with 2 blanks where English ends "
                       u"with nothing."_s};

    // Titles.
    QTest::newRow("an empty title")
        << welcome << u"Hello"_s << QString() << u"Bonjour"_s
        << QStringList{u"title empty-title 0+0 error: French has no title where English has "
                       u"'Welcome'."_s};
    // A title of blanks counts as no title. The range covers what is there, 0+2, where a title
    // with nothing in it gives 0+0.
    QTest::newRow("a title of blanks")
        << welcome << u"Hello"_s << u"  "_s << u"Bonjour"_s
        << QStringList{u"title empty-title 0+2 error: French has no title where English has "
                       u"'Welcome'."_s};
    // The French title is missing, but so is the English one, so none was due.
    QTest::newRow("no title in English")
        << QString() << u"Hello"_s << QString() << u"Bonjour"_s << QStringList();
    // A word quoted in a message is cut after 40 characters and ended with an ellipsis, which
    // keeps the message short whatever the text holds.
    QTest::newRow("a long word quoted short")
        << welcome << Jc + u"Antidisestablishmentarianismically-speaking-long"_s << bienvenue
        << u"Ah"_s
        << QStringList{u"marker-sequence 0+2 error: French has no centre marker where English "
                       u"has one before 'Antidisestablishmentarianismically-speak\u2026'."_s};
    // The title check goes one way: a French title where English has none is no finding.
    QTest::newRow("a title that English has not")
        << QString() << u"Hello"_s << bienvenue << u"Bonjour"_s << QStringList();
    // Fixes the order within a language: the title's findings, then the body's by offset. The
    // blank is at 0, 'un' at 1 and 2, and the doubled blanks begin at 3.
    QTest::newRow("the title first, then the body in order")
        << welcome << u"one two three"_s << QString() << u" un  deux trois"_s
        << QStringList{u"title empty-title 0+0 error: French has no title where English has "
                       u"'Welcome'."_s,
                       u"edge-blanks 0+1 warning: French begins with a blank where English "
                       u"begins with nothing."_s,
                       u"doubled-blanks 3+2 warning: French has 2 blanks in a row after 'un'; "
                       u"English has no doubled blanks."_s};
}

void TestChecks::translation()
{
    QFETCH(QString, englishTitle);
    QFETCH(QString, englishBody);
    QFETCH(QString, frenchTitle);
    QFETCH(QString, frenchBody);
    QFETCH(QStringList, expected);

    const SchemaDocument document = entry(englishTitle, englishBody, frenchTitle, frenchBody);
    // Without dictionaries, so that the made-up words of the rows bring no spelling findings.
    const QList<Finding> findings = checkEntry(document);
    QCOMPARE(describeAll(findings, Language::French), expected);
    // English is the source, and every translation is checked alike.
    QCOMPARE(describeAll(findings, Language::English), QStringList());
    // entry gave German and Italian the French text, so their findings may differ from the French
    // ones in the name of the language alone. Putting 'French' in its place lets one expected list
    // serve the three translations.
    for (const Language other : {Language::German, Language::Italian}) {
        const QString name = languageInfo(other).name.toString();
        QStringList same;
        for (const QString &finding : describeAll(findings, other))
            same.append(QString(finding).replace(name, u"French"_s));
        QCOMPARE(same, expected);
    }
}

// Crosses eight faulty bodies with the four languages, 32 rows, so that a fault is looked for in
// English as well as in the translations.
void TestChecks::scannerFaults_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("body");

    // The first seven bodies are built around one marker form each; the last puts several in one
    // body, which also tests that their findings keep the scanner's order.
    const QList<std::pair<const char *, QString>> bodies = {
        {"no marker", u"a \\n<jx>\\n b"_s},
        {"capitals", u"a \\n<JL>\\n b"_s},
        {"colour component", u"a \\n<dc=300,0,0>\\n b"_s},
        {"colour component of blanks", u"a \\n<dc= 12,0,0>\\n b"_s},
        {"unclosed colour", u"a \\n<dc=1,2,3 b"_s},
        {"swallowing marker", u"a \\n<jl>x b"_s},
        {"font marker", u"a \\n<font=Papyrus14>\\n b"_s},
        {"several faults", u"\\n<JC>\\na \\n<jx>\\n\\n<dc=9,9,999>\\nb"_s},
    };
    for (const LanguageInfo &info : Languages) {
        for (const auto &[name, body] : bodies) {
            QTest::addRow("%s, %s", qPrintable(info.name.toString()), name)
                << indexOf(info.language) << body;
        }
    }
}

// Every fault that the scanner finds in a body is a finding of that body's
// language, as the scanner gives it.
void TestChecks::scannerFaults()
{
    QFETCH(int, language);
    QFETCH(QString, body);

    // The starting text must give no findings by itself: the titles are empty in each language,
    // and two equal words are too few to count as untranslated. What is found later then comes
    // from the one body replaced below.
    SchemaDocument document = entry(QString(), u"a b"_s, QString(), u"a b"_s);
    document.entries[std::size_t(language)].body = body;

    const QList<MarkerFault> faults = bodyFaults(body);
    // The expected list is taken from the scanner itself, so a body in which it finds nothing
    // would compare two empty lists and prove nothing.
    QVERIFY(!faults.isEmpty());
    QStringList expected;
    for (const MarkerFault &fault : faults) {
        expected.append(
            describe({languageAt(language), FindingField::Body, fault.position, fault.length,
                      fault.severity, fault.check.toString(), fault.message}));
    }
    const QList<Finding> findings = checkEntry(document);
    for (const LanguageInfo &info : Languages) {
        QStringList scanned;
        // Replacing one body also upsets its comparison with English, for instance by a colour
        // marker that the others lack, and with English replaced each translation is affected.
        // Those two checks are left out here. Their names can be tested with startsWith because
        // describe begins a body finding with the name of its check.
        for (const QString &finding : describeAll(findings, info.language)) {
            if (!finding.startsWith(CrossChecks::MarkerSequence) &&
                !finding.startsWith(CrossChecks::EdgeBlanks))
                scanned.append(finding);
        }
        // The language with the replaced body must have exactly the scanner's faults, and the
        // other three none, so a fault is not passed on to a neighbour.
        QCOMPARE(scanned, indexOf(info.language) == language ? expected : QStringList());
    }
}

void TestChecks::findingsInLanguageOrder()
{
    // The document gets no font name, which brings the font-unlisted finding. Each language is
    // then given faults of its own, so the order of the languages shows in the result: no title
    // and text for French, the English body again for German, and blanks at both edges for
    // Italian.
    SchemaDocument document;
    document.entry(Language::English) = {u"Title"_s, u"one two three four \\n<jx>\\n"_s};
    document.entry(Language::French) = {QString(), QString()};
    document.entry(Language::German) = {QString(), u"one two three four \\n<jx>\\n"_s};
    document.entry(Language::Italian) = {u"Titolo"_s, u"  uno  "_s};

    QStringList order;
    for (const Finding &finding : checkEntry(document)) {
        order.append(languageInfo(finding.language).name.toString() + u' ' +
                     (finding.field == FindingField::Title ? u"title "_s : QString()) +
                     finding.check);
    }
    // The font is the whole entry's: its finding comes first.
    QCOMPARE(order, (QStringList{
                        u"English title font-unlisted"_s,
                        u"English unknown-marker"_s,
                        u"French title empty-title"_s,
                        u"French empty-translation"_s,
                        u"German title empty-title"_s,
                        u"German untranslated"_s,
                        u"German unknown-marker"_s,
                        u"Italian edge-blanks"_s,
                        u"Italian edge-blanks"_s,
                    }));
}

void TestChecks::spelling_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    // Writes the expected line for a misspelt word as describe would. The length is that of the
    // word, so a row needs just the offset and the word.
    const auto finding = [](Language language, bool title, qsizetype offset, const QString &word) {
        return u"%1spelling %2+%3 warning: \"%4\" is not in the %5 dictionary."_s
            .arg(title ? u"title "_s : QString())
            .arg(offset)
            .arg(word.size())
            .arg(word, languageInfo(language).name.toString());
    };
    // 'You will ' is 9 characters, so the word is at 9. The 25 is not looked up. The other
    // languages lack that number, which is a finding too, but the test keeps the spelling lines
    // alone.
    QTest::newRow("English, a misspelt word")
        << indexOf(Language::English) << u"The Gate"_s << u"You will recieve 25 coins"_s
        << QStringList{finding(Language::English, false, 9, u"recieve"_s)};
    // A word misspelt twice is reported at both places, 0 and 13, and the title comes before the
    // body.
    QTest::newRow("English, the title first, the body in order")
        << indexOf(Language::English) << u"The Gaet"_s << u"teh gate and teh wall"_s
        << QStringList{finding(Language::English, true, 4, u"Gaet"_s),
                       finding(Language::English, false, 0, u"teh"_s),
                       finding(Language::English, false, 13, u"teh"_s)};
    // The letters inside markers are not spelt, nor is a word mixed with digits such as '10pm',
    // and 'won't' is looked up whole with its apostrophe.
    QTest::newRow("English, markers and components are not words")
        << indexOf(Language::English) << u"Welcome"_s
        << Jc + u"Beware"_s + Red + u"the dog"_s + Reset + Br + u"at 10pm, won't"_s
        << QStringList();
    // The n that ends a marker touches the word after it. The word must still be read as 'teh' and
    // not 'nteh', beginning at 4 + 8 = 12.
    QTest::newRow("English, a word glued to a marker")
        << indexOf(Language::English) << QString() << u"Open"_s + Br + u"teh"_s + P + u"gate"_s
        << QStringList{finding(Language::English, false, 12, u"teh"_s)};
    // Accented letters count as one position each, and 'l'honnête' is accepted with its elided
    // article. Together they put 'marchnad' at 34.
    QTest::newRow("French") << indexOf(Language::French) << u"La portte"_s
                            << u"Bienvenue au château de l'honnête marchnad"_s
                            << QStringList{finding(Language::French, true, 3, u"portte"_s),
                                           finding(Language::French, false, 34, u"marchnad"_s)};
    // The colour marker directly after 'Hnud' ends the word, and 'Straße' behind it is found with
    // its ß.
    QTest::newRow("German") << indexOf(Language::German) << u"Das Tor"_s
                            << u"Vorsicht vor dem Hnud"_s + Red + u"Straße"_s
                            << QStringList{finding(Language::German, false, 17, u"Hnud"_s)};
    QTest::newRow("Italian") << indexOf(Language::Italian) << u"La porta"_s
                             << u"Benvenuto nel catsello"_s
                             << QStringList{finding(Language::Italian, false, 14, u"catsello"_s)};
    // 'castle' is good English, but the Italian text is held against the Italian dictionary alone.
    QTest::newRow("a word of another language")
        << indexOf(Language::Italian) << QString() << u"Benvenuto nel castle"_s
        << QStringList{finding(Language::Italian, false, 14, u"castle"_s)};
}

// Each language is checked with its own dictionary, its title first.
void TestChecks::spelling()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QStringList, expected);

    // The four entries here are spelt right, so that the spelling findings come from the one
    // language the row replaces.
    SchemaDocument document;
    document.entry(Language::English) = {u"The Gate"_s, u"Open the gate"_s};
    document.entry(Language::French) = {u"La porte"_s, u"Ouvrez la porte"_s};
    document.entry(Language::German) = {u"Das Tor"_s, u"Öffne das Tor"_s};
    document.entry(Language::Italian) = {u"La porta"_s, u"Apri la porta"_s};
    document.entries[std::size_t(language)] = {title, body};

    const QList<Finding> findings = checkEntry(document, &systemDictionaries());
    QStringList spelt;
    for (const LanguageInfo &info : Languages) {
        for (const QString &line : describeAll(findings, info.language)) {
            // The replaced texts also differ from the others in numbers, markers or end marks,
            // which may give other findings. The spelling lines are picked out, from all four
            // languages, so a finding in a wrong language would show as well.
            if (line.contains(SpellingChecks::Spelling))
                spelt.append(line);
        }
    }
    QCOMPARE(spelt, expected);
}

// Spelling findings stand among the others in order of offset, and in the
// file where the word is.
void TestChecks::spellingWithOtherFindings()
{
    SchemaDocument document = entry(u"Welcome"_s, u"Welcome to the castle"_s, QString(),
                                    u"Bienvenue  au chatueau \\n<jx>\\n"_s);
    // German and Italian would otherwise have the faulty French text. With proper translations of
    // their own, the whole expected list is French.
    document.entry(Language::German) = {u"Willkommen"_s, u"Willkommen in der Burg"_s};
    document.entry(Language::Italian) = {u"Benvenuto"_s, u"Benvenuto nel castello"_s};

    QStringList checks;
    for (const Finding &finding : checkEntry(document, &systemDictionaries())) {
        checks.append(languageInfo(finding.language).name.toString() + u' ' +
                      (finding.field == FindingField::Title ? u"title "_s : QString()) +
                      finding.check + u' ' + QString::number(finding.offset));
    }
    QCOMPARE(checks, (QStringList{
                         u"French title empty-title 0"_s,
                         u"French doubled-blanks 9"_s,
                         u"French spelling 14"_s,
                         u"French unknown-marker 23"_s,
                     }));

    // In the file: the French body's line, the column of the word.
    const QString text = fileText(document);
    // Goes the other way round: the document is written as a file, and the check reads that text,
    // so the place found is one in the file and not in the body.
    const QList<Problem> problems = checkSchemaText(text, u"gate.sch"_s, &systemDictionaries());
    const auto misspelt = std::find_if(problems.begin(), problems.end(), [](const Problem &p) {
        return p.check == SpellingChecks::Spelling;
    });
    QVERIFY(misspelt != problems.end());
    const QStringList lines = text.split(u"\r\n"_s);
    // Lines and columns count from 1, while the list and mid count from 0, hence the two
    // subtractions. Splitting at CR LF gives one piece per section, as none of the bodies here has
    // a line end in it.
    const QString &line = lines.at(misspelt->position.line - 1);
    QVERIFY(line.startsWith(u"lang_french "_s));
    QCOMPARE(line.mid(misspelt->position.column - 1, 8), u"chatueau"_s);
}

// Without dictionaries, or with one missing, spelling is not checked, and the
// other checks find what they did.
void TestChecks::spellingOff()
{
    // The misspelt words stand in the English. The titles missing from the translations make
    // findings that have nothing to do with spelling, so there is something to compare in the runs
    // with and without dictionaries.
    SchemaDocument document;
    document.fontName = u"SmallFont10"_s;
    document.entry(Language::English) = {u"The Gaet"_s, u"You will recieve it"_s};
    document.entry(Language::French) = {QString(), u"Vous le recevrez"_s};
    document.entry(Language::German) = {QString(), u"Sie erhalten es"_s};
    document.entry(Language::Italian) = {QString(), u"Lo riceverai"_s};
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // A source whose one folder is empty, so that the lookup takes place and finds no dictionary,
    // which is another case than passing no dictionaries at all.
    const SpellingDictionaries missing(DictionarySources{{empty.path()}, QString()});

    const QList<Finding> without = checkEntry(document);
    QVERIFY(!without.isEmpty()); // the translations' empty-title, at least
    for (const Finding &finding : without)
        QVERIFY(finding.check != SpellingChecks::Spelling);
    // The findings must be equal in full, not merely free of spelling: a missing dictionary may
    // neither add a finding nor drop one.
    QCOMPARE(checkEntry(document, &missing), without);
    // A language without a dictionary still gets an object from dictionary, which says through
    // isAvailable that it cannot be used.
    QVERIFY(!missing.dictionary(Language::English)->isAvailable());

    QList<Finding> with = checkEntry(document, &systemDictionaries());
    QCOMPARE(describeAll(with, Language::English),
             (QStringList{u"title spelling 4+4 warning: \"Gaet\" is not in the English "
                          u"dictionary."_s,
                          u"spelling 9+7 warning: \"recieve\" is not in the English "
                          u"dictionary."_s}));
    // With the spelling findings taken out, the rest must equal the first run, in the same order.
    with.removeIf([](const Finding &f) { return f.check == SpellingChecks::Spelling; });
    QCOMPARE(with, without);
}

void TestChecks::repeatedWordsInEveryLanguage()
{
    // This check looks at one text by itself, so English is examined too, unlike in the checks
    // that compare with it. The second word of each pair is the one reported: 'the' at 4 and 'it'
    // at 8.
    SchemaDocument document =
        entry(u"The the gate"_s, u"Open it it."_s, u"La porte"_s, u"Ouvrez-la."_s);
    document.entry(Language::German) = {u"Das Tor"_s, u"\u00d6ffne es es."_s};
    const QList<Finding> findings = checkEntry(document);
    QCOMPARE(
        describeAll(findings, Language::English),
        (QStringList{u"title repeated-word 4+3 warning: English title has 'the' twice in a row."_s,
                     u"repeated-word 8+2 warning: English has 'it' twice in a row."_s}));
    QCOMPARE(describeAll(findings, Language::German),
             QStringList{u"repeated-word 9+2 warning: German has 'es' twice in a row."_s});
}

void TestChecks::fontUnlisted_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QStringList>("expected");
    // Whether the entry has any text; a blank one (a fresh window) is left alone.
    QTest::addColumn<bool>("written");
    // The end of the message, the fonts in the order of the window's list. A font added to that
    // list changes the text of each row that expects a finding.
    const QString fonts = u" (Papyrus14, Papyrus20, SmallFont10, MediumFont14, MediumFont16)."_s;
    for (const QString &listed :
         {u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s, u"MediumFont14"_s, u"MediumFont16"_s})
        QTest::newRow(qPrintable(listed)) << listed << QStringList() << true;
    // The window's load takes a font of the list in any letter case for it.
    QTest::newRow("in other letter case") << u"smallFONT10"_s << QStringList() << true;
    // 'Font' is a name like any other here: it is not in the list, so it is reported once the
    // entry has text.
    QTest::newRow("left at Font")
        << u"Font"_s
        << QStringList{u"title font-unlisted 0+0 warning: The font 'Font' is not one of the "
                       u"window's fonts"_s +
                       fonts}
        << true;
    QTest::newRow("another font")
        << u"Arial"_s
        << QStringList{u"title font-unlisted 0+0 warning: The font 'Arial' is not one of the "
                       u"window's fonts"_s +
                       fonts}
        << true;
    // The name is compared without trimming, and the message quotes it with its blank, so that the
    // difference can be seen.
    QTest::newRow("a listed font with a blank")
        << u"Papyrus14 "_s
        << QStringList{u"title font-unlisted 0+0 warning: The font 'Papyrus14 ' is not one of "
                       u"the window's fonts"_s +
                       fonts}
        << true;
    // An empty name has a message of its own, with no name to quote.
    QTest::newRow("none") << QString()
                          << QStringList{u"title font-unlisted 0+0 warning: No font is named"_s +
                                         fonts}
                          << true;
    QTest::newRow("left at Font, nothing written") << u"Font"_s << QStringList() << false;
    QTest::newRow("none, nothing written") << QString() << QStringList() << false;
}

void TestChecks::fontUnlisted()
{
    QFETCH(QString, font);
    QFETCH(QStringList, expected);
    QFETCH(bool, written);
    // The document without text is a fresh one, with no title or body in any language, which is
    // the case that the font check leaves alone.
    SchemaDocument document = written
                                  ? entry(u"Welcome"_s, u"Hello."_s, u"Bienvenue"_s, u"Bonjour."_s)
                                  : SchemaDocument();
    // Replaces the listed font that entry sets, so the name of the row is what is checked.
    document.fontName = font;
    // The font belongs to the whole entry, but a finding must have a language and a field. It is
    // carried by the English title at 0+0, so that is where it is looked for.
    QCOMPARE(describeAll(checkEntry(document), Language::English), expected);
}

void TestChecks::acrossEntries_data()
{
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("french");
    // "file: finding", as describe writes it, of every entry's French.
    QTest::addColumn<QStringList>("expected");

    const QString press = u"Press any key to continue."_s;
    // The finding stands on the later entry and names the first one of its group. It is placed at
    // 0+0, as it concerns the body as a whole.
    const auto differs = [](const QString &file, const QString &first) {
        return file +
               u": inconsistent-translation 0+0 warning: French body differs from the "
               u"French of the same English body in "_s +
               first + u'.';
    };
    // The first translation in the group is the one the others are held against. The third entry
    // agrees with it, so only b.sch is reported, though c.sch differs from b.sch.
    QTest::newRow("the same body in three entries, the second translated otherwise")
        << QStringList{press, press, press}
        << QStringList{u"Appuyez sur une touche."_s, u"Tapez une touche."_s,
                       u"Appuyez sur une touche."_s}
        << QStringList{differs(u"b.sch"_s, u"a.sch"_s)};
    // Both later entries are compared with a.sch and not with each other, so c.sch names a.sch as
    // well.
    QTest::newRow("the same body in three entries, each translated otherwise")
        << QStringList{press, press, press}
        << QStringList{u"Appuyez."_s, u"Tapez."_s, u"Pressez."_s}
        << QStringList{differs(u"b.sch"_s, u"a.sch"_s), differs(u"c.sch"_s, u"a.sch"_s)};
    // A blank translation neither sets the group's wording nor is reported. The first that has
    // text, in b.sch, becomes the one to compare with, and d.sch differs from it.
    QTest::newRow("an empty translation in the group counts for nothing")
        << QStringList{press, press, press, press}
        << QStringList{u" "_s, u"Appuyez."_s, QString(), u"Tapez."_s}
        << QStringList{differs(u"d.sch"_s, u"b.sch"_s)};
    // Edges are trimmed on both sides of the comparison: the English bodies still form one group,
    // and their translations still agree. Tabs and line ends are trimmed like blanks.
    QTest::newRow("blanks at the edges do not count")
        << QStringList{press, u"  "_s + press, press + u"\t "_s}
        << QStringList{u"Appuyez."_s, u"Appuyez. "_s, u"\r\nAppuyez."_s} << QStringList();
    QTest::newRow("another English is another group")
        << QStringList{press, u"Press any key."_s} << QStringList{u"Appuyez."_s, u"Tapez."_s}
        << QStringList();
    QTest::newRow("the letter case of the translation counts")
        << QStringList{press, press} << QStringList{u"Appuyez."_s, u"appuyez."_s}
        << QStringList{differs(u"b.sch"_s, u"a.sch"_s)};
    // Entries whose English is empty or blank have no text in common to be grouped by, so their
    // translations may differ freely.
    QTest::newRow("entries without English do not group")
        << QStringList{QString(), u" "_s} << QStringList{u"Appuyez."_s, u"Tapez."_s}
        << QStringList();
}

void TestChecks::acrossEntries()
{
    QFETCH(QStringList, english);
    QFETCH(QStringList, french);
    QFETCH(QStringList, expected);

    QList<SchemaDocument> documents;
    // The number makes each title differ from the others. Equal English titles would form a group
    // as well and add findings about titles.
    for (qsizetype i = 0; i < english.size(); ++i)
        documents.append(entry(u"Title "_s + QString::number(i), english[i],
                               u"Titre "_s + QString::number(i), french[i]));
    QList<CrossEntry> entries;
    // An entry points at its document in the list, so the list is filled before this loop and left
    // unchanged afterwards; adding to it could move the documents. The paths run a.sch, b.sch and
    // so on, in the order of the row.
    for (qsizetype i = 0; i < documents.size(); ++i)
        entries.append({QString(QChar(char16_t(u'a' + i))) + u".sch"_s, &documents[i]});
    const QList<QList<Finding>> findings = checkAcrossEntries(entries);
    // There is a list of findings for each entry, in the same order, empty where it has none, so
    // the same index serves entries and findings.
    QCOMPARE(findings.size(), entries.size());
    QStringList described;
    for (qsizetype i = 0; i < findings.size(); ++i) {
        for (const QString &finding : describeAll(findings[i], Language::French))
            described.append(entries[i].path + u": "_s + finding);
        // German and Italian are French here: the same findings in each.
        QCOMPARE(describeAll(findings[i], Language::German).size(),
                 describeAll(findings[i], Language::French).size());
        // English is what the entries are grouped by, so the findings are about translations.
        QCOMPARE(describeAll(findings[i], Language::English), QStringList());
    }
    QCOMPARE(described, expected);

    // Added one after the other, the entries find the same.
    CrossEntryIndex index;
    // add gives the findings of the new entry against those added before it. The entries must go
    // in the same order as above, since the first of a group is the one that later ones are
    // compared with.
    for (qsizetype i = 0; i < entries.size(); ++i)
        QCOMPARE(index.add(entries[i].path, crossEntryKeys(documents[i])), findings[i]);
}

void TestChecks::acrossEntriesByTitle()
{
    // The same English title, its French otherwise; untitled entries apart.
    const SchemaDocument first = entry(u"Pause"_s, u"One."_s, u"Pause"_s, u"Un."_s);
    // The leading blank does not keep this title out of the group of 'Pause'. The bodies differ in
    // the two entries, so the title is what they share.
    const SchemaDocument second = entry(u" Pause"_s, u"Two."_s, u"Interruption"_s, u"Deux."_s);
    const SchemaDocument untitled = entry(QString(), u"Three."_s, u"Sans titre"_s, u"Trois."_s);
    const SchemaDocument untitledToo = entry(QString(), u"Four."_s, u"Autre"_s, u"Quatre."_s);
    const QList<QList<Finding>> findings =
        checkAcrossEntries({{u"x/first.sch"_s, &first},
                            {u"x/second.sch"_s, &second},
                            {u"y/untitled.sch"_s, &untitled},
                            {u"y/untitled-too.sch"_s, &untitledToo}});
    QCOMPARE(findings.size(), 4);
    QCOMPARE(findings[0], QList<Finding>());
    // Italian has the French text here, and the finding names Italian in both places. The file is
    // named by its full path as given, folder included.
    QCOMPARE(describeAll(findings[1], Language::Italian),
             QStringList{u"title inconsistent-translation 0+0 warning: Italian title differs from "
                         u"the Italian of the same English title in x/first.sch."_s});
    QCOMPARE(findings[2], QList<Finding>());
    QCOMPARE(findings[3], QList<Finding>());
}

void TestChecks::checkNames()
{
    // Every name once; every fault of the scanner and every finding named.
    QStringList names;
    for (const CheckInfo &check : allChecks()) {
        // Names must be unique because findCheck, the ignored checks and the accepted-findings
        // file refer to a check by name alone.
        QVERIFY2(!names.contains(check.name.toString()), qPrintable(check.name.toString()));
        names.append(check.name.toString());
        // Compares addresses and not contents: findCheck must return the very element of the list,
        // so that both ways of reaching a check lead to one object.
        QCOMPARE(findCheck(check.name), &check);
        QVERIFY(!check.summary.isEmpty());
    }
    // The names that the checks use in their findings. One added there without an entry in the
    // list of checks could not be looked up, and each must be found here.
    for (QStringView name : {MarkerChecks::UnknownMarker,
                             MarkerChecks::MarkerCase,
                             MarkerChecks::SwallowingMarker,
                             MarkerChecks::ColourComponent,
                             MarkerChecks::UnclosedColour,
                             MarkerChecks::FileMarkerInBody,
                             CrossChecks::MarkerSequence,
                             CrossChecks::EmptyTranslation,
                             CrossChecks::Untranslated,
                             CrossChecks::EdgeBlanks,
                             CrossChecks::DoubledBlanks,
                             CrossChecks::EmptyTitle,
                             FileChecks::ReadError,
                             FileChecks::LoadError,
                             FileChecks::AcceptedFile,
                             SpellingChecks::Spelling,
                             CrossChecks::Numbers,
                             CrossChecks::EndPunctuation,
                             EntryChecks::RepeatedWord,
                             EntryChecks::FontUnlisted,
                             EntryChecks::InconsistentTranslation,
                             RunChecks::NoFiles,
                             RunChecks::StaleAccepted})
        QVERIFY2(findCheck(name), qPrintable(name.toString()));
    // An unknown name gives null, so a caller must test the result before using it.
    QCOMPARE(findCheck(u"no-such-check"), nullptr);
    // These say that a file, the accepted-findings file or the run itself has failed. Accepting
    // one would hide that nothing was checked, so they are marked as not acceptable.
    for (QStringView name : {FileChecks::ReadError, FileChecks::LoadError, FileChecks::AcceptedFile,
                             RunChecks::NoFiles})
        QVERIFY(!findCheck(name)->acceptable);
    QVERIFY(findCheck(CrossChecks::Untranslated)->acceptable);
}

void TestChecks::places_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("bodies");

    const QStringList noTitles = {QString(), QString(), QString(), QString()};
    QTest::newRow("all empty") << noTitles
                               << QStringList{QString(), QString(), QString(), QString()};
    QTest::newRow("titles and bodies")
        << QStringList{u"Welcome"_s, u"Bienvenue"_s, u"Willkommen"_s, u"Benvenuto"_s}
        << QStringList{u"Hello"_s + Br + u"World"_s, u"Bonjour"_s, u"Hallo"_s, u"Ciao"_s};
    // The bodies hold CR LF, which the file's own lines also end with, so the loader must not take
    // a line inside a body for the start of a section.
    QTest::newRow("bodies over several lines")
        << QStringList{u"One"_s, QString(), u"Drei"_s, u"Quattro"_s}
        << QStringList{u"first\r\nsecond\r\nthird"_s, u"\r\n"_s, u"a\r\n\r\nb"_s, u"uno\r\ndue"_s};
    // Texts with the characters that the file format itself uses: quotes, closing marks, and the
    // same backslash, n and quote that end a section. Their lengths and places must still come out
    // exactly.
    QTest::newRow("quotes, closing marks and escapes")
        << QStringList{u"A \"title\""_s, u"x"_s, QString(), u"y"_s}
        << QStringList{u"say \"hi\" > \\n"_s, u"\\n\""_s, u"> \\n<jc>\\n"_s, u"\\n\"\\n"_s};
    QTest::newRow("lone line ends")
        << noTitles << QStringList{u"a\nb"_s, u"c\rd"_s, u"\n"_s, u"\r"_s};
}

// Written by the file writer and loaded back, every title and body stands
// where the load says, in the file's own text; and so do they in the same
// file with its lines ended by LF alone.
void TestChecks::places()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, bodies);

    SchemaDocument document;
    document.schemaName = u"places"_s;
    document.fontName = u"SmallFont10"_s;
    for (const LanguageInfo &info : Languages) {
        const qsizetype i = indexOf(info.language);
        document.entry(info.language) = {titles[i], bodies[i]};
    }
    const QString crLfText = fileText(document);
    QString lfText = crLfText;
    lfText.replace(u"\r\n"_s, u"\n"_s);
    // Changing CR LF to LF can leave a CR LF behind where a lone CR stood just before one: CR CR
    // LF becomes CR LF. Such a text does not have LF line ends throughout, so the second round
    // would test something else and is skipped.
    const bool lineFeedsOnly = !lfText.contains(u"\r\n"_s) && lfText != crLfText;
    for (const QString &text : {crLfText, lfText}) {
        if (text == lfText && !lineFeedsOnly)
            continue;
        const LoadResult result = loadSchemaText(text, {});
        QVERIFY(result.loaded());
        // The line ends are recognised from the file as a whole: lone LF or CR characters inside a
        // body do not change the answer for a file written with CR LF.
        QCOMPARE(result.lineEnds, text == crLfText ? LineEnds::CrLf : LineEnds::LineFeed);
        const QString lineEnd = text == crLfText ? u"\r\n"_s : u"\n"_s;

        const QList<SectionPlace> &places = result.places;
        QCOMPARE(places.size(), qsizetype(LanguageCount));
        for (const LanguageInfo &info : Languages) {
            // The places stand in the order of Language, one for each section, whether or not it
            // has a title or text.
            const SectionPlace &place = places[indexOf(info.language)];
            LanguageEntry written = document.entry(info.language);
            // The file holds the body with its own line ends.
            written.body.replace(u"\r\n"_s, lineEnd);
            // A section starts at its key, directly after a line end, and its end is the place of
            // the line end that closes it, which is not part of the section.
            QVERIFY(text.sliced(place.start).startsWith(info.sectionKey));
            QVERIFY(text.sliced(0, place.start).endsWith(lineEnd));
            QVERIFY(text.sliced(place.end).startsWith(lineEnd));
            // Both places are optional values. In a file that has loaded, each section has them,
            // even with an empty title.
            QVERIFY(place.body && place.title);
            QCOMPARE(text.sliced(*place.body, written.body.size()), written.body);
            // The body is followed by what ends its section.
            const QString trailer = info.language == Language::Italian ? u"\""_s : u"\\n\""_s;
            // The Italian section, the last one, closes with a quote alone; the others have a
            // backslash and n before it. Testing what follows shows that the body ends where it
            // should, and not just that it starts right.
            QCOMPARE(text.sliced(*place.body + written.body.size(), trailer.size()), trailer);
            // A title that is not there has no place in the file, so the body's start stands in
            // for it. That is where a missing title is reported, as the French line in
            // fileProblems shows.
            if (written.title.isEmpty())
                QCOMPARE(*place.title, *place.body);
            else
                QCOMPARE(text.sliced(*place.title, written.title.size()), written.title);
        }
    }
}

void TestChecks::lineIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<qsizetype>("line");
    QTest::addColumn<qsizetype>("column");

    QTest::newRow("empty") << QString() << qsizetype(0) << qsizetype(1) << qsizetype(1);
    QTest::newRow("first character") << u"abc"_s << qsizetype(0) << qsizetype(1) << qsizetype(1);
    QTest::newRow("third character") << u"abc"_s << qsizetype(2) << qsizetype(1) << qsizetype(3);
    QTest::newRow("the CR of CR LF") << u"a\r\nb"_s << qsizetype(1) << qsizetype(1) << qsizetype(2);
    QTest::newRow("the LF of CR LF") << u"a\r\nb"_s << qsizetype(2) << qsizetype(1) << qsizetype(3);
    QTest::newRow("after CR LF") << u"a\r\nb"_s << qsizetype(3) << qsizetype(2) << qsizetype(1);
    // An LF without CR ends a line as well, so files with either kind of line end are counted
    // alike.
    QTest::newRow("after a lone LF") << u"a\nbc"_s << qsizetype(3) << qsizetype(2) << qsizetype(2);
    QTest::newRow("a lone CR ends no line")
        << u"a\rb"_s << qsizetype(2) << qsizetype(1) << qsizetype(3);
    QTest::newRow("third line") << u"a\r\n\r\nxyz"_s << qsizetype(6) << qsizetype(3)
                                << qsizetype(2);
    // After the last line end begins one more line, empty. A file that stops too early is reported
    // there.
    QTest::newRow("the end, after a line end")
        << u"ab\r\n"_s << qsizetype(4) << qsizetype(2) << qsizetype(1);
    // An offset beyond the text is taken as its end: 'ab' has 2 characters, so 9 gives column 3,
    // just after the last one.
    QTest::newRow("past the end") << u"ab"_s << qsizetype(9) << qsizetype(1) << qsizetype(3);
}

void TestChecks::lineIndex()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, offset);
    QFETCH(qsizetype, line);
    QFETCH(qsizetype, column);

    // position turns an offset counted from 0 into a line and a column counted from 1.
    QCOMPARE(LineIndex(text).position(offset), (FilePosition{line, column}));
}

void TestChecks::loadStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("line");
    QTest::addColumn<int>("language"); // -1 for none

    SchemaDocument document;
    document.fontName = u"SmallFont10"_s;
    document.entry(Language::English).body = u"one\r\ntwo"_s;
    const QStringList lines = fileText(document).split(u"\r\n"_s);
    // The file's lines, each ended by CR LF: the header is lines 0 to 2, the
    // English section lines 3 and 4, then one line per language.
    const auto joined = [](const QStringList &parts) {
        QString text;
        for (const QString &part : parts)
            text += part + u"\r\n"_s;
        return text;
    };
    // Drops the empty piece that the split leaves after the last line end; joined puts a line end
    // after each line again.
    const QStringList all = lines.first(8);

    // With the header incomplete, the load stops at the very start, whatever the lines there hold.
    QTest::newRow("fewer than three lines")
        << u"VERSION 2.0\r\nTextEntry\r\n"_s << qsizetype(1) << -1;
    QTest::newRow("a line before the first section")
        << joined(all.first(3) + QStringList{u"stray"_s} + all.sliced(3)) << qsizetype(4) << -1;
    QTest::newRow("a fifth section") << joined(all + QStringList{all[5]}) << qsizetype(9) << -1;
    QTest::newRow("a French section cut short")
        << joined(all.first(5) + QStringList{all[5].chopped(2)} + all.sliced(6)) << qsizetype(6)
        << indexOf(Language::French);
    // Seven lines remain, so the load stops at the end of the text, which is the start of an
    // eighth line, and names the language it was looking for.
    QTest::newRow("the Italian section missing")
        << joined(all.first(7)) << qsizetype(8) << indexOf(Language::Italian);
}

void TestChecks::loadStop()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, line);
    QFETCH(int, language);

    const LoadResult result = loadSchemaText(text, {});
    QVERIFY(result.failed);
    QCOMPARE(LineIndex(text).position(result.stopOffset), (FilePosition{line, 1}));

    // The command reports it there, with the loader's reason.
    const QList<Problem> problems = checkSchemaText(text, u"stop.sch"_s);
    // A file that does not load gives this one problem and no others, since there is no entry to
    // check.
    QCOMPARE(problems.size(), 1);
    const Problem &problem = problems.constFirst();
    QCOMPARE(problem.check, FileChecks::LoadError.toString());
    QCOMPARE(problem.position, (FilePosition{line, 1}));
    QCOMPARE(problem.message, result.reason);
    QVERIFY(!problem.message.isEmpty());
    QCOMPARE(problem.severity, FaultSeverity::Error);
    QCOMPARE(problem.language.has_value(), language >= 0);
    if (language >= 0)
        QCOMPARE(*problem.language, languageAt(language));
    // The offset, the length and the field describe a place inside a title or body. Without a
    // loaded entry there is none, and the line and column alone say where the load stopped.
    QVERIFY(!problem.offset && !problem.length && !problem.field);
}

// Findings placed in a file whose English body runs over two lines: the
// lines of the file and the columns within them, counted by hand.
void TestChecks::fileProblems()
{
    // Written by hand, not by the file writer, so that the columns are tested against a text that
    // does not depend on it. In the Italian section the title has a backslash and n before it
    // inside its marker, and the file loads all the same.
    const QString text =
        u"VERSION 2.0\r\nTextEntry\r\nplaces\r\n"
        // Line 4: the body begins at column 73, after the key (13 characters),
        // the stamp (21), the font marker (22) and the title marker (16).
        u"lang_english 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n\\n<title=Gate>\\nFirst\r\n"
        // Line 5: the unknown marker at column 8.
        u"second \\n<jx>\\n end\\n\"\r\n"
        // Line 6: no title, a leading blank at column 56, doubled blanks at 59.
        u"lang_french 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n un  deux\\n\"\r\n"
        u"lang_german 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n\\n<title=Tor>\\nErste\r\n"
        u"zweite ende\\n\"\r\n"
        u"lang_italian 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n\\n<title=\\nPorta>\\nuno "
        u"due\"\r\n"_s;

    QStringList placed;
    for (const Problem &problem : checkSchemaText(text, u"places.sch"_s)) {
        QCOMPARE(problem.path, u"places.sch"_s);
        placed.append(u"%1:%2 %3 %4%5"_s.arg(problem.position.line)
                          .arg(problem.position.column)
                          .arg(languageInfo(*problem.language).name,
                               problem.field == FindingField::Title ? u"title "_s : QString(),
                               problem.check));
    }
    // The missing title and the leading blank are both at column 56, since an absent title is
    // placed at the body's start; the title comes first. 'un' takes columns 57 and 58, so the
    // doubled blanks begin at 59.
    QCOMPARE(placed, (QStringList{
                         u"5:8 English unknown-marker"_s,
                         u"6:56 French title empty-title"_s,
                         u"6:56 French edge-blanks"_s,
                         u"6:59 French doubled-blanks"_s,
                     }));
}

void TestChecks::fileFailures()
{
    const QString missing = QStringLiteral(SCRIVANT_TEST_DATA) + u"/check/no-such-file.sch"_s;
    // The first argument is the file to read, the second the name to report it under. The
    // problem's path is the second, while its message gives the full path of the file.
    const QList<Problem> unread = checkSchemaFile(missing, u"no-such-file.sch"_s);
    QCOMPARE(unread.size(), 1);
    QCOMPARE(unread.constFirst().check, FileChecks::ReadError.toString());
    QCOMPARE(unread.constFirst().path, u"no-such-file.sch"_s);
    QCOMPARE(unread.constFirst().position, (FilePosition{1, 1}));
    QVERIFY(!unread.constFirst().language);
    QVERIFY(unread.constFirst().message.contains(QDir::toNativeSeparators(missing)));

    // A folder given as if it were a file is a read error as well, not an empty result that would
    // pass for a file without problems.
    const QList<Problem> folder =
        checkSchemaFile(QStringLiteral(SCRIVANT_TEST_DATA) + u"/check"_s, u"check"_s);
    QCOMPARE(folder.size(), 1);
    QCOMPARE(folder.constFirst().check, FileChecks::ReadError.toString());

    // A clean fixture, read from its file, has nothing.
    const QString clean = QStringLiteral(SCRIVANT_TEST_DATA) + u"/check/clean/clean.sch"_s;
    QCOMPARE(checkSchemaFile(clean, clean), QList<Problem>());
}

// Entries made of random markers, faults, words, blanks and line ends: every
// finding lies within its body or title, and placed in the saved file it
// stands on the same characters there.
void TestChecks::randomEntries()
{
    const QStringList pieces = {u"word"_s,
                                u"mot"_s,
                                u"\u00e9t\u00e9"_s,
                                u" "_s,
                                u"  "_s,
                                u"\t"_s,
                                u"\r\n"_s,
                                u"\n"_s,
                                u"\r"_s,
                                Jl,
                                Jc,
                                Jr,
                                Br,
                                P,
                                Pb,
                                Red,
                                Blue,
                                Reset,
                                u"\\n<JL>\\n"_s,
                                u"\\n<jx>\\n"_s,
                                u"\\n<dc=300,0,0>\\n"_s,
                                u"\\n<dc=1,2"_s,
                                u"\\n<font=x>\\n"_s,
                                u"\\n<title=y>\\n"_s,
                                u"\\n"_s,
                                u">"_s,
                                u"\""_s,
                                u"\\n<jl"_s};
    const QStringList titles = {QString(), u"Title"_s, u" "_s, u"T\u00eete"_s};
    // The fixed seed makes the same entries on each run, so a failure can be repeated.
    QRandomGenerator random(1252);
    const auto text = [&](qsizetype count) {
        QString result;
        for (qsizetype i = 0; i < count; ++i)
            result += pieces[random.bounded(int(pieces.size()))];
        return result;
    };

    int checked = 0;
    // Counts entries that were really checked, so the number tested stays 400 however many are
    // skipped below.
    while (checked < 400) {
        SchemaDocument document;
        document.schemaName = u"random"_s;
        document.fontName = u"SmallFont10"_s;
        const QString english = text(random.bounded(12));
        for (const LanguageInfo &info : Languages) {
            // Translations often start from the English text.
            QString body = random.bounded(3) == 0 ? english : text(random.bounded(12));
            document.entry(info.language) = {titles[random.bounded(int(titles.size()))], body};
        }
        // Random pieces can join into a text that a file cannot hold as it is. Such an entry would
        // not come back from its file unchanged, so it is left out and another is drawn.
        if (findUnstorable(document))
            continue;
        ++checked;

        for (const Finding &finding : checkEntry(document)) {
            const LanguageEntry &entry = document.entry(finding.language);
            const QString &within = finding.field == FindingField::Title ? entry.title : entry.body;
            QVERIFY(finding.offset >= 0 && finding.length >= 0);
            // A finding may end at the end of the text and may be empty there, as one for missing
            // end punctuation is, so the sum may equal the size.
            QVERIFY2(finding.offset + finding.length <= within.size(),
                     qPrintable(describe(finding) + u" in "_s + within));
            QVERIFY(findCheck(finding.check));
            QVERIFY(!finding.message.isEmpty());
        }

        const QString file = fileText(document);
        // Counted here independently of LineIndex but by the same rule: a line begins after an LF,
        // and a lone CR begins none.
        const QList<qsizetype> lineStarts = [&] {
            QList<qsizetype> starts{0};
            for (qsizetype i = 0; i < file.size(); ++i) {
                if (file[i] == u'\n')
                    starts.append(i + 1);
            }
            return starts;
        }();
        for (const Problem &problem : checkSchemaText(file, u"random.sch"_s)) {
            // A problem without these would be one of the whole file, which means that a file just
            // written from the entry failed to load.
            QVERIFY2(problem.language && problem.offset && problem.length,
                     qPrintable(::problemText(problem)));
            const LanguageEntry &entry = document.entry(*problem.language);
            const QString &within = problem.field == FindingField::Title ? entry.title : entry.body;
            // Turns the line and column, both counted from 1, back into an offset in the file.
            const qsizetype at =
                lineStarts[problem.position.line - 1] + problem.position.column - 1;
            // The strongest test of a place: the characters in the file must be the ones that the
            // finding selects in the title or body. An offset wrong by one would show here.
            QCOMPARE(file.sliced(at, *problem.length),
                     within.sliced(*problem.offset, *problem.length));
            // The place is the character's own, not one after a line end.
            QVERIFY(problem.position.column >= 1);
            // A line's number, counted from 1, is also the index of the next line's start, so this
            // asks that the place lies on the line it names. The last line has no next one; the
            // size plus one stands in and lets a place at the very end pass.
            QVERIFY(at < lineStarts.value(problem.position.line, file.size() + 1));
        }
    }
}

void TestChecks::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("language"); // -1 for a finding of the whole file
    QTest::addColumn<bool>("accepts");

    // Mixes what a list may hold: a comment, an empty line, LF and CR LF line ends, blanks around
    // the fields, a star for the file and a language in lower case.
    const QString list = u"# a comment\n"
                         u"\n"
                         u"gate.sch:untranslated:French\r\n"
                         u"  gate.sch : empty-title  \n"
                         u"*:doubled-blanks\n"
                         u"hall.sch:edge-blanks:italian\n"_s;
    const int french = indexOf(Language::French);
    const int german = indexOf(Language::German);
    const int italian = indexOf(Language::Italian);
    QTest::newRow("one language") << list << u"gate.sch"_s << u"untranslated"_s << french << true;
    QTest::newRow("another language")
        << list << u"gate.sch"_s << u"untranslated"_s << german << false;
    QTest::newRow("another file") << list << u"hall.sch"_s << u"untranslated"_s << french << false;
    // The line names no language and so covers the four of them. Its blanks around the file and
    // the check are trimmed.
    QTest::newRow("every language") << list << u"gate.sch"_s << u"empty-title"_s << italian << true;
    QTest::newRow("every file") << list << u"any.sch"_s << u"doubled-blanks"_s << german << true;
    QTest::newRow("a language in lower case")
        << list << u"hall.sch"_s << u"edge-blanks"_s << italian << true;
    QTest::newRow("another check") << list << u"gate.sch"_s << u"edge-blanks"_s << french << false;
    // The list speaks of files in its own folder, so a name in it does not match the same name
    // under a subfolder.
    QTest::newRow("a file name is no path")
        << list << u"sub/gate.sch"_s << u"empty-title"_s << french << false;
    // A finding of the whole file has no language. A line that names none accepts it, while one
    // that names French, as in the next row, does not.
    QTest::newRow("a finding of the whole file, every language")
        << list << u"gate.sch"_s << u"empty-title"_s << -1 << true;
    QTest::newRow("a finding of the whole file, one language")
        << list << u"gate.sch"_s << u"untranslated"_s << -1 << false;
    QTest::newRow("nothing accepted")
        << QString() << u"gate.sch"_s << u"untranslated"_s << french << false;
}

void TestChecks::accepted()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QString, check);
    QFETCH(int, language);
    QFETCH(bool, accepts);

    const AcceptedFindings findings = parseAcceptedFindings(text);
    // A fault would mean that a line of the list was not understood, and then a refusal would
    // prove nothing about how the list is applied.
    QCOMPARE(findings.faults.size(), 0);
    // A row writes -1 where the finding has no language, as its column must be a plain number;
    // accepts takes an empty optional for it.
    const std::optional<Language> of =
        language >= 0 ? std::optional(languageAt(language)) : std::nullopt;
    QCOMPARE(findings.accepts(file, check, of), accepts);
}

void TestChecks::acceptedFaults_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("no check") << u"gate.sch"_s
                              << u"Expected FILE:CHECK or FILE:CHECK:LANGUAGE, not \"gate.sch\"."_s;
    // A fourth field spoils the line as a whole; the first three are not used without it.
    QTest::newRow("too many fields") << u"gate.sch:untranslated:French:more"_s
                                     << u"Expected FILE:CHECK or FILE:CHECK:LANGUAGE, not "
                                        u"\"gate.sch:untranslated:French:more\"."_s;
    QTest::newRow("an unknown check")
        << u"gate.sch:untranslatd"_s << u"There is no check named \"untranslatd\"."_s;
    QTest::newRow("an unknown language")
        << u"gate.sch:untranslated:Klingon"_s << u"There is no language named \"Klingon\"."_s;
    // The name is a known one, but the check is not acceptable, so the message is another than for
    // an unknown name.
    QTest::newRow("a check that cannot be accepted")
        << u"gate.sch:read-error"_s << u"The check \"read-error\" cannot be accepted."_s;
    // A list accepts for its own folder, so a path into another one is refused with a message
    // instead of never matching.
    QTest::newRow("a path") << u"sub/gate.sch:untranslated"_s
                            << u"\"sub/gate.sch\" is not the name of a file in this folder."_s;
    QTest::newRow("no file") << u":untranslated"_s
                             << u"\"\" is not the name of a file in this folder."_s;
}

void TestChecks::acceptedFaults()
{
    QFETCH(QString, line);
    QFETCH(QString, message);

    // The row's line is placed third, between two good ones, so that the reported line number and
    // the lines on both sides of it can be tested.
    const AcceptedFindings findings = parseAcceptedFindings(u"# first\ngate.sch:untranslated\n"_s +
                                                            line + u"\n*:edge-blanks\n"_s);
    QCOMPARE(findings.faults.size(), 1);
    QCOMPARE(findings.faults.constFirst().line, qsizetype(3));
    QCOMPARE(findings.faults.constFirst().message, message);
    // The lines around it still accept what they name.
    QCOMPARE(findings.accepted.size(), 2);
    QVERIFY(findings.accepts(u"x.sch", u"edge-blanks", Language::German));
}

void TestChecks::problemText_data()
{
    QTest::addColumn<int>("language"); // -1 for none
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("expected");

    QTest::newRow("error of a language")
        << indexOf(Language::French) << false
        << u"dir/a.sch:5:56: error: [French] French is wrong. [marker-sequence]"_s;
    // The language in brackets comes from the problem's language and not from the message, which
    // says French in each row.
    QTest::newRow("warning of a language")
        << indexOf(Language::Italian) << true
        << u"dir/a.sch:5:56: warning: [Italian] French is wrong. [marker-sequence]"_s;
    // Without a language the brackets are left out altogether, and the message follows the
    // severity directly.
    QTest::newRow("error of the whole file")
        << -1 << false << u"dir/a.sch:5:56: error: French is wrong. [marker-sequence]"_s;
}

void TestChecks::problemText()
{
    QFETCH(int, language);
    QFETCH(bool, warning);
    QFETCH(QString, expected);

    Problem problem;
    problem.path = u"dir/a.sch"_s;
    if (language >= 0)
        problem.language = languageAt(language);
    problem.position = {5, 56};
    problem.severity = warning ? FaultSeverity::Warning : FaultSeverity::Error;
    problem.check = u"marker-sequence"_s;
    problem.message = u"French is wrong."_s;
    // The leading colons are needed: inside the class, problemText names this test slot, which
    // hides the function of the same name.
    QCOMPARE(::problemText(problem), expected);
}

void TestChecks::problemJson()
{
    // The path and the message hold quotes, a backslash and a letter beyond ASCII, the characters
    // that JSON must escape or encode to give back unchanged.
    Problem problem{u"dir/\"a\".sch"_s,
                    Language::German,
                    FindingField::Title,
                    {7, 3},
                    qsizetype(4),
                    qsizetype(2),
                    FaultSeverity::Warning,
                    u"doubled-blanks"_s,
                    u"A \"quoted\" word, \\n and \u00e4."_s};
    const QString line = ::problemJson(problem);
    // One problem is one line, so a reader can split the output at line ends before parsing it.
    QVERIFY(!line.contains(u'\n'));
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The number of keys is fixed, so a key added to the output has to be added here as well.
    QCOMPARE(object.size(), 10);
    QCOMPARE(object[u"path"].toString(), problem.path);
    QCOMPARE(object[u"language"].toString(), u"German"_s);
    QCOMPARE(object[u"field"].toString(), u"title"_s);
    QCOMPARE(object[u"line"].toInteger(), 7);
    QCOMPARE(object[u"column"].toInteger(), 3);
    QCOMPARE(object[u"offset"].toInteger(), 4);
    QCOMPARE(object[u"length"].toInteger(), 2);
    QCOMPARE(object[u"severity"].toString(), u"warning"_s);
    QCOMPARE(object[u"check"].toString(), u"doubled-blanks"_s);
    QCOMPARE(object[u"message"].toString(), problem.message);

    // A problem of the whole file has no language, field or place in a body.
    const Problem whole{u"a.sch"_s,
                        std::nullopt,
                        std::nullopt,
                        {1, 1},
                        std::nullopt,
                        std::nullopt,
                        FaultSeverity::Error,
                        u"read-error"_s,
                        u"Could not read a.sch."_s};
    const QJsonObject wholeObject = QJsonDocument::fromJson(::problemJson(whole).toUtf8()).object();
    // isNull is true for a key that is there with the value null, but not for one that is absent.
    // The test therefore asks that the four keys are written even when they have nothing to say.
    for (const char16_t *key : {u"language", u"field", u"offset", u"length"})
        QVERIFY2(wholeObject[QStringView(key)].isNull(), qPrintable(QString::fromUtf16(key)));
    QCOMPARE(wholeObject[u"severity"].toString(), u"error"_s);
}

void TestChecks::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("spelling");
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QStringList>("paths");
    // 0 stands for no number given. In the rows that fail, the columns after fails are not looked
    // at.
    QTest::addColumn<int>("jobs");

    QTest::newRow("paths") << QStringList{u"a.sch"_s, u"dir"_s} << false << false << true
                           << QStringList() << QStringList{u"a.sch"_s, u"dir"_s} << 0;
    QTest::newRow("json, no spelling")
        << QStringList{u"--json"_s, u"--no-spelling"_s, u"dir"_s} << false << true << false
        << QStringList() << QStringList{u"dir"_s} << 0;
    // The option may be given several times, with its value after a blank or an equals sign, and a
    // value may list names with commas. The names are gathered in the order given, without the
    // blanks around them.
    QTest::newRow("ignored, repeated and listed")
        << QStringList{u"--ignore"_s, u"untranslated, edge-blanks"_s, u"--ignore=empty-title"_s,
                       u"dir"_s}
        << false << false << true
        << QStringList{u"untranslated"_s, u"edge-blanks"_s, u"empty-title"_s}
        << QStringList{u"dir"_s} << 0;
    QTest::newRow("jobs") << QStringList{u"-j"_s, u"3"_s, u"dir"_s} << false << false << true
                          << QStringList() << QStringList{u"dir"_s} << 3;
    QTest::newRow("one job") << QStringList{u"--jobs=1"_s, u"dir"_s} << false << false << true
                             << QStringList() << QStringList{u"dir"_s} << 1;
    // An option alone is no request: at least one path is required.
    QTest::newRow("no path") << QStringList{u"--json"_s} << true << false << true << QStringList()
                             << QStringList() << 0;
    QTest::newRow("an unknown option") << QStringList{u"--bogus"_s, u"dir"_s} << true << false
                                       << true << QStringList() << QStringList() << 0;
    QTest::newRow("an unknown check")
        << QStringList{u"--ignore"_s, u"untranslatd"_s, u"dir"_s} << true << false << true
        << QStringList() << QStringList() << 0;
    // A load error is a known check but not one that may be silenced, so the command line is
    // refused as for an unknown name.
    QTest::newRow("a check that cannot be ignored")
        << QStringList{u"--ignore"_s, u"load-error"_s, u"dir"_s} << true << false << true
        << QStringList() << QStringList() << 0;
    // 0 is refused when it is written out, although it is the value that the options hold when the
    // option is not given.
    QTest::newRow("no jobs") << QStringList{u"--jobs"_s, u"0"_s, u"dir"_s} << true << false << true
                             << QStringList() << QStringList() << 0;
    QTest::newRow("jobs that are no number")
        << QStringList{u"--jobs=two"_s, u"dir"_s} << true << false << true << QStringList()
        << QStringList() << 0;
    // The option stands last and has no value. It must be refused, rather than run with the number
    // of jobs left as it was.
    QTest::newRow("jobs without a number") << QStringList{u"dir"_s, u"--jobs"_s} << true << false
                                           << true << QStringList() << QStringList() << 0;
}

void TestChecks::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fails);
    QFETCH(bool, json);
    QFETCH(bool, spelling);
    QFETCH(QStringList, ignored);
    QFETCH(QStringList, paths);
    QFETCH(int, jobs);

    // The first argument is the name of the program, as a program receives it, and the parser
    // skips it as a path.
    const CheckCommandLine line =
        parseCheckCommandLine(QStringList{u"scrivant-check"_s} + arguments);
    // A refusal is tested by its form and not its wording: it begins with the program's name and
    // points to the help.
    if (fails) {
        QCOMPARE(line.action, CheckCommandLine::Action::Fail);
        QVERIFY(line.text.startsWith(u"scrivant-check: "_s));
        QVERIFY(line.text.contains(u"--help"_s));
        return;
    }
    QCOMPARE(line.action, CheckCommandLine::Action::Run);
    QCOMPARE(line.options.json, json);
    QCOMPARE(line.options.spelling, spelling);
    QCOMPARE(line.options.ignored, ignored);
    QCOMPARE(line.options.paths, paths);
    QCOMPARE(line.options.jobs, jobs);
}

// The option decides which severity counts as a failure of the run. It has rows of its own because
// the expected value may be absent, when the command line is refused.
void TestChecks::failOn_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The severity that fails the run; nothing when the command line fails.
    QTest::addColumn<std::optional<FaultSeverity>>("failOn");

    QTest::newRow("by default, warnings")
        << QStringList{u"dir"_s} << std::optional(FaultSeverity::Warning);
    QTest::newRow("warnings") << QStringList{u"--fail-on"_s, u"warning"_s, u"dir"_s}
                              << std::optional(FaultSeverity::Warning);
    QTest::newRow("errors") << QStringList{u"--fail-on=error"_s, u"dir"_s}
                            << std::optional(FaultSeverity::Error);
    // Given twice, the later value holds, unlike the ignored checks, which add up.
    QTest::newRow("the last one given")
        << QStringList{u"--fail-on=error"_s, u"--fail-on=warning"_s, u"dir"_s}
        << std::optional(FaultSeverity::Warning);
    QTest::newRow("another word") << QStringList{u"--fail-on=errors"_s, u"dir"_s}
                                  << std::optional<FaultSeverity>();
    // The word must be in lower case as documented; another spelling is refused, not quietly taken
    // for the default.
    QTest::newRow("in capitals") << QStringList{u"--fail-on=ERROR"_s, u"dir"_s}
                                 << std::optional<FaultSeverity>();
    QTest::newRow("without a value")
        << QStringList{u"dir"_s, u"--fail-on"_s} << std::optional<FaultSeverity>();
}

void TestChecks::failOn()
{
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<FaultSeverity>, failOn);
    const CheckCommandLine line =
        parseCheckCommandLine(QStringList{u"scrivant-check"_s} + arguments);
    if (!failOn) {
        QCOMPARE(line.action, CheckCommandLine::Action::Fail);
        QVERIFY(line.text.contains(u"--help"_s));
        return;
    }
    QCOMPARE(line.action, CheckCommandLine::Action::Run);
    QVERIFY(line.options.failOn == *failOn);
}

void TestChecks::helpDocumentsEveryCheck()
{
    const CheckCommandLine line = parseCheckCommandLine({u"scrivant-check"_s, u"--help"_s});
    QCOMPARE(line.action, CheckCommandLine::Action::ShowHelp);
    // Each check must begin a line of the help, indented by two blanks and followed by something
    // in brackets. A new check that the help does not list fails here.
    for (const CheckInfo &check : allChecks()) {
        QVERIFY2(line.text.contains(u"\n  "_s + check.name.toString() + u" ("_s),
                 qPrintable(check.name.toString()));
    }
    // The help is wrapped, so a phrase may be split over two lines. simplified turns line ends and
    // runs of blanks into one blank, and the phrase is found wherever it breaks.
    for (QStringView part :
         {u"--json", u"--no-spelling", u"--ignore", u"--jobs", u"PATH...", u".scrivant-accepted",
          u"Exit status", u"SCRIVANT_DICTIONARY_PATH", u"Spelling never suggests"})
        QVERIFY2(line.text.simplified().contains(part), qPrintable(part.toString()));
    // Every line fits a terminal, but for the usage line, which names the
    // program as it was started.
    for (QStringView helpLine : QStringView(line.text).split(u'\n')) {
        if (!helpLine.startsWith(u"Usage:"))
            QVERIFY2(helpLine.size() <= 80, qPrintable(helpLine.toString()));
    }
}

void TestChecks::schemaFiles()
{
    const QString data = QDir::cleanPath(QStringLiteral(SCRIVANT_TEST_DATA) + u"/check"_s);
    // The order is that of the arguments, with the files of a folder sorted in its place.
    // clean.sch is found in its folder and named again, yet is listed once, and the slash after
    // 'found' is not doubled in the paths.
    const QStringList files = schemaFilesOf({data + u"/clean"_s, data + u"/clean/clean.sch"_s,
                                             data + u"/missing.sch"_s, data + u"/found/"_s});
    // The missing file stays in the list. Leaving it out would let a mistyped path pass without a
    // word; kept, its check reports that it cannot be read.
    QCOMPARE(files, (QStringList{
                        data + u"/clean/clean.sch"_s,
                        data + u"/clean/sub/nested.sch"_s,
                        data + u"/missing.sch"_s,
                        data + u"/found/faults.sch"_s,
                        data + u"/found/markers.sch"_s,
                        data + u"/found/translations.sch"_s,
                    }));
}

// A folder's walk finds what Qt's own directory iterator finds for *.sch
// files: hidden files and folders, other names, links to a folder, and
// FIFOs are left out. A link that leads nowhere is found too, so that its
// check reports it.
void TestChecks::schemaFilesInFolders()
{
    const QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QDir folder(temporary.path());
    // A folder whose name ends in .sch is not a file to check, but it is entered like any other,
    // so f.sch inside it is found.
    for (const QString &sub : {u"sub/deeper"_s, u".hidden"_s, u"folder.sch"_s})
        QVERIFY(folder.mkpath(sub));
    // Covers the ways a name can nearly match: other letter case, a leading dot, an ending after
    // .sch, and 'sch' with no dot before it.
    for (const QString &name :
         {u"a.sch"_s, u"B.SCH"_s, u".hidden.sch"_s, u"notes.txt"_s, u"a.sch.bak"_s, u"sch"_s,
          u"sub/c.sch"_s, u"sub/deeper/d.sch"_s, u".hidden/e.sch"_s, u"folder.sch/f.sch"_s,
          u"\u00e9t\u00e9.sch"_s}) {
        QFile file(folder.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
    }
    QVERIFY(QFile::link(folder.filePath(u"a.sch"_s), folder.filePath(u"link.sch"_s)));
    QVERIFY(QFile::link(folder.filePath(u"nowhere"_s), folder.filePath(u"broken.sch"_s)));
    // A link to a folder is neither entered nor listed, whether or not its name ends in .sch.
    // Otherwise c.sch and d.sch would appear a second time under the link.
    QVERIFY(QFile::link(folder.filePath(u"sub"_s), folder.filePath(u"linked"_s)));
    QVERIFY(QFile::link(folder.filePath(u"sub"_s), folder.filePath(u"linked.sch"_s)));
    QStringList expected = {
        u"B.SCH"_s,    u"a.sch"_s,     u"broken.sch"_s,       u"folder.sch/f.sch"_s,
        u"link.sch"_s, u"sub/c.sch"_s, u"sub/deeper/d.sch"_s, u"\u00e9t\u00e9.sch"_s};
#ifdef Q_OS_UNIX
    // Opening a FIFO for reading can wait for a writer that never comes, so the walk is tested
    // with one in the folder.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(u"fifo.sch"_s)).constData(), 0600), 0);
    // A FIFO, and a link to one, are found, and their check then refuses to
    // read them.
    QVERIFY(QFile::link(folder.filePath(u"fifo.sch"_s), folder.filePath(u"fifo-link.sch"_s)));
    // The places keep the list sorted by character: the hyphen comes before the dot, so
    // fifo-link.sch goes before fifo.sch, and both stand between broken.sch and folder.sch.
    expected.insert(3, u"fifo-link.sch"_s);
    expected.insert(4, u"fifo.sch"_s);
#endif
    for (QString &name : expected)
        name = folder.path() + u'/' + name;
    QCOMPARE(schemaFilesOf({folder.path()}), expected);

    QStringList iterated;
    // The name filter ignores letter case, which is why B.SCH is found. The Files filter leaves
    // out the broken link and the FIFO, so these are added by hand below; the link to the FIFO is
    // not added, so the iterator has to give it.
    QDirIterator it(folder.path(), {u"*.sch"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        iterated.append(QDir::cleanPath(it.next()));
    iterated.append(folder.path() + u"/broken.sch"_s);
#ifdef Q_OS_UNIX
    iterated.append(folder.path() + u"/fifo.sch"_s);
#endif
    // The iterator follows the order of the directory, which no system promises, so its names are
    // sorted before they are compared.
    std::sort(iterated.begin(), iterated.end());
    QCOMPARE(iterated, expected);

    // Relative, with dots, and from the folder itself.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.filePath(u"sub"_s)));
    // A failing comparison returns from the test at once, and the guard still restores the current
    // folder. It is declared after the temporary folder and so runs before that is removed.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    // The later arguments lead to files that '.' has found already, the last by way of the parent
    // folder, so each file is listed once. The names come without a leading './'.
    QCOMPARE(schemaFilesOf({u"."_s, u"./deeper/"_s, u"c.sch"_s, u"../sub/deeper/d.sch"_s}),
             (QStringList{u"c.sch"_s, u"deeper/d.sch"_s}));
    // The single dot is removed from the path, but the step up to the parent stays as the caller
    // wrote it.
    QCOMPARE(schemaFilesOf({u"../sub/./deeper"_s}), (QStringList{u"../sub/deeper/d.sch"_s}));
}

namespace {

// A folder of schema files as a project holds them: clean entries, entries
// with faults of every kind, files cut short that do not load, one too large
// to be read, and a subfolder whose accepted-findings file accepts some
// findings and has a line that accepts nothing.
class ProjectFolder
{
public:
    // Fills the folder from a fixed seed, so the same files are there in each run and a difference
    // between two runs cannot come from the input.
    ProjectFolder()
    {
        const QStringList pieces = {u"word"_s,
                                    u"mot"_s,
                                    u"\u00e9t\u00e9"_s,
                                    u" "_s,
                                    u"  "_s,
                                    u"\r\n"_s,
                                    Jc,
                                    Br,
                                    Pb,
                                    Red,
                                    Reset,
                                    u"\\n<JL>\\n"_s,
                                    u"\\n<jx>\\n"_s,
                                    u"\\n<dc=300,0,0>\\n"_s,
                                    u"\\n<font=x>\\n"_s};
        QRandomGenerator random(1252);
        // Words with a number from 0 to 49, separated by single blanks, so that these texts need
        // no real language.
        const auto words = [&](qsizetype count) {
            QString text;
            for (qsizetype i = 0; i < count; ++i)
                text += (i > 0 ? u" "_s : QString()) + u"word%1"_s.arg(random.bounded(50));
            return text;
        };
        const auto pieced = [&](qsizetype count) {
            QString text;
            for (qsizetype i = 0; i < count; ++i)
                text += pieces[random.bounded(int(pieces.size()))];
            return text;
        };
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir(m_folder.path()).mkpath(u"sub"_s));
        for (int n = 0; n < 200; ++n) {
            SchemaDocument document;
            document.schemaName = u"entry%1"_s.arg(n);
            document.fontName = u"SmallFont10"_s;
            // In every third entry the translations are pieced together at random from text,
            // markers and faults. In the others they have the words and the one centre marker of
            // the English pattern, 13 words in all.
            const bool faulty = n % 3 == 0;
            const QString english = words(8) + Jc + words(5);
            for (const LanguageInfo &info : Languages) {
                const QString body = info.language == Language::English ? english
                                     : faulty                           ? pieced(random.bounded(12))
                                                                        : words(7) + Jc + words(6);
                document.entry(info.language) = {u"Title"_s, body};
            }
            QByteArray bytes = Windows1252::encode(fileText(document));
            // Takes entries 5, 22, 39 and so on. At least 40 bytes are kept and at least three are
            // lost, so the file never comes out whole.
            if (n % 17 == 5) // cut short, as while another program still writes it
                bytes.truncate(random.bounded(qsizetype(40), bytes.size() - 2));
            // Entries 1, 5, 9 and so on go into the subfolder, numbered with three digits. The
            // rows of manyFiles rely on that: entry001 and entry005 are in sub, and entry005 is
            // also one of those cut short.
            write(n % 4 == 1 ? u"sub/entry%1.sch"_s.arg(n, 3, 10, QChar(u'0'))
                             : u"entry%1.sch"_s.arg(n, 3, 10, QChar(u'0')),
                  bytes);
        }
        // Too large to be read: a sparse file, so that it costs no disk.
        QFile large(path(u"sub/large.sch"_s));
        QVERIFY(large.open(QIODevice::WriteOnly));
        // One byte more than the limit is the smallest size that must be refused.
        QVERIFY(large.resize(SchemaFileSizeLimit + 1));
        // The first two lines accept findings in this subfolder alone; the third names a check
        // that does not exist and so is itself reported as a problem of the list.
        write(u"sub/"_s + AcceptedFileName.toString(),
              "entry001.sch:unknown-marker\n*:marker-sequence:French\nentry005.sch:no-check\n");
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

private:
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Removes the folder and its files when the object goes, so whoever checks them must keep the
    // object until then.
    QTemporaryDir m_folder;
};

// What scrivant-check prints and its exit status.
struct CheckRun
{
    QByteArray output;
    int status = -1;
};

// Takes the options by value, so that the number of jobs is set in a copy and the caller can run
// the same options again with another.
CheckRun runWith(CheckOptions options, int jobs)
{
    options.jobs = jobs;
    CheckRun run;
    // A failed QVERIFY leaves its function by a plain return, which this callback cannot do as it
    // returns a bool. The check stands in a lambda of its own; a failure is recorded there, and
    // the output is still gathered.
    run.status = runChecks(options, [&](QByteArrayView lines) {
        // Every piece is whole lines.
        [&] { QVERIFY(lines.endsWith('\n')); }();
        run.output += lines;
        return true;
    });
    return run;
}

} // namespace

void TestChecks::manyFiles_data()
{
    QTest::addColumn<QStringList>("paths"); // in the project folder
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("jobs");

    // Names the whole folder, a file that does not exist and a file that the folder holds already,
    // so that the order and the single listing of files are tested along with the jobs.
    const QStringList all = {u"."_s, u"missing.sch"_s, u"sub/entry001.sch"_s};
    QTest::newRow("two jobs") << all << false << 2;
    QTest::newRow("seven jobs") << all << false << 7;
    QTest::newRow("one per core") << all << false << 0;
    QTest::newRow("json, 16 jobs") << all << true << 16;
    // The folder has 201 files, and with the missing one 202. At 16 files a turn that is 13 turns,
    // so most of the 64 jobs find nothing left to do.
    QTest::newRow("more jobs than turns") << all << false << 64;
    QTest::newRow("more jobs than files")
        << QStringList{u"entry000.sch"_s, u"missing.sch"_s, u"sub/entry005.sch"_s} << false << 64;
}

// The files checked side by side give exactly what they give checked one
// after the other: the same lines in the same order, the same status.
void TestChecks::manyFiles()
{
    QFETCH(QStringList, paths);
    QFETCH(bool, json);
    QFETCH(int, jobs);

    // Built for the first row and kept for the others, which only read it; writing 200 files again
    // for each row would cost time and change nothing.
    static const ProjectFolder project;
    CheckOptions options;
    options.json = json;
    options.ignored = {u"doubled-blanks"_s};
    for (const QString &path : std::as_const(paths))
        options.paths.append(project.path(path));

    // One job gives the order and the text that the run with several jobs must match.
    const CheckRun oneByOne = runWith(options, 1);
    // The folder has what makes a difference: files that cannot be read or
    // do not load, findings in the translations, and a line of accepted
    // findings that accepts nothing.
    QCOMPARE(oneByOne.status, CheckExit::Failed);
    for (const char *part : {"read-error", "load-error", "accepted-file", "French"})
        QVERIFY2(oneByOne.output.contains(part), part);

    // The same options over the same files, so the number of jobs is the one thing that differs
    // between the two runs.
    const CheckRun sideBySide = runWith(options, jobs);
    QCOMPARE(sideBySide.status, oneByOne.status);
    // The outputs are compared whole first. When they differ, they are compared line by line, so
    // that the failure shows the first line that is not the same instead of two long texts.
    if (sideBySide.output != oneByOne.output) {
        const QList<QByteArray> expected = oneByOne.output.split('\n');
        const QList<QByteArray> actual = sideBySide.output.split('\n');
        for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(actual.size(), expected.size());
    }
}

void TestChecks::loadedBytes_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QList<qint64>>("sizes"); // of the files, in order
    QTest::addColumn<int>("threads");
    QTest::addColumn<qint64>("mostAtOnce"); // the most that may be loaded at once
    QTest::addColumn<bool>("sideBySide");   // whether files must have been loaded at once

    // Threads take 16 files a turn: four turns for four threads at once.
    const QList<qint64> even(64, 10);
    QTest::newRow("room for all") << qint64(1000) << even << 8 << qint64(640) << true;
    // Three files of 10 bytes fill the limit of 30 exactly, so reaching the limit is allowed and
    // passing it is not.
    QTest::newRow("room for three") << qint64(30) << even << 8 << qint64(30) << true;
    QTest::newRow("room for one") << qint64(10) << even << 8 << qint64(10) << false;
    // No file fits under a limit of 1, yet each must be loaded in the end. One is let in when
    // nothing else is held, so the most at once is one file's 10 bytes.
    QTest::newRow("room for less than one") << qint64(1) << even << 8 << qint64(10) << false;
    // A file larger than the limit is loaded alone.
    QList<qint64> oneLarge(40, 10);
    // 100 bytes against a limit of 25. The most at once is exactly 100, so no file of 10 bytes may
    // be held beside it, while the small ones go two at a time.
    oneLarge[20] = 100;
    QTest::newRow("one larger than the limit")
        << qint64(25) << oneLarge << 4 << qint64(100) << true;
    // With a single thread nothing overlaps, however much room there is.
    QTest::newRow("one thread") << qint64(1000) << even << 1 << qint64(10) << false;
}

// Whatever the number of threads, the bytes of the files loaded at once
// stay under the limit, and the files are reported in their order.
void TestChecks::loadedBytes()
{
    QFETCH(qint64, limit);
    QFETCH(QList<qint64>, sizes);
    QFETCH(int, threads);
    QFETCH(qint64, mostAtOnce);
    QFETCH(bool, sideBySide);

    LoadedBytesLimit loaded(limit);
    // The test keeps its own count of the bytes and the files in hand, apart from the one inside
    // LoadedBytesLimit, so that the two can be compared at the end.
    std::atomic<qint64> now = 0;
    std::atomic<qint64> most = 0;
    std::atomic<int> running = 0;
    std::atomic<int> mostRunning = 0;
    // A plain list without a lock: the function that fills it has to be called by one thread at a
    // time, which is part of what runInOrder must provide.
    QList<qsizetype> reported;
    // The threads read the sizes only: at() never detaches the shared list.
    runInOrder(
        sizes.size(), threads,
        [&](qsizetype i) {
            loaded.acquire(sizes.at(i));
            // Adds and reads in one atomic step, so held is the total including this file, even
            // while other threads add theirs.
            const qint64 held = now += sizes.at(i);
            qint64 seen = most;
            // Raises the maximum without a lock. When another thread has changed it in between,
            // the exchange fails and puts the current value into seen, and the loop goes on only
            // while held is still the larger.
            while (held > seen && !most.compare_exchange_weak(seen, held)) {
            }
            const int together = ++running;
            int seenRunning = mostRunning;
            while (together > seenRunning &&
                   !mostRunning.compare_exchange_weak(seenRunning, together)) {
            }
            // Holds the bytes for a while, so that threads that may run together do so and their
            // overlap is counted.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The test's own counts go down before the bytes are released. The other way round, a
            // waiting thread could be let in and add its bytes while these were still counted, and
            // the maximum would pass the limit without any fault.
            --running;
            now -= sizes.at(i);
            loaded.release(sizes.at(i));
        },
        [&](qsizetype i) { reported.append(i); });

    QList<qsizetype> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    QCOMPARE(reported, order);
    QVERIFY2(most <= mostAtOnce, qPrintable(QString::number(most)));
    // The limit's own record must equal what the threads measured, not merely stay under the
    // bound.
    QCOMPARE(loaded.peak(), most.load());
    // Tested both ways: files must have been loaded together where there was room for two, and
    // must not have been where there was not.
    QCOMPARE(mostRunning > 1, sideBySide);
}

void TestChecks::systemNames_data()
{
    QTest::addColumn<QByteArray>("name"); // as the system gives it
    QTest::addColumn<QString>("shown");

    QTest::newRow("ASCII") << QByteArray("intro.sch") << u"intro.sch"_s;
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9t\xC3\xA9.sch") << u"\u00e9t\u00e9.sch"_s;
    QTest::newRow("four bytes of UTF-8")
        << QByteArray("\xF0\x9F\x8F\xB0.sch") << u"\U0001F3F0.sch"_s;
    // The byte E9 would begin a sequence of three in UTF-8, but a dot follows, so it is shown as
    // an escape while the letters around it stay readable.
    QTest::newRow("Latin-1") << QByteArray("caf\xE9.sch") << u"caf\\xE9.sch"_s;
    // C3 announces a second byte that never comes. The name must not lose it, nor read beyond its
    // own end.
    QTest::newRow("a cut sequence at the end") << QByteArray("a\xC3") << u"a\\xC3"_s;
    // The literal is written in two parts because a hexadecimal escape takes all the hexadecimal
    // digits that follow, and the letter b is one of them.
    QTest::newRow("a lone continuation byte") << QByteArray("a\x80"
                                                            "b")
                                              << u"a\\x80b"_s;
    // C0 AF is a slash written in two bytes, which UTF-8 forbids. Decoding it would put a folder
    // separator into a name that has none, so both bytes stay as they are.
    QTest::newRow("an overlong slash") << QByteArray("a\xC0\xAF"
                                                     "b")
                                       << u"a\\xC0\\xAFb"_s;
    // ED A0 80 would be U+D800, half of a surrogate pair, which is not allowed in UTF-8.
    QTest::newRow("a surrogate in UTF-8")
        << QByteArray("\xED\xA0\x80.sch") << u"\\xED\\xA0\\x80.sch"_s;
    // F4 90 80 80 would be U+110000, one beyond the last code point there is.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << u"\\xF4\\x90\\x80\\x80"_s;
    // Control characters are valid UTF-8 but would break the line or its columns when printed, so
    // they are shown as escapes too.
    QTest::newRow("line feed and tab")
        << QByteArray("new\nline\t.sch") << u"new\\x0Aline\\x09.sch"_s;
    // C2 85 is valid UTF-8 for the control character U+0085. It is shown by its two bytes, as they
    // stand in the name, and not by the number of the character.
    QTest::newRow("DEL and a C1 control")
        << QByteArray("a\x7F\xC2\x85.sch") << u"a\\x7F\\xC2\\x85.sch"_s;
    // ED B3 A9 would decode to U+DCE9, a surrogate. Taken for that one character, the name could
    // not be told from another; kept as three bytes, it comes back as it was.
    QTest::newRow("the bytes of an escape stand for themselves")
        << QByteArray("\xED\xB3\xA9") << u"\\xED\\xB3\\xA9"_s;
}

// A name comes back to its own bytes, and prints on one line with each byte
// that is not UTF-8, and each byte of a control character, as \xHH.
void TestChecks::systemNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);

    const QString path = fromSystemBytes(name);
    // The way back must give the exact bytes, valid or not, since the system finds a file by its
    // bytes and not by the text shown for it.
    QCOMPARE(toSystemBytes(path), name);
    QCOMPARE(shownPath(path), shown);
    // Folders and names joined as paths keep their bytes too.
    QCOMPARE(toSystemBytes(u"folder/"_s + path + u'/' + path), "folder/" + name + '/' + name);
}

// Makes a main function that runs the test slots with a core application and no window system, so
// the tests need no display. The moc file after it has the class's generated code, which a class
// with Q_OBJECT in a source file needs.
QTEST_GUILESS_MAIN(TestChecks)
#include "test_checks.moc"
