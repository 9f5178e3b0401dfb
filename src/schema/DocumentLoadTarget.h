#pragma once

// A load written into a document, as the window writes it into its controls:
// the font becomes the list's spelling of it, or the file's when the list
// lacks it.

#include "schema/LoadTarget.h"
#include "schema/SchemaDocument.h"

#include <QStringList>

class DocumentLoadTarget final : public LoadTarget
{
public:
    // fontList is the list that the load was given.
    DocumentLoadTarget(SchemaDocument &document, const QStringList &fontList);

    void selectFont(qsizetype index) override;
    void setFontName(const QString &name) override;
    void setTitle(Language language, const QString &title) override;
    void setBody(Language language, const QString &body) override;

private:
    SchemaDocument &m_document;
    QStringList m_fontList;
};
