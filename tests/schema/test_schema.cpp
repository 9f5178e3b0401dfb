// Schema files: the exact bytes written, the atomic save and its failures,
// the code page, and loading with every outcome it defines.

#include "markup/Markers.h"
#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The names that loading matches fonts against without regard to case; a match takes the spelling
// given here, so "smallFONT10" in a file ends up as "SmallFont10". "Font", used as a former value
// in several tests, is left out on purpose of the matching: a name the list lacks is kept as the
// file spells it.
const QStringList FontList = {u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s, u"MediumFont14"_s,
                              u"MediumFont16"_s};

QDateTime exampleMoment()
{
    return QDateTime(QDate(2005, 9, 1), QTime(14, 5, 9));
}

// A file that cannot be opened gives empty bytes, the same as an empty file. A test that compares
// two files read this way therefore needs a further check that one of them has content, as the
// size check in exampleIsWrittenByteForByte gives.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Opening with WriteOnly creates the file or cuts an existing one to nothing. A short write counts
// as failure, and the file is closed when the function returns, so the bytes are on hand for
// whatever the test does next.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// French and German stay empty here, and other tests lean on that: the title rule for a body
// beginning "Subtitles" needs a language whose title is empty. The "\\n" in the English body is
// the two characters backslash and n, the format's escape, not a line feed. The values must match
// the stored intro.sch.
SchemaDocument exampleDocument(const QString &folder)
{
    SchemaDocument document;
    document.folder = folder;
    document.schemaName = u"intro"_s;
    document.fontName = u"SmallFont10"_s;
    document.entry(Language::English) = {u"Welcome"_s, u"Hello\\n<br>\\nWorld"_s};
    document.entry(Language::Italian) = {u"Benvenuto"_s, u"Ciao"_s};
    return document;
}

// The last line gets its CR LF too, as in a written file. An item may itself hold "\r\n", which
// then makes further lines of the file; the rows with continued bodies use this.
QByteArray crlfLines(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// A section line as the writer makes it, with a fixed stamp.
QByteArray section(const QByteArray &key, const QByteArray &afterQuote)
{
    // Opens the quote but does not close it. The caller supplies the closing quote, and the escape
    // before it where the language needs one, so that a row can also build a section that is cut
    // short.
    return key + " 2005-09-01 14:05:09 \"" + afterQuote;
}

QByteArray fourSections(const QList<QByteArray> &afterQuotes)
{
    static const QByteArray keys[] = {"lang_english", "lang_french", "lang_german", "lang_italian"};
    QList<QByteArray> lines = {"VERSION 2.0", "TextEntry", "intro"};
    for (int i = 0; i < afterQuotes.size(); ++i)
        lines.append(section(keys[i % 4], afterQuotes[i]));
    return crlfLines(lines);
}

// Every character of the code page once, in byte order.
QString allWindows1252Characters()
{
    QString text;
    // Byte 0 is left out, which makes 255 characters. The counter is an int because an unsigned
    // char could never reach 256 and the loop would not end.
    for (int byte = 1; byte < 256; ++byte)
        text += QChar(Windows1252::toUnicode(static_cast<unsigned char>(byte)));
    return text;
}

// Names the files in a folder, to show that a failed save leaves nothing.
QStringList entriesOf(const QString &folder)
{
    // Hidden entries are included so that a temporary file with a leading dot would show up. QDir
    // sorts by name by default, so lists taken before and after a save can be compared directly. A
    // folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The effective user decides what the system permits, so it is asked for rather than the real one.
bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot named with
// "_data" first to fill the rows that its partner fetches. The class holds no fields: each test
// builds its own documents, and those that write use a temporary folder of their own that is
// deleted at the end, so tests can be added, dropped or run singly.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void stampDate_data();
    void stampDate();
    void exampleIsWrittenByteForByte();
    void sectionsFollowTheFormat_data();
    void sectionsFollowTheFormat();
    void pathJoinsFolderAndName_data();
    void pathJoinsFolderAndName();
    void locationMustBeGiven_data();
    void locationMustBeGiven();
    void nameWithItsExtension_data();
    void nameWithItsExtension();
    void nameReachingOutOfItsFolder_data();
    void nameReachingOutOfItsFolder();
    void pathsAreShownClean_data();
    void pathsAreShownClean();

    void codePageMatchesQtsConverter();
    void unstorableTextIsRefused_data();
    void unstorableTextIsRefused();
    void saveReplacesTheFormerFile();
    void failedSaveKeepsTheFormerFile_data();
    void failedSaveKeepsTheFormerFile();
    void saveIntoMissingFolderCreatesNothing();

    void roundTrip_data();
    void roundTrip();
    void loadCases_data();
    void loadCases();
    void malformedSectionStopsAtItsLanguage();
    void missingFileFails();
    void loadingLeavesNameAndFolder();
};

void TestSchema::stampDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("example") << QDate(2005, 9, 1) << u"2005-09-01"_s;
    QTest::newRow("end of year") << QDate(1999, 12, 31) << u"1999-12-31"_s;
    QTest::newRow("leap day") << QDate(2024, 2, 29) << u"2024-02-29"_s;
}

// The date part is tested alone and then as the front of a whole stamp, so both functions have to
// agree. The time 7:03:00 has a single digit in hour and minute and must come out as "07:03:00".
void TestSchema::stampDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(FormatStampDate(date), expected);
    QCOMPARE(formatStamp(QDateTime(date, QTime(7, 3, 0))), expected + u" 07:03:00"_s);
}

// Holds the writer to a stored file, byte for byte. An intended change to the format needs a new
// intro.sch and a new size here, and loadCases reads the same file.
void TestSchema::exampleIsWrittenByteForByte()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const SaveResult result = saveSchema(exampleDocument(dir.path()), exampleMoment());
    QVERIFY2(result.saved, qPrintable(result.message));

    const QByteArray written = readAll(dir.filePath(u"intro.sch"_s));
    const QByteArray expected = readAll(QStringLiteral(SCRIVANT_TEST_DATA "/intro.sch"));
    // Checked before the comparison, since readAll gives empty bytes for a file it cannot open.
    // The 335 bytes are 31 for the header lines, 98 for English, 60 each for French and German,
    // and 86 for Italian, line ends included.
    QCOMPARE(expected.size(), 335);
    QCOMPARE(written, expected);
    // The schema file must be the folder's one entry, so whatever the save uses on the way has to
    // be gone when it returns.
    QCOMPARE(entriesOf(dir.path()), QStringList{u"intro.sch"_s});
}

