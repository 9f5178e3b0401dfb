#pragma once

// Changing one language's title and body in a schema file's text while every
// other character stays as it was: the other sections, the header lines, the
// section's key and its font marker. Only the changed section's date stamp is
// renewed.

#include "markup/Language.h"
#include "schema/SchemaLoader.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

struct SectionChange
{
    std::optional<QString> title; // nothing: as it is
    std::optional<QString> body;
    bool changes() const { return title || body; }
};

using SchemaChanges = std::array<SectionChange, LanguageCount>;

// fileText with the changes made, each changed section stamped with stamp
// (YYYY-MM-DD HH:MM:SS). load is the load of fileText, which must have
// succeeded.
QString changedSchemaText(QStringView fileText, const LoadResult &load,
                          const SchemaChanges &changes, const QString &stamp);

// A schema file's text with lines ended by a line feed alone, as a checkout
// may leave it, ended by CR LF as the program writes them. Any other text is
// returned as it is.
QString withSchemaLineEnds(const QString &fileText);
