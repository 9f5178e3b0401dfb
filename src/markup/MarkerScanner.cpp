#include "markup/MarkerScanner.h"

#include "markup/Markers.h"

#include <QChar>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The keyword of a marker stands after its leading escape and the "<".
constexpr qsizetype KeywordOffset = 3;

// What follows the escape that begins every marker's written form.
constexpr QChar MarkerOpen = u'<';

// A quoted text in a message is cut to this many characters.
constexpr qsizetype QuoteLimit = 40;

// The keywords a writer may have meant, for telling a marker typed in the
// wrong letter case from one that is no marker at all.
const std::array<QStringView, 9> &markerKeywords()
{
    static const std::array<QStringView, 9> keywords = {
        Markers::ColourOpen.sliced(KeywordOffset),
        Markers::LeftJustify.sliced(KeywordOffset, 2),
        Markers::RightJustify.sliced(KeywordOffset, 2),
        Markers::Center.sliced(KeywordOffset, 2),
        Markers::LineBreak.sliced(KeywordOffset, 2),
        Markers::PageBreak.sliced(KeywordOffset, 2),
        Markers::Paragraph.sliced(KeywordOffset, 2),
        Markers::FontOpen.sliced(KeywordOffset),
        Markers::TitleOpen.sliced(KeywordOffset),
    };
    return keywords;
}

// Marker parts are a few characters long: compared here one by one.
bool hasAt(QStringView text, qsizetype pos, QStringView part)
{
    if (pos < 0 || pos > text.size() - part.size())
        return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (text[pos + i] != part[i])
            return false;
    }
    return true;
}

bool hasAt(QStringView text, qsizetype pos, QChar c)
{
    return pos >= 0 && pos < text.size() && text[pos] == c;
}

bool isEscapeAt(QStringView text, qsizetype pos)
{
    return hasAt(text, pos, Markers::Escape[0]) && hasAt(text, pos + 1, Markers::Escape[1]);
}

// The first escape at from or after it; -1 when there is none. The backslash
// is looked for alone, as a single character is found fastest.
qsizetype nextEscape(QStringView text, qsizetype from)
{
    const QChar backslash = Markers::Escape.front();
    for (qsizetype pos = text.indexOf(backslash, from); pos >= 0;
         pos = text.indexOf(backslash, pos + 1)) {
        if (isEscapeAt(text, pos))
            return pos;
    }
    return -1;
}

bool breaksParagraph(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator;
}

// The written form of a fixed marker, whose extent MatchMarker gives as its
// length.
QStringView writtenForm(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::LeftJustify:
        return Markers::LeftJustify;
    case MarkerKind::RightJustify:
        return Markers::RightJustify;
    case MarkerKind::Center:
        return Markers::Center;
    case MarkerKind::LineBreak:
        return Markers::LineBreak;
    case MarkerKind::Paragraph:
        return Markers::Paragraph;
    case MarkerKind::PageBreak:
        return Markers::PageBreak;
    case MarkerKind::Colour:
    case MarkerKind::None:
        break;
    }
    return {};
}

// A text as a message quotes it: paragraph breaks shown as a pilcrow, and a
// long text cut short.
QString quoted(QStringView text)
{
    QString shown = text.first(std::min(text.size(), QuoteLimit)).toString();
    for (QChar &c : shown) {
        if (breaksParagraph(c))
            c = u'\u00b6';
    }
    if (text.size() > QuoteLimit)
        shown += u'\u2026';
    return u'"' + shown + u'"';
}