// The two expected lines show how sections differ by language. English ends its body with the
// escape "\n" before the closing quote, while Italian closes with the quote alone. Italian also
// has an escape between the opening of the title marker and the title itself.
void TestSchema::sectionsFollowTheFormat_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("englishLine");
    QTest::addColumn<QByteArray>("italianLine");

    // With an empty title the title marker is left out altogether. What remains in English is the
    // escape that closes the font marker, an empty body, and the escape with the quote that close
    // the section, hence two escapes in a row.
    QTest::newRow("all empty") << u"SmallFont10"_s << QString() << QString()
                               << section("lang_english", "\\n<font=SmallFont10>\\n\\n\"")
                               << section("lang_italian", "\\n<font=SmallFont10>\\n\"");
    // Just an empty title drops the marker; two spaces are a title and are written untrimmed.
    QTest::newRow("title of spaces gets a marker")
        << u"Font"_s << u"  "_s << QString()
        << section("lang_english", "\\n<font=Font>\\n\\n<title=  >\\n\\n\"")
        << section("lang_italian", "\\n<font=Font>\\n\\n<title=\\n  >\\n\"");
    // The font marker is written even when the font name is empty, unlike the title marker.
    QTest::newRow("empty font") << QString() << QString() << u"x"_s
                                << section("lang_english", "\\n<font=>\\nx\\n\"")
                                << section("lang_italian", "\\n<font=>\\nx\"");
    // Quotes inside a title or body are not escaped, so a reader cannot take the first quote it
    // meets for the closing one. It has to go by the end of the section.
    QTest::newRow("quotes, commas and > unchanged")
        << u"F"_s << u"a\"b"_s << u"\\n<dc=1,2,3>\\n\"q\" > ,"_s
        << section("lang_english", "\\n<font=F>\\n\\n<title=a\"b>\\n\\n<dc=1,2,3>\\n\"q\" > ,\\n\"")
        << section("lang_italian",
                   "\\n<font=F>\\n\\n<title=\\na\"b>\\n\\n<dc=1,2,3>\\n\"q\" > ,\"");
}

void TestSchema::sectionsFollowTheFormat()
{
    QFETCH(QString, font);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QByteArray, englishLine);
    QFETCH(QByteArray, italianLine);

    // No folder is set, since the file text is made in memory. French and German are left empty
    // and count here through the number of lines.
    SchemaDocument document;
    document.schemaName = u"s"_s;
    document.fontName = font;
    document.entry(Language::English) = {title, body};
    document.entry(Language::Italian) = {title, body};
    const QByteArray bytes = Windows1252::encode(schemaFileText(document, exampleMoment()));
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 8); // seven lines, and nothing after the last CR LF
    // The first three lines are the header, so English is at index 3 and Italian at index 6.
    // Splitting at LF leaves the CR at the end of each piece, which is why it is added to the
    // expected line.
    QCOMPARE(lines[3], englishLine + '\r');
    QCOMPARE(lines[6], italianLine + '\r');
    QVERIFY(lines[7].isEmpty());
}

void TestSchema::pathJoinsFolderAndName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    const QString sep = QDir::separator();
    QTest::newRow("plain") << u"/tmp/schemas"_s << u"intro"_s
                           << u"/tmp/schemas"_s + sep + u"intro.sch"_s;
    // The path is joined without tidying: a folder that already ends in a separator gives two in a
    // row. messagePath collapses them for display, and pathsAreShownClean covers that.
    QTest::newRow("trailing separator doubled")
        << u"/tmp/schemas"_s + sep << u"intro"_s << u"/tmp/schemas"_s + sep + sep + u"intro.sch"_s;
    QTest::newRow("spaces kept") << u" "_s << u" "_s << u" "_s + sep + u" .sch"_s;
}

void TestSchema::pathJoinsFolderAndName()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(schemaFilePath(folder, name), path);
}

// A location is missing when the folder or the name is the empty string. A single space counts as
// given, in line with the path test, where spaces are kept.
void TestSchema::locationMustBeGiven_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("both") << u"/tmp"_s << u"a"_s << false;
    QTest::newRow("no folder") << QString() << u"a"_s << true;
    QTest::newRow("no name") << u"/tmp"_s << QString() << true;
    QTest::newRow("neither") << QString() << QString() << true;
    QTest::newRow("spaces pass") << u" "_s << u" "_s << false;
}

void TestSchema::locationMustBeGiven()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    for (const SchemaUse use : {SchemaUse::Save, SchemaUse::Load}) {
        // An empty optional means that the location may be used. Saving and loading share one
        // message here, unlike the refusals of a name, whose wording depends on the use.
        const auto message = checkSchemaLocation(folder, name, use);
        QCOMPARE(message.has_value(), refused);
        if (refused)
            QCOMPARE(*message, u"You must enter a schema file folder and schema name"_s);
    }
}

// One ".sch" at the end is dropped in any case of letters, and no more than one: "intro.sch.sch"
// becomes the schema name "intro.sch", whose file is again "intro.sch.sch". For ".sch" alone the
// name left over is empty, which checkSchemaLocation refuses.
void TestSchema::nameWithItsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("schemaName");

    QTest::newRow("without") << u"intro"_s << u"intro"_s;
    QTest::newRow("with") << u"intro.sch"_s << u"intro"_s;
    QTest::newRow("in capitals") << u"intro.SCH"_s << u"intro"_s;
    QTest::newRow("mixed") << u"intro.Sch"_s << u"intro"_s;
    QTest::newRow("twice, one dropped") << u"intro.sch.sch"_s << u"intro.sch"_s;
    QTest::newRow("another extension") << u"intro.txt"_s << u"intro.txt"_s;
    QTest::newRow("no dot") << u"introsch"_s << u"introsch"_s;
    QTest::newRow("the extension alone") << u".sch"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestSchema::nameWithItsExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, schemaName);
    QCOMPARE(schemaNameOf(typed), schemaName);
    // The box text made for a schema name gives that name back, and is the
    // name itself where it can be.
    const QString box = nameBoxTextOf(schemaName);
    // This is the rule that ties the two functions together. For the schema name "intro.sch" the
    // box cannot show the name as it is, because schemaNameOf would cut it to "intro". The check
    // below therefore demands equal text just for names that do not end in ".sch".
    QCOMPARE(schemaNameOf(box), schemaName);
    if (!schemaName.endsWith(u".sch"_s, Qt::CaseInsensitive))
        QCOMPARE(box, schemaName);
    // The schema file is named after the schema name, once with ".sch".
    QCOMPARE(schemaFilePath(u"/f"_s, schemaNameOf(typed)),
             u"/f"_s + QDir::separator() + schemaName + u".sch"_s);
}

