// The recovery copy without the window: its format read back exactly and
// refused whenever it is not whole, and the recovery folder's slots, their
// locks and the orphans a start finds.

#include "schema/RecoveryCopy.h"
#include "schema/RecoverySlot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute, 7, 250), QTimeZone::utc());
}

RecoveryCopy copyNamed(const QString &name, const QDateTime &writtenAt)
{
    RecoveryCopy copy;
    copy.writtenAt = writtenAt;
    copy.document.schemaName = name;
    copy.document.folder = u"/home/writer/schemas/"_s;
    copy.document.fontName = u"Papyrus14"_s;
    copy.document.entry(Language::German) = {u"Titel"_s, u"Text von "_s + name};
    return copy;
}

// The same copy with its content (everything before the digest) passed
// through change, and a digest that matches the changed content.
QByteArray withContent(const QByteArray &encoded, const std::function<void(QByteArray &)> &change)
{
    const qsizetype digestSize = QCryptographicHash::hashLength(QCryptographicHash::Blake2b_256);
    QByteArray content = encoded.chopped(digestSize);
    change(content);
    return content + QCryptographicHash::hash(content, QCryptographicHash::Blake2b_256);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestRecoveryCopy : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void firstVersionStillReads();
    void refused_data();
    void refused();
    void refusedWhenCutAnywhere();

    void slotHoldsItsCopy();
    void orphansNewestFirst();
    void orphanHeldByItsTaker();
    void unreadableCopyIsLeft();
    void failedWrite_data();
    void failedWrite();
};

void TestRecoveryCopy::roundTrip_data()
{
    QTest::addColumn<RecoveryCopy>("copy");

    QTest::newRow("empty") << RecoveryCopy{{}, at(9, 0), {}};

    RecoveryCopy every = copyNamed(u"intro"_s, at(10, 30));
    every.document.folder = u"C:\\Spiele\\Schemas\\"_s;
    every.document.fontName = u"Font"_s;
    every.document.entry(Language::English) = {u"Welcome"_s, u"\\n<jc>\\nHello\rWorld\\n<br>\\n"_s};
    every.document.entry(Language::French) = {u"Bienvenue à « Zoë »"_s, u"Ça va ? Œuvre…"_s};
    every.document.entry(Language::German) = {u"Grüße"_s, u"Straße\r\rÄrger"_s};
    // Outside the Basic Multilingual Plane, a lone surrogate and a NUL: a
    // copy keeps what the 8-bit schema file could not.
    every.document.entry(Language::Italian) = {u"Città 🎭"_s,
                                               u"a\u0000b"_s + QChar(0xD800) + u"c"_s};
    QTest::newRow("every language, every kind of character") << every;

    RecoveryCopy large = copyNamed(u"long"_s, at(23, 59));
    for (LanguageEntry &entry : large.document.entries)
        entry = {QString(500, u't'), QString(32767, u'é')};
    QTest::newRow("4 x 32767 characters") << large;

    RecoveryCopy withFile = copyNamed(u"scene_01"_s, at(8, 15));
    withFile.file = {u"/home/writer/schemas/scene_01.sch"_s, 1234, 1740816000123};
    QTest::newRow("the file the work belongs to") << withFile;
}

void TestRecoveryCopy::roundTrip()
{
    QFETCH(RecoveryCopy, copy);
    const std::optional<RecoveryCopy> read = decodeRecoveryCopy(encodeRecoveryCopy(copy));
    QVERIFY(read);
    QCOMPARE(read->writtenAt, copy.writtenAt);
    QCOMPARE(read->document.folder, copy.document.folder);
    QCOMPARE(read->document.schemaName, copy.document.schemaName);
    QCOMPARE(read->document.fontName, copy.document.fontName);
    for (std::size_t i = 0; i < LanguageCount; ++i) {
        QCOMPARE(read->document.entries[i].title, copy.document.entries[i].title);
        QCOMPARE(read->document.entries[i].body, copy.document.entries[i].body);
    }
    QCOMPARE(read->file.path, copy.file.path);
    QCOMPARE(read->file.size, copy.file.size);
    QCOMPARE(read->file.modifiedAt, copy.file.modifiedAt);
}

void TestRecoveryCopy::firstVersionStillReads()
{
    // A copy of the first version is this one without the file at its end:
    // an empty path and two 64-bit numbers.
    const RecoveryCopy copy = copyNamed(u"intro"_s, at(12, 0));
    const qsizetype versionAt = qsizetype(qstrlen("SCRIVANT-RECOVERY"));
    const QByteArray first = withContent(encodeRecoveryCopy(copy), [&](QByteArray &content) {
        content.chop(4 + 8 + 8);
        content[versionAt] = 1;
    });
    const std::optional<RecoveryCopy> read = decodeRecoveryCopy(first);
    QVERIFY(read);
    QCOMPARE(read->document, copy.document);
    QCOMPARE(read->writtenAt, copy.writtenAt);
    QVERIFY(read->file.isNone());
    // Cut anywhere, it is refused like any other.
    QVERIFY(!decodeRecoveryCopy(QByteArrayView(first).chopped(1)));
}

