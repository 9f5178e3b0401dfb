// The project file: each key, each way it can be wrong, the word lists and
// the glossary it names, how it is found from a schema's folder upward, and
// adding a word to a project's list.

#include "check/CheckNames.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Builds small project trees in temporary folders and compares what reading them yields with fixed
// expectations. The projectFile rows go through writeFiles, readProject and described, which
// flattens a project into lines, so one list comparison covers both the settings taken and the
// findings. The later tests use the same writeFiles for the search upward, the cache that shares a
// project between folders, words added to a list on disk, and the spelling, glossary and problems
// a folder's settings offer. The folder named here holds the dictionaries given to the tests that
// need them; others pass no folder.
const QString Dictionaries = QStringLiteral(SCRIVANT_TEST_DATA "/window-dictionaries");

using Files = QList<std::pair<QString, QByteArray>>;

// Writes each file (a name ending in "/" is a folder) below root.
void writeFiles(const QString &root, const Files &files)
{
    // The bytes are written without text translation, so carriage returns and invalid UTF-8 reach
    // the reader as a row spells them.
    for (const auto &[name, bytes] : files) {
        const QString path = root + u'/' + name;
        if (name.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // Opening a QFile for writing creates the file but not its folders, so the parent is made
        // first. That lets a row name lists/en.txt without an entry for lists/.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

// What a project holds, a line for each thing that is not as without a
// project file, its findings as "file:line: message" with the file relative
// to root.
QStringList described(const Project &project, const QString &root)
{
    // The order of the blocks below is the order an expected list must follow: each language's
    // dictionary and words, the words folder, the terms, the ignored checks, then the findings.
    QStringList lines;
    const QDir base(root);
    for (const LanguageInfo &info : Languages) {
        const auto index = std::size_t(indexOf(info.language));
        // A key that names the usual dictionary leaves no line. In the row with each key, french =
        // fr_FR is set and yet only the English dictionary is listed.
        if (project.dictionaries[index] != dictionaryCode(info.language))
            lines.append(info.name.toString() + u" dictionary "_s + project.dictionaries[index]);
        if (!project.words[index].isEmpty())
            lines.append(info.name.toString() + u" words "_s + project.words[index].join(u' '));
    }
    if (!project.wordsFolder.isEmpty())
        lines.append(u"words folder "_s + base.relativeFilePath(project.wordsFolder));
    if (project.glossary) {
        // Slots 1 to 3 are French, German and Italian, and the English term is a field of its own.
        // The texts go into one arg call, so a percent sign in a term is not taken for a place
        // marker.
        for (const GlossaryTerm &term : project.glossary->terms())
            lines.append(u"term %1: %2|%3|%4|%5"_s.arg(term.line).arg(
                term.english, term.translations[1], term.translations[2], term.translations[3]));
    }
    if (!project.ignored.isEmpty())
        lines.append(u"ignored "_s + project.ignored.join(u' '));
    // The findings are not sorted here, so a row also pins the order in which the reader reports
    // them.
    for (const ProjectFinding &finding : project.findings)
        lines.append(u"%1:%2: %3"_s.arg(base.relativeFilePath(finding.path))
                         .arg(finding.line)
                         .arg(finding.message));
    return lines;
}

} // namespace

class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void projectFile_data();
    void projectFile();
    void unreadableFiles();
    void foundUpward();
    void noProject();
    void addWord();
    void folderSettings();
};

void TestProject::projectFile_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("expected");

    // A project file with nothing in it is valid: it changes no setting and gives no finding.
    QTest::newRow("empty file") << Files{{u".scrivant.ini"_s, ""}} << QStringList();
    // Comment and blank lines hold no words or terms but still count as lines, hence the terms at
    // 2, 4 and 5. Missing cells at the end, as for Dark Tower, and empty ones, as for mana, both
    // give empty translations, and a carriage return before the line end is dropped. The sword
    // literal is split before its e because C++ would otherwise read that letter as a further
    // digit of the hex escape.
    QTest::newRow("each key")
        << Files{{u".scrivant.ini"_s, "[spelling]\nenglish=en_GB\nfrench = fr_FR\nwords=lists\n"
                                      "[terms]\nfile=terms/glossary.tsv\n"
                                      "[checks]\nignore=untranslated, doubled-blanks\n"},
                 {u"lists/en.txt"_s, "# the team's names\nZorblax\n\nQuillon\r\n"},
                 {u"lists/fr.txt"_s, "Zorblax"},
                 {u"terms/glossary.tsv"_s, "# English\tFrench\tGerman\tItalian\n"
                                           "sword\t\xC3\xA9p\xC3\xA9"
                                           "e\tSchwert\tspada\n"
                                           "\n"
                                           "Dark Tower\tTour sombre\n"
                                           "mana\t\tMana\t\r\n"}}
        << QStringList{u"English dictionary en_GB"_s,
                       u"English words Zorblax Quillon"_s,
                       u"French words Zorblax"_s,
                       u"words folder lists"_s,
                       u"term 2: sword|épée|Schwert|spada"_s,
                       u"term 4: Dark Tower|Tour sombre||"_s,
                       u"term 5: mana||Mana|"_s,
                       u"ignored untranslated doubled-blanks"_s};
    QTest::newRow("comments")
        << Files{{u".scrivant.ini"_s,
                  "; the team's settings\n[spelling]\n# British\nenglish=en_GB\n"}}
        << QStringList{u"English dictionary en_GB"_s};
    // The group header lacks its bracket, so the file is refused as a whole: the English
    // dictionary on the next line is not taken either.
    QTest::newRow("a file QSettings cannot read")
        << Files{{u".scrivant.ini"_s, "[spelling\nenglish=en_GB\n"}}
        << QStringList{u".scrivant.ini:1: The project file cannot be read as an INI file."_s};
    // The folder exists but holds no list for any language, which is no fault: a project may have
    // lists for only some of them.
    QTest::newRow("a language without its list")
        << Files{{u".scrivant.ini"_s, "[spelling]\nwords=words\n"}, {u"words/"_s, ""}}
        << QStringList{u"words folder words"_s};
    // The fault does not cost the rest of the file its effect: term is still ignored. The key
    // inside the unknown group is not reported separately and sets no dictionary.
    QTest::newRow("unknown group")
        << Files{{u".scrivant.ini"_s, "[checks]\nignore=term\n\n[spelling2]\nenglish=en_GB\n"}}
        << QStringList{u"ignored term"_s,
                       u".scrivant.ini:4: [spelling2] is no group of a project file; its groups "
                       u"are [spelling], [terms] and [checks]."_s};
    QTest::newRow("unknown key")
        << Files{{u".scrivant.ini"_s, "[spelling]\nenglish=en_GB\nenglsh=en_US\n"}}
        << QStringList{u"English dictionary en_GB"_s,
                       u".scrivant.ini:3: [spelling] englsh is no key of a project file."_s};
    QTest::newRow("unknown key of terms and checks")
        << Files{{u".scrivant.ini"_s, "[terms]\nfiles=g.tsv\n[checks]\nignored=term\n"}}
        << QStringList{u".scrivant.ini:2: [terms] files is no key of a project file."_s,
                       u".scrivant.ini:4: [checks] ignored is no key of a project file."_s};
    QTest::newRow("key outside any group")
        << Files{{u".scrivant.ini"_s, "english=en_GB\n"}}
        << QStringList{u".scrivant.ini:1: \"english\" is outside any group; the keys of a "
                       u"project file are in [spelling], [terms] and [checks]."_s};
    // The names in a list are judged one by one, so the known one stays in force beside the
    // unknown one.
    QTest::newRow("unknown check name")
        << Files{{u".scrivant.ini"_s, "[checks]\n\nignore=untranslated,no-such-check\n"}}
        << QStringList{u"ignored untranslated"_s,
                       u".scrivant.ini:3: [checks] ignore names no check \"no-such-check\"."_s};
    // The name is a real check, so the message differs from that for an unknown name, and the
    // ignored list stays empty.
    QTest::newRow("check that cannot be ignored")
        << Files{{u".scrivant.ini"_s, "[checks]\nignore=project-file\n"}}
        << QStringList{u".scrivant.ini:2: [checks] ignore: the check \"project-file\" cannot "
                       u"be ignored."_s};
    // The message names the folder that was searched, which is why the expectation is joined with
    // the constant. No German dictionary line is expected, so the project keeps the usual one.
    QTest::newRow("dictionary not installed")
        << Files{{u".scrivant.ini"_s, "[spelling]\ngerman=de_AT\n"}}
        << QStringList{u".scrivant.ini:2: The German dictionary de_AT ([spelling] german) is "
                       u"not installed in "_s +
                       Dictionaries + u"."_s};
    // A value that looks like a path gets its own message instead of the one for a dictionary that
    // is not installed, and Italian keeps its usual dictionary.
    QTest::newRow("no dictionary name")
        << Files{{u".scrivant.ini"_s, "[spelling]\nitalian=../it_IT\n"}}
        << QStringList{u".scrivant.ini:2: [spelling] italian \"../it_IT\" is no dictionary "
                       u"name (such as en_GB)."_s};
    QTest::newRow("missing words folder")
        << Files{{u".scrivant.ini"_s, "[spelling]\nwords=lists\n"}}
        << QStringList{u".scrivant.ini:2: The words folder \"lists\" ([spelling] words) does "
                       u"not exist."_s};
    // A plain file in the folder's place is reported like a missing folder, and the project is
    // left without a words folder.
    QTest::newRow("words folder that is a file")
        << Files{{u".scrivant.ini"_s, "[spelling]\nwords=lists\n"}, {u"lists"_s, "x"}}
        << QStringList{u".scrivant.ini:2: The words folder \"lists\" ([spelling] words) does "
                       u"not exist."_s};
    QTest::newRow("missing glossary")
        << Files{{u".scrivant.ini"_s, "[terms]\nfile=glossary.tsv\n"}}
        << QStringList{u".scrivant.ini:2: The glossary \"glossary.tsv\" ([terms] file) does not "
                       u"exist."_s};
    QTest::newRow("glossary lines that are wrong")
        << Files{{u".scrivant.ini"_s, "[terms]\nfile=glossary.tsv\n"},
                 {u"glossary.tsv"_s, "sword\tépée\n"
                                     "shield bouclier\n"
                                     "\tlame\n"
                                     "a\tb\tc\td\te\n"
                                     "bow\xFF\tarc\n"
                                     "key\ttouche\n"}}
        << QStringList{u"term 1: sword|épée||"_s,
                       u"term 6: key|touche||"_s,
                       u"glossary.tsv:2: The glossary line has no tab between its English term "
                       u"and its translations."_s,
                       u"glossary.tsv:3: The glossary line has no English term."_s,
                       u"glossary.tsv:4: The glossary line has 5 cells; a line has at most "
                       u"four: English, French, German and Italian."_s,
                       u"glossary.tsv:5: The glossary line is not UTF-8."_s};
    QTest::newRow("word list lines that are not UTF-8")
        << Files{{u".scrivant.ini"_s, "[spelling]\nwords=words\n"},
                 {u"words/de.txt"_s, "Zorblax\nGr\xFC\xDF\x65\n\xFF\nQuillon\n"}}
        << QStringList{u"German words Zorblax Quillon"_s, u"words folder words"_s,
                       u"words/de.txt:2: The line and 1 more are not UTF-8: they hold no "
                       u"words."_s};
    // Unlike a bad line in a word list or glossary, one invalid byte here refuses the whole file,
    // so no English dictionary is listed.
    QTest::newRow("project file not UTF-8")
        << Files{{u".scrivant.ini"_s, "[spelling]\nenglish=en_GB\xFF\n"}}
        << QStringList{u".scrivant.ini:1: The project file is not UTF-8 text."_s};
    // The file has its groups in the reverse order. The findings come as spelling, terms, checks,
    // so their lines run 6, 4, 2.
    QTest::newRow("several faults, in the order of the groups")
        << Files{{u".scrivant.ini"_s, "[checks]\nignore=bogus\n[terms]\nfile=none.tsv\n"
                                      "[spelling]\nwords=none\n"}}
        << QStringList{
               u".scrivant.ini:6: The words folder \"none\" ([spelling] words) does not exist."_s,
               u".scrivant.ini:4: The glossary \"none.tsv\" ([terms] file) does not exist."_s,
               u".scrivant.ini:2: [checks] ignore names no check \"bogus\"."_s};
}

