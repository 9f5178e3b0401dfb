#include "ui/MarkupHighlighter.h"

#include "markup/Commands.h"
#include "markup/MarkerScanner.h"
#include "markup/MatchMarker.h"
#include "preview/PreviewChange.h"
#include "ui/VisualBreaks.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCharFormat>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <optional>

namespace {

// The kinds of marker that stand out from one another; the values index the
// highlighter's shared formats.
enum class Style : std::size_t
{
    Justification,
    Break,
    PageBreak,
    Colour,
    FontOrTitle
};

// What colouring a marker needs of it, kept with the block between keys.
struct MarkerSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    Style style = Style::Break;
    // Colour only: the colour that the preview applies, and whether the
    // marker's numbers are faulty.
    QRgb tint = 0;
    bool faulty = false;

    qsizetype end() const { return start + length; }
    bool looksLike(const MarkerSpan &other) const
    {
        return style == other.style && tint == other.tint && faulty == other.faulty;
    }
};

// The markers of a block as it was last coloured, and the text they were
// found in.
class BlockMarkers : public QTextBlockUserData
{
public:
    QString text;
    QList<MarkerSpan> spans;
};

// Light enough that the marker's own text stays readable over any colour.
constexpr int TintAlpha = 72;

// What a marker is depends on the 34 characters from its position at most,
// and a font or title marker on its own text and the few characters after
// it. A marker that ends this far before a change reads the same and is kept.
constexpr qsizetype UnchangedReach = 256;

// Past this many tints a document is rather being typed through than
// coloured with them, and the shared colour formats start over.
constexpr qsizetype MaxSharedTints = 256;

Style styleOf(const ScannedMarker &marker)
{
    switch (marker.kind) {
    case MarkerKind::LeftJustify:
    case MarkerKind::RightJustify:
    case MarkerKind::Center:
        return Style::Justification;
    case MarkerKind::PageBreak:
        return Style::PageBreak;
    case MarkerKind::Colour:
        return Style::Colour;
    case MarkerKind::None:
        return Style::FontOrTitle;
    case MarkerKind::LineBreak:
    case MarkerKind::Paragraph:
        break;
    }
    return Style::Break;
}

bool isFaulty(const ScannedMarker &marker)
{
    return marker.kind == MarkerKind::Colour &&
           !(colourBoxPasses(marker.red) && colourBoxPasses(marker.green) &&
             colourBoxPasses(marker.blue));
}

QString componentError(const char *name, QStringView component)
{
    if (colourBoxPasses(component))
        return {};
    if (component.isEmpty())
        return MarkupHighlighter::tr("%1 component is empty: it must be a number from 0 to 255")
            .arg(MarkupHighlighter::tr(name));
    return MarkupHighlighter::tr("%1 component \"%2\" is not a number from 0 to 255")
        .arg(MarkupHighlighter::tr(name), component.toString());
}

QString colourError(const ScannedMarker &marker)
{
    QStringList reasons;
    const std::array<std::pair<const char *, QStringView>, 3> components = {{
        {QT_TR_NOOP("Red"), marker.red},
        {QT_TR_NOOP("Green"), marker.green},
        {QT_TR_NOOP("Blue"), marker.blue},
    }};
    for (const auto &[name, component] : components) {
        const QString reason = componentError(name, component);
        if (!reason.isEmpty())
            reasons.append(reason);
    }
    return reasons.join(u'\n');
}

MarkerSpan spanOf(const ScannedMarker &marker)
{
    MarkerSpan span;
    span.start = marker.position;
    span.length = marker.extent;
    span.style = styleOf(marker);
    if (span.style == Style::Colour) {
        span.tint = qRgba(colourComponentValue(marker.red), colourComponentValue(marker.green),
                          colourComponentValue(marker.blue), TintAlpha);
        span.faulty = isFaulty(marker);
    }
    return span;
}

// The marker that a walk of text finds at start, which the walk examines.
ScannedMarker markerAt(QStringView text, qsizetype start)
{
    MarkerScanner scan(text, start, ScanMode::MarkersOnly);
    return scan.next().value_or(MarkerScanItem()).marker;
}

// Where the markers that the last scan found from pos on begin in its list,
// if that scan examined the escape at pos: it examines every escape but those
// inside a marker.
std::optional<qsizetype> examinedFrom(const QList<MarkerSpan> &spans, qsizetype pos)
{
    const qsizetype next =
        std::partition_point(spans.cbegin(), spans.cend(),
                             [pos](const MarkerSpan &span) { return span.start < pos; }) -
        spans.cbegin();
    if (next > 0 && spans[next - 1].end() > pos)
        return std::nullopt;
    return next;
}

