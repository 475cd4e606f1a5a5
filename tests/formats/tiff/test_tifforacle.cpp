// The TIFF reader against libtiff: every file of the test-time corpus decodes to the planes that
// libtiff's own decoding gives, scaled to 8 bits as the reader defines (floor(v x 255 / (2^n - 1)),
// palette entries' high bytes, a* and b* offset by 128, WhiteIsZero inverted, opaque alpha when
// there is no extra sample) and turned upright by the orientation, pixel for pixel. The preview
// of a load with a thumbnail is every s-th pixel of the same image.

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
#include <memory>
#include <vector>

namespace test_tifforacle {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Expected = Nuvra::Test::InterleavedPixels<unsigned char>;

// Raw sample s of a buffer of n-bit samples, most significant bit first.
unsigned sampleAt(const std::vector<unsigned char>& buffer, std::size_t bitOffset, unsigned bits)
{
    // Gathers the sample bit by bit, so it may start inside a byte or cross into the next. With
    // the byte 0xA5, 4 bits at offset 4 give 5, and at offset 0 they give 10.
    unsigned v = 0;
    for (unsigned b = 0; b < bits; ++b) {
        const std::size_t bit = bitOffset + b;
        v = (v << 1) | ((buffer[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return v;
}

// libtiff's decoded samples of the whole image: samples[plane-or-slot][y * width + x].
struct RawImage
{
    // These defaults remain where a tag is absent and libtiff supplies no value; orientation 1
    // means already upright.
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, orientation = 1;
    std::vector<uint16_t> extra;
    // The palette's three columns point into memory owned by libtiff, so they are valid only while
    // the TIFF is open.
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    std::vector<std::vector<unsigned>> values;
};

// Undoes the file's layout: strips or tiles, packed or separate samples all end up as one
// full-size array per sample. Values stay at their stored depth; scaling and colour are left to
// expectedOf. False means that a block could not be decoded.
bool readRaw(TIFF* tif, RawImage& raw)
{
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &raw.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &raw.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &raw.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &raw.samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &raw.photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &raw.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &raw.orientation);
    uint16_t extraCount = 0;
    uint16_t* extraValues = nullptr;
    // The list belongs to libtiff and is copied; without the tag extra stays empty, which later
    // means opaque alpha.
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraValues))
        raw.extra.assign(extraValues, extraValues + extraCount);
    if (raw.photometric == PHOTOMETRIC_PALETTE)
        TIFFGetField(tif, TIFFTAG_COLORMAP, &raw.red, &raw.green, &raw.blue);
    // Either planes or perPixel is 1, so p + s below is the sample's number in both layouts. For
    // three samples, separate storage runs p from 0 to 2 with s at 0, contiguous storage the other
    // way round.
    const unsigned planes = raw.planar == PLANARCONFIG_SEPARATE ? raw.samples : 1;
    const unsigned perPixel = raw.planar == PLANARCONFIG_SEPARATE ? 1 : raw.samples;
    raw.values.assign(raw.samples, std::vector<unsigned>(std::size_t(raw.width) * raw.height));
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, tl = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
        std::vector<unsigned char> buffer(std::size_t(TIFFTileSize(tif)) + 1);
        // Each row starts on a byte boundary, so its length is rounded up to whole bytes. It
        // follows the tile's width, not the visible part, as edge tiles are stored in full.
        const std::size_t rowBits = (std::size_t(tw) * perPixel * raw.bits + 7) / 8 * 8;
        for (unsigned p = 0; p < planes; ++p)
            for (uint32_t ty = 0; ty < raw.height; ty += tl)
                for (uint32_t tx = 0; tx < raw.width; tx += tw) {
                    if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, uint16_t(p)), buffer.data(),
                            tmsize_t(buffer.size() - 1))
                        < 0)
                        return false;
                    // Tiles may reach past the right and bottom edges; only positions inside the
                    // image are copied.
                    for (uint32_t y = ty; y < std::min(raw.height, ty + tl); ++y)
                        for (uint32_t x = tx; x < std::min(raw.width, tx + tw); ++x)
                            for (unsigned s = 0; s < perPixel; ++s)
                                raw.values[p + s][std::size_t(y) * raw.width + x] = sampleAt(
                                    buffer, (y - ty) * rowBits + ((x - tx) * perPixel + s) * raw.bits, raw.bits);
                }
    } else {
        uint32_t rowsPerStrip = raw.height;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // Files without the tag report 2^32 - 1 rows per strip, which is brought down to the image
        // height.
        rowsPerStrip = std::min(rowsPerStrip, raw.height);
        std::vector<unsigned char> buffer(std::size_t(TIFFStripSize(tif)) + 1);
        // Ten 1-bit pixels take 10 bits and are padded to 16, so the second row starts at bit 16.
        const std::size_t rowBits = (std::size_t(raw.width) * perPixel * raw.bits + 7) / 8 * 8;
        for (unsigned p = 0; p < planes; ++p)
            for (uint32_t sy = 0; sy < raw.height; sy += rowsPerStrip) {
                // With separate planes the strips of all planes are numbered in one sequence, so
                // the plane is needed to find the index.
                if (TIFFReadEncodedStrip(
                        tif, TIFFComputeStrip(tif, sy, uint16_t(p)), buffer.data(), tmsize_t(buffer.size() - 1))
                    < 0)
                    return false;
                for (uint32_t y = sy; y < std::min(raw.height, sy + rowsPerStrip); ++y)
                    for (uint32_t x = 0; x < raw.width; ++x)
                        for (unsigned s = 0; s < perPixel; ++s)
                            raw.values[p + s][std::size_t(y) * raw.width + x]
                                = sampleAt(buffer, (y - sy) * rowBits + (x * perPixel + s) * raw.bits, raw.bits);
            }
    }
    return true;
}

