#pragma once

// Keeping each language's preview box in step with its editing box.

#include <span>

class RichTextBox;

// The refresh of one language: the editing box's whole text written into the
// preview box and rendered there, in one update of the preview box.
void refreshPreview(const RichTextBox &editing, RichTextBox &preview);

// The handler of Change for the rtbText array (editing boxes 0 to 3, the
// preview box of language i at i + 4): a change of an editing box refreshes
// its language's preview; a change of a preview box does nothing.
void rtbText_Change(std::span<RichTextBox *const> rtbText, int Index);
