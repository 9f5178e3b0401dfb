#pragma once

// The body texts that the benchmarks type into, render and load: one
// paragraph of words with a marker of some kind about every 16 characters,
// about 2,000 markers in 32,767 characters and the same pattern on for longer
// texts.

#include "markup/Markers.h"

#include <QString>
#include <QStringView>
#include <array>

// The longest body that a position of the markup counts to.
inline constexpr qsizetype BodyLength = 32767;

inline QString workload(qsizetype length)
{
    static const std::array<QStringView, 9> words = {
        u"the ", u"keep ", u"stands ", u"on ", u"a ", u"hill, ", u"dark ", u"and ", u"silent. "};
    static const QString reddish = Markers::colour(u"255", u"128", u"0");
    static const std::array<QStringView, 9> markers = {Markers::LeftJustify,  reddish,
                                                       Markers::LineBreak,    Markers::Center,
                                                       Markers::Paragraph,    Markers::ColourReset,
                                                       Markers::RightJustify, Markers::PageBreak,
                                                       Markers::LineBreak};
    QString text;
    text.reserve(length + 32);
    for (qsizetype i = 0; text.size() < length; ++i) {
        text.append(words[i % words.size()]);
        if (i % 4 != 3)
            text.append(markers[i % markers.size()]);
    }
    text.truncate(length);
    return text;
}
