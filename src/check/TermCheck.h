#pragma once

// The term check: where an English title or body uses a term of the
// glossary, each translation with a rule for it must use that language's
// term.

#include "check/Finding.h"
#include "check/Glossary.h"

#include <QList>
#include <QStringView>

// The terms of glossary (indexes into its terms) that text, an English title
// or body, uses: each term's words as whole words, in any letter case, one
// after the other with nothing but blanks, new lines and markers between
// them. Each term once, in the order of the glossary.
QList<qsizetype> termsUsed(QStringView text, const Glossary &glossary);

// Whether translation holds term: a run of its words, in any letter case and
// with its blanks, new lines and markers taken as one blank, that begins a
// word (so that an elision, "l'épée", or an inflected form, "Schwertes",
// holds "épée" or "Schwert").
bool holdsTerm(QStringView translation, QStringView term);

// A finding at the field of language for each term of used, a term that the
// English field uses, whose rule for language the translation does not keep.
// The translation is not looked at when no term of used has a rule for it.
void checkTerms(Language language, FindingField field, QStringView translation,
                const QList<qsizetype> &used, const Glossary &glossary, QList<Finding> &findings);
