// Decoding TIFF images straight into a reduced plane: the generated corpora read at scales that do
// and do not divide the tile sides equal the full decode subsampled, hand-made strips and tiles
// equal their own samples subsampled, and the reads a reduced decode skips or keeps.

#include "formats/tiff/tifffilestruct.h"
#include "formats/tiff/tiffprocessing.h"
#include "formats/tiff/tiffsamples.h"
#include "formats/tiff/tiffwidesamples.h"

#include "base/progressdata.h"
#include "datastorage/plane/planeops.h"
#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include "support/criticalcapture.h"
#include "support/tiffcorpus.h"

#include "tiffsampleencoder.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_tiffscaled {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using test_tiffsampleencoder::encode;
using test_tiffsampleencoder::Encoded;
using test_tiffsampleencoder::layoutOf;
using test_tiffsampleencoder::randomSource;
using test_tiffsampleencoder::Source;
using test_tiffsampleencoder::Storage;
using Bytes = std::vector<unsigned char>;

// Every channel of the plane, Alpha last, pixel-interleaved in the plane's own element size.
Bytes pixelsOf(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(FilterAll);
    const std::size_t pixel = std::size_t(format.pixelSize());
    Bytes out(std::size_t(plane.width()) * plane.height() * pixel, 0);
    getData(plane, plane.rect(), out.data(), unsigned(plane.width() * pixel), format);
    return out;
}

// The pixels of `pixels` (a plane of `width` x `height`, `pixelBytes` each) at multiples of s.
Bytes subsampled(const Bytes& pixels, int width, int height, std::size_t pixelBytes, int s)
{
    Bytes out;
    for (int y = 0; y < height; y += s)
        for (int x = 0; x < width; x += s) {
            const auto at = pixels.begin() + std::ptrdiff_t((std::size_t(y) * width + x) * pixelBytes);
            out.insert(out.end(), at, at + std::ptrdiff_t(pixelBytes));
        }
    return out;
}

struct FileRead
{
    PixelPlane image;
    QString error;
};

// scale 0 reads the whole image through the decode with a preview, the reference here.
FileRead readFile(const QString& path, unsigned scale)
{
    FileRead r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("cannot open");
        return r;
    }
    try {
        TiffFileStruct tiff(&file);
        PContainerNode root;
        if (!tiff.ReadMetaData(root)) {
            r.error = QStringLiteral("no directory");
        } else if (scale == 0) {
            PixelPlane preview;
            tiff.ReadImage(r.image, preview, 512, nullptr);
        } else {
            tiff.ReadScaledImage(r.image, scale, nullptr);
        }
    } catch (const FileFormatError& e) {
        r.error = e.message();
    }
    return r;
}

// Scales 2 and 3 and one beyond the tile side (16 in the deep corpus, 64 in the other), of the
// width too, over strips, tiles, separate planes, palettes, predictors and both byte orders. A
// turned file equals its subsampled full decode where s divides the last column and row.
TEST(TiffScaled, CorpusReadsAsTheFullImageSubsampled)
{
    const QString missing = Nuvra::Test::TiffCorpus::missingTool();
    if (!missing.isEmpty())
        GTEST_SKIP() << "the corpus needs " << missing.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("8")) && QDir(dir.path()).mkpath(QStringLiteral("deep")));
    QString error;
    std::vector<Nuvra::Test::TiffCorpusFile> files
        = Nuvra::Test::TiffCorpus::Generate(dir.filePath(QStringLiteral("8")), &error);
    ASSERT_FALSE(files.empty()) << error.toStdString();
    const std::vector<Nuvra::Test::TiffCorpusFile> deep
        = Nuvra::Test::TiffCorpus::GenerateDeep(dir.filePath(QStringLiteral("deep")), &error);
    ASSERT_FALSE(deep.empty()) << error.toStdString();
    files.insert(files.end(), deep.begin(), deep.end());
    for (const Nuvra::Test::TiffCorpusFile& f : files) {
        const FileRead full = readFile(f.path, 0);
        ASSERT_TRUE(full.error.isEmpty()) << f.name.toStdString() << ": " << full.error.toStdString();
        const int w = full.image.width(), h = full.image.height();
        const std::size_t pixelBytes = std::size_t(full.image.pixelFormat(FilterAll).pixelSize());
        const Bytes pixels = pixelsOf(full.image);
        const bool turned = f.name.contains(QStringLiteral("orientation")) && !f.name.endsWith(QLatin1Char('1'));
        for (const int s : { 1, 2, 3, 17, 70 }) {
            if (turned && ((w - 1) % s || (h - 1) % s))
                continue;
            const std::string name = f.name.toStdString() + " at scale " + std::to_string(s);
            const FileRead scaled = readFile(f.path, unsigned(s));
            ASSERT_TRUE(scaled.error.isEmpty()) << name << ": " << scaled.error.toStdString();
            ASSERT_EQ(scaled.image.size(), SizeT<int>((w + s - 1) / s, (h + s - 1) / s)) << name;
            ASSERT_EQ(scaled.image.channelType(ChAlpha), full.image.channelType(ChAlpha)) << name;
            EXPECT_EQ(pixelsOf(scaled.image), subsampled(pixels, w, h, pixelBytes, s)) << name;
        }
    }
}

