#include "ui/WindowAccessible.h"

#include "ui/EditingBox.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A combo box as Qt presents it, its list first and its edit box second,
// with one difference: a name given to the box is its name. Qt's own
// interface for combo boxes is private to Qt, so this one stands in for it
// whole.
class ComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit ComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text type) const override
    {
        QString text;
        switch (type) {
        case QAccessible::Name:
            text = widget()->accessibleName();
            // Unnamed, the box is named after what it holds, as Qt does.
            if (text.isEmpty())
                text = shownText();
            break;
        case QAccessible::Value:
            text = shownText();
            break;
        case QAccessible::Accelerator:
            text = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            break;
        default:
            break;
        }
        return text.isEmpty() ? QAccessibleWidget::text(type) : text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!box()->isEditable())
            return nullptr;
        const QLineEdit *edit = box()->lineEdit();
        const QRect area(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        return area.contains(x, y) ? child(1) : nullptr;
    }
    // The box keeps the focus while its edit box takes the typing.
    QAccessibleInterface *focusChild() const override
    {
        return box()->isEditable() ? child(1) : nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString &actionName) const override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return {};
    }
    void doAction(const QString &actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    QString shownText() const
    {
        return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    }
};

// What a preview shows of the run of characters at offset, as Qt's own text
// edits tell it (the platform's bridge reads "color" as the foreground colour
// and "text-align" as the justification): its colour and its paragraph's
// alignment. A run ends where either changes; a paragraph break is a run of
// its own.
QString attributesAt(const PreviewBox &box, int offset, int *startOffset, int *endOffset)
{
    // Read through Text, the preview first shows what its editing box holds.
    box.Text();
    const QTextDocument *document = box.document();
    const int size = document->characterCount() - 1;
    *startOffset = *endOffset = std::clamp(offset, 0, size);
    if (offset < 0 || offset >= size)
        return {};
    const QTextBlock block = document->findBlock(offset);
    QTextCharFormat format = block.charFormat();
    *startOffset = offset;
    *endOffset = offset + 1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= offset && offset < fragment.position() + fragment.length()) {
            format = fragment.charFormat();
            *startOffset = fragment.position();
            *endOffset = fragment.position() + fragment.length();
            break;
        }
    }
    const QColor colour = format.foreground().style() == Qt::NoBrush
                              ? box.palette().color(QPalette::Text)
                              : format.foreground().color();
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    const QString align = alignment == Qt::AlignRight     ? u"right"_s
                          : alignment == Qt::AlignHCenter ? u"center"_s
                                                          : u"left"_s;
    return u"color:rgb(%1,%2,%3);text-align:%4;"_s.arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(align);
}

// What an editing box underlines at offset, in the text attribute screen
// readers announce: "invalid:spelling" for a misspelt word, "invalid:grammar"
// for a marker fault; nothing elsewhere. Offsets are those of Text.
QString attributesAt(const EditingBox &box, int offset, int *startOffset, int *endOffset)
{
    const int size = int(box.Text().size());
    *startOffset = *endOffset = std::clamp(offset, 0, size);
    if (offset < 0 || offset >= size)
        return {};
    const int position = box.documentPosition(offset);
    const QTextBlock block = box.document()->findBlock(position);
    const int at = position - block.position();
    const int length = block.length() - 1;
    // The paragraph break after the block stands alone.
    if (at >= length) {
        *endOffset = offset + 1;
        return {};
    }
    // A line not shown yet may not be coloured yet.
    if (auto *highlighter = box.document()->findChild<MarkupHighlighter *>())
        highlighter->colourBlock(block);
    int from = 0;
    int to = length;
    QString shown;
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.underlineStyle() != QTextCharFormat::SpellCheckUnderline)
            continue;
        const int end = range.start + range.length;
        if (end <= at) {
            from = std::max(from, end);
        } else if (range.start > at) {
            to = std::min(to, range.start);
        } else {
            from = range.start;
            to = end;
            shown = range.format.underlineColor() == MarkupHighlighter::misspeltColour()
                        ? u"invalid:spelling;"_s
                        : u"invalid:grammar;"_s;
            break;
        }
    }
    *startOffset = int(box.textOffset(block.position() + from));
    *endOffset = int(box.textOffset(block.position() + to));
    return shown;
}

// A rich text box as a screen reader reads it: its text is the box's Text, in
// offsets of that text, without the separators of the lines an editing box
// shows it in; a paragraph of the text reads as a line feed, as in Qt's own
// text edits. A preview box brings itself up to date as it is read, and the
// window is asked to tell a box's description anew before it is read.
template <typename Box>
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit TextBoxAccessible(Box *box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        state.editable = !box()->isReadOnly();
        state.readOnly = box()->isReadOnly();
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return read(box()->Text());
        if (type == QAccessible::Description) {
            QEvent asking(descriptionWantedEvent());
            QCoreApplication::sendEvent(box(), &asking);
        }
        return QAccessibleWidget::text(type);
    }

    void setText(QAccessible::Text type, const QString &text) override
    {
        if (type == QAccessible::Value)
            box()->setText(text);
        else
            QAccessibleWidget::setText(type, text);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || box()->SelLength() == 0)
            return;
        *startOffset = int(box()->SelStart());
        *endOffset = int(box()->SelStart() + box()->SelLength());
    }
    int selectionCount() const override { return box()->SelLength() > 0 ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->setSelStart(box()->SelStart());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        box()->setSelStart(std::min(startOffset, endOffset));
        box()->setSelLength(std::abs(endOffset - startOffset));
    }
    int cursorPosition() const override
    {
        return int(box()->textOffset(box()->textCursor().position()));
    }
    void setCursorPosition(int position) override { box()->setSelStart(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString whole = box()->Text();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, whole.size());
        const qsizetype end = std::clamp<qsizetype>(endOffset, start, whole.size());
        return read(whole.sliced(start, end - start));
    }
    int characterCount() const override { return int(box()->Text().size()); }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(box()->documentPosition(offset));
        QRect rect = box()->cursorRect(cursor);
        rect.setWidth(std::max(rect.width(), 1));
        return QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint at = box()->viewport()->mapFromGlobal(point);
        return int(box()->textOffset(box()->cursorForPosition(at).position()));
    }
    void scrollToSubstring(int startIndex, int) override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(box()->documentPosition(startIndex));
        const QRect rect = box()->cursorRect(cursor);
        box()->verticalScrollBar()->setValue(box()->verticalScrollBar()->value() + rect.top());
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        return attributesAt(*box(), offset, startOffset, endOffset);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        QString whole = box()->Text();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, whole.size());
        const qsizetype end = std::clamp<qsizetype>(endOffset, start, whole.size());
        whole.replace(start, end - start, text);
        box()->setText(whole);
        box()->setSelStart(start + text.size());
    }

private:
    Box *box() const { return static_cast<Box *>(widget()); }
    static QString read(QString text) { return text.replace(u'\r', u'\n'); }
};

QAccessibleInterface *windowFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Reached only for a widget of no class that Qt or another factory knows
    // better, so a plain widget and the window's own classes on top of it.
    if (className == u"QWidget"_s && widget->windowType() == Qt::Window)
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == u"QComboBox"_s)
        return new ComboBoxAccessible(static_cast<QComboBox *>(widget));
    if (className == u"EditingBox"_s)
        return new TextBoxAccessible<EditingBox>(static_cast<EditingBox *>(widget));
    if (className == u"PreviewBox"_s)
        return new TextBoxAccessible<PreviewBox>(static_cast<PreviewBox *>(widget));
    return nullptr;
}

} // namespace

void installWindowAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

QEvent::Type descriptionWantedEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
