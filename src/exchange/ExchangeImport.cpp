/*
 * Reads translated units from exchange files and writes them into the schema files below a root.
 * importExchange groups a file's units by schema, and importSchema opens one schema and passes its
 * units one after another to decide. An accepted unit goes into the in-memory document at once, so
 * the next unit is judged against it. A schema is all or nothing: one refusal, or a new text that
 * does not read back as meant, leaves its file untouched. Writing waits in a batch until the
 * schemas of the exchange file have been decided.
 */
#include "check/CheckEntry.h"
#include "check/CheckNames.h"
#include "exchange/ExchangeCommand.h"
#include "exchange/ExchangeReader.h"
#include "exchange/InlineCodes.h"
#include "exchange/Parallel.h"
#include "exchange/SchemaRoot.h"
#include "exchange/SchemaSections.h"
#include "exchange/SchemaWriteBatch.h"
#include "schema/SchemaFile.h"
#include "schema/Windows1252.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// importSchema prints the message first and the check name after it in square brackets, which is
// why markerSequenceFault and unstorableFault cut the closing full stop of the messages they
// borrow.
struct Refusal
{
    QString check;
    QString message;
};

// What became of one unit.
struct Outcome
{
    enum class Kind
    {
        Imported,
        Unchanged, // the target is what the schema holds already
        Skipped,   // not translated, or a state that is not taken
        Refused
    };
    // Skipped is the default, so decide can pass over a unit with a bare return {}.
    Kind kind = Kind::Skipped;
    QString text; // Imported: the field's new text
    Refusal refusal;
};

Outcome refused(QStringView check, const QString &message)
{
    return {Outcome::Kind::Refused, {}, {check.toString(), message}};
}

// "the code 3 ([centre])"
QString codeName(const InlineCode &code)
{
    return u"The code "_s + code.id + u" ("_s + code.display + u')';
}

QString quotedMarker(QStringView text)
{
    return u'"' + text.toString() + u'"';
}

struct Restored
{
    QString text;
    QStringList comparedIds; // of the compared codes, in order
    std::optional<QString> fault;
};

// A unit's pieces as text, each code restored by its id from the table.
Restored restore(const QList<ReadPiece> &pieces, const CodeTable &table)
{
    // A code contributes only its id; the text that goes into the result is the table's own. A
    // translation can therefore place a code but not alter what it stands for. The first fault
    // ends the walk and leaves text incomplete, so callers test fault before they use the rest.
    Restored result;
    for (const ReadPiece &piece : pieces) {
        if (!piece.code) {
            result.text += piece.text;
            continue;
        }
        if (!piece.foreign.isEmpty()) {
            result.fault = u"A <"_s + piece.foreign +
                           u"> code stands where only the codes of "
                           u"the English text may stand"_s;
            return result;
        }
        const qsizetype index = table.indexOf(piece.id);
        if (index < 0) {
            result.fault = u"The code \""_s + piece.id + u"\" is none of the unit's codes"_s;
            return result;
        }
        const InlineCode &code = table.codes()[index];
        // Content is compared only when the file gave some. An XLIFF 1.2 <x>, or a code without a
        // data reference, has none and is accepted by its id alone.
        if (piece.content && !sameCodeContent(*piece.content, code.text)) {
            result.fault = codeName(code) + u" was changed: it must hold "_s +
                           quotedMarker(code.text) + u", not "_s + quotedMarker(*piece.content);
            return result;
        }
        result.text += code.text;
        if (code.compared)
            result.comparedIds.append(code.id);
    }
    return result;
}

