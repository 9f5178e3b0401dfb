// Exchange files for translation tools: byte-for-byte round trips through
// every format on the fixtures and on seeded random entries, what an import
// changes in a schema file and what it leaves, and the refusals of tampered
// exchange files, which leave every schema file as it was.

#include "exchange/ExchangeCommand.h"
#include "exchange/ExchangeReader.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The macro has to expand to a string literal, as it does not compile here otherwise. Tests that
// import work on a temporary copy of these folders or on schemas they write themselves; the ones
// that only export read them in place.
const QString DataFolder = QStringLiteral(SCRIVANT_TEST_DATA);

// A fixed moment makes the stamps in written schema files predictable. The single-digit hour,
// minute and second also show that the stamp is padded with zeros.
QDateTime importMoment()
{
    return QDateTime(QDate(2026, 12, 19), QTime(4, 5, 6));
}

// The moment of importMoment() as a schema file writes it. The two must be changed together, since
// importChangesOnlyItsSection() looks for this text in a file stamped with that moment.
const QString ImportStamp = u"2026-12-19 04:05:06"_s;

// qFatal() ends the whole test program. QVERIFY cannot be used here, because it leaves the
// function with a plain return and this one has to return a value.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Missing parent folders are made first, and a short write counts as a failure. The file is opened
// without text mode, so CR and LF reach the disk as given on every platform, which the byte
// comparisons need.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Every file below folder by its relative path, with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    // The map sorts by path, so the result does not depend on the order in which the file system
    // lists the files. Two snapshots can be compared directly, and filledExchange() gets its
    // schemas in a fixed order.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readBytes(path));
    }
    return files;
}

void copyFolder(const QString &from, const QString &to)
{
    // The keys are relative paths with their subfolders, such as castle/gate.sch, so the tree is
    // rebuilt below the new folder.
    const QMap<QString, QByteArray> files = folderBytes(from);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeBytes(to + u'/' + it.key(), it.value());
}

// Turns the format column of the test tables into the enum. The rows write "xliff" for XLIFF 1.2,
// and so does any other word that is neither "xliff2" nor "po".
ExchangeFormat formatNamed(const QString &name)
{
    if (name == u"xliff2")
        return ExchangeFormat::Xliff20;
    if (name == u"po")
        return ExchangeFormat::Po;
    return ExchangeFormat::Xliff12;
}

// --- Seeded random entries ---

// Every letter of the code page, the quotes and ">", which a body may hold.
QString codePageLetters()
{
    QString letters;
    // The counter is an int because a uchar would wrap from 0xFF to 0 and the loop would not end.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        const QChar c(Windows1252::toUnicode(uchar(byte)));
        // The backslash and "<" are neither letters nor listed here, so a random word cannot form
        // a marker by accident: 0x41 "A" and 0x3E ">" are kept, 0x3C "<" is dropped. Markers enter
        // a body only through EveryMarker.
        if (c.isLetter() || c == u'"' || c == u'>' || c == u'\'')
            letters += c;
    }
    return letters;
}

// In these literals "\\n" is a backslash and the letter n, two characters of the marker, and not a
// line feed.
const QStringList EveryMarker = {
    u"\\n<jl>\\n"_s,       u"\\n<jc>\\n"_s,     u"\\n<jr>\\n"_s, u"\\n<dc=255,128,0>\\n"_s,
    u"\\n<dc=0,0,0>\\n"_s, u"\\n<br>\\n"_s,     u"\\n<p>\\n"_s,  u"\\n<pb>\\n"_s,
    u"\\n<font=Big>\\n"_s, u"\\n<title=x>\\n"_s};

// One to eight letters, as bounded(8) gives 0 to 7. The generator is passed by reference and moves
// on with each draw, so an added or removed draw changes everything that follows for the same
// seed.
QString randomWord(QRandomGenerator &random, const QString &letters)
{
    QString word;
    const int length = 1 + random.bounded(8);
    for (int i = 0; i < length; ++i)
        word += letters[random.bounded(int(letters.size()))];
    return word;
}

// A body of words, markers, CR paragraphs and lines of the file.
QString randomBody(QRandomGenerator &random, const QString &letters)
{
    QString body;
    // 0 to 39 pieces, so now and then a body is empty, which gives the exporter a field without
    // text.
    const int pieces = random.bounded(40);
    for (int i = 0; i < pieces; ++i) {
        // Out of ten draws on average two add a marker, one a line break and seven a word.
        switch (random.bounded(10)) {
        case 0:
        case 1:
            body += EveryMarker[random.bounded(int(EveryMarker.size()))];
            break;
        case 2:
            // A CR alone is a paragraph of the text; CR LF is a line end of the file. Both have to
            // survive the exchange formats unchanged.
            body += random.bounded(2) ? u"\r"_s : u"\r\n"_s;
            break;
        default:
            body += randomWord(random, letters) + u' ';
        }
    }
    return body;
}

// Up to three words. The ">" is taken out because a schema file cannot store it in a title; left
// in, findUnstorable() would turn down many of the documents.
QString randomTitle(QRandomGenerator &random, const QString &letters)
{
    QString title;
    const int words = random.bounded(4);
    for (int i = 0; i < words; ++i)
        title += randomWord(random, letters).remove(u'>') + u' ';
    return title;
}

// count schema files of seeded random entries, each of which a schema file
// can store, in folders of their own.
void writeRandomSchemas(const QString &folder, quint32 seed, int count)
{
    // Seeded with a given number, the generator gives the same schemas in every run, so a failing
    // row can be repeated.
    QRandomGenerator random(seed);
    const QString letters = codePageLetters();
    // The counter moves on only after a save. A document that cannot be stored is drawn anew from
    // where the generator stands, so exactly count files are written, with names numbered without
    // gaps.
    for (int n = 0; n < count;) {
        SchemaDocument document;
        document.schemaName = u"random%1"_s.arg(n);
        // The remainder spreads the files over part0, part1 and part2: with 30 files, ten in each.
        document.folder = folder + u"/part"_s + QString::number(n % 3);
        document.fontName = u"SmallFont10"_s;
        for (const LanguageInfo &info : Languages) {
            // Some translations are missing, some titles empty.
            if (info.language != Language::English && random.bounded(4) == 0)
                continue;
            // One title in five is left empty outright. A braced list is evaluated from left to
            // right, so the title is drawn before the body with every compiler and a seed means
            // the same files everywhere.
            document.entry(info.language) = {random.bounded(5) ? randomTitle(random, letters)
                                                               : QString(),
                                             randomBody(random, letters)};
        }
        if (findUnstorable(document))
            continue;
        QDir().mkpath(document.folder);
        // QVERIFY is possible here because the function returns void. On failure it leaves this
        // function only and marks the running test as failed.
        QVERIFY(saveSchema(document, QDateTime(QDate(2005, 9, 1), QTime(14, 5, 9))).saved);
        ++n;
    }
}

