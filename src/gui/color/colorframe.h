#pragma once

// The frame of the colour well, shared with the colour palette: a flat or sunken frame, square or
// rounded, with an optional separating line inside, around a fill.

#include <QtGui/QBrush>
#include <QtGui/QColor>

class QPainter;
class QPalette;

namespace Nuvra::GUI {

struct sBorderDef
{
    QColor color; // frame colour
    int width = 0; // 0 draws no frame, only the fill
    int radius = 0; // 0 square corners; negative with a frame: nothing is drawn
    bool bevel = false; // sunken look instead of the flat frame
    bool innerFrame = false; // a one-pixel separating line inside the frame
};

// Draws the frame over a widget of width w and height h, the fill inside it. A fill of
// Qt::NoBrush leaves the inside to the widget's background.
void paintColorFrame(
    QPainter& painter, int w, int h, const sBorderDef& frame, const QBrush& fill, const QPalette& palette);

} // namespace Nuvra::GUI
