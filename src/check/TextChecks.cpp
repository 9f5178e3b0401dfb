/*
 * Compares a translation with its English text by numbers and closing punctuation, looks for
 * doubled words in a single text, and checks the font of an entry. The text checks work on the
 * scanned text and its markers, which they pass over, so that offsets in findings stay those of
 * the unchanged text. Each check of a text appends to the caller's list and leaves it alone when
 * there is nothing to report, while the font check returns its finding. All the findings are made
 * by one helper, which takes the severity from the check's name.
 */
#include "check/TextChecks.h"

#include "check/CheckNames.h"
#include "schema/FontList.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString languageName(Language language)
{
    return languageInfo(language).name.toString();
}

// "French", "French title": what a message names.
QString textName(Language language, FindingField field)
{
    return languageName(language) + (field == FindingField::Title ? u" title"_s : QString());
}

QString quoted(QStringView text)
{
    constexpr qsizetype QuoteLimit = 40;
    QString shown = text.first(std::min(text.size(), QuoteLimit)).toString();
    if (text.size() > QuoteLimit)
        shown += u'\u2026';
    return u'\'' + shown + u'\'';
}

Finding finding(Language language, FindingField field, qsizetype offset, qsizetype length,
                QStringView check, const QString &message)
{
    // The full stop is added here, so the messages passed in leave it out.
    return {language, field, offset, length, severityOf(check), check.toString(), message + u'.'};
}

// Calls visit(from, to) for each run of characters between the markers.
template <typename Visit> void forEachOutsideMarkers(const MarkedText &text, Visit visit)
{
    // at is the end of the markers passed so far, which are expected in order of position. One
    // marker from 2 to 5 in a text of 8 characters gives the runs 0 to 2 and 5 to 8; empty runs
    // are not visited.
    qsizetype at = 0;
    for (const ScannedMarker &marker : text.markers) {
        if (marker.position > at)
            visit(at, marker.position);
        at = std::max(at, marker.end());
    }
    if (at < text.text.size())
        visit(at, text.text.size());
}

bool isDigit(QChar c)
{
    // ASCII digits alone; QChar::isDigit would take those of other scripts too.
    return c >= u'0' && c <= u'9';
}

// The runs of digits outside markers, sorted.
QList<QStringView> numbersOf(const MarkedText &text)
{
    // The items are views into the text, valid as long as its characters are.
    QList<QStringView> numbers;
    forEachOutsideMarkers(text, [&](qsizetype from, qsizetype to) {
        // A separator ends a number: "1,000" and "1.000" both give "1" and "000", so the two ways
        // of writing it agree. A marker between digits splits them as well.
        for (qsizetype at = from; at < to;) {
            if (!isDigit(text.text[at])) {
                ++at;
                continue;
            }
            const qsizetype start = at;
            while (at < to && isDigit(text.text[at]))
                ++at;
            numbers.append(text.text.sliced(start, at - start));
        }
    });
    // The order is that of text, not of value ("10" comes before "9"). checkNumbers needs both
    // lists sorted alike for its set difference.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// "25", "25 and 3", "25, 3 and 7".
QString listed(const QList<QStringView> &items)
{
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? u" and "_s : u", "_s;
        text += items[i];
    }
    return text;
}

// Blanks of every kind, the no-break ones that French puts before "?" and
// "!" included.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00a0' || c == u'\u202f';
}

bool isClosing(QChar c)
{
    static constexpr QStringView Closing = u"\"')]}\u00bb\u201d\u2019\u201c\u2018\u203a";
    return Closing.contains(c);
}

enum class Ending
{
    None,
    FullStop,
    Question,
    Exclamation,
    Ellipsis,
    Colon,
    Semicolon
};

