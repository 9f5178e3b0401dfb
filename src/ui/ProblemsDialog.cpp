#include "ui/ProblemsDialog.h"

#include "markup/Language.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

ProblemsDialog::ProblemsDialog(QWidget *parent) : QDialog(parent), m_list(new QTreeWidget(this))
{
    setObjectName(u"ProblemsDialog"_s);
    setWindowTitle(tr("Problems"));
    setModal(false);

    auto *hint = new QLabel(tr("Double-click a problem, or press Enter, to go to it."), this);
    m_list->setObjectName(u"lstProblems"_s);
    m_list->setAccessibleName(tr("Problems"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({tr("Language"), tr("Problem")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->setWordWrap(true);
    hint->setBuddy(m_list);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_list);
    resize(560, 320);

    // itemActivated comes of a double click and of Enter alike.
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const int row = m_list->indexOfTopLevelItem(item);
        if (row >= 0 && row < m_findings.size())
            emit findingChosen(m_findings.at(row));
    });
}

void ProblemsDialog::setFindings(const QList<Finding> &findings)
{
    if (findings == m_findings && m_list->topLevelItemCount() == findings.size())
        return;
    const int current = m_list->currentIndex().row();
    m_findings = findings;
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(findings.size());
    for (const Finding &finding : findings) {
        auto *item =
            new QTreeWidgetItem({languageInfo(finding.language).name.toString(), finding.message});
        item->setToolTip(1, finding.message);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    if (!items.isEmpty())
        m_list->setCurrentItem(items.at(std::clamp(current, 0, int(items.size()) - 1)));
}
