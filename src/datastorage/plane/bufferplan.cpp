/*
 * Moves single elements of interleaved pixels between a caller's buffer and a tiled channel, one
 * tile piece at a time. planBufferElements turns a pixel format into a list of elements and
 * convertible tests their type pairs; readElement and fillElement then fill the buffer, while
 * writeElement goes the other way. No state is kept between calls: BufferLayout locates a pixel in
 * the buffer, tileIndex and tileOffset locate it in the channel. A piece must stay inside one
 * tile, because the tile is looked up from its top-left pixel alone.
 */
#include "datastorage/plane/bufferplan.h"

#include "datastorage/tiles/bufferstrides.h"
#include "datastorage/tiles/convertmemory.h"

#include <cstring>

namespace Nuvra::DataStorage::Detail {

namespace {

using Byte = unsigned char;

// Widest channel element (double).
constexpr int MaxElementBytes = 8;

// Tiles are numbered row by row: with 3 tiles across and TileSide 64, pixel (130, 70) gives 1 * 3
// + 2 = 5. Coordinates must not be negative, since division rounds towards zero and would put -1
// in tile 0.
int tileIndex(const DataChannel& channel, int x, int y)
{
    return (y / TileSide) * channel.tilesAcross() + x / TileSide;
}

// Byte position of pixel (x, y) inside its tile.
std::size_t tileOffset(int x, int y, int elementSize)
{
    // Pixel (130, 70) is column 2, row 6 of its tile; with 4-byte elements it starts at (6 * 64 +
    // 2) * 4 = 1544.
    return (std::size_t(y % TileSide) * TileSide + std::size_t(x % TileSide)) * std::size_t(elementSize);
}

} // namespace

int planBufferElements(const PixelFormat& format, RepeatedCodes repeated, BufferElement* out)
{
    int n = 0;
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        const int first = format.indexOf(code);
        if (code == ChNone || first < 0)
            continue;
        // Two elements with one code at offsets 0 and 4 both stay in the plan: FirstElement gives
        // them offset 0 twice, OwnElement gives 0 and 4.
        const int j = repeated == RepeatedCodes::FirstElement ? first : i;
        out[n++] = BufferElement { code, format.offset(j), format.descriptor(j).type };
    }
    return n;
}

bool convertible(ChannelType dstType, ChannelType srcType)
{
    if (dstType == srcType)
        return elementSize(dstType) > 0;
    // Differing types are tried out on a single zero element; only the success flag is used.
    alignas(16) Byte in[256] = {};
    alignas(16) Byte out[256];
    return convertMemory(out, in, dstType, srcType, 1);
}

bool opaqueValue(ChannelType type, unsigned char* out)
{
    const Byte full = 255;
    return convertMemory(out, &full, type, TypeU8, 1);
}

void fillElement(unsigned char* buffer, const BufferLayout& layout, const BufferElement& element,
    const RectT<int>& piece, const void* value)
{
    // Nothing is clipped here, so the piece must lie within the requested rectangle.
    Byte* dst = buffer + layout.offset(piece.left, piece.top) + element.offset;
    fillPiece(dst, value, elementSize(element.type), piece.width(), piece.height(), layout.pixelSize, layout.stride);
}

void readElement(unsigned char* buffer, const BufferLayout& layout, const BufferElement& element,
    const DataChannel& channel, const RectT<int>& piece)
{
    const RectT<int> part = piece & channel.rect();
    if (part.isEmpty())
        return;
    const int index = tileIndex(channel, part.left, part.top);
    const ChannelType channelType = channel.channelType();
    if (channel.isTileMonotone(index)) {
        alignas(16) Byte value[256];
        alignas(16) Byte converted[256];
        channel.getTileMonotoneValue(index, value);
        const Byte* sample = value;
        // One conversion serves the whole piece, up to 4096 pixels.
        if (channelType != element.type) {
            convertMemory(converted, value, element.type, channelType, 1);
            sample = converted;
        }
        fillElement(buffer, layout, element, part, sample);
        return;
    }
    DataChannel::TileReadOnly tile(&channel, index);
    if (!tile.data())
        return;
    const Byte* from = static_cast<const Byte*>(tile.data()) + tileOffset(part.left, part.top, channel.elementSize());
    // Positioned by the clipped part, not the piece: with requested starting at (-10, -5), stride
    // 400 and pixelSize 4, pixel (0, 0) lands at 5 * 400 + 10 * 4 = 2040, plus the element's
    // offset.
    Byte* dst = buffer + layout.offset(part.left, part.top) + element.offset;
    convertToBuffer(dst, from, element.type, channelType, part.width(), part.height(), layout.pixelSize, layout.stride);
}

