// The recovery copy with the window. Windows run in child processes are
// killed, ended by a signal or closed, and the next start offers what they
// left, or finds nothing; a large copy is rewritten while its writer is killed
// at random moments. In this process, a window's own copy follows its
// changes, goes with a save, fails to be written without a word, and is
// written while typing goes on; several copies are offered newest first. A
// copy that cannot be written (its folder a file, the disk full or read-only)
// is told once for each run of failures and shown in the page tabs' tool tip,
// and a signal then ends the program with the reason and status 1; copies
// that cannot be read are named at start, to keep aside or delete.

#include "FakeServices.h"
#include "RecoveryFixture.h"
#include "TinyFileSystem.h"
#include "schema/RecoveryCopy.h"
#include "schema/RecoverySlot.h"
#include "schema/SchemaFile.h"
#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"
#include "ui/RecoveryKeeper.h"
#include "ui/TabControl.h"
#include "ui/WindowServices.h"
#include "ui/frmMain.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The longest any wait for a child or a write may take. The waits return as soon as the awaited
// thing happens, so only a failing test spends the whole minute.
constexpr int ChildTimeoutMs = 60000;

// A recovery_child process, killed if it still runs when this goes.
class Child
{
public:
    // Its standard error goes to this process's, or is kept when
    // keepErrors.
    explicit Child(const QStringList &arguments, bool keepErrors = false)
    {
        // Standard output stays on a pipe of its own either way, since waitFor() reads the child's
        // lines from it. The mode has to be set before start() to take effect.
        m_process.setProcessChannelMode(keepErrors ? QProcess::SeparateChannels
                                                   : QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(SCRIVANT_RECOVERY_CHILD), arguments);
    }
    ~Child()
    {
        // A failed check returns from a test early and may leave the child running. kill() only
        // sends the signal, so the end is awaited before m_process is destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(ChildTimeoutMs);
        }
    }

    // Waits until the child says line; lines keeps all it said.
    bool waitFor(const QByteArray &line)
    {
        // One deadline for the whole call, so a child that keeps saying other lines does not win
        // more time with each of them.
        const QDeadlineTimer deadline(ChildTimeoutMs);
        for (;;) {
            // Lines already buffered are taken before waiting, because waitForReadyRead() reports
            // only new data. Reading stops at the match and leaves later lines for the next call.
            // Lines passed over are not matched again, so calls must follow the order in which the
            // child speaks: "ready" before "written".
            while (m_process.canReadLine()) {
                lines.append(m_process.readLine().trimmed());
                if (lines.last() == line)
                    return true;
            }
            // At least 1 ms is waited even when the time runs out between the two checks. A child
            // that ends without saying the line makes this false long before the deadline.
            if (deadline.hasExpired() ||
                !m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                return false;
        }
    }
    void send(const QByteArray &command)
    {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(ChildTimeoutMs);
    }
    // The child must still be running, since processId() is 0 without one and kill() takes 0 for
    // the caller's whole process group. True means only that the signal was sent; waitForEnd()
    // tells when the child is gone.
    bool signal(int number) const { return ::kill(pid_t(m_process.processId()), number) == 0; }
    // Waits for the end; lines then holds everything the child said.
    bool waitForEnd()
    {
        if (!m_process.waitForFinished(ChildTimeoutMs))
            return false;
        // What waitFor() has not yet read. Splitting "a\nb\n" gives "a", "b" and an empty piece
        // after the last line end, which is left out.
        for (const QByteArray &line : m_process.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
        return true;
    }
    // Looks only at the lines read so far, so the answer is complete only after waitForEnd(). The
    // lines come back whole, as in "question save changes".
    QByteArrayList questions() const
    {
        QByteArrayList found;
        for (const QByteArray &line : lines) {
            if (line.startsWith("question"))
                found.append(line);
        }
        return found;
    }
    QProcess &process() { return m_process; }

    QByteArrayList lines;

private:
    QProcess m_process;
};

// A writer's schema in every language, with characters of each.
SchemaDocument writersWork(const QString &folder, const QString &font)
{
    SchemaDocument document;
    document.folder = folder;
    document.schemaName = u"intro"_s;
    document.fontName = font;
    // In the text, \\n is a backslash and the letter n, while \r is a real carriage return. Tests
    // compare these bodies with what EditingBox::Text() gives back, so line ends are written as
    // bare \r here.
    document.entry(Language::English) = {u"Welcome"_s, u"\\n<jc>\\nHello\rWorld\\n<br>\\n"_s};
    document.entry(Language::French) = {u"Bienvenue à « Zoë »"_s, u"Ça va ? Œuvre…"_s};
    document.entry(Language::German) = {u"Grüße"_s, u"Straße\r\r\\n<dc=255,0,0>\\nÄrger"_s};
    // The mask lies outside the 16-bit range and takes two UTF-16 units, so a copy that split or
    // dropped half of it would not compare equal.
    document.entry(Language::Italian) = {u"Città 🎭"_s, u"Benvenuti"_s};
    return document;
}

// The state that the window's controls show.
SchemaDocument shownBy(const frmMain &window)
{
    // The controls are found by object name, so a control renamed in the window must be renamed
    // here too. Reading the controls rather than the window's own record of its state shows what
    // the writer would see.
    SchemaDocument document;
    document.folder = window.findChild<QLineEdit *>(u"txtLoc"_s)->text();
    document.schemaName = window.findChild<QLineEdit *>(u"txtName"_s)->text();
    document.fontName = window.findChild<QComboBox *>(u"cboFont"_s)->currentText();
    for (int i = 0; i < int(LanguageCount); ++i) {
        // The number at the end of a page's control names is also its index in entries.
        document.entries[std::size_t(i)] = {
            window.findChild<QLineEdit *>(u"txtTitle_%1"_s.arg(i))->text(),
            window.findChild<EditingBox *>(u"rtbText_%1"_s.arg(i))->Text()};
    }
    return document;
}

// Compares field by field so that a failure names the value that differs. A failing QCOMPARE
// returns from this function only and the calling test runs on, so a caller that must stop has to
// ask QTest::currentTestFailed().
void compareDocuments(const SchemaDocument &actual, const SchemaDocument &expected)
{
    QCOMPARE(actual.folder, expected.folder);
    QCOMPARE(actual.schemaName, expected.schemaName);
    QCOMPARE(actual.fontName, expected.fontName);
    for (std::size_t i = 0; i < LanguageCount; ++i) {
        QCOMPARE(actual.entries[i].title, expected.entries[i].title);
        QCOMPARE(actual.entries[i].body, expected.entries[i].body);
    }
}

// Empty when the file cannot be opened. Callers that do not check this put an empty RecoveryCopy
// in its place, so a missing copy fails their comparison instead of being dereferenced.
std::optional<RecoveryCopy> readCopy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeRecoveryCopy(file.readAll());
}

