// Saving without loss: the atomic write against short and failing writes,
// and a save into a file system that runs out of space.

#include "TinyFileSystem.h"
#include "schema/AtomicWrite.h"
#include "schema/SchemaFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one compare
// alike; readOnlyDiskSaysSo() relies on this when no former file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Writes in place through a plain QFile, not the code under test. The flush belongs to the result:
// small writes sit in the buffer, and an error met on closing in the destructor would go unseen.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Hidden entries are listed too, so a temporary file left behind shows whatever its name.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A save file whose writes store at most chunk bytes each and, once budget
// bytes are stored, fail (or, when failing is off, store nothing).
class ShortWriteFile : public QSaveFile
{
public:
    ShortWriteFile(const QString &name, qint64 chunk, qint64 budget, bool failing)
        : QSaveFile(name), m_chunk(chunk), m_budget(budget), m_failing(failing)
    {}

protected:
    // With chunk 100 and budget 2950, a caller that keeps offering the rest of 3000 bytes gets 29
    // writes of 100, one of 50, and then -1.
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_budget == 0) {
            // Returning 0 sets no error. A caller that merely repeats until all bytes are taken
            // would loop here without end.
            if (!m_failing)
                return 0;
            // Set by hand because the base class is not called on this path; the test expects this
            // very text back from writeAtomically().
            setErrorString(u"Injected failure"_s);
            return -1;
        }
        // The smallest of the three limits wins, and the bytes really go to the save file, so what
        // was stored before the failure is a true partial write.
        const qint64 count = QSaveFile::writeData(data, std::min({len, m_chunk, m_budget}));
        if (count > 0)
            m_budget -= count;
        // An error of the base class passes through as it is and uses up none of the budget.
        return count;
    }

private:
    qint64 m_chunk;
    qint64 m_budget;
    bool m_failing;
};

// Large enough that the minimum in writeData() is decided by the other limits.
constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();

// The same 3000 bytes at each call, so a test can write one copy and compare with another. The
// length exceeds each finite budget in the rows below, and the running alphabet shows pieces that
// were lost or put in the wrong order.
QByteArray newContent()
{
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += char('a' + i % 26);
    return bytes;
}

// Only the German body has a length that matters: it sets a lower bound for the size of the saved
// file. Folder and schema name decide the path, which the tests expect to be intro.sch in that
// folder.
SchemaDocument largeDocument(const QString &folder, qsizetype bodySize)
{
    SchemaDocument document;
    document.folder = folder;
    document.schemaName = u"intro"_s;
    document.fontName = u"SmallFont10"_s;
    document.entry(Language::German).body = QString(bodySize, u'a');
    return document;
}

} // namespace

class TestSchemaSave : public QObject
{
    Q_OBJECT

private slots:
    void writeAtomicallyReplacesTheFile();
    void failedWriteKeepsTheFormerFile_data();
    void failedWriteKeepsTheFormerFile();
    void failedOpenGivesTheSystemsReason();
    void fullDiskKeepsTheFormerFile();
    void readOnlyDiskSaysSo_data();
    void readOnlyDiskSaysSo();
};

void TestSchemaSave::writeAtomicallyReplacesTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(u"x.sch"_s);
    // The former file is longer than the new content, 9000 bytes against 3000, so a tail left over
    // from it would show in the comparison.
    QVERIFY(writeAll(target, QByteArray(9000, 'f')));
    QSaveFile file(target);
    QCOMPARE(writeAtomically(file, newContent()), std::nullopt);
    QCOMPARE(readAll(target), newContent());
    // The save file is still in scope here, so the temporary file must be gone through the commit
    // itself and not through the destructor.
    QCOMPARE(entriesOf(dir.path()), QStringList{u"x.sch"_s});
}

void TestSchemaSave::failedWriteKeepsTheFormerFile_data()
{
    QTest::addColumn<qint64>("chunk");
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QString>("reason"); // empty when the write succeeds

    // 3000 bytes in pieces of 7 take 429 writes, the last one of 4 bytes.
    QTest::newRow("short writes are continued") << qint64(7) << Unlimited << true << QString();
    QTest::newRow("fails at once") << Unlimited << qint64(0) << true << u"Injected failure"_s;
    QTest::newRow("fails after a part")
        << Unlimited << qint64(1000) << true << u"Injected failure"_s;
    // Fails 50 bytes before the end, after many writes that went well.
    QTest::newRow("short writes, then fails")
        << qint64(100) << qint64(2950) << true << u"Injected failure"_s;
    // After 512 bytes each write returns 0 and sets no error, so the reason is the text QIODevice
    // gives when it has none of its own.
    QTest::newRow("stores nothing, says nothing")
        << Unlimited << qint64(512) << false << u"Unknown error"_s;
}

