/*
 * Moves pixels between a pyramid's base level and planes, single channels, other pyramids and
 * interleaved buffers. An incoming copy first tests whether a matching source can be handed to
 * FastUpdate as a whole; otherwise it goes through a clipped copy per channel or through a colour
 * converter. Small source and destination adapters give planes, channels and levels one common
 * face, so the same templates serve them. The copy and fill paths test for levels before they
 * fetch the base level, and work out moved rectangles in 64 bits before narrowing them. The
 * getData forms take a level directly instead of a pyramid.
 */
#include "datastorage/pyramid/pyramidtransfer.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/color/cmmtransferdetail.h"
#include "datastorage/plane/bufferplan.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/tiles/bufferstrides.h"
#include "datastorage/tiles/convertmemory.h"
#include "datastorage/tiles/fillsample.h"

#include <climits>
#include <cstddef>
#include <cstring>

namespace Nuvra::DataStorage {

namespace {

using namespace CMMTransferDetail;

// Must hold before baseOf is called, because baseOf looks up the base level without checking that
// the pyramid has one.
bool hasLevels(const DataPyramid& pyramid)
{
    return pyramid.levelCount() > 0;
}

PyramidLevel& baseOf(DataPyramid& pyramid)
{
    return pyramid.level(pyramid.baseLevel());
}

const PyramidLevel& baseOf(const DataPyramid& pyramid)
{
    return pyramid.level(pyramid.baseLevel());
}

// ---- Sources and destinations ---------------------------------------------------------------------

struct PlaneSource
{
    const PixelPlane& plane;

    SizeT<int> size() const { return plane.size(); }
    bool hasChannel(Channel code) const { return plane.hasChannel(code); }
    // A null result makes copyMoved skip this channel and go on with the next.
    const DataChannel* channel(const RectT<int>& rect, Channel code) const { return plane.channelReadOnly(rect, code); }
};

// Presents a lone channel as a source with a single code, so that copyMoved can treat it like a
// plane.
struct ChannelSource
{
    const DataChannel& source;
    Channel code;

    SizeT<int> size() const { return source.size(); }
    bool hasChannel(Channel c) const { return c == code; }
    // Returns the channel whatever code or rectangle is asked for, so the caller has to ask
    // hasChannel first, as copyMoved does.
    const DataChannel* channel(const RectT<int>&, Channel) const { return &source; }
};

// The base level as the target of a colour conversion.
struct LevelDestination
{
    PyramidLevel& level;

