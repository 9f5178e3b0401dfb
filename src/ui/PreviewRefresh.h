#pragma once

// Keeping a language's preview box in step with its editing box.

class RichTextBox;

// The refresh of one language, as the window runs it on every change of the
// editing box: the editing box's whole text written into the preview box and
// rendered there, in one update of the preview box.
void refreshPreview(const RichTextBox &editing, RichTextBox &preview);
