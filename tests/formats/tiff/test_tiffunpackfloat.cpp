// Unpacking decoded TIFF rows of wide samples into float pixels, on hand-made buffers: predictor
// sums of bit patterns, signed and CIELab offsets, floating-point CIELab, WhiteIsZero, palette
// and alpha; and the undoing of the floating-point predictor.

#include "formats/tiff/tifffloatpredictor.h"
#include "formats/tiff/tiffunpackfloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace test_tiffunpackfloat {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra;
using Floats = std::vector<float>;

// Feeds hand-made rows of integer, half, single and double samples to the float unpackers and
// compares the results bit for bit. rulesOf turns directory-like settings into rules, contiguous
// runs a whole-pixel unpack with them, and the palette and single-plane cases call their unpackers
// directly. The rules are made together with a palette vector that the caller owns, and each case
// keeps that vector alive until its unpacking is done. The last test undoes the floating-point
// predictor in place on raw bytes and reads the values back with memcpy.
uint24 u24(std::uint32_t v)
{
    return uint24 { { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16) } };
}

// Rules as the decoders derive them from a directory.
TiffUnpackRulesFloat rulesOf(unsigned bits, bool floating, int photometric, int sampleFormat, unsigned spp,
    unsigned channels, bool alpha, bool predictor, std::vector<float>& palette,
    std::vector<RGBstruct<unsigned short>> map = {})
{
    // Being static, this holds the map entries after the call returns, until the next call
    // replaces them.
    static std::vector<RGBstruct<unsigned short>> kept;
    kept = std::move(map);
    TiffImageLayout layout;
    layout.photometric = photometric;
    layout.sampleFormat = sampleFormat;
    layout.samplesPerPixel = spp;
    // In the TIFF Predictor tag 2 means horizontal differencing and 1 means none.
    layout.predictor = predictor ? 2 : 1;
    layout.colorMap = kept;
    // Photometric 8 is CIELab, 2 is RGB and 3 is a palette, whose looked-up colours are RGB. The
    // rest, 0 and 1 in these cases, are the two gray forms.
    const DataStorage::ColorSpace space = photometric == 8 ? DataStorage::CsLab
        : photometric == 2 || photometric == 3             ? DataStorage::CsRGB
                                                           : DataStorage::CsGray;
    return TiffUnpackRulesFloatBits(layout, space, channels, alpha, floating, bits, palette);
}

template <class Accessor>
Floats contiguous(const TiffUnpackRulesFloat& r, std::vector<typename Accessor::Element> samples, std::size_t pixels,
    std::size_t rowPixels)
{
    // Adds one zero element past the last sample, as the row buffers in these tests all have.
    samples.emplace_back();
    // -7 lies outside the 0 to 1 range of the results, so an output that was not written cannot
    // pass for a real value.
    Floats out(pixels * r.channels, -7.0f);
    unpackContiguousFloat<Accessor>(r, samples.data(), pixels, rowPixels, out.data());
    return out;
}

struct Case
{
    const char* name;
    Floats (*run)();
    Floats expected;
};

