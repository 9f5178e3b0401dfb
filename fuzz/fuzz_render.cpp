// Rendering arbitrary text. MatchMarker answers every position within the
// text's bounds, and the rendering equals a reference built from MatchMarker
// and the marker texts alone: the same text, the same colour at every
// character, the same alignment for every paragraph, the caret inside the
// text, and the markup left as it was.
//
// Input: one flag byte, then the text. Flag bit 0 reads the text as UTF-16
// instead of one character per byte. The flag bytes 0xFC to 0xFF put plain
// filler in front of the text, so that it starts around position 32,767
// (0xFE and 0xFF: 65,535), within 128 characters either side as the next
// byte chooses. The filler adds nothing to the coverage, so such inputs stay
// rare in the corpus: they cost as much as many short ones.

#include "FuzzCheck.h"
#include "FuzzText.h"
#include "markup/Markers.h"
#include "markup/MatchMarker.h"
#include "preview/RenderPreview.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr QChar ParagraphBreak = u'\r';
constexpr qsizetype ColourOpenLength = 6; // "\n<dc="
constexpr qsizetype ComponentScan = 4;
constexpr qsizetype ColourEscapeFirst = 3;
constexpr qsizetype ColourEscapeLast = 32;

struct Input
{
    QString text;
    qsizetype start = 0; // where the text begins behind filler
};

Input inputText(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return {};
    const std::uint8_t flags = data[0];
    const bool grows = flags >= 0xFC;
    const std::size_t skip = grows && size > 1 ? 2 : 1;
    const QByteArrayView bytes(data + skip, qsizetype(size - skip));
    const QString text = fuzzText(bytes, flags & 1 ? FuzzEncoding::Utf16 : FuzzEncoding::Latin1);
    if (!grows || text.isEmpty())
        return {text};

    const qsizetype band = flags & 2 ? 65535 : 32767;
    const qsizetype start = band - 128 + data[1];
    return {QString(start, u'x') + text, start};
}

bool escapeAt(QStringView text, qsizetype pos)
{
    return pos >= 0 && pos + 1 < text.size() && text[pos] == u'\\' && text[pos + 1] == u'n';
}

bool keywordAt(QStringView text, qsizetype pos, QStringView keyword)
{
    return text.mid(pos, keyword.size()) == keyword;
}

// Where a colour component ends: the first end character among the four
// from start, else after four characters.
qsizetype componentLength(QStringView text, qsizetype start, QChar end)
{
    for (qsizetype k = 0; k < ComponentScan; ++k)
        if (start + k < text.size() && text[start + k] == end)
            return k;
    return ComponentScan;
}

// The characters [start, start + length) of the text, cut at its end.
bool sameSpan(QStringView found, QStringView text, qsizetype start, qsizetype length)
{
    return found == text.mid(start, length);
}

// MatchMarker against the marker rules, read from the text directly.
void checkMatch(QStringView text, qsizetype pos, const MarkerMatch &match)
{
    const qsizetype rest = std::max<qsizetype>(text.size() - pos, 0);
    if (match.kind == MarkerKind::None) {
        FUZZ_CHECK(match.extent == 0);
        FUZZ_CHECK(match.red.isEmpty() && match.green.isEmpty() && match.blue.isEmpty());
    } else {
        FUZZ_CHECK(match.extent >= 1 && match.extent <= rest);
    }

    const qsizetype keyword = pos + 3;
    struct Fixed
    {
        QStringView keyword;
        MarkerKind kind;
        qsizetype extent;
    };
    static constexpr Fixed FixedMarkers[] = {
        {u"jl", MarkerKind::LeftJustify, 8}, {u"jr", MarkerKind::RightJustify, 8},
        {u"jc", MarkerKind::Center, 8},      {u"br", MarkerKind::LineBreak, 8},
        {u"p>", MarkerKind::Paragraph, 7},   {u"pb", MarkerKind::PageBreak, 8},
    };

    MarkerKind kind = MarkerKind::None;
    qsizetype extent = 0;
    if (escapeAt(text, pos) && keywordAt(text, keyword, u"dc=")) {
        kind = MarkerKind::Colour;
        extent = ColourEscapeLast + 1;
        for (qsizetype j = ColourEscapeFirst; j <= ColourEscapeLast; ++j) {
            if (escapeAt(text, pos + j)) {
                extent = j + 2;
                break;
            }
        }
        const qsizetype redStart = pos + ColourOpenLength;
        const qsizetype a = componentLength(text, redStart, u',');
        const qsizetype greenStart = redStart + a + 1;
        const qsizetype b = componentLength(text, greenStart, u',');
        const qsizetype blueStart = greenStart + b + 1;
        const qsizetype c = componentLength(text, blueStart, u'>');
        FUZZ_CHECK(sameSpan(match.red, text, redStart, a));
        FUZZ_CHECK(sameSpan(match.green, text, greenStart, b));
        FUZZ_CHECK(sameSpan(match.blue, text, blueStart, c));
    } else if (escapeAt(text, pos)) {
        for (const Fixed &fixed : FixedMarkers) {
            if (keywordAt(text, keyword, fixed.keyword)) {
                kind = fixed.kind;
                extent = fixed.extent;
                break;
            }
        }
    }
    FUZZ_CHECK(match.kind == kind);
    FUZZ_CHECK(match.extent == std::min(extent, rest));
}