// A file that cannot be opened reads as empty, so a search for text in it fails the test.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

RecoveryKeeper *keeperOf(const frmMain &window)
{
    return window.findChild<RecoveryKeeper *>();
}

} // namespace

// Before each test and each data row init() clears the recovery folder, so what a test finds there
// it has put there itself or through its child. The temporary home and the folder's path are set
// up once and shared by all tests.
class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void killedWindowIsOffered_data();
    void killedWindowIsOffered();
    void sessionEndKeepsTheCopy_data();
    void sessionEndKeepsTheCopy();
    void cleanEndLeavesNoCopy_data();
    void cleanEndLeavesNoCopy();
    void copyIsNeverPartial();

    void copyFollowsTheWindow();
    void restoredWorkStaysChanged();
    void restoredWorkKeepsItsFile_data();
    void restoredWorkKeepsItsFile();
    void severalCopiesNewestFirst();
    void failedWriteIsTold_data();
    void failedWriteIsTold();
    void sessionEndWhileFailing_data();
    void sessionEndWhileFailing();
    void unreadableCopiesAreNamed_data();
    void unreadableCopiesAreNamed();
    void typingOnIsWritten();

private:
    // The recovery copies in the folder, as paths.
    QStringList copies() const;
    // Null when the document cannot be handed over, so callers check the pointer before they wait
    // for anything.
    std::unique_ptr<Child> startWindow(const SchemaDocument &document, bool keepErrors = false);

    QTemporaryDir m_home;
    QString m_folder;
};

void TestRecovery::initTestCase()
{
    QVERIFY(m_home.isValid());
    // This process and its children keep their data under the temporary
    // folder, as one program.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    // The name and the data folder are both set before recoveryFolder() is called, and children
    // started later inherit the environment.
    QCoreApplication::setApplicationName(recoveryTestApplication());
    m_folder = recoveryFolder();
    // init() deletes this folder with everything in it, so it must lie under the temporary home
    // and not be the folder of someone's real work. When this check fails, Qt Test runs none of
    // the tests.
    QVERIFY(m_folder.startsWith(m_home.path()));
}

// QFile::remove() takes away a plain file or a link, which the tests of failing writes leave in
// the folder's place. It fails on a real folder and on nothing at all; the second call then
// handles both, as removing a missing folder counts as success.
void TestRecovery::init()
{
    // A link in the folder's place goes, not what it points to.
    if (!QFile::remove(m_folder))
        QVERIFY(QDir(m_folder).removeRecursively());
}

// Locks, hidden files and folders are not counted, not even a folder named like a copy. The list
// is sorted by file name, which says nothing of age, and is empty when the folder does not exist.
QStringList TestRecovery::copies() const
{
    QStringList paths;
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList({u"*.recovery"_s}, QDir::Files))
        paths.append(dir.filePath(name));
    return paths;
}

