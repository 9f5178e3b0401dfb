#pragma once

// Checking one schema file as scrivant-check does: read and load it with the
// program's own loader, run every check of the entry, and place each finding
// in the file, at the line and column an editor jumps to.

#include "check/Finding.h"
#include "check/SchemaPlaces.h"
#include "schema/SchemaDocument.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

class Glossary;
class SpellingDictionaries;

// The entry of a file that loads, for the checks across entries: its
// document, and where each title and body begins in the file.
struct CheckedEntry
{
    SchemaDocument document;
    // By language in Language order, the body's place and then the title's.
    std::array<FilePosition, 2 * LanguageCount> starts;

    FilePosition start(Language language, FindingField field) const
    {
        return starts[std::size_t(2 * indexOf(language) + (field == FindingField::Title ? 1 : 0))];
    }
};

struct Problem
{
    QString path; // as it is shown
    // Nothing for a problem of the whole file, such as one that cannot be
    // read.
    std::optional<Language> language;
    std::optional<FindingField> field;
    FilePosition position;
    // In the body or the title; nothing for a problem of the whole file.
    std::optional<qsizetype> offset;
    std::optional<qsizetype> length;
    FaultSeverity severity = FaultSeverity::Error;
    QString check;
    QString message;

    friend bool operator==(const Problem &, const Problem &) = default;
};

// Every problem of the schema file at path, in order of place in the file: a
// file that cannot be read or does not load gives one problem, the reason;
// one that loads gives a problem for each finding of checkEntry. shownPath
// is the path as the problems name it. spelling, when given, checks the
// spelling of every body and title (see checkEntry); it may be shared by
// checks running on several threads; so may glossary, which, when given,
// checks its terms (see checkEntry).
QList<Problem> checkSchemaFile(const QString &path, const QString &shownPath,
                               const SpellingDictionaries *spelling = nullptr,
                               const Glossary *glossary = nullptr);

// The same for a file's bytes, already read: the checks of checkSchemaText
// and whether the file holds UTF-8 text.
// entry, when given, receives the entry of a file that loads; it is left as
// it was for one that does not.
QList<Problem> checkSchemaBytes(QByteArrayView bytes, const QString &shownPath,
                                const SpellingDictionaries *spelling = nullptr,
                                const Glossary *glossary = nullptr,
                                std::optional<CheckedEntry> *entry = nullptr);

// The same for a file's text, already decoded.
QList<Problem> checkSchemaText(QStringView fileText, const QString &shownPath,
                               const SpellingDictionaries *spelling = nullptr,
                               const Glossary *glossary = nullptr,
                               std::optional<CheckedEntry> *entry = nullptr);

// path:line:column: error|warning: [Language] message [check]
QString problemText(const Problem &problem);

// The problem as one compact JSON object (path, language, field, line,
// column, offset, length, severity, check, message), without a line end.
QString problemJson(const Problem &problem);

QString severityName(FaultSeverity severity);
