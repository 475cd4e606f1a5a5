#include "datastorage/color/transfertestutil.h"

#include "datastorage/qimage/qimagebridge.h"
#include "support/criticalcapture.h"
#include "support/testprofiles.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>

#include <cmath>
#include <cstring>
#include <limits>

namespace test_qimagebridge {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

namespace {

const ChannelSet RGB { ChRed, ChGreen, ChBlue };
const ChannelSet RGBA { ChRed, ChGreen, ChBlue, ChAlpha };

// Pixmaps and cursors need a GUI application; one is made on first use and kept.
void ensureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_datastorage";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv);
}

// An image with varied pixels of the format; 32-bit pixels from a pattern.
QImage patternImage(int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = format == QImage::Format_RGB32 ? 255 : (x * 13 + y * 7) & 255;
            line[x] = qRgba((x * 5) & 255, (y * 9) & 255, (x + y) & 255, a);
        }
    }
    return image;
}

QImage grayIndexed(int w, int h, bool inverted)
{
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = inverted ? qRgb(255 - i, 255 - i, 255 - i) : qRgb(i, i, i);
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar((x * 3 + y * 11) & 255);
    return image;
}

bool samePixelBytes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.depth() != b.depth())
        return false;
    const int bytes = a.width() * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(bytes)) != 0)
            return false;
    return true;
}

QList<QRgb> grayRampTable()
{
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// ---- Plane to image ----------------------------------------------------------------------------

TEST(QImageBridge, GrayWithAlphaRendersIndexedUnlessAlphaVaries)
{
    PixelPlane plane = patternPlane(ChannelSet { ChGray }, SizeT<int>(70, 5));
    plane.addChannel(ChAlpha, TypeU8);
    const unsigned char opaque = 255;
    fill(plane, plane.rect(), &opaque, PixelFormat(ChannelSet { ChAlpha }, TypeU8));
    QImage image;
    EXPECT_TRUE(DataStorage2QImage(image, plane, false));
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorTable(), grayRampTable());
    EXPECT_EQ(image.scanLine(3)[66], pattern(ChGray, 66, 3));

    const unsigned char clear = 0;
    fill(plane, RectT<int>(2, 2, 3, 3), &clear, PixelFormat(ChannelSet { ChAlpha }, TypeU8));
    DataStorage2QImage(image, plane, false);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(3, 2)), 255);
    // Gray to RGB through the standard profiles keeps black and white.
    const unsigned char ends[2] = { 0, 255 };
    fill(plane, RectT<int>(0, 0, 1, 1), &ends[0], PixelFormat(ChannelSet { ChGray }, TypeU8));
    fill(plane, RectT<int>(1, 0, 2, 1), &ends[1], PixelFormat(ChannelSet { ChGray }, TypeU8));
    DataStorage2QImage(image, plane, false);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(QImageBridge, SingleChannelAndPlainRGB)
{
    const PixelPlane mask = patternPlane(ChannelSet { ChMask }, SizeT<int>(5, 3));
    QImage image;
    DataStorage2QImage(image, mask, false);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorTable(), grayRampTable());
    EXPECT_EQ(image.scanLine(2)[4], pattern(ChMask, 4, 2));
    // Row padding is defined (zero).
    EXPECT_EQ(image.bytesPerLine(), 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 5; x < 8; ++x)
            EXPECT_EQ(image.constScanLine(y)[x], 0);

    const PixelPlane rgb = patternPlane(RGB, SizeT<int>(80, 70));
    DataStorage2QImage(image, rgb, false);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(
        image.pixel(75, 66), qRgba(pattern(ChRed, 75, 66), pattern(ChGreen, 75, 66), pattern(ChBlue, 75, 66), 255));
    EXPECT_EQ(qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(0))[0]), 255);

    // Nothing for an empty plane.
    DataStorage2QImage(image, PixelPlane(RGB, TypeU8, SizeT<int>(0, 5)), false);
    EXPECT_TRUE(image.isNull());
}

TEST(QImageBridge, PlaneWithoutColourChannelsHasEveryByteDefined)
{
    PixelPlane plane = patternPlane(ChannelSet { ChAlpha, ChMask }, SizeT<int>(3, 2));
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(0xA5A5A5A5);
    DataStorage2QImage(image, plane, true);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgba(0, 0, 0, pattern(ChAlpha, x, y)));
}

