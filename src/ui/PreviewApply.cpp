#include "ui/PreviewApply.h"

#include "preview/PreviewChange.h"
#include "ui/PreviewBox.h"
#include "ui/WindowFacts.h"

#include <QHash>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Writes the characters [from, to) of the rendering at the cursor, each
// stretch in its colour.
void writeColouredText(QTextCursor &cursor, const PreviewRendering &rendering, qsizetype from,
                       qsizetype to)
{
    const QStringView text = rendering.text;
    const QTextCharFormat plain;
    // One format for each colour, shared by its runs, so that the document
    // finds it among its formats at once.
    QHash<std::uint32_t, QTextCharFormat> colours;
    qsizetype written = from;
    for (const ColourRun &run : rendering.colours) {
        const qsizetype runEnd = std::min(run.start + run.length, to);
        if (runEnd <= written)
            continue;
        if (run.start >= to)
            break;
        if (run.start > written) {
            cursor.insertText(text.sliced(written, run.start - written).toString(), plain);
            written = run.start;
        }
        auto coloured = colours.find(run.colour);
        if (coloured == colours.end()) {
            coloured = colours.insert(run.colour, QTextCharFormat());
            coloured->setForeground(RichTextBox::colorOf(run.colour));
        }
        cursor.insertText(text.sliced(written, runEnd - written).toString(), *coloured);
        written = runEnd;
    }
    if (written < to)
        cursor.insertText(text.sliced(written, to - written).toString(), plain);
}

// Gives the paragraphs from first to last the alignment of their runs,
// touching only those that have another one, a stretch of neighbours at a
// time, so that the others keep their layout.
void alignParagraphs(QTextCursor &cursor, const QList<AlignmentRun> &runs, const QTextBlock &first,
                     const QTextBlock &last)
{
    QTextBlock pendingFirst;
    QTextBlock pendingLast;
    Qt::Alignment pending;
    const auto flush = [&] {
        if (!pendingFirst.isValid())
            return;
        QTextBlockFormat format;
        format.setAlignment(pending);
        cursor.setPosition(pendingFirst.position());
        cursor.setPosition(pendingLast.position(), QTextCursor::KeepAnchor);
        cursor.setBlockFormat(format);
        pendingFirst = QTextBlock();
    };

    qsizetype paragraph = first.blockNumber();
    auto run = std::partition_point(runs.cbegin(), runs.cend(), [paragraph](const AlignmentRun &r) {
        return r.paragraph <= paragraph;
    });
    const QTextBlock end = last.next();
    for (QTextBlock block = first; block.isValid() && block != end;
         block = block.next(), ++paragraph) {
        while (run != runs.cend() && run->paragraph <= paragraph)
            ++run;
        const Qt::Alignment wanted =
            run == runs.cbegin()
                ? Qt::AlignLeft
                : RichTextBox::alignmentOf(selAlignmentOf(std::prev(run)->alignment));
        const Qt::Alignment current = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (current == wanted || (pendingFirst.isValid() && pending != wanted))
            flush();
        if (current == wanted)
            continue;
        if (!pendingFirst.isValid()) {
            pendingFirst = block;
            pending = wanted;
        }
        pendingLast = block;
    }
    flush();
}

qsizetype paragraphBreaks(QStringView text, qsizetype from, qsizetype length)
{
    return text.sliced(from, length).count(u'\r');
}

} // namespace

void applyPreview(PreviewBox &box, const PreviewRendering &rendering)
{
    QTextDocument *document = box.document();
    const PreviewRendering *shown = box.shownRendering();
    const PreviewChange change =
        shown ? changeBetween(*shown, rendering)
              : PreviewChange{0, document->characterCount() - 1, rendering.text.size()};

    // Paragraphs outside the written stretch keep their alignment as long as
    // the alignments and the paragraph breaks before them stay as they were.
    const bool sameParagraphs = shown && shown->alignments == rendering.alignments &&
                                paragraphBreaks(shown->text, change.start, change.removed) ==
                                    paragraphBreaks(rendering.text, change.start, change.inserted);

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (change.removed > 0 || change.inserted > 0) {
        cursor.setPosition(int(change.start));
        cursor.setPosition(int(change.start + change.removed), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        writeColouredText(cursor, rendering, change.start, change.start + change.inserted);
    }
    if (sameParagraphs)
        alignParagraphs(cursor, rendering.alignments, document->findBlock(int(change.start)),
                        document->findBlock(int(change.start + change.inserted)));
    else
        alignParagraphs(cursor, rendering.alignments, document->begin(), document->lastBlock());
    cursor.endEditBlock();

    // Only a rendering that the box holds character for character can stand
    // for it at the next refresh.
    if (RichTextBox::readsBackAsWritten(rendering.text))
        box.setShownRendering(rendering);
    box.setSelStart(rendering.caret.value_or(0));
}
