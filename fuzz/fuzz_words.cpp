// The words of arbitrary text, and arbitrary bytes as a personal word list.
//
// The word walk gives words in order, apart, inside the text, each made of
// letters (and combining marks) joined by single apostrophes and hyphens,
// none inside a marker; a word is whole: next to it there stands no letter
// or digit unless a marker ends or begins there; and a walk from another
// offset gives the same words moved by it.
//
// The word list gives each word once, trimmed, on one line, valid UTF-8, and
// agrees with Qt's decoder on which lines are UTF-8; adding a word keeps the
// bytes as they were in front of it and gives the words before and the new
// one, and adding a word the list holds adds nothing to its words; the quick
// look for one word finds exactly the words the list gives.
//
// Input: one flag byte, then the bytes. The bytes are the word list; as text
// for the word walk they are one character per byte, or UTF-16 when flag bit
// 0 is set.

#include "FuzzCheck.h"
#include "FuzzText.h"
#include "markup/MarkerScanner.h"
#include "spelling/PersonalWordList.h"
#include "spelling/Spelling.h"

#include <QList>
#include <QSet>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

char32_t codePointAt(QStringView text, qsizetype at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

// The code point that ends just before at.
char32_t codePointBefore(QStringView text, qsizetype at)
{
    if (text[at - 1].isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
    return text[at - 1].unicode();
}

bool isWordLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    const QChar::Category category = QChar::category(c);
    return QChar::isLetter(c) || category == QChar::Mark_NonSpacing ||
           category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
}

bool isTokenPart(char32_t c)
{
    return isWordLetter(c) || QChar::isDigit(c) || c == U'_' || c == U'\\';
}

bool isJoiner(char32_t c)
{
    return c == U'\'' || c == U'\u2019' || c == U'-';
}

void checkWords(QStringView text)
{
    // The markers and faults, as [start, end) ranges; a marker's own fault
    // lies within it.
    QList<std::pair<qsizetype, qsizetype>> ranges;
    QSet<qsizetype> edges;
    MarkerScanner scanner(text, 0, ScanMode::MarkersAndFaults);
    while (const auto item = scanner.next()) {
        const bool marker = item->type == MarkerScanItem::Type::Marker;
        const qsizetype start = marker ? item->marker.position : item->fault.position;
        const qsizetype end = marker ? item->marker.end() : item->fault.end();
        FUZZ_CHECK(start >= 0 && end >= start && end <= text.size());
        edges.insert(start);
        edges.insert(end);
        if (!ranges.isEmpty() && start < ranges.last().second)
            ranges.last().second = std::max(ranges.last().second, end);
        else
            ranges.append({start, end});
    }

    const QList<WordSpan> words = wordsOf(text, 0);
    qsizetype previousEnd = 0;
    // The ranges come in order and apart, as the words do: one walk over
    // both finds any overlap.
    qsizetype range = 0;
    for (const WordSpan &word : words) {
        FUZZ_CHECK(word.length > 0 && word.position >= previousEnd && word.end() <= text.size());
        previousEnd = word.end();
        while (range < ranges.size() && ranges[range].second <= word.position)
            ++range;
        if (range < ranges.size())
            FUZZ_CHECK(word.end() <= ranges[range].first);
        FUZZ_CHECK(isWordLetter(codePointAt(text, word.position)));
        FUZZ_CHECK(isWordLetter(codePointBefore(text, word.end())));
        bool joined = false;
        for (qsizetype at = word.position; at < word.end();) {
            const char32_t c = codePointAt(text, at);
            FUZZ_CHECK(isWordLetter(c) || (isJoiner(c) && !joined));
            joined = isJoiner(c);
            at += c > 0xFFFF ? 2 : 1;
        }
        if (word.position > 0 && !edges.contains(word.position))
            FUZZ_CHECK(!isTokenPart(codePointBefore(text, word.position)));
        if (word.end() < text.size() && !edges.contains(word.end()))
            FUZZ_CHECK(!isTokenPart(codePointAt(text, word.end())));
    }

    qsizetype count = 0;
    forEachWord(text, 1000, [&](const WordSpan &word) {
        FUZZ_CHECK(count < words.size() && word.position == words[count].position + 1000 &&
                   word.length == words[count].length);
        ++count;
    });
    FUZZ_CHECK(count == words.size());
}

void checkWordList(QByteArrayView bytes)
{
    const PersonalWordList list = parsePersonalWordList(bytes);
    QSet<QString> seen;
    for (const QString &word : list.words) {
        FUZZ_CHECK(!word.isEmpty() && !seen.contains(word));
        seen.insert(word);
        FUZZ_CHECK(!word.contains(u'\n'));
        FUZZ_CHECK(!word.startsWith(u'#') && !word.front().isSpace() && !word.back().isSpace() &&
                   word.front() != u'\uFEFF' && word.back() != u'\uFEFF');
        FUZZ_CHECK(isUtf8(word.toUtf8()));
        // Each look goes over the whole list: a few are enough.
        if (seen.size() <= 8) {
            FUZZ_CHECK(bytes.contains(QByteArrayView(word.toUtf8())));
            FUZZ_CHECK(holdsPersonalWord(bytes, word));
        }
    }
    // Qt's decoder reads valid UTF-8 back byte for byte and nothing else (it
    // drops a byte-order mark at the start).
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        FUZZ_CHECK(isUtf8(bytes) == (QString::fromUtf8(bytes).toUtf8() == bytes));
    FUZZ_CHECK((list.notUtf8Lines == 0) == (list.firstNotUtf8Line == 0));
    if (isUtf8(bytes))
        FUZZ_CHECK(list.notUtf8Lines == 0);

    QStringList added = {u"zorblax"_s, u"Ærøskøbing"_s};
    if (!list.words.isEmpty())
        added.append(list.words.first());
    for (const QString &word : std::as_const(added)) {
        FUZZ_CHECK(holdsPersonalWord(bytes, word) == list.words.contains(word));
        const QByteArray after = appendPersonalWord(bytes, word);
        FUZZ_CHECK(holdsPersonalWord(after, word));
        FUZZ_CHECK(after.startsWith(bytes) && after.endsWith(word.toUtf8() + '\n'));
        const PersonalWordList then = parsePersonalWordList(after);
        FUZZ_CHECK(then.notUtf8Lines == list.notUtf8Lines);
        if (list.words.contains(word))
            FUZZ_CHECK(then.words == list.words);
        else
            FUZZ_CHECK(then.words == list.words + QStringList{word});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView bytes(data + 1, qsizetype(size - 1));
    const FuzzEncoding encoding = (data[0] & 1) ? FuzzEncoding::Utf16 : FuzzEncoding::Latin1;
    checkWords(fuzzText(bytes, encoding));
    checkWordList(bytes);
    return 0;
}
