// The three exchange formats as this program writes them.

#include "exchange/ExchangeUnit.h"
#include "exchange/InlineCodes.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView Xliff12Namespace = u"urn:oasis:names:tc:xliff:document:1.2";
constexpr QStringView Xliff20Namespace = u"urn:oasis:names:tc:xliff:document:2.0";
// The stream writer binds this namespace to its fixed prefix, so xml:space needs no declaration in
// a part.
const QString XmlNamespace = u"http://www.w3.org/XML/1998/namespace"_s;

constexpr QStringView MarkersNote =
    u"Keep every marker (\\n<...>\\n) exactly as it stands: the game reads them.";
constexpr QStringView TitleNote = u"A title is one line and holds no \">\".";

// XML reads a raw CR as a line feed: a CR of the text is written as a
// character reference, which it keeps. Most texts hold none, and are
// written as they stand, without a copy.
void writeText(QXmlStreamWriter &xml, const QString &text)
{
    qsizetype cr = text.indexOf(u'\r');
    if (cr < 0) {
        if (!text.isEmpty())
            xml.writeCharacters(text);
        return;
    }
    // "a\rb" is written as "a", a reference to character 13, and "b". Two CRs in a row leave no
    // empty run between them.
    qsizetype at = 0;
    for (; cr >= 0; cr = text.indexOf(u'\r', at)) {
        if (cr > at)
            xml.writeCharacters(text.sliced(at, cr - at));
        xml.writeEntityReference(u"#13"_s);
        at = cr + 1;
    }
    if (at < text.size())
        xml.writeCharacters(text.sliced(at));
}

// Room for a schema's part: its texts written twice, as source and target,
// and what the markup around them takes.
qsizetype partCapacity(const ExportSchema &schema)
{
    constexpr qsizetype Markup = 1024;
    // Only a reservation: a longer result still fits, at the price of a reallocation. One unit
    // with a source of 100 and a translation of 80 gives 1024 + 360 + 1024 = 2408.
    qsizetype size = Markup;
    for (const ExportUnit &unit : schema.units)
        size += 2 * (unit.source.size() + unit.translation.size()) + Markup;
    return size;
}

// A unit's source and target cut into text and codes, numbered from the
// source; a title holds no codes. A target not translated yet is a copy of
// the source.
struct CodedUnit
{
    explicit CodedUnit(const ExportUnit &unit) : translated(!unit.translation.isEmpty())
    {
        // The source must be cut first, as it yields the table that cutTranslation is called on. A
        // title becomes a single text piece, with -1 for no code.
        if (unit.field == UnitField::Body)
            table = CodeTable::fromSource(unit.source, &source);
        else
            source.append({unit.source, -1, {}});
        if (!translated)
            target = source;
        else if (unit.field == UnitField::Body)
            target = table.cutTranslation(unit.translation);
        else
            target.append({unit.translation, -1, {}});
    }

    // The pieces refer to their codes by index into this table, so they mean nothing without it.
    CodeTable table;
    QList<CodedPiece> source;
    QList<CodedPiece> target;
    bool translated;
};

// A line break and the indent of depth levels, 1 to 4.
void newLine(QXmlStreamWriter &xml, int depth)
{
    // Autoformatting is off in the writers, so layout breaks come from here. Call it only between
    // structural elements: inside source or target the white space would become part of the text.
    static const QString lines[] = {u"\n  "_s, u"\n    "_s, u"\n      "_s, u"\n        "_s};
    xml.writeCharacters(lines[depth - 1]);
}

// --- XLIFF 1.2 ---

void writeCoded12(QXmlStreamWriter &xml, const QList<CodedPiece> &pieces, const CodeTable &table)
{
    for (const CodedPiece &piece : pieces) {
        if (!piece.isCode()) {
            writeText(xml, piece.text);
            continue;
        }
        // The code's characters go inside the element, where a reader finds them again as its
        // content. A code used again in the target repeats its id; copyOf plays no part in this
        // format.
        const InlineCode &code = table.codes()[piece.code];
        xml.writeStartElement(u"ph"_s);
        xml.writeAttribute(u"id"_s, code.id);
        xml.writeAttribute(u"equiv-text"_s, code.display);
        writeText(xml, code.text);
        xml.writeEndElement();
    }
}

