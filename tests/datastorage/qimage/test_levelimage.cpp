/*
 * Renders pyramid levels into QImages and loads QImages into pyramids, checking the image format
 * chosen, the pixel values and what happens to Alpha. On the way out, the channels of the level
 * and the last argument of DataStorage2QImage(), which forces 32-bit pixels, decide between
 * Indexed8, RGB32 and ARGB32. On the way in, the first flag of QImage2DataStorage() keeps the
 * pyramid's own format and the second adds an Alpha channel. Known pixels come from pattern() or
 * argbImage(), so expected values can be recomputed at a coordinate.
 */
#include "datastorage/color/transfertestutil.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/qimage/levelimage.h"
#include "datastorage/qimage/qimagebridge.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <cstdint>
#include <cstring>

namespace test_levelimage {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

namespace {

const ChannelSet RGB { ChRed, ChGreen, ChBlue };
const ChannelSet RGBA { ChRed, ChGreen, ChBlue, ChAlpha };
const ChannelSet GrayAlpha { ChGray, ChAlpha };

QRgb patternRgb(int x, int y)
{
    return qRgb(pattern(ChRed, x, y), pattern(ChGreen, x, y), pattern(ChBlue, x, y));
}

TEST(LevelImage, EmptyLevelGivesANullImage)
{
    const PyramidLevel empty;
    // Starts as a real 4 x 4 image to show that the call replaces it; an empty level still counts
    // as success.
    QImage image(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(DataStorage2QImage(image, empty, false));
    EXPECT_TRUE(image.isNull());
}

TEST(LevelImage, RGBLevelsChooseRGB32OrARGB32)
{
    const DataPyramid rgb(patternPlane(RGB, SizeT<int>(90, 70)));
    QImage image;
    EXPECT_TRUE(DataStorage2QImage(image, rgb.level(0), false));
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(90, 70));
    // (77, 66) lies beyond the first 64-pixel tile in both directions, so an error in placing
    // later tiles would show.
    EXPECT_EQ(image.pixel(77, 66), patternRgb(77, 66));
    // Read from the raw scan line because QImage::pixel() reports RGB32 pixels as opaque whatever
    // their top byte holds.
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(3))[5] >> 24, 0xFFu);

    const DataPyramid rgba(patternPlane(RGBA, SizeT<int>(90, 70)));
    EXPECT_TRUE(DataStorage2QImage(image, rgba.level(0), false));
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(12, 40),
        qRgba(pattern(ChRed, 12, 40), pattern(ChGreen, 12, 40), pattern(ChBlue, 12, 40), pattern(ChAlpha, 12, 40)));

    // A coarser level is computed and rendered at its own size: each pixel the rounded 2 x 2 mean.
    EXPECT_TRUE(DataStorage2QImage(image, rgb.level(1), false));
    ASSERT_EQ(image.size(), QSize(45, 35));
    const int sum
        = pattern(ChGreen, 20, 10) + pattern(ChGreen, 21, 10) + pattern(ChGreen, 20, 11) + pattern(ChGreen, 21, 11);
    // Adding 2 before the shift rounds to nearest: a sum of 10 gives 3 and a sum of 9 gives 2.
    // Pixel (10, 5) averages level-0 columns 20 and 21 in rows 10 and 11.
    EXPECT_EQ(qGreen(image.pixel(10, 5)), (sum + 2) >> 2);
}

// An Alpha that is 0 everywhere is taken as not set, and the image is shown opaque. As soon as one
// pixel differs, Alpha counts and the format changes to ARGB32.
TEST(LevelImage, GrayWithUniformAlphaIsAnOpaqueGrayIndexedImage)
{
    DataPyramid pyramid(GrayAlpha, TypeU8, SizeT<int>(70, 30), nullptr);
    const unsigned char gray = 200;
    fill(pyramid, RectT<int>(0, 0, 70, 30), &gray, PixelFormat(ChannelSet { ChGray }, TypeU8));
    QImage image;
    DataStorage2QImage(image, pyramid.level(0), false); // Alpha uniformly 0
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.colorCount(), 256);
    EXPECT_EQ(image.color(17), qRgb(17, 17, 17));
    EXPECT_EQ(image.pixelIndex(69, 29), 200);
    EXPECT_EQ(image.pixel(69, 29), qRgb(200, 200, 200));

    const unsigned char half = 128;
    fill(pyramid, RectT<int>(0, 0, 1, 1), &half, PixelFormat(ChannelSet { ChAlpha }, TypeU8));
    DataStorage2QImage(image, pyramid.level(0), false);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 128);
}

