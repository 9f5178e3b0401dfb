#pragma once

// What a schema file's folder gives scrivant-check's checks of its files
// besides the command line, such as the project the folder belongs to: its
// dictionaries, its glossary, the checks it switches off, and the problems of
// its own files. Made by whoever runs the checks; the check library knows
// nothing of where it comes from.

#include "check/Glossary.h"
#include "check/SchemaFileCheck.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SpellingDictionaries;

// Shared, read-only, by the checks of every file it is given for, on any
// number of threads.
struct FolderSettings
{
    // Spells the files in place of the run's dictionaries (unless spelling is
    // off); null: the run's.
    std::shared_ptr<const SpellingDictionaries> spelling;
    // The terms the files' translations keep; null: no term check.
    std::shared_ptr<const Glossary> glossary;
    // Checks not reported, as --ignore names them.
    QStringList ignored;
    // The problems of the settings' own files, reported once in a run just
    // before the first file that they are given for.
    QList<Problem> problems;
};

// The settings of the schema files in folder (an absolute, clean path);
// null for none. Called on one thread, once per folder of a run. The same
// object may be given for several folders.
using FolderSettingsOf = std::function<std::shared_ptr<const FolderSettings>(const QString &)>;
