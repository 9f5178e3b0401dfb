/*
 * Narrows and orders the rows of a ProjectModel by three conditions that a row must meet together.
 * Each setter stores its condition and has the rows filtered again only when the value really
 * changed. filterAcceptsRow then asks the cheap questions first, the counts and the translation
 * state, and searches the texts last.
 */
#include "projectview/ProjectFilter.h"

#include "projectview/ProjectModel.h"

ProjectFilter::ProjectFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    // SortRole gives states and counts as numbers, so these columns sort by order and size, not by
    // the words shown.
    setSortRole(ProjectModel::SortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void ProjectFilter::setProjectModel(ProjectModel *model)
{
    m_model = model;
    setSourceModel(model);
}

void ProjectFilter::setText(const QString &text)
{
    if (text == m_query.text)
        return;
    m_query.text = text;
    invalidateRowsFilter();
}

void ProjectFilter::setOnlyProblems(bool only)
{
    if (only == m_onlyProblems)
        return;
    m_onlyProblems = only;
    invalidateRowsFilter();
}

void ProjectFilter::setUntranslatedIn(std::optional<Language> language)
{
    // The states of an entry have no place for English, so it must not reach filterAcceptsRow.
    if (language == Language::English)
        language.reset();
    if (language == m_untranslatedIn)
        return;
    m_untranslatedIn = language;
    invalidateRowsFilter();
}

int ProjectFilter::sourceRow(int row) const
{
    return mapToSource(index(row, 0)).row();
}

namespace {

// Whether text holds query's text somewhere the find dialog matches it.
bool holds(QStringView text, SearchedText kind, const FindQuery &query)
{
    // A match is the text itself in some letter case: a text that does not
    // hold it at all is passed over before its markers are looked for.
    if (!text.contains(query.text, Qt::CaseInsensitive))
        return false;
    return !findMatches(text, kind, query).isEmpty();
}

} // namespace

bool ProjectFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_model || sourceParent.isValid())
        return true;
    const ProjectEntry &entry = m_model->entry(sourceRow);
    if (m_onlyProblems && entry.errors + entry.warnings == 0)
        return false;
    if (m_untranslatedIn) {
        // States start after English: the language with index 1 is in place 0.
        const TranslationState state = entry.states[std::size_t(indexOf(*m_untranslatedIn) - 1)];
        if (state != TranslationState::NoText && state != TranslationState::Untranslated)
            return false;
    }
    if (m_query.text.isEmpty())
        return true;
    // The path holds no body markup, so it is matched as a title is.
    if (holds(entry.relative, SearchedText::Title, m_query))
        return true;
    for (const LanguageEntry &language : entry.document.entries) {
        if (holds(language.title, SearchedText::Title, m_query) ||
            holds(language.body, SearchedText::Body, m_query))
            return true;
    }
    return false;
}
