#pragma once

// The grid's lines in one view: main lines every grid spacing from the rulers' origin, and the
// subdivision lines between them, thinned out so that no two lines are closer than a few pixels.
// A pure function of the view's geometry, so that the rules can be checked without a view.

#include "dataview/assistant/snapsearch.h"

#include <vector>

namespace Nuvra::DataView {

// Lines closer than this many screen pixels are thinned out.
inline constexpr double GridMinimumPitch = 5.0;

struct GridView
{
    DRect image; // the image rectangle in viewport pixels
    DRect visible; // the visible part of the image in viewport pixels
    double zoom = 1.0;
    IPoint origin; // image pixels
    DPoint dpi { 72.0, 72.0 };
};

struct GridSegments
{
    std::vector<DPoint> main; // pairs of points, viewport pixels
    std::vector<DPoint> subdivisions;
};

// The subdivisions actually drawn for a pitch of `pitch` screen pixels: all of them, fewer when
// they would be too dense, none when the pitch itself is below the minimum.
int GridSubdivisionsFor(double pitch, int subdivisions);

GridSegments ComputeGridLines(const GridSettings& grid, const GridView& view);

} // namespace Nuvra::DataView
