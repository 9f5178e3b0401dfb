/*
 * Turns the program's arguments into a CheckCommandLine that the caller acts on; nothing is
 * printed and no file is touched here. The arguments are parsed first, then a request for help or
 * the version is answered, and only then are the option values and paths examined, the first
 * mistake ending the reading with Action::Fail. The help joins the option list that
 * QCommandLineParser writes with sections built here, one of them from the table of checks. The
 * prose of those sections is broken into lines by one helper, while the lines laid out in columns
 * are added as they stand.
 */
#include "check/AcceptedFindings.h"
#include "check/CheckCommand.h"
#include "check/CheckNames.h"
#include "check/SchemaFileCheck.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Counted without the line feed. A single word longer than this still goes out whole.
constexpr qsizetype HelpWidth = 79;

// text broken into lines of at most HelpWidth characters, each but the
// first indented by indent blanks, the first one by firstIndent.
QString wrapped(QStringView text, qsizetype firstIndent, qsizetype indent)
{
    // lineLength counts the characters since the last line feed, the indent included. lineEmpty
    // says that no word stands on the line yet, even when its indent does.
    QString result(firstIndent, u' ');
    qsizetype lineLength = firstIndent;
    bool lineEmpty = true;
    // Runs of blanks collapse to one here, so text with aligned columns must not pass through this
    // function.
    for (QStringView word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word: at length 70 a word of 8 still fits (79), one of 9
        // starts a new line (80). An empty line takes any word, or an overlong one would leave a
        // line with nothing but its indent before it.
        if (!lineEmpty && lineLength + 1 + word.size() > HelpWidth) {
            result += u'\n' + QString(indent, u' ');
            lineLength = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            result += u' ';
            ++lineLength;
        }
        result += word;
        lineLength += word.size();
        lineEmpty = false;
    }
    return result + u'\n';
}

QString paragraph(QStringView text)
{
    return wrapped(text, 0, 0);
}

// "(error)", "(warning)", or for a check whose findings each have their own
// severity "(error or warning)".
QString severityText(const CheckInfo &check)
{
    // No severity means that each finding brings its own; it must be tested before the value is
    // read below.
    if (!check.severity)
        return u"(error or warning)"_s;
    return u'(' + severityName(*check.severity) + u')';
}

QString checksHelp()
{
    // Sets the summary four columns further in than the check's name.
    constexpr qsizetype Indent = 6;
    QString text;
    for (const CheckInfo &check : allChecks()) {
        // The full stop goes on first, so there is a first character to raise even if the summary
        // were empty. toString() makes a copy, which leaves the table's own text as it was.
        QString summary = check.summary.toString() + u'.';
        summary[0] = summary[0].toUpper();
        text += u"  "_s + check.name.toString() + u' ' + severityText(check) + u'\n' +
                wrapped(summary, Indent, Indent);
    }
    return text;
}

