#include "ui/EditingBox.h"

#include "markup/MarkerScanner.h"
#include "markup/MarkupEdit.h"
#include "markup/VisualLines.h"
#include "preview/PreviewChange.h"
#include "spelling/Spelling.h"
#include "ui/KeptPicture.h"
#include "ui/VisualBreaks.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar ParagraphBreak = u'\r';

// Has the layouts of the blocks that a change reached keep their shaping once
// laid out. The caret is placed after every key, and finding its line in a
// block whose layout has let its shaping go itemises the whole paragraph
// again.
void keepShaping(QTextDocument &document, int from, int added)
{
    const QTextBlock last = document.findBlock(from + std::max(added, 0));
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        block.layout()->setCacheEnabled(true);
        if (block == last)
            break;
    }
}

// Qt's plain layout takes a change of the document, from, removed and added,
// to reach from from to from + removed + added - 1 of the changed document,
// and lets go the layout of every block in that stretch. New formats for a
// block, as highlighting sets them on every key, come as its whole length
// removed and added again: the stretch reaches into the blocks after it, and
// the layout draws the whole viewport again instead of the one block. What
// changed in the document is from to from + added; a change that only
// removes keeps the layout's own reach.
class LineLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

protected:
    void documentChanged(int from, int removed, int added) override
    {
        QPlainTextDocumentLayout::documentChanged(from, added > 0 ? 0 : removed, added);
    }
};

// A write at least this long has its lines broken as it goes in.
constexpr qsizetype LongWrite = 512;

// The format of a block that begins after a separator or not; the plain
// layout draws no margins, so the rule above a paragraph is the box's own.
QTextBlockFormat lineFormat(QTextBlockFormat format, bool afterBreak, bool first)
{
    Q_UNUSED(first)
    if (afterBreak)
        format.setProperty(VisualBreaks::BreakProperty, true);
    else
        format.clearProperty(VisualBreaks::BreakProperty);
    return format;
}

// The rule above a paragraph of the text: light, dotted, across the box.
const QColor ParagraphRule(0xb0, 0xb0, 0xb0);

// The markers of a line's text, and what is written as one though it is
// none (a keyword that is no marker's, or one in capitals): each a unit that
// the word keys and a double click take whole.
QList<std::pair<qsizetype, qsizetype>> markersOf(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> markers;
    MarkerScanner scan(text, 0, ScanMode::MarkersAndFaults);
    qsizetype end = 0;
    while (const std::optional<MarkerScanItem> item = scan.next()) {
        const bool marker = item->type == MarkerScanItem::Type::Marker;
        const qsizetype start = marker ? item->marker.position : item->fault.position;
        const qsizetype stop = marker ? item->marker.end() : item->fault.end();
        // A marker's own faults lie within it.
        if (start < end || stop == start)
            continue;
        markers.append({start, stop});
        end = stop;
    }
    return markers;
}

// Up and Down, a page up or down, selecting or not.
bool isVerticalMove(const QKeyEvent &event)
{
    static const QKeySequence::StandardKey moves[] = {
        QKeySequence::MoveToNextLine, QKeySequence::MoveToPreviousLine,
        QKeySequence::SelectNextLine, QKeySequence::SelectPreviousLine,
        QKeySequence::MoveToNextPage, QKeySequence::MoveToPreviousPage,
        QKeySequence::SelectNextPage, QKeySequence::SelectPreviousPage};
    return std::any_of(std::begin(moves), std::end(moves),
                       [&event](QKeySequence::StandardKey move) { return event.matches(move); });
}

} // namespace

EditingBox::EditingBox(int index, QWidget *parent)
    : QPlainTextEdit(parent), RichTextBox(this, index)
{
    // The document keeps its settings; only its layout is the box's own,
    // drawing for the viewport as the one it replaces did.
    auto *layout = new LineLayout(document());
    document()->setDocumentLayout(layout);
    layout->setPaintDevice(viewport());
    setDocument(document());
    keepUnshaped();
    // The game sets every text left to right. Fixing the direction also
    // spares the layout a scan of every paragraph for its first strong
    // character each time the document changes.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
    // A scroll bar that came and went with the length of the text would
    // change the width of the lines, and a long text would be laid out once
    // before it appears and again after.
    setVerticalScrollBar(new KeptScrollBar(Qt::Vertical));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, &EditingBox::onContentsChange);
    connect(document(), &QTextDocument::contentsChanged, this, &EditingBox::onContentsChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            &EditingBox::onCursorPositionChanged);
}

