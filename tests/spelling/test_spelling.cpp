// Spelling: which characters of a body are words, the four languages'
// dictionaries, the personal word lists, and a dictionary that is missing.

#include "spelling/Spelling.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// In a body a marker stands between two escapes, each made of a backslash and the letter n, not of
// a real line feed. This one and the next are 8 characters long, the colour marker 16; the
// positions expected below are counted with these lengths.
const QString Br = u"\\n<br>\\n"_s;
const QString Jc = u"\\n<jc>\\n"_s;
const QString Red = u"\\n<dc=255,0,0>\\n"_s;

// The words of text as "position:word", positions from offset.
QStringList wordTexts(const QString &text, qsizetype offset)
{
    // The positions of the spans already include offset, so it is taken off again to cut the word
    // out of text.
    QStringList result;
    for (const WordSpan &span : wordsOf(text, offset)) {
        result.append(QString::number(span.position) + u':' +
                      text.sliced(span.position - offset, span.length));
    }
    return result;
}

// The system's dictionaries; a personal folder only when given.
DictionarySources systemSources(const QString &personalFolder = QString())
{
    // The folders are given in the order in which sourcesFromEnvironment() expects them by
    // default. Without a personal folder no word can be added, see personalWordsWithoutFolder().
    DictionarySources sources;
    sources.folders = {u"/usr/share/hunspell"_s, u"/usr/share/myspell"_s};
    sources.personalFolder = personalFolder;
    return sources;
}

// A missing file gives empty bytes, the same as an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void wordsOfAParagraph();
    void dictionaryWords_data();
    void dictionaryWords();
    void suggestions();
    void concurrentChecks();
    void personalWords();
    void personalWordsWithoutFolder();
    void missingDictionary_data();
    void missingDictionary();
    void sourcesFromEnvironment();
    void sharedDictionaries();
};

// Each row gives a text and its words as "position:word". Positions count UTF-16 units from 0, so
// an accented letter takes one place and not the two bytes it has in UTF-8.
void TestSpelling::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain words") << u"Open the gate, now!"_s
                                 << QStringList{u"0:Open"_s, u"5:the"_s, u"9:gate"_s, u"15:now"_s};
    // Öffne takes places 0 to 4 and château 6 to 12, which puts così at 14.
    QTest::newRow("letters of every language")
        << u"Öffne château così ß"_s
        << QStringList{u"0:Öffne"_s, u"6:château"_s, u"14:così"_s, u"19:ß"_s};
    // "one" takes 3 places and the marker 8, so "two" starts at 11. The n of the escapes joins
    // neither word.
    QTest::newRow("a word ends at a marker")
        << u"one"_s + Br + u"two"_s << QStringList{u"0:one"_s, u"11:two"_s};
    QTest::newRow("marker keywords are no words")
        << Jc + u"Hello"_s + u"\\n<p>\\n\\n<pb>\\n"_s << QStringList{u"8:Hello"_s};
    // The same word is skipped as a keyword and found as text: "a" and the 16 characters of the
    // marker put "red" at 17.
    QTest::newRow("colour components are no words")
        << u"a"_s + Red + u"red"_s + u"\\n<dc=0,0,0>\\n"_s << QStringList{u"0:a"_s, u"17:red"_s};
    QTest::newRow("an unknown marker is no word")
        << u"go \\n<bx>\\n home"_s << QStringList{u"0:go"_s, u"12:home"_s};
    // The digits and letters of the font name are skipped with the marker, 22 characters in all.
    QTest::newRow("a font marker typed into the body")
        << u"\\n<font=SmallFont10>\\nHi"_s << QStringList{u"22:Hi"_s};
    // Hello touches the n of the escape, so where it begins is not clear and the whole run is left
    // out. The next word is found again.
    QTest::newRow("a stray escape is no word")
        << u"say \\nHello there"_s << QStringList{u"0:say"_s, u"12:there"_s};
    // A token with a digit is dropped whole: neither the "am" of 10am nor the "nd" of 2nd is
    // reported as a word.
    QTest::newRow("tokens with digits")
        << u"at 10am on day 3 of 2nd week"_s
        << QStringList{u"0:at"_s, u"8:on"_s, u"11:day"_s, u"17:of"_s, u"24:week"_s};
    // The straight and the typographic apostrophe both join, as long as a letter stands on either
    // side.
    QTest::newRow("inner apostrophes join")
        << u"don't l’homme dall'anno"_s
        << QStringList{u"0:don't"_s, u"6:l’homme"_s, u"14:dall'anno"_s};
    // At the edge of a word the apostrophe is a quotation mark or an elision and stays outside the
    // span, so "quoted" starts at 1 and not at 0.
    QTest::newRow("outer apostrophes do not")
        << u"'quoted' dogs' ’tis"_s << QStringList{u"1:quoted"_s, u"9:dogs"_s, u"16:tis"_s};
    QTest::newRow("inner hyphens join")
        << u"well-known Jean-Pierre"_s << QStringList{u"0:well-known"_s, u"11:Jean-Pierre"_s};
    // Two hyphens in a row separate, so a--b gives two words at 7 and 10.
    QTest::newRow("outer and doubled hyphens do not")
        << u"-word- a--b x-"_s << QStringList{u"1:word"_s, u"7:a"_s, u"10:b"_s, u"12:x"_s};
    // The hyphen ties "pre" to the digits, and the whole token is dropped like any other with a
    // digit in it.
    QTest::newRow("a hyphen before a number") << u"pre-2000 ok"_s << QStringList{u"9:ok"_s};
    // The last part is a real CR and LF, unlike the escapes in the markers.
    QTest::newRow("nothing but markers and blanks")
        << Jc + u"  "_s + Br + u"\r\n"_s << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
}

