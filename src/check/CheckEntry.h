#pragma once

// The checks of one schema entry: the faults that the marker scanner finds
// in each body, and each translation (French, German, Italian) against
// English, the source.

#include "check/Finding.h"
#include "schema/SchemaDocument.h"

#include <QList>

// Every finding of the entry, language by language in Language order, each
// language's title finding first and its body findings in order of offset.
QList<Finding> checkEntry(const SchemaDocument &document);

// A translation of at least this many words that equals English word for
// word is taken for one left untranslated; shorter ones (a name, "OK") are
// often the same in every language.
inline constexpr qsizetype UntranslatedMinimumWords = 4;
