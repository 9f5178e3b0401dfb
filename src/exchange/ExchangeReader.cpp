#include "exchange/ExchangeReader.h"

#include "exchange/Parallel.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <csetjmp>
#include <cstring>
#include <gettext-po.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView Xliff12Namespace = u"urn:oasis:names:tc:xliff:document:1.2";
constexpr QStringView Xliff20Namespace = u"urn:oasis:names:tc:xliff:document:2.0";
// Larger than any exchange file of a real game by far.
constexpr qint64 ExchangeFileSizeLimit = qint64(1024) * 1024 * 1024;

// Shared by the three ways a file can turn out to be something else: an XML root that is not
// xliff, a PO file without a header, and an empty file.
QString notExchange()
{
    return u"not an XLIFF 1.2, XLIFF 2.0 or PO file"_s;
}

// --- XML ---

class XmlReading
{
public:
    // Only a reference to the bytes is kept, so the caller's array must live until read() has
    // returned.
    explicit XmlReading(const QByteArray &bytes) : m_bytes(bytes), m_xml(bytes) {}

    ReadExchange read();

private:
    QXmlStreamReader::TokenType next() { return m_xml.readNext(); }
    bool atStart(QStringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    QString attribute(QStringView name) const
    {
        return m_xml.attributes().value(name.toString()).toString();
    }
    void skipElement();
    void read12();
    void readUnit12(const QString &original, std::optional<Language> language);
    void read20(std::optional<Language> language);
    void readUnit20(const QString &original, Language language);
    // The inline content of the element just started, up to its end.
    QList<ReadPiece> readInline(const QHash<QString, QString> *data);
    QString readData();
    // A fault of the element just started.
    void fail(const QString &reason)
    {
        // The first fault is kept. Raising it in the XML reader as well makes atEnd() true, which
        // ends the nested reading loops without an error test in each of them.
        if (!m_result.error) {
            m_result.error = reason;
            const QString text = QString::fromUtf8(m_bytes);
            m_result.errorPlace = LineIndex(text).position(tagStart(text, elementStart()));
        }
        m_xml.raiseError(reason);
    }
    // The reader tells where a tag ends; it begins at the "<" before.
    static qsizetype tagStart(const QString &text, qint64 tagEnd)
    {
        // A "<" cannot stand unescaped inside a tag, so the last one before the tag's end is the
        // tag's own. In "<a><b>" the second tag ends at offset 6, and the search from 5 backwards
        // finds 3.
        const qsizetype end = std::min<qsizetype>(qsizetype(tagEnd), text.size());
        return end > 0 ? std::max<qsizetype>(text.lastIndexOf(u'<', end - 1), 0) : 0;
    }

    // Where the element just started begins, as a character offset; the
    // offsets become lines and columns once the file is read.
    qint64 elementStart() const { return m_xml.characterOffset(); }
    void placeUnits();

    const QByteArray &m_bytes;
    QXmlStreamReader m_xml;
    ReadExchange m_result;
    // Runs parallel to m_result.units: the readers of both XLIFF versions append to the two lists
    // together, and placeUnits pairs them by index.
    QList<qint64> m_unitStarts;            // of each unit's target, or the unit
    QHash<QString, QString> m_codeContent; // of the unit's codes by id
};

// Done once at the end, so that the text is decoded and its lines indexed a single time for all
// units.
void XmlReading::placeUnits()
{
    const QString text = QString::fromUtf8(m_bytes);
    const LineIndex lines(text);
    for (qsizetype i = 0; i < m_result.units.size() && i < m_unitStarts.size(); ++i)
        m_result.units[i].place = lines.position(tagStart(text, m_unitStarts[i]));
}

// Called with the reader on a start tag, it stops on the matching end tag. The caller's loop never
// sees that end tag, so the caller must not count the element in its own depth. A read error ends
// the loop too.
void XmlReading::skipElement()
{
    int depth = 1;
    while (depth > 0 && !m_xml.atEnd()) {
        next();
        if (m_xml.isStartElement())
            ++depth;
        else if (m_xml.isEndElement())
            --depth;
    }
}

// A null data stands for XLIFF 1.2, where a code carries its content inside the element; otherwise
// it is the unit's table of XLIFF 2.0 data, to which codes point by dataRef. The call begins on
// the element's start tag and consumes its end tag.
QList<ReadPiece> XmlReading::readInline(const QHash<QString, QString> *data)
{
    QList<ReadPiece> pieces;
    // Neighbouring text is merged into one piece, however the XML reader splits it, because decide
    // compares source and target piece by piece.
    const auto appendText = [&](const QString &text) {
        if (!pieces.isEmpty() && !pieces.last().code)
            pieces.last().text += text;
        else
            pieces.append({text, false, {}, {}, {}});
    };
    int depth = 1;
    while (depth > 0 && !m_xml.atEnd()) {
        next();
        if (m_xml.isCharacters()) {
            appendText(m_xml.text().toString());
        } else if (m_xml.isEndElement()) {
            --depth;
        } else if (m_xml.isStartElement()) {
            const QStringView name = m_xml.name();
            if (name == u"ph" || name == u"x") {
                ReadPiece code{{}, true, attribute(u"id"), {}, {}};
                if (data) {
                    // A copy takes the id of the code it copies, so that in the import it counts
                    // as a second occurrence of that code. Its content comes from m_codeContent,
                    // which was filled when the original was read, usually in the source.
                    const QString copyOf = attribute(u"copyOf");
                    const auto found = data->constFind(attribute(u"dataRef"));
                    if (!copyOf.isEmpty()) {
                        code.id = copyOf;
                        const auto copied = m_codeContent.constFind(copyOf);
                        if (copied != m_codeContent.cend())
                            code.content = *copied;
                    } else if (found != data->cend()) {
                        code.content = *found;
                        m_codeContent.insert(code.id, *found);
                    }
                    skipElement();
                } else {
                    // Reads up to the code's end tag, so no skipElement is needed here. Text in
                    // nested elements is included in the content.
                    const QString content =
                        m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    // An <x> is empty by definition. Its content stays unset, which tells the
                    // import that there is nothing to compare.
                    if (name == u"ph")
                        code.content = content;
                }
                pieces.append(code);
            } else if (name == u"cp") {
                // XLIFF 2.0 writes a character that XML cannot carry as its
                // number.
                bool ok = false;
                // The attribute is read as base 16: hex="001F" gives character 31. A value that is
                // no such number adds nothing to the text.
                const uint codePoint = attribute(u"hex").toUInt(&ok, 16);
                if (ok)
                    appendText(
                        QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1));
                skipElement();
            } else if (name == u"mrk" || name == u"g" || name == u"pc") {
                // Annotations and segment marks hold text of their own: a
                // paired code of XLIFF 2.0 is a code, though.
                if (name == u"pc") {
                    // The element's name in the last field marks the code as foreign, which makes
                    // the import refuse a unit that uses it.
                    pieces.append({{}, true, attribute(u"id"), {}, name.toString()});
                    skipElement();
                } else {
                    // The element itself is dropped but its content is read on in this same loop;
                    // the extra level is taken back at its end tag.
                    ++depth;
                }
            } else if (name == u"sm" || name == u"em") {
                skipElement();
            } else {
                // Any other inline element is also kept as a foreign code and not dropped, so that
                // its loss cannot pass unnoticed.
                pieces.append({{}, true, attribute(u"id"), {}, name.toString()});
                skipElement();
            }
        }
    }
    return pieces;
}