// The document travels in a file that each call overwrites, so a test should not start a second
// child before the first has read it. The tests here start one for each row.
std::unique_ptr<Child> TestRecovery::startWindow(const SchemaDocument &document, bool keepErrors)
{
    const QString file = m_home.filePath(u"document.json"_s);
    if (!writeDocumentFile(file, document))
        return nullptr;
    return std::make_unique<Child>(QStringList({u"window"_s, file}), keepErrors);
}

void TestRecovery::killedWindowIsOffered_data()
{
    QTest::addColumn<RestoreAnswer>("answer");
    QTest::addColumn<QString>("font");

    // This font is not in the window's list, so the restore also has to bring back a name that
    // cannot be chosen there.
    QTest::newRow("restore") << RestoreAnswer::Restore << u"Runes of Old"_s;
    QTest::newRow("discard") << RestoreAnswer::Discard << u"Papyrus20"_s;
}

// Follows one copy through its life: written by a child, left alone while the child runs, left
// behind by the kill, then offered once and either taken over or deleted.
void TestRecovery::killedWindowIsOffered()
{
    QFETCH(RestoreAnswer, answer);
    QFETCH(QString, font);
    const SchemaDocument work = writersWork(u"/home/writer/Schémas/"_s, font);
    SchemaDocument startState;
    {
        FakeServices services;
        // Taken from a fresh window before there is any copy, as the measure for the discard row:
        // after a discard the window must look exactly like this.
        startState = shownBy(frmMain(&services));
    }

    std::unique_ptr<Child> child = startWindow(work);
    QVERIFY(child);
    QVERIFY(child->waitFor("ready"));
    QVERIFY(child->waitFor("written"));
    QCOMPARE(copies().size(), 1);
    {
        // While its window runs, a copy is no one else's.
        FakeServices services;
        frmMain other(&services);
        QVERIFY(!other.offerRecovery());
        QCOMPARE(services.asked, QStringList());
    }

    QVERIFY(child->signal(SIGKILL));
    QVERIFY(child->waitForEnd());
    // Shows that the kill ended the child, so no code of its own ran at the end to write or tidy
    // the copy.
    QCOMPARE(child->process().exitStatus(), QProcess::CrashExit);
    const QStringList left = copies();
    QCOMPARE(left.size(), 1);
    const std::optional<RecoveryCopy> copy = readCopy(left.first());
    QVERIFY(copy);
    compareDocuments(copy->document, work);
    // A mismatch in compareDocuments() does not leave this function by itself, and the checks
    // below build on the same copy.
    if (QTest::currentTestFailed())
        return;

    FakeServices services;
    services.restoreAnswers = {answer};
    frmMain window(&services);
    window.show();
    const bool restored = window.offerRecovery();
    QCOMPARE(services.asked, QStringList({restoreQuestion(work.schemaName, copy->writtenAt)}));
    QCOMPARE(restored, answer == RestoreAnswer::Restore);
    // The copy goes with either answer. After a restore the work lives on in a new file that
    // belongs to this window, which is why one copy is still counted below.
    QVERIFY(!QFileInfo::exists(left.first()));
    if (restored) {
        compareDocuments(shownBy(window), work);
        QVERIFY(window.isWindowModified());
        // Undo right after the restore brings back nothing it replaced.
        for (int i = 0; i < 4; ++i) {
            auto *body = window.findChild<EditingBox *>(u"rtbText_%1"_s.arg(i));
            QTest::keyClick(body, Qt::Key_Z, Qt::ControlModifier);
        }
        compareDocuments(shownBy(window), work);
        // The window's own copy holds the restored work from the start.
        QCOMPARE(copies().size(), 1);
        compareDocuments(readCopy(copies().first()).value_or(RecoveryCopy()).document, work);
    } else {
        compareDocuments(shownBy(window), startState);
        QVERIFY(!window.isWindowModified());
        QCOMPARE(copies(), QStringList());
    }
    QCOMPARE(services.messageTexts(), QStringList());

    // Nothing is offered twice.
    FakeServices later;
    // In the restore row the first window is still open and holds its own copy, so this also shows
    // that a copy in use within the same process is passed over.
    frmMain next(&later);
    QVERIFY(!next.offerRecovery());
    QCOMPARE(later.asked, QStringList());
}