qsizetype EditingBox::textOffset(int position) const
{
    return std::clamp<qsizetype>(m_lines.textOffset(position), 0, m_text.size());
}

int EditingBox::documentPosition(qsizetype offset) const
{
    return int(m_lines.documentPosition(std::clamp<qsizetype>(offset, 0, m_text.size())));
}

bool EditingBox::isSeparatorAt(int position) const
{
    return m_lines.isSeparatorAt(position);
}

void EditingBox::setText(const QString &text)
{
    const QString wanted = withParagraphBreaks(text);
    // Only the middle that differs is replaced, so that the write is one small
    // undo step and the rest of the document keeps its layout and highlighting.
    const PreviewChange change = textChangeBetween(m_text, wanted);
    if (change.removed == 0 && change.inserted == 0) {
        // A write is a change even when it leaves the text as it was.
        emit Change(index());
        return;
    }
    replaceStretch(change.start, change.removed,
                   QStringView(wanted).sliced(change.start, change.inserted));
}

void EditingBox::applyEdit(const MarkupEdit &edit)
{
    const qsizetype start = std::clamp<qsizetype>(edit.position, 0, m_text.size());
    const qsizetype removed = std::clamp<qsizetype>(edit.removed, 0, m_text.size() - start);
    const QString inserted = withParagraphBreaks(edit.inserted);
    if (removed == 0 && inserted.isEmpty())
        emit Change(index());
    else
        replaceStretch(start, removed, inserted);
    setSelStart(edit.caret);
}

void EditingBox::startHistory()
{
    document()->clearUndoRedoStacks();
}

namespace {

// Marks the end of a command's undo step: the document merges typing that
// follows an insertion into the insertion's step, so that one undo would take
// away a marker and what was typed behind it, but never into a step that ends
// in an item of this kind. Undoing and redoing it does nothing.
class StepEnd : public QAbstractUndoItem
{
public:
    void undo() override {}
    void redo() override {}
};

} // namespace

void EditingBox::replaceStretch(qsizetype start, qsizetype removed, QStringView inserted)
{
    // A box on a page not shown yet has not taken its size: its lines would
    // be broken at the viewport's first width, and all again once it shows.
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resize(size(), QSize());
        QCoreApplication::sendEvent(this, &resize);
    }
    const bool longWrite = inserted.size() >= LongWrite;
    if (longWrite)
        emit writingLong(true);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // The separator that follows a marker ending where the change does stays
    // (if the marker does), and so does the one at its start.
    const qsizetype end = start + removed;
    const qsizetype before = m_lines.firstBreakFrom(end);
    const bool breaksAfter = before < m_lines.count();
    cursor.setPosition(documentPosition(start));
    cursor.setPosition(std::max(cursor.position(), int(end + before)), QTextCursor::KeepAnchor);
    // A long stretch, as a load writes, goes in with its lines already
    // broken, rather than each separator added after it in an edit of its own.
    // A separator that already follows the replaced stretch stays. Where the
    // markers end depends on the text around the stretch as well.
    QList<qsizetype> lines;
    const bool whole = start == 0 && removed == m_text.size();
    if (inserted.size() >= LongWrite) {
        const bool endKept = removed > 0 && breaksAfter && m_lines.breaks()[before] == end;
        QString result;
        result.reserve(m_text.size() - removed + inserted.size());
        result.append(QStringView(m_text).first(start));
        result.append(inserted);
        result.append(QStringView(m_text).sliced(end));
        for (const qsizetype lineEnd : VisualLines::breaksOf(result)) {
            const qsizetype at = lineEnd - start;
            if (at > 0 && (at < inserted.size() || (at == inserted.size() && !endKept)))
                lines.append(at);
        }
    }
    // A write over the whole text, separators and all, has every separator in
    // place as it goes in.
    m_linesPlaced = inserted.size() >= LongWrite && whole && !breaksAfter;
    if (longWrite)
        m_knownWrite =
            KnownWrite{cursor.selectionStart(), inserted.size() + lines.size(), inserted, lines};
    cursor.removeSelectedText();
    insertMarkup(cursor, inserted, lines);
    if (!inserted.isEmpty() && document()->isUndoRedoEnabled())
        document()->appendUndoItem(new StepEnd);
    cursor.endEditBlock();
    m_linesPlaced = false;
    m_knownWrite.reset();
    if (longWrite)
        emit writingLong(false);
}

qsizetype EditingBox::SelStart() const
{
    return textOffset(textCursor().selectionStart());
}

