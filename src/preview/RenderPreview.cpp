#include "preview/RenderPreview.h"

#include "markup/MarkerScanner.h"
#include "markup/Markers.h"
#include "markup/MatchMarker.h"

#include <algorithm>

namespace {

constexpr QChar ParagraphBreak = u'\r';

// The rendering as it grows: the output text, with the paragraph count and
// the colour run still open kept up to date.
class Renderer
{
public:
    explicit Renderer(qsizetype markupSize) { m_result.text.reserve(markupSize + markupSize / 8); }

    void copy(QStringView plain)
    {
        m_result.text.append(plain);
        m_paragraph += plain.count(ParagraphBreak);
    }

    void replace(const ScannedMarker &marker)
    {
        const qsizetype start = m_result.text.size();
        switch (marker.kind) {
        case MarkerKind::LeftJustify:
            align(Alignment::Left);
            break;
        case MarkerKind::RightJustify:
            align(Alignment::Right);
            break;
        case MarkerKind::Center:
            align(Alignment::Center);
            break;
        case MarkerKind::Colour:
            colour(marker);
            break;
        case MarkerKind::LineBreak:
            breaks(1);
            break;
        case MarkerKind::Paragraph:
            breaks(2);
            break;
        case MarkerKind::PageBreak:
            breaks(1);
            m_result.text.append(Markers::PageBreakLine);
            breaks(1);
            break;
        case MarkerKind::None:
            return;
        }
        // The caret goes just after the first character of the replacement,
        // or of what follows a marker that leaves nothing in its place.
        m_caret = start + 1;
    }

    PreviewRendering finish() &&
    {
        closeColourRun();
        if (m_caret)
            m_result.caret = std::min(*m_caret, m_result.text.size());
        return std::move(m_result);
    }

private:
    void align(Alignment alignment)
    {
        QList<AlignmentRun> &runs = m_result.alignments;
        // Of two markers in one paragraph the later decides.
        if (!runs.isEmpty() && runs.back().paragraph == m_paragraph)
            runs.back().alignment = alignment;
        else
            runs.append({m_paragraph, alignment});
    }

    void colour(const ScannedMarker &marker)
    {
        closeColourRun();
        m_colourStart = m_result.text.size();
        m_colour = colourValue(marker.red, marker.green, marker.blue);
        // A component text may hold a CR when the marker was never closed;
        // it still breaks the paragraph in the label.
        const QString label = Markers::colourLabel(marker.red, marker.green, marker.blue);
        m_result.text.append(label);
        m_paragraph += label.count(ParagraphBreak);
    }

    void closeColourRun()
    {
        if (m_colourStart < 0)
            return;
        m_result.colours.append({m_colourStart, m_result.text.size() - m_colourStart, m_colour});
    }

    void breaks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_result.text.append(ParagraphBreak);
        m_paragraph += count;
    }

    PreviewRendering m_result;
    qsizetype m_paragraph = 0;
    qsizetype m_colourStart = -1;
    std::uint32_t m_colour = 0;
    std::optional<qsizetype> m_caret;
};

} // namespace

PreviewRendering RenderPreview(QStringView markup)
{
    Renderer renderer(markup.size());
    qsizetype copied = 0;
    // What replaces a marker is never examined again; font and title markers
    // stay as they are typed.
    MarkerScanner scanner(markup, 0, ScanMode::MarkersOnly);
    while (const std::optional<MarkerScanItem> item = scanner.next()) {
        const ScannedMarker &marker = item->marker;
        if (!marker.actsInPreview())
            continue;
        renderer.copy(markup.sliced(copied, marker.position - copied));
        renderer.replace(marker);
        copied = marker.end();
    }
    renderer.copy(markup.sliced(copied));
    return std::move(renderer).finish();
}
