#include "check/CheckCommand.h"

#include "check/AcceptedFindings.h"
#include "check/CheckNames.h"
#include "check/CheckRun.h"
#include "check/CheckWalk.h"
#include "check/CrossEntryChecks.h"
#include "check/SchemaFileCheck.h"
#include "schema/SchemaLoader.h"
#include "spelling/Spelling.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The folder's accepted findings, with the problems of its lines.
struct FolderAcceptance
{
    AcceptedFindings findings;
    QList<Problem> problems;
    QString folder; // as the system names it
    QString shown;  // the accepted-findings file, as it is shown
    // What the folder's files are checked with besides the options; null
    // for nothing.
    std::shared_ptr<const FolderSettings> settings;
};

FolderAcceptance readAcceptance(const QString &folder, const QString &shownFolder)
{
    FolderAcceptance result;
    const QString shown =
        shownPath(QDir::cleanPath(shownFolder + u'/' + AcceptedFileName.toString()));
    result.folder = folder;
    result.shown = shown;
    const auto problem = [&](qsizetype line, const QString &message) {
        Problem p;
        p.path = shown;
        p.position = {line, 1};
        p.check = FileChecks::AcceptedFile.toString();
        p.message = message;
        result.problems.append(p);
    };
    // Only a regular file, and never so much of one that it takes the run's
    // memory: a FIFO or a device would keep the run waiting.
    QByteArray bytes;
    bool missing = false;
    if (const auto reason = readFileOfAnyPath(folder + u'/' + AcceptedFileName.toString(),
                                              AcceptedFileSizeLimit, &bytes, {}, &missing)) {
        problem(1, u"Could not read "_s + shown + u": "_s + *reason + u'.');
        return result;
    }
    if (missing)
        return result;
    result.findings = parseAcceptedFindings(QString::fromUtf8(bytes));
    for (const AcceptedLineFault &fault : result.findings.faults)
        problem(fault.line, fault.message);
    return result;
}

// A line of a file's report: where its problem stands, and where its text
// begins in the report.
struct ReportedLine
{
    FilePosition position;
    qsizetype at = 0;
};

// One file's reported problems, as the text that is printed for them, and
// the exit status and counts they give; for a file that loads, what the
// checks across entries keep of it.
struct FileReport
{
    QByteArray text;
    int status = CheckExit::Clean;
    CheckSummary counts;
    QList<ReportedLine> lines;
    QString shown;
    std::optional<CrossEntryKeys> keys;
    std::array<FilePosition, 2 * LanguageCount> starts;
    QList<qsizetype> acceptedBy; // the accepted-findings lines that accepted a finding
    bool loaded = false;
};

int statusOf(const CheckOptions &options, const Problem &problem)
{
    const CheckInfo *check = findCheck(problem.check);
    if (check && !check->acceptable)
        return CheckExit::Failed;
    if (problem.severity == FaultSeverity::Warning && options.failOn == FaultSeverity::Error)
        return CheckExit::Clean;
    return CheckExit::Found;
}

QByteArray problemLine(const CheckOptions &options, const Problem &problem)
{
    QString text = options.json ? problemJson(problem) : problemText(problem);
    text += u'\n';
    return text.toUtf8();
}

// Adds a problem's line to report: the text, or the JSON object.
void addProblem(const CheckOptions &options, const Problem &problem, FileReport &report)
{
    report.lines.append({problem.position, report.text.size()});
    report.text += problemLine(options, problem);
    report.status = std::max(report.status, statusOf(options, problem));
    ++(problem.severity == FaultSeverity::Warning ? report.counts.warnings : report.counts.errors);
}

Problem readError(const QString &shown, const QString &reason)
{
    Problem problem;
    problem.path = shown;
    problem.check = FileChecks::ReadError.toString();
    problem.message = u"Could not read "_s + shown + u": "_s + reason + u'.';
    return problem;
}

