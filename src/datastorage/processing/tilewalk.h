#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/tiles/tiledescriptor.h"

namespace Nuvra::DataStorage {

// The walk of the point processors: the 64 x 64 tiles that a rectangle touches, in rows from
// the top, left to right. Each tile counts one progress unit before it is handled, and the walk
// stops after the tile during which the cancel flag was seen. The progress policy
// (ProgressIsolation or ProgressOnlyStep) decides whether the walk opens its own sub-range.
// fn(tile position, part of the tile inside rect) handles one tile; rect must not be negative.
template <class Policy, class Fn> void iterateByTiles(const RectT<int>& rect, ProgressData* progress, Fn&& fn)
{
    if (rect.isEmpty())
        return;
    struct Scope
    {
        ProgressData* progress;
        Scope(ProgressData* p, const RectT<int>& r)
            : progress(p)
        {
            Policy::progressInit(p, r);
        }
        ~Scope() { Policy::progressDone(progress); }
    } scope(progress, rect);

    const int tx0 = rect.left / TileSide, tx1 = (rect.right - 1) / TileSide;
    const int ty0 = rect.top / TileSide, ty1 = (rect.bottom - 1) / TileSide;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            if (progress)
                progress->addDone();
            const RectT<int> square(tx * TileSide, ty * TileSide, tx * TileSide + TileSide, ty * TileSide + TileSide);
            fn(PointT<int>(tx, ty), square & rect);
            if (progress && progress->isCanceled())
                return;
        }
    }
}

} // namespace Nuvra::DataStorage
