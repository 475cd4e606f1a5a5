/*
 * Checks both directions of the alpha conversion: PremultiplyAlphaFn turns an image of each tested
 * element type into a float work plane, and StraightenAlphaFn writes a float work plane back into
 * such an image. The tests fill whole channels with one value, convert a region, then read single
 * pixels back. The fill and read helpers take the element type as a template argument that has to
 * agree with the channel, so the tests branch on the case's type before they call them.
 */
#include "filtercores/framework/premultiplyalpha.h"

#include "datastorage/plane/planeops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace test_premultiplyalpha {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;

namespace {

const ChannelSet Rgba { ChRed, ChGreen, ChBlue, ChAlpha };
const ChannelSet Rgb { ChRed, ChGreen, ChBlue };

template <class T> void fillChannel(PixelPlane& p, Channel c, T v)
{
    p.channelReadWrite(c)->fillRect(p.rect(), &v);
}

template <class T> void setElement(PixelPlane& p, Channel c, int x, int y, T v)
{
    // A rectangle of one pixel, since right and bottom are exclusive; sizeof(T) is the byte step
    // of its single row.
    setData(*p.channelReadWrite(c), RectT<int>(x, y, x + 1, y + 1), &v, sizeof(T));
}

template <class T> T element(const PixelPlane& p, Channel c, int x, int y)
{
    T v {};
    getData(*p.channelReadOnly(c), RectT<int>(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

tRegion<int> regionOf(const RectT<int>& r)
{
    tRegion<int> region;
    region.Include(r);
    return region;
}

} // namespace

TEST(PremultiplyAlpha, PremultiplyByType)
{
    const struct
    {
        const char* name;
        int type;
        double colour, alpha;
        // Compared exactly, so the expressions repeat the single-precision steps: scale alpha and
        // colour by the reciprocal of the type's maximum, then multiply. 128 at 64 gives about
        // 0.251 x 0.502 = 0.126.
        float want;
    } cases[] = {
        { "8-bit opaque white", TypeU8, 255, 255, 1.0f },
        { "8-bit 128 at 64", TypeU8, 128, 64, (64.0f * (1.0f / 255.0f)) * (128.0f * (1.0f / 255.0f)) },
        { "16-bit half at full", TypeU16, 32768, 65535,
            (65535.0f * (1.0f / 65535.0f)) * (32768.0f * (1.0f / 65535.0f)) },
        { "float", TypeFloat, 0.5, 0.25, 0.125f },
        { "double through single precision", TypeDouble, 0.1, 0.3, float(0.1) * float(0.3) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane image(Rgba, c.type, SizeT<int>(70, 70));
        auto put = [&](Channel ch, double v) {
            if (c.type == TypeU8)
                fillChannel<std::uint8_t>(image, ch, std::uint8_t(v));
            else if (c.type == TypeU16)
                fillChannel<std::uint16_t>(image, ch, std::uint16_t(v));
            else if (c.type == TypeFloat)
                fillChannel<float>(image, ch, float(v));
            else
                fillChannel<double>(image, ch, v);
        };
        for (Channel ch : Rgb)
            put(ch, c.colour);
        put(ChAlpha, c.alpha);
        PixelPlane work(Rgba, TypeFloat, image.size());
        // The set names the colours only; alpha is still read from the image as the factor. The
        // region ends at column 65, one short of the places checked as untouched.
        PremultiplyAlphaFn(image, work, regionOf(RectT<int>(0, 0, 65, 70)), Rgb, nullptr);
        // Column 64 and row 69 are the last ones inside the region; column 65 lies just outside it
        // and must still read 0.
        EXPECT_EQ(element<float>(work, ChGreen, 64, 69), c.want);
        EXPECT_EQ(element<float>(work, ChGreen, 65, 0), 0.0f);
    }
    // Alpha itself also arrives in the work plane although the channel set leaves it out: 51 / 255
    // = 0.2.
    PixelPlane image(Rgba, TypeU8, SizeT<int>(8, 8));
    fillChannel<std::uint8_t>(image, ChAlpha, 51);
    PixelPlane work(Rgba, TypeFloat, image.size());
    PremultiplyAlphaFn(image, work, regionOf(image.rect()), Rgb, nullptr);
    EXPECT_FLOAT_EQ(element<float>(work, ChAlpha, 3, 3), 0.2f);
}

TEST(PremultiplyAlpha, StraightenByTypeAndTransparentPixels)
{
    const struct
    {
        const char* name;
        int type;
        float colour, alpha;
        // The image holds "before" when the conversion starts, so a pixel that is skipped can be
        // told from one that is written. 0.25 / 0.5 x 255 = 127.5 gives 128, 0.9 / 0.5 is limited
        // to 1 and gives 255, and alpha 0 leaves the 7.
        double before, want;
    } cases[] = {
        { "8-bit full", TypeU8, 0.5f, 0.5f, 7, 255 },
        { "8-bit 127.5 rounds up", TypeU8, 0.25f, 0.5f, 7, 128 },
        { "8-bit transparent keeps the old value", TypeU8, 0.25f, 0.0f, 7, 7 },
        { "8-bit colour above alpha is limited", TypeU8, 0.9f, 0.5f, 7, 255 },
        { "16-bit", TypeU16, 0.25f, 0.5f, 7, 32768 },
        { "float", TypeFloat, 0.25f, 0.5f, 7, 0.5 },
        { "double", TypeDouble, 0.25f, 0.5f, 7, 0.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane work(Rgba, TypeFloat, SizeT<int>(70, 70));
        for (Channel ch : Rgb)
            fillChannel<float>(work, ch, c.colour);
        fillChannel<float>(work, ChAlpha, c.alpha);
        setElement<float>(work, ChAlpha, 69, 69, 0.5f); // the tile is not uniform
        PixelPlane image(Rgba, c.type, work.size());
        // A double holds each of the four element types exactly, so one expected column serves
        // them all.
        auto read = [&](Channel ch, int x, int y) -> double {
            if (c.type == TypeU8)
                return element<std::uint8_t>(image, ch, x, y);
            if (c.type == TypeU16)
                return element<std::uint16_t>(image, ch, x, y);
            if (c.type == TypeFloat)
                return element<float>(image, ch, x, y);
            return element<double>(image, ch, x, y);
        };
        for (Channel ch : Rgb) {
            if (c.type == TypeU8)
                fillChannel<std::uint8_t>(image, ch, std::uint8_t(c.before));
            else if (c.type == TypeU16)
                fillChannel<std::uint16_t>(image, ch, std::uint16_t(c.before));
            else if (c.type == TypeFloat)
                fillChannel<float>(image, ch, float(c.before));
            else
                fillChannel<double>(image, ch, c.before);
        }
        StraightenAlphaFn(work, image, regionOf(work.rect()), Rgb, nullptr);
        EXPECT_EQ(read(ChBlue, 3, 3), c.want);
    }
}

// A whole tile of zero alpha is not touched: it stays a shared uniform tile of the old value.
TEST(PremultiplyAlpha, TransparentTilesAreSkippedAndProgressIsSharedByArea)
{
    // Two halves of 64 x 64: alpha stays 0 on the left and becomes 1 on the right.
    PixelPlane work(Rgba, TypeFloat, SizeT<int>(128, 64));
    fillChannel<float>(work, ChRed, 0.3f);
    fillChannel<float>(work, ChAlpha, 0.0f);
    setData(
        *work.channelReadWrite(ChAlpha), RectT<int>(64, 0, 128, 64), std::vector<float>(64 * 64, 1.0f).data(), 64 * 4);
    PixelPlane image(Rgb, TypeU8, work.size());
    image.addChannel(ChAlpha, TypeU8);
    fillChannel<std::uint8_t>(image, ChRed, 9);
    ProgressData progress;
    tRegion<int> region;
    // 100 pixels in the transparent half and 300 in the opaque one. The skipped part has to count
    // as done too, or the progress could not end at 1.
    region.Include(RectT<int>(0, 0, 10, 10));
    region.Include(RectT<int>(64, 0, 94, 10));
    StraightenAlphaFn(work, image, region, ChannelSet { ChRed }, &progress);
    EXPECT_EQ(element<std::uint8_t>(image, ChRed, 5, 5), 9);
    // 0.3 / 1.0 x 255 = 76.5, rounded up to 77. Alpha is written as well, as 255, though only red
    // was asked for.
    EXPECT_EQ(element<std::uint8_t>(image, ChRed, 70, 5), 77);
    EXPECT_EQ(element<std::uint8_t>(image, ChAlpha, 70, 5), 255);
    // A depth other than 0 would mean that a nested progress range was left open.
    EXPECT_EQ(progress.isolationDepth(), 0);
    EXPECT_NEAR(progress.fraction(), 1.0, 1e-9);
}

} // namespace test_premultiplyalpha
