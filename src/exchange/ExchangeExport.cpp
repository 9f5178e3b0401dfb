#include "check/CheckCommand.h"
#include "check/CheckNames.h"
#include "check/SchemaPlaces.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/SchemaRoot.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

using namespace Qt::StringLiterals;

namespace {

QString codePointName(char16_t c)
{
    return u"U+"_s + QString::number(c, 16).toUpper().rightJustified(4, u'0');
}

} // namespace

ExportResult exportSchemas(const ExportOptions &options)
{
    ExportResult result;
    const SchemaRoot root(options.root);
    QList<ExportSchema> schemas;
    for (const QString &path : schemaFilesOf(options.paths)) {
        const std::optional<QString> relative = root.relativePath(path);
        if (!relative) {
            result.messages.append(path + u": error: not below the root "_s + options.root);
            result.status = ExchangeExit::Failed;
            continue;
        }
        QByteArray bytes;
        if (const auto reason = readSchemaFile(path, &bytes)) {
            result.messages.append(path + u": error: "_s + *reason + u" ["_s +
                                   FileChecks::ReadError.toString() + u']');
            result.status = ExchangeExit::Failed;
            continue;
        }
        const QString text = Windows1252::decode(bytes);
        const LoadResult load = loadSchemaText(text, {});
        if (load.failed) {
            result.messages.append(path + u": error: "_s + load.reason + u" ["_s +
                                   FileChecks::LoadError.toString() + u']');
            result.status = ExchangeExit::Failed;
            continue;
        }
        ExportSchema schema{*relative, {}};
        std::optional<QList<SectionPlace>> places;
        const auto uncarriable = [&](UnitField field, Language language, const QString &fieldText) {
            const std::optional<qsizetype> at = firstUncarriable(fieldText);
            if (!at)
                return false;
            if (!places)
                places = sectionPlaces(text, load);
            const SectionPlace &place = (*places)[indexOf(language)];
            const qsizetype start = field == UnitField::Title ? *place.title : *place.body;
            const FilePosition position = LineIndex(text).position(start + *at);
            const QString name = languageInfo(language).name.toString();
            result.messages.append(
                path + u':' + QString::number(position.line) + u':' +
                QString::number(position.column) + u": error: ["_s + name + u"] The "_s + name +
                (field == UnitField::Title ? u" title"_s : u" text"_s) +
                u" holds the control character "_s + codePointName(fieldText[*at].unicode()) +
                u", which an exchange file cannot carry: "_s + unitName(*relative, field) +
                u" is not exported ["_s + ExchangeChecks::Unexportable.toString() + u']');
            return true;
        };
        for (const UnitField field : {UnitField::Title, UnitField::Body}) {
            const auto textOf = [&](Language language) {
                const SectionResult &section = load.sections[indexOf(language)];
                return field == UnitField::Title ? *section.title : *section.body;
            };
            const QString source = textOf(Language::English);
            if (source.isEmpty())
                continue;
            const QString translation = textOf(options.language);
            const bool sourceBad = uncarriable(field, Language::English, source);
            const bool translationBad = uncarriable(field, options.language, translation);
            if (sourceBad || translationBad) {
                result.status = std::max(result.status, ExchangeExit::Refused);
                continue;
            }
            schema.units.append({field, source, translation});
        }
        if (!schema.units.isEmpty())
            schemas.append(schema);
    }
    result.bytes = writeExchange(options.format, options.language, schemas);
    return result;
}
