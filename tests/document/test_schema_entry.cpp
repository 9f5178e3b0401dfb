// The entry without a window: its modified state after edits and after a
// return to the stored text, saving, loading whole and in part, and a
// restored recovery copy with the file it belongs to; and the changes it
// announces, by field and language, in the order of loading.

#include "document/SchemaEntry.h"
#include "schema/RecoveryCopy.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The font list handed to loadSchemaFile() and applyLoad(). It holds Papyrus20, the font of
// savedDocument(), but neither "Font" of startingDocument() nor the "NotListed" that restore()
// uses.
const QStringList Fonts = {u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s};

// Only the font is set, so every title and body starts empty. backToTheStoredText() relies on
// this: it undoes an edit by setting QString().
SchemaDocument startingDocument()
{
    SchemaDocument document;
    document.fontName = u"Font"_s;
    return document;
}

// Each language has its own title and body, so a text that lands in the wrong section shows in a
// comparison. The folder is the only part that varies, which lets a test build an equal document
// again instead of keeping a copy.
SchemaDocument savedDocument(const QString &folder)
{
    SchemaDocument document;
    document.folder = folder;
    document.schemaName = u"scene_01"_s;
    document.fontName = u"Papyrus20"_s;
    document.entry(Language::English) = {u"Gate"_s, u"The gate\\n<br>\\nopens."_s};
    document.entry(Language::French) = {u"Porte"_s, u"La porte s'ouvre."_s};
    document.entry(Language::German) = {u"Tor"_s, u"Das Tor geht auf."_s};
    document.entry(Language::Italian) = {u"Porta"_s, u"La porta si apre."_s};
    return document;
}

// The document saved in folder, and the path of its file.
QString writeSaved(const QString &folder)
{
    const SchemaDocument document = savedDocument(folder);
    // An empty path is the sign that saving failed; save() checks for it before it goes on.
    if (!saveSchema(document, QDateTime(QDate(2025, 3, 1), QTime(9, 0))).saved)
        return {};
    return schemaFilePath(folder, document.schemaName);
}

// A change as the entry announces it.
using Change = std::pair<EntryField, Language>;

// Turns the recorded arguments into typed pairs, so that one comparison covers number, order and
// content of the changes. Argument 0 must be the field and argument 1 the language: value() gives
// a default value, not an error, for a type that does not fit.
QList<Change> changesIn(const QSignalSpy &spy)
{
    QList<Change> changes;
    for (const QList<QVariant> &arguments : spy)
        changes.append({arguments.at(0).value<EntryField>(), arguments.at(1).value<Language>()});
    return changes;
}

} // namespace

// Every test builds its own entry, so none depends on what another left behind or on the order of
// the slots.
class TestSchemaEntry : public QObject
{
    Q_OBJECT

private slots:
    void modifiedByEdits_data();
    void modifiedByEdits();
    void backToTheStoredText();
    void changesAreAnnounced();
    void save();
    void loadWhole();
    void loadInPart();
    void loadNothing_data();
    void loadNothing();
    void restore_data();
    void restore();
};

void TestSchemaEntry::modifiedByEdits_data()
{
    // The word picks the matching branch in modifiedByEdits(). A new row needs a branch of its own
    // there: with none, nothing is edited and a row that expects false passes without testing
    // anything.
    QTest::addColumn<QString>("field"); // what is edited
    QTest::addColumn<bool>("modified");

    QTest::newRow("a body") << u"body"_s << true;
    QTest::newRow("a title") << u"title"_s << true;
    QTest::newRow("the font") << u"font"_s << true;
    // Where the schema goes is no work to lose.
    QTest::newRow("the folder") << u"folder"_s << false;
    QTest::newRow("the name") << u"name"_s << false;
}

