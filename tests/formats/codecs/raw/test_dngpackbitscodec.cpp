// DNG PackBits rows: the control bytes' meanings, rows packed on their own, 16-bit samples in both
// byte orders, and a stream that ends early.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/dngpackbitscodec.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace test_dngpackbitscodec {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Bytes = std::vector<unsigned char>;

// Feeds hand-written and generated PackBits streams to the codec and compares the rows and the
// counts it returns. Source holds the bytes and the byte order that 16-bit rows are assembled
// with, and Pack is the matching encoder for the round trips. Each DecodeRow call continues where
// the last one stopped in the stream, so rows are requested in the order they were packed.
struct Source
{
    Source(const Bytes& bytes, unsigned short order = BaseReadWrite::LittleEndian)
        : data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        owner.byteOrder = order;
    }
    // Each member points to the one above it, so this order keeps data and buffer alive until
    // owner is gone.
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::LittleEndian };
};

// Runs of three or more equal bytes as runs, the rest as literals of at most 128 bytes.
Bytes Pack(const Bytes& row)
{
    Bytes out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        // A run stops at 128 because 1 - 129 = -128 would be the control byte 0x80, which the
        // codec skips.
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            // The control byte is 1 - run as a signed byte: a run of 3 gives 0xFE, a run of 128
            // gives 0x81.
            out.push_back(static_cast<unsigned char>(1 - int(run)));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // The literal ends where three equal bytes begin: { 1, 2, 2, 2 } gives a literal of one
        // and a run of three. It holds at least one byte, since a run of three at i was handled
        // above, so literal - 1 cannot wrap and the loop always advances.
        size_t literal = 0;
        while (i + literal < row.size() && literal < 128
            && !(i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1]
                && row[i + literal] == row[i + literal + 2]))
            ++literal;
        out.push_back(static_cast<unsigned char>(literal - 1));
        out.insert(out.end(), row.begin() + long(i), row.begin() + long(i + literal));
        i += literal;
    }
    return out;
}

TEST(DNGPackBitsCodec, ControlBytesAndRowEnds)
{
    struct Case
    {
        std::string name;
        Bytes stream;
        int count;
        Bytes expected;
    };
    // 0xF9 is -7, a run of 8, of which a row of 5 takes only 5. 0xFD announces a run of 4 whose
    // byte is missing, so only the two literal bytes before it count.
    const std::vector<Case> cases = {
        { "run of three", { 0xFE, 0x41 }, 3, { 0x41, 0x41, 0x41 } },
        { "literal of three", { 0x02, 0x41, 0x42, 0x43 }, 3, { 0x41, 0x42, 0x43 } },
        { "0x80 is skipped", { 0x80, 0x00, 0x41 }, 1, { 0x41 } },
        { "run cut at the row end", { 0xF9, 0x07 }, 5, { 7, 7, 7, 7, 7 } },
        { "literal cut at the row end", { 0x04, 1, 2, 3, 4, 5 }, 2, { 1, 2 } },
        { "stream ends inside a literal", { 0x04, 1, 2 }, 5, { 1, 2 } },
        { "stream ends before a run's byte", { 0x01, 9, 8, 0xFD }, 6, { 9, 8 } },
        { "empty stream", {}, 4, {} },
    };
    for (const Case& c : cases) {
        Source source(c.stream);
        DNGPackBitsCodec codec(&source.owner);
        Bytes room(size_t(c.count) + 4, 0xEE);
        const int got = codec.DecodeRow(room.data(), c.count);
        EXPECT_EQ(got, int(c.expected.size())) << c.name;
        EXPECT_EQ(Bytes(room.begin(), room.begin() + got), c.expected) << c.name;
        // Everything from the returned count onwards must be untouched, both the unfilled end of
        // the row and the four bytes after it.
        EXPECT_EQ(std::count(room.begin() + got, room.end(), 0xEE), long(room.size()) - got) << c.name;
    }

    // The bytes of a cut run are not carried over: the next row reads a new control byte.
    Source source({ 0xF9, 0x07, 0x01, 0x0A, 0x0B });
    DNGPackBitsCodec codec(&source.owner);
    Bytes row(3);
    ASSERT_EQ(codec.DecodeRow(row.data(), 3), 3);
    ASSERT_EQ(codec.DecodeRow(row.data(), 2), 2);
    // The last 0x07 is left from the first row, as the second call asked for only two bytes.
    EXPECT_EQ(row, (Bytes { 0x0A, 0x0B, 0x07 }));
}

TEST(DNGPackBitsCodec, RandomAndFlatRowsRoundTripInBothByteOrders)
{
    std::mt19937 random(53);
    const int width = 301;
    for (unsigned short order : { BaseReadWrite::LittleEndian, BaseReadWrite::BigEndian }) {
        std::vector<std::vector<unsigned short>> rows;
        Bytes stream;
        for (int r = 0; r < 6; ++r) {
            std::vector<unsigned short> row(width);
            // Even rows are flat in steps of 50 samples whose two bytes are equal, so each step is
            // a run of 100 bytes. Sample 300 stands alone and becomes a literal of two. Odd rows
            // are random.
            for (int i = 0; i < width; ++i)
                row[i] = static_cast<unsigned short>(r % 2 ? random() : (i / 50) * 0x0101);
            Bytes bytes;
            for (unsigned short v : row) {
                const unsigned char hi = static_cast<unsigned char>(v >> 8), lo = static_cast<unsigned char>(v);
                bytes.push_back(order == BaseReadWrite::BigEndian ? hi : lo);
                bytes.push_back(order == BaseReadWrite::BigEndian ? lo : hi);
            }
            const Bytes packed = Pack(bytes);
            // Every row is packed separately, so no run or literal crosses a row's end; the codec
            // would drop the part beyond it.
            stream.insert(stream.end(), packed.begin(), packed.end());
            rows.push_back(row);
        }
        Source source(stream, order);
        DNGPackBitsCodec codec(&source.owner);
        for (const auto& expected : rows) {
            std::vector<unsigned short> row(width);
            ASSERT_EQ(codec.DecodeRow(row.data(), width), width);
            EXPECT_EQ(row, expected) << (order == BaseReadWrite::BigEndian ? "MM" : "II");
        }
        std::vector<unsigned short> row(width);
        EXPECT_EQ(codec.DecodeRow(row.data(), width), 0) << "past the stream";
    }

    // Three bytes of a 16-bit row: one whole sample.
    Source cut({ 0x02, 0x01, 0x02, 0x03 }, BaseReadWrite::BigEndian);
    // The literal holds one and a half samples; the odd byte 0x03 is not counted as a sample.
    DNGPackBitsCodec codec(&cut.owner);
    std::vector<unsigned short> row(2);
    EXPECT_EQ(codec.DecodeRow(row.data(), 2), 1);
    EXPECT_EQ(row[0], 0x0102);
}

} // namespace test_dngpackbitscodec
