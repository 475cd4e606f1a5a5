// Decoding TIFF strips and tiles into an 8-bit image and its preview: every depth and layout
// against the scaled samples, the preview against the image, and the failures of a bad file.

#include "formats/tiff/tifffilestruct.h"
#include "formats/tiff/tiffprocessing.h"
#include "formats/tiff/tiffsamples.h"

#include "base/progressdata.h"
#include "datastorage/plane/planeops.h"
#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include "support/criticalcapture.h"

#include "tiffsampleencoder.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace test_tiffprocessing {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using Bytes = std::vector<unsigned char>;

using test_tiffsampleencoder::encode;
using test_tiffsampleencoder::Encoded;
using test_tiffsampleencoder::layoutOf;
using test_tiffsampleencoder::randomSource;
using test_tiffsampleencoder::Source;
using test_tiffsampleencoder::Storage;

using Decode = void (*)(BaseReadWrite&, const TiffImageLayout&, TiffReadCursor&, ColorSpace, PixelPlane&, PixelPlane&,
    unsigned, ProgressData*);

// Only depths 1 to 8 have a decoder. The index is not checked, so each layout passed to decode()
// must carry a bitsPerSample in that range, even in the tests that spoil other fields.
Decode decoderFor(unsigned bits)
{
    static const Decode decoders[]
        = { TiffDecodeWithPreview<LoadArray1pixel, TypeU8>, TiffDecodeWithPreview<LoadArray2pixel, TypeU8>,
              TiffDecodeWithPreview<LoadArray3pixel, TypeU8>, TiffDecodeWithPreview<LoadArray4pixel, TypeU8>,
              TiffDecodeWithPreview<LoadArray5pixel, TypeU8>, TiffDecodeWithPreview<LoadArray6pixel, TypeU8>,
              TiffDecodeWithPreview<LoadArray7pixel, TypeU8>, TiffDecodeWithPreview<LoadArray8, TypeU8> };
    // The table starts at one bit, hence the shift by one: 1 selects LoadArray1pixel and 8 selects
    // LoadArray8.
    return decoders[bits - 1];
}

// What one decode leaves behind, whether it succeeded or threw. The planes and the cursor are
// handed to the decoder by reference, so a failure test can still look at the rows or tiles stored
// before the error.
struct Decoded
{
    PixelPlane image;
    PixelPlane preview;
    // Its nextBlock tells the tests how many strips or tiles the decoder went through.
    TiffReadCursor cursor;
    QString error; // empty after success
};

// Runs the decoder for the layout's depth over bytes held in memory and turns a FileFormatError
// into the text of Decoded::error. Another kind of exception passes through and fails the calling
// test, so the failure tests also check that the decoder throws the right type.
Decoded decode(const QByteArray& bytes, const TiffImageLayout& layout, ColorSpace space, unsigned previewSize,
    ProgressData* progress = nullptr)
{
    Nuvra::Test::MessageCapture<QtWarningMsg> quiet; // a refused seek warns
    // QBuffer works on a byte array it does not own and takes a non-const pointer, so it gets a
    // local one, declared first to outlive it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite io(&buffer, BaseReadWrite::LittleEndian);
    Decoded d;
    try {
        decoderFor(layout.bitsPerSample)(io, layout, d.cursor, space, d.image, d.preview, previewSize, progress);
    } catch (const FileFormatError& e) {
        d.error = e.message();
    }
    return d;
}

// Every channel of the plane, Alpha last, pixel-interleaved.
Bytes pixelsOf(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(FilterAll);
    Bytes out(std::size_t(plane.width()) * plane.height() * format.count(), 0);
    // Rows are packed without padding, one byte per channel, so channel c of pixel (x, y) is at (y
    // * width + x) * count + c. The tests index by this rule, and it holds only for planes with
    // 8-bit channels.
    getData(plane, plane.rect(), out.data(), unsigned(plane.width() * format.count()), format);
    return out;
}

