/*
 * Shows the schemas of a project folder in a table, with the findings of the current one in a list
 * below. Rows go from the project model through the filter to the table, so a row taken from the
 * table is mapped back before the model is asked for its entry. The search line, the check box and
 * the language choice act on the filter alone, while the folder, the checks and the open file go
 * to the model. The findings list remembers the path of its entry, by which a chosen finding is
 * looked up again. Choosing a schema or a finding only emits a signal.
 */
#include "ui/ProjectWindow.h"

#include "check/SchemaFileCheck.h"
#include "project/ProjectSettings.h"
#include "projectview/ProjectFilter.h"
#include "projectview/ProjectModel.h"
#include "ui/PlaceBeside.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The smallest the window may be cut to where it opens beside another.
constexpr QSize SmallestBeside(420, 320);
constexpr QSize WantedSize(900, 560);

// The row of the main window's entry in bold.
class OpenRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option first, so that the bold set afterwards is not replaced by
    // the font it takes from the index.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ProjectModel::OpenRole).toBool())
            option->font.setBold(true);
    }
};

// The columns of the findings list, numbered from 0 in the order of its header labels: a change of
// order here needs the same change there.
enum FindingColumn
{
    SeverityColumn,
    LanguageColumn,
    PlaceColumn,
    MessageColumn
};

// Where a finding stands in its entry.
Finding findingOf(const Problem &problem)
{
    // The problem must name a language, which is read without a check here; chooseFinding sees to
    // that. A missing field becomes the body, and a missing offset or length becomes 0.
    Finding finding;
    finding.language = *problem.language;
    finding.field = problem.field.value_or(FindingField::Body);
    finding.offset = problem.offset.value_or(0);
    finding.length = problem.length.value_or(0);
    finding.severity = problem.severity;
    finding.check = problem.check;
    finding.message = problem.message;
    return finding;
}

} // namespace

