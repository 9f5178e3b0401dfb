#pragma once

// What a widget last drew of itself, kept with a key of everything that
// drawing read, so that drawing it again unchanged, as every repaint of the
// window around it does, is one copy of a picture rather than the style's
// gradients and curves drawn afresh. The keeping widgets: the tab control's
// frame and tabs, and the boxes' scroll bars.

#include <QByteArray>
#include <QPixmap>
#include <QScrollBar>
#include <functional>

class QPainter;
class QStyleOption;

class KeptPicture
{
public:
    // Paints on painter, at widget's origin, what draw paints of widget on a
    // transparent picture of its size; draw runs only when key differs from
    // the one the kept picture was drawn for.
    void paint(const QWidget &widget, QPainter &painter, const QByteArray &key,
               const std::function<void(QPainter &)> &draw);
    // The next paint draws afresh.
    void clear();

    // The start of a key: what any widget's drawing reads besides its own
    // state, and what option says of the widget.
    static QByteArray keyOf(const QWidget &widget, const QStyleOption &option);

private:
    QPixmap m_picture;
    QByteArray m_key;
};

// A scroll bar that keeps its picture while the pointer is away from it. Under
// the pointer or while pressed it draws itself afresh each time, as its hover
// and pressed looks are no part of what it tells of its state.
class KeptScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit KeptScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KeptPicture m_kept;
};