// Stored pixel (x, y) of a w x h picture lands at this upright position.
std::pair<int, int> uprightOf(unsigned orientation, int x, int y, int w, int h)
{
    // w and h are the stored sizes. Orientations 5 to 8 swap the axes, so their results lie in an
    // h x w picture: with 6 and a 3 x 2 picture, (0, 0) goes to (1, 0) and (2, 1) to (0, 2). Other
    // values leave the position unchanged.
    switch (orientation) {
    case 2:
        return { w - 1 - x, y };
    case 3:
        return { w - 1 - x, h - 1 - y };
    case 4:
        return { x, h - 1 - y };
    case 5:
        return { y, x };
    case 6:
        return { h - 1 - y, x };
    case 7:
        return { h - 1 - y, w - 1 - x };
    case 8:
        return { y, w - 1 - x };
    default:
        return { x, y };
    }
}

// Computes the reader's expected output from the raw samples, independently of the reader's code.
// The order counts: samples are scaled to 8 bits first, then adjusted for Lab or WhiteIsZero, and
// placed upright last.
Expected expectedOf(const RawImage& raw)
{
    const bool palette = raw.photometric == PHOTOMETRIC_PALETTE;
    const int colours = palette || raw.photometric == PHOTOMETRIC_RGB || raw.photometric == PHOTOMETRIC_CIELAB ? 3
        : raw.photometric == PHOTOMETRIC_SEPARATED                                                             ? 4
                                                                                                               : 1;
    const unsigned maxValue = (1u << raw.bits) - 1;
    // Integer division rounds down: the 4-bit value 7 gives 7 x 255 / 15 = 119, and the 5-bit
    // value 1 gives 8. A 16-bit sample times 255 still fits in 32 bits.
    const auto scaled = [&](unsigned v) { return static_cast<unsigned char>(v * 255u / maxValue); };
    Expected e;
    // The sides change places for the orientations that swap the axes, in step with uprightOf.
    const bool swapped = raw.orientation > 4 && raw.orientation <= 8;
    e.width = int(swapped ? raw.height : raw.width);
    e.height = int(swapped ? raw.width : raw.height);
    // There is one alpha channel behind the colours, whether or not the file has an extra sample.
    e.channels = colours + 1;
    e.values.assign(std::size_t(e.width) * e.height * e.channels, 0);
    // A palette pixel stores a single index although it yields three colours, so its extra sample
    // is number 1, not 3.
    const int firstExtra = palette ? 1 : colours;
    for (int y = 0; y < int(raw.height); ++y)
        for (int x = 0; x < int(raw.width); ++x) {
            const std::size_t i = std::size_t(y) * raw.width + x;
            // Room for the largest case, four CMYK inks and alpha.
            unsigned char px[5] = {};
            if (palette) {
                const unsigned index = raw.values[0][i];
                // Palette entries have 16 bits and keep their high byte, so 0x80FF becomes 0x80;
                // they don't go through scaled.
                px[0] = static_cast<unsigned char>(raw.red[index] >> 8);
                px[1] = static_cast<unsigned char>(raw.green[index] >> 8);
                px[2] = static_cast<unsigned char>(raw.blue[index] >> 8);
            } else {
                for (int c = 0; c < colours; ++c)
                    px[c] = scaled(raw.values[std::size_t(c)][i]);
            }
            if (raw.photometric == PHOTOMETRIC_CIELAB) {
                // Flipping the top bit of an 8-bit value equals adding 128 modulo 256: the signed
                // value -1, stored as 0xFF, becomes 127, and 0 becomes 128. L in px[0] is unsigned
                // and stays.
                px[1] ^= 0x80;
                px[2] ^= 0x80;
            }
            if (raw.photometric == PHOTOMETRIC_MINISWHITE)
                px[0] = static_cast<unsigned char>(255 - px[0]);
            // Only the first extra sample is used as alpha; further ones are ignored.
            px[colours] = raw.extra.empty() ? 255 : scaled(raw.values[std::size_t(firstExtra)][i]);
            const auto [ux, uy] = uprightOf(raw.orientation, x, y, int(raw.width), int(raw.height));
            for (int c = 0; c < e.channels; ++c)
                e.values[std::size_t((uy * e.width + ux) * e.channels + c)] = px[c];
        }
    return e;
}