// The message of every fault, each in one place.
namespace Messages {

QString noMarker(QStringView written)
{
    return u"%1 is no marker: the game shows it as text."_s.arg(quoted(written));
}

QString wrongCase(QStringView written)
{
    return u"%1 is written in capitals: the game shows it as text; markers are lower case."_s.arg(
        quoted(written));
}

QString swallows(QStringView head, QStringView swallowed)
{
    return u"%1 is not closed by %2: it swallows %3 of what follows."_s.arg(
        quoted(head), quoted(Markers::Close), quoted(swallowed));
}

QString closedLate(QStringView head, QStringView swallowed)
{
    return u"%1 is closed by %2 only after %3: the game swallows %3."_s.arg(
        quoted(head), quoted(Markers::Close), quoted(swallowed));
}

QString unclosedAtEnd(QStringView head)
{
    return u"%1 is not closed by %2: it swallows nothing only because the body ends there."_s.arg(
        quoted(head), quoted(Markers::Close));
}

QString componentNotPlain(QStringView name, QStringView component, int value)
{
    return u"The colour marker's %1 component %2 is not a whole number from 0 to 255 in plain "
           u"digits: the game reads it as %3."_s.arg(name, quoted(component),
                                                     QString::number(value));
}

QString componentEmpty(QStringView name)
{
    return u"The colour marker's %1 component is empty: the game reads it as 0."_s.arg(name);
}

QString fileMarker(FileMarkerKind kind, QStringView written)
{
    const QStringView what = kind == FileMarkerKind::Font ? u"font" : u"title";
    return u"%1 is a %2 marker, which only the file writer writes: the game shows it as text."_s
        .arg(quoted(written), what);
}

} // namespace Messages

MarkerFault fault(QStringView check, FaultSeverity severity, qsizetype position, qsizetype length,
                  QString message)
{
    return {check, severity, position, length, std::move(message)};
}

// Whether a component is what the colour entry writes: a whole number from 0
// to 255 in plain digits.
bool isPlainComponent(QStringView component)
{
    if (component.isEmpty())
        return false;
    int value = 0;
    for (QChar c : component) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= 255;
}

// Whether the game reads a component as exactly the whole number 0 to 255
// that it spells, blanks, a sign or a fraction of zeros aside.
bool spellsItsValue(QStringView component)
{
    const std::optional<int> number = readColourNumber(component);
    if (!number || *number < 0 || *number > 255)
        return false;
    const qsizetype point = component.indexOf(u'.');
    if (point < 0)
        return true;
    return std::all_of(component.cbegin() + point + 1, component.cend(),
                       [](QChar c) { return c == u'0' || c == u' ' || c == u'\t'; });
}

// The faults of a marker whose close ">\n" should begin at closeAt and whose
// extent ends at end: what it swallows beyond where the close belongs.
void checkClose(QStringView body, qsizetype position, qsizetype closeAt, qsizetype end,
                QStringView check, QList<MarkerFault> &faults)
{
    const QStringView tail = body.sliced(closeAt, end - closeAt);
    if (tail == Markers::Close)
        return;
    if (tail.size() > Markers::Close.size() && tail.endsWith(Markers::Close)) {
        const qsizetype length = tail.size() - Markers::Close.size();
        faults.append(fault(
            check, FaultSeverity::Error, closeAt, length,
            Messages::closedLate(body.sliced(position, closeAt - position), tail.first(length))));
        return;
    }
    qsizetype matched = 0;
    while (matched < tail.size() && matched < Markers::Close.size() &&
           tail[matched] == Markers::Close[matched])
        ++matched;
    const QStringView head = body.sliced(position, closeAt + matched - position);
    const QStringView swallowed = tail.sliced(matched);
    if (swallowed.isEmpty()) {
        // The part of the close that stands, or the place where it belongs.
        faults.append(
            fault(check, FaultSeverity::Warning, closeAt, matched, Messages::unclosedAtEnd(head)));
        return;
    }
    faults.append(fault(check, FaultSeverity::Error, closeAt + matched, swallowed.size(),
                        Messages::swallows(head, swallowed)));
}

void checkFixed(QStringView body, const ScannedMarker &marker, QList<MarkerFault> &faults)
{
    const qsizetype closeAt =
        marker.position + writtenForm(marker.kind).size() - Markers::Close.size();
    checkClose(body, marker.position, std::min(closeAt, marker.end()), marker.end(),
               MarkerChecks::SwallowingMarker, faults);
}

