/*
 * Turns the argument list into a CommandLine value and, separately, gives a window its starting
 * content. Parsing prints nothing and never ends the program: errors, help and version come back
 * as an action with its text. The checks run in a fixed order, parse errors first, then help,
 * version and the positional argument, and the first that applies decides.
 */
#include "ui/CommandLine.h"

#include "ui/frmMain.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Writes and reads schema files: one game text entry in English, French, German and "
        u"Italian."_s);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // These entries only shape the help text; the parser sets no limit on positional arguments, so
    // they are counted below.
    parser.addPositionalArgument(
        u"FILE.sch"_s,
        u"The schema file to open; one that does not exist yet begins a new schema."_s,
        u"[FILE.sch]"_s);
    parser.addPositionalArgument(
        u"DIR"_s, u"A folder: every schema under it is listed in a window beside this one."_s,
        u"| DIR"_s);

    const QString program = arguments.value(0, u"scrivant"_s).section(u'/', -1);
    CommandLine result;
    const auto fail = [&](const QString &why) {
        result.action = CommandLine::Action::Fail;
        result.text = program + u": "_s + why + u"\nTry '"_s + program + u" --help'.\n"_s;
        return result;
    };
    // Unlike process(), parse() returns false on an unknown option instead of exiting.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help) || parser.isSet(u"help-all"_s)) {
        result.action = CommandLine::Action::ShowHelp;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
        result.text = QCoreApplication::applicationName() + u' ' +
                      QCoreApplication::applicationVersion() + u'\n';
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(u"give at most one schema file"_s);
    // Tested before the suffix, so a folder named old.sch still counts as a folder.
    if (!files.isEmpty() && QFileInfo(files.first()).isDir()) {
        result.folder = files.first();
    } else if (!files.isEmpty()) {
        // Saving and loading add ".sch" to the name: a file named otherwise
        // would be one the window cannot load.
        if (!files.first().endsWith(u".sch"_s))
            return fail(u"\""_s + files.first() +
                        u"\" is not a schema file: its name must end in .sch"_s);
        result.file = files.first();
    }
    return result;
}

void startWindow(frmMain &window, const QString &file)
{
    // offerRecovery() stands first so that it runs even when file is empty.
    if (!window.offerRecovery() && !file.isEmpty())
        window.openSchemaFile(file);
}
