// PNG files are shown upright by the Orientation of their eXIf chunk, through the one orientation
// step every reader uses. ImageMagick turns the stored pixels as the test's oracle, and libpng
// decodes its result.

#include "formats/png/fileformatpng.h"
#include "support/pngfiles.h"
#include "support/pngload.h"
#include "support/pngoracle.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace test_pngorientation {

using namespace Nuvra::Test;
using Nuvra::Document::FileFormat::FileFormatPNG;
using Nuvra::Document::FileFormat::ImageInfoStruct;

// A TIFF stream whose first directory holds only the Orientation, in either byte order.
QByteArray exifBlock(uint16_t orientation, bool bigEndian)
{
    QByteArray block = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    const auto le16 = [](uint16_t v) {
        const char bytes[2] = { char(v & 0xFF), char(v >> 8) };
        return QByteArray(bytes, 2);
    };
    const auto le32 = [&](uint32_t v) { return le16(uint16_t(v & 0xFFFF)) + le16(uint16_t(v >> 16)); };
    const auto u16 = [&](uint16_t v) { return bigEndian ? Be16(v) : le16(v); };
    const auto u32 = [&](uint32_t v) { return bigEndian ? Be32(v) : le32(v); };
    block += u32(8) + u16(1);
    block += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
    block += u32(0);
    return block;
}

// 7 x 5 RGB pixels, every one different, with the chunks given.
QByteArray photo(std::vector<std::pair<std::string, QByteArray>> chunks)
{
    PngImage image;
    image.width = 7;
    image.height = 5;
    image.colorType = 2;
    FillRandom(image, 17);
    image.chunks = std::move(chunks);
    return EncodePng(image);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored pixels turned by ImageMagick's operation; invalid when it could not run.
OracleImage turnedByImageMagick(const QByteArray& png, const QString& operation, const QString& folder)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert-im6.q16"));
    const QString in = folder + QStringLiteral("/in.png");
    const QString out = folder + QStringLiteral("/out.png");
    QFile file(in);
    if (convert.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
        return OracleImage();
    file.close();
    QStringList arguments { in };
    if (!operation.isEmpty())
        arguments += operation.split(QLatin1Char(' '));
    arguments += QStringLiteral("PNG32:") + out;
    QProcess process;
    process.start(convert, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return OracleImage();
    return DecodeWithLibpng(readFile(out));
}

// The loaded plane equals the oracle: the same size, and every sample of every pixel.
void expectEqual(const PngLoadResult& loaded, const OracleImage& oracle, const std::string& name)
{
    ASSERT_TRUE(loaded.ok) << name << ": " << loaded.error.toStdString();
    ASSERT_TRUE(oracle.ok) << name;
    ASSERT_EQ(oracle.channels, 4) << name;
    ASSERT_EQ(unsigned(loaded.plane.width()), oracle.width) << name;
    ASSERT_EQ(unsigned(loaded.plane.height()), oracle.height) << name;
    const std::vector<uint16_t> samples = PlaneSamples(loaded.plane);
    ASSERT_EQ(samples.size(), oracle.samples.size()) << name;
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], oracle.samples[i]) << name << ", sample " << i;
}

TEST(PngOrientation, EveryOrientationIsShownUpright)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert-im6.q16")).isEmpty())
        GTEST_SKIP() << "convert-im6.q16 (imagemagick) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        uint16_t orientation;
        const char* operation;
    } cases[] = {
        { 1, "" },
        { 2, "-flop" },
        { 3, "-rotate 180" },
        { 4, "-flip" },
        { 5, "-transpose" },
        { 6, "-rotate 90" },
        { 7, "-transverse" },
        { 8, "-rotate 270" },
    };
    const QByteArray stored = photo({});
    for (const auto& c : cases) {
        for (bool bigEndian : { true, false }) {
            const std::string name = "Orientation " + std::to_string(c.orientation) + (bigEndian ? " MM" : " II");
            const QByteArray file = photo({ { "eXIf", exifBlock(c.orientation, bigEndian) } });
            expectEqual(LoadPng(file), turnedByImageMagick(stored, QString::fromLatin1(c.operation), dir.path()), name);
            // The thumbnail's preview is turned the same way: it is as wide as the image is.
            const PngLoadResult withThumbnail = LoadPng(file, true);
            ASSERT_TRUE(withThumbnail.ok) << name;
            EXPECT_EQ(withThumbnail.thumbnail.width() > withThumbnail.thumbnail.height(),
                withThumbnail.plane.width() > withThumbnail.plane.height())
                << name;

            FileFormatPNG format;
            QByteArray bytes = file;
            QBuffer device(&bytes);
            device.open(QIODevice::ReadOnly);
            ImageInfoStruct info;
            ASSERT_TRUE(format.GetImageInfo(&device, info)) << name;
            EXPECT_EQ(info.width, c.orientation > 4 ? 5 : 7) << name;
        }
    }
}

// The sample file libpng ships carries Orientation 5 in its eXIf chunk.
TEST(PngOrientation, LibpngsSampleIsTransposed)
{
    const QByteArray sample = readFile(QStringLiteral("/usr/share/doc/libpng-dev/examples/pngtest.png"));
    if (sample.isEmpty())
        GTEST_SKIP() << "libpng-dev's examples/pngtest.png is not installed";
    if (QStandardPaths::findExecutable(QStringLiteral("convert-im6.q16")).isEmpty())
        GTEST_SKIP() << "convert-im6.q16 (imagemagick) is not installed";
    ASSERT_TRUE(sample.contains("eXIf"));
    QTemporaryDir dir;
    expectEqual(LoadPng(sample), turnedByImageMagick(sample, QStringLiteral("-transpose"), dir.path()), "pngtest.png");
}

// What the orientation step cannot trust leaves the picture as stored.
TEST(PngOrientation, DamagedOrOddBlocksKeepThePictureAsStored)
{
    const QByteArray stored = photo({});
    const PngLoadResult plain = LoadPng(stored);
    ASSERT_TRUE(plain.ok);
    QByteArray wrongType = exifBlock(6, true);
    wrongType[13] = 4; // a LONG Orientation
    QByteArray pastTheEnd = exifBlock(6, true);
    pastTheEnd[7] = 100; // the first directory lies past the end
    const struct
    {
        const char* name;
        QByteArray file;
    } cases[] = {
        { "bad CRC",
            [] {
                QByteArray file = photo({ { "eXIf", exifBlock(6, true) } });
                const qsizetype crc = file.indexOf("eXIf") + 4 + exifBlock(6, true).size();
                file[crc] = char(file[crc] ^ 0x55);
                return file;
            }() },
        { "unknown code 9", photo({ { "eXIf", exifBlock(9, true) } }) },
        { "wrong type", photo({ { "eXIf", wrongType } }) },
        { "directory past the end", photo({ { "eXIf", pastTheEnd } }) },
        { "no TIFF header", photo({ { "eXIf", QByteArray("Exif\0\0", 6) + exifBlock(6, true) } }) },
        { "empty", photo({ { "eXIf", QByteArray() } }) },
    };
    for (const auto& c : cases) {
        const PngLoadResult loaded = LoadPng(c.file);
        ASSERT_TRUE(loaded.ok) << c.name << ": " << loaded.error.toStdString();
        EXPECT_EQ(PlaneSamples(loaded.plane), PlaneSamples(plain.plane)) << c.name;
    }
}

} // namespace test_pngorientation
