#include "check/CheckCommand.h"

#include "check/AcceptedFindings.h"
#include "check/CheckNames.h"
#include "check/CheckRun.h"
#include "check/CheckWalk.h"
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
    // What the folder's files are checked with besides the options; null
    // for nothing.
    std::shared_ptr<const FolderSettings> settings;
};

FolderAcceptance readAcceptance(const QString &folder, const QString &shownFolder)
{
    FolderAcceptance result;
    const QString shown =
        shownPath(QDir::cleanPath(shownFolder + u'/' + AcceptedFileName.toString()));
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

Problem readError(const QString &shown, const QString &reason)
{
    Problem problem;
    problem.path = shown;
    problem.check = FileChecks::ReadError.toString();
    problem.message = u"Could not read "_s + shown + u": "_s + reason + u'.';
    return problem;
}

// The problems of one file, read with no more than limit allows loaded at
// once.
QList<Problem> fileProblems(const QString &file, const QString &shown,
                            const SpellingDictionaries *spelling, const Glossary *glossary,
                            LoadedBytesLimit &limit)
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
    return checkSchemaBytes(bytes, shown, spelling, glossary);
}

// Checks one file: every problem that is neither ignored nor accepted by
// the findings its folder accepts. It shares nothing but what it reads, so
// that files are checked side by side.
FileReport checkFile(const SchemaWalkEntry &entry, const AcceptedFindings &accepted,
                     const FolderSettings *settings, const CheckOptions &options,
                     const SpellingDictionaries *spelling, LoadedBytesLimit &limit)
{
    const QString &file = entry.path;
    const QString shown = shownPath(file);
    QString text;
    FileReport report;
    if (entry.failure) {
        addProblem(options, readError(shown, *entry.failure), text, report.status);
        report.text = text.toUtf8();
        return report;
    }
    const QStringView fileName = QStringView(file).sliced(file.lastIndexOf(u'/') + 1);
    // A check the folder switches off is not run at all.
    if (settings && spelling && settings->spelling)
        spelling = settings->spelling.get();
    if (settings && settings->ignored.contains(SpellingChecks::Spelling))
        spelling = nullptr;
    const Glossary *glossary = settings ? settings->glossary.get() : nullptr;
    if (options.ignored.contains(CrossChecks::Term) ||
        (settings && settings->ignored.contains(CrossChecks::Term)))
        glossary = nullptr;
    for (const Problem &problem : fileProblems(file, shown, spelling, glossary, limit)) {
        const CheckInfo *check = findCheck(problem.check);
        const bool acceptable = !check || check->acceptable;
        if (acceptable && (options.ignored.contains(problem.check) ||
                           (settings && settings->ignored.contains(problem.check)) ||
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
    QList<SchemaWalkEntry> files;
    QList<qsizetype> folderOf; // index into folders, one per file; -1 for none
    QList<FolderAcceptance> folders;
    // The first file of each folder, in the order of folders.
    QList<qsizetype> firstFile;
};

CheckPlan planChecks(const CheckOptions &options)
{
    CheckPlan plan;
    plan.files = walkSchemaFiles(options.paths);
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
    QString text;
    FileReport report;
    for (const Problem &problem : acceptance.problems)
        addProblem(options, problem, text, report.status);
    report.text = text.toUtf8();
    return report;
}

// The text of the problems of a folder's settings, and their status: that
// of errors and warnings, whatever their check.
FileReport settingsReport(const CheckOptions &options, const FolderSettings &settings)
{
    QString text;
    FileReport report;
    for (const Problem &problem : settings.problems) {
        text += options.json ? problemJson(problem) : problemText(problem);
        text += u'\n';
        report.status = CheckExit::Found;
    }
    report.text = text.toUtf8();
    return report;
}

int threadCount(const CheckOptions &options, qsizetype files)
{
    const int wanted = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    return int(std::clamp<qsizetype>(wanted, 1, std::max<qsizetype>(files, 1)));
}

} // namespace

qint64 loadedBytesLimit()
{
    // For tests of the limit: a lower one, in bytes.
    bool number = false;
    const qint64 set = qEnvironmentVariable("SCRIVANT_CHECK_LOADED_BYTES").toLongLong(&number);
    return number && set > 0 ? set : DefaultLoadedBytesLimit;
}

int runChecks(const CheckOptions &options, const std::function<bool(QByteArrayView)> &write,
              const std::function<void(const QString &)> &note, LoadedBytesLimit *limit)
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
    // Once a write fails, nothing more is written or checked.
    std::atomic<bool> writing = true;
    const auto put = [&](const QByteArray &text) {
        if (writing && !text.isEmpty() && !write(text))
            writing = false;
    };
    qsizetype nextFolder = 0;
    // The settings whose own problems are reported: each once, however many
    // folders they are given for.
    QSet<const FolderSettings *> reportedSettings;
    std::vector<FileReport> reports(static_cast<std::size_t>(count));
    const auto report = [&](qsizetype i) {
        while (nextFolder < plan.firstFile.size() && plan.firstFile.at(nextFolder) == i) {
            if (const FolderSettings *settings = plan.folders.at(nextFolder).settings.get();
                settings && !reportedSettings.contains(settings)) {
                reportedSettings.insert(settings);
                const FileReport own = settingsReport(options, *settings);
                status = std::max(status, own.status);
                put(own.text);
            }
            const FileReport acceptance = acceptanceReport(options, plan.folders.at(nextFolder));
            status = std::max(status, acceptance.status);
            put(acceptance.text);
            ++nextFolder;
        }
        FileReport &file = reports[std::size_t(i)];
        status = std::max(status, file.status);
        put(file.text);
        file = {};
    };
    const auto check = [&](qsizetype i) {
        if (!writing)
            return;
        const qsizetype folder = plan.folderOf.at(i);
        static const AcceptedFindings none;
        reports[std::size_t(i)] =
            checkFile(plan.files.at(i), folder < 0 ? none : plan.folders.at(folder).findings,
                      folder < 0 ? nullptr : plan.folders.at(folder).settings.get(), options,
                      spelling.get(), loaded);
    };
    runInOrder(count, threadCount(options, count), check, report);
    return writing ? status : CheckExit::Failed;
}
