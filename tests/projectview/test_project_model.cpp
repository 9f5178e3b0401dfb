// The project view's model without a window: a row per schema file under a
// folder with its title, translation states and counts as scrivant-check
// counts them, the filter and sort over the rows, the project's checks, and
// the rows following files written and removed on disk.

#include "check/CheckNames.h"
#include "check/CheckWalk.h"
#include "project/ProjectSettings.h"
#include "projectview/ProjectFilter.h"
#include "projectview/ProjectModel.h"
#include "schema/SchemaFile.h"
#include "schema/Windows1252.h"
#include "spelling/Spelling.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Upper bound in milliseconds for waits on the model. Its reading and checking go on after open()
// and setChecks() return, so the tests poll with the event loop running and go on as soon as the
// awaited state appears.
constexpr int Timeout = 20000;

const QString Data = QStringLiteral(SCRIVANT_TEST_DATA);

// An entry with English and the three translations given (their titles
// translated too).
SchemaDocument entryOf(const QString &english, const QString &french, const QString &german,
                       const QString &italian, const QString &title = u"The Gate"_s)
{
    SchemaDocument document;
    document.schemaName = u"entry"_s;
    document.fontName = u"SmallFont10"_s;
    // Both arrays follow the index of document.entries: 0 English, 1 French, 2 German, 3 Italian.
    // Changing the order here would put texts under the wrong language without any compile error.
    const std::array<QString, LanguageCount> bodies{english, french, german, italian};
    const std::array<QString, LanguageCount> titles{title, u"La Porte"_s, u"Das Tor"_s,
                                                    u"La Porta"_s};
    for (std::size_t i = 0; i < std::size_t(LanguageCount); ++i) {
        document.entries[i].body = bodies[i];
        // A translation without a body loses its title too, while English, at index 0, keeps its
        // title even with an empty body. One empty translation therefore counts as two errors,
        // body and title, so the "no text" row of states_data() with two of them expects 4.
        document.entries[i].title = bodies[i].isEmpty() && i > 0 ? QString() : titles[i];
    }
    return document;
}

// Writes the file under a new name and moves it into place, as editors and
// the window save: the folder sees the change.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // The temporary name does not end in .sch, so the half-written file is not named like a schema
    // file while it stands in the folder.
    const QString temporary = path + u".part"_s;
    QFile file(temporary);
    // A failing QVERIFY or QCOMPARE in a helper returns from the helper only. The test is marked
    // as failed, but its next statements still run.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing flushes the buffered bytes and lets go of the file. Windows would refuse to rename
    // it while it is open.
    file.close();
    // QFile::rename() does not replace an existing file, so the old one has to go first. The
    // result is ignored because a new path has nothing to remove.
    QFile::remove(path);
    QVERIFY(QFile::rename(temporary, path));
}

// The fixed date keeps the written text dependent on the document alone. The text is stored as
// Windows-1252, in which the "à" of the French and Italian bodies takes a single byte.
void writeEntry(const QString &path, const SchemaDocument &document)
{
    writeFile(path, Windows1252::encode(
                        schemaFileText(document, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))));
}

// The four bodies are a set without findings: used unchanged they give 0 errors and 0 warnings, so
// a finding in a test comes from what that test alters.
const QString English = u"Welcome to the old gate of the city."_s;
const QString French = u"Bienvenue à la vieille porte de la ville."_s;
const QString German = u"Willkommen am alten Tor der Stadt."_s;
const QString Italian = u"Benvenuti alla vecchia porta della città."_s;

// Waits for both conditions at once. It suits a model that already knows it has work to do; after
// a change on disk a test first waits for a visible effect, since until the change is noticed the
// model still looks complete with its old rows.
void waitComplete(ProjectModel &model)
{
    QTRY_VERIFY_WITH_TIMEOUT(model.isComplete() && model.isSettled(), Timeout);
}

// Takes any item model, so the same helper reads the project model in its own order and a
// ProjectFilter in its filtered and sorted order.
QStringList columnTexts(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, column).data().toString());
    return texts;
}

