// Schema files that do not fit the format, each with what loading makes of
// it: whether it fails, how many sections it gives, and what a document with
// known contents holds after the load is applied to it.

#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList FontList = {u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s, u"MediumFont14"_s,
                              u"MediumFont16"_s};

constexpr quint32 NoiseSeed = 1252;
constexpr qsizetype TenMegabytes = 10 * 1024 * 1024;

QDateTime introMoment()
{
    return QDateTime(QDate(2005, 9, 1), QTime(14, 5, 9));
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(SCRIVANT_TEST_DATA) + u"/bad/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray intro()
{
    QFile file(QStringLiteral(SCRIVANT_TEST_DATA "/intro.sch"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing intro.sch");
    return file.readAll();
}

QByteArray noise(qsizetype size)
{
    QRandomGenerator random(NoiseSeed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// What the document holds before each load. Its name is the one in intro.sch
// and its French and German titles are empty, so that a load of that file
// saves back to the same bytes.
SchemaDocument prior()
{
    SchemaDocument document;
    document.schemaName = u"intro"_s;
    document.folder = u"/prior"_s;
    document.fontName = u"Font"_s;
    document.entry(Language::English) = {u"prior title"_s, u"prior English"_s};
    document.entry(Language::French) = {QString(), u"prior French"_s};
    document.entry(Language::German) = {QString(), u"prior German"_s};
    document.entry(Language::Italian) = {u"prior titolo"_s, u"prior Italian"_s};
    return document;
}

// The prior document with intro.sch loaded onto it.
SchemaDocument introLoaded()
{
    SchemaDocument document = prior();
    document.fontName = u"SmallFont10"_s;
    document.entry(Language::English) = {u"Welcome"_s, u"Hello\\n<br>\\nWorld"_s};
    document.entry(Language::French).body.clear();
    document.entry(Language::German).body.clear();
    document.entry(Language::Italian) = {u"Benvenuto"_s, u"Ciao"_s};
    return document;
}

QByteArray crlfLines(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// A file of the format whose bodies are given as bytes.
QByteArray withBodies(const QList<QByteArray> &bodies)
{
    return crlfLines({
        "VERSION 2.0",
        "TextEntry",
        "intro",
        "lang_english 2005-09-01 14:05:09 \"\\n<font=Papyrus20>\\n\\n<title=E>\\n" + bodies[0] +
            "\\n\"",
        "lang_french 2005-09-01 14:05:09 \"\\n<font=Papyrus20>\\n\\n<title=F>\\n" + bodies[1] +
            "\\n\"",
        "lang_german 2005-09-01 14:05:09 \"\\n<font=Papyrus20>\\n\\n<title=G>\\n" + bodies[2] +
            "\\n\"",
        "lang_italian 2005-09-01 14:05:09 \"\\n<font=Papyrus20>\\n\\n<title=\\nI>\\n" + bodies[3] +
            "\"",
    });
}

SchemaDocument withBodiesLoaded(const QList<QByteArray> &bodies)
{
    SchemaDocument document = prior();
    document.fontName = u"Papyrus20"_s;
    const QString titles[] = {u"E"_s, u"F"_s, u"G"_s, u"I"_s};
    for (int i = 0; i < 4; ++i)
        document.entries[i] = {titles[i], Windows1252::decode(bodies[i])};
    return document;
}

// Noise in which no CR LF is followed by "lang_", as a body must be.
QByteArray noiseBody(qsizetype size)
{
    return noise(size).replace("\r\nlang_", "\r\nLANG_");
}

} // namespace

class TestBadFiles : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void keyGluedToItsDate();
    void lineFeedsAndEmptyLines_data();
    void lineFeedsAndEmptyLines();
    void whatIsNoSchemaFileIsRefused_data();
    void whatIsNoSchemaFileIsRefused();
};

void TestBadFiles::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("sectionCount");
    QTest::addColumn<SchemaDocument>("expected");
    // Whether saving the loaded document gives back the file's bytes.
    QTest::addColumn<bool>("savesBack");
    QTest::addColumn<QString>("detail");

    const SchemaDocument unchanged = prior();
    const SchemaDocument loaded = introLoaded();
    const QString nothingLoaded = u" English, French, German and Italian kept their former text."_s;
    const QString englishLoaded =
        u" English was loaded. French, German and Italian kept their former text."_s;

    QTest::newRow("intro, for comparison") << intro() << false << 4 << loaded << true << QString();
    QTest::newRow("empty file") << fixture(u"empty.sch"_s) << true << 0 << unchanged << false
                                << u"The file has fewer than three lines. Nothing was loaded."_s;
    // Noise seldom holds a CR LF, and so reads as lines ended by LF alone.
    QTest::newRow("binary noise")
        << noise(4096) << true << 0 << unchanged << false
        << u"Line 4 comes before the first section and does not begin with \"lang_\". Nothing "
           "was loaded."_s;
    QByteArray noiseLines = noise(4096);
    noiseLines.replace(100, 2, "\r\n").replace(200, 2, "\r\n").replace(300, 2, "\r\n");
    QTest::newRow("binary noise in lines")
        << noiseLines << true << 0 << unchanged << false
        << u"Line 4 comes before the first section and does not begin with \"lang_\". Nothing "
           "was loaded."_s;
    QTest::newRow("one line of 10 MB")
        << QByteArray(TenMegabytes, 'x') << true << 0 << unchanged << false
        << u"The file has fewer than three lines. Nothing was loaded."_s;

    // Lines end at CR LF; a file in which none does reads LF as CR LF (see
    // lineFeedsAndEmptyLines). A lone CR ends no line: the file is one line,
    // short of the three header lines.
    QTest::newRow("LF line ends") << fixture(u"lf-line-ends.sch"_s) << false << 4 << loaded << false
                                  << QString();
    QTest::newRow("CR line ends") << fixture(u"cr-line-ends.sch"_s) << true << 0 << unchanged
                                  << false
                                  << u"The file has fewer than three lines. Nothing was loaded."_s;

    // Cut files: the sections before the cut load, and the cut one stops
    // loading. A marker cut before its ">" sets nothing; a section cut in its
    // body has set its font and title.
    SchemaDocument cutInFrench = unchanged;
    cutInFrench.fontName = u"SmallFont10"_s;
    cutInFrench.entry(Language::English) = loaded.entry(Language::English);
    QTest::newRow("cut in the French stamp")
        << fixture(u"cut-in-french-stamp.sch"_s) << true << 2 << cutInFrench << false
        << u"The French section has no font marker ending in \">\"."_s + englishLoaded;
    SchemaDocument cutInTitle = unchanged;
    cutInTitle.fontName = u"SmallFont10"_s;
    QTest::newRow("cut in the English title")
        << fixture(u"cut-in-english-title.sch"_s) << true << 1 << cutInTitle << false
        << u"The English section has a title marker that does not end in \">\"."_s + nothingLoaded;
    SchemaDocument cutInItalian = loaded;
    cutInItalian.entry(Language::Italian).body = unchanged.entry(Language::Italian).body;
    QTest::newRow("cut in the Italian body")
        << fixture(u"cut-in-italian-body.sch"_s) << true << 4 << cutInItalian << false
        << u"The Italian section does not end in its closing quote. English, French and German "
           "were loaded. Italian kept its former text."_s;
    QTest::newRow("last line end missing")
        << fixture(u"no-last-line-end.sch"_s) << false << 4 << loaded << false << QString();

    // The bytes that Windows-1252 leaves undefined stand for the control
    // characters of the same number, and are written back as they were.
    SchemaDocument undefinedBytes = loaded;
    undefinedBytes.entry(Language::English).body = u"Hello\u0081\\n<br>\\nWor\u008Dld"_s;
    undefinedBytes.entry(Language::Italian).body = u"C\u008Fi\u0090a\u009Do"_s;
    QTest::newRow("0x81 and 0x8D in a body, the other three in another")
        << fixture(u"undefined-bytes.sch"_s) << false << 4 << undefinedBytes << true << QString();

    // Without a space among its first 20 characters the key counts as 21
    // wide (see keyGluedToItsDate). The later sections name the font Font.
    SchemaDocument glued = loaded;
    glued.fontName = u"Font"_s;
    QTest::newRow("section key glued to its date")
        << fixture(u"key-glued-to-stamp.sch"_s) << false << 4 << glued << false << QString();
    QTest::newRow("section line without any space")
        << fixture(u"key-without-space.sch"_s) << true << 1 << unchanged << false
        << u"The English section has no font marker ending in \">\"."_s + nothingLoaded;

    // The font name runs to the first ">" of the section, and what follows
    // it is read as the title marker or the body: here the title marker is
    // swallowed, and the English title is read as empty.
    SchemaDocument fontToTitle = loaded;
    fontToTitle.entry(Language::English).title.clear();
    QTest::newRow("font marker without >, title follows")
        << fixture(u"font-marker-without-close.sch"_s) << false << 4 << fontToTitle << false
        << QString();
    QTest::newRow("font marker without >, none in the section")
        << fixture(u"font-marker-without-any-close.sch"_s) << true << 1 << unchanged << false
        << u"The English section has no font marker ending in \">\"."_s + nothingLoaded;

    const QList<QByteArray> noiseBodies = {noiseBody(1000), noiseBody(2000).right(700),
                                           QByteArray(1, '\0'), noiseBody(3000).right(1)};
    QTest::newRow("binary noise in the bodies")
        << withBodies(noiseBodies) << false << 4 << withBodiesLoaded(noiseBodies) << true
        << QString();
    const QByteArray longLine = QByteArray("0123456789\\n<br>\\n").repeated(TenMegabytes / 18);
    const QList<QByteArray> longBody = {longLine, {}, {}, {}};
    QTest::newRow("body line of 10 MB")
        << withBodies(longBody) << false << 4 << withBodiesLoaded(longBody) << true << QString();
    // Each run of empty lines is looked at once for whether it ends the file.
    const QByteArray emptyLines = QByteArray("\r\n").repeated(TenMegabytes / 2);
    const QList<QByteArray> emptyLinesBody = {emptyLines + "end", {}, {}, emptyLines + "fine"};
    QTest::newRow("10 MB of empty lines in two bodies")
        << withBodies(emptyLinesBody) << false << 4 << withBodiesLoaded(emptyLinesBody) << true
        << QString();
}

void TestBadFiles::load()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, failed);
    QFETCH(int, sectionCount);
    QFETCH(SchemaDocument, expected);
    QFETCH(bool, savesBack);
    QFETCH(QString, detail);

    const LoadResult result = loadSchemaBytes(file, FontList);
    QCOMPARE(result.failed, failed);
    QCOMPARE(result.sections.size(), sectionCount);
    QCOMPARE(result.detail, detail);

    SchemaDocument document = prior();
    DocumentLoadTarget into(document, FontList);
    applyLoad(result, into);
    QCOMPARE(document.schemaName, expected.schemaName);
    QCOMPARE(document.folder, expected.folder);
    QCOMPARE(document.fontName, expected.fontName);
    for (const LanguageInfo &info : Languages) {
        const LanguageEntry &entry = document.entry(info.language);
        const LanguageEntry &wanted = expected.entry(info.language);
        QCOMPARE(entry.title, wanted.title);
        // A long body is compared without printing it.
        if (wanted.body.size() > 1000)
            QVERIFY2(entry.body == wanted.body, qPrintable(info.name.toString() + u" body"_s));
        else
            QCOMPARE(entry.body, wanted.body);
    }

    if (savesBack)
        QVERIFY(Windows1252::encode(schemaFileText(document, introMoment())) == file);
}

void TestBadFiles::lineFeedsAndEmptyLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved"); // the loaded document saved again
    QTest::addColumn<int>("lineEnds");     // LineEnds
    QTest::addColumn<qsizetype>("ignoredEmptyLines");

    // A body over three lines, and a title in the Italian section.
    const QByteArray crLf = "VERSION 2.0\r\nTextEntry\r\nintro\r\n"
                            "lang_english 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n"
                            "\\n<title=Welcome>\\nHello\r\nthere\r\n\r\nWorld\\n\"\r\n"
                            "lang_french 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n\\n\"\r\n"
                            "lang_german 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n\\n\"\r\n"
                            "lang_italian 2005-09-01 14:05:09 \"\\n<font=SmallFont10>\\n"
                            "\\n<title=\\nBenvenuto>\\nCiao\"\r\n";
    const QByteArray lf = QByteArray(crLf).replace("\r\n", "\n");
    const int asCrLf = int(LineEnds::CrLf);
    const int asLf = int(LineEnds::LineFeed);

    QTest::newRow("CR LF") << crLf << crLf << asCrLf << qsizetype(0);
    QTest::newRow("LF alone") << lf << crLf << asLf << qsizetype(0);
    QTest::newRow("LF alone, the last line end missing")
        << lf.chopped(1) << crLf << asLf << qsizetype(0);
    QTest::newRow("CR LF, one empty line after the last section") << crLf + "\r\n"
                                                                  << crLf << asCrLf << qsizetype(1);
    QTest::newRow("CR LF, three empty lines after the last section")
        << crLf + "\r\n\r\n\r\n"
        << crLf << asCrLf << qsizetype(3);
    QTest::newRow("LF alone, two empty lines after the last section")
        << lf + "\n\n"
        << crLf << asLf << qsizetype(2);
}