TEST(QImageBridge, ColourSpacesAndProfilesAreConvertedToStandardRGB)
{
    const SizeT<int> size(20, 10);
    PixelPlane cmyk(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack }, TypeU8, size, registryProfile("*CMYK"));
    const unsigned char ink[4] = { 255, 0, 0, 0 }; // cyan ink
    fill(cmyk, cmyk.rect(), ink, PixelFormat(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack }, TypeU8));
    QImage image;
    DataStorage2QImage(image, cmyk, false);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    const QRgb cyan = image.pixel(10, 5);
    EXPECT_LT(qRed(cyan), 80);
    EXPECT_GT(qBlue(cyan), 150);
    EXPECT_EQ(qAlpha(cyan), 255);

    // An RGB plane in a profile of its own is converted; in the standard object it is not.
    const PixelPlane own = patternPlane(RGB, size, registryProfile("*sRGB"));
    DataStorage2QImage(image, own, false);
    EXPECT_EQ(image.pixel(7, 3), qRgb(pattern(ChRed, 7, 3), pattern(ChGreen, 7, 3), pattern(ChBlue, 7, 3)));
    // A Lab profile on RGB channels gives no transform: the channels are read as they are.
    const PixelPlane mismatched = patternPlane(RGB, size, registryProfile("*LabD65"));
    CriticalCapture capture; // the transform's complaint
    DataStorage2QImage(image, mismatched, false);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(7, 3), qRgb(pattern(ChRed, 7, 3), pattern(ChGreen, 7, 3), pattern(ChBlue, 7, 3)));
}

TEST(QImageBridge, ConvertedPlaneWithMaskKeepsItsAlpha)
{
    // A profile of its own (not the registry's object, its red a little off sRGB's) makes a real
    // conversion; the Mask, which the image cannot show, does not disturb the alpha.
    const ChannelSet withMask { ChRed, ChGreen, ChBlue, ChAlpha, ChMask };
    const auto own = CMM::cProfile::Create_sRGB();
    CMM::sCIEXYZ red = *own->Tag<CMM::sCIEXYZ>(CMM::icSigRedColorantTag);
    red.X += 0.002f;
    own->SetTag(CMM::icSigRedColorantTag, red);
    const PixelPlane plane = patternPlane(withMask, SizeT<int>(70, 4), own);
    QImage image;
    DataStorage2QImage(image, plane, false);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    for (int x : { 0, 33, 69 }) {
        const QRgb p = image.pixel(x, 3);
        EXPECT_EQ(qAlpha(p), pattern(ChAlpha, x, 3));
        EXPECT_NEAR(qRed(p), pattern(ChRed, x, 3), 1);
        EXPECT_NEAR(qBlue(p), pattern(ChBlue, x, 3), 1);
    }

    // And back into such a plane: alpha arrives, the mask keeps its values.
    PixelPlane target = plane;
    QImage changed = image;
    changed.fill(qRgba(10, 20, 30, 40));
    QImage2DataStorage(target, changed, true, false);
    EXPECT_EQ(target.profile(), own);
    unsigned char px[5] = {};
    getData(target, RectT<int>(5, 2, 6, 3), px, 5, PixelFormat(withMask, TypeU8));
    EXPECT_NEAR(px[0], 10, 1);
    EXPECT_NEAR(px[2], 30, 1);
    EXPECT_EQ(px[3], 40);
    EXPECT_EQ(px[4], pattern(ChMask, 5, 2));
}

TEST(QImageBridge, CopyOfTheStandardProfileGivesTheConversionsBytes)
{
    // A file's copy of the standard profile converts 8-bit samples into themselves: the image must
    // hold exactly the bytes of the conversion, alpha included.
    const auto copy = LoadProfileFromBytes(SaveProfileToBytes(*registryProfile("*sRGB")));
    ASSERT_TRUE(copy);
    const PixelPlane plane = patternPlane(RGBA, SizeT<int>(70, 30), copy);
    QImage image;
    DataStorage2QImage(image, plane, false);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    const CMM::cProcessing::ptr_t converter
        = GetProcessingCMM(PixelFormat(RGBA, TypeU8), copy, PixelFormat::qrgbaFormat(), nullptr, DefaultRenderingIntent,
            DefaultRenderingIntent, QFlags<CMM::eXForm_Flags>(CMM::XFORM_NO_PRECALC));
    ASSERT_TRUE(converter);
    QImage converted(image.size(), QImage::Format_ARGB32);
    converted.fill(0);
    getData(plane, plane.rect(), converted.bits(), unsigned(converted.bytesPerLine()), converter.get());
    EXPECT_TRUE(samePixelBytes(image, converted));
}

