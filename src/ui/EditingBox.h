#pragma once

// An editing box of the window's rtbText array (indices 0 to 3): Qt's plain
// text edit, whose layout lays out only the lines that are seen, adapted to
// the operations the commands use (ui/RichTextBox.h) and the notifications
// they handle (Change, KeyPress).
//
// The box shows its text in lines: its document holds a block separator
// after each line-break, paragraph and page-break marker (see
// ui/VisualBreaks.h). Those separators are no part of the text: Text,
// SelStart, SelLength, the clipboard, drag and drop, undo and redo all see the
// markup alone. textOffset and documentPosition map between the two. A
// paragraph of the text (a CR) begins under a thin rule across the box, which
// the lines that only a marker breaks lack.

#include "markup/VisualLines.h"
#include "ui/BoxInput.h"
#include "ui/RichTextBox.h"

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>

class QMenu;
class QMimeData;
class QTextBlock;
class QTextCursor;

class EditingBox : public QPlainTextEdit, public RichTextBox
{
    Q_OBJECT

public:
    // index is the box's place in the rtbText array, 0 to 3.
    explicit EditingBox(int index, QWidget *parent = nullptr);

    // The text that the box tracks, shared rather than read again.
    QString Text() const override { return m_text; }
    // In the editing box this is one undo step, and the undo history is kept.
    void setText(const QString &text) override;
    void applyEdit(const MarkupEdit &edit) override;
    qsizetype SelStart() const override;
    void setSelStart(qsizetype offset) override;
    qsizetype SelLength() const override;
    void setSelLength(qsizetype length) override;
    void setSelColor(std::uint32_t colour) override;
    void setSelAlignment(int alignment) override;
    void SetFocus() override;

    QTextDocument *document() const override { return QPlainTextEdit::document(); }
    QTextCursor textCursor() const override { return QPlainTextEdit::textCursor(); }
    void setTextCursor(const QTextCursor &cursor) override
    {
        QPlainTextEdit::setTextCursor(cursor);
    }

    // Forgets the undo history: what the box holds now is where undo stops,
    // as after a load.
    void startHistory();

    // Undo and redo with the caret where the step's edit was: at the start of
    // what an undo took away, at the end of what it put back or a redo wrote.
    // The keys, the context menu and these all take this way.
    void undoStep();
    void redoStep();