void writeUnit12(QXmlStreamWriter &xml, const ExportUnit &unit)
{
    newLine(xml, 3);
    xml.writeStartElement(u"trans-unit"_s);
    xml.writeAttribute(u"id"_s, unitFieldName(unit.field));
    xml.writeAttribute(XmlNamespace, u"space"_s, u"preserve"_s);
    const CodedUnit coded(unit);
    const CodeTable &table = coded.table;
    const bool translated = coded.translated;
    newLine(xml, 4);
    xml.writeStartElement(u"source"_s);
    writeCoded12(xml, coded.source, table);
    xml.writeEndElement();
    newLine(xml, 4);
    // The state must come before the pieces: the writer takes attributes only until the first
    // content closes the start tag.
    xml.writeStartElement(u"target"_s);
    // Tools translate the target element: an untranslated unit carries a
    // copy of its source there.
    xml.writeAttribute(u"state"_s, translated ? u"translated"_s : u"new"_s);
    writeCoded12(xml, coded.target, table);
    xml.writeEndElement();
    newLine(xml, 4);
    xml.writeStartElement(u"note"_s);
    xml.writeAttribute(u"from"_s, u"developer"_s);
    xml.writeCharacters((unit.field == UnitField::Body ? MarkersNote : TitleNote).toString());
    xml.writeEndElement();
    newLine(xml, 3);
    xml.writeEndElement();
}

// Builds one file element as a fragment. It declares no namespace and takes on the default one of
// the root that exchangeHead opens. Writer and buffer are local, so parts can be built side by
// side. A schema without units still gets a file with an empty body.
QByteArray xliff12Part(Language target, const ExportSchema &schema)
{
    QString text;
    text.reserve(partCapacity(schema));
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(false);
    newLine(xml, 1);
    xml.writeStartElement(u"file"_s);
    xml.writeAttribute(u"original"_s, schema.path);
    xml.writeAttribute(u"source-language"_s, languageCode(Language::English));
    // This format names the languages on each file element; in 2.0 the root does, so xliff20Part
    // takes no target.
    xml.writeAttribute(u"target-language"_s, languageCode(target));
    xml.writeAttribute(u"datatype"_s, u"plaintext"_s);
    newLine(xml, 2);
    xml.writeStartElement(u"body"_s);
    for (const ExportUnit &unit : schema.units)
        writeUnit12(xml, unit);
    newLine(xml, 2);
    xml.writeEndElement();
    newLine(xml, 1);
    xml.writeEndElement();
    return text.toUtf8();
}

// --- XLIFF 2.0 ---

QString dataId(const InlineCode &code)
{
    // Serves both the data element's id and the dataRef that points to it, so the two stay equal:
    // a code with the id 1 gets d1.
    return u'd' + code.id;
}

// Writes each code as an empty element that refers to its text in the unit's originalData. The
// caller's counter runs on from source to target, so the copies' ids c1, c2 and so on stay
// distinct within the unit.
void writeCoded20(QXmlStreamWriter &xml, const QList<CodedPiece> &pieces, const CodeTable &table,
                  qsizetype &copies)
{
    for (const CodedPiece &piece : pieces) {
        if (!piece.isCode()) {
            writeText(xml, piece.text);
            continue;
        }
        const InlineCode &code = table.codes()[piece.code];
        xml.writeEmptyElement(u"ph"_s);
        if (!piece.copyOf.isEmpty()) {
            // A further use of a code the English has fewer of: a copy of it.
            xml.writeAttribute(u"id"_s, u'c' + QString::number(++copies));
            xml.writeAttribute(u"copyOf"_s, piece.copyOf);
        } else {
            xml.writeAttribute(u"id"_s, code.id);
            xml.writeAttribute(u"dataRef"_s, dataId(code));
        }
        xml.writeAttribute(u"disp"_s, code.display);
        // The order of these codes is what the checks compare; a copy may
        // not be made of them either, which the standard asks of any code
        // that may not be reordered.
        if (code.compared) {
            xml.writeAttribute(u"canCopy"_s, u"no"_s);
            xml.writeAttribute(u"canDelete"_s, u"no"_s);
            xml.writeAttribute(u"canReorder"_s, u"no"_s);
        }
    }
}

