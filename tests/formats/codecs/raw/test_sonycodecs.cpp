// Sony raw rows: the Huffman form round-trips columns through an encoder whose codes come from the
// format's tree (counts and values, bits inverted), in both column parities and with category 17;
// the 8-bit form round-trips exact blocks through the identity and a break-point curve, with the
// block order, shared extremes and the columns no block reaches.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/sonycodecs.h"
#include "formats/fileformaterror.h"

#include "support/makerrawencoders.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_sonycodecs {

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

std::vector<Samples> Columns(size_t count, size_t height, unsigned bits, unsigned seed)
{
    std::vector<Samples> columns;
    for (size_t c = 0; c < count; ++c)
        columns.push_back(RandomSamples(height, bits, seed + unsigned(c)));
    return columns;
}

TEST(SonyHuffmanCodec, ColumnsRoundTrip)
{
    struct Case
    {
        std::string name;
        std::vector<Samples> columns;
        bool wide;
    };
    const std::vector<Case> cases = {
        { "random 16-bit, even height", Columns(5, 8, 16, 1), false },
        { "random 12-bit, height 4", Columns(6, 4, 12, 2), false },
        { "smooth", { SmoothSamples(40, 1, 100, 3000, 3), SmoothSamples(40, 1, 200, 3100, 4) }, false },
        { "category 17", Columns(3, 10, 16, 5), true },
        { "odd height fills its even places", Columns(4, 7, 14, 6), false },
        { "height 1", Columns(5, 1, 14, 7), false },
    };
    for (const Case& c : cases) {
        Source source(EncodeSonyHuffman(c.columns, c.wide));
        SonyHuffmanCodec codec(&source.owner);
        for (size_t k = 0; k < c.columns.size(); ++k) {
            Samples expected = c.columns[k];
            if (expected.size() % 2)
                for (size_t p = 1; p < expected.size(); p += 2)
                    expected[p] = 0;
            Samples column(expected.size(), 0xDEAD);
            EXPECT_EQ(codec.DecodeRow(column.data(), int(column.size())), int(column.size())) << c.name;
            EXPECT_EQ(column, expected) << c.name << " column " << k;
        }
    }
}

TEST(SonyHuffmanCodec, TheCodeOfOneIsSignedByItsBit)
{
    // 11 then 1: +1; 11 then 0: -1. Places 0 and 1 of a column of 2.
    MsbBitWriter bits;
    bits.Put(0b111, 3);
    bits.Put(0b110, 3);
    Source source(bits.Finish());
    SonyHuffmanCodec codec(&source.owner);
    Samples column(2);
    ASSERT_EQ(codec.DecodeRow(column.data(), 2), 2);
    EXPECT_EQ(column, (Samples { 1, 0 }));
}

TEST(Sony8Bit, RowsRoundTripThroughTheCurve)
{
    struct Case
    {
        std::string name;
        int width;
        std::vector<unsigned> points;
    };
    const std::vector<Case> cases = {
        { "identity, width 64", 64, {} },
        { "identity, width 96", 96, { 0, 1, 2 } },
        { "break points", 128, { 0, 800, 1600, 2400, 3200, 4095 } },
        { "equal break points", 64, { 0, 1000, 1000, 3000, 3000, 4095 } },
    };
    for (const Case& c : cases) {
        const int rows = 3;
        const Samples inputs = Sony8BitInputs(c.width, rows, 11);
        bool ok = false;
        Source source(EncodeSony8Bit(inputs, c.width, ok));
        ASSERT_TRUE(ok) << c.name;
        const std::vector<unsigned> curve = SonyCurve(c.points);
        Sony8Bit codec(&source.owner, c.points);
        ASSERT_TRUE(codec.Error().isEmpty()) << c.name;
        for (int r = 0; r < rows; ++r) {
            Samples row(static_cast<size_t>(c.width), 0xDEAD);
            ASSERT_EQ(codec.DecodeRow(row.data(), c.width), c.width) << c.name;
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(row[x], curve[2 * inputs[size_t(r) * c.width + x]] >> 1)
                    << c.name << " row " << r << " x " << x;
        }
    }
}

