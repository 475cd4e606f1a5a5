#pragma once

// Interleaved caller buffers as the buffer forms of getData and setData see them: the walk over
// tile pieces, which element of the pixel each channel maps to, where a pixel lies, and the move of
// one piece between a channel and the buffer. Shared by the plane forms (planeops.cpp) and the
// pyramid-level forms (pyramidtransfer.cpp). Not part of the public interface.

#include "base/geometry.h"
#include "base/smartptr.h"
#include "base/types.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/tiles/datachannel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Nuvra::DataStorage::Detail {

// Calls f(piece) for the part of `area` (non-negative coordinates) inside each 64 x 64 tile, tile
// row by tile row.
template <class F> void forEachTilePiece(const RectT<int>& area, F&& f)
{
    using I64 = std::int64_t;
    for (int ty = area.top / TileSide; ty <= (area.bottom - 1) / TileSide; ++ty) {
        const int top = std::max(area.top, ty * TileSide);
        const int bottom = int(std::min<I64>(area.bottom, I64(ty) * TileSide + TileSide));
        for (int tx = area.left / TileSide; tx <= (area.right - 1) / TileSide; ++tx) {
            const int left = std::max(area.left, tx * TileSide);
            const int right = int(std::min<I64>(area.right, I64(tx) * TileSide + TileSide));
            f(RectT<int>(left, top, right, bottom));
        }
    }
}

// One element of the buffer's pixel that reaches a channel.
struct BufferElement
{
    Channel code = ChNone;
    int offset = 0; // byte offset within the pixel
    ChannelType type = 0;
};

// The bytes an element uses when several carry the same code: those of the first element with the
// code (the plane forms, which go through the format's index by channel) or its own (the level forms).
enum class RepeatedCodes { FirstElement, OwnElement };

// The elements of the format in memory order, skipped elements and codes outside the channel range
// left out. Returns how many were written to `out` (room for PixelFormat::MaxDescriptors).
int planBufferElements(const PixelFormat& format, RepeatedCodes repeated, BufferElement* out);

// A caller's buffer: its first byte belongs to the top-left pixel of the requested rectangle, also
// when part of that rectangle lies outside the raster.
struct BufferLayout
{
    RectT<int> requested;
    unsigned int stride = 0; // bytes from one row to the next
    int pixelSize = 0;

    // Byte position of raster pixel (x, y).
    std::size_t offset(int x, int y) const
    {
        return std::size_t(std::int64_t(y) - requested.top) * stride
            + std::size_t(std::int64_t(x) - requested.left) * std::size_t(pixelSize);
    }
};

// Whether element conversion handles the pair; an unsupported pair is reported once by the
// conversion itself, and the element is then skipped.
bool convertible(ChannelType dstType, ChannelType srcType);

// Full opacity (the 8-bit 255) in the type, for an Alpha that the raster lacks.
bool opaqueValue(ChannelType type, unsigned char* out);

// Replicates one element value (already of the element's type) over the piece of the buffer.
void fillElement(unsigned char* buffer, const BufferLayout& layout, const BufferElement& element,
    const RectT<int>& piece, const void* value);

// The part of the piece (inside one 64 x 64 tile) that the channel covers, into the buffer's
// element, converted to its type; a uniform tile is replicated without opening it.
void readElement(unsigned char* buffer, const BufferLayout& layout, const BufferElement& element,
    const DataChannel& channel, const RectT<int>& piece);

// The part of the piece (inside one tile) that the channel covers, from the buffer's element into
// the tile, converted to the channel's type; the tile's uniformity is re-examined at once. A uniform
// tile that the piece would give its own value again is left as it is.
void writeElement(DataChannel& channel, const RectT<int>& piece, const unsigned char* buffer,
    const BufferLayout& layout, const BufferElement& element);

// Reads the clipped rectangle (inside the source) of every element of the format into the buffer.
// The source's channel(rect, code) gives the channel current over the rectangle, or null when the
// source lacks it: a missing Alpha reads as full opacity, the bytes of other missing channels are
// left as they were.
template <class Source>
void readBuffer(const Source& src, const RectT<int>& clipped, unsigned char* buffer, const BufferLayout& layout,
    const PixelFormat& format, RepeatedCodes repeated)
{
    struct Element
    {
        BufferElement element;
        const DataChannel* channel = nullptr;
        SmartPtr<const DataChannel> hold;
        alignas(8) unsigned char opaque[256] = {};
    };
    BufferElement planned[PixelFormat::MaxDescriptors];
    const int count = planBufferElements(format, repeated, planned);
    Element elements[PixelFormat::MaxDescriptors];
    int used = 0;
    for (int i = 0; i < count; ++i) {
        Element& e = elements[used];
        e.element = planned[i];
        e.channel = src.channel(clipped, e.element.code);
        if (e.channel) {
            if (!convertible(e.element.type, e.channel->channelType()))
                continue;
            // Kept alive while it is read, also should the source let it go meanwhile.
            if (e.channel->refCount() > 0)
                e.hold = SmartPtr<const DataChannel>(e.channel);
        } else if (e.element.code != ChAlpha || !opaqueValue(e.element.type, e.opaque)) {
            continue;
        }
        ++used;
    }
    if (used == 0)
        return;
    forEachTilePiece(clipped, [&](const RectT<int>& piece) {
        for (int i = 0; i < used; ++i) {
            const Element& e = elements[i];
            if (e.channel)
                readElement(buffer, layout, e.element, *e.channel, piece);
            else
                fillElement(buffer, layout, e.element, piece, e.opaque);
        }
    });
}

// Writes the clipped rectangle (inside the raster: a plane or a pyramid level) of every element of
// the format whose channel the raster holds; the other elements are not read.
template <class Raster>
void writeBuffer(Raster& raster, const RectT<int>& clipped, const unsigned char* buffer, const BufferLayout& layout,
    const PixelFormat& format, RepeatedCodes repeated)
{
    BufferElement elements[PixelFormat::MaxDescriptors];
    const int count = planBufferElements(format, repeated, elements);
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const ChannelType type = raster.channelType(elements[i].code);
        if (type != 0 && convertible(type, elements[i].type))
            elements[used++] = elements[i];
    }
    if (used == 0)
        return;
    forEachTilePiece(clipped, [&](const RectT<int>& piece) {
        for (int i = 0; i < used; ++i) {
            if (DataChannel* channel = raster.channelWriteOnly(piece, elements[i].code))
                writeElement(*channel, piece, buffer, layout, elements[i]);
        }
    });
}

} // namespace Nuvra::DataStorage::Detail
