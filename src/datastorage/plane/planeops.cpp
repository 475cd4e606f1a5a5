#include "datastorage/plane/planeops.h"
#include "base/rect64.h"
#include "datastorage/plane/bufferplan.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/tiles/convertmemory.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Nuvra::DataStorage {

namespace {

using Byte = unsigned char;
using I64 = std::int64_t;

using Detail::Rect64;

// Keeps a source channel alive while it is read. The destination may drop the channel object it
// shared with the source when it takes its own, and a copy within one plane then still reads the
// unchanged original. Channels that nobody holds by reference (on the stack) are left alone.
class SourceHold
{
public:
    explicit SourceHold(const DataChannel* channel)
        : m_channel(channel && channel->refCount() > 0 ? channel : nullptr)
    {
        if (m_channel)
            m_channel->addRef();
    }
    ~SourceHold()
    {
        if (m_channel)
            m_channel->release();
    }
    SourceHold(const SourceHold&) = delete;
    SourceHold& operator=(const SourceHold&) = delete;

private:
    const DataChannel* m_channel;
};

using Detail::forEachTilePiece;

// ---- Sources of the copies ----------------------------------------------------------------------

struct PlaneSource
{
    const PixelPlane& plane;

    bool hasChannel(Channel code) const { return plane.hasChannel(code); }
    const DataChannel* channel(const RectT<int>& rect, Channel code) const { return plane.channelReadOnly(rect, code); }
};

// A pyramid level validates the area it is asked for before handing out its channel.
struct LevelSource
{
    const PyramidLevel& level;

    bool hasChannel(Channel code) const { return level.hasChannel(code); }
    const DataChannel* channel(const RectT<int>& rect, Channel code) const { return level.channelReadOnly(rect, code); }
};

struct ChannelSource
{
    const DataChannel& source;
    Channel code;

