#pragma once

// The findings that a folder accepts, as linters let a project accept what
// it knows: a file named .scrivant-accepted in a folder, one accepted
// finding a line, for the schema files directly in that folder.
//
//   # a comment; blank lines are ignored
//   intro.sch:untranslated            one check, every language
//   intro.sch:marker-sequence:French  one check, one language
//   *:doubled-blanks                  one check in every file of the folder

#include "markup/Language.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

inline constexpr QStringView AcceptedFileName = u".scrivant-accepted";

// The most characters of a line that a fault's message quotes.
inline constexpr qsizetype AcceptedQuoteLimit = 200;

struct AcceptedFinding
{
    QString file; // a file name in the folder, or "*" for every file
    QString check;
    std::optional<Language> language; // nothing for every language
    qsizetype line = 0;               // from 1
};

struct AcceptedLineFault
{
    qsizetype line = 0; // from 1
    QString message;
};

struct AcceptedFindings
{
    QList<AcceptedFinding> accepted;
    QList<AcceptedLineFault> faults; // lines that accept nothing

    // Whether a finding of check, for language (nothing for a finding of the
    // whole file), in the file of that name, is accepted.
    bool accepts(QStringView fileName, QStringView check, std::optional<Language> language) const;
    // The same, appending to matched the index in accepted of every line that
    // accepts it.
    bool accepts(QStringView fileName, QStringView check, std::optional<Language> language,
                 QList<qsizetype> *matched) const;
};

// Reads the text of an accepted-findings file. A line that names no known
// check, a check that cannot be accepted, or no known language, is a fault,
// so that a misspelt line does not silently accept nothing.
AcceptedFindings parseAcceptedFindings(QStringView text);

// The language of that name ("French"), in any letter case.
std::optional<Language> languageNamed(QStringView name);
