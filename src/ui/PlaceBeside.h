#pragma once

// Where the window's tool dialogs (find, the problem list) open: beside the
// main window rather than over the boxes they point into.

#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// The frame of a dialog that wants a frame of size wanted, beside a window
// whose frame is window, on a screen whose free area is room: gap pixels to
// the window's right, else to its left, else below it, else above it, on the
// first side with room for at least minimum. There it is cut to the room, and
// its top (or, below and above, its left) lines up with the window's as far as
// the room lets it. Nothing when no side has room for minimum.
std::optional<QRect> besideWindow(const QRect &window, const QSize &wanted, const QSize &minimum,
                                  const QRect &room, int gap);

// Moves dialog, before it is shown, beside window on window's screen; a
// dialog whose size may shrink to minimum is cut to the room there. Where the
// platform places windows itself (Wayland), or no side has room, the dialog
// is left where the platform puts it. Returns whether it was moved.
bool placeBesideWindow(QWidget *dialog, const QWidget *window, const QSize &minimum);
