// The recovery copy without the window: its format read back exactly and
// refused whenever it is not whole, and the recovery folder's slots, their
// locks and the orphans a start finds. The faults are met for real: copies
// that are links (to /dev/zero among others), FIFOs or sparse files far over
// the limit, locks that hold garbage, links planted at a copy's place, and a
// full or read-only disk.

#include "TinyFileSystem.h"
#include "schema/RecoveryCopy.h"
#include "schema/RecoverySlot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The zone is fixed to UTC, so the moments do not depend on the machine's settings. The 7 seconds
// and 250 milliseconds are there to be lost if a copy keeps its time only to the minute or the
// second.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute, 7, 250), QTimeZone::utc());
}

// Only the German entry has text and the file is left at its defaults. The name also goes into the
// German body, so copies made under different names differ in more than one field.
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
    // The digest is the last 32 bytes of a copy. Cutting it off and hashing the changed content
    // anew gives bytes whose digest is right whatever change did, so a refusal must come from the
    // content itself.
    const qsizetype digestSize = QCryptographicHash::hashLength(QCryptographicHash::Blake2b_256);
    QByteArray content = encoded.chopped(digestSize);
    change(content);
    return content + QCryptographicHash::hash(content, QCryptographicHash::Blake2b_256);
}

// A file that cannot be opened gives no bytes, and decodeRecoveryCopy refuses those (the "nothing"
// row of refused_data). A missing copy therefore fails a comparison instead of passing unnoticed.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Folders are left out, so the "unreadable" folder that setAside fills would not be counted. The
// order by name lets a whole list be compared.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// and "_data" behind it. Each test that needs a folder makes its own temporary one, so no copy or
// lock passes from one test or row to the next.
class TestRecoveryCopy : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void earlierVersionsStillRead_data();
    void earlierVersionsStillRead();
    void refused_data();
    void refused();
    void refusedWhenCutAnywhere();

    void slotHoldsItsCopy();
    void orphansNewestFirst();
    void orphanHeldByItsTaker();
    void unreadableCopyIsLeft();
    void failedWrite_data();
    void failedWrite();
    void failedWriteOnADisk_data();
    void failedWriteOnADisk();
    void onlyTheOwnerReads();
    void plantedLinkIsNotFollowed_data();
    void plantedLinkIsNotFollowed();
    void unreadableCopyIsNamed_data();
    void unreadableCopyIsNamed();
    void garbageLockIsStale_data();
    void garbageLockIsStale();
    void heldLockIsNeverStale();
};

void TestRecoveryCopy::roundTrip_data()
{
    QTest::addColumn<RecoveryCopy>("copy");

    // All texts are empty and the file is the default one, which checks that lengths of zero are
    // read back.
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
    // Each character takes two bytes in a copy, so the texts alone come to 4 x (500 + 32767) x 2 =
    // 266136 bytes.
    for (LanguageEntry &entry : large.document.entries)
        entry = {QString(500, u't'), QString(32767, u'é')};
    QTest::newRow("4 x 32767 characters") << large;

    RecoveryCopy withFile = copyNamed(u"scene_01"_s, at(8, 15));
    // The numbers are wide on purpose: the third has more digits than a double holds exactly, and
    // the last needs more than 32 bits. A narrower type anywhere on the way would change them.
    withFile.file = {u"/home/writer/schemas/scene_01.sch"_s, 1234, 1740816000123456789, 0xfd01,
                     0x1234'5678'9abc};
    QTest::newRow("the file the work belongs to") << withFile;
}

void TestRecoveryCopy::roundTrip()
{
    QFETCH(RecoveryCopy, copy);
    // Both directions are tested together, in memory and without a slot. The fields are compared
    // one at a time, so that a failure names the one that differs.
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
    QCOMPARE(read->file.device, copy.file.device);
    QCOMPARE(read->file.inode, copy.file.inode);
}

