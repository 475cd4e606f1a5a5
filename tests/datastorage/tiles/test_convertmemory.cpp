/*
 * Checks the conversion of element runs and strided blocks between 8-bit, 16-bit, float and double
 * values, and the plain copying of opaque elements. Expected values come from fixed tables or from
 * a scalar rule written out here, and many buffers are filled with a marker byte so that a missing
 * write, or one in the wrong place, is seen. The run tests settle the numeric rules, odd
 * addresses, many lengths and the refusal of unsupported type pairs. The block tests then rely on
 * those rules and look at steps, row strides, padding and the exact ends of the buffers.
 */
#include "datastorage/tiles/convertmemory.h"
#include "support/criticalcapture.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace test_convertmemory {

using namespace Nuvra::DataStorage;
using Nuvra::Test::CriticalCapture;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One numeric element of the given type holding v (converted as a C++ cast would).
Bytes encode(ChannelType type, double v)
{
    // Elements are handled as bytes and copied with memcpy, so alignment plays no part. For the
    // integer types v must lie in their range, because casting a double outside it is undefined.
    Bytes b(static_cast<std::size_t>(elementSize(type)));
    switch (type) {
    case TypeU8:
        b[0] = static_cast<std::uint8_t>(v);
        break;
    case TypeU16: {
        const auto x = static_cast<std::uint16_t>(v);
        std::memcpy(b.data(), &x, 2);
        break;
    }
    case TypeFloat: {
        const auto x = static_cast<float>(v);
        std::memcpy(b.data(), &x, 4);
        break;
    }
    case TypeDouble:
        std::memcpy(b.data(), &v, 8);
        break;
    }
    return b;
}

// A double holds every value of the four types exactly, so comparing decoded values loses nothing.
double decode(ChannelType type, const unsigned char* p)
{
    switch (type) {
    case TypeU8:
        return *p;
    case TypeU16: {
        std::uint16_t x;
        std::memcpy(&x, p, 2);
        return x;
    }
    case TypeFloat: {
        float x;
        std::memcpy(&x, p, 4);
        return x;
    }
    case TypeDouble: {
        double x;
        std::memcpy(&x, p, 8);
        return x;
    }
    }
    return kNaN;
}

double convertOne(ChannelType dstType, ChannelType srcType, double v)
{
    const Bytes src = encode(srcType, v);
    // The marker bytes keep a conversion that writes nothing from passing as a result of 0.
    Bytes dst(static_cast<std::size_t>(elementSize(dstType)), 0xCD);
    EXPECT_TRUE(convertMemory(dst.data(), src.data(), dstType, srcType, 1));
    return decode(dstType, dst.data());
}

// The documented rule for one element, written independently of the library's kernels.
template <class F> double floatToIntRule(F x, F scale)
{
    // Rounding is done in the source's own precision, which is why the type is a parameter. NaN
    // needs its own test because it would fail both range comparisons. For 0.5 and a scale of 255
    // the sum is 127.5 + 0.5, which gives 128.
    if (std::isnan(x) || x <= F(0))
        return 0;
    if (x >= F(1))
        return scale;
    return std::trunc(x * scale + F(0.5));
}

// The order of the tests narrows the cases: after equal types, a 16-bit target with an integer
// source can only come from 8 bits, and after the integer sources only float and double are left.
double referenceRule(ChannelType dstType, ChannelType srcType, const unsigned char* p)
{
    const double v = decode(srcType, p);
    if (dstType == srcType)
        return v;
    const bool srcInt = srcType == TypeU8 || srcType == TypeU16;
    if (srcInt && dstType == TypeU16)
        return v * 257;
    if (srcInt && dstType == TypeU8)
        return std::floor((v + 127) / 257);
    // The product is formed in float, as the expected result is; working in double and rounding
    // afterwards could give another last bit.
    if (srcInt && dstType == TypeFloat)
        return static_cast<float>(v) * (srcType == TypeU8 ? 1.0f / 255.0f : 1.0f / 65535.0f);
    if (srcInt && dstType == TypeDouble)
        return v * (srcType == TypeU8 ? 1.0 / 255.0 : 1.0 / 65535.0);
    if (dstType == TypeFloat)
        return static_cast<float>(v);
    if (dstType == TypeDouble)
        return v;
    const double scale = dstType == TypeU8 ? 255 : 65535;
    return srcType == TypeFloat ? floatToIntRule(static_cast<float>(v), static_cast<float>(scale))
                                : floatToIntRule(v, scale);
}

