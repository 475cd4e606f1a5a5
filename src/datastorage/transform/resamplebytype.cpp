/*
 * Turns a run-time element type and sampling code into one call of a typed sampler template. Both
 * overloads give byType a generic lambda; it is called with a zero of the matching element type,
 * takes T from that argument and picks the sampler.
 */
#include "datastorage/transform/affineresample.h"

namespace Nuvra::DataStorage {

namespace {

template <class F> bool byType(int type, F&& run)
{
    switch (type) {
    case TypeU8:
        return run((unsigned char)0);
    case TypeU16:
        return run((unsigned short)0);
    case TypeFloat:
        return run(0.0f);
    default:
        // Another element type runs no sampler: the destination stays as it was, yet the result is
        // true.
        return true;
    }
}

} // namespace

bool resampleByType(const DataChannel& source, DataChannel& destination, const RectT<int>& rect, const AffineMap& map,
    int sampling, ProgressData* progress)
{
    return byType(source.channelType(), [&](auto zero) {
        using T = decltype(zero);
        // The zero is also the background, so pixels that map outside the source become 0.
        if (sampling == SampleBilinear)
            return bilinearTransform<T>(source, destination, rect, map, progress, zero);
        if (sampling == SampleBicubic)
            return bicubicTransform<T>(source, destination, rect, map, progress, zero, true);
        return nearestTransform<T>(source, destination, rect, map, progress, zero);
    });
}

bool resampleByType(const PixelPlane& source, PixelPlane& destination, const RectT<int>& rect, const AffineMap& map,
    int sampling, ProgressData* progress)
{
    return byType(source.commonType(), [&](auto zero) {
        using T = decltype(zero);
        // With null, the frame fills the colours with the type's maximum, such as 255 for TypeU8,
        // unless the destination has Alpha of that type.
        const T* background = nullptr;
        if (sampling == SampleBilinear)
            return bilinearTransform<T, PixelPlane, PixelPlane>(source, destination, rect, map, progress, background);
        if (sampling == SampleBicubic)
            return bicubicTransform<T, PixelPlane, PixelPlane>(source, destination, rect, map, progress, background);
        return nearestTransform<T, PixelPlane, PixelPlane>(source, destination, rect, map, progress, background);
    });
}

} // namespace Nuvra::DataStorage
