// Bilevel TIFF files in the CCITT fax compressions, written by libtiff (T.4 one- and
// two-dimensional, T.6, both fill orders), decode exactly as libtiff decodes them; a Modified
// Huffman row built in code, and fax data that end early.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "formats/codecs/tiffccittcodec.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/tifffilestruct.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace test_tifffax {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// Shapes with long and short runs, like a scanned page: bars, a disc, fine stripes, noise.
bool ink(int x, int y)
{
    if (y % 37 < 3)
        return true;
    const int dx = x - 90, dy = y - 60;
    if (dx * dx + dy * dy < 40 * 40)
        return (x / 3 + y / 5) % 2 == 0;
    if (x > 150 && x < 170)
        return (x + y) % 2 == 0;
    return ((x * 7919 + y * 104729) % 97) < 3;
}

// Uncompressed, or with faxMode given, through libtiff's T.4 one-dimensional encoder in that mode.
bool writeBilevel(const QString& path, int width, int height, int faxMode = -1, uint32_t rowsPerStrip = 0)
{
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "w"), TIFFClose);
    if (!tif)
        return false;
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, rowsPerStrip ? rowsPerStrip : uint32_t(height));
    if (faxMode >= 0) {
        TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_CCITTFAX3));
        TIFFSetField(tif.get(), TIFFTAG_FAXMODE, faxMode);
    }
    std::vector<unsigned char> row(std::size_t(width + 7) / 8);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x)
            if (ink(x, y))
                row[std::size_t(x) / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        if (TIFFWriteScanline(tif.get(), row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    return true;
}

bool run(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("tiffcp"), args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void quiet(const char*, const char*, va_list) { }

// Gray values of libtiff's decode: ink (bit 1 in a WhiteIsZero file) is 0.
std::vector<unsigned char> libtiffGray(const QString& path, int width, int height)
{
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "r"), TIFFClose);
    std::vector<uint32_t> rgba(std::size_t(width) * height);
    if (!tif
        || TIFFReadRGBAImageOriented(tif.get(), uint32_t(width), uint32_t(height), rgba.data(), ORIENTATION_TOPLEFT, 0)
            != 1)
        return {};
    std::vector<unsigned char> out;
    for (uint32_t v : rgba)
        out.push_back(static_cast<unsigned char>(TIFFGetR(v)));
    return out;
}

// The file's samples as our reader loads them (`count` of them, rows `width` apart); a failed
// load is a test failure and gives nothing.
std::vector<unsigned char> loadGray(const FileFormatTiff& format, const QString& path, int width, std::size_t count)
{
    QFile device(path);
    PixelPlane plane;
    ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> metadata;
    if (!format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr)) {
        ADD_FAILURE() << format.LastError().toStdString();
        return {};
    }
    std::vector<unsigned char> got(count);
    getData(plane, plane.rect(), got.data(), unsigned(width), plane.pixelFormat(FilterColor));
    return got;
}

// How many samples differ; a missing sample counts as different.
std::size_t differingSamples(const std::vector<unsigned char>& got, const std::vector<unsigned char>& want)
{
    std::size_t differences = got.size() == want.size() ? 0 : want.size();
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        differences += got[i] != want[i];
    return differences;
}

TEST(TiffFax, FilesFromLibtiffDecodeExactly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tiffcp")).isEmpty())
        GTEST_SKIP() << "needs tiffcp";
    TIFFSetWarningHandler(quiet);
    struct Case
    {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        { "T.4 one-dimensional", { "-c", "g3" } },
        { "T.4 one-dimensional, strips of 16 rows", { "-c", "g3", "-r", "16" } },
        { "T.4 two-dimensional", { "-c", "g3:2d" } },
        { "T.4 two-dimensional, byte-aligned EOLs", { "-c", "g3:2d:fill" } },
        { "T.4 least significant bit first", { "-c", "g3:2d", "-f", "lsb2msb" } },
        { "T.6", { "-c", "g4" } },
        { "T.6 least significant bit first, strips", { "-c", "g4", "-f", "lsb2msb", "-r", "10" } },
        { "T.6 tiles", { "-c", "g4", "-t", "-w", "64", "-l", "32" } },
        { "T.6 wide tiles", { "-c", "g4", "-t", "-w", "256", "-l", "32" } },
        { "T.4 2D tiles", { "-c", "g3:2d", "-t", "-w", "64", "-l", "32" } },
        { "T.4 1D tiles", { "-c", "g3", "-t", "-w", "64", "-l", "32" } },
    };
    const int width = 203, height = 131;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bilevel.tif"));
    ASSERT_TRUE(writeBilevel(source, width, height));
    const FileFormatTiff format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("fax.tif"));
        QFile::remove(path);
        ASSERT_TRUE(run(c.options + QStringList { source, path }));
        const std::vector<unsigned char> want = libtiffGray(path, width, height);
        ASSERT_EQ(want.size(), std::size_t(width) * height);
        EXPECT_EQ(differingSamples(loadGray(format, path, width, want.size()), want), 0u);
    }
}

