#include "ui/RichTextBox.h"

#include "preview/PreviewChange.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int FirstPreviewIndex = 4;
constexpr QChar ParagraphBreak = u'\r';

// The characters that the document turns into a paragraph break when they
// are inserted; a CR LF pair makes one break.
bool breaksParagraph(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == u'\xfdd0' ||
           c == u'\xfdd1';
}

// Whether every paragraph break in text is the CR that Text reads back.
bool breaksOnlyWithCr(QStringView text)
{
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar c) { return breaksParagraph(c) && c != ParagraphBreak; });
}

// The text as the document will hold it, read back through Text.
QString withParagraphBreaks(const QString &text)
{
    if (breaksOnlyWithCr(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!breaksParagraph(c)) {
            result.append(c);
            continue;
        }
        result.append(ParagraphBreak);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

// A key that Qt reports with text but that is a shortcut rather than a typed
// character. Windows reports AltGr as Control with Alt; that still types.
bool isShortcut(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier);
}

// The key that types code, for a character that a KeyPress handler replaced.
Qt::Key keyTyping(int code)
{
    switch (code) {
    case '\r':
        return Qt::Key_Return;
    case '\t':
        return Qt::Key_Tab;
    case '\b':
        return Qt::Key_Backspace;
    default:
        return Qt::Key_unknown;
    }
}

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

} // namespace

RichTextBox::RichTextBox(int index, QWidget *parent) : QTextEdit(parent), m_index(index)
{
    setAcceptRichText(false);
    keepUnshaped();
    // The game sets every text left to right. Fixing the direction also
    // spares the layout a scan of every paragraph for its first strong
    // character each time the document changes.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
    if (m_index >= FirstPreviewIndex)
        document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChange, this, &RichTextBox::onContentsChange);
    connect(document(), &QTextDocument::contentsChanged, this, &RichTextBox::onContentsChanged);
}

void RichTextBox::setBeforeRead(std::function<void()> bringUpToDate)
{
    m_beforeRead = std::move(bringUpToDate);
}

void RichTextBox::prepareForReading() const
{
    if (m_beforeRead)
        m_beforeRead();
}

QString RichTextBox::Text() const
{
    prepareForReading();
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, ParagraphBreak);
    return text;
}

bool RichTextBox::readsBackAsWritten(QStringView text)
{
    return breaksOnlyWithCr(text);
}

