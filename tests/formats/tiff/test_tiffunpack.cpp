// Unpacking decoded TIFF rows and tiles into 8-bit pixels: bit depths, palette, alpha kinds,
// predictor, CIELab, WhiteIsZero and signed samples, on hand-made buffers.

#include "formats/tiff/tiffunpack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test_tiffunpack {

using namespace Nuvra::Document::FileFormat;
using Bytes = std::vector<unsigned char>;

// samplesPerPixel is the step through the decoded data and channels the step through the output.
// They may differ: a separate plane has one sample per pixel but fills a pixel of several
// channels. Flags not set here keep their defaults.
TiffUnpackRules rulesFor(unsigned spp, unsigned channels, bool alpha = false)
{
    TiffUnpackRules r;
    r.samplesPerPixel = spp;
    r.channels = channels;
    r.hasAlpha = alpha;
    return r;
}

// Decoded samples with the decoders' spare zero byte behind them.
Bytes decoded(Bytes bytes)
{
    bytes.push_back(0);
    return bytes;
}

// Runs both steps, unpacking and finishing, so expected values are those after the two together.
// The -1 stands for interleaved data, in contrast to the plane number passed by the plane helper.
// rowPixels tells the predictor where a row ends when pixels covers several rows.
template <class Accessor>
Bytes contiguous(const TiffUnpackRules& r, const Bytes& samples, std::size_t pixels, std::size_t rowPixels)
{
    const Bytes in = decoded(samples);
    // No expected result contains 0xEE (238), so a channel left unwritten shows up as a mismatch.
    Bytes out(pixels * r.channels, 0xEE);
    unpackContiguous<Accessor>(r, in.data(), pixels, rowPixels, out.data());
    finishPixels(r, out.data(), pixels, -1);
    return out;
}

// The output is taken by value with the channels of earlier planes already in it, so passes can be
// chained and a write to a foreign channel is noticed.
template <class Accessor>
Bytes plane(const TiffUnpackRules& r, const Bytes& samples, std::size_t pixels, unsigned p, Bytes out)
{
    const Bytes in = decoded(samples);
    unpackPlane<Accessor>(r, in.data(), pixels, pixels, p, out.data());
    finishPixels(r, out.data(), pixels, int(p));
    return out;
}

// Entries 0 to 5: (0x12FF, 0x8000, 0x00FF) and then grey levels 0x1000 * entry.
const unsigned char kPalette[]
    = { 0x12, 0x80, 0x00, 0x10, 0x10, 0x10, 0x20, 0x20, 0x20, 0x30, 0x30, 0x30, 0x40, 0x40, 0x40, 0x50, 0x50, 0x50 };

// The entry count is the bound for indices, and must match the three-byte entries in kPalette. The
// rules only point to that table, which lives as long as the program.
TiffUnpackRules paletteRules(unsigned spp, bool alpha)
{
    TiffUnpackRules r = rulesFor(spp, alpha ? 4 : 3, alpha);
    r.palette = kPalette;
    r.paletteEntries = 6;
    return r;
}

// The output starts at zero, so an Alpha channel that the call doesn't write stays 0 and can be
// told from an opaque 255. finishPixels isn't run for palette images here.
template <class Accessor>
Bytes palette(const TiffUnpackRules& r, const Bytes& samples, std::size_t pixels, bool isContiguous)
{
    const Bytes in = decoded(samples);
    Bytes out(pixels * r.channels, 0);
    unpackPalette<Accessor>(r, in.data(), pixels, pixels, isContiguous, out.data());
    return out;
}

struct Case
{
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything and each case
    // builds its own rules and buffers.
    Bytes (*run)();
    Bytes expected;
};