void TestSchemaEntry::modifiedByEdits()
{
    QFETCH(QString, field);
    QFETCH(bool, modified);

    SchemaEntry entry(startingDocument());
    // Attached after the entry is built, so the count below holds only what the edit sets off.
    QSignalSpy marks(&entry, &SchemaEntry::modifiedChanged);
    QVERIFY(!entry.isModified());
    if (field == u"body"_s)
        entry.setBody(Language::German, u"Hallo"_s);
    if (field == u"title"_s)
        entry.setTitle(Language::Italian, u"Ciao"_s);
    if (field == u"font"_s)
        entry.setFontName(u"Papyrus14"_s);
    if (field == u"folder"_s)
        entry.setFolder(u"/schemas"_s);
    if (field == u"name"_s)
        entry.setSchemaName(u"intro"_s);
    QCOMPARE(entry.isModified(), modified);
    // The signal reports a change of the modified state, not an edit: setting the folder or the
    // name leaves the state alone and so gives none.
    QCOMPARE(marks.size(), modified ? 1 : 0);
    QCOMPARE(entry.stored(), startingDocument());
}

void TestSchemaEntry::backToTheStoredText()
{
    SchemaEntry entry(startingDocument());
    QSignalSpy marks(&entry, &SchemaEntry::modifiedChanged);
    entry.setBody(Language::English, u"Hello"_s);
    entry.setTitle(Language::French, u"Bonjour"_s);
    QVERIFY(entry.isModified());
    // Undone one after the other: the entry is unmodified once both stand
    // as stored again.
    entry.setBody(Language::English, QString());
    // The body is back, but the French title still differs from the stored one.
    QVERIFY(entry.isModified());
    entry.setTitle(Language::French, QString());
    QVERIFY(!entry.isModified());
    // The font goes there and back within two calls, which adds one more pair of state changes to
    // the count below.
    entry.setFontName(u"Papyrus20"_s);
    entry.setFontName(u"Font"_s);
    QVERIFY(!entry.isModified());
    // The four are true at the first body edit, false when the title is undone, true at Papyrus20
    // and false at "Font". The edits in between leave the state as it is, so index 1 is the first
    // return to unmodified.
    QCOMPARE(marks.size(), 4);
    QCOMPARE(marks.at(1).at(0).toBool(), false);
    QCOMPARE(entry.document(), startingDocument());
}

void TestSchemaEntry::changesAreAnnounced()
{
    SchemaEntry entry(startingDocument());
    QSignalSpy changes(&entry, &SchemaEntry::changed);
    entry.setBody(Language::German, u"Hallo"_s);
    entry.setBody(Language::German, u"Hallo"_s); // the same text: no change
    entry.setTitle(Language::Italian, u"Ciao"_s);
    entry.setFolder(u"/schemas"_s);
    // Four calls, three changes, as the repeated text is silent. The folder belongs to no language
    // and is announced with English in that place; the font below is announced the same way.
    QCOMPARE(changesIn(changes), QList<Change>({{EntryField::Body, Language::German},
                                                {EntryField::Title, Language::Italian},
                                                {EntryField::Folder, Language::English}}));

    // A whole document comes in as loading writes it: the font, then each
    // language's title and body.
    changes.clear();
    // Starting from the entry's own document keeps the folder and the Italian title "Ciao" equal
    // on both sides. Only the four fields set here differ, and only those may be announced.
    SchemaDocument next = entry.document();
    next.fontName = u"Papyrus14"_s;
    next.entry(Language::English) = {u"Hello"_s, u"World"_s};
    next.entry(Language::German).body = u"Welt"_s;
    entry.setDocument(next);
    QCOMPARE(changesIn(changes), QList<Change>({{EntryField::Font, Language::English},
                                                {EntryField::Title, Language::English},
                                                {EntryField::Body, Language::English},
                                                {EntryField::Body, Language::German}}));
    QCOMPARE(entry.document(), next);
}

