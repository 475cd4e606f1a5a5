// LogLuv and LogL TIFF files written by libtiff (tiffcp -c sgilog, sgilog24) decode to the
// square-root-gamma samples libtiff's own RGBA decode gives (8 bits there, 16 here); the LogL and
// LogLuv conversions and ThunderScan rows on known values.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "formats/codecs/tiffsgilogcodec.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/tifffilestruct.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <memory>
#include <vector>

namespace test_tiffsgilog {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// Samples follow smooth waves between 2768 and 62768 (32768 plus or minus 30000), so none wraps in
// 16 bits. One sample per pixel gives a MinIsBlack image, more give RGB. Returns false if the file
// can't be opened or a row can't be written.
bool write16(const QString& path, int width, int height, uint16_t samples)
{
    // TIFFClose as the deleter also writes the TIFF directory, so the file is complete only once
    // the handle has gone out of scope.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "w"), TIFFClose);
    if (!tif)
        return false;
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(16));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, uint16_t(samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    std::vector<uint16_t> row(std::size_t(width) * samples);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < samples; ++c)
                row[std::size_t(x) * samples + c]
                    = uint16_t(std::lround(32768 + 30000 * std::sin(x * 0.2 + c) * std::cos(y * 0.15 - c)));
        if (TIFFWriteScanline(tif.get(), row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    return true;
}

void quiet(const char*, const char*, va_list) { }

TEST(TiffSGILog, FilesFromLibtiffDecodeAsLibtiffDecodesThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tiffcp")).isEmpty())
        GTEST_SKIP() << "needs tiffcp";
    // The handler is global to libtiff, so it stays silenced for the tests that run later in this
    // process.
    TIFFSetWarningHandler(quiet);
    struct Case
    {
        const char* name;
        uint16_t samples;
        const char* compression;
    };
    const Case cases[] = {
        { "LogL", 1, "sgilog" },
        { "LogLuv 32-bit", 3, "sgilog" },
        { "LogLuv 24-bit", 3, "sgilog24" },
    };
    const int width = 23, height = 11;
    const FileFormatTiff format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.tif"));
        const QString path = dir.filePath(QStringLiteral("log.tif"));
        ASSERT_TRUE(write16(source, width, height, c.samples));
        QProcess tiffcp;
        tiffcp.start(QStringLiteral("tiffcp"), { "-c", c.compression, source, path });
        ASSERT_TRUE(tiffcp.waitForFinished(60000) && tiffcp.exitCode() == 0);
        // The reference image holds one 32-bit word per pixel with four 8-bit channels. The inner
        // scope closes libtiff's handle before the decoder under test reads the same path, and the
        // top-left orientation gives the rows in the order in which the plane is read below.
        std::vector<uint32_t> rgba(std::size_t(width) * height);
        {
            std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "r"), TIFFClose);
            ASSERT_TRUE(tif);
            ASSERT_EQ(TIFFReadRGBAImageOriented(
                          tif.get(), uint32_t(width), uint32_t(height), rgba.data(), ORIENTATION_TOPLEFT, 0),
                1);
        }
        QFile device(path);
        PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr))
            << format.LastError().toStdString();
        const PixelFormat pixel = plane.pixelFormat(FilterColor);
        const int n = pixel.count();
        ASSERT_EQ(n, int(c.samples));
        ASSERT_EQ(plane.colorChannelType(), TypeU16);
        std::vector<uint16_t> got(rgba.size() * std::size_t(n));
        // The stride is in bytes: 23 pixels of 3 channels at 2 bytes make 138, and a LogL row
        // makes 46.
        getData(plane, plane.rect(), got.data(), unsigned(width * n * 2), pixel);
        int worst = 0;
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            const int want[3] = { int(TIFFGetR(rgba[i])), int(TIFFGetG(rgba[i])), int(TIFFGetB(rgba[i])) };
            // A LogL image has n of 1 and is compared with red alone, as grey has equal channels.
            // The shift keeps the high byte of the 16-bit sample: 46371 becomes 181.
            for (int k = 0; k < n; ++k)
                worst = std::max(worst, std::abs(int(got[i * std::size_t(n) + std::size_t(k)] >> 8) - want[k]));
        }
        // The two sides are rounded at different depths, so one 8-bit step of difference is
        // accepted.
        EXPECT_LE(worst, 1);
    }
}

