/*
 * Turns stroke codes into 0/1 marks in place while writing the matching start values into the
 * value channel. process walks the tiles row by row and asks checkTile first; a uniform tile of a
 * known code is settled there, the others go through the pixel loop. One index addresses both
 * channels, so they must share a tile layout. A tile can be converted only once, because its mark
 * 1 would read as red on a second pass.
 */
#include "filtercores/strokes/strokeseeds.h"

#include "datastorage/tiles/tiledescriptor.h"

#include <cstdint>

namespace Nuvra {

using DataStorage::DataChannel;
using DataStorage::TileSide;

namespace {
constexpr std::uint8_t CodeRed = 1;
constexpr std::uint8_t CodeBlue = 3;
} // namespace

template <class T> bool CalcStrokeAndParvex<T>::checkTile(const DataStorage::PointT<int>& tile)
{
    const int index = tile.y * marks->tilesAcross() + tile.x;
    if (!marks->isTileMonotone(index))
        return true;
    std::uint8_t code = 0;
    marks->getTileMonotoneValue(index, &code);
    T value {};
    if (code == CodeBlue)
        value = blueValue;
    else if (code == CodeRed)
        value = redValue;
    else if (code == 0)
        value = noneValue;
    else
        return true;
    const std::uint8_t mark = code != 0 ? 1 : 0;
    marks->tileFill(index, &mark);
    values->tileFill(index, &value);
    return false;
}

template <class T>
bool CalcStrokeAndParvex<T>::process(const DataStorage::RectT<int>& rect, DataStorage::ProgressData* progress)
{
    if (rect.isEmpty())
        return true;
    // Rounds outwards to whole tiles: with 64-pixel tiles, x from 10 to 130 gives tiles 0 to 2,
    // with 3 as the excluded end.
    const DataStorage::RectT<int> tiles(rect.left / TileSide, rect.top / TileSide,
        (rect.right + TileSide - 1) / TileSide, (rect.bottom + TileSide - 1) / TileSide);
    DataStorage::ProgressIsolation::progressInit(progress, rect);
    for (int ty = tiles.top; ty < tiles.bottom; ++ty) {
        for (int tx = tiles.left; tx < tiles.right; ++tx) {
            if (progress && progress->isCanceled()) {
                DataStorage::ProgressIsolation::progressDone(progress);
                // After a cancel the finished tiles hold marks and the rest still hold codes.
                return false;
            }
            if (checkTile({ tx, ty })) {
                const int index = ty * marks->tilesAcross() + tx;
                DataChannel::TileReadWrite markTile(marks, index, DataChannel::TileReadWrite::QuickProbe);
                DataChannel::TileReadWrite valueTile(values, index, DataChannel::TileReadWrite::QuickProbe);
                auto* codes = static_cast<std::uint8_t*>(markTile.data());
                auto* out = static_cast<T*>(valueTile.data());
                for (int p = 0; p < DataStorage::TileElements; ++p) {
                    const std::uint8_t code = codes[p];
                    if (code == CodeBlue)
                        out[p] = blueValue;
                    else if (code == CodeRed)
                        out[p] = redValue;
                    else if (code == 0)
                        out[p] = noneValue;
                    // Another code, such as 2, leaves its value pixel alone but still becomes mark
                    // 1.
                    codes[p] = code != 0 ? 1 : 0;
                }
            }
            if (progress)
                progress->addDone();
        }
    }
    DataStorage::ProgressIsolation::progressDone(progress);
    return true;
}

template struct CalcStrokeAndParvex<float>;

} // namespace Nuvra
