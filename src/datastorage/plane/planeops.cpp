#include "datastorage/plane/planeops.h"
#include "datastorage/base/rect64.h"
#include "datastorage/tiles/bufferstrides.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/tiles/convertmemory.h"
#include "datastorage/tiles/fillsample.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Whether element conversion handles the pair; an unsupported pair is reported once by the
// conversion itself and the channel is then skipped.
bool convertible(ChannelType dstType, ChannelType srcType)
{
    if (dstType == srcType)
        return elementSize(dstType) > 0;
    alignas(16) Byte in[256] = {};
    alignas(16) Byte out[256];
    return convertMemory(out, in, dstType, srcType, 1);
}

using Detail::convertFromBuffer;
using Detail::convertToBuffer;
using Detail::fillPiece;

// Byte position of plane pixel (x, y) in a buffer whose first byte is the pixel (left, top).
std::size_t bufferOffset(int x, int y, const RectT<int>& requested, unsigned int stride, int pixelSize)
{
    return std::size_t(I64(y) - requested.top) * stride + std::size_t(I64(x) - requested.left) * std::size_t(pixelSize);
}

int tileIndex(const DataChannel& channel, int x, int y)
{
    return (y / TileSide) * channel.tilesAcross() + x / TileSide;
}

// Calls f(piece) for the part of `area` (non-negative coordinates) inside each tile, tile row by tile row.
template <class F> void forEachTilePiece(const RectT<int>& area, F&& f)
{
    const int firstRow = area.top / TileSide;
    const int lastRow = (area.bottom - 1) / TileSide;
    const int firstColumn = area.left / TileSide;
    const int lastColumn = (area.right - 1) / TileSide;
    for (int ty = firstRow; ty <= lastRow; ++ty) {
        const int top = std::max(area.top, ty * TileSide);
        const int bottom = int(std::min<I64>(area.bottom, I64(ty) * TileSide + TileSide));
        for (int tx = firstColumn; tx <= lastColumn; ++tx) {
            const int left = std::max(area.left, tx * TileSide);
            const int right = int(std::min<I64>(area.right, I64(tx) * TileSide + TileSide));
            f(RectT<int>(left, top, right, bottom));
        }
    }
}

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

// Whole-plane sharing: a copy of the whole of a compatible plane makes the destination share every
// channel of the source instead of copying. True when it applied (or when nothing was to be done).
bool shareWholePlane(
    PixelPlane& dst, const PixelPlane& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (!(rect == src.rect()) || !(to == PointT<int>(0, 0)) || !(dst.size() == src.size()))
        return false;
    const int type = src.channelType(ChNone);
    if (type == 0 || type != dst.channelType(ChNone))
        return false;
    if (!(dst.profile() == src.profile()) || bool(dst.palette()) != bool(src.palette()))
        return false;
    if (!(src.channelSet(FilterAll) == set) || !(dst.channelSet(FilterAll) == set))
        return false;
    if (&dst != &src) {
        PixelPlane shared(src);
        dst.swap(shared);
    }
    return true;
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

// ---- Buffers --------------------------------------------------------------------------------------

struct BufferElement
{
    Channel code = ChNone;
    int offset = 0; // within the pixel, of the descriptor the index names for the code
    ChannelType type = 0; // that descriptor's type
    const DataChannel* channel = nullptr;
    SmartPtr<const DataChannel> hold;
    bool opaque = false; // missing Alpha: written as full opacity
    alignas(8) Byte opaqueValue[256] = {};
};

// Elements of the format in memory order, code 0 skipped, each through the descriptor the index names.
int collectElements(const PixelFormat& format, BufferElement* out)
{
    int n = 0;
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        const int j = format.indexOf(code);
        if (code == ChNone || j < 0)
            continue;
        BufferElement& e = out[n++];
        e.code = code;
        e.offset = format.offset(j);
        e.type = format.descriptor(j).type;
    }
    return n;
}

