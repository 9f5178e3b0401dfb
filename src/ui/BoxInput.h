#pragma once

// What the editing and the preview boxes share in reading keys and the wheel.

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QString>
#include <QTextCursor>
#include <QWheelEvent>
#include <Qt>
#include <memory>

namespace BoxInput {

// A key that Qt reports with text but that is a shortcut rather than a typed
// character. Windows reports AltGr as Control with Alt; that still types.
bool isShortcut(const QKeyEvent &event);

// The key that types code, for a character that a KeyPress handler replaced.
Qt::Key keyTyping(int code);

// Wheel turns with Ctrl held, added up into whole notches.
class ZoomWheel
{
public:
    // The whole notches that the turn completes (up is positive).
    int turn(const QWheelEvent &event);
    void reset() { m_angle = 0; }

private:
    // In eighths of a degree, not yet a notch.
    int m_angle = 0;
};

// A key as a box's KeyPress handlers leave it.
enum class Key
{
    // It types no character, or is a shortcut: the handlers never see it.
    NotTyped,
    // A handler set its code to 0: it is discarded, the event accepted.
    Dropped,
    // It types as it is.
    Unchanged,
    // The box types the code the handlers gave back in its place; Shift+Enter
    // counts as Enter so, a box knowing only the CR that starts a paragraph.
    Replaced
};

// Raises the box's KeyPress for a key that types one character; code is
// then the character code that the handlers gave back.
template <typename Box> Key passKeyPress(Box &box, QKeyEvent &event, int &code)
{
    const QString typed = event.text();
    if (typed.size() != 1 || isShortcut(event))
        return Key::NotTyped;
    const int original = typed.front().unicode();
    code = original;
    emit box.KeyPress(box.index(), code);
    if (code == 0) {
        event.accept();
        return Key::Dropped;
    }
    const bool shiftEnter = code == '\r' && (event.modifiers() & Qt::ShiftModifier);
    return code == original && !shiftEnter ? Key::Unchanged : Key::Replaced;
}

// Types the character code that a KeyPress handler gave back for event in
// its place, through type (the box's own typing of a key event); Shift+Enter
// types as Enter, a box knowing only the CR that starts a paragraph.
template <typename Type> void typeReplaced(QKeyEvent &event, int code, Type &&type)
{
    QKeyEvent replaced(QEvent::KeyPress, keyTyping(code), Qt::NoModifier,
                       QString(QChar(char16_t(code))));
    type(&replaced);
    event.setAccepted(replaced.isAccepted());
}

// The wheel of a box: turned with Ctrl held, it zooms, whole notches going
// to the box's zoomWheel signal; otherwise it scrolls, through scroll (the
// box's own handling of a wheel event).
template <typename Box, typename Scroll>
void turnWheel(Box &box, ZoomWheel &zoom, QWheelEvent &event, Scroll &&scroll)
{
    if (!(event.modifiers() & Qt::ControlModifier)) {
        zoom.reset();
        scroll(&event);
        return;
    }
    if (const int steps = zoom.turn(event); steps != 0)
        emit box.zoomWheel(steps);
    event.accept();
}

// The context menu of a box: its standard one, made ready by prepare(menu)
// and then by the box's contextMenuOpening signal, with the document position
// that the menu is about: under the mouse, or opened from the keyboard, the
// caret's.
template <typename Box, typename Prepare>
void openContextMenu(Box &box, const QContextMenuEvent &event, Prepare &&prepare)
{
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu(event.pos()));
    if (!menu)
        return;
    prepare(menu.get());
    const int position = event.reason() == QContextMenuEvent::Mouse
                             ? box.cursorForPosition(event.pos()).position()
                             : box.textCursor().position();
    emit box.contextMenuOpening(box.index(), menu.get(), position);
    menu->exec(event.globalPos());
}

} // namespace BoxInput