QString extraHelp()
{
    QString text;
    // Each section starts with a line feed of its own: the text before it ends with one, so the
    // two make a blank line.
    text += u"\nOutput:\n"_s;
    text += paragraph(u"One line per problem, in the form that editors and build tools read:");
    text += u"  PATH:LINE:COLUMN: error|warning: [LANGUAGE] MESSAGE [CHECK]\n"_s;
    text += paragraph(
        u"LINE and COLUMN, both from 1, point into the .sch file itself: the line of the "
        u"character in the language's section (a body may run over several lines; a line "
        u"ends at each line feed) and its column in that line, one byte being one character. "
        u"A problem of the whole file names no language. With --json each problem is one "
        u"JSON object a line, with the keys path, language, field (\"body\" or \"title\"), "
        u"line, column, offset and length (in the body or title, from 0), severity, check "
        u"and message; language, field, offset and length are null for a problem of the "
        u"whole file. Files are checked side by side (see --jobs), and their problems "
        u"printed in the order of the files, as if they were checked one after the other. "
        u"At the end, the error stream has a summary: the files checked and the errors, "
        u"warnings and accepted findings.");
    text += u"\nChecks:\n"_s;
    text += checksHelp();
    // The 64 MiB in this text is DefaultLoadedBytesLimit written out by hand; change both
    // together.
    text +=
        u'\n' +
        paragraph(
            u"A file that cannot be read or does not load is reported with the reason (and the "
            u"section where loading stopped), and nothing else of it is checked; so is a folder "
            u"that cannot be read, and a *.sch link that leads nowhere or in a loop. Paths are "
            u"printed with each byte that is not UTF-8, and each byte of a control character, as "
            u"\\xHH. Files are loaded side by side only while their sizes together stay under "
            u"64 MiB. Each language's "
            u"dictionary is looked for in /usr/share/hunspell and /usr/share/myspell, or in the "
            u"folders that the environment variable SCRIVANT_DICTIONARY_PATH lists (separated by "
            u"colons); a missing one turns spelling off for its language, with a note on the "
            u"error stream that does not change the exit status. Spelling never suggests words.");
    text += u"\nAccepted findings:\n"_s;
    text += paragraph(u"A file named "_s + AcceptedFileName.toString() +
                      u" in a folder accepts findings in the schema files directly in that "
                      u"folder, one a line:"_s);
    // Added without wrapping, which would collapse the blanks that align the second column.
    text += u"  FILE:CHECK            CHECK in FILE, in every language\n"_s
            u"  FILE:CHECK:LANGUAGE   CHECK in FILE, in LANGUAGE only\n"_s
            u"  *:CHECK               CHECK in every file of the folder\n"_s;
    // The checks named last must stay those that CheckInfo::acceptable marks as not to be
    // silenced, since --ignore refuses by that flag.
    text += paragraph(
        u"FILE is a file name in that folder; LANGUAGE is English, French, German or Italian. "
        u"Blank lines and lines beginning with # are ignored. A line that names no check or "
        u"language is reported as accepted-file, and a line that accepted nothing, though its "
        u"check ran on every file it names, as stale-accepted, after the last file. --ignore "
        u"and accepted findings silence neither read-error, load-error, accepted-file nor "
        u"no-files.");
    text += u"\nProjects:\n"_s;
    text += paragraph(
        u"A file named .scrivant.ini in a folder makes it a project for every schema file below "
        u"it; the nearest one upward holds. In the INI format it may set [spelling] english, "
        u"french, german and italian (the dictionary of each language, such as en_GB) and words "
        u"(a folder of word lists en.txt, fr.txt, de.txt and it.txt, whose words are accepted), "
        u"[terms] file (a glossary of UTF-8 lines English<TAB>French<TAB>German<TAB>Italian, "
        u"for the term check) and [checks] ignore (check names, as --ignore takes them). What is "
        u"wrong in a project's files is reported once, as project-file, at its line.");
    text += u"\nExit status:\n"_s;
    text += u"  0  nothing was found (with --fail-on error: no error was)\n"_s
            u"  1  an error or a warning was reported (with --fail-on error: an error)\n"_s;
    // The first indent of 5 stands for the "  2  " already added, so that wrapping counts it in
    // the first line's width; sliced(5) then drops those blanks again. The 16 MiB repeats
    // AcceptedFileSizeLimit.
    text += u"  2  "_s + wrapped(u"a file or folder could not be read or loaded, a folder "
                                 u"holds no schema file, an "
                                 u"accepted-findings file has a line that accepts nothing or "
                                 u"cannot be read (it is read up to 16 MiB), the command line "
                                 u"cannot be used, or the output could not be written (said on "
                                 u"the error stream)",
                                 5, 5)
                             .sliced(5);
    return text;
}

} // namespace

