#pragma once

// Writing a schema file: its exact text, the checks before anything is
// written, and the atomic save.

#include "schema/SchemaDocument.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// "You must enter a schema file folder and schema name", or nothing when
// both are given. Only the empty string is refused; nothing is trimmed.
std::optional<QString> checkSchemaLocation(const QString &folder, const QString &schemaName);

inline constexpr QStringView MissingLocationMessage =
    u"You must enter a schema file folder and schema name";
inline constexpr QStringView SaveFailedMessage = u"An error occured";

// The file of a schema: folder, the platform's separator, name, ".sch". The
// folder is used unchanged, so one ending in a separator gives two in a row.
QString schemaFilePath(const QString &folder, const QString &schemaName);

// A date as YYYY-MM-DD.
QString FormatStampDate(QDate date);

// The date stamp of every section: YYYY-MM-DD HH:MM:SS.
QString formatStamp(const QDateTime &moment);

// The whole file as text, every line ended by CR LF.
QString schemaFileText(const SchemaDocument &document, const QDateTime &moment);

// A character that the schema file's code page cannot hold.
struct UnencodableCharacter
{
    enum class Field
    {
        Name,
        Font,
        Title,
        Body
    };
    Field field = Field::Body;
    Language language = Language::English; // for Title and Body
    char32_t codePoint = 0;

    // Names the field, its language where it has one, and the character with
    // its code point.
    QString message() const;
};

// The first character, in file order (name, font, then each language's title
// and body), that the code page lacks.
std::optional<UnencodableCharacter> findUnencodable(const SchemaDocument &document);

struct SaveResult
{
    bool saved = false;
    QString message; // shown to the user when nothing was saved
};

// Saves the document into its folder under its name, stamped with moment.
// Writes through a temporary file in the same folder that replaces the former
// file only once it is complete: on any failure the former file is kept as
// it was and no temporary file is left behind.
SaveResult saveSchema(const SchemaDocument &document, const QDateTime &moment);