void TestSpelling::words()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(wordTexts(text, 0), expected);
}

// A paragraph walked alone gives the words that the whole body has there,
// at the body's positions.
void TestSpelling::wordsOfAParagraph()
{
    const QString body = u"Bonjour"_s + Br + u"l'ami, voici 3 pièces"_s + Br + u"adieu"_s;
    // The paragraph begins at 15, after 7 letters and the marker of 8, and ends at 36, where the
    // last marker starts.
    const qsizetype from = body.indexOf(u"l'ami");
    const qsizetype to = body.lastIndexOf(Br);
    // The slice counts from 0 again; passing its start as the offset turns the positions back into
    // those of the body.
    const QList<WordSpan> part = wordsOf(QStringView(body).sliced(from, to - from), from);
    QList<WordSpan> expected;
    for (const WordSpan &span : wordsOf(body)) {
        // Keeps the words that lie wholly inside the paragraph. As a marker ends a word, none can
        // reach across the border.
        if (span.position >= from && span.end() <= to)
            expected.append(span);
    }
    // The three words are l'ami, voici and pièces, the 3 being no word. The count also stops two
    // empty lists from passing as equal.
    QCOMPARE(part.size(), 3);
    QCOMPARE(part, expected);
}

// Each language has correct words and misspelt ones. The language travels as its index and is
// turned back by languageAt() in the test.
void TestSpelling::dictionaryWords_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("correct");

    // Names each row after its language and word, so that a failure tells which word it was.
    const auto row = [](Language language, const QString &word, bool correct) {
        QTest::addRow("%s %s", qPrintable(languageInfo(language).name.toString()), qPrintable(word))
            << indexOf(language) << word << correct;
    };
    row(Language::English, u"receive"_s, true);
    row(Language::English, u"Castle"_s, true);
    // Both forms of the apostrophe have to be accepted, since wordsOf() keeps either one inside a
    // word.
    row(Language::English, u"don't"_s, true);
    row(Language::English, u"don’t"_s, true);
    row(Language::English, u"well-known"_s, true);
    row(Language::English, u"recieve"_s, false);
    row(Language::English, u"teh"_s, false);
    // Wrong in English but right in French in the next row: each language is checked against its
    // own dictionary only.
    row(Language::English, u"château"_s, false);
    row(Language::French, u"château"_s, true);
    row(Language::French, u"l'honnête"_s, true);
    row(Language::French, u"pièces"_s, true);
    row(Language::French, u"chateua"_s, false);
    row(Language::French, u"marchnad"_s, false);
    row(Language::German, u"Münzen"_s, true);
    row(Language::German, u"Händler"_s, true);
    row(Language::German, u"Straße"_s, true);
    row(Language::German, u"Händelr"_s, false);
    row(Language::German, u"Mnüzen"_s, false);
    row(Language::Italian, u"castello"_s, true);
    row(Language::Italian, u"dall'onesto"_s, true);
    row(Language::Italian, u"così"_s, true);
    row(Language::Italian, u"prota"_s, false);
    row(Language::Italian, u"catsello"_s, false);
}