// Any NaN matches any other, while zeros must also agree in sign.
bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

} // namespace

TEST(ConvertMemory, SingleValuesFollowTheNumericRules)
{
    struct Case
    {
        ChannelType src;
        double in;
        ChannelType dst;
        double out;
    };
    // Times 255 this is exactly 0.5 - 2^-25. Adding 0.5 gives 1 - 2^-25, halfway between two
    // floats, and the tie goes to the even one, 1.0. In double the sum stays below 1 and is
    // truncated to 0.
    const float halfwayInFloat = 0x1.0101p-9f; // rounds up in float arithmetic, down in double
    // The 16-bit pairs sit on either side of a rounding step: 129 + 127 = 256 is below 257, while
    // 130 + 127 reaches it. Between float and double a negative zero is expected to come out as
    // positive zero, unlike a copy between equal codes, which keeps its sign.
    const Case cases[] = {
        { TypeU8, 0, TypeU16, 0 },
        { TypeU8, 128, TypeU16, 32896 },
        { TypeU8, 255, TypeU16, 65535 },
        { TypeU16, 129, TypeU8, 0 },
        { TypeU16, 130, TypeU8, 1 },
        { TypeU16, 32768, TypeU8, 127 },
        { TypeU16, 32769, TypeU8, 128 },
        { TypeU16, 65535, TypeU8, 255 },
        { TypeU8, 255, TypeFloat, 1.0 },
        { TypeU16, 65535, TypeFloat, 1.0 },
        { TypeU8, 255, TypeDouble, 1.0 },
        { TypeU16, 65535, TypeDouble, 1.0 },
        { TypeFloat, 1.0, TypeU8, 255 },
        { TypeFloat, 1.0, TypeU16, 65535 },
        { TypeFloat, 0.5, TypeU8, 128 },
        { TypeFloat, 0.5, TypeU16, 32768 },
        { TypeDouble, 0.5, TypeU8, 128 },
        { TypeDouble, 0.5, TypeU16, 32768 },
        { TypeFloat, halfwayInFloat, TypeU8, 1 },
        { TypeDouble, (0.5 - 0x1p-40) / 255.0, TypeU8, 0 },
        // Out of range saturates, NaN gives 0.
        { TypeFloat, 1.002, TypeU8, 255 },
        { TypeFloat, -0.1, TypeU8, 0 },
        { TypeFloat, 1.002, TypeU16, 65535 },
        { TypeFloat, -0.1, TypeU16, 0 },
        { TypeFloat, kNaN, TypeU8, 0 },
        { TypeFloat, kNaN, TypeU16, 0 },
        { TypeFloat, -kNaN, TypeU8, 0 },
        { TypeFloat, kInf, TypeU8, 255 },
        { TypeFloat, -kInf, TypeU16, 0 },
        { TypeFloat, 3e38, TypeU16, 65535 },
        { TypeFloat, 1e10, TypeU8, 255 },
        { TypeFloat, -1e10, TypeU8, 0 },
        { TypeDouble, 1.002, TypeU8, 255 },
        { TypeDouble, -0.1, TypeU16, 0 },
        { TypeDouble, kNaN, TypeU16, 0 },
        { TypeDouble, kInf, TypeU16, 65535 },
        { TypeDouble, -kInf, TypeU8, 0 },
        { TypeDouble, 1e300, TypeU8, 255 },
        { TypeDouble, 5e9, TypeU16, 65535 },
        // Between the float types.
        { TypeDouble, 0.1, TypeFloat, static_cast<float>(0.1) },
        { TypeDouble, 1.0 + 0x1p-24, TypeFloat, 1.0 }, // tie rounds to even
        { TypeFloat, 0.1, TypeDouble, static_cast<float>(0.1) },
        { TypeFloat, -0.0, TypeDouble, 0.0 },
        { TypeDouble, -0.0, TypeFloat, 0.0 },
        { TypeDouble, -1e-60, TypeFloat, 0.0 },
        { TypeFloat, -0.25, TypeDouble, -0.25 },
        { TypeDouble, kNaN, TypeFloat, kNaN },
        { TypeDouble, 1e300, TypeFloat, kInf },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " " << c.in << " -> " << c.dst);
        const double got = convertOne(c.dst, c.src, c.in);
        EXPECT_TRUE(sameValue(got, c.out)) << got << " instead of " << c.out;
    }
}

