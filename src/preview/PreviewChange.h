#pragma once

// Where a new rendering differs from the one a preview box shows, so that
// the box can replace only that stretch and keep the rest laid out.

#include "markup/TextChange.h"
#include "preview/RenderPreview.h"

// The characters [start, start + removed) of the shown rendering give way to
// the characters [start, start + inserted) of the new one; everything before
// and after has the same text and colour in both. Alignments are not
// compared: they belong to paragraphs, which the box compares itself.
using PreviewChange = TextChange;

PreviewChange changeBetween(const PreviewRendering &shown, const PreviewRendering &wanted);