struct Decoded
{
    PixelPlane image;
    TiffReadCursor cursor;
    QString error; // empty after success
};

Decoded decodeScaled(
    const QByteArray& bytes, const TiffImageLayout& layout, unsigned scale, ProgressData* progress = nullptr)
{
    Nuvra::Test::MessageCapture<QtWarningMsg> quiet; // a refused seek warns
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite io(&buffer, BaseReadWrite::LittleEndian);
    Decoded d;
    const ColorSpace space = layout.samplesPerPixel >= 3 ? CsRGB : CsGray;
    try {
        switch (layout.bitsPerSample) {
        case 3:
            TiffDecodeScaled<LoadArray3pixel, TypeU8>(io, layout, d.cursor, space, d.image, scale, progress);
            break;
        case 8:
            TiffDecodeScaled<LoadArray8, TypeU8>(io, layout, d.cursor, space, d.image, scale, progress);
            break;
        case 12:
            TiffDecodeScaled<LoadArray12pixel, TypeU16>(io, layout, d.cursor, space, d.image, scale, progress);
            break;
        default:
            ADD_FAILURE() << "no decoder for " << layout.bitsPerSample << " bits in this test";
        }
    } catch (const FileFormatError& e) {
        d.error = e.message();
    }
    return d;
}

// The samples at multiples of s as the reader scales them, little-endian elements; Gray or RGB
// from the first samples, Alpha from the next one or opaque.
Bytes expectedScaled(const Source& src, unsigned s, bool alpha)
{
    const unsigned colours = src.spp >= 3 ? 3 : 1;
    const unsigned max = (1u << src.bits) - 1;
    const unsigned target = src.bits <= 8 ? 255 : 65535;
    Bytes out;
    const auto put = [&](unsigned v) {
        out.push_back(static_cast<unsigned char>(v));
        if (target > 255)
            out.push_back(static_cast<unsigned char>(v >> 8));
    };
    for (unsigned y = 0; y < src.height; y += s)
        for (unsigned x = 0; x < src.width; x += s) {
            for (unsigned c = 0; c < colours; ++c)
                put(unsigned(std::uint64_t(src.at(x, y, c)) * target / max));
            put(alpha ? unsigned(std::uint64_t(src.at(x, y, colours)) * target / max) : target);
        }
    return out;
}

