#pragma once

// Reading a schema file back. Loading reads and checks the whole file before
// anything changes; its result says what to write into which field, in the
// order in which loading writes it, so that a section that does not fit
// stops loading at the same point as it always has.

#include "schema/SchemaDocument.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

inline constexpr QStringView LoadFailedMessage =
    u"An error occured - the file probably didn't exist";

// What one section gives its language, in the order of writing: the font
// selection, the title, the body. A section that does not fit has no body,
// and may still have set the font selection and the title.
struct SectionResult
{
    std::optional<qsizetype> fontIndex; // index into the font list
    std::optional<QString> title;
    std::optional<QString> body;

    bool complete() const { return body.has_value(); }
    friend bool operator==(const SectionResult &, const SectionResult &) = default;
};

// One section's text, for the language at that position in the file.
SectionResult ParseSection(QStringView section, Language language, const QStringList &fontList);

struct LoadResult
{
    // One entry per language in Language order, up to and including the
    // first that does not fit. Nothing when the file could not be read or
    // its lines do not form sections.
    QList<SectionResult> sections;
    bool failed = false; // show LoadFailedMessage after applying sections

    bool loaded() const { return !failed; }
};

// The sections of a schema file's text (lines ended by CR LF).
QStringList gatherSections(QStringView fileText, bool *ok);

LoadResult loadSchemaText(QStringView fileText, const QStringList &fontList);
LoadResult loadSchemaBytes(QByteArrayView bytes, const QStringList &fontList);
LoadResult loadSchemaFile(const QString &path, const QStringList &fontList);

// Writes a load's result into a document, as the window writes it into its
// controls: the font selection becomes the font name as the list spells it.
void applyLoad(const LoadResult &result, const QStringList &fontList, SchemaDocument &document);