void TestProject::projectFile()
{
    QFETCH(Files, files);
    QFETCH(QStringList, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    writeFiles(root.path(), files);
    const Project project = readProject(root.filePath(u".scrivant.ini"_s), {Dictionaries});
    QCOMPARE(project.path, QDir::cleanPath(root.filePath(u".scrivant.ini"_s)));
    QCOMPARE(project.folder(), QDir::cleanPath(root.path()));
    const QStringList actual = described(project, root.path());
    // On a failure this prints the whole list that was read, which can be compared with the row or
    // copied from it.
    QVERIFY2(actual == expected, qPrintable(actual.join(u'\n')));
}

void TestProject::unreadableFiles()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A FIFO where the project file, a word list and the glossary should
    // be: each is refused, with the reason, rather than waited on.
    writeFiles(root.path(), {{u"a/"_s, ""},
                             {u"b/.scrivant.ini"_s, "[spelling]\nwords=w\n[terms]\nfile=g.tsv\n"},
                             {u"b/w/"_s, ""}});
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // here does, so a reader that opened one like a plain file would hang the test.
    for (const QString &name : {u"a/.scrivant.ini"_s, u"b/w/it.txt"_s, u"b/g.tsv"_s})
        QCOMPARE(::mkfifo(QFile::encodeName(root.filePath(name)).constData(), 0600), 0);
    QCOMPARE(described(readProject(root.filePath(u"a/.scrivant.ini"_s), {}), root.path()),
             QStringList{u"a/.scrivant.ini:1: The project file could not be read: Not a regular "
                         u"file."_s});
    QCOMPARE(described(readProject(root.filePath(u"b/.scrivant.ini"_s), {}), root.path()),
             (QStringList{u"words folder b/w"_s,
                          u"b/w/it.txt:1: The Italian word list could not be read: Not a "
                          u"regular file."_s,
                          u"b/.scrivant.ini:4: The glossary \"g.tsv\" ([terms] file) could not "
                          u"be read: Not a regular file."_s}));
    // A file that does not exist is read as nothing more than that.
    const Project missing = readProject(root.filePath(u"c/.scrivant.ini"_s), {});
    QCOMPARE(missing.findings.size(), 1);
    // Only the start is pinned; the reason that follows is left open.
    QVERIFY(missing.findings[0].message.startsWith(u"The project file could not be read: "_s));
}