TEST(ConvertMemory, IntegersBecomeFloatsByTheNearestReciprocal)
{
    const float r8f = 1.0f / 255.0f;
    const float r16f = 1.0f / 65535.0f;
    // The rounded reciprocals still take the full value to exactly 1, so white stays white.
    ASSERT_EQ(255.0f * r8f, 1.0f);
    ASSERT_EQ(65535.0f * r16f, 1.0f);

    std::vector<std::uint8_t> u8(256);
    for (int v = 0; v < 256; ++v)
        u8[v] = static_cast<std::uint8_t>(v);
    std::vector<float> f(256);
    std::vector<double> d(256);
    ASSERT_TRUE(convertMemory(f.data(), u8.data(), TypeFloat, TypeU8, 256));
    ASSERT_TRUE(convertMemory(d.data(), u8.data(), TypeDouble, TypeU8, 256));
    // Counts the 8-bit values for which multiplying and dividing give different floats. It is 126
    // of 256, so swapping one method for the other would not go unnoticed.
    int differFromQuotient = 0;
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f[v]), std::bit_cast<std::uint32_t>(float(v) * r8f)) << v;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(d[v]), std::bit_cast<std::uint64_t>(double(v) * (1.0 / 255.0))) << v;
        differFromQuotient += f[v] != float(v) / 255.0f;
    }
    EXPECT_EQ(differFromQuotient, 126);

    std::vector<std::uint16_t> u16(65536);
    for (int v = 0; v < 65536; ++v)
        u16[v] = static_cast<std::uint16_t>(v);
    std::vector<float> f16(65536);
    ASSERT_TRUE(convertMemory(f16.data(), u16.data(), TypeFloat, TypeU16, 65536));
    for (int v = 0; v < 65536; ++v)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(f16[v]), std::bit_cast<std::uint32_t>(float(v) * r16f)) << v;
}

TEST(ConvertMemory, EveryIntegerSurvivesARoundTrip)
{
    std::vector<std::uint8_t> u8(256), back8(256);
    for (int v = 0; v < 256; ++v)
        u8[v] = static_cast<std::uint8_t>(v);
    // Eight bytes per element make room for the widest type in between.
    Bytes mid(256 * 8);
    for (ChannelType via : { TypeU16, TypeFloat, TypeDouble }) {
        SCOPED_TRACE(via);
        // Clearing the buffer keeps the result of the previous type from passing for this one.
        std::fill(back8.begin(), back8.end(), 0);
        ASSERT_TRUE(convertMemory(mid.data(), u8.data(), via, TypeU8, 256));
        ASSERT_TRUE(convertMemory(back8.data(), mid.data(), TypeU8, via, 256));
        EXPECT_EQ(back8, u8);
    }

    std::vector<std::uint16_t> u16(65536), back16(65536);
    for (int v = 0; v < 65536; ++v)
        u16[v] = static_cast<std::uint16_t>(v);
    Bytes mid16(65536 * 8);
    // The 8-bit type is left out because it cannot hold 65536 different values.
    for (ChannelType via : { TypeFloat, TypeDouble }) {
        SCOPED_TRACE(via);
        std::fill(back16.begin(), back16.end(), 0);
        ASSERT_TRUE(convertMemory(mid16.data(), u16.data(), via, TypeU16, 65536));
        ASSERT_TRUE(convertMemory(back16.data(), mid16.data(), TypeU16, via, 65536));
        EXPECT_EQ(back16, u16);
    }
}

