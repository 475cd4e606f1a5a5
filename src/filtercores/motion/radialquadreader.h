#pragma once

#include "datastorage/tiles/datachannel.h"

#include <array>

namespace Nuvra::Document::Filters {

// Reads 2 x 2 blocks of elements of a tiled channel: the element at (x, y) and its right, lower and
// lower-right neighbours, across tile borders. The last tiles read stay open, each once, so that a
// walk that sweeps an arc over several tiles row after row (a grid tile sampling the picture, a
// pixel row reading a polar grid) opens each tile once rather than at every swing: every open takes
// the channel's lock, which all the threads reading the channel share. A block opens only the tiles
// it reads (the lower-right one only for the rare block whose first element is a tile's corner).
// Elements beyond the channel's tile grid read as zero; elements inside the grid but beyond the
// channel's size read what the tile holds, so callers leave them out themselves. One reader per
// thread.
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
        using DataStorage::TileSide;
        constexpr int Last = TileSide - 1;
        const int tx = x >> 6, ty = y >> 6;
        const int px = x & Last, py = y & Last, p = py * TileSide + px;
        const T* c = tile(tx, ty);
        v[0] = at(c, p);
        if (px < Last && py < Last) {
            v[1] = at(c, p + 1);
            v[2] = at(c, p + TileSide);
            v[3] = at(c, p + TileSide + 1);
            return;
        }
        // A miss below may reuse the slot of c: what c gives is read first. The next block most
        // likely starts in c's tile again, so that stays the first slot looked at.
        const int main = m_last;
        if (px == Last && py == Last) {
            v[1] = at(tile(tx + 1, ty), py * TileSide);
            v[2] = at(tile(tx, ty + 1), px);
            v[3] = at(tile(tx + 1, ty + 1), 0);
        } else if (px == Last) {
            v[2] = at(c, p + TileSide);
            const T* right = tile(tx + 1, ty);
            v[1] = at(right, py * TileSide);
            v[3] = at(right, (py + 1) * TileSide);
        } else {
            v[1] = at(c, p + 1);
            const T* below = tile(tx, ty + 1);
            v[2] = at(below, px);
            v[3] = at(below, px + 1);
        }
        m_last = main;
    }

private:
    // Tiles kept open: more than the tiles one grid tile's samples sweep (about three by two).
    static constexpr int Slots = 16;
    struct Slot
    {
        DataStorage::DataChannel::TileReadOnly cursor;
        int tx = -1, ty = -1;
    };

    static T at(const T* data, int p) noexcept { return data ? data[p] : T {}; }

    // The elements of tile (tx, ty), null beyond the tile grid.
    const T* tile(int tx, int ty)
    {
        if (m_slots[m_last].tx == tx && m_slots[m_last].ty == ty)
            return data(m_slots[m_last]);
        for (int i = 0; i < Slots; ++i)
            if (m_slots[i].tx == tx && m_slots[i].ty == ty) {
                m_last = i;
                return data(m_slots[i]);
            }
        m_last = m_next;
        m_next = (m_next + 1) % Slots;
        Slot& slot = m_slots[m_last];
        const DataStorage::DataChannel* channel = slot.cursor.channel();
        const bool inside = channel && tx >= 0 && ty >= 0 && tx < channel->tilesAcross() && ty < channel->tilesDown();
        slot.cursor.switchTo(inside ? ty * channel->tilesAcross() + tx : -1);
        slot.tx = tx;
        slot.ty = ty;
        return data(slot);
    }

    static const T* data(const Slot& slot) noexcept { return static_cast<const T*>(slot.cursor.data()); }

    std::array<Slot, Slots> m_slots;
    int m_last = 0;
    int m_next = 0;
};

} // namespace Nuvra::Document::Filters