// A file from an editor that ends its lines in LF alone, or leaves empty
// lines after the last section, loads as the file writer's file would, and
// saving it writes the file writer's file.
void TestBadFiles::lineFeedsAndEmptyLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(int, lineEnds);
    QFETCH(qsizetype, ignoredEmptyLines);

    const LoadResult result = loadSchemaBytes(file, FontList);
    QVERIFY2(result.loaded(), qPrintable(result.detail));
    QCOMPARE(int(result.lineEnds), lineEnds);
    QCOMPARE(result.ignoredEmptyLines, ignoredEmptyLines);
    if (ignoredEmptyLines > 0)
        QCOMPARE(result.ignoredLinesStart,
                 saved.size() - (lineEnds == int(LineEnds::LineFeed) ? saved.count('\n') : 0));

    SchemaDocument document = prior();
    document.schemaName = u"intro"_s;
    DocumentLoadTarget into(document, FontList);
    applyLoad(result, into);
    QCOMPARE(document.entry(Language::English).body, u"Hello\r\nthere\r\n\r\nWorld"_s);
    QCOMPARE(document.entry(Language::Italian).title, u"Benvenuto"_s);
    QVERIFY(Windows1252::encode(schemaFileText(document, introMoment())) == saved);
}

void TestBadFiles::keyGluedToItsDate()
{
    // Glued to its date, the key's 21 skipped characters end inside the font
    // marker, and the English font name is read as empty; with its space the
    // same section names Papyrus14.
    const QByteArray glued = fixture(u"key-glued-to-stamp.sch"_s);
    const LoadResult gluedResult = loadSchemaBytes(glued, FontList);
    QVERIFY(gluedResult.loaded());
    QCOMPARE(gluedResult.sections[0].fontName, std::optional<QString>(QString()));
    QCOMPARE(gluedResult.sections[0].fontIndex, std::nullopt);
    QCOMPARE(gluedResult.sections[0].title, std::optional<QString>(u"Welcome"_s));

    const LoadResult spaced = loadSchemaBytes(
        QByteArray(glued).replace("lang_english2005", "lang_english 2005"), FontList);
    QVERIFY(spaced.loaded());
    QCOMPARE(spaced.sections[0].fontName, std::optional<QString>(u"Papyrus14"_s));
    QCOMPARE(spaced.sections[0].fontIndex, std::optional<qsizetype>(0));
    QCOMPARE(spaced.sections[1].fontName, std::optional<QString>(u"Font"_s));
    QCOMPARE(spaced.sections[1].fontIndex, std::nullopt);
}

