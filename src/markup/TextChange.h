#pragma once

// The one stretch in which two texts differ, so that a box can replace only
// that stretch and keep the rest as it is.

#include <QStringView>

// The characters [start, start + removed) of one text give way to the
// characters [start, start + inserted) of the other; everything before and
// after is the same in both.
struct TextChange
{
    qsizetype start = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
    friend bool operator==(const TextChange &, const TextChange &) = default;
};

// The number of characters at the start of both texts that are the same.
qsizetype sharedPrefix(QStringView a, QStringView b);
// The number of characters at the end of both texts that are the same,
// reaching no further back than the first prefix characters of either.
qsizetype sharedSuffix(QStringView a, QStringView b, qsizetype prefix);
// The change from before to after. Texts that are the same give a change
// that removes and inserts nothing.
TextChange textChangeBetween(QStringView before, QStringView after);