// The counterpart of readInline for a <data> element: it knows text and <cp> alone, and leaves the
// reader on the end tag.
QString XmlReading::readData()
{
    QString text;
    int depth = 1;
    while (depth > 0 && !m_xml.atEnd()) {
        next();
        if (m_xml.isCharacters()) {
            text += m_xml.text();
        } else if (m_xml.isStartElement()) {
            if (m_xml.name() == u"cp") {
                bool ok = false;
                const uint codePoint = attribute(u"hex").toUInt(&ok, 16);
                if (ok)
                    text += QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1);
            }
            skipElement();
        } else if (m_xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

// A missing state counts as New. "needs-review-translation" becomes NeedsReview through its
// prefix, while "needs-translation" and unknown states end as Untranslated, which the import does
// not take.
UnitState state12(QStringView state)
{
    if (state.isEmpty() || state == u"new")
        return UnitState::New;
    if (state == u"translated" || state == u"final" || state == u"signed-off")
        return UnitState::Translated;
    if (state.startsWith(u"needs-review"))
        return UnitState::NeedsReview;
    return UnitState::Untranslated;
}

void XmlReading::readUnit12(const QString &original, std::optional<Language> language)
{
    ReadUnit unit;
    unit.schemaPath = original;
    unit.field = attribute(u"id");
    qint64 start = elementStart();
    if (!language) {
        fail(
            u"the <file> of the unit \"%1\" names no target language fr, de or it"_s.arg(original));
        return;
    }
    unit.language = *language;
    int depth = 1;
    while (depth > 0 && !m_xml.atEnd()) {
        next();
        if (m_xml.isEndElement()) {
            --depth;
        } else if (atStart(u"source")) {
            unit.source = readInline(nullptr);
        } else if (atStart(u"target")) {
            // The place moves from the unit to its target, so that a message points at the
            // translation.
            start = elementStart();
            unit.hasTarget = true;
            unit.state = state12(attribute(u"state"));
            unit.target = readInline(nullptr);
        } else if (m_xml.isStartElement()) {
            // Matches, notes, segmented sources: nothing of the unit itself.
            skipElement();
        }
    }
    m_result.units.append(unit);
    m_unitStarts.append(start);
}

void XmlReading::read12()
{
    QString original;
    std::optional<Language> language;
    while (!m_xml.atEnd()) {
        next();
        if (atStart(u"file")) {
            original = attribute(u"original");
            language = languageOfCode(attribute(u"target-language"));
            // English is the source language, so as a target it is treated like no language at
            // all.
            if (language == Language::English)
                language.reset();
        } else if (atStart(u"trans-unit")) {
            readUnit12(original, language);
        } else if (atStart(u"header")) {
            skipElement();
        }
    }
}

// The lowest of the segments' states decides.
int rank20(QStringView state)
{
    // The numbers only order the states for std::min. readUnit20 asks no more than whether the
    // lowest is 0.
    if (state == u"translated")
        return 1;
    if (state == u"reviewed")
        return 2;
    if (state == u"final")
        return 3;
    return 0; // "initial", or none
}

void XmlReading::readUnit20(const QString &original, Language language)
{
    ReadUnit unit;
    unit.schemaPath = original;
    unit.field = attribute(u"id");
    unit.language = language;
    qint64 start = elementStart();
    // Ids of codes count within one unit, so content remembered from the unit before must not
    // answer a copyOf in this one.
    m_codeContent.clear();
    QHash<QString, QString> data;
    // Starts at the highest rank, so that the first segment's state takes over. A unit with one
    // "final" segment and one without a state goes from 3 to 0 and becomes New.
    int rank = 3;
    bool targetPlaced = false;
    int depth = 1;
    // Joins text across the border of two segments, so that a text split into sentences comes out
    // with the same pieces as one that was not.
    const auto append = [](QList<ReadPiece> &to, const QList<ReadPiece> &pieces) {
        for (const ReadPiece &piece : pieces) {
            if (!piece.code && !to.isEmpty() && !to.last().code)
                to.last().text += piece.text;
            else
                to.append(piece);
        }
    };
    while (depth > 0 && !m_xml.atEnd()) {
        next();
        if (m_xml.isEndElement()) {
            --depth;
        } else if (atStart(u"originalData")) {
            // Entered, not skipped, so that the loop meets the <data> elements inside. They have
            // to be read before the segments whose codes refer to them, which is the order the
            // format prescribes.
            ++depth;
        } else if (atStart(u"data")) {
            const QString id = attribute(u"id");
            data.insert(id, readData());
        } else if (atStart(u"segment") || atStart(u"ignorable")) {
            const bool segment = m_xml.name() == u"segment";
            if (segment)
                rank = std::min(rank, rank20(attribute(u"state")));
            bool hadTarget = false;
            QList<ReadPiece> source;
            int inner = 1;
            while (inner > 0 && !m_xml.atEnd()) {
                next();
                if (m_xml.isEndElement()) {
                    --inner;
                } else if (atStart(u"source")) {
                    source = readInline(&data);
                    append(unit.source, source);
                } else if (atStart(u"target")) {
                    if (!targetPlaced) {
                        start = elementStart();
                        targetPlaced = true;
                    }
                    hadTarget = true;
                    append(unit.target, readInline(&data));
                } else if (m_xml.isStartElement()) {
                    skipElement();
                }
            }
            // A target in an <ignorable> does not make the unit translated; only a segment's
            // target does.
            if (segment && hadTarget)
                unit.hasTarget = true;
            // Whitespace between segments that no tool translated stands in
            // the target as in the source.
            if (!segment && !hadTarget)
                append(unit.target, source);
        } else if (m_xml.isStartElement()) {
            skipElement();
        }
    }
    // XLIFF 2.0 never gives NeedsReview here, so the import option for such units makes no
    // difference to it.
    unit.state = rank == 0 ? UnitState::New : UnitState::Translated;
    m_result.units.append(unit);
    m_unitStarts.append(start);
}

void XmlReading::read20(std::optional<Language> language)
{
    if (!language || language == Language::English) {
        fail(u"the <xliff> element names no target language fr, de or it"_s);
        return;
    }
    QString original;
    while (!m_xml.atEnd()) {
        next();
        if (atStart(u"file")) {
            original = attribute(u"original");
        } else if (atStart(u"unit")) {
            readUnit20(original, *language);
        } else if (atStart(u"notes") || atStart(u"skeleton")) {
            skipElement();
        }
    }
}

ReadExchange XmlReading::read()
{
    while (!m_xml.atEnd() && !m_xml.isStartElement())
        next();
    if (m_xml.isStartElement() && m_xml.name() == u"xliff") {
        const QStringView space = m_xml.namespaceUri();
        const QString version = attribute(u"version");
        // The namespace decides. Only when there is none does the version attribute speak for it,
        // and then each "2." version is read as 2.0.
        if (space == Xliff20Namespace || (space.isEmpty() && version.startsWith(u"2."))) {
            m_result.format = ExchangeFormat::Xliff20;
            read20(languageOfCode(attribute(u"trgLang")));
        } else if (space == Xliff12Namespace || (space.isEmpty() && version == u"1.2")) {
            m_result.format = ExchangeFormat::Xliff12;
            read12();
        } else {
            fail(u"an XLIFF version this program does not read: "_s +
                 (version.isEmpty() ? space.toString() : version));
        }
    } else if (!m_xml.hasError()) {
        fail(notExchange());
    }
    // Reached with m_result.error unset only when the XML reader itself found the fault, as fail()
    // sets both. The reader counts columns from 0, places are counted from 1.
    if (m_xml.hasError() && !m_result.error) {
        m_result.error = u"not well-formed XML: "_s + m_xml.errorString();
        m_result.errorPlace = FilePosition{m_xml.lineNumber(), m_xml.columnNumber() + 1};
    }
    // Units read before the fault are dropped, so that a damaged file is never imported in part.
    if (m_result.error)
        m_result.units.clear();
    else
        placeUnits();
    return m_result;
}

// --- PO ---

struct PoErrors
{
    // Points at the buffer in readPoFile's frame and is good only while that call runs.
    std::jmp_buf *jump = nullptr;
    std::optional<QString> first;
    std::optional<FilePosition> place;
};
// The library's callbacks take no pointer of the caller's own, so they leave their findings here.
// Each thread has its own record, and readPo clears it before each file.
thread_local PoErrors poErrors;

// Keeps the first error and ignores warnings; later errors are often consequences of the first. A
// line of size_t(-1) means that no place is known. An unknown column is shown as 1, and column 0
// also becomes 1, since places count from 1.
void recordPoError(int severity, const char *filename, size_t lineno, size_t column,
                   const char *text)
{
    if (severity == PO_SEVERITY_WARNING || poErrors.first)
        return;
    poErrors.first = QString::fromUtf8(text).trimmed();
    if (filename && lineno != size_t(-1)) {
        const qsizetype shownColumn = column == size_t(-1) ? 1 : qsizetype(column) + 1;
        poErrors.place = FilePosition{qsizetype(lineno), shownColumn};
    }
}

// The finding is recorded before the jump, because nothing after the jump in this function runs.
void poError(int severity, po_message_t, const char *filename, size_t lineno, size_t column, int,
             const char *text)
{
    recordPoError(severity, filename, lineno, column, text);
    // The library may not go on after a fatal error.
    if (severity == PO_SEVERITY_FATAL_ERROR)
        std::longjmp(*poErrors.jump, 1);
}

// Used for messages about two places. Both texts are joined into one message, and the first place
// is the one reported.
void poError2(int severity, po_message_t, const char *filename1, size_t lineno1, size_t column1,
              int, const char *text1, po_message_t, const char *, size_t, size_t, int,
              const char *text2)
{
    const QByteArray joined = QByteArray(text1) + ' ' + QByteArray(text2);
    recordPoError(severity, filename1, lineno1, column1, joined.constData());
    if (severity == PO_SEVERITY_FATAL_ERROR)
        std::longjmp(*poErrors.jump, 1);
}

const po_xerror_handler PoHandler = {poError, poError2};

// Kept free of anything with a destructor: a fatal error jumps out of the
// library back to here.
po_file_t readPoFile(const char *name)
{
    std::jmp_buf jump;
    poErrors.jump = &jump;
    // The direct call returns 0 and goes on to the library. A jump from an error callback arrives
    // here a second time with 1, and the null result tells readPo that no file came of it.
    if (setjmp(jump) != 0)
        return nullptr;
    return po_file_read(name, &PoHandler);
}

// A header field's value, or an empty string.
QByteArray headerField(const char *header, const char *field)
{
    if (!header)
        return {};
    char *value = po_header_field(header, field);
    if (!value)
        return {};
    // The library's string is allocated for the caller, so it is copied before it is freed.
    QByteArray result(value);
    std::free(value);
    return result.trimmed();
}

// The line of each msgctxt, by its text: the library does not tell where an
// entry stands, so the file's own lines are read for it.
QHash<QString, qsizetype> contextLines(const QString &text)
{
    // A context split over several quoted lines is joined before it is stored, under the number of
    // its msgctxt line. If a context occurs twice, the first line is kept. Obsolete entries begin
    // with "#~" and so do not match.
    QHash<QString, qsizetype> lines;
    const QStringList all = text.split(u'\n');
    // Takes what lies between the first and the last quote of a line and resolves backslashes: \n,
    // \t and \r become their control characters, and any other escaped character stands for
    // itself. The result must equal the context as the library gives it, or the lookup misses.
    const auto unquoted = [](QStringView line) {
        QString value;
        const qsizetype open = line.indexOf(u'"');
        const qsizetype close = line.lastIndexOf(u'"');
        if (open < 0 || close <= open)
            return value;
        const QStringView inner = line.sliced(open + 1, close - open - 1);
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner[i] == u'\\' && i + 1 < inner.size()) {
                const QChar c = inner[++i];
                value += c == u'n' ? u'\n' : c == u't' ? u'\t' : c == u'r' ? u'\r' : c;
            } else {
                value += inner[i];
            }
        }
        return value;
    };
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QStringView line = QStringView(all[i]).trimmed();
        if (!line.startsWith(u"msgctxt"))
            continue;
        QString context = unquoted(line.sliced(7));
        for (qsizetype j = i + 1; j < all.size() && QStringView(all[j]).trimmed().startsWith(u'"');
             ++j)
            context += unquoted(QStringView(all[j]).trimmed());
        if (!lines.contains(context))
            lines.insert(context, i + 1);
    }
    return lines;
}