// Qt::Window makes this a window of its own although it has a parent, which still destroys it. The
// widgets are built and filled first, then laid out, and their signals are connected last.
ProjectWindow::ProjectWindow(QWidget *beside)
    : QWidget(beside, Qt::Window), m_beside(beside), m_model(new ProjectModel(this)),
      m_filter(new ProjectFilter(this))
{
    setObjectName(u"projectWindow"_s);

    m_filter->setProjectModel(m_model);
    // Each file is checked with the project it belongs to.
    setDictionarySources(DictionarySources::systemDefault());

    auto *findLabel = new QLabel(u"&Find:"_s, this);
    m_find = new QLineEdit(this);
    m_find->setObjectName(u"projectFind"_s);
    m_find->setAccessibleName(u"Find"_s);
    m_find->setToolTip(u"Shows the schemas whose path, titles or text hold this, in any "
                       u"language; never inside a marker"_s);
    m_find->setClearButtonEnabled(true);
    findLabel->setBuddy(m_find);
    m_onlyProblems = new QCheckBox(u"Only entries with &problems"_s, this);
    m_onlyProblems->setObjectName(u"projectOnlyProblems"_s);
    m_onlyProblems->setAccessibleName(u"Only entries with problems"_s);
    auto *showLabel = new QLabel(u"&Show:"_s, this);
    m_show = new QComboBox(this);
    m_show->setObjectName(u"projectShow"_s);
    m_show->setAccessibleName(u"Show"_s);
    // This entry carries no data, which the handler of the choice reads as no language to filter
    // by. The entries after it carry the index of their language.
    m_show->addItem(u"Every entry"_s);
    for (const LanguageInfo &info : Languages) {
        if (info.language != Language::English)
            m_show->addItem(u"Untranslated in "_s + info.name.toString(), indexOf(info.language));
    }
    showLabel->setBuddy(m_show);

    m_table = new QTableView(this);
    m_table->setObjectName(u"projectTable"_s);
    m_table->setAccessibleName(u"Schemas"_s);
    m_table->setModel(m_filter);
    m_table->setItemDelegate(new OpenRowDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next widget in the tab order instead of going from cell to
    // cell.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // Switching sorting on sorts at once by whatever column the header marks, so the wanted column
    // and order are set right after.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(ProjectModel::PathColumn, Qt::AscendingOrder);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    const QFontMetrics metrics(font());
    // Widths and heights follow the font, so that they grow with it. With a line height of 16, the
    // path and title columns get 192 pixels, and this one the width of its word plus 32.
    const int stateWidth = metrics.horizontalAdvance(u"untranslated"_s) + 2 * metrics.height();
    header->resizeSection(ProjectModel::PathColumn, 12 * metrics.height());
    header->resizeSection(ProjectModel::TitleColumn, 12 * metrics.height());
    // The loop relies on the language columns standing side by side in the model, from French to
    // Italian.
    for (int column = ProjectModel::FrenchColumn; column <= ProjectModel::ItalianColumn; ++column)
        header->resizeSection(column, stateWidth);
    for (int column : {int(ProjectModel::ErrorsColumn), int(ProjectModel::WarningsColumn)})
        header->resizeSection(column,
                              metrics.horizontalAdvance(u"Warnings"_s) + 2 * metrics.height());
    // Half a line is added to the height of the text, in whole pixels: a line height of 17 gives
    // rows of 25.
    m_table->verticalHeader()->setDefaultSectionSize(metrics.height() + metrics.height() / 2);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"projectProgress"_s);
    m_progress->setAccessibleName(u"Schemas read"_s);
    m_progress->setFormat(u"%v of %m schemas read"_s);
    // A range from 0 to 0 shows a busy bar, as the number of schemas is not known before the model
    // first reports progress.
    m_progress->setRange(0, 0);
    m_status = new QLabel(this);
    m_status->setObjectName(u"projectStatus"_s);

    auto *findingsLabel = new QLabel(u"Findings of the selected schema:"_s, this);
    m_findings = new QTreeWidget(this);
    m_findings->setObjectName(u"projectFindings"_s);
    m_findings->setAccessibleName(u"Findings of the selected schema"_s);
    m_findings->setRootIsDecorated(false);
    m_findings->setUniformRowHeights(true);
    m_findings->setHeaderLabels({u"Severity"_s, u"Language"_s, u"Line"_s, u"Problem"_s});
    m_findings->header()->resizeSection(SeverityColumn, metrics.horizontalAdvance(u"Severity"_s) +
                                                            2 * metrics.height());
    m_findings->header()->resizeSection(LanguageColumn, metrics.horizontalAdvance(u"Italian"_s) +
                                                            3 * metrics.height());
    m_findings->header()->resizeSection(PlaceColumn, metrics.horizontalAdvance(u"Line"_s) +
                                                         3 * metrics.height());
    findingsLabel->setBuddy(m_findings);

    auto *choices = new QHBoxLayout;
    choices->addWidget(findLabel);
    choices->addWidget(m_find, 1);
    choices->addWidget(m_onlyProblems);
    choices->addWidget(showLabel);
    choices->addWidget(m_show);
    auto *progress = new QHBoxLayout;
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_status);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_table, 3);
    layout->addLayout(progress);
    layout->addWidget(findingsLabel);
    layout->addWidget(m_findings, 1);
    setTabOrder(m_find, m_onlyProblems);
    setTabOrder(m_onlyProblems, m_show);
    setTabOrder(m_show, m_table);
    setTabOrder(m_table, m_findings);
    resize(WantedSize);

    // Connected only now, because filling the widgets raises signals too: the first item added to
    // m_show already changes its current index.
    connect(m_find, &QLineEdit::textChanged, m_filter, &ProjectFilter::setText);
    connect(m_onlyProblems, &QCheckBox::toggled, m_filter, &ProjectFilter::setOnlyProblems);
    connect(m_show, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant language = m_show->itemData(index);
        m_filter->setUntranslatedIn(language.isValid() ? std::optional(languageAt(language.toInt()))
                                                       : std::nullopt);
    });
    connect(m_table, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        // The index belongs to the filter, whose rows differ from the model's once it sorts or
        // hides some. An index that maps to nothing gives row -1 and is passed over.
        const int row = m_filter->mapToSource(index).row();
        if (row >= 0)
            emit schemaChosen(m_model->entry(row).path);
    });
    // Setting a model gives the table a new selection model, so this connection has to come after
    // setModel.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ProjectWindow::showFindings);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) {
                // Both the changed range and currentRow count in rows of the model. If rows 3 to 7
                // change while row 5 is current, its findings are listed anew; a change elsewhere
                // leaves the list and its selection alone.
                const int row = currentRow();
                if (row >= first.row() && row <= last.row())
                    showFindings();
            });
    connect(m_findings, &QTreeWidget::itemActivated, this, &ProjectWindow::chooseFinding);
    connect(m_model, &ProjectModel::progress, this, [this](int read, int total) {
        // An empty folder has a total of 0, and a range from 0 to 0 would show a busy bar. It
        // becomes 1 of 1 instead, a full bar.
        m_progress->setRange(0, std::max(total, 1));
        m_progress->setValue(total == 0 ? 1 : read);
        m_progress->setVisible(!m_model->isComplete());
        // The status also names the total, which counts schemas that the filter hides, so it is
        // brought up to date here as well as on the filter's own signals.
        updateStatus();
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_filter, signal, this, &ProjectWindow::updateStatus);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &ProjectWindow::updateStatus);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &ProjectWindow::updateStatus);
}

ProjectWindow::~ProjectWindow() = default;