    bool hasChannel(Channel c) const { return c == code; }
    const DataChannel* channel(const RectT<int>&, Channel) const { return &source; }
};

// Copies srcRect of one source channel so that it lands moved by (dx, dy), clipped to both channels.
// The destination channel is chosen for what really lands: write-only when that covers the whole
// plane, so that a copy that does not reach every pixel never discards old contents.
void copyChannelPiece(PixelPlane& dst, Channel code, const DataChannel& source, const Rect64& srcRect, I64 dx, I64 dy)
{
    const DataChannel* current = dst.channelReadOnly(code);
    if (!current)
        return;
    const Rect64 landed
        = (srcRect & Rect64(source.size())).moved(dx, dy) & Rect64(dst.size()) & Rect64(current->size());
    if (landed.isEmpty())
        return;
    const RectT<int> to = landed.toInt();
    const RectT<int> from = landed.moved(-dx, -dy).toInt();
    DataChannel* target = dst.channelWriteOnly(to, code);
    if (target)
        target->copy(source, from, to.topLeft());
}

// Rectangle form: rect in source coordinates, its top-left lands on `to`.
template <class Source>
void tCopy(PixelPlane& dst, const Source& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (rect.isEmpty())
        return;
    const Rect64 wanted(
        to.x, to.y, I64(to.x) + (I64(rect.right) - rect.left), I64(to.y) + (I64(rect.bottom) - rect.top));
    const Rect64 dstRect = wanted & Rect64(dst.size());
    if (dstRect.isEmpty())
        return;
    const I64 dx = I64(to.x) - rect.left;
    const I64 dy = I64(to.y) - rect.top;
    const Rect64 srcRect = dstRect.moved(-dx, -dy);
    for (Channel code : set) {
        if (!dst.hasChannel(code) || !src.hasChannel(code))
            continue;
        const DataChannel* channel = src.channel(srcRect.toInt(), code);
        if (!channel)
            continue;
        SourceHold hold(channel);
        copyChannelPiece(dst, code, *channel, srcRect, dx, dy);
    }
}

// Source-region form: rectangles in source coordinates, each moved by `offset`.
template <class Source>
void tCopy(
    PixelPlane& dst, const Source& src, const ChannelSet& set, const tRegion<int>& region, const PointT<int>& offset)
{
    if (region.isEmpty())
        return;
    const Rect64 bounds = Rect64(region.BoundsBox()).moved(offset.x, offset.y) & Rect64(dst.size());
    if (bounds.isEmpty())
        return;
    for (Channel code : set) {
        if (!dst.hasChannel(code) || !src.hasChannel(code))
            continue;
        const DataChannel* channel = src.channel(bounds.moved(-I64(offset.x), -I64(offset.y)).toInt(), code);
        if (!channel)
            continue;
        SourceHold hold(channel);
        for (const RectT<int>& r : region) {
            const Rect64 moved = Rect64(r).moved(offset.x, offset.y) & Rect64(dst.size());
            if (moved.isEmpty())
                continue;
            copyChannelPiece(dst, code, *channel, moved.moved(-I64(offset.x), -I64(offset.y)), offset.x, offset.y);
        }
    }
}

// Destination-region form from one channel: rectangles in destination coordinates, the source's
// origin lying at `origin`.
void tCopy(PixelPlane& dst, const tRegion<int>& region, const ChannelSource& src, const PointT<int>& origin)
{
    if (!dst.hasChannel(src.code))
        return;
    SourceHold hold(&src.source);
    for (const RectT<int>& r : region) {
        const Rect64 from = Rect64(r).moved(-I64(origin.x), -I64(origin.y));
        if (from.isEmpty())
            continue;
        copyChannelPiece(dst, src.code, src.source, from, origin.x, origin.y);
    }
}

// Whole-raster sharing: a copy of the whole of a compatible plane or level to (0, 0) makes the
// destination share the source's channels instead of copying them. Compatible: same size, channel
// type, profile object and palette presence, and the set being exactly the channels of both.
template <class Raster>
bool wholeAndCompatible(const PixelPlane& dst, const Raster& src, const ChannelSet& srcChannels, const ChannelSet& set,
    const RectT<int>& rect, const PointT<int>& to)
{
    if (!(rect == src.rect()) || !(to == PointT<int>(0, 0)) || !(dst.size() == src.size()))
        return false;
    const int type = src.channelType(ChNone);
    if (type == 0 || type != dst.channelType(ChNone))
        return false;
    if (!(dst.profile() == src.profile()) || bool(dst.palette()) != bool(src.palette()))
        return false;
    return srcChannels == set && dst.channelSet(FilterAll) == set;
}

// True when the sharing applied (or when nothing was to be done).
bool shareWhole(
    PixelPlane& dst, const PixelPlane& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (!wholeAndCompatible(dst, src, src.channelSet(FilterAll), set, rect, to))
        return false;
    if (&dst != &src) {
        PixelPlane shared(src);
        dst.swap(shared);
    }
    return true;
}

// A level holds no user channels: its colour, Alpha, Mask, Selection and Extra channels are all it
// has. The plane built from it brings every channel up to date before sharing it.
bool shareWhole(
    PixelPlane& dst, const PyramidLevel& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (!wholeAndCompatible(dst, src, src.channelSet(FilterColor | FilterExtra), set, rect, to))
        return false;
    PixelPlane shared(src);
    dst.swap(shared);
    return true;
}

// The source-region forms share when the region is the one whole rectangle.
template <class Raster>
bool shareWhole(
    PixelPlane& dst, const Raster& src, const ChannelSet& set, const tRegion<int>& region, const PointT<int>& offset)
{
    return region.count() == 1 && shareWhole(dst, src, set, region[0], offset);
}

// ---- Fill -----------------------------------------------------------------------------------------

// The element of the channel `code` in the pixel, converted to the channel's type. Null when the
// pixel is null (fill with zero elements); false when the types cannot be converted.
bool pixelValue(
    const void* pixel, const PixelFormat& format, Channel code, ChannelType channelType, Byte* out, const void*& value)
{
    value = nullptr;
    if (!pixel)
        return true;
    const int j = format.indexOf(code);
    if (j < 0)
        return false;
    const ChannelDescriptor& d = format.descriptor(j);
    const Byte* element = static_cast<const Byte*>(pixel) + format.offset(j);
    if (!convertMemory(out, element, channelType, d.type, 1))
        return false;
    value = out;
    return true;
}

// Area is a rectangle (filled unclipped: fillRect clips) or a region (each rectangle clipped first).
template <class Area> void tFill(PixelPlane& plane, const Area& area, const void* pixel, const PixelFormat& format)
{
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        if (code == ChNone)
            continue;
        const DataChannel* channel = plane.channelReadOnly(code);
        if (!channel)
            continue;
        alignas(16) Byte buffer[256];
        const void* value = nullptr;
        if (!pixelValue(pixel, format, code, channel->channelType(), buffer, value))
            continue;
        if constexpr (std::is_same_v<Area, RectT<int>>) {
            if (DataChannel* target = plane.channelWriteOnly(area, code))
                target->fillRect(area, value);
        } else {
            for (const RectT<int>& r : area) {
                const RectT<int> clipped = r & plane.rect();
                if (clipped.isEmpty())
                    continue;
                if (DataChannel* target = plane.channelWriteOnly(clipped, code))
                    target->fillRect(clipped, value);
            }
        }
    }
}

} // namespace

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (shareWhole(dst, src, set, rect, to))
        return;
    tCopy(dst, PlaneSource { src }, set, rect, to);
}