// The problems of one file, read with no more than limit allows loaded at
// once, and its entry when it loads.
QList<Problem> fileProblems(const QString &file, const QString &shown,
                            const SpellingDictionaries *spelling, const Glossary *glossary,
                            LoadedBytesLimit &limit, std::optional<CheckedEntry> *entry)
{
    qint64 held = 0;
    const auto release = qScopeGuard([&] {
        if (held > 0)
            limit.release(held);
    });
    QByteArray bytes;
    const auto sized = [&](qint64 size) {
        // An empty file still takes a little; the count never stays at 0
        // while a file is loaded.
        held = std::max<qint64>(size, 1);
        limit.acquire(held);
    };
    if (const auto reason = readFileOfAnyPath(file, SchemaFileSizeLimit, &bytes, sized))
        return {readError(shown, *reason)};
    return checkSchemaBytes(bytes, shown, spelling, glossary, entry);
}

QStringView fileNameOf(const QString &path)
{
    return QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
}

// Whether problem is reported: neither ignored nor accepted. An accepted one
// is counted, with the lines that accept it.
bool reported(const Problem &problem, QStringView fileName, const AcceptedFindings &accepted,
              const FolderSettings *settings, const CheckOptions &options, FileReport &report)
{
    const CheckInfo *check = findCheck(problem.check);
    if (check && !check->acceptable)
        return true;
    if (options.ignored.contains(problem.check) ||
        (settings && settings->ignored.contains(problem.check)))
        return false;
    if (accepted.accepts(fileName, problem.check, problem.language, &report.acceptedBy)) {
        ++report.counts.accepted;
        return false;
    }
    return true;
}

bool crossChecked(const CheckOptions &options, const FolderSettings *settings)
{
    return !options.ignored.contains(EntryChecks::InconsistentTranslation) &&
           !(settings && settings->ignored.contains(EntryChecks::InconsistentTranslation));
}

// Checks one file: every problem that is neither ignored nor accepted by
// the findings its folder accepts. It shares nothing but what it reads, so
// that files are checked side by side.
FileReport checkFile(const SchemaWalkEntry &entry, const AcceptedFindings &accepted,
                     const FolderSettings *settings, const CheckOptions &options,
                     const SpellingDictionaries *spelling, LoadedBytesLimit &limit)
{
    const QString &file = entry.path;
    FileReport report;
    report.shown = shownPath(file);
    report.counts.files = entry.failure ? 0 : 1;
    if (entry.failure) {
        addProblem(options, readError(report.shown, *entry.failure), report);
        return report;
    }
    const QStringView fileName = fileNameOf(file);
    // A check the folder switches off is not run at all.
    if (settings && spelling && settings->spelling)
        spelling = settings->spelling.get();
    if (settings && settings->ignored.contains(SpellingChecks::Spelling))
        spelling = nullptr;
    const Glossary *glossary = settings ? settings->glossary.get() : nullptr;
    if (options.ignored.contains(CrossChecks::Term) ||
        (settings && settings->ignored.contains(CrossChecks::Term)))
        glossary = nullptr;
    std::optional<CheckedEntry> checked;
    for (const Problem &problem :
         fileProblems(file, report.shown, spelling, glossary, limit, &checked)) {
        // A file that could not be read was not checked.
        if (problem.check == FileChecks::ReadError)
            report.counts.files = 0;
        if (reported(problem, fileName, accepted, settings, options, report))
            addProblem(options, problem, report);
    }
    if (checked) {
        report.loaded = true;
        report.starts = checked->starts;
        if (crossChecked(options, settings))
            report.keys = crossEntryKeys(checked->document);
    }
    return report;
}

