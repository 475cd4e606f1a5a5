// Canon raw rows: the CR2 sample stream round-trips through an encoder of its predictors with
// one, two and three tables, extra luma colours and category 16; requests of any size cross its
// rows. CRW blocks round-trip through an encoder of the built-in tables (every table index, with
// and without low bits, widths that end rows inside blocks), and a skipped position.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/canoncodecs.h"
#include "formats/fileformaterror.h"

#include "support/makerrawencoders.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_canoncodecs {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using namespace Nuvra::Test::MakerRaw;

struct Source
{
    explicit Source(const QByteArray& bytes)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::LittleEndian };
};

// Decodes `total` samples in requests of `chunk`.
template <class Codec> Samples DecodeInChunks(Codec& codec, size_t total, int chunk)
{
    Samples out(total, 0xDEAD);
    for (size_t at = 0; at < total; at += static_cast<size_t>(chunk)) {
        const int n = static_cast<int>(std::min<size_t>(chunk, total - at));
        EXPECT_EQ(codec.DecodeRow(out.data() + at, n), n) << "at " << at;
    }
    return out;
}

// Samples whose neighbours differ by exactly +-32768 or more: categories 15 and 16.
Samples ExtremeSamples(size_t n)
{
    Samples out(n);
    for (size_t k = 0; k < n; ++k)
        out[k] = static_cast<unsigned short>(k % 3 == 0 ? 0 : k % 3 == 1 ? 0x8000 : 0xFFFF);
    return out;
}

TEST(CanonHuffmanCodec, SampleStreamsRoundTrip)
{
    struct Case
    {
        std::string name;
        unsigned width;
        unsigned colours;
        unsigned extraLuma;
        int initialPredictor;
        std::vector<JpegTable> tables;
        Samples samples;
        int chunk;
    };
    const std::vector<JpegTable> two = { CategoryTable(0), CategoryTable(5) };
    const std::vector<Case> cases = {
        { "4 colours, 2 tables, random", 9, 4, 0, 1 << 13, two, RandomSamples(9 * 4 * 5, 14, 1), 9 * 4 },
        { "4 colours, extra luma 1", 9, 4, 1, 1 << 13, two, RandomSamples(9 * 4 * 5, 14, 2), 9 * 4 },
        { "4 colours, extra luma 3", 6, 4, 3, 1 << 11, two, RandomSamples(6 * 4 * 5, 12, 3), 7 },
        { "2 colours, smooth", 40, 2, 0, 1 << 11, two, SmoothSamples(80, 6, 100, 4000, 4), 80 },
        { "1 colour, 1 table", 17, 1, 0, 1 << 14, { CategoryTable(3) }, RandomSamples(17 * 6, 15, 5), 5 },
        { "3 tables, the third unused", 8, 2, 0, 1 << 11, { CategoryTable(0), CategoryTable(5), CategoryTable(9) },
            RandomSamples(8 * 2 * 4, 12, 6), 1000 },
        { "category 16 without shortcut", 12, 2, 0, 1 << 15, two, ExtremeSamples(12 * 2 * 4), 24 },
        { "6 colours", 5, 6, 0, 0, two, RandomSamples(5 * 6 * 3, 16, 7), 30 },
    };
    for (const Case& c : cases) {
        bool ok = false;
        const QByteArray bytes
            = EncodeCanonStream(c.samples, c.width, c.colours, c.extraLuma, c.initialPredictor, c.tables, ok);
        ASSERT_TRUE(ok) << c.name;
        Source source(bytes);
        CanonHuffmanCodec codec(
            &source.owner, TableBody(c.tables), c.initialPredictor, c.width, c.colours, c.extraLuma);
        ASSERT_TRUE(codec.Error().isEmpty()) << c.name;
        codec.Reset();
        EXPECT_EQ(DecodeInChunks(codec, c.samples.size(), c.chunk), c.samples) << c.name;
    }
}

TEST(CanonHuffmanCodec, TheTableChoiceFollowsTheExtraLumaCount)
{
    // Encoded with colour 1 in the first table (extra luma 1), decoded as if it took the second:
    // the samples must differ, so the choice is not one the streams can ignore.
    const std::vector<JpegTable> two = { CategoryTable(0), CategoryTable(5) };
    const Samples samples = RandomSamples(8 * 4 * 2, 14, 9);
    bool ok = false;
    const QByteArray bytes = EncodeCanonStream(samples, 8, 4, 1, 1 << 13, two, ok);
    ASSERT_TRUE(ok);
    Source source(bytes);
    CanonHuffmanCodec codec(&source.owner, TableBody(two), 1 << 13, 8, 4, 0);
    Samples out(samples.size());
    codec.DecodeRow(out.data(), int(out.size()));
    EXPECT_NE(out, samples);
}

Samples CrwSamples(size_t n, unsigned bits, unsigned seed, bool smooth)
{
    if (!smooth)
        return RandomSamples(n, bits, seed);
    Samples out = SmoothSamples(n, 1, 1 << (bits - 4), (1 << bits) - 1, seed);
    // Runs of equal samples give zero runs longer than 16.
    for (size_t k = 0; k < n; ++k)
        if ((k / 40) % 2)
            out[k] = out[k - k % 40];
    return out;
}

TEST(CRWHuffmanCodec, BlocksRoundTripForEveryTable)
{
    for (unsigned table : { 0u, 1u, 2u, 7u }) {
        for (bool lowBits : { false, true }) {
            for (bool smooth : { false, true }) {
                // Rows of 24 end inside blocks; 16 rows make 6 blocks.
                const unsigned width = 24;
                const unsigned height = 16;
                const Samples samples = CrwSamples(width * height, lowBits ? 12 : 10, table + 1, smooth);
                bool ok = false;
                const QByteArray bytes = EncodeCrw(samples, width, std::min(table, 2u), lowBits, ok);
                ASSERT_TRUE(ok);
                Source source(QByteArray("head") + bytes);
                ASSERT_TRUE(source.owner.Seek(4));
                std::unique_ptr<CRWHuffmanCodec> codec = lowBits
                    ? std::make_unique<CRWHuffmanCodec>(&source.owner, width, height, table)
                    : std::make_unique<CRWHuffmanCodec>(&source.owner, width, table);
                EXPECT_EQ(DecodeInChunks(*codec, samples.size(), int(width)), samples)
                    << "table " << table << (lowBits ? " low bits" : "") << (smooth ? " smooth" : " random");
            }
        }
    }
}

TEST(CRWHuffmanCodec, ASkippedFirstPositionLeavesItsDifferenceAtZero)
{
    // First leaf 0xFF, then (run 0, category 1) with bit 1 at position 1, then the block's end.
    const auto first = CanonicalCodes(CrwFirstTable(0));
    const auto other = CanonicalCodes(CrwOtherTable(0));
    MsbBitWriter bits(true);
    bits.Put(first[0xFF].code, first[0xFF].length);
    bits.Put(other[0x01].code, other[0x01].length);
    bits.Put(1, 1);
    bits.Put(other[0x00].code, other[0x00].length);
    Source source(bits.Finish());
    CRWHuffmanCodec codec(&source.owner, 64, 0);
    Samples block(64);
    ASSERT_EQ(codec.DecodeRow(block.data(), 64), 64);
    for (size_t k = 0; k < block.size(); ++k)
        EXPECT_EQ(block[k], k % 2 ? 513 : 512) << k;
}

} // namespace test_canoncodecs
