#pragma once

#include "base/flags.h"
#include "datastorage/tiles/datachannel.h"

namespace Nuvra::DataStorage {

// Border rows and columns of a tile on which an element lies; corners carry two bits.
enum PositionOnBorder : int {
    OnNoBorder = 0,
    OnTopBorder = 1, // y == 0
    OnBottomBorder = 2, // y == 63
    OnLeftBorder = 4, // x == 0
    OnRightBorder = 8, // x == 63
};
using PositionOnBorderFlags = Nuvra::Flags<PositionOnBorder>;
Q_DECLARE_OPERATORS_FOR_FLAGS(PositionOnBorderFlags)

// The border bits of element p (y * 64 + x) of a tile.
PositionOnBorderFlags positionOnBorder(int p) noexcept;

// Tile number of tile column tx and tile row ty, or -1 when the position lies outside the
// channel's tile grid (or there is no channel).
int tileNumberAt(const DataChannel* channel, long long tx, long long ty) noexcept;

// Read cursor: one open tile of a channel, moved by tile position.
class RODataChannelPositionHolder
{
public:
    explicit RODataChannelPositionHolder(const DataChannel* channel = nullptr);

    // Moves to tile position (column, row); a position outside the tile grid gives no tile.
    void prepare(const PointT<int>& tilePos);
    void unprepare();
    void setChannel(const DataChannel* channel);

    const DataChannel* channel() const noexcept { return m_tile.channel(); }
    int tileNumber() const noexcept { return m_tile.index(); }
    bool hasTile() const noexcept { return m_tile.hasTile(); }
    const void* data() const noexcept { return m_tile.data(); }
    template <class T> const T* data_T() const noexcept { return static_cast<const T*>(m_tile.data()); }
    template <class T> const T& element_T(int p) const noexcept { return data_T<T>()[p]; }

private:
    DataChannel::TileReadOnly m_tile;
};

// Write cursor: one tile opened for writing (quick probe when it moves on or finishes).
class RWDataChannelPositionHolder
{
public:
    explicit RWDataChannelPositionHolder(DataChannel* channel = nullptr);

    // WholeTile: the caller writes all 4096 elements before anyone reads them, so a shared tile is
    // replaced without copying its old contents (a copy that runs under the channel's lock).
    void prepare(const PointT<int>& tilePos,
        DataChannel::TileReadWrite::WriteExtent extent = DataChannel::TileReadWrite::PartOfTile);
    void unprepare();
    void setChannel(DataChannel* channel);

    DataChannel* channel() const noexcept { return m_tile.channel(); }
    int tileNumber() const noexcept { return m_tile.index(); }
    bool hasTile() const noexcept { return m_tile.hasTile(); }
    void* data() const noexcept { return m_tile.data(); }
    template <class T> T* data_T() const noexcept { return static_cast<T*>(m_tile.data()); }
    template <class T> T& element_T(int p) const noexcept { return data_T<T>()[p]; }

private:
    DataChannel::TileReadWrite m_tile;
};

// Read cursor over a tile and its four edge neighbours, for 3 x 3 neighbourhoods across tile
// borders. Element p is y * 64 + x of the centre tile; the flags say on which borders it lies.
// The caller asks only for neighbours inside the channel; a missing tile reads as zero.
class RODataChannelPosHolderWithNeighbors
{
public:
    explicit RODataChannelPosHolderWithNeighbors(const DataChannel* channel = nullptr);

    void prepare(const PointT<int>& tilePos);
    void unprepare();
    void setChannel(const DataChannel* channel);

    const DataChannel* channel() const noexcept { return m_centre.channel(); }
    PointT<int> position() const noexcept { return m_pos; }
    bool hasTile() const noexcept { return m_centre.hasTile(); }
    const void* data() const noexcept { return m_centre.data(); }
    const void* dataAbove() const noexcept { return m_above.data(); }
    const void* dataLeft() const noexcept { return m_left.data(); }
    const void* dataRight() const noexcept { return m_right.data(); }
    const void* dataBelow() const noexcept { return m_below.data(); }
    const DataChannel::TileReadOnly& centreTile() const noexcept { return m_centre; }
    const DataChannel::TileReadOnly& aboveTile() const noexcept { return m_above; }
    const DataChannel::TileReadOnly& leftTile() const noexcept { return m_left; }
    const DataChannel::TileReadOnly& rightTile() const noexcept { return m_right; }
    const DataChannel::TileReadOnly& belowTile() const noexcept { return m_below; }

