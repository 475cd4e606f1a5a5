// Accessors of float-target TIFF samples: half and 24-bit floats decoded exactly, clamping of
// infinities and NaN, the integer scalings and the ColorMap index a sample selects.

#include "formats/tiff/tiffwidesamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace test_tiffwidesamples {

using namespace Nuvra::Document::FileFormat;

// Checks, for one sample at a time, the float that an accessor returns and the ColorMap index it
// derives from the same bits. A small lambda for each sample type wraps the sample in a
// one-element array and returns both results as a pair, which c joins with the expected pair into
// a table row. The rows show two rules: values end up in 0 to 1 with NaN as 0, and indices are the
// low 16 bits of the sample's whole part, with infinities and NaN giving 0.
uint24 u24(std::uint32_t v)
{
    return uint24 { { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16) } };
}

TEST(TiffWideSamples, ValuesAndIndices)
{
    struct Case
    {
        const char* name;
        float value;
        unsigned index;
        float expectedValue;
        unsigned expectedIndex;
    };
    // The array lives only for the call, so both results are read out before the accessor's data
    // goes away. The other lambdas work the same way.
    const auto half = [](unsigned short bits) {
        const unsigned short data[] = { bits };
        const LoadArrayFloat16 a(data);
        return std::pair { a.Value(0, 0), a.Index(0) };
    };
    // These patterns have 1 sign bit, 7 exponent bits with a bias of 63, and 16 fraction bits. So
    // 0x3F0000 is 1.0, 0x3E8000 is 1.5 / 2 = 0.75, and the smallest subnormal is 2^-62 * 2^-16 =
    // 2^-78.
    const auto f24 = [](std::uint32_t bits) {
        const uint24 data[] = { u24(bits) };
        const LoadArrayFloat24 a(data);
        return std::pair { a.Value(0, 0), a.Index(0) };
    };
    const auto f32 = [](float v) {
        const float data[] = { v };
        const LoadArrayFloat a(data);
        return std::pair { a.Value(0, 0), a.Index(0) };
    };
    const auto f64 = [](double v) {
        const double data[] = { v };
        const LoadArrayDbl a(data);
        return std::pair { a.Value(0, 0), a.Index(0) };
    };
    const auto i24 = [](std::uint32_t v) {
        const uint24 data[] = { u24(v) };
        const LoadArray24 a(data);
        return std::pair { a.Value(0, 0), a.Index(0) };
    };
    const auto i32 = [](unsigned v) {
        const unsigned data[] = { v };
        const LoadArray32 a(data);
        return std::pair { a.Value(0, 0), a.Index(0) };
    };
    const auto i64 = [](unsigned long long v) {
        const unsigned long long data[] = { v };
        const LoadArray64 a(data);
        return std::pair { a.Value(0, 0), a.Index(0) };
    };
    // got holds the value first and the index second; swapping them would still compile, since
    // float and unsigned convert to each other within the call.
    const auto c = [](const char* name, std::pair<float, unsigned> got, float value, unsigned index) {
        return Case { name, got.first, got.second, value, index };
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Index examples: half 0x5CB0 is 256 * (1 + 176 / 1024) = 300; -1.0 wraps to 0xFFFF; 65537.5
    // drops its fraction and then 65536, leaving 1; the 24-bit 0x123456 keeps 0x3456. The index
    // comes from the unclamped sample, so a value of 1.0 can go with index 300.
    const Case cases[] = {
        c("half 1.0", half(0x3C00), 1.0f, 1),
        c("half 0.5", half(0x3800), 0.5f, 0),
        c("half smallest subnormal", half(0x0001), std::ldexp(1.0f, -24), 0),
        c("half largest subnormal", half(0x03FF), std::ldexp(1023.0f, -24), 0),
        c("half 0.25 + 2^-12", half(0x3401), 0.25f + std::ldexp(1.0f, -12), 0),
        c("half negative clamps to 0", half(0xBC00), 0.0f, 0xFFFF),
        c("half 300 indexes 300", half(0x5CB0), 1.0f, 300),
        c("half infinity clamps to 1", half(0x7C00), 1.0f, 0),
        c("half negative infinity gives 0", half(0xFC00), 0.0f, 0),
        c("half NaN gives 0", half(0x7E00), 0.0f, 0),
        c("float24 1.0", f24(0x3F0000), 1.0f, 1),
        c("float24 0.75", f24(0x3E8000), 0.75f, 0),
        c("float24 smallest subnormal", f24(0x000001), std::ldexp(1.0f, -78), 0),
        c("float24 infinity clamps to 1", f24(0x7F0000), 1.0f, 0),
        c("float24 NaN gives 0", f24(0x7F0001), 0.0f, 0),
        c("float 0.3", f32(0.3f), 0.3f, 0),
        c("float 2 clamps", f32(2.0f), 1.0f, 2),
        c("float NaN gives 0", f32(nan), 0.0f, 0),
        c("float infinity clamps to 1", f32(inf), 1.0f, 0),
        c("float 65537.5 indexes 1", f32(65537.5f), 1.0f, 1),
        c("double 0.1 to single", f64(0.1), 0.1f, 0),
        c("double NaN gives 0", f64(double(nan)), 0.0f, 0),
        c("double -0.5", f64(-0.5), 0.0f, 0),
        c("24-bit max", i24(0xFFFFFF), 1.0f, 0xFFFF),
        c("24-bit 0x123456", i24(0x123456), float(0x123456) / 16777215.0f, 0x3456),
        c("32-bit max", i32(0xFFFFFFFFu), 1.0f, 0xFFFF),
        c("32-bit half", i32(0x80000000u), float(2147483648.0 / 4294967295.0), 0),
        c("64-bit max", i64(~0ull), 1.0f, 0xFFFF),
        c("64-bit zero", i64(0), 0.0f, 0),
        c("64-bit 2^63", i64(1ull << 63), 0.5f, 0),
    };
    for (const Case& k : cases) {
        // The float comparison is exact, so the expected values must be computed to the same
        // rounding as the accessor's.
        EXPECT_EQ(k.value, k.expectedValue) << k.name;
        EXPECT_EQ(k.index, k.expectedIndex) << k.name;
    }
}

} // namespace test_tiffwidesamples
