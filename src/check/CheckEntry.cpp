#include "check/CheckEntry.h"

#include "check/CheckNames.h"
#include "check/TermCheck.h"
#include "check/TextChecks.h"
#include "markup/MarkerScanner.h"
#include "markup/MatchMarker.h"
#include "spelling/Spelling.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A body cut into pieces that tile it: its markers, the words between them,
// and the blanks and new lines that separate the words.
struct Piece
{
    enum class Type
    {
        Word,
        Blank,
        NewLine,
        Marker
    };
    Type type = Type::Word;
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype marker = -1; // Type::Marker only: its index in the body's markers

    qsizetype end() const { return start + length; }
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isNewLine(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// A CR LF pair is one new line; a lone CR or LF is one too.
qsizetype newLineLength(QStringView body, qsizetype at)
{
    return body[at] == u'\r' && at + 1 < body.size() && body[at + 1] == u'\n' ? 2 : 1;
}

void appendText(QStringView body, qsizetype from, qsizetype to, QList<Piece> &pieces)
{
    qsizetype at = from;
    while (at < to) {
        const QChar c = body[at];
        if (isBlank(c)) {
            pieces.append({Piece::Type::Blank, at, 1});
            ++at;
        } else if (isNewLine(c)) {
            const qsizetype length = std::min(newLineLength(body, at), to - at);
            pieces.append({Piece::Type::NewLine, at, length});
            at += length;
        } else {
            const qsizetype start = at;
            while (at < to && !isBlank(body[at]) && !isNewLine(body[at]))
                ++at;
            pieces.append({Piece::Type::Word, start, at - start});
        }
    }
}

// A marker of the compared sequence, with a colour marker's values as the
// game reads them.
struct SequenceMarker
{
    MarkerKind kind = MarkerKind::None;
    int red = 0;
    int green = 0;
    int blue = 0;
    qsizetype position = 0;
    qsizetype extent = 0;

    qsizetype end() const { return position + extent; }
    // Where they stand does not matter, only what they do.
    bool sameAs(const SequenceMarker &other) const
    {
        return kind == other.kind && red == other.red && green == other.green && blue == other.blue;
    }
};

struct Body
{
    QStringView text;
    QList<Piece> pieces;
    QList<ScannedMarker> markers;
    QList<qsizetype> words; // indexes of the word pieces, in order
    // The markers of the compared sequence, in order.
    QList<SequenceMarker> sequence;

    QStringView wordText(qsizetype word) const
    {
        const Piece &piece = pieces[words[word]];
        return text.sliced(piece.start, piece.length);
    }
    const ScannedMarker &markerOf(const Piece &piece) const { return markers[piece.marker]; }
};

QList<SequenceMarker> comparedSequence(const Body &body);

// The body cut into pieces in one walk of the marker scanner, which also
// gives the body's faults.
Body cut(QStringView text, QList<MarkerFault> &faults)
{
    // Words and blanks take a few characters each.
    constexpr qsizetype CharactersPerPiece = 4;
    Body body;
    body.text = text;
    body.pieces.reserve(text.size() / CharactersPerPiece + 1);
    qsizetype at = 0;
    MarkerScanner scanner(text);
    while (std::optional<MarkerScanItem> item = scanner.next()) {
        if (item->type == MarkerScanItem::Type::Fault) {
            faults.append(std::move(item->fault));
            continue;
        }
        const ScannedMarker &marker = item->marker;
        appendText(text, at, marker.position, body.pieces);
        body.pieces.append(
            {Piece::Type::Marker, marker.position, marker.extent, body.markers.size()});
        body.markers.append(marker);
        at = marker.end();
    }
    appendText(text, at, text.size(), body.pieces);
    body.words.reserve(body.pieces.size() / 2 + 1);
    for (qsizetype i = 0; i < body.pieces.size(); ++i) {
        if (body.pieces[i].type == Piece::Type::Word)
            body.words.append(i);
    }
    body.sequence = comparedSequence(body);
    return body;
}

QString languageName(Language language)
{
    return languageInfo(language).name.toString();
}

// A word or a title as a message quotes it, a long one cut short.
QString quoted(QStringView text)
{
    constexpr qsizetype QuoteLimit = 40;
    QString shown = text.first(std::min(text.size(), QuoteLimit)).toString();
    if (text.size() > QuoteLimit)
        shown += u'\u2026';
    return u'\'' + shown + u'\'';
}

// "before 'Welcome'": the first word that follows position, as a writer
// finds the place again; "at the end" when no word follows.
QString placeBefore(const Body &body, qsizetype position)
{
    for (qsizetype word = 0; word < body.words.size(); ++word) {
        if (body.pieces[body.words[word]].start >= position)
            return u"before "_s + quoted(body.wordText(word));
    }
    return u"at the end"_s;
}

// "after 'Bonjour'": the last word that ends before position.
QString placeAfter(const Body &body, qsizetype position)
{
    for (qsizetype word = body.words.size() - 1; word >= 0; --word) {
        if (body.pieces[body.words[word]].end() <= position)
            return u"after "_s + quoted(body.wordText(word));
    }
    return u"at the start"_s;
}

// A finding of one of the cross-language checks, whose severity is the
// check's; its message is one sentence.
Finding bodyFinding(Language language, qsizetype offset, qsizetype length, QStringView check,
                    const QString &message)
{
    return {language,          FindingField::Body, offset,        length,
            severityOf(check), check.toString(),   message + u'.'};
}

// --- The sequence of justification, colour and page-break markers ---

QList<SequenceMarker> comparedSequence(const Body &body)
{
    QList<SequenceMarker> sequence;
    for (const ScannedMarker &scanned : body.markers) {
        if (!isComparedMarker(scanned.kind))
            continue;
        SequenceMarker marker{scanned.kind, 0, 0, 0, scanned.position, scanned.extent};
        if (marker.kind == MarkerKind::Colour) {
            marker.red = colourComponentValue(scanned.red);
            marker.green = colourComponentValue(scanned.green);
            marker.blue = colourComponentValue(scanned.blue);
        }
        sequence.append(marker);
    }
    return sequence;
}

QString kindName(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::LeftJustify:
        return u"left-justify"_s;
    case MarkerKind::Center:
        return u"centre"_s;
    case MarkerKind::RightJustify:
        return u"right-justify"_s;
    case MarkerKind::Colour:
        return u"colour"_s;
    case MarkerKind::PageBreak:
        return u"page-break"_s;
    case MarkerKind::None:
    case MarkerKind::LineBreak:
    case MarkerKind::Paragraph:
        break;
    }
    return u"other"_s;
}

// "(255,0,0)"
QString colourValues(const SequenceMarker &marker)
{
    return u'(' + QString::number(marker.red) + u',' + QString::number(marker.green) + u',' +
           QString::number(marker.blue) + u')';
}

// "a colour marker (255,0,0)", "a centre marker".
QString described(const SequenceMarker &marker)
{
    QString text = u"a "_s + kindName(marker.kind) + u" marker"_s;
    if (marker.kind == MarkerKind::Colour)
        text += u' ' + colourValues(marker);
    return text;
}

// How many markers of a, from index from on, come before the first that does
// what marker does; nothing when none does.
std::optional<qsizetype> markersBefore(const QList<SequenceMarker> &a, qsizetype from,
                                       const SequenceMarker &marker)
{
    for (qsizetype k = from; k < a.size(); ++k) {
        if (a[k].sameAs(marker))
            return k - from;
    }
    return std::nullopt;
}

std::optional<Finding> checkMarkerSequence(Language language, const Body &english,
                                           const Body &translation)
{
    const QList<SequenceMarker> &source = english.sequence;
    const QList<SequenceMarker> &own = translation.sequence;
    qsizetype i = 0;
    while (i < source.size() && i < own.size() && source[i].sameAs(own[i]))
        ++i;
    if (i == source.size() && i == own.size())
        return std::nullopt;

    const QString name = languageName(language);
    // Where a missing marker belongs: after the last marker that agrees, and
    // before the next one.
    const qsizetype gapStart = i > 0 ? own[i - 1].end() : 0;
    const qsizetype gapEnd = i < own.size() ? own[i].position : translation.text.size();

    enum class Difference
    {
        Missing,
        Extra,
        Other
    };
    // The first difference is told as a marker that one language lacks when
    // the other one's next marker follows in it sooner than the reverse.
    Difference difference = Difference::Other;
    if (i == own.size()) {
        difference = Difference::Missing;
    } else if (i == source.size()) {
        difference = Difference::Extra;
    } else {
        const auto lacked = markersBefore(source, i + 1, own[i]);
        const auto added = markersBefore(own, i + 1, source[i]);
        if (lacked && (!added || *lacked < *added))
            difference = Difference::Missing;
        else if (added && (!lacked || *added < *lacked))
            difference = Difference::Extra;
    }

    switch (difference) {
    case Difference::Missing: {
        const SequenceMarker &expected = source[i];
        const QString value =
            expected.kind == MarkerKind::Colour ? colourValues(expected) : u"one"_s;
        return bodyFinding(language, gapStart, gapEnd - gapStart, CrossChecks::MarkerSequence,
                           name + u" has no "_s + kindName(expected.kind) +
                               u" marker where English has "_s + value + u' ' +
                               placeBefore(english, expected.end()));
    }
    case Difference::Extra: {
        const SequenceMarker &extra = own[i];
        return bodyFinding(language, extra.position, extra.extent, CrossChecks::MarkerSequence,
                           name + u" has "_s + described(extra) + u' ' +
                               placeBefore(translation, extra.end()) + u" that English has not"_s);
    }
    case Difference::Other:
        break;
    }
    const SequenceMarker &expected = source[i];
    const SequenceMarker &found = own[i];
    const QString expectedText = found.kind == expected.kind && expected.kind == MarkerKind::Colour
                                     ? colourValues(expected)
                                     : described(expected);
    return bodyFinding(language, found.position, found.extent, CrossChecks::MarkerSequence,
                       name + u" has "_s + described(found) + u' ' +
                           placeBefore(translation, found.end()) + u" where English has "_s +
                           expectedText + u' ' + placeBefore(english, expected.end()));
}

// --- Blanks and breaks at the edges ---

enum class EdgeItem
{
    Blank,
    NewLine,
    LineBreak,
    Paragraph
};

// What a body begins or ends with before its first word (after its last):
// blanks, new lines, line breaks and paragraphs. The other markers show
// nothing there and are passed over; anything else ends the edge.
struct Edge
{
    QList<EdgeItem> items;
    qsizetype start = 0; // the characters the edge spans, markers passed
    qsizetype end = 0;   // over included; empty where it would begin
};

std::optional<EdgeItem> edgeItem(const Body &body, const Piece &piece)
{
    switch (piece.type) {
    case Piece::Type::Blank:
        return EdgeItem::Blank;
    case Piece::Type::NewLine:
        return EdgeItem::NewLine;
    case Piece::Type::Marker:
        if (body.markerOf(piece).kind == MarkerKind::LineBreak)
            return EdgeItem::LineBreak;
        if (body.markerOf(piece).kind == MarkerKind::Paragraph)
            return EdgeItem::Paragraph;
        break;
    case Piece::Type::Word:
        break;
    }
    return std::nullopt;
}

// Markers that the game shows nothing for where they stand. A font or title
// marker in a body shows as text.
bool passedOver(const Body &body, const Piece &piece)
{
    return piece.type == Piece::Type::Marker && body.markerOf(piece).actsInPreview() &&
           !edgeItem(body, piece).has_value();
}

Edge leadingEdge(const Body &body)
{
    Edge edge;
    qsizetype i = 0;
    for (; i < body.pieces.size(); ++i) {
        const Piece &piece = body.pieces[i];
        if (const auto item = edgeItem(body, piece)) {
            if (edge.items.isEmpty())
                edge.start = piece.start;
            edge.items.append(*item);
            edge.end = piece.end();
        } else if (!passedOver(body, piece)) {
            break;
        }
    }
    if (edge.items.isEmpty())
        edge.start = edge.end = i < body.pieces.size() ? body.pieces[i].start : body.text.size();
    return edge;
}

Edge trailingEdge(const Body &body)
{
    Edge edge;
    qsizetype i = body.pieces.size() - 1;
    for (; i >= 0; --i) {
        const Piece &piece = body.pieces[i];
        if (const auto item = edgeItem(body, piece)) {
            if (edge.items.isEmpty())
                edge.end = piece.end();
            edge.items.prepend(*item);
            edge.start = piece.start;
        } else if (!passedOver(body, piece)) {
            break;
        }
    }
    if (edge.items.isEmpty())
        edge.start = edge.end = i >= 0 ? body.pieces[i].end() : 0;
    return edge;
}

QString itemName(EdgeItem item, qsizetype count)
{
    const bool one = count == 1;
    switch (item) {
    case EdgeItem::Blank:
        return one ? u"a blank"_s : QString::number(count) + u" blanks"_s;
    case EdgeItem::NewLine:
        return one ? u"a new line"_s : QString::number(count) + u" new lines"_s;
    case EdgeItem::LineBreak:
        return one ? u"a line break"_s : QString::number(count) + u" line breaks"_s;
    case EdgeItem::Paragraph:
        break;
    }
    return one ? u"a paragraph"_s : QString::number(count) + u" paragraphs"_s;
}

// "2 blanks and a line break", "nothing".
QString describedEdge(const QList<EdgeItem> &items)
{
    QStringList parts;
    for (qsizetype i = 0; i < items.size();) {
        qsizetype count = 1;
        while (i + count < items.size() && items[i + count] == items[i])
            ++count;
        parts.append(itemName(items[i], count));
        i += count;
    }
    if (parts.isEmpty())
        return u"nothing"_s;
    if (parts.size() == 1)
        return parts.first();
    return parts.first(parts.size() - 1).join(u", "_s) + u" and "_s + parts.constLast();
}

void checkEdges(Language language, const Body &english, const Body &translation,
                QList<Finding> &findings)
{
    const QString name = languageName(language);
    const auto compare = [&](const Edge &source, const Edge &own, QStringView verb) {
        if (source.items == own.items)
            return;
        findings.append(
            bodyFinding(language, own.start, own.end - own.start, CrossChecks::EdgeBlanks,
                        name + u' ' + verb.toString() + u" with "_s + describedEdge(own.items) +
                            u" where English "_s + verb.toString() + u" with "_s +
                            describedEdge(source.items)));
    };
    compare(leadingEdge(english), leadingEdge(translation), u"begins");
    compare(trailingEdge(english), trailingEdge(translation), u"ends");
}

// --- Doubled blanks ---

struct BlankRun
{
    qsizetype start = 0;
    qsizetype count = 0;
};

// Runs of two or more blanks in a row between the first word and the last;
// the blanks at the edges are the edges' concern.
QList<BlankRun> doubledBlanks(const Body &body)
{
    QList<BlankRun> runs;
    if (body.words.isEmpty())
        return runs;
    const qsizetype last = body.words.constLast();
    for (qsizetype i = body.words.constFirst(); i < last;) {
        qsizetype count = 0;
        while (i + count < last && body.pieces[i + count].type == Piece::Type::Blank)
            ++count;
        if (count >= 2)
            runs.append({body.pieces[i].start, count});
        i += std::max<qsizetype>(count, 1);
    }
    return runs;
}

void checkDoubledBlanks(Language language, const Body &english, const Body &translation,
                        QList<Finding> &findings)
{
    if (!doubledBlanks(english).isEmpty())
        return;
    for (const BlankRun &run : doubledBlanks(translation)) {
        findings.append(bodyFinding(language, run.start, run.count, CrossChecks::DoubledBlanks,
                                    languageName(language) + u" has "_s +
                                        QString::number(run.count) + u" blanks in a row "_s +
                                        placeAfter(translation, run.start) +
                                        u"; English has no doubled blanks"_s));
    }
}

// --- The whole translation ---

bool sameWords(const Body &a, const Body &b)
{
    if (a.words.size() != b.words.size())
        return false;
    for (qsizetype i = 0; i < a.words.size(); ++i) {
        if (a.wordText(i) != b.wordText(i))
            return false;
    }
    return true;
}

void checkTranslation(Language language, const Body &english, const Body &translation,
                      QList<Finding> &findings)
{
    const QString name = languageName(language);
    if (translation.words.isEmpty() && !english.words.isEmpty()) {
        // Nothing else of it can be compared yet.
        findings.append(bodyFinding(
            language, 0, translation.text.size(), CrossChecks::EmptyTranslation,
            name + u" has no text where English has "_s + QString::number(english.words.size()) +
                (english.words.size() == 1 ? u" word"_s : u" words"_s)));
        return;
    }
    if (const auto finding = checkMarkerSequence(language, english, translation))
        findings.append(*finding);
    if (translation.words.size() >= UntranslatedMinimumWords && sameWords(english, translation)) {
        findings.append(bodyFinding(language, 0, translation.text.size(), CrossChecks::Untranslated,
                                    name + u" is the English text word for word"_s));
    }
    if (!english.words.isEmpty() && !translation.words.isEmpty())
        checkEdges(language, english, translation, findings);
    checkDoubledBlanks(language, english, translation, findings);
    const MarkedText source{english.text, english.markers};
    const MarkedText own{translation.text, translation.markers};
    checkNumbers(language, FindingField::Body, source, own, findings);
    checkEndPunctuation(language, FindingField::Body, source, own, findings);
}

// The checks of a translation's title against English's that the body's
// have too; a title has no markers.
void checkTitleText(Language language, const SchemaDocument &document, QList<Finding> &findings)
{
    const MarkedText source{document.entry(Language::English).title, {}};
    const MarkedText own{document.entry(language).title, {}};
    if (own.text.trimmed().isEmpty())
        return;
    checkNumbers(language, FindingField::Title, source, own, findings);
    checkEndPunctuation(language, FindingField::Title, source, own, findings);
}

std::optional<Finding> checkTitle(Language language, const SchemaDocument &document)
{
    const QString &source = document.entry(Language::English).title;
    const QString &own = document.entry(language).title;
    if (source.trimmed().isEmpty() || !own.trimmed().isEmpty())
        return std::nullopt;
    Finding finding = bodyFinding(language, 0, own.size(), CrossChecks::EmptyTitle,
                                  languageName(language) + u" has no title where English has "_s +
                                      quoted(source));
    finding.field = FindingField::Title;
    return finding;
}

// --- Spelling ---

// A finding for each word of text that the language's dictionary does not
// know, in order; the dictionary is loaded for the first word only.
void checkSpelling(Language language, FindingField field, QStringView text,
                   const SpellingDictionaries &spelling, QList<Finding> &findings)
{
    std::shared_ptr<const LanguageDictionary> dictionary;
    forEachWord(text, 0, [&](const WordSpan &span) {
        if (!dictionary)
            dictionary = spelling.dictionary(language);
        if (!dictionary->isAvailable())
            return;
        const QStringView word = text.sliced(span.position, span.length);
        if (dictionary->isCorrect(word))
            return;
        findings.append({language, field, span.position, span.length, FaultSeverity::Warning,
                         SpellingChecks::Spelling.toString(), misspeltMessage(word, language)});
    });
}

} // namespace