TEST(QImageBridge, IndexedPlaneWithPalette)
{
    PixelPlane plane = patternPlane(ChannelSet { ChIndexed }, SizeT<int>(6, 4));
    SharedPtr<DataPalette> palette(new DataPalette);
    palette.exclusiveData()->count = 256;
    for (int i = 0; i < 256; ++i)
        palette.exclusiveData()->entries[i] = qRgba(i, 255 - i, 7, 255);
    plane.setPalette(palette);
    QImage image;
    DataStorage2QImage(image, plane, false);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorTable().size(), 256);
    EXPECT_EQ(image.color(9), qRgba(9, 246, 7, 255));
    EXPECT_EQ(image.scanLine(1)[2], pattern(ChIndexed, 2, 1));

    // Forced to RGB the colours come from the palette.
    DataStorage2QImage(image, plane, true);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    const int index = pattern(ChIndexed, 2, 1);
    EXPECT_EQ(image.pixel(2, 1), qRgb(index, 255 - index, 7));
}

// ---- Image to plane ----------------------------------------------------------------------------

TEST(QImageBridge, RoundTripsByteForByte)
{
    for (QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32 }) {
        SCOPED_TRACE(int(format));
        const QImage image = patternImage(131, 67, format);
        PixelPlane plane;
        EXPECT_TRUE(QImage2DataStorage(plane, image, false, false));
        EXPECT_EQ(plane.channelSet(FilterAll), RGBA);
        EXPECT_FALSE(plane.profile());
        QImage back;
        DataStorage2QImage(back, plane, false);
        EXPECT_TRUE(samePixelBytes(back, image));
    }
    for (bool addAlpha : { false, true }) {
        const QImage gray = grayIndexed(77, 65, false);
        PixelPlane plane;
        QImage2DataStorage(plane, gray, false, addAlpha);
        EXPECT_EQ(plane.channelSet(FilterAll), addAlpha ? ChannelSet({ ChGray, ChAlpha }) : ChannelSet({ ChGray }));
        QImage back;
        DataStorage2QImage(back, plane, false);
        ASSERT_EQ(back.format(), QImage::Format_Indexed8);
        EXPECT_TRUE(samePixelBytes(back, gray));
        if (addAlpha) {
            unsigned char a = 0;
            EXPECT_TRUE(plane.channelReadOnly(ChAlpha)->isMonotone(&a));
            EXPECT_EQ(a, 255);
        }
    }
}

