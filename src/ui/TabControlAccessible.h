#pragma once

// The tab control as assistive technology reads it: a page tab list whose
// children are its tabs, in index order, and after them the stack of pages.
// Each tab is a page tab named by its caption, selectable, selected while its
// page is in front, and brought to the front by its press action. A tab with
// the warning mark is described as having problems.

class TabControl;

// Lets Qt build the tab control's accessible interface; the first call
// registers it, later ones do nothing. Call it before Qt is first asked for
// a tab control's interface.
void installTabControlAccessible();

// Tells assistive technology that the page in front went from previous to
// current; previous is -1 when no page was in front.
void notifyCurrentTabChanged(TabControl *control, int previous, int current);

// Tells assistive technology that tab index's description changed.
void notifyTabDescriptionChanged(TabControl *control, int index);