void TestSpelling::dictionaryWords()
{
    QFETCH(int, language);
    QFETCH(QString, word);
    QFETCH(bool, correct);

    const auto dictionary = LanguageDictionary::load(languageAt(language), systemSources());
    // Checked first because a dictionary that is not available calls every word correct, and the
    // rows expecting true would then pass without any check.
    QVERIFY2(dictionary->isAvailable(), qPrintable(dictionary->note()));
    QCOMPARE(dictionary->note(), QString());
    QCOMPARE(dictionary->language(), languageAt(language));
    QCOMPARE(dictionary->isCorrect(word), correct);
}

void TestSpelling::suggestions()
{
    const auto dictionary = LanguageDictionary::load(Language::English, systemSources());
    // The misspelt word is wrong in dictionaryWords_data() too; here the right spelling only has
    // to be among the suggestions, at any place.
    const QStringList suggestions = dictionary->suggestions(u"recieve");
    QVERIFY2(suggestions.contains(u"receive"_s), qPrintable(suggestions.join(u", "_s)));
}

// One dictionary checked from several threads at once answers as it does
// from one.
void TestSpelling::concurrentChecks()
{
    const auto dictionary = LanguageDictionary::load(Language::German, systemSources());
    QVERIFY(dictionary->isAvailable());
    // Right and wrong spellings are mixed, so an answer that ends up with the wrong thread or word
    // is likely to differ.
    const QStringList words = {u"Münzen"_s,     u"Mnüzen"_s, u"Burg"_s,   u"Bugr"_s,
                               u"Willkommen"_s, u"Straße"_s, u"Strsaße"_s};
    // The answers are first taken from a single thread, before any other exists, as the measure
    // for the rest.
    QList<bool> expected;
    for (const QString &word : words)
        expected.append(dictionary->isCorrect(word));
    // Münzen, Burg, Willkommen and Straße are the four correct ones. Without this, a checker that
    // gave one answer to everything would pass.
    QCOMPARE(expected.count(true), 4);

    std::atomic<int> differences = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each of the four threads goes 200 times through the 7 words, 5600 checks in all.
        // Capturing by reference is valid because the threads are joined before the function
        // returns.
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                for (qsizetype i = 0; i < words.size(); ++i) {
                    // Differences are only counted here and compared in the main thread, where a
                    // failed check can end the test.
                    if (dictionary->isCorrect(words[i]) != expected[i])
                        ++differences;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(differences.load(), 0);
}

void TestSpelling::personalWords()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // This folder does not exist yet; the first word added has to create it.
    const QString personal = folder.filePath(u"words"_s);
    const auto dictionary = LanguageDictionary::load(Language::English, systemSources(personal));
    // Neither word is known to the system's dictionary, so if it is accepted later that comes from
    // the personal list.
    QVERIFY(!dictionary->isCorrect(u"Scrivant"));
    QVERIFY(!dictionary->isCorrect(u"Zorblax"));

    QString error;
    QVERIFY2(dictionary->addPersonalWord(u"Scrivant", &error), qPrintable(error));
    QVERIFY(dictionary->addPersonalWord(u"zorblax"));
    QVERIFY(dictionary->addPersonalWord(u"Scrivant")); // once only
    // Accepted at once, a word in lower case also capitalised or in capitals.
    QVERIFY(dictionary->isCorrect(u"Scrivant"));
    QVERIFY(dictionary->isCorrect(u"zorblax"));
    QVERIFY(dictionary->isCorrect(u"Zorblax"));
    QVERIFY(dictionary->isCorrect(u"ZORBLAX"));
    // Capitals in the middle fit neither form: a word in lower case allows only zorblax, Zorblax
    // and ZORBLAX.
    QVERIFY(!dictionary->isCorrect(u"zorBlax"));
    // A word added with a capital is stricter. It is accepted as written and in full capitals, but
    // not in lower case.
    QVERIFY(dictionary->isCorrect(u"SCRIVANT"));
    QVERIFY(!dictionary->isCorrect(u"scrivant"));
    QVERIFY(!dictionary->isCorrect(u"ScriVant"));
    // Scrivant was added twice and appears once, in the order of adding.
    QCOMPARE(dictionary->personalWords(), (QStringList{u"Scrivant"_s, u"zorblax"_s}));

    // The list file holds one word a line, and only English has one.
    const QString file = personal + u"/en_US.txt"_s;
    QCOMPARE(fileBytes(file), QByteArray("Scrivant\nzorblax\n"));
    QVERIFY(!QFile::exists(personal + u"/fr_FR.txt"_s));

    // A word that is not ASCII survives in UTF-8, and a reload accepts all.
    QVERIFY(dictionary->addPersonalWord(u"Ærøskøbing"));
    QCOMPARE(fileBytes(file), u"Scrivant\nzorblax\nÆrøskøbing\n"_s.toUtf8());
    // A second dictionary on the same folder knows the words only from the file, not from the
    // memory of the first.
    const auto reloaded = LanguageDictionary::load(Language::English, systemSources(personal));
    QVERIFY(reloaded->isCorrect(u"Scrivant"));
    QVERIFY(reloaded->isCorrect(u"Zorblax"));
    QVERIFY(reloaded->isCorrect(u"Ærøskøbing"));
    // The personal list adds to the system's dictionary and does not replace it, so a misspelling
    // is still found.
    QVERIFY(!reloaded->isCorrect(u"recieve"));
    // Another language's list is its own.
    const auto french = LanguageDictionary::load(Language::French, systemSources(personal));
    QVERIFY(!french->isCorrect(u"Zorblax"));
}

