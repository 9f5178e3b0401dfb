// The personal word list as a file: its words read in one pass, lines that
// are not UTF-8 kept but not spelt with, a word added by appending it to the
// file as it stands, and the faults of the file system met for real: a full
// and a read-only disk, a FIFO, a link to /dev/zero, a sparse file far over
// the limit, and several writers adding words at once.

#include "FileBytes.h"
#include "TinyFileSystem.h"
#include "spelling/PersonalWordList.h"
#include "spelling/Spelling.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// No dictionaries, only the personal folder.
DictionarySources personalOnly(const QString &folder)
{
    // The tests here need no spelling check, so they do not depend on the dictionaries installed
    // on the machine.
    DictionarySources sources;
    sources.personalFolder = folder;
    return sources;
}

} // namespace

class TestPersonalWordList : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void add_data();
    void add();
    void addOnAFullDisk_data();
    void addOnAFullDisk();
    void addOnAReadOnlyDisk();
    void notARegularFile_data();
    void notARegularFile();
    void notUtf8IsKeptAndNoted();
    void concurrentAddsLoseNothing();
};

// Each row gives the raw bytes of a file, the words expected in order, how many lines are not
// UTF-8, and the number of the first such line. Lines count from 1, so 0 means there is none.
void TestPersonalWordList::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("notUtf8Lines");
    QTest::addColumn<int>("firstNotUtf8Line");

    QTest::newRow("empty") << QByteArray() << QStringList() << 0 << 0;
    QTest::newRow("plain") << QByteArray("alpha\nbeta\ngamma\n")
                           << QStringList{u"alpha"_s, u"beta"_s, u"gamma"_s} << 0 << 0;
    // Blanks, tabs and the CR before a line feed are stripped from both ends of a word, and the
    // last word counts without a line end.
    QTest::newRow("no last line end, CR LF, blanks")
        << QByteArray("  alpha \r\n\tbeta\r\ngamma")
        << QStringList{u"alpha"_s, u"beta"_s, u"gamma"_s} << 0 << 0;
    // The first occurrence sets the order, so beta stays before alpha; the list is not sorted.
    QTest::newRow("duplicates and blank lines once")
        << QByteArray("beta\n\nalpha\nbeta\n\n\nalpha\n") << QStringList{u"beta"_s, u"alpha"_s} << 0
        << 0;
    // A # starts a comment also after leading blanks, and with no blank following it.
    QTest::newRow("comments") << QByteArray("# mine\nalpha\n  # also\n#beta\n")
                              << QStringList{u"alpha"_s} << 0 << 0;
    // The mark must not become part of the first word. The literal is split after \x9F because the
    // following e is a hexadecimal digit and would be read as part of the escape.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFStra\xC3\x9F"
                                                   "e\nZo\xC3\xAB\n")
                                     << QStringList{u"Straße"_s, u"Zoë"_s} << 0 << 0;
    QTest::newRow("Latin-1 lines") << QByteArray("alpha\ncaf\xE9\nbeta\nZo\xEB\n")
                                   << QStringList{u"alpha"_s, u"beta"_s} << 2 << 2;
    QTest::newRow("overlong, surrogate, beyond U+10FFFF, cut")
        << QByteArray("\xC0\xAF\n\xED\xA0\x80\n\xF4\x90\x80\x80\nok\n\xE2\x82")
        << QStringList{u"ok"_s} << 4 << 1;
}

// Runs two readers over the same bytes: parsePersonalWordList() builds the list,
// holdsPersonalWord() looks for one word. They have to agree on trimming, the byte-order mark and
// line ends, or a word could be listed and yet be added again.
void TestPersonalWordList::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, words);
    QFETCH(int, notUtf8Lines);
    QFETCH(int, firstNotUtf8Line);
    const PersonalWordList list = parsePersonalWordList(bytes);
    QCOMPARE(list.words, words);
    QCOMPARE(list.notUtf8Lines, notUtf8Lines);
    QCOMPARE(list.firstNotUtf8Line, firstNotUtf8Line);
    for (const QString &word : words)
        QVERIFY(holdsPersonalWord(bytes, word));
    // This word is in none of the rows.
    QVERIFY(!holdsPersonalWord(bytes, u"zorblax"));
}

