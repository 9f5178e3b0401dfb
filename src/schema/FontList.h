#pragma once

// The fonts that the game has: the list of the window's font box, in this
// order and unsorted, which the checks hold a schema's font against.

#include <QStringView>
#include <array>

inline constexpr std::array<QStringView, 5> FontList = {u"Papyrus14", u"Papyrus20", u"SmallFont10",
                                                        u"MediumFont14", u"MediumFont16"};

// Whether font is one of FontList, in any letter case, as loading matches a
// file's font against the list.
inline bool isListedFont(QStringView font)
{
    for (QStringView listed : FontList) {
        if (listed.compare(font, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
