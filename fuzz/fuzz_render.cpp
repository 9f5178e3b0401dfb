// Rendering arbitrary text, and scanning it. MatchMarker answers every
// position as the marker rules say, and the rendering keeps properties that
// follow from the markers that MatchMarker finds, without rendering anew: its
// length is the markup's, changed by each marker's replacement; the text
// outside markers stands in it, in order, where those lengths put it, and
// each replacement is what its marker stands for; each colour run reaches
// from its label to the next label or the end; each paragraph takes the
// alignment of the last justification marker in or before it; the caret
// follows the last replacement; and the markup is left as it was. The
// scanner finds those same markers, and its faults tile the body with them.
//
// Input: one flag byte, then the text. Flag bit 0 reads the text as UTF-16
// instead of one character per byte. The flag bytes 0xFC to 0xFF put plain
// filler in front of the text, so that it starts around position 32,767
// (0xFE and 0xFF: 65,535), within 128 characters either side as the next
// byte chooses. The filler adds nothing to the coverage, so such inputs stay
// rare in the corpus: they cost as much as many short ones.

#include "FuzzCheck.h"
#include "FuzzText.h"
#include "markup/MarkerScanner.h"
#include "markup/Markers.h"
#include "markup/MatchMarker.h"
#include "preview/RenderPreview.h"

#include <algorithm>
#include <cstdint>
#include <optional>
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

// What stands for each marker in the preview, by length: nothing for a
// justification, the colour label (as long as "(R:" ",G:" ",B:" ") " and the
// three component texts), one CR for a line break, two for a paragraph, and
// the page-break line between two CRs for a page break.
constexpr qsizetype ColourLabelFrame = 11;

qsizetype replacementLength(const MarkerMatch &match)
{
    switch (match.kind) {
    case MarkerKind::LeftJustify:
    case MarkerKind::RightJustify:
    case MarkerKind::Center:
    case MarkerKind::None:
        break;
    case MarkerKind::Colour:
        return ColourLabelFrame + match.red.size() + match.green.size() + match.blue.size();
    case MarkerKind::LineBreak:
        return 1;
    case MarkerKind::Paragraph:
        return 2;
    case MarkerKind::PageBreak:
        return 2 + Markers::PageBreakLine.size();
    }
    return 0;
}

std::optional<Alignment> alignmentOf(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::LeftJustify:
        return Alignment::Left;
    case MarkerKind::RightJustify:
        return Alignment::Right;
    case MarkerKind::Center:
        return Alignment::Center;
    default:
        return std::nullopt;
    }
}

// A marker of the markup, and where what stands for it begins in the
// rendering once every marker before it has changed the length by its
// replacement.
struct Marker
{
    qsizetype at = 0;
    MarkerMatch match;
    qsizetype renderedAt = 0;

    qsizetype end() const { return at + match.extent; }
    qsizetype renderedEnd() const { return renderedAt + replacementLength(match); }
};

// The markers from the start of the text on, as MatchMarker finds them: a
// marker's extent is not examined again.
std::vector<Marker> markersOf(QStringView markup)
{
    std::vector<Marker> markers;
    qsizetype shift = 0;
    for (qsizetype pos = 0; pos < markup.size();) {
        const MarkerMatch match = MatchMarker(markup, pos);
        if (match.kind == MarkerKind::None) {
            ++pos;
            continue;
        }
        FUZZ_CHECK(match.extent >= 1 && pos + match.extent <= markup.size());
        markers.push_back({pos, match, pos + shift});
        shift += replacementLength(match) - match.extent;
        pos += match.extent;
    }
    return markers;
}

