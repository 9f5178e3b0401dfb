/*
 * Supplies the settings for each folder of a check run, built once per project. The function
 * returned by projectFolderSettings asks a ProjectCache for the folder's Project and turns it into
 * dictionaries, glossary, ignored checks and problems, the last through projectProblem. Nothing
 * here renews a cached entry, so a project file edited during a run keeps its first reading.
 */
#include "project/ProjectSettings.h"

#include "check/CheckNames.h"
#include "check/CheckWalk.h"

#include <QDir>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

ProjectCache::ProjectCache(QStringList dictionaryFolders)
    : m_dictionaryFolders(std::move(dictionaryFolders))
{}

std::shared_ptr<const Project> ProjectCache::projectOf(const QString &folder)
{
    const std::lock_guard lock(m_mutex);
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // A folder without a project is stored as null and found here as well, which spares it a
    // second climb.
    if (const auto known = m_byFolder.constFind(clean); known != m_byFolder.cend())
        return *known;
    std::shared_ptr<const Project> project;
    if (const QString file = findProjectFile(clean); !file.isEmpty()) {
        // Folders under the same project file get the same Project object, on whose address
        // projectFolderSettings keys its own cache.
        auto &read = m_byFile[file];
        if (!read)
            read = std::make_shared<const Project>(readProject(file, m_dictionaryFolders));
        project = read;
    }
    m_byFolder.insert(clean, project);
    return project;
}

Problem projectProblem(const ProjectFinding &finding)
{
    const QString relative = QDir::current().relativeFilePath(finding.path);
    // Files under the working folder are shown relative to it, others by their full path; on
    // Windows a file on another drive has no relative path and stays absolute.
    const bool below =
        !relative.startsWith(u"../"_s) && relative != u".."_s && !QDir::isAbsolutePath(relative);
    Problem problem;
    problem.path = shownPath(below ? relative : finding.path);
    problem.position = {finding.line, 1};
    problem.severity = FaultSeverity::Error;
    problem.check = FileChecks::ProjectFile.toString();
    problem.message = shownPath(finding.message);
    return problem;
}

FolderSettingsOf projectFolderSettings(DictionarySources sources)
{
    struct State
    {
        explicit State(DictionarySources given)
            : sources(std::move(given)), projects(sources.folders)
        {}
        // Must stay declared before projects, whose initializer reads sources.folders after given
        // has been moved from.
        DictionarySources sources;
        ProjectCache projects;
        // The bare pointers stay valid as keys because projects, in the same State, holds on to
        // each Project.
        QHash<const Project *, std::shared_ptr<const FolderSettings>> settings;
    };
    auto state = std::make_shared<State>(std::move(sources));
    return [state](const QString &folder) -> std::shared_ptr<const FolderSettings> {
        const std::shared_ptr<const Project> project = state->projects.projectOf(folder);
        if (!project)
            return nullptr;
        auto &made = state->settings[project.get()];
        if (made)
            return made;
        auto settings = std::make_shared<FolderSettings>();
        // A project that spells as usual shares the run's dictionaries.
        if (!project->spellsAsUsual())
            settings->spelling = std::make_shared<const SpellingDictionaries>(
                project->dictionarySources(state->sources));
        settings->glossary = project->glossary;
        settings->ignored = project->ignored;
        // In the order of their places: the project file's, then those of
        // its word lists and glossary.
        QList<ProjectFinding> findings = project->findings;
        std::stable_sort(findings.begin(), findings.end(),
                         [&](const ProjectFinding &a, const ProjectFinding &b) {
                             // False sorts before true, so findings in the project file come
                             // first; the stable sort keeps the reading order within a line.
                             return std::tuple(a.path != project->path, a.path, a.line) <
                                    std::tuple(b.path != project->path, b.path, b.line);
                         });
        for (const ProjectFinding &finding : std::as_const(findings))
            settings->problems.append(projectProblem(finding));
        made = std::move(settings);
        return made;
    };
}
