#pragma once

// The tile walk of the point adjustments that read Red, Green and Blue together: each 64 x 64
// piece of a rectangle is read from the source, mapped pixel by pixel and written to the
// destination, so a plane adjusted in place reads every pixel before it is written.

#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/tilewalk.h"
#include "datastorage/tiles/datachannel.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Nuvra::Document::AdjustmentSupport {

// fn(r, g, b, count) rewrites count pixels held in three arrays. The rectangle is clipped to the
// source; a tile counts one progress unit, and the walk stops after the tile that saw a cancel.
template <class T, class Fn>
void mapRgb(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
    const Nuvra::Detail::RectT<int>& rect, DataStorage::ProgressData* progress, Fn&& fn)
{
    using namespace DataStorage;
    const Nuvra::Detail::RectT<int> clipped(std::max(rect.left, 0), std::max(rect.top, 0),
        std::min(rect.right, source.width()), std::min(rect.bottom, source.height()));
    if (clipped.isEmpty())
        return;
    const Channel rgb[3] = { ChRed, ChGreen, ChBlue };
    const DataChannel* in[3];
    DataChannel* out[3];
    for (int k = 0; k < 3; ++k) {
        // The writable channel first: in place, a shared channel is copied before it is read.
        out[k] = destination.channelReadWrite(rgb[k]);
        in[k] = source.channelReadOnly(rgb[k]);
        if (!in[k] || !out[k])
            return;
    }
    std::vector<T> buffer(std::size_t(3) * TileSide * TileSide);
    T* planes[3] = { buffer.data(), buffer.data() + TileSide * TileSide, buffer.data() + 2 * TileSide * TileSide };
    iterateByTiles<ProgressIsolation>(
        clipped, progress, [&](const PointT<int>&, const Nuvra::Detail::RectT<int>& part) {
            const unsigned stride = unsigned(part.width()) * sizeof(T);
            for (int k = 0; k < 3; ++k)
                getData(*in[k], part, planes[k], stride);
            fn(planes[0], planes[1], planes[2], std::size_t(part.width()) * std::size_t(part.height()));
            for (int k = 0; k < 3; ++k)
                setData(*out[k], part, planes[k], stride);
        });
}

} // namespace Nuvra::Document::AdjustmentSupport