// Steps through the column numbers, so the French, German and Italian columns have to stay next to
// each other in that order. The result has French at 0, which is why the tests ask for first()
// when they mean French.
QStringList statesOf(const ProjectModel &model, int row)
{
    QStringList texts;
    for (int column = ProjectModel::FrenchColumn; column <= ProjectModel::ItalianColumn; ++column)
        texts.append(model.index(row, column).data().toString());
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data only supplies the rows for
// the test of the same name. The class has no members: each test builds its own model, and those
// that write files use their own temporary folder.
class TestProjectModel : public QObject
{
    Q_OBJECT

private slots:
    void countsAsScrivantCheck();
    void countsWithProjects();
    void states_data();
    void states();
    void fileThatDoesNotLoad();
    void filter_data();
    void filter();
    void sortsByEveryColumn();
    void projectChecks();
    void acrossEntries();
    void followsTheDisk();
    void followsAcceptedFindings();
};

// Over the checks' fixtures, every row holds the numbers of errors and
// warnings that scrivant-check --no-spelling prints for its file, the
// accepted findings of each folder left out.
void TestProjectModel::countsAsScrivantCheck()
{
    // The cleaned path has no trailing slash, which the cutting of relative paths below relies on:
    // root.size() + 1 drops the root and exactly one separator, leaving for instance
    // "accepted/gate.sch".
    const QString root = QDir::cleanPath(Data + u"/check"_s);
    ProjectModel model;
    ProjectChecks checks;
    checks.acrossEntries = ::inconsistentTranslations;
    model.setChecks(checks);
    // The spies are connected before open(), so no early signal is missed, and the checks are set
    // before it too, so that one run, with a single completed signal, covers everything.
    QSignalSpy completed(&model, &ProjectModel::completed);
    QSignalSpy progress(&model, &ProjectModel::progress);
    model.open(root);
    waitComplete(model);
    QCOMPARE(completed.size(), 1);
    QVERIFY(!progress.isEmpty());
    // Both numbers of the last progress signal have to reach the row count, so progress may not
    // stop short of the files shown.
    QCOMPARE(progress.last().at(0).toInt(), model.rowCount());
    QCOMPARE(progress.last().at(1).toInt(), model.rowCount());

    QStringList expectedRows;
    for (const QString &path : schemaFilesOf({root}))
        expectedRows.append(path.sliced(root.size() + 1));
    // Comparing whole lists also fixes the order: the model's rows stand in the order in which
    // schemaFilesOf() walks the folder.
    QCOMPARE(columnTexts(model, ProjectModel::PathColumn), expectedRows);

    QFile expected(root + u"/expected/all.txt"_s);
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QHash<QString, std::pair<int, int>> counts;
    for (const QString &line : QString::fromUtf8(expected.readAll()).split(u'\n')) {
        // The path ends at the first colon, which works because the expected output names files
        // relative to the root, without a drive letter.
        const qsizetype colon = line.indexOf(u':');
        // Lines that don't start with a schema file's path are skipped, among them the empty piece
        // that split() leaves after a final line break.
        if (colon < 0 || !line.first(colon).endsWith(u".sch"_s))
            continue;
        // The first line for a path inserts a pair of zeros. The pair holds errors first and
        // warnings second, as in the comparison with the row below.
        auto &count = counts[line.first(colon)];
        // A line with ": warning: " in it raises the second number and any other line the first,
        // so two warnings and one other line for a file give (1, 2).
        ++(line.contains(u": warning: "_s) ? count.second : count.first);
    }
    // Guards the loop below against passing on nothing: had no line been parsed, every row without
    // findings would still compare equal.
    QVERIFY(counts.size() > 5);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString path = model.index(row, ProjectModel::PathColumn).data().toString();
        // value() gives (0, 0) for a path that the expected output does not mention, so files
        // without findings are held to zero as well.
        const auto count = counts.value(path);
        QCOMPARE(std::pair(model.index(row, ProjectModel::ErrorsColumn).data().toInt(),
                           model.index(row, ProjectModel::WarningsColumn).data().toInt()),
                 count);
    }
    // The English title, as the file holds it.
    const int gate = model.rowOfRelative(u"accepted/gate.sch"_s);
    QVERIFY(gate >= 0);
    QCOMPARE(model.index(gate, ProjectModel::TitleColumn).data().toString(), u"The Gate"_s);
    // Its French is English word for word, but the folder accepts that.
    QCOMPARE(model.index(gate, ProjectModel::FrenchColumn).data().toString(), u"translated"_s);
    QCOMPARE(model.index(gate, ProjectModel::GermanColumn).data().toString(), u"problems"_s);
}