void TestRecovery::sessionEndKeepsTheCopy_data()
{
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// The test does not wait for "written", so the copy found afterwards must come from the handling
// of the signal. The child also has to end normally with status 0 and without asking whether to
// save.
void TestRecovery::sessionEndKeepsTheCopy()
{
    QFETCH(int, signalNumber);
    const SchemaDocument work = writersWork(u"C:\\Spiele\\"_s, u"SmallFont10"_s);

    // The signal comes long before the window would have written its copy
    // on its own.
    std::unique_ptr<Child> child = startWindow(work);
    QVERIFY(child);
    QVERIFY(child->waitFor("ready"));
    QVERIFY(child->signal(signalNumber));
    // The end comes before all that follows: exit code and questions are complete only then, and a
    // copy is offered only once its window is gone.
    QVERIFY(child->waitForEnd());
    QCOMPARE(child->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->process().exitCode(), 0);
    QCOMPARE(child->questions(), QByteArrayList());

    QCOMPARE(copies().size(), 1);
    FakeServices services;
    services.restoreAnswers = {RestoreAnswer::Restore};
    frmMain window(&services);
    QVERIFY(window.offerRecovery());
    QCOMPARE(services.asked.size(), 1);
    compareDocuments(shownBy(window), work);
    // A font of the list is chosen from the list.
    auto *font = window.findChild<QComboBox *>(u"cboFont"_s);
    QCOMPARE(font->currentIndex(), font->findText(work.fontName));
    QVERIFY(window.isWindowModified());
}

void TestRecovery::cleanEndLeavesNoCopy_data()
{
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArrayList>("questions");
    QTest::addColumn<bool>("saved");

    // Closing with unsaved changes must bring up the question; after a save there is nothing to
    // ask. The child's answer to it discards the changes, so no schema file may appear in this
    // row.
    QTest::newRow("closed, changes discarded")
        << QByteArrayList({"close"}) << QByteArrayList({"question save changes"}) << false;
    QTest::newRow("saved, then closed")
        << QByteArrayList({"save", "close"}) << QByteArrayList() << true;
}

void TestRecovery::cleanEndLeavesNoCopy()
{
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArrayList, questions);
    QFETCH(bool, saved);
    QTemporaryDir schemas;
    QVERIFY(schemas.isValid());
    // A real folder, so that the save command writes a file: with the schema name "intro" it must
    // be intro.sch in there.
    SchemaDocument work = writersWork(schemas.path() + u'/', u"Papyrus14"_s);
    // Nothing the schema file cannot hold.
    work.entry(Language::Italian).title = u"Città"_s;

    std::unique_ptr<Child> child = startWindow(work);
    QVERIFY(child);
    QVERIFY(child->waitFor("ready"));
    // Without a copy on disk first, finding none at the end would prove nothing.
    QVERIFY(child->waitFor("written"));
    QCOMPARE(copies().size(), 1);
    for (const QByteArray &command : commands)
        child->send(command);
    QVERIFY(child->waitForEnd());
    QCOMPARE(child->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->process().exitCode(), 0);
    QCOMPARE(child->questions(), questions);
    QCOMPARE(QFileInfo::exists(schemas.filePath(u"intro.sch"_s)), saved);

    // Neither a copy nor its lock is left.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    FakeServices services;
    frmMain window(&services);
    QVERIFY(!window.offerRecovery());
    QCOMPARE(services.asked, QStringList());
}

void TestRecovery::copyIsNeverPartial()
{
    // The copy must equal one of these two completely. A file that decoded but mixed parts of both
    // would be caught by the comparison below.
    const std::array<SchemaDocument, 2> generations = {largeDocument(0), largeDocument(1)};
    const quint32 seed = QRandomGenerator::global()->generate();
    // With the seed from a failed run put in place of the random one, the same row of delays comes
    // again.
    qInfo("Kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    constexpr int Kills = 30;
    // Long enough to reach well into the writes that follow the first.
    constexpr int LongestDelayMs = 40;

    for (int kill = 0; kill < Kills; ++kill) {
        // init() runs only between tests, so each round clears the folder itself; otherwise the
        // copies of earlier children would be counted as well.
        QVERIFY(QDir(m_folder).removeRecursively());
        Child child({u"churn"_s});
        // Once the first write is done a whole copy must exist at every later moment, so exactly
        // one can be demanded after the kill. Killed earlier, the child might rightly have left
        // none.
        QVERIFY(child.waitFor("written"));
        // The delay is 0 to 39 ms, as bounded() leaves out its upper limit.
        QTest::qSleep(int(random.bounded(LongestDelayMs)));
        QVERIFY(child.signal(SIGKILL));
        QVERIFY(child.waitForEnd());

        const QStringList left = copies();
        QCOMPARE(left.size(), 1);
        const std::optional<RecoveryCopy> copy = readCopy(left.first());
        QVERIFY2(copy, qPrintable(u"After kill %1 the copy is not whole"_s.arg(kill)));
        QVERIFY2(copy->document == generations[0] || copy->document == generations[1],
                 qPrintable(u"After kill %1 the copy is no generation"_s.arg(kill)));
    }
}

void TestRecovery::copyFollowsTheWindow()
{
    FakeServices services;
    frmMain window(&services);
    window.show();
    // A spy records only what is emitted after it is made, so it comes before the first key.
    QSignalSpy written(keeperOf(window), &RecoveryKeeper::writeFinished);
    auto *title = window.findChild<QLineEdit *>(u"txtTitle_0"_s);

    QTest::keyClicks(title, u"Hi"_s);
    // The folder is no work to lose, but the copy holds it as it stands.
    QTest::keyClicks(window.findChild<QLineEdit *>(u"txtLoc"_s), u"/schemas"_s);
    QVERIFY(written.wait(ChildTimeoutMs));
    // Both fields were typed in without a pause between them, so one write must cover them.
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().at(0).toBool(), true);
    QCOMPARE(copies().size(), 1);
    compareDocuments(readCopy(copies().first()).value_or(RecoveryCopy()).document, shownBy(window));

    // Taking the change back leaves nothing to recover.
    QTest::keyClick(title, Qt::Key_Backspace);
    QTest::keyClick(title, Qt::Key_Backspace);
    // The two backspaces undo the two letters of "Hi". The folder still reads "/schemas", so this
    // also shows that a changed folder alone does not mark the window as modified.
    QVERIFY(!window.isWindowModified());
    // The copy may go a little after the key press, so the folder is looked at again and again for
    // a while.
    QTRY_COMPARE(copies(), QStringList());
    QCOMPARE(services.messageTexts(), QStringList());
}

