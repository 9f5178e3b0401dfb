#pragma once

// The checks that translation tools run on each text: the numbers of English
// kept in a translation, the punctuation a translation ends in, a word
// written twice in a row, and the schema's font against the window's list.
// A text is a body with its markers, or a title (with none).

#include "check/Finding.h"
#include "markup/MarkerScanner.h"
#include "schema/SchemaDocument.h"

#include <QList>
#include <QStringView>
#include <optional>
#include <span>

struct MarkedText
{
    QStringView text;
    std::span<const ScannedMarker> markers; // in order of position
};

// The numbers (runs of digits outside markers) of english that translation
// lacks, as one finding at its start.
void checkNumbers(Language language, FindingField field, const MarkedText &english,
                  const MarkedText &translation, QList<Finding> &findings);

// The punctuation that translation ends in, when it is of another kind than
// english's: full stop, question mark, exclamation mark, ellipsis ("…" or
// "..."), colon, semicolon, or none. Closing quotes and brackets, blanks,
// new lines and markers at the end are passed over.
void checkEndPunctuation(Language language, FindingField field, const MarkedText &english,
                         const MarkedText &translation, QList<Finding> &findings);

// Each word that follows the same word (in any letter case) with nothing but
// blanks, new lines and markers between them.
void checkRepeatedWords(Language language, FindingField field, const MarkedText &text,
                        QList<Finding> &findings);

// A finding when the document's font is not one of FontList: at the start of
// the English title, since the font is the whole entry's.
// An entry with nothing written in it has none.
std::optional<Finding> checkFont(const SchemaDocument &document);
