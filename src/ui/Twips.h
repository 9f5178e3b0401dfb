#pragma once

// The window's geometry is laid down in twips (1/1440 inch); these turn it
// into pixels at the logical resolution of the screen a widget is on.

#include <QRect>
#include <QWidget>

inline constexpr int TwipsPerInch = 1440;

constexpr int twipsToPixels(int twips, int dotsPerInch)
{
    return (twips * dotsPerInch + TwipsPerInch / 2) / TwipsPerInch;
}

// A rectangle given as left, top, width and height in twips. Each edge is
// converted on its own, so that controls that meet in twips meet in pixels.
inline QRect twipsRect(const QWidget *widget, int left, int top, int width, int height)
{
    const int dpiX = widget->logicalDpiX();
    const int dpiY = widget->logicalDpiY();
    const int x = twipsToPixels(left, dpiX);
    const int y = twipsToPixels(top, dpiY);
    return {x, y, twipsToPixels(left + width, dpiX) - x, twipsToPixels(top + height, dpiY) - y};
}