// The library reads the file by its name, while bytes serves only to find the lines of the
// entries.
ReadExchange readPo(const QString &path, const QByteArray &bytes)
{
    ReadExchange result;
    result.format = ExchangeFormat::Po;
    // Without this an error from an earlier file on the same thread would count as one of this
    // file.
    poErrors = {};
    const QByteArray name = QFile::encodeName(path);
    po_file_t file = readPoFile(name.constData());
    // The library can report an error and still return a file, so both are tested, and a file
    // returned with an error is freed here.
    if (poErrors.first || !file) {
        result.error = poErrors.first.value_or(u"not a valid PO file"_s);
        result.errorPlace = poErrors.place;
        if (file)
            po_file_free(file);
        return result;
    }
    // The library hands over a copy of the header, which is ours to free.
    char *const headerCopy = const_cast<char *>(po_file_domain_header(file, nullptr));
    const auto freeHeader = qScopeGuard([headerCopy] { std::free(headerCopy); });
    const char *header = headerCopy;
    const QByteArray contentType = headerField(header, "Content-Type");
    // "text/plain; charset=UTF-8" gives "UTF-8": the 8 is the length of "charset=". Without a
    // charset UTF-8 is assumed.
    const qsizetype charsetAt = contentType.indexOf("charset=");
    const QByteArray charset =
        charsetAt < 0 ? QByteArray("UTF-8") : contentType.sliced(charsetAt + 8).trimmed();
    QStringDecoder decoder(charset.constData());
    const QByteArray code = headerField(header, "Language");
    const std::optional<Language> language = languageOfCode(QString::fromUtf8(code));
    // Without a header the charset falls back to UTF-8 and passes this test, so the next branch
    // can say that the file is no exchange file before the missing language is complained of.
    if (!decoder.isValid()) {
        result.error = u"the PO file's charset %1 is unknown"_s.arg(QString::fromUtf8(charset));
    } else if (!header) {
        result.error = notExchange();
    } else if (!language || language == Language::English) {
        result.error = u"the PO file's header names no Language fr, de or it"_s;
    }
    if (result.error) {
        po_file_free(file);
        return result;
    }
    const auto decode = [&decoder](const char *text) {
        return text ? decoder.decode(QByteArrayView(text)) : QString();
    };
    const QHash<QString, qsizetype> lines = contextLines(decoder.decode(bytes));
    po_message_iterator_t messages = po_message_iterator(file, nullptr);
    while (po_message_t message = po_next_message(messages)) {
        // The entry with an empty msgid is the PO header and not a unit.
        if (po_message_is_obsolete(message) || !*po_message_msgid(message))
            continue;
        ReadUnit unit;
        const QString context = decode(po_message_msgctxt(message));
        // The last "#" divides path and field, so a path may contain one itself: "a#b#title" gives
        // "a#b" and "title". Without a "#" the whole context is the path and the field stays
        // empty.
        const qsizetype hash = context.lastIndexOf(u'#');
        unit.schemaPath = hash < 0 ? context : context.first(hash);
        unit.field = hash < 0 ? QString() : context.sliced(hash + 1);
        unit.language = *language;
        unit.source = {{decode(po_message_msgid(message)), false, {}, {}, {}}};
        const QString translation = decode(po_message_msgstr(message));
        unit.hasTarget = !translation.isEmpty();
        unit.target = {{translation, false, {}, {}, {}}};
        unit.state = po_message_is_fuzzy(message) ? UnitState::NeedsReview : UnitState::Translated;
        unit.place = {lines.value(context, 1), 1};
        result.units.append(unit);
    }
    // The iterator works on the file's messages, so it is freed before the file.
    po_message_iterator_free(messages);
    po_file_free(file);
    return result;
}