// The 8-bit pixels a decode must give: colour channels and Alpha from the first samples scaled,
// Alpha opaque without an alpha sample.
Bytes expectedPixels(const Source& s, unsigned colours, bool alpha)
{
    // The largest sample of the depth, which must become 255: 1 for one bit, 7 for three, 255 for
    // eight.
    const unsigned max = (1u << s.bits) - 1;
    Bytes out;
    for (unsigned y = 0; y < s.height; ++y)
        for (unsigned x = 0; x < s.width; ++x) {
            // The division truncates, so the decoder has to round down as well: a 3-bit 5 gives 5
            // * 255 / 7 = 182, a 4-bit 5 gives exactly 85, and 8-bit samples stay as they are.
            for (unsigned c = 0; c < colours; ++c)
                out.push_back(static_cast<unsigned char>(s.at(x, y, c) * 255 / max));
            // Alpha is the sample right after the colours, so the source needs at least colours +
            // 1 samples per pixel when alpha is set.
            out.push_back(alpha ? static_cast<unsigned char>(s.at(x, y, colours) * 255 / max) : 255);
        }
    return out;
}

// The preview must be the image's pixels whose column and row are multiples of the step.
void expectPreviewSamplesImage(const Decoded& d, unsigned step, const std::string& name)
{
    const int w = d.image.width(), h = d.image.height();
    // The size is rounded up because column 0 always counts: 37 columns at step 2 give 19, the
    // last being column 36. A failed ASSERT here leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(d.preview.width(), int((w + step - 1) / step)) << name;
    ASSERT_EQ(d.preview.height(), int((h + step - 1) / step)) << name;
    const Bytes image = pixelsOf(d.image);
    const Bytes preview = pixelsOf(d.preview);
    const std::size_t n = std::size_t(d.image.pixelFormat(FilterAll).count());
    Bytes sampled;
    for (int y = 0; y < h; y += int(step))
        for (int x = 0; x < w; x += int(step))
            sampled.insert(sampled.end(), image.begin() + std::ptrdiff_t((std::size_t(y) * w + x) * n),
                image.begin() + std::ptrdiff_t((std::size_t(y) * w + x + 1) * n));
    EXPECT_EQ(preview, sampled) << name;
}