// Two kinds of name are refused: one that holds a separator, wherever it stands, and one that is
// exactly "." or "..". The wording differs between saving and loading, so each row gives both.
// Empty strings mark a name that passes.
void TestSchema::nameReachingOutOfItsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saveRefusal");
    QTest::addColumn<QString>("loadRefusal");

    const QString slash = u"The schema name holds a \"/\", which would "_s;
    QTest::newRow("a subfolder") << u"sub/inner"_s
                                 << slash + u"save into another folder. Nothing was saved."_s
                                 << slash + u"load from another folder. Nothing was loaded."_s;
    QTest::newRow("the parent") << u"../escaped"_s
                                << slash + u"save into another folder. Nothing was saved."_s
                                << slash + u"load from another folder. Nothing was loaded."_s;
    QTest::newRow("a trailing slash")
        << u"intro/"_s << slash + u"save into another folder. Nothing was saved."_s
        << slash + u"load from another folder. Nothing was loaded."_s;
    QTest::newRow("dot") << u"."_s
                         << u"The schema name \".\" names a folder, not a schema file. Nothing "
                            u"was saved."_s
                         << u"The schema name \".\" names a folder, not a schema file. Nothing "
                            u"was loaded."_s;
    QTest::newRow("dot dot") << u".."_s
                             << u"The schema name \"..\" names a folder, not a schema file. "
                                u"Nothing was saved."_s
                             << u"The schema name \"..\" names a folder, not a schema file. "
                                u"Nothing was loaded."_s;
    // The dot rule compares the whole name, so three dots, or dots around other letters, are
    // ordinary names. These rows go on to be saved for real in the test.
    QTest::newRow("three dots pass") << u"..."_s << QString() << QString();
    QTest::newRow("dots around a name pass") << u"..intro."_s << QString() << QString();
    if (QDir::separator() != u'/') {
        const QString native =
            u"The schema name holds a \""_s + QDir::separator() + u"\", which would "_s;
        QTest::newRow("the platform's separator")
            << u"sub"_s + QDir::separator() + u"inner"_s
            << native + u"save into another folder. Nothing was saved."_s
            << native + u"load from another folder. Nothing was loaded."_s;
    } else {
        // Where "/" is the separator, a backslash is an ordinary character in a file name, so the
        // save goes through and stays in the folder.
        QTest::newRow("a backslash is no separator here") << u"a\\b"_s << QString() << QString();
    }
}

void TestSchema::nameReachingOutOfItsFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, saveRefusal);
    QFETCH(QString, loadRefusal);

    // Turns "no refusal" into an empty string, so that the rows can describe both outcomes with
    // plain text columns.
    const auto asText = [](const std::optional<QString> &refusal) {
        return refusal.value_or(QString());
    };
    QCOMPARE(asText(schemaNameRefusal(name, SchemaUse::Save)), saveRefusal);
    QCOMPARE(asText(schemaNameRefusal(name, SchemaUse::Load)), loadRefusal);
    // The folder is given, so the name is the one thing left that can be refused. The same text
    // must come out of the combined check as out of the check of the name.
    QCOMPARE(asText(checkSchemaLocation(u"/f"_s, name, SchemaUse::Save)), saveRefusal);
    QCOMPARE(asText(checkSchemaLocation(u"/f"_s, name, SchemaUse::Load)), loadRefusal);

    // Saving such a name writes nothing, neither in the folder nor around it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The schema folder lies one level below the temporary one, so that a file saved as
    // "../escaped" would land inside the area that is searched afterwards. The subfolders "sub"
    // and "intro" exist so that "sub/inner" and "intro/" would have somewhere to go; without them
    // a save could fail for want of a folder and hide that the name was let through.
    const QString folder = dir.filePath(u"schemas"_s);
    QVERIFY(QDir().mkpath(folder + u"/sub"_s));
    QVERIFY(QDir().mkpath(folder + u"/intro"_s));
    SchemaDocument document;
    document.folder = folder;
    document.schemaName = name;
    QCOMPARE(asText(storageRefusal(document)), saveRefusal);
    const SaveResult result = saveSchema(document, exampleMoment());
    QCOMPARE(result.saved, saveRefusal.isEmpty());
    if (!result.saved) {
        QCOMPARE(result.message, saveRefusal);
        QCOMPARE(result.detail, QString());
        // The walk starts at the temporary folder, above the schema folder, and goes down through
        // both. It looks for files alone, since the subfolders made above are meant to be there.
        // Hidden and system entries are included so that leftovers of a save are found too.
        QDirIterator walk(dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        QVERIFY2(!walk.hasNext(), qPrintable(walk.hasNext() ? walk.next() : QString()));
    }
}

// Runs of separators shrink to one, but "." and ".." stay. QDir::cleanPath would turn
// "./a/../b.sch" into "b.sch", which is not the path that the user gave. The expected texts go
// through toNativeSeparators so that the rows hold on any platform.
void TestSchema::pathsAreShownClean_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");

    const QString sep = QDir::separator();
    QTest::newRow("plain") << u"/tmp/a.sch"_s << QDir::toNativeSeparators(u"/tmp/a.sch"_s);
    QTest::newRow("a folder ending in a separator")
        << schemaFilePath(u"/tmp/schemas"_s + sep, u"intro"_s)
        << QDir::toNativeSeparators(u"/tmp/schemas/intro.sch"_s);
    QTest::newRow("several") << u"/tmp///schemas//intro.sch"_s
                             << QDir::toNativeSeparators(u"/tmp/schemas/intro.sch"_s);
    QTest::newRow("relative, dots kept")
        << u"./a/../b.sch"_s << QDir::toNativeSeparators(u"./a/../b.sch"_s);
    QTest::newRow("the root") << u"/"_s << QDir::toNativeSeparators(u"/"_s);
}

void TestSchema::pathsAreShownClean()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(messagePath(path), shown);
}

