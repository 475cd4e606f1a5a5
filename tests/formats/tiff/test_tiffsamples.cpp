// Sample accessors: where each packed sample lies and what 8-bit value it becomes.

#include "formats/tiff/tiffsamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace test_tiffsamples {

using namespace Nuvra::Document::FileFormat;

// The values packed most significant bit first without gaps, plus the decoders' spare zero byte.
std::vector<unsigned char> packBits(const std::vector<unsigned>& values, unsigned bits)
{
    // The bit count is rounded up to whole bytes before the spare byte is added: 68 values of 3
    // bits are 204 bits, so 26 data bytes and one more. The zero fill matters because the loop
    // below only sets bits and clears none.
    std::vector<unsigned char> out((values.size() * bits + 7) / 8 + 1, 0);
    std::size_t bit = 0;
    // The bit position runs on from one value to the next, so a value may straddle two bytes. The
    // 3-bit values 0 to 7 become 000 001 010 011 100 101 110 111, which is 0x05 0x39 0x77.
    for (const unsigned v : values)
        for (unsigned b = bits; b-- > 0; ++bit)
            if ((v >> b) & 1)
                out[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
    return out;
}

// Reads through the accessor's operator[], which gives samples before scaling. The signature
// matches scaledValues, so a case table can hold either one as a plain function pointer.
template <class Accessor> std::vector<unsigned> rawValues(const std::vector<unsigned char>& bytes, std::size_t count)
{
    const Accessor samples(bytes.data());
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(samples[i]);
    return out;
}

// Reads through Value(), which stretches a sample to the output range: 0 to 255 for widths up to 8
// bits, 0 to 65535 for the deeper ones.
template <class Accessor> std::vector<unsigned> scaledValues(const std::vector<unsigned char>& bytes, std::size_t count)
{
    const Accessor samples(bytes.data());
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(samples.Value(i, 0));
    return out;
}

TEST(TiffSamples, KnownBytesGiveTheirValues)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes; // followed by the spare byte in the test
        std::vector<unsigned> (*read)(const std::vector<unsigned char>&, std::size_t);
        std::vector<unsigned> expected;
    };
    // The scaled results are raw * 255 / max, rounded down. In the 5-bit case 0x80 starts with
    // 10000, raw 16, and 16 * 255 / 31 = 131.6 gives 131, where repeating the bits would give 132.
    const Case cases[] = {
        { "1 bit 0xA5", { 0xA5 }, scaledValues<LoadArray1pixel>, { 255, 0, 255, 0, 0, 255, 0, 255 } },
        { "2 bits 0x1B", { 0x1B }, scaledValues<LoadArray2pixel>, { 0, 85, 170, 255 } },
        { "3 bits raw 0 to 7", { 0x05, 0x39, 0x77 }, rawValues<LoadArray3pixel>, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { "3 bits scaled", { 0x05, 0x39, 0x77 }, scaledValues<LoadArray3pixel>,
            { 0, 36, 72, 109, 145, 182, 218, 255 } },
        { "4 bits 0x0F 0x80", { 0x0F, 0x80 }, scaledValues<LoadArray4pixel>, { 0, 255, 136, 0 } },
        { "5 bits raw 16 gives 131", { 0x80 }, scaledValues<LoadArray5pixel>, { 131 } },
        { "6 bits raw 21 and 32", { 0x56, 0x00 }, scaledValues<LoadArray6pixel>, { 85, 129 } },
        { "7 bits raw 1, 64, 127", { 0x03, 0x03, 0xF8 }, scaledValues<LoadArray7pixel>, { 2, 128, 255 } },
        { "8 bits as stored", { 0, 1, 128, 255 }, scaledValues<LoadArray8>, { 0, 1, 128, 255 } },
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = c.bytes;
        bytes.push_back(0);
        // The length of the expected list decides how many samples are read, so leftover bits go
        // unread, such as the last three of 0x80 in the 5-bit case.
        EXPECT_EQ(c.read(bytes, c.expected.size()), c.expected) << c.name;
    }
}