// Walks the corpus cannot make: separate planes whose earlier pass stops above its last strip,
// one-row strips, odd widths, the predictor over skipped pixels, scales beyond the tile and the
// image, samples of 3 and 12 bits that cross bytes.
TEST(TiffScaled, HandMadeLayoutsGiveTheirSamplesSubsampled)
{
    struct Case
    {
        const char* name;
        unsigned width, height, spp, bits;
        Storage storage;
    };
    const Case cases[] = {
        { "gray strips of 4 rows", 29, 10, 1, 8, { false, false, 4, 16, false } },
        { "RGB strips with predictor", 31, 13, 3, 8, { false, false, 3, 16, true } },
        { "RGBA separate one-row strips", 23, 20, 4, 8, { false, true, 1, 16, false } },
        { "RGBA separate strips with predictor", 19, 11, 4, 8, { false, true, 3, 16, true } },
        { "gray alpha in one strip", 17, 9, 2, 8, { false, false, 0, 16, true } },
        { "RGB tiles with predictor", 45, 37, 3, 8, { true, false, 0, 16, true } },
        { "RGBA separate tiles", 40, 33, 4, 8, { true, true, 0, 16, false } },
        { "RGBA separate tiles of 32", 70, 40, 4, 8, { true, true, 0, 32, true } },
        { "3-bit gray strips with predictor", 37, 12, 1, 3, { false, false, 5, 16, true } },
        { "12-bit RGB tiles", 35, 20, 3, 12, { true, false, 0, 16, false } },
        { "12-bit gray alpha separate strips", 21, 14, 2, 12, { false, true, 2, 16, true } },
        // Reduced rows are stored a band of tile rows at a time.
        { "RGBA separate strips past one band", 13, 131, 4, 8, { false, true, 7, 16, false } },
        { "RGB strips of 65 rows", 11, 130, 3, 8, { false, false, 65, 16, true } },
    };
    for (const Case& c : cases) {
        const Source src = randomSource(c.width, c.height, c.spp, c.bits, c.width * 7 + c.height);
        const Encoded e = encode(src, c.storage);
        TiffImageLayout layout = layoutOf(src, c.storage, e);
        const bool alpha = c.spp == 2 || c.spp == 4;
        layout.extraSample = alpha ? 2 : -1;
        for (const unsigned s : { 1u, 2u, 3u, 5u, 17u, 40u, 1000u }) {
            const std::string name = std::string(c.name) + " at scale " + std::to_string(s);
            const Decoded d = decodeScaled(e.bytes, layout, s);
            ASSERT_TRUE(d.error.isEmpty()) << name << ": " << d.error.toStdString();
            ASSERT_EQ(d.image.size(), SizeT<int>(int((c.width + s - 1) / s), int((c.height + s - 1) / s))) << name;
            EXPECT_EQ(pixelsOf(d.image), expectedScaled(src, s, alpha)) << name;
        }
    }
}

// Runs one float member on big-endian bytes, whole (through the decode with a preview) or at `scale`.
template <class Accessor>
PixelPlane decodeFloat(const QByteArray& bytes, const TiffImageLayout& layout, unsigned scale, QString& error)
{
    Nuvra::Test::MessageCapture<QtWarningMsg> quiet;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite io(&buffer, BaseReadWrite::BigEndian);
    TiffReadCursor cursor;
    PixelPlane image, preview;
    const ColorSpace space = layout.samplesPerPixel >= 3 ? CsRGB : CsGray;
    try {
        if (scale == 0)
            TiffDecodeWithPreview<Accessor, TypeFloat>(io, layout, cursor, space, image, preview, 512, nullptr);
        else
            TiffDecodeScaled<Accessor, TypeFloat>(io, layout, cursor, space, image, scale, nullptr);
    } catch (const FileFormatError& e) {
        error = e.message();
    }
    return image;
}