// --- Running the program's core ---

struct ImportRun
{
    // Compared with the ExchangeExit values.
    int status = 0;
    // The lines of the first callback. dryRun() reads from here what would change.
    QStringList out;
    // The lines of the second callback: the refusals and the files that cannot be read, in the
    // order they were reported.
    QStringList messages;
    ImportSummary summary;
};

// Runs the import in this process with the fixed moment and collects what it reports, so that
// tests can compare lines and counts. Schema files below root are really changed unless dryRun is
// set.
ImportRun runImport(const QString &root, const QStringList &files, bool dryRun = false,
                    bool fuzzy = false)
{
    ImportOptions options;
    options.root = root;
    options.files = files;
    options.dryRun = dryRun;
    options.includeFuzzy = fuzzy;
    ImportRun run;
    run.status = importExchange(
        options, importMoment(), [&](const QString &line) { run.out.append(line); },
        [&](const QString &line) { run.messages.append(line); }, &run.summary);
    return run;
}

// The root is also the one path to export, so every schema below it is taken and named relative to
// it.
ExportResult runExport(const QString &root, ExchangeFormat format,
                       Language language = Language::French)
{
    ExportOptions options;
    options.root = root;
    options.paths = {root};
    options.format = format;
    options.language = language;
    return exportSchemas(options);
}

// The font list is empty; the callers look only at the sections of the result, by index: 0
// English, 1 French, 2 German.
LoadResult loadFile(const QString &path)
{
    return loadSchemaBytes(readBytes(path), {});
}

// The exchange file of every unit below root with its target filled with
// the English text and marked translated: what a translator who copies the
// source into every target sends back.
QByteArray filledExchange(const QString &root, ExchangeFormat format, Language language)
{
    QList<ExportSchema> schemas;
    const QMap<QString, QByteArray> files = folderBytes(root);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // The suffix test keeps anything else below the root out of the exchange file.
        if (!it.key().endsWith(u".sch"))
            continue;
        const LoadResult load = loadSchemaBytes(it.value(), {});
        // Title and body of the English section are dereferenced without a test, so the schemas
        // given here must load at least that far.
        const SectionResult &english = load.sections[0];
        ExportSchema schema{it.key(), {}};
        // A field without English gets no unit, as in a real export. The target language keeps its
        // own text there, which roundTrip() checks.
        if (!english.title->isEmpty())
            schema.units.append({UnitField::Title, *english.title, *english.title});
        if (!english.body->isEmpty())
            schema.units.append({UnitField::Body, *english.body, *english.body});
        // Added even when both fields are empty: such a schema goes to the writer with no units.
        schemas.append(schema);
    }
    return writeExchange(format, language, schemas);
}

// Where text first holds anchor, at or after the first place it holds after.
QString placeOf(const QString &file, const QString &text, const QString &after,
                const QString &anchor)
{
    const qsizetype from = text.indexOf(after);
    // The search starts at 0 when after is not found. A start of -1 would mean the last character
    // to indexOf(), not the beginning.
    const qsizetype at = text.indexOf(anchor, std::max<qsizetype>(from, 0));
    // A text that no real place can equal, so the comparison in refusals() fails and shows why.
    if (from < 0 || at < 0)
        return u"(no anchor)"_s;
    // Lines and columns count from 1. In "ab\ncd<target" the anchor is at index 5 with one line
    // feed before it, so the line is 2. That line starts at index 3, so the column is 5 - 3 + 1 =
    // 3.
    const qsizetype line = text.first(at).count(u'\n') + 1;
    const qsizetype column = at - (text.lastIndexOf(u'\n', at - 1) + 1) + 1;
    return file + u':' + QString::number(line) + u':' + QString::number(column);
}

} // namespace

// Tests that change schema files do so in a temporary folder of their own, so the fixtures stay
// the same for the others and the order of the slots does not matter.
class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void exportedUnits_data();
    void exportedUnits();
    void largeFiles_data();
    void largeFiles();
    void importChangesOnlyItsSection();
    void refusals_data();
    void refusals();
    void unreadableFiles_data();
    void unreadableFiles();
    void states_data();
    void states();
    void codeRewrittenByTool();
    void lineFeedFile();
    void dryRun();
    void unexportable();
    void outsideRoot();
    void commandLine_data();
    void commandLine();
};

void TestExchange::roundTrip_data()
{
    QTest::addColumn<QString>("corpus");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("language");
    // Each format runs over three fixture folders and three random sets, 18 rows in all. The
    // target language differs between them, so French, German and Italian sections are all written
    // to.
    for (const QString &format : {u"xliff"_s, u"xliff2"_s, u"po"_s}) {
        QTest::addRow("exchange fixtures %s", qPrintable(format))
            << u"exchange"_s << format << int(Language::French);
        QTest::addRow("check fixtures %s", qPrintable(format))
            << u"check/clean"_s << format << int(Language::German);
        QTest::addRow("check findings %s", qPrintable(format))
            << u"check/found"_s << format << int(Language::French);
        // The corpus name carries the seed: "random2" is read back in roundTrip() as seed 2.
        for (const quint32 seed : {1u, 2u, 3u})
            QTest::addRow("random %u %s", seed, qPrintable(format))
                << u"random"_s + QString::number(seed) << format << int(Language::Italian);
    }
}

