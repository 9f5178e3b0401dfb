#pragma once

// A glossary of key terms: an English term and what each translation must
// say for it, as a team keeps it for a game. Plain data for the checks; who
// reads it from a file is not their concern.

#include "markup/Language.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

struct GlossaryTerm
{
    QString english;
    // In Language order; English's is not used. An empty one sets no rule
    // for its language.
    std::array<QString, LanguageCount> translations;
    qsizetype line = 0; // where the term stands in its file, from 1; 0 for none

    friend bool operator==(const GlossaryTerm &, const GlossaryTerm &) = default;
};

// The terms, with what the term check needs to find them fast: each term's
// English words case-folded, and the terms by their first word. Read-only
// once made, and so shared by checks on any number of threads.
class Glossary
{
public:
    Glossary() = default;
    explicit Glossary(QList<GlossaryTerm> terms);

    const QList<GlossaryTerm> &terms() const { return m_terms; }
    bool isEmpty() const { return m_terms.isEmpty(); }

    // The case-folded English words of term i.
    const QStringList &englishWords(qsizetype i) const { return m_words[i]; }
    // The terms whose first English word, case-folded, is word.
    QList<qsizetype> termsStartingWith(const QString &foldedWord) const
    {
        return m_byFirstWord.value(foldedWord);
    }

private:
    QList<GlossaryTerm> m_terms;
    QList<QStringList> m_words;
    QHash<QString, QList<qsizetype>> m_byFirstWord;
};