void TestSpelling::personalWordsWithoutFolder()
{
    // Called without an argument, systemSources() leaves the personal folder empty, so there is no
    // file to add the word to.
    const auto dictionary = LanguageDictionary::load(Language::Italian, systemSources());
    QString error;
    QVERIFY(!dictionary->addPersonalWord(u"Scrivantino", &error));
    QVERIFY(!error.isEmpty());
    // A word that could not be added is not accepted either: nothing says
    // it is when the program has ended.
    QVERIFY(dictionary->personalWords().isEmpty());
}

// A null array means that the file is not created, which differs from a file without content. The
// rows go from no file at all, over an affix file alone, to a pair that is there but cannot be
// used.
void TestSpelling::missingDictionary_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("aff"); // null: no such file
    QTest::addColumn<QByteArray>("dic");
    // The note begins so, %1 being the folder, and ends with one full stop.
    QTest::addColumn<QString>("noteStart");

    QTest::newRow("English, no files") << indexOf(Language::English) << QByteArray() << QByteArray()
                                       << u"No English dictionary (en_US) was found in %1."_s;
    QTest::newRow("German, no word list")
        << indexOf(Language::German) << QByteArray("SET UTF-8\n") << QByteArray()
        << u"No German dictionary (de_DE) was found in %1."_s;
    // In the Hunspell format the first line of the word list holds the number of entries; here it
    // is a word, so loading fails. The note then names the file, and the reason follows the colon.
    QTest::newRow("Italian, a word list that does not load")
        << indexOf(Language::Italian) << QByteArray("SET UTF-8\n") << QByteArray("parola\n")
        << u"The Italian dictionary %1/it_IT.aff does not load: "_s;
}

