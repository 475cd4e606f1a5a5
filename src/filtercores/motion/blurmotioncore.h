#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/pixelplane.h"
#include "filtercores/motion/blurparams.h"

namespace Nuvra::Document::Filters {

// The motion blur: a straight, symmetric smear of a given length along a given direction. Each
// rectangle of the region is resampled (bilinear, edge pixels repeated) into a float grid turned so
// that the motion runs along the grid's rows, every row is box-averaged over 2r + 1 cells by a
// running sum (cost independent of the length), and the grid is resampled back into the
// rectangle. Pixels outside the region are never written; destination channels shared with
// another plane are un-shared first, so the other plane and the rest of this one keep their
// content. Uniform channels are copied, not blurred. With a non-uniform Alpha the colours are
// blurred premultiplied, so transparent pixels do not bleed their colour.
//
// The lines of one pass are independent, so a pass may run on several threads (`threads`, 0 =
// the global pool's budget, 1 = the calling thread only); the result is bit-identical for every
// thread count.

// Distance is length in full-resolution pixels; what the engine accepts of it. Negative lengths
// have no meaning (a box of negative width) and longer ones than the panel allows only cost memory.
inline constexpr int MotionEngineDistanceMin = 0;
inline constexpr int MotionEngineDistanceMax = BlurMotionParams::DistanceMax;
// Lines per parallel work item.
inline constexpr int MotionChunkLines = 16;

// Geometry of the rotated grid of one rectangle: gridWidth = W' + 2 and gridHeight = H' + 2 (one
// spare cell each side), the box radius, the direction and the two centres.
struct MotionGrid
{
    int gridWidth = 0;
    int gridHeight = 0;
    int radius = 0;
    float c = 1.0f, sn = 0.0f;
    float xc = 0.0f, yc = 0.0f;
    float Xc = 0.0f, Yc = 0.0f;
};
MotionGrid motionGrid(const DataStorage::RectT<int>& rect, float angleDegrees, float d);

// The whole effect. False when cancelled or when the source's channel type is not 8-bit, 16-bit or
// float. dst must have src's size (a caller's mistake otherwise).
bool BlurMotionCore(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int level, const BlurMotionParams::sParams& params,
    DataStorage::ProgressData* progress, int threads = 0);

// The pass for one rectangle of planes of one element type; d is the length already scaled to the
// level. Stops early (leaving the current channel unwritten) when cancelled.
void BlurMotionCoreFloat(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::RectT<int>& rect, const DataStorage::ChannelSet& set, DataStorage::ProgressData* progress,
    float angle, float d, int threads = 0);
void BlurMotionCoreU16(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::RectT<int>& rect, const DataStorage::ChannelSet& set, DataStorage::ProgressData* progress,
    float angle, float d, int threads = 0);
void BlurMotionCoreU8(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::RectT<int>& rect, const DataStorage::ChannelSet& set, DataStorage::ProgressData* progress,
    float angle, float d, int threads = 0);

// Box average of radius r along one row of `width` values, edge values repeated; out must not
// alias row. Single-precision running sum divided by the float 2r + 1.
void boxBlurRow(const float* row, float* out, int width, int r);

} // namespace Nuvra::Document::Filters