TEST(LevelImage, IndexedLevelShowsItsPalette)
{
    auto* table = new DataPalette;
    table->count = 3;
    table->entries[1] = 0xFF112233u;
    table->entries[2] = 0x40445566u;
    const SharedPtr<DataPalette> palette(table);
    DataPyramid pyramid(palette, SizeT<int>(80, 20), nullptr);
    const unsigned char one = 1, two = 2;
    fill(pyramid, RectT<int>(0, 0, 80, 20), &one, PixelFormat(ChannelSet { ChIndexed }, TypeU8));
    // Index 2 covers only the last ten columns, so column 75 shows the second palette colour and
    // column 3 the first.
    fill(pyramid, RectT<int>(70, 0, 80, 20), &two, PixelFormat(ChannelSet { ChIndexed }, TypeU8));

    QImage image;
    DataStorage2QImage(image, pyramid.level(0), false);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorCount(), 3);
    EXPECT_EQ(image.pixelIndex(75, 3), 2);

    // Forced to 32 bits: the palette colours, opaque as RGB32 pixels are.
    DataStorage2QImage(image, pyramid.level(0), true);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(5))[3], 0xFF112233u);
    // RGB32 has no opacity, so the 0x40 in the top byte of palette entry 2 is replaced by 0xFF
    // while the colour bytes stay.
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(5))[75], 0xFF445566u);
}

TEST(LevelImage, LoneNonColourChannelIsGray)
{
    const DataPyramid mask(patternPlane(ChannelSet { ChMask }, SizeT<int>(66, 40)));
    QImage image;
    DataStorage2QImage(image, mask.level(0), false);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.pixelIndex(65, 39), pattern(ChMask, 65, 39));
    EXPECT_EQ(image.color(9), qRgb(9, 9, 9));

    // Forced: every byte defined, the mask as grey.
    DataStorage2QImage(image, mask.level(0), true);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    const int v = pattern(ChMask, 65, 39);
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(39))[65], qRgb(v, v, v));

    // With an Alpha beside it, the mask gives the shade and the Alpha the opacity.
    const DataPyramid masked(patternPlane(ChannelSet { ChAlpha, ChMask }, SizeT<int>(66, 40)));
    DataStorage2QImage(image, masked.level(0), true);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    // The expected shade v is reused from the other pyramid, since pattern() depends only on the
    // channel and the coordinates.
    EXPECT_EQ(image.pixel(65, 39), qRgba(v, v, v, pattern(ChAlpha, 65, 39)));
}

TEST(LevelImage, WideGrayIsConvertedToEightBitIndices)
{
    DataPyramid wide(ChannelSet { ChGray }, TypeU16, SizeT<int>(10, 10), nullptr);
    const std::uint16_t v = 1000;
    fill(wide, RectT<int>(0, 0, 10, 10), &v, PixelFormat(ChannelSet { ChGray }, TypeU16));
    QImage image;
    DataStorage2QImage(image, wide.level(0), false);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    // Rounded to nearest: 1127 / 257 gives 4, where plain 1000 / 257 would give 3.
    EXPECT_EQ(image.pixelIndex(4, 4), (1000 + 127) / 257);

    DataPyramid single(ChannelSet { ChGray }, TypeFloat, SizeT<int>(10, 10), nullptr);
    const float f = 0.5f;
    fill(single, RectT<int>(0, 0, 10, 10), &f, PixelFormat(ChannelSet { ChGray }, TypeFloat));
    DataStorage2QImage(image, single.level(0), false);
    // 0.5 * 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(image.pixelIndex(4, 4), 128);
}

TEST(LevelImage, ColourIsConvertedToTheStandardProfile)
{
    const ChannelSet cmykSet { ChCyan, ChMagenta, ChYellow, ChBlack };
    DataPyramid cmyk(cmykSet, TypeU8, SizeT<int>(20, 10), registryProfile("*CMYK"));
    const unsigned char ink[4] = { 255, 0, 0, 0 };
    fill(cmyk, RectT<int>(0, 0, 20, 10), ink, PixelFormat(cmykSet, TypeU8));
    QImage image;
    DataStorage2QImage(image, cmyk.level(0), false);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    // Full cyan with no other ink must come out low in red and high in blue. Bounds are used
    // because the exact values depend on the profiles and the conversion between them.
    EXPECT_LT(qRed(image.pixel(10, 5)), 80);
    EXPECT_GT(qBlue(image.pixel(10, 5)), 150);
    EXPECT_EQ(qAlpha(image.pixel(10, 5)), 255);

    // The standard RGB profile object: copied as it is.
    const DataPyramid standard(patternPlane(RGB, SizeT<int>(20, 10), registryProfile("*sRGB")));
    DataStorage2QImage(image, standard.level(0), false);
    EXPECT_EQ(image.pixel(7, 3), patternRgb(7, 3));
}

// ---- QImage into a pyramid -------------------------------------------------------------------------

