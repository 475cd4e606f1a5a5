#pragma once

#include "base/progressdata.h"
#include "datastorage/processing/tilewalk.h"
#include "datastorage/tiles/channelcursors.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <atomic>

namespace Nuvra::Document {

// Rewrites every element of `target` over `rect` as op(target element, other element at the same
// position). A tile lying wholly inside the rectangle whose two tiles are uniform is mapped once as
// one value. The cancel word is read at every element; returns false once it is set.
template <class T, class Op>
bool PairPointWalk(DataStorage::DataChannel& target, const DataStorage::DataChannel& other,
    const Nuvra::Detail::RectT<int>& rect, const Op& op, const std::atomic<unsigned>& cancel)
{
    using namespace Nuvra::DataStorage;
    const Nuvra::Detail::RectT<int> r = rect & target.rect() & other.rect();
    if (r.isEmpty())
        return true;
    RWDataChannelPositionHolder dst(&target);
    RODataChannelPositionHolder src(&other);
    bool stopped = false;
    iterateByTiles<ProgressIsolation>(r, nullptr, [&](PointT<int> tile, const RectT<int>& part) {
        if (stopped)
            return;
        const RectT<int> square(
            tile.x * TileSide, tile.y * TileSide, tile.x * TileSide + TileSide, tile.y * TileSide + TileSide);
        const int a = tile.y * target.tilesAcross() + tile.x, b = tile.y * other.tilesAcross() + tile.x;
        if (part == square && target.isTileMonotone(a) && other.isTileMonotone(b)) {
            T u {}, v {};
            target.getTileMonotoneValue(a, &u);
            other.getTileMonotoneValue(b, &v);
            const T w = op(u, v);
            target.tileFill(a, &w);
            return;
        }
        dst.prepare(tile);
        src.prepare(tile);
        if (!dst.hasTile() || !src.hasTile())
            return;
        T* out = dst.data_T<T>();
        const T* in = src.data_T<T>();
        for (int y = part.top - square.top; y < part.bottom - square.top; ++y)
            for (int x = part.left - square.left; x < part.right - square.left; ++x) {
                if (cancel.load(std::memory_order_relaxed)) {
                    stopped = true;
                    return;
                }
                const int p = y * TileSide + x;
                out[p] = op(out[p], in[p]);
            }
    });
    dst.unprepare();
    src.unprepare();
    return !stopped;
}

} // namespace Nuvra::Document