// The markers of text. Only the part that differs from the text of the last
// scan is read again: the markers well before it are kept, and once the scan
// is past it and on an escape that the last scan examined too, the rest is
// the last scan's, moved along.
QList<MarkerSpan> markersOf(QStringView text, const BlockMarkers *last)
{
    QList<MarkerSpan> spans;
    qsizetype from = 0;
    qsizetype sameFrom = text.size();
    qsizetype shift = 0;
    if (last) {
        spans.reserve(last->spans.size());
        const PreviewChange change = textChangeBetween(last->text, text);
        if (change.removed == 0 && change.inserted == 0)
            return last->spans;
        sameFrom = change.start + change.inserted;
        shift = change.inserted - change.removed;

        for (const MarkerSpan &span : last->spans) {
            if (span.end() + UnchangedReach >= change.start)
                break;
            spans.append(span);
            from = span.end();
        }
    }

    // The walk is taken up again only between markers: a marker found is
    // followed by the escape the walk examines next.
    MarkerScanner scan(text, from, ScanMode::MarkersOnly);
    while (scan.position() >= 0) {
        const std::optional<qsizetype> tail =
            last && scan.position() >= sameFrom ? examinedFrom(last->spans, scan.position() - shift)
                                                : std::nullopt;
        if (tail) {
            spans.reserve(spans.size() + last->spans.size() - *tail);
            for (qsizetype i = *tail; i < last->spans.size(); ++i) {
                MarkerSpan span = last->spans[i];
                span.start += shift;
                spans.append(span);
            }
            break;
        }
        const std::optional<MarkerScanItem> found = scan.next();
        if (!found)
            break;
        spans.append(spanOf(found->marker));
    }
    return spans;
}

// A fault of the scanner's that the highlighter underlines, and the
// characters it underlines.
struct ShownFault
{
    qsizetype start = 0;
    qsizetype end = 0;
    FaultSeverity severity = FaultSeverity::Error;
    QString message;
};

// The scanner's faults that the highlighter underlines beside its own colour
// reasons: a marker in the wrong letter case, one that swallows text (the
// whole marker, which the preview acts on as one), a font or title marker.
// A colour component is told by the highlighter's own reasons; a keyword
// that is no marker, or a colour marker not closed yet, is most often one
// being typed, and is left plain.
QList<ShownFault> shownFaults(QStringView text)
{
    QList<ShownFault> shown;
    ScannedMarker marker;
    MarkerScanner scan(text);
    while (const std::optional<MarkerScanItem> item = scan.next()) {
        if (item->type == MarkerScanItem::Type::Marker) {
            marker = item->marker;
            continue;
        }
        const MarkerFault &fault = item->fault;
        ShownFault one{fault.position, fault.end(), fault.severity, fault.message};
        if (fault.check == MarkerChecks::SwallowingMarker) {
            one.start = marker.position;
            one.end = marker.end();
        } else if (fault.check != MarkerChecks::MarkerCase &&
                   fault.check != MarkerChecks::FileMarkerInBody) {
            continue;
        }
        if (one.end > one.start)
            shown.append(one);
    }
    return shown;
}

QTextCharFormat styleFormat(Style style)
{
    QTextCharFormat format;
    switch (style) {
    case Style::Justification:
        format.setForeground(QColor(0x1f, 0x5f, 0xbf));
        format.setFontWeight(QFont::Bold);
        break;
    case Style::Break:
        format.setForeground(QColor(0x4a, 0x7a, 0x4a));
        break;
    case Style::PageBreak:
        format.setForeground(QColor(0x2e, 0x6b, 0x30));
        format.setFontWeight(QFont::Bold);
        break;
    case Style::Colour:
        format.setForeground(QColor(0x8a, 0x48, 0x00));
        break;
    case Style::FontOrTitle:
        format.setForeground(QColor(0x7b, 0x3f, 0xa0));
        format.setFontItalic(true);
        break;
    }
    return format;
}

} // namespace

MarkupHighlighter::MarkupHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    for (std::size_t style = 0; style < m_formats.size(); ++style)
        m_formats[style] = styleFormat(Style(style));
}