// Exporting and importing the file unchanged writes no schema; importing it
// with every target filled with the English puts exactly that text into the
// target sections and changes nothing else.
void TestExchange::roundTrip()
{
    QFETCH(QString, corpus);
    QFETCH(QString, format);
    QFETCH(int, language);
    // The table holds the language as an int, and languageAt() turns the number back into the
    // enum.
    const Language target = languageAt(language);
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString root = temporary.path() + u"/root"_s;
    // The six letters of "random" are cut off and the rest is the seed. The set is made of 30
    // schemas; any other corpus is a folder of the test data.
    if (corpus.startsWith(u"random"))
        writeRandomSchemas(root, quint32(corpus.sliced(6).toUInt()), 30);
    else
        copyFolder(DataFolder + u'/' + corpus, root);
    const QMap<QString, QByteArray> before = folderBytes(root);
    // With no files at all, the comparisons below would hold without testing anything.
    QVERIFY(!before.isEmpty());

    const ExportResult exported = runExport(root, formatNamed(format), target);
    // The messages are compared before the status, so that a failure shows the reason and not just
    // a number.
    QCOMPARE(exported.messages, QStringList());
    QCOMPARE(exported.status, ExchangeExit::Done);
    // The exchange file lies beside the root, or it would turn up in the snapshots of
    // folderBytes(root). Its name has no suffix, so the format has to be recognised from the
    // content.
    const QString exchange = temporary.path() + u"/exchange"_s;
    writeBytes(exchange, exported.bytes);
    ImportRun unchanged = runImport(root, {exchange});
    QCOMPARE(unchanged.messages, QStringList());
    QCOMPARE(unchanged.status, ExchangeExit::Done);
    QCOMPARE(unchanged.summary.filesChanged, 0);
    QCOMPARE(unchanged.summary.imported, 0);
    // Compared byte for byte, date stamps included: an import with nothing new must not even write
    // a file again with the same text.
    QCOMPARE(folderBytes(root), before);

    // Built from the schema files as they are now, which the comparison above has just shown to be
    // untouched.
    writeBytes(exchange, filledExchange(root, formatNamed(format), target));
    const ImportRun filled = runImport(root, {exchange});
    QCOMPARE(filled.messages, QStringList());
    QCOMPARE(filled.status, ExchangeExit::Done);
    const QMap<QString, QByteArray> after = folderBytes(root);
    // The import may neither add nor remove a file, such as a temporary or backup copy.
    QCOMPARE(after.keys(), before.keys());
    qsizetype changed = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const LoadResult old = loadSchemaBytes(it.value(), {});
        const LoadResult now = loadSchemaBytes(after.value(it.key()), {});
        QVERIFY2(now.loaded(), qPrintable(it.key()));
        const SectionResult &english = old.sections[0];
        for (const LanguageInfo &info : Languages) {
            const SectionResult &was = old.sections[indexOf(info.language)];
            const SectionResult &is = now.sections[indexOf(info.language)];
            // The sections of the other languages must come back equal as a whole, not only in
            // title and body.
            if (info.language != target) {
                QCOMPARE(is, was);
                continue;
            }
            // Where the English field is empty there was no unit, so the translation that was
            // there has to stay. Otherwise the field now holds the English text.
            QCOMPARE(*is.title, english.title->isEmpty() ? *was.title : *english.title);
            QCOMPARE(*is.body, english.body->isEmpty() ? *was.body : *english.body);
        }
        // Counted from the bytes and not from the units sent: a schema whose target already held
        // the English text has nothing to change. The import's own count is measured against this.
        if (after.value(it.key()) != it.value())
            ++changed;
    }
    QCOMPARE(filled.summary.filesChanged, changed);
    // Shows that the corpus had at least one schema to change, so the checks above covered a real
    // write.
    QVERIFY(changed > 0);
}

void TestExchange::exportedUnits_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("xliff") << u"xliff"_s;
    QTest::newRow("xliff2") << u"xliff2"_s;
    QTest::newRow("po") << u"po"_s;
}

// The units of the exchange file as this program reads them back: named by
// path and field, a field without English left out, the translation or a
// copy of the source, and the markers as codes.
void TestExchange::exportedUnits()
{
    QFETCH(QString, format);
    const QString root = DataFolder + u"/exchange"_s;
    const ExportResult exported = runExport(root, formatNamed(format));
    QTemporaryDir temporary;
    const QString path = temporary.filePath(u"exchange"_s);
    writeBytes(path, exported.bytes);
    // Nothing of the machine: the root's own path is nowhere in the file.
    QVERIFY(!exported.bytes.contains(QFile::encodeName(QDir(root).absolutePath())));
    // Read back with the program's own reader, so one list of expectations serves all three
    // formats.
    const ReadExchange read = readExchangeFile(path);
    QVERIFY(!read.error);
    QCOMPARE(read.format, formatNamed(format));
    QStringList names;
    for (const ReadUnit &unit : read.units) {
        names.append(unit.schemaPath + u'#' + unit.field);
        QCOMPARE(unit.language, Language::French);
    }
    // The order is part of the check, and the indexes below depend on it: unit 1 is the gate's
    // body and unit 3 the tower's. The untitled schema has a body only, so no title unit may
    // appear for it.
    QCOMPARE(names, QStringList({u"castle/gate.sch#title"_s, u"castle/gate.sch#body"_s,
                                 u"castle/tower.sch#title"_s, u"castle/tower.sch#body"_s,
                                 u"untitled.sch#body"_s}));
    const LoadResult gate = loadFile(root + u"/castle/gate.sch"_s);
    QCOMPARE(plainText(read.units[1].source), *gate.sections[0].body);
    // Section 1 is French, the default language of runExport().
    QCOMPARE(plainText(read.units[1].target), *gate.sections[1].body);
    QCOMPARE(read.units[1].state, UnitState::Translated);
    // The tower has no French: its target is a copy of the English, still new.
    const LoadResult tower = loadFile(root + u"/castle/tower.sch"_s);
    // The PO file leaves an untranslated entry without a target, while XLIFF carries the English
    // copy with the state "new".
    if (format == u"po") {
        QVERIFY(!read.units[3].hasTarget);
    } else {
        QCOMPARE(read.units[3].state, UnitState::New);
        QCOMPARE(plainText(read.units[3].target), *tower.sections[0].body);
    }
    // In XLIFF each marker is one code, a paragraph's CR kept.
    if (format != u"po") {
        // PO is left out because its markers are ordinary text inside the strings. The count
        // covers the gate's markers only: the two CRs between the paragraphs stay in the text, as
        // the check after it shows.
        qsizetype codes = 0;
        for (const ReadPiece &piece : read.units[1].source)
            codes += piece.code ? 1 : 0;
        QCOMPARE(codes, 8);
        QVERIFY(plainText(read.units[1].source).contains(u"yard.\r\rA second"_s));
    }
}

void TestExchange::largeFiles_data()
{
    QTest::addColumn<QString>("format");
    // The start of a unit's opening tag without its closing bracket, so that largeFiles() can
    // insert broken text right behind the tag name.
    QTest::addColumn<QString>("unitTag");
    QTest::newRow("xliff") << u"xliff"_s << u"<trans-unit"_s;
    QTest::newRow("xliff2") << u"xliff2"_s << u"<unit"_s;
}

