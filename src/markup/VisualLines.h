#pragma once

// The lines an editing box shows a marked-up text in: a line ends after each
// line-break, paragraph and page-break marker, where the box's document holds
// a block separator that is no part of the text. This class keeps where
// those separators stand, maps text offsets to document positions and back,
// and tells, after an edit, which separators the changed stretch needs. It
// knows nothing of the document: the box applies what it answers.
//
// The breaks are the offsets in the text right after each such marker, in
// increasing order; separator i stands at document position breaks[i] + i.

#include <QList>
#include <QStringView>

class VisualLines
{
public:
    VisualLines() = default;
    // The lines of text, found in one walk.
    explicit VisualLines(QStringView text) : m_breaks(breaksOf(text)) {}

    // The offsets right after each marker of text that ends a line.
    static QList<qsizetype> breaksOf(QStringView text);

    const QList<qsizetype> &breaks() const { return m_breaks; }
    void setBreaks(QList<qsizetype> breaks) { m_breaks = std::move(breaks); }
    qsizetype count() const { return m_breaks.size(); }

    // How many separators stand before document position.
    qsizetype separatorsBefore(qsizetype position) const;
    // The offset in the text of a document position: the separators before
    // it are not counted; a separator's own position maps to the offset
    // just before it.
    qsizetype textOffset(qsizetype position) const;
    // The document position of a text offset. An offset right after a break
    // is the start of the next line, after the separator.
    qsizetype documentPosition(qsizetype offset) const;
    // Whether a separator stands at the document position.
    bool isSeparatorAt(qsizetype position) const;
    // Where the first break at offset or after it stands in breaks().
    qsizetype firstBreakFrom(qsizetype offset) const;

    // An edit replaced the breaks()[first, last) by placed, each an offset
    // in the text after the edit, and moved every later break by shift.
    void replace(qsizetype first, qsizetype last, qsizetype shift,
                 const QList<qsizetype> &placed = {});

    // What the breaks of the stretch [from, to) of text, which an edit has
    // touched, should be: wanted replaces breaks()[first, last). Only the
    // markers from the last break before the stretch on are walked, up to
    // the first break at or past its end that was one already.
    struct Update
    {
        qsizetype first = 0;
        qsizetype last = 0;
        QList<qsizetype> wanted;
    };
    Update updateFor(QStringView text, qsizetype from, qsizetype to) const;
    // Whether the update changes nothing.
    bool isCurrent(const Update &update) const;
    // Makes the breaks what the update says.
    void apply(const Update &update) { replace(update.first, update.last, 0, update.wanted); }

    // One break added at index, or the one at index removed, as the box
    // makes the document agree one separator at a time.
    void insertAt(qsizetype index, qsizetype offset) { m_breaks.insert(index, offset); }
    void removeAt(qsizetype index) { m_breaks.remove(index); }

private:
    QList<qsizetype> m_breaks;
};