// The restored work equals the start state, so a window that only compared the two would count as
// unchanged and could be closed without a question. A restore has to mark it modified all the
// same.
void TestRecovery::restoredWorkStaysChanged()
{
    // A copy of exactly what a new window shows.
    FakeServices services;
    RecoveryCopy copy;
    copy.document = shownBy(frmMain(&services));
    copy.writtenAt = QDateTime::currentDateTimeUtc();
    // The slot is a temporary and is gone at the end of the statement. It must be: a copy whose
    // slot is still alive counts as in use and would not be offered.
    QCOMPARE(RecoverySlot(m_folder).write(copy), std::nullopt);

    services.restoreAnswers = {RestoreAnswer::Restore};
    frmMain window(&services);
    window.show();
    QVERIFY(window.offerRecovery());
    compareDocuments(shownBy(window), copy.document);
    QVERIFY(window.isWindowModified());
    QCOMPARE(copies().size(), 1);

    // Until it is saved: the save takes the copy away.
    QTemporaryDir schemas;
    QVERIFY(schemas.isValid());
    window.findChild<QLineEdit *>(u"txtLoc"_s)->setText(schemas.path());
    window.findChild<QLineEdit *>(u"txtName"_s)->setText(u"restored"_s);
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(services.messageTexts(), QStringList());
    QVERIFY(QFileInfo::exists(schemas.filePath(u"restored.sch"_s)));
    QVERIFY(!window.isWindowModified());
    QTRY_COMPARE(copies(), QStringList());
}

void TestRecovery::restoredWorkKeepsItsFile_data()
{
    QTest::addColumn<bool>("changedSince"); // the file was saved again after the copy

    QTest::newRow("its file unchanged") << false;
    QTest::newRow("its file changed since") << true;
}

// A copy also records which file the work came from and what state that file was in. A save after
// the restore may replace the file without asking only if nobody has changed it since.
void TestRecovery::restoredWorkKeepsItsFile()
{
    QFETCH(bool, changedSince);

    QTemporaryDir schemas;
    QVERIFY(schemas.isValid());
    SchemaDocument scene;
    scene.folder = schemas.path();
    scene.schemaName = u"scene_01"_s;
    scene.fontName = u"Papyrus14"_s;
    scene.entry(Language::English) = {u"Gate"_s, u"The gate opens."_s};
    QVERIFY(saveSchema(scene, QDateTime::currentDateTime()).saved);
    const QString path = schemaFilePath(scene.folder, scene.schemaName);

    {
        // A window works on scene_01 when the session ends.
        FakeServices services;
        frmMain window(&services);
        window.show();
        window.findChild<QLineEdit *>(u"txtLoc"_s)->setText(scene.folder);
        window.findChild<QLineEdit *>(u"txtName"_s)->setText(scene.schemaName);
        QTest::mouseClick(window.findChild<QPushButton *>(u"cmdLoad"_s), Qt::LeftButton);
        // A question or message here would mean that the file was not plainly loaded, and the copy
        // would then not be tied to it.
        QVERIFY(services.silent());
        // The list lacks the font, so its name is typed into the editable box. Selecting the old
        // name first makes the keys replace it instead of adding to it.
        QLineEdit *font = window.findChild<QComboBox *>(u"cboFont"_s)->lineEdit();
        font->selectAll();
        QTest::keyClicks(font, u"Runes of Old"_s);
        QTest::keyClicks(window.findChild<EditingBox *>(u"rtbText_1"_s), u"La porte"_s);
        // Writes the copy at once and lets it outlast the window, which goes at the closing brace.
        // Only then can the second window be offered it.
        window.keepForNextStart();
    }
    QCOMPARE(copies().size(), 1);
    // The copy stores the path with links resolved, so the expected one is resolved too; a
    // temporary folder may itself be reached through a link.
    QCOMPARE(readCopy(copies().first()).value_or(RecoveryCopy()).file.path,
             QFileInfo(path).canonicalFilePath());
    if (changedSince) {
        scene.entry(Language::English).body = u"Another window's gate."_s;
        QVERIFY(saveSchema(scene, QDateTime::currentDateTime()).saved);
    }
    // Read after the other save, so that the comparison below shows whether that newer text
    // survives.
    const QByteArray before = contentsOf(path);

    FakeServices services;
    services.restoreAnswers = {RestoreAnswer::Restore};
    frmMain window(&services);
    window.show();
    QVERIFY(window.offerRecovery());
    // The font the copy holds, though the list lacks it.
    QCOMPARE(window.findChild<QComboBox *>(u"cboFont"_s)->currentText(), u"Runes of Old"_s);
    QCOMPARE(window.findChild<EditingBox *>(u"rtbText_1"_s)->Text(), u"La porte"_s);
    // The restore question is already recorded here; cleared, the list holds only what the save
    // asks.
    services.asked.clear();

    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(services.messageTexts(), QStringList());
    if (changedSince) {
        QCOMPARE(services.asked,
                 QStringList{schemas.path() +
                             u"/scene_01.sch already exists. Do you want to replace it?"_s});
        // No answer was set for the question about replacing, and FakeServices then declines. The
        // other window's text stays, and the work here remains unsaved.
        QCOMPARE(contentsOf(path), before);
        QVERIFY(window.isWindowModified());
    } else {
        QCOMPARE(services.asked, QStringList());
        QVERIFY(contentsOf(path).contains("La porte"));
        QVERIFY(contentsOf(path).contains("Runes of Old"));
        QVERIFY(!window.isWindowModified());
    }
}

