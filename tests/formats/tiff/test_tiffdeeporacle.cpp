// The TIFF reader against libtiff for samples of 9 to 16 bits: every file of the deep test-time
// corpus decodes to 16-bit planes equal to libtiff's decoded samples scaled as the reader defines
// (floor(v x 65535 / (2^n - 1)), 16-bit samples unchanged, a* and b* offset by 32768, WhiteIsZero
// inverted, opaque alpha when there is no extra sample), pixel for pixel; the preview of the same
// pass is every s-th pixel of it.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/tifffilestruct.h"
#include "support/tiffcorpus.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "support/interleavedpixels.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace test_tiffdeeporacle {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Pixels16 = Nuvra::Test::InterleavedPixels<unsigned short>;

// Sample number `index` of a libtiff buffer: 16-bit samples in the machine's order, narrower ones
// a bit stream, most significant bit first, whose rows start on byte boundaries.
unsigned sampleAt(
    const std::vector<unsigned char>& buffer, std::size_t rowBytes, std::size_t row, std::size_t index, unsigned bits)
{
    // Rows are rowBytes apart, a length takeBlock rounds up to whole bytes, so bit positions are
    // counted from the start of the row and padding at the end of a row is skipped.
    const unsigned char* start = buffer.data() + row * rowBytes;
    // libtiff has already swapped 16-bit samples to the machine's order, so they are copied rather
    // than assembled from bits; memcpy avoids any demand on alignment.
    if (bits == 16) {
        unsigned short v = 0;
        std::memcpy(&v, start + index * 2, 2);
        return v;
    }
    unsigned v = 0;
    for (unsigned b = 0; b < bits; ++b) {
        const std::size_t bit = index * bits + b;
        // The bit at offset 0 of a byte is its highest. With 12-bit samples, the bytes AB CD EF
        // hold 0xABC at index 0 (bits 0 to 11) and 0xDEF at index 1 (bits 12 to 23, starting in
        // the low half of the second byte).
        v = (v << 1) | ((start[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return v;
}

// One image as libtiff decodes it, before any scaling. Interleaved and separate files end up in
// the same layout, one vector per sample, so expectedOf needs no planar case.
struct RawImage
{
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = 0;
    std::vector<uint16_t> extra;
    std::vector<std::vector<unsigned>> values; // [plane or slot][y * width + x]
};

// Copies the samples of one decoded block (a strip or tile of `rows` rows of `across` pixels at (left, top)).
void takeBlock(RawImage& raw, const std::vector<unsigned char>& buffer, unsigned plane, unsigned perPixel,
    uint32_t left, uint32_t top, uint32_t across, uint32_t rows)
{
    // Rounded up to whole bytes: 5 pixels of 3 samples at 10 bits are 150 bits, hence 19 bytes. A
    // tile uses its full width here even where it overhangs the image, because its rows are stored
    // whole.
    const std::size_t rowBytes = (std::size_t(across) * perPixel * raw.bits + 7) / 8;
    // Clipping to the image drops the padding of tiles at the right and bottom edges, and the rows
    // a short last strip does not have.
    for (uint32_t y = top; y < std::min(raw.height, top + rows); ++y)
        for (uint32_t x = left; x < std::min(raw.width, left + across); ++x)
            for (unsigned s = 0; s < perPixel; ++s)
                raw.values[plane + s][std::size_t(y) * raw.width + x]
                    = sampleAt(buffer, rowBytes, y - top, std::size_t(x - left) * perPixel + s, raw.bits);
}

// Gives false as soon as a strip or tile cannot be decoded; raw is then partly filled and must not
// be compared.
bool readRaw(TIFF* tif, RawImage& raw)
{
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &raw.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &raw.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &raw.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &raw.samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &raw.photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &raw.planar);
    uint16_t extraCount = 0;
    uint16_t* extraValues = nullptr;
    // The array belongs to libtiff, so its values are copied and stay valid after the file is
    // closed.
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraValues))
        raw.extra.assign(extraValues, extraValues + extraCount);
    // Interleaved data is one plane with all samples per pixel, separate data one plane per
    // sample. In both cases plane + s in takeBlock is the sample's number.
    const unsigned planes = raw.planar == PLANARCONFIG_SEPARATE ? raw.samples : 1;
    const unsigned perPixel = raw.planar == PLANARCONFIG_SEPARATE ? 1 : raw.samples;
    // Must be sized before the first takeBlock, which writes by index.
    raw.values.assign(raw.samples, std::vector<unsigned>(std::size_t(raw.width) * raw.height));
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, tl = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
        std::vector<unsigned char> buffer(std::size_t(TIFFTileSize(tif)));
        for (unsigned p = 0; p < planes; ++p)
            for (uint32_t ty = 0; ty < raw.height; ty += tl)
                for (uint32_t tx = 0; tx < raw.width; tx += tw) {
                    // The plane number matters for separate planes; for interleaved data p stays
                    // 0. A negative result is libtiff's error value.
                    if (TIFFReadEncodedTile(
                            tif, TIFFComputeTile(tif, tx, ty, 0, uint16_t(p)), buffer.data(), tmsize_t(buffer.size()))
                        < 0)
                        return false;
                    takeBlock(raw, buffer, p, perPixel, tx, ty, tw, tl);
                }
        return true;
    }
    uint32_t rowsPerStrip = raw.height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // An absent tag defaults to 2^32 - 1, meaning one strip for the whole image; the clamp turns
    // that into the real row count.
    rowsPerStrip = std::min(rowsPerStrip, raw.height);
    std::vector<unsigned char> buffer(std::size_t(TIFFStripSize(tif)));
    for (unsigned p = 0; p < planes; ++p)
        for (uint32_t sy = 0; sy < raw.height; sy += rowsPerStrip) {
            if (TIFFReadEncodedStrip(
                    tif, TIFFComputeStrip(tif, sy, uint16_t(p)), buffer.data(), tmsize_t(buffer.size()))
                < 0)
                return false;
            takeBlock(raw, buffer, p, perPixel, 0, sy, raw.width, rowsPerStrip);
        }
    return true;
}

