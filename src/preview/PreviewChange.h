#pragma once

// Where a new rendering differs from the one a preview box shows, so that
// the box can replace only that stretch and keep the rest laid out.

#include "preview/RenderPreview.h"

// The characters [start, start + removed) of the shown rendering give way to
// the characters [start, start + inserted) of the new one; everything before
// and after has the same text and colour in both. Alignments are not
// compared: they belong to paragraphs, which the box compares itself.
struct PreviewChange
{
    qsizetype start = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
    friend bool operator==(const PreviewChange &, const PreviewChange &) = default;
};

PreviewChange changeBetween(const PreviewRendering &shown, const PreviewRendering &wanted);

// The number of characters at the start of both texts that are the same.
qsizetype sharedPrefix(QStringView a, QStringView b);
// The number of characters at the end of both texts that are the same,
// reaching no further back than the first prefix characters of either.
qsizetype sharedSuffix(QStringView a, QStringView b, qsizetype prefix);
// The one stretch in which two texts differ: the characters
// [start, start + removed) of before give way to [start, start + inserted)
// of after. Texts that are the same give a change that removes and inserts
// nothing.
PreviewChange textChangeBetween(QStringView before, QStringView after);
