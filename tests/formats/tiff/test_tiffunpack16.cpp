// Unpacking decoded TIFF rows of 9 to 16 bits into 16-bit pixels: scaling, predictor, CIELab,
// WhiteIsZero, signed samples, palette and alpha, on hand-made buffers.

#include "formats/tiff/tiffsamples.h"
#include "formats/tiff/tiffunpack.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_tiffunpack16 {

using namespace Nuvra::Document::FileFormat;
using Bytes = std::vector<unsigned char>;
using Words = std::vector<unsigned short>;

// Runs the 16-bit TIFF unpackers over small literal buffers and compares whole output vectors.
// rulesFor and with build the rules; packed, words and palette run one unpacking pass over samples
// with a spare zero element added, and the table pairs such runs with their expected pixels.
// Contiguous and separate-plane data take two steps in a fixed order, unpacking and then
// finishPixels on the same output, while palette data is compared straight after unpacking. The
// last test repeats the two steps for two planes that share one output.
TiffUnpackRules16 rulesFor(unsigned spp, unsigned channels, bool alpha = false)
{
    TiffUnpackRules16 r;
    r.samplesPerPixel = spp;
    r.channels = channels;
    r.hasAlpha = alpha;
    return r;
}

TiffUnpackRules16 with(TiffUnpackRules16 r, bool predictor, bool lab, bool whiteIsZero, bool signedSamples)
{
    r.predictor = predictor;
    r.lab = lab;
    r.whiteIsZero = whiteIsZero;
    r.signedSamples = signedSamples;
    return r;
}

// Packed samples plus the decoders' spare zero byte.
template <class Accessor> Words packed(const TiffUnpackRules16& r, Bytes bytes, std::size_t pixels)
{
    bytes.push_back(0);
    // The 0xEEEE fill makes a sample that the unpacker leaves unwritten show up in the comparison.
    Words out(pixels * r.channels, 0xEEEE);
    unpackContiguous<Accessor>(r, bytes.data(), pixels, pixels, out.data());
    finishPixels(r, out.data(), pixels, -1);
    return out;
}

// Takes samples that already fill 16 bits. rowPixels may be smaller than pixels, which cuts the
// buffer into several rows.
Words words(const TiffUnpackRules16& r, Words samples, std::size_t pixels, std::size_t rowPixels)
{
    samples.push_back(0);
    Words out(pixels * r.channels, 0xEEEE);
    unpackContiguous<LoadArray16>(r, samples.data(), pixels, rowPixels, out.data());
    finishPixels(r, out.data(), pixels, -1);
    return out;
}

// Entries 0 to 2 of a 16-bit ColorMap, used unchanged.
const unsigned short kPalette[] = { 0x1234, 0x5678, 0x9ABC, 1, 2, 3, 0xFFFF, 0x8000, 0x0001 };

// Alpha adds a second sample after the index and a fourth output channel. The predictor is always
// on here, so samples are differences from the pixel before.
Words palette(Words samples, std::size_t pixels, bool alpha)
{
    TiffUnpackRules16 r = rulesFor(alpha ? 2 : 1, alpha ? 4 : 3, alpha);
    r.palette = kPalette;
    r.paletteEntries = 3;
    r.predictor = true;
    samples.push_back(0);
    Words out(pixels * r.channels, 0xEEEE);
    unpackPalette<LoadArray16>(r, samples.data(), pixels, pixels, true, out.data());
    return out;
}

struct Case
{
    const char* name;
    // A lambda without captures converts to this pointer, so the unpacking runs inside the test
    // and not while the table is built.
    Words (*run)();
    Words expected;
};

