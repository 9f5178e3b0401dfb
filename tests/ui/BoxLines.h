#pragma once

// What an editing box's document shows, read back for the tests: its blocks
// with the lines and paragraphs set off, and the text it holds without the
// box's own separators.

#include "ui/EditingBox.h"
#include "ui/VisualBreaks.h"

#include <QString>
#include <QTextBlock>
#include <QTextDocument>

// The box's blocks as one string: a line that begins after one of the box's
// separators is set off by "|", a paragraph of the text by "^".
inline QString blocksOf(const EditingBox &box)
{
    QString shown;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        if (block != box.document()->begin())
            shown += VisualBreaks::beginsAfterBreak(block) ? u'|' : u'^';
        shown += block.text();
    }
    return shown;
}

// What a box that is given text in one write shows.
inline QString freshBlocksOf(const QString &text)
{
    EditingBox fresh(0);
    fresh.setText(text);
    return blocksOf(fresh);
}

// The text that the document holds, the separators left out: what Text must
// be, read the long way.
inline QString documentText(const EditingBox &box)
{
    QString text;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        if (block != box.document()->begin() && !VisualBreaks::beginsAfterBreak(block))
            text += u'\r';
        text += block.text();
    }
    return text;
}