void EditingBox::setSelStart(qsizetype offset)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(documentPosition(offset));
    setTextCursor(cursor);
}

qsizetype EditingBox::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return textOffset(cursor.selectionEnd()) - textOffset(cursor.selectionStart());
}

void EditingBox::setSelLength(qsizetype length)
{
    QTextCursor cursor = textCursor();
    const qsizetype start = textOffset(cursor.selectionStart());
    const qsizetype end =
        std::clamp<qsizetype>(start + std::max<qsizetype>(length, 0), start, m_text.size());
    cursor.setPosition(documentPosition(start));
    cursor.setPosition(documentPosition(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void EditingBox::setSelColor(std::uint32_t colour)
{
    QTextCharFormat format;
    format.setForeground(colorOf(colour));
    mergeCurrentCharFormat(format);
}

void EditingBox::setSelAlignment(int alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignmentOf(alignment));
    textCursor().mergeBlockFormat(format);
}

void EditingBox::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void EditingBox::undoStep()
{
    stepHistory(false);
}

void EditingBox::redoStep()
{
    stepHistory(true);
}

void EditingBox::stepHistory(bool redo)
{
    if (isReadOnly() || !(redo ? document()->isRedoAvailable() : document()->isUndoAvailable()))
        return;
    m_lastChangeEnd = -1;
    // Separators that followed a typed key stand in a step of their own
    // (the document never groups a key with what comes after it): a state
    // with its separators out of step is no state the writer saw, and the
    // step goes on through it.
    m_steppingHistory = true;
    do {
        if (redo)
            document()->redo();
        else
            document()->undo();
    } while (!followBreaks(false) &&
             (redo ? document()->isRedoAvailable() : document()->isUndoAvailable()));
    m_steppingHistory = false;
    followBreaks();
    if (m_textChanged) {
        m_textChanged = false;
        emit Change(index());
    }
    // The document puts a caret that it moves itself at the start of the
    // text after undoing a command's write; typing would land there.
    if (m_lastChangeEnd >= 0)
        setSelStart(m_lastChangeEnd);
    ensureCursorVisible();
}

void EditingBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's undo and redo take the box's own way.
    BoxInput::openContextMenu(*this, *event, [this](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            const bool undo = action->objectName() == u"edit-undo"_s;
            const bool redo = action->objectName() == u"edit-redo"_s;
            if (!undo && !redo)
                continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    redo ? &EditingBox::redoStep : &EditingBox::undoStep);
        }
    });
}

void EditingBox::wheelEvent(QWheelEvent *event)
{
    BoxInput::turnWheel(*this, m_zoom, *event,
                        [this](QWheelEvent *wheel) { QPlainTextEdit::wheelEvent(wheel); });
}

void EditingBox::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Y redoes too where the platform's redo key is another.
    const bool ctrlY = event->key() == Qt::Key_Y &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    const bool ctrlShiftZ =
        event->key() == Qt::Key_Z &&
        (event->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->matches(QKeySequence::Undo)) {
        undoStep();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo) || ctrlY || ctrlShiftZ) {
        redoStep();
        event->accept();
        return;
    }
    if (endBeforeBreak(event) || moveByUnit(event))
        return;
    int code = 0;
    const BoxInput::Key key = BoxInput::passKeyPress(*this, *event, code);
    if (key == BoxInput::Key::Dropped)
        return;
    if (key != BoxInput::Key::NotTyped && code == '\r' && !isReadOnly()) {
        // A paragraph of the text, never a line after a separator.
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        insertMarkup(cursor, u"\r");
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    if (key != BoxInput::Key::Replaced) {
        if (deleteAcrossSeparator(event))
            return;
        if (isVerticalMove(*event))
            m_toLineEnd = LineEndBy::Vertical;
        QPlainTextEdit::keyPressEvent(event);
        m_toLineEnd = LineEndBy::None;
        return;
    }
    BoxInput::typeReplaced(*event, code,
                           [this](QKeyEvent *typed) { QPlainTextEdit::keyPressEvent(typed); });
}