QString endingName(Ending ending)
{
    switch (ending) {
    case Ending::FullStop:
        return u"a full stop"_s;
    case Ending::Question:
        return u"a question mark"_s;
    case Ending::Exclamation:
        return u"an exclamation mark"_s;
    case Ending::Ellipsis:
        return u"an ellipsis"_s;
    case Ending::Colon:
        return u"a colon"_s;
    case Ending::Semicolon:
        return u"a semicolon"_s;
    case Ending::None:
        break;
    }
    return u"no punctuation"_s;
}

struct End
{
    Ending ending = Ending::None;
    // The punctuation's characters; where it would stand for none.
    qsizetype offset = 0;
    qsizetype length = 0;
    bool empty = true; // nothing but what is passed over
};

// Walks back from the end over blanks, closing quotes and brackets, and markers, then judges the
// character it stops at.
End endOf(const MarkedText &text)
{
    const QStringView s = text.text;
    qsizetype at = s.size() - 1;
    qsizetype marker = text.markers.size() - 1;
    while (at >= 0) {
        // Both indexes move backwards together. Markers that begin after at are dropped first; if
        // at then lies inside the next one, the walk jumps to just before it. For a marker from 5
        // to 9, at goes from 8 to 4.
        while (marker >= 0 && text.markers[std::size_t(marker)].position > at)
            --marker;
        if (marker >= 0 && at < text.markers[std::size_t(marker)].end()) {
            at = text.markers[std::size_t(marker)].position - 1;
            --marker;
            continue;
        }
        // A "\n" that begins no marker, as the last section's body ends with.
        if (s[at] == u'n' && at >= 1 && s[at - 1] == u'\\') {
            // Both characters are skipped, or the n would count as the last letter and hide the
            // punctuation before it.
            at -= 2;
            continue;
        }
        if (!isBlank(s[at]) && !isClosing(s[at]))
            break;
        --at;
    }
    End end;
    // Nothing is left to judge, so empty stays true and checkEndPunctuation makes no comparison.
    if (at < 0)
        return end;
    end.empty = false;
    end.offset = at;
    end.length = 1;
    switch (s[at].unicode()) {
    case u'\u2026':
        end.ending = Ending::Ellipsis;
        break;
    case u'.':
        // "Wait..." stops at offset 6 and gives offset 4, length 3. Two dots alone count as a full
        // stop.
        if (at >= 2 && s[at - 1] == u'.' && s[at - 2] == u'.') {
            end.ending = Ending::Ellipsis;
            end.offset = at - 2;
            end.length = 3;
        } else {
            end.ending = Ending::FullStop;
        }
        break;
    case u'?':
        end.ending = Ending::Question;
        break;
    case u'!':
        end.ending = Ending::Exclamation;
        break;
    case u':':
        end.ending = Ending::Colon;
        break;
    case u';':
        end.ending = Ending::Semicolon;
        break;
    default:
        end.ending = Ending::None;
        // The place just after the last character: "Go" gives offset 2, length 0.
        end.offset = at + 1;
        end.length = 0;
        break;
    }
    return end;
}

bool inWord(QChar c)
{
    // Marks count, so that a letter written with a combining accent does not break its word.
    return c.isLetterOrNumber() || c.isMark();
}

bool isJoiner(QChar c)
{
    return c == u'\'' || c == u'\u2019' || c == u'-';
}

} // namespace

void checkNumbers(Language language, FindingField field, const MarkedText &english,
                  const MarkedText &translation, QList<Finding> &findings)
{
    const QList<QStringView> wanted = numbersOf(english);
    if (wanted.isEmpty())
        return;
    const QList<QStringView> own = numbersOf(translation);
    QList<QStringView> missing;
    // Repeats count: with 3, 3 and 5 in English and a single 3 in the translation, 3 and 5 are
    // missing. Numbers that the translation has beyond the English ones are not reported.
    std::set_difference(wanted.cbegin(), wanted.cend(), own.cbegin(), own.cend(),
                        std::back_inserter(missing));
    if (missing.isEmpty())
        return;
    // A missing number has no place in the translation, so the finding points at the field's start
    // with no length.
    findings.append(finding(language, field, 0, 0, CrossChecks::Numbers,
                            textName(language, field) + u" lacks the number"_s +
                                (missing.size() == 1 ? u" "_s : u"s "_s) + listed(missing) +
                                u" that English has"_s));
}