// Over the projects' fixtures, with the test dictionaries: every file checked
// with its project's dictionaries, words, glossary and switched-off checks,
// counted as scrivant-check counts them. A project's own faults are no
// entry's.
void TestProjectModel::countsWithProjects()
{
    const QString root = QDir::cleanPath(Data + u"/project"_s);
    DictionarySources sources;
    sources.folders = {QDir::cleanPath(Data + u"/window-dictionaries"_s)};
    ProjectChecks checks;
    // The folder settings and the spelling dictionaries are built from the same sources, which
    // name only the test dictionaries' folder.
    checks.folderSettings = projectFolderSettings(sources);
    checks.spelling = std::make_shared<const SpellingDictionaries>(sources);
    checks.acrossEntries = ::inconsistentTranslations;
    ProjectModel model;
    model.setChecks(checks);
    model.open(root);
    waitComplete(model);
    QFile expected(Data + u"/check/expected/projects.txt"_s);
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QHash<QString, std::pair<int, int>> counts;
    for (const QString &line : QString::fromUtf8(expected.readAll()).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0 || !line.first(colon).endsWith(u".sch"_s))
            continue;
        auto &count = counts[line.first(colon)];
        ++(line.contains(u": warning: "_s) ? count.second : count.first);
    }
    // Pins one known file before the rows are compared. If the parsing above found nothing, this
    // would be (0, 0) and fail here.
    QCOMPARE(counts.value(u"game/act1/quest.sch"_s), std::pair(0, 4));
    QCOMPARE(model.rowCount(), 5);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString path = model.index(row, ProjectModel::PathColumn).data().toString();
        QCOMPARE(std::pair(model.index(row, ProjectModel::ErrorsColumn).data().toInt(),
                           model.index(row, ProjectModel::WarningsColumn).data().toInt()),
                 counts.value(path));
    }
    // Without spelling, the glossary's terms still count.
    checks.spelling.reset();
    // New checks on an open model take effect without another open(). The model has to count as
    // unfinished by the time setChecks() returns, or the wait would let the old counts through.
    model.setChecks(checks);
    waitComplete(model);
    const int quest = model.rowOfRelative(u"game/act1/quest.sch"_s);
    // With spelling this file had 4 warnings; 2 remain, the first of them from the check named
    // "term".
    QCOMPARE(model.index(quest, ProjectModel::WarningsColumn).data().toInt(), 2);
    QCOMPARE(model.entry(quest).problems.first().check, u"term"_s);
}

// The expected list holds the states of French, German and Italian in that order, while errors and
// warnings are totals over the whole row.
void TestProjectModel::states_data()
{
    QTest::addColumn<QString>("french");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("italian");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");

    // The baseline for the other rows: they each change one or two of these translations, so their
    // findings come from that change.
    QTest::newRow("translated") << French << German << Italian
                                << QStringList{u"translated"_s, u"translated"_s, u"translated"_s}
                                << 0 << 0;
    // An empty translation is an error of empty-translation, and has no text.
    QTest::newRow("no text") << QString() << German << QString()
                             << QStringList{u"no text"_s, u"translated"_s, u"no text"_s} << 4 << 0;
    // Only the French body equals the English one. Its title stays "La Porte", so there is one
    // warning and not two.
    QTest::newRow("untranslated") << English << German << Italian
                                  << QStringList{u"untranslated"_s, u"translated"_s,
                                                 u"translated"_s}
                                  << 0 << 1;
    // German ends in an unknown marker's text, not a full stop, too.
    QTest::newRow("problems") << French << German + u"\\n<jx>\\n"_s << Italian + u"  "_s
                              << QStringList{u"translated"_s, u"problems"_s, u"problems"_s} << 1
                              << 2;
}

void TestProjectModel::states()
{
    QFETCH(QString, french);
    QFETCH(QString, german);
    QFETCH(QString, italian);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeEntry(dir.filePath(u"entry.sch"_s), entryOf(English, french, german, italian));
    ProjectModel model;
    // No setChecks() comes before this, so the findings are those of the model's default checks.
    model.open(dir.path());
    waitComplete(model);
    QCOMPARE(model.rowCount(), 1);
    QTEST(statesOf(model, 0), "expected");
    // In the "problems" row the one error is the marker <jx>. The two warnings are the German body
    // no longer ending in a full stop and the spaces after the Italian one.
    QTEST(model.index(0, ProjectModel::ErrorsColumn).data().toInt(), "errors");
    QTEST(model.index(0, ProjectModel::WarningsColumn).data().toInt(), "warnings");
    QCOMPARE(model.index(0, ProjectModel::PathColumn).data().toString(), u"entry.sch"_s);
    // The problems of the row are those the counts count.
    const ProjectEntry &entry = model.entry(0);
    // Each problem is counted once, either as an error or as a warning, so the list and the two
    // numbers have to agree.
    QCOMPARE(entry.problems.size(), entry.errors + entry.warnings);
}

