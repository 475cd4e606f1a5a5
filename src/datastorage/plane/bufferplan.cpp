#include "datastorage/plane/bufferplan.h"

#include "datastorage/tiles/bufferstrides.h"
#include "datastorage/tiles/convertmemory.h"

namespace Nuvra::DataStorage::Detail {

namespace {

using Byte = unsigned char;

int tileIndex(const DataChannel& channel, int x, int y)
{
    return (y / TileSide) * channel.tilesAcross() + x / TileSide;
}

// Byte position of pixel (x, y) inside its tile.
std::size_t tileOffset(int x, int y, int elementSize)
{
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
        const int j = repeated == RepeatedCodes::FirstElement ? first : i;
        out[n++] = BufferElement { code, format.offset(j), format.descriptor(j).type };
    }
    return n;
}

bool convertible(ChannelType dstType, ChannelType srcType)
{
    if (dstType == srcType)
        return elementSize(dstType) > 0;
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
    Byte* dst = buffer + layout.offset(part.left, part.top) + element.offset;
    convertToBuffer(dst, from, element.type, channelType, part.width(), part.height(), layout.pixelSize, layout.stride);
}

void writeElement(DataChannel& channel, const RectT<int>& piece, const unsigned char* buffer,
    const BufferLayout& layout, const BufferElement& element)
{
    const RectT<int> part = piece & channel.rect();
    if (part.isEmpty())
        return;
    const bool whole = part.width() == TileSide && part.height() == TileSide;
    DataChannel::TileReadWrite tile(&channel, tileIndex(channel, part.left, part.top),
        DataChannel::TileReadWrite::FullCheck,
        whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
    if (!tile.data())
        return;
    Byte* to = static_cast<Byte*>(tile.data()) + tileOffset(part.left, part.top, channel.elementSize());
    const Byte* from = buffer + layout.offset(part.left, part.top) + element.offset;
    convertFromBuffer(
        to, from, channel.channelType(), element.type, part.width(), part.height(), layout.pixelSize, layout.stride);
}

} // namespace Nuvra::DataStorage::Detail