void TestRecoveryCopy::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray valid = encodeRecoveryCopy(copyNamed(u"intro"_s, at(12, 0)));
    const qsizetype versionAt = qsizetype(qstrlen("SCRIVANT-RECOVERY"));

    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("a schema file") << QByteArray("lang_english Papyrus14\r\n");
    QTest::newRow("one byte more") << valid + '\0';
    QByteArray flipped = valid;
    flipped[valid.size() / 2] = char(flipped[valid.size() / 2] ^ 0x20);
    QTest::newRow("one character altered") << flipped;
    QByteArray otherMagic = valid;
    otherMagic[0] = 'X';
    QTest::newRow("another magic") << otherMagic;
    QTest::newRow("a later version")
        << withContent(valid, [&](QByteArray &content) { content[versionAt] = 3; });
    QTest::newRow("fields cut short, digest matching")
        << withContent(valid, [](QByteArray &content) { content.chop(3); });
    QTest::newRow("a field more, digest matching")
        << withContent(valid, [](QByteArray &content) { content.append("\0\0\0\0", 4); });
    QTest::newRow("a text of an odd byte count, digest matching")
        << withContent(valid, [&](QByteArray &content) {
               // The folder's byte count follows the version and the time.
               content[versionAt + 4 + 8] = char(content[versionAt + 4 + 8] | 1);
           });
    QTest::newRow("a text longer than the copy, digest matching") << withContent(
        valid, [&](QByteArray &content) { content[versionAt + 4 + 8 + 3] = char(0x7f); });
}

void TestRecoveryCopy::refused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!decodeRecoveryCopy(bytes));
}

void TestRecoveryCopy::refusedWhenCutAnywhere()
{
    const QByteArray valid = encodeRecoveryCopy(copyNamed(u"intro"_s, at(12, 0)));
    QVERIFY(decodeRecoveryCopy(valid));
    for (qsizetype size = 0; size < valid.size(); ++size) {
        if (decodeRecoveryCopy(QByteArrayView(valid).first(size)))
            QFAIL(
                qPrintable(u"A copy cut to %1 of %2 bytes was read"_s.arg(size).arg(valid.size())));
    }
}

void TestRecoveryCopy::slotHoldsItsCopy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    auto slot = std::make_unique<RecoverySlot>(folder);
    // Nothing is on disk before the first write.
    QVERIFY(!QFileInfo::exists(folder));

    const RecoveryCopy first = copyNamed(u"first"_s, at(8, 0));
    const RecoveryCopy second = copyNamed(u"second"_s, at(8, 1));
    QCOMPARE(slot->write(first), std::nullopt);
    QCOMPARE(slot->write(second), std::nullopt);
    QCOMPARE(decodeRecoveryCopy(readAll(slot->copyPath())), second);
    QCOMPARE(filesIn(folder).size(), 2); // the copy and its lock
    // A window's own copy is no orphan while the window holds it.
    QVERIFY(takeRecoveryOrphans(folder).empty());

    slot->remove();
    QVERIFY(!QFileInfo::exists(slot->copyPath()));
    QCOMPARE(filesIn(folder).size(), 1); // the lock stays with its window
    slot.reset();
    QCOMPARE(filesIn(folder), QStringList());
}

void TestRecoveryCopy::orphansNewestFirst()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    for (const RecoveryCopy &copy :
         {copyNamed(u"noon"_s, at(12, 0)), copyNamed(u"evening"_s, at(19, 0)),
          copyNamed(u"morning"_s, at(7, 0))}) {
        RecoverySlot slot(folder);
        QCOMPARE(slot.write(copy), std::nullopt);
    }
    QCOMPARE(filesIn(folder).size(), 3); // copies without their locks

    std::vector<RecoveryOrphan> orphans = takeRecoveryOrphans(folder);
    QStringList names;
    for (const RecoveryOrphan &orphan : orphans)
        names << orphan.copy.document.schemaName;
    QCOMPARE(names, QStringList({u"evening"_s, u"noon"_s, u"morning"_s}));
    QCOMPARE(orphans.front().copy, copyNamed(u"evening"_s, at(19, 0)));

    orphans.front().slot.remove();
    orphans.clear();
    QCOMPARE(filesIn(folder).size(), 2);
    QCOMPARE(takeRecoveryOrphans(folder).size(), std::size_t(2));
}

void TestRecoveryCopy::orphanHeldByItsTaker()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    QCOMPARE(RecoverySlot(folder).write(copyNamed(u"intro"_s, at(12, 0))), std::nullopt);

    std::vector<RecoveryOrphan> taken = takeRecoveryOrphans(folder);
    QCOMPARE(taken.size(), std::size_t(1));
    // A second start finds it held by the first.
    QVERIFY(takeRecoveryOrphans(folder).empty());
    taken.clear();
    QCOMPARE(takeRecoveryOrphans(folder).size(), std::size_t(1));
}

void TestRecoveryCopy::unreadableCopyIsLeft()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    QVERIFY(QDir().mkpath(folder));
    const QByteArray cut = encodeRecoveryCopy(copyNamed(u"cut"_s, at(12, 0))).chopped(1);
    QFile file(folder + u"/cut.recovery"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(cut), cut.size());
    file.close();

    QVERIFY(takeRecoveryOrphans(folder).empty());
    QCOMPARE(filesIn(folder), QStringList({u"cut.recovery"_s}));
    QCOMPARE(readAll(file.fileName()), cut);
}

void TestRecoveryCopy::failedWrite_data()
{
    QTest::addColumn<bool>("folderIsAFile");
    QTest::newRow("the folder's place is a file") << true;
    QTest::newRow("the copy's place is a folder") << false;
}

void TestRecoveryCopy::failedWrite()
{
    QFETCH(bool, folderIsAFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    RecoverySlot slot(folder);
    if (folderIsAFile) {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(slot.copyPath()));
    }
    const std::optional<QString> failure = slot.write(copyNamed(u"intro"_s, at(12, 0)));
    QVERIFY(failure);
    QVERIFY(!failure->isEmpty());
    QVERIFY(takeRecoveryOrphans(folder).empty());
}

QTEST_GUILESS_MAIN(TestRecoveryCopy)
#include "test_recovery_copy.moc"