void TestBadFiles::whatIsNoSchemaFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty when the file is read
    QTest::addColumn<QString>("detail");

    const QString tooLarge = u"Larger than 64 MiB"_s;
    QTest::newRow("a FIFO") << u"fifo"_s << u"Not a regular file"_s << QString();
    QTest::newRow("a link to /dev/zero") << u"/dev/zero"_s << u"Not a regular file"_s << QString();
    QTest::newRow("a link to /dev/urandom")
        << u"/dev/urandom"_s << u"Not a regular file"_s << QString();
    QTest::newRow("a link to a folder") << u"/"_s << u"Is a directory"_s << QString();
    QTest::newRow("a dangling link")
        << u"/nonexistent/x.sch"_s << u"No such file or directory"_s << QString();
    QTest::newRow("one byte over the limit") << u"over"_s << tooLarge << QString();
    QTest::newRow("far over the limit") << u"far over"_s << tooLarge << QString();
    // A file at the limit is read: its zeros make one line.
    QTest::newRow("at the limit") << u"at"_s << QString()
                                  << u"The file has fewer than three lines. Nothing was loaded."_s;
}

void TestBadFiles::whatIsNoSchemaFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(QString, detail);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"x.sch"_s);
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind.startsWith(u'/')) {
        QVERIFY(QFile::link(kind, path));
    } else {
        // Sparse: the size costs no disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const qint64 size = kind == u"at"     ? SchemaFileSizeLimit
                            : kind == u"over" ? SchemaFileSizeLimit + 1
                                              : qint64(16) * 1024 * 1024 * 1024;
        QVERIFY(file.resize(size));
    }

    const LoadResult result = loadSchemaFile(path, FontList);
    QVERIFY(result.failed);
    QVERIFY(result.sections.isEmpty());
    QCOMPARE(result.detail,
             reason.isEmpty() ? detail : u"Could not read "_s + path + u": "_s + reason + u'.');
    SchemaDocument document = prior();
    DocumentLoadTarget into(document, FontList);
    applyLoad(result, into);
    QCOMPARE(document, prior());
}

QTEST_GUILESS_MAIN(TestBadFiles)
#include "test_bad_files.moc"