// Why the compared codes of a target are not those of the English, in its
// order: a code missing, doubled, or moved.
std::optional<QString> comparedCodeFault(const QStringList &target, const CodeTable &table)
{
    // Once each English id is known to occur exactly once and no other id is present, the lists
    // can differ only in order, which is the last message. For English 1, 2, 3 a target of 1, 3
    // reports code 2 as missing, 1, 2, 2, 3 reports code 2 as standing 2 times, and 2, 1, 3 falls
    // through to the order.
    const QStringList source = table.comparedSourceIds();
    if (target == source)
        return std::nullopt;
    for (const QString &id : source) {
        const qsizetype count = target.count(id);
        const InlineCode &code = table.codes()[table.indexOf(id)];
        if (count == 0)
            return codeName(code) + u" is missing: it may not be deleted"_s;
        if (count > 1)
            return codeName(code) + u" stands "_s + QString::number(count) +
                   u" times: it may not be copied"_s;
    }
    for (const QString &id : target) {
        if (!source.contains(id)) {
            const InlineCode &code = table.codes()[table.indexOf(id)];
            return codeName(code) + u" is not in the English text"_s;
        }
    }
    QStringList shown;
    for (const QString &id : source)
        shown.append(table.codes()[table.indexOf(id)].display);
    return u"The codes "_s + shown.join(u", "_s) +
           u" are not in the English order: they may not be moved"_s;
}

// Compares piece by piece, so both lists must come with neighbouring text already merged, as
// readInline delivers it. The content of codes is left out: the same id counts as the same code.
bool sameCodedText(const QList<ReadPiece> &a, const QList<ReadPiece> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].code != b[i].code || a[i].text != b[i].text || a[i].id != b[i].id)
            return false;
    }
    return true;
}

// New passes here, and decide then drops those whose target is still a copy of the source.
bool isTaken(UnitState state, const ImportOptions &options)
{
    switch (state) {
    case UnitState::Translated:
    case UnitState::New:
        return true;
    case UnitState::NeedsReview:
        return options.includeFuzzy;
    case UnitState::Untranslated:
        break;
    }
    return false;
}

// One schema of an exchange file: its file as read, and its entry.
struct OpenSchema
{
    // While units are decided, importSchema changes document with each unit it takes; text and
    // load stay as read, because changedSchemaText needs the old text and its layout beside the
    // changes.
    QString path;
    std::optional<QString> fault; // the refusal of every unit when it did not load
    QString faultCheck;
    QString text; // with its line ends as the program writes them
    LoadResult load;
    SchemaDocument document; // titles and bodies as loaded
};

// A failure is stored in the result and not reported here, so that decide can refuse each unit of
// the schema at that unit's own place in the exchange file.
OpenSchema openSchema(const SchemaRoot &root, const QString &relative)
{
    OpenSchema schema;
    const std::optional<QString> path = root.filePath(relative);
    if (!path) {
        schema.fault = u"The schema \""_s + relative + u"\" is not a path below the root"_s;
        schema.faultCheck = ExchangeChecks::UnknownUnit.toString();
        return schema;
    }
    schema.path = *path;
    QByteArray bytes;
    if (readSchemaFile(*path, &bytes)) {
        schema.fault = u"No schema "_s + relative + u" under the root"_s;
        schema.faultCheck = ExchangeChecks::UnknownUnit.toString();
        return schema;
    }
    schema.text = withSchemaLineEnds(Windows1252::decode(bytes));
    schema.load = loadSchemaText(schema.text, {});
    if (schema.load.failed) {
        schema.fault = u"The schema "_s + relative + u" does not load: "_s + schema.load.reason;
        schema.faultCheck = ExchangeChecks::LoadError.toString();
        return schema;
    }
    // Titles and bodies are dereferenced unchecked. This relies on a load that did not fail having
    // filled both for each language, so the test of failed has to come first.
    for (const LanguageInfo &info : Languages) {
        const SectionResult &section = schema.load.sections[indexOf(info.language)];
        schema.document.entry(info.language) = {*section.title, *section.body};
    }
    return schema;
}

// The first marker-sequence finding of a translation against the English.
std::optional<QString> markerSequenceFault(const SchemaDocument &document, Language language)
{
    // Only English and the one language are filled in, which keeps the translations of other
    // languages out of the check.
    SchemaDocument pair;
    pair.entry(Language::English) = document.entry(Language::English);
    pair.entry(language) = document.entry(language);
    for (const Finding &finding : checkEntry(pair)) {
        if (finding.language == language && finding.field == FindingField::Body &&
            finding.check == CrossChecks::MarkerSequence) {
            QString message = finding.message;
            if (message.endsWith(u'.'))
                message.chop(1);
            return message;
        }
    }
    return std::nullopt;
}