void TestSchemaEntry::save()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SchemaEntry entry(startingDocument());
    // Set after construction and not passed to the constructor, so that the stored text is still
    // the starting document and the entry counts as modified.
    entry.setDocument(savedDocument(dir.path()));
    QVERIFY(entry.isModified());
    QVERIFY(entry.file().isNone());
    // The file is written by the helper, not by the entry. markSaved() is only told the path, so
    // the file must exist with the same content before that call.
    const QString path = writeSaved(dir.path());
    QVERIFY(!path.isEmpty());

    QSignalSpy state(&entry, &SchemaEntry::stateChanged);
    entry.markSaved(path);
    QVERIFY(!entry.isModified());
    QCOMPARE(entry.stored(), savedDocument(dir.path()));
    QCOMPARE(entry.file(), storedFileAt(path));
    // canonicalFilePath() resolves links, which matters where the temporary folder is itself
    // reached through one. It returns an empty string for a file that does not exist.
    QCOMPARE(entry.file().path, QFileInfo(path).canonicalFilePath());
    QVERIFY(!state.isEmpty());
    // An edit after the save is measured against what was saved.
    entry.setBody(Language::French, u"Autre"_s);
    QVERIFY(entry.isModified());
    entry.setBody(Language::French, savedDocument(dir.path()).entry(Language::French).body);
    QVERIFY(!entry.isModified());
}

void TestSchemaEntry::loadWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeSaved(dir.path());
    SchemaEntry entry(startingDocument());
    entry.setBody(Language::English, u"unsaved"_s);
    // Folder and name are set to those of savedDocument(), so that the whole documents can be
    // compared after the load.
    entry.setFolder(dir.path());
    entry.setSchemaName(u"scene_01"_s);

    QCOMPARE(entry.applyLoad(loadSchemaFile(path, Fonts), Fonts, path),
             SchemaEntry::LoadOutcome::Loaded);
    QCOMPARE(entry.document(), savedDocument(dir.path()));
    QCOMPARE(entry.stored(), entry.document());
    QVERIFY(!entry.isModified());
    QCOMPARE(entry.file(), storedFileAt(path));
}

void TestSchemaEntry::loadInPart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString whole = writeSaved(dir.path());
    SchemaEntry entry(startingDocument());
    entry.setFolder(dir.path());
    entry.setSchemaName(u"scene_01"_s);
    // A whole load first gives the entry a file and a stored text. Without it the checks after the
    // partial load could not tell what was dropped from what was never there.
    entry.applyLoad(loadSchemaFile(whole, Fonts), Fonts, whole);
    QVERIFY(!entry.file().isNone());

    // The file cut in the Italian body: three languages load.
    const QString cut = QStringLiteral(SCRIVANT_TEST_DATA "/bad/cut-in-italian-body.sch");
    const LoadResult result = loadSchemaFile(cut, Fonts);
    QVERIFY(result.failed);
    const SchemaDocument before = entry.document();
    QCOMPARE(entry.applyLoad(result, Fonts, cut), SchemaEntry::LoadOutcome::Partial);
    // A partial load cuts the tie to the earlier file, yet the stored text stays that of the whole
    // load. The entry is therefore modified against the last complete state.
    QVERIFY(entry.file().isNone());
    QCOMPARE(entry.stored(), savedDocument(dir.path()));
    QVERIFY(entry.isModified());
    // The cut language keeps the text it had before, while a language read completely takes the
    // new one.
    QCOMPARE(entry.document().entry(Language::Italian).body, before.entry(Language::Italian).body);
    QVERIFY(entry.document().entry(Language::English).body != before.entry(Language::English).body);
}

void TestSchemaEntry::loadNothing_data()
{
    QTest::addColumn<QString>("file"); // under tests/data/bad, or "missing"

    QTest::newRow("missing") << u"missing"_s;
    QTest::newRow("empty") << u"empty.sch"_s;
}