void TestRecoveryCopy::earlierVersionsStillRead_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("cut"); // bytes of the file's fields that the version lacks

    // The first version ends before the file: its path and four numbers.
    QTest::newRow("1, without the file") << 1 << 4 + int(u"/s/intro.sch"_s.size()) * 2 + 4 * 8;
    // The second has the path, the size and the time, not the identity.
    QTest::newRow("2, without the identity") << 2 << 2 * 8;
}

void TestRecoveryCopy::earlierVersionsStillRead()
{
    QFETCH(int, version);
    QFETCH(int, cut);
    RecoveryCopy copy = copyNamed(u"intro"_s, at(12, 0));
    // The data rows count on this very path. Version 1 lacks 4 bytes of length, 12 characters of 2
    // bytes and four numbers of 8 bytes, 60 bytes in all; version 2 lacks only the last two
    // numbers, 16 bytes. A longer path here without the same change there would cut at the wrong
    // place.
    copy.file = {u"/s/intro.sch"_s, 335, 1740816000123, 0, 0};
    // The version follows the 17 characters of the magic, so it starts at offset 17. It takes four
    // bytes with the lowest first, and setting this one byte is enough for small versions.
    const qsizetype versionAt = qsizetype(qstrlen("SCRIVANT-RECOVERY"));
    const QByteArray earlier = withContent(encodeRecoveryCopy(copy), [&](QByteArray &content) {
        // The file's fields are the last ones of the content, so chopping its end removes just
        // them. withContent then makes a digest that fits the shorter content.
        content.chop(cut);
        content[versionAt] = char(version);
    });
    const std::optional<RecoveryCopy> read = decodeRecoveryCopy(earlier);
    QVERIFY(read);
    QCOMPARE(read->document, copy.document);
    QCOMPARE(read->writtenAt, copy.writtenAt);
    // Which file stood at the path then is not known: the work belongs to none.
    QVERIFY(read->file.isNone());
    // Cut anywhere, it is refused like any other.
    QVERIFY(!decodeRecoveryCopy(QByteArrayView(earlier).chopped(1)));
}

