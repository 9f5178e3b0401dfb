#pragma once

// What a check finds in a schema entry: where (a language's body or title,
// and the characters there), how bad it is, which check found it and why.

#include "markup/Language.h"
#include "markup/MarkerScanner.h"

#include <QString>

enum class FindingField
{
    Body,
    Title
};

struct Finding
{
    Language language = Language::English;
    FindingField field = FindingField::Body;
    // The characters [offset, offset + length) of the body or the title,
    // from 0; a length of 0 marks the place where something is missing.
    qsizetype offset = 0;
    qsizetype length = 0;
    FaultSeverity severity = FaultSeverity::Error;
    QString check; // the check's short name, as --ignore takes it
    QString message;

    friend bool operator==(const Finding &, const Finding &) = default;
};
