#include "ui/PreviewBox.h"

#include "markup/MarkupEdit.h"
#include "preview/PreviewChange.h"
#include "ui/KeptPicture.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <utility>

PreviewBox::PreviewBox(int index, QWidget *parent) : QTextEdit(parent), RichTextBox(this, index)
{
    setAcceptRichText(false);
    // The game sets every text left to right. Fixing the direction also
    // spares the layout a scan of every paragraph for its first strong
    // character each time the document changes.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
    document()->setUndoRedoEnabled(false);
    // A scroll bar that came and went with the length of the text would
    // change the width of the lines, and a long text would be laid out once
    // before it appears and again after.
    setVerticalScrollBar(new KeptScrollBar(Qt::Vertical));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, &PreviewBox::onContentsChange);
    connect(document(), &QTextDocument::contentsChanged, this, &PreviewBox::onContentsChanged);
}

void PreviewBox::setCatchUp(std::function<void()> catchUp)
{
    m_catchUp = std::move(catchUp);
}

void PreviewBox::catchUp() const
{
    if (m_catchUp)
        m_catchUp();
}

QString PreviewBox::Text() const
{
    catchUp();
    return m_text;
}

void PreviewBox::setText(const QString &text)
{
    const QString wanted = withParagraphBreaks(text);
    const QString now = Text();
    const PreviewChange change = textChangeBetween(now, wanted);
    if (change.removed == 0 && change.inserted == 0) {
        // A write is a change even when it leaves the text as it was.
        emit Change(index());
        return;
    }
    applyEdit(MarkupEdit{change.start, change.removed, wanted.sliced(change.start, change.inserted),
                         textCursor().position()});
}

void PreviewBox::applyEdit(const MarkupEdit &edit)
{
    catchUp();
    QTextCursor cursor(document());
    const int size = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(int(edit.position), 0, size));
    cursor.setPosition(std::clamp(int(edit.position + edit.removed), cursor.position(), size),
                       QTextCursor::KeepAnchor);
    cursor.insertText(withParagraphBreaks(edit.inserted));
    setSelStart(edit.caret);
}

qsizetype PreviewBox::textOffset(int position) const
{
    catchUp();
    return std::clamp<qsizetype>(position, 0, document()->characterCount() - 1);
}

int PreviewBox::documentPosition(qsizetype offset) const
{
    catchUp();
    return int(std::clamp<qsizetype>(offset, 0, document()->characterCount() - 1));
}

qsizetype PreviewBox::SelStart() const
{
    return textOffset(textCursor().selectionStart());
}

void PreviewBox::setSelStart(qsizetype offset)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(documentPosition(offset));
    setTextCursor(cursor);
}

qsizetype PreviewBox::SelLength() const
{
    catchUp();
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void PreviewBox::setSelLength(qsizetype length)
{
    QTextCursor cursor = textCursor();
    const qsizetype start = textOffset(cursor.selectionStart());
    cursor.setPosition(int(start));
    cursor.setPosition(documentPosition(start + std::max<qsizetype>(length, 0)),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void PreviewBox::setSelColor(std::uint32_t colour)
{
    catchUp();
    QTextCharFormat format;
    format.setForeground(colorOf(colour));
    mergeCurrentCharFormat(format);
}

void PreviewBox::setSelAlignment(int alignment)
{
    catchUp();
    QTextBlockFormat format;
    format.setAlignment(alignmentOf(alignment));
    textCursor().mergeBlockFormat(format);
}

void PreviewBox::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

const PreviewRendering *PreviewBox::shownRendering() const
{
    return m_shownRendering ? &*m_shownRendering : nullptr;
}

void PreviewBox::setShownRendering(PreviewRendering rendering)
{
    m_shownRendering = std::move(rendering);
}

void PreviewBox::onContentsChange()
{
    m_shownRendering.reset();
}

void PreviewBox::onContentsChanged()
{
    // A change of formatting alone is reported as a change of the stretch
    // it formats: only a text that reads otherwise is a change of the text.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\r');
    if (text == m_text)
        return;
    m_text = std::move(text);
    emit Change(index());
}

void PreviewBox::keyPressEvent(QKeyEvent *event)
{
    catchUp();
    int code = 0;
    const BoxInput::Key key = BoxInput::passKeyPress(*this, *event, code);
    if (key == BoxInput::Key::Dropped)
        return;
    if (key != BoxInput::Key::Replaced) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    BoxInput::typeReplaced(*event, code,
                           [this](QKeyEvent *typed) { QTextEdit::keyPressEvent(typed); });
}

void PreviewBox::contextMenuEvent(QContextMenuEvent *event)
{
    BoxInput::openContextMenu(*this, *event, [](QMenu *) {});
}

void PreviewBox::wheelEvent(QWheelEvent *event)
{
    BoxInput::turnWheel(*this, m_zoom, *event,
                        [this](QWheelEvent *wheel) { QTextEdit::wheelEvent(wheel); });
}
