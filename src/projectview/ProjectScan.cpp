/*
 * Lists the schema files and folders of a tree, then turns each file into problems and a state for
 * each translation. scanTree stamps the files and gathers what each folder accepts; readEntry
 * loads and checks a single file; inconsistentTranslations adds the problems that show only when
 * the entries are compared. countedProblems then drops what is ignored or accepted, and
 * translationStates expects that reduced list, since it treats each problem it is given as
 * standing. Data passes through arguments and results, with no state kept between calls.
 */
#include "projectview/ProjectScan.h"

#include "check/CheckCommand.h"
#include "check/CheckNames.h"
#include "check/CheckWalk.h"
#include "check/CrossEntryChecks.h"
#include "markup/FindText.h"
#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QDirIterator>
#include <QSet>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

FileStamp stampOf(const QString &path)
{
    struct stat status
    {};
    // stat follows a link, so the stamp is that of the file it points to. On failure the default
    // stamp, with size -1, differs from that of any file that stands there.
    if (::stat(toSystemBytes(path).constData(), &status) != 0)
        return {};
    // Whole nanoseconds in one number: 2 s and 5 ns give 2'000'000'005, so two writes within the
    // same second can still be told apart.
    return {qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1'000'000'000 + qint64(status.st_mtim.tv_nsec)};
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "a/b" gives "a" and "b" gives "."; for "/b" the slash is at 0, and the minimum length of 1
    // keeps "/" instead of an empty path.
    return slash < 0 ? u"."_s : path.first(std::max<qsizetype>(slash, 1));
}

namespace {

FolderAcceptance readAcceptance(const QString &folder)
{
    FolderAcceptance result;
    const QString path = folder + u'/' + AcceptedFileName.toString();
    result.stamp = stampOf(path);
    // The result keeps size -1, so an accepted-findings file that appears later has a different
    // stamp.
    if (result.stamp.size < 0)
        return result;
    QByteArray bytes;
    bool missing = false;
    // A file that cannot be read accepts nothing; scrivant-check reports it.
    if (readFileOfAnyPath(path, AcceptedFileSizeLimit, &bytes, {}, &missing) || missing)
        return result;
    result.findings = parseAcceptedFindings(QString::fromUtf8(bytes));
    return result;
}

Problem fileProblem(const QString &shownPath, QStringView check, const QString &message)
{
    Problem problem;
    problem.path = shownPath;
    problem.check = check.toString();
    problem.message = message;
    return problem;
}

// Whether a title or a body holds nothing but blanks and markers.
bool holdsNoText(QStringView text, bool body)
{
    // Everything before at is known to be blank or marker. With a marker from 2 to an end() of 5
    // in a text of 7 characters, indexes 0 and 1 are tested, then 5 and 6. This relies on the
    // spans coming in ascending order. A title gets no spans, so marker characters in it count as
    // text; an empty text holds none.
    qsizetype at = 0;
    const QList<TextSpan> markers = body ? markerSpans(text) : QList<TextSpan>{};
    for (const TextSpan &marker : markers) {
        for (; at < marker.start; ++at) {
            if (!text[at].isSpace())
                return false;
        }
        at = marker.end();
    }
    for (; at < text.size(); ++at) {
        if (!text[at].isSpace())
            return false;
    }
    return true;
}

} // namespace

TreeScan scanTree(const QString &root, const FolderSettingsOf &settingsOf)
{
    TreeScan scan;
    scan.root = root;
    // The iterator gives only what lies below root, so root is added by hand.
    scan.folders.append(root);
    // Hidden folders and links to folders are not entered, as the walk does.
    QDirIterator folders(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        scan.folders.append(folders.next());
    const QList<SchemaWalkEntry> walked = walkSchemaFiles({root});
    scan.files.reserve(walked.size());
    QString lastFolder;
    for (const SchemaWalkEntry &entry : walked) {
        ScannedFile file{entry.path, entry.failure, {}};
        // A failed entry stays in the list with its reason, but keeps the default stamp and adds
        // no acceptance.
        if (!entry.failure) {
            file.stamp = stampOf(entry.path);
            const QString folder = folderOf(entry.path);
            // lastFolder spares the lookup for neighbouring files, and contains catches a folder
            // that the walk returns to: for a/1, a/b/2, a/3 the third file finds "a" already
            // stored. So each folder's file is read, and settingsOf called, once per scan.
            if (folder != lastFolder && !scan.acceptance.contains(folder)) {
                FolderAcceptance acceptance = readAcceptance(folder);
                if (settingsOf)
                    acceptance.settings = settingsOf(folder);
                scan.acceptance.insert(folder, std::move(acceptance));
            }
            lastFolder = folder;
        }
        scan.files.append(std::move(file));
    }
    return scan;
}

QString translationStateName(TranslationState state)
{
    switch (state) {
    case TranslationState::Unread:
        return {};
    case TranslationState::NoText:
        return u"no text"_s;
    case TranslationState::Untranslated:
        return u"untranslated"_s;
    case TranslationState::Translated:
        return u"translated"_s;
    case TranslationState::Problems:
        return u"problems"_s;
    }
    return {};
}

EntryRead readEntry(const QString &path, const QString &shownPath, const ProjectChecks &checks,
                    const FolderSettings *settings)
{
    EntryRead read;
    read.path = path;
    read.starts.fill(FilePosition{0, 0});
    // Taken before the read: if the file is written in between, the stamp kept is the older one,
    // and the next comparison sees a change instead of missing it.
    read.stamp = stampOf(path);
    QByteArray bytes;
    if (const auto reason = readFileOfAnyPath(path, SchemaFileSizeLimit, &bytes)) {
        read.problems.append(
            fileProblem(shownPath, FileChecks::ReadError,
                        u"Could not read "_s + shownPath + u": "_s + *reason + u'.'));
        return read;
    }
    // The folder's dictionaries spell in place of the view's, once it spells.
    const SpellingDictionaries *spelling = !checks.spelling ? nullptr
                                           : settings && settings->spelling
                                               ? settings->spelling.get()
                                               : checks.spelling.get();
    // Unlike the dictionaries, the glossary has no fallback in checks. Both pointers are borrowed,
    // so settings and checks must keep their objects alive until the checks return.
    const Glossary *glossary = settings ? settings->glossary.get() : nullptr;
    if (!checks.checkFile) {
        // The checks load the entry, for its title, its states and the filter.
        std::optional<CheckedEntry> checked;
        read.problems = checkSchemaBytes(bytes, shownPath, spelling, glossary, &checked);
        if (checked) {
            read.loaded = true;
            read.document = std::move(checked->document);
            read.starts = checked->starts;
        }
        return read;
    }
    // With an empty list no font can be matched, so the document gets the font as the file spells
    // it. The load and its target must share one list, because selectFont's index refers to it.
    const QStringList fontList;
    const LoadResult result = loadSchemaText(Windows1252::decode(bytes), fontList);
    if (!result.failed) {
        DocumentLoadTarget target(read.document, fontList);
        applyLoad(result, target);
        read.loaded = true;
    }
    read.problems = checks.checkFile(bytes, shownPath, spelling, glossary);
    return read;
}

QList<QList<Problem>> inconsistentTranslations(const QList<ProjectEntryText> &entries)
{
    QList<CrossEntry> cross;
    cross.reserve(entries.size());
    // Each CrossEntry points into entries, which must stay unchanged until checkAcrossEntries
    // returns. Its findings are matched back by index, so list i belongs to entry i.
    for (const ProjectEntryText &entry : entries)
        cross.append({entry.shownPath, &entry.document});
    const QList<QList<Finding>> findings = checkAcrossEntries(cross);
    QList<QList<Problem>> problems(findings.size());
    for (qsizetype i = 0; i < findings.size(); ++i) {
        for (const Finding &finding : findings.at(i)) {
            // starts holds two slots per language, the body first: language index 1 has its body
            // at 2 and its title at 3.
            const std::size_t start = std::size_t(2 * indexOf(finding.language) +
                                                  (finding.field == FindingField::Title ? 1 : 0));
            const FilePosition &at = entries.at(i).starts[start];
            // A finding at the start of its text stands where the text does.
            const FilePosition position = finding.offset == 0 ? at : FilePosition{0, 0};
            problems[i].append({entries.at(i).shownPath, finding.language, finding.field, position,
                                finding.offset, finding.length, finding.severity, finding.check,
                                finding.message});
        }
    }
    return problems;
}

QList<Problem> countedProblems(const QList<Problem> &problems, QStringView fileName,
                               const QStringList &ignored, const AcceptedFindings *accepted)
{
    QList<Problem> counted;
    counted.reserve(problems.size());
    for (const Problem &problem : problems) {
        const CheckInfo *check = findCheck(problem.check);
        // A check that findCheck does not know can be ignored or accepted; a known one marked as
        // not acceptable stays, even when ignored names it.
        const bool acceptable = !check || check->acceptable;
        if (acceptable &&
            (ignored.contains(problem.check) ||
             (accepted && accepted->accepts(fileName, problem.check, problem.language))))
            continue;
        counted.append(problem);
    }
    return counted;
}

std::array<TranslationState, LanguageCount - 1>
translationStates(const SchemaDocument &document, bool loaded, const QList<Problem> &counted)
{
    std::array<TranslationState, LanguageCount - 1> states{};
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The first language has no state of its own: states[0] belongs to languageAt(1).
        const Language language = languageAt(int(i + 1));
        if (!loaded) {
            states[i] = TranslationState::Problems;
            continue;
        }
        const LanguageEntry &entry = document.entry(language);
        // Tested before the problems, so a translation without text is NoText even when problems
        // are counted against it.
        if (holdsNoText(entry.title, false) && holdsNoText(entry.body, true)) {
            states[i] = TranslationState::NoText;
            continue;
        }
        bool untranslated = false;
        bool problems = false;
        for (const Problem &problem : counted) {
            if (problem.language != language)
                continue;
            if (problem.check == CrossChecks::Untranslated)
                untranslated = true;
            else
                problems = true;
        }
        // Untranslated wins over other problems: one such finding beside two others still gives
        // Untranslated. If it was accepted, it is no longer in counted, and the others decide.
        states[i] = untranslated ? TranslationState::Untranslated
                    : problems   ? TranslationState::Problems
                                 : TranslationState::Translated;
    }
    return states;
}
