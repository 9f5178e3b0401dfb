/*
 * Rebuilds a schema file's text by copying it from start to end and putting a new section wherever
 * a change is asked for. The load tells where each section and its body stand; the key, stamp and
 * font marker are found by offsets inside the section.
 */
#include "exchange/SchemaSections.h"

#include "markup/Markers.h"
#include "schema/SchemaMarkers.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView LineEnd = u"\r\n";
// The key ends at the first space among its first 20 characters; the date
// stamp follows it, then a space and the opening quote.
constexpr qsizetype KeySearchWidth = 20;
constexpr qsizetype StampWidth = 19;
// The stamp's 19 characters, the space and the quote.
constexpr qsizetype SkippedWidth = 21;

// One section's new text.
QString changedSection(QStringView section, qsizetype bodyAt, qsizetype bodySize, Language language,
                       const SectionChange &change, const QString &stamp)
{
    const qsizetype space = section.first(std::min(section.size(), KeySearchWidth)).indexOf(u' ');
    // A space at index 4 gives a keyEnd of 5: the stamp fills 5 to 23, and the search for the
    // font's ">" starts at 26.
    const qsizetype keyEnd = space < 0 ? KeySearchWidth + 1 : space + 1;
    // Behind the font marker: the title marker, when there is one, then the
    // body. The font name ends at the first ">".
    const qsizetype fontClose = section.indexOf(u'>', keyEnd + SkippedWidth);
    const qsizetype fontEnd = fontClose + Markers::Close.size();
    const qsizetype bodyEnd = bodyAt + bodySize;

    QString text;
    text.reserve(section.size() + 64);
    text += section.first(keyEnd);
    text += stamp;
    text += section.sliced(keyEnd + StampWidth, fontEnd - keyEnd - StampWidth);
    // An empty title drops the title marker, while an unset one keeps whatever stands between the
    // font marker and the body.
    if (change.title) {
        if (!change.title->isEmpty())
            text += SchemaMarkers::title(*change.title, language);
    } else {
        text += section.sliced(fontEnd, bodyAt - fontEnd);
    }
    text += change.body ? QStringView(*change.body) : section.sliced(bodyAt, bodySize);
    text += section.sliced(bodyEnd);
    return text;
}

} // namespace

QString changedSchemaText(QStringView fileText, const LoadResult &load,
                          const SchemaChanges &changes, const QString &stamp)
{
    const QList<SectionPlace> &places = load.places;
    QString text;
    text.reserve(fileText.size() + 256);
    qsizetype at = 0;
    for (qsizetype i = 0; i < places.size() && i < qsizetype(LanguageCount); ++i) {
        const SectionChange &change = changes[std::size_t(i)];
        // A skipped section is copied with the text before the next changed one, or with the tail,
        // which relies on the places being in file order.
        if (!change.changes())
            continue;
        const SectionPlace &place = places[i];
        const QStringView section = fileText.sliced(place.start, place.end - place.start);
        text += fileText.sliced(at, place.start - at);
        // The place counts from the start of the file, changedSection() from the start of the
        // section.
        const qsizetype bodyAt = *place.body - place.start;
        const qsizetype bodySize = load.sections[i].body->size();
        text += changedSection(section, bodyAt, bodySize, languageAt(int(i)), change, stamp);
        at = place.end;
    }
    text += fileText.sliced(at);
    return text;
}

QString withSchemaLineEnds(const QString &fileText)
{
    // A single CR LF leaves the whole text alone, as the replacement below would turn it into
    // "\r\r\n".
    if (fileText.contains(LineEnd) || !fileText.contains(u'\n'))
        return fileText;
    QString text = fileText;
    text.replace(u'\n', LineEnd.toString());
    return text;
}