void ProjectWindow::openFolder(const QString &folder)
{
    // The listed findings belong to the folder being left, so they and their path go before the
    // model opens the new one.
    m_listedPath.clear();
    m_findings->clear();
    m_model->open(folder);
    // The main window's file stays the same across folders, so its path is given to the model
    // again.
    m_model->setOpenFile(m_entryFile.path);
    setWindowTitle(u"Project - "_s + QDir::toNativeSeparators(m_model->folder()));
}

void ProjectWindow::setSpelling(std::shared_ptr<const SpellingDictionaries> spelling)
{
    // Every file is checked again: not for the same dictionaries.
    if (spelling != m_model->checks().spelling)
        m_model->setSpelling(std::move(spelling));
}

void ProjectWindow::setDictionarySources(const DictionarySources &sources)
{
    // Works on a copy of the present checks and replaces two of them, so that the spelling
    // dictionaries set earlier are kept.
    ProjectChecks checks = m_model->checks();
    checks.folderSettings = projectFolderSettings(sources);
    checks.acrossEntries = inconsistentTranslations;
    m_model->setChecks(checks);
    // An open folder is opened again, so that its files are checked with the new sources. Without
    // one, the checks just wait for openFolder.
    if (!m_model->folder().isEmpty())
        m_model->open(m_model->folder());
}

void ProjectWindow::followEntryFile(const StoredFile &file)
{
    if (file == m_entryFile)
        return;
    // Kept because openFolder needs the path again. The model is told which file is open even when
    // there is none, but told of a written file only when there is one.
    m_entryFile = file;
    m_model->setOpenFile(file.path);
    if (!file.isNone())
        m_model->fileWritten(file.path);
}

void ProjectWindow::setVisible(bool visible)
{
    // Beside the main window, so that it covers none of its boxes; once the
    // writer has moved it, it stays where it is.
    if (visible && !isVisible() && !testAttribute(Qt::WA_Moved) && m_beside)
        placeBesideWindow(this, m_beside->window(), SmallestBeside);
    // Comes after the placing, so that the window first appears where it belongs. Showing a window
    // that is already visible does not move it.
    QWidget::setVisible(visible);
}

void ProjectWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only a gain
    // refreshes the model, as files may have changed while the writer was elsewhere.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_model->refresh();
}

// Gives the current row as a row of the model, or -1 when the table has no current index.
int ProjectWindow::currentRow() const
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    return current.isValid() ? m_filter->mapToSource(current).row() : -1;
}

void ProjectWindow::showFindings()
{
    const int row = currentRow();
    m_findings->clear();
    m_listedPath.clear();
    if (row < 0)
        return;
    const ProjectEntry &entry = m_model->entry(row);
    // The path is kept rather than the row, as the entry may stand in another row by the time a
    // finding is chosen.
    m_listedPath = entry.path;
    // One item is added for each problem, in the same order, and chooseFinding relies on it: the
    // place of an item in the list is the index of its problem. Sorting this list or leaving out a
    // problem would break that.
    for (const Problem &problem : entry.problems) {
        auto *item = new QTreeWidgetItem(m_findings);
        item->setText(SeverityColumn, severityName(problem.severity));
        item->setText(LanguageColumn, problem.language
                                          ? languageInfo(*problem.language).name.toString()
                                          : QString());
        // The checks across entries name no line of their own.
        if (problem.position.line > 0)
            item->setText(PlaceColumn, QString::number(problem.position.line) + u':' +
                                           QString::number(problem.position.column));
        item->setText(MessageColumn, problem.message + u" ["_s + problem.check + u']');
        item->setToolTip(MessageColumn, problem.message);
    }
}

void ProjectWindow::chooseFinding()
{
    // Without a current item the index is -1, and a path that the model does not list gives a
    // negative row; either ends the call.
    const int index = m_findings->indexOfTopLevelItem(m_findings->currentItem());
    const int row = m_model->rowOfPath(m_listedPath);
    if (index < 0 || row < 0)
        return;
    const ProjectEntry &entry = m_model->entry(row);
    // The entry may have been checked again since it was listed and now have fewer problems, so
    // the index is tested before it is used.
    if (index >= entry.problems.size())
        return;
    const Problem &problem = entry.problems.at(index);
    // A problem of the whole file has no place in the entry: the file opens.
    if (!problem.language || !problem.field || !entry.loaded)
        emit schemaChosen(entry.path);
    else
        emit findingChosen(entry.path, findingOf(problem));
}

// With 40 schemas the label reads "40 schemas", or "12 of 40 schemas shown" when the filter leaves
// 12 of them.
void ProjectWindow::updateStatus()
{
    const int total = m_model->rowCount();
    const int shown = m_filter->rowCount();
    m_status->setText(shown == total ? QString::number(total) + u" schemas"_s
                                     : QString::number(shown) + u" of "_s + QString::number(total) +
                                           u" schemas shown"_s);
}