namespace {

// Whether every element of the piece (rows TileSide elements apart) equals value.
bool allEqual(const Byte* piece, const Byte* value, int elementSize, int columns, int rows)
{
    const std::size_t rowBytes = std::size_t(TileSide) * std::size_t(elementSize);
    // Bytes are compared, not numbers: float 0 and -0 differ, which merely costs a write.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (std::memcmp(piece + std::size_t(y) * rowBytes + std::size_t(x) * std::size_t(elementSize), value,
                    std::size_t(elementSize))
                != 0)
                return false;
    return true;
}

// Whether every element of the piece as it lies in the buffer equals value.
bool allEqualInBuffer(
    const Byte* from, const Byte* value, int elementSize, int columns, int rows, const BufferLayout& layout)
{
    for (int y = 0; y < rows; ++y) {
        const Byte* row = from + std::size_t(y) * layout.stride;
        for (int x = 0; x < columns; ++x)
            if (std::memcmp(row + std::size_t(x) * std::size_t(layout.pixelSize), value, std::size_t(elementSize)) != 0)
                return false;
    }
    return true;
}

} // namespace

void writeElement(DataChannel& channel, const RectT<int>& piece, const unsigned char* buffer,
    const BufferLayout& layout, const BufferElement& element)
{
    const RectT<int> part = piece & channel.rect();
    if (part.isEmpty())
        return;
    const int index = tileIndex(channel, part.left, part.top);
    const int es = channel.elementSize();
    const Byte* from = buffer + layout.offset(part.left, part.top) + element.offset;
    // Measured on the clipped part, so a tile cut by the channel's edge is opened as PartOfTile.
    const bool whole = part.width() == TileSide && part.height() == TileSide;
    // Rows that bring a uniform tile its own value change nothing: compared first, they are
    // written only when they differ, so that a uniform area written row by row neither copies its
    // shared tile nor checks it again for every row. Elements of the channel's own type are
    // compared where they lie in the buffer, others converted aside; rows that differ (every tile
    // of a fresh plane is uniform) are then converted once, straight into the tile.
    const bool monotone = es <= MaxElementBytes && channel.isTileMonotone(index);
    const bool sameType = element.type == channel.channelType();
    const bool convertedAside = monotone && !sameType;
    // Room for a full tile, 64 * 64 * 8 = 32768 bytes on the stack; the MaxElementBytes test above
    // keeps larger elements out.
    alignas(16) Byte converted[TileElements * MaxElementBytes];
    if (monotone) {
        alignas(16) Byte value[256];
        channel.getTileMonotoneValue(index, value);
        if (sameType) {
            if (allEqualInBuffer(from, value, es, part.width(), part.height(), layout))
                return;
        } else {
            // Rows are laid out TileSide elements apart, as in a tile; allEqual and the final copy
            // rely on that.
            convertFromBuffer(converted, from, channel.channelType(), element.type, part.width(), part.height(),
                layout.pixelSize, layout.stride);
            if (allEqual(converted, value, es, part.width(), part.height()))
                return;
        }
    }
    DataChannel::TileReadWrite tile(&channel, index, DataChannel::TileReadWrite::FullCheck,
        whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
    if (!tile.data())
        return;
    Byte* to = static_cast<Byte*>(tile.data()) + tileOffset(part.left, part.top, es);
    if (!convertedAside) {
        convertFromBuffer(to, from, channel.channelType(), element.type, part.width(), part.height(), layout.pixelSize,
            layout.stride);
        return;
    }
    const std::size_t rowBytes = std::size_t(TileSide) * std::size_t(es);
    // Copies part.width() elements per row, so the tile's elements beside the part keep their
    // values.
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(to + std::size_t(y) * rowBytes, converted + std::size_t(y) * rowBytes,
            std::size_t(part.width()) * std::size_t(es));
}

} // namespace Nuvra::DataStorage::Detail