const Case kCases[] = {
    { "12 bits scaled",
        [] {
            // The bytes hold 0x001, 0x800 and 0xFFE. Scaling by 65535 / 4095 drops the fraction:
            // 2048 gives 32775.5, stored as 32775.
            return packed<LoadArray12pixel>(rulesFor(1, 1), { 0x00, 0x18, 0x00, 0xFF, 0xE0 }, 3);
        },
        { 16, 32775, 65518 } },
    { "12 bits WhiteIsZero",
        [] {
            return packed<LoadArray12pixel>(with(rulesFor(1, 1), false, false, true, false), { 0x00, 0x00, 0x01 }, 2);
        },
        { 65535, 65519 } },
    { "14 bits WhiteIsZero",
        [] {
            return packed<LoadArray14pixel>(
                with(rulesFor(1, 1), false, false, true, false), { 0x00, 0x03, 0xFF, 0xF0 }, 2);
        },
        { 65535, 0 } },
    // a* 0 and -1, b* 0 and -2048 in 12 bits: signs are handled on the scaled value's top bit.
    { "12 bits CIELab signs",
        [] {
            // In the second pixel 0xFFF scales to 65535 and 0x800 to 32775; flipping bit 15 then
            // gives 32767 and 7.
            return packed<LoadArray12pixel>(with(rulesFor(3, 3), false, true, false, false),
                { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xF8, 0x00 }, 2);
        },
        { 0, 32768, 32768, 0, 32767, 7 } },
    { "12 bits CIELab b* 2047",
        [] {
            return packed<LoadArray12pixel>(
                with(rulesFor(3, 3), false, true, false, false), { 0, 0, 0, 0x7F, 0xF0 }, 1);
        },
        { 0, 32768, 65527 } },
    { "16 bits CIELab",
        [] {
            return words(with(rulesFor(3, 3), false, true, false, false), { 0, 0x7FFF, 0x8000 }, 1, 1);
        },
        { 0, 65535, 0 } },
    { "12 bits predictor wraps",
        [] {
            return packed<LoadArray12pixel>(with(rulesFor(1, 1), true, false, false, false), { 0xFF, 0xF0, 0x01 }, 2);
        },
        { 65535, 0 } },
    { "12 bits predictor 100 then 4086",
        [] {
            // The sum is taken in 12 bits before scaling: 100 + 4086 = 4186 wraps to 90, which
            // scales to 1440. Summing the scaled values would give 1454 instead.
            return packed<LoadArray12pixel>(with(rulesFor(1, 1), true, false, false, false), { 0x06, 0x4F, 0xF6 }, 2);
        },
        { 1600, 1440 } },
    { "15 bits predictor",
        [] {
            // The bits hold 100, 1 and 1, so the sums are 100, 101 and 102 before scaling roughly
            // doubles them.
            return packed<LoadArray15pixel>(
                with(rulesFor(1, 1), true, false, false, false), { 0x00, 0xC8, 0x00, 0x04, 0x00, 0x08 }, 3);
        },
        { 200, 202, 204 } },
    { "16 bits predictor restarts every row",
        [] {
            // Two rows of two pixels: 65535 starts the second row as it stands, and 65535 + 7
            // wraps to 6.
            return words(with(rulesFor(1, 1), true, false, false, false), { 10, 5, 65535, 7 }, 4, 2);
        },
        { 10, 15, 65535, 6 } },
    { "16 bits signed to offset form",
        [] {
            return words(with(rulesFor(1, 1), false, false, false, true), { 0x8000, 0xFFFF, 0, 0x7FFF }, 4, 4);
        },
        { 0, 32767, 32768, 65535 } },
    { "16 bits RGB without alpha sample gets opaque filler",
        [] {
            return words(rulesFor(3, 4, true), { 1, 2, 3, 4, 5, 6 }, 2, 2);
        },
        { 1, 2, 3, 65535, 4, 5, 6, 65535 } },
    { "16 bits RGBA as stored",
        [] {
            return words(rulesFor(4, 4, true), { 1, 2, 3, 4 }, 1, 1);
        },
        { 1, 2, 3, 4 } },
    { "16 bits extra samples beyond alpha dropped",
        [] {
            return words(rulesFor(5, 4, true), { 1, 2, 3, 4, 9 }, 1, 1);
        },
        { 1, 2, 3, 4 } },
    { "16 bits palette with predictor and alpha",
        [] {
            // Index and alpha are summed separately, modulo 65536: the indices become 1, 2, 1 and
            // the alphas 100, 99, 99.
            return palette({ 1, 100, 1, 65535, 65535, 0 }, 3, true);
        },
        { 1, 2, 3, 100, 0xFFFF, 0x8000, 0x0001, 99, 1, 2, 3, 99 } },
    { "16 bits palette index beyond the map gives black", [] { return palette({ 3 }, 1, false); }, { 0, 0, 0 } },
};

TEST(TiffUnpack16, Cases)
{
    for (const Case& c : kCases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

// With separate planes WhiteIsZero inverts Gray once, in the pass of plane 0, and not again in
// the alpha plane's pass.
TEST(TiffUnpack16, SeparatePlanesInvertGrayOnce)
{
    TiffUnpackRules16 r = with(rulesFor(1, 2, true), false, false, true, false);
    Words out(2 * 2, 0);
    const Words gray = { 100, 200, 0 };
    const Words alpha = { 300, 400, 0 };
    unpackPlane<LoadArray16>(r, gray.data(), 2, 2, 0, out.data());
    finishPixels(r, out.data(), 2, 0);
    // This pass fills the odd positions of the same interleaved buffer. Inverting again after it
    // would turn the gray values back into 100 and 200.
    unpackPlane<LoadArray16>(r, alpha.data(), 2, 2, 1, out.data());
    finishPixels(r, out.data(), 2, 1);
    EXPECT_EQ(out, (Words { 65435, 300, 65335, 400 }));
}

} // namespace test_tiffunpack16
