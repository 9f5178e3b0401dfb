#include "ui/PreviewRefresh.h"

#include "preview/RenderPreview.h"
#include "ui/PreviewApply.h"
#include "ui/RichTextBox.h"

void refreshPreview(const RichTextBox &editing, RichTextBox &preview)
{
    // A text without markers renders as itself, so one write serves both.
    applyPreview(preview, RenderPreview(editing.Text()));
}