void checkColour(QStringView body, const ScannedMarker &marker, QList<MarkerFault> &faults)
{
    const qsizetype end = marker.end();
    // The components follow one another, each after a one-character
    // separator; one that is cut at the end of the body leaves the rest
    // empty there.
    const qsizetype redStart = marker.position + Markers::ColourOpen.size();
    const qsizetype greenStart = redStart + marker.red.size() + 1;
    const qsizetype blueStart = greenStart + marker.green.size() + 1;
    const qsizetype blueEnd = blueStart + marker.blue.size();

    // A marker that ends at an escape before its blue component does ends
    // there without its close, and takes that escape from what follows.
    const bool endsAtEscape = end - marker.position > Markers::Escape.size() &&
                              isEscapeAt(body, end - Markers::Escape.size());
    const qsizetype closeAt = std::min(blueEnd, endsAtEscape ? end - Markers::Escape.size() : end);

    const std::array<std::pair<QStringView, std::pair<qsizetype, QStringView>>, 3> components = {{
        {u"red", {redStart, marker.red}},
        {u"green", {greenStart, marker.green}},
        {u"blue", {blueStart, marker.blue}},
    }};
    for (const auto &[name, component] : components) {
        const auto &[start, text] = component;
        if (isPlainComponent(text))
            continue;
        // Within the marker, and ahead of what it swallows.
        const qsizetype from = std::min(start, closeAt);
        const qsizetype to = std::min(start + text.size(), closeAt);
        if (text.isEmpty()) {
            faults.append(fault(MarkerChecks::ColourComponent, FaultSeverity::Error, from, 0,
                                Messages::componentEmpty(name)));
            continue;
        }
        faults.append(fault(MarkerChecks::ColourComponent,
                            spellsItsValue(text) ? FaultSeverity::Warning : FaultSeverity::Error,
                            from, to - from,
                            Messages::componentNotPlain(name, text, colourComponentValue(text))));
    }
    checkClose(body, marker.position, closeAt, end, MarkerChecks::UnclosedColour, faults);
}

// Where a "\n<" and a keyword that the preview does not act on ends: with the
// close ">\n" when that follows in its paragraph, else before the first escape
// that may begin a marker, or at the paragraph's or the body's end. Nothing
// that the preview acts on begins inside it.
qsizetype textMarkerEnd(QStringView body, qsizetype position, bool keywordOnlyWhenOpen)
{
    qsizetype end = body.size();
    bool closed = false;
    for (qsizetype i = position + KeywordOffset; i < body.size(); ++i) {
        if (breaksParagraph(body[i])) {
            end = i;
            break;
        }
        if (!isEscapeAt(body, i))
            continue;
        if (MatchMarker(body, i).kind != MarkerKind::None || hasAt(body, i + 2, MarkerOpen)) {
            end = i;
            break;
        }
        if (body[i - 1] == Markers::Close.front()) {
            end = i + Markers::Escape.size();
            closed = true;
            break;
        }
    }
    if (closed || !keywordOnlyWhenOpen)
        return end;
    // An unknown keyword that is never closed is underlined alone, rather than
    // with the paragraph it stands in.
    qsizetype keywordEnd = position + KeywordOffset;
    while (keywordEnd < end && body[keywordEnd].isLetterOrNumber())
        ++keywordEnd;
    return keywordEnd;
}

FileMarkerKind fileMarkerAt(QStringView body, qsizetype position)
{
    if (hasAt(body, position, Markers::FontOpen))
        return FileMarkerKind::Font;
    if (hasAt(body, position, Markers::TitleOpen))
        return FileMarkerKind::Title;
    return FileMarkerKind::None;
}

bool hasKeywordInOtherCase(QStringView body, qsizetype position)
{
    const QStringView rest = body.sliced(position + KeywordOffset);
    return std::any_of(
        markerKeywords().cbegin(), markerKeywords().cend(),
        [rest](QStringView keyword) { return rest.startsWith(keyword, Qt::CaseInsensitive); });
}

MarkerScanItem markerItem(ScannedMarker marker)
{
    MarkerScanItem item;
    item.type = MarkerScanItem::Type::Marker;
    item.marker = marker;
    return item;
}

MarkerScanItem faultItem(MarkerFault found)
{
    MarkerScanItem item;
    item.type = MarkerScanItem::Type::Fault;
    item.fault = std::move(found);
    return item;
}

} // namespace

