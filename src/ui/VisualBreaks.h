#pragma once

// The lines an editing box shows its text in. After each line-break,
// paragraph and page-break marker the box starts a new block of its document,
// so that a key re-lays out only the short block typed in and the writer sees
// the lines the game shows. Those block separators are no part of the text:
// a block that begins after one carries BreakProperty in its block format,
// and a block that begins after a CR of the text does not.

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextFormat>

namespace VisualBreaks {

inline constexpr int BreakProperty = QTextFormat::UserProperty + 0x5c0;

// Whether block begins after a separator that the box added, not after a CR.
inline bool beginsAfterBreak(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(BreakProperty);
}

} // namespace VisualBreaks