// In these cases the step is the largest of 1, 2, 4 and 8 for which step * previewSize does not
// exceed the longer side. Other tests choose their preview sizes by this rule.
TEST(TiffProcessing, PreviewStepFollowsTheLongerSide)
{
    struct Case
    {
        unsigned width, height, previewSize, step;
    };
    // 1000 and 1024 lie on either side of the limit for 512: 2 * 512 = 1024 is more than 1000, so
    // the step stays 1, while 1024 reaches it and gives 2. The 4096 pair shows that either side
    // may be the longer one, and a preview size of 0 ends at the largest step, 8.
    const Case cases[] = { { 6000, 4000, 512, 8 }, { 3000, 2000, 512, 4 }, { 1100, 600, 512, 2 }, { 1000, 600, 512, 1 },
        { 1024, 700, 512, 2 }, { 4096, 10, 512, 8 }, { 10, 4096, 512, 8 }, { 20, 20, 0, 8 }, { 1, 1, 1, 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(TiffFileStruct::PreviewStep(c.width, c.height, c.previewSize), c.step)
            << c.width << " x " << c.height << " for " << c.previewSize;
}

// Every depth in every layout gives the scaled samples, with the preview sampled from the image.
TEST(TiffProcessing, EveryDepthAndLayoutGivesTheScaledSamples)
{
    // The Storage values are, in order: tiled, separate planes, rows per strip, tile side,
    // predictor. On 37 x 29 pixels, 5 rows per strip leave a last strip of 4 rows, and tiles of 16
    // make a 3 x 2 grid whose right and bottom tiles reach past the image.
    const struct
    {
        const char* name;
        Storage storage;
    } layouts[] = {
        { "strips", { false, false, 5, 16, false } },
        { "strips separate", { false, true, 4, 16, false } },
        { "tiles", { true, false, 0, 16, false } },
        { "tiles separate", { true, true, 0, 32, false } },
        { "strips predictor", { false, false, 3, 16, true } },
        { "tiles predictor", { true, false, 0, 16, true } },
    };
    for (unsigned bits = 1; bits <= 8; ++bits) {
        for (const auto& l : layouts) {
            const std::string name = std::to_string(bits) + " bits, " + l.name;
            // Red, Green, Blue and an unassociated alpha, 37 x 29: odd sizes, edge tiles.
            const Source s = randomSource(37, 29, 4, bits, bits * 31 + 7);
            const Encoded e = encode(s, l.storage);
            TiffImageLayout layout = layoutOf(s, l.storage, e);
            // Kind 2 makes the fourth sample an unassociated alpha, so it is scaled like a colour
            // but not divided out.
            layout.extraSample = 2;
            // A preview size of 18 gives step 2, as 2 * 18 = 36 still fits in 37 columns; the
            // check of the preview below relies on that step.
            const Decoded d = decode(e.bytes, layout, CsRGB, 18);
            ASSERT_TRUE(d.error.isEmpty()) << name << ": " << d.error.toStdString();
            EXPECT_EQ(pixelsOf(d.image), expectedPixels(s, 3, true)) << name;
            expectPreviewSamplesImage(d, 2, name);
            // Each entry of the offsets table must have been used by the end, also with separate
            // planes, where every plane has its own run of blocks.
            EXPECT_EQ(d.cursor.nextBlock, e.offsets.size()) << name;
        }
    }
}

// Strip rows are stored a band of tile rows at a time: heights that end just past a band, or hold one
// row, and planes that complete earlier passes' pixels across band ends.
TEST(TiffProcessing, HeightsAroundTheTileRowBands)
{
    // 65, 129 and 130 are one or two rows past a multiple of 64. The strip heights vary how blocks
    // meet that border: strips of 7 or 3 rows run across row 64, while strips of 16 or 64 rows end
    // exactly before it.
    const struct
    {
        const char* name;
        unsigned width, height;
        Storage storage;
    } cases[] = {
        { "one row", 23, 1, { false, false, 5, 16, false } },
        { "65 rows", 21, 65, { false, false, 7, 16, false } },
        { "65 rows separate", 21, 65, { false, true, 16, 16, false } },
        { "129 rows predictor", 9, 129, { false, false, 64, 16, true } },
        { "130 rows separate", 5, 130, { false, true, 3, 16, false } },
    };
    for (const auto& c : cases) {
        const Source s = randomSource(c.width, c.height, 4, 8, c.height * 7 + c.width);
        const Encoded e = encode(s, c.storage);
        TiffImageLayout layout = layoutOf(s, c.storage, e);
        layout.extraSample = 2;
        const Decoded d = decode(e.bytes, layout, CsRGB, 40);
        ASSERT_TRUE(d.error.isEmpty()) << c.name << ": " << d.error.toStdString();
        EXPECT_EQ(pixelsOf(d.image), expectedPixels(s, 3, true)) << c.name;
        // The step differs between the cases, so it is computed: at size 40 it is 1 for 65 rows
        // and 2 for 129 and 130.
        expectPreviewSamplesImage(d, TiffFileStruct::PreviewStep(c.width, c.height, 40), c.name);
    }
}

// One set of encoded bytes is decoded four times with only the extraSample kind changed, so a
// difference between the results can come only from how the second sample is interpreted.
TEST(TiffProcessing, AlphaComesOnlyFromAlphaKinds)
{
    const Source s = randomSource(20, 9, 2, 8, 3);
    const Storage storage;
    const Encoded e = encode(s, storage);
    struct Case
    {
        const char* name;
        int extraSample;
        Bytes expected;
    };
    // Starts from gray and alpha as stored, then divides alpha out of the gray bytes only. The
    // result is rounded and capped: gray 100 at alpha 200 gives (25500 + 100) / 200 = 128, and
    // gray 200 at alpha 100 would give 510 and becomes 255. Alpha 0 gives gray 0 instead of a
    // division by zero, and alpha 255 changes nothing.
    Bytes premultiplied = expectedPixels(s, 1, true);
    for (std::size_t i = 0; i < premultiplied.size(); i += 2)
        if (const int a = premultiplied[i + 1]; a != 255)
            premultiplied[i]
                = a == 0 ? 0 : static_cast<unsigned char>(std::min(255, (premultiplied[i] * 255 + a / 2) / a));
    // With -1 or 0 the second sample must be skipped, not shown: the pixels are opaque and the
    // gray is left undivided.
    const Case cases[] = {
        { "no ExtraSamples", -1, expectedPixels(s, 1, false) },
        { "unspecified extra sample is not alpha", 0, expectedPixels(s, 1, false) },
        { "associated alpha divided out", 1, premultiplied },
        { "unassociated alpha as stored", 2, expectedPixels(s, 1, true) },
    };
    for (const Case& c : cases) {
        TiffImageLayout layout = layoutOf(s, storage, e);
        layout.extraSample = c.extraSample;
        const Decoded d = decode(e.bytes, layout, CsGray, 512);
        ASSERT_TRUE(d.error.isEmpty()) << c.name;
        EXPECT_EQ(pixelsOf(d.image), c.expected) << c.name;
        // A preview size of 512 exceeds both sides, so the step is 1 and the preview must equal
        // the whole image.
        EXPECT_EQ(pixelsOf(d.preview), c.expected) << c.name;
    }
}

// Index and alpha samples of a palette image, contiguous or in planes, strips or tiles.
TEST(TiffProcessing, PaletteLayouts)
{
    // A 4-bit index needs 16 entries. The low bytes of the components are chosen to tell taking
    // the high byte from rounding: entry 5 holds 0x50FF, which must become 0x50, whereas rounding
    // to the nearest 8-bit value would give 0x51.
    std::vector<RGBstruct<unsigned short>> colorMap(16);
    for (unsigned i = 0; i < 16; ++i)
        colorMap[i] = { static_cast<unsigned short>(i * 0x1111), static_cast<unsigned short>(0xFFFF - i * 0x1000),
            static_cast<unsigned short>(i << 12 | 0xFF) };
    const Source s = randomSource(35, 19, 2, 4, 11);
    Bytes expected;
    for (unsigned y = 0; y < s.height; ++y)
        for (unsigned x = 0; x < s.width; ++x) {
            const RGBstruct<unsigned short>& entry = colorMap[s.at(x, y, 0)];
            for (const unsigned short component : { entry.red, entry.green, entry.blue })
                expected.push_back(static_cast<unsigned char>(component >> 8));
            // 17 is 255 / 15, so the 4-bit alpha scales without a remainder and 15 becomes 255.
            expected.push_back(static_cast<unsigned char>(s.at(x, y, 1) * 17));
        }
    // The predictor case stores differences of indices, so they must be summed back before the
    // colour map is consulted; looking up a difference would give an unrelated colour.
    const struct
    {
        const char* name;
        Storage storage;
    } layouts[] = {
        { "strips", { false, false, 4, 16, false } },
        { "strips separate", { false, true, 6, 16, false } },
        { "tiles", { true, false, 0, 16, false } },
        { "tiles separate", { true, true, 0, 16, false } },
        { "tiles predictor", { true, false, 0, 16, true } },
    };
    for (const auto& l : layouts) {
        const Encoded e = encode(s, l.storage);
        TiffImageLayout layout = layoutOf(s, l.storage, e);
        // Photometric 3 marks a palette image: the first sample is an index into colorMap, not a
        // gray value to be scaled.
        layout.photometric = 3;
        layout.extraSample = 2;
        layout.colorMap = colorMap;
        // With 35 columns a preview size of 9 gives step 2, just short of the 36 columns that
        // would make it 4.
        const Decoded d = decode(e.bytes, layout, CsRGB, 9);
        ASSERT_TRUE(d.error.isEmpty()) << l.name;
        EXPECT_EQ(pixelsOf(d.image), expected) << l.name;
        expectPreviewSamplesImage(d, 2, l.name);
    }
}

// A palette in planes without ExtraSamples reads only its index plane and is opaque.
TEST(TiffProcessing, PaletteWithoutAlphaReadsOnlyTheIndexPlane)
{
    const std::vector<RGBstruct<unsigned short>> colorMap = { { 0, 0, 0 }, { 0xFFFF, 0x8000, 0x0100 } };
    const Source s = randomSource(16, 16, 2, 1, 5);
    // The tile is as large as the image, so each of the two planes is exactly one block.
    const Storage storage { true, true, 0, 16, false };
    const Encoded e = encode(s, storage);
    TiffImageLayout layout = layoutOf(s, storage, e);
    layout.photometric = 3;
    layout.colorMap = colorMap;
    const Decoded d = decode(e.bytes, layout, CsRGB, 512);
    ASSERT_TRUE(d.error.isEmpty());
    // Had the second plane been read as well, the cursor would stand at 2.
    EXPECT_EQ(d.cursor.nextBlock, 1u);
    const Bytes pixels = pixelsOf(d.image);
    for (unsigned i = 0; i < 256; ++i) {
        // Source samples are interleaved by pixel whatever the storage, so the index of pixel i is
        // at i * 2 and the unused sample follows it.
        const unsigned index = s.samples[i * 2];
        const Bytes pixel(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4);
        EXPECT_EQ(pixel, (index ? Bytes { 255, 128, 1, 255 } : Bytes { 0, 0, 0, 255 })) << "pixel " << i;
    }
}

TEST(TiffProcessing, WhiteIsZeroAndLabInPlanes)
{
    const Source s = randomSource(21, 7, 3, 8, 9);
    struct Case
    {
        const char* name;
        int photometric;
        ColorSpace space;
        unsigned spp;
        int extraSample;
        // Gives the expected bytes of one pixel, Alpha last. It reads the three-sample source,
        // which agrees with the cut one because cutting keeps the leading samples.
        std::function<Bytes(unsigned, unsigned)> pixel;
    };
    // WhiteIsZero inverts the gray but must leave alpha alone. CIELab stores its second and third
    // samples as signed bytes, and flipping the top bit moves them to an unsigned range centred on
    // 128: 0x00 becomes 0x80 and 0xFB (-5) becomes 0x7B.
    const Case cases[] = {
        { "WhiteIsZero gray with alpha", 0, CsGray, 2, 2,
            [&](unsigned x, unsigned y) {
                return Bytes { static_cast<unsigned char>(255 - s.at(x, y, 0)),
                    static_cast<unsigned char>(s.at(x, y, 1)) };
            } },
        { "CIELab", 8, CsLab, 3, -1,
            [&](unsigned x, unsigned y) {
                return Bytes { static_cast<unsigned char>(s.at(x, y, 0)),
                    static_cast<unsigned char>(s.at(x, y, 1) ^ 0x80), static_cast<unsigned char>(s.at(x, y, 2) ^ 0x80),
                    255 };
            } },
    };
    for (const Case& c : cases) {
        // Keeps the first c.spp of every three samples, so the source really has the number of
        // samples that the layout will state: with two, samples 0, 1, 3, 4 and so on remain.
        Source cut = s;
        cut.spp = c.spp;
        cut.samples.clear();
        for (std::size_t i = 0; i < s.samples.size(); i += 3)
            cut.samples.insert(cut.samples.end(), s.samples.begin() + std::ptrdiff_t(i),
                s.samples.begin() + std::ptrdiff_t(i + c.spp));
        Bytes expected;
        for (unsigned y = 0; y < s.height; ++y)
            for (unsigned x = 0; x < s.width; ++x) {
                const Bytes p = c.pixel(x, y);
                expected.insert(expected.end(), p.begin(), p.end());
            }
        // The expected pixels do not depend on the storage, so all four combinations are compared
        // with the same bytes.
        for (const bool tiled : { false, true }) {
            for (const bool separate : { false, true }) {
                const std::string name
                    = std::string(c.name) + (tiled ? ", tiles" : ", strips") + (separate ? " separate" : "");
                const Storage storage { tiled, separate, 3, 16, false };
                const Encoded e = encode(cut, storage);
                TiffImageLayout layout = layoutOf(cut, storage, e);
                layout.photometric = c.photometric;
                layout.extraSample = c.extraSample;
                const Decoded d = decode(e.bytes, layout, c.space, 512);
                ASSERT_TRUE(d.error.isEmpty()) << name;
                EXPECT_EQ(pixelsOf(d.image), expected) << name;
            }
        }
    }
}

// RowsPerStrip 0 reads the whole image on from the one strip sought for row 0.
TEST(TiffProcessing, RowsPerStripZeroReadsOnFromOneStrip)
{
    const Source s = randomSource(13, 10, 1, 8, 2);
    Storage storage;
    storage.rowsPerStrip = 0;
    const Encoded e = encode(s, storage);
    // The test makes sense only if the encoder wrote a single strip; with more, reading on from
    // the first would not be what is checked.
    ASSERT_EQ(e.offsets.size(), 1u);
    const Decoded d = decode(e.bytes, layoutOf(s, storage, e), CsGray, 512);
    ASSERT_TRUE(d.error.isEmpty());
    EXPECT_EQ(pixelsOf(d.image), expectedPixels(s, 1, false));
}

// Bad geometry and bad data end the decode with the format's error, never past a buffer.
TEST(TiffProcessing, FailuresAreReadErrors)
{
    const Source s = randomSource(40, 40, 1, 8, 4);
    const Storage tiles { true, false, 0, 16, false };
    const Encoded e = encode(s, tiles);
    struct Case
    {
        const char* name;
        // Damages one thing in an otherwise good file. A case that changes the offsets assigns
        // them to the layout again, so that the decoder sees the changed table.
        std::function<void(TiffImageLayout&, QByteArray&, std::vector<std::uint32_t>&)> spoil;
    };
    // The large numbers aim at arithmetic: a width of 0x80000000 is one more than a plane's int
    // size can hold, and a tile depth of 0x7FFFFFFF times the 256 pixels of a tile overflows 32
    // bits. Both must be refused before a buffer is sized from them.
    const Case cases[] = {
        { "last tile cut short", [](TiffImageLayout&, QByteArray& b, std::vector<std::uint32_t>&) { b.chop(1); } },
        { "offsets table short",
            [](TiffImageLayout& l, QByteArray&, std::vector<std::uint32_t>& o) {
                o.pop_back();
                l.offsets = o;
            } },
        { "offset past the end",
            [](TiffImageLayout& l, QByteArray&, std::vector<std::uint32_t>& o) {
                o.back() = 0xFFFFFFF0u;
                l.offsets = o;
            } },
        { "tile width 0", [](TiffImageLayout& l, QByteArray&, std::vector<std::uint32_t>&) { l.tileWidth = 0; } },
        { "tile length not a multiple of 16",
            [](TiffImageLayout& l, QByteArray&, std::vector<std::uint32_t>&) { l.tileLength = 20; } },
        { "tile depth beyond any buffer",
            [](TiffImageLayout& l, QByteArray&, std::vector<std::uint32_t>&) { l.tileDepth = 0x7FFFFFFF; } },
        { "image wider than a plane",
            [](TiffImageLayout& l, QByteArray&, std::vector<std::uint32_t>&) { l.width = 0x80000000u; } },
        { "no samples", [](TiffImageLayout& l, QByteArray&, std::vector<std::uint32_t>&) { l.samplesPerPixel = 0; } },
    };
    for (const Case& c : cases) {
        // Bytes and offsets are copied afresh for each case, so the damage of one does not reach
        // the next.
        QByteArray bytes = e.bytes;
        std::vector<std::uint32_t> offsets = e.offsets;
        TiffImageLayout layout = layoutOf(s, tiles, e);
        layout.offsets = offsets;
        c.spoil(layout, bytes, offsets);
        const Decoded d = decode(bytes, layout, CsGray, 512);
        // The exact text matters: an allocation failure or another exception type would not be
        // caught by decode(), and so would not pass for a read error.
        EXPECT_EQ(d.error, QStringLiteral("Read error!")) << c.name;
    }
}

// What a failure leaves: the tiles stored before it and no Alpha fill.
TEST(TiffProcessing, ShortTileKeepsEarlierTilesAndNoAlphaFill)
{
    const Source s = randomSource(32, 32, 1, 8, 6);
    const Storage tiles { true, false, 0, 16, false };
    Encoded e = encode(s, tiles);
    // The cut hits the last of four tiles, the bottom right one.
    e.bytes.chop(5);
    const Decoded d = decode(e.bytes, layoutOf(s, tiles, e), CsGray, 512);
    ASSERT_EQ(d.error, QStringLiteral("Read error!"));
    ASSERT_EQ(d.image.size(), SizeT<int>(32, 32));
    const Bytes pixels = pixelsOf(d.image);
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 32; ++x) {
            const std::size_t i = (std::size_t(y) * 32 + x) * 2;
            // True for the three whole tiles; only the quarter with both x and y from 16 on was
            // never stored.
            const bool stored = y < 16 || x < 16;
            EXPECT_EQ(pixels[i], stored ? s.at(x, y, 0) : 0u) << x << ", " << y;
            // Alpha is 0 in the stored tiles too, which shows that the opaque fill waits until all
            // blocks have been decoded.
            EXPECT_EQ(pixels[i + 1], 0u) << x << ", " << y;
        }
}

// A row that arrives short is not stored: the rows after the last whole one stay zero, never a
// copy of the row before.
TEST(TiffProcessing, ShortStripKeepsOnlyTheWholeRows)
{
    const Source s = randomSource(9, 7, 1, 8, 12);
    Storage strips;
    strips.rowsPerStrip = 3;
    Encoded e = encode(s, strips);
    // Of 7 * 9 = 63 bytes 50 remain: rows 0 to 4 take 45, and row 5 gets only 5 of its 9. Row 5
    // lies in the second strip, so the error comes in the middle of a strip.
    e.bytes.chop(9 + 4); // the last strip (row 6) and part of row 5
    const Decoded d = decode(e.bytes, layoutOf(s, strips, e), CsGray, 512);
    ASSERT_EQ(d.error, QStringLiteral("Read error!"));
    const Bytes pixels = pixelsOf(d.image);
    for (unsigned y = 0; y < 7; ++y)
        for (unsigned x = 0; x < 9; ++x)
            EXPECT_EQ(pixels[(std::size_t(y) * 9 + x) * 2], y < 5 ? s.at(x, y, 0) : 0u) << x << ", " << y;
}

// The planes are created before the first seek, so a caller that catches the error finds the new
// size and channels, not its earlier image. decode() starts from empty planes, so this test calls
// the decoder itself.
TEST(TiffProcessing, FailedFirstSeekLeavesNewEmptyPlanes)
{
    const Source s = randomSource(30, 12, 3, 8, 8);
    const Storage strips;
    Encoded e = encode(s, strips);
    e.offsets[0] = 0xFFFFFF00u;
    Decoded d;
    // Differs from the expected result in size, depth, colour channels and alpha, so leftovers of
    // it would show in the checks below.
    d.image = PixelPlane(ChannelSet::standardChannels(CsGray, false), TypeU16, SizeT<int>(3, 3));
    QByteArray data = e.bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite io(&buffer, BaseReadWrite::LittleEndian);
    Nuvra::Test::MessageCapture<QtWarningMsg> quiet;
    // The call sits in a lambda because the comma in the template arguments would split it into
    // two arguments of the EXPECT_THROW macro.
    const auto run = [&] {
        TiffDecodeWithPreview<LoadArray8, TypeU8>(
            io, layoutOf(s, strips, e), d.cursor, CsRGB, d.image, d.preview, 512, nullptr);
    };
    EXPECT_THROW(run(), FileFormatError);
    EXPECT_EQ(d.image.size(), SizeT<int>(30, 12));
    EXPECT_EQ(d.image.channelType(ChRed), TypeU8);
    EXPECT_TRUE(d.image.hasChannel(ChAlpha));
    // Size 512 gives step 1 here, so the preview is as large as the image.
    EXPECT_EQ(d.preview.size(), SizeT<int>(30, 12));
}

TEST(TiffProcessing, CancelEndsAfterTheCurrentRow)
{
    const Source s = randomSource(8, 8, 1, 8, 1);
    const Storage strips;
    const Encoded e = encode(s, strips);
    ProgressData progress;
    // Set before the decode starts, so the first check of the flag already sees it and the result
    // does not depend on timing.
    progress.setCanceled();
    const Decoded d = decode(e.bytes, layoutOf(s, strips, e), CsGray, 512, &progress);
    // Cancelling also ends in a FileFormatError, told apart from a bad file only by its message.
    EXPECT_EQ(d.error, QStringLiteral("Canceled by user"));
    const Bytes pixels = pixelsOf(d.image);
    EXPECT_EQ(pixels[0], s.at(0, 0, 0));
    // With gray and alpha for each of 8 pixels, index 16 is the first gray byte of row 1. Row 0 is
    // kept and row 1 was never stored.
    EXPECT_EQ(pixels[8 * 2], 0u);
}

} // namespace test_tiffprocessing