TEST(QImageBridge, GrayTableIsApplied)
{
    const QImage inverted = grayIndexed(10, 3, true);
    PixelPlane plane;
    QImage2DataStorage(plane, inverted, false, false);
    unsigned char v = 0;
    getData(plane, RectT<int>(4, 2, 5, 3), &v, 1, PixelFormat(ChannelSet { ChGray }, TypeU8));
    EXPECT_EQ(v, 255 - ((4 * 3 + 2 * 11) & 255));

    // RGB images give Red, Green, Blue and Alpha whatever addAlpha says; other formats go through ARGB32.
    PixelPlane rgb;
    QImage2DataStorage(rgb, patternImage(4, 4, QImage::Format_RGB32), false, true);
    EXPECT_EQ(rgb.channelSet(FilterAll), RGBA);
    QImage premultiplied(3, 3, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(QColor(100, 50, 0, 128));
    QImage2DataStorage(rgb, premultiplied, false, false);
    unsigned char bgra[4] = {};
    getData(rgb, RectT<int>(1, 1, 2, 2), bgra, 4, PixelFormat::qrgbaFormat());
    EXPECT_EQ(bgra[3], 128);
    EXPECT_NEAR(bgra[2], 100, 1);
}

TEST(QImageBridge, KeepFormatConvertsIntoThePlane)
{
    // A 16-bit RGB plane without profile takes the bytes by element conversion.
    PixelPlane wide(ChannelSet { ChRed, ChGreen, ChBlue, ChMask }, TypeU16, SizeT<int>(3, 3));
    const QImage image = patternImage(40, 20, QImage::Format_ARGB32);
    QImage2DataStorage(wide, image, true, false);
    EXPECT_EQ(wide.size(), SizeT<int>(40, 20));
    EXPECT_EQ(wide.channelSet(FilterAll), ChannelSet({ ChRed, ChGreen, ChBlue, ChMask }));
    std::uint16_t px[4] = {};
    getData(
        wide, RectT<int>(30, 10, 31, 11), px, 8, PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue, ChMask }, TypeU16));
    const QRgb expected = image.pixel(30, 10);
    EXPECT_EQ(px[0], qRed(expected) * 257);
    EXPECT_EQ(px[2], qBlue(expected) * 257);
    EXPECT_EQ(px[3], 0); // the image has no mask: the plane's own (resized) stays

    // A CMYK plane with its profile receives converted colour and keeps the profile.
    const auto cmykProfile = registryProfile("*CMYK");
    PixelPlane cmyk(
        ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack, ChAlpha }, TypeU8, SizeT<int>(1, 1), cmykProfile);
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 200));
    QImage2DataStorage(cmyk, red, true, false);
    EXPECT_EQ(cmyk.profile(), cmykProfile);
    unsigned char c[5] = {};
    getData(cmyk, RectT<int>(5, 5, 6, 6), c, 5,
        PixelFormat(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack, ChAlpha }, TypeU8));
    EXPECT_LT(c[0], 40); // little cyan
    EXPECT_GT(c[1], 180); // much magenta
    EXPECT_EQ(c[4], 200); // alpha travels unchanged
}

// ---- One channel ---------------------------------------------------------------------------------

TEST(QImageBridge, ChannelRampAndIndices)
{
    const QColor colour(200, 100, 50);
    struct Case
    {
        int type;
        double value;
        int index;
    };
    const Case cases[] = {
        { TypeU8, 77, 77 },
        { TypeU16, 65535, 255 },
        { TypeU16, 514, 2 },
        { TypeU16, 513, 1 },
        { TypeFloat, 0.5, 128 },
        { TypeFloat, 1.5, 255 },
        { TypeFloat, -0.5, 0 },
        { TypeDouble, 0.2, 51 },
        { TypeFloat, std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.value);
        DataChannel channel(SizeT<int>(70, 2), c.type);
        unsigned char element[8] = {};
        if (c.type == TypeU8)
            element[0] = (unsigned char)c.value;
        else if (c.type == TypeU16) {
            const std::uint16_t v = std::uint16_t(c.value);
            std::memcpy(element, &v, 2);
        } else if (c.type == TypeFloat) {
            const float v = float(c.value);
            std::memcpy(element, &v, 4);
        } else {
            std::memcpy(element, &c.value, 8);
        }
        channel.fillRect(RectT<int>(66, 1, 67, 2), element);
        QImage image;
        DataChannel2QImage(image, &channel, colour, false);
        ASSERT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_EQ(image.scanLine(1)[66], c.index);
        EXPECT_EQ(image.scanLine(1)[65], 0);
        DataChannel2QImage(image, &channel, colour, true);
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(66, 1),
            qRgb((c.index * 200 + 127) / 255, (c.index * 100 + 127) / 255, (c.index * 50 + 127) / 255));
    }
    QImage image;
    DataChannel2QImage(image, nullptr, colour, true);
    EXPECT_TRUE(image.isNull());
}

// ---- Thumbnails ----------------------------------------------------------------------------------

