#pragma once

// Writing a schema file: its exact text, the checks before anything is
// written, and the atomic save.

#include "schema/SchemaDocument.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// What a schema name is refused for, saved or loaded.
enum class SchemaUse
{
    Save,
    Load
};

// The schema name that the text of the name box gives: the box's text with
// one ".sch" ending, in any letter case, dropped, as the writer may type the
// file's whole name. "intro.sch.sch" is the schema intro.sch.
QString schemaNameOf(const QString &nameBoxText);
// The text of the name box that gives schemaName back.
QString nameBoxTextOf(const QString &schemaName);

// "You must enter a schema file folder and schema name" when either is empty
// (nothing is trimmed); else the refusal of schemaNameRefusal; else nothing.
std::optional<QString> checkSchemaLocation(const QString &folder, const QString &schemaName,
                                           SchemaUse use);

// A schema name is a file name in its folder: one holding "/" or the
// platform's separator, which would reach into another folder, or one that
// is "." or "..", which name folders, is refused with a message that says
// nothing was saved or loaded.
std::optional<QString> schemaNameRefusal(const QString &schemaName, SchemaUse use);

inline constexpr QStringView MissingLocationMessage =
    u"You must enter a schema file folder and schema name";
inline constexpr QStringView SaveFailedMessage = u"An error occured";

// A path as a message shows it: in the platform's separators, with no
// separator doubled where a folder ending in one meets the name.
QString messagePath(const QString &path);

// The file of a schema: folder, the platform's separator, name, ".sch". The
// folder is used unchanged, so one ending in a separator gives two in a row.
QString schemaFilePath(const QString &folder, const QString &schemaName);

// A date as YYYY-MM-DD.
QString FormatStampDate(QDate date);

// The date stamp of every section: YYYY-MM-DD HH:MM:SS.
QString formatStamp(const QDateTime &moment);

// The whole file as text, every line ended by CR LF.
QString schemaFileText(const SchemaDocument &document, const QDateTime &moment);

// Something in a document that a schema file cannot store, or that would
// come back from the file as something else.
struct UnstorableText
{
    enum class Field
    {
        Name,
        Font,
        Title,
        Body
    };
    enum class Reason
    {
        Unencodable,      // a character the code page lacks
        CloseMark,        // a ">" in a title or the font name: the marker ends at it
        LineBreak,        // a CR or LF in a title, the font name or the name: the line splits
        ControlCharacter, // below U+0020 in the name: the file system cuts the name there
        PassesForTitle,   // a body read back as a title marker, behind an empty title
        SectionLine,      // a body line beginning with "lang_": read back as a new section
    };
    Field field = Field::Body;
    Language language = Language::English; // for Title and Body
    Reason reason = Reason::Unencodable;
    char32_t codePoint = 0; // for the reasons that are one character

    // Names the field, its language where it has one, and the character or
    // the reason, and says that nothing was saved.
    QString message() const;
};

// The first thing, in file order (name, font, then each language's title and
// body), that a schema file cannot store.
std::optional<UnstorableText> findUnstorable(const SchemaDocument &document);

// The message that refuses to save the document, or nothing when a schema
// file can store it: the refusal of its schema name first, then the first
// text it cannot store.
std::optional<QString> storageRefusal(const SchemaDocument &document);

struct SaveResult
{
    bool saved = false;
    QString message; // shown to the user when nothing was saved
    // What happened, under the message: for a failure the path and the
    // system's reason; empty for a refusal, whose message says everything.
    QString detail;
};

// The detail of a save that failed: "Could not write <path>: <reason>."
QString saveFailureDetail(const QString &path, const QString &reason);

// Saves the document into its folder under its name, stamped with moment,
// unless storageRefusal refuses it; then nothing is written.
// Writes through a temporary file in the same folder that replaces the former
// file only once it is complete: on any failure the former file is kept as
// it was and no temporary file is left behind.
SaveResult saveSchema(const SchemaDocument &document, const QDateTime &moment);
// The same for a document that storageRefusal has let through already.
SaveResult saveStorableSchema(const SchemaDocument &document, const QDateTime &moment);
