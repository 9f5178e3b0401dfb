#pragma once

// The work of the project view that runs off the window's thread: finding
// the schema files and folders of a tree with their size and modification
// time, reading a folder's accepted findings, and reading and checking one
// file. Each function shares nothing but what it is given.

#include "check/AcceptedFindings.h"
#include "check/FolderSettings.h"
#include "check/SchemaFileCheck.h"
#include "markup/Language.h"
#include "projectview/ProjectChecks.h"
#include "schema/SchemaDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

// A file's size and modification time: a file whose stamp is unchanged is
// not read again.
struct FileStamp
{
    qint64 size = -1; // -1: nothing stands there
    qint64 modifiedNs = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The stamp of the file at path (a path of the system's bytes, as
// walkSchemaFiles gives them) as it stands now.
FileStamp stampOf(const QString &path);

struct ScannedFile
{
    QString path;
    // Why the folder at path could not be read (see SchemaWalkEntry).
    std::optional<QString> failure;
    FileStamp stamp;
};

// A folder's accepted findings and the stamp of its accepted-findings file,
// and the settings its files are checked with.
struct FolderAcceptance
{
    AcceptedFindings findings;
    FileStamp stamp;
    std::shared_ptr<const FolderSettings> settings; // null: none
};

struct TreeScan
{
    QString root;
    // The schema files under root, as scrivant-check finds them, in its order.
    QList<ScannedFile> files;
    // root and every folder below it that is entered, to be watched.
    QStringList folders;
    // The accepted findings of every folder that holds a schema file.
    QHash<QString, FolderAcceptance> acceptance;
};

// Every schema file and folder under root, the accepted findings and the
// settings (from settingsOf, when given) of the folders that hold files.
TreeScan scanTree(const QString &root, const FolderSettingsOf &settingsOf = {});

// The folder of a path as the walk gives it.
QString folderOf(const QString &path);

// How far a translation is.
enum class TranslationState
{
    Unread, // not read yet
    NoText,
    Untranslated,
    Translated,
    Problems
};

// "no text", "untranslated", "translated", "problems"; empty for Unread.
QString translationStateName(TranslationState state);

// What reading and checking one file gives.
struct EntryRead
{
    QString path;
    FileStamp stamp; // as it stood before it was read
    bool loaded = false;
    SchemaDocument document; // the entry, when it loaded
    // Where each title and body begins in the file (see CheckedEntry); line
    // 0 where not known.
    std::array<FilePosition, 2 * LanguageCount> starts{};
    // Every problem that the checks of the file find, ignored and accepted
    // ones included; a file that cannot be read or loaded gives its reason.
    QList<Problem> problems;
};

// Reads and checks the file at path, as scrivant-check does, naming it
// shownPath in its problems, with the settings of its folder when given.
EntryRead readEntry(const QString &path, const QString &shownPath, const ProjectChecks &checks,
                    const FolderSettings *settings = nullptr);

// The problems that scrivant-check reports of those in the file named
// fileName: those neither ignored nor accepted.
QList<Problem> countedProblems(const QList<Problem> &problems, QStringView fileName,
                               const QStringList &ignored, const AcceptedFindings *accepted);

// The checks across entries that scrivant-check runs (checkAcrossEntries),
// for ProjectChecks::acrossEntries: the problems of each entry, in the order
// given, which is taken for the order of their paths. They stand at the
// start of a title or a body, where the entry's starts say (line 0 where not
// known).
QList<QList<Problem>> inconsistentTranslations(const QList<ProjectEntryText> &entries);

// The state of each translation (French, German, Italian) of an entry, from
// its document and its counted problems: no text when its title and body
// hold nothing but blanks and markers; untranslated when the untranslated
// check reports it; problems when anything else is reported in it, or the
// file did not load; translated otherwise.
std::array<TranslationState, LanguageCount - 1>
translationStates(const SchemaDocument &document, bool loaded, const QList<Problem> &counted);