// Holds the project's own table to Qt's converter in three ways: each byte alone in both
// directions, long runs decoded in bulk, and each 16-bit character outside the surrogates encoded
// or refused. Without the converter in the Qt build there is nothing to compare with, and the test
// is skipped.
void TestSchema::codePageMatchesQtsConverter()
{
    QStringDecoder qtDecoder("windows-1252");
    if (!qtDecoder.isValid())
        QSKIP("This Qt build has no windows-1252 converter");
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const QString qt = qtDecoder.decode(QByteArrayView(&c, 1));
        QCOMPARE(qt.size(), 1);
        QCOMPARE(Windows1252::toUnicode(static_cast<unsigned char>(byte)), qt[0].unicode());
        // The way back must give the same byte for all 256, so no two bytes may stand for one
        // character.
        QCOMPARE(Windows1252::fromUnicode(qt[0].unicode()), std::optional<unsigned char>(byte));
    }

    // Decoded in bulk, text of plain letters with every byte standing at
    // every place in turn: the start, the end and the middle of a long run.
    QByteArray text(100, 'a');
    for (int byte = 0; byte < 256; ++byte) {
        // The places 31 and 32, and 63 and 64, lie on both sides of multiples of 32, where a
        // decoder that works in blocks would pass from one to the next. Place 0 and place 99 are
        // the ends.
        for (const qsizetype at : {qsizetype(0), qsizetype(31), qsizetype(32), qsizetype(63),
                                   qsizetype(64), qsizetype(99)}) {
            QByteArray bytes = text;
            bytes[at] = static_cast<char>(byte);
            QCOMPARE(Windows1252::decode(bytes), qtDecoder.decode(bytes));
            // Cut right behind the byte under test, the text has a length of 1, 32, 33, 64, 65 or
            // 100. That makes the byte the last one read, in full blocks as well as in remainders.
            QCOMPARE(Windows1252::decode(QByteArrayView(bytes).first(at + 1)),
                     qtDecoder.decode(QByteArrayView(bytes).first(at + 1)));
        }
    }

    // Every other character is refused, as Qt's encoder refuses it.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        // Half of a surrogate pair is no character by itself, and an encoder may wait for the
        // other half instead of reporting an error.
        if (QChar::isSurrogate(c))
            continue;
        // A new encoder for each character, because hasError() stays true once a character has
        // failed and would spoil every later comparison.
        QStringEncoder qtEncoder("windows-1252");
        const QChar character(static_cast<char16_t>(c));
        const QByteArray qt = qtEncoder.encode(QStringView(&character, 1));
        const auto ours = Windows1252::fromUnicode(static_cast<char16_t>(c));
        // Checks both directions at once: a character that Qt refuses must have no byte here, and
        // one that Qt accepts must have one. The bytes are compared in the second case alone, as a
        // refused character leaves Qt with a substitute.
        QVERIFY2(ours.has_value() == !qtEncoder.hasError(), qPrintable(QString::number(c, 16)));
        if (ours)
            QCOMPARE(qt, QByteArray(1, static_cast<char>(*ours)));
    }
}

// Each row puts its text into one field of the example document. The language matters for titles
// and bodies; in rows for the name or the font it is a filler.
void TestSchema::unstorableTextIsRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty when the file can store the text
    using Field = UnstorableText::Field;
    // The sharp s is in the code page and passes, so the message has to name the character behind
    // it.
    QTest::newRow("german body")
        << int(Field::Body) << int(Language::German) << u"Stra\u00DFe \u0100"_s
        << u"The German text holds the character \u201C\u0100\u201D (U+0100), "
           "which a schema file cannot store. Nothing was saved."_s;
    QTest::newRow("french title")
        << int(Field::Title) << int(Language::French) << u"\u4E2D"_s
        << u"The French title holds the character \u201C\u4E2D\u201D (U+4E2D), "
           "which a schema file cannot store. Nothing was saved."_s;
    // This character takes two QChars. The message must show it whole, with its full code point,
    // and not the first half of the pair.
    QTest::newRow("font, outside the BMP")
        << int(Field::Font) << int(Language::English) << u"F\U0001F600"_s
        << u"The font name holds the character \u201C\U0001F600\u201D (U+1F600), "
           "which a schema file cannot store. Nothing was saved."_s;
    QTest::newRow("name") << int(Field::Name) << int(Language::English) << u"\u2603"_s
                          << u"The schema name holds the character \u201C\u2603\u201D (U+2603), "
                             "which a schema file cannot store. Nothing was saved."_s;

    QTest::newRow("> in a title")
        << int(Field::Title) << int(Language::French) << u"a>b"_s
        << u"The French title holds a \">\", which a schema file cannot store in a title. "
           "Nothing was saved."_s;
    QTest::newRow("> in the font name")
        << int(Field::Font) << int(Language::English) << u"Small>Font"_s
        << u"The font name holds a \">\", which a schema file cannot store in a font name. "
           "Nothing was saved."_s;
    QTest::newRow("CR in a title")
        << int(Field::Title) << int(Language::Italian) << u"Ben\rvenuto"_s
        << u"The Italian title holds a line break, which a schema file cannot store in a "
           "title. Nothing was saved."_s;
    QTest::newRow("LF in the font name")
        << int(Field::Font) << int(Language::English) << u"Font\n"_s
        << u"The font name holds a line break, which a schema file cannot store in a font "
           "name. Nothing was saved."_s;
    // CR and LF are control characters as well, but in a name they are reported as a line break.
    // The check for line breaks has to win.
    QTest::newRow("CR LF in the name")
        << int(Field::Name) << int(Language::English) << u"in\r\ntro"_s
        << u"The schema name holds a line break, which a schema file cannot store in a schema "
           "name. Nothing was saved."_s;
    // The "_s" literal carries its length, so the NUL becomes part of the string. Built from a
    // bare pointer, the text would end at "in".
    QTest::newRow("NUL in the name")
        << int(Field::Name) << int(Language::English) << u"in\0tro"_s
        << u"The schema name holds the control character U+0000, which a schema file cannot "
           "store in a schema name. Nothing was saved."_s;
    QTest::newRow("tab in the name")
        << int(Field::Name) << int(Language::English) << u"in\ttro"_s
        << u"The schema name holds the control character U+0009, which a schema file cannot "
           "store in a schema name. Nothing was saved."_s;
    // "Subtitles" has "title" at characters 4 to 8, just where the word stands in a title marker
    // once its escape and opening bracket are counted. With no title written before it, such a
    // body would be taken for one. French is used because the example document leaves its title
    // empty.
    QTest::newRow("body reading as a title, behind an empty title")
        << int(Field::Body) << int(Language::French) << u"Subtitles are shown below."_s
        << u"The French title is empty and the French text holds \"title\" at characters 4 to "
           "8, which a schema file would read as a title. Nothing was saved."_s;
    QTest::newRow("body line beginning with lang_")
        << int(Field::Body) << int(Language::German) << u"one\r\nlang_two"_s
        << u"The German text holds a line beginning with \"lang_\", which a schema file would "
           "read as a new section. Nothing was saved."_s;

    // What the file stores as it is.
    QTest::newRow("> and line breaks in a body")
        << int(Field::Body) << int(Language::German) << u"a > b\r\nc\rd\ne\r\nLang_ lang_"_s
        << QString();
    // The same body as in the French row, but the English title is "Welcome". Its marker stands
    // first, so the body is no longer at the place where a title is looked for.
    QTest::newRow("body reading as a title, behind a title")
        << int(Field::Body) << int(Language::English) << u"Subtitles are shown below."_s
        << QString();
    // Titles bar line breaks and ">" but let other control characters through; the ban on all
    // control characters belongs to the name.
    QTest::newRow("control characters in a title")
        << int(Field::Title) << int(Language::English) << u"a\tb\u0001\u001F\u007F"_s << QString();
    // The name has a header line to itself, without markers or quotes around it, so these
    // characters cannot end anything early.
    QTest::newRow("> and quotes in the name")
        << int(Field::Name) << int(Language::English) << u"a>\"b\", c"_s << QString();
}

