#pragma once

// What an exchange file holds for translation tools: one unit per field of
// each schema, named by the schema's path below the root and the field, with
// the English source and the target language's translation.

#include "markup/Language.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

enum class ExchangeFormat
{
    Xliff12, // "xliff": XLIFF 1.2
    Xliff20, // "xliff2": XLIFF 2.0
    Po       // "po": gettext PO
};

enum class UnitField
{
    Title,
    Body
};

// "title", "body": the unit's id within its schema.
QString unitFieldName(UnitField field);
std::optional<UnitField> unitFieldNamed(QStringView name);

// "scenes/intro.sch#body": a unit's name across the whole exchange file.
QString unitName(const QString &schemaPath, UnitField field);

// "en", "fr", "de", "it".
QString languageCode(Language language);
// The language of a code as tools write it ("fr", "fr-FR", "fr_FR", "FR").
std::optional<Language> languageOfCode(QStringView code);

// One field to export.
struct ExportUnit
{
    UnitField field = UnitField::Body;
    QString source;      // the English
    QString translation; // empty when there is none yet
};

// The units of one schema.
struct ExportSchema
{
    QString path; // relative to the root, with "/" between folders
    QList<ExportUnit> units;
};

// A whole exchange file for one target language, in UTF-8.
QByteArray writeExchange(ExchangeFormat format, Language target,
                         const QList<ExportSchema> &schemas);

// The same in its pieces, so that the schemas' parts can be written side by
// side: the head, then each schema's part (number counts them from 1), then
// the tail.
QByteArray exchangeHead(ExchangeFormat format, Language target);
QByteArray exchangePart(ExchangeFormat format, Language target, const ExportSchema &schema,
                        qsizetype number);
QByteArray exchangeTail(ExchangeFormat format);

// The first character of a field that XML 1.0 cannot carry (a control
// character other than tab, line feed and CR), as a 0-based offset.
std::optional<qsizetype> firstUncarriable(QStringView text);