// A file of many schemas is read one <file> at a time, side by side: the
// same units in the same order, each placed at its target in the whole file,
// and a fault anywhere, inside a <file> or between two, still found.
void TestExchange::largeFiles()
{
    QFETCH(QString, format);
    QFETCH(QString, unitTag);
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    writeRandomSchemas(root, 7, 150);
    const ExportResult exported = runExport(root, formatNamed(format));
    QCOMPARE(exported.status, ExchangeExit::Done);
    const QString path = temporary.filePath(u"exchange"_s);
    writeBytes(path, exported.bytes);
    const ReadExchange read = readExchangeFile(path);
    QVERIFY(!read.error);

    const QStringList lines = QString::fromUtf8(exported.bytes).split(u'\n');
    const QMap<QString, QByteArray> files = folderBytes(root);
    // The expected names come straight from the schema files and not through the exporter, so a
    // unit that was never exported is noticed too.
    QStringList expected;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const LoadResult load = loadSchemaBytes(it.value(), {});
        const SectionResult &english = load.sections[0];
        if (!english.title->isEmpty())
            expected.append(it.key() + u"#title"_s);
        if (!english.body->isEmpty())
            expected.append(it.key() + u"#body"_s);
    }
    QStringList names;
    for (const ReadUnit &unit : read.units) {
        names.append(unit.schemaPath + u'#' + unit.field);
        // Places count from 1, the list and mid() from 0. value() gives an empty line for a number
        // out of range, so a wrong place fails the check with its message instead of stopping the
        // program.
        const QString line = lines.value(unit.place.line - 1);
        QVERIFY2(line.mid(unit.place.column - 1).startsWith(u"<target"_s),
                 qPrintable(names.last() + u": "_s + line));
        const LoadResult load = loadSchemaBytes(files.value(unit.schemaPath), {});
        const SectionResult &english = load.sections[0];
        QCOMPARE(plainText(unit.source), unit.field == u"title" ? *english.title : *english.body);
    }
    // Sorted on both sides: a unit that is missing, extra or read twice makes the lists differ.
    std::sort(expected.begin(), expected.end());
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, expected);

    // A fault between two <file> elements, and one inside a <file> far in.
    QByteArray between = exported.bytes;
    between.replace(between.indexOf("</file>"), 7, "</file>&bogus;");
    writeBytes(path, between);
    QVERIFY(readExchangeFile(path).error);
    QByteArray inside = exported.bytes;
    // The last unit of the file, so that the fault lies many elements behind the start.
    const qsizetype far = inside.lastIndexOf(unitTag.toUtf8());
    // Gives an attribute name with no value in front of the unit's own attributes, as in "<unit
    // id= id=...", which is not well-formed.
    inside.insert(far + unitTag.size(), " id=");
    writeBytes(path, inside);
    const ReadExchange broken = readExchangeFile(path);
    QVERIFY(broken.error);
    QVERIFY(broken.errorPlace);
    QCOMPARE(broken.errorPlace->line, QByteArrayView(inside).first(far).count('\n') + 1);
}

// An import changes the target section's title, body and date stamp, and
// not one byte more.
void TestExchange::importChangesOnlyItsSection()
{
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    copyFolder(DataFolder + u"/exchange"_s, root);
    const QString gatePath = root + u"/castle/gate.sch"_s;
    const QByteArray before = readBytes(gatePath);
    // Only one unit is sent. Its source has to equal the English title of the gate, quotes
    // included, or the import would refuse it as changed.
    ExportSchema gate{u"castle/gate.sch"_s,
                      {{UnitField::Title, u"The \"Gate\""_s, u"Le Portail"_s}}};
    const QString exchange = temporary.filePath(u"exchange.xlf"_s);
    writeBytes(exchange, writeExchange(ExchangeFormat::Xliff12, Language::German, {gate}));
    const ImportRun run = runImport(root, {exchange});
    QCOMPARE(run.messages, QStringList());
    QCOMPARE(run.summary.imported, 1);
    const QString text = Windows1252::decode(readBytes(gatePath));
    const QString old = Windows1252::decode(before);
    // The gate's German section starts with a stamp and a font and no text. After the import it
    // has the new stamp and a title marker, while the font stays.
    const QString oldGerman = u"lang_german 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n\\n\""_s;
    const QString newGerman = u"lang_german "_s + ImportStamp +
                              u" \"\\n<font=SmallFont10>\\n\\n<title=Le Portail>\\n\\n\""_s;
    // If the old section were not found, the replacement below would do nothing and the comparison
    // would be made against the wrong text.
    QVERIFY(old.contains(oldGerman));
    // The expected file is the old one with this single section exchanged, so a change anywhere
    // else, in another language or in a line end, fails the test.
    QCOMPARE(text, QString(old).replace(oldGerman, newGerman));
}

