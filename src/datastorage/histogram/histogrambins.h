#pragma once

// The value-to-bin rule that both histogram kernels follow, and the mask test.

#include "base/progressdata.h"
#include "base/types.h"
#include "datastorage/tiles/channelcursors.h"
#include "datastorage/tiles/datachannel.h"

#include <algorithm>
#include <cstdint>

namespace Nuvra::DataStorage::HistogramBins {

// 8-bit: the value (256 bins). 16-bit: floor(v x 2047 / 65535). Floats: v x 2047 truncated in
// their own precision; values below 0 fall into bin 0, above 1 into bin 2047, and NaN into none
// (-1), so that HDR data never leaves the bins.
inline int binOf(std::uint8_t v) noexcept
{
    return v;
}
inline int binOf(std::uint16_t v) noexcept
{
    return int(std::uint32_t(v) * 2047u / 65535u);
}
template <class F> inline int floatBin(F v) noexcept
{
    if (!(v == v))
        return -1;
    const F f = v * F(2047);
    if (!(f > F(0)))
        return 0;
    return f >= F(2047) ? 2047 : int(f);
}
inline int binOf(float v) noexcept
{
    return floatBin(v);
}
inline int binOf(double v) noexcept
{
    return floatBin(v);
}

template <class T> constexpr int binCount() noexcept
{
    return sizeof(T) == 1 ? 256 : 2048;
}

// A mask element admits its pixel when it is not zero; a float NaN admits it, -0.0 does not.
template <class U> inline bool admits(U m) noexcept
{
    return m != U(0);
}

// How a tile position's pixels are admitted by the mask: all of them, none, or each by its own
// mask element (the mask tile is then open in `tile`). A mask that lacks the position admits none.
enum class MaskCover { All, None, Each };

template <class U> MaskCover maskCover(const DataChannel* mask, int column, int row, DataChannel::TileReadOnly& tile)
{
    if (!mask)
        return MaskCover::All;
    const int index = tileNumberAt(mask, column, row);
    if (index < 0)
        return MaskCover::None;
    if (mask->isTileMonotone(index)) {
        U value {};
        mask->getTileMonotoneValue(index, &value);
        return admits(value) ? MaskCover::All : MaskCover::None;
    }
    if (tile.channel() != mask)
        tile.setChannel(mask);
    tile.switchTo(index);
    return tile.hasTile() ? MaskCover::Each : MaskCover::None;
}

// Visits the tile positions of the channel row by row, each row from the left, as
// visit(column, row, w, h) with the w x h part of the tile inside the channel. The progress record
// gets one unit per position; a cancel ends the walk before the position that finds it.
template <class Visit> void forEachTile(const DataChannel& channel, ProgressData* progress, Visit&& visit)
{
    const int width = channel.width(), height = channel.height();
    if (width <= 0 || height <= 0)
        return;
    const int columns = (width + TileSide - 1) / TileSide, rows = (height + TileSide - 1) / TileSide;
    if (progress)
        progress->setEstimate(columns * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (progress) {
                progress->addDone();
                if (progress->isCanceled())
                    return;
            }
            visit(c, r, std::min(TileSide, width - c * TileSide), std::min(TileSide, height - r * TileSide));
        }
    }
}

} // namespace Nuvra::DataStorage::HistogramBins