MarkerScanner::MarkerScanner(QStringView body, qsizetype from, ScanMode mode)
    : m_body(body), m_mode(mode), m_position(nextEscape(body, std::max<qsizetype>(from, 0)))
{}

qsizetype MarkerScanner::position() const
{
    if (m_pendingNext < m_pending.size())
        return m_pending[m_pendingNext].type == MarkerScanItem::Type::Marker
                   ? m_pending[m_pendingNext].marker.position
                   : m_pending[m_pendingNext].fault.position;
    return m_position;
}

std::optional<MarkerScanItem> MarkerScanner::next()
{
    for (;;) {
        if (m_pendingNext < m_pending.size())
            return std::move(m_pending[m_pendingNext++]);
        m_pending.clear();
        m_pendingNext = 0;
        if (m_position < 0)
            return std::nullopt;
        if (std::optional<MarkerScanItem> item = examine())
            return item;
    }
}

std::optional<MarkerScanItem> MarkerScanner::examine()
{
    std::optional<MarkerScanItem> first;
    const qsizetype at = m_position;
    const bool withFaults = m_mode == ScanMode::MarkersAndFaults;
    qsizetype end = at + Markers::Escape.size();

    const MarkerMatch match = MatchMarker(m_body, at);
    if (match.kind != MarkerKind::None) {
        ScannedMarker marker;
        marker.kind = match.kind;
        marker.position = at;
        marker.extent = match.extent;
        marker.red = match.red;
        marker.green = match.green;
        marker.blue = match.blue;
        first = markerItem(marker);
        if (withFaults) {
            QList<MarkerFault> faults;
            if (marker.kind == MarkerKind::Colour)
                checkColour(m_body, marker, faults);
            else
                checkFixed(m_body, marker, faults);
            for (MarkerFault &found : faults)
                m_pending.append(faultItem(std::move(found)));
        }
        end = marker.end();
    } else if (hasAt(m_body, at + 2, MarkerOpen) && at + KeywordOffset < m_body.size() &&
               m_body[at + KeywordOffset].isLetter()) {
        // What the preview shows as text though it looks like a marker.
        const FileMarkerKind file = fileMarkerAt(m_body, at);
        if (file != FileMarkerKind::None) {
            ScannedMarker marker;
            marker.fileKind = file;
            marker.position = at;
            marker.extent = textMarkerEnd(m_body, at, false) - at;
            first = markerItem(marker);
            if (withFaults)
                m_pending.append(faultItem(
                    fault(MarkerChecks::FileMarkerInBody, FaultSeverity::Error, at, marker.extent,
                          Messages::fileMarker(file, m_body.sliced(at, marker.extent)))));
            end = marker.end();
        } else if (withFaults) {
            end = textMarkerEnd(m_body, at, true);
            const QStringView written = m_body.sliced(at, end - at);
            if (hasKeywordInOtherCase(m_body, at))
                first = faultItem(fault(MarkerChecks::MarkerCase, FaultSeverity::Error, at,
                                        end - at, Messages::wrongCase(written)));
            else
                first = faultItem(fault(MarkerChecks::UnknownMarker, FaultSeverity::Error, at,
                                        end - at, Messages::noMarker(written)));
        }
    }
    m_position = nextEscape(m_body, end);
    return first;
}

QList<MarkerScanItem> scanMarkers(QStringView body)
{
    QList<MarkerScanItem> items;
    MarkerScanner scanner(body);
    while (std::optional<MarkerScanItem> item = scanner.next())
        items.append(std::move(*item));
    return items;
}

QList<ScannedMarker> bodyMarkers(QStringView body)
{
    QList<ScannedMarker> markers;
    MarkerScanner scanner(body, 0, ScanMode::MarkersOnly);
    while (std::optional<MarkerScanItem> item = scanner.next())
        markers.append(item->marker);
    return markers;
}

QList<MarkerFault> bodyFaults(QStringView body)
{
    QList<MarkerFault> faults;
    MarkerScanner scanner(body);
    while (std::optional<MarkerScanItem> item = scanner.next()) {
        if (item->type == MarkerScanItem::Type::Fault)
            faults.append(std::move(item->fault));
    }
    return faults;
}