void writeUnit20(QXmlStreamWriter &xml, const ExportUnit &unit)
{
    newLine(xml, 2);
    xml.writeStartElement(u"unit"_s);
    xml.writeAttribute(u"id"_s, unitFieldName(unit.field));
    xml.writeAttribute(XmlNamespace, u"space"_s, u"preserve"_s);
    const CodedUnit coded(unit);
    const CodeTable &table = coded.table;
    const bool translated = coded.translated;
    newLine(xml, 3);
    xml.writeStartElement(u"notes"_s);
    xml.writeStartElement(u"note"_s);
    xml.writeAttribute(u"category"_s, u"developer"_s);
    xml.writeCharacters((unit.field == UnitField::Body ? MarkersNote : TitleNote).toString());
    xml.writeEndElement();
    xml.writeEndElement();
    // originalData must hold at least one data element, so a title or a body without codes leaves
    // it out. XLIFF 2.0 wants it ahead of the segment.
    if (!table.codes().isEmpty()) {
        newLine(xml, 3);
        xml.writeStartElement(u"originalData"_s);
        for (const InlineCode &code : table.codes()) {
            newLine(xml, 4);
            xml.writeStartElement(u"data"_s);
            xml.writeAttribute(u"id"_s, dataId(code));
            writeText(xml, code.text);
            xml.writeEndElement();
        }
        newLine(xml, 3);
        xml.writeEndElement();
    }
    newLine(xml, 3);
    xml.writeStartElement(u"segment"_s);
    xml.writeAttribute(u"state"_s, translated ? u"translated"_s : u"initial"_s);
    qsizetype copies = 0;
    newLine(xml, 4);
    xml.writeStartElement(u"source"_s);
    writeCoded20(xml, coded.source, table, copies);
    xml.writeEndElement();
    newLine(xml, 4);
    xml.writeStartElement(u"target"_s);
    writeCoded20(xml, coded.target, table, copies);
    xml.writeEndElement();
    newLine(xml, 3);
    xml.writeEndElement();
    newLine(xml, 2);
    xml.writeEndElement();
}

QByteArray xliff20Part(const ExportSchema &schema, qsizetype number)
{
    QString text;
    text.reserve(partCapacity(schema));
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(false);
    newLine(xml, 1);
    xml.writeStartElement(u"file"_s);
    // The number keeps the file ids distinct (f1, f2), so no two parts of one document may be
    // given the same one.
    xml.writeAttribute(u"id"_s, u'f' + QString::number(number));
    xml.writeAttribute(u"original"_s, schema.path);
    for (const ExportUnit &unit : schema.units)
        writeUnit20(xml, unit);
    newLine(xml, 1);
    xml.writeEndElement();
    return text.toUtf8();
}

// --- PO ---

// A PO string: C escapes, and a text of several lines as one string per
// line, each ending in its line feed, as gettext writes them.
void appendPoString(QString &po, QStringView keyword, QStringView text)
{
    const auto escaped = [](QStringView part) {
        QString result;
        result.reserve(part.size() + 8);
        for (const QChar c : part) {
            switch (c.unicode()) {
            // The backslash needs escaping as well: otherwise a backslash followed by n in the
            // text would be read back as a line feed.
            case u'\\':
                result += u"\\\\"_s;
                break;
            case u'"':
                result += u"\\\""_s;
                break;
            case u'\n':
                result += u"\\n"_s;
                break;
            case u'\r':
                result += u"\\r"_s;
                break;
            case u'\t':
                result += u"\\t"_s;
                break;
            default:
                result += c;
            }
        }
        return result;
    };
    po += keyword;
    const qsizetype feed = text.indexOf(u'\n');
    // A text with no line feed, or just one at its very end, stays on the keyword's line. An empty
    // text also comes here and gives an empty string, which in msgstr marks the entry as
    // untranslated.
    if (feed < 0 || feed == text.size() - 1) {
        po += u" \""_s + escaped(text) + u"\"\n"_s;
        return;
    }
    // "a\nb" gives an empty string behind the keyword, then "a\n" and "b" on lines of their own;
    // PO joins adjacent strings.
    po += u" \"\"\n"_s;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = text.indexOf(u'\n', at);
        // The feed belongs to the line it ends, so a text ending in one finishes the loop without
        // an empty string after it.
        const qsizetype next = end < 0 ? text.size() : end + 1;
        po += u'"' + escaped(text.sliced(at, next - at)) + u"\"\n"_s;
        at = next;
    }
}

