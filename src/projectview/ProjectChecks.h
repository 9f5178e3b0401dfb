#pragma once

// What the project that a folder tree belongs to adds to the checks of its
// entries, beyond what scrivant-check does for each file and what each
// folder's accepted-findings file accepts: the one place where a project's
// settings and the checks across entries come into the project view.

#include "check/FolderSettings.h"
#include "check/SchemaFileCheck.h"
#include "schema/SchemaDocument.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class Glossary;
class SpellingDictionaries;

// One entry that loaded, as the checks across entries see it.
struct ProjectEntryText
{
    QString shownPath; // relative to the folder of the view
    SchemaDocument document;
    // Where each title and body begins in the file, by language in Language
    // order, the body's and then the title's (see CheckedEntry); line 0 where
    // not known.
    std::array<FilePosition, 2 * LanguageCount> starts{};
};

struct ProjectChecks
{
    // Checks switched off for every entry, by name as --ignore takes them.
    QStringList ignored;

    // The dictionaries that spelling is checked with; none, no spelling.
    // Shared, read-only, by the checks on every thread.
    std::shared_ptr<const SpellingDictionaries> spelling;

    // The settings of the schema files in each folder (an absolute, clean
    // path), such as those of the project the folder belongs to (see
    // projectFolderSettings): its dictionaries, which spell in place of those
    // above while spelling is on; its glossary; the checks it switches off.
    // Null for none. It is called on worker threads, one call at a time.
    FolderSettingsOf folderSettings;

    // The checks of one file's bytes; when empty, checkSchemaBytes with the
    // dictionaries and glossary given. It runs on worker threads, several at
    // once.
    std::function<QList<Problem>(QByteArrayView bytes, const QString &shownPath,
                                 const SpellingDictionaries *spelling, const Glossary *glossary)>
        checkFile;

    // The checks across entries: given every entry that loaded, in path
    // order, the problems of each (as many lists as entries, each in its
    // entry's order) that come of the others. Nothing when empty. It runs on
    // a worker thread once every file is read, and again after each change.
    std::function<QList<QList<Problem>>(const QList<ProjectEntryText> &entries)> acrossEntries;
};
