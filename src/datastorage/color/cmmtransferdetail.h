#pragma once

// The tile walks behind the colour-managed transfers, shared by the plane forms (cmmtransfer.cpp)
// and the pyramid forms (pyramidtransfer.cpp). A source is anything with size() and
// channel(rect, code) giving a channel that is current over the rectangle; a destination has
// size(), holds(code, elementSize) and channelFor(piece, code) giving the channel to overwrite.
// Not part of the public interface.

#include "base/rect64.h"
#include "datastorage/color/cmmbuffers.h"
#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/bufferplan.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/fillsample.h"

#include "cmm/converters/cmmformat.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace Nuvra::DataStorage::CMMTransferDetail {

using Byte = unsigned char;
using I64 = std::int64_t;
using Detail::Rect64;

constexpr int MaxElements = PixelFormat::MaxDescriptors;

// Position of raster pixel (x, y) inside its tile.
inline int tilePosition(int x, int y)
{
    return (y % TileSide) * TileSide + x % TileSide;
}

inline int tileIndex(const DataChannel& channel, int x, int y)
{
    return (y / TileSide) * channel.tilesAcross() + x / TileSide;
}

using Detail::forEachTilePiece;

// Byte position of raster pixel (x, y) in a buffer whose first byte is the pixel (left, top).
inline std::size_t bufferOffset(int x, int y, const RectT<int>& requested, unsigned int stride, int pixelSize)
{
    return std::size_t(I64(y) - requested.top) * stride + std::size_t(I64(x) - requested.left) * std::size_t(pixelSize);
}

// Replicates one pixel over a piece of the caller's buffer; a stride beyond the int range row by row.
inline void fillPiece(Byte* dst, const Byte* pixel, int pixelSize, int columns, int rows, unsigned int stride)
{
    if (stride <= unsigned(INT_MAX)) {
        fillBySample2D(dst, pixel, pixelSize, columns, rows, pixelSize, int(stride));
        return;
    }
    for (int y = 0; y < rows; ++y)
        fillBySample2D(dst + std::size_t(y) * stride, pixel, pixelSize, columns, 1, pixelSize, 0);
}

// Keeps source channels alive while they are read: the destination may drop a channel object it
// shared with the source when it takes its own. Channels nobody holds by reference are left alone.
struct ChannelHold
{
    SmartPtr<const DataChannel> held;

    void hold(const DataChannel* channel)
    {
        if (channel && channel->refCount() > 0)
            held = SmartPtr<const DataChannel>(channel);
    }
};

// A pyramid level as a source: each channel is made current over the rectangle and then taken with
// a reference under the level's lock. Another reader may replace the level's channel object (to
// compute a tile into a copy) as soon as the lock is released; the reference keeps the object read
// here alive and unchanged, and a replacement carries every tile already computed.
struct LevelSource
{
    const PyramidLevel& level;
    mutable SmartPtr<DataChannel> held[PyramidLevel::SlotCount] = {};

    SizeT<int> size() const { return level.size(); }
    bool hasChannel(Channel code) const { return level.hasChannel(code); }
    const DataChannel* channel(const RectT<int>& rect, Channel code) const
    {
        if (code <= ChNone || code >= PyramidLevel::SlotCount || !level.channelReadOnly(rect, code))
            return nullptr;
        held[code] = level.sharedChannel(code);
        return held[code].get();
    }
};

inline int namedCount(const PixelFormat& format)
{
    int n = 0;
    for (int i = 0; i < format.count(); ++i)
        n += format.descriptor(i).channel != ChNone ? 1 : 0;
    return n;
}

// The source channels named by the format's descriptors (code 0 skipped), in descriptor order.
// False when one is missing or holds another element type than the format.
template <class Source>
bool sourceChannels(const Source& source, const RectT<int>& rect, const PixelFormat& format,
    const DataChannel** channels, ChannelHold* holds, int& count)
{
    count = 0;
    const int es = elementSize(format.commonType());
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        if (code == ChNone)
            continue;
        const DataChannel* channel = source.channel(rect, code);
        if (!channel || channel->elementSize() != es)
            return false;
        holds[count].hold(channel);
        channels[count++] = channel;
    }
    return count > 0;
}

// Opens the source tile of each channel; true when every one is uniform.
inline bool openSourceTiles(
    DataChannel::TileReadOnly* tiles, const DataChannel* const* channels, int count, int x, int y)
{
    int uniform = 0;
    for (int k = 0; k < count; ++k) {
        if (tiles[k].channel() != channels[k])
            tiles[k].setChannel(channels[k]);
        tiles[k].switchTo(tileIndex(*channels[k], x, y));
        if (tiles[k].tile() && tiles[k].tile()->monotoneState() != TileNotMonotone)
            ++uniform;
    }
    return uniform == count;
}