void TestSchema::unstorableTextIsRefused()
{
    QFETCH(int, field);
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SchemaDocument document = exampleDocument(dir.path());
    const QString target = dir.filePath(u"intro.sch"_s);
    switch (UnstorableText::Field(field)) {
    case UnstorableText::Field::Name:
        document.schemaName = text;
        break;
    case UnstorableText::Field::Font:
        document.fontName = text;
        break;
    case UnstorableText::Field::Title:
        document.entry(languageAt(language)).title = text;
        break;
    case UnstorableText::Field::Body:
        document.entry(languageAt(language)).body = text;
        break;
    }
    // A former file is in place before each save. A refused save must leave its bytes and the list
    // of entries alone, whichever field was at fault.
    QVERIFY(writeAll(target, "former"));
    const QStringList before = entriesOf(dir.path());

    const SaveResult result = saveSchema(document, exampleMoment());
    if (message.isEmpty()) {
        QVERIFY2(result.saved, qPrintable(result.message));
        QCOMPARE(storageRefusal(document), std::nullopt);
        // The copy gets foreign titles and bodies before loading, so equality at the end shows
        // that the load replaced all eight texts, including those it had to empty.
        SchemaDocument back = document;
        for (LanguageEntry &entry : back.entries)
            entry = {u"other"_s, u"other"_s};
        DocumentLoadTarget into(back, FontList);
        // The path is built from the document's own name, because the row about the name stores
        // under another name than "intro".
        applyLoad(loadSchemaFile(schemaFilePath(dir.path(), document.schemaName), FontList), into);
        QCOMPARE(back, document);
        return;
    }
    QVERIFY(!result.saved);
    QCOMPARE(result.message, message);
    // A refusal is decided from the text before any file is touched, so there is no system error
    // to report. Failed writes, tested further down, do fill the detail.
    QCOMPARE(result.detail, QString());
    QCOMPARE(storageRefusal(document), std::optional<QString>(message));
    QCOMPARE(readAll(target), QByteArray("former"));
    QCOMPARE(entriesOf(dir.path()), before);
}

void TestSchema::saveReplacesTheFormerFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(u"intro.sch"_s);
    // The former file is far longer than the 335 bytes that replace it. Writing over it without
    // cutting it would leave a tail of "x" behind.
    QVERIFY(writeAll(target, QByteArray(5000, 'x')));
    QVERIFY(saveSchema(exampleDocument(dir.path()), exampleMoment()).saved);
    QCOMPARE(readAll(target), readAll(QStringLiteral(SCRIVANT_TEST_DATA "/intro.sch")));
    QCOMPARE(entriesOf(dir.path()), QStringList{u"intro.sch"_s});
}

// Each row names a way to make the write itself fail, with the reason that must appear in the
// detail. The test turns the name into a real obstacle in the file system, so a new row needs a
// branch there.
void TestSchema::failedSaveKeepsTheFormerFile_data()
{
    QTest::addColumn<QString>("failure");
    // The system's, or Qt's, as the detail gives it; %1 stands for the target.
    QTest::addColumn<QString>("reason");
    QTest::newRow("target is a directory") << u"directory"_s << u"Filename refers to a directory"_s;
    QTest::newRow("folder path is a file") << u"file as folder"_s << u"Not a directory"_s;
    // Replacing a file by renaming another over it needs write permission on the folder, not on
    // the file. A save that works this way has to look at the file's own permission to fail here.
    QTest::newRow("read-only file") << u"read-only file"_s << u"Permission denied"_s;
    QTest::newRow("read-only folder") << u"read-only folder"_s << u"Permission denied"_s;
}

