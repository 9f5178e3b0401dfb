/*
 * Turns a command line into one export or import and its exit status. runExchangeCommand() answers
 * help and version first, then has parse() read what follows the command, knowing just that
 * command's options, and fills an options struct for exportSchemas() or importExchange(). A
 * command line that cannot be used leaves through fail() before a file is opened. Text reaches the
 * outside through the out and errors callbacks, so the caller decides where both streams go.
 */
#include "exchange/ExchangeCommand.h"

#include "schema/AtomicWrite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// The second line's seven blanks are as wide as "Usage: ", which puts both commands in one column.
QString usage(const QString &program)
{
    return u"Usage: "_s + program +
           u" export --language fr|de|it [--format xliff|xliff2|po] [--root DIR]\n"
           u"           [--output FILE] PATH...\n"
           u"       "_s +
           program +
           u" import [--dry-run] [--include-fuzzy] [--root DIR] FILE...\n"
           u"\n"
           u"export writes one exchange file for translation tools holding the title and\n"
           u"the body of every schema that the PATHs name (schema files, or folders searched\n"
           u"with their subfolders) for one target language: XLIFF 1.2 (the default), XLIFF\n"
           u"2.0 or gettext PO, to standard output or FILE. Units are named by the schema's\n"
           u"path below the root (the current folder unless --root says otherwise) and the\n"
           u"field; markers are inline codes in XLIFF and text in PO.\n"
           u"\n"
           u"import reads XLIFF 1.2, XLIFF 2.0 or PO files and writes each translated unit\n"
           u"into its schema below the root: only that language's title and body change.\n"
           u"A unit is refused, and its schema not written, when its markers differ from\n"
           u"the English (marker-sequence), a code was changed, dropped, doubled or moved\n"
           u"(inline-codes), a schema file cannot store its text (unstorable), its English\n"
           u"is not the schema's now (source-changed), or no such schema or field exists\n"
           u"(unknown-unit).\n"
           u"  --dry-run        print what would change, write nothing\n"
           u"  --include-fuzzy  also take fuzzy and needs-review units\n"
           u"\n"
           u"Exit status: 0 all done, 1 a unit was refused or not exported, 2 a file could\n"
           u"not be read or the command line cannot be used.\n"_s;
}

struct Parsed
{
    QStringList positional;
    // Keyed by the option's name without dashes. An option given twice keeps its last value, as
    // insert() replaces.
    QHash<QString, QString> values;
    QStringList flags;
    // When set, the other fields hold just what was read before the error.
    std::optional<QString> error;
};

// Options and paths may stand in any order: "export --language=fr a --root X" gives the values
// language "fr" and root "X", and the positional "a".
Parsed parse(const QStringList &arguments, const QStringList &valueOptions,
             const QStringList &flagOptions)
{
    Parsed parsed;
    bool optionsEnd = false;
    // The first two arguments are the program and the command.
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        // An argument with a single dash, such as "-x", counts as positional too, as does
        // everything after a bare "--".
        if (optionsEnd || !argument.startsWith(u"--")) {
            parsed.positional.append(argument);
            continue;
        }
        if (argument == u"--") {
            optionsEnd = true;
            continue;
        }
        QString value;
        const qsizetype equals = argument.indexOf(u'=');
        bool inlineValue = false;
        // Split at the first equals sign, so "--root=a=b" gives the value "a=b". "--root=" gives
        // an empty value and does not take the next argument, which is why inlineValue is kept
        // apart from value.
        if (equals > 0) {
            value = argument.sliced(equals + 1);
            argument.truncate(equals);
            inlineValue = true;
        }
        const QString name = argument.sliced(2);
        if (valueOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= arguments.size()) {
                    parsed.error = u"Missing value after \""_s + argument + u"\"."_s;
                    return parsed;
                }
                // Taken as the value even when it starts with dashes; the increment keeps the loop
                // from reading it again.
                value = arguments[++i];
            }
            parsed.values.insert(name, value);
        } else if (flagOptions.contains(name) && !inlineValue) {
            parsed.flags.append(name);
        } else {
            // A flag written with a value ends here as well: "--dry-run=yes" is reported as the
            // unknown option "--dry-run".
            parsed.error = u"Unknown option \""_s + argument + u"\"."_s;
            return parsed;
        }
    }
    return parsed;
}

// Gives back the exit status, so that a caller can report and leave in one return statement.
int fail(const std::function<void(const QString &)> &errors, const QString &program,
         const QString &message)
{
    errors(program + u": "_s + message);
    errors(u"Try \""_s + program + u" --help\"."_s);
    return ExchangeExit::Failed;
}

} // namespace