void TestProjectModel::fileThatDoesNotLoad()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The text breaks off right after the entry's name, so there is no document to take titles or
    // bodies from.
    writeFile(dir.filePath(u"cut.sch"_s), "VERSION 2.0\r\nTextEntry\r\ncut\r\n");
    ProjectModel model;
    model.open(dir.path());
    waitComplete(model);
    QCOMPARE(model.rowCount(), 1);
    // A file that fails to load keeps its row. The one load error belongs to no single language,
    // so all three columns show problems while the error count stays 1.
    QCOMPARE(statesOf(model, 0), (QStringList{u"problems"_s, u"problems"_s, u"problems"_s}));
    QCOMPARE(model.index(0, ProjectModel::ErrorsColumn).data().toInt(), 1);
    QCOMPARE(model.entry(0).problems.first().check, FileChecks::LoadError.toString());
}

void TestProjectModel::filter_data()
{
    // The columns mirror the settings of ProjectFilter. untranslatedIn is a language index, 1 for
    // French and 3 for Italian, which filter() turns into a Language.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onlyProblems");
    QTest::addColumn<int>("untranslatedIn"); // -1 for every row
    QTest::addColumn<QStringList>("rows");

    const QStringList all{u"a.sch"_s, u"b.sch"_s, u"sub/c.sch"_s};
    QTest::newRow("everything") << QString() << false << -1 << all;
    // Bodies and titles in every language, in any letter case.
    QTest::newRow("English body") << u"LANTERN"_s << false << -1 << QStringList{u"b.sch"_s};
    QTest::newRow("German body") << u"Laterne"_s << false << -1 << QStringList{u"b.sch"_s};
    // "porta" is found in "La Porta" of a.sch and b.sch despite the capital. sub/c.sch has no
    // Italian body, so entryOf() leaves its Italian title empty too and it does not match.
    QTest::newRow("Italian title")
        << u"porta"_s << false << -1 << QStringList{u"a.sch"_s, u"b.sch"_s};
    QTest::newRow("English title") << u"Tower"_s << false << -1 << QStringList{u"sub/c.sch"_s};
    // The text is also looked for in the relative path, folder included.
    QTest::newRow("path") << u"sub/"_s << false << -1 << QStringList{u"sub/c.sch"_s};
    // Never inside a marker: "jc" stands only in "\n<jc>\n" of a.sch.
    QTest::newRow("inside a marker") << u"jc"_s << false << -1 << QStringList{};
    // A whole marker matches the markers written so.
    QTest::newRow("whole marker") << u"\\n<jc>\\n"_s << false << -1 << QStringList{u"a.sch"_s};
    // b.sch has its French untranslated and sub/c.sch has no Italian text. a.sch has no problem
    // because its marker stands in all four languages.
    QTest::newRow("problems") << QString() << true << -1 << QStringList{u"b.sch"_s, u"sub/c.sch"_s};
    QTest::newRow("untranslated in French") << QString() << false << 1 << QStringList{u"b.sch"_s};
    // The untranslated filter also takes in a language without any text, not only one that repeats
    // the English.
    QTest::newRow("no text in Italian") << QString() << false << 3 << QStringList{u"sub/c.sch"_s};
    // The conditions are combined: "gate" stands in all three files, and a.sch then drops out for
    // having no problems.
    QTest::newRow("problems and text")
        << u"gate"_s << true << -1 << QStringList{u"b.sch"_s, u"sub/c.sch"_s};
    QTest::newRow("nothing") << u"no such words"_s << false << -1 << QStringList{};
}

