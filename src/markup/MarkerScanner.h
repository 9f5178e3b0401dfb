#pragma once

// One walk over a body that finds its markers exactly as the preview acts on
// them, and the faults that make the game show something else than a writer
// would expect. The renderer, the editing boxes' highlighter and the checks
// all walk a body with it, so that what they report is what the preview does.

#include "markup/MatchMarker.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The font and title markers that only the file writer writes: typed into a
// body, the preview shows them as text.
enum class FileMarkerKind
{
    None,
    Font,
    Title
};

// A marker found in a body. Either kind is None, the other one not.
struct ScannedMarker
{
    // What the preview acts on; None for a font or title marker.
    MarkerKind kind = MarkerKind::None;
    FileMarkerKind fileKind = FileMarkerKind::None;
    // 0-based position of its first character, and how many characters it
    // spans: MatchMarker's extent for a marker the preview acts on; for a font
    // or title marker, up to and with its closing ">\n", or, when that does not
    // follow, up to the first escape that may begin a marker ("\n<", or one
    // that MatchMarker recognises) or the end of its paragraph or the body.
    qsizetype position = 0;
    qsizetype extent = 0;
    // Colour only: the component texts as MatchMarker reads them, views into
    // the scanned body.
    QStringView red;
    QStringView green;
    QStringView blue;

    qsizetype end() const { return position + extent; }
    bool actsInPreview() const { return kind != MarkerKind::None; }
};

enum class FaultSeverity
{
    Error,
    Warning
};

// The short names of the checks, as they stand in a fault.
namespace MarkerChecks {
inline constexpr QStringView UnknownMarker = u"unknown-marker";
inline constexpr QStringView MarkerCase = u"marker-case";
inline constexpr QStringView SwallowingMarker = u"swallowing-marker";
inline constexpr QStringView ColourComponent = u"colour-component";
inline constexpr QStringView UnclosedColour = u"unclosed-colour";
inline constexpr QStringView FileMarkerInBody = u"file-marker-in-body";
} // namespace MarkerChecks

// What is wrong with characters [position, position + length) of a body, and
// what the game shows there instead.
struct MarkerFault
{
    // One of MarkerChecks.
    QStringView check;
    FaultSeverity severity = FaultSeverity::Error;
    qsizetype position = 0;
    qsizetype length = 0;
    QString message;

    qsizetype end() const { return position + length; }
};

// One step of the walk: a marker, or a fault.
struct MarkerScanItem
{
    enum class Type
    {
        Marker,
        Fault
    };
    Type type = Type::Marker;
    ScannedMarker marker; // Type::Marker only
    MarkerFault fault;    // Type::Fault only
};

// What a walk yields: the renderer and the highlighter need the markers
// alone, the checks the faults as well.
enum class ScanMode
{
    MarkersAndFaults,
    MarkersOnly
};

// Walks a body once, from its start or from an escape that a walk from the
// start examines, and yields in order of position:
// - each marker, none overlapping another: exactly those that the preview
//   acts on, where it acts on them, and the font and title markers;
// - right after a marker, its own faults, each within its extent (a colour
//   component, a colour marker not closed right after its components, the
//   characters a fixed marker swallows, a font or title marker typed into the
//   body);
// - each fault in the text between markers (a "\n<" and a keyword that is no
//   marker, or a marker's keyword in the wrong letter case), overlapping no
//   marker.
// Faults overlap no other fault; a fault that points at a place rather than
// at characters (an empty colour component; a close of which nothing stands
// at the end of the body) has length 0. What an item is depends on the body
// from its position on alone.
class MarkerScanner
{
public:
    explicit MarkerScanner(QStringView body, qsizetype from = 0,
                           ScanMode mode = ScanMode::MarkersAndFaults);

    // The next item; nothing once the body is walked.
    std::optional<MarkerScanItem> next();

    // Where the walk goes on: the position of an item found but not yielded
    // yet (a fault of the marker yielded last), else of the next escape it
    // examines; -1 when it is over. Between markers, a scanner made from
    // there yields what this one still does.
    qsizetype position() const;

private:
    // Examines the escape at m_position and moves on: the first item found
    // there, with the others queued.
    std::optional<MarkerScanItem> examine();

    QStringView m_body;
    ScanMode m_mode;
    qsizetype m_position;
    QList<MarkerScanItem> m_pending;
    qsizetype m_pendingNext = 0;
};

// Every item of body, in order.
QList<MarkerScanItem> scanMarkers(QStringView body);

// Every marker of body, in order: those the preview acts on and the font and
// title markers.
QList<ScannedMarker> bodyMarkers(QStringView body);

// Every fault of body, in order.
QList<MarkerFault> bodyFaults(QStringView body);