void TestSpelling::missingDictionary()
{
    QFETCH(int, language);
    QFETCH(QByteArray, aff);
    QFETCH(QByteArray, dic);
    QFETCH(QString, noteStart);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString code = dictionaryCode(languageAt(language)).toString();
    for (const auto &[extension, bytes] : {std::pair(u".aff"_s, aff), std::pair(u".dic"_s, dic)}) {
        // Tests for null and not for empty, as only null stands for a file that is to be missing.
        if (bytes.isNull())
            continue;
        // Lives for one turn of the loop, so its destructor has written out and closed the file
        // before the dictionary is loaded.
        QFile file(folder.filePath(code + extension));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    DictionarySources sources;
    // Only the temporary folder is searched, so dictionaries installed on the machine cannot fill
    // the gap.
    sources.folders = {folder.path()};

    const auto dictionary = LanguageDictionary::load(languageAt(language), sources);
    QVERIFY(!dictionary->isAvailable());
    const QString note = dictionary->note();
    QVERIFY2(note.startsWith(noteStart.arg(folder.path())), qPrintable(note));
    // The reason for a failed load is put into a sentence of one line, so it must bring neither a
    // line break nor a second full stop with it.
    QVERIFY2(note.endsWith(u'.') && !note.endsWith(u".."_s) && !note.contains(u'\n'),
             qPrintable(note));
    // Spelling is off: nothing is wrong, nothing is suggested.
    QVERIFY(dictionary->isCorrect(u"recieve"));
    QVERIFY(dictionary->isCorrect(u"Mnüzen"));
    QCOMPARE(dictionary->suggestions(u"recieve"), QStringList());
}

void TestSpelling::sourcesFromEnvironment()
{
    const QByteArray saved = qgetenv("SCRIVANT_DICTIONARY_PATH");
    // The value alone cannot tell an unset variable from an empty one, so this is remembered
    // separately for restoring it.
    const bool wasSet = qEnvironmentVariableIsSet("SCRIVANT_DICTIONARY_PATH");
    // The value is a list of folders separated by colons and replaces the default ones; a folder
    // that does not exist stays in the list.
    qputenv("SCRIVANT_DICTIONARY_PATH", "/nowhere:/usr/share/hunspell");
    const DictionarySources overridden = DictionarySources::systemDefault();
    qputenv("SCRIVANT_DICTIONARY_PATH", "/nowhere");
    const auto missing =
        LanguageDictionary::load(Language::French, DictionarySources::systemDefault());
    // Removed altogether, so that the next call gives the default folders whatever the environment
    // of the test run was.
    qunsetenv("SCRIVANT_DICTIONARY_PATH");
    const DictionarySources standard = DictionarySources::systemDefault();
    // Restored before the first check, because a failing QCOMPARE or QVERIFY returns at once and
    // would leave the variable changed for later tests. If it was not set at first, the unset
    // above is already right.
    if (wasSet)
        qputenv("SCRIVANT_DICTIONARY_PATH", saved);

    QCOMPARE(overridden.folders, (QStringList{u"/nowhere"_s, u"/usr/share/hunspell"_s}));
    QCOMPARE(standard.folders, (QStringList{u"/usr/share/hunspell"_s, u"/usr/share/myspell"_s}));
    QVERIFY(!missing->isAvailable());
    QCOMPARE(missing->note(), u"No French dictionary (fr_FR) was found in /nowhere."_s);
}

// The four languages' dictionaries load on first use, once, and are shared.
void TestSpelling::sharedDictionaries()
{
    const SpellingDictionaries dictionaries(systemSources());
    // Asking for a loaded dictionary does not load it: the result is null until dictionary() has
    // been called for that language.
    QCOMPARE(dictionaries.loadedDictionary(Language::Italian), nullptr);
    const auto italian = dictionaries.dictionary(Language::Italian);
    QVERIFY(italian->isAvailable());
    QCOMPARE(italian->language(), Language::Italian);
    // Compares pointers, not contents: the second call has to give the same object and not load
    // another.
    QCOMPARE(dictionaries.dictionary(Language::Italian), italian);
    QCOMPARE(dictionaries.loadedDictionary(Language::Italian), italian);
    // Loading one language leaves the others unloaded.
    QCOMPARE(dictionaries.loadedDictionary(Language::English), nullptr);
}

QTEST_GUILESS_MAIN(TestSpelling)
#include "test_spelling.moc"
