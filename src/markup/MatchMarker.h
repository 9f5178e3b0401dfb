#pragma once

// Recognising the markers that the preview acts on, and reading the numbers
// of a colour marker.

#include <QStringView>
#include <cstdint>
#include <optional>

enum class MarkerKind
{
    None,
    LeftJustify,
    RightJustify,
    Center,
    Colour,
    LineBreak,
    Paragraph,
    PageBreak
};

struct MarkerMatch
{
    MarkerKind kind = MarkerKind::None;
    // Characters from the position that the marker spans, cut at the end of
    // the text; 0 for None.
    qsizetype extent = 0;
    // Colour only: the component texts exactly as they stand in the marker.
    QStringView red;
    QStringView green;
    QStringView blue;
};

// Which marker begins at the 0-based position pos of text. Any pos of 0 or
// more has an answer; a position at or past the end gives None.
MarkerMatch MatchMarker(QStringView text, qsizetype pos);

// A component or colour-box text read as a number: blanks around it allowed,
// an optional sign, digits with an optional decimal fraction, the fraction
// rounded to the nearest whole number with a half going to the even
// neighbour. Empty text or anything else gives no number. Values beyond the
// range of int are clamped to it.
std::optional<int> readColourNumber(QStringView text);

// A component's value as the preview uses it: 0 to 255, with a number above
// 255 counted as 255, and an empty, non-numeric or negative text as 0.
int colourComponentValue(QStringView text);

// red + 256 * green + 65536 * blue, with red in the lowest byte.
std::uint32_t colourValue(int red, int green, int blue);
std::uint32_t colourValue(QStringView red, QStringView green, QStringView blue);