void TestExchange::refusals_data()
{
    // The format also decides which texts the edits can match, since each format writes its codes
    // and entries differently.
    QTest::addColumn<QString>("format");
    // Pairs of texts: each first one is replaced by the second.
    QTest::addColumn<QStringList>("edits");
    // Looked up in the text after the edits, so a row that renames the text it searches for has to
    // give the new name here.
    QTest::addColumn<QString>("after"); // the place: the first anchor after this text
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("count"); // units refused
    // Whether the tower, which has a French title to import in every row, is
    // refused too.
    QTest::addColumn<bool>("tower");
    // The defaults describe the usual row: one unit of the gate is refused and the tower is
    // imported.
    const auto row = [](const char *name, const QString &format, const QStringList &edits,
                        const QString &after, const QString &anchor, const QString &message,
                        const QString &check, int count = 1, bool tower = false) {
        QTest::newRow(name) << format << edits << after << anchor << message << check << count
                            << tower;
    };

    // The codes as the exporter writes them, marker text escaped for XML. They have to match it
    // character for character, as refusals() stops when an edit does not find its text.
    const QString jc = u"<ph id=\"1\" equiv-text=\"[centre]\">\\n&lt;jc&gt;\\n</ph>"_s;
    const QString red =
        u"<ph id=\"2\" equiv-text=\"[colour 255,0,0]\">\\n&lt;dc=255,0,0&gt;\\n</ph>"_s;
    // Only "255,0,0" followed by the escaped bracket is replaced, so the number and the label
    // still say 255,0,0 while the content says 0,255,0. The check has to compare the content.
    const QString green = QString(red).replace(u"255,0,0&gt;"_s, u"0,255,0&gt;"_s);
    const QString open12 = u"<target state=\"translated\">"_s;
    // The beginning of the gate's French body up to its first quotation mark. The edits below
    // replace this stretch to drop, move, copy or alter its codes.
    const QString target12 = open12 + jc + red + u"«"_s;
    const QString body12 = u"<trans-unit id=\"body\""_s;
    const QString title12 = u"<trans-unit id=\"title\""_s;
    const QString at12 = u"<target"_s;
    // The message names all codes of the unit and not just the moved one, and it is the same for
    // both XLIFF versions.
    const QString order = u"The codes [centre], [colour 255,0,0], [colour 0,0,0], ■, [left], "
                          u"[right] are not in the English order: they may not be moved"_s;
    const QString xliff = u"xliff"_s;
    row("xliff dropped code", xliff, {target12, open12 + jc + u"«"_s}, body12, at12,
        u"The code 2 ([colour 255,0,0]) is missing: it may not be deleted"_s, u"inline-codes"_s);
    row("xliff moved code", xliff, {target12, open12 + red + jc + u"«"_s}, body12, at12, order,
        u"inline-codes"_s);
    row("xliff duplicated code", xliff, {target12, open12 + jc + jc + red + u"«"_s}, body12, at12,
        u"The code 1 ([centre]) stands 2 times: it may not be copied"_s, u"inline-codes"_s);
    row("xliff altered code", xliff, {target12, open12 + jc + green + u"«"_s}, body12, at12,
        u"The code 2 ([colour 255,0,0]) was changed: it must hold \"\\n<dc=255,0,0>\\n\", not "
        u"\"\\n<dc=0,255,0>\\n\""_s,
        u"inline-codes"_s);
    // The edit also takes out code 2, yet only the unknown code is reported: one unit gives one
    // message.
    row("xliff unknown code", xliff, {target12, open12 + u"<ph id=\"99\">x</ph>"_s + jc + u"«"_s},
        body12, at12, u"The code \"99\" is none of the unit's codes"_s, u"inline-codes"_s);
    row("xliff paired code", xliff, {target12, open12 + u"<bpt id=\"5\">x</bpt>"_s + jc + u"«"_s},
        body12, at12, u"A <bpt> code stands where only the codes of the English text may stand"_s,
        u"inline-codes"_s);
    // The ">" is legal in XML text, so the file reads well. It is the schema file that cannot hold
    // it in a title.
    row("xliff title with >", xliff, {u"La « Porte »"_s, u"La -> Porte"_s}, title12, at12,
        u"The French title holds a \">\", which a schema file cannot store in a title"_s,
        u"unstorable"_s);
    row("xliff outside the code page", xliff, {u"« Halte ! »"_s, u"« Halte Ω »"_s}, body12, at12,
        u"The French text holds the character “Ω” (U+03A9), which a schema file cannot store"_s,
        u"unstorable"_s);
    // The English is changed in the exchange file and not in the schema, which has the same effect
    // as a schema edited after the export: the source no longer matches.
    row("xliff stale English", xliff, {u"cries the guard"_s, u"cried the guard"_s}, body12, at12,
        SourceChangedMessage.toString(), u"source-changed"_s);
    // The gate's title and body both lose their schema, hence two refusals. The place belongs to
    // the first of them, the title.
    row("xliff unknown schema", xliff,
        {u"original=\"castle/gate.sch\""_s, u"original=\"castle/moat.sch\""_s}, title12, at12,
        u"No schema castle/moat.sch under the root"_s, u"unknown-unit"_s, 2);
    // The replacement hits the titles of the gate and of the tower. That makes two refusals, and
    // the tower, whose title is among them, stays unchanged as well.
    row("xliff unknown field", xliff, {title12, u"<trans-unit id=\"subtitle\""_s},
        u"<trans-unit id=\"subtitle\""_s, at12,
        u"The schema has no field \"subtitle\": its units are title and body"_s, u"unknown-unit"_s,
        2, true);

    const QString compared = u" canCopy=\"no\" canDelete=\"no\" canReorder=\"no\"/>"_s;
    // In XLIFF 2.0 the code only points to its content: dataRef "d1" names a <data> element
    // elsewhere in the unit.
    const QString jc2 = u"<ph id=\"1\" dataRef=\"d1\" disp=\"[centre]\""_s + compared;
    const QString red2 = u"<ph id=\"2\" dataRef=\"d2\" disp=\"[colour 255,0,0]\""_s + compared;
    const QString target20 = u"<target>"_s + jc2 + red2 + u"«"_s;
    const QString body20 = u"<unit id=\"body\""_s;
    const QString at20 = u"<target>"_s;
    const QString xliff2 = u"xliff2"_s;
    row("xliff2 dropped code", xliff2, {target20, u"<target>"_s + red2 + u"«"_s}, body20, at20,
        u"The code 1 ([centre]) is missing: it may not be deleted"_s, u"inline-codes"_s);
    row("xliff2 moved code", xliff2, {target20, u"<target>"_s + red2 + jc2 + u"«"_s}, body20, at20,
        order, u"inline-codes"_s);
    row("xliff2 duplicated code", xliff2, {target20, u"<target>"_s + jc2 + red2 + red2 + u"«"_s},
        body20, at20, u"The code 2 ([colour 255,0,0]) stands 2 times: it may not be copied"_s,
        u"inline-codes"_s);
    // Two pairs. The first adds a <data> element "dx" with another marker in front of "d1", the
    // second points the first code of the target to it. "d1" itself stays as it was for whatever
    // else refers to it.
    row("xliff2 altered code", xliff2,
        {u"<data id=\"d1\">"_s, u"<data id=\"dx\">\\n&lt;jr&gt;\\n</data><data id=\"d1\">"_s,
         target20, u"<target>"_s + QString(jc2).replace(u"d1"_s, u"dx"_s) + red2 + u"«"_s},
        body20, at20,
        u"The code 1 ([centre]) was changed: it must hold \"\\n<jc>\\n\", not \"\\n<jr>\\n\""_s,
        u"inline-codes"_s);
    row("xliff2 stale English", xliff2, {u"cries the guard"_s, u"cried the guard"_s}, body20, at20,
        SourceChangedMessage.toString(), u"source-changed"_s);

    const QString po = u"po"_s;
    // A PO entry is placed at its msgctxt line, so these rows use the same text as both starting
    // point and anchor.
    const QString bodyPo = u"msgctxt \"castle/gate.sch#body\""_s;
    const QString titlePo = u"msgctxt \"castle/gate.sch#title\""_s;
    // PO has no codes, so a damaged marker is caught by comparing the marker sequence with the
    // English. Four backslashes in the literal are two in the file, which PO reads as one: the
    // text then holds a backslash and an n.
    row("po marker typed wrong", po,
        {u"\"\\\\n<jc>\\\\n\\\\n<dc=255,0,0>\\\\n«"_s,
         u"\"\\\\n<jx>\\\\n\\\\n<dc=255,0,0>\\\\n«"_s},
        bodyPo, bodyPo, u"French has no centre marker where English has one before '\"Halt!\"'"_s,
        u"marker-sequence"_s);
    row("po title with >", po, {u"msgstr \"La « Porte »\""_s, u"msgstr \"La > Porte\""_s}, titlePo,
        titlePo, u"The French title holds a \">\", which a schema file cannot store in a title"_s,
        u"unstorable"_s);
    row("po outside the code page", po, {u"Un second paragraphe"_s, u"Un second paragraphe ✓"_s},
        bodyPo, bodyPo,
        u"The French text holds the character “✓” (U+2713), which a schema file cannot store"_s,
        u"unstorable"_s);
    // This row changes the tower's own source, so the tower's title is the refused unit and its
    // file stays as it was.
    row("po stale English", po, {u"msgid \"Tower\""_s, u"msgid \"Towers\""_s},
        u"msgctxt \"castle/tower.sch#title\""_s, u"msgctxt \"castle/tower.sch#title\""_s,
        SourceChangedMessage.toString(), u"source-changed"_s, 1, true);
    // Here the unit belongs to the untitled schema. The gate is not touched by the edit, and the
    // tower is still imported.
    row("po unknown unit", po,
        {u"msgctxt \"untitled.sch#body\""_s, u"msgctxt \"untitled.sch#bodies\""_s},
        u"msgctxt \"untitled.sch#bodies\""_s, u"msgctxt \"untitled.sch#bodies\""_s,
        u"The schema has no field \"bodies\": its units are title and body"_s, u"unknown-unit"_s);
}