// Opens the destination tile of each output channel for the piece; a channel that the destination
// lacks, or holds in another element type, stays without a tile and is not written.
template <class Destination>
void openDestinationTiles(Destination& dst, const RectT<int>& piece, const PixelFormat& format,
    DataChannel::TileReadWrite* tiles, DataChannel::TileReadWrite::MonotoneStrategy strategy)
{
    const int es = elementSize(format.commonType());
    // Every pixel of the piece is written in every opened channel.
    const auto extent = piece.width() == TileSide && piece.height() == TileSide
        ? DataChannel::TileReadWrite::WholeTile
        : DataChannel::TileReadWrite::PartOfTile;
    int k = 0;
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        if (code == ChNone)
            continue;
        DataChannel::TileReadWrite& tile = tiles[k++];
        tile.setChannel(nullptr);
        if (!dst.holds(code, es))
            continue;
        DataChannel* channel = dst.channelFor(piece, code);
        if (!channel)
            continue;
        if (tile.strategy() != strategy)
            tile = DataChannel::TileReadWrite(channel, -1, strategy);
        else
            tile.setChannel(channel);
        tile.switchTo(tileIndex(*channel, piece.left, piece.top), extent);
    }
}

inline void closeTiles(DataChannel::TileReadWrite* tiles, int count)
{
    for (int k = 0; k < count; ++k)
        tiles[k].setChannel(nullptr);
}

// Converting copy of `rect` (source coordinates) whose top-left lands on (toX, toY).
template <class Destination, class Source>
void convertCopy(
    Destination& dst, const Source& src, const CMM::cProcessing* converter, const RectT<int>& rect, I64 toX, I64 toY)
{
    if (!converter || rect.isEmpty())
        return;
    Rect64 s = Rect64(rect) & Rect64(src.size());
    if (s.isEmpty())
        return;
    const I64 dx = toX - rect.left;
    const I64 dy = toY - rect.top;
    const Rect64 d = s.moved(dx, dy) & Rect64(dst.size());
    if (d.isEmpty())
        return;
    s = d.moved(-dx, -dy);

    const PixelFormat in = CMMTileFormat(converter->XForm().InputFormat());
    const PixelFormat out = CMMTileFormat(converter->XForm().OutputFormat());
    if (in.isEmpty() || out.isEmpty())
        return;

    const RectT<int> source = s.toInt();
    const DataChannel* channels[MaxElements];
    ChannelHold holds[MaxElements];
    int inCount = 0;
    if (!sourceChannels(src, source, in, channels, holds, inCount))
        return;
    const int outCount = namedCount(out);

    // Skipped elements are never gathered: zeroed once, they give the converter defined extras.
    Byte* inBuffer = static_cast<Byte*>(
        GetCMMInpBuf(std::size_t(TileElements) * std::size_t(in.pixelSize()), namedCount(in) != in.count()));
    Byte* outBuffer = static_cast<Byte*>(GetCMMOutBuf(std::size_t(TileElements) * std::size_t(out.pixelSize()), false));

    DataChannel::TileReadOnly inTiles[MaxElements];
    DataChannel::TileReadWrite outTiles[MaxElements];

    forEachTilePiece(source, [&](const RectT<int>& sourcePiece) {
        const bool uniform = openSourceTiles(inTiles, channels, inCount, sourcePiece.left, sourcePiece.top);
        const RectT<int> image = Rect64(sourcePiece).moved(dx, dy).toInt();
        forEachTilePiece(image, [&](const RectT<int>& piece) {
            const int sx = int(piece.left - dx);
            const int sy = int(piece.top - dy);
            if (uniform) {
                channels2Flat(inBuffer, inTiles, in, tilePosition(sx, sy), 1);
                converter->Do(inBuffer, outBuffer, 1);
                const int es = elementSize(out.commonType());
                for (int i = 0; i < out.count(); ++i) {
                    const Channel code = out.descriptor(i).channel;
                    if (code == ChNone || !dst.holds(code, es))
                        continue;
                    if (DataChannel* channel = dst.channelFor(piece, code))
                        channel->fillRect(piece, outBuffer + out.offset(i));
                }
                return;
            }
            openDestinationTiles(dst, piece, out, outTiles, DataChannel::TileReadWrite::QuickProbe);
            int from = tilePosition(sx, sy);
            int to = tilePosition(piece.left, piece.top);
            if (piece.width() == TileSide) {
                // Both pieces span whole tile rows: their rows follow each other without gaps.
                const int n = piece.height() * TileSide;
                channels2Flat(inBuffer, inTiles, in, from, n);
                converter->Do(inBuffer, outBuffer, n);
                flat2Channels(outTiles, outBuffer, out, to, n);
            } else {
                for (int y = piece.top; y < piece.bottom; ++y, from += TileSide, to += TileSide) {
                    channels2Flat(inBuffer, inTiles, in, from, piece.width());
                    converter->Do(inBuffer, outBuffer, piece.width());
                    flat2Channels(outTiles, outBuffer, out, to, piece.width());
                }
            }
            closeTiles(outTiles, outCount);
        });
    });
}

