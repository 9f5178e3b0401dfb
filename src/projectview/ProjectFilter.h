#pragma once

// Which rows of the project view show, and in what order: a text matched as
// the find dialog matches it (in the file's path, and in every language's
// title and body, never inside a marker), only the entries with problems,
// or only those not translated into a chosen language; sorted by any column.

#include "markup/FindText.h"
#include "markup/Language.h"

#include <QSortFilterProxyModel>
#include <optional>

class ProjectModel;

class ProjectFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ProjectFilter(QObject *parent = nullptr);

    void setProjectModel(ProjectModel *model);
    ProjectModel *projectModel() const { return m_model; }

    // Rows whose path, a title or a body holds text, in any letter case; all
    // for an empty text.
    void setText(const QString &text);
    QString text() const { return m_query.text; }
    // Only rows with an error or a warning.
    void setOnlyProblems(bool only);
    bool onlyProblems() const { return m_onlyProblems; }
    // Only rows whose translation into language has no text or is
    // untranslated; every row for nothing (or English).
    void setUntranslatedIn(std::optional<Language> language);
    std::optional<Language> untranslatedIn() const { return m_untranslatedIn; }

    // The row of the project model at a row of this one, and back.
    int sourceRow(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ProjectModel *m_model = nullptr;
    FindQuery m_query;
    bool m_onlyProblems = false;
    std::optional<Language> m_untranslatedIn;
};
