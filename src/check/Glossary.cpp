#include "check/Glossary.h"

#include "spelling/Spelling.h"

Glossary::Glossary(QList<GlossaryTerm> terms) : m_terms(std::move(terms))
{
    m_words.reserve(m_terms.size());
    for (qsizetype i = 0; i < m_terms.size(); ++i) {
        const QString &english = m_terms[i].english;
        QStringList words;
        for (const WordSpan &span : wordsOf(english))
            words.append(english.sliced(span.position, span.length).toCaseFolded());
        m_words.append(words);
        // A term of no word (digits or signs alone) is never found.
        if (!words.isEmpty())
            m_byFirstWord[words.constFirst()].append(i);
    }
}
