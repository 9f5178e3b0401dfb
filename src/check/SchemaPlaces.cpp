/*
 * Builds the list of line starts once, when the index is made, and then finds a line by binary
 * search.
 */
#include "check/SchemaPlaces.h"

#include <algorithm>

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
