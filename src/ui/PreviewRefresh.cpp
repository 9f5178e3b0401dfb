#include "ui/PreviewRefresh.h"

#include "preview/RenderPreview.h"
#include "markup/Language.h"
#include "ui/PreviewApply.h"
#include "ui/RichTextBox.h"

namespace {

// The preview box of a language stands this far behind its editing box.
constexpr int LanguageBoxes = int(LanguageCount);

} // namespace

void refreshPreview(const RichTextBox &editing, RichTextBox &preview)
{
    // A text without markers renders as itself, so one write serves both.
    applyPreview(preview, RenderPreview(editing.Text()));
}

void rtbText_Change(std::span<RichTextBox *const> rtbText, int Index)
{
    // The renderer's own writes into a preview box come back here and stop.
    if (Index < 0 || Index >= LanguageBoxes || Index + LanguageBoxes >= int(rtbText.size()))
        return;
    refreshPreview(*rtbText[Index], *rtbText[Index + LanguageBoxes]);
}