const QTextCharFormat &MarkupHighlighter::colourFormat(QRgb tint, bool faulty)
{
    const quint64 key = quint64(tint) | (quint64(faulty) << 32);
    const auto found = m_colourFormats.constFind(key);
    if (found != m_colourFormats.constEnd())
        return *found;
    if (m_colourFormats.size() >= MaxSharedTints)
        m_colourFormats.clear();
    QTextCharFormat format = m_formats[std::size_t(Style::Colour)];
    format.setBackground(QColor::fromRgba(tint));
    if (faulty) {
        format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        format.setUnderlineColor(QColor(0xd0, 0x10, 0x10));
    }
    return *m_colourFormats.insert(key, format);
}

QString MarkupHighlighter::toolTipAt(int position) const
{
    if (!document())
        return {};
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return {};
    const qsizetype offset = position - block.position();
    const QString text = block.text();
    QStringList reasons;
    MarkerScanner scan(text, 0, ScanMode::MarkersOnly);
    while (const std::optional<MarkerScanItem> found = scan.next()) {
        const ScannedMarker &marker = found->marker;
        if (marker.position > offset)
            break;
        if (offset < marker.end()) {
            if (isFaulty(marker))
                reasons.append(colourError(marker));
            break;
        }
    }
    for (const ShownFault &fault : shownFaults(text)) {
        if (fault.start <= offset && offset < fault.end)
            reasons.append(fault.message);
    }
    return reasons.join(u'\n');
}

QStringList MarkupHighlighter::faults() const
{
    QStringList faults;
    if (!document())
        return faults;
    // The editing box's own line separators are no characters of the text.
    int separators = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (VisualBreaks::beginsAfterBreak(block))
            ++separators;
        const QString text = block.text();
        // Where each fault of the block starts, and its line; the colour
        // markers' and the scanner's faults told in one order of position.
        QList<std::pair<qsizetype, QString>> lines;
        const auto add = [&](qsizetype start, qsizetype end, const QString &reasons) {
            lines.append({start, tr("Character %1, \"%2\": %3")
                                     .arg(block.position() - separators + start + 1)
                                     .arg(text.sliced(start, end - start), reasons)});
        };
        // The markers the block was last coloured with, read again only where
        // the text has changed since: a block not coloured yet is read whole.
        const auto *last = dynamic_cast<const BlockMarkers *>(block.userData());
        for (const MarkerSpan &span : markersOf(text, last)) {
            if (span.faulty)
                add(span.start, span.end(),
                    colourError(markerAt(text, span.start)).split(u'\n').join(u"; "));
        }
        for (const ShownFault &fault : shownFaults(text))
            add(fault.start, fault.end, fault.message);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &line : std::as_const(lines))
            faults.append(line.second);
    }
    return faults;
}

void MarkupHighlighter::highlightBlock(const QString &text)
{
    // Markers never reach across a paragraph, so each block is coloured from
    // its own text alone and no state is handed on to the next one.
    auto *last = dynamic_cast<BlockMarkers *>(currentBlockUserData());
    QList<MarkerSpan> spans = markersOf(text, last);

    // Markers that follow one another looking alike are set as one range: the
    // layout splits its text at every range, and shapes each part apart.
    const auto apply = [this](const MarkerSpan &look, qsizetype start, qsizetype end) {
        setFormat(int(start), int(end - start),
                  look.style == Style::Colour ? colourFormat(look.tint, look.faulty)
                                              : m_formats[std::size_t(look.style)]);
    };
    for (qsizetype i = 0; i < spans.size();) {
        qsizetype j = i + 1;
        while (j < spans.size() && spans[j].start == spans[j - 1].end() &&
               spans[j].looksLike(spans[i]))
            ++j;
        apply(spans[i], spans[i].start, spans[j - 1].end());
        i = j;
    }

    // A fault is underlined over whatever colour its characters have, the
    // markers' or none; its colour tells an error from a warning.
    for (const ShownFault &fault : shownFaults(text)) {
        const qsizetype start = fault.start;
        const qsizetype end = fault.end;
        const QColor colour = fault.severity == FaultSeverity::Error ? QColor(0xd0, 0x10, 0x10)
                                                                     : QColor(0xd0, 0x80, 0x00);
        for (qsizetype pos = start; pos < end;) {
            QTextCharFormat merged = format(int(pos));
            qsizetype run = pos + 1;
            while (run < end && format(int(run)) == merged)
                ++run;
            merged.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
            merged.setUnderlineColor(colour);
            setFormat(int(pos), int(run - pos), merged);
            pos = run;
        }
    }

    if (!last) {
        last = new BlockMarkers;
        setCurrentBlockUserData(last);
    }
    last->text = text;
    last->spans = std::move(spans);
}