void TestRecoveryCopy::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The rows below are made from this one valid copy, most with a single change, so each refusal
    // has a known cause.
    const QByteArray valid = encodeRecoveryCopy(copyNamed(u"intro"_s, at(12, 0)));
    const qsizetype versionAt = qsizetype(qstrlen("SCRIVANT-RECOVERY"));

    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("a schema file") << QByteArray("lang_english Papyrus14\r\n");
    // The digest is looked for at the very end, so one byte behind it is enough to spoil the copy.
    QTest::newRow("one byte more") << valid + '\0';
    QByteArray flipped = valid;
    // The digest is not made anew here, so it no longer matches the content.
    flipped[valid.size() / 2] = char(flipped[valid.size() / 2] ^ 0x20);
    QTest::newRow("one character altered") << flipped;
    QByteArray otherMagic = valid;
    otherMagic[0] = 'X';
    QTest::newRow("another magic") << otherMagic;
    // From this row on the digest matches the changed content, so the digest cannot be what
    // refuses the copy: the version and the fields must be checked for themselves. Versions 1 and
    // 2 are still read, and 4 is the first one too late.
    QTest::newRow("a later version")
        << withContent(valid, [&](QByteArray &content) { content[versionAt] = 4; });
    // The last field is a number of eight bytes, of which five are left. The reader must notice
    // that before it takes the number.
    QTest::newRow("fields cut short, digest matching")
        << withContent(valid, [](QByteArray &content) { content.chop(3); });
    // The size is given because the zeros would otherwise end the string at once. All fields can
    // be read here, and it is the bytes left over behind them that must be refused.
    QTest::newRow("a field more, digest matching")
        << withContent(valid, [](QByteArray &content) { content.append("\0\0\0\0", 4); });
    // Texts are stored as two-byte characters, so an odd count cannot be right. The folder has 21
    // characters, and its count goes from 42 to 43.
    QTest::newRow("a text of an odd byte count, digest matching")
        << withContent(valid, [&](QByteArray &content) {
               // The folder's byte count follows the version and the time.
               content[versionAt + 4 + 8] = char(content[versionAt + 4 + 8] | 1);
           });
    // This is the highest byte of the folder's count, which becomes 0x7F00002A, about two thousand
    // million. It stays positive even as a signed number, so only a comparison with the bytes that
    // are left can refuse it.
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
    // Without this check the loop would also pass if nothing at all could be decoded.
    QVERIFY(decodeRecoveryCopy(valid));
    // Every length from zero to one byte short of the whole is tried, so the cut falls once at
    // each place in the magic, the fields and the digest. The view hands over the shorter length
    // without copying the bytes.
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
    // The slot is held by a pointer so that the test can end its life midway and look at the
    // folder afterwards.
    auto slot = std::make_unique<RecoverySlot>(folder);
    // Nothing is on disk before the first write.
    QVERIFY(!QFileInfo::exists(folder));

    const RecoveryCopy first = copyNamed(u"first"_s, at(8, 0));
    const RecoveryCopy second = copyNamed(u"second"_s, at(8, 1));
    // write returns the reason of a failure, so std::nullopt means that the copy was written.
    QCOMPARE(slot->write(first), std::nullopt);
    QCOMPARE(slot->write(second), std::nullopt);
    QCOMPARE(decodeRecoveryCopy(readAll(slot->copyPath())), second);
    QCOMPARE(filesIn(folder).size(), 2); // the copy and its lock
    // A window's own copy is no orphan while the window holds it.
    QVERIFY(takeRecoveryOrphans(folder).empty());

    // remove deletes the copy but does not give up the slot: its lock goes only when the slot is
    // destroyed, as the next lines check.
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
    // Each slot dies at the end of its pass, which releases its lock and leaves the copy behind,
    // as a window that ended without removing its copy would. The copies are written in the order
    // noon, evening, morning, so neither that order nor its reverse gives the expected list.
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

    // Each orphan brings the slot it was taken with. Removing through the first one deletes the
    // evening copy, and clearing the vector releases the locks of the others without deleting
    // their copies.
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
    // The slot is a temporary and is gone once this statement ends, so the copy has no holder when
    // the next line looks for orphans.
    QCOMPARE(RecoverySlot(folder).write(copyNamed(u"intro"_s, at(12, 0))), std::nullopt);

    std::vector<RecoveryOrphan> taken = takeRecoveryOrphans(folder);
    QCOMPARE(taken.size(), std::size_t(1));
    // A second start finds it held by the first.
    QVERIFY(takeRecoveryOrphans(folder).empty());
    // Destroying the orphans releases their locks. The copy was not removed, so the next call
    // finds it again.
    taken.clear();
    QCOMPARE(takeRecoveryOrphans(folder).size(), std::size_t(1));
}

void TestRecoveryCopy::unreadableCopyIsLeft()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    QVERIFY(QDir().mkpath(folder));
    // One missing byte is enough to make the copy unreadable, since the digest is then short.
    const QByteArray cut = encodeRecoveryCopy(copyNamed(u"cut"_s, at(12, 0))).chopped(1);
    QFile file(folder + u"/cut.recovery"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(cut), cut.size());
    file.close();

    QVERIFY(takeRecoveryOrphans(folder).empty());
    // Called without a list for unreadable copies, takeRecoveryOrphans passes over the file. It
    // may neither change it nor leave a lock beside it.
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
    // Making the slot does not touch the disk, so the obstacle can still be put in place before
    // the first write.
    RecoverySlot slot(folder);
    if (folderIsAFile) {
        QFile blocker(folder);
        // Opening for writing creates an empty file where the folder should be, and write then
        // cannot make the folder.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        // copyPath is known before anything is written. mkpath makes the recovery folder as well,
        // so here only the copy's own place is taken.
        QVERIFY(QDir().mkpath(slot.copyPath()));
    }
    const std::optional<QString> failure = slot.write(copyNamed(u"intro"_s, at(12, 0)));
    QVERIFY(failure);
    QVERIFY(!failure->isEmpty());
    QVERIFY(takeRecoveryOrphans(folder).empty());
}

