#include "markup/VisualLines.h"

#include "markup/MarkerScanner.h"

#include <algorithm>

namespace {

// The markers that the preview turns into line breaks.
bool breaksLine(MarkerKind kind)
{
    return kind == MarkerKind::LineBreak || kind == MarkerKind::Paragraph ||
           kind == MarkerKind::PageBreak;
}

} // namespace

QList<qsizetype> VisualLines::breaksOf(QStringView text)
{
    QList<qsizetype> breaks;
    MarkerScanner scan(text, 0, ScanMode::MarkersOnly);
    while (const std::optional<MarkerScanItem> item = scan.next()) {
        if (item->type == MarkerScanItem::Type::Marker && breaksLine(item->marker.kind))
            breaks.append(item->marker.end());
    }
    return breaks;
}

qsizetype VisualLines::separatorsBefore(qsizetype position) const
{
    // Separator i stands at breaks[i] + i, which grows with i.
    qsizetype low = 0;
    qsizetype high = m_breaks.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (m_breaks[middle] + middle < position)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

qsizetype VisualLines::textOffset(qsizetype position) const
{
    return std::max<qsizetype>(position - separatorsBefore(position), 0);
}

qsizetype VisualLines::documentPosition(qsizetype offset) const
{
    const auto after = std::upper_bound(m_breaks.cbegin(), m_breaks.cend(), offset);
    return offset + (after - m_breaks.cbegin());
}

bool VisualLines::isSeparatorAt(qsizetype position) const
{
    // The separators before position, and whether the next one is at it.
    const qsizetype before = separatorsBefore(position);
    return before < m_breaks.size() && m_breaks[before] + before == position;
}

qsizetype VisualLines::firstBreakFrom(qsizetype offset) const
{
    return std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), offset) - m_breaks.cbegin();
}

void VisualLines::replace(qsizetype first, qsizetype last, qsizetype shift,
                          const QList<qsizetype> &placed)
{
    // Removing nothing from an empty list hands a null pointer to memmove.
    if (last > first)
        m_breaks.remove(first, last - first);
    for (qsizetype i = first; i < m_breaks.size(); ++i)
        m_breaks[i] += shift;
    for (qsizetype i = 0; i < placed.size(); ++i)
        m_breaks.insert(first + i, placed[i]);
}

VisualLines::Update VisualLines::updateFor(QStringView text, qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    // A break marker that ends before the stretch is as it was, and so is the
    // walk of the markers up to its end; one that ends where the stretch
    // begins may have been cut short by the end of the text. From a break
    // marker past the stretch's end that was one before, moved along with
    // the text after the stretch, the walk is as it was too. One that ends
    // right at the stretch's end may be the break of a marker before the
    // stretch rather than a moved one, and one past it may be left from a
    // marker whose start the edit took away: neither stops the walk unless
    // the walk finds it again.
    Update update;
    update.first = firstBreakFrom(from);
    const qsizetype walkFrom = update.first == 0 ? 0 : m_breaks[update.first - 1];
    qsizetype walkTo = text.size();
    MarkerScanner scan(text, walkFrom, ScanMode::MarkersOnly);
    while (const std::optional<MarkerScanItem> item = scan.next()) {
        if (item->type != MarkerScanItem::Type::Marker || !breaksLine(item->marker.kind))
            continue;
        const qsizetype end = item->marker.end();
        if (end <= walkFrom)
            continue;
        update.wanted.append(end);
        if (end > to && std::binary_search(m_breaks.cbegin(), m_breaks.cend(), end)) {
            walkTo = end;
            break;
        }
    }
    update.last = update.first;
    while (update.last < m_breaks.size() && m_breaks[update.last] <= walkTo)
        ++update.last;
    return update;
}

bool VisualLines::isCurrent(const Update &update) const
{
    return std::equal(update.wanted.cbegin(), update.wanted.cend(),
                      m_breaks.cbegin() + update.first, m_breaks.cbegin() + update.last);
}
