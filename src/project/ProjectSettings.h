#pragma once

// The projects of a run of checks: each project file read once, however
// many folders below it hold schema files, and what its files are checked
// with (see FolderSettings).

#include "check/FolderSettings.h"
#include "project/Project.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

// Each project read once. Thread-safe.
class ProjectCache
{
public:
    explicit ProjectCache(QStringList dictionaryFolders);

    // The project of the schema files in folder; null when there is none.
    std::shared_ptr<const Project> projectOf(const QString &folder);

private:
    QStringList m_dictionaryFolders;
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<const Project>> m_byFolder; // null: no project
    QHash<QString, std::shared_ptr<const Project>> m_byFile;
};

// A project finding as scrivant-check reports it: an error of project-file
// at the line of its file, the path relative to the working folder when the
// file is below it.
Problem projectProblem(const ProjectFinding &finding);

// The settings of the folders' projects for scrivant-check: each project's
// dictionaries (looked for in sources' folders; its personal folder and
// words are kept besides the project's), glossary, ignored checks and
// findings; one object per project, null for a folder outside any.
FolderSettingsOf projectFolderSettings(DictionarySources sources);
