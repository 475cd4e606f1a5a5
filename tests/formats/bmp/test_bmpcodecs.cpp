// The BMP row codecs on byte streams built in code: RLE8 and RLE4 escapes, deltas across rows,
// the end-of-line escape after a full row, cut literals and runs, the RLE8 encoder's packets, and
// bit-field widening.

#include "formats/basereadwrite.h"
#include "formats/codecs/bmpbitfieldcodecs.h"
#include "formats/codecs/bmprlecodecs.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace test_bmpcodecs {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Bytes = std::vector<unsigned char>;

// Holds a byte stream and the reader over it. The buffer points at data and io at the buffer, so
// the members are declared in that order: destruction runs backwards, and the reader goes before
// the device and the device before its bytes.
struct Stream
{
    explicit Stream(const Bytes& bytes)
        : data(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()))
    {
        // QBuffer ignores setBuffer while it is open, so the array has to be attached before open.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
        io = std::make_unique<BaseReadWrite>(&buffer, BaseReadWrite::LittleEndian);
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<BaseReadWrite> io;
};

// Rows of `len` bytes decoded one call each; each row's result beside it.
template <class Codec> std::vector<std::pair<int, Bytes>> decodeRows(const Bytes& stream, int len, int rows)
{
    Stream s(stream);
    // One codec serves all the rows, because a delta or an end of line left over from one call
    // affects the next. A new codec per row would lose that state.
    Codec codec(s.io.get());
    std::vector<std::pair<int, Bytes>> out;
    for (int r = 0; r < rows; ++r) {
        // The 0xEE fill shows which bytes the codec left alone, as distinct from bytes it set to
        // zero.
        Bytes row(std::size_t(len), 0xEE);
        const int got = codec.DecodeRow(row.data(), len);
        out.emplace_back(got, row);
    }
    return out;
}

