#pragma once

// The findings of an entry as a list shows them: a finding repeated in
// several places (a misspelt word, the same fault typed twice) is one row
// with all its places.

#include "check/Finding.h"

#include <QList>

struct FindingGroup
{
    // In the order of the findings; never empty. They agree in language,
    // severity, check and message, and differ in where they stand.
    QList<Finding> places;

    const Finding &first() const { return places.first(); }
    // What the group's findings share, as one text: equal for two groups,
    // of whatever findings, that hold the same problem.
    QString key() const;

    friend bool operator==(const FindingGroup &, const FindingGroup &) = default;
};

// The findings gathered into groups, in the order of each group's first
// finding.
QList<FindingGroup> groupFindings(const QList<Finding> &findings);