void EditingBox::paintEvent(QPaintEvent *event)
{
    // The lines shown keep their shaping, which a long write let go: each
    // repaint, as every key makes, would shape them all again. Lines never
    // shown keep none.
    const int bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        block.layout()->setCacheEnabled(true);
        if (blockBoundingGeometry(block).translated(contentOffset()).bottom() > bottom)
            break;
    }
    QPlainTextEdit::paintEvent(event);
    // The plain layout draws no space above a paragraph: a dotted rule above
    // each one that a CR of the text begins tells it from a line that only a
    // marker breaks.
    QPainter painter(viewport());
    QPen pen(ParagraphRule, 1, Qt::DotLine);
    painter.setPen(pen);
    const QPointF offset = contentOffset();
    const int width = viewport()->width();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF shape = blockBoundingGeometry(block).translated(offset);
        if (shape.top() > viewport()->height())
            break;
        if (block.position() == 0 || VisualBreaks::beginsAfterBreak(block) || !block.isVisible())
            continue;
        const int y = int(shape.top());
        painter.drawLine(0, y, width, y);
    }
}

void EditingBox::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        keepUnshaped();
}

void EditingBox::keepUnshaped()
{
    QFont unshaped = document()->defaultFont();
    if (unshaped.styleStrategy() & QFont::PreferNoShaping)
        return;
    unshaped.setStyleStrategy(
        QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
    document()->setDefaultFont(unshaped);
}

void EditingBox::onContentsChange(int from, int removed, int added)
{
    // The box's own separator edits keep what it tracks in step themselves.
    if (m_editingBreaks)
        return;
    // A long write, as a load makes, keeps no shaping: it would hold the
    // glyphs of every line of the text, where typing needs those of a few.
    if (added < LongWrite)
        keepShaping(*document(), from, added);

    // The reported stretch may reach over the document's closing paragraph
    // end, which is no part of the text.
    const qsizetype wasSize = m_text.size() + m_lines.count();
    const qsizetype size = document()->characterCount() - 1;
    const qsizetype start = std::clamp<qsizetype>(from, 0, wasSize);
    const qsizetype was = std::clamp<qsizetype>(removed, 0, wasSize - start);
    const qsizetype now = std::clamp<qsizetype>(added, 0, size - start);
    if (wasSize - was != size - now) {
        readWholeDocument();
        return;
    }

    // The stretch as text: each block separator in it is a CR of the text,
    // or one of the box's own separators, which the block after it tells. A
    // write of the box's own tells what it puts in, which spares reading it
    // back.
    QString stretch;
    QList<qsizetype> found;
    if (m_knownWrite && m_knownWrite->from == start && m_knownWrite->added == now) {
        stretch = m_knownWrite->text.toString();
        found = m_knownWrite->lines;
        m_knownWrite.reset();
    } else {
        m_knownWrite.reset();
        QTextCursor cursor(document());
        cursor.setPosition(int(start));
        cursor.setPosition(int(start + now), QTextCursor::KeepAnchor);
        stretch = cursor.selectedText();
    }
    if (found.isEmpty() && stretch.contains(QChar::ParagraphSeparator)) {
        qsizetype kept = 0;
        QTextBlock block = document()->findBlock(int(start));
        for (qsizetype i = 0; i < stretch.size(); ++i) {
            if (stretch[i] != QChar::ParagraphSeparator) {
                stretch[kept++] = stretch[i];
                continue;
            }
            const int position = int(start + i);
            while (block.isValid() && block.position() <= position)
                block = block.next();
            if (block.isValid() && VisualBreaks::beginsAfterBreak(block)) {
                found.append(kept);
                continue;
            }
            stretch[kept++] = ParagraphBreak;
        }
        stretch.truncate(kept);
    }

    // What the stretch was in the text, and the separators it held.
    const qsizetype textStart = textOffset(int(start));
    const qsizetype textEnd = textOffset(int(start + was));
    const qsizetype first = m_lines.separatorsBefore(start);
    const qsizetype last = m_lines.separatorsBefore(start + was);
    m_lastChangeEnd = textStart + stretch.size();

    const bool textSame = QStringView(m_text).sliced(textStart, textEnd - textStart) == stretch;
    bool breaksSame = last - first == found.size();
    for (qsizetype i = 0; breaksSame && i < found.size(); ++i)
        breaksSame = m_lines.breaks()[first + i] == textStart + found[i];
    if (textSame && breaksSame)
        return;

    const qsizetype shift = stretch.size() - (textEnd - textStart);
    for (qsizetype &at : found)
        at += textStart;
    m_lines.replace(first, last, shift, found);
    if (!textSame) {
        m_text.replace(textStart, textEnd - textStart, stretch);
        m_textChanged = true;
    }

    // The stretch for the separators to be put in step over, taking in one
    // left by an earlier change of the same edit.
    if (m_dirtyFrom < 0) {
        m_dirtyFrom = textStart;
        m_dirtyTo = textStart + stretch.size();
    } else {
        if (m_dirtyTo >= textEnd)
            m_dirtyTo += shift;
        else if (m_dirtyTo > textStart)
            m_dirtyTo = textStart + stretch.size();
        if (m_dirtyFrom > textStart)
            m_dirtyFrom = std::max(textStart, m_dirtyFrom + shift);
        m_dirtyFrom = std::min(m_dirtyFrom, textStart);
        m_dirtyTo =
            std::clamp(std::max(m_dirtyTo, textStart + stretch.size()), m_dirtyFrom, m_text.size());
    }
}

void EditingBox::readWholeDocument()
{
    QString text;
    QList<qsizetype> breaks;
    text.reserve(document()->characterCount());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            if (VisualBreaks::beginsAfterBreak(block))
                breaks.append(text.size());
            else
                text.append(ParagraphBreak);
        }
        text.append(block.text());
    }
    m_lines.setBreaks(std::move(breaks));
    m_textChanged = m_textChanged || text != m_text;
    m_text = std::move(text);
    m_lastChangeEnd = m_text.size();
    m_dirtyFrom = 0;
    m_dirtyTo = m_text.size();
}

