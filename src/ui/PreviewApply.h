#pragma once

// Putting a rendered preview into a preview box.

#include "preview/RenderPreview.h"

class PreviewBox;

// Makes the box show the rendering, in one update of its document: the text
// with the colours of its runs, the alignments, one layout, then the caret
// (the start of the text when the rendering sets none). Where the box shows
// an earlier rendering, only the stretch in which the two differ is written
// and only paragraphs whose alignment changes are touched, so that the rest
// keeps its layout. A preview box raises Change once when its text changes.
void applyPreview(PreviewBox &box, const PreviewRendering &rendering);
