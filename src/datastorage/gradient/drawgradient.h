#pragma once

// Drawing a gradient into a region of a plane, in one of five styles.

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/gradient/gradientdata.h"
#include "datastorage/plane/pixelplane.h"

namespace Nuvra::DataStorage {

enum GradientStyle : int {
    GradientLinear = 0,
    GradientRadial = 1,
    GradientAngle = 2,
    GradientReflected = 3,
    GradientDiamond = 4,
};

// The geometry of one drawing: start and end in full-resolution pixel coordinates.
struct GradientOverlayPoints
{
    int style = GradientLinear;
    int opacity = 100; // percent; carried along, not read by drawing
    int mode = 2; // carried along, not read by drawing
    bool reverse = false;
    bool dither = false;
    PointT<double> start;
    PointT<double> end;
};

// Fills the region of every channel of the plane (8-bit, 16-bit, float or double elements) with
// the gradient. A mask limits drawing to its non-zero elements; level scales start and end by
// 2^-level. Pixels outside the region or under a zero mask keep their values. The progress
// record counts one unit per tile and may cancel after any tile. Start equal to end fills with
// the first stop (the last with reverse); dither is the same on every call.
void DrawGradient(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& geometry,
    const tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress);

} // namespace Nuvra::DataStorage
