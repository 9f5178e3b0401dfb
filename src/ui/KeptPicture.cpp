#include "ui/KeptPicture.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>

void KeptPicture::paint(const QWidget &widget, QPainter &painter, const QByteArray &key,
                        const std::function<void(QPainter &)> &draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    if (m_picture.isNull() || key != m_key) {
        m_picture = QPixmap(widget.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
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
        m_kept.clear();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    QByteArray key = KeptPicture::keyOf(*this, option);
    QDataStream stream(&key, QIODevice::Append);
    stream << int(option.orientation) << option.minimum << option.maximum << option.sliderPosition
           << option.sliderValue << option.singleStep << option.pageStep << option.upsideDown
           << int(option.tickPosition) << option.tickInterval;
    QPainter painter(this);
    m_kept.paint(*this, painter, key, [this, &option](QPainter &into) {
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &into, this);
    });
}

KeptStyle *KeptStyle::shared()
{
    static QPointer<KeptStyle> style;
    if (!style) {
        style = new KeptStyle;
        // Gone with the application, after the windows.
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

void KeptStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    const auto draw = [&](QPainter *into) {
        QProxyStyle::drawPrimitive(element, option, into, widget);
    };
    if (element == PE_PanelLineEdit) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            QByteArray key;
            QDataStream(&key, QIODevice::WriteOnly)
                << int(element) << frame->lineWidth << frame->midLineWidth << int(frame->features)
                << int(frame->frameShape);
            drawKept(painter, *option, key, draw);
            return;
        }
    }
    if (element == PE_PanelButtonCommand) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            QByteArray key;
            QDataStream(&key, QIODevice::WriteOnly) << int(element) << int(button->features);
            drawKept(painter, *option, key, draw);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void KeptStyle::drawKept(QPainter *painter, const QStyleOption &option, QByteArray key,
                         const std::function<void(QPainter *)> &draw) const
{
    // A painter that scales or blends otherwise than over draws afresh, as
    // does a look too large to be worth keeping.
    const QRect place = option.rect;
    if (!painter->transform().isAffine() || painter->transform().type() > QTransform::TxTranslate ||
        painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || place.isEmpty() ||
        qint64(place.width()) * place.height() > 1024 * 1024) {
        draw(painter);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    {
        QDataStream stream(&key, QIODevice::Append);
        stream << place.size() << ratio << int(option.state) << int(option.direction)
               << option.palette.cacheKey() << quint64(reinterpret_cast<quintptr>(baseStyle()));
    }
    auto kept = m_looks.constFind(key);
    if (kept == m_looks.cend()) {
        // A window has a few dozen looks; a style that drew many more would
        // keep them all otherwise.
        constexpr qsizetype MostLooks = 256;
        if (m_looks.size() >= MostLooks)
            m_looks.clear();
        QPixmap look(place.size() * ratio);
        look.setDevicePixelRatio(ratio);
        look.fill(Qt::transparent);
        QPainter into(&look);
        into.setFont(painter->font());
        into.setPen(painter->pen());
        into.setBrush(painter->brush());
        into.setBackground(painter->background());
        into.setRenderHints(painter->renderHints());
        into.translate(-place.topLeft());
        draw(&into);
        into.end();
        kept = m_looks.insert(key, look);
    }
    painter->drawPixmap(place.topLeft(), *kept);
}