TEST(TiffSGILog, ConversionsOfKnownValues)
{
    using Codecs::TiffSGILogCodec;
    EXPECT_EQ(TiffSGILogCodec::LogLToSample(0x0000), 0);
    EXPECT_EQ(TiffSGILogCodec::LogLToSample(0x8000), 0);
    // A LogL code stands for 2^((code + 0.5) / 256 - 64). 0x3F00 gives about 0.5007, and 65535
    // times its square root is 46371.6, cut to 46371.
    EXPECT_EQ(TiffSGILogCodec::LogLToSample(0x3F00), 46371);
    EXPECT_EQ(TiffSGILogCodec::LogLToSample(0x3FFF), 65490);
    // From 0x4000 on the luminance is above 1, so the sample is held at the maximum.
    EXPECT_EQ(TiffSGILogCodec::LogLToSample(0x4000), 65535);
    RGBstruct<unsigned short> rgb;
    // L10 704 and an index beyond the grid: neutral grey.
    Codecs::TiffSGILog24Codec::Luv24toRGB((704u << 14) | 16289u, rgb);
    // The 10-bit luminance stands for 2^((704 + 0.5) / 64 - 12), about 0.5027, whose square root
    // times 65535 is 46465.7. The tolerance of 1 allows for rounding on the way through the colour
    // conversion.
    EXPECT_NEAR(rgb.red, 46465, 1);
    EXPECT_NEAR(rgb.green, 46465, 1);
    EXPECT_NEAR(rgb.blue, 46465, 1);
    Codecs::TiffSGILog24Codec::Luv24toRGB((768u << 14) | 16300u, rgb);
    // Luminance code 768 gives about 1.005, so the result is clamped at white instead of wrapping.
    EXPECT_EQ(rgb.red, 65535);
    Codecs::TiffSGILog24Codec::Luv24toRGB(5000u, rgb);
    // 5000 is below 1 << 14, so the luminance bits are zero and the pixel is black whatever its
    // chroma index.
    EXPECT_EQ(rgb.red + rgb.green + rgb.blue, 0);
    Codecs::TiffSGILog32Codec::Luv32toRGB(0x80FF6677u, rgb);
    // The high half 0x80FF has the sign bit set; a negative luminance gives black, as does the
    // zero luminance below.
    EXPECT_EQ(rgb.red + rgb.green + rgb.blue, 0);
    Codecs::TiffSGILog32Codec::Luv32toRGB(0x00006677u, rgb);
    EXPECT_EQ(rgb.red + rgb.green + rgb.blue, 0);
}

// Holds what a row codec needs: a one-row, one-strip TIFF structure reading from memory. Members
// are destroyed in reverse order, so the structure goes before the buffer it was given, and the
// buffer before its bytes.
struct Owner
{
    Owner(const QByteArray& bytes, unsigned width, unsigned bits, unsigned samples)
        : data(bytes)
    {
        // QBuffer keeps the pointer instead of copying, so it must point at the member and not at
        // the constructor's argument.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
        tiff->width = width;
        tiff->height = 1;
        tiff->rowsPerStrip = 1;
        tiff->bitsPerSample = bits;
        tiff->samplesPerPixel = samples;
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
};

TEST(TiffSGILog, ThunderScanRows)
{
    {
        // Raw 5, then deltas 0, 0, +1.
        Owner owner(QByteArray("\xC5\x41", 2), 4, 4, 1);
        Codecs::TiffThunderScanCodec codec(owner.tiff.get());
        unsigned char row[2] = {};
        // 0xC5 is a raw pixel of 5; 0x41 holds three two-bit deltas 0, 0, 1. The pixels 5, 5, 5, 6
        // pack into two bytes, the count returned.
        EXPECT_EQ(codec.DecodeRow(row, 2), 2);
        EXPECT_EQ(row[0], 0x55);
        EXPECT_EQ(row[1], 0x56);
    }
    {
        // Three-bit deltas that would store past a 3-pixel row are dropped.
        Owner owner(QByteArray("\xC1\x89\x89", 3), 3, 4, 1);
        Codecs::TiffThunderScanCodec codec(owner.tiff.get());
        unsigned char row[3] = { 0, 0, 0xEE };
        // 0xC1 sets pixel 1 and the first 0x89 adds 1 twice, giving 1, 2, 3. The row is then full,
        // and the 0xEE behind it shows that nothing ran over.
        EXPECT_EQ(codec.DecodeRow(row, 2), 2);
        EXPECT_EQ(row[0], 0x12);
        EXPECT_EQ(row[1] & 0xF0, 0x30);
        EXPECT_EQ(row[2], 0xEE);
    }
    {
        // Data ending inside the row: no row delivered.
        Owner owner(QByteArray("\xC1", 1), 4, 4, 1);
        Codecs::TiffThunderScanCodec codec(owner.tiff.get());
        unsigned char row[2] = {};
        EXPECT_EQ(codec.DecodeRow(row, 2), 0);
    }
}

TEST(TiffSGILog, RunBytesStayInTheirRow)
{
    // LogL row of 3 pixels: high plane as a run of 2 (0x80) then a literal of 3 of which one
    // fits; its other two bytes are control bytes of the low plane (0x00: nothing, 0x83: run 5).
    Owner owner(QByteArray("\x80\x3F\x03\x3F\x00\x83\x00", 7), 3, 16, 1);
    Codecs::TiffSGILogCodec codec(owner.tiff.get());
    unsigned short row[3] = {};
    // The low plane's run of 5 zeros is cut to 3 pixels, so each pixel becomes 0x3F00. The size is
    // counted in samples here, while the ThunderScan rows count bytes.
    EXPECT_EQ(codec.DecodeRow(row, 3), 3);
    for (unsigned short v : row)
        EXPECT_EQ(v, 46371);
}

} // namespace test_tiffsgilog
