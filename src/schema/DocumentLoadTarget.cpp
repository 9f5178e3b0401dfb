/*
 * Writes each part that a load hands over straight into the caller's document, which must outlive
 * the target; selectFont needs an index within the list, as at() does no fallback.
 */
#include "schema/DocumentLoadTarget.h"

DocumentLoadTarget::DocumentLoadTarget(SchemaDocument &document, const QStringList &fontList)
    : m_document(document), m_fontList(fontList)
{}

void DocumentLoadTarget::selectFont(qsizetype index)
{
    m_document.fontName = m_fontList.at(index);
}

void DocumentLoadTarget::setFontName(const QString &name)
{
    m_document.fontName = name;
}

void DocumentLoadTarget::setTitle(Language language, const QString &title)
{
    m_document.entry(language).title = title;
}

void DocumentLoadTarget::setBody(Language language, const QString &body)
{
    m_document.entry(language).body = body;
}