void TestRecoveryCopy::failedWriteOnADisk_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full") << true << u"No space left on device"_s;
    QTest::newRow("read-only") << false << u"Read-only file system"_s;
}

void TestRecoveryCopy::failedWriteOnADisk()
{
    QFETCH(bool, full);
    QFETCH(QString, reason);
    TinyFileSystem disk("size=64k");
    REQUIRE_TINY_FILE_SYSTEM(disk);
    const QString folder = disk.filePath(u"recovery"_s);
    RecoverySlot slot(folder);
    const RecoveryCopy first = copyNamed(u"first"_s, at(8, 0));
    if (full) {
        // The first copy is written while there is room, so the full disk is met when that copy is
        // to be replaced.
        QCOMPARE(slot.write(first), std::nullopt);
        QVERIFY(disk.fillUntil(0));
    } else {
        // Remounted before the slot holds its lock open.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(disk.makeReadOnly());
    }
    const std::optional<QString> failure = slot.write(copyNamed(u"second"_s, at(8, 1)));
    QVERIFY(failure);
    // The message has to name both the cause and the copy's path. The causes are the system's
    // English texts for the errors ENOSPC and EROFS.
    QVERIFY2(failure->contains(reason) && failure->contains(slot.copyPath()), qPrintable(*failure));
    // The former copy stands.
    if (full)
        QCOMPARE(decodeRecoveryCopy(readAll(slot.copyPath())), first);
    else
        QVERIFY(!QFileInfo::exists(slot.copyPath()));
}