// Each tampered exchange file is refused with its check, its message and
// its place in the file, and no schema file changes by one byte.
void TestExchange::refusals()
{
    QFETCH(QString, format);
    QFETCH(QStringList, edits);
    QFETCH(QString, after);
    QFETCH(QString, anchor);
    QFETCH(QString, message);
    QFETCH(QString, check);
    QFETCH(int, count);
    QFETCH(bool, tower);
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    copyFolder(DataFolder + u"/exchange"_s, root);
    // The tower gets a translation too, so that every schema has one to
    // import.
    ExportResult exported = runExport(root, formatNamed(format));
    // The tampering is done on the text of a real export, so everything apart from the edits is
    // what the program itself writes.
    QString text = QString::fromUtf8(exported.bytes);
    text.replace(u"is tall</target>"_s, u"est haute</target>"_s);
    // Each of these replacements fits some of the formats and finds nothing in the others. They
    // come before the row's edits, which therefore see the tower already translated.
    text.replace(u"<target state=\"new\">Tower"_s, u"<target state=\"translated\">Tour"_s);
    text.replace(u"msgid \"Tower\"\nmsgstr \"\""_s, u"msgid \"Tower\"\nmsgstr \"Tour\""_s);
    // The edits run in order, each on the result of the one before, and each replaces every
    // occurrence. The check before it makes sure that the tampering takes place; without it a row
    // could be testing an untouched file.
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
        QVERIFY2(text.contains(edits[i]), qPrintable(edits[i]));
        text.replace(edits[i], edits[i + 1]);
    }
    const QString exchange = temporary.filePath(u"exchange"_s);
    writeBytes(exchange, text.toUtf8());
    const QMap<QString, QByteArray> before = folderBytes(root);

    const ImportRun run = runImport(root, {exchange});
    QCOMPARE(run.status, ExchangeExit::Refused);
    // The other units of the gate would have nothing new to bring, so the file must be the same to
    // the byte.
    QCOMPARE(folderBytes(root).value(u"castle/gate.sch"_s), before.value(u"castle/gate.sch"_s));
    QCOMPARE(run.messages.size(), count);
    const QString line = run.messages.first();
    // The place is worked out from the text that was written, after the edits, because these shift
    // lines and columns.
    const QString place = placeOf(exchange, text, after, anchor);
    // The whole line is compared, from place to check name. In rows with two refusals this is the
    // first one.
    QCOMPARE(line, place + u": error: [French] "_s + message + u" ["_s + check + u']');
    QCOMPARE(run.summary.refused, count);
    // The other schemas go on: the tower's French title is imported unless
    // the tower was refused.
    QCOMPARE(folderBytes(root).value(u"castle/tower.sch"_s) == before.value(u"castle/tower.sch"_s),
             tower);
}

void TestExchange::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated xliff")
        << QByteArray("<?xml version=\"1.0\"?>\n<xliff xmlns=\""
                      "urn:oasis:names:tc:xliff:document:1.2\" "
                      "version=\"1.2\">\n  <file original=\"a.sch\" "
                      "target-language=\"fr\">\n    <body>\n<trans")
        << u":5:7: error: not well-formed XML: Premature end of document."_s;
    QTest::newRow("po syntax error")
        << QByteArray("msgid \"\"\nmsgstr \"Language: fr\\n\"\n\n"
                      "msgctxt \"a.sch#body\"\nmsgid \"x\nmsgstr \"\"\n")
        << u":6:1: error: end-of-line within string"_s;
    QTest::newRow("other xml") << QByteArray("<html><body/></html>")
                               << u":1:1: error: not an XLIFF 1.2, XLIFF 2.0 or PO file"_s;
    // An empty file has no place to name, so the message follows the path directly. The row
    // without a language has none either.
    QTest::newRow("empty") << QByteArray() << u": error: not an XLIFF 1.2, XLIFF 2.0 or PO file"_s;
    QTest::newRow("po without language")
        << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n")
        << u": error: the PO file's header names no Language fr, de or it"_s;
}

// A file that cannot be read ends the run for that file with its reason and
// place, exit status 2; the next file is still imported.
void TestExchange::unreadableFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    copyFolder(DataFolder + u"/exchange"_s, root);
    // The broken file is named first, so that the import of the second one shows that the run went
    // on.
    const QString bad = temporary.filePath(u"bad"_s);
    writeBytes(bad, bytes);
    const QString good = temporary.filePath(u"good.po"_s);
    writeBytes(good, writeExchange(ExchangeFormat::Po, Language::German,
                                   {{u"castle/tower.sch"_s,
                                     {{UnitField::Title, u"Tower"_s, u"Der Turm"_s}}}}));
    const ImportRun run = runImport(root, {bad, good});
    // The status reports the failure although the other file was imported: success in part is not
    // success.
    QCOMPARE(run.status, ExchangeExit::Failed);
    QCOMPARE(run.messages.size(), 1);
    // Only the beginning is compared, so the wording that follows may vary.
    QVERIFY2(run.messages.first().startsWith(bad + message), qPrintable(run.messages.first()));
    QCOMPARE(run.summary.imported, 1);
    QCOMPARE(*loadFile(root + u"/castle/tower.sch"_s).sections[2].title, u"Der Turm"_s);
}