// The float members take the same pixels: half floats in every layout (any bit pattern, the
// predictor summing patterns), 32-bit floats written as pairs of 16-bit halves of each sample.
TEST(TiffScaled, FloatMembersReadAsTheirFullDecodeSubsampled)
{
    struct Case
    {
        const char* name;
        bool single; // 32-bit floats, contiguous only
        unsigned width, height, spp;
        Storage storage;
    };
    const Case cases[] = {
        { "half gray alpha strips with predictor", false, 23, 17, 2, { false, false, 4, 16, true } },
        { "half RGB separate strips", false, 19, 14, 3, { false, true, 3, 16, false } },
        { "half RGBA separate tiles with predictor", false, 37, 35, 4, { true, true, 0, 16, true } },
        { "float RGB strips", true, 21, 13, 3, { false, false, 5, 16, false } },
        { "float RGB tiles", true, 40, 20, 3, { true, false, 0, 16, false } },
    };
    for (const Case& c : cases) {
        const Source src = randomSource(c.width, c.height, c.single ? c.spp * 2 : c.spp, 16, c.width + c.height);
        const Encoded e = encode(src, c.storage);
        TiffImageLayout layout = layoutOf(src, c.storage, e);
        layout.samplesPerPixel = c.spp;
        layout.bitsPerSample = c.single ? 32 : 16;
        layout.sampleFormat = 3;
        layout.photometric = c.spp >= 3 ? 2 : 1;
        layout.extraSample = c.spp == 2 || c.spp == 4 ? 2 : -1;
        const auto decode = [&](unsigned scale, QString& error) {
            return c.single ? decodeFloat<LoadArrayFloat>(e.bytes, layout, scale, error)
                            : decodeFloat<LoadArrayFloat16>(e.bytes, layout, scale, error);
        };
        QString error;
        const PixelPlane full = decode(0, error);
        ASSERT_TRUE(error.isEmpty()) << c.name << ": " << error.toStdString();
        const std::size_t pixelBytes = std::size_t(full.pixelFormat(FilterAll).pixelSize());
        const Bytes pixels = pixelsOf(full);
        for (const unsigned s : { 1u, 2u, 3u, 17u }) {
            const std::string name = std::string(c.name) + " at scale " + std::to_string(s);
            const PixelPlane scaled = decode(s, error);
            ASSERT_TRUE(error.isEmpty()) << name << ": " << error.toStdString();
            ASSERT_EQ(scaled.channelType(ChAlpha), TypeFloat) << name;
            EXPECT_EQ(pixelsOf(scaled), subsampled(pixels, full.width(), full.height(), pixelBytes, int(s))) << name;
        }
    }
}

// Predictor 2 on a row stored 10, 5, 5, 5, 5: the sums run through the skipped pixels.
TEST(TiffScaled, PredictorSumsRunThroughSkippedPixels)
{
    Source src { 5, 1, 1, 8, { 10, 15, 20, 25, 30 } };
    const Storage storage { false, false, 1, 16, true };
    const Encoded e = encode(src, storage);
    ASSERT_EQ(e.bytes.mid(8), QByteArray::fromHex("0a05050505"));
    const Decoded d = decodeScaled(e.bytes, layoutOf(src, storage, e), 2);
    ASSERT_TRUE(d.error.isEmpty());
    EXPECT_EQ(pixelsOf(d.image), (Bytes { 10, 255, 20, 255, 30, 255 }));
}