void quietLibtiff(const char*, const char*, va_list) { }

TEST(TiffOracle, CorpusDecodesAsLibtiffDecodes)
{
    const QString missing = Nuvra::Test::TiffCorpus::missingTool();
    if (!missing.isEmpty())
        GTEST_SKIP() << "the corpus needs " << missing.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const std::vector<Nuvra::Test::TiffCorpusFile> corpus = Nuvra::Test::TiffCorpus::Generate(dir.path(), &error);
    ASSERT_FALSE(corpus.empty()) << error.toStdString();
    // Every base image exists at least in its contiguous strip and tile forms of each compression.
    ASSERT_GE(corpus.size(), std::size_t(15 * 8 + 8));
    TIFFSetWarningHandler(quietLibtiff);

    const FileFormatTiff format;
    for (const Nuvra::Test::TiffCorpusFile& file : corpus) {
        SCOPED_TRACE(file.name.toStdString());
        // Stays open for the whole round, because raw keeps pointers to the palette that
        // expectedOf reads.
        std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(file.path.toLocal8Bit().constData(), "r"), TIFFClose);
        ASSERT_TRUE(tif);
        RawImage raw;
        ASSERT_TRUE(readRaw(tif.get(), raw));
        const Expected want = expectedOf(raw);

        QFile device(file.path);
        PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        QImage thumbnail;
        // Passing a thumbnail makes the load produce the preview along with the full image, so
        // this also checks that doing so leaves the image's pixels unchanged.
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr))
            << format.LastError().toStdString();
        EXPECT_EQ(Nuvra::Test::firstDifference(want, Nuvra::Test::channelsOf<unsigned char>(plane), "libtiff"), "");
        EXPECT_FALSE(thumbnail.isNull());

        // The preview of the same pass: every s-th pixel of the stored image, then upright.
        QFile again(file.path);
        TiffFileStruct tiff(&again);
        // The device must be open before the metadata is read, and the metadata has to be read
        // before ReadImage can use it.
        again.open(QIODevice::ReadOnly);
        PContainerNode root;
        ASSERT_TRUE(tiff.ReadMetaData(root));
        PixelPlane image, preview;
        const unsigned previewSize = 16;
        tiff.ReadImage(image, preview, previewSize, nullptr);
        const unsigned step = TiffFileStruct::PreviewStep(raw.width, raw.height, previewSize);
        const Expected shown = Nuvra::Test::channelsOf<unsigned char>(preview);
        ASSERT_EQ(shown.channels, want.channels);
        // Walks the stored pixels that the preview keeps. x / step is then exact and counts the
        // preview's columns.
        for (int y = 0; y < int(raw.height); y += int(step))
            for (int x = 0; x < int(raw.width); x += int(step)) {
                // The same stored pixel is located in both upright pictures, each with its own
                // size; the preview's is rounded up, so 20 columns at step 3 give 7. Mirrored by
                // orientation 2, column 3 lands at 16 in the image and at 5 in the preview. As 16
                // is no multiple of 3, stepping through the upright image instead would pick other
                // pixels.
                const auto [ux, uy] = uprightOf(raw.orientation, x, y, int(raw.width), int(raw.height));
                const auto [px, py] = uprightOf(raw.orientation, x / int(step), y / int(step),
                    int((raw.width + step - 1) / step), int((raw.height + step - 1) / step));
                for (int c = 0; c < want.channels; ++c)
                    ASSERT_EQ(shown.at(px, py, c), want.at(ux, uy, c)) << "preview " << x << ", " << y;
            }
    }
}

} // namespace test_tifforacle