TEST(TiffSamples, DeepPackedBytesGiveTheirValues)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        std::vector<unsigned> (*read)(const std::vector<unsigned char>&, std::size_t);
        std::vector<unsigned> expected;
    };
    // The hex digits climb by one, so 12-bit samples can be read off by eye as 0x123, 0x456 and
    // 0x789. Other widths need the bits written out: the first nine are 000100100, or 0x024.
    const std::vector<unsigned char> ramp = { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0 };
    const Case cases[] = {
        { "9 bits raw", ramp, rawValues<LoadArray9pixel>, { 0x024, 0x0D1, 0x0B3 } },
        { "10 bits raw", ramp, rawValues<LoadArray10pixel>, { 0x048, 0x345, 0x19E, 0x09A } },
        { "11 bits raw", ramp, rawValues<LoadArray11pixel>, { 0x091, 0x515, 0x4F1 } },
        { "12 bits raw", ramp, rawValues<LoadArray12pixel>, { 0x123, 0x456, 0x789 } },
        { "13 bits raw", ramp, rawValues<LoadArray13pixel>, { 0x0246, 0x1159, 0x1C4D } },
        { "14 bits raw", ramp, rawValues<LoadArray14pixel>, { 0x048D, 0x0567, 0x226A } },
        { "15 bits raw", ramp, rawValues<LoadArray15pixel>, { 0x091A, 0x159E, 0x1357 } },
        { "15 bits 32767 and 1 scaled", { 0xFF, 0xFE, 0x00, 0x04 }, scaledValues<LoadArray15pixel>, { 65535, 2 } },
        { "14 bits 16383 and 1 scaled", { 0xFF, 0xFC, 0x00, 0x10 }, scaledValues<LoadArray14pixel>, { 65535, 4 } },
        { "13 bits 1 and 8191 scaled", { 0x00, 0x0F, 0xFF, 0xFC }, scaledValues<LoadArray13pixel>, { 8, 65535 } },
        { "12 bits AB CD EF", { 0xAB, 0xCD, 0xEF }, rawValues<LoadArray12pixel>, { 0xABC, 0xDEF } },
        { "11 bits all ones", std::vector<unsigned char>(11, 0xFF), scaledValues<LoadArray11pixel>,
            std::vector<unsigned>(8, 65535) },
        { "15 bits one sample, spare byte read", { 0xFF, 0xFE }, scaledValues<LoadArray15pixel>, { 65535 } },
        // Truncating division, not bit replication: 2048 of 4095 is 32775.
        { "12 bits 1, 2048, 4094", { 0x00, 0x18, 0x00, 0xFF, 0xE0 }, scaledValues<LoadArray12pixel>,
            { 16, 32775, 65518 } },
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = c.bytes;
        // The extra byte keeps an accessor inside the buffer when it loads a byte beyond the last
        // sample, as with one 15-bit sample stored in two bytes.
        bytes.push_back(0);
        EXPECT_EQ(c.read(bytes, c.expected.size()), c.expected) << c.name;
    }
}

TEST(TiffSamples, DeepScalingMatchesTheTruncatingDivision)
{
    struct Case
    {
        const char* name;
        unsigned (*scale)(unsigned);
        unsigned raw;
        unsigned expected;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. Raw values near the
    // top tell truncation from rounding: 32766 * 65535 / 32767 is just under 65533 and must give
    // 65532.
    const Case cases[] = {
        { "9 bits 1", [](unsigned v) { return LoadArray9pixel::scale(v); }, 1, 128 },
        { "10 bits 1", [](unsigned v) { return LoadArray10pixel::scale(v); }, 1, 64 },
        { "11 bits 1", [](unsigned v) { return LoadArray11pixel::scale(v); }, 1, 32 },
        { "13 bits half", [](unsigned v) { return LoadArray13pixel::scale(v); }, 4096, 32771 },
        { "14 bits half", [](unsigned v) { return LoadArray14pixel::scale(v); }, 8192, 32769 },
        { "15 bits half", [](unsigned v) { return LoadArray15pixel::scale(v); }, 16384, 32768 },
        { "15 bits 32766", [](unsigned v) { return LoadArray15pixel::scale(v); }, 32766, 65532 },
        { "16 bits as stored", [](unsigned v) { return LoadArray16::scale(v); }, 12345, 12345 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scale(c.raw), c.expected) << c.name;
}

// Every width reads back the bit stream it was packed into, whatever the offset of each sample.
template <unsigned Bits> void expectRoundTrip(std::mt19937& random)
{
    // Holds 68 samples in the end. With an odd width, eight samples in a row start at all eight
    // bit offsets within a byte, so each offset is met several times.
    std::vector<unsigned> values;
    // maxRaw doubles as a bit mask here, which works because it has exactly the low Bits bits set,
    // such as 7 for a width of 3.
    for (unsigned i = 0; i < 67; ++i)
        values.push_back(random() & PackedSamples<Bits>::maxRaw);
    values.push_back(PackedSamples<Bits>::maxRaw); // the last sample ends at the last data byte
    const std::vector<unsigned char> bytes = packBits(values, Bits);
    EXPECT_EQ(rawValues<PackedSamples<Bits>>(bytes, values.size()), values) << Bits << " bits";
}

TEST(TiffSamples, EveryPackedWidthReadsBackItsBitStream)
{
    // One generator with a fixed seed feeds the widths in turn. The standard fixes the mt19937
    // sequence and the comma fold runs left to right, so a failure comes back with the same
    // values.
    std::mt19937 random(20);
    // The sequence counts from 0 to 14, and adding 1 turns it into the widths 1 to 15.
    [&]<unsigned... B>(std::integer_sequence<unsigned, B...>)
    {
        (expectRoundTrip<B + 1>(random), ...);
    }
    (std::make_integer_sequence<unsigned, 15>());
}

} // namespace test_tiffsamples
