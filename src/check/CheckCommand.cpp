#include "check/CheckCommand.h"

#include "check/AcceptedFindings.h"
#include "check/CheckNames.h"
#include "check/SchemaFileCheck.h"
#include "spelling/Spelling.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype HelpWidth = 79;
constexpr QStringView SchemaFilePattern = u"*.sch";

// text broken into lines of at most HelpWidth characters, each but the
// first indented by indent blanks, the first one by firstIndent.
QString wrapped(QStringView text, qsizetype firstIndent, qsizetype indent)
{
    QString result(firstIndent, u' ');
    qsizetype lineLength = firstIndent;
    bool lineEmpty = true;
    for (QStringView word : text.split(u' ', Qt::SkipEmptyParts)) {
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
    if (!check.severity)
        return u"(error or warning)"_s;
    return u'(' + severityName(*check.severity) + u')';
}

QString checksHelp()
{
    constexpr qsizetype Indent = 6;
    QString text;
    for (const CheckInfo &check : allChecks()) {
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
        u"printed in the order of the files, as if they were checked one after the other.");
    text += u"\nChecks:\n"_s;
    text += checksHelp();
    text +=
        u'\n' +
        paragraph(
            u"A file that cannot be read or does not load is reported with the reason (and the "
            u"section where loading stopped), and nothing else of it is checked. Each language's "
            u"dictionary is looked for in /usr/share/hunspell and /usr/share/myspell, or in the "
            u"folders that the environment variable SCRIVANT_DICTIONARY_PATH lists (separated by "
            u"colons); a missing one turns spelling off for its language, with a note on the "
            u"error stream that does not change the exit status. Spelling never suggests words.");
    text += u"\nAccepted findings:\n"_s;
    text += paragraph(u"A file named "_s + AcceptedFileName.toString() +
                      u" in a folder accepts findings in the schema files directly in that "
                      u"folder, one a line:"_s);
    text += u"  FILE:CHECK            CHECK in FILE, in every language\n"_s
            u"  FILE:CHECK:LANGUAGE   CHECK in FILE, in LANGUAGE only\n"_s
            u"  *:CHECK               CHECK in every file of the folder\n"_s;
    text += paragraph(
        u"FILE is a file name in that folder; LANGUAGE is English, French, German or Italian. "
        u"Blank lines and lines beginning with # are ignored. A line that names no check or "
        u"language is reported as accepted-file. --ignore and accepted findings silence "
        u"neither read-error, load-error nor accepted-file.");
    text += u"\nExit status:\n"_s;
    text += u"  0  nothing was found\n"_s
            u"  1  an error or a warning was reported\n"_s;
    text += u"  2  "_s + wrapped(u"a file could not be read or loaded, an accepted-findings "
                                 u"file has a line that accepts nothing, or the command line "
                                 u"cannot be used",
                                 5, 5)
                             .sliced(5);
    return text;
}

// The folder's accepted findings, with the problems of its lines.
struct FolderAcceptance
{
    AcceptedFindings findings;
    QList<Problem> problems;
};

FolderAcceptance readAcceptance(const QString &folder, const QString &shownFolder)
{
    FolderAcceptance result;
    const QString shownPath = QDir::cleanPath(shownFolder + u'/' + AcceptedFileName.toString());
    QFile file(QDir(folder).filePath(AcceptedFileName.toString()));
    if (!file.exists())
        return result;
    const auto problem = [&](qsizetype line, const QString &message) {
        Problem p;
        p.path = shownPath;
        p.position = {line, 1};
        p.check = FileChecks::AcceptedFile.toString();
        p.message = message;
        result.problems.append(p);
    };
    // A FIFO or a device would keep the run waiting.
    if (!QFileInfo(file).isFile()) {
        problem(1, u"Could not read "_s + shownPath + u": not a regular file."_s);
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problem(1, u"Could not read "_s + shownPath + u": "_s + file.errorString() + u'.');
        return result;
    }
    result.findings = parseAcceptedFindings(QString::fromUtf8(file.readAll()));
    for (const AcceptedLineFault &fault : result.findings.faults)
        problem(fault.line, fault.message);
    return result;
}

#ifdef Q_OS_UNIX
// A name as the file system gives it, decoded as QFile decodes it: plain
// ASCII, as most names are, stands for itself.
QString fileNameOf(const char *encoded)
{
    const QByteArrayView name(encoded);
    if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(name);
    return QFile::decodeName(encoded);
}

// Adds the schema files in the folder at path (encoded) and its subfolders,
// as their paths below the folder that the walk began in: prefix is the
// folder's own. These are the entries that QDirIterator gives for
// SchemaFilePattern and QDir::Files: not hidden, named *.sch in any letter
// case, and either a regular file or a link to anything that exists and is
// no folder; hidden folders and links to folders are not entered.
void addSchemaFilesBelow(const QByteArray &path, const QString &prefix, QStringList &found)
{
    DIR *folder = ::opendir(path.constData());
    if (!folder)
        return;
    const auto closeFolder = qScopeGuard([folder] { ::closedir(folder); });
    const QStringView suffix = SchemaFilePattern.sliced(1);
    while (const dirent *entry = ::readdir(folder)) {
        // Hidden, or the folder itself and its parent.
        if (entry->d_name[0] == '.')
            continue;
        // Only a folder, a link and an entry of unknown type need their path.
        const auto entryPath = [&] { return path + '/' + entry->d_name; };
        unsigned char type = entry->d_type;
        struct stat status
        {};
        if (type == DT_UNKNOWN) {
            if (::lstat(entryPath().constData(), &status) != 0)
                continue;
            type = S_ISDIR(status.st_mode)   ? DT_DIR
                   : S_ISREG(status.st_mode) ? DT_REG
                   : S_ISLNK(status.st_mode) ? DT_LNK
                                             : DT_UNKNOWN;
        }
        const QString name = fileNameOf(entry->d_name);
        if (type == DT_DIR) {
            addSchemaFilesBelow(entryPath(), prefix + name + u'/', found);
            continue;
        }
        if (!name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        // A link that leads nowhere, or to a folder, is left out.
        if (type == DT_LNK &&
            (::stat(entryPath().constData(), &status) != 0 || S_ISDIR(status.st_mode)))
            continue;
        // FIFOs, devices and sockets are left out; links to them are not.
        if (type == DT_REG || type == DT_LNK)
            found.append(prefix + name);
    }
}
#endif

// The schema files in folder and its subfolders, in no particular order,
// as their paths below it with prefix before each.
QStringList schemaFilesBelow(const QString &folder, const QString &prefix)
{
    QStringList found;
#ifdef Q_OS_UNIX
    addSchemaFilesBelow(QFile::encodeName(folder), prefix, found);
#else
    const QDir base(folder);
    QDirIterator it(folder, {SchemaFilePattern.toString()}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(prefix + base.relativeFilePath(it.next()));
#endif
    return found;
}

// Paths in the order of QString's operator<, which compares their UTF-16
// code units as numbers: compared here from the first skip characters on,
// which they share, and without a call per pair.
void sortPaths(QStringList &paths, qsizetype skip)
{
    const auto tail = [skip](const QString &path) {
        return std::u16string_view(QStringView(path).utf16() + skip,
                                   std::size_t(path.size() - skip));
    };
    std::sort(paths.begin(), paths.end(),
              [&](const QString &a, const QString &b) { return tail(a) < tail(b); });
}

} // namespace

CheckCommandLine parseCheckCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Checks schema files (.sch) as The Scrivant loads them: the markers of each\n"
        u"body, each translation against English, and the spelling of each language."_s);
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
    parser.addOptions({json, noSpelling, ignore, jobs});
    parser.addPositionalArgument(u"PATH"_s,
                                 u"A schema file, or a folder searched (with its subfolders) "
                                 u"for *.sch files."_s,
                                 u"PATH..."_s);

    const QString program = arguments.value(0, u"scrivant-check"_s).section(u'/', -1);
    CheckCommandLine result;
    const auto fail = [&](const QString &why) {
        result.action = CheckCommandLine::Action::Fail;
        result.text = program + u": "_s + why + u"\nTry '"_s + program + u" --help'.\n"_s;
        return result;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help) || parser.isSet(u"help-all"_s)) {
        result.action = CheckCommandLine::Action::ShowHelp;
        result.text = parser.helpText() + extraHelp();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CheckCommandLine::Action::ShowVersion;
        result.text = QCoreApplication::applicationName() + u' ' +
                      QCoreApplication::applicationVersion() + u'\n';
        return result;
    }

    CheckOptions &options = result.options;
    options.json = parser.isSet(json);
    options.spelling = !parser.isSet(noSpelling);
    for (const QString &value : parser.values(ignore)) {
        for (const QString &name : value.split(u',', Qt::SkipEmptyParts)) {
            const CheckInfo *check = findCheck(name.trimmed());
            if (!check)
                return fail(u"there is no check named \""_s + name.trimmed() + u'"');
            if (!check->acceptable)
                return fail(u"the check \""_s + name.trimmed() + u"\" cannot be ignored"_s);
            options.ignored.append(name.trimmed());
        }
    }
    if (parser.isSet(jobs)) {
        bool number = false;
        const QString value = parser.value(jobs);
        options.jobs = value.toInt(&number);
        if (!number || options.jobs < 1)
            return fail(u"the number of jobs must be a whole number from 1 on, not \""_s + value +
                        u'"');
    }
    options.paths = parser.positionalArguments();
    if (options.paths.isEmpty())
        return fail(u"give at least one schema file or folder"_s);
    return result;
}