// Adds the findings of the checks across entries to a file's report, each in
// its place among the file's other problems.
void addCrossFindings(const QList<Finding> &findings, const AcceptedFindings &accepted,
                      const FolderSettings *settings, const QString &path,
                      const CheckOptions &options, FileReport &report)
{
    QList<Problem> problems;
    for (const Finding &finding : findings) {
        const qsizetype at =
            2 * indexOf(finding.language) + (finding.field == FindingField::Title ? 1 : 0);
        Problem problem{
            report.shown,   finding.language, finding.field,    report.starts[std::size_t(at)],
            finding.offset, finding.length,   finding.severity, finding.check,
            finding.message};
        if (reported(problem, fileNameOf(path), accepted, settings, options, report))
            problems.append(std::move(problem));
    }
    if (problems.isEmpty())
        return;
    const auto before = [](const FilePosition &a, const FilePosition &b) {
        return std::pair(a.line, a.column) < std::pair(b.line, b.column);
    };
    std::stable_sort(problems.begin(), problems.end(), [&](const Problem &a, const Problem &b) {
        return before(a.position, b.position);
    });
    const FileReport old = std::exchange(report, {});
    report.status = old.status;
    report.counts = old.counts;
    report.shown = old.shown;
    report.acceptedBy = old.acceptedBy;
    report.loaded = old.loaded;
    qsizetype next = 0;
    for (qsizetype i = 0; i < old.lines.size(); ++i) {
        const ReportedLine &line = old.lines.at(i);
        while (next < problems.size() && before(problems.at(next).position, line.position))
            addProblem(options, problems.at(next++), report);
        const qsizetype end = i + 1 < old.lines.size() ? old.lines.at(i + 1).at : old.text.size();
        report.lines.append({line.position, report.text.size()});
        report.text += QByteArrayView(old.text).sliced(line.at, end - line.at);
    }
    while (next < problems.size())
        addProblem(options, problems.at(next++), report);
}

// The files to check, each with its folder; the problems of a folder's
// accepted-findings file are reported just before its first file's.
struct CheckPlan
{
    QList<SchemaWalkEntry> files;
    QList<EmptyWalkFolder> emptyFolders;
    QList<qsizetype> folderOf; // index into folders, one per file; -1 for none
    QList<FolderAcceptance> folders;
    // The first file of each folder, in the order of folders.
    QList<qsizetype> firstFile;
};