void TestExchange::states_data()
{
    QTest::addColumn<QString>("format");
    // An empty state means no state attribute in XLIFF and no flag in PO.
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("fuzzy");
    QTest::addColumn<bool>("imported");
    // The target "Tour" differs from the source "Tower", so someone has worked on it although the
    // tool left the state at new.
    QTest::newRow("xliff new, changed") << u"xliff"_s << u"new"_s << false << true;
    QTest::newRow("xliff no state") << u"xliff"_s << QString() << false << true;
    QTest::newRow("xliff final") << u"xliff"_s << u"final"_s << false << true;
    QTest::newRow("xliff signed-off") << u"xliff"_s << u"signed-off"_s << false << true;
    QTest::newRow("xliff needs-review")
        << u"xliff"_s << u"needs-review-translation"_s << false << false;
    QTest::newRow("xliff needs-review fuzzy")
        << u"xliff"_s << u"needs-review-translation"_s << true << true;
    // Even with the fuzzy option on this one is left out: needs-translation is not among the
    // states the option adds.
    QTest::newRow("xliff needs-translation")
        << u"xliff"_s << u"needs-translation"_s << true << false;
    QTest::newRow("xliff2 initial, changed") << u"xliff2"_s << u"initial"_s << false << true;
    QTest::newRow("xliff2 reviewed") << u"xliff2"_s << u"reviewed"_s << false << true;
    QTest::newRow("po fuzzy") << u"po"_s << u"fuzzy"_s << false << false;
    QTest::newRow("po fuzzy taken") << u"po"_s << u"fuzzy"_s << true << true;
    QTest::newRow("po translated") << u"po"_s << QString() << false << true;
}

// Which states are imported: translated ones, a changed copy still marked
// new, and with --include-fuzzy the fuzzy and needs-review ones.
void TestExchange::states()
{
    QFETCH(QString, format);
    QFETCH(QString, state);
    QFETCH(bool, fuzzy);
    QFETCH(bool, imported);
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    copyFolder(DataFolder + u"/exchange"_s, root);
    // The writer marks a unit with a target as translated. The replacements below put the row's
    // state in its place.
    QString text = QString::fromUtf8(
        writeExchange(formatNamed(format), Language::French,
                      {{u"castle/tower.sch"_s, {{UnitField::Title, u"Tower"_s, u"Tour"_s}}}}));
    // The pattern starts with the space before the attribute, so an empty state takes the
    // attribute out whole.
    if (format == u"xliff")
        text.replace(u" state=\"translated\""_s,
                     state.isEmpty() ? QString() : u" state=\""_s + state + u'"');
    else if (format == u"xliff2")
        text.replace(u"state=\"translated\""_s, u"state=\""_s + state + u'"');
    else if (!state.isEmpty())
        text.replace(u"msgctxt"_s, u"#, fuzzy\nmsgctxt"_s);
    const QString exchange = temporary.filePath(u"exchange"_s);
    writeBytes(exchange, text.toUtf8());
    const ImportRun run = runImport(root, {exchange}, false, fuzzy);
    // A unit passed over for its state is counted as skipped but gives no message, unlike a
    // refusal.
    QCOMPARE(run.messages, QStringList());
    QCOMPARE(run.summary.imported, imported ? 1 : 0);
    QCOMPARE(run.summary.skipped, imported ? 0 : 1);
    // The tower has no French title of its own, so a skipped unit leaves it empty.
    QCOMPARE(*loadFile(root + u"/castle/tower.sch"_s).sections[1].title,
             imported ? u"Tour"_s : QString());
}

// A tool that writes the CR inside a code raw, which XML reads back as a
// line feed, still gives the code back: it is restored from the English, CR
// and all.
void TestExchange::codeRewrittenByTool()
{
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    SchemaDocument document;
    document.schemaName = u"door"_s;
    document.folder = root;
    // A fixed marker spans eight characters, whatever they are: here the CR
    // LF of a line of the file.
    document.entry(Language::English) = {u"Door"_s, u"Open\\n<jl>\r\nthe door"_s};
    // Backslash, n, the four characters of the tag, CR and LF make the eight characters of the
    // marker, so the line end belongs to the code and not to the text.
    document.entry(Language::French) = {u"Porte"_s, u"Ouvrez\\n<jl>\r\nla porte"_s};
    QDir().mkpath(root);
    QVERIFY(saveSchema(document, QDateTime(QDate(2005, 9, 1), QTime(14, 5, 9))).saved);
    QString text = QString::fromUtf8(runExport(root, ExchangeFormat::Xliff12).bytes);
    // The exporter writes the CR as a character reference, because an XML reader turns a raw CR LF
    // into a line feed alone.
    const QString code = u">\\n&lt;jl&gt;&#13;\n</ph>la porte</target>"_s;
    QVERIFY2(text.contains(code), qPrintable(text));
    // The raw CR LF comes back from the XML reader one character shorter than the English code.
    // The word added to the text gives the import something to write, so the restored code can be
    // seen in the file.
    text.replace(code, u">\\n&lt;jl&gt;\r\n</ph>la belle porte</target>"_s);
    const QString exchange = temporary.filePath(u"exchange.xlf"_s);
    writeBytes(exchange, text.toUtf8());
    const ImportRun run = runImport(root, {exchange});
    QCOMPARE(run.messages, QStringList());
    QCOMPARE(run.summary.imported, 1);
    QCOMPARE(*loadFile(root + u"/door.sch"_s).sections[1].body,
             u"Ouvrez\\n<jl>\r\nla belle porte"_s);
}

