#pragma once

// A project: a folder holding a project file, .scrivant.ini, whose settings
// hold for every schema file below it, as editors find their configuration
// from the file upward. The file (QSettings' INI format) may set, each key
// optional:
//
//   [spelling]
//   english=en_GB          the dictionary of each language (Hunspell names;
//   french=fr_FR           by default en_US, fr_FR, de_DE and it_IT)
//   german=de_DE
//   italian=it_IT
//   words=words            a folder, relative to the file, of word lists
//                          en.txt, fr.txt, de.txt and it.txt (UTF-8, one word
//                          a line, # comments); a language without its list
//                          has no project words
//   [terms]
//   file=glossary.tsv      a glossary, relative to the file: UTF-8 lines
//                          English<TAB>French<TAB>German<TAB>Italian, an empty
//                          cell setting no rule for its language; # comments
//   [checks]
//   ignore=untranslated    check names, separated by commas, as --ignore
//                          takes them
//
// Whatever of it is wrong is a finding, never a crash nor a silent default.
// Plain QtCore: the window, scrivant-check and the project view read it.

#include "check/Glossary.h"
#include "markup/Language.h"
#include "spelling/Spelling.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>

inline constexpr QStringView ProjectFileName = u".scrivant.ini";

// Far above any real project file; a larger one is not read.
inline constexpr qint64 ProjectFileSizeLimit = qint64(1) * 1024 * 1024;
// Far above any real glossary; a larger one is not read.
inline constexpr qint64 GlossarySizeLimit = qint64(16) * 1024 * 1024;

// Something wrong with a project's files: where (the project file, a word
// list or the glossary, and its line from 1) and why, in one sentence.
struct ProjectFinding
{
    QString path; // absolute
    qsizetype line = 1;
    QString message;

    friend bool operator==(const ProjectFinding &, const ProjectFinding &) = default;
};

struct Project
{
    QString path; // of its project file, absolute and clean

    // The dictionary of each language, in Language order: the file's, or the
    // language's usual one.
    std::array<QString, LanguageCount> dictionaries;
    // The words folder, absolute; empty when the file names none.
    QString wordsFolder;
    // The project's words of each language, in Language order, in the order
    // of their lists.
    std::array<QStringList, LanguageCount> words;
    // The glossary file, absolute; empty when the file names none.
    QString glossaryPath;
    // The terms of the glossary; null when the file names none or it could
    // not be read. Read-only, shared by checks on any number of threads.
    std::shared_ptr<const Glossary> glossary;
    // The checks that the project switches off.
    QStringList ignored;
    // Everything wrong with the project's files, in the order of the file's
    // groups: [spelling], [terms], [checks].
    QList<ProjectFinding> findings;

    // The folder that holds the project file.
    QString folder() const;
    // The word list of language in the words folder; empty when there is no
    // words folder.
    QString wordListPath(Language language) const;
    // Whether the project spells as a folder without a project does: the
    // usual dictionaries and no project words.
    bool spellsAsUsual() const;
    // base with the project's dictionaries and words.
    DictionarySources dictionarySources(DictionarySources base) const;

    friend bool operator==(const Project &, const Project &);
};

// The file name of the word list of language: "en.txt", "fr.txt", "de.txt",
// "it.txt".
QString wordListName(Language language);

// The project file for the schema files in folder: the nearest .scrivant.ini
// in the folder or in one of the folders above it, up to the root of the
// file system; empty when there is none (or folder is empty). A relative
// folder is taken from the working folder.
QString findProjectFile(const QString &folder);

// Reads the project file at path; never fails: whatever cannot be used is a
// finding. A dictionary is installed when one of dictionaryFolders holds its
// .aff and .dic (see findDictionary).
Project readProject(const QString &path, const QStringList &dictionaryFolders);

// The project of the schema files in folder, read; nothing when there is
// none.
std::optional<Project> findProject(const QString &folder, const QStringList &dictionaryFolders);

// Adds word to the project's word list of language as the personal lists are
// added to: appended to the file as it stands, its order, comments and
// everything else kept byte for byte, under a lock, replaced atomically.
// Nothing on success (also when the list holds the word already), else why
// not, the file then being as it was.
std::optional<QString> addProjectWord(const Project &project, Language language, QStringView word);