void TestSchema::failedSaveKeepsTheFormerFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SchemaDocument document = exampleDocument(dir.path());
    const QString target = dir.filePath(u"intro.sch"_s);
    QString kept = target; // the former file that must come through unchanged
    const QByteArray former = "former content\r\n";

    // The target's name is taken by a folder with a file inside. That inner file is the one to
    // keep, since the target has no content of its own to compare.
    if (failure == u"directory") {
        QVERIFY(QDir(dir.path()).mkdir(u"intro.sch"_s));
        kept = dir.filePath(u"intro.sch/inside"_s);
        QVERIFY(writeAll(kept, former));
    } else if (failure == u"file as folder") {
        // An ordinary file is given as the schema folder, so the path to write runs through
        // something that is not a directory.
        kept = dir.filePath(u"notafolder"_s);
        QVERIFY(writeAll(kept, former));
        document.folder = kept;
    } else {
        // Root may write in spite of the permission bits, so the two remaining rows would see a
        // save that succeeds.
        if (runningAsRoot())
            QSKIP("Permission bits do not stop root");
        QVERIFY(writeAll(target, former));
        if (failure == u"read-only file") {
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
        } else {
            // Read and execute permission remain, so the folder can still be listed and its files
            // opened, but no file can be created, renamed or removed in it.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    const QStringList before = entriesOf(dir.path());

    const SaveResult result = saveSchema(document, exampleMoment());
    // Restored before the first check, because a failing check leaves the function at once. The
    // temporary folder could then not delete its own content.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!result.saved);
    QCOMPARE(result.message, u"An error occured"_s);
    const QString path = schemaFilePath(document.folder, document.schemaName);
    QCOMPARE(result.detail, u"Could not write "_s + path + u": "_s +
                                QString(reason).replace(u"%1"_s, path) + u'.');
    // For the obstacle that was set up, the former bytes must be intact, and the folder must list
    // the same entries as before: no replacement and no half-written file.
    QCOMPARE(readAll(kept), former);
    QCOMPARE(entriesOf(dir.path()), before);
}

// Saving does not make the folder that it was given. The temporary folder must still be empty
// afterwards, and the detail names the full path that could not be written.
void TestSchema::saveIntoMissingFolderCreatesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const SaveResult result =
        saveSchema(exampleDocument(dir.filePath(u"missing"_s)), exampleMoment());
    QVERIFY(!result.saved);
    QCOMPARE(result.message, u"An error occured"_s);
    QCOMPARE(result.detail, u"Could not write "_s + dir.filePath(u"missing/intro.sch"_s) +
                                u": No such file or directory."_s);
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

// The rows carry fonts and texts alone; roundTrip fills in folder and name. Fonts are spelled as
// in FontList, since loading takes the list's spelling and the documents are compared exactly.
void TestSchema::roundTrip_data()
{
    QTest::addColumn<SchemaDocument>("document");

    SchemaDocument example = exampleDocument(QString());
    QTest::newRow("example") << example;

    SchemaDocument rich;
    rich.fontName = u"MediumFont16"_s;
    const QString every = allWindows1252Characters().remove(u'>');
    for (const LanguageInfo &info : Languages) {
        rich.entry(info.language).title = u"T \"q\", "_s + info.name.toString();
        rich.entry(info.language).body = u"line one\rline two\r\r\"quoted\", commas, > and >>\r"_s +
                                         Markers::LineBreak.toString() +
                                         Markers::colour(u"255", u"0", u"7") +
                                         Markers::PageBreak.toString() + every;
    }
    QTest::newRow("every character in every language") << rich;

    // The French body has line breaks of each kind. "lang " follows a lone CR and lacks the
    // underscore, so it opens no section, and the final CR LF puts the closing escape and quote on
    // a line of their own. The Italian body ends in an escape that belongs to the text: as Italian
    // has no closing escape, the loader must not strip it.
    SchemaDocument breaks;
    breaks.fontName = u"Papyrus14"_s;
    breaks.entry(Language::French).body = u"\r\n\n\rlang \r\nnot a key\r\n"_s;
    breaks.entry(Language::Italian).body = u"ends in escape \\n"_s;
    QTest::newRow("line ends inside bodies") << breaks;

    // The body goes beyond 32767, the largest signed 16-bit number, so a length or position held
    // in 16 bits would show here.
    SchemaDocument longText;
    longText.fontName = u"SmallFont10"_s;
    longText.entry(Language::German).body = QString(40000, u'a') + Markers::Paragraph.toString();
    QTest::newRow("longer than 32767") << longText;
}

void TestSchema::roundTrip()
{
    QFETCH(SchemaDocument, document);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    document.folder = dir.path();
    document.schemaName = u"round"_s;
    const SaveResult saved = saveSchema(document, exampleMoment());
    QVERIFY2(saved.saved, qPrintable(saved.message));

    const LoadResult loaded =
        loadSchemaFile(schemaFilePath(document.folder, document.schemaName), FontList);
    QVERIFY(loaded.loaded());
    QCOMPARE(loaded.sections.size(), 4);

    // A fresh document, so fonts, titles and bodies can come from the file alone. Folder and name
    // are copied because loading leaves them as they are, and the comparison covers the whole
    // document.
    SchemaDocument back;
    back.folder = document.folder;
    back.schemaName = document.schemaName;
    DocumentLoadTarget into(back, FontList);
    applyLoad(loaded, into);
    QCOMPARE(back, document);
}

// Each row gives a file and what loading it onto a filled document leaves. Titles, bodies and font
// are the state afterwards, so values such as "t3", "b3" and "Font" mean that the old one was
// kept.
void TestSchema::loadCases_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("failed");
    // Counts the sections that were tried, including the one at which loading stopped: three good
    // sections and a missing fourth give 4. A fault in the layout of the whole file, such as a
    // fifth section, gives 0 and nothing is applied.
    QTest::addColumn<int>("sectionCount");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("detail");

    // These must match the values with which loadCases fills its document.
    const QStringList before = {u"t0"_s, u"t1"_s, u"t2"_s, u"t3"_s};
    const QStringList old = {u"b0"_s, u"b1"_s, u"b2"_s, u"b3"_s};
    const QStringList untitled = {QString(), QString(), QString(), QString()};
    const QStringList bodies = {u"body"_s, u"body"_s, u"body"_s, u"body"_s};
    const QStringList xs = {u"x"_s, u"x"_s, u"x"_s, u"x"_s};
    // Sections without a title marker. The Italian form lacks the escape before the quote, and it
    // is used for whichever section stands fourth.
    const QByteArray plain = "\\n<font=Papyrus20>\\nbody\\n\"";
    const QByteArray plainItalian = "\\n<font=Papyrus20>\\nbody\"";

    QTest::newRow("example") << readAll(QStringLiteral(SCRIVANT_TEST_DATA "/intro.sch")) << false
                             << 4 << QStringList{u"Welcome"_s, QString(), QString(), u"Benvenuto"_s}
                             << QStringList{u"Hello\\n<br>\\nWorld"_s, QString(), QString(),
                                            u"Ciao"_s}
                             << u"SmallFont10"_s << QString();
    QTest::newRow("three sections")
        << fourSections({plain, plain, plain}) << true << 4
        << QStringList{QString(), QString(), QString(), u"t3"_s}
        << QStringList{u"body"_s, u"body"_s, u"body"_s, u"b3"_s} << u"Papyrus20"_s
        << u"The Italian section is missing. English, French and German were loaded. Italian "
           "kept its former text."_s;
    QTest::newRow("five sections")
        << fourSections({plain, plain, plain, plainItalian, plain}) << true << 0 << before << old
        << u"Font"_s << u"Line 8 begins a fifth section. Nothing was loaded."_s;
    QTest::newRow("body line beginning with lang_")
        << fourSections(
               {"\\n<font=Papyrus20>\\nfirst\r\nlang_ second\\n\"", plain, plain, plainItalian})
        << true << 0 << before << old << u"Font"_s
        << u"Line 8 begins a fifth section. Nothing was loaded."_s;
    QTest::newRow("continued body")
        << fourSections(
               {"\\n<font=Papyrus20>\\nfirst\r\n\r\nthird\\n\"", plain, plain, plainItalian})
        << false << 4 << untitled
        << QStringList{u"first\r\n\r\nthird"_s, u"body"_s, u"body"_s, u"body"_s} << u"Papyrus20"_s
        << QString();
    QByteArray otherHeader = fourSections({plain, plain, plain, plainItalian});
    // The three header lines are passed over by count, not by content: one may be empty, and one
    // may even begin with "lang_" without opening a section.
    otherHeader.replace("VERSION 2.0\r\nTextEntry\r\nintro", "anything\r\n\r\nlang_x");
    QTest::newRow("different header lines")
        << otherHeader << false << 4 << untitled << bodies << u"Papyrus20"_s << QString();
    QTest::newRow("fewer than three lines")
        << QByteArray("VERSION 2.0\r\nTextEntry\r\n") << true << 0 << before << old << u"Font"_s
        << u"The file has fewer than three lines. Nothing was loaded."_s;
    // Three lines are enough even when the last has no line end. The file is then well laid out,
    // but the first section is not there, so the count is 1 and all four languages keep their
    // text.
    QTest::newRow("only the header")
        << QByteArray("a\r\nb\r\nc") << true << 1 << before << old << u"Font"_s
        << u"The English section is missing. English, French, German and Italian kept their "
           "former text."_s;
    QTest::newRow("line before the first section")
        << QByteArray("a\r\nb\r\nc\r\nstray\r\n") + section("lang_english", plain) << true << 0
        << before << old << u"Font"_s
        << u"Line 4 comes before the first section and does not begin with \"lang_\". Nothing "
           "was loaded."_s;
    // The document has one font, so the last section applied decides. Italian's "sMaLLfont10"
    // replaces the "Font" of French and German and takes the list's spelling.
    QTest::newRow("font without regard to case")
        << fourSections({"\\n<font=smallFONT10>\\nx\\n\"", "\\n<font=Font>\\nx\\n\"",
                         "\\n<font=Font>\\nx\\n\"", "\\n<font=sMaLLfont10>\\nx\""})
        << false << 4 << untitled << xs << u"SmallFont10"_s << QString();
    // The font box shows a name the list lacks as the file spells it.
    QTest::newRow("font not in the list")
        << fourSections({"\\n<font=GaraMond 12>\\nx\\n\"", "\\n<font=GaraMond 12>\\nx\\n\"",
                         "\\n<font=GaraMond 12>\\nx\\n\"", "\\n<font=GaraMond 12>\\nx\""})
        << false << 4 << untitled << xs << u"GaraMond 12"_s << QString();
    QTest::newRow("empty font name") << fourSections({"\\n<font=>\\nx\\n\"", "\\n<font=>\\nx\\n\"",
                                                      "\\n<font=>\\nx\\n\"", "\\n<font=>\\nx\""})
                                     << false << 4 << untitled << xs << QString() << QString();
    // The keys are in reverse order, yet the first section goes to English. Position decides, and
    // the closing rule goes with it: the text without the escape is needed in fourth place,
    // although its key there is "lang_english".
    QTest::newRow("sections by position")
        << QByteArray("V\r\nT\r\nn\r\n") + section("lang_italian", plain) + "\r\n" +
               section("lang_german", plain) + "\r\n" + section("lang_french", plain) + "\r\n" +
               section("lang_english", plainItalian) + "\r\n"
        << false << 4 << untitled << bodies << u"Papyrus20"_s << QString();
    // A section without a title marker stands for an empty title.
    QTest::newRow("titles, Italian with its escape")
        << fourSections({"\\n<font=Papyrus14>\\n\\n<title=A>\\nx\\n\"",
                         "\\n<font=Papyrus14>\\n\\n<TITLE=B>\\nx\\n\"",
                         "\\n<font=Papyrus14>\\nx\\n\"",
                         "\\n<font=Papyrus14>\\n\\n<title=\\nD>\\nx\""})
        << false << 4 << QStringList{u"A"_s, u"B"_s, QString(), u"D"_s} << xs << u"Papyrus14"_s
        << QString();
    // The title ends at the first ">", which gives "a". The next two characters, "b>", are passed
    // over in the place of the marker's closing escape, so the escape meant for that becomes the
    // start of the body, "\nx".
    QTest::newRow("title holding >")
        << fourSections(
               {"\\n<font=Papyrus14>\\n\\n<title=a>b>\\nx\\n\"", plain, plain, plainItalian})
        << false << 4 << QStringList{u"a"_s, QString(), QString(), QString()}
        << QStringList{u"\\nx"_s, u"body"_s, u"body"_s, u"body"_s} << u"Papyrus20"_s << QString();
    // A body that begins with a title marker, written behind an empty title, gives the same bytes
    // as a section that has this title. The loader reads it as the title.
    QTest::newRow("body beginning with a title marker")
        << fourSections(
               {"\\n<font=Papyrus14>\\n\\n<title=x>\\nrest\\n\"", plain, plain, plainItalian})
        << false << 4 << QStringList{u"x"_s, QString(), QString(), QString()}
        << QStringList{u"rest"_s, u"body"_s, u"body"_s, u"body"_s} << u"Papyrus20"_s << QString();
    // A normal line has 21 characters between the space after its key and the section text: 19 for
    // the stamp, a space and the quote. This row has no space to find, with 5 + 16 = 21 characters
    // followed by 21 more, so the text begins after 42, and it must load like any other.
    QTest::newRow("no space among the first 20 characters")
        << fourSections({}) + "lang_" + QByteArray(16, 'k') + QByteArray(21, 's') +
               "\\n<font=Papyrus14>\\nz\\n\"\r\n" + section("lang_french", plain) + "\r\n" +
               section("lang_german", plain) + "\r\n" + section("lang_italian", plainItalian) +
               "\r\n"
        << false << 4 << untitled << QStringList{u"z"_s, u"body"_s, u"body"_s, u"body"_s}
        << u"Papyrus20"_s << QString();

    // A section cut short lacks its closing quote, and the escape before it
    // in all but the Italian section.
    QTest::newRow("cut after the French escape")
        << fourSections(
               {plain, "\\n<font=Papyrus14>\\n\\n<title=F>\\nbody\\n", plain, plainItalian})
        << true << 2 << QStringList{QString(), u"F"_s, u"t2"_s, u"t3"_s}
        << QStringList{u"body"_s, u"b1"_s, u"b2"_s, u"b3"_s} << u"Papyrus14"_s
        << u"The French section does not end in \"\\n\" and its closing quote. English was "
           "loaded. French, German and Italian kept their former text."_s;
    // A quote alone closes the Italian section but not the others. The German title is emptied, as
    // there is no title marker, while its body stays: what was read before the fault is applied.
    QTest::newRow("German quote without its escape")
        << fourSections({plain, plain, "\\n<font=Papyrus20>\\nbody\"", plainItalian}) << true << 3
        << QStringList{QString(), QString(), QString(), u"t3"_s}
        << QStringList{u"body"_s, u"body"_s, u"b2"_s, u"b3"_s} << u"Papyrus20"_s
        << u"The German section does not end in \"\\n\" and its closing quote. English and "
           "French were loaded. German and Italian kept their former text."_s;
    // The font of the cut section is still applied, so Papyrus14 replaces the Papyrus20 of the
    // three before it, and the Italian title is emptied. Just the body is kept.
    QTest::newRow("cut in the Italian body")
        << fourSections({plain, plain, plain, "\\n<font=Papyrus14>\\nbod"}) << true << 4 << untitled
        << QStringList{u"body"_s, u"body"_s, u"body"_s, u"b3"_s} << u"Papyrus14"_s
        << u"The Italian section does not end in its closing quote. English, French and German "
           "were loaded. Italian kept its former text."_s;
    QTest::newRow("font marker without any >")
        << fourSections({"\\n<font=Papyrus14\\nx\\n\"", plain, plain, plainItalian}) << true << 1
        << before << old << u"Font"_s
        << u"The English section has no font marker ending in \">\". English, French, German "
           "and Italian kept their former text."_s;
    // The font marker was complete and is applied, but the fault comes before title and body,
    // which both keep their former values.
    QTest::newRow("title marker without any >")
        << fourSections({plain, "\\n<font=Papyrus14>\\n\\n<title=Cut\\n\"", plain, plainItalian})
        << true << 2 << QStringList{QString(), u"t1"_s, u"t2"_s, u"t3"_s}
        << QStringList{u"body"_s, u"b1"_s, u"b2"_s, u"b3"_s} << u"Papyrus14"_s
        << u"The French section has a title marker that does not end in \">\". English was "
           "loaded. French, German and Italian kept their former text."_s;
}