void checkEndPunctuation(Language language, FindingField field, const MarkedText &english,
                         const MarkedText &translation, QList<Finding> &findings)
{
    const End source = endOf(english);
    const End own = endOf(translation);
    // A field with no text to judge, such as one not yet translated, is passed over. The ellipsis
    // character and three dots are the same ending and so agree.
    if (source.empty || own.empty || source.ending == own.ending)
        return;
    findings.append(finding(language, field, own.offset, own.length, CrossChecks::EndPunctuation,
                            textName(language, field) + u" ends in "_s + endingName(own.ending) +
                                u" where "_s + textName(Language::English, field) + u" ends in "_s +
                                endingName(source.ending)));
}

void checkRepeatedWords(Language language, FindingField field, const MarkedText &text,
                        QList<Finding> &findings)
{
    const QStringView s = text.text;
    QStringView last;    // the word before, when only blanks and markers followed it
    bool joined = false; // whether what follows the last word still joins it to the next
    // last and joined live outside the visitor and carry over from run to run, so a word repeated
    // across a marker is found too.
    forEachOutsideMarkers(text, [&](qsizetype from, qsizetype to) {
        for (qsizetype at = from; at < to;) {
            const QChar c = s[at];
            if (isBlank(c)) {
                ++at;
                continue;
            }
            if (!inWord(c)) {
                // Any other sign parts the words: "no, no" is not a repeat.
                joined = false;
                ++at;
                continue;
            }
            const qsizetype start = at;
            bool letter = false;
            while (at < to) {
                if (inWord(s[at])) {
                    // A word needs one letter to count, so "20 20" is not reported.
                    letter = letter || s[at].isLetter();
                    ++at;
                } else if (isJoiner(s[at]) && at + 1 < to && inWord(s[at + 1])) {
                    // A joiner is taken when a word character follows it in the same run: "ha-ha"
                    // is one word, not "ha" twice.
                    ++at;
                } else {
                    break;
                }
            }
            const QStringView word = s.sliced(start, at - start);
            // The finding marks the second of the two words. Three in a row give two findings, as
            // each word is compared with the one just before it.
            if (letter && joined && word.compare(last, Qt::CaseInsensitive) == 0) {
                findings.append(finding(
                    language, field, start, word.size(), EntryChecks::RepeatedWord,
                    textName(language, field) + u" has "_s + quoted(word) + u" twice in a row"_s));
            }
            last = word;
            joined = letter;
        }
    });
}

std::optional<Finding> checkFont(const SchemaDocument &document)
{
    // An entry with nothing written in it yet (a fresh window) has no font
    // to choose yet either.
    const bool written = std::any_of(Languages.begin(), Languages.end(), [&](const auto &info) {
        // One title or body in one language is enough for the entry to count as written.
        const LanguageEntry &entry = document.entry(info.language);
        return !entry.title.isEmpty() || !entry.body.isEmpty();
    });
    if (!written || isListedFont(document.fontName))
        return std::nullopt;
    QStringList fonts;
    for (QStringView font : FontList)
        fonts.append(font.toString());
    const QString font = document.fontName.isEmpty() ? u"No font is named"_s
                                                     : u"The font "_s + quoted(document.fontName) +
                                                           u" is not one of the window's fonts"_s;
    // The font belongs to the whole entry, but a finding needs a language and a field: it stands
    // at the start of the English title.
    return finding(Language::English, FindingField::Title, 0, 0, EntryChecks::FontUnlisted,
                   font + u" ("_s + fonts.join(u", "_s) + u')');
}
