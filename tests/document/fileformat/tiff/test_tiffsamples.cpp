// Sample accessors: where each packed sample lies and what 8-bit value it becomes.

#include "document/fileformat/tiff/tiffsamples.h"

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
    // The bit count is rounded up to whole bytes before the spare one is added: 68 values of 3
    // bits are 204 bits, so 26 bytes plus 1.
    std::vector<unsigned char> out((values.size() * bits + 7) / 8 + 1, 0);
    std::size_t bit = 0;
    // Each value is written from its highest bit down, and bit runs on across values without
    // aligning. A leading 5 in 3 bits makes the first byte start 101. Bits of a value above the
    // width are dropped.
    for (const unsigned v : values)
        for (unsigned b = bits; b-- > 0; ++bit)
            if ((v >> b) & 1)
                out[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
    return out;
}

// Reads samples unscaled through the index operator. The accessor gets only a pointer, so count
// must stay within what the bytes hold.
template <class Accessor> std::vector<unsigned> rawValues(const std::vector<unsigned char>& bytes, std::size_t count)
{
    const Accessor samples(bytes.data());
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(samples[i]);
    return out;
}

// Same walk as rawValues, but through Value, which gives the 8-bit result.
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
    // The expected values are worked by hand. Bytes 0x05 0x39 0x77 are the bits 000 001 010 011
    // 100 101 110 111, thus 0 to 7. Scaling is raw * 255 / maximum, rounded down: 5-bit 16 gives
    // 4080 / 31 = 131, and 7-bit 64 gives 16320 / 127 = 128.
    const Case cases[] = {
        { "1 bit 0xA5", { 0xA5 }, scaledValues<LoadArray1pixel>, { 255, 0, 255, 0, 0, 255, 0, 255 } },
        { "2 bits 0x1B", { 0x1B }, scaledValues<LoadArray2pixel>, { 0, 85, 170, 255 } },
        { "3 bits raw 0 to 7", { 0x05, 0x39, 0x77 }, rawValues<LoadArray3pixel>, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { "3 bits scaled", { 0x05, 0x39, 0x77 }, scaledValues<LoadArray3pixel>, { 0, 36, 72, 109, 145, 182, 218, 255 } },
        { "4 bits 0x0F 0x80", { 0x0F, 0x80 }, scaledValues<LoadArray4pixel>, { 0, 255, 136, 0 } },
        { "5 bits raw 16 gives 131", { 0x80 }, scaledValues<LoadArray5pixel>, { 131 } },
        { "6 bits raw 21 and 32", { 0x56, 0x00 }, scaledValues<LoadArray6pixel>, { 85, 129 } },
        { "7 bits raw 1, 64, 127", { 0x03, 0x03, 0xF8 }, scaledValues<LoadArray7pixel>, { 2, 128, 255 } },
        { "8 bits as stored", { 0, 1, 128, 255 }, scaledValues<LoadArray8>, { 0, 1, 128, 255 } },
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = c.bytes;
        bytes.push_back(0);
        // The length of the expected list decides how many samples are read, so leftover bits in
        // the last byte are ignored.
        EXPECT_EQ(c.read(bytes, c.expected.size()), c.expected) << c.name;
    }
}

// Every width reads back the bit stream it was packed into, whatever the offset of each sample.
template <unsigned Bits> void expectRoundTrip(std::mt19937& random)
{
    // Masking with maxRaw keeps each value within the width, since packBits would otherwise cut it
    // and the comparison fail. An odd width meets all eight bit offsets within eight samples, so
    // 68 samples cover each offset repeatedly.
    std::vector<unsigned> values;
    for (unsigned i = 0; i < 67; ++i)
        values.push_back(random() & PackedSamples<Bits>::maxRaw);
    values.push_back(PackedSamples<Bits>::maxRaw); // the last sample ends at the last data byte
    const std::vector<unsigned char> bytes = packBits(values, Bits);
    EXPECT_EQ(rawValues<PackedSamples<Bits>>(bytes, values.size()), values) << Bits << " bits";
}

TEST(TiffSamples, EveryPackedWidthReadsBackItsBitStream)
{
    // The fixed seed and the left-to-right order of the fold below give each width the same values
    // on every run.
    std::mt19937 random(20);
    // The sequence runs 0 to 14, and B + 1 turns it into the widths 1 to 15.
    [&]<unsigned... B>(std::integer_sequence<unsigned, B...>) {
        (expectRoundTrip<B + 1>(random), ...);
    }(std::make_integer_sequence<unsigned, 15>());
}

} // namespace test_tiffsamples