// On Action::Fail the options read before the mistake stay in the result, so look at action before
// using them.
CheckCommandLine parseCheckCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Checks schema files (.sch) as The Scrivant loads them: the markers of each\n"
        u"body, each translation against English, and the spelling of each language."_s);
    // This also registers --help-all, which the returned option does not cover.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption json(u"json"_s, u"Print each problem as one JSON object a line."_s);
    const QCommandLineOption noSpelling(u"no-spelling"_s, u"Do not check spelling."_s);
    const QCommandLineOption ignore(
        u"ignore"_s,
        u"Do not report the check CHECK; give it again, or names separated by commas, for "
        u"more."_s,
        u"CHECK"_s);
    const QCommandLineOption jobs(
        {u"j"_s, u"jobs"_s},
        u"Check N files at once; by default as many as the machine has cores. 1 checks "
        u"them one after the other. The output is the same whatever N."_s,
        u"N"_s);
    const QCommandLineOption failOn(
        u"fail-on"_s,
        u"The least severity that fails the run (exit status 1): warning, the default, or "
        u"error, with which warnings alone exit 0."_s,
        u"SEVERITY"_s);
    parser.addOptions({json, noSpelling, ignore, jobs, failOn});
    parser.addPositionalArgument(u"PATH"_s,
                                 u"A schema file, or a folder searched (with its subfolders) "
                                 u"for *.sch files."_s,
                                 u"PATH..."_s);

    // The last part of the path: "/usr/bin/scrivant-check" gives "scrivant-check". The fallback
    // serves an empty argument list.
    const QString program = arguments.value(0, u"scrivant-check"_s).section(u'/', -1);
    CheckCommandLine result;
    const auto fail = [&](const QString &why) {
        result.action = CheckCommandLine::Action::Fail;
        result.text = program + u": "_s + why + u"\nTry '"_s + program + u" --help'.\n"_s;
        return result;
    };
    // parse() only reports a mistake, where process() would print it and end the program itself.
    // An unknown option or a missing value fails here, even beside --help.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Comes before the values are examined, so "--help --jobs 0" shows the help instead of
    // failing.
    if (parser.isSet(help) || parser.isSet(u"help-all"_s)) {
        result.action = CheckCommandLine::Action::ShowHelp;
        result.text = parser.helpText() + extraHelp();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CheckCommandLine::Action::ShowVersion;
        // Both come from QCoreApplication, so the program has to set them before this call.
        result.text = QCoreApplication::applicationName() + u' ' +
                      QCoreApplication::applicationVersion() + u'\n';
        return result;
    }

    CheckOptions &options = result.options;
    options.json = parser.isSet(json);
    options.spelling = !parser.isSet(noSpelling);
    // Every --ignore counts: "--ignore a,b --ignore c" gives three names. Empty parts, as after a
    // trailing comma, are skipped, and blanks around a name are dropped.
    for (const QString &value : parser.values(ignore)) {
        for (const QString &name : value.split(u',', Qt::SkipEmptyParts)) {
            const CheckInfo *check = findCheck(name.trimmed());
            if (!check)
                return fail(u"there is no check named \""_s + name.trimmed() + u'"');
            // Refused outright, so that nobody believes such a check to be silenced.
            if (!check->acceptable)
                return fail(u"the check \""_s + name.trimmed() + u"\" cannot be ignored"_s);
            options.ignored.append(name.trimmed());
        }
    }
    // Without the option jobs stays 0, one per core; a 0 written out is refused. Of several values
    // the last one holds.
    if (parser.isSet(jobs)) {
        bool number = false;
        const QString value = parser.value(jobs);
        // Text that is no whole number, or one too large for an int, leaves number false.
        options.jobs = value.toInt(&number);
        if (!number || options.jobs < 1)
            return fail(u"the number of jobs must be a whole number from 1 on, not \""_s + value +
                        u'"');
    }
    if (parser.isSet(failOn)) {
        const QString value = parser.value(failOn);
        // Compared exactly, so "Error" is refused.
        if (value == u"error"_s)
            options.failOn = FaultSeverity::Error;
        else if (value == u"warning"_s)
            options.failOn = FaultSeverity::Warning;
        else
            return fail(u"--fail-on takes error or warning, not \""_s + value + u'"');
    }
    options.paths = parser.positionalArguments();
    if (options.paths.isEmpty())
        return fail(u"give at least one schema file or folder"_s);
    // An empty argument can come from a quoted shell variable that is not set. QString() compares
    // equal to any empty string, so this finds it among other paths too.
    if (options.paths.contains(QString()))
        return fail(u"a PATH cannot be empty"_s);
    return result;
}
