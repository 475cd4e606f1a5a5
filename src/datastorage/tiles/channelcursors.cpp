/*
 * Moves open tiles over a channel by tile column and row. Each prepare turns its position into a
 * number through tileNumberAt and switches the held tile to it; -1 stands for no tile, so
 * positions off the grid take the same path. The neighbour cursor does this for five tiles at
 * once, and positionOnBorder tells its element reads which of them to use.
 */
#include "datastorage/tiles/channelcursors.h"

namespace Nuvra::DataStorage {

// Expects p in 0..4095. Element 63 has x 63 and y 0, so it gets the top and right bits; 4032 gets
// bottom and left.
PositionOnBorderFlags positionOnBorder(int p) noexcept
{
    const int x = p & (TileSide - 1);
    const int y = p >> 6;
    PositionOnBorderFlags flags;
    if (y == 0)
        flags |= OnTopBorder;
    if (y == TileSide - 1)
        flags |= OnBottomBorder;
    if (x == 0)
        flags |= OnLeftBorder;
    if (x == TileSide - 1)
        flags |= OnRightBorder;
    return flags;
}

// Columns and rows are checked separately: a column past the grid must not wrap into the next row.
int tileNumberAt(const DataChannel* channel, long long tx, long long ty) noexcept
{
    // In a grid 3 tiles wide, column 3 of row 0 would otherwise become number 3, the first tile of
    // row 1.
    if (!channel || tx < 0 || ty < 0 || tx >= channel->tilesAcross() || ty >= channel->tilesDown())
        return -1;
    return int(ty * channel->tilesAcross() + tx);
}

// ---- RODataChannelPositionHolder ----------------------------------------------------------

RODataChannelPositionHolder::RODataChannelPositionHolder(const DataChannel* channel)
    : m_tile(channel, -1)
{
}

void RODataChannelPositionHolder::prepare(const PointT<int>& tilePos)
{
    m_tile.switchTo(tileNumberAt(m_tile.channel(), tilePos.x, tilePos.y));
}

void RODataChannelPositionHolder::unprepare()
{
    m_tile.switchTo(-1);
}

void RODataChannelPositionHolder::setChannel(const DataChannel* channel)
{
    m_tile.setChannel(channel);
}

// ---- RWDataChannelPositionHolder ----------------------------------------------------------

RWDataChannelPositionHolder::RWDataChannelPositionHolder(DataChannel* channel)
    : m_tile(channel, -1, DataChannel::TileReadWrite::QuickProbe)
{
}

void RWDataChannelPositionHolder::prepare(const PointT<int>& tilePos, DataChannel::TileReadWrite::WriteExtent extent)
{
    m_tile.switchTo(tileNumberAt(m_tile.channel(), tilePos.x, tilePos.y), extent);
}

void RWDataChannelPositionHolder::unprepare()
{
    m_tile.done();
}

void RWDataChannelPositionHolder::setChannel(DataChannel* channel)
{
    m_tile.setChannel(channel);
}

// ---- RODataChannelPosHolderWithNeighbors --------------------------------------------------

RODataChannelPosHolderWithNeighbors::RODataChannelPosHolderWithNeighbors(const DataChannel* channel)
    : m_centre(channel, -1)
    , m_above(channel, -1)
    , m_left(channel, -1)
    , m_right(channel, -1)
    , m_below(channel, -1)
{
}

void RODataChannelPosHolderWithNeighbors::prepare(const PointT<int>& tilePos)
{
    const DataChannel* ch = m_centre.channel();
    // Widened so that the steps of one tile below cannot overflow int at its limits.
    const long long tx = tilePos.x;
    const long long ty = tilePos.y;
    // The corner reads add their offsets to this position, so it must change together with the
    // centre tile.
    m_pos = tilePos;
    m_centre.switchTo(tileNumberAt(ch, tx, ty));
    m_above.switchTo(tileNumberAt(ch, tx, ty - 1));
    m_left.switchTo(tileNumberAt(ch, tx - 1, ty));
    m_right.switchTo(tileNumberAt(ch, tx + 1, ty));
    m_below.switchTo(tileNumberAt(ch, tx, ty + 1));
}

void RODataChannelPosHolderWithNeighbors::unprepare()
{
    // Closes the five tiles but leaves m_pos at the last prepared position.
    m_centre.switchTo(-1);
    m_above.switchTo(-1);
    m_left.switchTo(-1);
    m_right.switchTo(-1);
    m_below.switchTo(-1);
}

void RODataChannelPosHolderWithNeighbors::setChannel(const DataChannel* channel)
{
    // All five must share one channel, because prepare numbers every tile by the grid of the
    // centre's channel.
    m_centre.setChannel(channel);
    m_above.setChannel(channel);
    m_left.setChannel(channel);
    m_right.setChannel(channel);
    m_below.setChannel(channel);
}

} // namespace Nuvra::DataStorage
