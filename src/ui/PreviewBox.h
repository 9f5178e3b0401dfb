#pragma once

// A preview box of the window's rtbText array (indices 4 to 7): Qt's rich
// text edit, whose layout gives each paragraph its alignment and each run
// its colour, showing the rendering of a language's text. It keeps no undo
// history, and Qt lays it out only once it is shown.
//
// What it shows may follow from the editing box late (ui/PreviewRefresh.h):
// the box's one catch-up place, set with setCatchUp, runs before anything
// reads the box, through its operations or assistive technology, so that
// every reader gets what the editing box holds now, rendered.

#include "preview/RenderPreview.h"
#include "ui/BoxInput.h"
#include "ui/RichTextBox.h"

#include <QTextEdit>
#include <functional>
#include <optional>

class QMenu;

class PreviewBox : public QTextEdit, public RichTextBox
{
    Q_OBJECT

public:
    explicit PreviewBox(int index, QWidget *parent = nullptr);

    QString Text() const override;
    void setText(const QString &text) override;
    void applyEdit(const MarkupEdit &edit) override;
    qsizetype SelStart() const override;
    void setSelStart(qsizetype offset) override;
    qsizetype SelLength() const override;
    void setSelLength(qsizetype length) override;
    void setSelColor(std::uint32_t colour) override;
    void setSelAlignment(int alignment) override;
    void SetFocus() override;

    QTextDocument *document() const override { return QTextEdit::document(); }
    QTextCursor textCursor() const override { return QTextEdit::textCursor(); }
    void setTextCursor(const QTextCursor &cursor) override { QTextEdit::setTextCursor(cursor); }
    // A preview box's document holds its text as it is: the two agree.
    qsizetype textOffset(int position) const override;
    int documentPosition(qsizetype offset) const override;

    // What brings the box up to date before it is read; nothing by default.
    void setCatchUp(std::function<void()> catchUp);

    // The rendering that the box shows, as it keeps it for its next refresh;
    // nothing once anything else has changed the box's text or formatting.
    const PreviewRendering *shownRendering() const;
    void setShownRendering(PreviewRendering rendering);

signals:
    // Raised once after every change of the text, typed or written.
    void Change(int index);
    // Raised for each typed character before the box takes it; a handler that
    // sets code to 0 discards the character. Connect directly only.
    void KeyPress(int index, int &code);
    // The wheel turned with Ctrl held, by steps notches (up is positive).
    void zoomWheel(int steps);
    // The context menu is about to open over the document position.
    void contextMenuOpening(int index, QMenu *menu, int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void catchUp() const;
    void onContentsChange();
    void onContentsChanged();

    // The text after the document's last finished change.
    QString m_text;
    std::optional<PreviewRendering> m_shownRendering;
    std::function<void()> m_catchUp;
    BoxInput::ZoomWheel m_zoom;
};