void RichTextBox::setText(const QString &text)
{
    const QString wanted = withParagraphBreaks(text);
    // Only the middle that differs is replaced, so that the write is one small
    // undo step and the rest of the document keeps its layout and highlighting.
    const PreviewChange change = textChangeBetween(Text(), wanted);
    if (change.removed == 0 && change.inserted == 0) {
        // A write is a change even when it leaves the text as it was.
        emit Change(m_index);
        return;
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(int(change.start));
    cursor.setPosition(int(change.start + change.removed), QTextCursor::KeepAnchor);
    const QString inserted = wanted.sliced(change.start, change.inserted);
    if (inserted.isEmpty() || !document()->isUndoRedoEnabled()) {
        cursor.insertText(inserted);
    } else {
        // The document merges typing that follows an insertion into the
        // insertion's undo step, so that one undo would take away a marker
        // and what was typed behind it. A step that ends in a removal is
        // never merged into: the write takes one character too many back.
        cursor.insertText(inserted + u' ');
        cursor.deletePreviousChar();
    }
    cursor.endEditBlock();
}

qsizetype RichTextBox::SelStart() const
{
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(qsizetype offset)
{
    QTextCursor cursor = textCursor();
    const qsizetype end = document()->characterCount() - 1;
    cursor.setPosition(int(std::clamp<qsizetype>(offset, 0, end)));
    setTextCursor(cursor);
}

void RichTextBox::setSelLength(qsizetype length)
{
    QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = document()->characterCount() - 1;
    cursor.setPosition(int(start));
    cursor.setPosition(
        int(std::clamp<qsizetype>(start + std::max<qsizetype>(length, 0), start, end)),
        QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichTextBox::setSelColor(std::uint32_t colour)
{
    QTextCharFormat format;
    format.setForeground(colorOf(colour));
    mergeCurrentCharFormat(format);
}

void RichTextBox::setSelAlignment(int alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignmentOf(alignment));
    textCursor().mergeBlockFormat(format);
}

void RichTextBox::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

const PreviewRendering *RichTextBox::shownRendering() const
{
    return m_shownRendering ? &*m_shownRendering : nullptr;
}

void RichTextBox::setShownRendering(PreviewRendering rendering)
{
    m_shownRendering = std::move(rendering);
}

Qt::Alignment RichTextBox::alignmentOf(int selAlignment)
{
    switch (selAlignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QColor RichTextBox::colorOf(std::uint32_t selColor)
{
    return QColor(int(selColor & 0xff), int((selColor >> 8) & 0xff), int((selColor >> 16) & 0xff));
}

void RichTextBox::undoStep()
{
    stepHistory(false);
}

void RichTextBox::redoStep()
{
    stepHistory(true);
}

void RichTextBox::stepHistory(bool redo)
{
    if (isReadOnly() || !(redo ? document()->isRedoAvailable() : document()->isUndoAvailable()))
        return;
    m_lastChangeEnd = -1;
    if (redo)
        document()->redo();
    else
        document()->undo();
    // The document puts a caret that it moves itself at the start of the
    // text after undoing a command's write; typing would land there.
    if (m_lastChangeEnd >= 0)
        setSelStart(m_lastChangeEnd);
    ensureCursorVisible();
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        const bool undo = action->objectName() == u"edit-undo"_s;
        const bool redo = action->objectName() == u"edit-redo"_s;
        if (!undo && !redo)
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                redo ? &RichTextBox::redoStep : &RichTextBox::undoStep);
    }
    menu->exec(event->globalPos());
}

void RichTextBox::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_zoomAngle = 0;
        QTextEdit::wheelEvent(event);
        return;
    }
    // Fine-grained wheels and touchpads report parts of a notch.
    constexpr int Notch = 120;
    m_zoomAngle += event->angleDelta().y();
    const int steps = m_zoomAngle / Notch;
    m_zoomAngle -= steps * Notch;
    if (steps != 0)
        emit zoomWheel(steps);
    event->accept();
}

void RichTextBox::keyPressEvent(QKeyEvent *event)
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
    const QString typed = event->text();
    if (typed.size() != 1 || isShortcut(*event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }

    const int original = typed.front().unicode();
    int code = original;
    emit KeyPress(m_index, code);
    if (code == 0) {
        event->accept();
        return;
    }
    // Shift+Enter would start a line inside the paragraph; the box knows only
    // the CR that starts a new one.
    const bool shiftEnter = code == '\r' && (event->modifiers() & Qt::ShiftModifier);
    if (code == original && !shiftEnter) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent replaced(QEvent::KeyPress, keyTyping(code), Qt::NoModifier,
                       QString(QChar(char16_t(code))));
    QTextEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void RichTextBox::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        keepUnshaped();
}

void RichTextBox::keepUnshaped()
{
    QFont unshaped = document()->defaultFont();
    if (unshaped.styleStrategy() & QFont::PreferNoShaping)
        return;
    unshaped.setStyleStrategy(
        QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
    document()->setDefaultFont(unshaped);
}

void RichTextBox::onContentsChange(int from, int removed, int added)
{
    m_shownRendering.reset();
    m_lastChangeEnd = qsizetype(from) + std::max(added, 0);
    // A preview box is not typed into: it keeps no more than it draws.
    if (m_index < FirstPreviewIndex)
        keepShaping(*document(), from, added);

    // The reported stretch may reach over the document's closing paragraph
    // end, which is no part of the text.
    const qsizetype size = document()->characterCount() - 1;
    const qsizetype start = std::clamp<qsizetype>(from, 0, m_text.size());
    const qsizetype was = std::clamp<qsizetype>(removed, 0, m_text.size() - start);
    const qsizetype now = std::clamp<qsizetype>(added, 0, size - start);
    if (m_text.size() - was != size - now) {
        const QString text = Text();
        m_textChanged = m_textChanged || text != m_text;
        m_text = text;
        return;
    }

    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + now), QTextCursor::KeepAnchor);
    QString stretch = cursor.selectedText();
    stretch.replace(QChar::ParagraphSeparator, ParagraphBreak);
    if (QStringView(m_text).sliced(start, was) == stretch)
        return;
    m_text.replace(start, was, stretch);
    m_textChanged = true;
}

void RichTextBox::onContentsChanged()
{
    if (!m_textChanged)
        return;
    m_textChanged = false;
    emit Change(m_index);
}
