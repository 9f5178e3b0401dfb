#include "check/SchemaPlaces.h"

#include "markup/Markers.h"

#include <algorithm>

namespace {

constexpr QStringView LineEnd = u"\r\n";
constexpr qsizetype HeaderLineCount = 3;

// What the file writer puts behind a body: the end-of-text escape, which the
// Italian section lacks, and the closing quote.
qsizetype trailerLength(Language language)
{
    return (language == Language::Italian ? 0 : Markers::Escape.size()) + 1;
}

// The offset of the first character after the header lines, or nothing when
// the text has fewer.
std::optional<qsizetype> afterHeader(QStringView fileText)
{
    qsizetype at = 0;
    for (qsizetype line = 0; line < HeaderLineCount; ++line) {
        const qsizetype end = fileText.indexOf(LineEnd, at);
        if (end < 0)
            return std::nullopt;
        at = end + LineEnd.size();
    }
    return at;
}

} // namespace

QList<SectionPlace> sectionPlaces(QStringView fileText, const LoadResult &result)
{
    QList<SectionPlace> places;
    bool gathered = false;
    const QList<QStringView> sections = gatherSectionViews(fileText, &gathered);
    const std::optional<qsizetype> first = afterHeader(fileText);
    if (!gathered || !first)
        return places;

    // The loader joins the lines of a section with the CR LF that ended
    // them, so the sections follow each other in the text, each behind the
    // line end of the one before.
    qsizetype start = *first;
    for (qsizetype i = 0; i < sections.size() && i < qsizetype(LanguageCount); ++i) {
        SectionPlace place;
        place.start = start;
        if (i < result.sections.size() && result.sections[i].complete()) {
            const SectionResult &section = result.sections[i];
            const Language language = languageAt(int(i));
            // The body ends where the trailer begins, at the section's end.
            const qsizetype body =
                start + sections[i].size() - trailerLength(language) - section.body->size();
            place.body = body;
            const qsizetype title = section.title ? section.title->size() : 0;
            // A title ends at the ">" of its marker, before the marker's
            // closing escape.
            place.title = title == 0 ? body : body - Markers::Close.size() - title;
        }
        places.append(place);
        start += sections[i].size() + LineEnd.size();
    }
    return places;
}

qsizetype loadStopOffset(QStringView fileText, const LoadResult &result)
{
    if (!result.sections.isEmpty()) {
        const qsizetype failing = result.sections.size() - 1;
        const QList<SectionPlace> places = sectionPlaces(fileText, result);
        return failing < places.size() ? places[failing].start : fileText.size();
    }
    const std::optional<qsizetype> first = afterHeader(fileText);
    if (!first)
        return 0;
    // The lines did not form sections: either the first line after the
    // header opens none, or a line opens a fifth section.
    qsizetype opened = 0;
    for (qsizetype at = *first; at < fileText.size();) {
        const bool opens = fileText.sliced(at).startsWith(SectionKeyPrefix);
        if (!opens && opened == 0)
            return at;
        if (opens && ++opened > qsizetype(LanguageCount))
            return at;
        const qsizetype end = fileText.indexOf(LineEnd, at);
        if (end < 0)
            break;
        at = end + LineEnd.size();
    }
    return *first;
}

LineIndex::LineIndex(QStringView text) : m_size(text.size())
{
    m_lineStarts.append(0);
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
        m_lineStarts.append(at + 1);
}

FilePosition LineIndex::position(qsizetype offset) const
{
    const qsizetype at = std::clamp<qsizetype>(offset, 0, m_size);
    // The last line that starts at or before the offset.
    const auto line = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), at) - 1;
    return {qsizetype(line - m_lineStarts.cbegin()) + 1, at - *line + 1};
}
