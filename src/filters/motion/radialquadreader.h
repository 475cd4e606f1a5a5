#pragma once

#include "datastorage/tiles/channelcursors.h"

#include <array>

namespace Nuvra::Document::Filters {

// Reads 2 x 2 blocks of elements of a tiled channel: the element at (x, y) and its right, lower and
// lower-right neighbours, across tile borders. A few neighbourhood cursors stay open so that a walk
// that swings between neighbouring tiles (a grid row sampling an arc, a pixel row reading a polar
// grid) opens each tile once rather than at every swing; the lower-right tile is opened only for
// the rare block whose first element is a tile's corner. Elements beyond the channel's tile grid
// read as zero; elements inside the grid but beyond the channel's size read what the tile holds, so
// callers leave them out themselves. One reader per thread.
template <class T> class RadialQuadReader
{
public:
    explicit RadialQuadReader(const DataStorage::DataChannel* channel)
    {
        for (Slot& slot : m_slots)
            slot.cursor.setChannel(channel);
    }

    // v[0] = (x, y), v[1] = (x + 1, y), v[2] = (x, y + 1), v[3] = (x + 1, y + 1); x, y >= 0.
    void quad(int x, int y, T v[4])
    {
        using namespace DataStorage;
        const DataStorage::RODataChannelPosHolderWithNeighbors& c = cursorFor(PointT<int>(x >> 6, y >> 6));
        const int px = x & (TileSide - 1), py = y & (TileSide - 1), p = py * TileSide + px;
        PositionOnBorderFlags border;
        if (px == TileSide - 1)
            border |= OnRightBorder;
        if (py == TileSide - 1)
            border |= OnBottomBorder;
        v[0] = c.element_T<T>(p);
        v[1] = c.elementE_T<T>(p, border);
        v[2] = c.elementS_T<T>(p, border);
        v[3] = c.elementSE_T<T>(p, border);
    }

private:
    static constexpr int Slots = 4;
    struct Slot
    {
        DataStorage::RODataChannelPosHolderWithNeighbors cursor;
        DataStorage::PointT<int> tile { -1, -1 };
    };

    const DataStorage::RODataChannelPosHolderWithNeighbors& cursorFor(const DataStorage::PointT<int>& tile)
    {
        if (m_slots[m_last].tile == tile)
            return m_slots[m_last].cursor;
        for (int i = 0; i < Slots; ++i)
            if (m_slots[i].tile == tile) {
                m_last = i;
                return m_slots[i].cursor;
            }
        m_last = m_next;
        m_next = (m_next + 1) % Slots;
        Slot& slot = m_slots[m_last];
        slot.cursor.prepare(tile);
        slot.tile = tile;
        return slot.cursor;
    }

    std::array<Slot, Slots> m_slots;
    int m_last = 0;
    int m_next = 0;
};

} // namespace Nuvra::Document::Filters
