// Schema files that do not fit the format, each with what loading makes of
// it: whether it fails, how many sections it gives, and what a document with
// known contents holds after the load is applied to it.

#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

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
};

void TestBadFiles::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("sectionCount");
    QTest::addColumn<SchemaDocument>("expected");
    // Whether saving the loaded document gives back the file's bytes.
    QTest::addColumn<bool>("savesBack");

    const SchemaDocument unchanged = prior();
    const SchemaDocument loaded = introLoaded();

    QTest::newRow("intro, for comparison") << intro() << false << 4 << loaded << true;
    QTest::newRow("empty file") << fixture(u"empty.sch"_s) << true << 0 << unchanged << false;
    QTest::newRow("binary noise") << noise(4096) << true << 0 << unchanged << false;
    QTest::newRow("one line of 10 MB")
        << QByteArray(TenMegabytes, 'x') << true << 0 << unchanged << false;

    // Lines end at CR LF only: without it the file is one line, short of
    // the three header lines.
    QTest::newRow("LF line ends") << fixture(u"lf-line-ends.sch"_s) << true << 0 << unchanged
                                  << false;
    QTest::newRow("CR line ends") << fixture(u"cr-line-ends.sch"_s) << true << 0 << unchanged
                                  << false;

    // Cut files: the sections before the cut load, the cut one stops
    // loading, and what it read before stopping is kept.
    SchemaDocument cutInFrench = unchanged;
    cutInFrench.fontName = u"SmallFont10"_s;
    cutInFrench.entry(Language::English) = loaded.entry(Language::English);
    QTest::newRow("cut in the French stamp")
        << fixture(u"cut-in-french-stamp.sch"_s) << true << 2 << cutInFrench << false;
    SchemaDocument cutInTitle = unchanged;
    cutInTitle.fontName = u"SmallFont10"_s;
    cutInTitle.entry(Language::English).title = u"Wel"_s;
    QTest::newRow("cut in the English title")
        << fixture(u"cut-in-english-title.sch"_s) << true << 1 << cutInTitle << false;
    // The Italian section has no end-of-text escape: its last character is
    // taken for the closing quote.
    SchemaDocument cutInItalian = loaded;
    cutInItalian.entry(Language::Italian).body = u"C"_s;
    QTest::newRow("cut in the Italian body")
        << fixture(u"cut-in-italian-body.sch"_s) << false << 4 << cutInItalian << false;
    QTest::newRow("last line end missing")
        << fixture(u"no-last-line-end.sch"_s) << false << 4 << loaded << false;

    // The bytes that Windows-1252 leaves undefined stand for the control
    // characters of the same number, and are written back as they were.
    SchemaDocument undefinedBytes = loaded;
    undefinedBytes.entry(Language::English).body = u"Hello\u0081\\n<br>\\nWor\u008Dld"_s;
    undefinedBytes.entry(Language::Italian).body = u"C\u008Fi\u0090a\u009Do"_s;
    QTest::newRow("0x81 and 0x8D in a body, the other three in another")
        << fixture(u"undefined-bytes.sch"_s) << false << 4 << undefinedBytes << true;

    // Without a space among its first 20 characters the key counts as 21
    // wide. Glued to its date, the 21 skipped characters end inside the font
    // marker: the font name is read as empty and the English font Papyrus14
    // is not selected (the other sections name no listed font).
    SchemaDocument glued = loaded;
    glued.fontName = u"Font"_s;
    const QByteArray gluedFile = fixture(u"key-glued-to-stamp.sch"_s);
    QTest::newRow("section key glued to its date") << gluedFile << false << 4 << glued << false;
    SchemaDocument spaced = glued;
    spaced.fontName = u"Papyrus14"_s;
    QTest::newRow("the same with its space")
        << QByteArray(gluedFile).replace("lang_english2005", "lang_english 2005") << false << 4
        << spaced << false;
    QTest::newRow("section line without any space")
        << fixture(u"key-without-space.sch"_s) << true << 1 << unchanged << false;

    // The font name runs to the first ">" of the section, and what follows
    // it is read as the title marker or the body.
    SchemaDocument fontToTitle = loaded;
    fontToTitle.entry(Language::English).title = unchanged.entry(Language::English).title;
    QTest::newRow("font marker without >, title follows")
        << fixture(u"font-marker-without-close.sch"_s) << false << 4 << fontToTitle << false;
    QTest::newRow("font marker without >, none in the section")
        << fixture(u"font-marker-without-any-close.sch"_s) << true << 1 << unchanged << false;

    const QList<QByteArray> noiseBodies = {noiseBody(1000), noiseBody(2000).right(700),
                                           QByteArray(1, '\0'), noiseBody(3000).right(1)};
    QTest::newRow("binary noise in the bodies")
        << withBodies(noiseBodies) << false << 4 << withBodiesLoaded(noiseBodies) << true;
    const QByteArray longLine = QByteArray("0123456789\\n<br>\\n").repeated(TenMegabytes / 18);
    const QList<QByteArray> longBody = {longLine, {}, {}, {}};
    QTest::newRow("body line of 10 MB")
        << withBodies(longBody) << false << 4 << withBodiesLoaded(longBody) << true;
}

void TestBadFiles::load()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, failed);
    QFETCH(int, sectionCount);
    QFETCH(SchemaDocument, expected);
    QFETCH(bool, savesBack);

    const LoadResult result = loadSchemaBytes(file, FontList);
    QCOMPARE(result.failed, failed);
    QCOMPARE(result.sections.size(), sectionCount);

    SchemaDocument document = prior();
    applyLoad(result, FontList, document);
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

QTEST_GUILESS_MAIN(TestBadFiles)
#include "test_bad_files.moc"