void TestProjectModel::filter()
{
    QFETCH(QString, text);
    QFETCH(bool, onlyProblems);
    QFETCH(int, untranslatedIn);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder has to exist before sub/c.sch is written, since opening a file for writing does
    // not create its folder.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    writeEntry(dir.filePath(u"a.sch"_s),
               entryOf(u"\\n<jc>\\nWelcome to the old gate."_s, u"\\n<jc>\\n"_s + French,
                       u"\\n<jc>\\n"_s + German, u"\\n<jc>\\n"_s + Italian));
    const QString lantern = u"Light the lantern by the gate now."_s;
    writeEntry(dir.filePath(u"b.sch"_s),
               entryOf(lantern, lantern, u"Zünde die Laterne am Tor an."_s, Italian));
    writeEntry(dir.filePath(u"sub/c.sch"_s),
               entryOf(English, French, German, QString(), u"The Tower"_s));
    ProjectModel model;
    model.open(dir.path());
    waitComplete(model);
    ProjectFilter filter;
    filter.setProjectModel(&model);
    filter.setText(text);
    filter.setOnlyProblems(onlyProblems);
    // An empty optional switches the language condition off; otherwise 1 becomes languageAt(1),
    // French.
    filter.setUntranslatedIn(untranslatedIn < 0 ? std::nullopt
                                                : std::optional(languageAt(untranslatedIn)));
    // Sorting by path makes the result comparable with the lists in filter_data(), which are
    // written in path order.
    filter.sort(ProjectModel::PathColumn);
    QTEST(columnTexts(filter, ProjectModel::PathColumn), "rows");
}

void TestProjectModel::sortsByEveryColumn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The titles Beta, Gamma and Alpha run against the paths b, a and c, so sorting by title gives
    // a different order from sorting by path and the two can't be confused.
    writeEntry(dir.filePath(u"b.sch"_s), entryOf(English, French, German, Italian, u"Beta"_s));
    writeEntry(dir.filePath(u"a.sch"_s),
               entryOf(English, QString(), German + u"\\n<jx>\\n"_s, Italian, u"Gamma"_s));
    writeEntry(dir.filePath(u"c.sch"_s), entryOf(English, English, German, Italian, u"Alpha"_s));
    ProjectModel model;
    model.open(dir.path());
    waitComplete(model);
    ProjectFilter filter;
    filter.setProjectModel(&model);
    // Returns the paths whichever column is sorted, so each order can be read as a list of file
    // names.
    const auto sorted = [&](int column, Qt::SortOrder order) {
        filter.sort(column, order);
        return columnTexts(filter, ProjectModel::PathColumn);
    };
    QCOMPARE(sorted(ProjectModel::PathColumn, Qt::AscendingOrder),
             (QStringList{u"a.sch"_s, u"b.sch"_s, u"c.sch"_s}));
    QCOMPARE(sorted(ProjectModel::PathColumn, Qt::DescendingOrder),
             (QStringList{u"c.sch"_s, u"b.sch"_s, u"a.sch"_s}));
    QCOMPARE(sorted(ProjectModel::TitleColumn, Qt::AscendingOrder),
             (QStringList{u"c.sch"_s, u"b.sch"_s, u"a.sch"_s}));
    // States in their order: no text, untranslated, translated, problems.
    QCOMPARE(sorted(ProjectModel::FrenchColumn, Qt::AscendingOrder),
             (QStringList{u"a.sch"_s, u"c.sch"_s, u"b.sch"_s}));
    // Only a.sch has a problem in German. The other two are equal there, so just the first row is
    // checked.
    QCOMPARE(sorted(ProjectModel::GermanColumn, Qt::DescendingOrder).first(), u"a.sch"_s);
    // The Italian of all three files is in the same state, so a.sch in front shows that equal rows
    // fall in path order.
    QCOMPARE(sorted(ProjectModel::ItalianColumn, Qt::AscendingOrder).first(), u"a.sch"_s);
    // a.sch: an empty translation, an empty title and an unknown marker;
    // c.sch: one untranslated warning.
    QCOMPARE(sorted(ProjectModel::ErrorsColumn, Qt::DescendingOrder).first(), u"a.sch"_s);
    // The German of a.sch ends in a marker and not a full stop, which is a warning as well, so
    // c.sch stands last as the later path of two equals.
    QCOMPARE(sorted(ProjectModel::WarningsColumn, Qt::AscendingOrder).last(), u"c.sch"_s);
    QCOMPARE(
        model.index(model.rowOfRelative(u"a.sch"_s), ProjectModel::ErrorsColumn).data().toInt(), 3);
}