CheckPlan planChecks(const CheckOptions &options)
{
    CheckPlan plan;
    plan.files = walkSchemaFiles(options.paths, &plan.emptyFolders);
    plan.folderOf.reserve(plan.files.size());
    QHash<QString, qsizetype> folderIndex;
    // Files of one folder come one after the other: a file whose path begins
    // with the same folder as the one before is in the same folder.
    QStringView lastPrefix;
    qsizetype lastFolder = -1;
    for (qsizetype i = 0; i < plan.files.size(); ++i) {
        const SchemaWalkEntry &entry = plan.files.at(i);
        if (entry.failure) {
            plan.folderOf.append(-1);
            continue;
        }
        const QString &file = entry.path;
        const QStringView prefix = QStringView(file).first(file.lastIndexOf(u'/') + 1);
        if (lastFolder < 0 || prefix != lastPrefix) {
            const QFileInfo info(file);
            const QString folder = QDir::cleanPath(info.absolutePath());
            auto found = folderIndex.constFind(folder);
            if (found == folderIndex.cend()) {
                found = folderIndex.insert(folder, plan.folders.size());
                plan.folders.append(readAcceptance(folder, info.path()));
                if (options.settingsOf)
                    plan.folders.last().settings = options.settingsOf(folder);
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
    FileReport report;
    for (const Problem &problem : acceptance.problems)
        addProblem(options, problem, report);
    return report;
}

FileReport noFilesReport(const CheckOptions &options, const EmptyWalkFolder &folder)
{
    FileReport report;
    Problem problem;
    problem.path = shownPath(folder.path);
    problem.check = RunChecks::NoFiles.toString();
    problem.message = u"No schema files in "_s + problem.path + u'.';
    addProblem(options, problem, report);
    return report;
}

// What a run found out of a folder's accepted-findings lines: which accepted
// a finding, and which of its files loaded, so that their checks ran.
struct FolderRun
{
    QList<bool> used;
    QSet<QString> loaded; // file names
};

// The schema files directly in folder, by name.
QStringList schemaFileNames(const QString &folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::System)) {
        if (name.endsWith(u".sch"_s, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

// The text of the problems of a folder's settings, and their status: that
// of errors and warnings, whatever their check.
FileReport settingsReport(const CheckOptions &options, const FolderSettings &settings)
{
    FileReport report;
    for (const Problem &problem : settings.problems) {
        const int status = report.status;
        addProblem(options, problem, report);
        const bool fails =
            problem.severity == FaultSeverity::Error || options.failOn == FaultSeverity::Warning;
        report.status = std::max(status, fails ? CheckExit::Found : CheckExit::Clean);
    }
    return report;
}

int threadCount(const CheckOptions &options, qsizetype files)
{
    const int wanted = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    return int(std::clamp<qsizetype>(wanted, 1, std::max<qsizetype>(files, 1)));
}

} // namespace

QString summaryText(const CheckSummary &summary)
{
    const auto counted = [](qsizetype count, QStringView one, QStringView many) {
        return QString::number(count) + u' ' + (count == 1 ? one : many).toString();
    };
    return counted(summary.files, u"file", u"files") + u" checked: "_s +
           counted(summary.errors, u"error", u"errors") + u", "_s +
           counted(summary.warnings, u"warning", u"warnings") + u", "_s +
           QString::number(summary.accepted) + u" accepted."_s;
}

qint64 loadedBytesLimit()
{
    // For tests of the limit: a lower one, in bytes.
    bool number = false;
    const qint64 set = qEnvironmentVariable("SCRIVANT_CHECK_LOADED_BYTES").toLongLong(&number);
    return number && set > 0 ? set : DefaultLoadedBytesLimit;
}

int runChecks(const CheckOptions &options, const std::function<bool(QByteArrayView)> &write,
              const std::function<void(const QString &)> &note, LoadedBytesLimit *limit,
              CheckSummary *summary)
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
    LoadedBytesLimit ownLimit(loadedBytesLimit());
    LoadedBytesLimit &loaded = limit ? *limit : ownLimit;
    const CheckPlan plan = planChecks(options);
    // What the folders' own dictionaries could not check is told as the
    // run's is, each note once.
    const auto tellFolderNotes = qScopeGuard([&] {
        if (!spelling || !note)
            return;
        QSet<const SpellingDictionaries *> told{spelling.get()};
        QSet<QString> notes;
        for (const FolderAcceptance &folder : plan.folders) {
            if (!folder.settings || !folder.settings->spelling ||
                told.contains(folder.settings->spelling.get()))
                continue;
            told.insert(folder.settings->spelling.get());
            for (const LanguageInfo &info : Languages) {
                const auto dictionary = folder.settings->spelling->loadedDictionary(info.language);
                if (!dictionary || dictionary->isAvailable())
                    continue;
                const QString text = dictionary->note() + u" Spelling is not checked in "_s +
                                     info.name.toString() + u'.';
                if (!notes.contains(text)) {
                    notes.insert(text);
                    note(text);
                }
            }
        }
    });
    const qsizetype count = plan.files.size();
    int status = CheckExit::Clean;
    CheckSummary counts;
    // Once a write fails, nothing more is written or checked.
    std::atomic<bool> writing = true;
    const auto put = [&](const FileReport &report) {
        status = std::max(status, report.status);
        counts.files += report.counts.files;
        counts.errors += report.counts.errors;
        counts.warnings += report.counts.warnings;
        counts.accepted += report.counts.accepted;
        if (writing && !report.text.isEmpty() && !write(report.text))
            writing = false;
    };
    std::vector<FolderRun> folderRuns(static_cast<std::size_t>(plan.folders.size()));
    for (qsizetype f = 0; f < plan.folders.size(); ++f)
        folderRuns[std::size_t(f)].used.resize(plan.folders.at(f).findings.accepted.size());
    CrossEntryIndex crossEntries;
    qsizetype nextFolder = 0;
    qsizetype nextEmpty = 0;
    const auto reportEmptyFolders = [&](qsizetype before) {
        while (nextEmpty < plan.emptyFolders.size() &&
               plan.emptyFolders.at(nextEmpty).before <= before)
            put(noFilesReport(options, plan.emptyFolders.at(nextEmpty++)));
    };
    static const AcceptedFindings none;
    // The settings whose own problems are reported: each once, however many
    // folders they are given for.
    QSet<const FolderSettings *> reportedSettings;
    std::vector<FileReport> reports(static_cast<std::size_t>(count));
    const auto report = [&](qsizetype i) {
        reportEmptyFolders(i);
        while (nextFolder < plan.firstFile.size() && plan.firstFile.at(nextFolder) == i) {
            if (const FolderSettings *settings = plan.folders.at(nextFolder).settings.get();
                settings && !reportedSettings.contains(settings)) {
                reportedSettings.insert(settings);
                put(settingsReport(options, *settings));
            }
            put(acceptanceReport(options, plan.folders.at(nextFolder)));
            ++nextFolder;
        }
        FileReport &file = reports[std::size_t(i)];
        const qsizetype folder = plan.folderOf.at(i);
        const AcceptedFindings &accepted = folder < 0 ? none : plan.folders.at(folder).findings;
        if (file.keys) {
            addCrossFindings(crossEntries.add(file.shown, *file.keys), accepted,
                             folder < 0 ? nullptr : plan.folders.at(folder).settings.get(),
                             plan.files.at(i).path, options, file);
        }
        if (folder >= 0) {
            FolderRun &run = folderRuns[std::size_t(folder)];
            for (const qsizetype line : std::as_const(file.acceptedBy))
                run.used[line] = true;
            if (file.loaded)
                run.loaded.insert(fileNameOf(plan.files.at(i).path).toString());
        }
        put(file);
        file = {};
    };
    const auto check = [&](qsizetype i) {
        if (!writing)
            return;
        const qsizetype folder = plan.folderOf.at(i);
        reports[std::size_t(i)] =
            checkFile(plan.files.at(i), folder < 0 ? none : plan.folders.at(folder).findings,
                      folder < 0 ? nullptr : plan.folders.at(folder).settings.get(), options,
                      spelling.get(), loaded);
    };
    runInOrder(count, threadCount(options, count), check, report);
    reportEmptyFolders(count);

    // Whether a check ran on the folder's files, in the language given or in
    // every one: not when switched off, by the options or the folder's
    // settings, nor spelling without a dictionary, nor term without a
    // glossary.
    const auto ran = [&](const AcceptedFinding &line, const FolderSettings *settings) {
        if (options.ignored.contains(line.check) ||
            (settings && settings->ignored.contains(line.check)))
            return false;
        if (line.check == CrossChecks::Term)
            return settings && settings->glossary;
        if (line.check != SpellingChecks::Spelling)
            return true;
        if (!spelling)
            return false;
        const SpellingDictionaries &dictionaries =
            settings && settings->spelling ? *settings->spelling : *spelling;
        for (const LanguageInfo &info : Languages) {
            if (line.language && *line.language != info.language)
                continue;
            const auto dictionary = dictionaries.loadedDictionary(info.language);
            if (dictionary && !dictionary->isAvailable())
                return false;
        }
        return true;
    };
    if (writing && !options.ignored.contains(RunChecks::StaleAccepted)) {
        for (qsizetype f = 0; f < plan.folders.size(); ++f) {
            const FolderAcceptance &folder = plan.folders.at(f);
            const FolderRun &run = folderRuns[std::size_t(f)];
            std::optional<QStringList> names; // listed when a line names every file
            FileReport stale;
            for (qsizetype k = 0; k < folder.findings.accepted.size(); ++k) {
                const AcceptedFinding &line = folder.findings.accepted.at(k);
                if (run.used.at(k) || !ran(line, folder.settings.get()))
                    continue;
                if (line.file == u"*"_s) {
                    if (!names)
                        names = schemaFileNames(folder.folder);
                    if (names->isEmpty() ||
                        !std::all_of(names->cbegin(), names->cend(), [&](const QString &name) {
                            return run.loaded.contains(name);
                        }))
                        continue;
                } else if (!run.loaded.contains(line.file)) {
                    continue;
                }
                Problem problem;
                problem.path = folder.shown;
                problem.position = {line.line, 1};
                problem.severity = FaultSeverity::Warning;
                problem.check = RunChecks::StaleAccepted.toString();
                QString written = line.file + u':' + line.check;
                if (line.language)
                    written += u':' + languageInfo(*line.language).name.toString();
                problem.message = u"\""_s + written + u"\" accepts no finding: remove the line."_s;
                addProblem(options, problem, stale);
            }
            put(stale);
        }
    }
    if (summary)
        *summary = counts;
    return writing ? status : CheckExit::Failed;
}
