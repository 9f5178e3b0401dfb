/*
 * Finds the differing stretch by trimming the common prefix, then the common suffix of what
 * remains.
 */
#include "markup/TextChange.h"

#include <algorithm>

qsizetype sharedPrefix(QStringView a, QStringView b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    return std::mismatch(a.cbegin(), a.cbegin() + shorter, b.cbegin()).first - a.cbegin();
}

qsizetype sharedSuffix(QStringView a, QStringView b, qsizetype prefix)
{
    // Keeps the suffix off the prefix: from "aa" to "aaa", prefix 2 leaves reach 0, giving {2, 0,
    // 1} instead of a negative removal.
    const qsizetype reach = std::min(a.size(), b.size()) - prefix;
    return std::mismatch(a.crbegin(), a.crbegin() + reach, b.crbegin()).first - a.crbegin();
}

TextChange textChangeBetween(QStringView before, QStringView after)
{
    const qsizetype prefix = sharedPrefix(before, after);
    const qsizetype suffix = sharedSuffix(before, after, prefix);
    return {prefix, before.size() - prefix - suffix, after.size() - prefix - suffix};
}
