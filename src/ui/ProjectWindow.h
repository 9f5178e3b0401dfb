#pragma once

// The project view: a window beside the main window listing every schema
// under a folder, with a filter box and choices, a table sorted by any
// column, how far reading has come, and under the table the findings of the
// selected schema. Choosing a schema (Enter or a double click) or one of its
// findings asks the main window to open it; the row of the schema the main
// window holds is shown in bold.

#include "check/Finding.h"
#include "schema/StoredFile.h"
#include "spelling/Spelling.h"

#include <QWidget>
#include <memory>

class ProjectFilter;
class ProjectModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class QTreeWidget;

class ProjectWindow : public QWidget
{
    Q_OBJECT

public:
    // beside, when given, is the window that the view opens beside and
    // belongs to.
    explicit ProjectWindow(QWidget *beside = nullptr);
    ~ProjectWindow() override;

    // Lists the schemas under folder, in place of those listed before.
    void openFolder(const QString &folder);
    // Spelling is checked, from now on, with these dictionaries, in the
    // files that belong to no project of their own dictionaries.
    void setSpelling(std::shared_ptr<const SpellingDictionaries> spelling);
    // Where the projects' dictionaries are looked for; by default, the
    // system's places.
    void setDictionarySources(const DictionarySources &sources);
    // The main window's entry belongs to file now (it loaded or saved it):
    // its row is marked, and read again when the file changed.
    void followEntryFile(const StoredFile &file);

    ProjectModel *model() const { return m_model; }
    ProjectFilter *filter() const { return m_filter; }
    QTableView *table() const { return m_table; }
    QTreeWidget *findings() const { return m_findings; }

    // Opens, the first time, beside the window it belongs to.
    void setVisible(bool visible) override;

protected:
    // Each time the writer comes back to the view, it looks at every file
    // again.
    void changeEvent(QEvent *event) override;

signals:
    // The writer chose the schema file at path, or a finding in it.
    void schemaChosen(const QString &path);
    void findingChosen(const QString &path, const Finding &finding);

private:
    void showFindings();
    void chooseFinding();
    void updateStatus();
    // The row of the model at the table's current row; -1.
    int currentRow() const;

    QWidget *m_beside;
    ProjectModel *m_model;
    ProjectFilter *m_filter;
    QLineEdit *m_find;
    QCheckBox *m_onlyProblems;
    QComboBox *m_show;
    QTableView *m_table;
    QProgressBar *m_progress;
    QLabel *m_status;
    QTreeWidget *m_findings;
    StoredFile m_entryFile;
    // The path of the row whose findings are listed.
    QString m_listedPath;
};
