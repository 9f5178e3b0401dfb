#include "ui/WindowAccessible.h"

#include "ui/RichTextBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>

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

// A rich text box as Qt presents a text edit, with one difference: the box
// is brought up to date before anything that it shows is read. Qt's own
// interface for text edits is private to Qt, so this one holds it and hands
// every question on to it.
class RichTextBoxAccessible : public QAccessibleInterface,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    RichTextBoxAccessible(RichTextBox *box, QAccessibleInterface *qt)
        : m_box(box), m_qt(qt), m_qtId(QAccessible::uniqueId(qt))
    {}
    ~RichTextBoxAccessible() override { QAccessible::deleteAccessibleInterface(m_qtId); }

    bool isValid() const override { return m_qt->isValid(); }
    QObject *object() const override { return m_qt->object(); }
    QWindow *window() const override { return m_qt->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return m_qt->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_qt->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_qt->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_qt->parent(); }
    QAccessibleInterface *child(int index) const override { return m_qt->child(index); }
    int childCount() const override { return m_qt->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return m_qt->indexOfChild(child);
    }
    QString text(QAccessible::Text type) const override
    {
        // The window keeps the description of a box, and tells it anew
        // when asked first.
        if (type == QAccessible::Description && m_box) {
            QEvent asking(descriptionWantedEvent());
            QCoreApplication::sendEvent(m_box, &asking);
        }
        prepare();
        return m_qt->text(type);
    }
    void setText(QAccessible::Text type, const QString &text) override
    {
        m_qt->setText(type, text);
    }
    QRect rect() const override { return m_qt->rect(); }
    QAccessible::Role role() const override { return m_qt->role(); }
    QAccessible::State state() const override { return m_qt->state(); }
    QColor foregroundColor() const override { return m_qt->foregroundColor(); }
    QColor backgroundColor() const override { return m_qt->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return qtText() ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
        if (type == QAccessible::EditableTextInterface)
            return qtEditable() ? static_cast<QAccessibleEditableTextInterface *>(this) : nullptr;
        return m_qt->interface_cast(type);
    }
    void virtual_hook(int id, void *data) override { m_qt->virtual_hook(id, data); }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        prepare();
        qtText()->selection(selectionIndex, startOffset, endOffset);
    }
    int selectionCount() const override
    {
        prepare();
        return qtText()->selectionCount();
    }
    void addSelection(int startOffset, int endOffset) override
    {
        prepare();
        qtText()->addSelection(startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        prepare();
        qtText()->removeSelection(selectionIndex);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        prepare();
        qtText()->setSelection(selectionIndex, startOffset, endOffset);
    }
    int cursorPosition() const override
    {
        prepare();
        return qtText()->cursorPosition();
    }
    void setCursorPosition(int position) override
    {
        prepare();
        qtText()->setCursorPosition(position);
    }
    QString text(int startOffset, int endOffset) const override
    {
        prepare();
        return qtText()->text(startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override
    {
        prepare();
        return qtText()->textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override
    {
        prepare();
        return qtText()->textAfterOffset(offset, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        prepare();
        return qtText()->textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    int characterCount() const override
    {
        prepare();
        return qtText()->characterCount();
    }
    QRect characterRect(int offset) const override
    {
        prepare();
        return qtText()->characterRect(offset);
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        prepare();
        return qtText()->offsetAtPoint(point);
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        prepare();
        qtText()->scrollToSubstring(startIndex, endIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        prepare();
        return qtText()->attributes(offset, startOffset, endOffset);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        prepare();
        qtEditable()->deleteText(startOffset, endOffset);
    }
    void insertText(int offset, const QString &text) override
    {
        prepare();
        qtEditable()->insertText(offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        prepare();
        qtEditable()->replaceText(startOffset, endOffset, text);
    }

private:
    void prepare() const
    {
        if (m_box)
            m_box->prepareForReading();
    }
    QAccessibleTextInterface *qtText() const { return m_qt->textInterface(); }
    QAccessibleEditableTextInterface *qtEditable() const { return m_qt->editableTextInterface(); }

    QPointer<RichTextBox> m_box;
    QAccessibleInterface *m_qt;
    QAccessible::Id m_qtId;
};

// Set while the factory asks Qt for its own interface of a rich text box.
bool askingQt = false;

QAccessibleInterface *windowFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Qt's interface for the box is made first, under the box, and the
    // window's own takes its place; the box's class is asked before Qt's.
    if (className == u"RichTextBox"_s && !askingQt) {
        askingQt = true;
        QAccessibleInterface *qt = QAccessible::queryAccessibleInterface(object);
        askingQt = false;
        return qt ? new RichTextBoxAccessible(static_cast<RichTextBox *>(widget), qt) : nullptr;
    }
    // Reached only for a widget of no class that Qt or another factory knows
    // better, so a plain widget and the window's own classes on top of it.
    if (className == u"QWidget"_s && widget->windowType() == Qt::Window)
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == u"QComboBox"_s)
        return new ComboBoxAccessible(static_cast<QComboBox *>(widget));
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
