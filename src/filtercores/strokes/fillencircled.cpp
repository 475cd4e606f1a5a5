/*
 * Floods each connected area of zero codes in a tiled channel and recolours it when the strokes
 * around it share one colour. Do first records which tiles are uniform, then scans tile by tile
 * for a zero to start from. Two floods work as a pair: the pixel flood hands an unpainted uniform
 * tile to the tile flood, which queues that region's border pixels for the pixel flood. The pixel
 * flood closes the area, picks its colour and clears the visited lists. Reached codes stay in
 * place until the scan is over, when Do turns them back to zero.
 */
#include "filtercores/strokes/fillencircled.h"

#include "datastorage/tiles/tiledescriptor.h"

namespace Nuvra {

using DataStorage::DataChannel;
using DataStorage::TileSide;

namespace {

// Neighbour order of both floods: above, left, right, below.
constexpr int StepX[4] = { 0, -1, 1, 0 };
// The index also names a tile side in FillEncircledByTile: open[0] is the top, open[1] the left,
// open[2] the right and open[3] the bottom. Reordering the steps means changing those tests too.
constexpr int StepY[4] = { -1, 0, 0, 1 };

} // namespace

template <class T>
FillEncircled<T>::FillEncircled(DataChannel* channel, DataStorage::ProgressData* progress)
    : m_Progress(progress)
    , m_Channel(channel)
    , m_Rect(channel->rect())
    , m_TileRect(0, 0, channel->tilesAcross(), channel->tilesDown())
    , m_TileUniform(std::size_t(channel->tileCount()), false)
    , m_TileValue(std::size_t(channel->tileCount()), T(0))
    , m_Open(std::size_t(channel->tileCount()))
    , m_OpenData(std::size_t(channel->tileCount()), nullptr)
{
}

template <class T> FillEncircled<T>::~FillEncircled()
{
    releaseTiles();
}

template <class T> void FillEncircled<T>::releaseTiles()
{
    // Accessors and pointers are dropped together, because tileData tests only the pointer and
    // would otherwise hand out one whose accessor is gone.
    for (auto& tile : m_Open)
        tile.reset();
    std::fill(m_OpenData.begin(), m_OpenData.end(), nullptr);
}

// Opens a tile on first use and caches its data pointer. It is reached through pixel, which is
// called for mixed tiles only; uniform tiles change through fillTile and m_TileValue.
template <class T> T* FillEncircled<T>::tileData(int index)
{
    T*& data = m_OpenData[std::size_t(index)];
    if (!data) {
        m_Open[std::size_t(index)]
            = std::make_unique<DataChannel::TileReadWrite>(m_Channel, index, DataChannel::TileReadWrite::QuickProbe);
        data = static_cast<T*>(m_Open[std::size_t(index)]->data());
    }
    return data;
}

template <class T> T& FillEncircled<T>::pixel(int x, int y)
{
    // With 64-pixel tiles and 3 tiles across, pixel (70, 130) is in tile 2 * 3 + 1 = 7, at element
    // 2 * 64 + 6 = 134.
    const int index = (y / TileSide) * m_TileRect.right + x / TileSide;
    return tileData(index)[(y % TileSide) * TileSide + x % TileSide];
}

template <class T> void FillEncircled<T>::fillTile(int index, T value)
{
    m_Channel->tileFill(index, &value);
}

template <class T> void FillEncircled<T>::noteColour(int colour, int& found, bool& single)
{
    // Once two colours have met, the answer for this area can't change back.
    if (!single)
        return;
    if (found == 0)
        found = colour;
    else if (found != colour)
        single = false;
}

template <class T> bool FillEncircled<T>::Do()
{
    if (canceled())
        return false;
    const int tiles = m_Channel->tileCount();
    if (m_Progress)
        m_Progress->setEstimate(tiles);
    T value {};
    if (m_Channel->isMonotone(&value))
        return false;
    for (int i = 0; i < tiles; ++i) {
        const bool uniform = m_Channel->isTileMonotone(i);
        m_TileUniform[std::size_t(i)] = uniform;
        T v {};
        if (uniform)
            m_Channel->getTileMonotoneValue(i, &v);
        // A mixed tile also gets 0, which equals Unpainted, so m_TileValue means something only
        // together with tileUniform.
        m_TileValue[std::size_t(i)] = uniform ? v : T(0);
    }

    for (int ty = 0; ty < m_TileRect.bottom; ++ty) {
        for (int tx = 0; tx < m_TileRect.right; ++tx) {
            const int index = ty * m_TileRect.right + tx;
            if (tileUniform(index)) {
                if (m_TileValue[std::size_t(index)] == Unpainted) {
                    FillEncircledByTile({ tx, ty });
                    if (canceled())
                        return false;
                    // Needed even if no border pixel was queued: this call decides the area and
                    // empties the visited lists.
                    FillEncircledByPoint();
                    if (canceled())
                        return false;
                }
            } else {
                // Tiles at the right and bottom may reach past the picture. With m_Rect.right at
                // 100, the second tile column ends at 100, not 128.
                const int right = std::min(tx * TileSide + TileSide, m_Rect.right);
                const int bottom = std::min(ty * TileSide + TileSide, m_Rect.bottom);
                for (int y = ty * TileSide; y < bottom; ++y) {
                    for (int x = tx * TileSide; x < right; ++x) {
                        T& p = pixel(x, y);
                        // This also skips pixels left as Reached by an earlier undecided area, so
                        // no area is flooded twice.
                        if (p != Unpainted)
                            continue;
                        // Marked before it is queued, so that no neighbour can queue it again.
                        p = Reached;
                        m_PixelNext.push_back({ x, y });
                        FillEncircledByPoint();
                        if (canceled())
                            return false;
                    }
                }
            }
            if (m_Progress)
                m_Progress->addDone();
        }
    }

    // Areas left undecided go back to unpainted.
    for (int index = 0; index < tiles; ++index) {
        if (tileUniform(index)) {
            if (m_TileValue[std::size_t(index)] == Reached)
                fillTile(index, Unpainted);
        } else if (T* data = m_OpenData[std::size_t(index)]) {
            for (int p = 0; p < DataStorage::TileElements; ++p) {
                if (data[p] == Reached)
                    data[p] = Unpainted;
            }
        }
        if (canceled())
            return false;
    }
    releaseTiles();
    return true;
}

// Expects an unpainted uniform tile. The flood spreads ring by ring, then queues the pixels on its
// open sides. It may run in the middle of a pixel flood, because it adds to m_PixelNext while the
// caller walks m_PixelCurrent.
template <class T> void FillEncircled<T>::FillEncircledByTile(const Position& start)
{
    const int startIndex = tileIndex(start);
    fillTile(startIndex, Reached);
    m_TileValue[std::size_t(startIndex)] = Reached;
    m_TileNext.push_back(start);
    // Only the tiles of this call are seeded: earlier ones of the area were seeded already.
    auto firstNew = m_TileVisited.end();
    bool first = true;

    while (!m_TileNext.empty()) {
        m_TileCurrent.swap(m_TileNext);
        for (const Position& tile : m_TileCurrent) {
            for (int n = 0; n < 4; ++n) {
                const Position next { tile.x + StepX[n], tile.y + StepY[n] };
                if (next.x < 0 || next.y < 0 || next.x >= m_TileRect.right || next.y >= m_TileRect.bottom)
                    continue;
                const int index = tileIndex(next);
                if (tileUniform(index) && m_TileValue[std::size_t(index)] == Unpainted) {
                    fillTile(index, Reached);
                    m_TileValue[std::size_t(index)] = Reached;
                    m_TileNext.push_back(next);
                }
            }
        }
        // Taken before the splice: list iterators survive it and then point into m_TileVisited.
        // The splice also leaves m_TileCurrent empty for the next swap.
        auto spliced = m_TileCurrent.begin();
        m_TileVisited.splice(m_TileVisited.end(), m_TileCurrent);
        if (first) {
            firstNew = spliced;
            first = false;
        }
        if (canceled())
            return;
    }

    for (auto it = firstNew; it != m_TileVisited.end(); ++it) {
        const Position& tile = *it;
        const int left = tile.x * TileSide;
        const int top = tile.y * TileSide;
        const int right = std::min(left + TileSide, m_Rect.right);
        const int bottom = std::min(top + TileSide, m_Rect.bottom);
        bool open[4] = {};
        for (int n = 0; n < 4; ++n) {
            const Position next { tile.x + StepX[n], tile.y + StepY[n] };
            const bool inside = next.x >= 0 && next.y >= 0 && next.x < m_TileRect.right && next.y < m_TileRect.bottom;
            // A side is closed at the picture's edge or against a reached tile. A side facing a
            // uniform coloured tile counts as open, so the pixel flood gets to see that colour.
            open[n] = inside && !(tileUniform(tileIndex(next)) && m_TileValue[std::size_t(tileIndex(next))] == Reached);
        }
        // The tile's pixels along its open sides, each once (a corner of two open sides too).
        for (int y = top; y < bottom; ++y) {
            const bool wholeRow = (open[0] && y == top) || (open[3] && y == bottom - 1);
            for (int x = left; x < right; ++x) {
                if (wholeRow || (open[1] && x == left) || (open[2] && x == right - 1))
                    m_PixelNext.push_back({ x, y });
                else if (x > left && x < right - 1)
                    x = right - 2; // nothing between the end columns of this row
            }
        }
    }
}

// Drains m_PixelNext, noting the colours met, then settles the area. Both visited lists must hold
// this one area only.
template <class T> void FillEncircled<T>::FillEncircledByPoint()
{
    int found = 0;
    bool single = true;
    while (!m_PixelNext.empty()) {
        m_PixelCurrent.swap(m_PixelNext);
        for (const Position& p : m_PixelCurrent) {
            for (int n = 0; n < 4; ++n) {
                const int x = p.x + StepX[n];
                const int y = p.y + StepY[n];
                if (x < 0 || y < 0 || x >= m_Rect.right || y >= m_Rect.bottom)
                    continue;
                const Position tile { x / TileSide, y / TileSide };
                const int index = tileIndex(tile);
                if (tileUniform(index)) {
                    // Uniform tiles are judged from the cached value, without opening them.
                    const T v = m_TileValue[std::size_t(index)];
                    if (v == Unpainted) {
                        FillEncircledByTile(tile);
                        if (canceled())
                            return;
                    } else if (v == Red || v == Blue) {
                        noteColour(v, found, single);
                    }
                    continue;
                }
                T& code = pixel(x, y);
                if (code == Unpainted) {
                    code = Reached;
                    m_PixelNext.push_back({ x, y });
                } else if (code == Red || code == Blue) {
                    noteColour(code, found, single);
                }
            }
        }
        m_PixelVisited.splice(m_PixelVisited.end(), m_PixelCurrent);
        if (canceled())
            return;
    }

    // Borders of codes 1 and 2 give found = 1 and the area becomes 1. Borders of 1 and 3 clear
    // single, and the area stays Reached until Do resets it.
    if (single && found != 0) {
        const T colour = T(found);
        for (const Position& tile : m_TileVisited) {
            const int index = tileIndex(tile);
            fillTile(index, colour);
            m_TileValue[std::size_t(index)] = colour;
        }
        for (const Position& p : m_PixelVisited) {
            // Border pixels of uniform tiles are in this list too, but their tiles were filled
            // just above.
            if (!tileUniform(tileIndex({ p.x / TileSide, p.y / TileSide })))
                pixel(p.x, p.y) = colour;
        }
    }
    // Cleared whether or not a colour was found; leftovers would be recoloured with the next area.
    m_TileVisited.clear();
    m_PixelVisited.clear();
}

template class FillEncircled<std::uint8_t>;

} // namespace Nuvra
