#pragma once

// Small drawing helpers shared by the program style's drawing files. Rectangles are given by their
// inclusive edges, as QRect keeps them; an outline is QPainter::drawRect of that rectangle with the
// current pen and brush, so a one-pixel pen covers one column and row beyond the right and bottom
// edges, which the callers' edges account for.

#include "style/nuvrastyle.h"
#include "style/styleicons.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>

namespace Nuvra::Style::Drawing {

// How much darker than the window colour frame borders are.
inline constexpr int BorderDarkness = 178;

inline QString shapeString(const QWidget* widget)
{
    return widget ? widget->property(nuvraShapeProperty).toString() : QString();
}

inline QRect edges(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r, b));
}

inline void outline(QPainter* painter, int l, int t, int r, int b)
{
    painter->drawRect(edges(l, t, r, b));
}

inline void line(QPainter* painter, int x1, int y1, int x2, int y2)
{
    const QLine l(x1, y1, x2, y2);
    painter->drawLines(&l, 1);
}

inline QColor borderColor(const QStyleOption* option)
{
    return option->palette.color(QPalette::Window).darker(BorderDarkness);
}

// The border colour half mixed into the widget's own background (the window colour without one).
inline QColor cornerColor(const QStyleOption* option, const QWidget* widget)
{
    const QColor background
        = widget ? option->palette.color(widget->backgroundRole()) : option->palette.color(QPalette::Window);
    return blendColors(background, borderColor(option), 50);
}

} // namespace Nuvra::Style::Drawing