void TestRecoveryCopy::onlyTheOwnerReads()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Under this mask a folder made with default rights gets 0755 and a file 0644. The stricter
    // 0700 and 0600 expected below can therefore come only from the slot. The mask belongs to the
    // whole process, so it has to be put back.
    const mode_t formerMask = ::umask(022);
    // A failing QCOMPARE returns from the function at once, and the guard restores the mask on
    // that way out too.
    const auto restoreMask = qScopeGuard([formerMask] { ::umask(formerMask); });
    struct stat status
    {};
    // The second pass starts from a folder that already exists with wider rights, which the slot
    // has to narrow.
    for (const bool existed : {false, true}) {
        const QString folder = dir.filePath(existed ? u"old"_s : u"new"_s);
        // A folder made before, as anyone's.
        if (existed)
            QVERIFY(QDir().mkpath(folder));
        RecoverySlot slot(folder);
        QCOMPARE(slot.write(copyNamed(u"intro"_s, at(8, 0))), std::nullopt);
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
        // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(slot.copyPath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        // Written again, over the copy.
        QCOMPARE(slot.write(copyNamed(u"again"_s, at(8, 1))), std::nullopt);
        QCOMPARE(::stat(QFile::encodeName(slot.copyPath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        // setAside makes the "unreadable" folder beside the copies, which must be as closed as the
        // recovery folder itself.
        QVERIFY(slot.setAside() == std::nullopt);
        QCOMPARE(::stat(QFile::encodeName(folder + u"/unreadable"_s).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
    }
}

void TestRecoveryCopy::plantedLinkIsNotFollowed_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("a link to a file") << true;
    QTest::newRow("a dangling link") << false;
}

void TestRecoveryCopy::plantedLinkIsNotFollowed()
{
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    const QString target = dir.filePath(u"precious.txt"_s);
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("precious"), qint64(8));
    }
    RecoverySlot slot(folder);
    QCOMPARE(slot.write(copyNamed(u"first"_s, at(8, 0))), std::nullopt);
    // The slot has written once and still holds its lock when its copy is swapped for a link. The
    // second write thus meets the link at a place the slot already knows.
    QVERIFY(QFile::remove(slot.copyPath()));
    QVERIFY(QFile::link(target, slot.copyPath()));

    const RecoveryCopy second = copyNamed(u"second"_s, at(8, 1));
    QCOMPARE(slot.write(second), std::nullopt);
    // The link must have been replaced by a file of its own. Writing through it would leave it in
    // place and put the copy into the target.
    QVERIFY(!QFileInfo(slot.copyPath()).isSymLink());
    QCOMPARE(decodeRecoveryCopy(readAll(slot.copyPath())), second);
    // With a dangling link, writing through it would have created the target, so the target must
    // still be missing.
    QCOMPARE(QFileInfo::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(readAll(target), QByteArray("precious"));
}

void TestRecoveryCopy::unreadableCopyIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // With keep the copy is moved away by setAside, otherwise it is deleted by remove. After
    // either it must not be named again.
    QTest::addColumn<bool>("keep");

    QTest::newRow("sparse 40 GB, kept") << u"sparse"_s << u"Larger than 129 MiB"_s << true;
    QTest::newRow("sparse 40 GB, deleted") << u"sparse"_s << u"Larger than 129 MiB"_s << false;
    QTest::newRow("link to /dev/zero, kept") << u"zero"_s << u"A symbolic link"_s << true;
    QTest::newRow("link to /dev/zero, deleted") << u"zero"_s << u"A symbolic link"_s << false;
    // The link leads to a copy that could be decoded, so it is being a link that counts, not what
    // it leads to.
    QTest::newRow("link to a whole copy") << u"link"_s << u"A symbolic link"_s << true;
    QTest::newRow("FIFO, kept") << u"fifo"_s << u"Not a regular file"_s << true;
    QTest::newRow("FIFO, deleted") << u"fifo"_s << u"Not a regular file"_s << false;
    QTest::newRow("garbage") << u"garbage"_s << u"Not a whole recovery copy"_s << true;
    QTest::newRow("empty") << u"empty"_s << u"Not a whole recovery copy"_s << false;
}

void TestRecoveryCopy::unreadableCopyIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, keep);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/0f0e.recovery"_s;
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"sparse") {
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        // The file was created by the line before, and truncate extends it to 40 x 2^30 bytes
        // without writing any. The LL is needed because the shift would overflow an int.
        QCOMPARE(::truncate(name.constData(), 40LL << 30), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (kind == u"link") {
        QFile whole(dir.filePath(u"whole"_s));
        QVERIFY(whole.open(QIODevice::WriteOnly));
        QVERIFY(whole.write(encodeRecoveryCopy(copyNamed(u"whole"_s, at(8, 0)))) > 0);
        QVERIFY(QFile::link(whole.fileName(), path));
    } else if (kind == u"fifo") {
        // Opening a FIFO for reading in the plain way waits for a writer, and none comes here. If
        // this row hangs, the copy was opened before its type was looked at.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == u"garbage")
            QVERIFY(file.write("SCRIVANT-RECOVERY and then nothing sensible") > 0);
    }
    // A whole copy beside it is found as ever.
    QCOMPARE(RecoverySlot(folder).write(copyNamed(u"beside"_s, at(9, 0))), std::nullopt);

    std::vector<UnreadableRecoveryCopy> unreadable;
    // With the second argument, copies that cannot be read are handed over with a slot and a
    // reason, apart from the orphans. One bad copy must not keep the good one beside it from being
    // found.
    std::vector<RecoveryOrphan> orphans = takeRecoveryOrphans(folder, &unreadable);
    QCOMPARE(orphans.size(), std::size_t(1));
    QCOMPARE(orphans.front().copy.document.schemaName, u"beside"_s);
    QCOMPARE(unreadable.size(), std::size_t(1));
    QCOMPARE(unreadable.front().slot.copyPath(), path);
    QCOMPARE(unreadable.front().reason, reason);
    // Held like any copy taken: a second start does not name it again.
    std::vector<UnreadableRecoveryCopy> again;
    QVERIFY(takeRecoveryOrphans(folder, &again).empty());
    QVERIFY(again.empty());

    if (keep) {
        QCOMPARE(unreadable.front().slot.setAside(), std::nullopt);
        struct stat status
        {};
        // lstat looks at the entry itself. stat would follow the link and report the type of its
        // target, so a moved link could not be told from a copied file.
        QCOMPARE(::lstat(QFile::encodeName(folder + u"/unreadable/0f0e.recovery"_s).constData(),
                         &status),
                 0);
        // The entry keeps its type, which shows that it was moved as it is and not read and
        // written anew.
        if (kind == u"fifo")
            QVERIFY(S_ISFIFO(status.st_mode));
        else if (kind == u"zero" || kind == u"link")
            QVERIFY(S_ISLNK(status.st_mode));
        else
            QVERIFY(S_ISREG(status.st_mode));
    } else {
        unreadable.front().slot.remove();
    }
    // exists follows links and says no for a dangling one, so the link itself is asked for too.
    QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    // Both vectors hold slots with their locks. They have to go first, or the next call would take
    // everything for held and prove nothing.
    unreadable.clear();
    orphans.clear();
    // Neither is named again; the whole copy still waits.
    QCOMPARE(takeRecoveryOrphans(folder, &again).size(), std::size_t(1));
    QVERIFY(again.empty());
    // Only the "link" row makes this file. There it must survive, as setting the copy aside
    // concerns the link and not its target.
    QCOMPARE(QFileInfo::exists(dir.filePath(u"whole"_s)), kind == u"link");
}

void TestRecoveryCopy::garbageLockIsStale_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty") << u"empty"_s;
    QTest::newRow("garbage") << u"garbage"_s;
    QTest::newRow("FIFO") << u"fifo"_s;
    QTest::newRow("link to /dev/zero") << u"zero"_s;
}