// The rendering is as long as the markup, changed by each marker's
// replacement; between the replacements stands the text outside markers, in
// order; and each replacement is what its marker stands for.
void checkText(QStringView markup, const std::vector<Marker> &markers, QStringView rendered)
{
    qsizetype change = 0;
    for (const Marker &marker : markers)
        change += replacementLength(marker.match) - marker.match.extent;
    FUZZ_CHECK(rendered.size() == markup.size() + change);

    qsizetype plain = 0;
    qsizetype renderedPlain = 0;
    // The lengths put the text before a marker just in front of its
    // replacement.
    const auto checkPlain = [&](qsizetype upTo) {
        FUZZ_CHECK(rendered.sliced(renderedPlain, upTo - plain) ==
                   markup.sliced(plain, upTo - plain));
    };
    for (const Marker &marker : markers) {
        checkPlain(marker.at);
        const MarkerMatch &match = marker.match;
        const QStringView replacement =
            rendered.sliced(marker.renderedAt, replacementLength(match));
        switch (match.kind) {
        case MarkerKind::Colour: {
            // "(R:" red ",G:" green ",B:" blue ") ", the texts as written.
            const qsizetype green = 6 + match.red.size();
            const qsizetype blue = green + 3 + match.green.size();
            FUZZ_CHECK(replacement.first(3) == u"(R:");
            FUZZ_CHECK(replacement.sliced(3, match.red.size()) == match.red);
            FUZZ_CHECK(replacement.sliced(green - 3, 3) == u",G:");
            FUZZ_CHECK(replacement.sliced(green, match.green.size()) == match.green);
            FUZZ_CHECK(replacement.sliced(blue - 3, 3) == u",B:");
            FUZZ_CHECK(replacement.sliced(blue, match.blue.size()) == match.blue);
            FUZZ_CHECK(replacement.last(2) == u") ");
            break;
        }
        case MarkerKind::LineBreak:
            FUZZ_CHECK(replacement == u"\r");
            break;
        case MarkerKind::Paragraph:
            FUZZ_CHECK(replacement == u"\r\r");
            break;
        case MarkerKind::PageBreak:
            FUZZ_CHECK(replacement.front() == ParagraphBreak &&
                       replacement.back() == ParagraphBreak);
            FUZZ_CHECK(replacement.sliced(1).chopped(1) == Markers::PageBreakLine);
            break;
        default:
            FUZZ_CHECK(replacement.isEmpty());
            break;
        }
        plain = marker.end();
        renderedPlain = marker.renderedEnd();
    }
    checkPlain(markup.size());
}

// One colour run per colour marker: from the marker's label to the next
// colour marker's label, or to the end of the text.
void checkColours(const PreviewRendering &rendering, const std::vector<Marker> &markers)
{
    std::vector<const Marker *> colours;
    for (const Marker &marker : markers)
        if (marker.match.kind == MarkerKind::Colour)
            colours.push_back(&marker);
    FUZZ_CHECK(std::size_t(rendering.colours.size()) == colours.size());
    const auto component = [](QStringView text) {
        return std::uint32_t(colourComponentValue(text));
    };
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const ColourRun &run = rendering.colours[qsizetype(k)];
        const MarkerMatch &match = colours[k]->match;
        const qsizetype end =
            k + 1 < colours.size() ? colours[k + 1]->renderedAt : rendering.text.size();
        FUZZ_CHECK(run.start == colours[k]->renderedAt);
        FUZZ_CHECK(run.start + run.length == end);
        FUZZ_CHECK(run.colour == component(match.red) + 256 * component(match.green) +
                                     65536 * component(match.blue));
    }
}

// Paragraph by paragraph, each takes the alignment of the last justification
// marker in it or before it; a marker's paragraph is the number of CRs that
// stand before its place in the rendering.
void checkAlignments(const PreviewRendering &rendering, const std::vector<Marker> &markers)
{
    const QStringView rendered = rendering.text;
    const qsizetype paragraphs = rendered.count(ParagraphBreak);
    qsizetype previous = 0;
    for (const AlignmentRun &run : rendering.alignments) {
        FUZZ_CHECK(run.paragraph >= previous && run.paragraph <= paragraphs);
        previous = run.paragraph;
    }

    std::vector<std::pair<qsizetype, Alignment>> expected;
    qsizetype counted = 0;
    qsizetype paragraph = 0;
    for (const Marker &marker : markers) {
        const std::optional<Alignment> alignment = alignmentOf(marker.match.kind);
        if (!alignment)
            continue;
        paragraph += rendered.sliced(counted, marker.renderedAt - counted).count(ParagraphBreak);
        counted = marker.renderedAt;
        expected.emplace_back(paragraph, *alignment);
    }

    std::optional<Alignment> renderedAlignment;
    std::optional<Alignment> expectedAlignment;
    qsizetype nextRun = 0;
    std::size_t nextMarker = 0;
    for (qsizetype p = 0; p <= paragraphs; ++p) {
        while (nextRun < rendering.alignments.size() &&
               rendering.alignments[nextRun].paragraph == p)
            renderedAlignment = rendering.alignments[nextRun++].alignment;
        while (nextMarker < expected.size() && expected[nextMarker].first == p)
            expectedAlignment = expected[nextMarker++].second;
        FUZZ_CHECK(renderedAlignment == expectedAlignment);
    }
}

} // namespace

