#include "ui/MarkupHighlighter.h"

#include "markup/Commands.h"
#include "markup/Markers.h"
#include "markup/MatchMarker.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <algorithm>
#include <array>

namespace {

enum class Style
{
    Justification,
    Break,
    PageBreak,
    Colour,
    FontOrTitle
};

struct MarkerSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    Style style = Style::Break;
    // Colour only: the colour that the preview applies, and why the marker is
    // faulty (empty when it is not).
    QColor tint;
    QString error;
};

// Light enough that the marker's own text stays readable over any colour.
constexpr int TintAlpha = 72;

Style styleOf(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::LeftJustify:
    case MarkerKind::RightJustify:
    case MarkerKind::Center:
        return Style::Justification;
    case MarkerKind::PageBreak:
        return Style::PageBreak;
    case MarkerKind::Colour:
        return Style::Colour;
    case MarkerKind::LineBreak:
    case MarkerKind::Paragraph:
    case MarkerKind::None:
        break;
    }
    return Style::Break;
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

QString colourError(const MarkerMatch &match)
{
    QStringList reasons;
    const std::array<std::pair<const char *, QStringView>, 3> components = {{
        {QT_TR_NOOP("Red"), match.red},
        {QT_TR_NOOP("Green"), match.green},
        {QT_TR_NOOP("Blue"), match.blue},
    }};
    for (const auto &[name, component] : components) {
        const QString reason = componentError(name, component);
        if (!reason.isEmpty())
            reasons.append(reason);
    }
    return reasons.join(u'\n');
}

// A font or title marker beginning at pos: its length up to and with the
// closing ">\n", or to the end of the block when it is not closed there.
qsizetype namedMarkerLength(QStringView text, qsizetype pos)
{
    for (QStringView open : {Markers::FontOpen, Markers::TitleOpen}) {
        if (text.sliced(pos).startsWith(open)) {
            const qsizetype close = text.indexOf(Markers::Close, pos + open.size());
            return close < 0 ? text.size() - pos : close + Markers::Close.size() - pos;
        }
    }
    return 0;
}

// The markers of one block, in order and without overlap: a marker's extent
// is passed over, as the preview does not find a marker inside another one.
QList<MarkerSpan> findMarkers(QStringView text)
{
    QList<MarkerSpan> spans;
    qsizetype pos = text.indexOf(Markers::Escape);
    while (pos >= 0) {
        MarkerSpan span;
        span.start = pos;
        const MarkerMatch match = MatchMarker(text, pos);
        if (match.kind != MarkerKind::None) {
            span.length = match.extent;
            span.style = styleOf(match.kind);
            if (match.kind == MarkerKind::Colour) {
                span.tint =
                    QColor(colourComponentValue(match.red), colourComponentValue(match.green),
                           colourComponentValue(match.blue), TintAlpha);
                span.error = colourError(match);
            }
        } else {
            span.length = namedMarkerLength(text, pos);
            span.style = Style::FontOrTitle;
        }

        if (span.length > 0) {
            spans.append(span);
            pos = text.indexOf(Markers::Escape, pos + span.length);
        } else {
            pos = text.indexOf(Markers::Escape, pos + 1);
        }
    }
    return spans;
}

QTextCharFormat formatOf(const MarkerSpan &span)
{
    QTextCharFormat format;
    switch (span.style) {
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
        format.setBackground(span.tint);
        break;
    case Style::FontOrTitle:
        format.setForeground(QColor(0x7b, 0x3f, 0xa0));
        format.setFontItalic(true);
        break;
    }
    if (!span.error.isEmpty()) {
        format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        format.setUnderlineColor(QColor(0xd0, 0x10, 0x10));
    }
    return format;
}

} // namespace

MarkupHighlighter::MarkupHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

QString MarkupHighlighter::toolTipAt(int position) const
{
    if (!document())
        return {};
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return {};
    const qsizetype offset = position - block.position();
    for (const MarkerSpan &span : findMarkers(block.text())) {
        if (offset >= span.start && offset < span.start + span.length)
            return span.error;
    }
    return {};
}

void MarkupHighlighter::highlightBlock(const QString &text)
{
    // Markers never reach across a paragraph, so each block is coloured from
    // its own text alone and no state is handed on to the next one.
    for (const MarkerSpan &span : findMarkers(text))
        setFormat(int(span.start), int(span.length), formatOf(span));
}