    SizeT<int> size() const { return level.size(); }
    // A type of 0 means the level has no such channel. Otherwise the element size is compared, not
    // the type itself.
    bool holds(Channel code, int es) const
    {
        const ChannelType type = level.channelType(code);
        return type != 0 && elementSize(type) == es;
    }
    DataChannel* channelFor(const RectT<int>& piece, Channel code) { return level.channelWriteOnly(piece, code); }
};

// ---- Copies into the base level --------------------------------------------------------------------

// Copies srcRect of the source's channels of the set so that it lands moved by (dx, dy), clipped to
// the source and to the base level. Only what really lands is invalidated.
template <class Source>
void copyMoved(DataPyramid& dst, const Source& src, const ChannelSet& set, const Rect64& srcRect, I64 dx, I64 dy)
{
    PyramidLevel& base = baseOf(dst);
    // Clipped in source coordinates, moved, then clipped to the base. With a 100 wide source, an
    // 80 wide base, columns 90 to 120 and dx = -50, the source clip leaves 90 to 100, which lands
    // on 40 to 50. Coordinates stay in 64 bits until both clips are done, so a far-off point
    // cannot overflow int.
    const Rect64 landed = (srcRect & Rect64(src.size())).moved(dx, dy) & Rect64(base.size());
    if (landed.isEmpty())
        return;
    const RectT<int> to = landed.toInt();
    // Moving the landed area back gives the source rectangle of exactly the same size, here
    // columns 90 to 100 again, so both sides of the copy agree after clipping.
    const RectT<int> from = landed.moved(-dx, -dy).toInt();
    for (Channel code : set) {
        // A channel missing on either side is passed over; the remaining channels of the set are
        // still copied.
        if (!base.hasChannel(code) || !src.hasChannel(code))
            continue;
        const DataChannel* channel = src.channel(from, code);
        if (!channel)
            continue;
        // The source may be the target's own channel object: held, it stays intact while the
        // target takes a copy of its own to write.
        ChannelHold hold;
        hold.hold(channel);
        if (DataChannel* target = base.channelWriteOnly(to, code))
            target->copy(*channel, from, to.topLeft());
    }
}

// Rectangle form: the rectangle's top-left lands on `to`.
template <class Source>
void tCopy(DataPyramid& dst, const Source& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (!hasLevels(dst) || rect.isEmpty())
        return;
    // The point becomes a displacement: a rectangle starting at x = 10 that must land on x = 3
    // gives dx = -7. Because the shift is taken from the unclipped rectangle, later clipping does
    // not slide the pixels.
    copyMoved(dst, src, set, Rect64(rect), I64(to.x) - rect.left, I64(to.y) - rect.top);
}

// Source-region form: every rectangle moved by `offset`.
template <class Source>
void tCopy(
    DataPyramid& dst, const Source& src, const ChannelSet& set, const tRegion<int>& region, const PointT<int>& offset)
{
    if (!hasLevels(dst))
        return;
    for (const RectT<int>& r : region)
        copyMoved(dst, src, set, Rect64(r), offset.x, offset.y);
}

ChannelSet single(Channel code)
{
    ChannelSet set;
    set.addChannel(code);
    return set;
}

bool sameProfileAndPalettePresence(const DataPyramid& dst, const SmartPtr<CMM::cProfile>& profile, bool palette)
{
    // For palettes only their presence is compared, not their entries; the profiles are compared
    // through their smart pointers.
    return dst.profile() == profile && bool(dst.palette()) == palette;
}

// Whether a plane may be taken over whole: see copy(DataPyramid&, const PixelPlane&, set, ...).
bool planeSharable(
    const DataPyramid& dst, const PixelPlane& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (!hasLevels(dst))
        return false;
    const PyramidLevel& base = baseOf(dst);
    // Sharing replaces the whole base level, so the rectangle must be the entire plane, the sizes
    // must match and nothing may be shifted.
    if (!(rect == src.rect()) || !(src.size() == base.size()) || !(to == PointT<int>(0, 0)))
        return false;
    const ChannelType type = src.channelType(ChNone);
    // Zero is ruled out first, so that two zero answers never pass for equal types.
    if (type == 0 || type != dst.level(0).channelType(ChNone))
        return false;
    if (!sameProfileAndPalettePresence(dst, src.profile(), bool(src.palette())))
        return false;
    // The set must equal the channels on both sides, not merely be contained in them. A request
    // for only some of the channels takes the ordinary copy, which leaves the others alone.
    return src.channelSet(FilterAll) == set && dst.level(0).channelSet(FilterColor | FilterExtra) == set;
}

// A channel taken over by sharing must replace the whole base level: sharing it for a smaller
// area would change the pixels outside that area without invalidating them.
bool channelSharable(const DataPyramid& dst, const DataChannel& src, Channel code, const RectT<int>& area)
{
    if (!hasLevels(dst))
        return false;
    const PyramidLevel& base = baseOf(dst);
    // The area comes in already clipped to the base level. For a 64 by 64 base, a request from
    // (-10, -10) to (200, 200) clips to (0, 0, 64, 64) and qualifies, while one that stops at
    // column 63 does not.
    if (!(src.size() == base.size()) || !(area == base.rect()))
        return false;
    const ChannelType type = src.channelType();
    return type != 0 && type == dst.level(0).channelType(ChNone) && dst.level(0).hasChannel(code);
}

// The colour channels of every rectangle through the converter, then the other channels plainly.
void copyConverted(DataPyramid& dst, const PixelPlane& src, const CMM::cProcessing* converter,
    const tRegion<int>& region, const PointT<int>& offset)
{
    LevelDestination destination { baseOf(dst) };
    // convertCopy takes a landing point, not a displacement, so the offset is added to each
    // rectangle's own corner: left 10 with offset 5 lands on 15. The channels outside the
    // conversion are copied by the caller afterwards.
    for (const RectT<int>& r : region)
        convertCopy(destination, PlaneSource { src }, converter, r, I64(offset.x) + r.left, I64(offset.y) + r.top);
}

// ---- Fill and buffers --------------------------------------------------------------------------------

// The element of descriptor i of the pixel, converted to the channel's type; null for a null pixel.
// False when the types cannot be converted.
bool sampleOf(
    const void* pixel, const PixelFormat& format, int i, ChannelType channelType, Byte* out, const void*& value)
{
    // A null value together with a true result is a valid answer: fillArea passes it on to
    // fillRect, which is how a null pixel fills zeros.
    value = nullptr;
    if (!pixel)
        return true;
    const Byte* element = static_cast<const Byte*>(pixel) + format.offset(i);
    const ChannelType type = format.descriptor(i).type;
    if (type == channelType) {
        // The upper bound matches the 256-byte buffer that fillArea supplies, so the two must
        // change together.
        if (elementSize(type) <= 0 || elementSize(type) > 256)
            return false;
        std::memcpy(out, element, std::size_t(elementSize(type)));
    } else if (!convertMemory(out, element, channelType, type, 1)) {
        return false;
    }
    value = out;
    return true;
}

void fillArea(PyramidLevel& base, const RectT<int>& rect, const void* pixel, const PixelFormat& format)
{
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        if (code == ChNone)
            continue;
        const ChannelType type = base.channelType(code);
        // The type is needed before the sample can be converted, and 0 also tells that the level
        // lacks the channel.
        if (type == 0)
            continue;
        // value may point into this buffer, so the buffer has to outlive the fillRect call below.
        alignas(16) Byte buffer[256];
        const void* value = nullptr;
        if (!sampleOf(pixel, format, i, type, buffer, value))
            continue;
        if (DataChannel* channel = base.channelWriteOnly(rect, code))
            channel->fillRect(rect, value);
    }
}

const Byte* tileElement(const void* data, int x, int y, int esize)
{
    // tilePosition counts elements, so it is scaled by the element size to get a byte offset.
    return static_cast<const Byte*>(data) + std::size_t(tilePosition(x, y)) * std::size_t(esize);
}

} // namespace

