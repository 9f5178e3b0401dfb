#pragma once

// Finding and replacing text in a language's body and title. A body is
// searched in the text between its markers only: a match never begins or
// ends inside a marker, a marker counts as a word boundary, and a replacement
// never changes a marker. The one exception is a searched text that is itself
// a whole marker: it matches exactly the markers written that way, and
// replacing replaces them. A title is plain text, markers and all.

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

struct FindQuery
{
    QString text;
    bool matchCase = false;
    // A match that begins with a word character (a letter, a digit or "_")
    // may not follow one, and one that ends with a word character may not
    // precede one.
    bool wholeWords = false;
};

// The characters [start, start + length) of a text.
struct TextSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

enum class SearchedText
{
    Body, // marked-up text
    Title // plain text
};

// The markers of a body, in order and not overlapping, found as the preview
// walks the text (MarkerScanner): every marker that MatchMarker recognises,
// with its extent, and every font and title marker, up to and with its
// closing ">\n", or, when that does not follow, up to the first escape that
// may begin a marker or the end of its paragraph. An escape inside a marker
// begins no other one. Any other "\n<...>\n" is plain text.
QList<TextSpan> markerSpans(QStringView body);

// Whether text, read as a body, is one marker from its first character to
// its last.
bool isWholeMarker(QStringView text);

// Whether selected text may become the text to find: some text on one line
// of the preview, holding no CR and no line break, paragraph or page break
// marker.
bool makesFindQuery(QStringView selected);

// Every match of query in text, in order and not overlapping; none for an
// empty query.
QList<TextSpan> findMatches(QStringView text, SearchedText kind, const FindQuery &query);

struct ReplaceResult
{
    QString text;
    qsizetype replaced = 0;
    // Matches left as they were, because the replacement would have joined
    // with the text around it into a marker reaching into one of the body's
    // own markers.
    qsizetype refused = 0;
};

// text with every match of query replaced by replacement.
ReplaceResult replaceAll(QStringView text, SearchedText kind, const FindQuery &query,
                         QStringView replacement);

// text with the one match replaced; nothing when match is not one of the
// matches of query, or when replacing it would change one of the body's
// markers.
std::optional<QString> replaceMatch(QStringView text, SearchedText kind, const FindQuery &query,
                                    TextSpan match, QStringView replacement);
