#pragma once

// The boxes that the benchmarks measure, at their size in the window, and
// the layout that drawing them needs.

#include "ui/EditingBox.h"
#include "ui/PreviewBox.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>

// A preview box's size in the window, in pixels.
inline constexpr int BoxWidth = 377;
inline constexpr int BoxHeight = 281;
// An editing box's height in the window, in pixels: 3,255 twips.
inline constexpr int EditingBoxHeight = 217;

// The whole layout of a box's document, as drawing it would need.
inline void layOut(const QTextEdit &box)
{
    benchmark::DoNotOptimize(box.document()->documentLayout()->documentSize());
}

// The layout of what a plain text edit shows, as drawing it needs: its
// layout lays out a block only once it is seen.
inline void layOut(const QPlainTextEdit &box)
{
    const QAbstractTextDocumentLayout *layout = box.document()->documentLayout();
    const int height = box.viewport()->height();
    qreal top = 0;
    for (QTextBlock block = box.cursorForPosition(QPoint(0, 0)).block();
         block.isValid() && top < height; block = block.next()) {
        const QRectF shape = layout->blockBoundingRect(block);
        benchmark::DoNotOptimize(shape);
        top += shape.height();
    }
}

// An editing box and a preview box of one language, shown at their size.
struct PreviewPair
{
    EditingBox editing{0};
    PreviewBox preview{4};

    PreviewPair()
    {
        for (QWidget *box : {static_cast<QWidget *>(&editing), static_cast<QWidget *>(&preview)}) {
            box->resize(BoxWidth, BoxHeight);
            box->show();
        }
    }
};