TEST(BmpRle8, RowsAndEscapes)
{
    struct Case
    {
        const char* name;
        Bytes stream;
        int len;
        std::vector<std::pair<int, Bytes>> want;
    };
    // In the delta case the 1 lands at x 0, then the escape 0 2 1 2 moves one right and two rows
    // on, so the 4 lands at x 2 of the third row and the skipped pixels read as zero. In the cut
    // literal, five bytes are followed by one pad byte to reach a word, and the next row has to
    // start after that pad.
    const Case cases[] = {
        { "end of line pads with zeros", { 2, 7, 0, 0, 1, 9, 0, 0 }, 4,
            { { 4, { 7, 7, 0, 0 } }, { 4, { 9, 0, 0, 0 } } } },
        { "full rows swallow their end of line", { 4, 5, 0, 0, 4, 6, 0, 0 }, 4,
            { { 4, { 5, 5, 5, 5 } }, { 4, { 6, 6, 6, 6 } } } },
        { "a run past the row is cut", { 9, 3, 0, 0 }, 4,
            { { 4, { 3, 3, 3, 3 } }, { 0, { 0xEE, 0xEE, 0xEE, 0xEE } } } },
        { "a literal past the row is cut and its rest skipped", { 0, 5, 1, 2, 3, 4, 5, 0, 2, 8, 0, 0 }, 3,
            { { 3, { 1, 2, 3 } }, { 3, { 8, 8, 0 } } } },
        { "end of bitmap at the start returns nothing", { 0, 1 }, 4, { { 0, { 0xEE, 0xEE, 0xEE, 0xEE } } } },
        { "delta across rows", { 1, 1, 0, 2, 1, 2, 1, 4, 0, 0 }, 3,
            { { 3, { 1, 0, 0 } }, { 3, { 0, 0, 0 } }, { 3, { 0, 0, 4 } } } },
        { "data that ends mid-row", { 2, 7, 1 }, 4, { { 2, { 7, 7, 0xEE, 0xEE } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = decodeRows<RLE8>(c.stream, c.len, int(c.want.size()));
        for (std::size_t r = 0; r < c.want.size(); ++r) {
            EXPECT_EQ(got[r].first, c.want[r].first) << "row " << r;
            EXPECT_EQ(got[r].second, c.want[r].second) << "row " << r;
        }
    }
}

TEST(BmpRle4, RowsAndEscapes)
{
    struct Case
    {
        const char* name;
        Bytes stream;
        int len;
        std::vector<std::pair<int, Bytes>> want;
    };
    // Here len counts bytes, two pixels each. The run 3, 0x12 gives nibbles 1 2 1, and the end of
    // line zeroes the rest: 0x12, 0x10. With the end of bitmap, three pixels of 5 fill one whole
    // byte and a high nibble, so the result is 1 and the second byte keeps its low E: 0x5E.
    const Case cases[] = {
        { "runs alternate the two nibbles", { 3, 0x12, 0, 0 }, 2, { { 2, { 0x12, 0x10 } } } },
        { "literal of three pixels in one word", { 0, 3, 0xAB, 0xC0, 2, 0x11, 0, 0 }, 3,
            { { 3, { 0xAB, 0xC1, 0x10 } } } },
        { "end of bitmap gives whole bytes", { 3, 0x55, 0, 1 }, 4, { { 1, { 0x55, 0x5E, 0xEE, 0xEE } } } },
        { "full row swallows its end of line", { 4, 0x21, 0, 0, 4, 0x34, 0, 0 }, 2,
            { { 2, { 0x21, 0x21 } }, { 2, { 0x34, 0x34 } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = decodeRows<RLE4>(c.stream, c.len, int(c.want.size()));
        for (std::size_t r = 0; r < c.want.size(); ++r) {
            EXPECT_EQ(got[r].first, c.want[r].first) << "row " << r;
            EXPECT_EQ(got[r].second, c.want[r].second) << "row " << r;
        }
    }
}

// Codes one row into a fresh buffer and checks that EncodeRow's result equals the number of bytes
// it wrote, end-of-line escape included.
Bytes encode(const Bytes& row)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite io(&buffer, BaseReadWrite::LittleEndian);
    RLE8 codec(&io);
    const int written = codec.EncodeRow(row.data(), int(row.size()));
    EXPECT_EQ(written, data.size());
    return Bytes(data.begin(), data.end());
}

TEST(BmpRle8, EncoderPackets)
{
    // Counts 0 to 2 after a zero byte are escapes, so a literal needs at least three pixels and
    // two unequal ones become two runs of one.
    EXPECT_EQ(encode({ 1, 2 }), (Bytes { 1, 1, 1, 2, 0, 0 }));
    // The three literal bytes get a zero pad to end on a word, then the four equal pixels follow
    // as a run.
    EXPECT_EQ(encode({ 'a', 'b', 'c', 'd', 'd', 'd', 'd' }), (Bytes { 0, 3, 'a', 'b', 'c', 0, 4, 'd', 0, 0 }));
    // A run's count is one byte, so 300 splits into 255 and 45.
    Bytes long300(300, 9);
    EXPECT_EQ(encode(long300), (Bytes { 255, 9, 45, 9, 0, 0 }));
}

TEST(BmpRle8, EncodedRowsReadBackRowForRow)
{
    const int width = 36;
    std::vector<Bytes> rows;
    for (int r = 0; r < 9; ++r) {
        Bytes row(width);
        // Row 0 has 36 different values; row 8 steps every nine pixels with each third pixel
        // raised by 8, starting 8 0 0 8 0 0. Literals and short runs thus mix differently from row
        // to row.
        for (int x = 0; x < width; ++x)
            row[std::size_t(x)] = static_cast<unsigned char>((x / (r + 1)) * 7 + (x % 3 == 0 ? r : 0));
        rows.push_back(row);
    }
    rows.push_back(Bytes(width, 4));
    Bytes stream;
    for (const Bytes& row : rows) {
        const Bytes coded = encode(row);
        stream.insert(stream.end(), coded.begin(), coded.end());
    }
    const auto got = decodeRows<RLE8>(stream, width, int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(got[r].first, width);
        EXPECT_EQ(got[r].second, rows[r]) << "row " << r;
    }
}

TEST(BmpBitFields, FieldsWidenToEightBits)
{
    {
        Stream s({ 0xFF, 0x7F, 0x21, 0x04 });
        // Output is blue, green, red, alpha. 0x7FFF sets all three fields to 31, which widens to
        // 255; 0x0421 sets each to 1, and 255 / 31 rounds to 8. With an alpha mask of 0 the pixel
        // is opaque.
        BitFields16 codec(s.io.get(), 0x7C00, 0x03E0, 0x001F, 0);
        Bytes row(8);
        ASSERT_EQ(codec.DecodeRow(row.data(), 8), 8);
        EXPECT_EQ(row, (Bytes { 255, 255, 255, 255, 8, 8, 8, 255 }));
    }
    {
        // 5-6-5 masks: green keeps six bits; 16 of 31 becomes 132.
        Stream s({ 0x00, 0x80 });
        BitFields16 codec(s.io.get(), 0xF800, 0x07E0, 0x001F, 0);
        Bytes row(4);
        ASSERT_EQ(codec.DecodeRow(row.data(), 4), 4);
        EXPECT_EQ(row, (Bytes { 0, 0, 132, 255 }));
    }
    {
        // Masks read from the stream, then one 32-bit pixel.
        Stream s({ 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0x11, 0x22, 0x33, 0x44 });
        // Without masks as arguments the codec takes four little-endian words from the stream, red
        // first, before the pixel.
        BitFields32 codec(s.io.get());
        Bytes row(4);
        ASSERT_EQ(codec.DecodeRow(row.data(), 4), 4);
        EXPECT_EQ(row, (Bytes { 0x11, 0x22, 0x33, 0x44 }));
    }
}

} // namespace test_bmpcodecs
