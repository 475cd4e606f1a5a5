/*
 * Exercises fill, setData, getData and copy, which move pixels between planes of tiled channels
 * and interleaved buffers described by a PixelFormat. The first tests check single rules on small
 * cases, reading elements back or comparing channel and tile pointers to see what is shared. The
 * random test then applies each step both to a plane and to Model, a flat array per channel
 * without tiles or sharing, and compares all elements afterwards. The last test lets threads write
 * to copy-on-write planes while others check that snapshots keep their bytes.
 */
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/convertmemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace test_planeops {

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

using Bytes = std::vector<unsigned char>;

const ChannelSet RGB { ChRed, ChGreen, ChBlue };
const ChannelSet RGBA { ChRed, ChGreen, ChBlue, ChAlpha };

std::uint64_t elementAt(const DataChannel& channel, int x, int y)
{
    // The bytes beyond the element stay zero, so on a little-endian machine the result compares
    // directly with an unsigned value.
    std::uint64_t v = 0;
    getData(channel, RectT<int>(x, y, x + 1, y + 1), &v, sizeof v);
    return v;
}

std::uint64_t elementAt(const PixelPlane& plane, Channel code, int x, int y)
{
    // The channel must be present, as the pointer is used without a check.
    return elementAt(*plane.channelReadOnly(code), x, y);
}

// An 8-bit plane whose channel c holds (x + 3 * y + 40 * c) & 255 at (x, y): every pixel distinct enough.
PixelPlane gradientPlane(const ChannelSet& set, const SizeT<int>& size)
{
    PixelPlane plane(set, TypeU8, size, nullptr);
    for (Channel c : set) {
        Bytes data(size_t(size.width) * size_t(size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                data[size_t(y) * size_t(size.width) + size_t(x)] = (unsigned char)((x + 3 * y + 40 * c) & 255);
        // One byte per element, so the stride equals the width. The plane was just built, so the
        // channels written here belong to it alone.
        setData(*plane.channelReadWrite(c), RectT<int>(size), data.data(), unsigned(size.width));
    }
    return plane;
}

// The same formula as in gradientPlane, and the two have to change together. Red has code 2, so at
// (3, 4) it holds 3 + 12 + 80 = 95.
unsigned char gradient(Channel c, int x, int y)
{
    return (unsigned char)((x + 3 * y + 40 * c) & 255);
}

// ---- Empty areas, clipping and buffer layout ---------------------------------------------------------

TEST(PlaneOps, EmptyAreasChangeNothing)
{
    PixelPlane source = gradientPlane(RGB, SizeT<int>(100, 70));
    // Shares every channel with the source. The pointer check at the end then catches an operation
    // that asks for a writable channel before it finds the area empty.
    PixelPlane plane(source);
    const PixelFormat format(RGB, TypeU8);
    const unsigned char pixel[3] = { 1, 2, 3 };
    // A fill byte that getData would replace if it wrote anything at all.
    Bytes buffer(64, 0xAB);
    // Covers the default rectangle, zero width, a right edge left of the left edge, and two proper
    // rectangles that lie wholly outside the plane.
    const std::vector<RectT<int>> empties = { RectT<int>(), RectT<int>(5, 5, 5, 20), RectT<int>(10, 10, 2, 30),
        RectT<int>(200, 200, 300, 300), RectT<int>(-50, 0, -1, 70) };
    for (const RectT<int>& r : empties) {
        fill(plane, r, pixel, format);
        fill(plane, tRegion<int>(r), pixel, format);
        setData(plane, r, buffer.data(), 8, format);
        copy(plane, source, RGB, r, PointT<int>(0, 0));
        copy(plane, *source.channelReadOnly(ChRed), ChRed, r, PointT<int>(3, 3));
        getData(plane, r, buffer.data(), 8, format);
    }
    fill(plane, tRegion<int>(), pixel, format);
    copy(plane, source, RGB, tRegion<int>(), PointT<int>(0, 0));
    copy(plane, tRegion<int>(), *source.channelReadOnly(ChRed), ChRed, PointT<int>(0, 0));
    // Nothing was written: the channel objects are still the shared ones.
    for (Channel c : RGB)
        EXPECT_EQ(plane.channelReadOnly(c), source.channelReadOnly(c));
    for (unsigned char b : buffer)
        EXPECT_EQ(b, 0xAB);
}

TEST(PlaneOps, BufferKeepsTheLayoutOfTheRequestedRectangle)
{
    PixelPlane plane = gradientPlane(RGB, SizeT<int>(100, 70));
    const PixelFormat format(RGB, TypeU8);
    // Reaches past the top-left and bottom-right corners.
    for (const RectT<int>& rect : { RectT<int>(-3, -2, 5, 4), RectT<int>(95, 66, 104, 73) }) {
        // Five bytes of padding follow each row, so that a write running past the row's end shows.
        const unsigned stride = unsigned(rect.width()) * 3 + 5;
        Bytes buffer(size_t(stride) * size_t(rect.height()), 0xEE);
        // The buffer address stands for the corner of the requested rectangle even where that is
        // outside the plane. For the first rectangle the stride is 8 * 3 + 5 = 29, so plane pixel
        // (0, 0) goes to byte 2 * 29 + 3 * 3 = 67.
        getData(plane, rect, buffer.data(), stride, format);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                for (int i = 0; i < 3; ++i) {
                    const unsigned char b
                        = buffer[size_t(y - rect.top) * stride + size_t(x - rect.left) * 3 + size_t(i)];
                    const bool inside = x >= 0 && y >= 0 && x < 100 && y < 70;
                    // ChRed + i works because Red, Green and Blue have consecutive codes.
                    // Positions outside the plane keep their 0xEE.
                    EXPECT_EQ(b, inside ? gradient(ChRed + i, x, y) : 0xEE) << x << "," << y;
                }
        // Row padding untouched.
        for (int y = 0; y < rect.height(); ++y)
            for (unsigned p = unsigned(rect.width()) * 3; p < stride; ++p)
                EXPECT_EQ(buffer[size_t(y) * stride + p], 0xEE);

        // Written back shifted by one value: only the pixels inside change.
        for (unsigned char& b : buffer)
            b = (unsigned char)(b + 1);
        // Uses the same rectangle, so each byte returns to the pixel it came from. The bytes for
        // positions outside the plane are passed over.
        setData(plane, rect, buffer.data(), stride, format);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (x >= 0 && y >= 0 && x < 100 && y < 70) {
                    // Adding one to a byte holding 255 wraps to 0, which the mask reproduces in
                    // the expected value.
                    EXPECT_EQ(elementAt(plane, ChGreen, x, y), unsigned((gradient(ChGreen, x, y) + 1) & 255));
                }
    }
    // Neighbours of the written corners unchanged.
    EXPECT_EQ(elementAt(plane, ChRed, 5, 0), gradient(ChRed, 5, 0));
    EXPECT_EQ(elementAt(plane, ChRed, 94, 69), gradient(ChRed, 94, 69));
}

TEST(PlaneOps, MissingChannelsInBufferFormats)
{
    // Has neither Alpha nor Mask, the two channels the formats below ask for.
    PixelPlane plane(RGB, TypeU8, SizeT<int>(10, 10), nullptr);
    const unsigned char grey[3] = { 100, 100, 100 };
    fill(plane, plane.rect(), grey, PixelFormat(RGB, TypeU8));

    struct Case
    {
        ChannelType type;
        // The largest value of the type as raw bits, to compare with bytes read from the buffer.
        std::uint64_t opaque;
    };
    const float one = 1.0f;
    std::uint32_t oneBits;
    // For a float the bit pattern is compared and not the number, hence the copy of its four
    // bytes.
    std::memcpy(&oneBits, &one, 4);
    for (const Case& c : { Case { TypeU8, 255 }, Case { TypeU16, 65535 }, Case { TypeFloat, oneBits } }) {
        // Red, Alpha, Mask: Alpha reads opaque, Mask stays as it was.
        PixelFormat format;
        format.addChannel(ChRed, c.type);
        format.addChannel(ChAlpha, c.type);
        format.addChannel(ChMask, c.type);
        const int es = elementSize(c.type);
        // Room for the 2 x 2 pixels read below. The 0x5A bytes show which elements were left
        // alone.
        Bytes buffer(size_t(format.pixelSize()) * 4, 0x5A);
        getData(plane, RectT<int>(2, 2, 4, 4), buffer.data(), unsigned(format.pixelSize()) * 2, format);
        for (int p = 0; p < 4; ++p) {
            std::uint64_t alpha = 0;
            // Alpha is the second element and starts one element into the pixel; for U16 that is
            // byte 2 of 6.
            std::memcpy(&alpha, &buffer[size_t(p * format.pixelSize() + es)], size_t(es));
            EXPECT_EQ(alpha, c.opaque) << c.type;
            for (int b = 0; b < es; ++b)
                EXPECT_EQ(buffer[size_t(p * format.pixelSize() + 2 * es + b)], 0x5A);
        }
    }

    // setData with a format holding channels the plane lacks writes the others only.
    PixelFormat format;
    format.addChannel(ChAlpha, TypeU8);
    format.addChannel(ChBlue, TypeU8);
    // The pixel is 1 + 1 + 2 = 4 bytes. Blue is at byte 1 and so receives 2; absent channels still
    // take up their place when offsets are counted.
    format.addChannel(ChMask, TypeU16);
    const unsigned char pixel[4] = { 1, 2, 3, 4 };
    setData(plane, RectT<int>(0, 0, 1, 1), pixel, 4, format);
    // Writing does not create the channels named only by the format.
    EXPECT_EQ(plane.channelCount(), 3);
    EXPECT_FALSE(plane.hasChannel(ChAlpha));
    EXPECT_EQ(elementAt(plane, ChBlue, 0, 0), 2u);
    EXPECT_EQ(elementAt(plane, ChRed, 0, 0), 100u);
}

TEST(PlaneOps, SkippedAndRepeatedDescriptors)
{
    PixelPlane plane = gradientPlane(RGB, SizeT<int>(8, 8));
    // Red, (skipped), Red again: both Red descriptors use the first one's bytes.
    PixelFormat format;
    format.addChannel(ChRed, TypeU8);
    format.addChannel(ChNone, TypeU8);
    format.addChannel(ChRed, TypeU8);
    unsigned char pixel[3] = { 0x11, 0x22, 0x33 };
    // Both Red descriptors resolve through indexOf to entry 0, so byte 0 receives the value and
    // byte 2 keeps 0x33.
    getData(plane, RectT<int>(1, 1, 2, 2), pixel, 3, format);
    EXPECT_EQ(pixel[0], gradient(ChRed, 1, 1));
    EXPECT_EQ(pixel[1], 0x22);
    EXPECT_EQ(pixel[2], 0x33);

    const unsigned char in[3] = { 7, 8, 9 };
    // Writing follows the same lookup: Red takes 7 from byte 0 and not 9 from its second
    // descriptor.
    setData(plane, RectT<int>(1, 1, 2, 2), in, 3, format);
    EXPECT_EQ(elementAt(plane, ChRed, 1, 1), 7u);
    fill(plane, RectT<int>(2, 2, 3, 3), in, format);
    EXPECT_EQ(elementAt(plane, ChRed, 2, 2), 7u);
}

// ---- Copy ---------------------------------------------------------------------------------------------

TEST(PlaneOps, RectangleAndSourceRegionCoordinates)
{
    const PixelPlane source = gradientPlane(RGB, SizeT<int>(40, 40));
    const RectT<int> rect(10, 10, 20, 20);

    PixelPlane byRect(RGB, TypeU8, SizeT<int>(40, 40), nullptr);
    // In the rectangle form the point says where the top-left corner lands, so source (10, 10)
    // goes to (0, 0).
    copy(byRect, source, RGB, rect, PointT<int>(0, 0));
    PixelPlane byRegion(RGB, TypeU8, SizeT<int>(40, 40), nullptr);
    // In the region form the point is an offset added to source coordinates, so zero leaves the
    // pixels at 10 to 19.
    copy(byRegion, source, RGB, tRegion<int>(rect), PointT<int>(0, 0));

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inFirst = x < 10 && y < 10;
            const bool inSecond = x >= 10 && x < 20 && y >= 10 && y < 20;
            EXPECT_EQ(elementAt(byRect, ChBlue, x, y), inFirst ? gradient(ChBlue, x + 10, y + 10) : 0u);
            EXPECT_EQ(elementAt(byRegion, ChBlue, x, y), inSecond ? gradient(ChBlue, x, y) : 0u);
        }

    // Source-region offset and destination-region origin from one channel.
    PixelPlane moved(RGB, TypeU8, SizeT<int>(40, 40), nullptr);
    copy(moved, *source.channelReadOnly(ChRed), ChRed, tRegion<int>(rect), PointT<int>(5, -3));
    // Source (10, 10) plus the offset (5, -3) is (15, 7).
    EXPECT_EQ(elementAt(moved, ChRed, 15, 7), gradient(ChRed, 10, 10));
    EXPECT_EQ(elementAt(moved, ChRed, 14, 7), 0u);
    EXPECT_EQ(elementAt(moved, ChGreen, 15, 7), 0u);

    PixelPlane toRegion(RGB, TypeU8, SizeT<int>(40, 40), nullptr);
    // Here the region selects destination pixels, and the point says where the source's origin
    // lies in the destination. Pixel (10, 10) therefore reads source (10 - 5, 10 + 3) = (5, 13).
    copy(toRegion, tRegion<int>(rect), *source.channelReadOnly(ChRed), ChRed, PointT<int>(5, -3));
    EXPECT_EQ(elementAt(toRegion, ChRed, 10, 10), gradient(ChRed, 5, 13));
    EXPECT_EQ(elementAt(toRegion, ChRed, 19, 19), gradient(ChRed, 14, 22));
    EXPECT_EQ(elementAt(toRegion, ChRed, 9, 10), 0u);

    // Rectangle form from one channel, reaching outside both.
    PixelPlane single(RGB, TypeU8, SizeT<int>(40, 40), nullptr);
    copy(single, *source.channelReadOnly(ChGreen), ChGreen, RectT<int>(-5, 30, 20, 60), PointT<int>(30, -2));
    // Source (0..19, 30..39) lands at (35.., 0..) and is clipped to x < 40, y < 8.
    EXPECT_EQ(elementAt(single, ChGreen, 35, 0), gradient(ChGreen, 0, 32));
    // Working back, x = 39 is source column 39 - 35 = 4, and row 7 is source row 39, the last one.
    // Row 8 has no source and stays zero.
    EXPECT_EQ(elementAt(single, ChGreen, 39, 7), gradient(ChGreen, 4, 39));
    EXPECT_EQ(elementAt(single, ChGreen, 35, 8), 0u);
    // A channel the destination lacks is not added.
    copy(single, *source.channelReadOnly(ChGreen), ChAlpha, RectT<int>(0, 0, 40, 40), PointT<int>(0, 0));
    EXPECT_FALSE(single.hasChannel(ChAlpha));
}

TEST(PlaneOps, CopyNeverAddsChannelsAndConvertsTypes)
{
    const PixelPlane source = gradientPlane(RGBA, SizeT<int>(20, 20));
    PixelPlane dest(ChannelSet { ChRed, ChBlue }, TypeU16, SizeT<int>(20, 20), nullptr);
    // The set asks for four channels, but only those present in both planes are copied: Red and
    // Blue.
    copy(dest, source, RGBA, RectT<int>(0, 0, 20, 20), PointT<int>(0, 0));
    EXPECT_EQ(dest.channelSet(FilterAll), (ChannelSet { ChRed, ChBlue }));
    // Widening 8 to 16 bits multiplies by 257, so that 255 becomes 65535. Red at (3, 4) goes from
    // 95 to 24415.
    EXPECT_EQ(elementAt(dest, ChRed, 3, 4), gradient(ChRed, 3, 4) * 257u);
    EXPECT_EQ(elementAt(dest, ChBlue, 19, 19), gradient(ChBlue, 19, 19) * 257u);

    // Channels outside the set are left alone.
    PixelPlane partial(RGB, TypeU8, SizeT<int>(20, 20), nullptr);
    copy(partial, source, ChannelSet { ChGreen }, RectT<int>(0, 0, 20, 20), PointT<int>(0, 0));
    EXPECT_EQ(elementAt(partial, ChGreen, 5, 5), gradient(ChGreen, 5, 5));
    EXPECT_EQ(elementAt(partial, ChRed, 5, 5), 0u);
}

TEST(PlaneOps, WholePlaneCopySharesChannels)
{
    const PixelPlane source = gradientPlane(RGB, SizeT<int>(100, 70));
    PixelPlane dest(RGB, TypeU8, SizeT<int>(100, 70), nullptr);
    // Source and destination agree in all that sharing needs, so the destination takes over the
    // channel objects instead of copying elements.
    copy(dest, source, RGB, source.rect(), PointT<int>(0, 0));
    for (Channel c : RGB)
        EXPECT_EQ(dest.channelReadOnly(c), source.channelReadOnly(c));

    // The single-rectangle region form shares as well.
    PixelPlane viaRegion(RGB, TypeU8, SizeT<int>(100, 70), nullptr);
    copy(viaRegion, source, RGB, tRegion<int>(source.rect()), PointT<int>(0, 0));
    EXPECT_EQ(viaRegion.channelReadOnly(ChRed), source.channelReadOnly(ChRed));

    // A later write to either does not show in the other.
    const unsigned char white[3] = { 255, 255, 255 };
    // The write must first give the destination its own channel, or the source would turn white as
    // well.
    fill(dest, RectT<int>(0, 0, 10, 10), white, PixelFormat(RGB, TypeU8));
    EXPECT_EQ(elementAt(dest, ChRed, 5, 5), 255u);
    EXPECT_EQ(elementAt(source, ChRed, 5, 5), gradient(ChRed, 5, 5));
    // Red is now held by the source, viaRegion and this copy; a write through one must leave the
    // other two unchanged.
    PixelPlane sourceCopy(source);
    setData(sourceCopy, RectT<int>(50, 50, 51, 51), white, 3, PixelFormat(RGB, TypeU8));
    EXPECT_EQ(elementAt(sourceCopy, ChRed, 50, 50), 255u);
    EXPECT_EQ(elementAt(viaRegion, ChRed, 50, 50), gradient(ChRed, 50, 50));
}

TEST(PlaneOps, WholePlaneSharingNeedsEveryCondition)
{
    const PixelPlane source = gradientPlane(RGB, SizeT<int>(100, 70));
    SmartPtr<CMM::cProfile> profile(new CMM::cProfile);

    struct Case
    {
        const char* name;
        // Each case owns its plane, whose channels are still shared with the plane it was copied
        // from until the copy writes to them.
        PixelPlane dest;
        ChannelSet set;
        PointT<int> to;
    };
    // The source has neither profile nor palette, so either one on the destination makes the two
    // planes differ.
    PixelPlane withProfile(RGB, TypeU8, SizeT<int>(100, 70), profile);
    PixelPlane withPalette(RGB, TypeU8, SizeT<int>(100, 70), nullptr);
    withPalette.setPalette(SharedPtr<DataPalette>(new DataPalette));
    PixelPlane otherType(RGB, TypeU16, SizeT<int>(100, 70), nullptr);
    PixelPlane otherSize(RGB, TypeU8, SizeT<int>(100, 71), nullptr);
    PixelPlane extraChannel(RGBA, TypeU8, SizeT<int>(100, 70), nullptr);
    // Each case departs from the shareable arrangement in one respect, so the name printed on
    // failure tells which condition was missed.
    std::vector<Case> cases = {
        { "profile", withProfile, RGB, { 0, 0 } },
        { "palette", withPalette, RGB, { 0, 0 } },
        { "type", otherType, RGB, { 0, 0 } },
        { "size", otherSize, RGB, { 0, 0 } },
        { "channels", extraChannel, RGB, { 0, 0 } },
        { "subset", PixelPlane(RGB, TypeU8, SizeT<int>(100, 70), nullptr), ChannelSet { ChRed, ChGreen }, { 0, 0 } },
        { "point", PixelPlane(RGB, TypeU8, SizeT<int>(100, 70), nullptr), RGB, { 1, 0 } },
    };
    for (Case& c : cases) {
        copy(c.dest, source, c.set, source.rect(), c.to);
        EXPECT_NE(c.dest.channelReadOnly(ChRed), source.channelReadOnly(ChRed)) << c.name;
        // The destination keeps its own profile, since copy moves channel content only. Comparing
        // through std::string compares the text of the name and not its address.
        EXPECT_EQ(c.dest.profile(), c.name == std::string("profile") ? profile : SmartPtr<CMM::cProfile>()) << c.name;
        // The ordinary copy still ran.
        const int x = 20 + c.to.x;
        // Red at (20, 30) is 20 + 90 + 80 = 190, or 190 * 257 = 48830 in the 16-bit case. The
        // point (1, 0) puts it at x = 21.
        const std::uint64_t expected = gradient(ChRed, 20, 30) * (c.name == std::string("type") ? 257u : 1u);
        EXPECT_EQ(elementAt(c.dest, ChRed, x, 30), expected) << c.name;
    }
    // The ordinary whole copy still shares the whole aligned tiles (edge tiles are copied).
    EXPECT_EQ(cases[0].dest.channelReadOnly(ChGreen)->pointer_by_number(0),
        source.channelReadOnly(ChGreen)->pointer_by_number(0));
}

TEST(PlaneOps, SelfCopyOfTheWholePlaneIsANoOp)
{
    PixelPlane plane = gradientPlane(RGB, SizeT<int>(70, 70));
    // Taken before either copy, so an unchanged pointer afterwards covers both the rectangle and
    // the region form.
    const DataChannel* red = plane.channelReadOnly(ChRed);
    copy(plane, plane, RGB, plane.rect(), PointT<int>(0, 0));
    copy(plane, plane, RGB, tRegion<int>(plane.rect()), PointT<int>(0, 0));
    EXPECT_EQ(plane.channelReadOnly(ChRed), red);
    EXPECT_EQ(elementAt(plane, ChRed, 69, 69), gradient(ChRed, 69, 69));
}

TEST(PlaneOps, OverlappingSelfCopyReadsTheOriginal)
{
    PixelPlane plane = gradientPlane(ChannelSet { ChGray }, SizeT<int>(150, 150));
    // Shift right and down by 5 within the same plane: every pixel must come from the unshifted original.
    copy(plane, plane, ChannelSet { ChGray }, RectT<int>(0, 0, 140, 140), PointT<int>(5, 5));
    // A move by (5, 5) shifts the gradient by 5 + 3 * 5 = 20, so every expected value differs from
    // the one it replaces. A copy that read its own output would be off by a further 20 wherever
    // it did so.
    for (int y = 5; y < 145; y += 3)
        for (int x = 5; x < 145; x += 7)
            ASSERT_EQ(elementAt(plane, ChGray, x, y), gradient(ChGray, x - 5, y - 5)) << x << "," << y;
    // Row and column 4 lie just outside the destination rectangle, which starts at 5.
    EXPECT_EQ(elementAt(plane, ChGray, 4, 4), gradient(ChGray, 4, 4));
}

TEST(PlaneOps, WholePlanePieceFromASmallerSourceKeepsTheRest)
{
    // The requested rectangle covers the destination, but the source only fills part of it.
    const PixelPlane source = gradientPlane(RGB, SizeT<int>(30, 30));
    const PixelPlane base = gradientPlane(RGB, SizeT<int>(100, 100));
    PixelPlane dest(base); // channels shared with base
    // Red in dest is shared, and a write-only request for the whole plane would then give a zero
    // channel. Whether old content is needed has to be decided from the clipped 30 x 30 piece and
    // not from the requested rectangle.
    copy(dest, source, RGB, RectT<int>(0, 0, 100, 100), PointT<int>(0, 0));
    EXPECT_EQ(elementAt(dest, ChRed, 10, 10), gradient(ChRed, 10, 10));
    EXPECT_EQ(elementAt(dest, ChRed, 60, 60), gradient(ChRed, 60, 60)); // kept, not zeroed
    EXPECT_EQ(elementAt(base, ChRed, 60, 60), gradient(ChRed, 60, 60));
}

// ---- Fill ---------------------------------------------------------------------------------------------

TEST(PlaneOps, FillValuesAndTypes)
{
    PixelPlane plane(RGBA, TypeU16, SizeT<int>(100, 70), nullptr);
    const unsigned char full[4] = { 255, 255, 255, 255 };
    // The 8-bit pixel is converted to the channel type once per channel, so 255 fills as 65535.
    fill(plane, plane.rect(), full, PixelFormat(RGBA, TypeU8));
    for (Channel c : RGBA)
        EXPECT_EQ(elementAt(plane, c, 99, 69), 65535u);

    // A null pixel zeroes every channel of the format, only in the rectangle.
    fill(plane, RectT<int>(10, 10, 20, 20), nullptr, PixelFormat(RGB, TypeU8));
    EXPECT_EQ(elementAt(plane, ChGreen, 15, 15), 0u);
    // Alpha is not in the RGB format, so even a null pixel leaves it alone.
    EXPECT_EQ(elementAt(plane, ChAlpha, 15, 15), 65535u);
    // Right edges are exclusive: column 20 is the first one kept.
    EXPECT_EQ(elementAt(plane, ChGreen, 20, 15), 65535u);

    // Region form clips each rectangle.
    tRegion<int> region(RectT<int>(-10, -10, 5, 5));
    region.Include(RectT<int>(95, 65, 200, 200));
    const float half[1] = { 0.5f };
    PixelFormat alphaOnly;
    alphaOnly.addChannel(ChAlpha, TypeFloat);
    fill(plane, region, half, alphaOnly);
    // 0.5 * 65535 = 32767.5, which rounds up to 32768. The point (0, 0) belongs to the rectangle
    // that begins at -10.
    EXPECT_EQ(elementAt(plane, ChAlpha, 0, 0), 32768u);
    EXPECT_EQ(elementAt(plane, ChAlpha, 99, 69), 32768u);
    EXPECT_EQ(elementAt(plane, ChAlpha, 50, 50), 65535u);
    EXPECT_EQ(elementAt(plane, ChRed, 0, 0), 65535u);
}

// A plane written row by row, as the readers decode: rows that give a uniform tile its own value
// (also after conversion) leave its shared tile in place, and a tile whose rows come to hold one
// value ends as the shared tile of that value. A 100 x 70 plane: tile 0 is interior on its rows'
// side, tile 3 an edge tile in both directions.
TEST(PlaneOps, RowByRowWritesKeepUniformTilesShared)
{
    // The Float case checks that comparison follows conversion: 0.001 * 255 = 0.255 rounds to 0,
    // the value already in the tile. In the U16 case 257 * 9 converts to 9. Twenty rows of 9 leave
    // zeros below them, so those tiles cannot be uniform or stay the zero tile.
    const struct
    {
        const char* name;
        ChannelType bufferType;
        double value; // every element of every row, in the buffer's type
        int rows; // written from the top, one call per row
        std::uint64_t expected; // the 8-bit channel's element afterwards
        bool shared; // tiles 0 and 3 are the cached uniform tile of `expected`
    } cases[] = {
        { "OwnValue", TypeU8, 0, 70, 0, true },
        { "OwnValueAfterConversion", TypeFloat, 0.001, 70, 0, true },
        { "OtherValueInSomeRows", TypeU8, 9, 20, 9, false },
        { "OtherValueInEveryRow", TypeU8, 9, 70, 9, true },
        { "ConvertedValueInEveryRow", TypeU16, 257 * 9, 70, 9, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane(ChannelSet { ChGray }, TypeU8, SizeT<int>(100, 70), nullptr);
        PixelFormat format;
        format.addChannel(ChGray, c.bufferType);
        const int size = elementSize(c.bufferType);
        Bytes row(size_t(100) * size_t(size));
        for (int x = 0; x < 100; ++x) {
            const std::uint16_t u16 = std::uint16_t(c.value);
            const float f = float(c.value);
            const unsigned char u8 = (unsigned char)(c.value);
            // Copies the value in the buffer's own type; only the chosen variable's bytes are
            // read, as many as that type has.
            std::memcpy(row.data() + size_t(x) * size_t(size),
                c.bufferType == TypeFloat     ? static_cast<const void*>(&f)
                    : c.bufferType == TypeU16 ? static_cast<const void*>(&u16)
                                              : static_cast<const void*>(&u8),
                size_t(size));
        }
        // Each call brings one row, so a tile receives its rows over as many as 64 calls and can
        // be seen to hold one value only once the last has arrived.
        for (int y = 0; y < c.rows; ++y)
            setData(plane, RectT<int>(0, y, 100, y + 1), row.data(), unsigned(row.size()), format);
        const DataChannel& gray = *plane.channelReadOnly(ChGray);
        TilePtr cached;
        const unsigned char value = (unsigned char)(c.expected);
        // Gives the cached tile for one-byte elements of this value. Comparing pointers with it
        // tells a shared tile from a separate one of equal content.
        MonotoneCache::getMonotone(cached, 1, &value);
        // Tile 3 has only 36 x 6 elements inside the plane, and must count as uniform once those
        // are written.
        for (int tile : { 0, 3 })
            EXPECT_EQ(gray.pointer_by_number(tile) == cached.get(), c.shared) << "tile " << tile;
        EXPECT_EQ(elementAt(gray, 0, 0), c.expected);
        EXPECT_EQ(elementAt(gray, 99, c.rows - 1), c.expected);
        // With 20 rows written, the last row still holds the initial zero.
        EXPECT_EQ(elementAt(gray, 99, 69), c.rows == 70 ? c.expected : 0u);
        TilePtr zero;
        MonotoneCache::getMonotone(zero, 1, nullptr);
        // The zero tile serves many channels at once, so a write in place would change them all.
        // Its last element would show a write reaching past the plane's edge.
        EXPECT_EQ(static_cast<const unsigned char*>(zero->data())[TileElements - 1], 0) << "the zero tile was written";
    }

    // Interleaved rows: each element is compared where it lies, so the channels whose rows bring
    // their tiles' own value keep them shared beside one that changes.
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(100, 70), nullptr);
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeU8);
    Bytes row(size_t(100) * 3);
    // Green gets 9 in each pixel, while Red and Blue stay at the zero the vector starts with.
    for (int x = 0; x < 100; ++x)
        row[size_t(x) * 3 + 1] = 9;
    row[size_t(99) * 3 + 2] = 5; // the last pixel's blue only
    for (int y = 0; y < 70; ++y)
        setData(plane, RectT<int>(0, y, 100, y + 1), row.data(), unsigned(row.size()), format);
    TilePtr zero;
    MonotoneCache::getMonotone(zero, 1, nullptr);
    for (int tile : { 0, 3 })
        EXPECT_EQ(plane.channelReadOnly(ChRed)->pointer_by_number(tile), zero.get()) << "tile " << tile;
    // The 5 in column 99 falls into tile 1, which covers columns 64 to 99. Tile 0 sees only zeros
    // and stays shared.
    EXPECT_EQ(plane.channelReadOnly(ChBlue)->pointer_by_number(0), zero.get());
    EXPECT_NE(plane.channelReadOnly(ChBlue)->pointer_by_number(1), zero.get());
    EXPECT_EQ(elementAt(*plane.channelReadOnly(ChGreen), 50, 40), 9u);
    EXPECT_EQ(elementAt(*plane.channelReadOnly(ChBlue), 99, 69), 5u);
    EXPECT_EQ(elementAt(*plane.channelReadOnly(ChBlue), 98, 69), 0u);
}

TEST(PlaneOps, FillOfAHugePlaneSharesOneTile)
{
    // 313 x 313 = 97969 tiles. Held separately they would take about 400 million bytes, so the
    // test also depends on sharing to stay small.
    PixelPlane plane(ChannelSet { ChGray }, TypeU8, SizeT<int>(20000, 20000), nullptr);
    const unsigned char value = 77;
    PixelFormat format;
    format.addChannel(ChGray, TypeU8);
    fill(plane, plane.rect(), &value, format);
    const DataChannel& gray = *plane.channelReadOnly(ChGray);
    const TileDescriptor* first = gray.pointer_by_number(0);
    bool allSame = true;
    for (int i = 0; i < gray.tileCount(); ++i)
        allSame = allSame && gray.pointer_by_number(i) == first;
    EXPECT_TRUE(allSame);
    EXPECT_EQ(elementAt(gray, 19999, 19999), 77u);

    // An unaligned rectangle costs only its border tiles.
    const unsigned char other = 99;
    fill(plane, RectT<int>(10, 10, 19990, 19990), &other, format);
    std::set<const TileDescriptor*> distinct;
    for (int i = 0; i < gray.tileCount(); ++i)
        distinct.insert(plane.channelReadOnly(ChGray)->pointer_by_number(i));
    // The border runs through at most four sides of 313 tiles, and all inner tiles can share one
    // tile of 99. The bound leaves room for one more, such as the earlier tile of 77.
    EXPECT_LE(distinct.size(), size_t(4 * 313 + 2));
    EXPECT_EQ(elementAt(*plane.channelReadOnly(ChGray), 9, 9), 77u);
    // Row 10 is the first filled row and lies in a border tile, so this checks the part of such a
    // tile that was written.
    EXPECT_EQ(elementAt(*plane.channelReadOnly(ChGray), 10000, 10), 99u);
}

// ---- Randomized comparison with an interleaved reference image -------------------------------------------

// Converts one element with the system's own element conversion (its numbers are tested elsewhere).
void convertOne(unsigned char* dst, ChannelType dstType, const unsigned char* src, ChannelType srcType)
{
    // convertMemory takes both pointers before both types, unlike this helper. As the model
    // converts with the same routine, the random test checks which elements are moved and not the
    // arithmetic.
    ASSERT_TRUE(convertMemory(dst, src, dstType, srcType, 1));
}

// Plain model of a plane: per present channel, width x height elements of the channel's type.
struct Model
{
    SizeT<int> size;
    // Type 0 marks an absent channel, whose data vector stays empty.
    ChannelType types[ChannelCodeCount] = {};
    std::vector<Bytes> data = std::vector<Bytes>(ChannelCodeCount);

    bool has(Channel c) const { return types[c] != 0; }
    // Needs a present channel and a position inside the size, as nothing is checked. For U16 and
    // width 150, element (3, 2) starts at byte (2 * 150 + 3) * 2 = 606.
    unsigned char* at(Channel c, int x, int y)
    {
        return &data[size_t(c)][(size_t(y) * size_t(size.width) + size_t(x)) * size_t(elementSize(types[c]))];
    }
};

class Rng
{
public:
    // A fixed seed repeats the same run. The distribution may map the numbers differently in
    // another standard library, so a failing step number holds for one library only.
    explicit Rng(unsigned seed)
        : m_gen(seed)
    {
    }
    // Both bounds are included, so lo must not exceed hi.
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
    bool chance(int percent) { return range(0, 99) < percent; }
    // An element of the type: integers over their range; floats mostly in 0..1, some beyond.
    void element(unsigned char* out, ChannelType type)
    {
        switch (type) {
        case TypeU8:
            out[0] = (unsigned char)range(0, 255);
            break;
        case TypeU16: {
            const std::uint16_t v = (std::uint16_t)range(0, 65535);
            std::memcpy(out, &v, 2);
            break;
        }
        default: {
            // One in ten is exactly 0 and one in ten exactly 1; the rest run from -0.2 to 1.2 in
            // thousandths, so conversion also meets values outside 0 to 1.
            const int pick = range(0, 9);
            const float v = pick == 0 ? 0.0f : pick == 1 ? 1.0f : float(range(-200, 1200)) / 1000.0f;
            std::memcpy(out, &v, 4);
        }
        }
    }
    RectT<int> rect(const SizeT<int>& size)
    {
        // Corners from -40 to just past the size, with sides of 0 to 120, give rectangles that are
        // empty, inside, across an edge or wholly outside.
        const int l = range(-40, size.width + 10);
        const int t = range(-40, size.height + 10);
        return RectT<int>(l, t, l + range(0, 120), t + range(0, 120));
    }

private:
    std::mt19937 m_gen;
};

const Channel kCodes[] = { ChRed, ChGreen, ChBlue, ChAlpha, ChMask };
const ChannelType kTypes[] = { TypeU8, TypeU16, TypeFloat };

// A plane and its model with random channels; planeType 0 gives mixed channel types.
void makePlane(Rng& rng, ChannelType planeType, const SizeT<int>& size, PixelPlane& plane, Model& model)
{
    plane = PixelPlane();
    model = Model();
    model.size = size;
    PixelFormat format;
    // Red, Green and Blue are always included because later steps use Red and Green without
    // testing for them; the others come by chance.
    for (Channel c : kCodes)
        if (c <= ChBlue || rng.chance(50))
            format.addChannel(c, planeType ? planeType : kTypes[rng.range(0, 2)]);
    plane = PixelPlane(format, size, nullptr);
    for (int i = 0; i < format.count(); ++i) {
        const ChannelDescriptor& d = format.descriptor(i);
        model.types[d.channel] = d.type;
        // Starts at zero like the channels of a new plane, so model and plane agree before the
        // first step.
        model.data[size_t(d.channel)].assign(size_t(size.width) * size_t(size.height) * size_t(elementSize(d.type)), 0);
    }
}

// Entries may repeat a code, skip bytes or name a channel the planes lack, so the rules for each
// of these are met in many combinations.
PixelFormat randomFormat(Rng& rng)
{
    PixelFormat format;
    const int n = rng.range(1, 6);
    for (int i = 0; i < n; ++i) {
        const int pick = rng.range(0, 6);
        const Channel c = pick < 5 ? kCodes[pick] : pick == 5 ? ChNone : ChGray; // Gray: never in the plane
        format.addChannel(c, kTypes[rng.range(0, 2)]);
    }
    return format;
}

Bytes randomBuffer(Rng& rng, const PixelFormat& format, size_t pixels, bool constant)
{
    Bytes buffer(pixels * size_t(format.pixelSize()));
    for (size_t p = 0; p < pixels; ++p)
        for (int i = 0; i < format.count(); ++i) {
            // A constant buffer repeats its first pixel, which lets whole tiles become uniform
            // during setData.
            if (constant && p > 0)
                std::memcpy(&buffer[p * size_t(format.pixelSize())], &buffer[0], size_t(format.pixelSize()));
            else
                rng.element(
                    &buffer[p * size_t(format.pixelSize()) + size_t(format.offset(i))], format.descriptor(i).type);
        }
    return buffer;
}

void checkPlane(const PixelPlane& plane, const Model& model, const char* step)
{
    for (Channel c = 0; c < ChannelCodeCount; ++c) {
        // Checked in both directions, so a channel added by mistake fails just like one that was
        // lost.
        ASSERT_EQ(plane.hasChannel(c), model.has(c)) << step;
        if (!model.has(c))
            continue;
        const DataChannel& channel = *plane.channelReadOnly(c);
        ASSERT_EQ(channel.channelType(), model.types[c]);
        Bytes actual(model.data[size_t(c)].size());
        getData(channel, RectT<int>(model.size), actual.data(), unsigned(model.size.width * channel.elementSize()));
        // Compares raw bytes, so floats have to match bit for bit. An assertion here leaves only
        // this helper; the caller must ask for the failure itself.
        ASSERT_TRUE(actual == model.data[size_t(c)]) << step << " channel " << c;
    }
}

// Reference setData: descriptors in order through the index by channel.
void modelSetData(Model& m, const RectT<int>& rect, const Bytes& buffer, unsigned stride, const PixelFormat& f)
{
    // Only the pixels visited are clipped. Buffer positions below still count from the corner of
    // the unclipped rectangle.
    const RectT<int> clipped = rect & RectT<int>(m.size);
    if (rect.isEmpty() || clipped.isEmpty())
        return;
    for (int y = clipped.top; y < clipped.bottom; ++y)
        for (int x = clipped.left; x < clipped.right; ++x)
            for (int i = 0; i < f.count(); ++i) {
                const Channel c = f.descriptor(i).channel;
                if (c == ChNone || !m.has(c))
                    continue;
                // Offset and type both come from the first descriptor with this code, so a
                // repeated descriptor just stores the same value again.
                const int j = f.indexOf(c);
                const unsigned char* src = &buffer[size_t(y - rect.top) * stride
                    + size_t(x - rect.left) * size_t(f.pixelSize()) + size_t(f.offset(j))];
                convertOne(m.at(c, x, y), m.types[c], src, f.descriptor(j).type);
            }
}

void modelGetData(Model& m, const RectT<int>& rect, Bytes& buffer, unsigned stride, const PixelFormat& f)
{
    const RectT<int> clipped = rect & RectT<int>(m.size);
    if (rect.isEmpty() || clipped.isEmpty())
        return;
    for (int y = clipped.top; y < clipped.bottom; ++y)
        for (int x = clipped.left; x < clipped.right; ++x)
            for (int i = 0; i < f.count(); ++i) {
                const Channel c = f.descriptor(i).channel;
                // Skipped bytes keep whatever the buffer held.
                if (c == ChNone)
                    continue;
                const int j = f.indexOf(c);
                unsigned char* dst = &buffer[size_t(y - rect.top) * stride
                    + size_t(x - rect.left) * size_t(f.pixelSize()) + size_t(f.offset(j))];
                // A present channel is converted; absent Alpha reads as full, converted from 255
                // to the buffer's type; any other absent channel leaves its bytes alone.
                if (m.has(c)) {
                    convertOne(dst, f.descriptor(j).type, m.at(c, x, y), m.types[c]);
                } else if (c == ChAlpha) {
                    const unsigned char full = 255;
                    convertOne(dst, f.descriptor(j).type, &full, TypeU8);
                }
            }
}

void modelFill(Model& m, const RectT<int>& rect, const unsigned char* pixel, const PixelFormat& f)
{
    const RectT<int> clipped = rect & RectT<int>(m.size);
    if (rect.isEmpty() || clipped.isEmpty())
        return;
    for (int i = 0; i < f.count(); ++i) {
        const Channel c = f.descriptor(i).channel;
        if (c == ChNone || !m.has(c))
            continue;
        const int j = f.indexOf(c);
        // Zero from the start, so a null pixel fills with zeros without a branch of its own. Eight
        // bytes are enough for each type the planes use here.
        unsigned char value[8] = {};
        if (pixel)
            convertOne(value, m.types[c], pixel + f.offset(j), f.descriptor(j).type);
        for (int y = clipped.top; y < clipped.bottom; ++y)
            for (int x = clipped.left; x < clipped.right; ++x)
                std::memcpy(m.at(c, x, y), value, size_t(elementSize(m.types[c])));
    }
}

// Copies source rectangle `from` so that its top-left lands on `to`, clipped to both models.
void modelCopy(Model& dst, Model& src, const ChannelSet& set, const RectT<int>& from, const PointT<int>& to)
{
    if (from.isEmpty())
        return;
    for (Channel c : set) {
        // Neither side gains a channel: one missing on either plane is passed over.
        if (!dst.has(c) || !src.has(c))
            continue;
        for (int y = from.top; y < from.bottom; ++y)
            for (int x = from.left; x < from.right; ++x) {
                // Worked out from the unclipped corner. With from.left = -5 and to.x = 30, source
                // column 0 lands at 35.
                const int dx = to.x + (x - from.left);
                const int dy = to.y + (y - from.top);
                // Tests each pixel against both sizes instead of clipping rectangles, so the model
                // shares no clipping arithmetic with the code it checks.
                if (x < 0 || y < 0 || x >= src.size.width || y >= src.size.height || dx < 0 || dy < 0
                    || dx >= dst.size.width || dy >= dst.size.height)
                    continue;
                convertOne(dst.at(c, dx, dy), dst.types[c], src.at(c, x, y), src.types[c]);
            }
    }
}

ChannelSet randomSet(Rng& rng)
{
    ChannelSet set;
    for (Channel c : kCodes)
        if (rng.chance(70))
            set.addChannel(c);
    // Now and then asks for Gray, which none of these planes has, so copy must ignore a code
    // absent on both sides.
    if (rng.chance(10))
        set.addChannel(ChGray);
    return set;
}

// A source plane with random content written through setData (checked against its model).
void makeOther(Rng& rng, ChannelType planeType, const SizeT<int>& size, PixelPlane& plane, Model& model)
{
    makePlane(rng, planeType, size, plane, model);
    // Lists each present channel once in its own type, so these writes need no conversion.
    const PixelFormat f = plane.pixelFormat(FilterAll);
    // The patches may overlap or miss the plane, leaving a mix of zero, uniform and detailed tiles
    // for the copies to deal with.
    for (int k = 0; k < 4; ++k) {
        const RectT<int> r = rng.rect(size);
        const unsigned stride = unsigned(std::max(r.width(), 0) * f.pixelSize());
        // The extra pixel keeps the buffer from being empty when the rectangle is.
        const Bytes buffer = randomBuffer(
            rng, f, size_t(std::max(r.width(), 0)) * size_t(std::max(r.height(), 0)) + 1, rng.chance(50));
        setData(plane, r, buffer.data(), stride, f);
        modelSetData(model, r, buffer, stride, f);
    }
    // Confirms the source first, so that a later mismatch points to the copy.
    checkPlane(plane, model, "copy source");
}

class PlaneOpsRandom : public ::testing::TestWithParam<ChannelType>
{
};

TEST_P(PlaneOpsRandom, MatchesInterleavedReference)
{
    const ChannelType planeType = GetParam();
    // The type codes are zero or negative, so each parameter gets its own seed: 1234 for the mixed
    // planes, 1235 for U8 and so on.
    Rng rng(1234u + unsigned(-planeType));
    const SizeT<int> size(150, 100); // 3 x 2 tiles with partial edge tiles

    PixelPlane plane;
    Model model;
    makePlane(rng, planeType, size, plane, model);
    PixelPlane other;
    Model otherModel;

    // All steps work on one plane, so tiles shared by one operation are written by later ones,
    // where a missed separation would show.
    for (int step = 0; step < 150; ++step) {
        const int op = rng.range(0, 7);
        const RectT<int> rect = rng.rect(size);
        // Attached to each failure inside the step, including those raised in the helpers.
        SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op << " rect " << rect.left << "," << rect.top
                                          << "," << rect.right << "," << rect.bottom);
        switch (op) {
        case 0:
        case 1: { // setData, sometimes one constant pixel so that uniform tiles form
            const PixelFormat f = randomFormat(rng);
            const unsigned stride = unsigned(std::max(rect.width(), 0) * f.pixelSize() + rng.range(0, 7));
            // Converts stride times height into whole pixels, rounded up by the extra one. With
            // stride 11, height 3 and 4-byte pixels, 33 / 4 + 1 = 9 pixels give 36 bytes, which
            // covers all 33.
            const Bytes buffer = randomBuffer(rng, f,
                size_t(stride) * size_t(std::max(rect.height(), 0)) / size_t(std::max(f.pixelSize(), 1)) + 1,
                rng.chance(40));
            setData(plane, rect, buffer.data(), stride, f);
            modelSetData(model, rect, buffer, stride, f);
            break;
        }
        case 2: { // getData compared with the model, bytes outside untouched
            const PixelFormat f = randomFormat(rng);
            const unsigned stride = unsigned(std::max(rect.width(), 0) * f.pixelSize() + rng.range(0, 7));
            // The 16 extra bytes catch writing past the last row and keep the buffer from being
            // empty.
            const size_t bytes = size_t(stride) * size_t(std::max(rect.height(), 0)) + 16;
            Bytes actual(bytes);
            for (unsigned char& b : actual)
                b = (unsigned char)rng.range(0, 255);
            // Both buffers start with the same random bytes, so padding, skipped bytes and pixels
            // outside must still match afterwards.
            Bytes expected = actual;
            getData(plane, rect, actual.data(), stride, f);
            modelGetData(model, rect, expected, stride, f);
            ASSERT_TRUE(actual == expected);
            break;
        }
        case 3: { // fill, sometimes with a null pixel
            const PixelFormat f = randomFormat(rng);
            const Bytes pixel = randomBuffer(rng, f, 1, false);
            const bool null = rng.chance(15);
            if (rng.chance(30)) {
                const RectT<int> second = rng.rect(size);
                tRegion<int> region(rect);
                region.Include(second);
                fill(plane, region, null ? nullptr : pixel.data(), f);
                // Walks the rectangles the region itself holds, which need not be the two put in.
                // All get the same pixel, so their order does not matter.
                for (const RectT<int>& r : region)
                    modelFill(model, r, null ? nullptr : pixel.data(), f);
            } else {
                fill(plane, rect, null ? nullptr : pixel.data(), f);
                modelFill(model, rect, null ? nullptr : pixel.data(), f);
            }
            break;
        }
        case 4:
        case 5: { // copy from another random plane, rectangle or source-region form
            // Half the sources have the plane's own size, where tile sharing and whole-plane
            // copies are possible; the others end before or beyond its edges.
            makeOther(rng, planeType, rng.chance(50) ? size : SizeT<int>(rng.range(1, 200), rng.range(1, 140)), other,
                otherModel);
            const ChannelSet set = randomSet(rng);
            const PointT<int> to(rng.range(-40, size.width), rng.range(-40, size.height));
            if (op == 4) {
                copy(plane, other, set, rect, to);
                modelCopy(model, otherModel, set, rect, to);
            } else {
                tRegion<int> region(rect);
                region.Include(rng.rect(otherModel.size));
                // Turns the landing point into an offset, so that rect's corner lands on the same
                // pixel as in the rectangle form.
                const PointT<int> offset(to.x - rect.left, to.y - rect.top);
                copy(plane, other, set, region, offset);
                for (const RectT<int>& r : region)
                    modelCopy(model, otherModel, set, r, PointT<int>(r.left + offset.x, r.top + offset.y));
            }
            // The plane may now share tiles with the source, so the source is checked again for
            // changes.
            checkPlane(other, otherModel, "copy source");
            break;
        }
        case 6: { // whole-plane copy of a compatible plane: shares, and both stay independent afterwards
            // A zero common type means mixed channels, which the twin cannot match as it is built
            // with one type.
            if (plane.channelType(0) == 0)
                break;
            // Same channels, type and size and no profile or palette, so the copy below meets all
            // the conditions for sharing.
            PixelPlane twin(plane.channelSet(FilterAll), plane.channelType(0), size, nullptr);
            const PixelFormat f = plane.pixelFormat(FilterAll);
            const unsigned stride = unsigned(size.width * f.pixelSize());
            const Bytes buffer = randomBuffer(rng, f, size_t(size.width) * size_t(size.height), false);
            setData(twin, twin.rect(), buffer.data(), stride, f);
            copy(plane, twin, plane.channelSet(FilterAll), plane.rect(), PointT<int>(0, 0));
            // Equal pointers prove that the sharing path was taken and that this step did not fall
            // back to copying elements.
            ASSERT_EQ(plane.channelReadOnly(ChRed), twin.channelReadOnly(ChRed));
            // The model takes the twin's content straight from the buffer. The check after the
            // step then shows whether clearing the twin reached the plane.
            modelSetData(model, plane.rect(), buffer, stride, f);
            // A write to the twin does not reach the plane.
            fill(twin, twin.rect(), nullptr, f);
            break;
        }
        case 7: { // single-channel destination-region copy
            makeOther(rng, planeType, SizeT<int>(rng.range(1, 200), rng.range(1, 140)), other, otherModel);
            const PointT<int> origin(rng.range(-60, 60), rng.range(-60, 60));
            copy(plane, tRegion<int>(rect), *other.channelReadOnly(ChGreen), ChGreen, origin);
            // The region names destination pixels, so moving it back by origin gives the source
            // rectangle: left 10 with origin 5 reads from column 5 and lands at 10 again.
            const RectT<int> from = rect.translated(-origin);
            modelCopy(model, otherModel, ChannelSet { ChGreen }, from,
                PointT<int>(from.left + origin.x, from.top + origin.y));
            break;
        }
        }
        checkPlane(plane, model, "plane");
        // The assertions in checkPlane return only from that function. Without this test the loop
        // would go on with a model that no longer matches.
        if (HasFatalFailure())
            return;
    }
}

