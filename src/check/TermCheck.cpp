/*
 * Checks a translation against a glossary in two steps. termsUsed finds the terms that the English
 * text uses, as indexes into the glossary, and checkTerms takes those indexes and reports each
 * rule that the translation does not hold. The English side is matched word by word, the
 * translated side by searching one normalised string. The indexes mean something only together
 * with the glossary they came from.
 */
#include "check/TermCheck.h"

#include "check/CheckNames.h"
#include "markup/MarkerScanner.h"
#include "spelling/Spelling.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// text with each marker (and each marker fault) written over by blanks, so
// that positions stay those of text.
QString withoutMarkers(QStringView text)
{
    QString plain = text.toString();
    MarkerScanner scanner(text);
    while (const auto item = scanner.next()) {
        const qsizetype start = item->type == MarkerScanItem::Type::Marker ? item->marker.position
                                                                           : item->fault.position;
        const qsizetype end =
            item->type == MarkerScanItem::Type::Marker ? item->marker.end() : item->fault.end();
        for (qsizetype i = start; i < end && i < plain.size(); ++i)
            plain[i] = u' ';
    }
    return plain;
}

bool onlyBlanks(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// text case-folded, markers taken out, each run of white space one blank,
// none at the edges.
QString comparable(QStringView text)
{
    // Markers go first, while the text is as written: the blanks they leave then merge with those
    // around them.
    return withoutMarkers(text).toCaseFolded().simplified();
}

QString quoted(QStringView text)
{
    constexpr qsizetype QuoteLimit = 40;
    QString shown = text.first(std::min(text.size(), QuoteLimit)).toString();
    if (text.size() > QuoteLimit)
        shown += u'\u2026';
    return u'\'' + shown + u'\'';
}

} // namespace

QList<qsizetype> termsUsed(QStringView text, const Glossary &glossary)
{
    QList<qsizetype> used;
    if (glossary.isEmpty())
        return used;
    const QList<WordSpan> spans = wordsOf(text);
    if (spans.isEmpty())
        return used;
    QStringList words;
    words.reserve(spans.size());
    for (const WordSpan &span : spans)
        words.append(text.sliced(span.position, span.length).toString().toCaseFolded());
    // Whether word i and word i + 1 stand together, with nothing but white
    // space and markers between them.
    QString plain;
    // The copy without markers is made once, when a term's second word first matches. It is as
    // long as text, so the spans fit both.
    const auto together = [&](qsizetype i) {
        if (plain.isEmpty())
            plain = withoutMarkers(text);
        const qsizetype from = spans[i].end();
        return onlyBlanks(QStringView(plain).sliced(from, spans[i + 1].position - from));
    };
    QSet<qsizetype> found;
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (const qsizetype term : glossary.termsStartingWith(words[i])) {
            if (found.contains(term))
                continue;
            const QStringList &termWords = glossary.englishWords(term);
            // The term would run past the last word; the loop below relies on this bound.
            if (i + termWords.size() > words.size())
                continue;
            // The lookup has matched the first word already, so the loop starts at the second: at
            // i = 4, k = 1 compares word 5 and then looks at the gap between words 4 and 5.
            bool matches = true;
            for (qsizetype k = 1; k < termWords.size() && matches; ++k)
                matches = words[i + k] == termWords[k] && together(i + k - 1);
            if (matches)
                found.insert(term);
        }
    }
    used = found.values();
    // A QSet has no order of its own; sorting the indexes gives back the order of the glossary.
    std::sort(used.begin(), used.end());
    return used;
}

namespace {

bool holdsComparable(const QString &translation, const QString &term)
{
    // A rule of markers or blanks alone becomes empty here and counts as held.
    if (term.isEmpty())
        return true;
    for (qsizetype at = translation.indexOf(term); at >= 0;
         at = translation.indexOf(term, at + 1)) {
        // What follows the match is not looked at, so endings may vary. A match inside a word, as
        // "word" in "sword", does not count, and the search goes on from the next character.
        if (at == 0 || !translation[at - 1].isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace

bool holdsTerm(QStringView translation, QStringView term)
{
    return holdsComparable(comparable(translation), comparable(term));
}

void checkTerms(Language language, FindingField field, QStringView translation,
                const QList<qsizetype> &used, const Glossary &glossary, QList<Finding> &findings)
{
    const auto index = std::size_t(indexOf(language));
    QString text;
    bool made = false;
    for (const qsizetype term : used) {
        const GlossaryTerm &entry = glossary.terms()[term];
        const QString &rule = entry.translations[index];
        if (rule.trimmed().isEmpty())
            continue;
        // The translation is normalised at the first term with a rule and then reused for the
        // others.
        if (!made) {
            text = comparable(translation);
            made = true;
        }
        if (holdsComparable(text, comparable(rule)))
            continue;
        // A term that is absent has no place of its own, so the finding spans the whole field.
        findings.append({language, field, 0, translation.size(), severityOf(CrossChecks::Term),
                         CrossChecks::Term.toString(),
                         languageInfo(language).name.toString() + u" has no "_s + quoted(rule) +
                             u" where English has "_s + quoted(entry.english) +
                             u", as the glossary asks."_s});
    }
}