// What a reduced decode reads and what a failure leaves: rows below the last taken one and
// tiles without a taken pixel are never read, so their damage goes unseen; a dropped row that
// arrives short is a read error like a taken one, and the rows stored before it stay.
TEST(TiffScaled, ReadsOnlyWhatTheTakenPixelsNeed)
{
    const Source strips = randomSource(9, 6, 1, 8, 3);
    const Storage oneStrip { false, false, 0, 16, false };
    const Source tiles = randomSource(40, 40, 1, 8, 4);
    const Storage tiled { true, false, 0, 16, false };
    struct Case
    {
        const char* name;
        const Source& source;
        Storage storage;
        unsigned scale;
        int cut; // bytes cut from the end of the file
        bool lastOffsetPastTheEnd;
        const char* error; // null: success
        int storedRows; // rows of the plane that hold their pixels after a failure; -1 unchecked
    };
    const Case cases[] = {
        { "last row cut, not taken at scale 2", strips, oneStrip, 2, 9, false, nullptr, 0 },
        { "last row cut, taken at scale 1", strips, oneStrip, 1, 9, false, "Read error!", 5 },
        { "dropped row 3 cut short at scale 2", strips, oneStrip, 2, 9 * 2 + 1, false, "Read error!", 2 },
        { "dropped row 1 cut short at scale 2", strips, oneStrip, 2, 9 * 4 + 1, false, "Read error!", 1 },
        { "tile without a taken pixel past the end", tiles, tiled, 20, 0, true, nullptr, 0 },
        { "tile with a taken pixel past the end", tiles, tiled, 3, 0, true, "Read error!", -1 },
    };
    for (const Case& c : cases) {
        Encoded e = encode(c.source, c.storage);
        e.bytes.chop(c.cut);
        if (c.lastOffsetPastTheEnd) // the last tile: columns 32 to 39 and rows 32 to 39
            e.offsets.back() = 0xFFFFFFF0u;
        const Decoded d = decodeScaled(e.bytes, layoutOf(c.source, c.storage, e), c.scale);
        if (!c.error) {
            ASSERT_TRUE(d.error.isEmpty()) << c.name << ": " << d.error.toStdString();
            EXPECT_EQ(pixelsOf(d.image), expectedScaled(c.source, c.scale, false)) << c.name;
            continue;
        }
        EXPECT_EQ(d.error, QString::fromLatin1(c.error)) << c.name;
        if (c.storedRows < 0)
            continue;
        const Bytes pixels = pixelsOf(d.image);
        const Bytes expected = expectedScaled(c.source, c.scale, false);
        const std::size_t rowBytes = std::size_t(d.image.width()) * 2;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const bool stored = i / rowBytes < std::size_t(c.storedRows) && i % 2 == 0;
            EXPECT_EQ(pixels[i], stored ? expected[i] : 0u) << c.name << ", byte " << i;
        }
    }
}

// The tile walk keeps its place in the offsets table over tiles it does not read, so later
// planes still start at their own first tile; a table too short for a skipped tile still fails.
TEST(TiffScaled, SkippedTilesKeepThePlanesInPlace)
{
    const Source src = randomSource(40, 40, 2, 8, 5);
    const Storage storage { true, true, 0, 16, false };
    const Encoded e = encode(src, storage);
    TiffImageLayout layout = layoutOf(src, storage, e);
    layout.extraSample = 2;
    const Decoded d = decodeScaled(e.bytes, layout, 20);
    ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
    EXPECT_EQ(pixelsOf(d.image), expectedScaled(src, 20, true));
    EXPECT_EQ(d.cursor.nextBlock, 18u);

    std::vector<std::uint32_t> short_(e.offsets.begin(), e.offsets.end() - 1);
    layout.offsets = short_;
    EXPECT_EQ(decodeScaled(e.bytes, layout, 20).error, QStringLiteral("Read error!"));
}

TEST(TiffScaled, FailedFirstSeekLeavesANewEmptyReducedPlane)
{
    const Source src = randomSource(30, 12, 3, 8, 8);
    const Storage storage;
    Encoded e = encode(src, storage);
    e.offsets[0] = 0xFFFFFF00u;
    const Decoded d = decodeScaled(e.bytes, layoutOf(src, storage, e), 4);
    EXPECT_EQ(d.error, QStringLiteral("Read error!"));
    EXPECT_EQ(d.image.size(), SizeT<int>(8, 3));
    EXPECT_EQ(d.image.channelType(ChRed), TypeU8);
    EXPECT_TRUE(d.image.hasChannel(ChAlpha));
    EXPECT_EQ(pixelsOf(d.image), Bytes(8 * 3 * 4, 0));
}

TEST(TiffScaled, CancelEndsAfterTheCurrentOutputRow)
{
    const Source src = randomSource(8, 8, 1, 8, 1);
    const Storage storage;
    const Encoded e = encode(src, storage);
    ProgressData progress;
    progress.setCanceled();
    const Decoded d = decodeScaled(e.bytes, layoutOf(src, storage, e), 2, &progress);
    EXPECT_EQ(d.error, QStringLiteral("Canceled by user"));
    const Bytes pixels = pixelsOf(d.image);
    EXPECT_EQ(pixels[0], src.at(0, 0, 0));
    EXPECT_EQ(pixels[2], src.at(2, 0, 0));
    EXPECT_EQ(pixels[4 * 2], 0u);
}

} // namespace test_tiffscaled