// ---- Into a pyramid --------------------------------------------------------------------------------

void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (planeSharable(dst, src, set, rect, to)) {
        dst.FastUpdate(src, tRegion<int>(rect));
        return;
    }
    tCopy(dst, PlaneSource { src }, set, rect, to);
}

void copy(
    DataPyramid& dst, const DataPyramid& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to)
{
    if (!hasLevels(dst) || !hasLevels(src))
        return;
    const PyramidLevel& srcBase = baseOf(src);
    const PyramidLevel& dstBase = baseOf(dst);
    const ChannelType type = src.level(0).channelType(ChNone);
    // The same conditions as in planeSharable, with a pyramid as the source: whole base level,
    // equal size and type, no shift, same profile and palette presence, and exactly the channels
    // of the set on both sides.
    if (rect == srcBase.rect() && srcBase.size() == dstBase.size() && to == PointT<int>(0, 0) && type != 0
        && type == dst.level(0).channelType(ChNone)
        && sameProfileAndPalettePresence(dst, src.profile(), bool(src.palette()))
        && src.level(0).channelSet(FilterColor | FilterExtra) == set
        && dst.level(0).channelSet(FilterColor | FilterExtra) == set) {
        // A pyramid copied whole onto itself stays as it is.
        if (&dst != &src)
            dst.FastUpdate(src, tRegion<int>(rect));
        return;
    }
    tCopy(dst, LevelSource { srcBase }, set, rect, to);
}

void copy(DataPyramid& dst, const DataChannel& src, Channel code, const RectT<int>& rect, const PointT<int>& to)
{
    // The levels are tested here as well as in channelSharable, because the clipped rectangle
    // passed to it already needs the base level. Landing on the rectangle's own corner means a
    // displacement of zero, whatever that corner is.
    if (hasLevels(dst) && to == rect.topLeft() && channelSharable(dst, src, code, rect & baseOf(dst).rect())) {
        dst.FastUpdate(code, src, tRegion<int>(rect));
        return;
    }
    tCopy(dst, ChannelSource { src, code }, single(code), rect, to);
}

void copy(DataPyramid& dst, const DataChannel& src, Channel code, const tRegion<int>& region, const PointT<int>& offset)
{
    // Only a region of one rectangle is considered for sharing; several rectangles that together
    // cover the base level are still copied one by one.
    if (hasLevels(dst) && offset == PointT<int>(0, 0) && region.count() == 1
        && channelSharable(dst, src, code, region[0] & baseOf(dst).rect())) {
        dst.FastUpdate(code, src, region);
        return;
    }
    tCopy(dst, ChannelSource { src, code }, single(code), region, offset);
}

