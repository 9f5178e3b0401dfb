#include "markup/FindText.h"

#include "markup/MarkerScanner.h"

#include <algorithm>

namespace {

// How far past a stretch of text a marker beginning in it can be decided:
// more than the characters MatchMarker reads from any position, and than a
// font or title marker reads past its end. One that is not closed within
// them reaches past the stretch in any case.
constexpr qsizetype MarkerReach = 64;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Whether the length characters at at in stretch make a whole word: the
// stretch's ends are markers or the ends of the text, and so boundaries.
bool standsAlone(QStringView stretch, qsizetype at, qsizetype length)
{
    const qsizetype end = at + length;
    if (isWordCharacter(stretch[at]) && at > 0 && isWordCharacter(stretch[at - 1]))
        return false;
    if (isWordCharacter(stretch[end - 1]) && end < stretch.size() && isWordCharacter(stretch[end]))
        return false;
    return true;
}

Qt::CaseSensitivity caseOf(const FindQuery &query)
{
    return query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void findInStretch(QStringView text, TextSpan stretch, const FindQuery &query,
                   QList<TextSpan> &matches)
{
    const QStringView inside = text.sliced(stretch.start, stretch.length);
    const qsizetype length = query.text.size();
    qsizetype from = 0;
    qsizetype at = 0;
    while ((at = inside.indexOf(query.text, from, caseOf(query))) >= 0) {
        if (query.wholeWords && !standsAlone(inside, at, length)) {
            from = at + 1;
            continue;
        }
        matches.append({stretch.start + at, length});
        from = at + length;
    }
}

// Whether the markers around region stand as they did: the marker before it
// (empty at the start of the text), which a change after it can lengthen
// when it ends with its paragraph, still ends where it did, and every marker
// that begins in region, read with the text that follows, also ends in it.
bool keepsMarkersOut(QStringView before, QStringView region, QStringView following)
{
    QString window = before.toString();
    window += region;
    window += following.first(std::min(MarkerReach, following.size()));
    const qsizetype regionEnd = before.size() + region.size();
    const QList<TextSpan> markers = markerSpans(window);
    auto marker = markers.cbegin();
    if (!before.isEmpty()) {
        if (marker == markers.cend() || *marker != TextSpan{0, before.size()})
            return false;
        ++marker;
    }
    for (; marker != markers.cend() && marker->start < regionEnd; ++marker) {
        if (marker->end() > regionEnd)
            return false;
    }
    return true;
}

QString replaced(QStringView text, qsizetype offset, const QList<TextSpan> &matches,
                 QStringView replacement)
{
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (const TextSpan &match : matches) {
        result += text.sliced(copied, match.start - offset - copied);
        result += replacement;
        copied = match.end() - offset;
    }
    result += text.sliced(copied);
    return result;
}

// The stretch between two of the body's markers that stay, before being the
// one ahead of it, with its matches replaced where that leaves both markers
// alone. A replacement changes a marker only by joining with its neighbours
// into a new one that reaches too far, or by moving the paragraph break
// that ends an unclosed one; then each match is replaced in turn, and kept
// as it was where its replacement would do that.
QString replaceInRegion(QStringView text, TextSpan before, TextSpan region,
                        const QList<TextSpan> &matches, QStringView replacement,
                        ReplaceResult &counts)
{
    const QStringView marker = text.sliced(before.start, before.length);
    const QStringView original = text.sliced(region.start, region.length);
    const QStringView following = text.sliced(region.end());
    QString all = replaced(original, region.start, matches, replacement);
    if (keepsMarkersOut(marker, all, following)) {
        counts.replaced += matches.size();
        return all;
    }

    QString current = original.toString();
    qsizetype shift = 0;
    for (const TextSpan &match : matches) {
        QString candidate = current;
        candidate.replace(match.start - region.start + shift, match.length, replacement.data(),
                          replacement.size());
        if (!keepsMarkersOut(marker, candidate, following)) {
            ++counts.refused;
            continue;
        }
        current = std::move(candidate);
        shift += replacement.size() - match.length;
        ++counts.replaced;
    }
    return current;
}

ReplaceResult replaceMatches(QStringView text, SearchedText kind, const QList<TextSpan> &matches,
                             QStringView replacement)
{
    ReplaceResult result;
    if (kind == SearchedText::Title) {
        result.text = replaced(text, 0, matches, replacement);
        result.replaced = matches.size();
        return result;
    }

    // The markers that are not replaced themselves divide the body into
    // regions; a replacement may change nothing outside its own region.
    QList<TextSpan> kept;
    auto match = matches.cbegin();
    for (const TextSpan &marker : markerSpans(text)) {
        while (match != matches.cend() && match->start < marker.start)
            ++match;
        if (match == matches.cend() || *match != marker)
            kept.append(marker);
    }

    result.text.reserve(text.size());
    match = matches.cbegin();
    TextSpan before;
    for (qsizetype k = 0; k <= kept.size(); ++k) {
        const qsizetype regionStart = before.end();
        const qsizetype regionEnd = k < kept.size() ? kept[k].start : text.size();
        QList<TextSpan> inRegion;
        while (match != matches.cend() && match->start < regionEnd)
            inRegion.append(*match++);
        const TextSpan region = {regionStart, regionEnd - regionStart};
        if (inRegion.isEmpty())
            result.text += text.sliced(region.start, region.length);
        else
            result.text += replaceInRegion(text, before, region, inRegion, replacement, result);
        if (k < kept.size()) {
            result.text += text.sliced(kept[k].start, kept[k].length);
            before = kept[k];
        }
    }
    return result;
}

} // namespace

QList<TextSpan> markerSpans(QStringView body)
{
    QList<TextSpan> spans;
    MarkerScanner scanner(body, 0, ScanMode::MarkersOnly);
    while (const std::optional<MarkerScanItem> item = scanner.next())
        spans.append({item->marker.position, item->marker.extent});
    return spans;
}

bool isWholeMarker(QStringView text)
{
    const QList<TextSpan> spans = markerSpans(text);
    return spans.size() == 1 && spans.front() == TextSpan{0, text.size()};
}

QList<TextSpan> findMatches(QStringView text, SearchedText kind, const FindQuery &query)
{
    QList<TextSpan> matches;
    if (query.text.isEmpty())
        return matches;
    if (kind == SearchedText::Title) {
        findInStretch(text, {0, text.size()}, query, matches);
        return matches;
    }

    const QList<TextSpan> markers = markerSpans(text);
    if (isWholeMarker(query.text)) {
        for (const TextSpan &marker : markers) {
            if (text.sliced(marker.start, marker.length).compare(query.text, caseOf(query)) == 0)
                matches.append(marker);
        }
        return matches;
    }

    qsizetype stretchStart = 0;
    for (const TextSpan &marker : markers) {
        findInStretch(text, {stretchStart, marker.start - stretchStart}, query, matches);
        stretchStart = marker.end();
    }
    findInStretch(text, {stretchStart, text.size() - stretchStart}, query, matches);
    return matches;
}

ReplaceResult replaceAll(QStringView text, SearchedText kind, const FindQuery &query,
                         QStringView replacement)
{
    return replaceMatches(text, kind, findMatches(text, kind, query), replacement);
}

std::optional<QString> replaceMatch(QStringView text, SearchedText kind, const FindQuery &query,
                                    TextSpan match, QStringView replacement)
{
    if (!findMatches(text, kind, query).contains(match))
        return std::nullopt;
    ReplaceResult result = replaceMatches(text, kind, {match}, replacement);
    if (result.replaced == 0)
        return std::nullopt;
    return std::move(result.text);
}

bool makesFindQuery(QStringView selected)
{
    if (selected.isEmpty() || selected.contains(u'\r') || selected.contains(u'\n'))
        return false;
    const QList<ScannedMarker> markers = bodyMarkers(selected);
    return std::none_of(markers.cbegin(), markers.cend(), [](const ScannedMarker &marker) {
        return marker.kind == MarkerKind::LineBreak || marker.kind == MarkerKind::Paragraph ||
               marker.kind == MarkerKind::PageBreak;
    });
}
