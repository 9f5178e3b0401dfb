#include "ui/ProblemsDialog.h"

#include "markup/Language.h"
#include "ui/PlaceBeside.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The size the list opens at, and the least it is cut to where the screen
// beside the window has less room.
constexpr QSize OpeningSize(560, 320);
constexpr QSize SmallestBeside(320, 200);
constexpr int ProblemColumn = 1;

// A tree view asks its rows' heights without the width of their columns,
// so that no text would wrap: the problem's row is given the width of its
// column, and is as high as its message wrapped there.
class WrappingDelegate : public QStyledItemDelegate
{
public:
    explicit WrappingDelegate(QTreeWidget *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != ProblemColumn)
            return QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem wrapped = option;
        wrapped.rect = QRect(0, 0, m_list->columnWidth(ProblemColumn), 1);
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QTreeWidget *m_list;
};

} // namespace

ProblemsDialog::ProblemsDialog(QWidget *parent) : QDialog(parent), m_list(new QTreeWidget(this))
{
    setObjectName(u"ProblemsDialog"_s);
    setWindowTitle(tr("Problems"));
    setModal(false);

    auto *hint = new QLabel(tr("Double-click a problem, or press Enter, to go to it."), this);
    hint->setWordWrap(true);
    m_list->setObjectName(u"lstProblems"_s);
    m_list->setAccessibleName(tr("Problems"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Language"), tr("Problem")});
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Each message is shown whole: wrapped at the width of its column, its
    // row as high as it takes.
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setUniformRowHeights(false);
    m_list->setItemDelegate(new WrappingDelegate(m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows are laid out anew at the column's new width.
    connect(m_list->header(), &QHeaderView::sectionResized, m_list,
            [this] { m_list->doItemsLayout(); });
    hint->setBuddy(m_list);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_list);
    resize(OpeningSize);

    // itemActivated comes of a double click and of Enter alike.
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { choose(m_list->indexOfTopLevelItem(item)); });
}

void ProblemsDialog::setVisible(bool visible)
{
    // The list goes beside the window, so that it covers none of the boxes
    // it points into; once the writer has moved it, it stays where it is.
    if (visible && !isVisible() && !testAttribute(Qt::WA_Moved) && parentWidget())
        placeBesideWindow(this, parentWidget()->window(), SmallestBeside);
    QDialog::setVisible(visible);
}

void ProblemsDialog::choose(int row)
{
    if (row < 0 || row >= m_groups.size())
        return;
    const QList<Finding> &places = m_groups.at(row).places;
    qsizetype &next = m_next[row];
    const Finding chosen = places.at(next % places.size());
    next = (next + 1) % places.size();
    emit findingChosen(chosen);
}

void ProblemsDialog::setFindings(const QList<Finding> &findings)
{
    if (findings == m_findings && m_list->topLevelItemCount() == m_groups.size())
        return;
    const int current = m_list->currentIndex().row();
    // Where each row that stays goes next.
    QHash<QString, qsizetype> nextOf;
    for (qsizetype row = 0; row < m_groups.size(); ++row)
        nextOf.insert(m_groups.at(row).key(), m_next.at(row));
    m_groups = groupFindings(findings);
    m_next.clear();
    m_findings = findings;

    m_list->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(m_groups.size());
    for (const FindingGroup &group : std::as_const(m_groups)) {
        const Finding &finding = group.first();
        const auto count = group.places.size();
        const QString problem =
            count == 1 ? finding.message
                       : tr("%1 (%2 times)").arg(finding.message, QString::number(count));
        auto *item = new QTreeWidgetItem({languageInfo(finding.language).name.toString(), problem});
        item->setToolTip(1, problem);
        items.append(item);

        m_next.append(nextOf.value(group.key()) % count);
    }
    m_list->addTopLevelItems(items);
    if (!items.isEmpty())
        m_list->setCurrentItem(items.at(std::clamp(current, 0, int(items.size()) - 1)));
}