TEST(ConvertMemory, EveryElementOfAnyCountFollowsTheScalarRule)
{
    // Counts around the vector widths, starting at aligned and odd addresses, reach the vector body and the
    // scalar remainder; every element must obey the same rule.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-0.25, 1.25);
    const ChannelType types[] = { TypeU8, TypeU16, TypeFloat, TypeDouble };
    constexpr int maxCount = 67;
    for (ChannelType src : types) {
        // The elements start at byte 1, one past the start of the buffer.
        Bytes in(maxCount * 8 + 1);
        for (int i = 0; i < maxCount; ++i) {
            double v = unit(rng);
            // Maps the range -0.25 to 1.25 onto the whole integer range. Float sources keep the
            // values below 0 and above 1, so both clamps are used.
            if (src == TypeU8)
                v = std::floor((v + 0.25) / 1.5 * 256);
            else if (src == TypeU16)
                v = std::floor((v + 0.25) / 1.5 * 65536);
            else if (i % 11 == 3)
                v = kNaN;
            // The argument order matters: std::min returns its first argument when the comparison
            // is false, so a NaN passes through. The other way round it would turn into 65535.
            const Bytes e = encode(src, std::min(v, src == TypeU8 ? 255.0 : 65535.0));
            std::memcpy(in.data() + 1 + i * e.size(), e.data(), e.size());
        }
        for (ChannelType dst : types) {
            for (int offset : { 0, 1 }) {
                // Takes every count from 1 to 20, then 27, 34 and so on up to 62.
                for (int count = 1; count <= maxCount; count += (count < 20 ? 1 : 7)) {
                    SCOPED_TRACE(
                        testing::Message() << src << " -> " << dst << " count " << count << " offset " << offset);
                    const int ss = elementSize(src), ds = elementSize(dst);
                    Bytes srcBuf(in.begin() + 1, in.begin() + 1 + count * ss);
                    // One extra byte in front moves the first element to an odd distance from the
                    // start of the buffer.
                    srcBuf.insert(srcBuf.begin(), offset, 0);
                    // The last four bytes are a guard; they must still hold the marker after the
                    // conversion.
                    Bytes out(static_cast<std::size_t>(offset + count * ds + 4), 0xCD);
                    ASSERT_TRUE(convertMemory(out.data() + offset, srcBuf.data() + offset, dst, src, count));
                    for (int i = 0; i < count; ++i) {
                        const double got = decode(dst, out.data() + offset + i * ds);
                        const double want = referenceRule(dst, src, srcBuf.data() + offset + i * ss);
                        ASSERT_TRUE(sameValue(got, want)) << "element " << i << ": " << got << " instead of " << want;
                    }
                    for (std::size_t i = offset + count * ds; i < out.size(); ++i)
                        ASSERT_EQ(out[i], 0xCD);
                }
            }
        }
    }
}

