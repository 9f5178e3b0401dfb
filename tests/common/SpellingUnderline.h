#pragma once

// Whether the editing box draws a misspelling's underline at a character, as
// the highlighter lays it out in the character's line.

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

inline bool isUnderlined(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length)
            return range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
    }
    return false;
}