void TestRecoveryCopy::garbageLockIsStale()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    QString copyPath;
    {
        RecoverySlot slot(folder);
        QCOMPARE(slot.write(copyNamed(u"intro"_s, at(12, 0))), std::nullopt);
        // The path is kept because the slot ends with this block and takes its own lock file with
        // it. That frees the lock's place for the one planted below.
        copyPath = slot.copyPath();
    }
    // ".recovery" has 9 characters, so "0f0e.recovery" becomes "0f0e.lock".
    const QString lockPath = copyPath.chopped(9) + u".lock"_s;
    const QByteArray name = QFile::encodeName(lockPath);
    if (kind == u"fifo") {
        // Reading this lock in the plain way would wait for a writer, and reading the link to
        // /dev/zero would never reach an end. Neither may stop the copy from being found.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(u"/dev/zero"_s, lockPath));
    } else {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        if (kind == u"garbage")
            QVERIFY(lock.write("\xFF\xFEnot a lock at all\n\n\n") > 0);
    }
    const std::vector<RecoveryOrphan> orphans = takeRecoveryOrphans(folder);
    QCOMPARE(orphans.size(), std::size_t(1));
    QCOMPARE(orphans.front().copy.document.schemaName, u"intro"_s);
}

void TestRecoveryCopy::heldLockIsNeverStale()
{
    // A window that runs holds its lock even when what the lock file says
    // cannot be read.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"recovery"_s);
    RecoverySlot slot(folder);
    QCOMPARE(slot.write(copyNamed(u"intro"_s, at(12, 0))), std::nullopt);
    const QString lockPath = slot.copyPath().chopped(9) + u".lock"_s;
    // The lock file is now as empty as in the "empty" row of garbageLockIsStale, where the copy is
    // taken. The difference is that the slot is alive here, so it is the hold on the lock that
    // must decide and not the file's contents.
    QVERIFY(QFile::resize(lockPath, 0));
    QVERIFY(takeRecoveryOrphans(folder).empty());
    // Looking for orphans must not delete the lock of a running window either, or the next start
    // could take its copy.
    QVERIFY(QFileInfo::exists(lockPath));
}

// This gives the test a main function of its own with a QCoreApplication, so it needs no display.
// The moc file is included below because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestRecoveryCopy)
#include "test_recovery_copy.moc"