TEST(ConvertMemory, EqualCodesCopyBytes)
{
    // A float with a NaN payload and a negative zero pass unchanged between equal codes.
    const std::uint32_t floats[] = { 0x7FC01234u, 0x80000000u, 0x3F800001u };
    std::uint32_t out[3] = {};
    ASSERT_TRUE(convertMemory(out, floats, TypeFloat, TypeFloat, 3));
    EXPECT_EQ(std::memcmp(out, floats, sizeof floats), 0);

    const unsigned char opaque[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    unsigned char copy[13];
    std::memset(copy, 0xCD, sizeof copy);
    // Code 3 stands for an opaque element of 3 bytes, so four of them are 12 bytes and the 13th
    // must stay as it was.
    ASSERT_TRUE(convertMemory(copy, opaque, 3, 3, 4));
    EXPECT_EQ(std::memcmp(copy, opaque, 12), 0);
    EXPECT_EQ(copy[12], 0xCD);
}

TEST(ConvertMemory, UnsupportedPairsWriteNothingAndReport)
{
    struct Case
    {
        ChannelType dst, src;
    };
    // Equal codes alone are not enough: 0, -5 and 256 are refused even against themselves. An
    // opaque size converts neither to another size nor to or from a numeric type.
    const Case cases[] = {
        { 4, 3 },
        { 1, TypeU8 },
        { TypeU8, 1 },
        { TypeFloat, 4 },
        { TypeU8, 0 },
        { 0, TypeU8 },
        { 0, 0 },
        { -5, TypeU8 },
        { TypeU16, -5 },
        { -5, -5 },
        { 256, 256 },
        { 256, TypeU8 },
    };
    const Bytes src(64, 0x11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " -> " << c.dst);
        // The message names the source type first, while the table and the call put the
        // destination first.
        const QByteArray expected = QByteArray("can't convert memory for src type: ") + QByteArray::number(c.src)
            + ", dst type: " + QByteArray::number(c.dst) + "\n";
        {
            CriticalCapture capture;
            Bytes dst(64, 0xCD);
            EXPECT_FALSE(convertMemory(dst.data(), src.data(), c.dst, c.src, 4));
            EXPECT_EQ(dst, Bytes(64, 0xCD));
            EXPECT_EQ(CriticalCapture::count(), 1);
            EXPECT_EQ(CriticalCapture::lastText(), expected);
        }
        {
            // A new capture in its own scope, so that the text checked below belongs to the block
            // conversion alone.
            CriticalCapture capture;
            Bytes dst(64, 0xCD);
            EXPECT_FALSE(convertMemory2D(dst.data(), src.data(), c.dst, c.src, 2, 2, 4, 4, 16, 16));
            EXPECT_EQ(dst, Bytes(64, 0xCD));
            EXPECT_EQ(CriticalCapture::lastText(), expected);
        }
    }
}

TEST(ConvertMemory, EmptyRunsAndBlocksSucceedWithoutWriting)
{
    const Bytes src(32, 0x40);
    Bytes dst(32, 0xCD);
    // A count of zero or less is a success with nothing to do, not an error. For blocks the same
    // holds if either the columns or the rows are not positive.
    EXPECT_TRUE(convertMemory(dst.data(), src.data(), TypeU16, TypeU8, 0));
    EXPECT_TRUE(convertMemory(dst.data(), src.data(), TypeU16, TypeU8, -3));
    EXPECT_TRUE(convertMemory2D(dst.data(), src.data(), TypeU16, TypeU8, 0, 4, 2, 1, 8, 4));
    EXPECT_TRUE(convertMemory2D(dst.data(), src.data(), TypeU16, TypeU8, 4, 0, 2, 1, 8, 4));
    EXPECT_TRUE(convertMemory2D(dst.data(), src.data(), TypeU8, TypeU8, -1, 4, 1, 1, 4, 4));
    EXPECT_EQ(dst, Bytes(32, 0xCD));
}

