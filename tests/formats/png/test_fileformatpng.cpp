// The PNG format object: recognition, header questions, thumbnails and previews, and its place in
// the format registry.

#include "formats/fileformatmanager.h"
#include "support/pngfiles.h"
#include "support/pngload.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace test_fileformatpng {

using namespace Nuvra;
using namespace Nuvra::Test;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// Encodes an image filled by FillRandom. The type is PNG's colour type: 0 grey, 3 palette, 4 grey
// with alpha, 6 RGBA. A palette file needs its PLTE passed in chunks.
QByteArray SmallFile(
    uint32_t w, uint32_t h, int depth, int type, std::vector<std::pair<std::string, QByteArray>> chunks = {})
{
    PngImage image;
    image.width = w;
    image.height = h;
    image.depth = depth;
    image.colorType = type;
    image.chunks = std::move(chunks);
    FillRandom(image, w * 3 + h, 2);
    return EncodePng(image);
}

TEST(FileFormatPNG, Recognition)
{
    const FileFormatPNG format;
    // A null device is answered with false but leaves no error text, unlike the refusals further
    // down.
    EXPECT_FALSE(format.CanLoadFile(nullptr));
    EXPECT_TRUE(format.LastError().isEmpty());

    QByteArray good = SmallFile(1, 1, 8, 0);
    QBuffer closed(&good);
    // The check opens the device itself, leaves it open and puts the position back to 0, so a load
    // that follows can start at the signature.
    EXPECT_TRUE(format.CanLoadFile(&closed)) << "a closed device is opened for reading";
    EXPECT_TRUE(closed.isReadable());
    EXPECT_EQ(closed.pos(), 0);

    QByteArray target;
    QBuffer writeOnly(&target);
    // A device already open for writing only can't be read, which is reported with a text of its
    // own and not as a bad format.
    writeOnly.open(QIODevice::WriteOnly);
    EXPECT_FALSE(format.CanLoadFile(&writeOnly));
    EXPECT_EQ(format.LastError(), QStringLiteral("Can not open file"));

    for (int byte = 0; byte < 8; ++byte) {
        // Works on a fresh copy each time, so exactly one signature byte is wrong. The flipped bit
        // turns 'P' (0x50) into 'p' (0x70), so a comparison that ignores case would be caught as
        // well.
        QByteArray bad = good;
        bad[byte] = char(bad[byte] ^ 0x20);
        QBuffer device(&bad);
        device.open(QIODevice::ReadOnly);
        EXPECT_FALSE(format.CanLoadFile(&device)) << "signature byte " << byte;
        EXPECT_EQ(format.LastError(), QStringLiteral("Bad File Format")) << "signature byte " << byte;
    }
}

TEST(FileFormatPNG, ImageInfo)
{
    const struct
    {
        const char* name;
        QByteArray file;
        // For a palette file, bits and samples are those of the index: the 4-bit one expects 4 and
        // 1. The colour space follows from the entries: 1, 2, 3 is a colour and gives RGB, while
        // black and white alone give Gray.
        ImageInfoStruct expected;
    } cases[] = {
        { "16-bit grey", SmallFile(5, 3, 16, 0), { 5, 3, 16, 1, CsGray } },
        { "RGBA", SmallFile(2, 7, 8, 6), { 2, 7, 8, 4, CsRGB } },
        { "grey alpha", SmallFile(2, 2, 8, 4), { 2, 2, 8, 2, CsGray } },
        { "colour palette", SmallFile(4, 4, 4, 3, { { "PLTE", QByteArray("\1\2\3\4\5\6", 6) } }),
            { 4, 4, 4, 1, CsRGB } },
        { "grey ramp palette", SmallFile(4, 4, 1, 3, { { "PLTE", QByteArray("\0\0\0\xff\xff\xff", 6) } }),
            { 4, 4, 1, 1, CsGray } },
    };
    const FileFormatPNG format;
    for (const auto& c : cases) {
        QByteArray bytes = c.file;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&device, info)) << c.name;
        EXPECT_EQ(info.width, c.expected.width) << c.name;
        EXPECT_EQ(info.height, c.expected.height) << c.name;
        EXPECT_EQ(info.bitsPerSample, c.expected.bitsPerSample) << c.name;
        EXPECT_EQ(info.samplesPerPixel, c.expected.samplesPerPixel) << c.name;
        EXPECT_EQ(info.colorSpace, c.expected.colorSpace) << c.name;
        // Rewinds so that the next question starts at the signature, wherever the first one left
        // the device.
        device.seek(0);
        EXPECT_EQ(format.GetThumbnailSizes(&device), QList<QSize> { QSize(c.expected.width, c.expected.height) })
            << c.name;
    }
    // Twenty bytes hold the signature (8), the length and type of IHDR (8) and the width (4). The
    // height is cut off, so no size can be given.
    QByteArray broken = SmallFile(1, 1, 8, 0).left(20);
    QBuffer device(&broken);
    device.open(QIODevice::ReadOnly);
    EXPECT_TRUE(format.GetThumbnailSizes(&device).isEmpty());
}

TEST(FileFormatPNG, ThumbnailsAndPreviews)
{
    const QByteArray file = SmallFile(1600, 1200, 1, 0);
    const FileFormatPNG format;
    {
        QByteArray bytes = file;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&device, image, 128, nullptr));
        // The longer side is brought to the limit and the ratio kept: 1600 / 128 = 12.5 and 1200 /
        // 12.5 = 96.
        EXPECT_EQ(image.size(), QSize(128, 96));
    }
    const PngLoadResult loaded = LoadPng(file, true);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.plane.size(), SizeT<int>(1600, 1200));
    // The same ratio with a longer side of 256: 1600 / 256 = 6.25 and 1200 / 6.25 = 192.
    EXPECT_EQ(loaded.thumbnail.size(), QSize(256, 192));
    // One-bit samples are widened to eight bits in the plane.
    EXPECT_EQ(loaded.plane.colorChannelType(), TypeU8);
    // A file without transparency has one uniform opaque Alpha.
    unsigned char alpha = 0;
    // The call writes the uniform value into alpha. It starts at 0, so 255 can only have come from
    // the channel.
    EXPECT_TRUE(loaded.plane.channelReadOnly(ChAlpha)->isMonotone(&alpha));
    EXPECT_EQ(alpha, 255);
}

TEST(FileFormatPNG, RegisteredForLoadingAndSaving)
{
    const FileFormatManager manager;
    FileFormatBase* load = manager.GetCodec(QStringLiteral("png"), FileFormatManager::ActionLoad, 100, true);
    ASSERT_NE(load, nullptr);
    EXPECT_STREQ(load->DefaultExtension(), "png");
    // The lookup ignores the case of the name, and loading and saving are served by one and the
    // same object.
    EXPECT_EQ(manager.GetCodec(QStringLiteral("PNG"), FileFormatManager::ActionSave, 100, false), load);
}

} // namespace test_fileformatpng