void TestProject::foundUpward()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Two projects, one nested in the other, with different ignored checks, so a result shows
    // which file it came from.
    writeFiles(root.path(), {{u"game/.scrivant.ini"_s, "[checks]\nignore=term\n"},
                             {u"game/act1/scene2/"_s, ""},
                             {u"game/act2/.scrivant.ini"_s, "[checks]\nignore=untranslated\n"},
                             {u"game/act2/scene1/"_s, ""}});
    const QString game = QDir::cleanPath(root.filePath(u"game/.scrivant.ini"_s));
    const QString act2 = QDir::cleanPath(root.filePath(u"game/act2/.scrivant.ini"_s));
    QCOMPARE(findProjectFile(root.filePath(u"game"_s)), game);
    QCOMPARE(findProjectFile(root.filePath(u"game/act1/scene2"_s)), game);
    // The nearest one holds.
    QCOMPARE(findProjectFile(root.filePath(u"game/act2/scene1"_s)), act2);
    QCOMPARE(findProjectFile(root.filePath(u"game/act2"_s)), act2);
    // A folder being typed, not made yet, belongs to the project above it.
    QCOMPARE(findProjectFile(root.filePath(u"game/act1/new"_s)), game);
    // The parent steps are resolved before the search: scene2/../.. below act1 is game itself.
    QCOMPARE(findProjectFile(root.filePath(u"game/act1/scene2/../.."_s)), game);
    // Relative to the working folder.
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.filePath(u"game/act1"_s)));
    const QString relative = findProjectFile(u"scene2"_s);
    // The working folder belongs to the whole process. It is put back before the comparison, since
    // a failing QCOMPARE returns at once and would leave later tests in the temporary folder.
    QVERIFY(QDir::setCurrent(working));
    QCOMPARE(relative, game);

    const std::optional<Project> project = findProject(root.filePath(u"game/act2/scene1"_s), {});
    QVERIFY(project);
    // The nearer file replaces the outer one instead of adding to it: term, ignored by game, is
    // not in the list.
    QCOMPARE(project->ignored, QStringList{u"untranslated"_s});

    // Read once for every folder below it.
    ProjectCache cache({});
    const auto first = cache.projectOf(root.filePath(u"game/act1/scene2"_s));
    const auto second = cache.projectOf(root.filePath(u"game"_s));
    QVERIFY(first);
    // Comparing the pointers, not the contents, shows that both folders share one object and the
    // file was not read into a second.
    QCOMPARE(first.get(), second.get());
    QCOMPARE(first->ignored, QStringList{u"term"_s});
    QCOMPARE(cache.projectOf(root.filePath(u"game/act2/scene1"_s))->path, act2);
}