void copy(DataPyramid& dst, const tRegion<int>& region, const DataChannel& src, Channel code, const PointT<int>& origin)
{
    if (!hasLevels(dst))
        return;
    if (origin == PointT<int>(0, 0) && region.count() == 1
        && channelSharable(dst, src, code, region[0] & baseOf(dst).rect())) {
        dst.FastUpdate(code, src, region);
        return;
    }
    const ChannelSource source { src, code };
    const ChannelSet set = single(code);
    for (const RectT<int>& r : region) {
        // The region is in pyramid coordinates, so each rectangle is first moved back into the
        // source and copyMoved then moves it forward by the same origin. With origin x = 20,
        // columns 30 to 40 of the pyramid read columns 10 to 20 of the source. The origin is
        // widened before negation, since the lowest int has no positive counterpart.
        const Rect64 from = Rect64(r).moved(-I64(origin.x), -I64(origin.y));
        copyMoved(dst, source, set, from, origin.x, origin.y);
    }
}

void copy(DataPyramid& dst, const PixelPlane& src, const RectT<int>& rect, const PointT<int>& to)
{
    if (!hasLevels(dst))
        return;
    const CMM::cProcessing::ptr_t converter = tGetProcessingCMM(src, dst);
    if (!converter) {
        copy(dst, src, src.channelSet(FilterAll), rect, to);
        return;
    }
    copy(dst, src, converter.get(), rect, to);
    // The extra and user channels are copied unconverted in a second pass, after the converter has
    // handled the colours.
    const ChannelSet rest = src.channelSet(FilterExtra | FilterUser);
    if (!rest.isEmpty())
        tCopy(dst, PlaneSource { src }, rest, rect, to);
}

void copy(DataPyramid& dst, const PixelPlane& src, const tRegion<int>& region, const PointT<int>& offset)
{
    if (!hasLevels(dst) || region.isEmpty())
        return;
    // A region whose bounds land wholly outside the base level ends here, before a converter is
    // obtained.
    if ((Rect64(region.BoundsBox()).moved(offset.x, offset.y) & Rect64(baseOf(dst).size())).isEmpty())
        return;
    const CMM::cProcessing::ptr_t converter = tGetProcessingCMM(src, dst);
    if (!converter) {
        const ChannelSet all = src.channelSet(FilterAll);
        if (region.count() == 1 && planeSharable(dst, src, all, region[0], offset)) {
            dst.FastUpdate(src, region);
            return;
        }
        tCopy(dst, PlaneSource { src }, all, region, offset);
        return;
    }
    copyConverted(dst, src, converter.get(), region, offset);
    const ChannelSet rest = src.channelSet(FilterExtra | FilterUser);
    if (!rest.isEmpty())
        tCopy(dst, PlaneSource { src }, rest, region, offset);
}

void copy(DataPyramid& dst, const PixelPlane& src, const CMM::cProcessing* converter, const RectT<int>& rect,
    const PointT<int>& to)
{
    if (!hasLevels(dst))
        return;
    LevelDestination destination { baseOf(dst) };
    convertCopy(destination, PlaneSource { src }, converter, rect, to.x, to.y);
}

void fill(DataPyramid& dst, const RectT<int>& rect, const void* pixel, const PixelFormat& format)
{
    if (!hasLevels(dst) || rect.isEmpty())
        return;
    fillArea(baseOf(dst), rect, pixel, format);
}

void fill(DataPyramid& dst, const tRegion<int>& region, const void* pixel, const PixelFormat& format)
{
    if (!hasLevels(dst))
        return;
    PyramidLevel& base = baseOf(dst);
    if (base.width() <= 0 || base.height() <= 0)
        return;
    for (const RectT<int>& r : region) {
        // Clipping each rectangle separately means the parts outside the level never reach
        // fillArea.
        const RectT<int> clipped = r & base.rect();
        if (!clipped.isEmpty())
            fillArea(base, clipped, pixel, format);
    }
}

void setData(
    DataPyramid& dst, const RectT<int>& rect, const void* buffer, unsigned int stride, const PixelFormat& format)
{
    if (!hasLevels(dst) || !buffer || rect.isEmpty())
        return;
    PyramidLevel& base = baseOf(dst);
    const RectT<int> clipped = rect & base.rect();
    if (clipped.isEmpty())
        return;

    // The layout keeps the requested rectangle, not the clipped one, because buffer offsets count
    // from the requested corner. If the request starts at x = -4 with 4-byte pixels, the first
    // pixel taken for column 0 lies 16 bytes into its row.
    Detail::writeBuffer(base, clipped, static_cast<const Byte*>(buffer),
        Detail::BufferLayout { rect, stride, format.pixelSize() }, format, Detail::RepeatedCodes::OwnElement);
}

