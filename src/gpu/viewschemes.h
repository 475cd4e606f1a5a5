#pragma once

// The colours a fast viewport draws what is not image with: a two-colour pattern (marching ants,
// protected area, transparency chessboard) and the placement and look of the view's title.

#include <QtGui/QColor>
#include <QtGui/QFont>

namespace Nuvra::DataView {

struct SpecialScheme
{
    QColor first;
    QColor second;
    int size = 0; // stripe width of the ants, cell size of the chessboards

    bool operator==(const SpecialScheme& o) const { return first == o.first && second == o.second && size == o.size; }
};

struct TitleScheme
{
    int flags = 0; // Qt alignment bits: 0x1 left, 0x2 right, 0x20 top, 0x40 bottom; else centred
    int xMargin = 0;
    int yMargin = 0;
    QColor color; // its alpha is the title's opacity
    QFont font;

    bool operator==(const TitleScheme& o) const
    {
        return flags == o.flags && xMargin == o.xMargin && yMargin == o.yMargin && color == o.color && font == o.font;
    }
};

} // namespace Nuvra::DataView