QStringList schemaFilesOf(const QStringList &paths)
{
    QStringList files;
    QSet<QString> seen;
    // The files of a single folder are each found once.
    const bool single = paths.size() == 1;
    const auto add = [&](const QString &file, const QString &key) {
        if (single) {
            files.append(file);
        } else if (!seen.contains(key)) {
            seen.insert(key);
            files.append(file);
        }
    };
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir()) {
            const QString file = QDir::cleanPath(path);
            add(file, QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
            continue;
        }
        // The names below a folder are plain, with no "." or "..": joined to
        // a clean folder, they give clean paths.
        const QString folder = QDir::cleanPath(path);
        const QString shownFolder =
            folder == u"."_s ? QString() : (folder.endsWith(u'/') ? folder : folder + u'/');
        QStringList found = schemaFilesBelow(path, shownFolder);
        sortPaths(found, shownFolder.size());
        if (single) {
            files = std::move(found);
            continue;
        }
        const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        const QString absoluteFolder = absolute.endsWith(u'/') ? absolute : absolute + u'/';
        for (const QString &file : std::as_const(found))
            add(file, absoluteFolder + file.sliced(shownFolder.size()));
    }
    return files;
}

namespace {

// One file's reported problems, as the text that is printed for them, and
// the exit status they give.
struct FileReport
{
    QByteArray text;
    int status = CheckExit::Clean;
};

// Adds a problem's line to report: the text, or the JSON object.
void addProblem(const CheckOptions &options, const Problem &problem, QString &text, int &status)
{
    text += options.json ? problemJson(problem) : problemText(problem);
    text += u'\n';
    const CheckInfo *check = findCheck(problem.check);
    const bool fileFailure = check && !check->acceptable;
    status = std::max(status, fileFailure ? CheckExit::Failed : CheckExit::Found);
}

// Checks one file: every problem that is neither ignored nor accepted by
// the findings its folder accepts. It shares nothing but what it reads, so
// that files are checked side by side.
FileReport checkFile(const QString &file, const AcceptedFindings &accepted,
                     const CheckOptions &options, const SpellingDictionaries *spelling)
{
    const QStringView fileName = QStringView(file).sliced(file.lastIndexOf(u'/') + 1);
    QString text;
    FileReport report;
    for (const Problem &problem : checkSchemaFile(file, file, spelling)) {
        const CheckInfo *check = findCheck(problem.check);
        const bool acceptable = !check || check->acceptable;
        if (acceptable && (options.ignored.contains(problem.check) ||
                           accepted.accepts(fileName, problem.check, problem.language)))
            continue;
        addProblem(options, problem, text, report.status);
    }
    report.text = text.toUtf8();
    return report;
}

// The files to check, each with its folder; the problems of a folder's
// accepted-findings file are reported just before its first file's.
struct CheckPlan
{
    QStringList files;
    QList<qsizetype> folderOf; // index into folders, one per file
    QList<FolderAcceptance> folders;
    // The first file of each folder, in the order of folders.
    QList<qsizetype> firstFile;
};

CheckPlan planChecks(const CheckOptions &options)
{
    CheckPlan plan;
    plan.files = schemaFilesOf(options.paths);
    plan.folderOf.reserve(plan.files.size());
    QHash<QString, qsizetype> folderIndex;
    // Files of one folder come one after the other: a file whose path begins
    // with the same folder as the one before is in the same folder.
    QStringView lastPrefix;
    qsizetype lastFolder = -1;
    for (qsizetype i = 0; i < plan.files.size(); ++i) {
        const QString &file = plan.files.at(i);
        const QStringView prefix = QStringView(file).first(file.lastIndexOf(u'/') + 1);
        if (lastFolder < 0 || prefix != lastPrefix) {
            const QFileInfo info(file);
            const QString folder = QDir::cleanPath(info.absolutePath());
            auto found = folderIndex.constFind(folder);
            if (found == folderIndex.cend()) {
                found = folderIndex.insert(folder, plan.folders.size());
                plan.folders.append(readAcceptance(folder, info.path()));
                plan.firstFile.append(i);
            }
            lastPrefix = prefix;
            lastFolder = *found;
        }
        plan.folderOf.append(lastFolder);
    }
    return plan;
}

// The text of a folder's accepted-findings problems, and their status.
FileReport acceptanceReport(const CheckOptions &options, const FolderAcceptance &acceptance)
{
    QString text;
    FileReport report;
    for (const Problem &problem : acceptance.problems)
        addProblem(options, problem, text, report.status);
    report.text = text.toUtf8();
    return report;
}

// Files are handed to the threads a few at a time: few enough that the
// output flows in order, enough that the threads rarely meet.
constexpr qsizetype FilesPerTurn = 16;

// No more threads than there are turns: a few files are checked here alone.
int threadCount(const CheckOptions &options, qsizetype files)
{
    const int wanted = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    const qsizetype turns = (files + FilesPerTurn - 1) / FilesPerTurn;
    return int(std::clamp<qsizetype>(wanted, 1, std::max<qsizetype>(turns, 1)));
}

} // namespace

