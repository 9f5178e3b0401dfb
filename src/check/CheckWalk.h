#pragma once

// The schema files that scrivant-check's paths name: a walk of each folder
// relative to its open descriptor, so that no depth of folders is too deep
// for it, that takes each name as the bytes the system gives. What it cannot
// read is told as a failure in its place, never skipped.
//
// Paths are QStrings that carry the system's bytes: UTF-8 decoded, and each
// byte that is not part of valid UTF-8 as the lone surrogate U+DC80 + byte,
// so that a name in any encoding comes back to its own bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

// A path or name as the system spells it, as a QString, and back.
QString fromSystemBytes(QByteArrayView bytes);
QByteArray toSystemBytes(QStringView path);

// A path as it is printed: each byte that is not valid UTF-8, and each byte
// of a control character, as \xHH (two upper-case hexadecimal digits), so
// that a name prints as one line whatever it holds. Messages, which quote
// titles and words, are shown so too.
QString shownPath(QStringView path);

struct SchemaWalkEntry
{
    QString path; // of the file, or of the folder that could not be read
    // Why the folder at path could not be read; nothing for a schema file.
    std::optional<QString> failure;

    friend bool operator==(const SchemaWalkEntry &, const SchemaWalkEntry &) = default;
};

// The schema files that paths name, in the order given, each folder's files
// (and its subfolders') sorted by path; each file once, its path cleaned of
// "." and doubled separators. A path that is no folder is taken as a file,
// even one that does not exist, so that it is reported. In a folder, a
// schema file is an entry that is not hidden, is named *.sch in any letter
// case, and is a regular file or a link to anything but a folder (a link
// that leads nowhere or in a loop too, so that it is reported); hidden
// folders and links to folders are not entered. A folder that cannot be
// opened or read is an entry with its failure, in the place of its files.
QList<SchemaWalkEntry> walkSchemaFiles(const QStringList &paths);

// A folder of paths that holds no schema file, and nothing that could not be
// read: before is the index of the entry it stands before in the walk.
struct EmptyWalkFolder
{
    QString path; // as given
    qsizetype before = 0;

    friend bool operator==(const EmptyWalkFolder &, const EmptyWalkFolder &) = default;
};

// The same, and the folders of paths that give no entry into empty.
QList<SchemaWalkEntry> walkSchemaFiles(const QStringList &paths, QList<EmptyWalkFolder> *empty);

// The paths of the files alone.
QStringList schemaFilesOf(const QStringList &paths);

// Reads the file at path (of any length) as the loader reads schema files,
// at most limit bytes; or gives the system's reason why not. A file that
// does not exist gives nothing when missing is given, and sets it.
std::optional<QString> readFileOfAnyPath(QStringView path, qint64 limit, QByteArray *bytes,
                                         const std::function<void(qint64)> &sized = {},
                                         bool *missing = nullptr);
