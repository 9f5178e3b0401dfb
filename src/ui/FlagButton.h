#pragma once

// A marker button that shows whether its flag is on: pressed while on. A click
// runs its command and leaves the pressed state alone; the window sets it from
// the flags the command changed, so that the button never says otherwise.

#include <QPushButton>

class FlagButton : public QPushButton
{
    Q_OBJECT

public:
    explicit FlagButton(const QString &text, QWidget *parent = nullptr) : QPushButton(text, parent)
    {
        setCheckable(true);
    }

protected:
    void nextCheckState() override {}
};