// --- XML, one <file> at a time ---

// The parts of an XLIFF file: its root's start tag and the byte ranges of the
// <file> elements directly inside it, found by their tags alone.
struct XmlOutline
{
    qsizetype rootBegin = -1;
    qsizetype rootEnd = -1; // past the root's start tag
    QByteArray rootName;
    QList<std::pair<qsizetype, qsizetype>> files;
};

// Nothing when the file holds what the outline does not follow (a document
// type, with its entities), or its tags do not nest: the whole file is then
// read in one piece, which finds the fault and its place.
std::optional<XmlOutline> outline(const QByteArray &bytes)
{
    XmlOutline result;
    const qsizetype size = bytes.size();
    const char *data = bytes.constData();
    int depth = 0;
    qsizetype fileBegin = -1;
    // Gives the position past the end mark, or -1 if there is none, which the test at the bottom
    // of the loop turns into giving up.
    const auto skipTo = [&](qsizetype from, const char *end) {
        const qsizetype at = bytes.indexOf(end, from);
        return at < 0 ? qsizetype(-1) : at + qsizetype(std::strlen(end));
    };
    for (qsizetype i = bytes.indexOf('<'); i >= 0 && i < size; i = bytes.indexOf('<', i)) {
        const QByteArrayView rest(data + i, size - i);
        if (rest.startsWith("<!--")) {
            i = skipTo(i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            i = skipTo(i + 2, "?>");
        } else if (rest.startsWith("<!")) {
            return std::nullopt;
        } else {
            qsizetype j = i + 1;
            char quote = 0;
            for (; j < size; ++j) {
                const char c = data[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (j >= size)
                return std::nullopt;
            const bool closing = data[i + 1] == '/';
            const bool empty = data[j - 1] == '/';
            qsizetype nameEnd = i + (closing ? 2 : 1);
            while (nameEnd < j && data[nameEnd] != ' ' && data[nameEnd] != '\t' &&
                   data[nameEnd] != '\n' && data[nameEnd] != '\r' && data[nameEnd] != '/')
                ++nameEnd;
            const qsizetype nameBegin = i + (closing ? 2 : 1);
            QByteArrayView name(data + nameBegin, nameEnd - nameBegin);
            // A prefix is ignored when looking for file, so "x:file" counts too, but rootName
            // keeps it because the closing tag made from it must match the root.
            const qsizetype colon = name.indexOf(':');
            const QByteArrayView local = colon < 0 ? name : name.sliced(colon + 1);
            if (closing) {
                if (--depth < 0)
                    return std::nullopt;
                if (depth == 1 && fileBegin >= 0) {
                    result.files.append({fileBegin, j + 1});
                    fileBegin = -1;
                }
            } else if (depth == 0) {
                // A second root is not XML, and an empty root has nothing to split.
                if (result.rootBegin >= 0 || empty)
                    return std::nullopt;
                result.rootBegin = i;
                result.rootEnd = j + 1;
                result.rootName = name.toByteArray();
                ++depth;
            } else {
                if (depth == 1 && local == "file") {
                    if (empty)
                        result.files.append({i, j + 1});
                    else
                        fileBegin = i;
                }
                if (!empty)
                    ++depth;
            }
            i = j + 1;
        }
        if (i < 0)
            return std::nullopt;
    }
    if (depth != 0 || result.rootBegin < 0)
        return std::nullopt;
    return result;
}

// Whether the file is in another encoding than UTF-8: a UTF-16 byte-order
// mark, or an XML declaration that names another.
bool declaresOtherEncoding(const QByteArray &bytes)
{
    // outline searches for single ASCII bytes such as "<", which in UTF-16 would be found in the
    // wrong places. Files of this kind are therefore read in one piece.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    if (!bytes.startsWith("<?xml"))
        return false;
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray declaration = bytes.first(end < 0 ? bytes.size() : end).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return false;
    return !declaration.sliced(at).contains("utf-8") && !declaration.sliced(at).contains("utf8");
}

// A large XLIFF file is read one <file> element at a time on every core:
// each part inside a copy of the root's start tag, and what lies between
// them on its own, so that every byte is still read by the XML reader.
ReadExchange readXml(const QByteArray &bytes)
{
    // Below this many schemas one reading is as fast.
    constexpr qsizetype PartsWorthSplitting = 64;
    const std::optional<XmlOutline> parts =
        declaresOtherEncoding(bytes) ? std::nullopt : outline(bytes);
    if (!parts || parts->files.size() < PartsWorthSplitting)
        return XmlReading(bytes).read();

    // The root with everything but its <file> elements.
    QByteArray skeleton;
    // Copies the stretches between the parts: with parts at 100 to 200 and 250 to 300 it takes 0
    // to 100, 200 to 250, and from 300 to the end.
    qsizetype at = 0;
    for (const auto &[begin, end] : parts->files) {
        skeleton += QByteArrayView(bytes).sliced(at, begin - at);
        at = end;
    }
    skeleton += QByteArrayView(bytes).sliced(at);
    // Reads the root and what stands outside the parts, and gives the format. On a fault the whole
    // file is read again, since places in the skeleton are not those of the file.
    ReadExchange result = XmlReading(skeleton).read();
    if (result.error)
        return XmlReading(bytes).read();

    // The root's start tag on one line, then each part from the next line.
    QByteArray rootTag = bytes.sliced(parts->rootBegin, parts->rootEnd - parts->rootBegin);
    rootTag.replace('\n', ' ').replace('\r', ' ');
    const QByteArray rootClose = "</" + parts->rootName + ">";
    // One slot for each part, filled by index, so the units come out in file order whichever part
    // is finished first.
    std::vector<ReadExchange> read(std::size_t(parts->files.size()));
    forEachIndex(parts->files.size(), [&](qsizetype i) {
        const auto &[begin, end] = parts->files[i];
        QByteArray wrapped;
        wrapped.reserve(rootTag.size() + 1 + (end - begin) + rootClose.size());
        wrapped.append(rootTag).append('\n');
        wrapped.append(QByteArrayView(bytes).sliced(begin, end - begin)).append(rootClose);
        read[std::size_t(i)] = XmlReading(wrapped).read();
    });
    // Back to the places of the whole file: a part's line 2 is the line on
    // which its <file> begins, at the column where it begins.
    qsizetype line = 1;
    qsizetype lineStart = 0;
    at = 0;
    for (qsizetype i = 0; i < parts->files.size(); ++i) {
        ReadExchange &part = read[std::size_t(i)];
        // A fault in a part has a place within that part only. Reading the whole file again yields
        // the fault with its place in the file.
        if (part.error || part.format != result.format)
            return XmlReading(bytes).read();
        const qsizetype begin = parts->files[i].first;
        // The gap runs from the start of the previous part to the start of this one, so it also
        // holds the line feeds inside the previous part.
        const QByteArrayView gap = QByteArrayView(bytes).sliced(at, begin - at);
        line += gap.count('\n');
        // On the file's first line there is no line feed, the search gives -1 and lineStart stays
        // 0.
        const qsizetype feed = QByteArrayView(bytes).first(begin).lastIndexOf('\n');
        if (feed >= lineStart)
            lineStart = feed + 1;
        const qsizetype column =
            QString::fromUtf8(QByteArrayView(bytes).sliced(lineStart, begin - lineStart)).size() +
            1;
        for (ReadUnit &unit : part.units) {
            unit.place.column += unit.place.line == 2 ? column - 1 : 0;
            unit.place.line += line - 2;
            result.units.append(std::move(unit));
        }
        at = begin;
    }
    return result;
}

} // namespace

// A code whose content the file did not give adds nothing, so the result can be shorter than the
// unit's real text.
QString plainText(const QList<ReadPiece> &pieces)
{
    QString text;
    for (const ReadPiece &piece : pieces)
        text += piece.code ? piece.content.value_or(QString()) : piece.text;
    return text;
}

ReadExchange readExchangeFile(const QString &path)
{
    ReadExchange result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = u"cannot be read: "_s + file.errorString();
        return result;
    }
    if (file.size() > ExchangeFileSizeLimit) {
        result.error = u"larger than 1 GiB"_s;
        return result;
    }
    const QByteArray bytes = file.readAll();
    // XML begins with its declaration or an element, after any byte-order
    // mark and blanks, or is in UTF-16; anything else is taken for PO.
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r'))
        ++at;
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // The position after the byte-order mark and blanks serves only for this choice; the readers
    // receive the bytes from the start.
    if (utf16 || (at < bytes.size() && bytes[at] == '<'))
        return readXml(bytes);
    if (bytes.isEmpty()) {
        result.error = notExchange();
        return result;
    }
    return readPo(path, bytes);
}