// The borrowed message loses its sentence about saving first and its full stop second, so "X.
// Nothing was saved." becomes "X". In the other order a full stop would remain.
std::optional<QString> unstorableFault(const LanguageEntry &entry, Language language)
{
    SchemaDocument single;
    single.entry(language) = entry;
    const std::optional<UnstorableText> found = findUnstorable(single);
    if (!found)
        return std::nullopt;
    QString message = found->message();
    const QString nothingSaved = u" Nothing was saved."_s;
    if (message.endsWith(nothingSaved))
        message.chop(nothingSaved.size());
    if (message.endsWith(u'.'))
        message.chop(1);
    return message;
}

// Decides one unit against the schema, whose document holds the units of
// this file taken so far.
Outcome decide(const ReadUnit &unit, ExchangeFormat format, const OpenSchema &schema,
               const ImportOptions &options)
{
    if (schema.fault)
        return refused(schema.faultCheck, *schema.fault);
    const std::optional<UnitField> field = unitFieldNamed(unit.field);
    if (!field)
        return refused(ExchangeChecks::UnknownUnit, u"The schema has no field \""_s + unit.field +
                                                        u"\": its units are title and body"_s);
    if (!unit.hasTarget || !isTaken(unit.state, options))
        return {};
    // A target still the same as its source is a copy that was never
    // translated.
    if (unit.state == UnitState::New && sameCodedText(unit.source, unit.target))
        return {};

    const LanguageEntry &english = schema.document.entry(Language::English);
    const LanguageEntry &current = schema.document.entry(unit.language);
    const bool body = *field == UnitField::Body;
    const QString &englishText = body ? english.body : english.title;
    const QString &currentText = body ? current.body : current.title;

    // A title gets an empty table, with which restore accepts plain text and no codes.
    CodeTable table = body ? CodeTable::fromSource(englishText) : CodeTable();
    const Restored source = restore(unit.source, table);
    // The file's source must give back the present English text exactly; otherwise the translation
    // was made for another text. This comes before cutTranslation extends the table, so the source
    // cannot use codes that only the translation has.
    if (source.fault || source.text != englishText)
        return refused(ExchangeChecks::SourceChanged, SourceChangedMessage.toString());
    // Codes of markers that the translation has and the English lacks.
    if (body)
        table.cutTranslation(currentText);
    const Restored target = restore(unit.target, table);
    if (target.fault)
        return refused(ExchangeChecks::InlineCodes, *target.fault);
    // An empty target would wipe out the text the schema holds, so it is passed over like a
    // missing one.
    if (target.text.isEmpty())
        return {};
    if (target.text == currentText)
        return {Outcome::Kind::Unchanged, {}, {}};
    // The PO reader delivers plain text without codes, so comparedIds is empty for it and each
    // compared code would be reported as missing. For PO bodies the marker sequence check below
    // does this work.
    if (format != ExchangeFormat::Po && body) {
        if (const auto fault = comparedCodeFault(target.comparedIds, table))
            return refused(ExchangeChecks::InlineCodes, *fault);
    }
    LanguageEntry changed = current;
    (body ? changed.body : changed.title) = target.text;
    if (const auto fault = unstorableFault(changed, unit.language))
        return refused(ExchangeChecks::Unstorable, *fault);
    if (body) {
        // The change is tried on a copy, because a refused unit must leave no trace in the
        // document that later units are judged against.
        SchemaDocument document = schema.document;
        document.entry(unit.language) = changed;
        if (const auto fault = markerSequenceFault(document, unit.language))
            return refused(ExchangeChecks::MarkerSequence, *fault);
    }
    return {Outcome::Kind::Imported, target.text, {}};
}

// Compares the title and body of each language, not just the changed ones, so damage that a change
// does to a neighbouring section is noticed too.
bool readsBackAs(const QString &text, const SchemaDocument &document)
{
    const LoadResult load = loadSchemaText(text, {});
    if (load.failed)
        return false;
    for (const LanguageInfo &info : Languages) {
        const SectionResult &section = load.sections[indexOf(info.language)];
        const LanguageEntry &entry = document.entry(info.language);
        if (*section.body != entry.body || *section.title != entry.title)
            return false;
    }
    return true;
}

