#pragma once

// The value types of the image window's assistant: a guide, and the looks of guides and rulers.

#include <QtGui/QColor>

namespace Nuvra::DataView {

// A guide in image pixels: orientation 1 (Qt::Horizontal) is a line at y = position, 2
// (Qt::Vertical) a line at x = position.
struct Guideline
{
    double position = 0.0;
    int orientation = 1;

    bool operator==(const Guideline&) const = default;
};

struct GuidelinesScheme
{
    QColor color { 0, 255, 255, 255 };
    unsigned lineStyle = 0x1FFFF; // a line stipple: pattern in the low 16 bits, repeat factor above
};

// The rulers' colours and unit. The unit lives only here: every window starts in pixels.
struct RulersScheme
{
    QColor background { Qt::white };
    QColor marks { Qt::black };
    QColor mouseMark { Qt::darkGray };
    int units = 0;
};

} // namespace Nuvra::DataView
