#pragma once

// The in-game preview of a marked-up text: the markers replaced by what the
// game shows for them, with the colours and alignments that they set.

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The characters [start, start + length) of the rendered text take colour
// (red + 256 * green + 65536 * blue).
struct ColourRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    std::uint32_t colour = 0;
    friend bool operator==(const ColourRun &, const ColourRun &) = default;
};

enum class Alignment
{
    Left,
    Right,
    Center
};

// The paragraph with the 0-based index paragraph (paragraphs are separated by
// CR in the rendered text) and every later one up to the next run take
// alignment.
struct AlignmentRun
{
    qsizetype paragraph = 0;
    Alignment alignment = Alignment::Left;
    friend bool operator==(const AlignmentRun &, const AlignmentRun &) = default;
};

struct PreviewRendering
{
    QString text;
    QList<ColourRun> colours;       // in increasing order, not overlapping
    QList<AlignmentRun> alignments; // in increasing order of paragraph
    // Where the caret goes: just after the first character of the last
    // replacement. Nothing when the text held no marker and stays unchanged.
    std::optional<qsizetype> caret;
};

// Renders marked-up text in one pass. Text outside markers, font and title
// markers and "\n" escapes that begin no marker are kept as they are.
// Paragraphs are separated by CR, in the markup as in the rendering.
PreviewRendering RenderPreview(QStringView markup);