// Each row gives the file before, the word to add and the exact bytes expected after. An empty
// "before" stands for no file at all, as add() then creates neither the file nor its folder.
void TestPersonalWordList::add_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("no file") << QByteArray() << u"alpha"_s << QByteArray("alpha\n");
    QTest::newRow("appended, order and duplicates kept")
        << QByteArray("gamma\nalpha\n\nalpha\n") << u"beta"_s
        << QByteArray("gamma\nalpha\n\nalpha\nbeta\n");
    // The missing line end is supplied first, or the file would end in "alphabeta". It is a plain
    // line feed even though the line above ends in CR LF.
    QTest::newRow("after a last line without its end")
        << QByteArray("# words\r\nalpha") << u"beta"_s << QByteArray("# words\r\nalpha\nbeta\n");
    QTest::newRow("a Latin-1 line kept byte for byte")
        << QByteArray("caf\xE9\nalpha\n") << u"Ærøskøbing"_s
        << QByteArray("caf\xE9\nalpha\n") + u"Ærøskøbing\n"_s.toUtf8();
    // The blanks around beta do not hide it from the check, and the file keeps them.
    QTest::newRow("a word the file holds adds nothing")
        << QByteArray("alpha\n  beta \nalpha\n") << u"beta"_s
        << QByteArray("alpha\n  beta \nalpha\n");
}

void TestPersonalWordList::add()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, word);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The list lies one folder deeper than the temporary one. In the row "no file" that folder
    // does not exist yet, so adding a word has to create it.
    const QString path = dir.filePath(u"lists/en_US.txt"_s);
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(dir.filePath(u"lists"_s)));
        QVERIFY(writeBytes(path, before));
    }
    QCOMPARE(addToPersonalWordList(path, word), std::nullopt);
    // Compared as bytes and not as words, since the earlier lines must keep their blanks, line
    // ends, duplicates and encoding.
    QCOMPARE(fileBytes(path), after);
    // Neither the lock nor a temporary file is left.
    QCOMPARE(QDir(dir.filePath(u"lists"_s)).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"en_US.txt"_s});

    // The dictionary adds through the same path, and a reload knows the word.
    const auto dictionary =
        LanguageDictionary::load(Language::English, personalOnly(dir.filePath(u"lists"_s)));
    QVERIFY(dictionary->personalWords().contains(word));
    // The byte E9 occurs only in the Latin-1 row, so the note is expected there and nowhere else.
    QCOMPARE(dictionary->personalListNote().isEmpty(), !before.contains('\xE9'));
}

void TestPersonalWordList::addOnAFullDisk_data()
{
    QTest::addColumn<qint64>("left");
    // A page is left for the lock, but none for the new list; or none at all.
    QTest::newRow("the new list does not fit") << qint64(4096);
    QTest::newRow("not even the lock fits") << qint64(0);
}

void TestPersonalWordList::addOnAFullDisk()
{
    QFETCH(qint64, left);
    TinyFileSystem disk("size=64k");
    REQUIRE_TINY_FILE_SYSTEM(disk);
    const QString path = disk.filePath(u"en_US.txt"_s);
    const QByteArray before("alpha\nbeta\ngamma\n");
    QVERIFY(writeBytes(path, before));
    // Loaded while there is still room, so the three words are in memory before the add fails.
    const auto dictionary = LanguageDictionary::load(Language::English, personalOnly(disk.path()));
    QVERIFY(disk.fillUntil(left));

    QString error;
    QVERIFY(!dictionary->addPersonalWord(u"delta", &error));
    QVERIFY2(error.contains(u"No space left on device"_s), qPrintable(error));
    // The start of the message tells which step ran out of space: with 4096 bytes left the lock is
    // taken and the write fails, with 0 the lock itself cannot be made.
    QVERIFY2(error.startsWith(left > 0 ? u"Cannot write"_s : u"Cannot lock"_s), qPrintable(error));
    QCOMPARE(fileBytes(path), before);
    // The filler comes from fillUntil(). With it and the list as the only files, no lock or
    // half-written list has stayed behind.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"en_US.txt"_s, u"filler"_s}));
    // Not added is not accepted either.
    QCOMPARE(dictionary->personalWords(), (QStringList{u"alpha"_s, u"beta"_s, u"gamma"_s}));
}

void TestPersonalWordList::addOnAReadOnlyDisk()
{
    TinyFileSystem disk;
    REQUIRE_TINY_FILE_SYSTEM(disk);
    const QString path = disk.filePath(u"en_US.txt"_s);
    const QByteArray before("alpha\n");
    // Written before the disk is made read-only, as the list must exist for its bytes to be
    // compared afterwards.
    QVERIFY(writeBytes(path, before));
    QVERIFY(disk.makeReadOnly());
    const std::optional<QString> failure = addToPersonalWordList(path, u"beta");
    QVERIFY(failure);
    QVERIFY2(failure->contains(u"Read-only file system"_s), qPrintable(*failure));
    QCOMPARE(fileBytes(path), before);
}

void TestPersonalWordList::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << u"fifo"_s << u"Not a regular file"_s;
    QTest::newRow("link to /dev/zero") << u"zero"_s << u"Not a regular file"_s;
    QTest::newRow("sparse 40 GB") << u"sparse"_s << u"Larger than 16 MiB"_s;
    QTest::newRow("folder") << u"folder"_s << u"Is a directory"_s;
}