void EditingBox::insertMarkup(QTextCursor &cursor, QStringView text, const QList<qsizetype> &lines)
{
    // A CR inserted as text would start a block with the format of the one it
    // splits, which may be a line's after a separator. Every block inserted
    // takes one of two formats, both made from the block written into, and
    // shared, so that the document finds each among its formats at once.
    const QTextBlockFormat base = cursor.blockFormat();
    const QTextBlockFormat lineStart = lineFormat(base, true, false);
    const QTextBlockFormat paragraphStart = lineFormat(base, false, false);
    // The characters take the format at the cursor, as typed ones do; looked
    // up once rather than for each piece.
    QTextCharFormat characters = cursor.charFormat();
    characters.clearProperty(QTextFormat::ObjectIndex);
    // The document copies the characters into its own buffer.
    const auto insert = [&cursor, &characters](QStringView piece) {
        if (!piece.isEmpty())
            cursor.insertText(QString::fromRawData(piece.data(), piece.size()), characters);
    };
    qsizetype line = 0;
    QString rest;
    for (qsizetype from = 0;;) {
        qsizetype end = text.indexOf(ParagraphBreak, from);
        if (end < 0)
            end = text.size();
        // The paragraph's text up to its first separator goes into the block
        // the cursor is in, and that separator starts a block of a line's
        // format. The lines after it go in with one insertion, a paragraph
        // separator of Qt's before each: the document gives every block it
        // starts so the format of the block it splits, a line's.
        if (line < lines.size() && lines[line] <= end) {
            const qsizetype first = lines[line++];
            insert(text.sliced(from, first - from));
            cursor.insertBlock(lineStart, characters);
            rest.clear();
            qsizetype at = first;
            for (; line < lines.size() && lines[line] <= end; ++line) {
                rest.append(text.sliced(at, lines[line] - at));
                rest.append(QChar::ParagraphSeparator);
                at = lines[line];
            }
            rest.append(text.sliced(at, end - at));
            insert(rest);
        } else {
            insert(text.sliced(from, end - from));
        }
        if (end == text.size())
            break;
        cursor.insertBlock(paragraphStart, characters);
        from = end + 1;
    }
}

void EditingBox::keepBlockFormat(QTextCursor &cursor, const QTextBlock &block)
{
    if (!block.isValid())
        return;
    const bool first = block.position() == 0;
    const bool afterBreak = !first && isSeparatorAt(block.position() - 1);
    const QTextBlockFormat wanted = lineFormat(block.blockFormat(), afterBreak, first);
    if (wanted == block.blockFormat())
        return;
    cursor.setPosition(block.position());
    cursor.setBlockFormat(wanted);
}