    // The offset in Text of a position in the document: the separators
    // before it are not counted.
    qsizetype textOffset(int position) const override;
    // The document position of an offset in Text. An offset right after a
    // break marker is the start of the next line, after the separator.
    int documentPosition(qsizetype offset) const override;
    // The offsets in Text right after each marker that the box shows a line
    // break after, in order.
    const QList<qsizetype> &visualBreaks() const { return m_lines.breaks(); }

signals:
    // Raised once after every change of the text, typed or written.
    void Change(int index);
    // Raised for each typed character before the box takes it; a handler that
    // sets code to 0 discards the character. Connect directly only.
    void KeyPress(int index, int &code);
    // A long write, such as a load or a long paste, begins (starts true) or
    // has ended, its Change raised: what follows the document, such as its
    // highlighter, may leave the lines that are not shown until they are.
    // Connect directly only.
    void writingLong(bool starts);
    // The wheel turned with Ctrl held, by steps notches (up is positive);
    // the window zooms the page's boxes.
    void zoomWheel(int steps);
    // The context menu is about to open over the document position: a
    // handler may put its own actions into menu, which holds the box's usual
    // ones. Connect directly only.
    void contextMenuOpening(int index, QMenu *menu, int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Keeps whatever font the box is given drawn without shaping where the
    // script does not need it: a box relays out a whole paragraph at every
    // change, and a body text is often one paragraph of thousands of
    // characters.
    void changeEvent(QEvent *event) override;
    // Draws the rule above each paragraph of the text.
    void paintEvent(QPaintEvent *event) override;
    // The clipboard and a drag carry the markup, without the separators.
    QMimeData *createMimeDataFromSelection() const override;
    // Pasted and dropped text goes in as markup, its CRs as the text's own
    // paragraph breaks.
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Follows the document's text through each change that it reports, so
    // that telling a change of the text from one of formatting alone reads
    // only the stretch that changed.
    void onContentsChange(int from, int removed, int added);
    // Raises Change once the document has finished a change of its text.
    void onContentsChanged();
    void keepUnshaped();
    // Runs an undo or redo of the document and puts the caret behind the
    // stretch its last change left.
    void stepHistory(bool redo);

    // Replaces removed characters of the text from start by inserted, in one
    // edit of the document that is one undo step.
    void replaceStretch(qsizetype start, qsizetype removed, QStringView inserted);
    // Reads text and separators again from the whole document, for a change
    // that the document reported out of step with what the box tracks.
    void readWholeDocument();
    // Inserts text at cursor, each CR as a paragraph break of the text, and a
    // separator before each offset of lines.
    void insertMarkup(QTextCursor &cursor, QStringView text, const QList<qsizetype> &lines = {});
    // Puts the separators in step with the markers around the stretch that
    // the last changes touched, joined to the undo step of those changes;
    // with edit false, only tells. Whether they were in step already.
    bool followBreaks(bool edit = true);
    // The block format that block should have by what it begins after.
    void keepBlockFormat(QTextCursor &cursor, const QTextBlock &block);
    // Whether a separator stands at the document position.
    bool isSeparatorAt(int position) const;
    // Keeps the caret off the place between a marker and its separator.
    void onCursorPositionChanged();
    // Where the break marker that ends block's line begins in its text; -1
    // when no separator follows the block.
    qsizetype breakMarkerStart(const QTextBlock &block) const;
    // Where End goes on the line that the separator at the document
    // position ends; -1 when no break marker ends it.
    int endOfLineAt(int separator) const;
    // A double click selects the word or the whole marker it hits; a word
    // never takes in a marker's characters.
    void selectUnitAt(int position);
    // A triple click selects the text of the line at the document position,
    // without the break marker that ends it.
    void selectLineText(int position);
    // Ctrl+Left and Ctrl+Right (with Shift, selecting), Ctrl+Backspace and
    // Ctrl+Delete within a line, over and on words and whole markers; false
    // for any other key.
    bool moveByUnit(QKeyEvent *event);
    // End and Shift+End on a line that a break marker ends go to just before
    // the marker, as to just before a line end; false for any other key.
    bool endBeforeBreak(QKeyEvent *event);
    // Backspace at the start of a line and Delete before a separator work on
    // the markup beyond the separator; false for any other key.
    bool deleteAcrossSeparator(QKeyEvent *event);

    // The text as it stands after the document's last finished change.
    QString m_text;
    bool m_textChanged = false;
    // Where the document's last change ended: its start plus what it added.
    qsizetype m_lastChangeEnd = -1;
    BoxInput::ZoomWheel m_zoom;
    // Where the separators stand, after each marker of m_text that ends a
    // line.
    VisualLines m_lines;
    // The stretch of m_text that changes have touched since the separators
    // were last put in step; m_dirtyFrom is -1 when there is none.
    qsizetype m_dirtyFrom = -1;
    qsizetype m_dirtyTo = -1;
    // Set while the box edits its own separators, and while undo or redo
    // brings back a state whose separators are already in step.
    bool m_editingBreaks = false;
    bool m_steppingHistory = false;
    bool m_movingCaret = false;
    // Set while a write of the whole text goes in with its separators.
    bool m_linesPlaced = false;
    // What a long write of the box's own puts in, while it goes in: from the
    // document position from, added positions, the text and the offsets in
    // it of the separators put before them.
    struct KnownWrite
    {
        int from = 0;
        qsizetype added = 0;
        QStringView text;
        QList<qsizetype> lines;
    };
    std::optional<KnownWrite> m_knownWrite;
    int m_lastCaret = 0;
    // Set while a click or an Up or Down moves the caret: one that comes to
    // rest on a separator goes to the line's end, as End does.
    enum class LineEndBy
    {
        None,
        Click,
        Vertical
    };
    LineEndBy m_toLineEnd = LineEndBy::None;
    // When and where the last double click was, to tell a triple click.
    QElapsedTimer m_doubleClicked;
    QPoint m_doubleClickAt;
};
