#pragma once

// A gradient fill as the user sets it, relative to the rectangle it fills, and its conversion
// into the start and end points that drawing takes.

#include "datastorage/gradient/drawgradient.h"

namespace Nuvra::DataStorage {

struct GradientOverlayPolar
{
    int style = GradientLinear;
    int opacity = 100; // percent
    int mode = 2;
    bool reverse = false;
    bool dither = true;
    double offsetX = 0.0; // the centre's offset from the rectangle's, in widths
    double offsetY = 0.0; // in heights
    double angle = 0.0; // degrees: 0 points to +x, 90 up (-y)
    double scale = 1.0; // half length, in distances from the centre to the edge along the angle
};

// Start and end for the rectangle (right and bottom exclusive); (0, 0) for an empty one.
void ConvertGradientOverlay(GradientOverlayPoints& result, const GradientOverlayPolar& polar, const RectT<int>& rect);

} // namespace Nuvra::DataStorage