int runChecks(const CheckOptions &options, const std::function<void(QByteArrayView)> &write,
              const std::function<void(const QString &)> &note)
{
    // Each language's dictionary loads when a file first has a word in that
    // language; the object is shared, read-only, by every file's check.
    std::unique_ptr<const SpellingDictionaries> spelling;
    if (options.spelling && !options.ignored.contains(SpellingChecks::Spelling))
        spelling = std::make_unique<const SpellingDictionaries>();
    // What spelling could not check is told once every file is.
    const auto tellNotes = qScopeGuard([&] {
        if (!spelling || !note)
            return;
        for (const LanguageInfo &info : Languages) {
            const auto dictionary = spelling->loadedDictionary(info.language);
            if (dictionary && !dictionary->isAvailable())
                note(dictionary->note() + u" Spelling is not checked in "_s + info.name.toString() +
                     u'.');
        }
    });
    const CheckPlan plan = planChecks(options);
    const qsizetype count = plan.files.size();
    int status = CheckExit::Clean;
    qsizetype nextFolder = 0;
    const auto report = [&](qsizetype i, const FileReport &file) {
        while (nextFolder < plan.firstFile.size() && plan.firstFile.at(nextFolder) == i) {
            const FileReport acceptance = acceptanceReport(options, plan.folders.at(nextFolder));
            status = std::max(status, acceptance.status);
            if (!acceptance.text.isEmpty())
                write(acceptance.text);
            ++nextFolder;
        }
        status = std::max(status, file.status);
        if (!file.text.isEmpty())
            write(file.text);
    };
    const auto check = [&](qsizetype i) {
        return checkFile(plan.files.at(i), plan.folders.at(plan.folderOf.at(i)).findings, options,
                         spelling.get());
    };

    const int threads = threadCount(options, count);
    if (threads == 1) {
        for (qsizetype i = 0; i < count; ++i)
            report(i, check(i));
        return status;
    }

    // The threads check files in turns; this one prints each file's report
    // as soon as it and every file before it are checked.
    std::vector<FileReport> reports(static_cast<std::size_t>(count));
    std::vector<char> done(std::size_t(count), 0);
    std::mutex mutex;
    std::condition_variable checked;
    // The file that this thread waits for, or -1; a thread that checks it
    // wakes this one, and no other wakes it in vain.
    qsizetype awaited = -1;
    std::atomic<qsizetype> next = 0;
    const auto work = [&] {
        for (;;) {
            const qsizetype first = next.fetch_add(FilesPerTurn);
            if (first >= count)
                return;
            const qsizetype last = std::min(first + FilesPerTurn, count);
            for (qsizetype i = first; i < last; ++i)
                reports[std::size_t(i)] = check(i);
            bool wake = false;
            {
                const std::lock_guard lock(mutex);
                std::fill(done.begin() + first, done.begin() + last, char(1));
                wake = awaited >= first && awaited < last;
            }
            if (wake)
                checked.notify_one();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(threads));
    for (int t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            // The system gives no more threads: those that run check every
            // file, and without any this one checks them as they come.
            break;
        }
    }
    if (workers.empty()) {
        for (qsizetype i = 0; i < count; ++i)
            report(i, check(i));
        return status;
    }
    for (qsizetype i = 0; i < count;) {
        qsizetype ready = i;
        {
            std::unique_lock lock(mutex);
            if (done[std::size_t(i)] == 0) {
                awaited = i;
                checked.wait(lock, [&] { return done[std::size_t(i)] != 0; });
                awaited = -1;
            }
            while (ready < count && done[std::size_t(ready)] != 0)
                ++ready;
        }
        for (; i < ready; ++i) {
            report(i, reports[std::size_t(i)]);
            reports[std::size_t(i)] = {};
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    return status;
}