TEST(Sony8Bit, SharedExtremesShortRowsAndColumnsNoBlockReaches)
{
    // One block: max 150 at place 3 and min 50 also at place 3 (range 100, shift 0): place 3 is
    // the maximum, the 15 others read 7 bits each (v = place), so the block takes 135 bits.
    LsbBitWriter bits;
    bits.Put(150, 11);
    bits.Put(50, 11);
    bits.Put(3, 4);
    bits.Put(3, 4);
    for (unsigned i = 0; i < 16; ++i)
        if (i != 3)
            bits.Put(i, 7);
    // The odd block (columns 1, 3, ..., 31): all at the minimum 7.
    bits.Put(7, 11);
    bits.Put(7, 11);
    bits.Put(0, 8);
    for (unsigned i = 0; i < 15; ++i)
        bits.Put(0, 7);
    Source source(bits.Finish());
    Sony8Bit codec(&source.owner, {});

    // 30 columns take no block: nothing is read and the row is 0.
    Samples row(40, 0xDEAD);
    ASSERT_EQ(codec.DecodeRow(row.data(), 30), 30);
    EXPECT_EQ(source.owner.Position(), 0);
    EXPECT_EQ(Samples(row.begin(), row.begin() + 30), Samples(30, 0));

    // 40 columns: blocks at 0 and 1 only; columns 32 to 39 stay 0.
    ASSERT_EQ(codec.DecodeRow(row.data(), 40), 40);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(row[2 * i], i == 3 ? 150 : 50 + i) << 2 * i;
        EXPECT_EQ(row[2 * i + 1], 7) << 2 * i + 1;
    }
    EXPECT_EQ(Samples(row.begin() + 32, row.end()), Samples(8, 0));
}

TEST(Sony8Bit, TheShiftFollowsTheRangeOfItsBlock)
{
    struct Case
    {
        unsigned range;
        unsigned shift;
    };
    const Case cases[] = { { 100, 0 }, { 127, 0 }, { 128, 1 }, { 255, 1 }, { 256, 2 }, { 511, 2 }, { 512, 3 },
        { 1023, 3 }, { 1024, 4 }, { 2000, 4 } };
    for (const Case& c : cases) {
        // Max at place 0, min 20 at place 1, every other place one step: min + (1 << shift).
        LsbBitWriter bits;
        bits.Put(20 + c.range, 11);
        bits.Put(20, 11);
        bits.Put(0, 4);
        bits.Put(1, 4);
        for (unsigned i = 2; i < 16; ++i)
            bits.Put(1, 7);
        Source source(bits.Finish(32));
        Sony8Bit codec(&source.owner, {});
        Samples row(32);
        ASSERT_EQ(codec.DecodeRow(row.data(), 32), 32);
        EXPECT_EQ(row[0], 20 + c.range) << c.range;
        EXPECT_EQ(row[2], 20) << c.range;
        EXPECT_EQ(row[4], 20 + (1u << c.shift)) << c.range;
    }
}

TEST(Sony8Bit, AfterASeekAndResetTheNextRowComesFromTheNewPosition)
{
    // A row of 64 is four whole blocks (64 bytes). The codec reads ahead; a reader that seeks to
    // the next strip and resets must not get the bytes that followed the first.
    bool ok = false;
    const Samples first = Sony8BitInputs(64, 1, 21);
    const Samples second = Sony8BitInputs(64, 1, 22);
    const QByteArray a = EncodeSony8Bit(first, 64, ok);
    ASSERT_TRUE(ok);
    const QByteArray b = EncodeSony8Bit(second, 64, ok);
    ASSERT_TRUE(ok);
    const QByteArray file = a + QByteArray(300, char(0x5C)) + b;
    Source source(file);
    Sony8Bit codec(&source.owner, {});
    Samples row(64);
    ASSERT_EQ(codec.DecodeRow(row.data(), 64), 64);
    EXPECT_EQ(row, first);
    ASSERT_TRUE(source.owner.Seek(static_cast<unsigned long long>(a.size()) + 300));
    codec.Reset();
    ASSERT_EQ(codec.DecodeRow(row.data(), 64), 64);
    EXPECT_EQ(row, second);
}

} // namespace test_sonycodecs
