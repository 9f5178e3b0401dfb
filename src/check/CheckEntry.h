#pragma once

// The checks of one schema entry: the faults that the marker scanner finds
// in each body, each translation (French, German, Italian) against English,
// the source, and the spelling of each body and title in its own language.

#include "check/Finding.h"
#include "markup/MatchMarker.h"
#include "schema/SchemaDocument.h"

#include <QList>

class Glossary;
class SpellingDictionaries;

// Every finding of the entry, language by language in Language order, each
// language's title findings first and its body findings in order of offset.
// Spelling is checked with the dictionaries of spelling, which loads those
// of the languages that have words; without it, spelling is not checked. A
// language whose dictionary is missing is not checked for spelling. The
// terms of glossary, when given, are checked in each translation (the term
// check); without it, they are not.
QList<Finding> checkEntry(const SchemaDocument &document,
                          const SpellingDictionaries *spelling = nullptr,
                          const Glossary *glossary = nullptr);

// Whether the checks compare the order of markers of that kind between
// languages: justification, colour and page break. Line breaks and
// paragraphs are not compared: each language breaks its lines where its own
// words fall.
bool isComparedMarker(MarkerKind kind);

// A translation of at least this many words that equals English word for
// word is taken for one left untranslated; shorter ones (a name, "OK") are
// often the same in every language.
inline constexpr qsizetype UntranslatedMinimumWords = 4;
