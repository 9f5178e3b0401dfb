#pragma once

// What the editing and the preview boxes share in reading keys and the wheel.

#include <Qt>

class QKeyEvent;
class QWheelEvent;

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

} // namespace BoxInput