bool EditingBox::followBreaks(bool edit)
{
    if (m_dirtyFrom < 0)
        return true;
    const qsizetype dirtyFrom = std::clamp<qsizetype>(m_dirtyFrom, 0, m_text.size());
    const qsizetype dirtyTo = std::clamp<qsizetype>(m_dirtyTo, dirtyFrom, m_text.size());

    const VisualLines::Update update = m_lines.updateFor(m_text, dirtyFrom, dirtyTo);
    const bool same = m_lines.isCurrent(update);
    // Blocks whose format a typed or pasted CR may have copied from a line's.
    const QTextBlock fromBlock = document()->findBlock(documentPosition(dirtyFrom));
    const QTextBlock toBlock = document()->findBlock(documentPosition(dirtyTo));
    bool formatsKept = true;
    for (QTextBlock block = fromBlock; block.isValid(); block = block.next()) {
        const bool firstBlock = block.position() == 0;
        const bool afterBreak = !firstBlock && isSeparatorAt(block.position() - 1);
        if (lineFormat(block.blockFormat(), afterBreak, firstBlock) != block.blockFormat()) {
            formatsKept = false;
            break;
        }
        if (block == toBlock)
            break;
    }
    if (same && formatsKept) {
        m_dirtyFrom = m_dirtyTo = -1;
        return true;
    }
    if (!edit)
        return false;
    m_dirtyFrom = m_dirtyTo = -1;

    m_editingBreaks = true;
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    if (!same) {
        // From the end back, so that the places of the earlier ones hold.
        const qsizetype first = update.first;
        qsizetype have = update.last - 1;
        qsizetype want = update.wanted.size() - 1;
        while (have >= first || want >= 0) {
            const qsizetype haveAt = have >= first ? m_lines.breaks()[have] : -1;
            const qsizetype wantAt = want >= 0 ? update.wanted[want] : -1;
            if (haveAt == wantAt) {
                --have;
                --want;
            } else if (haveAt > wantAt) {
                const int position = int(haveAt + have);
                cursor.setPosition(position);
                cursor.deleteChar();
                m_lines.removeAt(have);
                keepBlockFormat(cursor, document()->findBlock(position));
                --have;
            } else {
                const int position = int(wantAt + have + 1);
                cursor.setPosition(position);
                cursor.insertBlock(lineFormat(cursor.blockFormat(), true, false));
                m_lines.insertAt(have + 1, wantAt);
                keepBlockFormat(cursor, document()->findBlock(position));
                --want;
            }
        }
    }
    for (QTextBlock block = document()->findBlock(documentPosition(dirtyFrom)); block.isValid();
         block = block.next()) {
        keepBlockFormat(cursor, block);
        if (block.position() >= documentPosition(dirtyTo))
            break;
    }
    cursor.endEditBlock();
    m_editingBreaks = false;
    onCursorPositionChanged();
    return false;
}

void EditingBox::onCursorPositionChanged()
{
    // A caret the box moves itself is where the next move starts from.
    if (m_movingCaret) {
        m_lastCaret = textCursor().position();
        return;
    }
    if (m_editingBreaks)
        return;
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    if (m_dirtyFrom < 0 && isSeparatorAt(position)) {
        // A click past a line's end, or Up or Down to a line too short for
        // the column, comes to the line's end: where End goes, before the
        // marker, the column kept for the next Up or Down. Otherwise across,
        // the way the caret was going; a caret that comes to rest there
        // otherwise goes to the start of the next line.
        const int lineEnd = m_toLineEnd != LineEndBy::None ? endOfLineAt(position) : -1;
        const int across = lineEnd >= 0             ? lineEnd
                           : position < m_lastCaret ? position - 1
                                                    : position + 1;
        const int column = cursor.verticalMovementX();
        cursor.setPosition(across, cursor.hasSelection() ? QTextCursor::KeepAnchor
                                                         : QTextCursor::MoveAnchor);
        if (lineEnd >= 0 && m_toLineEnd == LineEndBy::Vertical)
            cursor.setVerticalMovementX(column);
        m_movingCaret = true;
        setTextCursor(cursor);
        m_movingCaret = false;
    }
    m_lastCaret = textCursor().position();
}

qsizetype EditingBox::breakMarkerStart(const QTextBlock &block) const
{
    if (!block.next().isValid() || !VisualBreaks::beginsAfterBreak(block.next()))
        return -1;
    const QString text = block.text();
    qsizetype markerStart = -1;
    MarkerScanner scan(text, 0, ScanMode::MarkersOnly);
    while (const std::optional<MarkerScanItem> item = scan.next()) {
        if (item->marker.end() == text.size())
            markerStart = item->marker.position;
    }
    return markerStart;
}

int EditingBox::endOfLineAt(int separator) const
{
    const QTextBlock block = document()->findBlock(separator);
    const qsizetype markerStart = breakMarkerStart(block);
    if (markerStart < 0)
        return -1;
    // A marker that the screen's line breaks inside ends the line where its
    // last part stands: the line's end is not on the line before.
    int lineStart = block.position();
    if (const QTextLayout *layout = block.layout()) {
        const QTextLine line = layout->lineForTextPosition(separator - block.position());
        if (line.isValid())
            lineStart += line.textStart();
    }
    return std::max(block.position() + int(markerStart), lineStart);
}

