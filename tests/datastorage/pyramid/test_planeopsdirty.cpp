/*
 * Checks copy and fill when a ChannelsDirty record decides which pixels they may touch. Sources
 * come from gradientPlane, whose values depend on channel and position, so a pixel taken from the
 * wrong place tends to show up as a wrong number, and elementAt reads the results back one element
 * at a time. The copy tests need a channel to be in the record's set, while in the fill test a
 * region shared by the channel's group is enough.
 */
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/planeopsdirty.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test_planeopsdirty {

using namespace Nuvra::DataStorage;

namespace {

using Bytes = std::vector<unsigned char>;

// v starts at zero because a TypeU8 or TypeU16 element overwrites just its first bytes; on a
// little-endian machine the untouched zeros then widen it to the right number. The channel must
// exist in the plane, since its pointer is dereferenced.
std::uint64_t elementAt(const PixelPlane& plane, Channel code, int x, int y)
{
    std::uint64_t v = 0;
    getData(*plane.channelReadOnly(code), RectT<int>(x, y, x + 1, y + 1), &v, sizeof v);
    return v;
}

unsigned char gradient(Channel c, int x, int y)
{
    return (unsigned char)((x + 3 * y + 40 * c) & 255);
}

PixelPlane gradientPlane(const ChannelSet& set, const SizeT<int>& size)
{
    PixelPlane plane(set, TypeU8, size, nullptr);
    for (Channel c : set) {
        // Rows are packed without padding, which is why the width doubles as the row stride given
        // to setData.
        Bytes data(size_t(size.width) * size_t(size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                data[size_t(y) * size_t(size.width) + size_t(x)] = gradient(c, x, y);
        setData(*plane.channelReadWrite(c), RectT<int>(size), data.data(), unsigned(size.width));
    }
    return plane;
}

bool inside(const RectT<int>& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST(PlaneOpsDirty, CopyTakesEachChannelOverItsGroupRegion)
{
    const ChannelSet all { ChRed, ChGreen, ChAlpha, ChMask, ChUser0 };
    const PixelPlane source = gradientPlane(all, SizeT<int>(40, 30));
    PixelPlane plane(all, TypeU8, SizeT<int>(40, 30));

    const RectT<int> colourRect(2, 3, 12, 9);
    const RectT<int> alphaRect(20, 0, 40, 5);
    ChannelsDirty dirty;
    dirty.Include(ChannelSet { ChRed, ChGreen }, colourRect);
    // ChUser0 goes in together with alpha, yet the value expected for it below stays 0: the alpha
    // region does not extend to it.
    dirty.Include(ChannelSet { ChAlpha, ChUser0 }, alphaRect);
    // Mask has a region but is not in the set: not visited.
    dirty.regionFor(ChMask)->Include(colourRect);

    const PointT<int> origin(5, -2); // source origin lies at (5, -2) in the destination
    copy(plane, dirty, source, origin);
    for (Channel c : all)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const RectT<int>& area = c == ChAlpha ? alphaRect : colourRect;
                // Destination (x, y) takes source (x - 5, y + 2), so the shifted source covers (5,
                // -2) to (45, 28). Colour is therefore copied for x 5 to 11 and y 3 to 8: (5, 3)
                // reads source (0, 5), while (4, 3) stays 0.
                const bool copied = (c == ChRed || c == ChGreen || c == ChAlpha) && inside(area, x, y)
                    && inside(source.rect(), x - origin.x, y - origin.y);
                const std::uint64_t expected = copied ? gradient(c, x - origin.x, y - origin.y) : 0;
                ASSERT_EQ(elementAt(plane, c, x, y), expected) << c << " " << x << "," << y;
            }
}

TEST(PlaneOpsDirty, CopyOutsideTheSourceOrIntoMissingChannelsDoesNothing)
{
    const PixelPlane source = gradientPlane(ChannelSet { ChGray, ChSelection }, SizeT<int>(20, 20));
    PixelPlane plane(ChannelSet { ChGray }, TypeU8, SizeT<int>(20, 20));
    const DataChannel* before = plane.channelReadOnly(ChGray);

    ChannelsDirty dirty;
    dirty.Include(ChannelSet { ChGray, ChSelection }, RectT<int>(0, 0, 10, 10));
    copy(plane, dirty, source, PointT<int>(10, 10)); // the region lies left of and above the source
    // Mapping x = 0 back into the source means 0 - INT32_MIN, which does not fit in an int;
    // clipping must still find no overlap.
    copy(plane, dirty, source, PointT<int>(INT32_MIN, INT32_MIN));
    copy(plane, ChannelsDirty(), source, PointT<int>(0, 0));
    EXPECT_EQ(plane.channelReadOnly(ChGray), before);
    EXPECT_FALSE(plane.hasChannel(ChSelection));
}

TEST(PlaneOpsDirty, CopyWithinOnePlane)
{
    PixelPlane plane = gradientPlane(ChannelSet { ChGray }, SizeT<int>(128, 64));
    ChannelsDirty dirty;
    dirty.Include(ChannelSet { ChGray }, RectT<int>(64, 0, 128, 64));
    // Source and destination are the same object. Pixel (70, 5) must take the value of (6, 5),
    // which differs from its old one by 64, so a skipped copy would be noticed.
    copy(plane, dirty, plane, PointT<int>(64, 0));
    EXPECT_EQ(elementAt(plane, ChGray, 70, 5), gradient(ChGray, 6, 5));
    EXPECT_EQ(elementAt(plane, ChGray, 6, 5), gradient(ChGray, 6, 5));
}

TEST(PlaneOpsDirty, FillByGroupRegardlessOfTheSet)
{
    PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha, ChMask }, TypeU16, SizeT<int>(100, 80));
    ChannelsDirty dirty;
    dirty.Include(ChannelSet { ChRed }, RectT<int>(-5, -5, 70, 10)); // reaches outside: clipped
    dirty.Include(ChannelSet { ChAlpha }, RectT<int>(90, 70, 120, 90));
    dirty.Include(ChannelSet { ChMask }, RectT<int>(0, 0, 100, 80));

    const PixelFormat format(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8);
    // One byte per format channel. Widening to 16 bits multiplies by 257, so 10 becomes 2570 and
    // 255 becomes exactly 65535.
    const unsigned char pixel[4] = { 10, 20, 255, 128 };
    fill(plane, dirty, pixel, format);

    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            // The clipped regions are (0, 0) to (70, 10) for colour and (90, 70) to (100, 80) for
            // alpha.
            const bool colour = x < 70 && y < 10;
            const bool alpha = x >= 90 && y >= 70;
            ASSERT_EQ(elementAt(plane, ChRed, x, y), colour ? 10u * 257u : 0u);
            ASSERT_EQ(elementAt(plane, ChGreen, x, y), colour ? 20u * 257u : 0u); // not in the set
            ASSERT_EQ(elementAt(plane, ChBlue, x, y), colour ? 65535u : 0u);
            ASSERT_EQ(elementAt(plane, ChAlpha, x, y), alpha ? 128u * 257u : 0u);
            ASSERT_EQ(elementAt(plane, ChMask, x, y), 0u); // not in the format
        }

    // A null pixel fills zeros.
    fill(plane, dirty, nullptr, format);
    EXPECT_EQ(elementAt(plane, ChBlue, 3, 3), 0u);
    EXPECT_EQ(elementAt(plane, ChAlpha, 95, 75), 0u);
}

} // namespace

} // namespace test_planeopsdirty
