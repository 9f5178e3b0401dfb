#pragma once

// How assistive technology reads the window where Qt's own interfaces read it
// wrong on this platform. A plain widget that stands as a window of its own is
// a window, not a client area. A combo box given an accessible name is known
// by that name whatever text it holds, as every other control is; Qt would
// name it after its text, so that the font box would be called "Papyrus14"
// once that font is picked. One without a name keeps Qt's ways. A rich text
// box is read as its Text, in offsets of that text (a preview box brings what
// it shows up to date as it is read, PreviewBox::setCatchUp); before its
// description is read the box gets an event of descriptionWantedEvent's type,
// so that whoever keeps the description can bring it up to date.

#include <QEvent>

// Lets Qt build these interfaces; the first call registers them, later ones
// do nothing. Call it before Qt is first asked for the window's interfaces.
void installWindowAccessible();

// The type of the event that a rich text box gets before its accessible
// description is read.
QEvent::Type descriptionWantedEvent();
