#pragma once

// The boxes that the benchmarks measure, at their size in the window, and
// the layout that drawing them needs.

#include "ui/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>

// A preview box's size in the window, in pixels.
inline constexpr int BoxWidth = 377;
inline constexpr int BoxHeight = 281;

// The whole layout of a box's document, as drawing it would need.
inline void layOut(const QTextEdit &box)
{
    benchmark::DoNotOptimize(box.document()->documentLayout()->documentSize());
}

// An editing box and a preview box of one language, shown at their size.
struct PreviewPair
{
    RichTextBox editing{0};
    RichTextBox preview{4};

    PreviewPair()
    {
        for (RichTextBox *box : {&editing, &preview}) {
            box->resize(BoxWidth, BoxHeight);
            box->show();
        }
    }
};
