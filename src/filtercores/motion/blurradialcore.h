#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/pixelplane.h"
#include "filtercores/motion/blurparams.h"

namespace Nuvra::Document::Filters {

// The radial blur: every pixel becomes an average of the picture along the ray to a centre (zoom)
// or along the circle round it (spin). Per rectangle the source is resampled into a polar grid
// (rows are radii, columns angles), every grid line is box-averaged twice, with the dark and with
// the light strength, the two are mixed by each cell's luminance, and the grid is resampled back.
// The light strength's average governs dark cells and the dark strength's light cells.
//
// Guarantees beyond the plain method: a grid always has at least two columns and two rows and the
// spin window never exceeds the grid, so every access stays inside it; a grid that covers the full
// turn is periodic on the way back too (no seam left of the centre); strengths are taken in
// 0..AmountMax and the centre in the panel's range; pixels outside the region are never written,
// and destination channels shared with another plane are un-shared first.
//
// Rectangles of RadialLargeArea pixels and more keep the grid in tiles and read and write the
// planes tile by tile, so that their memory stays near the grid's own; they sample the source
// slightly differently at its rectangle's edge (radialkernellarge.h).
//
// Lines of each stage are independent, so a rectangle may run on several threads (`threads`, 0 =
// the global pool's budget, 1 = the calling thread only); the result is bit-identical for every
// thread count.

// What the engine accepts of the strengths: a negative strength would give a negative window.
inline constexpr int RadialEngineAmountMin = 0;
inline constexpr int RadialEngineAmountMax = BlurRadialParams::AmountMax;
// Above this many columns the angular step grows so that the grid keeps 5000.
inline constexpr int RadialColumnCap = 5000;
// A quarter degree in radians: the strength unit of the window widths.
inline constexpr double RadialQuarterDegree = 0.0043633232356410185;
// Lines per parallel work item.
inline constexpr int RadialChunkLines = 32;
// Neighbouring grid columns blurred together in zoom mode.
inline constexpr int RadialBlockColumns = 16;

// Rectangles of at least this many pixels keep their grid in tiles rather than plain arrays.
inline constexpr long long RadialLargeArea = 5242880;

namespace Detail {
// The area from which the tiled path is taken: RadialLargeArea unless a test lowered it, so that
// small fixtures reach that path. Not for product code.
long long radialLargeArea();
void setRadialLargeArea(long long area);
} // namespace Detail

// Whether rectangle k (already clipped, non-empty) takes the tiled path.
bool radialTakesLargePath(const DataStorage::RectT<int>& k);

// The polar grid of one rectangle, worked out before any pixel is touched.
struct RadialGrid
{
    int Rmax = 0, Rmin = 0;
    int margin = 0;
    DataStorage::RectT<int> source; // S, clipped to the source plane
    double step = 0.0;
    int u = 0;
    int f = 0, e = 0;
    bool wrap = false;
    bool fullTurn = false;
    double cM = 0.0;
    int RminP = 0, RmaxP = 0; // first and end radius of the grid
    int nR = 0, nA = 0;
    int D = 0, Lw = 0;
};

// Step-by-step set-up of the grid of rectangle k (non-empty) around (cx, cy); srcRect clips S.
RadialGrid radialGrid(const DataStorage::RectT<int>& k, double cx, double cy, bool zoom, float Ad, float Al,
    const DataStorage::RectT<int>& srcRect);

// The centre of a record (percent of the half sides from the middle, y upwards; brought into the
// panel's range) in pixels of a document of `size`.
Nuvra::Detail::DPoint radialCentreInPixels(
    const BlurRadialParams::sCenter& centre, const DataStorage::SizeT<int>& size) noexcept;

bool BlurRadialCore(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int shift, const BlurRadialParams::sParams& params,
    DataStorage::ProgressData* progress, const DataStorage::SizeT<int>& imageSize,
    const DataStorage::PointT<int>& origin, int threads = 0);

// One rectangle of planes of one element type; stops early when cancelled (the caller checks).
void BlurRadialCoreU8(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, double cx, double cy, bool zoom,
    const DataStorage::RectT<int>& k, const DataStorage::ChannelSet& set, float Ad, float Al,
    DataStorage::ProgressData* progress, int threads = 0);
void BlurRadialCoreU16(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, double cx, double cy,
    bool zoom, const DataStorage::RectT<int>& k, const DataStorage::ChannelSet& set, float Ad, float Al,
    DataStorage::ProgressData* progress, int threads = 0);
void BlurRadialCoreFloat(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, double cx, double cy,
    bool zoom, const DataStorage::RectT<int>& k, const DataStorage::ChannelSet& set, float Ad, float Al,
    DataStorage::ProgressData* progress, int threads = 0);

// Distance from (x, y) to the farthest corner of k (R and B taken as corners), plus 1.
double FarthestCornerDistance(const DataStorage::RectT<int>& k, double x, double y);
// Distance from (x, y) to the closed rectangle [L, R] x [T, B]; 0 when (x, y), rounded, lies in k.
double NearestPointDistance(const DataStorage::RectT<int>& k, double x, double y);

// Mean of the 2h + 1 values centred on each value of a periodic row of n values (n >= 2h + 1),
// by running differences; scratch holds n floats.
void CircularBoxAverage(int h, int n, float* row, float* scratch);
// Mean of a window whose half-width grows from the inner to the outer radius of the grid
// (trunc(radius x width / r1) at radius r0 + i (r1 - r0) / n), by prefix sums; scratch holds n floats.
void ProportionalBoxAverage(int width, int n, float* column, float* scratch, float r0, float r1);

} // namespace Nuvra::Document::Filters
