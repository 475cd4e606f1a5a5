/*
 * Checks the crop of an image at three levels: the map from crop pixels to image pixels, the crop
 * of whole planes, and the copying of single channels between the two geometries. For whole planes
 * a test sets the source plane of a CropTool, adds pointers to its receivers, calls applyCrop and
 * reads the result from those receivers. Expected values are worked numbers, the noise rasters
 * that also fill the source, or slices cut by an oracle. Frames are given as fractions of the
 * image, so one option means different pixels on images of different size.
 */
#include "crop/croptool.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/transform/resamplefixtures.h"
#include "support/warporacle.h"

#include <gtest/gtest.h>

#include <set>

namespace test_croptool {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

// The pixel numbers in the tests follow from this size: a centre of (0.3, 0.6) is pixel (300,
// 480), and a size of 0.4 x 0.5 is 400 x 400 pixels.
const SizeT<int> Image(1000, 800);

// Centre and size are fractions of the image, the angle is in degrees. With the default fixed size
// of 0 x 0 the output has the frame's own size in pixels; a size such as 200 x 100 scales the
// frame to it.
s_CropOption option(double cx, double cy, double angle, double w, double h, SizeT<int> fixed = {})
{
    s_CropOption o;
    o.center = { cx, cy };
    o.angle = angle;
    o.size = { w, h };
    o.fixedSize = fixed;
    return o;
}

const std::vector<Raster<std::uint8_t>>& colours()
{
    // Built at the first call and kept for the run, so the reference stays valid and later
    // comparisons read the very samples that went into the source plane.
    static const std::vector<Raster<std::uint8_t>> c = { blurredNoise<std::uint8_t>(Image.width, Image.height, 21),
        blurredNoise<std::uint8_t>(Image.width, Image.height, 22),
        blurredNoise<std::uint8_t>(Image.width, Image.height, 23) };
    return c;
}

PixelPlane photo(bool alpha)
{
    PixelPlane rgb = planeOf(ChannelSet::standardChannels(CsRGB, false), colours());
    if (!alpha)
        return rgb;
    // The copy covers just the channels that rgb has, so Alpha needs a fill of its own. With 255
    // in the source, a 0 found in a crop's Alpha can only be the prefill.
    PixelPlane rgba(ChannelSet::standardChannels(CsRGB, true), TypeU8, Image);
    copy(rgba, rgb, rgb.channelSet(FilterAll), rgb.rect(), PointT<int>());
    const std::uint8_t opaque = 255;
    rgba.channelReadWrite(ChAlpha)->fillRect(rgba.rect(), &opaque);
    return rgba;
}

std::uint8_t at(const DataChannel& c, int x, int y)
{
    std::uint8_t v = 0;
    // Rectangles exclude their right and bottom edges, so this one holds a single sample.
    getData(c, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

void expectMap(const tAffineTransform<double>& m, const double (&want)[6], const char* name)
{
    // A point maps to x' = m11 * x + m21 * y + dx and y' = m12 * x + m22 * y + dy. The wanted
    // values come in the order listed here.
    const double got[6] = { m.m11, m.m12, m.m21, m.m22, m.dx, m.dy };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6) << name << " coefficient " << i;
}

// The worked crops of a 1000 x 800 image: output size, crop map, and what the frame covers.
TEST(CropTool, WorkedCrops)
{
    struct Case
    {
        const char* name;
        s_CropOption option;
        // True also for a frame that covers the image only in part; false for one wholly beyond it
        // or without a size.
        bool inside;
        SizeT<int> output; // 0 x 0: refused
        // In the order of expectMap. For the fixed 200 x 100 output, the frame of 400 x 400 pixels
        // gives scales of 400 / 200 = 2 and 400 / 100 = 4, with the origin at (300 - 200, 480 -
        // 200) = (100, 280). Refused options have a map as well.
        double map[6];
    };
    const Case cases[] = {
        { "turned 30 at half size", option(0.5, 0.5, 30, 0.5, 0.5), true, { 500, 400 },
            { 0.8660254, 0.5, -0.5, 0.8660254, 383.4936491, 101.7949192 } },
        { "fixed 200 x 100", option(0.3, 0.6, 0, 0.4, 0.5, { 200, 100 }), true, { 200, 100 },
            { 2, 0, 0, 4, 100, 280 } },
        { "unturned", option(0.3, 0.6, 0, 0.4, 0.5), true, { 400, 400 }, { 1, 0, 0, 1, 100, 280 } },
        { "over the left edge", option(0.1, 0.5, 0, 0.4, 0.5), true, { 400, 400 }, { 1, 0, 0, 1, -100, 200 } },
        { "outside", option(1.3, 0.6, 0, 0.4, 0.5), false, { 0, 0 }, { 1, 0, 0, 1, 1100, 280 } },
        { "no size", option(0.5, 0.5, 0, 0, 0), false, { 0, 0 }, { 1, 0, 0, 1, 500, 400 } },
    };
    for (const Case& c : cases) {
        // A new tool for each case, so that currentOption starts from its default and shows
        // whether this option was taken over.
        CropTool tool;
        tool.sourcePlane = photo(false);
        PixelPlane received;
        tool.targetPlanes.push_back(&received);
        EXPECT_EQ(tool.checkCrop(c.option), c.inside) << c.name;
        expectMap(CropTool::cropMap(c.option, Image), c.map, c.name);
        const bool applied = tool.applyCrop(c.option, nullptr);
        EXPECT_EQ(applied, c.output.width > 0) << c.name;
        // A refused crop leaves the receiver as constructed, 0 x 0, so one comparison serves both
        // outcomes.
        EXPECT_EQ(received.size(), c.output) << c.name;
        EXPECT_EQ(tool.currentOption == c.option, applied) << c.name;
    }
    // The middle of the 500 x 400 output must land on the frame's centre: 0.8660254 * 250 - 0.5 *
    // 200 + 383.4936 = 500.
    const PointT<double> centre = CropTool::cropMap(option(0.5, 0.5, 30, 0.5, 0.5), Image).map(250, 200);
    EXPECT_NEAR(centre.x, 500, 1e-9);
    EXPECT_NEAR(centre.y, 400, 1e-9);
    // The frame of the turned crop as a polygon: (383, 101), (816, 351), (616, 698), (183, 448).
    const tAffineTransform<double> turned = CropTool::cropMap(option(0.5, 0.5, 30, 0.5, 0.5), Image, false);
    const PointT<double> corners[4]
        = { turned.map(0, 0), turned.map(500, 0), turned.map(500, 400), turned.map(0, 400) };
    // Compared after truncation: (500, 0) maps to about (816.51, 351.79) and is expected as (816,
    // 351).
    const int expected[4][2] = { { 383, 101 }, { 816, 351 }, { 616, 698 }, { 183, 448 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(int(corners[i].x), expected[i][0]) << i;
        EXPECT_EQ(int(corners[i].y), expected[i][1]) << i;
    }
}

// An unturned crop is a copy: the numpy slice exactly, frame parts beyond the image left at the
// prefill, and the tiles that line up with the source grid shared, not copied.
TEST(CropTool, UnturnedCropIsACopy)
{
    // Sources and wanted slices are registered first; the slices hold their samples only after
    // run().
    WarpOracle oracle;
    std::vector<QString> sources;
    for (const Raster<std::uint8_t>& r : colours())
        sources.push_back(oracle.source(r));
    std::vector<std::shared_ptr<WarpOracle::Output<std::uint8_t>>> slices;
    for (const QString& path : sources)
        slices.push_back(oracle.add<std::uint8_t>(
            QStringLiteral("slice u8 %1 %2 %3 100 280 500 680").arg(path).arg(Image.width).arg(Image.height), 400,
            400));
    ASSERT_TRUE(oracle.run());

    CropTool tool;
    tool.sourcePlane = photo(false);
    DataPyramid pyramid;
    tool.targetPyramids.push_back(&pyramid);
    ASSERT_TRUE(tool.applyCrop(option(0.3, 0.6, 0, 0.4, 0.5), nullptr));
    const PixelPlane result(pyramid);
    ASSERT_EQ(result.size(), SizeT<int>(400, 400));
    // k follows the order of colours(), so the channel set has to list its channels in that same
    // order.
    int k = 0;
    for (Channel c : ChannelSet::standardChannels(CsRGB, false))
        EXPECT_EQ(rasterOf<std::uint8_t>(*result.channelReadOnly(c)).data, slices[std::size_t(k++)]->raster.data) << c;

    // Over the left edge: columns 0 to 99 keep the prefill, transparent with Alpha, else the maximum.
    for (bool alpha : { false, true }) {
        CropTool over;
        over.sourcePlane = photo(alpha);
        PixelPlane received;
        over.targetPlanes.push_back(&received);
        ASSERT_TRUE(over.applyCrop(option(0.1, 0.5, 0, 0.4, 0.5), nullptr));
        const DataChannel& red = *received.channelReadOnly(ChRed);
        // Crop column 50 is image column 50 - 100 = -50, where there is no source sample.
        EXPECT_EQ(at(red, 50, 10), alpha ? 0 : 255) << alpha;
        if (alpha) {
            EXPECT_EQ(at(*received.channelReadOnly(ChAlpha), 50, 10), 0);
        }
        // Crop pixel (100, 10) is image pixel (0, 210), in the first column that has a source.
        EXPECT_EQ(at(red, 100, 10), colours()[0].at(0, 210)) << alpha;
        EXPECT_EQ(at(red, 399, 10), colours()[0].at(299, 210)) << alpha;
    }

    // A frame whose origin lies on the tile grid (128, 64) shares the source's tiles.
    CropTool aligned;
    aligned.sourcePlane = photo(false);
    PixelPlane received;
    aligned.targetPlanes.push_back(&received);
    // The frame is 512 x 384 pixels about (384, 256), so its origin is (384 - 256, 256 - 192) =
    // (128, 64).
    ASSERT_TRUE(aligned.applyCrop(option(0.384, 0.32, 0, 0.512, 0.48), nullptr));
    ASSERT_EQ(received.size(), SizeT<int>(512, 384));
    const DataChannel& from = *aligned.sourcePlane.channelReadOnly(ChGreen);
    // The crop's first tile is the source tile two across and one down. Equal pointers, rather
    // than equal samples, show that it is shared.
    EXPECT_EQ(
        received.channelReadOnly(ChGreen)->pointer_by_number(0), from.pointer_by_number(1 * from.tilesAcross() + 2));
}

// The identity gives the receivers the source itself; a cancelled or refused crop changes nothing.
TEST(CropTool, IdentityAndRefusals)
{
    CropTool tool;
    tool.sourcePlane = photo(true);
    PixelPlane received;
    DataPyramid pyramid;
    tool.targetPlanes.push_back(&received);
    tool.targetPyramids.push_back(&pyramid);
    EXPECT_TRUE(tool.checkCrop(s_CropOption()));
    ASSERT_TRUE(tool.applyCrop(s_CropOption(), nullptr));
    EXPECT_EQ(received.channelReadOnly(ChRed), tool.sourcePlane.channelReadOnly(ChRed)) << "channels shared";
    EXPECT_EQ(PixelPlane(pyramid).size(), Image);

    const s_CropOption turned = option(0.5, 0.5, 30, 0.5, 0.5);
    // Applied first so that the three failures below have something to spoil: currentOption and
    // the receivers must still show this crop afterwards.
    ASSERT_TRUE(tool.applyCrop(turned, nullptr));
    ProgressData cancelled;
    cancelled.setCanceled();
    EXPECT_FALSE(tool.applyCrop(option(0.5, 0.5, 10, 0.5, 0.5), &cancelled));
    EXPECT_FALSE(tool.applyCrop(option(1.3, 0.6, 0, 0.4, 0.5), nullptr));
    EXPECT_FALSE(tool.applyCrop(option(0.5, 0.5, 10, -0.5, 0.5), nullptr)) << "an output without area";
    EXPECT_TRUE(tool.currentOption == turned);
    EXPECT_EQ(received.size(), SizeT<int>(500, 400));

    // Halves round away from zero: 2.5 pixels make 3, -2.5 make -3.
    CropTool small;
    small.sourcePlane = PixelPlane(ChannelSet::standardChannels(CsGray, false), TypeU8, SizeT<int>(8, 8));
    PixelPlane tiny;
    small.targetPlanes.push_back(&tiny);
    ASSERT_TRUE(small.applyCrop(option(0.5, 0.5, 0, 0.3125, 1), nullptr));
    EXPECT_EQ(tiny.width(), 3);
    // The size is rounded before the origin is derived from it: 4 - (-3) / 2 = 5.5, where the
    // unrounded -2.5 would give 5.25.
    EXPECT_EQ(CropTool::cropMap(option(0.5, 0.5, 0, -0.3125, 1), SizeT<int>(8, 8)).dx, 4 + 1.5);
}

// The channel copies between the image and crop geometries.
TEST(CropTool, ChannelCopies)
{
    // The frame is a fraction of whichever channel has the image geometry. For copyToCrop that is
    // this 400 x 400 raster, for copyFromCrop the 1000 x 800 target, so the same option has two
    // different origins below.
    const Raster<std::uint8_t> big = blurredNoise<std::uint8_t>(400, 400, 31);
    const DataChannel source = channelOf(big, TypeU8);
    const s_CropOption unturned = option(0.3, 0.6, 0, 0.4, 0.5);
    const RectT<int> rect(10, 20, 110, 70);

    // Unturned: plain copies by the frame origin.
    DataChannel toCrop(SizeT<int>(200, 200), TypeU8);
    // On 400 x 400 the frame is 160 x 200 about (120, 240), with its origin at (40, 140); crop
    // pixel (10, 20) reads (50, 160).
    CropTool::copyToCrop(unturned, rect, toCrop, source, true, nullptr);
    EXPECT_EQ(at(toCrop, 10, 20), big.at(50, 160));
    EXPECT_EQ(at(toCrop, 109, 69), big.at(149, 209));
    // Column 9 is just left of rect, and nothing outside rect is written.
    EXPECT_EQ(at(toCrop, 9, 20), 0);
    DataChannel toImage(Image, TypeU8);
    // Here the origin is (100, 280), so crop pixel (10, 20) goes to (110, 300). Image column 210
    // would be crop column 110, which rect excludes.
    CropTool::copyFromCrop(unturned, rect, source, toImage, true, nullptr);
    EXPECT_EQ(at(toImage, 110, 300), big.at(10, 20));
    EXPECT_EQ(at(toImage, 209, 349), big.at(109, 69));
    EXPECT_EQ(at(toImage, 210, 300), 0);

    // The identity and a size of 0 x 0 copy in place.
    for (const s_CropOption& o : { s_CropOption(), option(0.5, 0.5, 30, 0, 0) }) {
        DataChannel a(SizeT<int>(400, 400), TypeU8), b(SizeT<int>(400, 400), TypeU8);
        CropTool::copyToCrop(o, rect, a, source, false, nullptr);
        CropTool::copyFromCrop(o, rect, source, b, false, nullptr);
        EXPECT_EQ(at(a, 10, 20), big.at(10, 20));
        EXPECT_EQ(at(b, 109, 69), big.at(109, 69));
        EXPECT_EQ(at(a, 110, 20), 0);
    }

    // Turned: the inverse map, and the image area written is the truncated bounds of rect.
    const s_CropOption turned = option(0.5, 0.5, 30, 0.5, 0.5);
    expectMap(CropTool::cropMap(turned, Image).inverted(),
        { 0.8660254, -0.5, 0.5, 0.8660254, -383.0127019, 103.5898385 }, "inverse");
    for (bool nearest : { true, false }) {
        DataChannel image(Image, TypeU8);
        // Marks the pixels not written. A source sample that happens to be 9 goes unnoticed; the
        // slack in the check below leaves room for that.
        const std::uint8_t nine = 9;
        image.fillRect(image.rect(), &nine);
        CropTool::copyFromCrop(turned, rect, source, image, nearest, nullptr);
        RectT<int> written;
        const Raster<std::uint8_t> out = rasterOf<std::uint8_t>(image);
        for (int y = 0; y < Image.height; ++y)
            for (int x = 0; x < Image.width; ++x)
                if (out.at(x, y) != 9)
                    written |= RectT<int>(x, y, x + 1, y + 1);
        // The corners of rect map to x from 357.15 to 468.76 and y from 124.11 to 217.41.
        // Truncated, with one added at the right and bottom, this gives D.
        const RectT<int> D(357, 124, 469, 218);
        EXPECT_TRUE(D.contains(written)) << nearest;
        // A turned rectangle meets each side of its bounds with one corner only, so pixels next to
        // a side may stay unwritten. The gaps at the four sides together may come to 8.
        EXPECT_LE(written.left - D.left + D.right - written.right + written.top - D.top + D.bottom - written.bottom, 8)
            << nearest;
    }
}

// Strokes carried from one crop back to the image and into the next crop keep their codes.
TEST(CropTool, StrokeCodesSurviveRecropping)
{
    const s_CropOption first = option(0.5, 0.5, 30, 0.5, 0.5);
    const s_CropOption second = option(0.45, 0.55, -12, 0.6, 0.55);
    // The codes are 0, 1 and 3. The one whole number missing between them is 2, which
    // interpolation between 1 and 3 brings in as a fourth code, while nearest sampling can only
    // repeat what is there.
    Raster<std::uint8_t> strokes { 500, 400, std::vector<std::uint8_t>(500 * 400, 0) };
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 500; ++x)
            strokes.at(x, y) = ((x / 23 + y / 17) % 3 == 0) ? 1 : ((x / 31 + y / 29) % 4 == 0 ? 3 : 0);
    const DataChannel cropped = channelOf(strokes, TypeU8);
    for (bool nearest : { true, false }) {
        DataChannel image(Image, TypeU8);
        CropTool::copyFromCrop(first, cropped.rect(), cropped, image, nearest, nullptr);
        DataChannel next(SizeT<int>(600, 440), TypeU8);
        CropTool::copyToCrop(second, next.rect(), next, image, nearest, nullptr);
        std::set<int> codes;
        for (const DataChannel* c : { &image, &next })
            for (std::uint8_t v : rasterOf<std::uint8_t>(*c).data)
                codes.insert(v);
        if (nearest)
            EXPECT_EQ(codes, (std::set<int> { 0, 1, 3 }));
        else
            EXPECT_GT(codes.size(), 3u) << "interpolation would make codes of its own";
    }
}

// A 24-megapixel 16-bit image cropped to 5 x 5: every box holds 960,000 samples, whose sum leaves
// 32 bits; the output holds the box means.
TEST(CropTool, LargeBoxesKeepTheirMeans)
{
    // Each output sample averages 1200 x 800 samples. At 50000 their sum is 48,000,000,000, while
    // 32 bits end at 4,294,967,295.
    const SizeT<int> size(6000, 4000);
    CropTool tool;
    tool.sourcePlane = PixelPlane(ChannelSet::standardChannels(CsGray, false), TypeU16, size);
    DataChannel& gray = *tool.sourcePlane.channelReadWrite(ChGray);
    const std::uint16_t level = 50000;
    gray.fillRect(gray.rect(), &level);
    // It falls into the middle box and lowers that mean by 50000 / 960000, about 0.05, well within
    // the tolerance of 1.
    gray.fillRect(RectT<int>(3000, 2000, 3001, 2001), nullptr); // one dark sample: not uniform
    PixelPlane received;
    tool.targetPlanes.push_back(&received);
    ASSERT_TRUE(tool.applyCrop(option(0.5, 0.5, 0, 1, 1, { 5, 5 }), nullptr));
    const Raster<std::uint16_t> out = rasterOf<std::uint16_t>(*received.channelReadOnly(ChGray));
    ASSERT_EQ(out.data.size(), 25u);
    for (std::uint16_t v : out.data)
        EXPECT_NEAR(v, 50000, 1);
}

} // namespace test_croptool