// Applies the reader's scaling rules to libtiff's samples, independently of the reader's own code.
// The result has the colour channels followed by one alpha channel.
Pixels16 expectedOf(const RawImage& raw)
{
    const int colours = raw.photometric == PHOTOMETRIC_RGB || raw.photometric == PHOTOMETRIC_CIELAB ? 3 : 1;
    const std::uint64_t maxRaw = (std::uint64_t(1) << raw.bits) - 1;
    // Integer division gives the floor: the 12-bit value 2048 becomes 2048 x 65535 / 4095 = 32775.
    // At 16 bits maxRaw is 65535 and the value is unchanged.
    const auto scaled = [&](unsigned v) { return unsigned(std::uint64_t(v) * 65535 / maxRaw); };
    Pixels16 e;
    e.width = int(raw.width);
    e.height = int(raw.height);
    e.channels = colours + 1;
    e.values.assign(std::size_t(e.width) * e.height * e.channels, 0);
    for (std::size_t i = 0; i < std::size_t(raw.width) * raw.height; ++i) {
        unsigned px[4] = {};
        for (int c = 0; c < colours; ++c)
            px[c] = scaled(raw.values[std::size_t(c)][i]);
        if (raw.photometric == PHOTOMETRIC_CIELAB) {
            // a* and b* are signed. Flipping the top bit equals adding 32768 modulo 65536: 0
            // becomes 0x8000 and -1 (0xFFFF) becomes 0x7FFF.
            px[1] ^= 0x8000;
            px[2] ^= 0x8000;
        }
        // Inverted after scaling, since the order affects rounding: 12-bit 2048 gives 65535 -
        // 32775 = 32760, while inverting the raw value first would give 32759.
        if (raw.photometric == PHOTOMETRIC_MINISWHITE)
            px[0] = 65535 - px[0];
        // The sample right after the colours is taken as alpha; further extra samples are ignored.
        px[colours] = raw.extra.empty() ? 65535 : scaled(raw.values[std::size_t(colours)][i]);
        for (int c = 0; c < e.channels; ++c)
            e.values[i * std::size_t(e.channels) + std::size_t(c)] = static_cast<unsigned short>(px[c]);
    }
    return e;
}

void quietLibtiff(const char*, const char*, va_list) { }

TEST(TiffDeepOracle, CorpusDecodesAsLibtiffDecodes)
{
    const QString missing = Nuvra::Test::TiffCorpus::missingTool();
    if (!missing.isEmpty())
        GTEST_SKIP() << "the corpus needs " << missing.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const std::vector<Nuvra::Test::TiffCorpusFile> corpus = Nuvra::Test::TiffCorpus::GenerateDeep(dir.path(), &error);
    ASSERT_FALSE(corpus.empty()) << error.toStdString();
    TIFFSetWarningHandler(quietLibtiff);

    const FileFormatTiff format;
    for (const Nuvra::Test::TiffCorpusFile& file : corpus) {
        SCOPED_TRACE(file.name.toStdString());
        // The deleter closes the file even when a failed assertion leaves the test early.
        std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(file.path.toLocal8Bit().constData(), "r"), TIFFClose);
        ASSERT_TRUE(tif);
        RawImage raw;
        ASSERT_TRUE(readRaw(tif.get(), raw));
        const Pixels16 want = expectedOf(raw);

        QFile device(file.path);
        PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr))
            << format.LastError().toStdString();
        // Fatal, because channelsOf below reads the plane as unsigned short.
        ASSERT_EQ(plane.commonType(), int(TypeU16));
        EXPECT_EQ(Nuvra::Test::firstDifference(want, Nuvra::Test::channelsOf<unsigned short>(plane), "libtiff"), "");

        QFile again(file.path);
        // A second decode goes through TiffFileStruct directly, to get the full image and the
        // preview from one pass. The device is opened before ReadMetaData reads from it.
        TiffFileStruct tiff(&again);
        again.open(QIODevice::ReadOnly);
        PContainerNode root;
        ASSERT_TRUE(tiff.ReadMetaData(root));
        PixelPlane image, preview;
        const unsigned previewSize = 16;
        tiff.ReadImage(image, preview, previewSize, nullptr);
        const unsigned step = TiffFileStruct::PreviewStep(raw.width, raw.height, previewSize);
        const Pixels16 shown = Nuvra::Test::channelsOf<unsigned short>(preview);
        ASSERT_EQ(shown.channels, want.channels);
        // Preview pixel (x / step, y / step) must equal image pixel (x, y) exactly, so the preview
        // is picked, not averaged: with step 4, columns 0, 4 and 8 become 0, 1 and 2.
        for (int y = 0; y < int(raw.height); y += int(step))
            for (int x = 0; x < int(raw.width); x += int(step))
                for (int c = 0; c < want.channels; ++c)
                    ASSERT_EQ(shown.at(x / int(step), y / int(step), c), want.at(x, y, c))
                        << "preview " << x << ", " << y;
    }
}

} // namespace test_tiffdeeporacle
