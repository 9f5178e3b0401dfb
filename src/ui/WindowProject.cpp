/*
 * Keeps a window's record of the project its schema belongs to, and hands out the dictionaries
 * that go with a project. follow finds the project file and replaces the stored project, which
 * description then turns into text. projectDictionaries uses none of that state: it looks a set up
 * in one table for the whole program, by a key built from the set's sources.
 */
#include "ui/WindowProject.h"

#include <QDir>
#include <QHash>
#include <QObject>

using namespace Qt::StringLiterals;

bool WindowProject::follow(const QString &folder, bool reread, const QStringList &dictionaryFolders)
{
    const QString file = findProjectFile(folder);
    if (file == m_file && !reread)
        return false;
    std::optional<Project> project;
    if (!file.isEmpty())
        project = readProject(file, dictionaryFolders);
    // Compared before the members are overwritten. A reread that yields an equal project from the
    // same file gives false; losing the file gives true.
    const bool changed = file != m_file || project != m_project;
    m_file = file;
    m_project = std::move(project);
    return changed;
}

QString WindowProject::description() const
{
    if (!m_project)
        return {};
    QString text =
        u'\n' + QObject::tr("Project: %1").arg(QDir::toNativeSeparators(m_project->path));
    for (const ProjectFinding &finding : m_project->findings)
        text += u'\n' + QDir::toNativeSeparators(finding.path) + u':' +
                QString::number(finding.line) + u": "_s + finding.message;
    return text;
}

std::shared_ptr<SpellingDictionaries> projectDictionaries(const DictionarySources &base,
                                                          const Project &project)
{
    const DictionarySources sources = project.dictionarySources(base);
    // The project's own words are accepted in these objects as they are
    // added, so that a project never shares them with a window outside it.
    QString key =
        project.path + u'\n' + sources.folders.join(u'\n') + u'\n' + sources.personalFolder;
    // Codes and extra words are part of the key, so a project whose words have changed gets a new
    // set, not the old one.
    for (std::size_t i = 0; i < LanguageCount; ++i)
        key += u'\n' + sources.codes[i] + u'\n' + sources.extraWords[i].join(u'\n');
    static QHash<QString, std::weak_ptr<SpellingDictionaries>> shared;
    if (auto held = shared.value(key).lock())
        return held;
    // Those no window holds any more go.
    for (auto it = shared.begin(); it != shared.end();) {
        if (it->expired())
            it = shared.erase(it);
        else
            ++it;
    }
    auto made = std::make_shared<SpellingDictionaries>(sources);
    shared.insert(key, made);
    return made;
}