TEST(QImageBridge, ThumbnailSizes)
{
    struct Case
    {
        SizeT<int> plane;
        int size;
        QSize preview;
    };
    const Case cases[] = {
        { SizeT<int>(1000, 500), 100, QSize(100, 50) },
        { SizeT<int>(1000, 500), 600, QSize(600, 300) },
        { SizeT<int>(1000, 500), 1000, QSize(1000, 500) },
        { SizeT<int>(1000, 500), 5000, QSize(1000, 500) },
        { SizeT<int>(1, 1000), 10, QSize(1, 10) },
        { SizeT<int>(300, 700), 70, QSize(30, 70) },
        { SizeT<int>(300, 700), 0, QSize(1, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        PixelPlane plane(RGBA, TypeU8, c.plane);
        const unsigned char colour[4] = { 10, 200, 30, 255 };
        fill(plane, plane.rect(), colour, PixelFormat(RGBA, TypeU8));
        QImage image;
        EXPECT_TRUE(ThumbnailToQImage(image, plane, c.size));
        EXPECT_EQ(image.size(), c.preview);
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgba(10, 200, 30, 255));
    }
}

TEST(QImageBridge, ThumbnailOfMixedTypesAndOfOneChannel)
{
    // Colour channels 16-bit, Alpha 8-bit: sampled in the colour channels' type.
    PixelPlane plane(RGB, TypeU16, SizeT<int>(900, 300));
    plane.addChannel(ChAlpha, TypeU8);
    ASSERT_EQ(plane.commonType(), 0);
    const std::uint16_t rgb[3] = { 65535, 0, 32896 };
    fill(plane, plane.rect(), rgb, PixelFormat(RGB, TypeU16));
    const unsigned char alpha = 128;
    fill(plane, plane.rect(), &alpha, PixelFormat(ChannelSet { ChAlpha }, TypeU8));
    QImage image;
    ThumbnailToQImage(image, plane, 90);
    ASSERT_EQ(image.size(), QSize(90, 30));
    EXPECT_EQ(image.pixel(45, 15), qRgba(255, 0, 128, 128));

    // A plane of one channel renders as a white ramp.
    const PixelPlane mask = patternPlane(ChannelSet { ChMask }, SizeT<int>(40, 400));
    ThumbnailToQImage(image, mask, 40);
    ASSERT_EQ(image.size(), QSize(4, 40));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(qRed(image.pixel(0, 0)), qGreen(image.pixel(0, 0)));

    DataChannel flat(SizeT<int>(500, 100), TypeFloat);
    const float v = 1.0f;
    flat.fillRect(flat.rect(), &v);
    ThumbnailToQImage(image, &flat, QColor(0, 0, 255), 50);
    EXPECT_EQ(image.size(), QSize(50, 10));
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 255));
    ThumbnailToQImage(image, &flat, QColor(0, 0, 255), 500);
    EXPECT_EQ(image.size(), QSize(500, 100));
}

TEST(QImageBridge, ThumbnailSamplesAtPixelCentres)
{
    // White and black columns alternate in blocks of ten. The preview of width 50 is sampled at
    // 100 columns first: column x takes source column 10 x + 5 (the centre 10 x + 4.5 rounded half
    // away from zero), so the samples alternate too and the reduction averages each pair.
    PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(1000, 10));
    for (int x = 0; x < 1000; x += 20) {
        const unsigned char white[3] = { 255, 255, 255 };
        fill(plane, RectT<int>(x, 0, x + 10, 10), white, PixelFormat(RGB, TypeU8));
    }
    QImage image;
    ThumbnailToQImage(image, plane, 50);
    ASSERT_EQ(image.size(), QSize(50, 1));
    // Each output pixel averages one white and one black sample column.
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(qRed(image.pixel(x, 0)), 127) << x;
}

// ---- Quick reduction -----------------------------------------------------------------------------

TEST(QImageBridge, CheatScaledAveragesFourSamples)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0x01020304);
    image.setPixel(1, 0, 0x03040506);
    image.setPixel(0, 1, 0xFF000000);
    image.setPixel(1, 1, 0x00FFFFFF);
    const QImage one = CheatScaled(image, 1, 1);
    ASSERT_EQ(one.size(), QSize(1, 1));
    EXPECT_EQ(one.format(), QImage::Format_ARGB32);
    auto avg = [](std::uint32_t a, std::uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu); };
    EXPECT_EQ(one.pixel(0, 0), avg(avg(0x01020304, 0x03040506), avg(0xFF000000, 0x00FFFFFF)));

    // Other formats are converted first; sizes below 1 are raised; empty images give null.
    QImage indexed = grayIndexed(8, 8, false);
    const QImage small = CheatScaled(indexed, 0, -3);
    EXPECT_EQ(small.size(), QSize(1, 1));
    EXPECT_EQ(small.format(), QImage::Format_RGB32);
    EXPECT_TRUE(CheatScaled(QImage(), 5, 5).isNull());
    EXPECT_TRUE(CheatScaled_ToWidth(QImage(), 5).isNull());
    EXPECT_TRUE(CheatScaled_FitToSize(QImage(), 5).isNull());

    // Enlarging works too (the samples repeat).
    const QImage big = CheatScaled(patternImage(3, 2, QImage::Format_RGB32), 9, 4);
    EXPECT_EQ(big.size(), QSize(9, 4));
}

