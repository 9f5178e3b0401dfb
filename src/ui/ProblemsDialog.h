#pragma once

// The list of every problem that the checks of the entry find: its language
// and why, the whole message wrapped. A problem repeated in several places
// (a misspelt word, the same fault typed twice) is one row with the number
// of its places. It stays open beside the window; choosing a row (a double
// click, or Enter) asks the window to go to the row's next place, one after
// the other and round again.

#include "check/Finding.h"
#include "check/FindingGroups.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

class ProblemsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProblemsDialog(QWidget *parent);

    // Shows these findings, in their order, in place of the last ones. A row
    // that stays goes on from the place it was chosen at last.
    void setFindings(const QList<Finding> &findings);
    const QList<Finding> &findings() const { return m_findings; }

    // Opens, the first time, beside the window it belongs to.
    void setVisible(bool visible) override;

signals:
    // The writer chose this finding of the list.
    void findingChosen(const Finding &finding);

private:
    void choose(int row);

    QTreeWidget *m_list;
    QList<Finding> m_findings;
    QList<FindingGroup> m_groups;
    // For each row, which of its places choosing it goes to next.
    QList<qsizetype> m_next;
};
