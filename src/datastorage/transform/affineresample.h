#pragma once

// Resampling of a raster through an affine map, with three samplers: nearest, bilinear and
// bicubic. Each fills a destination rectangle from a source by sampling, for every destination
// pixel (x, y), the source at map(x + 0.5, y + 0.5); the map goes from destination to source.
//
// Common rules of all forms:
//  - the rectangle is clipped to the destination and filled before any sample is taken, so
//    source and destination must be different channels or planes;
//  - a pixel whose sample position lies outside the source takes no sample (the interpolating
//    samplers fade the source edge into the background over one footprint); a map with a
//    non-finite coefficient samples nothing, nor does one that sends a step along an axis to a
//    point in the interpolating samplers (their edge fade divides by that length);
//  - a map that shrinks by 2 or more along an axis averages the source in boxes of the integer
//    part of the footprint first; the boxes lie on one grid, so that tiles show no seam;
//  - uniform source areas are written without sampling, whole tiles as shared uniform tiles;
//  - the destination is walked in its 64 x 64 tiles, reading only each tile's source footprint,
//    and a progress record (may be null) counts one unit per destination pixel;
//  - the result is false only when the record's cancel flag stopped the walk; the tiles written
//    until then stay written, the rest keep the initial fill.
//
// One-channel forms: source and destination of element type T; unsampled pixels hold `background`.
// Plane forms: every colour channel of the source is resampled into the same channel of the
// destination (which the caller creates from the source's pixel format), weighted by the source's
// Alpha. With a destination Alpha the rectangle starts transparent and sampled pixels receive the
// resampled Alpha; without one, the rectangle starts at the background colours (one per colour
// channel in ascending code; null means the element maximum) and samples are composited over them.

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/transform/affinetransform.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Nuvra::DataStorage {

using AffineMap = tAffineTransform<double>;

// The plane forms take planes only, so that a one-channel call with a literal background never
// reaches them.
template <class Source, class Destination>
concept PlaneForm = !std::is_same_v<Source, DataChannel> && !std::is_same_v<Destination, DataChannel>;

namespace ns_nearestTransform {
// The source pixels that the map of the continuous rectangle covers: every truncated sample
// position of a destination pixel inside `rect` lies inside the result.
RectT<int> TransformedBounds(const RectT<int>& rect, const AffineMap& map);
} // namespace ns_nearestTransform

// Takes the source pixel under the sample position (truncated toward zero); elements are copied
// unchanged.
template <class T>
bool nearestTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, T background);
template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool nearestTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background);

// Interpolates the four nearest source samples; the source edge is repeated outwards and faded
// into the background.
template <class T>
bool bilinearTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect,
    const AffineMap& map, ProgressData* progress, T background);
template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool bilinearTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background);

// Cubic convolution (a = -0.75) over the sixteen nearest samples; the source edge is repeated
// outwards and faded into the background by the share of the pixel's footprint off the source.
// Integer results are clamped to their range; float results only when clampResult is set (the
// plane form always clamps).
template <class T>
bool bicubicTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, T background, bool clampResult);
template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool bicubicTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background);

// The sampler kinds of the dispatchers below; any other value samples as nearest.
enum eSampling : int { SampleNearest = 0, SampleBilinear = 1, SampleBicubic = 2 };

// Resamples through the sampler of the kind, the instance chosen by the source's element type
// (8-bit, 16-bit or float; any other resamples nothing): a channel over background 0 (bicubic
// floats clamped), a plane with the default backgrounds. False only when cancelled.
bool resampleByType(const DataChannel& source, DataChannel& destination, const RectT<int>& rect, const AffineMap& map,
    int sampling, ProgressData* progress);
bool resampleByType(const PixelPlane& source, PixelPlane& destination, const RectT<int>& rect, const AffineMap& map,
    int sampling, ProgressData* progress);

// Box pre-filters of the interpolating samplers, used when the map shrinks by 2 or more along an
// axis: w x h samples become ceil(w / bx) x ceil(h / by) box means, boxes at the right and bottom
// edges averaging only the samples present. Plain means of integers truncate; their sums are 64-bit,
// so that no box of any size wraps. The alpha-weighted forms weight each colour sample by its
// alpha (alpha / max) and divide by the box's alpha sum (by 1 below 1e-5), rounding integers.
namespace ns_bilinearTransform {
template <class T> using BoxSum = std::conditional_t<std::is_same_v<T, float>, float, std::uint64_t>;
// The means are stored from the start of the buffer with row stride ceil(w / bx).
template <class T, class U> void doBoxed(int bx, int by, int w, int h, T* buffer, std::vector<U>& sums);
template <class T>
void doBoxed(int bx, int by, int w, int h, T* colour, std::vector<float>& weighted, const T* alpha,
    std::vector<float>& alphaSums);
} // namespace ns_bilinearTransform
namespace ns_bicubicTransform {
// Box (i, j) is stored in place at pixel (i, j) of the buffer, whose row stride stays w; the
// buffer holds `channels` interleaved values per pixel, the alpha buffer one.
template <class T, class U>
void doBoxed(int boxX, int boxY, int w, int h, T* buffer, std::vector<U>& sums, int channels);
template <class T>
void doBoxed(int boxX, int boxY, int w, int h, T* colour, std::vector<float>& sums, const T* alpha,
    std::vector<float>& weights, int channels);
} // namespace ns_bicubicTransform

#define NUVRA_RESAMPLER_EXTERN(name, T)                                                                                \
    extern template bool name<T, PixelPlane, PixelPlane>(                                                              \
        const PixelPlane&, PixelPlane&, const RectT<int>&, const AffineMap&, ProgressData*, const T*);
#define NUVRA_RESAMPLER_EXTERN_ALL(name)                                                                               \
    NUVRA_RESAMPLER_EXTERN(name, unsigned char)                                                                        \
    NUVRA_RESAMPLER_EXTERN(name, unsigned short) NUVRA_RESAMPLER_EXTERN(name, float)
NUVRA_RESAMPLER_EXTERN_ALL(nearestTransform)
NUVRA_RESAMPLER_EXTERN_ALL(bilinearTransform)
NUVRA_RESAMPLER_EXTERN_ALL(bicubicTransform)
#undef NUVRA_RESAMPLER_EXTERN_ALL
#undef NUVRA_RESAMPLER_EXTERN

extern template bool nearestTransform<unsigned char>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, unsigned char);
extern template bool nearestTransform<unsigned short>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, unsigned short);
extern template bool nearestTransform<float>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, float);
extern template bool bilinearTransform<unsigned char>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, unsigned char);
extern template bool bilinearTransform<unsigned short>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, unsigned short);
extern template bool bilinearTransform<float>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, float);
extern template bool bicubicTransform<unsigned char>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, unsigned char, bool);
extern template bool bicubicTransform<unsigned short>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, unsigned short, bool);
extern template bool bicubicTransform<float>(
    const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*, float, bool);

} // namespace Nuvra::DataStorage