void TestSchemaEntry::loadNothing()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString whole = writeSaved(dir.path());
    SchemaEntry entry(startingDocument());
    entry.applyLoad(loadSchemaFile(whole, Fonts), Fonts, whole);
    // An unsaved edit on top of a loaded file: the failed load below has to keep the text, the
    // file and the modified state.
    entry.setBody(Language::German, u"unsaved"_s);
    const StoredFile own = entry.file();
    const SchemaDocument before = entry.document();

    // "missing" becomes a path in the temporary folder that is never written; other names are
    // looked up among the test data.
    const QString path = file == u"missing"_s ? dir.filePath(u"missing.sch"_s)
                                              : QStringLiteral(SCRIVANT_TEST_DATA "/bad/") + file;
    // Attached only now, so that the load and the edit above are not counted: a load that brings
    // nothing must be silent.
    QSignalSpy changes(&entry, &SchemaEntry::changed);
    QSignalSpy state(&entry, &SchemaEntry::stateChanged);
    const LoadResult result = loadSchemaFile(path, Fonts);
    QVERIFY(result.failed);
    QCOMPARE(entry.applyLoad(result, Fonts, path), SchemaEntry::LoadOutcome::Nothing);
    QCOMPARE(entry.document(), before);
    QCOMPARE(entry.file(), own);
    QVERIFY(entry.isModified());
    QVERIFY(changes.isEmpty());
    QVERIFY(state.isEmpty());
}

void TestSchemaEntry::restore_data()
{
    // The word picks what happens to the file between the recovery copy and restore(); belongs
    // tells whether the entry should still be tied to it afterwards.
    QTest::addColumn<QString>("file"); // "unchanged", "changed", "gone" or "none"
    QTest::addColumn<bool>("belongs");

    QTest::newRow("its file unchanged") << u"unchanged"_s << true;
    QTest::newRow("its file changed since") << u"changed"_s << false;
    QTest::newRow("its file gone") << u"gone"_s << false;
    QTest::newRow("no file") << u"none"_s << false;
}

void TestSchemaEntry::restore()
{
    QFETCH(QString, file);
    QFETCH(bool, belongs);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeSaved(dir.path());
    RecoveryCopy copy;
    copy.document = savedDocument(dir.path());
    copy.document.entry(Language::French).body = u"Travail non enregistré"_s;
    // This name is not in Fonts. Restoring has to hand it back as it is and not put a listed font
    // in its place.
    copy.document.fontName = u"NotListed"_s;
    // Taken before the file is changed or removed below. Taken later, it would describe the
    // altered file and the "changed" row would find no difference.
    if (file != u"none"_s)
        copy.file = storedFileAt(path);
    if (file == u"changed"_s) {
        // The file object lives only in this block, so the two added bytes are flushed and the
        // file closed before restore() runs.
        QFile changed(path);
        QVERIFY(changed.open(QIODevice::Append));
        QVERIFY(changed.write("\r\n") == 2);
    }
    if (file == u"gone"_s)
        QVERIFY(QFile::remove(path));

    SchemaEntry entry(startingDocument());
    QSignalSpy marks(&entry, &SchemaEntry::modifiedChanged);
    entry.restore(copy);
    QCOMPARE(entry.document(), copy.document);
    QCOMPARE(entry.document().fontName, u"NotListed"_s);
    // Restored work is unsaved, even where it matches how the entry started.
    QVERIFY(entry.isModified());
    QVERIFY(entry.isRestored());
    QCOMPARE(marks.size(), 1);
    QCOMPARE(entry.file().isNone(), !belongs);
    if (belongs)
        QCOMPARE(entry.file(), copy.file);

    // Runs in every row, also where the file was removed: being told of a save ends both the
    // modified and the restored state.
    entry.markSaved(path);
    QVERIFY(!entry.isModified());
    QVERIFY(!entry.isRestored());
}

QTEST_GUILESS_MAIN(TestSchemaEntry)
#include "test_schema_entry.moc"
