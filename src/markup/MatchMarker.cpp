#include "markup/MatchMarker.h"

#include "markup/Markers.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The keyword of a marker stands after its leading escape and the "<", which
// is never examined, so that a hand-typed marker with another bracket still
// counts.
constexpr qsizetype KeywordOffset = 3;
constexpr qsizetype FixedKeywordLength = 2;

// A colour component is at most this long: a separator further on is not
// looked for, and the component ends there.
constexpr qsizetype ComponentScan = 4;

// A colour marker ends at the first escape that begins within this range of
// offsets from the marker's start, else after ColourLongestExtent characters.
constexpr qsizetype ColourEscapeFirst = 3;
constexpr qsizetype ColourEscapeLast = 32;
constexpr qsizetype ColourLongestExtent = 33;

struct FixedMarker
{
    MarkerKind kind;
    QStringView written;
};

// In the order in which the keywords are tried; the colour keyword goes first.
constexpr std::array<FixedMarker, 6> FixedMarkers = {{
    {MarkerKind::LeftJustify, Markers::LeftJustify},
    {MarkerKind::RightJustify, Markers::RightJustify},
    {MarkerKind::Center, Markers::Center},
    {MarkerKind::LineBreak, Markers::LineBreak},
    {MarkerKind::Paragraph, Markers::Paragraph},
    {MarkerKind::PageBreak, Markers::PageBreak},
}};

// The characters [from, from + length) of text, cut at its end.
QStringView cut(QStringView text, qsizetype from, qsizetype length)
{
    if (from >= text.size())
        return {};
    return text.sliced(from, std::min(length, text.size() - from));
}

// Marker parts are a few characters long: compared here one by one, as a
// call to compare them would cost more than the comparison.
bool hasAt(QStringView text, qsizetype pos, QStringView part)
{
    if (part.isEmpty())
        return true;
    if (part.size() > text.size() - pos)
        return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (text[pos + i] != part[i])
            return false;
    }
    return true;
}

bool hasAt(QStringView text, qsizetype pos, QChar c)
{
    return pos < text.size() && text[pos] == c;
}

// The length of a colour component starting at from: up to the first end
// character within reach, else the whole reach.
qsizetype componentLength(QStringView text, qsizetype from, QChar end)
{
    for (qsizetype k = 0; k < ComponentScan; ++k) {
        if (hasAt(text, from + k, end))
            return k;
    }
    return ComponentScan;
}

MarkerMatch matchColour(QStringView text, qsizetype pos)
{
    const QChar separator = Markers::ColourSeparator.front();
    const QChar close = Markers::Close.front();

    MarkerMatch match;
    match.kind = MarkerKind::Colour;

    // The character after red and after green counts as their separator
    // whatever it is: an overlong component pushes the next one along instead
    // of spoiling the marker.
    const qsizetype redStart = pos + Markers::ColourOpen.size();
    const qsizetype a = componentLength(text, redStart, separator);
    const qsizetype greenStart = redStart + a + 1;
    const qsizetype b = componentLength(text, greenStart, separator);
    const qsizetype blueStart = greenStart + b + 1;
    const qsizetype c = componentLength(text, blueStart, close);
    match.red = cut(text, redStart, a);
    match.green = cut(text, greenStart, b);
    match.blue = cut(text, blueStart, c);

    qsizetype extent = ColourLongestExtent;
    for (qsizetype offset = ColourEscapeFirst; offset <= ColourEscapeLast; ++offset) {
        if (hasAt(text, pos + offset, Markers::Escape)) {
            extent = offset + Markers::Escape.size();
            break;
        }
    }
    match.extent = std::min(extent, text.size() - pos);
    return match;
}

// The number that digits stand for, held at most one past the range of int so
// that a long run of digits neither overflows nor loses the clamp.
constexpr long long MagnitudeCap = static_cast<long long>(std::numeric_limits<int>::max()) + 1;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int digitValue(QChar c)
{
    return c.unicode() - u'0';
}

} // namespace

MarkerMatch MatchMarker(QStringView text, qsizetype pos)
{
    if (pos < 0 || !hasAt(text, pos, Markers::Escape))
        return {};

    const qsizetype keyword = pos + KeywordOffset;
    if (hasAt(text, keyword, Markers::ColourOpen.sliced(KeywordOffset)))
        return matchColour(text, pos);

    for (const FixedMarker &marker : FixedMarkers) {
        if (hasAt(text, keyword, marker.written.sliced(KeywordOffset, FixedKeywordLength))) {
            MarkerMatch match;
            match.kind = marker.kind;
            // The rest of the written form is not examined: the marker spans
            // its written length, however it goes on.
            match.extent = std::min(marker.written.size(), text.size() - pos);
            return match;
        }
    }
    return {};
}

std::optional<int> readColourNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && isBlank(text[i]))
        ++i;

    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    bool anyDigit = false;
    long long magnitude = 0;
    while (i < size && isDigit(text[i])) {
        magnitude = std::min(magnitude * 10 + digitValue(text[i]), MagnitudeCap);
        anyDigit = true;
        ++i;
    }

    // The fraction is rounded exactly from its digits, so that a half is
    // recognised as one and goes to the even neighbour.
    int firstFractionDigit = 0;
    bool restOfFractionNonZero = false;
    if (i < size && text[i] == u'.') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < size && isDigit(text[i])) {
            if (i == fractionStart)
                firstFractionDigit = digitValue(text[i]);
            else if (text[i] != u'0')
                restOfFractionNonZero = true;
            anyDigit = true;
            ++i;
        }
    }

    while (i < size && isBlank(text[i]))
        ++i;
    if (!anyDigit || i != size)
        return std::nullopt;

    const bool roundUp = firstFractionDigit > 5 ||
                         (firstFractionDigit == 5 && (restOfFractionNonZero || magnitude % 2 != 0));
    if (roundUp)
        magnitude = std::min(magnitude + 1, MagnitudeCap);

    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

int colourComponentValue(QStringView text)
{
    const std::optional<int> number = readColourNumber(text);
    if (!number)
        return 0;
    return std::clamp(*number, 0, 255);
}

std::uint32_t colourValue(int red, int green, int blue)
{
    // Each component keeps to its own byte, whatever it is given.
    const auto byte = [](int component) {
        return static_cast<std::uint32_t>(std::clamp(component, 0, 255));
    };
    return byte(red) + 256u * byte(green) + 65536u * byte(blue);
}

std::uint32_t colourValue(QStringView red, QStringView green, QStringView blue)
{
    return colourValue(colourComponentValue(red), colourComponentValue(green),
                       colourComponentValue(blue));
}