void TestProject::noProject()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    writeFiles(root.path(), {{u"loose/files/"_s, ""}});
    QCOMPARE(findProjectFile(QString()), QString());
    QCOMPARE(findProjectFile(u"  "_s), QString());
    // Whatever holds the temporary folder may be a project; below it,
    // nothing else is found.
    const QString above = findProjectFile(root.path());
    QCOMPARE(findProjectFile(root.filePath(u"loose/files"_s)), above);
    // The checks below hold only with no project file above the temporary folder, which depends on
    // the machine, so they are skipped otherwise.
    if (!above.isEmpty())
        QSKIP("the temporary folder is in a project");
    QVERIFY(!findProject(root.filePath(u"loose/files"_s), {}));
    ProjectCache cache({});
    QVERIFY(!cache.projectOf(root.filePath(u"loose"_s)));
}

void TestProject::addWord()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The English list ends without a line break, so an added word must first get one or it would
    // run into Varn.
    writeFiles(root.path(), {{u".scrivant.ini"_s, "[spelling]\nwords=words\n"},
                             {u"words/en.txt"_s, "# names\nZorblax\n\n# places\nVarn"}});
    Project project = readProject(root.filePath(u".scrivant.ini"_s), {});
    QCOMPARE(project.findings, QList<ProjectFinding>());
    // An empty result means success; a refusal comes back as its message.
    QCOMPARE(addProjectWord(project, Language::English, u"Quillon"), std::nullopt);
    // Held already: nothing is written.
    QCOMPARE(addProjectWord(project, Language::English, u" Zorblax "), std::nullopt);
    // A language without its list yet gets one.
    QCOMPARE(addProjectWord(project, Language::Italian, u"città"), std::nullopt);
    QFile english(root.filePath(u"words/en.txt"_s));
    QVERIFY(english.open(QIODevice::ReadOnly));
    // The comments and the blank line survive, Quillon stands on a line of its own, and the padded
    // Zorblax was recognised as the word already held.
    QCOMPARE(english.readAll(), QByteArray("# names\nZorblax\n\n# places\nVarn\nQuillon\n"));
    QFile italian(root.filePath(u"words/it.txt"_s));
    QVERIFY(italian.open(QIODevice::ReadOnly));
    QCOMPARE(italian.readAll(), QByteArray("citt\xC3\xA0\n"));
    // Read again, the project has the words.
    project = readProject(root.filePath(u".scrivant.ini"_s), {});
    QCOMPARE(project.words[0], (QStringList{u"Zorblax"_s, u"Varn"_s, u"Quillon"_s}));

    // A list holds one word a line, so a word with a line break in it is refused.
    QVERIFY(addProjectWord(project, Language::English, u"two\nlines").has_value());
    // A project without a words folder has no list to add to.
    writeFiles(root.path(), {{u"other/.scrivant.ini"_s, "[checks]\nignore=term\n"}});
    const Project other = readProject(root.filePath(u"other/.scrivant.ini"_s), {});
    const std::optional<QString> refused = addProjectWord(other, Language::English, u"Zorblax");
    QVERIFY(refused);
    QVERIFY2(refused->contains(u"names no words folder"_s), qPrintable(*refused));
}