// Same-type byte moves between interleaved pixels and a channel row, for every pixel step that
// has its own form and for one that has not; bytes between the moved ones stay as they were.
TEST(ConvertMemory2D, MovesSingleBytesAtEachPixelStep)
{
    struct Case
    {
        const char* name;
        int dstStep;
        int srcStep;
    };
    const Case cases[] = {
        { "from RGB", 1, 3 },
        { "from CMYK", 1, 4 },
        { "to RGB", 3, 1 },
        { "to CMYK", 4, 1 },
        { "five apart to two apart", 2, 5 },
    };
    // Each row carries 5 spare bytes, which leaves room for starting 1 byte into the destination
    // and 2 into the source without running past the end of the last row.
    constexpr int cols = 67, rows = 3, pad = 5;
    for (const Case& c : cases) {
        const int srcRow = cols * c.srcStep + pad;
        const int dstRow = cols * c.dstStep + pad;
        Bytes src(std::size_t(srcRow) * rows);
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<unsigned char>(i * 13 + 1);
        Bytes dst(std::size_t(dstRow) * rows, 0xCD);
        ASSERT_TRUE(convertMemory2D(
            dst.data() + 1, src.data() + 2, TypeU8, TypeU8, cols, rows, c.dstStep, c.srcStep, dstRow, srcRow))
            << c.name;
        // The expected image starts as all marker bytes, so comparing whole buffers also catches
        // writes between the moved elements and in the padding.
        Bytes expected(dst.size(), 0xCD);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                expected[std::size_t(y) * dstRow + std::size_t(x) * c.dstStep + 1]
                    = src[std::size_t(y) * srcRow + std::size_t(x) * c.srcStep + 2];
        EXPECT_EQ(dst, expected) << c.name;
    }
}

TEST(ConvertMemory2D, GathersAndScattersOneChannelOfInterleavedPixels)
{
    // 3 rows of 5 RGBA pixels (8-bit), each row padded to 24 bytes.
    constexpr int cols = 5, rows = 3, pixelRow = 24;
    Bytes pixels(rows * pixelRow);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7);

    // Green channel into a plain row (same type, and to float).
    Bytes plane(cols * rows, 0);
    // Starting one byte in picks the green channel. Steps and row strides are all in bytes: here 1
    // and 4 from element to element, 5 and 24 from row to row.
    ASSERT_TRUE(convertMemory2D(plane.data(), pixels.data() + 1, TypeU8, TypeU8, cols, rows, 1, 4, cols, pixelRow));
    std::vector<float> planeF(cols * rows, -1.0f);
    ASSERT_TRUE(
        convertMemory2D(planeF.data(), pixels.data() + 1, TypeFloat, TypeU8, cols, rows, 4, 4, cols * 4, pixelRow));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const unsigned char g = pixels[y * pixelRow + x * 4 + 1];
            EXPECT_EQ(plane[y * cols + x], g);
            EXPECT_EQ(planeF[y * cols + x], float(g) * (1.0f / 255.0f));
        }

    // Back from 16 bits into the blue channel; every other byte stays as it was.
    std::vector<std::uint16_t> wide(cols * rows);
    // The largest value is 14 x 4111 = 57554, which still fits 16 bits.
    for (int i = 0; i < cols * rows; ++i)
        wide[i] = static_cast<std::uint16_t>(i * 4111);
    Bytes scattered = pixels;
    ASSERT_TRUE(
        convertMemory2D(scattered.data() + 2, wide.data(), TypeU8, TypeU16, cols, rows, 4, 2, pixelRow, cols * 2));
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < pixelRow; ++i) {
            const int at = y * pixelRow + i;
            // Only bytes 2, 6, 10, 14 and 18 of a row are blue. Byte 22 has the same remainder but
            // lies in the padding behind the fifth pixel.
            if (i % 4 == 2 && i / 4 < cols)
                EXPECT_EQ(scattered[at], (wide[y * cols + i / 4] + 127) / 257) << at;
            else
                EXPECT_EQ(scattered[at], pixels[at]) << at;
        }
}