QByteArray poHead(Language target)
{
    QString po;
    // The entry with an empty msgid is the PO header. gettext takes the charset from it, so it
    // must agree with the toUtf8 below. In each field the escaped feed ends the header line, the
    // real one the file's line.
    po += u"msgid \"\"\nmsgstr \"\"\n"_s;
    po += u"\"Project-Id-Version: The Scrivant schemas\\n\"\n"_s;
    po += u"\"Language-Team: "_s + languageInfo(target).name.toString() + u"\\n\"\n"_s;
    po += u"\"Language: "_s + languageCode(target) + u"\\n\"\n"_s;
    po += u"\"MIME-Version: 1.0\\n\"\n"_s;
    po += u"\"Content-Type: text/plain; charset=UTF-8\\n\"\n"_s;
    po += u"\"Content-Transfer-Encoding: 8bit\\n\"\n"_s;
    return po.toUtf8();
}

// The texts go in whole, without a CodeTable, so markers stand as plain characters. Each entry
// opens with an empty line that parts it from what comes before.
QByteArray poPart(const ExportSchema &schema)
{
    QString po;
    for (const ExportUnit &unit : schema.units) {
        const QString name = unitName(schema.path, unit.field);
        po += u"\n#. "_s + (unit.field == UnitField::Body ? MarkersNote : TitleNote).toString() +
              u'\n';
        po += u"#: "_s + name + u'\n';
        // PO tells entries apart by msgctxt and msgid together, so the name keeps units with the
        // same English from being duplicates.
        appendPoString(po, u"msgctxt", name);
        appendPoString(po, u"msgid", unit.source);
        appendPoString(po, u"msgstr", unit.translation);
    }
    return po.toUtf8();
}

} // namespace

QByteArray exchangeHead(ExchangeFormat format, Language target)
{
    // The XLIFF heads end right behind the root's start tag, as each part and the tail bring their
    // own line break. The values are joined in unescaped, which works because they are fixed
    // namespaces and language codes.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    switch (format) {
    case ExchangeFormat::Xliff12:
        break;
    case ExchangeFormat::Xliff20:
        return declaration + "<xliff xmlns=\"" + Xliff20Namespace.toString().toUtf8() +
               "\" version=\"2.0\" srcLang=\"" + languageCode(Language::English).toUtf8() +
               "\" trgLang=\"" + languageCode(target).toUtf8() + "\">";
    case ExchangeFormat::Po:
        return poHead(target);
    }
    return declaration + "<xliff xmlns=\"" + Xliff12Namespace.toString().toUtf8() +
           "\" version=\"1.2\">";
}

QByteArray exchangePart(ExchangeFormat format, Language target, const ExportSchema &schema,
                        qsizetype number)
{
    // Only 2.0 uses the number and only 1.2 the target; PO names its language once, in the head.
    switch (format) {
    case ExchangeFormat::Xliff12:
        break;
    case ExchangeFormat::Xliff20:
        return xliff20Part(schema, number);
    case ExchangeFormat::Po:
        return poPart(schema);
    }
    return xliff12Part(target, schema);
}

QByteArray exchangeTail(ExchangeFormat format)
{
    // Closes the root that exchangeHead opened; PO has no enclosing element to close.
    return format == ExchangeFormat::Po ? QByteArray() : QByteArray("\n</xliff>\n");
}

QByteArray writeExchange(ExchangeFormat format, Language target, const QList<ExportSchema> &schemas)
{
    // The number is raised before use, so the first schema gets 1. A caller that joins the parts
    // itself must keep this order and numbering to get the same bytes. Without schemas, head and
    // tail alone remain.
    QByteArray bytes = exchangeHead(format, target);
    qsizetype number = 0;
    for (const ExportSchema &schema : schemas)
        bytes += exchangePart(format, target, schema, ++number);
    return bytes + exchangeTail(format);
}
