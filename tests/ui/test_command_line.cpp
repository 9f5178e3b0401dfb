// The program's command line as the program reads it: a schema file, help,
// version and the arguments it refuses.

#include "ui/CommandLine.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// Gives argument lists to parseCommandLine and checks the action, file, folder and text that come
// back. The rows in arguments_data hold what follows the program's name, and arguments() puts a
// program path in front, as a real argument list has. initTestCase sets the application's name and
// version first, because the version row expects both in the printed text. The folder has no
// column: the test works it out from the others.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void arguments_data();
    void arguments();
};

void TestCommandLine::initTestCase()
{
    QCoreApplication::setApplicationName(u"The Scrivant"_s);
    QCoreApplication::setApplicationVersion(u"1.2.3"_s);
}

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text"); // a part of what is printed

    using Action = CommandLine::Action;
    // The last column is a part of the printed text, so an empty one matches whatever is printed;
    // arguments() checks separately that a run prints nothing.
    QTest::newRow("nothing") << QStringList() << Action::Run << QString() << QString();
    QTest::newRow("a schema") << QStringList{u"intro.sch"_s} << Action::Run << u"intro.sch"_s
                              << QString();
    QTest::newRow("a schema in a folder") << QStringList{u"/schemas/intro.sch"_s} << Action::Run
                                          << u"/schemas/intro.sch"_s << QString();
    // The "--" ends the options, so a name that starts with a dash is still taken as a file.
    QTest::newRow("after --") << QStringList{u"--"_s, u"-odd.sch"_s} << Action::Run << u"-odd.sch"_s
                              << QString();
    QTest::newRow("--help") << QStringList{u"--help"_s} << Action::ShowHelp << QString()
                            << u"[FILE.sch]"_s;
    QTest::newRow("-h") << QStringList{u"-h"_s} << Action::ShowHelp << QString() << u"--version"_s;
    QTest::newRow("--version") << QStringList{u"--version"_s} << Action::ShowVersion << QString()
                               << u"The Scrivant 1.2.3\n"_s;
    QTest::newRow("two files") << QStringList{u"a.sch"_s, u"b.sch"_s} << Action::Fail << QString()
                               << u"at most one schema file"_s;
    QTest::newRow("no schema") << QStringList{u"notes.txt"_s} << Action::Fail << QString()
                               << u"\"notes.txt\" is not a schema file"_s;
    // The extension is compared with its case: INTRO.SCH is refused where intro.sch is taken.
    QTest::newRow("another case") << QStringList{u"INTRO.SCH"_s} << Action::Fail << QString()
                                  << u"must end in .sch"_s;
    // The file column stays empty here, and that, with one argument and Action::Run, makes
    // arguments() expect the argument back as the folder.
    QTest::newRow("a folder") << QStringList{QStringLiteral(SCRIVANT_TEST_DATA) + u"/check"_s}
                              << Action::Run << QString() << QString();
    QTest::newRow("a file and a folder")
        << QStringList{u"a.sch"_s, QStringLiteral(SCRIVANT_TEST_DATA)} << Action::Fail << QString()
        << u"at most one"_s;
    QTest::newRow("an unknown option")
        << QStringList{u"--bogus"_s} << Action::Fail << QString() << u"Unknown option 'bogus'"_s;
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);
    QFETCH(QString, text);

    const CommandLine read = parseCommandLine(QStringList{u"/usr/bin/scrivant"_s} + arguments);
    QCOMPARE(read.action, action);
    QCOMPARE(read.file, file);
    // A folder opens the project view on it.
    QCOMPARE(read.folder,
             file.isEmpty() && arguments.size() == 1 && action == CommandLine::Action::Run
                 ? arguments.first()
                 : QString());
    QVERIFY2(read.text.contains(text), qPrintable(read.text));
    // A refusal opens with the program's name in small letters, not with the application name set
    // in initTestCase.
    if (action == CommandLine::Action::Fail)
        QVERIFY2(read.text.startsWith(u"scrivant: "_s), qPrintable(read.text));
    if (action == CommandLine::Action::Run)
        QCOMPARE(read.text, QString());
}

// No widget is made here, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