void EditingBox::selectUnitAt(int position)
{
    // The character clicked is the one after the place the click maps to,
    // or the one before it at the end of a line.
    const QTextBlock block = document()->findBlock(position);
    const QString text = block.text();
    const qsizetype at = position - block.position();
    std::optional<std::pair<qsizetype, qsizetype>> unit;
    const QList<std::pair<qsizetype, qsizetype>> markers = markersOf(text);
    for (const qsizetype character : {at, at - 1}) {
        if (character < 0 || character >= text.size())
            continue;
        for (const auto &[start, end] : markers) {
            if (start > character)
                break;
            if (character < end)
                unit = std::pair(start, end);
        }
        if (!unit) {
            forEachWord(text, 0, [&](const WordSpan &word) {
                if (!unit && word.position <= character && character < word.end())
                    unit = std::pair(word.position, word.end());
            });
        }
        if (unit)
            break;
    }
    if (!unit)
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(block.position() + int(unit->first));
    cursor.setPosition(block.position() + int(unit->second), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void EditingBox::selectLineText(int position)
{
    const QTextBlock block = document()->findBlock(position);
    const qsizetype markerStart = breakMarkerStart(block);
    QTextCursor cursor = textCursor();
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + int(markerStart >= 0 ? markerStart : block.length() - 1),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void EditingBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_doubleClicked.start();
    m_doubleClickAt = event->position().toPoint();
    selectUnitAt(cursorForPosition(m_doubleClickAt).position());
}

void EditingBox::mousePressEvent(QMouseEvent *event)
{
    const bool tripleClick = event->button() == Qt::LeftButton && m_doubleClicked.isValid() &&
                             !m_doubleClicked.hasExpired(QApplication::doubleClickInterval()) &&
                             (event->position().toPoint() - m_doubleClickAt).manhattanLength() <
                                 QApplication::startDragDistance();
    m_doubleClicked.invalidate();
    m_toLineEnd = LineEndBy::Click;
    QPlainTextEdit::mousePressEvent(event);
    m_toLineEnd = LineEndBy::None;
    // The line clicked, which the double click's selection may end after.
    if (tripleClick)
        selectLineText(cursorForPosition(event->position().toPoint()).position());
}

namespace {

// A word or a marker of a line's text: what the word keys move over and
// delete as a whole.
struct TextUnit
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool marker = false;

    friend bool operator<(const TextUnit &a, const TextUnit &b) { return a.start < b.start; }
};

QList<TextUnit> unitsOf(const QString &text)
{
    QList<TextUnit> units;
    for (const auto &[start, end] : markersOf(text))
        units.append({start, end, true});
    forEachWord(text, 0, [&units](const WordSpan &word) {
        units.append({word.position, word.end(), false});
    });
    std::sort(units.begin(), units.end());
    return units;
}

} // namespace

bool EditingBox::moveByUnit(QKeyEvent *event)
{
    const bool select = event->matches(QKeySequence::SelectPreviousWord) ||
                        event->matches(QKeySequence::SelectNextWord);
    const bool remove = event->matches(QKeySequence::DeleteStartOfWord) ||
                        event->matches(QKeySequence::DeleteEndOfWord);
    const bool back = event->matches(QKeySequence::MoveToPreviousWord) ||
                      event->matches(QKeySequence::SelectPreviousWord) ||
                      event->matches(QKeySequence::DeleteStartOfWord);
    const bool forward = event->matches(QKeySequence::MoveToNextWord) ||
                         event->matches(QKeySequence::SelectNextWord) ||
                         event->matches(QKeySequence::DeleteEndOfWord);
    if (!back && !forward)
        return false;
    QTextCursor cursor = textCursor();
    if (remove && (cursor.hasSelection() || isReadOnly()))
        return false;
    QTextBlock block = cursor.block();
    qsizetype at = cursor.position() - block.position();
    // At the start of a line that a break marker ends the line before, the
    // keys go back over or on that marker, as at the end of that line.
    if (back && at == 0 && block.previous().isValid() && VisualBreaks::beginsAfterBreak(block)) {
        block = block.previous();
        at = block.length() - 1;
    }
    const QString text = block.text();
    // At a line's start or end the keys go on to the next line as ever.
    if ((back && at == 0) || (forward && at == text.size()))
        return false;

    // Back: to the start of the last unit that starts before the caret.
    // Forward: moving, to the start of the first unit after the caret;
    // deleting, to the end of the first unit that ends after it. A marker
    // the caret stands inside goes whole.
    qsizetype from = back ? 0 : at;
    qsizetype to = back ? at : text.size();
    for (const TextUnit &unit : unitsOf(text)) {
        const bool around = unit.start < at && at < unit.end;
        if (back) {
            if (unit.start >= at)
                break;
            from = unit.start;
            to = remove && around && unit.marker ? unit.end : at;
            continue;
        }
        if (remove) {
            if (unit.end <= at)
                continue;
            to = unit.end;
            if (around && unit.marker)
                from = unit.start;
            break;
        }
        if (unit.start <= at)
            continue;
        to = unit.start;
        break;
    }
    if (remove) {
        const qsizetype removedAt = textOffset(block.position() + int(from));
        cursor.setPosition(block.position() + int(from));
        cursor.setPosition(block.position() + int(to), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // A break marker taken away may leave the caret where a separator
        // still stands until the lines are put in step.
        cursor.setPosition(documentPosition(removedAt));
    } else {
        cursor.setPosition(block.position() + int(back ? from : to),
                           select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    }
    setTextCursor(cursor);
    event->accept();
    return true;
}

bool EditingBox::endBeforeBreak(QKeyEvent *event)
{
    const bool select = event->matches(QKeySequence::SelectEndOfLine);
    if (!select && !event->matches(QKeySequence::MoveToEndOfLine))
        return false;
    // Where End would go: the end of the caret's line on the screen.
    QTextCursor cursor = textCursor();
    QTextCursor end = cursor;
    end.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    const QTextBlock block = end.block();
    const int blockEnd = block.position() + block.length() - 1;
    if (end.position() != blockEnd || !block.next().isValid() ||
        !VisualBreaks::beginsAfterBreak(block.next()))
        return false;
    // The line ends in the marker that the separator follows: End stops
    // before it, as before a line end.
    const int target = endOfLineAt(blockEnd);
    if (target < 0)
        return false;
    cursor.setPosition(target, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    event->accept();
    return true;
}

bool EditingBox::deleteAcrossSeparator(QKeyEvent *event)
{
    const bool backspace =
        event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier;
    const bool forward = event->matches(QKeySequence::Delete);
    if ((!backspace && !forward) || isReadOnly())
        return false;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const int separator = backspace ? cursor.position() - 1 : cursor.position();
    if (separator < 0 || !isSeparatorAt(separator))
        return false;
    // The key acts on the character beyond the separator, with the caret
    // standing right beside that character for it.
    m_movingCaret = true;
    cursor.setPosition(backspace ? separator : separator + 1);
    setTextCursor(cursor);
    m_movingCaret = false;
    QPlainTextEdit::keyPressEvent(event);
    return true;
}

QMimeData *EditingBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype from = textOffset(cursor.selectionStart());
    const qsizetype to = textOffset(cursor.selectionEnd());
    QString text = m_text.sliced(from, to - from);
    // As the text edit puts a paragraph break on the clipboard.
    text.replace(ParagraphBreak, u'\n');
    auto *mime = new QMimeData;
    mime->setText(text);
    return mime;
}

void EditingBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    const QString text = source->text();
    if (text.isNull())
        return;
    const QString pasted = withParagraphBreaks(text);
    QTextCursor cursor = textCursor();
    // A long stretch goes in with its lines already broken, as a long write
    // does; the separators are put in step around it afterwards as after any
    // edit, which finds those inside it in place.
    QList<qsizetype> lines;
    if (pasted.size() >= LongWrite) {
        const qsizetype start = textOffset(cursor.selectionStart());
        const qsizetype end = textOffset(cursor.selectionEnd());
        const QString result = QString(m_text).replace(start, end - start, pasted);
        for (const qsizetype lineEnd : VisualLines::breaksOf(result)) {
            const qsizetype at = lineEnd - start;
            if (at > 0 && at < pasted.size())
                lines.append(at);
        }
    }
    if (pasted.size() >= LongWrite)
        emit writingLong(true);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertMarkup(cursor, pasted, lines);
    cursor.endEditBlock();
    if (pasted.size() >= LongWrite)
        emit writingLong(false);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void EditingBox::onContentsChanged()
{
    if (m_editingBreaks || m_steppingHistory)
        return;
    if (m_linesPlaced) {
        m_linesPlaced = false;
        if (m_dirtyFrom == 0 && m_dirtyTo == m_text.size())
            m_dirtyFrom = m_dirtyTo = -1;
    }
    followBreaks();
    if (!m_textChanged)
        return;
    m_textChanged = false;
    emit Change(index());
}