void TestSchemaSave::failedWriteKeepsTheFormerFile()
{
    QFETCH(qint64, chunk);
    QFETCH(qint64, budget);
    QFETCH(bool, failing);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(u"x.sch"_s);
    const QByteArray former = "former content\r\n";
    QVERIFY(writeAll(target, former));

    // Opening is left to writeAtomically(); the test only hands over the file name and the limits.
    ShortWriteFile file(target, chunk, budget, failing);
    const std::optional<QString> result = writeAtomically(file, newContent());
    if (reason.isEmpty()) {
        QCOMPARE(result, std::nullopt);
        QCOMPARE(readAll(target), newContent());
    } else {
        QCOMPARE(result, std::optional<QString>(reason));
        QCOMPARE(readAll(target), former);
    }
    // Holds for success and failure alike, again while the save file still exists: a failed write
    // has to discard its temporary file before it returns.
    QCOMPARE(entriesOf(dir.path()), QStringList{u"x.sch"_s});
}

void TestSchemaSave::failedOpenGivesTheSystemsReason()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder "missing" does not exist, so the failure comes from opening and no byte is
    // written.
    QSaveFile file(dir.filePath(u"missing/x.sch"_s));
    const auto reason = writeAtomically(file, newContent());
    QCOMPARE(reason, std::optional<QString>(u"No such file or directory"_s));
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void TestSchemaSave::fullDiskKeepsTheFormerFile()
{
    TinyFileSystem disk;
    REQUIRE_TINY_FILE_SYSTEM(disk);

    const QString target = disk.filePath(u"intro.sch"_s);
    const QByteArray former = "former content\r\n";
    // The former file has to be stored before the disk is filled, or there would be nothing to
    // keep.
    QVERIFY(writeAll(target, former));
    QVERIFY(disk.fillUntil(4096));
    // Taken after filling, so that whatever fillUntil() leaves on the disk is part of both
    // listings.
    const QStringList before = entriesOf(disk.path());

    // Larger than what is left, smaller than the write buffer of a buffered
    // device, which would hide the failure.
    const SaveResult result = saveSchema(largeDocument(disk.path(), 10000), {});
    QVERIFY(!result.saved);
    QCOMPARE(result.message, u"An error occured"_s);
    QCOMPARE(result.detail, u"Could not write "_s + schemaFilePath(disk.path(), u"intro"_s) +
                                u": No space left on device."_s);
    QCOMPARE(readAll(target), former);
    QCOMPARE(entriesOf(disk.path()), before);
}

void TestSchemaSave::readOnlyDiskSaysSo_data()
{
    QTest::addColumn<bool>("formerFile");
    QTest::newRow("replacing a file") << true;
    QTest::newRow("a new file") << false;
}

// A write-protected disk stops even root; the reason under the message is
// the system's, not only that the file "is not writable".
void TestSchemaSave::readOnlyDiskSaysSo()
{
    QFETCH(bool, formerFile);
    TinyFileSystem disk;
    REQUIRE_TINY_FILE_SYSTEM(disk);
    const QString target = disk.filePath(u"intro.sch"_s);
    const QByteArray former = "former content\r\n";
    if (formerFile)
        QVERIFY(writeAll(target, former));
    // Comes after the former file is written, since nothing can be stored from here on.
    QVERIFY(disk.makeReadOnly());

    const SaveResult result = saveSchema(largeDocument(disk.path(), 100), {});
    QVERIFY(!result.saved);
    QCOMPARE(result.message, u"An error occured"_s);
    QCOMPARE(result.detail, u"Could not write "_s + schemaFilePath(disk.path(), u"intro"_s) +
                                u": Read-only file system."_s);
    // In the row without a former file this expects empty bytes, which is what readAll() gives for
    // a file that does not exist.
    QCOMPARE(readAll(target), formerFile ? former : QByteArray());
}

QTEST_GUILESS_MAIN(TestSchemaSave)
#include "test_schema_save.moc"
