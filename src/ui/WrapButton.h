#pragma once

// A push button whose caption breaks into several lines between words when
// it is wider than the button. text() stays the caption as given.

#include <QPushButton>

class WrapButton : public QPushButton
{
    Q_OBJECT

public:
    explicit WrapButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