// Reading must look at the kind and size of the file before taking its content: opening a FIFO for
// reading in the usual blocking way waits for a writer, and there is none here, while /dev/zero
// has no end.
void TestPersonalWordList::notARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"en_US.txt"_s);
    // The POSIX calls below need the name in the file system's encoding, and the array has to
    // outlive the pointers taken from it.
    const QByteArray name = QFile::encodeName(path);
    // Puts one of the four things at the list's path. The sparse file is created empty and then
    // extended to 40 * 2^30 bytes, which takes up next to no disk space but is far beyond 16 MiB.
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == u"zero")
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    else if (kind == u"sparse")
        QVERIFY(QFile(path).open(QIODevice::WriteOnly) &&
                ::truncate(name.constData(), 40LL << 30) == 0);
    else
        QVERIFY(QDir().mkpath(path));

    const PersonalWordListRead read = readPersonalWordList(path);
    QCOMPARE(read.list.words, QStringList());
    QCOMPARE(read.note, u"Your word list %1 was not read: %2."_s.arg(path, reason));
    const auto dictionary = LanguageDictionary::load(Language::English, personalOnly(dir.path()));
    // The dictionary passes on the very note that reading the list gave.
    QCOMPARE(dictionary->personalListNote(), read.note);

    // Nothing is put in its place.
    QString error;
    // Adding is refused for the same reason as reading, and the checks below show that what lies
    // at the path is still what was put there.
    QVERIFY(!dictionary->addPersonalWord(u"alpha", &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    struct stat status
    {};
    // lstat() looks at the link itself; stat() would follow it to /dev/zero and could not tell
    // whether the link had been replaced.
    QCOMPARE(::lstat(name.constData(), &status), 0);
    if (kind == u"fifo")
        QVERIFY(S_ISFIFO(status.st_mode));
    else if (kind == u"zero")
        QVERIFY(S_ISLNK(status.st_mode));
    else if (kind == u"sparse")
        QCOMPARE(qint64(status.st_size), 40LL << 30);
}

void TestPersonalWordList::notUtf8IsKeptAndNoted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"fr_FR.txt"_s);
    const QByteArray before("alpha\ncaf\xE9\n");
    QVERIFY(writeBytes(path, before));
    // The French list is fr_FR.txt, so the language chosen here has to match the file name above.
    const auto dictionary = LanguageDictionary::load(Language::French, personalOnly(dir.path()));
    QCOMPARE(dictionary->personalWords(), QStringList{u"alpha"_s});
    QCOMPARE(dictionary->personalListNote(),
             u"Line 2 of your word list %1 is not UTF-8 and is ignored."_s.arg(path));
    // The Latin-1 line does not count as holding this word: it ends in the byte E9, while the same
    // letter in UTF-8 is C3 A9. The word is therefore appended and the old line stays.
    QVERIFY(dictionary->addPersonalWord(u"café"));
    QCOMPARE(fileBytes(path), before + u"café\n"_s.toUtf8());
}

void TestPersonalWordList::concurrentAddsLoseNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr int Writers = 4;
    constexpr int WordsEach = 40;
    // Each writer a window of its own: a dictionary loaded on its own.
    std::vector<std::shared_ptr<const LanguageDictionary>> dictionaries;
    // All four are loaded before any thread starts, when no list file exists. A writer that saved
    // only the words it knows itself would thus wipe out those of the others.
    for (int i = 0; i < Writers; ++i)
        dictionaries.push_back(
            LanguageDictionary::load(Language::English, personalOnly(dir.path())));
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int i = 0; i < Writers; ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            for (int word = 0; word < WordsEach; ++word) {
                // Failures are counted and checked later in the main thread, since a QVERIFY in
                // the lambda would return only from the lambda and not end the test.
                if (!dictionaries[std::size_t(i)]->addPersonalWord(u"w%1x%2"_s.arg(i).arg(word)))
                    ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(failures.load(), 0);
    // Read only after all the threads are joined, so the file is complete.
    const PersonalWordList list = parsePersonalWordList(fileBytes(dir.filePath(u"en_US.txt"_s)));
    // Parsing drops duplicates, so 4 * 40 = 160 entries are 160 different words; the loop below
    // then checks that they are the ones written, from w0x0 to w3x39.
    QCOMPARE(list.words.size(), Writers * WordsEach);
    for (int i = 0; i < Writers; ++i) {
        for (int word = 0; word < WordsEach; ++word)
            QVERIFY(list.words.contains(u"w%1x%2"_s.arg(i).arg(word)));
    }
}

QTEST_GUILESS_MAIN(TestPersonalWordList)
#include "test_personal_word_list.moc"
