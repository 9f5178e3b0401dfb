#include "check/FindingGroups.h"

#include <QHash>

namespace {

// What the findings of one group share, as one text.
QString groupKey(const Finding &finding)
{
    return QString::number(indexOf(finding.language)) + u' ' +
           QString::number(int(finding.severity)) + u' ' + finding.check + u'\n' + finding.message;
}

} // namespace

QString FindingGroup::key() const
{
    return groupKey(first());
}

QList<FindingGroup> groupFindings(const QList<Finding> &findings)
{
    QList<FindingGroup> groups;
    // A long body can have thousands of misspelt words.
    QHash<QString, qsizetype> groupOf;
    for (const Finding &finding : findings) {
        const QString key = groupKey(finding);
        const auto known = groupOf.constFind(key);
        if (known != groupOf.cend()) {
            groups[*known].places.append(finding);
            continue;
        }
        groupOf.insert(key, groups.size());
        groups.append(FindingGroup{{finding}});
    }
    return groups;
}
