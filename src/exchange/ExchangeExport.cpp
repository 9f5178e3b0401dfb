/*
 * Reads schema files and joins their English and translated texts into one exchange file.
 * walkSchemaFiles() lists the files, exportSchema() makes the part of each, and exportSchemas()
 * puts the head, the parts in list order and the tail together. A part waits in its file's own
 * slot of a vector between the callback that makes it and the one that sends it on. A file that
 * fails leaves a message and a status, and the rest go on.
 */
#include "check/CheckCommand.h"
#include "check/CheckNames.h"
#include "check/CheckWalk.h"
#include "check/SchemaPlaces.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/Parallel.h"
#include "exchange/SchemaRoot.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

using namespace Qt::StringLiterals;

namespace {

// Padded to at least four digits: 0x1F becomes "1F" and then "U+001F".
QString codePointName(char16_t c)
{
    return u"U+"_s + QString::number(c, 16).toUpper().rightJustified(4, u'0');
}

} // namespace

namespace {

// What one schema gives the exchange file.
struct SchemaExport
{
    // Stays empty when the schema gives no unit.
    QByteArray part;
    QStringList messages;
    int status = ExchangeExit::Done;
};

// Why a file or folder of the walk could not be read, as scrivant-check says it.
QString readErrorMessage(const QString &shown, const QString &reason)
{
    return shown + u": error: Could not read "_s + shown + u": "_s + reason + u". ["_s +
           FileChecks::ReadError.toString() + u']';
}

// Messages are returned and not printed, so that the caller can put them in the order of the
// files. number counts the files of the walk from 1, including those that give no part, so the
// numbers of the parts may have gaps.
SchemaExport exportSchema(const ExportOptions &options, const SchemaRoot &root,
                          const SchemaWalkEntry &entry, qsizetype number)
{
    SchemaExport result;
    const QString &path = entry.path;
    // Paths carry the system's bytes; what is printed shows each byte that
    // is not UTF-8.
    const QString shown = shownPath(path);
    if (entry.failure) {
        result.messages.append(readErrorMessage(shown, *entry.failure));
        result.status = ExchangeExit::Failed;
        return result;
    }
    // The path below the root is what names the units, so a file elsewhere has no name to export
    // under.
    const std::optional<QString> relative = root.relativePath(path);
    if (!relative) {
        result.messages.append(shown + u": error: not below the root "_s + shownPath(options.root));
        result.status = ExchangeExit::Failed;
        return result;
    }
    // An exchange file is UTF-8 text: a name of other bytes cannot stand in
    // it, and would not come back to the same file.
    if (QString::fromUtf8(relative->toUtf8()) != *relative) {
        result.messages.append(shown + u": error: The file's name is not UTF-8, which an "_s +
                               u"exchange file cannot carry: "_s + shownPath(*relative) +
                               u" is not exported ["_s + ExchangeChecks::Unexportable.toString() +
                               u']');
        result.status = ExchangeExit::Refused;
        return result;
    }
    QByteArray bytes;
    if (const auto reason = readFileOfAnyPath(path, SchemaFileSizeLimit, &bytes)) {
        result.messages.append(readErrorMessage(shown, *reason));
        result.status = ExchangeExit::Failed;
        return result;
    }
    // Kept beside the load result, because the positions in messages are counted in this text.
    const QString text = Windows1252::decode(bytes);
    const LoadResult load = loadSchemaText(text, {});
    // A load that stopped part way is refused whole. The code below reads sections, titles and
    // bodies without testing for them, and relies on this return.
    if (load.failed) {
        result.messages.append(shown + u": error: "_s + load.reason + u" ["_s +
                               FileChecks::LoadError.toString() + u']');
        result.status = ExchangeExit::Failed;
        return result;
    }
    ExportSchema schema{*relative, {}};
    // Tells whether the text holds a character that cannot be exported, and reports the first one
    // only.
    const auto uncarriable = [&](UnitField field, Language language, const QString &fieldText) {
        const std::optional<qsizetype> at = firstUncarriable(fieldText);
        if (!at)
            return false;
        const SectionPlace &place = load.places[indexOf(language)];
        // The place gives where the field starts in the file and at counts from there: a body
        // starting at 120 with the character at 5 is reported at offset 125.
        const qsizetype start = field == UnitField::Title ? *place.title : *place.body;
        const FilePosition position = LineIndex(text).position(start + *at);
        const QString name = languageInfo(language).name.toString();
        result.messages.append(
            shown + u':' + QString::number(position.line) + u':' +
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
        // Without English there is no unit, even if a translation is written. An empty translation
        // still makes one.
        if (source.isEmpty())
            continue;
        const QString translation = textOf(options.language);
        // Both calls are made before the test, as a short-circuit would leave out the message
        // about the translation.
        const bool sourceBad = uncarriable(field, Language::English, source);
        const bool translationBad = uncarriable(field, options.language, translation);
        if (sourceBad || translationBad) {
            // Only this field is left out: the other one may still be exported, so a refused
            // schema can have a part.
            result.status = ExchangeExit::Refused;
            continue;
        }
        schema.units.append({field, source, translation});
    }
    if (!schema.units.isEmpty())
        result.part = exchangePart(options.format, options.language, schema, number);
    return result;
}

} // namespace

ExportResult exportSchemas(const ExportOptions &options,
                           const std::function<void(QByteArrayView)> &out)
{
    const SchemaRoot root(options.root);
    // What cannot be read, a folder or a file, is told in its place.
    const QList<SchemaWalkEntry> files = walkSchemaFiles(options.paths);
    ExportResult result;
    // The parts go out in the order of the files, in pieces of about this
    // size, each as soon as the parts before it are made.
    constexpr qsizetype Piece = qsizetype(1) << 20;
    QByteArray piece = exchangeHead(options.format, options.language);
    // A piece goes out once it has reached the limit, so the part that takes it past needs room:
    // 1310720 bytes are reserved for a limit of 1048576.
    piece.reserve(Piece + Piece / 4);
    // Sized in advance, so that filling one slot never moves another.
    std::vector<SchemaExport> exports(std::size_t(files.size()));
    forEachIndexInOrder(
        files.size(),
        [&](qsizetype i) {
            exports[std::size_t(i)] = exportSchema(options, root, files[i], i + 1);
        },
        [&](qsizetype i) {
            SchemaExport &schema = exports[std::size_t(i)];
            piece += schema.part;
            result.messages += schema.messages;
            // The statuses rise with severity, so the largest is the worst: refused (1) and then
            // failed (2) gives 2.
            result.status = std::max(result.status, schema.status);
            // Releases the part once it is copied, so that sent parts do not pile up in memory.
            schema = {};
            if (piece.size() >= Piece) {
                // out gets a view of the buffer that is cleared next, so it must use or copy the
                // bytes before it returns.
                out(piece);
                piece.clear();
            }
        });
    piece += exchangeTail(options.format);
    // Sent whatever its size: with no files, the result is still the head and the tail.
    out(piece);
    return result;
}

ExportResult exportSchemas(const ExportOptions &options)
{
    QByteArray bytes;
    // The streaming form leaves bytes empty, so they are gathered here and moved in afterwards.
    ExportResult result =
        exportSchemas(options, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    result.bytes = std::move(bytes);
    return result;
}
