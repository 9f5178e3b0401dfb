/*
 * Works out, in frame coordinates, a free rectangle next to a window, then moves a dialog there.
 * The geometry is kept apart from the widgets: placeBesideWindow measures window, dialog and
 * screen, adds the frame to the sizes, and takes it off again before resizing. A dialog that fits
 * on no side is left unmoved.
 */
#include "ui/PlaceBeside.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int Gap = 8;

enum class Side
{
    Right,
    Left,
    Below,
    Above
};

// The free area on one side of the window.
QRect roomOn(Side side, const QRect &window, const QRect &room, int gap)
{
    // QRect's right() and bottom() are the last pixels inside, hence the 1: a window from x 100,
    // 800 wide, has right() 899, so with a gap of 8 the room starts at 908.
    switch (side) {
    case Side::Right:
        return QRect(QPoint(window.right() + 1 + gap, room.top()), room.bottomRight());
    case Side::Left:
        return QRect(room.topLeft(), QPoint(window.left() - 1 - gap, room.bottom()));
    case Side::Below:
        return QRect(QPoint(room.left(), window.bottom() + 1 + gap), room.bottomRight());
    case Side::Above:
        break;
    }
    return QRect(room.topLeft(), QPoint(room.right(), window.top() - 1 - gap));
}

// start, moved no further than needed to keep length inside [first, last].
int within(int start, int length, int first, int last)
{
    // With length 300 in [0, 1079], a start of 900 becomes 780. Were length too long, first would
    // win.
    return std::max(first, std::min(start, last + 1 - length));
}

} // namespace

std::optional<QRect> besideWindow(const QRect &window, const QSize &wanted, const QSize &minimum,
                                  const QRect &room, int gap)
{
    // The order of this list is the order of preference.
    for (const Side side : {Side::Right, Side::Left, Side::Below, Side::Above}) {
        const QRect free = roomOn(side, window, room, gap);
        // A window that reaches the room's edge leaves a negative width here, which fails too.
        if (free.width() < minimum.width() || free.height() < minimum.height())
            continue;
        const QSize size = wanted.boundedTo(free.size()).expandedTo(minimum);
        QPoint at;
        switch (side) {
        case Side::Right:
        case Side::Left:
            at.setX(side == Side::Right ? free.left() : free.right() + 1 - size.width());
            at.setY(within(window.top(), size.height(), free.top(), free.bottom()));
            break;
        case Side::Below:
        case Side::Above:
            at.setX(within(window.left(), size.width(), free.left(), free.right()));
            at.setY(side == Side::Below ? free.top() : free.bottom() + 1 - size.height());
            break;
        }
        return QRect(at, size);
    }
    return std::nullopt;
}

bool placeBesideWindow(QWidget *dialog, const QWidget *window, const QSize &minimum)
{
    // A Wayland compositor places every window itself and ignores a move.
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
        return false;
    const QScreen *screen = window->screen();
    if (!screen)
        return false;
    if (dialog->layout())
        dialog->layout()->activate();
    // The dialog has no frame yet: it is taken to get one like the window's.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize inner = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint();
    // besideWindow grows a size to its minimum, so a minimum above the dialog's own size would
    // enlarge it.
    const QSize smallest = minimum.boundedTo(inner);
    const std::optional<QRect> placed = besideWindow(
        window->frameGeometry(), inner + frame, smallest + frame, screen->availableGeometry(), Gap);
    if (!placed)
        return false;
    // move() places the frame, while resize() takes the size without it.
    dialog->move(placed->topLeft());
    if (placed->size() != inner + frame)
        dialog->resize(placed->size() - frame);
    return true;
}
