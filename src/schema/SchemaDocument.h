#pragma once

// A schema entry in memory: the schema name and folder, one font name, and a
// title and a marked-up body per language.

#include "markup/Language.h"

#include <QString>
#include <array>

struct LanguageEntry
{
    QString title; // one line; an empty title is not written to the file
    QString body;  // marked-up text; a CR alone separates paragraphs

    friend bool operator==(const LanguageEntry &, const LanguageEntry &) = default;
};

struct SchemaDocument
{
    QString schemaName; // the file name without ".sch"
    QString folder;     // may or may not end in a separator
    QString fontName;   // free text, shared by all four languages
    std::array<LanguageEntry, LanguageCount> entries;

    LanguageEntry &entry(Language language) { return entries[std::size_t(indexOf(language))]; }
    const LanguageEntry &entry(Language language) const
    {
        return entries[std::size_t(indexOf(language))];
    }

    friend bool operator==(const SchemaDocument &, const SchemaDocument &) = default;
};