QString placeText(const QString &file, const FilePosition &place)
{
    return file + u':' + QString::number(place.line) + u':' + QString::number(place.column);
}

// "French title and body", "French body, German title".
QString changeText(const SchemaChanges &changes)
{
    QStringList parts;
    for (const LanguageInfo &info : Languages) {
        const SectionChange &change = changes[std::size_t(indexOf(info.language))];
        if (!change.changes())
            continue;
        QString part = info.name.toString() + u' ';
        if (change.title && change.body)
            part += u"title and body"_s;
        else
            part += change.title ? u"title"_s : u"body"_s;
        parts.append(part);
    }
    return parts.join(u", "_s);
}

} // namespace

// With 1 file, 3 units, 0 refused and 2 skipped this gives "1 file changed, 3 units imported, 0
// refused, 2 skipped", and in a dry run "1 file would change, 3 units to import, 0 refused, 2
// skipped".
QString importSummaryText(const ImportSummary &summary, bool dryRun)
{
    const auto count = [](qsizetype n, QStringView one, QStringView many) {
        return QString::number(n) + u' ' + (n == 1 ? one : many).toString();
    };
    return count(summary.filesChanged, u"file", u"files") +
           (dryRun ? u" would change, "_s : u" changed, "_s) +
           count(summary.imported, u"unit", u"units") +
           (dryRun ? u" to import, "_s : u" imported, "_s) + QString::number(summary.refused) +
           u" refused, "_s + QString::number(summary.skipped) + u" skipped"_s;
}

namespace {

// What the import of one schema's units comes to.
struct SchemaImport
{
    QStringList messages; // the refusals
    ImportSummary counts;
    int status = ExchangeExit::Done;
    QString path;     // of the file to write
    QByteArray bytes; // its new bytes; empty when it is not written
    QString changes;  // for --dry-run
};

// Hands the new bytes back instead of writing them and keeps its messages in the result, which
// lets importExchange run it for several schemas at once and still report in file order.
SchemaImport importSchema(const QString &file, const ReadExchange &exchange,
                          const QString &relative, const QList<qsizetype> &units,
                          const SchemaRoot &root, const ImportOptions &options,
                          const QString &stamp)
{
    SchemaImport result;
    OpenSchema schema = openSchema(root, relative);
    SchemaChanges changes;
    qsizetype taken = 0;
    for (const qsizetype i : units) {
        const ReadUnit &unit = exchange.units[i];
        const Outcome outcome = decide(unit, exchange.format, schema, options);
        switch (outcome.kind) {
        case Outcome::Kind::Imported: {
            // The document and the change list are set together: the list says what to write, the
            // document what must be read back afterwards. If a field comes twice with different
            // texts, the later accepted one wins.
            LanguageEntry &entry = schema.document.entry(unit.language);
            SectionChange &change = changes[std::size_t(indexOf(unit.language))];
            if (unitFieldNamed(unit.field) == UnitField::Title)
                change.title = entry.title = outcome.text;
            else
                change.body = entry.body = outcome.text;
            ++taken;
            break;
        }
        case Outcome::Kind::Unchanged:
        case Outcome::Kind::Skipped:
            ++result.counts.skipped;
            break;
        case Outcome::Kind::Refused:
            ++result.counts.refused;
            result.messages.append(placeText(file, unit.place) + u": error: ["_s +
                                   languageInfo(unit.language).name.toString() + u"] "_s +
                                   outcome.refusal.message + u" ["_s + outcome.refusal.check +
                                   u']');
            break;
        }
    }
    if (result.counts.refused > 0) {
        // A schema with a refused unit keeps every byte.
        result.status = ExchangeExit::Refused;
        // With 3 units taken, 1 skipped and 1 refused, the counts come to 4 skipped and 1 refused,
        // since none of the 3 is written.
        result.counts.skipped += taken;
        return result;
    }
    if (taken == 0)
        return result;
    const QString text = changedSchemaText(schema.text, schema.load, changes, stamp);
    // What the file will hold must read back as the entry it was meant to
    // hold, or nothing is written.
    if (!readsBackAs(text, schema.document)) {
        // The fault concerns the schema's text as a whole, so its first unit lends the place. The
        // list has a first unit because importExchange names a schema only together with one.
        result.messages.append(placeText(file, exchange.units[units.first()].place) +
                               u": error: The imported text of "_s + relative +
                               u" would not read back from the schema file as it was written ["_s +
                               ExchangeChecks::Unstorable.toString() + u']');
        result.status = ExchangeExit::Refused;
        result.counts.refused += taken;
        return result;
    }
    result.counts.imported = taken;
    result.counts.filesChanged = 1;
    result.path = schema.path;
    result.bytes = Windows1252::encode(text);
    result.changes = relative + u": "_s + changeText(changes);
    return result;
}

} // namespace