// The scanner, which the renderer and the highlighter walk, yields in order
// the markers MatchMarker finds, font and title markers between them, and
// faults that tile the body with them: a marker's own faults inside its
// extent, the others between markers, none overlapping another. Walked for
// markers only, as the highlighter walks, it finds the same markers.
void checkScanner(QStringView markup, const std::vector<Marker> &markers)
{
    const QList<MarkerScanItem> items = scanMarkers(markup);
    std::size_t acting = 0;
    qsizetype markerEnd = 0; // where the last marker ended
    qsizetype faultEnd = 0;  // where the last fault ended
    std::optional<ScannedMarker> last;
    QList<ScannedMarker> scanned;
    for (const MarkerScanItem &item : items) {
        if (item.type == MarkerScanItem::Type::Marker) {
            const ScannedMarker &marker = item.marker;
            FUZZ_CHECK(marker.position >= markerEnd && marker.position >= faultEnd);
            FUZZ_CHECK(marker.extent >= 1 && marker.end() <= markup.size());
            if (marker.actsInPreview()) {
                FUZZ_CHECK(acting < markers.size());
                FUZZ_CHECK(marker.position == markers[acting].at);
                FUZZ_CHECK(marker.kind == markers[acting].match.kind);
                FUZZ_CHECK(marker.extent == markers[acting].match.extent);
                ++acting;
            } else {
                FUZZ_CHECK(marker.kind == MarkerKind::None &&
                           marker.fileKind != FileMarkerKind::None);
            }
            markerEnd = marker.end();
            last = marker;
            scanned.append(marker);
            continue;
        }
        const MarkerFault &fault = item.fault;
        FUZZ_CHECK(fault.length >= 0 && fault.position >= faultEnd);
        FUZZ_CHECK(fault.end() <= markup.size());
        FUZZ_CHECK(!fault.message.isEmpty() && !fault.check.isEmpty());
        const bool insideLast =
            last && fault.position >= last->position && fault.end() <= last->end();
        FUZZ_CHECK(insideLast || fault.position >= markerEnd);
        faultEnd = fault.end();
    }
    FUZZ_CHECK(acting == markers.size());

    QList<ScannedMarker> markersOnly;
    MarkerScanner walk(markup, 0, ScanMode::MarkersOnly);
    while (const std::optional<MarkerScanItem> item = walk.next()) {
        FUZZ_CHECK(item->type == MarkerScanItem::Type::Marker);
        markersOnly.append(item->marker);
    }
    FUZZ_CHECK(markersOnly.size() == scanned.size());
    for (qsizetype i = 0; i < scanned.size() && i < markersOnly.size(); ++i) {
        FUZZ_CHECK(markersOnly[i].position == scanned[i].position);
        FUZZ_CHECK(markersOnly[i].extent == scanned[i].extent);
        FUZZ_CHECK(markersOnly[i].kind == scanned[i].kind);
    }
}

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

    const std::vector<Marker> markers = markersOf(markup);
    checkText(markup, markers, rendering.text);
    if (markers.empty())
        FUZZ_CHECK(rendering.text == markup && !rendering.caret);
    checkColours(rendering, markers);
    checkAlignments(rendering, markers);
    checkScanner(markup, markers);

    // The caret goes just after the first character of the last replacement.
    FUZZ_CHECK(rendering.caret.has_value() == !markers.empty());
    if (rendering.caret)
        FUZZ_CHECK(*rendering.caret ==
                   std::min(markers.back().renderedAt + 1, rendering.text.size()));
    return 0;
}