const Case kCases[] = {
    { "1 bit BlackIsZero", [] { return contiguous<LoadArray1pixel>(rulesFor(1, 1), { 0xA5 }, 8, 8); },
        { 255, 0, 255, 0, 0, 255, 0, 255 } },
    { "1 bit WhiteIsZero",
        [] {
            TiffUnpackRules r = rulesFor(1, 1);
            r.whiteIsZero = true;
            return contiguous<LoadArray1pixel>(r, { 0xA5 }, 8, 8);
        },
        { 0, 255, 0, 255, 255, 0, 255, 0 } },
    { "4 bit gray",
        [] {
            // Scaling multiplies by 17, so 15 becomes 255 and 8 becomes 136.
            return contiguous<LoadArray4pixel>(rulesFor(1, 1), { 0x0F, 0x80 }, 4, 4);
        },
        { 0, 255, 136, 0 } },
    { "3 bit gray crossing bytes",
        [] {
            // The 24 bits hold the values 0 to 7 in order, the third and sixth of them split over
            // two bytes. Scaling is value * 255 / 7 cut to an integer: 2 gives 72.
            return contiguous<LoadArray3pixel>(rulesFor(1, 1), { 0x05, 0x39, 0x77 }, 8, 8);
        },
        { 0, 36, 72, 109, 145, 182, 218, 255 } },
    { "RGB with five samples keeps the first four",
        [] {
            // Samples 5 and 10 are skipped, yet still counted in the step to the next pixel.
            return contiguous<LoadArray8>(rulesFor(5, 4, true), { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, 2, 2);
        },
        { 1, 2, 3, 4, 6, 7, 8, 9 } },
    { "gray with alpha but one sample is opaque",
        [] {
            return contiguous<LoadArray8>(rulesFor(1, 2, true), { 7, 9 }, 2, 2);
        },
        { 7, 255, 9, 255 } },
    { "predictor on RGB restarts every row",
        [] {
            TiffUnpackRules r = rulesFor(3, 3);
            r.predictor = true;
            // Sums are kept per channel and wrap at 256: 250 + 10 gives 4. The third pixel starts
            // a new row of two, so it is 10, 20, 30 again.
            return contiguous<LoadArray8>(r, { 10, 20, 30, 250, 1, 2, 10, 20, 30, 250, 1, 2 }, 4, 2);
        },
        { 10, 20, 30, 4, 21, 32, 10, 20, 30, 4, 21, 32 } },
    { "predictor on 4 bit sums modulo 16",
        [] {
            TiffUnpackRules r = rulesFor(1, 1);
            r.predictor = true;
            // The nibbles 15, 2, 1, 0 sum to 15, 1, 2, 2 before scaling; summing scaled bytes
            // would lose the wrap at 16.
            return contiguous<LoadArray4pixel>(r, { 0xF2, 0x10 }, 4, 4);
        },
        { 255, 17, 34, 34 } },
    { "CIELab a* and b* to offset form",
        [] {
            TiffUnpackRules r = rulesFor(3, 3);
            r.lab = true;
            // Flipping the top bit adds 128 to a signed byte: 0xF6 is -10 and becomes 118, 0x14 is
            // 20 and becomes 148. L* is left alone.
            return contiguous<LoadArray8>(r, { 100, 0xF6, 0x14 }, 1, 1);
        },
        { 100, 118, 148 } },
    { "4 bit CIELab flips the scaled value",
        [] {
            TiffUnpackRules r = rulesFor(3, 3);
            r.lab = true;
            // Here scaling comes first: 3 becomes 51, and flipping the top bit gives 179. Flipping
            // the nibble first would give 11 and then 187.
            return contiguous<LoadArray4pixel>(r, { 0x53, 0x00 }, 1, 1);
        },
        { 85, 179, 128 } },
    { "signed 8 bit gray to offset form",
        [] {
            TiffUnpackRules r = rulesFor(1, 1);
            r.signedSamples = true;
            return contiguous<LoadArray8>(r, { 0x80, 0x00, 0x7F, 0xFF }, 4, 4);
        },
        { 0, 128, 255, 127 } },
    { "signed 4 bit gray to offset form",
        [] {
            TiffUnpackRules r = rulesFor(1, 1);
            r.signedSamples = true;
            // Unlike CIELab, the sign bit is flipped at the stored depth: 8 (-8) becomes 0 and 7
            // becomes 15, which scales to 255.
            return contiguous<LoadArray4pixel>(r, { 0x87 }, 2, 2);
        },
        { 0, 255 } },
    { "associated alpha divided out",
        [] {
            TiffUnpackRules r = rulesFor(4, 4, true);
            r.associatedAlpha = true;
            // Each colour becomes colour * 255 / alpha, rounded: 64 at alpha 128 gives 128. Alpha
            // 0 gives zero colours with no division, alpha 255 changes nothing, and 200 at alpha
            // 100 would be 510 and is held at 255.
            return contiguous<LoadArray8>(
                r, { 64, 32, 0, 128, 10, 20, 30, 0, 200, 100, 50, 255, 200, 0, 0, 100 }, 4, 4);
        },
        { 128, 64, 0, 128, 0, 0, 0, 0, 200, 100, 50, 255, 255, 0, 0, 100 } },
    { "associated alpha on WhiteIsZero gray divides the ink",
        [] {
            TiffUnpackRules r = rulesFor(2, 2, true);
            r.associatedAlpha = true;
            r.whiteIsZero = true;
            // Ink 64 at alpha 128 divides to 128 and then inverts to 127. Inverting first would
            // give 191, which divides to a clamped 255.
            return contiguous<LoadArray8>(r, { 64, 128 }, 1, 1);
        },
        { 127, 128 } },
    { "transparent associated pixels take the neutral values",
        [] {
            // With alpha 0 no colour can be recovered: CIELab takes L* 0 with a* and b* at 128,
            // their zero in offset form, and WhiteIsZero grey takes no ink, which is 255. The two
            // results are joined, CIELab first.
            TiffUnpackRules r = rulesFor(4, 4, true);
            r.associatedAlpha = true;
            r.lab = true;
            const Bytes lab = contiguous<LoadArray8>(r, { 50, 0xF0, 0x10, 0 }, 1, 1);
            r = rulesFor(2, 2, true);
            r.associatedAlpha = true;
            r.whiteIsZero = true;
            Bytes gray = contiguous<LoadArray8>(r, { 64, 0 }, 1, 1);
            gray.insert(gray.begin(), lab.begin(), lab.end());
            return gray;
        },
        { 0, 128, 128, 0, 255, 0 } },
    { "associated alpha on CIELab keeps a* and b* signed",
        [] {
            TiffUnpackRules r = rulesFor(4, 4, true);
            r.associatedAlpha = true;
            r.lab = true;
            // The division works on the signed value: 0xF0 is -16, becomes -32 at alpha 128 and is
            // stored as 96. L* 50 becomes 100.
            return contiguous<LoadArray8>(r, { 50, 0xF0, 0x10, 128 }, 1, 1);
        },
        { 100, 96, 160, 128 } },
    { "unassociated alpha kept as stored",
        [] {
            // hasAlpha without associatedAlpha leaves the grey at 64; dividing would have made it
            // 128.
            return contiguous<LoadArray8>(rulesFor(2, 2, true), { 64, 128 }, 1, 1);
        },
        { 64, 128 } },
    { "plane 1 fills its channel only",
        [] {
            return plane<LoadArray8>(rulesFor(1, 3), { 5, 6 }, 2, 1, { 1, 0, 3, 4, 0, 6 });
        },
        { 1, 5, 3, 4, 6, 6 } },
    { "plane beyond the pixel changes nothing",
        [] {
            // Channels are numbered 0 to 2, so plane 3 must be ignored, or it would write into the
            // next pixel.
            return plane<LoadArray8>(rulesFor(1, 3), { 5, 6 }, 2, 3, { 1, 2, 3, 4, 5, 6 });
        },
        { 1, 2, 3, 4, 5, 6 } },
    { "WhiteIsZero inverts in plane 0 only",
        [] {
            TiffUnpackRules r = rulesFor(1, 2, true);
            r.whiteIsZero = true;
            // The first pass inverts 200 to 55 in channel 0; its result is handed to the second
            // pass, where the alpha values 10 and 20 must stay as they are.
            const Bytes gray = plane<LoadArray8>(r, { 0, 200 }, 2, 0, { 0, 0, 0, 0 });
            return plane<LoadArray8>(r, { 10, 20 }, 2, 1, gray);
        },
        { 255, 10, 55, 20 } },
    { "CIELab plane 2 flips channel 2 only",
        [] {
            TiffUnpackRules r = rulesFor(1, 3);
            r.lab = true;
            // Channel 1 already holds 118 in offset form; flipping it a second time would turn it
            // into 246.
            return plane<LoadArray8>(r, { 0x14 }, 1, 2, { 100, 118, 0 });
        },
        { 100, 118, 148 } },
    { "associated alpha divided out in the alpha plane pass",
        [] {
            // The colours can only be divided once alpha is known, so the alpha plane has to come
            // after the colour planes.
            TiffUnpackRules r = rulesFor(1, 4, true);
            r.associatedAlpha = true;
            return plane<LoadArray8>(r, { 128 }, 1, 3, { 64, 32, 0, 0 });
        },
        { 128, 64, 0, 128 } },
    { "palette entry takes the high bytes", [] { return palette<LoadArray8>(paletteRules(1, false), { 0 }, 1, true); },
        { 0x12, 0x80, 0x00 } },
    { "4 bit palette with alpha sample",
        [] {
            // Each byte is one pixel, index in the high nibble and alpha in the low: 0x17 is entry
            // 1 with alpha 7, scaled to 119.
            return palette<LoadArray4pixel>(paletteRules(2, true), { 0x2F, 0x17 }, 2, true);
        },
        { 0x20, 0x20, 0x20, 255, 0x10, 0x10, 0x10, 119 } },
    { "palette predictor sums the indices",
        [] {
            TiffUnpackRules r = paletteRules(1, false);
            r.predictor = true;
            // The second index is 3 + 2, so the lookup must follow the sum.
            return palette<LoadArray8>(r, { 3, 2 }, 2, true);
        },
        { 0x30, 0x30, 0x30, 0x50, 0x50, 0x50 } },
    { "palette index beyond the map is black",
        [] {
            // 6 is the first index past the six entries and 255 the highest an 8-bit sample can
            // hold.
            return palette<LoadArray8>(paletteRules(1, false), { 6, 255 }, 2, true);
        },
        { 0, 0, 0, 0, 0, 0 } },
    { "palette with alpha but no alpha sample is opaque",
        [] { return palette<LoadArray8>(paletteRules(1, true), { 1 }, 1, true); }, { 0x10, 0x10, 0x10, 255 } },
    { "palette index plane leaves Alpha to its own pass",
        [] {
            // With isContiguous false the step is one sample even though samplesPerPixel is 2, so
            // both bytes are indices and Alpha keeps the 0 it started with.
            return palette<LoadArray8>(paletteRules(2, true), { 1, 2 }, 2, false);
        },
        { 0x10, 0x10, 0x10, 0, 0x20, 0x20, 0x20, 0 } },
    { "palette alpha plane",
        [] {
            // One byte holds both alpha samples, 0 and 15. The preset colours stand for an earlier
            // index pass and must survive.
            const Bytes in = decoded({ 0x0F });
            Bytes out = { 1, 2, 3, 0, 4, 5, 6, 0 };
            unpackPaletteAlpha<LoadArray4pixel>(paletteRules(2, true), in.data(), 2, 2, out.data());
            return out;
        },
        { 1, 2, 3, 0, 4, 5, 6, 255 } },
};

TEST(TiffUnpack, HandMadeBuffers)
{
    // EXPECT_EQ doesn't stop the loop, so a failing case is reported by name and the rest still
    // run.
    for (const Case& c : kCases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

// One-bit rows go through a byte table where they are byte-aligned and bit by bit at their ends:
// rows of a width that is no multiple of 8, takes that start inside a byte and reduced takes give
// each pixel its own bit.
TEST(TiffUnpack, BilevelRowsAtEveryBitOffset)
{
    // Rows follow each other without padding: 37 leaves 5 over 8, so the five rows start at bits
    // 0, 5, 2, 7 and 4 of a byte.
    constexpr std::size_t RowPixels = 37;
    constexpr std::size_t Rows = 5;
    Bytes bits((RowPixels * Rows + 7) / 8);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<unsigned char>(i * 73 + 41);
    const Bytes in = decoded(bits);
    // A plain model of the format, highest bit first, against which the faster unpacking is
    // checked.
    const auto bit = [&](std::size_t index) { return (in[index / 8] >> (7 - index % 8)) & 1 ? 255 : 0; };
    // The second take has output rows of 31 pixels for 29 columns, leaving gaps between rows. The
    // fourth is the single last pixel of the image, index 184.
    const TiffTake takes[] = {
        TiffTake::whole(Rows, RowPixels), { RowPixels, 1, 3, 3, 29, 1, 31 }, { RowPixels, 0, 5, 9, 8, 1, 8 },
        { RowPixels, 4, 1, 36, 1, 1, 1 },
        { RowPixels, 1, 2, 2, 12, 3, 12 }, // a reduced take: every third pixel of every third row
    };
    for (const TiffTake& take : takes) {
        SCOPED_TRACE(
            testing::Message() << take.firstRow << "+" << take.rows << ", " << take.firstColumn << "+" << take.columns);
        Bytes out(take.targetPixels(), 0xEE);
        unpackContiguous<LoadArray1pixel>(rulesFor(1, 1), in.data(), take, out.data());
        // The same 0xEE fill in both buffers makes the comparison also check that gaps between
        // output rows are left untouched.
        Bytes expected(take.targetPixels(), 0xEE);
        // For the reduced take the last pixel is row 1 + 3 and column 2 + 11 * 3, so bit 4 * 37 +
        // 35 = 183.
        for (std::size_t r = 0; r < take.rows; ++r)
            for (std::size_t c = 0; c < take.columns; ++c)
                expected[r * take.targetRowPixels + c] = static_cast<unsigned char>(
                    bit((take.firstRow + r * take.step) * RowPixels + take.firstColumn + c * take.step));
        EXPECT_EQ(out, expected);
    }
}

// A tile's pixels run on through its rows; the predictor restarts at every tile row, so a tile
// gives the same pixels as the strip rows that hold the same bytes.
TEST(TiffUnpack, TileRowsRestartThePredictorLikeStripRows)
{
    TiffUnpackRules r = rulesFor(3, 3);
    r.predictor = true;
    // This row sums to 10, 20, 30, then 4, 21, 32, then 11, 28, 39. If the sums ran on, the second
    // row would begin with 12, 29, 40 instead of 1, 1, 1.
    const Bytes rowA = { 10, 20, 30, 250, 1, 2, 7, 7, 7 };
    const Bytes rowB = { 1, 1, 1, 2, 2, 2, 3, 3, 3 };
    Bytes tile = rowA;
    tile.insert(tile.end(), rowB.begin(), rowB.end());
    Bytes strips = contiguous<LoadArray8>(r, rowA, 3, 3);
    const Bytes second = contiguous<LoadArray8>(r, rowB, 3, 3);
    strips.insert(strips.end(), second.begin(), second.end());
    EXPECT_EQ(contiguous<LoadArray8>(r, tile, 6, 3), strips);
}

} // namespace test_tiffunpack
