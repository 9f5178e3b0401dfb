#pragma once

// Reading a schema file back. Loading reads and checks the whole file before
// anything changes; its result says what to write into which field, in the
// order in which loading writes it, so that a section that does not fit
// stops loading at the same point as it always has.

#include "schema/LoadTarget.h"
#include "schema/SchemaDocument.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

inline constexpr QStringView LoadFailedMessage =
    u"An error occured - the file probably didn't exist";

// Far above any real schema: a larger file, or one that grows past it while
// it is read, is refused before it can exhaust memory.
inline constexpr qint64 SchemaFileSizeLimit = qint64(64) * 1024 * 1024;

// Why a section does not fit.
enum class SectionFault
{
    None,
    Missing,        // the file holds fewer sections
    FontMarker,     // no ">" ends the font marker where its name could end
    TitleMarker,    // no ">" ends the title marker where its title could end
    NoClosingQuote, // the text does not end in "\n" and the quote (Italian: the quote)
};

// What one section gives its language, in the order of writing: the font
// selection, the title, the body. A section that does not fit has no body,
// and may still have set the font selection and the title.
struct SectionResult
{
    std::optional<qsizetype> fontIndex; // index into the font list
    // The title, or the empty string when the section has no title marker;
    // nothing when the section stopped before its title.
    std::optional<QString> title;
    std::optional<QString> body;
    // The font name as the file spells it, whether or not the list holds it.
    std::optional<QString> fontName;
    SectionFault fault = SectionFault::None;

    bool complete() const { return body.has_value(); }
    friend bool operator==(const SectionResult &, const SectionResult &) = default;
};

// One section's text, for the language at that position in the file.
SectionResult ParseSection(QStringView section, Language language, const QStringList &fontList);

// Whether a text's characters 4 to 8 spell "title" in any letter case: the
// test by which a section's text after the font marker opens with a title.
bool readsAsTitleMarker(QStringView text);

// Where a section's parts begin in the file's text, counted in characters
// from 0: the code page has one byte per character, so these are the
// file's bytes too.
struct SectionPlace
{
    qsizetype start = 0; // the section key; the end of the text for a missing section
    // The end of the section's last line, before its line end; start for a
    // missing section.
    qsizetype end = 0;
    // The first character of the title, or for an empty title where the body
    // begins; nothing for a section that stopped before its body.
    std::optional<qsizetype> title;
    // The first character of the body; nothing for a section that does not
    // fit.
    std::optional<qsizetype> body;

    friend bool operator==(const SectionPlace &, const SectionPlace &) = default;
};

// How the lines of a file end.
enum class LineEnds
{
    CrLf,
    // No line ends in CR LF, and lines end in LF alone: read as if each LF
    // were a CR LF, so that a body over several lines comes back with CR LF.
    LineFeed,
};

struct LoadResult
{
    // One entry per language in Language order, up to and including the
    // first that does not fit. Nothing when the file could not be read or
    // its lines do not form sections.
    QList<SectionResult> sections;
    bool failed = false; // show LoadFailedMessage after applying sections
    // What happened, under the message: the path and the system's reason, or
    // which line or section did not fit, why, and what was loaded. Empty
    // when the load succeeded.
    QString detail;
    // Why it failed, without what was loaded: the path and the system's
    // reason, or which line or section did not fit and why. Empty when the
    // load succeeded.
    QString reason;
    // One per entry of sections, where each stands in the file's text.
    QList<SectionPlace> places;
    // Where loading stopped when it failed: the section that does not fit,
    // the line that does not fit among the sections, the end of the text
    // for a missing section, or the start when the file is too short.
    qsizetype stopOffset = 0;
    LineEnds lineEnds = LineEnds::CrLf;
    // Empty lines after the last section, which loading ignores, and where
    // the first of them begins in the file's text.
    qsizetype ignoredEmptyLines = 0;
    qsizetype ignoredLinesStart = 0;

    bool loaded() const { return !failed; }
};

LoadResult loadSchemaText(QStringView fileText, const QStringList &fontList);
LoadResult loadSchemaBytes(QByteArrayView bytes, const QStringList &fontList);
// Reads only a regular file of at most SchemaFileSizeLimit bytes, and never
// waits on a FIFO or a device.
LoadResult loadSchemaFile(const QString &path, const QStringList &fontList);
// The bytes of a schema file, read as loadSchemaFile reads them; or, when it
// could not be read, the detail that loadSchemaFile gives for it.
std::optional<QString> readSchemaFile(const QString &path, QByteArray *bytes);
// Writes a load's result into the window's controls or a document, section
// by section: the font, the title, the body, as far as each section got.
void applyLoad(const LoadResult &result, LoadTarget &target);