int runExchangeCommand(const QStringList &arguments, const std::function<void(QByteArrayView)> &out,
                       const std::function<void(const QString &)> &errors)
{
    // The name is cut from the path the program was started by: "/opt/bin/tool" is shown as
    // "tool".
    const QString program =
        arguments.isEmpty() ? u"scrivant-exchange"_s : QFileInfo(arguments.first()).fileName();
    const QString command = arguments.size() > 1 ? arguments[1] : QString();
    if (command == u"--help" || command == u"-h" || command == u"help") {
        out(usage(program).toUtf8());
        return ExchangeExit::Done;
    }
    if (command == u"--version") {
        out((program + u' ' + QCoreApplication::applicationVersion() + u'\n').toUtf8());
        return ExchangeExit::Done;
    }
    const auto printError = [&](const QString &line) { errors(program + u": "_s + line); };
    if (command == u"export") {
        // No flags are passed, so the import flags are unknown options here.
        const Parsed parsed =
            parse(arguments, {u"language"_s, u"format"_s, u"root"_s, u"output"_s}, {});
        if (parsed.error)
            return fail(errors, program, *parsed.error);
        ExportOptions options;
        const QString code = parsed.values.value(u"language"_s);
        // A missing option gives an empty code and the same message as a wrong one. The last
        // comparison accepts the code just as languageCode() spells it, whatever else
        // languageOfCode() may match. English is refused because it is the source.
        const std::optional<Language> language = languageOfCode(code);
        if (code.isEmpty() || !language || *language == Language::English ||
            code != languageCode(*language))
            return fail(errors, program, u"--language must be fr, de or it."_s);
        options.language = *language;
        // The default stands in for an absent option only: an empty "--format=" is refused below.
        const QString format = parsed.values.value(u"format"_s, u"xliff"_s);
        if (format == u"xliff")
            options.format = ExchangeFormat::Xliff12;
        else if (format == u"xliff2")
            options.format = ExchangeFormat::Xliff20;
        else if (format == u"po")
            options.format = ExchangeFormat::Po;
        else
            return fail(errors, program, u"--format must be xliff, xliff2 or po."_s);
        options.root = parsed.values.value(u"root"_s, u"."_s);
        // Absent and empty are the same here, and both choose standard output.
        options.output = parsed.values.value(u"output"_s);
        options.paths = parsed.positional;
        if (options.paths.isEmpty())
            return fail(errors, program, u"export needs a PATH."_s);
        ExportResult result;
        if (options.output.isEmpty()) {
            result = exportSchemas(options, out);
            for (const QString &message : result.messages)
                errors(message);
            return result.status;
        }
        // The file is written while the schemas are read, and replaced once
        // it is whole.
        QSaveFile file(options.output);
        // result is filled inside the callback, so it is read only after writeAtomically()
        // returns. Its status does not reach the writer: an export that refused some units still
        // writes its file.
        const auto failure = writeAtomically(file, [&](const AtomicWriteSink &sink) {
            result = exportSchemas(options, [&sink](QByteArrayView piece) { sink(piece); });
        });
        for (const QString &message : result.messages)
            errors(message);
        // A failed write outranks the export's own status, and comes after the messages about the
        // schemas.
        if (failure) {
            printError(u"could not write "_s + options.output + u": "_s + *failure);
            return ExchangeExit::Failed;
        }
        return result.status;
    }
    if (command == u"import") {
        const Parsed parsed = parse(arguments, {u"root"_s}, {u"dry-run"_s, u"include-fuzzy"_s});
        if (parsed.error)
            return fail(errors, program, *parsed.error);
        ImportOptions options;
        options.dryRun = parsed.flags.contains(u"dry-run"_s);
        options.includeFuzzy = parsed.flags.contains(u"include-fuzzy"_s);
        options.root = parsed.values.value(u"root"_s, u"."_s);
        options.files = parsed.positional;
        if (options.files.isEmpty())
            return fail(errors, program, u"import needs a FILE."_s);
        ImportSummary summary;
        // The time is read once, so all sections changed in one run carry the same stamp.
        const int status = importExchange(
            options, QDateTime::currentDateTime(),
            [&](const QString &line) { out((line + u'\n').toUtf8()); }, errors, &summary);
        // The summary goes to the error stream, which leaves standard output to the lines of
        // importExchange().
        printError(importSummaryText(summary, options.dryRun));
        return status;
    }
    if (command.isEmpty())
        return fail(errors, program, u"Missing command: export or import."_s);
    return fail(errors, program, u"Unknown command \""_s + command + u"\"."_s);
}