// The source's pixels of the rectangle, converted, into a buffer of the converter's output pixels.
template <class Source>
void convertGetData(
    const Source& src, const RectT<int>& rect, void* buffer, unsigned int stride, const CMM::cProcessing* converter)
{
    if (!converter || !buffer || rect.isEmpty())
        return;
    const RectT<int> clipped = rect & RectT<int>(0, 0, src.size().width, src.size().height);
    if (clipped.isEmpty())
        return;
    const PixelFormat in = CMMTileFormat(converter->XForm().InputFormat());
    const int outSize = CMM::FormatPixelSize(converter->XForm().OutputFormat());
    if (in.isEmpty() || outSize <= 0)
        return;
    const DataChannel* channels[MaxElements];
    ChannelHold holds[MaxElements];
    int inCount = 0;
    if (!sourceChannels(src, clipped, in, channels, holds, inCount))
        return;

    Byte* row = static_cast<Byte*>(
        GetCMMInpBuf(std::size_t(TileSide) * std::size_t(in.pixelSize()), namedCount(in) != in.count()));
    Byte* base = static_cast<Byte*>(buffer);
    DataChannel::TileReadOnly tiles[MaxElements];
    alignas(16) Byte pixel[CMM::CMM_WORKING_PIXEL_SIZE * 8];
    forEachTilePiece(clipped, [&](const RectT<int>& piece) {
        const bool uniform = openSourceTiles(tiles, channels, inCount, piece.left, piece.top);
        Byte* dst = base + bufferOffset(piece.left, piece.top, rect, stride, outSize);
        int from = tilePosition(piece.left, piece.top);
        if (uniform) {
            channels2Flat(row, tiles, in, from, 1);
            converter->Do(row, pixel, 1);
            fillPiece(dst, pixel, outSize, piece.width(), piece.height(), stride);
            return;
        }
        for (int y = 0; y < piece.height(); ++y, from += TileSide) {
            channels2Flat(row, tiles, in, from, piece.width());
            converter->Do(row, dst + std::size_t(y) * stride, piece.width());
        }
    });
}

// A buffer of the converter's input pixels, converted into the destination.
template <class Destination>
void convertSetData(Destination& dst, const RectT<int>& rect, const void* buffer, unsigned int stride,
    const CMM::cProcessing* converter)
{
    if (!converter || !buffer || rect.isEmpty())
        return;
    const RectT<int> clipped = rect & RectT<int>(0, 0, dst.size().width, dst.size().height);
    if (clipped.isEmpty())
        return;
    const int inSize = CMM::FormatPixelSize(converter->XForm().InputFormat());
    const PixelFormat out = CMMTileFormat(converter->XForm().OutputFormat());
    if (out.isEmpty() || inSize <= 0)
        return;
    const int outCount = namedCount(out);

    Byte* row = static_cast<Byte*>(GetCMMOutBuf(std::size_t(TileSide) * std::size_t(out.pixelSize()), false));
    const Byte* base = static_cast<const Byte*>(buffer);
    DataChannel::TileReadWrite tiles[MaxElements];
    forEachTilePiece(clipped, [&](const RectT<int>& piece) {
        openDestinationTiles(dst, piece, out, tiles, DataChannel::TileReadWrite::FullCheck);
        const Byte* src = base + bufferOffset(piece.left, piece.top, rect, stride, inSize);
        int to = tilePosition(piece.left, piece.top);
        for (int y = 0; y < piece.height(); ++y, to += TileSide) {
            converter->Do(src + std::size_t(y) * stride, row, piece.width());
            flat2Channels(tiles, row, out, to, piece.width());
        }
        closeTiles(tiles, outCount);
    });
}

} // namespace Nuvra::DataStorage::CMMTransferDetail