// The project's checks: names it ignores, the checks of each file it runs
// and those across entries, each coming into the counts and states.
void TestProjectModel::projectChecks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeEntry(dir.filePath(u"a.sch"_s), entryOf(English, English, German, Italian));
    writeEntry(dir.filePath(u"b.sch"_s), entryOf(English, French, German, Italian));
    writeEntry(dir.filePath(u"c.sch"_s),
               entryOf(English, French, German, Italian, u"Another title"_s));
    ProjectModel model;
    model.open(dir.path());
    waitComplete(model);
    // These row numbers are used again after setChecks(). That holds because new checks change
    // what the rows say, while the set of files stays the same.
    const int a = model.rowOfRelative(u"a.sch"_s);
    const int b = model.rowOfRelative(u"b.sch"_s);
    const int c = model.rowOfRelative(u"c.sch"_s);
    QCOMPARE(statesOf(model, a).first(), u"untranslated"_s);

    ProjectChecks checks;
    checks.ignored = {CrossChecks::Untranslated.toString()};
    // The model may call checkFile away from the test's thread and for several files at once, so
    // the list is written and read under this lock only.
    std::mutex mutex;
    QStringList checked;
    // Records the shown path and hands on to checkSchemaBytes(), so the findings are the usual
    // ones and the list tells which files were checked under the new settings.
    checks.checkFile = [&](QByteArrayView bytes, const QString &shown,
                           const SpellingDictionaries *spelling, const Glossary *glossary) {
        const std::lock_guard lock(mutex);
        checked.append(shown);
        return checkSchemaBytes(bytes, shown, spelling, glossary);
    };
    // Entries of one English title: each but the first is told of it.
    checks.acrossEntries = [](const QList<ProjectEntryText> &entries) {
        // The result holds one list for each entry in the order given; problems at index i belong
        // to entries.at(i), and entries without findings keep an empty list.
        QList<QList<Problem>> problems(entries.size());
        QHash<QString, QString> first;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // The key is the French title, which entryOf() makes "La Porte" in all three files.
            // a.sch is remembered first, then b.sch and c.sch each get a warning "as in a.sch",
            // c.sch despite its different English title.
            const QString title = entries.at(i).document.entry(Language::French).title;
            if (!first.contains(title)) {
                first.insert(title, entries.at(i).shownPath);
                continue;
            }
            Problem problem;
            problem.path = entries.at(i).shownPath;
            // The language decides which column shows the problem: this is what turns the French
            // state of b.sch from translated to problems.
            problem.language = Language::French;
            problem.severity = FaultSeverity::Warning;
            problem.check = u"same-title"_s;
            problem.message = u"as in "_s + first.value(title);
            problems[i].append(problem);
        }
        return problems;
    };
    model.setChecks(checks);
    waitComplete(model);
    {
        const std::lock_guard lock(mutex);
        // Files may finish in any order, so the list is sorted before comparing. Equality also
        // shows that each file was checked exactly once.
        checked.sort();
        QCOMPARE(checked, (QStringList{u"a.sch"_s, u"b.sch"_s, u"c.sch"_s}));
    }
    // The ignored check counts no more, the checks across entries do.
    QTRY_COMPARE(model.index(c, ProjectModel::WarningsColumn).data().toInt(), 1);
    // Its own warning is ignored, and as the first entry with its French title it gets none from
    // the check across entries.
    QCOMPARE(model.index(a, ProjectModel::WarningsColumn).data().toInt(), 0);
    QCOMPARE(model.index(b, ProjectModel::WarningsColumn).data().toInt(), 1);
    QCOMPARE(statesOf(model, a).first(), u"translated"_s);
    QCOMPARE(statesOf(model, b).first(), u"problems"_s);
    QCOMPARE(model.entry(c).problems.last().message, u"as in a.sch"_s);
}