// The parameter 0 asks makePlane for a type chosen per channel.
INSTANTIATE_TEST_SUITE_P(PlaneTypes, PlaneOpsRandom, ::testing::Values(TypeU8, TypeU16, TypeFloat, 0),
    [](const ::testing::TestParamInfo<ChannelType>& info) {
        // GoogleTest needs unique names made of letters, digits and underscores, so the negative
        // type codes cannot be used as they stand.
        switch (info.param) {
        case TypeU8:
            return std::string("U8");
        case TypeU16:
            return std::string("U16");
        case TypeFloat:
            return std::string("Float");
        default:
            return std::string("Mixed");
        }
    });

// ---- Concurrency ----------------------------------------------------------------------------------------

// Readers hold their own snapshot (a SharedPtr copy) while writers change their own copies through
// channelReadWrite, setData and fill. A snapshot never changes.
TEST(PlaneOpsConcurrency, SnapshotsStayUnchangedWhileCopiesAreWritten)
{
    const SizeT<int> size(200, 150);
    const PixelFormat format(RGBA, TypeU8);
    const unsigned stride = unsigned(size.width * format.pixelSize());
    SharedPtr<PixelPlane> base(new PixelPlane(gradientPlane(RGBA, size)));

    // Runs in many threads at once: it only reads what it captures, and each call fills a buffer
    // of its own.
    auto readAll = [&](const PixelPlane& plane) {
        auto out = std::make_shared<Bytes>(size_t(stride) * size_t(size.height));
        getData(plane, plane.rect(), out->data(), stride, format);
        return out;
    };
    const std::shared_ptr<Bytes> baseImage = readAll(*base);

    struct Published
    {
        // Guards plane and image together, so a reader cannot get the plane of one round with the
        // image of another.
        std::mutex mutex;
        SharedPtr<PixelPlane> plane;
        std::shared_ptr<Bytes> image;
    };
    constexpr int kWriters = 2;
    constexpr int kReaders = 4;
    constexpr int kIterations = 40;
    Published published[kWriters];
    for (Published& p : published) {
        // A reader that comes before the first publication finds a matching pair.
        p.plane = base;
        p.image = baseImage;
    }
    // Threads only count mismatches here; the result is asserted once, after they have all been
    // joined.
    std::atomic<int> failures { 0 };

    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // The index is captured by value because the loop changes it. The rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, w] {
            Rng rng(77u + unsigned(w));
            SharedPtr<PixelPlane> mine = base;
            for (int i = 0; i < kIterations; ++i) {
                // While base or a published snapshot holds the record too, this moves the writer
                // to a copy of its own. It has to come before the writes, and again in each round.
                PixelPlane* plane = mine.exclusiveData();
                // Called for its effect alone: Red gets its own channel object here, while the
                // other channels are left for setData and fill to separate.
                plane->channelReadWrite(ChRed);
                const RectT<int> r = rng.rect(size);
                const Bytes buffer = randomBuffer(
                    rng, format, size_t(std::max(r.width(), 0)) * size_t(std::max(r.height(), 0)) + 1, rng.chance(30));
                setData(*plane, r, buffer.data(), unsigned(std::max(r.width(), 0) * format.pixelSize()), format);
                // The Red value changes with the round, so images from different rounds tend to
                // differ and a mixed-up snapshot can be noticed.
                const unsigned char pixel[4] = { (unsigned char)i, 1, 2, 3 };
                fill(*plane, rng.rect(size), pixel, format);
                // Read before taking the lock, which then covers only the two assignments.
                std::shared_ptr<Bytes> image = readAll(*plane);
                std::lock_guard<std::mutex> lock(published[w].mutex);
                published[w].plane = mine; // a snapshot: the next exclusiveData() copies again
                published[w].image = image;
            }
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&, r] {
            for (int i = 0; i < kIterations; ++i) {
                SharedPtr<PixelPlane> snapshot;
                std::shared_ptr<Bytes> expected;
                // One round in three reads base, for reader 0 rounds 0, 3, 6 and so on; the others
                // take the latest pair from one of the writers.
                if ((i + r) % 3 == 0) {
                    snapshot = base;
                    expected = baseImage;
                } else {
                    Published& p = published[(i + r) % kWriters];
                    // Held only until the snapshot and image are taken. The reads below run
                    // without it, so from then on only the snapshot's own reference keeps the
                    // content fixed.
                    std::lock_guard<std::mutex> lock(p.mutex);
                    snapshot = p.plane;
                    expected = p.image;
                }
                // Reads twice, so that a change made by a writer between the two passes is also
                // seen.
                for (int k = 0; k < 2; ++k)
                    if (*readAll(*snapshot) != *expected)
                        ++failures;
                PixelPlane copy(*snapshot); // copying a plane that writers' planes share channels with
                // The new plane shares channel objects that writers may be separating from at the
                // same moment, and must still show the snapshot's bytes.
                if (*readAll(copy) != *expected)
                    ++failures;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Every writer started from base, so any write that missed a separation could have ended up
    // here.
    EXPECT_TRUE(*readAll(*base) == *baseImage);
}

} // namespace

} // namespace test_planeops