template <class Source>
void tGetData(const Source& src, const SizeT<int>& size, const RectT<int>& rect, void* buffer, unsigned int stride,
    const PixelFormat& format)
{
    if (rect.isEmpty() || !buffer)
        return;
    const RectT<int> clipped = rect & RectT<int>(size);
    if (clipped.isEmpty())
        return;

    BufferElement elements[PixelFormat::MaxDescriptors];
    const int count = collectElements(format, elements);
    int used = 0;
    for (int i = 0; i < count; ++i) {
        BufferElement& e = elements[i];
        e.channel = src.channel(clipped, e.code);
        if (e.channel) {
            if (!convertible(e.type, e.channel->channelType()))
                continue;
            e.hold = SmartPtr<const DataChannel>(e.channel);
        } else if (e.code == ChAlpha) {
            const Byte full = 255;
            if (!convertMemory(e.opaqueValue, &full, e.type, TypeU8, 1))
                continue;
            e.opaque = true;
        } else {
            continue; // bytes left as they are
        }
        if (used != i)
            elements[used] = std::move(e);
        ++used;
    }
    if (used == 0)
        return;

    Byte* base = static_cast<Byte*>(buffer);
    const int pixelSize = format.pixelSize();
    forEachTilePiece(clipped, [&](const RectT<int>& piece) {
        for (int i = 0; i < used; ++i) {
            const BufferElement& e = elements[i];
            const int esize = elementSize(e.type);
            if (e.opaque) {
                Byte* dst = base + bufferOffset(piece.left, piece.top, rect, stride, pixelSize) + e.offset;
                fillPiece(dst, e.opaqueValue, esize, piece.width(), piece.height(), pixelSize, stride);
                continue;
            }
            const DataChannel& channel = *e.channel;
            const RectT<int> part = piece & channel.rect();
            if (part.isEmpty())
                continue;
            Byte* dst = base + bufferOffset(part.left, part.top, rect, stride, pixelSize) + e.offset;
            const int index = tileIndex(channel, part.left, part.top);
            const ChannelType channelType = channel.channelType();
            if (channel.isTileMonotone(index)) {
                alignas(16) Byte value[256];
                alignas(16) Byte converted[256];
                channel.getTileMonotoneValue(index, value);
                const Byte* sample = value;
                if (channelType != e.type) {
                    convertMemory(converted, value, e.type, channelType, 1);
                    sample = converted;
                }
                fillPiece(dst, sample, esize, part.width(), part.height(), pixelSize, stride);
            } else {
                DataChannel::TileReadOnly tile(&channel, index);
                if (!tile.data())
                    continue;
                const int channelSize = channel.elementSize();
                const Byte* from = static_cast<const Byte*>(tile.data())
                    + (std::size_t(part.top % TileSide) * TileSide + std::size_t(part.left % TileSide))
                        * std::size_t(channelSize);
                convertToBuffer(dst, from, e.type, channelType, part.width(), part.height(), pixelSize, stride);
            }
        }
    });
}

void tSetData(
    PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int stride, const PixelFormat& format)
{
    if (rect.isEmpty() || !buffer)
        return;
    const RectT<int> clipped = rect & plane.rect();
    if (clipped.isEmpty())
        return;

    BufferElement elements[PixelFormat::MaxDescriptors];
    const int count = collectElements(format, elements);
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const DataChannel* channel = plane.channelReadOnly(elements[i].code);
        if (!channel || !convertible(channel->channelType(), elements[i].type))
            continue; // not read from the buffer
        if (used != i)
            elements[used] = std::move(elements[i]);
        ++used;
    }
    if (used == 0)
        return;

    const Byte* base = static_cast<const Byte*>(buffer);
    const int pixelSize = format.pixelSize();
    forEachTilePiece(clipped, [&](const RectT<int>& piece) {
        for (int i = 0; i < used; ++i) {
            const BufferElement& e = elements[i];
            DataChannel* channel = plane.channelWriteOnly(piece, e.code);
            if (!channel)
                continue;
            const RectT<int> part = piece & channel->rect();
            if (part.isEmpty())
                continue;
            DataChannel::TileReadWrite tile(
                channel, tileIndex(*channel, part.left, part.top), DataChannel::TileReadWrite::FullCheck);
            if (!tile.data())
                continue;
            const int channelSize = channel->elementSize();
            Byte* to = static_cast<Byte*>(tile.data())
                + (std::size_t(part.top % TileSide) * TileSide + std::size_t(part.left % TileSide))
                    * std::size_t(channelSize);
            const Byte* from = base + bufferOffset(part.left, part.top, rect, stride, pixelSize) + e.offset;
            convertFromBuffer(to, from, channel->channelType(), e.type, part.width(), part.height(), pixelSize, stride);
        }
    });
}

} // namespace

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (shareWholePlane(dst, src, set, rect, to))
        return;
    tCopy(dst, PlaneSource { src }, set, rect, to);
}

void copy(PixelPlane& dst, const DataPyramid& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (src.levelCount() > 0)
        tCopy(dst, LevelSource { src.level(0) }, set, rect, to);
}

void copy(
    PixelPlane& dst, const PyramidLevel& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    tCopy(dst, LevelSource { src }, set, rect, to);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& set, const tRegion<int>& region,
    const PointT<int>& offset)
{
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
    if (region.count() == 1 && offset == PointT<int>(0, 0) && shareWholePlane(dst, src, set, region[0], offset))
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
    tGetData(PlaneSource { plane }, plane.size(), rect, buffer, stride, format);
}

void setData(
    PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int stride, const PixelFormat& format)
{
    tSetData(plane, rect, buffer, stride, format);
}

} // namespace Nuvra::DataStorage
