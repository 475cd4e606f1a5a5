// Olympus and Panasonic compressed raw rows: the coders of tests/support round-trip random and
// smooth rows exactly; the Panasonic block is placed around its split and read from the top, and
// a group without a loaded value loads it at its end.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/olympushuffmancodec.h"
#include "formats/codecs/raw/panasoniccodec.h"
#include "formats/fileformaterror.h"

#include "support/makerrawencoders.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_olympuspanasoniccodecs {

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

template <class Codec> Samples DecodeRows(Codec& codec, size_t width, size_t rows)
{
    Samples out(width * rows, 0xDEAD);
    for (size_t r = 0; r < rows; ++r)
        EXPECT_EQ(codec.DecodeRow(out.data() + r * width, int(width)), int(width)) << "row " << r;
    return out;
}

// Rows that jump between dark and bright force the Olympus escape (twelve 0 bits).
Samples JumpingSamples(size_t width, size_t rows)
{
    Samples out(width * rows);
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<unsigned short>((k / 3) % 2 ? 0xF000 + k : k % 7);
    return out;
}

TEST(OlympusHuffmanCodec, RowsRoundTripThroughTheCoder)
{
    struct Case
    {
        std::string name;
        size_t width;
        Samples samples;
    };
    const std::vector<Case> cases = {
        { "random 12-bit, odd width", 7, RandomSamples(7 * 6, 12, 11) },
        { "random 16-bit", 16, RandomSamples(16 * 5, 16, 12) },
        { "smooth", 64, SmoothSamples(64, 9, 200, 3900, 13) },
        { "jumps use the escape", 9, JumpingSamples(9, 6) },
        { "width 2", 2, RandomSamples(2 * 8, 12, 14) },
        { "flat", 20, Samples(20 * 4, 1234) },
    };
    for (const Case& c : cases) {
        bool ok = false;
        const QByteArray bytes = EncodeOlympus(c.samples, c.width, ok);
        ASSERT_TRUE(ok) << c.name;
        Source source(bytes);
        OlympusHuffmanCodec codec(&source.owner, unsigned(c.width));
        EXPECT_EQ(DecodeRows(codec, c.width, c.samples.size() / c.width), c.samples) << c.name;
    }
}

TEST(OlympusHuffmanCodec, FirstRowsPredictFromZerosAndTheSampleTwoToTheLeft)
{
    // Each sample: 3 bits (sign 0, low part), prefix 0 as a single 1 bit, nbits (4) zero bits.
    // The difference is 0, so every sample is its prediction plus the low part.
    MsbBitWriter bits;
    const unsigned lows[] = { 1, 2, 3, 1 };
    for (unsigned low : lows) {
        bits.Put(low, 3);
        bits.Put(1, 1);
        bits.Put(0, 4);
    }
    Source source(bits.Finish());
    OlympusHuffmanCodec codec(&source.owner, 4);
    Samples row(4);
    ASSERT_EQ(codec.DecodeRow(row.data(), 4), 4);
    // Columns 0 and 1 from the zero row two above; 2 and 3 from 1 and 2 (w wins: n = nw = 0).
    EXPECT_EQ(row, (Samples { 1, 2, 1 + 3, 2 + 1 }));
}

TEST(OlympusHuffmanCodec, TheCodersPredictionFollowsTheGradients)
{
    // The coder's own prediction is the round trip's reference: check it by hand.
    struct Case
    {
        std::string name;
        int w, n, nw, expected;
    };
    const std::vector<Case> cases = {
        { "between, gentle: the mean", 100, 120, 110, 110 },
        { "between, steep: the plane", 100, 200, 150, 150 },
        { "between, one side steep", 100, 140, 105, 135 },
        { "above both: the nearer to it is n, so w", 100, 200, 300, 100 },
        { "below both: the nearer to it is w, so n", 100, 200, 50, 200 },
        { "equal to w is not between", 100, 200, 100, 200 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(OlympusPrediction(c.w, c.n, c.nw), c.expected) << c.name;
}

TEST(PanasonicCodec, RowsRoundTripThroughTheBlockPacker)
{
    struct Case
    {
        std::string name;
        size_t width;
        unsigned split;
        Samples samples;
    };
    // 140 x 260 samples span three blocks of 1024 groups.
    const std::vector<Case> cases = {
        { "smooth, no split", 140, 0, SmoothSamples(140, 260, 300, 4000, 21) },
        { "smooth, split 8200", 140, 8200, SmoothSamples(140, 260, 300, 4000, 22) },
        { "random, split 8200", 140, 8200, PanasonicRandomSamples(140, 260, 23) },
        { "random, one group per row", 14, 0, PanasonicRandomSamples(14, 40, 24) },
        { "split past the block is the block", 28, 0x5000, PanasonicRandomSamples(28, 30, 25) },
    };
    for (const Case& c : cases) {
        bool ok = false;
        const QByteArray bytes = EncodePanasonic(c.samples, c.width, c.split, ok);
        ASSERT_TRUE(ok) << c.name;
        Source source(bytes);
        PanasonicCodec codec(&source.owner, c.split);
        EXPECT_EQ(DecodeRows(codec, c.width, c.samples.size() / c.width), c.samples) << c.name;
    }
}

TEST(PanasonicCodec, GroupsWithoutALoadedValueLoadItInTheirLastTwoSamples)
{
    // Zeros keep the flags at 0 (8 bits each); at columns 12 and 13 a zero flag still loads the
    // 4 bits after it. The group takes 128 bits like every other.
    Samples row(14, 0);
    row[12] = 5;
    row[13] = 15;
    Samples samples = row;
    const Samples next = PanasonicRandomSamples(14, 1, 31);
    samples.insert(samples.end(), next.begin(), next.end());
    bool ok = false;
    const QByteArray bytes = EncodePanasonic(samples, 14, 0, ok);
    ASSERT_TRUE(ok);
    Source source(bytes);
    PanasonicCodec codec(&source.owner, 0);
    EXPECT_EQ(DecodeRows(codec, 14, 2), samples);
}

TEST(PanasonicCodec, ABlockIsReadAroundItsSplitFromItsTop)
{
    // The first field read is the top byte of the block's first run of 16: byte 15.
    for (unsigned split : { 0u, 8200u }) {
        QByteArray block(PanasonicCodec::BlockBytes, char(0));
        block[15] = char(0x5A);
        block[14] = char(0xC3);
        const QByteArray file = block.mid(split) + block.left(split);
        Source source(file);
        PanasonicCodec codec(&source.owner, split);
        EXPECT_EQ(codec.GetBits(8), 0x5Au) << split;
        EXPECT_EQ(codec.GetBits(4), 0xCu) << split;
        EXPECT_EQ(codec.GetBits(4), 0x3u) << split;
        EXPECT_EQ(source.owner.Position(), PanasonicCodec::BlockBytes) << split;
        // Zero bits start a new block at the next request.
        EXPECT_EQ(codec.GetBits(0), 0u);
        EXPECT_THROW(codec.GetBits(8), FileFormatError) << "the second block is not in the file";
    }
}

} // namespace test_olympuspanasoniccodecs
