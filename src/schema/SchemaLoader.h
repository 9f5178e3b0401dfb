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

    bool loaded() const { return !failed; }
};

// The sections of a schema file's text (lines ended by CR LF).
QStringList gatherSections(QStringView fileText, bool *ok);
// The same, as views into fileText: each section's lines stand one after
// the other there, with the CR LF between them.
QList<QStringView> gatherSectionViews(QStringView fileText, bool *ok);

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