void TestRecovery::severalCopiesNewestFirst()
{
    const QDate day(2025, 3, 1);
    QList<RecoveryCopy> written;
    // The copies are written in the order 12, 19, 7 o'clock. Going by the time of writing to disk,
    // the morning copy would come first; going by writtenAt, evening comes before noon and morning
    // last, as expected below.
    for (const auto &[name, hour] :
         {std::pair(u"noon"_s, 12), std::pair(u"evening"_s, 19), std::pair(u"morning"_s, 7)}) {
        RecoveryCopy copy;
        copy.document = writersWork(u"/schemas/"_s, u"Papyrus14"_s);
        copy.document.schemaName = name;
        copy.writtenAt = QDateTime(day, QTime(hour, 0));
        QCOMPARE(RecoverySlot(m_folder).write(copy), std::nullopt);
        written.append(copy);
    }
    const RecoveryCopy &noon = written[0];
    const RecoveryCopy &evening = written[1];

    FakeServices services;
    // The answers are used in the order of the questions: evening is discarded and deleted, noon
    // is restored, and morning is not asked about.
    services.restoreAnswers = {RestoreAnswer::Discard, RestoreAnswer::Restore};
    frmMain window(&services);
    QVERIFY(window.offerRecovery());
    // Once one is restored the rest wait for a later start.
    QCOMPARE(services.asked, QStringList({restoreQuestion(u"evening"_s, evening.writtenAt),
                                          restoreQuestion(u"noon"_s, noon.writtenAt)}));
    compareDocuments(shownBy(window), noon.document);

    QStringList left;
    for (const QString &path : copies())
        left << readCopy(path).value_or(RecoveryCopy()).document.schemaName;
    // copies() sorts by file name, which does not follow the schema names, so these are sorted
    // before comparing.
    left.sort();
    // The window's own copy of the restored work, and the one not offered.
    QCOMPARE(left, QStringList({u"morning"_s, u"noon"_s}));
}

void TestRecovery::failedWriteIsTold_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the folder's place is a file") << u"file"_s << u"is not a folder"_s;
    QTest::newRow("a full disk") << u"full"_s << u"No space left on device"_s;
    QTest::newRow("a read-only disk") << u"read-only"_s << u"Read-only file system"_s;
}

