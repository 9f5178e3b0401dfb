#pragma once

// The markers of a body as inline codes of an exchange file: each marker is
// one code that a translation tool shows as a placeholder and keeps out of
// reach of the translator's typing. A unit's codes are numbered from its
// English text, so that the same schema always gives the same ids; a code
// that comes back is restored from that table by its id, never from what a
// tool left inside it.

#include "markup/MarkerScanner.h"
#include "markup/MatchMarker.h"

#include <QList>
#include <QString>
#include <QStringView>

struct InlineCode
{
    QString id;
    QString text;    // the marker's own characters
    QString display; // a short readable stand-in: "⏎", "[centre]"
    // Whether the checks compare it between languages (justification, colour,
    // page break): such a code may not be dropped, doubled or moved.
    bool compared = false;
};

// A field's text cut into runs of text and codes.
struct CodedPiece
{
    QString text;        // text runs only
    qsizetype code = -1; // index into the unit's code table, for a code
    QString copyOf;      // for a second use of a code: the id it copies
    bool isCode() const { return code >= 0; }
};

class CodeTable
{
public:
    // The codes of an English body: ids "1", "2", ... in order.
    static CodeTable fromSource(QStringView body, QList<CodedPiece> *pieces = nullptr);

    // A translation cut into pieces on this table: each marker takes the
    // next unused English code of the same text, or a further use of one
    // (a line break the translation has more often), or, for a marker the
    // English lacks, a code of its own ("t1", "t2", ...) added to the table.
    QList<CodedPiece> cutTranslation(QStringView translation);

    const QList<InlineCode> &codes() const { return m_codes; }
    qsizetype sourceCount() const { return m_sourceCount; }
    // The code of that id, or -1.
    qsizetype indexOf(QStringView id) const;
    // The ids of the compared codes of the English, in order.
    QStringList comparedSourceIds() const;

private:
    QList<InlineCode> m_codes;
    qsizetype m_sourceCount = 0;
};

// The stand-in shown for a marker.
QString codeDisplay(const ScannedMarker &marker);

// Two codes' contents, equal once their line ends are read as XML reads
// them: a tool that writes a CR raw gives it back as a line feed.
bool sameCodeContent(QStringView a, QStringView b);
