/*
 * Splices an edit into a copy of the text; position + removed must not exceed text.size().
 */
#include "markup/MarkupEdit.h"

QString MarkupEdit::applyTo(QStringView text) const
{
    QString result;
    result.reserve(text.size() - removed + inserted.size());
    result.append(text.first(position));
    result.append(inserted);
    result.append(text.sliced(position + removed));
    return result;
}