// Takes one window through a whole run of failures: a first failure that is told, a second that is
// not, a repair, a new failure that is told again, and a save that ends it all. Each step builds
// on the state the last one left.
void TestRecovery::failedWriteIsTold()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    std::optional<TinyFileSystem> disk;
    // Only the parent is made, as the folder's own place must be free for the file or the link
    // that goes there.
    QVERIFY(QDir().mkpath(QFileInfo(m_folder).path()));
    if (fault == u"file") {
        QFile blocker(m_folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        // The recovery folder on a disk of its own.
        disk.emplace("size=64k");
        REQUIRE_TINY_FILE_SYSTEM(*disk);
        QVERIFY(QFile::link(disk->path(), m_folder));
        QVERIFY(fault == u"full" ? disk->fillUntil(0) : disk->makeReadOnly());
    }
    // Undoes the fault while the window runs on. In the file row this leaves no folder at all, so
    // the next write has to create it.
    const auto mend = [&] {
        if (fault == u"file")
            return QFile::remove(m_folder);
        if (fault == u"full")
            return QFile::remove(disk->filePath(u"filler"_s));
        return disk->makeWritable();
    };

    FakeServices services;
    frmMain window(&services);
    window.show();
    QSignalSpy written(keeperOf(window), &RecoveryKeeper::writeFinished);
    auto *tabs = window.findChild<TabControl *>(u"tabMain"_s);
    // Read before the first failure, as the text the tabs must show again whenever no failure is
    // open.
    const QString toolTip = tabs->toolTip();
    auto *box = window.findChild<EditingBox *>(u"rtbText_0"_s);
    QTest::keyClicks(box, u"Hallo"_s);
    QVERIFY(written.wait(ChildTimeoutMs));
    // Taking the entry out leaves the spy empty, so each later check reads the result of its own
    // write and not this one.
    QCOMPARE(written.takeFirst().at(0).toBool(), false);
    QCOMPARE(services.messageTexts(), QStringList{CopyFailingMessage.toString()});
    QCOMPARE(services.messages.first().title, MessageTitle.toString());
    const QString detail = services.details.value(0);
    QVERIFY2(detail.contains(reason), qPrintable(detail));
    // Under the tabs' own tool tip.
    QCOMPARE(tabs->toolTip(), toolTip + u'\n' + CopyFailingMessage.toString() + u'\n' + detail);
    QCOMPARE(services.asked, QStringList());

    // Once for the run of failures; the typing goes on.
    QTest::keyClicks(box, u" Welt"_s);
    QVERIFY(written.wait(ChildTimeoutMs));
    QCOMPARE(written.takeFirst().at(0).toBool(), false);
    QCOMPARE(services.messageTexts().size(), 1);
    QCOMPARE(box->Text(), u"Hallo Welt"_s);
    QVERIFY(tabs->toolTip().contains(CopyFailingMessage.toString()));

    // The next change tries again, and a copy ends the run.
    QVERIFY(mend());
    QTest::keyClicks(box, u"!"_s);
    QVERIFY(written.wait(ChildTimeoutMs));
    QCOMPARE(written.takeFirst().at(0).toBool(), true);
    QCOMPARE(tabs->toolTip(), toolTip);
    QCOMPARE(copies().size(), 1);
    compareDocuments(readCopy(copies().first()).value_or(RecoveryCopy()).document, shownBy(window));

    // A failure after that is told again.
    const QString copy = copies().first();
    QVERIFY(QFile::remove(copy));
    // A folder with the copy's name now stands where the file has to go, so the write fails in
    // every row, whatever its first fault was.
    QVERIFY(QDir().mkpath(copy));
    QTest::keyClicks(box, u"?"_s);
    QVERIFY(written.wait(ChildTimeoutMs));
    QCOMPARE(written.takeFirst().at(0).toBool(), false);
    QCOMPARE(services.messageTexts(), QStringList(2, CopyFailingMessage.toString()));
    QVERIFY(tabs->toolTip().contains(CopyFailingMessage.toString()));
    QVERIFY(QDir(copy).removeRecursively());

    // Saved, there is nothing left to keep safe.
    QTemporaryDir schemas;
    QVERIFY(schemas.isValid());
    window.findChild<QLineEdit *>(u"txtLoc"_s)->setText(schemas.path());
    window.findChild<QLineEdit *>(u"txtName"_s)->setText(u"kept"_s);
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdSave"_s), Qt::LeftButton);
    QVERIFY(!window.isWindowModified());
    // The save ends the run of failures without a copy being written: the added lines leave the
    // tool tip, and no third message appears.
    QCOMPARE(tabs->toolTip(), toolTip);
    QCOMPARE(services.messageTexts().size(), 2);
}

