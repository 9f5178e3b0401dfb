#pragma once

// Makes the window's controls from its layout table (ui/WindowLayout.h): each
// with its kind, object name, place, caption, tool tip, accessible name and
// initial state, each label naming its buddy, and the controls that lie on
// top lifted above the others.

#include "ui/WindowLayout.h"

#include <QLabel>
#include <QRect>
#include <QWidget>

// The control that the window's table made under that name inside parent.
template <typename T> T *madeControl(const QWidget *parent, const QString &name)
{
    T *control = parent->findChild<T *>(name);
    Q_ASSERT(control);
    return control;
}

// Makes one control of the window's table, for the page of language, inside
// parent at geometry.
QWidget *makeControl(const ControlLayout &control, Language language, QWidget *parent,
                     const QRect &geometry);

// Makes, in the table's order, each control for which parentOf gives a
// container, for the page of language and at the place that placeOf turns
// into pixels inside it. Then each label names its buddy, and the controls
// that lie on top are lifted above the others.
template <typename ParentOf, typename PlaceOf>
void makeControls(Language language, const ParentOf &parentOf, const PlaceOf &placeOf)
{
    for (const ControlLayout &control : WindowControls) {
        if (QWidget *parent = parentOf(control.container))
            makeControl(control, language, parent, placeOf(parent, control.place));
    }
    for (const ControlLayout &control : WindowControls) {
        const QWidget *parent = parentOf(control.container);
        if (!parent)
            continue;
        if (!control.buddy.isEmpty()) {
            madeControl<QLabel>(parent, objectNameOf(control, language))
                ->setBuddy(madeControl<QWidget>(parent, buddyNameOf(control, language)));
        }
        if (control.stacking == Stacking::OnTop)
            madeControl<QWidget>(parent, objectNameOf(control, language))->raise();
    }
}