// A schema whose lines end in a line feed alone is written with CR LF.
void TestExchange::lineFeedFile()
{
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    QByteArray bytes = readBytes(DataFolder + u"/exchange/castle/tower.sch"_s);
    // Only the copy gets bare line feeds. The fixture's bytes are kept to count against.
    writeBytes(root + u"/tower.sch"_s, QByteArray(bytes).replace("\r\n", "\n"));
    const QString exchange = temporary.filePath(u"exchange.po"_s);
    writeBytes(exchange,
               writeExchange(ExchangeFormat::Po, Language::French,
                             {{u"tower.sch"_s, {{UnitField::Title, u"Tower"_s, u"Tour"_s}}}}));
    const ImportRun run = runImport(root, {exchange});
    QCOMPARE(run.messages, QStringList());
    const QByteArray written = readBytes(root + u"/tower.sch"_s);
    // With both counts as in the fixture, every line end that was CR LF there is so again, and the
    // new title has added no line.
    QCOMPARE(written.count("\r\n"), bytes.count("\r\n"));
    QCOMPARE(written.count('\n'), bytes.count('\n'));
    QCOMPARE(*loadSchemaBytes(written, {}).sections[1].title, u"Tour"_s);
}

// --dry-run tells what would change and writes nothing.
void TestExchange::dryRun()
{
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    copyFolder(DataFolder + u"/exchange"_s, root);
    const QMap<QString, QByteArray> before = folderBytes(root);
    const QString exchange = temporary.filePath(u"exchange.xlf"_s);
    // Each field with English text gets a German target, so there is something to import for all
    // three schemas.
    writeBytes(exchange, filledExchange(root, ExchangeFormat::Xliff12, Language::German));
    const ImportRun run = runImport(root, {exchange}, true);
    QCOMPARE(run.status, ExchangeExit::Done);
    QCOMPARE(run.out, QStringList({u"castle/gate.sch: German title and body"_s,
                                   u"castle/tower.sch: German title and body"_s,
                                   u"untitled.sch: German body"_s}));
    // Counts what would be written, so the summary of a dry run can be checked against that of a
    // real one.
    QCOMPARE(run.summary.filesChanged, 3);
    QCOMPARE(folderBytes(root), before);
    // Five units: title and body of the gate and of the tower, and the body of the untitled
    // schema.
    QCOMPARE(importSummaryText(run.summary, true),
             u"3 files would change, 5 units to import, 0 refused, 0 skipped"_s);
}

// A field with a control character XML cannot carry is not exported, with
// its place in the schema; the rest is.
void TestExchange::unexportable()
{
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/root"_s;
    copyFolder(DataFolder + u"/exchange"_s, root);
    QByteArray bytes = readBytes(root + u"/castle/tower.sch"_s);
    // The escape ends at the "t", which is not a hexadecimal digit. One byte replaces the space,
    // so the positions in the file stay the same and the message can name the exact column.
    bytes.replace("is tall", "is\x01tall");
    writeBytes(root + u"/castle/tower.sch"_s, bytes);
    for (const ExchangeFormat format :
         {ExchangeFormat::Xliff12, ExchangeFormat::Xliff20, ExchangeFormat::Po}) {
        const ExportResult result = runExport(root, format);
        QCOMPARE(result.status, ExchangeExit::Refused);
        // The one message is the same for all formats, PO included, and its place is in the schema
        // file, not in the exchange file.
        QCOMPARE(result.messages,
                 QStringList(root + u"/castle/tower.sch:4:93: error: [English] The English text "
                                    u"holds the control character U+0001, which an exchange file "
                                    u"cannot carry: castle/tower.sch#body is not exported "
                                    u"[unexportable]"_s));
        // The path is still there through the title, while no part of the body, not even the text
        // around the character, may appear.
        QVERIFY(result.bytes.contains("castle/tower.sch"));
        QVERIFY(!result.bytes.contains("tall"));
    }
}

void TestExchange::outsideRoot()
{
    ExportOptions options;
    // The root is one folder below the path to export, so untitled.sch lies outside it while the
    // castle's schemas lie inside. Format and language are left at their defaults.
    options.root = DataFolder + u"/exchange/castle"_s;
    options.paths = {DataFolder + u"/exchange"_s};
    const ExportResult result = exportSchemas(options);
    QCOMPARE(result.status, ExchangeExit::Failed);
    QCOMPARE(result.messages.size(), 1);
    QVERIFY(result.messages.first().contains(u"untitled.sch: error: not below the root"_s));
    // The schemas inside are still exported, named from the root: gate.sch and not
    // castle/gate.sch.
    QVERIFY(result.bytes.contains("original=\"gate.sch\""));
}

void TestExchange::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // A part of the first error line. An empty text marks the row that must print the help and no
    // error.
    QTest::addColumn<QString>("error");
    QTest::newRow("no command") << QStringList() << 2 << u"Missing command"_s;
    QTest::newRow("unknown command") << QStringList{u"send"_s} << 2 << u"Unknown command"_s;
    QTest::newRow("no language") << QStringList{u"export"_s, u"."_s} << 2 << u"--language"_s;
    // English is the source of every exchange file and so cannot be chosen as the target.
    QTest::newRow("english") << QStringList{u"export"_s, u"--language"_s, u"en"_s, u"."_s} << 2
                             << u"--language"_s;
    // Gives the language as one argument with "=", where the other rows use two, so that both ways
    // of writing an option are read.
    QTest::newRow("bad format") << QStringList{u"export"_s, u"--language=fr"_s, u"--format"_s,
                                               u"tmx"_s, u"."_s}
                                << 2 << u"--format"_s;
    QTest::newRow("no path") << QStringList{u"export"_s, u"--language"_s, u"de"_s} << 2
                             << u"PATH"_s;
    QTest::newRow("no file") << QStringList{u"import"_s, u"--dry-run"_s} << 2 << u"FILE"_s;
    // The option is called --include-fuzzy; a shortened name must be turned down and not guessed.
    QTest::newRow("unknown option")
        << QStringList{u"import"_s, u"--fuzzy"_s, u"x"_s} << 2 << u"Unknown option"_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << QString();
}

void TestExchange::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, error);
    QByteArray out;
    QStringList errors;
    // Runs the command in this process, with output and errors caught by the callbacks. The list
    // starts with the program's name, as a real command line does.
    const int result = runExchangeCommand(
        QStringList{u"scrivant-exchange"_s} + arguments,
        [&](QByteArrayView bytes) { out += bytes; },
        [&](const QString &line) { errors.append(line); });
    QCOMPARE(result, status);
    if (error.isEmpty()) {
        QVERIFY(out.startsWith("Usage: scrivant-exchange export"));
        QCOMPARE(errors, QStringList());
    } else {
        QVERIFY(!errors.isEmpty());
        QVERIFY2(errors.first().contains(error), qPrintable(errors.first()));
    }
}

QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