QImage argbImage(int w, int h)
{
    // ARGB32 is not premultiplied, so colours survive even where Alpha is 0, as in row 0 and
    // column 0. The values wrap at 256: pixel (9, 7) is Red 27, Green 35, Blue 16, Alpha 63.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 3 & 255, y * 5 & 255, (x + y) & 255, (x * y) & 255));
    return image;
}

TEST(LevelImage, ImageIntoAPyramidInItsOwnLayout)
{
    const QImage image = argbImage(70, 40);
    DataPyramid pyramid;
    QSignalSpy recreated(&pyramid, &DataPyramid::Recreated);
    EXPECT_TRUE(QImage2DataStorage(pyramid, image, false, false));
    EXPECT_EQ(recreated.count(), 1);
    // Level 0 is 70 x 40 and level 1 is 35 x 20.
    ASSERT_EQ(pyramid.levelCount(), 2);
    EXPECT_EQ(pyramid.level(0).channelSet(FilterAll), RGBA);
    QImage back;
    DataStorage2QImage(back, pyramid.level(0), false);
    // Equality covers format, size and pixels, so the whole round trip must be lossless.
    EXPECT_EQ(back, image);

    // A grey image gains an opaque Alpha when asked.
    QImage gray(10, 10, QImage::Format_Indexed8);
    QList<QRgb> ramp;
    for (int i = 0; i < 256; ++i)
        ramp.append(qRgb(i, i, i));
    // Index i maps to the grey (i, i, i), which lets the indexed image be stored as a Gray channel
    // instead of as palette indices.
    gray.setColorTable(ramp);
    gray.fill(90);
    QImage2DataStorage(pyramid, gray, false, true);
    EXPECT_EQ(pyramid.level(0).channelSet(FilterAll), GrayAlpha);
    unsigned char pixel[2] = {};
    getData(pyramid.level(0), RectT<int>(3, 3, 4, 4), pixel, 2, PixelFormat(GrayAlpha, TypeU8));
    EXPECT_EQ(pixel[1], 255);
}

TEST(LevelImage, ImageIntoAPyramidKeepingItsFormat)
{
    DataPyramid pyramid(RGB, TypeU16, SizeT<int>(70, 40), nullptr);
    pyramid.NotifyChanges();
    const QImage image = argbImage(70, 40);
    QSignalSpy recreated(&pyramid, &DataPyramid::Recreated);
    // The pyramid has no Alpha, so the image's Alpha is dropped and must not scale the colours:
    // Red 27 at (9, 7) becomes 27 * 257 = 6939.
    QImage2DataStorage(pyramid, image, true, false);
    EXPECT_EQ(recreated.count(), 0); // same size: the pyramid stays
    EXPECT_EQ(pyramid.level(0).channelSet(FilterAll), RGB);
    std::uint16_t rgb[3] = {};
    getData(pyramid.level(0), RectT<int>(9, 7, 10, 8), rgb, 6, PixelFormat(RGB, TypeU16));
    const QRgb expected = image.pixel(9, 7);
    EXPECT_EQ(rgb[0], qRed(expected) * 257);
    EXPECT_EQ(rgb[2], qBlue(expected) * 257);
    EXPECT_FALSE(pyramid.changedRegion().isEmpty()); // announced by the caller

    // A different size cannot be written in place, so the pyramid is recreated. The same spy is
    // still counting, and the total of 1 belongs to this call alone.
    QImage2DataStorage(pyramid, argbImage(20, 20), true, false);
    EXPECT_EQ(recreated.count(), 1);
    EXPECT_EQ(pyramid.level(0).size(), SizeT<int>(20, 20));

    // Based on a coarser level: the whole image still lands at full size, the Mask it lacks is kept.
    DataPyramid rebased(ChannelSet { ChRed, ChGreen, ChBlue, ChMask }, TypeU8, SizeT<int>(300, 200), nullptr);
    const unsigned char mask = 99;
    // A uniform value survives any resampling, so 99 is still exact after the base level has moved
    // to 2 and back to 0.
    fill(rebased, RectT<int>(0, 0, 300, 200), &mask, PixelFormat(ChannelSet { ChMask }, TypeU8));
    rebased.SetBaseLevel(2, true);
    const QImage big = argbImage(300, 200);
    QImage2DataStorage(rebased, big, true, false);
    EXPECT_EQ(rebased.baseLevel(), 0);
    unsigned char pixel[4] = {};
    // At (250, 180) the image holds Red 750 & 255 = 238 and Blue 430 & 255 = 174. Reading them
    // exactly at full size shows that the picture did not pass through the coarser level.
    getData(rebased.level(0), RectT<int>(250, 180, 251, 181), pixel, 4,
        PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue, ChMask }, TypeU8));
    EXPECT_EQ(pixel[0], qRed(big.pixel(250, 180)));
    EXPECT_EQ(pixel[2], qBlue(big.pixel(250, 180)));
    EXPECT_EQ(pixel[3], 99);
}

} // namespace

} // namespace test_levelimage