const Case kCases[] = {
    { "24-bit predictor sums wrap modulo 2^24",
        [] {
            std::vector<float> p;
            // The sums are 10, then 10 + 0xFFFFFF = 0x1000009, which wraps to 9, then 9 + 5 = 14.
            // Division by 16777215 comes after the summing.
            return contiguous<LoadArray24>(
                rulesOf(24, false, 1, 1, 1, 1, false, true, p), { u24(10), u24(0xFFFFFF), u24(5) }, 3, 3);
        },
        { 10.0f / 16777215.0f, 9.0f / 16777215.0f, 14.0f / 16777215.0f } },
    { "predictor restarts every row",
        [] {
            std::vector<float> p;
            // Each row is 2^31, then 2^31 + 2^30. Without the restart the third sum would wrap to
            // 2^30 and give about 0.25.
            return contiguous<LoadArray32>(
                rulesOf(32, false, 1, 1, 1, 1, false, true, p), { 1u << 31, 1u << 30, 1u << 31, 1u << 30 }, 4, 2);
        },
        { 0.5f, float(3221225472.0 / 4294967295.0), 0.5f, float(3221225472.0 / 4294967295.0) } },
    { "half-float predictor sums the patterns",
        [] {
            // Adding the numbers instead of the patterns would fail here: 0x0400 read as a half
            // float is 2^-14, so the second value would stay close to 0.5.
            std::vector<float> p;
            // 0x3800 (0.5) then a difference of 0x0400 gives 0x3C00 (1.0).
            return contiguous<LoadArrayFloat16>(
                rulesOf(16, true, 1, 3, 1, 1, false, true, p), { 0x3800, 0x0400 }, 2, 2);
        },
        { 0.5f, 1.0f } },
    { "signed 32-bit samples offset about one half",
        [] {
            std::vector<float> p;
            // Flipping the top bit maps the signed range onto the unsigned one: 0 becomes
            // 0x80000000, -1 becomes 0x7FFFFFFF, the lowest value 0 and the highest 0xFFFFFFFF.
            return contiguous<LoadArray32>(
                rulesOf(32, false, 1, 2, 1, 1, false, false, p), { 0u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu }, 4, 4);
        },
        { float(2147483648.0 / 4294967295.0), float(2147483647.0 / 4294967295.0), 0.0f, 1.0f } },
    { "24-bit CIELab flips a* and b*, not L*",
        [] {
            std::vector<float> p;
            return contiguous<LoadArray24>(
                rulesOf(24, false, 8, 1, 3, 3, false, false, p), { u24(0xFFFFFF), u24(0), u24(0x800000) }, 1, 1);
        },
        { 1.0f, float(0x800000) / 16777215.0f, 0.0f } },
    { "float CIELab: L* / 100 and (a* + 128) / 255, clamped, NaN as 0",
        [] {
            std::vector<float> p;
            // The second pixel exceeds the range in L* (1.5) and a* (328 / 255) and has NaN for
            // b*; the third falls below it in L* and b*, while its a* of 127 gives exactly 1.
            return contiguous<LoadArrayFloat>(rulesOf(32, true, 8, 3, 3, 3, false, false, p),
                { 50.0f, 0.0f, -128.0f, 150.0f, 200.0f, NAN, -5.0f, 127.0f, -300.0f }, 3, 3);
        },
        { 0.5f, float(128.0 / 255.0), 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f } },
    { "WhiteIsZero inverts gray, not alpha",
        [] {
            std::vector<float> p;
            // Photometric 0 is WhiteIsZero. Gray becomes 1 - 0.25 = 0.75, while the alpha of the
            // same value stays 0.25.
            return contiguous<LoadArrayDbl>(rulesOf(64, true, 0, 3, 2, 2, true, false, p), { 0.25, 0.25 }, 1, 1);
        },
        { 0.75f, 0.25f } },
    { "missing alpha sample is opaque",
        [] {
            std::vector<float> p;
            TiffUnpackRulesFloat r = rulesOf(32, true, 1, 3, 1, 2, true, false, p);
            return contiguous<LoadArrayFloat>(r, { 0.5f }, 1, 1);
        },
        { 0.5f, 1.0f } },
    { "palette from half-float indices, alpha after the index, index beyond the map black",
        [] {
            // The expected blue is written as a product with 1 / 65535 and not as a quotient,
            // because the two can round differently and the comparison is exact.
            std::vector<float> p;
            const TiffUnpackRulesFloat r = rulesOf(
                16, true, 3, 3, 2, 4, true, false, p, { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 65535, 0, 32768 } });
            // Index 3.0 with alpha 0.5; index 7.5 (beyond four entries) with alpha 1.0.
            std::vector<unsigned short> samples = { 0x4200, 0x3800, 0x4780, 0x3C00, 0 };
            Floats out(8, -7.0f);
            unpackPaletteFloat<LoadArrayFloat16>(r, samples.data(), 2, 2, true, out.data());
            return out;
        },
        { 1.0f, 0.0f, 32768.0f * (1.0f / 65535.0f), 0.5f, 0.0f, 0.0f, 0.0f, 1.0f } },
    { "one plane fills only its channel",
        [] {
            std::vector<float> p;
            const TiffUnpackRulesFloat r = rulesOf(64, false, 1, 1, 1, 2, true, false, p);
            std::vector<unsigned long long> samples = { 1ull << 63, 0 };
            Floats out(2, -7.0f);
            // Plane 0 of a two-channel output writes the first float of the pixel; the second must
            // keep its fill until its own plane is unpacked.
            unpackPlaneFloat<LoadArray64>(r, samples.data(), 1, 1, 0, out.data());
            return out;
        },
        { 0.5f, -7.0f } },
};

TEST(TiffUnpackFloat, Cases)
{
    for (const Case& c : kCases) {
        const Floats got = c.run();
        // The sizes must agree before the loop indexes both vectors; a mismatch ends the test
        // here.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        // Comparing bit patterns allows no rounding slack and also tells -0.0 from 0.0.
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(c.expected[i]))
                << c.name << ", value " << i << ": " << got[i] << " instead of " << c.expected[i];
    }
}

// Rows of 1.0 and 2.0 as the predictor stores them: byte groups most significant first, each byte
// differenced against the one before; the second row the same again, so sums restart per row.
TEST(TiffUnpackFloat, FloatingPointPredictorIsUndoneRowByRow)
{
    // Summing the first row modulo 256 gives 3F 40 80 00 and zeros. Taking one byte from each
    // group of two then yields 3F800000 and 40000000, which are 1.0 and 2.0.
    std::vector<unsigned char> bytes = { 0x3F, 0x01, 0x40, 0x80, 0, 0, 0, 0, 0x3F, 0x01, 0x40, 0x80, 0, 0, 0, 0 };
    std::vector<unsigned char> scratch;
    TiffUndoFloatPredictor(bytes.data(), 2, 2, 4, 1, scratch);
    float values[4];
    std::memcpy(values, bytes.data(), sizeof values);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(values[3], 2.0f);

    // Two samples a pixel: each byte differenced against the same byte of the pixel before.
    // Half floats 1.0 (3C00), 0.5 (3800), then 1.0, 1.0: high bytes 3C 38 3C 3C, low bytes 00 00 00 00.
    std::vector<unsigned char> pairs = { 0x3C, 0x38, 0x00, 0x04, 0xC4, 0xC4, 0, 0 };
    // One row of four 2-byte values, two to a pixel. The running sums carry on from the high bytes
    // into the low bytes: 3C + C4 wraps to 00.
    TiffUndoFloatPredictor(pairs.data(), 1, 4, 2, 2, scratch);
    unsigned short halves[4];
    std::memcpy(halves, pairs.data(), sizeof halves);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0x3800);
    EXPECT_EQ(halves[2], 0x3C00);
    EXPECT_EQ(halves[3], 0x3C00);
}

} // namespace test_tiffunpackfloat