// Checks the result of reading and then its effect on a document. Failed results are applied as
// well, because a load that stops midway must still deliver the sections before the fault.
void TestSchema::loadCases()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, failed);
    QFETCH(int, sectionCount);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, bodies);
    QFETCH(QString, font);
    QFETCH(QString, detail);

    const LoadResult result = loadSchemaBytes(file, FontList);
    QCOMPARE(result.failed, failed);
    QCOMPARE(result.sections.size(), sectionCount);
    QCOMPARE(result.detail, detail);

    SchemaDocument document;
    document.fontName = u"Font"_s;
    for (int i = 0; i < 4; ++i)
        document.entries[i] = {u"t"_s + QString::number(i), u"b"_s + QString::number(i)};
    DocumentLoadTarget into(document, FontList);
    applyLoad(result, into);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(document.entries[i].title, titles[i]);
        QCOMPARE(document.entries[i].body, bodies[i]);
    }
    QCOMPARE(document.fontName, font);
}

// Follows one partly read section through both stages, first as the loader's result and then as
// applied to a document.
void TestSchema::malformedSectionStopsAtItsLanguage()
{
    // The German section has a font and a title, but too little after them
    // for its closing escape and quote.
    const QByteArray file = fourSections(
        {"\\n<font=Papyrus14>\\nen\\n\"", "\\n<font=Papyrus20>\\nfr\\n\"",
         "\\n<font=smallfont10>\\n\\n<title=Titel>\\n\"", "\\n<font=MediumFont14>\\nit\""});
    const LoadResult result = loadSchemaBytes(file, FontList);
    QVERIFY(result.failed);
    // Reading stops at German. The Italian section is well formed but is not looked at, so neither
    // its text nor its font MediumFont14 may show up below.
    QCOMPARE(result.sections.size(), 3);
    // The section is given by its position, 2 for German. It has a title but no body, and the font
    // is as the file spells it; the list's spelling "SmallFont10" appears once the result is
    // applied.
    QCOMPARE(result.sections[2], (SectionResult{2, u"Titel"_s, std::nullopt, u"smallfont10"_s,
                                                SectionFault::NoClosingQuote}));

    SchemaDocument document;
    document.entry(Language::German).body = u"kept"_s;
    document.entry(Language::Italian) = {u"it title"_s, u"it body"_s};
    DocumentLoadTarget into(document, FontList);
    applyLoad(result, into);
    QCOMPARE(document.fontName, u"SmallFont10"_s);
    QCOMPARE(document.entry(Language::English).body, u"en"_s);
    QCOMPARE(document.entry(Language::French).body, u"fr"_s);
    QCOMPARE(document.entry(Language::German), (LanguageEntry{u"Titel"_s, u"kept"_s}));
    QCOMPARE(document.entry(Language::Italian), (LanguageEntry{u"it title"_s, u"it body"_s}));

    // A font marker whose ">" comes before the end of "\n<font=" sets nothing.
    SectionResult nothing;
    // All other members keep their defaults, so the comparison also fails if a font, title or body
    // was picked up before the fault.
    nothing.fault = SectionFault::FontMarker;
    QCOMPARE(ParseSection(u"lang_english 2005-09-01 14:05:09 \"\\n<fo>nt=x>\\nbody\\n\"",
                          Language::English, FontList),
             nothing);
}