// scrivant-check's checks across entries: the same English body translated
// otherwise is reported at each entry but the first, and followed as files
// change.
void TestProjectModel::acrossEntries()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeEntry(dir.filePath(u"a.sch"_s), entryOf(English, French, German, Italian));
    writeEntry(dir.filePath(u"b.sch"_s), entryOf(English, French, German, Italian));
    // The English body is the same as in the other two, but the French leaves out "vieille".
    // German and Italian agree, so a single warning is due.
    writeEntry(dir.filePath(u"c.sch"_s),
               entryOf(English, u"Bienvenue à la porte de la ville."_s, German, Italian));
    ProjectModel model;
    ProjectChecks checks;
    checks.acrossEntries = ::inconsistentTranslations;
    model.setChecks(checks);
    model.open(dir.path());
    waitComplete(model);
    const int c = model.rowOfRelative(u"c.sch"_s);
    QTRY_COMPARE(model.index(c, ProjectModel::WarningsColumn).data().toInt(), 1);
    QCOMPARE(model.entry(c).problems.first().check,
             EntryChecks::InconsistentTranslation.toString());
    QVERIFY(model.entry(c).problems.first().message.contains(u"a.sch"_s));
    // At the start of the French body, on the French section's line.
    QCOMPARE(model.entry(c).problems.first().language, Language::French);
    QCOMPARE(model.entry(c).problems.first().position.line, 5);
    QCOMPARE(statesOf(model, c).first(), u"problems"_s);
    // a.sch is the entry that the others are compared with, and b.sch repeats its French exactly,
    // so neither is reported.
    QCOMPARE(
        model.index(model.rowOfRelative(u"a.sch"_s), ProjectModel::WarningsColumn).data().toInt(),
        0);
    QCOMPARE(
        model.index(model.rowOfRelative(u"b.sch"_s), ProjectModel::WarningsColumn).data().toInt(),
        0);
    // Made alike, it is consistent again.
    writeEntry(dir.filePath(u"c.sch"_s), entryOf(English, French, German, Italian));
    QTRY_COMPARE_WITH_TIMEOUT(model.index(c, ProjectModel::WarningsColumn).data().toInt(), 0,
                              Timeout);
}

// Files written into the folders, changed and removed are followed: only
// what changed is read again.
void TestProjectModel::followsTheDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeEntry(dir.filePath(u"a.sch"_s), entryOf(English, French, German, Italian));
    writeEntry(dir.filePath(u"b.sch"_s), entryOf(English, French, German, Italian));
    ProjectModel model;
    ProjectChecks checks;
    std::mutex mutex;
    QStringList checked;
    checks.checkFile = [&](QByteArrayView bytes, const QString &shown,
                           const SpellingDictionaries *spelling, const Glossary *glossary) {
        const std::lock_guard lock(mutex);
        checked.append(shown);
        return checkSchemaBytes(bytes, shown, spelling, glossary);
    };
    // Set before open(), so that the very first reading is recorded too.
    model.setChecks(checks);
    model.open(dir.path());
    waitComplete(model);
    QCOMPARE(model.rowCount(), 2);
    // Returns the recorded paths and empties the list, so each comparison sees only what was
    // checked since the one before. Leaving a call out would carry its files over into the next
    // step.
    const auto takeChecked = [&] {
        const std::lock_guard lock(mutex);
        QStringList taken = checked;
        checked.clear();
        taken.sort();
        return taken;
    };
    QCOMPARE(takeChecked(), (QStringList{u"a.sch"_s, u"b.sch"_s}));

    // A new file gets a row.
    writeEntry(dir.filePath(u"c.sch"_s), entryOf(English, English, German, Italian, u"New"_s));
    // The new row is awaited first, because the model still counts as complete until it notices
    // the change. Only then does waitComplete() cover the reading of c.sch.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 3, Timeout);
    waitComplete(model);
    const int c = model.rowOfRelative(u"c.sch"_s);
    QCOMPARE(model.index(c, ProjectModel::TitleColumn).data().toString(), u"New"_s);
    QCOMPARE(statesOf(model, c).first(), u"untranslated"_s);
    QCOMPARE(takeChecked(), QStringList{u"c.sch"_s});

    // A changed file is read again, and only it.
    writeEntry(dir.filePath(u"a.sch"_s), entryOf(English, QString(), German, Italian));
    // The macro evaluates its expression again at each poll, so the row is looked up anew and not
    // held while the model is changing.
    QTRY_COMPARE_WITH_TIMEOUT(statesOf(model, model.rowOfRelative(u"a.sch"_s)).first(),
                              u"no text"_s, Timeout);
    waitComplete(model);
    QCOMPARE(takeChecked(), QStringList{u"a.sch"_s});

    // A removed file loses its row.
    QVERIFY(QFile::remove(dir.filePath(u"b.sch"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2, Timeout);
    QCOMPARE(model.rowOfRelative(u"b.sch"_s), -1);

    // A new folder is watched with its files.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    // The file may be written before the new folder is watched, so it has to be found when the
    // folder itself is taken in.
    writeEntry(dir.filePath(u"sub/d.sch"_s), entryOf(English, French, German, Italian));
    QTRY_VERIFY_WITH_TIMEOUT(model.rowOfRelative(u"sub/d.sch"_s) >= 0, Timeout);
    // Written once d.sch has its row, so this one shows that files added later to the new folder
    // are followed too.
    writeEntry(dir.filePath(u"sub/e.sch"_s), entryOf(English, French, German, Italian));
    QTRY_VERIFY_WITH_TIMEOUT(model.rowOfRelative(u"sub/e.sch"_s) >= 0, Timeout);
    waitComplete(model);
    QCOMPARE(model.rowCount(), 4);
    // Four files are left: a.sch, c.sch and the two in sub. The list below then shows that only
    // the two new ones were checked in this step.
    QCOMPARE(model.readCount(), 4);
    QCOMPARE(takeChecked(), (QStringList{u"sub/d.sch"_s, u"sub/e.sch"_s}));

    // A removed folder takes its files' rows with it.
    QVERIFY(QDir(dir.filePath(u"sub"_s)).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2, Timeout);

    // A file written over in place tells its folder nothing: a refresh
    // finds it.
    {
        // The block ends the life of the QFile, which closes it and writes out its buffer, so the
        // whole file is on disk before refresh() looks.
        SchemaDocument document = entryOf(English, French, German, Italian, u"In place"_s);
        QFile file(dir.filePath(u"a.sch"_s));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Windows1252::encode(
            schemaFileText(document, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))));
    }
    model.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(
        model.index(model.rowOfRelative(u"a.sch"_s), ProjectModel::TitleColumn).data().toString(),
        u"In place"_s, Timeout);
    waitComplete(model);
    // The refresh looks over the project but checks only the changed file again; c.sch is not in
    // the list.
    QCOMPARE(takeChecked(), QStringList{u"a.sch"_s});

    // A save the program made itself is followed at once.
    writeEntry(dir.filePath(u"c.sch"_s), entryOf(English, French, German, Italian, u"Saved"_s));
    // Takes the full path of the file, unlike rowOfRelative(), which takes the path below the
    // project's folder.
    model.fileWritten(dir.filePath(u"c.sch"_s));
    QTRY_COMPARE_WITH_TIMEOUT(
        model.index(model.rowOfRelative(u"c.sch"_s), ProjectModel::TitleColumn).data().toString(),
        u"Saved"_s, Timeout);
}

