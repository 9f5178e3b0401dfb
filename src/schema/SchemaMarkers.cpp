/*
 * Puts the marker constants around a font name or a title, which goes in exactly as given.
 */
#include "schema/SchemaMarkers.h"

#include "markup/Markers.h"

#include <initializer_list>

namespace SchemaMarkers {
namespace {

QString joined(std::initializer_list<QStringView> parts)
{
    QString result;
    for (QStringView part : parts)
        result.append(part);
    return result;
}

} // namespace

QString font(QStringView name)
{
    return joined({Markers::FontOpen, name, Markers::Close});
}

QString title(QStringView title, Language language)
{
    // The loader's titleStart adds this escape's size for Italian alone, so both must change
    // together.
    if (language == Language::Italian)
        return joined({Markers::TitleOpen, Markers::Escape, title, Markers::Close});
    return joined({Markers::TitleOpen, title, Markers::Close});
}

} // namespace SchemaMarkers