// Covers a path with no file and a path that is a folder. In both, the detail names the path and
// the system's reason, and the empty list of sections leaves applyLoad nothing to change.
void TestSchema::missingFileFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(u"missing.sch"_s);
    const std::pair<QString, QString> cases[] = {
        {missing, u"Could not read "_s + missing + u": No such file or directory."_s},
        {dir.path(), u"Could not read "_s + dir.path() + u": Is a directory."_s},
    };
    for (const auto &[path, detail] : cases) {
        const LoadResult result = loadSchemaFile(path, FontList);
        QVERIFY(result.failed);
        QVERIFY(result.sections.isEmpty());
        QCOMPARE(result.detail, detail);
    }
    // The wording is compared character by character, spelling included, so a change to the
    // message has to be made here as well.
    QCOMPARE(LoadFailedMessage, u"An error occured - the file probably didn't exist");
}

// The file has its own name, "intro", in its third header line, and loading must not take it over:
// the document stays "other" in its own folder.
void TestSchema::loadingLeavesNameAndFolder()
{
    SchemaDocument document;
    document.folder = u"/somewhere"_s;
    document.schemaName = u"other"_s;
    DocumentLoadTarget into(document, FontList);
    applyLoad(loadSchemaFile(QStringLiteral(SCRIVANT_TEST_DATA "/intro.sch"), FontList), into);
    QCOMPARE(document.folder, u"/somewhere"_s);
    QCOMPARE(document.schemaName, u"other"_s);
    // Shows that the load did take place. Without this, a file that could not be read would also
    // leave name and folder unchanged.
    QCOMPARE(document.entry(Language::English).title, u"Welcome"_s);
}

// Runs the tests with a core application, without a window system. The generated file included
// below is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