void TestRecovery::sessionEndWhileFailing_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// The signal makes the child try once more to write the copy. As that fails too, the reason must
// reach standard error, and status 1 tells whoever ended the session that the work was not kept.
void TestRecovery::sessionEndWhileFailing()
{
    QFETCH(int, signalNumber);
    QVERIFY(QDir().mkpath(QFileInfo(m_folder).path()));
    QFile blocker(m_folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    std::unique_ptr<Child> child = startWindow(writersWork(u"/schemas/"_s, u"SmallFont10"_s), true);
    QVERIFY(child);
    QVERIFY(child->waitFor("ready"));
    // The failure has then already been told in the window. The one message expected at the end is
    // that one, so the failed attempt after the signal must not open another.
    QVERIFY(child->waitFor("failed"));
    QVERIFY(child->signal(signalNumber));
    QVERIFY(child->waitForEnd());
    QCOMPARE(child->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->process().exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(child->process().readAllStandardError());
    QVERIFY2(errors.contains(u"The Scrivant: the unsaved changes could not be kept: "_s) &&
                 errors.contains(QDir::toNativeSeparators(m_folder) + u" is not a folder"_s),
             qPrintable(errors));
    QCOMPARE(child->questions(),
             QByteArrayList{"question message " + CopyFailingMessage.toString().toUtf8()});
}

void TestRecovery::unreadableCopiesAreNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<UnreadableCopyAnswer>("answer");
    QTest::addColumn<QString>("reason");

    // The size is only claimed: 40 GB without data take up next to no disk space, yet reading them
    // whole would exhaust memory. The size has to be checked before reading.
    QTest::newRow("sparse 40 GB, kept")
        << u"sparse"_s << UnreadableCopyAnswer::Keep << u"Larger than 129 MiB"_s;
    // Reading through this link would never reach an end, so it has to be refused as a link before
    // its contents are touched.
    QTest::newRow("link to /dev/zero, deleted")
        << u"zero"_s << UnreadableCopyAnswer::Delete << u"A symbolic link"_s;
    // Opening a FIFO for reading normally blocks until someone writes to it, which would hang the
    // start, so its kind must be found out without waiting on it.
    QTest::newRow("FIFO, kept") << u"fifo"_s << UnreadableCopyAnswer::Keep
                                << u"Not a regular file"_s;
    QTest::newRow("garbage, deleted")
        << u"garbage"_s << UnreadableCopyAnswer::Delete << u"Not a whole recovery copy"_s;
}

void TestRecovery::unreadableCopiesAreNamed()
{
    QFETCH(QString, kind);
    QFETCH(UnreadableCopyAnswer, answer);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(m_folder));
    const QString path = m_folder + u"/c0ffee.recovery"_s;
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"sparse") {
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        // The LL makes the shift 64 bits wide. 40 << 30 is 42949672960, more than an int can hold.
        QCOMPARE(::truncate(name.constData(), 40LL << 30), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("not a copy") > 0);
    }
    // A whole copy beside it, with a lock that holds nothing.
    RecoveryCopy whole;
    whole.document = writersWork(u"/schemas/"_s, u"Papyrus14"_s);
    whole.writtenAt = QDateTime(QDate(2025, 3, 1), QTime(12, 0));
    QString wholePath;
    {
        // The inner block ends the slot's life, so the copy counts as left behind. Its path is
        // taken while the slot still exists.
        RecoverySlot slot(m_folder);
        QCOMPARE(slot.write(whole), std::nullopt);
        wholePath = slot.copyPath();
    }
    // ".recovery" has nine characters, so "/x/ab.recovery" becomes "/x/ab.lock". The lock file is
    // empty and held by nobody, and must not keep the copy from being offered.
    QVERIFY(QFile(wholePath.chopped(9) + u".lock"_s).open(QIODevice::WriteOnly));

    FakeServices services;
    services.unreadableAnswers = {answer};
    services.restoreAnswers = {RestoreAnswer::Restore};
    frmMain window(&services);
    window.show();
    QVERIFY(window.offerRecovery());
    // The unreadable copy is asked about first, and it must not stop the whole one beside it from
    // being offered.
    QCOMPARE(services.asked,
             QStringList({unreadableCopyQuestion(path, m_folder + u"/unreadable"_s),
                          restoreQuestion(whole.document.schemaName, whole.writtenAt)}));
    QCOMPARE(services.unreadableDetails, QStringList{reason});
    compareDocuments(shownBy(window), whole.document);
    // exists() follows links and speaks of their target, so a link itself is asked for separately,
    // here and for the file set aside.
    QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    const QString aside = m_folder + u"/unreadable/c0ffee.recovery"_s;
    QCOMPARE(QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(),
             answer == UnreadableCopyAnswer::Keep);
    QCOMPARE(services.messageTexts(), QStringList());

    // Neither is offered again.
    FakeServices later;
    // A copy that was kept now lies in the "unreadable" subfolder, where a start does not look for
    // copies, and the restored one belongs to the window still open.
    frmMain next(&later);
    QVERIFY(!next.offerRecovery());
    QCOMPARE(later.asked, QStringList());
}

void TestRecovery::typingOnIsWritten()
{
    FakeServices services;
    frmMain window(&services);
    window.show();
    QSignalSpy written(keeperOf(window), &RecoveryKeeper::writeFinished);
    auto *box = window.findChild<EditingBox *>(u"rtbText_1"_s);

    // Never pausing for as long as the keeper waits for a pause.
    QElapsedTimer typing;
    typing.start();
    // Ends at the first write, or gives up after ten times the longest delay the keeper should
    // allow.
    while (written.isEmpty() && typing.elapsed() < 10 * RecoveryKeeper::Longest.count()) {
        QTest::keyClick(box, Qt::Key_A);
        // A key every quarter of the pause keeps the keeper from ever seeing one, so the write can
        // only come from its limit on the total delay. qWait() runs the event loop, without which
        // the keeper's timers would not fire.
        QTest::qWait(int(RecoveryKeeper::Pause.count() / 4));
    }
    QVERIFY(!written.isEmpty());
    QCOMPARE(written.first().at(0).toBool(), true);
}

QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"