void TestProjectModel::followsAcceptedFindings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeEntry(dir.filePath(u"a.sch"_s), entryOf(English, English, German, Italian));
    ProjectModel model;
    model.open(dir.path());
    waitComplete(model);
    QCOMPARE(model.index(0, ProjectModel::WarningsColumn).data().toInt(), 1);
    // The line names the file, the check and the language of the finding to accept, here the
    // untranslated French of a.sch.
    writeFile(dir.filePath(u".scrivant-accepted"_s), "a.sch:untranslated:French\n");
    // a.sch itself is not touched, so the count can fall from 1 to 0 only if the model also
    // follows the file of accepted findings.
    QTRY_COMPARE_WITH_TIMEOUT(model.index(0, ProjectModel::WarningsColumn).data().toInt(), 0,
                              Timeout);
    QCOMPARE(statesOf(model, 0).first(), u"translated"_s);
    // The marked row is the one given by any spelling of its path.
    model.setOpenFile(dir.path() + u"/./a.sch"_s);
    // The path was given with "/./" in it, so it has to be matched as a location and not as text.
    QCOMPARE(model.openRow(), 0);
    QVERIFY(model.index(0, 0).data(ProjectModel::OpenRole).toBool());
    // The mark is also offered as a text for assistive technology, and that text has to go away
    // with the mark, as checked below.
    QCOMPARE(model.index(0, 0).data(Qt::AccessibleDescriptionRole).toString(),
             u"Open in the main window"_s);
    // An empty path stands for no open file: openRow() goes back to -1 and both roles are cleared.
    model.setOpenFile(QString());
    QCOMPARE(model.openRow(), -1);
    QVERIFY(!model.index(0, 0).data(ProjectModel::OpenRole).toBool());
    QCOMPARE(model.index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), QString());
}

// Runs with a QCoreApplication, so no display is needed, while the event loop that the waiting
// macros turn is still there.
QTEST_GUILESS_MAIN(TestProjectModel)
#include "test_project_model.moc"