    template <class T> const T& element_T(int p) const noexcept { return at<T>(m_centre.data(), p); }

    // Orthogonal neighbours, from the open tiles.
    template <class T> const T& elementN_T(int p, PositionOnBorderFlags border) const noexcept
    {
        return border.testFlag(OnTopBorder) ? at<T>(m_above.data(), 63 * 64 + (p & 63))
                                            : at<T>(m_centre.data(), p - 64);
    }
    template <class T> const T& elementS_T(int p, PositionOnBorderFlags border) const noexcept
    {
        return border.testFlag(OnBottomBorder) ? at<T>(m_below.data(), p & 63) : at<T>(m_centre.data(), p + 64);
    }
    template <class T> const T& elementW_T(int p, PositionOnBorderFlags border) const noexcept
    {
        return border.testFlag(OnLeftBorder) ? at<T>(m_left.data(), (p >> 6) * 64 + 63) : at<T>(m_centre.data(), p - 1);
    }
    template <class T> const T& elementE_T(int p, PositionOnBorderFlags border) const noexcept
    {
        return border.testFlag(OnRightBorder) ? at<T>(m_right.data(), (p >> 6) * 64) : at<T>(m_centre.data(), p + 1);
    }

    // Diagonal neighbours; a corner opens the diagonal tile for the moment of the read (the
    // element stays valid: the channel keeps the tile alive).
    template <class T> const T& elementNW_T(int p, PositionOnBorderFlags border) const
    {
        const int x = p & 63, y = p >> 6;
        const bool v = border.testFlag(OnTopBorder), h = border.testFlag(OnLeftBorder);
        if (v && h)
            return corner<T>(-1, -1, 63 * 64 + 63);
        if (v)
            return at<T>(m_above.data(), 63 * 64 + x - 1);
        if (h)
            return at<T>(m_left.data(), (y - 1) * 64 + 63);
        return at<T>(m_centre.data(), p - 65);
    }
    template <class T> const T& elementNE_T(int p, PositionOnBorderFlags border) const
    {
        const int x = p & 63, y = p >> 6;
        const bool v = border.testFlag(OnTopBorder), h = border.testFlag(OnRightBorder);
        if (v && h)
            return corner<T>(+1, -1, 63 * 64);
        if (v)
            return at<T>(m_above.data(), 63 * 64 + x + 1);
        if (h)
            return at<T>(m_right.data(), (y - 1) * 64);
        return at<T>(m_centre.data(), p - 63);
    }
    template <class T> const T& elementSW_T(int p, PositionOnBorderFlags border) const
    {
        const int x = p & 63, y = p >> 6;
        const bool v = border.testFlag(OnBottomBorder), h = border.testFlag(OnLeftBorder);
        if (v && h)
            return corner<T>(-1, +1, 63);
        if (v)
            return at<T>(m_below.data(), x - 1);
        if (h)
            return at<T>(m_left.data(), (y + 1) * 64 + 63);
        return at<T>(m_centre.data(), p + 63);
    }
    template <class T> const T& elementSE_T(int p, PositionOnBorderFlags border) const
    {
        const int x = p & 63, y = p >> 6;
        const bool v = border.testFlag(OnBottomBorder), h = border.testFlag(OnRightBorder);
        if (v && h)
            return corner<T>(+1, +1, 0);
        if (v)
            return at<T>(m_below.data(), x + 1);
        if (h)
            return at<T>(m_right.data(), (y + 1) * 64);
        return at<T>(m_centre.data(), p + 65);
    }

private:
    template <class T> static const T& at(const void* data, int p) noexcept
    {
        static const T zero {};
        return data ? static_cast<const T*>(data)[p] : zero;
    }
    template <class T> const T& corner(int dx, int dy, int p) const
    {
        const DataChannel::TileReadOnly diagonal(
            m_centre.channel(), tileNumberAt(m_centre.channel(), (long long)m_pos.x + dx, (long long)m_pos.y + dy));
        return at<T>(diagonal.data(), p);
    }

    DataChannel::TileReadOnly m_centre;
    DataChannel::TileReadOnly m_above;
    DataChannel::TileReadOnly m_left;
    DataChannel::TileReadOnly m_right;
    DataChannel::TileReadOnly m_below;
    PointT<int> m_pos;
};

} // namespace Nuvra::DataStorage
