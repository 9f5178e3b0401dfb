#pragma once

// A rich text box of the window's rtbText array as the commands reach it: the
// operations they use (Text, SelStart, SelLength, SelColor, SelAlignment,
// SetFocus), whatever kind of box it is. Two kinds implement it, each with
// one job: the editing box (ui/EditingBox.h), in which the writer types the
// marked-up text, and the preview box (ui/PreviewBox.h), which shows the
// rendering with its alignments and colours. Both raise the notifications
// Change(index) and KeyPress(index, code) as signals of their own.
//
// A carriage return alone separates paragraphs in Text.

#include <QColor>
#include <QStringView>
#include <QTextCursor>
#include <Qt>
#include <cstdint>

struct MarkupEdit;
class QObject;
class QTextDocument;
class QWidget;

class RichTextBox
{
public:
    // widget is the box itself, index its place in the rtbText array (0 to 3
    // editing boxes, 4 to 7 preview boxes).
    RichTextBox(QWidget *widget, int index) : m_widget(widget), m_index(index) {}
    virtual ~RichTextBox() = default;
    RichTextBox(const RichTextBox &) = delete;
    RichTextBox &operator=(const RichTextBox &) = delete;

    // The box as a widget, and its place in the rtbText array.
    QWidget *widget() { return m_widget; }
    const QWidget *widget() const { return m_widget; }
    int index() const { return m_index; }

    // The whole text, paragraphs separated by CR. Every character written
    // reads back as written, except the paragraph breaks: a line feed, a CR
    // LF pair and U+2029 (and U+FDD0, U+FDD1) are written as a CR.
    virtual QString Text() const = 0;
    // Replaces the whole text and raises Change once.
    virtual void setText(const QString &text) = 0;
    // Makes the change in the text as one edit, raising Change once, and puts
    // the caret at edit.caret with nothing selected.
    virtual void applyEdit(const MarkupEdit &edit) = 0;

    virtual qsizetype SelStart() const = 0;
    // Puts the caret there with nothing selected; past the end means the end.
    virtual void setSelStart(qsizetype offset) = 0;
    // How many characters of Text are selected.
    virtual qsizetype SelLength() const = 0;
    // Selects that many characters from SelStart, never past the end.
    virtual void setSelLength(qsizetype length) = 0;
    // red + 256 * green + 65536 * blue
    virtual void setSelColor(std::uint32_t colour) = 0;
    // 0 left, 1 right, 2 centre
    virtual void setSelAlignment(int alignment) = 0;
    virtual void SetFocus() = 0;

    // The document the box shows, and its caret and selection.
    virtual QTextDocument *document() const = 0;
    virtual QTextCursor textCursor() const = 0;
    virtual void setTextCursor(const QTextCursor &cursor) = 0;
    // The offset in Text of a position in the document, and the other way.
    virtual qsizetype textOffset(int position) const = 0;
    virtual int documentPosition(qsizetype offset) const = 0;

    // The box that object is, if it is one.
    static RichTextBox *of(QObject *object);
    static const RichTextBox *of(const QObject *object);

    // Whether Text reads text back exactly as it was written.
    static bool readsBackAsWritten(QStringView text);
    // The text as a box holds it, read back through Text.
    static QString withParagraphBreaks(const QString &text);

    // The Qt alignment of a SelAlignment value; anything else counts as left.
    static Qt::Alignment alignmentOf(int selAlignment);
    // The Qt colour of a SelColor value.
    static QColor colorOf(std::uint32_t selColor);

private:
    QWidget *m_widget;
    int m_index;
};