// Sets the compression field of a little-endian file's first directory.
bool setCompression(const QString& path, uint16_t compression)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray b = file.readAll();
    if (b.size() < 8 || !b.startsWith("II"))
        return false;
    const auto u16 = [&](qsizetype at) { return unsigned(uchar(b[at])) | unsigned(uchar(b[at + 1])) << 8; };
    const qsizetype ifd = qsizetype(u16(4) | u16(6) << 16);
    for (unsigned i = 0; i < u16(ifd); ++i) {
        const qsizetype entry = ifd + 2 + 12 * qsizetype(i);
        if (u16(entry) == TIFFTAG_COMPRESSION) {
            b[entry + 8] = char(compression & 0xFF);
            b[entry + 9] = char(compression >> 8);
            return file.seek(0) && file.write(b) == b.size();
        }
    }
    return false;
}

TEST(TiffFax, ModifiedHuffmanFilesDecodeToTheirImage)
{
    // libtiff writes no Modified Huffman files, but its T.4 one-dimensional encoder told to write
    // no EOL codes and to align each row on a byte or a 16-bit word of the strip writes exactly
    // their data; the compression field is then set to the scheme. The source image is the
    // oracle: libtiff's own reader agrees with it on byte-aligned rows, but on word-aligned ones it
    // pads by the address of its buffer rather than by the place in the strip.
    TIFFSetWarningHandler(quiet);
    struct Case
    {
        const char* name;
        int faxMode;
        uint16_t compression;
        uint32_t rowsPerStrip;
    };
    const Case cases[] = {
        { "rows on bytes (2)", FAXMODE_NORTC | FAXMODE_NOEOL | FAXMODE_BYTEALIGN, COMPRESSION_CCITTRLE, 0 },
        { "rows on bytes, strips of 9 rows", FAXMODE_NORTC | FAXMODE_NOEOL | FAXMODE_BYTEALIGN, COMPRESSION_CCITTRLE,
            9 },
        { "rows on 16-bit words (32771)", FAXMODE_NORTC | FAXMODE_NOEOL | FAXMODE_WORDALIGN, COMPRESSION_CCITTRLEW, 0 },
        { "rows on 16-bit words, strips of 9 rows", FAXMODE_NORTC | FAXMODE_NOEOL | FAXMODE_WORDALIGN,
            COMPRESSION_CCITTRLEW, 9 },
    };
    const FileFormatTiff format;
    for (const int width : { 203, 64 }) {
        const int height = 131;
        std::vector<unsigned char> source;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source.push_back(ink(x, y) ? 0 : 255);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(width);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("mh.tif"));
            ASSERT_TRUE(writeBilevel(path, width, height, c.faxMode, c.rowsPerStrip));
            ASSERT_TRUE(setCompression(path, c.compression));
            if (c.compression == COMPRESSION_CCITTRLE) {
                EXPECT_EQ(libtiffGray(path, width, height), source) << "the file is not what it should be";
            }
            EXPECT_EQ(differingSamples(loadGray(format, path, width, source.size()), source), 0u);
        }
    }
}

struct Owner
{
    explicit Owner(const std::vector<unsigned char>& bytes, unsigned width)
        : data(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
        tiff->width = width;
        tiff->height = 4;
        tiff->rowsPerStrip = 4;
        tiff->bitsPerSample = 1;
        tiff->samplesPerPixel = 1;
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
};

TEST(TiffFax, ModifiedHuffmanRows)
{
    // White 3 (1000), black 2 (11), white 3 (1000), then the next row on the next byte: white 8
    // (10011).
    Owner owner({ 0x8E, 0x00, 0x98 }, 8);
    Codecs::TiffCCITTRLECodec codec(owner.tiff.get());
    codec.Reset();
    unsigned char rows[2] = { 0xAA, 0xAA };
    EXPECT_EQ(codec.DecodeRow(rows, 2), 2);
    EXPECT_EQ(rows[0], 0x18);
    EXPECT_EQ(rows[1], 0x00);
}

TEST(TiffFax, DataEndingEarlyGivesTheCompleteRows)
{
    // Two all-white rows in T.6 (V0 each: bit 1), then nothing more.
    Owner owner({ 0xC0 }, 16);
    Codecs::TiffCCITT_T6Codec codec(owner.tiff.get());
    codec.Reset();
    unsigned char rows[8] = {};
    // Two rows decode from the byte; the third would need codes beyond the padding.
    const int got = codec.DecodeRow(rows, 8);
    EXPECT_GE(got, 4);
    EXPECT_LT(got, 8);
    EXPECT_EQ(got % 2, 0);
}

} // namespace test_tifffax
