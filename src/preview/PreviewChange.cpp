#include "preview/PreviewChange.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using Colour = std::optional<std::uint32_t>; // nothing for uncoloured text

// Walks the colour of a text from its start onwards, run by run.
class ColourWalk
{
public:
    explicit ColourWalk(const QList<ColourRun> &runs) : m_runs(runs) {}

    // The colour at pos, and where it may change next; pos never decreases.
    Colour colourAt(qsizetype pos, qsizetype &next)
    {
        while (m_run < m_runs.size() && m_runs[m_run].start + m_runs[m_run].length <= pos)
            ++m_run;
        if (m_run == m_runs.size()) {
            next = std::numeric_limits<qsizetype>::max();
            return std::nullopt;
        }
        const ColourRun &run = m_runs[m_run];
        if (pos < run.start) {
            next = run.start;
            return std::nullopt;
        }
        next = run.start + run.length;
        return run.colour;
    }

private:
    const QList<ColourRun> &m_runs;
    qsizetype m_run = 0;
};

// The first position below limit at which the two texts' colours differ, or
// limit.
qsizetype firstColourDifference(const QList<ColourRun> &a, const QList<ColourRun> &b,
                                qsizetype limit)
{
    ColourWalk walkA(a);
    ColourWalk walkB(b);
    qsizetype pos = 0;
    while (pos < limit) {
        qsizetype nextA = 0;
        qsizetype nextB = 0;
        if (walkA.colourAt(pos, nextA) != walkB.colourAt(pos, nextB))
            return pos;
        pos = std::min(nextA, nextB);
    }
    return limit;
}

// The runs of a text of size characters as they stand in the reversed text.
QList<ColourRun> reversed(const QList<ColourRun> &runs, qsizetype size)
{
    QList<ColourRun> result;
    result.reserve(runs.size());
    for (auto run = runs.crbegin(); run != runs.crend(); ++run)
        result.append({size - run->start - run->length, run->length, run->colour});
    return result;
}

} // namespace

PreviewChange changeBetween(const PreviewRendering &shown, const PreviewRendering &wanted)
{
    const QString &a = shown.text;
    const QString &b = wanted.text;
    const qsizetype prefix =
        firstColourDifference(shown.colours, wanted.colours, sharedPrefix(a, b));
    const qsizetype suffix =
        firstColourDifference(reversed(shown.colours, a.size()), reversed(wanted.colours, b.size()),
                              sharedSuffix(a, b, prefix));
    return {prefix, a.size() - prefix - suffix, b.size() - prefix - suffix};
}