// Runs long enough for the 16-byte gathers from RGB and RGBA pixels, the source ending at the last
// element taken (the last channel's case; the address sanitizer sees any read beyond). Several rows
// lie a padded row apart on both sides, as a tile piece is written from a buffer; the padding of the
// destination keeps its bytes.
TEST(ConvertMemory2D, LongGathersFromInterleavedPixelsReadNothingBeyond)
{
    std::mt19937 random(11);
    constexpr unsigned char Untouched = 0xA5;
    for (int step : { 3, 4 })
        for (int rows : { 1, 3 })
            for (int count : { 1, 15, 16, 17, 31, 32, 33, 64, 100 }) {
                SCOPED_TRACE(testing::Message() << "step " << step << ", " << rows << " rows of " << count);
                const int srcRow = count * step + 5;
                const int dstRow = count + 4;
                // The buffer has no bytes after the last element read. One row of 16 RGB pixels is
                // 15 x 3 + 1 = 46 bytes, so a load of all 48 bytes of the pixels would already run
                // past the end.
                Bytes pixels(std::size_t((rows - 1) * srcRow + (count - 1) * step + 1));
                for (unsigned char& b : pixels)
                    b = static_cast<unsigned char>(random());
                Bytes out(std::size_t(rows * dstRow), Untouched);
                ASSERT_TRUE(
                    convertMemory2D(out.data(), pixels.data(), TypeU8, TypeU8, count, rows, 1, step, dstRow, srcRow));
                for (int y = 0; y < rows; ++y) {
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(out[std::size_t(y * dstRow + i)], pixels[std::size_t(y * srcRow + i * step)])
                            << y << ", " << i;
                    for (int i = count; i < dstRow; ++i)
                        ASSERT_EQ(out[std::size_t(y * dstRow + i)], Untouched) << y << ", " << i;
                }
            }
}

// The way back: one channel into RGB or RGBA pixels, the destination ending at the last element
// written (the address sanitizer sees any access beyond); the other channels' bytes keep their values.
TEST(ConvertMemory2D, LongScattersIntoInterleavedPixelsKeepTheBytesBetween)
{
    std::mt19937 random(12);
    for (int step : { 3, 4 })
        for (int count : { 1, 15, 16, 17, 31, 32, 33, 64, 100 }) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", " << count);
            Bytes channel(static_cast<std::size_t>(count));
            for (unsigned char& b : channel)
                b = static_cast<unsigned char>(random());
            // Ends at the last byte to be written: 16 RGBA pixels take only 61 bytes, so storing
            // whole pixels for the last one is not allowed.
            Bytes pixels(std::size_t((count - 1) * step + 1));
            for (unsigned char& b : pixels)
                b = static_cast<unsigned char>(random());
            const Bytes before = pixels;
            ASSERT_TRUE(
                convertMemory2D(pixels.data(), channel.data(), TypeU8, TypeU8, count, 1, step, 1, count * step, count));
            // Bytes at multiples of the step come from the channel. The others were random
            // beforehand, so overwriting them with some fixed value would show.
            for (std::size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i], i % std::size_t(step) == 0 ? channel[i / std::size_t(step)] : before[i]) << i;
        }
}

