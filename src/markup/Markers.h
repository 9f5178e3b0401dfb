#pragma once

// The written form of every marker. "\n" in a marker is the two characters
// backslash and n, never a line feed. Every part of the system that writes or
// compares a marker takes its text from here.

#include <QString>
#include <QStringView>

namespace Markers {

inline constexpr QStringView Escape = u"\\n";

inline constexpr QStringView LeftJustify = u"\\n<jl>\\n";
inline constexpr QStringView Center = u"\\n<jc>\\n";
inline constexpr QStringView RightJustify = u"\\n<jr>\\n";
inline constexpr QStringView ColourReset = u"\\n<dc=0,0,0>\\n";
inline constexpr QStringView LineBreak = u"\\n<br>\\n";
inline constexpr QStringView Paragraph = u"\\n<p>\\n";
inline constexpr QStringView PageBreak = u"\\n<pb>\\n";

inline constexpr QStringView ColourOpen = u"\\n<dc=";
inline constexpr QStringView ColourSeparator = u",";
inline constexpr QStringView Close = u">\\n";
inline constexpr QStringView FontOpen = u"\\n<font=";
inline constexpr QStringView TitleOpen = u"\\n<title=";

// What the preview shows for a page break, between two carriage returns.
inline constexpr QStringView PageBreakLine = u"-----------------Page Break------------";

// "\n<dc=" red "," green "," blue ">\n", with the component texts as given.
QString colour(QStringView red, QStringView green, QStringView blue);

// "(R:" red ",G:" green ",B:" blue ") ": exactly as long as the colour marker.
QString colourLabel(QStringView red, QStringView green, QStringView blue);

} // namespace Markers
