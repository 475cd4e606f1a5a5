#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/tiles/datachannel.h"
#include "filtercores/strokes/linearallocator.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Nuvra {

// Fills every area of unpainted pixels (code 0) that strokes of only one colour enclose with
// that colour, in place on a private copy of the stroke codes, so that an outline drawn around
// an object marks the whole object. Areas are 4-connected: a diagonal contact still separates,
// a one-pixel gap joins. The picture's edge counts as no colour; code 2 is a wall of neither
// colour. An area bordered by both colours, or by none, stays 0.
//
// Uniform 64 x 64 tiles are taken whole (a tile flood crosses unpainted tiles without visiting
// their pixels, filled areas become uniform tiles); only tiles that hold strokes are flooded
// pixel by pixel. Code 4 marks what was reached and is still undecided; it never survives.
template <class T> class FillEncircled
{
public:
    static constexpr T Unpainted = 0;
    static constexpr T Red = 1;
    static constexpr T Blue = 3;
    static constexpr T Reached = 4;

    using Position = DataStorage::PointT<int>;
    using PositionList = std::list<Position, xf_tLinearAllocator<Position>>;

    FillEncircled(DataStorage::DataChannel* channel, DataStorage::ProgressData* progress);
    ~FillEncircled();
    FillEncircled(const FillEncircled&) = delete;
    FillEncircled& operator=(const FillEncircled&) = delete;

    // False when cancelled or when the channel is uniform.
    bool Do();

    void FillEncircledByTile(const Position& tile);
    void FillEncircledByPoint();

private:
    bool canceled() const { return m_Progress && m_Progress->isCanceled(); }
    int tileIndex(const Position& tile) const { return tile.y * m_TileRect.right + tile.x; }
    bool tileUniform(int index) const { return m_TileUniform[std::size_t(index)]; }
    T* tileData(int index);
    T& pixel(int x, int y);
    void fillTile(int index, T value);
    void noteColour(int colour, int& found, bool& single);
    void releaseTiles();

    DataStorage::ProgressData* m_Progress;
    DataStorage::DataChannel* m_Channel;
    DataStorage::RectT<int> m_Rect;
    DataStorage::RectT<int> m_TileRect;
    std::vector<bool> m_TileUniform;
    std::vector<T> m_TileValue;
    PositionList m_PixelNext;
    PositionList m_PixelCurrent;
    PositionList m_PixelVisited;
    PositionList m_TileNext;
    PositionList m_TileCurrent;
    PositionList m_TileVisited;
    // Tiles that hold strokes stay open for writing while the fill runs.
    std::vector<std::unique_ptr<DataStorage::DataChannel::TileReadWrite>> m_Open;
    std::vector<T*> m_OpenData;
};

extern template class FillEncircled<std::uint8_t>;

} // namespace Nuvra
