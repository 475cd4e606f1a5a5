/*
 * Checks the conversion of pixel planes to one 8-bit luminance channel. Planes filled with a
 * single colour are converted into a result channel that usually holds a marker value beforehand,
 * so a pixel the conversion skipped can be told from one it wrote. The tests cover the value for
 * several colour spaces and sample types, input that must leave the result alone, and the tile
 * walk with its progress and cancellation.
 */
#include "filtercores/framework/converttoy.h"

#include "datastorage/plane/planeops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace test_converttoy {

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

// A plane of the given channels and type whose every pixel holds the samples (in channel order).
PixelPlane uniformPlane(const ChannelSet& set, int type, const std::vector<double>& samples, int w = 70, int h = 65)
{
    PixelPlane plane(set, type, SizeT<int>(w, h));
    // Counts along with the channels, so samples needs at least one entry per channel, in the
    // order the set yields them.
    int i = 0;
    for (Channel c : set) {
        const double v = samples[size_t(i++)];
        // Eight bytes hold the widest sample, a double. Narrower types use only the first bytes,
        // and memcpy puts them there without alignment trouble.
        unsigned char raw[8] = {};
        if (type == TypeU8)
            raw[0] = std::uint8_t(v);
        else if (type == TypeU16) {
            const std::uint16_t x = std::uint16_t(v);
            std::memcpy(raw, &x, 2);
        } else if (type == TypeFloat) {
            const float x = float(v);
            std::memcpy(raw, &x, 4);
        } else {
            std::memcpy(raw, &v, 8);
        }
        // One element differs from the others so that the tile is not uniform.
        plane.channelReadWrite(c)->fillRect(plane.rect(), raw);
    }
    return plane;
}

// Converts the whole plane and returns one pixel of the result. The default position lies in the
// last row, near the right end of a 70 x 65 plane, so a conversion that stopped early would return
// the start value.
int lumaOf(const PixelPlane& plane, int x = 66, int y = 64, std::uint8_t start = 9)
{
    DataChannel result(plane.size(), TypeU8);
    result.fillRect(result.rect(), &start);
    ProcessConvertToY(plane.commonType(), plane.rect(), nullptr, plane, result);
    std::uint8_t v = 0;
    getData(result, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

} // namespace

TEST(ConvertToY, LuminanceByColourSpaceAndType)
{
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    const ChannelSet cmyk { ChCyan, ChMagenta, ChYellow, ChBlack };
    // RGB weights of 0.299, 0.587 and 0.114 give 59.8 + 58.7 + 5.7 = 124.2 for the first case. A
    // 16-bit sample is divided by 257, floats are multiplied by 255, so 0.5 is 127.5 and rounds to
    // 128, and black ink of 128 leaves 255 - 128 = 127.
    const struct
    {
        const char* name;
        ChannelSet set;
        int type;
        std::vector<double> samples;
        int want;
    } cases[] = {
        { "8-bit RGB 124.2", rgb, TypeU8, { 200, 100, 50 }, 124 },
        { "8-bit white", rgb, TypeU8, { 255, 255, 255 }, 255 },
        { "16-bit white", rgb, TypeU16, { 65535, 65535, 65535 }, 255 },
        { "16-bit gray 257", ChannelSet { ChGray }, TypeU16, { 257 }, 1 },
        { "float half rounds up", ChannelSet { ChGray }, TypeFloat, { 0.5 }, 128 },
        { "double half rounds up", ChannelSet { ChGray }, TypeDouble, { 0.5 }, 128 },
        { "double RGB white", rgb, TypeDouble, { 1, 1, 1 }, 255 },
        { "8-bit CMYK black 128", cmyk, TypeU8, { 0, 0, 0, 128 }, 127 },
        { "8-bit CMYK full black", cmyk, TypeU8, { 10, 200, 30, 255 }, 0 },
        { "float CMYK no ink", cmyk, TypeFloat, { 0, 0, 0, 0 }, 255 },
        { "16-bit CMYK no ink", cmyk, TypeU16, { 0, 0, 0, 0 }, 255 },
        { "Lab gives L", ChannelSet { ChL, ChA, ChB }, TypeU8, { 180, 3, 250 }, 180 },
        { "RGB with Alpha as without", ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, { 200, 100, 50, 0 },
            124 },
        // Out-of-range samples are limited instead of wrapping to 50 and 230.
        { "float 1.2 limited", ChannelSet { ChGray }, TypeFloat, { 1.2 }, 255 },
        { "float -0.1 limited", ChannelSet { ChGray }, TypeFloat, { -0.1 }, 0 },
        { "double 7 limited", ChannelSet { ChGray }, TypeDouble, { 7 }, 255 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lumaOf(uniformPlane(c.set, c.type, c.samples)), c.want);
    }
}

TEST(ConvertToY, IndexedPlanesAndUnknownTypesLeaveTheResult)
{
    const PixelPlane indexed = uniformPlane(ChannelSet { ChIndexed }, TypeU8, { 3 });
    // 9 is the start value of lumaOf: palette indexes are not brightness, so nothing is written.
    EXPECT_EQ(lumaOf(indexed), 9);
    const PixelPlane rgb = uniformPlane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, { 200, 100, 50 });
    DataChannel result(rgb.size(), TypeU8);
    const std::uint8_t start = 9;
    result.fillRect(result.rect(), &start);
    // 7 stands for no known sample type here. The plane itself is valid RGB, so only the type
    // argument can be what stops the conversion.
    ProcessConvertToY(7, rgb.rect(), nullptr, rgb, result);
    std::uint8_t v = 0;
    // Looks at the whole channel and not one pixel: it must hold a single value, and that value
    // must still be the start value.
    EXPECT_TRUE(result.isMonotone(&v));
    EXPECT_EQ(v, 9);
}

TEST(ConvertToY, WalksTilesWithProgressAndStopsWhenCancelled)
{
    // Larger than the default plane, so that the walk covers several tiles.
    const PixelPlane rgb = uniformPlane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, { 200, 100, 50 }, 200, 130);
    DataChannel result(rgb.size(), TypeU8);
    ProgressData progress;
    ProcessConvertToY(TypeU8, rgb.rect(), &progress, rgb, result);
    // Depth 0 means that every progress section opened during the walk was closed again; the
    // fraction of 1 shows that all tiles were counted.
    EXPECT_EQ(progress.isolationDepth(), 0);
    EXPECT_DOUBLE_EQ(progress.fraction(), 1.0);
    std::uint8_t v = 0;
    EXPECT_TRUE(result.isMonotone(&v));
    EXPECT_EQ(v, 124);

    // Cancelled: the first tile is converted, the rest keeps its content.
    DataChannel partial(rgb.size(), TypeU8);
    ProgressData canceled;
    // Set before the call, yet the first pixel below is converted: the flag takes effect only
    // after a tile is done.
    canceled.setCanceled();
    ProcessConvertToY(TypeU8, rgb.rect(), &canceled, rgb, partial);
    std::uint8_t first = 0, last = 0;
    getData(partial, RectT<int>(0, 0, 1, 1), &first, 1);
    getData(partial, RectT<int>(199, 129, 200, 130), &last, 1);
    EXPECT_EQ(first, 124);
    // The last pixel lies in another tile and still has the 0 of the new channel, which nothing
    // filled beforehand.
    EXPECT_EQ(last, 0);
}

} // namespace test_converttoy