// The rendering as the markers and MatchMarker define it.
struct Reference
{
    QString text;
    QList<ColourRun> colours;
    // (paragraph, alignment) of every justification marker, in text order
    std::vector<std::pair<qsizetype, Alignment>> alignments;
    qsizetype paragraphs = 0; // CRs in the text
    qsizetype replacements = 0;
    qsizetype lastReplacement = 0;
};

Reference render(QStringView markup)
{
    Reference out;
    const auto append = [&](QStringView part) {
        out.text += part;
        out.paragraphs += part.count(ParagraphBreak);
    };
    // A colour holds from its label to the next colour marker's label.
    const auto closeColour = [&] {
        if (!out.colours.isEmpty())
            out.colours.back().length = out.text.size() - out.colours.back().start;
    };

    qsizetype copied = 0;
    // A marker begins with an escape; checkMatch confirms that nothing else
    // matches.
    for (qsizetype pos = 0; (pos = markup.indexOf(Markers::Escape, pos)) >= 0;) {
        const MarkerMatch match = MatchMarker(markup, pos);
        if (match.kind == MarkerKind::None) {
            ++pos;
            continue;
        }
        FUZZ_CHECK(match.extent >= 1 && pos + match.extent <= markup.size());
        append(markup.sliced(copied, pos - copied));
        ++out.replacements;
        out.lastReplacement = out.text.size();
        switch (match.kind) {
        case MarkerKind::LeftJustify:
            out.alignments.emplace_back(out.paragraphs, Alignment::Left);
            break;
        case MarkerKind::RightJustify:
            out.alignments.emplace_back(out.paragraphs, Alignment::Right);
            break;
        case MarkerKind::Center:
            out.alignments.emplace_back(out.paragraphs, Alignment::Center);
            break;
        case MarkerKind::Colour:
            closeColour();
            out.colours.append(
                {out.text.size(), 0, colourValue(match.red, match.green, match.blue)});
            append(Markers::colourLabel(match.red, match.green, match.blue));
            break;
        case MarkerKind::LineBreak:
            append(u"\r");
            break;
        case MarkerKind::Paragraph:
            append(u"\r\r");
            break;
        case MarkerKind::PageBreak:
            append(u"\r");
            append(Markers::PageBreakLine);
            append(u"\r");
            break;
        case MarkerKind::None:
            break;
        }
        pos += match.extent;
        copied = pos;
    }
    append(markup.sliced(copied));
    closeColour();
    return out;
}

// Touching runs of one colour merged: runs compare by the colour that each
// character gets, however they are cut.
QList<ColourRun> merged(const QList<ColourRun> &runs)
{
    QList<ColourRun> result;
    for (const ColourRun &run : runs) {
        if (!result.isEmpty() && result.back().colour == run.colour &&
            result.back().start + result.back().length == run.start)
            result.back().length += run.length;
        else
            result.append(run);
    }
    return result;
}

void checkColours(const PreviewRendering &rendering, const Reference &reference)
{
    qsizetype end = 0;
    for (const ColourRun &run : rendering.colours) {
        FUZZ_CHECK(run.start >= end && run.length > 0);
        FUZZ_CHECK(run.start + run.length <= rendering.text.size());
        end = run.start + run.length;
    }
    FUZZ_CHECK(merged(rendering.colours) == merged(reference.colours));
}

// Compared paragraph by paragraph: a run's alignment holds up to the next
// run, and of two markers in one paragraph the later decides.
void checkAlignments(const PreviewRendering &rendering, const Reference &reference)
{
    qsizetype previous = 0;
    for (const AlignmentRun &run : rendering.alignments) {
        FUZZ_CHECK(run.paragraph >= previous && run.paragraph <= reference.paragraphs);
        previous = run.paragraph;
    }

    std::optional<Alignment> rendered;
    std::optional<Alignment> expected;
    qsizetype nextRun = 0;
    std::size_t nextMarker = 0;
    for (qsizetype paragraph = 0; paragraph <= reference.paragraphs; ++paragraph) {
        while (nextRun < rendering.alignments.size() &&
               rendering.alignments[nextRun].paragraph == paragraph)
            rendered = rendering.alignments[nextRun++].alignment;
        while (nextMarker < reference.alignments.size() &&
               reference.alignments[nextMarker].first == paragraph)
            expected = reference.alignments[nextMarker++].second;
        FUZZ_CHECK(rendered == expected);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Input input = inputText(data, size);
    const QString &markup = input.text;
    // A copy of its own, not one that shares the markup's characters.
    const QString before(markup.constData(), markup.size());

    // Behind filler, the text and the filler's end.
    for (qsizetype pos = std::max<qsizetype>(input.start - 16, 0); pos <= markup.size() + 2; ++pos)
        checkMatch(markup, pos, MatchMarker(markup, pos));

    const PreviewRendering rendering = RenderPreview(markup);
    FUZZ_CHECK(markup == before);

    const Reference reference = render(markup);
    FUZZ_CHECK(rendering.text == reference.text);
    if (reference.replacements == 0)
        FUZZ_CHECK(rendering.text == markup && !rendering.caret);
    checkColours(rendering, reference);
    checkAlignments(rendering, reference);

    FUZZ_CHECK(rendering.caret.has_value() == (reference.replacements > 0));
    if (rendering.caret) {
        FUZZ_CHECK(*rendering.caret >= 0 && *rendering.caret <= rendering.text.size());
        FUZZ_CHECK(*rendering.caret ==
                   std::min(reference.lastReplacement + 1, rendering.text.size()));
    }
    return 0;
}
