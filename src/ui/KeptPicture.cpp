/*
 * Draws a widget into a pixmap once and copies that pixmap on later paints while a byte key stays
 * the same. keyOf writes the part of the key common to widgets, and the caller appends its own
 * state, as KeptScrollBar does with its range and slider. Whatever the drawing reads must be in
 * the key, or an outdated picture stays on screen.
 */
#include "ui/KeptPicture.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

void KeptPicture::paint(const QWidget &widget, QPainter &painter, const QByteArray &key,
                        const std::function<void(QPainter &)> &draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    if (m_picture.isNull() || key != m_key) {
        // Sized in device pixels: 100 by 20 at ratio 1.5 gives 150 by 30. With the ratio set, draw
        // still works in widget coordinates.
        m_picture = QPixmap(widget.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined until filled.
        m_picture.fill(Qt::transparent);
        QPainter into(&m_picture);
        // As a painter on the widget itself starts.
        into.setFont(widget.font());
        into.setPen(QPen(widget.palette().brush(widget.foregroundRole()), 1));
        into.setBackground(widget.palette().brush(widget.backgroundRole()));
        draw(into);
        m_key = key;
    }
    painter.drawPixmap(0, 0, m_picture);
}

void KeptPicture::clear()
{
    m_picture = QPixmap();
    m_key.clear();
}

QByteArray KeptPicture::keyOf(const QWidget &widget, const QStyleOption &option)
{
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    stream << widget.size() << widget.devicePixelRatioF()
           << quint64(reinterpret_cast<quintptr>(widget.style())) << widget.font().key()
           << widget.palette().cacheKey() << int(widget.foregroundRole())
           << int(widget.backgroundRole()) << option.rect << int(option.state)
           << int(option.direction) << option.palette.cacheKey() << option.fontMetrics.height();
    return key;
}

KeptScrollBar::KeptScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{}

void KeptScrollBar::paintEvent(QPaintEvent *event)
{
    // Hovered, or with a part held down, the bar's look depends on what it
    // keeps to itself.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        // The next paint without pointer or button starts afresh, even if the key is unchanged.
        m_kept.clear();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Both are fixed here, so the key can leave them out.
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    QByteArray key = KeptPicture::keyOf(*this, option);
    // Append writes behind the part from keyOf rather than over it.
    QDataStream stream(&key, QIODevice::Append);
    stream << int(option.orientation) << option.minimum << option.maximum << option.sliderPosition
           << option.sliderValue << option.singleStep << option.pageStep << option.upsideDown
           << int(option.tickPosition) << option.tickInterval;
    QPainter painter(this);
    m_kept.paint(*this, painter, key, [this, &option](QPainter &into) {
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &into, this);
    });
}