bool isComparedMarker(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::LeftJustify:
    case MarkerKind::Center:
    case MarkerKind::RightJustify:
    case MarkerKind::Colour:
    case MarkerKind::PageBreak:
        return true;
    case MarkerKind::None:
    case MarkerKind::LineBreak:
    case MarkerKind::Paragraph:
        break;
    }
    return false;
}

QList<Finding> checkEntry(const SchemaDocument &document, const SpellingDictionaries *spelling,
                          const Glossary *glossary)
{
    QList<Finding> findings;
    QList<MarkerFault> englishFaults;
    const Body english = cut(document.entry(Language::English).body, englishFaults);
    // The glossary's terms that English uses, in its title and its body.
    QList<qsizetype> titleTerms;
    QList<qsizetype> bodyTerms;
    if (glossary) {
        titleTerms = termsUsed(document.entry(Language::English).title, *glossary);
        bodyTerms = termsUsed(english.text, *glossary);
    }
    if (const auto finding = checkFont(document))
        findings.append(*finding);
    for (const LanguageInfo &info : Languages) {
        const Language language = info.language;
        const QString &text = document.entry(language).body;

        if (language != Language::English) {
            if (const auto finding = checkTitle(language, document))
                findings.append(*finding);
            checkTitleText(language, document, findings);
            // An empty title is empty-title's concern.
            const QString &title = document.entry(language).title;
            if (!titleTerms.isEmpty() && !title.trimmed().isEmpty())
                checkTerms(language, FindingField::Title, title, titleTerms, *glossary, findings);
        }
        checkRepeatedWords(language, FindingField::Title, {document.entry(language).title, {}},
                           findings);
        if (spelling)
            checkSpelling(language, FindingField::Title, document.entry(language).title, *spelling,
                          findings);
        const qsizetype bodyStart = findings.size();
        QList<MarkerFault> faults;
        std::optional<Body> translation;
        if (language == Language::English)
            faults.swap(englishFaults);
        else
            translation = cut(text, faults);
        for (const MarkerFault &fault : std::as_const(faults)) {
            findings.append({language, FindingField::Body, fault.position, fault.length,
                             fault.severity, fault.check.toString(), fault.message});
        }
        if (translation) {
            checkTranslation(language, english, *translation, findings);
            // An empty translation is empty-translation's concern.
            if (!bodyTerms.isEmpty() && !translation->words.isEmpty())
                checkTerms(language, FindingField::Body, text, bodyTerms, *glossary, findings);
        }
        const Body &own = translation ? *translation : english;
        checkRepeatedWords(language, FindingField::Body, {own.text, own.markers}, findings);
        if (spelling)
            checkSpelling(language, FindingField::Body, text, *spelling, findings);
        std::stable_sort(findings.begin() + bodyStart, findings.end(),
                         [](const Finding &a, const Finding &b) { return a.offset < b.offset; });
    }
    return findings;
}