TEST(ConvertMemory2D, RectangleInsideATileLeavesTheRestAlone)
{
    // A 3 x 2 block at (5, 7) of a 64 x 64 tile of 16-bit elements, from a packed 8-bit block; and the
    // same block read back as doubles. Opaque 3-byte elements copy through a strided block as well.
    constexpr int tile = 64, cols = 3, rows = 2;
    std::vector<std::uint16_t> t(tile * tile, 0xBEEF);
    const std::uint8_t block[cols * rows] = { 0, 1, 127, 128, 254, 255 };
    // Element 7 x 64 + 5 = 453. The destination stride stays that of the full tile, 128 bytes,
    // while the packed source moves on by 3 bytes per row.
    std::uint16_t* corner = t.data() + 7 * tile + 5;
    ASSERT_TRUE(convertMemory2D(corner, block, TypeU16, TypeU8, cols, rows, 2, 1, tile * 2, cols));
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            const bool inside = x >= 5 && x < 5 + cols && y >= 7 && y < 7 + rows;
            EXPECT_EQ(t[y * tile + x], inside ? block[(y - 7) * cols + x - 5] * 257 : 0xBEEF) << x << "," << y;
        }
    std::vector<double> back(cols * rows);
    ASSERT_TRUE(convertMemory2D(back.data(), corner, TypeDouble, TypeU16, cols, rows, 8, 2, cols * 8, tile * 2));
    // Reading back gives the widened value times the reciprocal of 65535, computed in double.
    for (int i = 0; i < cols * rows; ++i)
        EXPECT_EQ(back[i], block[i] * 257 * (1.0 / 65535.0));

    // Four rows of six 3-byte elements, 18 bytes to a row.
    Bytes opaqueSrc(4 * 6 * 3);
    for (std::size_t i = 0; i < opaqueSrc.size(); ++i)
        opaqueSrc[i] = static_cast<unsigned char>(i + 1);
    Bytes opaqueDst(2 * 10, 0xCD);
    // Elements 6 bytes apart in the source, 4 bytes apart in the destination; 2 of 4 rows' first elements.
    ASSERT_TRUE(convertMemory2D(opaqueDst.data(), opaqueSrc.data(), 3, 3, 2, 2, 4, 6, 10, 18));
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 10; ++i) {
            // The destination step of 4 leaves a gap of one byte after each 3-byte element, so
            // bytes 3 and 7 to 9 of each row keep the marker.
            const int x = i / 4, b = i % 4;
            const unsigned char want = (x < 2 && b < 3) ? opaqueSrc[y * 18 + x * 6 + b] : 0xCD;
            EXPECT_EQ(opaqueDst[y * 10 + i], want) << y << "," << i;
        }
}

TEST(ConvertMemory2D, PackedBlocksMatchTheRun)
{
    // Packed rows with and without gaps between them give what the run conversion gives row by row.
    constexpr int cols = 13, rows = 5;
    std::vector<float> src(cols * rows);
    // The values run from just under 0 to about 1.08, with a NaN at every 17th place, so the
    // clamps and the NaN rule are used in the block as well as in the run.
    for (int i = 0; i < cols * rows; ++i)
        src[i] = (i % 17 == 0) ? kNaNf : -0.1f + 1.2f * float(i) / float(cols * rows);
    std::vector<std::uint16_t> whole(cols * rows), run(cols * rows);
    ASSERT_TRUE(convertMemory(run.data(), src.data(), TypeU16, TypeFloat, cols * rows));
    ASSERT_TRUE(convertMemory2D(whole.data(), src.data(), TypeU16, TypeFloat, cols, rows, 2, 4, cols * 2, cols * 4));
    EXPECT_EQ(whole, run);

    // Three unused elements at the end of each destination row, which must keep their filler.
    constexpr int gapStride = cols + 3;
    std::vector<std::uint16_t> gapped(gapStride * rows, 0xCDCD);
    ASSERT_TRUE(
        convertMemory2D(gapped.data(), src.data(), TypeU16, TypeFloat, cols, rows, 2, 4, gapStride * 2, cols * 4));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < gapStride; ++x)
            EXPECT_EQ(gapped[y * gapStride + x], x < cols ? run[y * cols + x] : 0xCDCD) << x << "," << y;

    std::vector<float> copied(gapStride * rows, 7.0f);
    ASSERT_TRUE(
        convertMemory2D(copied.data(), src.data(), TypeFloat, TypeFloat, cols, rows, 4, 4, gapStride * 4, cols * 4));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < gapStride; ++x) {
            const float want = x < cols ? src[y * cols + x] : 7.0f;
            // The bits are compared because the source contains NaN, which does not compare equal
            // even to itself.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(copied[y * gapStride + x]), std::bit_cast<std::uint32_t>(want));
        }
}

} // namespace test_convertmemory