// The batch of one exchange file is committed before the next file is read, so a later file is
// judged against what earlier ones wrote. A dry run writes nothing, and each file is then judged
// against the schemas as they stand on disk.
int importExchange(const ImportOptions &options, const QDateTime &moment,
                   const std::function<void(const QString &)> &out,
                   const std::function<void(const QString &)> &messages, ImportSummary *summaryOut)
{
    ImportSummary summary;
    int status = ExchangeExit::Done;
    const SchemaRoot root(options.root);
    const QString stamp = formatStamp(moment);
    for (const QString &file : options.files) {
        const ReadExchange exchange = readExchangeFile(file);
        if (exchange.error) {
            messages((exchange.errorPlace ? placeText(file, *exchange.errorPlace) : file) +
                     u": error: "_s + *exchange.error);
            status = ExchangeExit::Failed;
            continue;
        }
        // The units of each schema, in the order the file first names it.
        QList<QString> order;
        // The hash keeps no order of its own, so order holds the sequence beside it. Units are
        // kept as indexes into exchange.units.
        QHash<QString, QList<qsizetype>> unitsOf;
        for (qsizetype i = 0; i < exchange.units.size(); ++i) {
            const QString &path = exchange.units[i].schemaPath;
            auto found = unitsOf.find(path);
            if (found == unitsOf.end()) {
                order.append(path);
                found = unitsOf.insert(path, {});
            }
            found->append(i);
        }
        // Each schema is decided on its own; what they give is told in the
        // order of the file.
        std::vector<SchemaImport> schemas(std::size_t(order.size()));
        forEachIndex(order.size(), [&](qsizetype i) {
            const QString &relative = order[i];
            schemas[std::size_t(i)] = importSchema(file, exchange, relative,
                                                   unitsOf.value(relative), root, options, stamp);
        });
        SchemaWriteBatch batch;
        QHash<QString, const SchemaImport *> byPath;
        for (const SchemaImport &schema : schemas) {
            for (const QString &line : schema.messages)
                messages(line);
            status = std::max(status, schema.status);
            summary.filesChanged += schema.counts.filesChanged;
            summary.imported += schema.counts.imported;
            summary.refused += schema.counts.refused;
            summary.skipped += schema.counts.skipped;
            if (schema.bytes.isEmpty())
                continue;
            if (options.dryRun) {
                out(schema.changes);
                continue;
            }
            batch.add(schema.path, schema.bytes);
            byPath.insert(schema.path, &schema);
        }
        // These schemas were already counted as successes above. A failed write of one with 3
        // imported units takes back 1 file and 3 imported units and adds 3 refused. The lookup
        // relies on commit naming the path just as add received it.
        for (const SchemaWriteBatch::Failure &failure : batch.commit()) {
            messages(failure.path + u": error: "_s + failure.reason);
            status = ExchangeExit::Failed;
            const SchemaImport *schema = byPath.value(failure.path);
            --summary.filesChanged;
            summary.imported -= schema->counts.imported;
            summary.refused += schema->counts.imported;
        }
    }
    if (summaryOut)
        *summaryOut = summary;
    return status;
}
