/*
 * Builds the colour marker and its label by joining the component texts exactly as given, without
 * checking them as numbers.
 */
#include "markup/Markers.h"

#include <initializer_list>

namespace Markers {
namespace {

QString joined(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (QStringView part : parts)
        size += part.size();
    QString result;
    result.reserve(size);
    for (QStringView part : parts)
        result.append(part);
    return result;
}

} // namespace

QString colour(QStringView red, QStringView green, QStringView blue)
{
    return joined({ColourOpen, red, ColourSeparator, green, ColourSeparator, blue, Close});
}

QString colourLabel(QStringView red, QStringView green, QStringView blue)
{
    // The fixed parts add 3 + 3 + 3 + 2 = 11 characters, matching the marker's 6 + 1 + 1 + 3.
    return joined({u"(R:", red, u",G:", green, u",B:", blue, u") "});
}

} // namespace Markers
