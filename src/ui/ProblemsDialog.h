#pragma once

// The list of every problem that the checks of the entry find, one row each:
// its language and why. It stays open beside the window; choosing a row
// (a double click, or Enter) asks the window to go to the problem's place.

#include "check/Finding.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

class ProblemsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProblemsDialog(QWidget *parent);

    // Shows these findings, in their order, in place of the last ones.
    void setFindings(const QList<Finding> &findings);
    const QList<Finding> &findings() const { return m_findings; }

signals:
    // The writer chose this finding of the list.
    void findingChosen(const Finding &finding);

private:
    QTreeWidget *m_list;
    QList<Finding> m_findings;
};