void TestProject::folderSettings()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The british project has one of everything: a dictionary, a word list, a glossary and one
    // wrong check name, so good settings and a problem are seen side by side.
    writeFiles(root.path(), {{u"plain/.scrivant.ini"_s, "[checks]\nignore=untranslated\n"},
                             {u"plain/a/"_s, ""},
                             {u"british/.scrivant.ini"_s,
                              "[spelling]\nenglish=en_GB\nwords=w\n[terms]\nfile=g.tsv\n[checks]\n"
                              "ignore=bogus\n"},
                             {u"british/g.tsv"_s, "sword\tépée\n"},
                             {u"british/w/en.txt"_s, "Zorblax\n"},
                             {u"none/"_s, ""}});
    DictionarySources sources;
    sources.folders = {Dictionaries};
    const FolderSettingsOf settingsOf = projectFolderSettings(sources);
    // A folder without a project has no settings, unless a project file above the temporary folder
    // takes it in.
    QVERIFY(!settingsOf(QDir::cleanPath(root.filePath(u"none"_s))) ||
            !findProjectFile(root.path()).isEmpty());

    const auto plain = settingsOf(QDir::cleanPath(root.filePath(u"plain"_s)));
    QVERIFY(plain);
    // The same object for every folder of the project.
    QCOMPARE(settingsOf(QDir::cleanPath(root.filePath(u"plain/a"_s))).get(), plain.get());
    QCOMPARE(plain->ignored, QStringList{u"untranslated"_s});
    // It spells as the run does.
    QVERIFY(!plain->spelling);
    QVERIFY(!plain->glossary);
    QVERIFY(plain->problems.isEmpty());

    const auto british = settingsOf(QDir::cleanPath(root.filePath(u"british"_s)));
    // The wrong check name does not keep the spelling and the glossary from being set up.
    QVERIFY(british && british->spelling && british->glossary);
    QCOMPARE(british->spelling->sources().codeFor(Language::English), u"en_GB"_s);
    const auto english = british->spelling->dictionary(Language::English);
    QVERIFY(english->isAvailable());
    // The pair tells the dictionaries apart: en_GB takes colour and refuses color, so it is the
    // project's choice that spells here.
    QVERIFY(english->isCorrect(u"colour"));
    QVERIFY(!english->isCorrect(u"color"));
    // The project's words, as the personal ones are, at a sentence's start
    // and in capitals too; a word added to its list is accepted at once.
    QVERIFY(english->isCorrect(u"Zorblax"));
    QVERIFY(english->isCorrect(u"ZORBLAX"));
    // The refusal beforehand shows that the acceptance below comes from the added word and not
    // from the dictionary.
    QVERIFY(!english->isCorrect(u"Quillon"));
    english->acceptExtraWord(u"Quillon");
    QVERIFY(english->isCorrect(u"Quillon"));
    // The other languages keep their usual dictionaries, without the words.
    QCOMPARE(british->spelling->sources().codeFor(Language::French), u"fr_FR"_s);
    QVERIFY(!british->spelling->dictionary(Language::French)->isCorrect(u"Zorblax"));
    QCOMPARE(british->glossary->terms().size(), 1);
    QCOMPARE(british->problems.size(), 1);
    const Problem &problem = british->problems[0];
    QCOMPARE(problem.check, FileChecks::ProjectFile.toString());
    QCOMPARE(problem.severity, FaultSeverity::Error);
    // The wrong name is on the seventh line of the british project file, counting the three group
    // headers.
    QCOMPARE(problem.position.line, 7);
    QCOMPARE(problem.position.column, 1);
    QVERIFY(problem.path.endsWith(u"british/.scrivant.ini"_s));
}

QTEST_GUILESS_MAIN(TestProject)
#include "test_project.moc"