void setData(DataPyramid& dst, const RectT<int>& rect, const void* buffer, unsigned int stride,
    const CMM::cProcessing* converter)
{
    if (!hasLevels(dst))
        return;
    LevelDestination destination { baseOf(dst) };
    convertSetData(destination, rect, buffer, stride, converter);
}

// ---- Out of a pyramid --------------------------------------------------------------------------

void copy(DataChannel& dst, const DataPyramid& src, Channel code, const RectT<int>& rect, const PointT<int>& to)
{
    if (!hasLevels(src) || rect.isEmpty())
        return;
    const PyramidLevel& base = baseOf(src);
    if (!base.hasChannel(code))
        return;
    const I64 dx = I64(to.x) - rect.left;
    const I64 dy = I64(to.y) - rect.top;
    // Clipped to the base level first and to the target channel after the move, in 64 bits as in
    // copyMoved.
    const Rect64 landed = (Rect64(rect) & Rect64(base.size())).moved(dx, dy) & Rect64(dst.size());
    if (landed.isEmpty())
        return;
    const RectT<int> from = landed.moved(-dx, -dy).toInt();
    const LevelSource source { base };
    const DataChannel* channel = source.channel(from, code);
    if (!channel)
        return;
    dst.copy(*channel, from, landed.toInt().topLeft());
}

void getData(
    const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int stride, const PixelFormat& format)
{
    if (!buffer || rect.isEmpty())
        return;
    const RectT<int> clipped = rect & level.rect();
    if (clipped.isEmpty())
        return;

    // As in setData, the layout holds the unclipped rectangle, so pixels outside the level leave
    // their place in the buffer unwritten and the rest do not shift.
    Detail::readBuffer(LevelSource { level }, clipped, static_cast<Byte*>(buffer),
        Detail::BufferLayout { rect, stride, format.pixelSize() }, format, Detail::RepeatedCodes::OwnElement);
}

void getData(const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int stride,
    const CMM::cProcessing* converter)
{
    convertGetData(LevelSource { level }, rect, buffer, stride, converter);
}

void getData(
    const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int stride, const DataPalette& palette)
{
    if (!buffer || rect.isEmpty())
        return;
    const RectT<int> clipped = rect & level.rect();
    if (clipped.isEmpty())
        return;
    const LevelSource source { level };
    const DataChannel* channel = source.channel(clipped, ChIndexed);
    // The loops below read one byte per index, so a channel with wider elements is refused.
    if (!channel || channel->elementSize() != 1)
        return;

    Byte* base = static_cast<Byte*>(buffer);
    DataChannel::TileReadOnly tile;
    tile.setChannel(channel);
    forEachTilePiece(clipped, [&](const RectT<int>& piece) {
        // One switch is enough for the whole piece, since forEachTilePiece hands out pieces that
        // stay within a single tile.
        tile.switchTo(tileIndex(*channel, piece.left, piece.top));
        if (!tile.data())
            return;
        // The offset counts from the requested rectangle. With a request starting at column 10, a
        // stride of 1024 and a piece at column 64 on the third row, it is 2 * 1024 + 54 * 4 = 2264
        // bytes.
        Byte* dst = base + bufferOffset(piece.left, piece.top, rect, stride, 4);
        // A tile of one uniform value needs a single palette lookup, and its colour then fills the
        // piece without reading the indices one by one.
        if (tile.tile() && tile.tile()->monotoneState() != TileNotMonotone) {
            Byte index = 0;
            tile.getMonotoneValue(&index);
            const std::uint32_t colour = palette.entries[index];
            Detail::fillPiece(dst, &colour, 4, piece.width(), piece.height(), 4, stride);
            return;
        }
        for (int y = piece.top; y < piece.bottom; ++y) {
            // The tile address is worked out anew for each row; within a row of the piece the
            // indices lie side by side, so in[x] is enough.
            const Byte* in = tileElement(tile.data(), piece.left, y, 1);
            Byte* out = dst + std::size_t(y - piece.top) * stride;
            // Copying the four bytes with memcpy puts no alignment demand on the caller's buffer
            // or stride.
            for (int x = 0; x < piece.width(); ++x)
                std::memcpy(out + std::size_t(x) * 4, &palette.entries[in[x]], 4);
        }
    });
}

} // namespace Nuvra::DataStorage
