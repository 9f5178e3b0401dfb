/*
 * Cuts a body at the markers the scanner finds and keeps each one in a table as a code with an id,
 * leaving the text between them as separate pieces. The English body comes first and fixes the
 * opening stretch of the table; a translation is then matched against it by marker text and may
 * lengthen it. Pieces point to codes by index, which stays valid because the table only grows at
 * its end.
 */
#include "exchange/InlineCodes.h"

#include "check/CheckEntry.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The markers of a body that become codes: every marker the preview acts
// on, and the font and title markers typed into it.
QList<ScannedMarker> codedMarkers(QStringView body)
{
    QList<ScannedMarker> markers;
    MarkerScanner scanner(body, 0, ScanMode::MarkersOnly);
    while (std::optional<MarkerScanItem> item = scanner.next()) {
        if (item->type == MarkerScanItem::Type::Marker)
            markers.append(item->marker);
    }
    return markers;
}

QString normalisedLineEnds(QStringView text)
{
    QString result = text.toString();
    // CR LF has to go first: with lone CRs replaced before it, one "\r\n" would end up as two line
    // feeds.
    result.replace(u"\r\n"_s, u"\n"_s);
    result.replace(u'\r', u'\n');
    return result;
}

} // namespace

QString codeDisplay(const ScannedMarker &marker)
{
    switch (marker.kind) {
    case MarkerKind::LeftJustify:
        return u"[left]"_s;
    case MarkerKind::Center:
        return u"[centre]"_s;
    case MarkerKind::RightJustify:
        return u"[right]"_s;
    case MarkerKind::Colour:
        return u"[colour "_s + marker.red.toString() + u',' + marker.green.toString() + u',' +
               marker.blue.toString() + u']';
    case MarkerKind::LineBreak:
        return u"\u23CE"_s;
    case MarkerKind::Paragraph:
        return u"\u00B6"_s;
    case MarkerKind::PageBreak:
        return u"\u25A0"_s;
    case MarkerKind::None:
        break;
    }
    // A marker without a preview kind is told apart by its file kind, and anything but Font shows
    // as a title.
    return marker.fileKind == FileMarkerKind::Font ? u"[font]"_s : u"[title]"_s;
}

bool sameCodeContent(QStringView a, QStringView b)
{
    // The plain comparison spares two normalised copies when the texts already match.
    return a == b || normalisedLineEnds(a) == normalisedLineEnds(b);
}

CodeTable CodeTable::fromSource(QStringView body, QList<CodedPiece> *pieces)
{
    CodeTable table;
    const QList<ScannedMarker> markers = codedMarkers(body);
    table.m_codes.reserve(markers.size());
    // n markers leave at most n + 1 runs of text around them.
    if (pieces)
        pieces->reserve(2 * markers.size() + 1);
    qsizetype at = 0;
    for (const ScannedMarker &marker : markers) {
        if (pieces && marker.position > at)
            pieces->append({body.sliced(at, marker.position - at).toString(), -1, {}});
        // Equal markers are not merged: two line breaks in the English become codes "1" and "2"
        // with the same text.
        const qsizetype index = table.m_codes.size();
        table.m_codes.append({QString::number(index + 1),
                              body.sliced(marker.position, marker.extent).toString(),
                              codeDisplay(marker), isComparedMarker(marker.kind)});
        if (pieces)
            pieces->append({{}, index, {}});
        at = marker.end();
    }
    if (pieces && at < body.size())
        pieces->append({body.sliced(at).toString(), -1, {}});
    table.m_sourceCount = table.m_codes.size();
    return table;
}

QList<CodedPiece> CodeTable::cutTranslation(QStringView translation)
{
    const QList<ScannedMarker> markers = codedMarkers(translation);
    QList<CodedPiece> pieces;
    pieces.reserve(2 * markers.size() + 1);
    // Starts afresh on each call, so codes added by an earlier translation can be claimed again
    // too.
    QList<bool> used(m_codes.size(), false);
    qsizetype at = 0;
    for (const ScannedMarker &marker : markers) {
        if (marker.position > at)
            pieces.append({translation.sliced(at, marker.position - at).toString(), -1, {}});
        const QStringView text = translation.sliced(marker.position, marker.extent);
        qsizetype unused = -1;
        qsizetype first = -1;
        // With the same marker text at indices 0 and 2, three such markers in a translation take
        // 0, then 2, then 0 again as a copy.
        for (qsizetype i = 0; i < m_codes.size(); ++i) {
            if (m_codes[i].text != text)
                continue;
            if (first < 0)
                first = i;
            if (i < used.size() && !used[i]) {
                unused = i;
                break;
            }
        }
        if (unused >= 0) {
            used[unused] = true;
            pieces.append({{}, unused, {}});
        } else if (first >= 0) {
            pieces.append({{}, first, m_codes[first].id});
        } else {
            const qsizetype index = m_codes.size();
            // After three English codes the first addition sits at index 3 and is named from 3 - 3
            // + 1, "t1".
            m_codes.append({u't' + QString::number(index - m_sourceCount + 1), text.toString(),
                            codeDisplay(marker), isComparedMarker(marker.kind)});
            // Keeps the flags in step with the table; a repeat of this marker then becomes a copy
            // of it.
            used.append(true);
            pieces.append({{}, index, {}});
        }
        at = marker.end();
    }
    if (at < translation.size())
        pieces.append({translation.sliced(at).toString(), -1, {}});
    return pieces;
}

qsizetype CodeTable::indexOf(QStringView id) const
{
    for (qsizetype i = 0; i < m_codes.size(); ++i) {
        if (m_codes[i].id == id)
            return i;
    }
    return -1;
}

QStringList CodeTable::comparedSourceIds() const
{
    QStringList ids;
    // Stops before the codes that translations added.
    for (qsizetype i = 0; i < m_sourceCount; ++i) {
        if (m_codes[i].compared)
            ids.append(m_codes[i].id);
    }
    return ids;
}
