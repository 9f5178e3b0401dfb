#pragma once

// The project of the schema that a window shows: found from the folder box's
// folder upward, found again when the folder changes and read again when the
// schema is loaded or saved; and the dictionaries that spell with it.

#include "project/Project.h"
#include "spelling/Spelling.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class WindowProject
{
public:
    // Looks for the project of the schema files in folder. The project file
    // is read when it is another than before, or, with reread, in any case.
    // Returns whether the project is now another or reads otherwise.
    bool follow(const QString &folder, bool reread, const QStringList &dictionaryFolders);

    // The project, or null when the schema belongs to none.
    const Project *project() const { return m_project ? &*m_project : nullptr; }
    // Its glossary, or null.
    const Glossary *glossary() const { return m_project ? m_project->glossary.get() : nullptr; }

    // What the folder box's tool tip tells of the project: its file and the
    // faults found in it, each on a line of its own after a line end; empty
    // without a project.
    QString description() const;

private:
    QString m_file;
    std::optional<Project> m_project;
};

// The dictionaries that spell a schema of project with the sources base: one set for every window
// of the program that looks in the same places with the same project, kept while a window holds
// them.
std::shared_ptr<SpellingDictionaries> projectDictionaries(const DictionarySources &base,
                                                          const Project &project);