TEST(QImageBridge, CheatScaledVariantsRoundHalfAway)
{
    const QImage image = patternImage(5, 3, QImage::Format_RGB32);
    EXPECT_EQ(CheatScaled_ToWidth(image, 2).size(), QSize(2, 1)); // 3 x 0.4 = 1.2
    EXPECT_EQ(CheatScaled_ToHeight(image, 2).size(), QSize(3, 2)); // 5 x 2/3 = 3.33
    EXPECT_EQ(CheatScaled_ToWidth(patternImage(4, 6, QImage::Format_RGB32), 2).size(), QSize(2, 3));
    EXPECT_EQ(CheatScaled_ToHeight(patternImage(6, 2, QImage::Format_RGB32), 1).size(), QSize(3, 1));
    EXPECT_EQ(CheatScaled_ToWidth(patternImage(4, 2, QImage::Format_RGB32), 3).size(), QSize(3, 2)); // 1.5 -> 2
    EXPECT_EQ(CheatScaled_FitToSize(image, 5).cacheKey(), image.cacheKey());
    EXPECT_EQ(CheatScaled_FitToSize(image, 4).size(), QSize(4, 2)); // 3 x 0.8 = 2.4
    EXPECT_EQ(CheatScaled_FitToSize(patternImage(3, 5, QImage::Format_RGB32), 4).size(), QSize(2, 4));
}

// ---- Cursors -------------------------------------------------------------------------------------

TEST(QImageBridge, MissingCursorPictureGivesTheArrow)
{
    ensureGuiApplication();
    CriticalCapture capture;
    const QCursor cursor = LoadResourceCursor("no_such_cursor.png", 3, 3);
    EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.lastText(),
        QByteArray("Resource no_such_cursor.png not found (searched: :/cursors and :/cursors/Resources)\n"));
}

TEST(QImageBridge, CursorPicturesWithTheirHotSpots)
{
    if (!QFile::exists(QStringLiteral(":/cursors/EyeDrop_32x32.png")))
        GTEST_SKIP() << "the cursor pictures are not among the resources of this build";
    ensureGuiApplication();
    struct Case
    {
        const char* name;
        int x, y;
        QSize size;
    };
    const Case cases[] = {
        { "EyeDrop_32x32.png", 2, 15, QSize(32, 32) },
        { "EyeDropAdd_32x32.png", 2, 15, QSize(32, 32) },
        { "EyeDropSub_32x32.png", 2, 15, QSize(32, 32) },
        { "pen_cursor.png", 2, 19, QSize(24, 24) },
        { "move_select_16x16.png", 1, 1, QSize(16, 16) },
        { "crop_cursor.png", 7, 7, QSize(29, 29) },
        { "ZoomIn.png", 6, 6, QSize(16, 16) },
        { "ZoomOut.png", 6, 6, QSize(16, 16) },
        { "ZoomNone.png", 6, 6, QSize(16, 16) },
        { "move_pivot_cursor.png", 6, 5, QSize(13, 11) },
        { "HandOpen.png", -1, -1, QSize(16, 16) },
        { "HandClose.png", -1, -1, QSize(16, 16) },
    };
    CriticalCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QCursor cursor = LoadResourceCursor(c.name, c.x, c.y);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.pixmap().size(), c.size);
        if (c.x >= 0)
            EXPECT_EQ(cursor.hotSpot(), QPoint(c.x, c.y));
        else
            EXPECT_EQ(cursor.hotSpot(), QPoint(c.size.width() / 2, c.size.height() / 2));
    }
    EXPECT_EQ(capture.count(), 0);
}

} // namespace

} // namespace test_qimagebridge