void copy(PixelPlane& dst, const DataPyramid& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (src.levelCount() > 0)
        copy(dst, src.level(0), set, rect, to);
}

void copy(
    PixelPlane& dst, const PyramidLevel& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (shareWhole(dst, src, set, rect, to))
        return;
    tCopy(dst, LevelSource { src }, set, rect, to);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& set, const tRegion<int>& region,
    const PointT<int>& offset)
{
    if (shareWhole(dst, src, set, region, offset))
        return;
    tCopy(dst, LevelSource { src }, set, region, offset);
}

void copy(PixelPlane& dst, const DataChannel& src, Channel code, const RectT<int>& rect, const PointT<int>& to)
{
    ChannelSet set;
    set.addChannel(code);
    tCopy(dst, ChannelSource { src, code }, set, rect, to);
}

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& set, const tRegion<int>& region,
    const PointT<int>& offset)
{
    if (shareWhole(dst, src, set, region, offset))
        return;
    tCopy(dst, PlaneSource { src }, set, region, offset);
}

void copy(PixelPlane& dst, const DataChannel& src, Channel code, const tRegion<int>& region, const PointT<int>& offset)
{
    ChannelSet set;
    set.addChannel(code);
    tCopy(dst, ChannelSource { src, code }, set, region, offset);
}

void copy(PixelPlane& dst, const tRegion<int>& region, const DataChannel& src, Channel code, const PointT<int>& origin)
{
    tCopy(dst, region, ChannelSource { src, code }, origin);
}

void fill(PixelPlane& plane, const RectT<int>& rect, const void* pixel, const PixelFormat& format)
{
    if ((rect & plane.rect()).isEmpty())
        return;
    tFill(plane, rect, pixel, format);
}

void fill(PixelPlane& plane, const tRegion<int>& region, const void* pixel, const PixelFormat& format)
{
    if (region.isEmpty())
        return;
    tFill(plane, region, pixel, format);
}

void getData(
    const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int stride, const PixelFormat& format)
{
    if (rect.isEmpty() || !buffer)
        return;
    const RectT<int> clipped = rect & plane.rect();
    if (clipped.isEmpty())
        return;
    Detail::readBuffer(PlaneSource { plane }, clipped, static_cast<Byte*>(buffer),
        Detail::BufferLayout { rect, stride, format.pixelSize() }, format, Detail::RepeatedCodes::FirstElement);
}

void setData(
    PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int stride, const PixelFormat& format)
{
    if (rect.isEmpty() || !buffer)
        return;
    const RectT<int> clipped = rect & plane.rect();
    if (clipped.isEmpty())
        return;
    Detail::writeBuffer(plane, clipped, static_cast<const Byte*>(buffer),
        Detail::BufferLayout { rect, stride, format.pixelSize() }, format, Detail::RepeatedCodes::FirstElement);
}

} // namespace Nuvra::DataStorage
