/*
 * Runs the uncompressed, PackBits, Deflate and LZW codecs over in-memory files and compares their
 * bytes, return counts and errors with fixed values or with the data put in. A test sets up an
 * `Owner`, changes its structure where needed, and then builds a codec on it, which reads or
 * writes through that structure's buffer. Encoding needs a final `FlushData` for Deflate and LZW,
 * and the LZW tests call `Reset` before the first row of a strip. `packCodes`, `lzwEncode` and
 * `lzwDecode` let the LZW tests work on whole streams.
 */
#include "formats/codecs/tiffcodec.h"
#include "formats/codecs/tifflzwcodec.h"
#include "formats/codecs/tiffpackbitscodec.h"
#include "formats/codecs/tiffzipcodec.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tifffilestruct.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace test_tiffcodecs {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;

// A structure over an in-memory file with one 8-bit gray strip geometry; tests change the fields
// they need before making a codec.
struct Owner
{
    // The buffer works directly on `data`, and the structure on the buffer. The members are
    // declared in that order so that they are destroyed in reverse, the structure first and the
    // bytes last.
    explicit Owner(const QByteArray& bytes = QByteArray(), bool bigEndian = false)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
        tiff = std::make_unique<TiffFileStruct>(
            &buffer, bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
        tiff->width = 16;
        tiff->height = 4;
        tiff->rowsPerStrip = 4;
        tiff->bitsPerSample = 8;
    }
    // Gives the whole in-memory file, so for an owner built without bytes it is exactly what the
    // codec has put out so far.
    QByteArray written() const { return data; }

    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
};

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The fixed seed gives the same bytes on every run. The alphabet sets how well they compress: 2
// values repeat strings quickly, while 256 values leave little to find.
QByteArray randomBytes(int size, unsigned seed, int alphabet)
{
    std::mt19937 random(seed);
    QByteArray out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(random() % unsigned(alphabet));
    return out;
}

// ---- uncompressed rows ---------------------------------------------------------------------

TEST(TiffCodec, RowGeometryFollowsLayoutAndTiles)
{
    struct Case
    {
        const char* name;
        unsigned bits, samples, planar, width;
        bool tiled;
        int rowBytes, rowWidth, blockRows;
    };
    // Separate planes hold one component per row, 10 bytes, where contiguous RGB takes 10 * 3 =
    // 30. Ten 1-bit pixels need 2 bytes. A tiled image 10 pixels wide still has rows of 32, since
    // a tile is stored at full width.
    const Case cases[] = {
        { "separate planes of 8-bit RGB", 8, 3, 2, 10, false, 10, 10, 4 },
        { "contiguous 8-bit RGB", 8, 3, 1, 10, false, 30, 10, 4 },
        { "1-bit gray rounds up to whole bytes", 1, 1, 1, 10, false, 2, 10, 4 },
        { "tiles take the tile's geometry", 8, 1, 1, 10, true, 32, 32, 16 },
    };
    for (const Case& c : cases) {
        Owner owner;
        owner.tiff->bitsPerSample = c.bits;
        owner.tiff->samplesPerPixel = c.samples;
        owner.tiff->planarConfig = c.planar;
        owner.tiff->width = c.width;
        owner.tiff->tiled = c.tiled;
        // Set in the untiled cases too, where the expected numbers show that the tile size must be
        // ignored.
        owner.tiff->tileWidth = 32;
        owner.tiff->tileLength = 16;
        TiffCodec codec(owner.tiff.get());
        EXPECT_EQ(codec.RowBytes(), c.rowBytes) << c.name;
        EXPECT_EQ(codec.RowWidth(), c.rowWidth) << c.name;
        EXPECT_EQ(codec.BlockRows(), c.blockRows) << c.name;
    }
}

TEST(TiffCodec, BigEndianWordsAreBitReversedFirstThenSwapped)
{
    // 0x01 0x80 read least significant bit first become 0x80 0x01, then big-endian 0x8001.
    Owner owner(bytesOf({ 0x01, 0x80, 0x03, 0x00 }), true);
    owner.tiff->fillOrder = 2;
    TiffCodec codec(owner.tiff.get());
    unsigned short row[2] = {};
    // For 16-bit rows the length and the result count elements, so 2 stands for the 4 bytes of the
    // file.
    ASSERT_EQ(codec.DecodeRow(row, 2), 2);
    EXPECT_EQ(row[0], 0x8001);
    EXPECT_EQ(row[1], 0xC000);
}

TEST(TiffCodec, ShortReadGivesWholeElementsAndLeavesTheRestUnconverted)
{
    // Seven bytes make three big-endian words and one byte over. The result is 3, and the odd 0x77
    // lands unswapped at byte 6, the start of `row[3]`.
    Owner owner(bytesOf({ 0, 1, 0, 2, 0, 3, 0x77 }), true);
    TiffCodec codec(owner.tiff.get());
    unsigned short row[4] = { 0, 0, 0, 0xAAAA };
    EXPECT_EQ(codec.DecodeRow(row, 4), 3);
    EXPECT_EQ(row[0], 1);
    EXPECT_EQ(row[2], 3);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(row)[6], 0x77);
}

TEST(TiffCodec, BigEndianEncodingLeavesTheCallersRowAlone)
{
    for (bool big : { false, true }) {
        Owner owner(QByteArray(), big);
        TiffCodec codec(owner.tiff.get());
        const unsigned short row[2] = { 0x0102, 0x0304 };
        // Encoding returns bytes, not elements: two words give 4.
        EXPECT_EQ(codec.EncodeRow(row, 2), 4);
        // The swap to the file's byte order must not happen in the caller's memory, or this word
        // would read 0x0201 after the big-endian pass.
        EXPECT_EQ(row[0], 0x0102);
        EXPECT_EQ(owner.written(), big ? bytesOf({ 1, 2, 3, 4 }) : bytesOf({ 2, 1, 4, 3 })) << big;
    }
}

// ---- PackBits ------------------------------------------------------------------------------

TEST(TiffPackBitsCodec, PacksRunsAsTheFormatDefines)
{
    struct Case
    {
        const char* name;
        QByteArray input, packed;
    };
    // 200 different neighbours offer no run, so the packer has to split them at the longest
    // literal it can write.
    QByteArray noRepeats;
    for (int i = 0; i < 200; ++i)
        noRepeats.append(char(i));
    // A literal of n bytes starts with n - 1, and a run of n with 257 - n. Two equal bytes thus
    // give 255 = 0xFF, and 128 give 129 = 0x81. The 129th has no room in that run and becomes a
    // literal of one. The 200 bytes split into 128 (0x7F) and 72 (71 = 0x47).
    const Case cases[] = {
        { "one byte", bytesOf({ 7 }), bytesOf({ 0, 7 }) },
        { "two equal bytes", bytesOf({ 0xAA, 0xAA }), bytesOf({ 0xFF, 0xAA }) },
        { "128 equal bytes", QByteArray(128, 'x'), bytesOf({ 0x81, 'x' }) },
        { "129 equal bytes", QByteArray(129, 'x'), bytesOf({ 0x81, 'x', 0, 'x' }) },
        { "literal", bytesOf({ 1, 2, 3 }), bytesOf({ 2, 1, 2, 3 }) },
        { "pair interrupts a literal", bytesOf({ 1, 2, 2 }), bytesOf({ 0, 1, 0xFF, 2 }) },
        { "long literal splits at 128", noRepeats,
            bytesOf({ 0x7F }) + noRepeats.left(128) + bytesOf({ 0x47 }) + noRepeats.mid(128) },
    };
    for (const Case& c : cases) {
        Owner owner;
        TiffPackBitsCodec codec(owner.tiff.get());
        EXPECT_EQ(codec.EncodeRow(reinterpret_cast<const unsigned char*>(c.input.constData()), int(c.input.size())),
            int(c.packed.size()))
            << c.name;
        EXPECT_EQ(owner.written(), c.packed) << c.name;

        // Decodes from the expected bytes instead of the encoder's output, so a mistake the two
        // directions share cannot cancel out.
        Owner reader(c.packed);
        TiffPackBitsCodec decoder(reader.tiff.get());
        QByteArray back(c.input.size(), '\0');
        EXPECT_EQ(decoder.DecodeRow(reinterpret_cast<unsigned char*>(back.data()), int(back.size())), int(back.size()))
            << c.name;
        EXPECT_EQ(back, c.input) << c.name;
    }
}

TEST(TiffPackBitsCodec, DecodingCutsRunsSkipsNoOpsAndFailsOnTruncation)
{
    // 0x80 is skipped as a no-op. 0xF7 is 247, a run of 257 - 247 = 10 fives, of which the row
    // takes four. The 1 then starts a literal of two bytes, 9 and 8, which uses up the input.
    Owner owner(bytesOf({ 0x80, 0xF7, 5, 1, 9, 8 }));
    TiffPackBitsCodec codec(owner.tiff.get());
    unsigned char row[4] = {};
    EXPECT_EQ(codec.DecodeRow(row, 4), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 4), bytesOf({ 5, 5, 5, 5 }));
    // The replicate run of 10 lost its last 6 bytes; the literal follows.
    EXPECT_EQ(codec.DecodeRow(row, 2), 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 2), bytesOf({ 9, 8 }));
    try {
        // Nothing is left to read here, and PackBits must throw where the Deflate codec returns a
        // count of 0.
        codec.DecodeRow(row, 1);
        ADD_FAILURE() << "packed data ended";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), QString(ReadErrorText));
    }
}

// ---- Deflate -------------------------------------------------------------------------------

TEST(TiffZipCodec, RoundTripsAndStopsRightAfterTheStream)
{
    const QByteArray rows = randomBytes(3 * 1000, 5, 4);
    Owner writer;
    {
        TiffZipCodec codec(writer.tiff.get());
        int written = 0;
        // Deflate may hold back input, so a single call can return 0. Only the sum of the calls
        // and the flush has to match the file size.
        for (int r = 0; r < 3; ++r)
            written += codec.EncodeRow(reinterpret_cast<const unsigned char*>(rows.constData()) + r * 1000, 1000);
        written += codec.FlushData();
        EXPECT_EQ(written, int(writer.written().size()));
        // The first flush has closed the stream, so a second one must add no bytes.
        EXPECT_EQ(codec.FlushData(), 0);
    }
    const QByteArray stream = writer.written();
    // The tail stands for whatever follows a strip in a file. It gives the decoder plenty to read
    // ahead, which it must not leave consumed.
    Owner reader(stream + QByteArray(10000, 'T'));
    TiffZipCodec codec(reader.tiff.get());
    QByteArray back(3000, '\0');
    EXPECT_EQ(codec.DecodeRow(reinterpret_cast<unsigned char*>(back.data()), 3000), 3000);
    EXPECT_EQ(back, rows);
    unsigned char more[4];
    // Once the stream has ended, further requests yield 0 and the tail is not taken for data.
    EXPECT_EQ(codec.DecodeRow(more, 4), 0);
    // The position must be the byte after the stream, even if the decoder had fetched more of the
    // device in larger pieces.
    EXPECT_EQ(reader.tiff->Position(), stream.size());
}

TEST(TiffZipCodec, FailuresAreReportedNotFilled)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        bool throws;
    };
    // Missing input and bad input are told apart: the first two cases return 0 bytes without an
    // exception, the last two throw an error that carries a message.
    const Case cases[] = {
        { "empty strip", QByteArray(), false },
        { "truncated stream", QByteArray::fromHex("789c6360"), false },
        { "corrupt data", QByteArray::fromHex("78daff"), true },
        { "not a zlib header", QByteArray::fromHex("1234567890"), true },
    };
    for (const Case& c : cases) {
        Owner owner(c.data);
        TiffZipCodec codec(owner.tiff.get());
        unsigned char row[16];
        try {
            EXPECT_EQ(codec.DecodeRow(row, 16), 0) << c.name;
            // Reached only when decoding returned normally, so it fails for a case that should
            // have thrown. The handler checks the opposite.
            EXPECT_FALSE(c.throws) << c.name;
        } catch (const FileFormatError& e) {
            EXPECT_TRUE(c.throws) << c.name;
            EXPECT_FALSE(e.message().isEmpty()) << c.name;
        }
    }
}

// ---- LZW -----------------------------------------------------------------------------------

// Codes of given widths, most significant bit first, as the TIFF 6.0 order writes them.
QByteArray packCodes(const std::vector<std::pair<int, int>>& codes)
{
    // Codes enter `bits` at the low end and leave from the top of the `count` pending bits. Code
    // 256 in 9 bits gives 0x80 and leaves one 0 bit. With 'a' (001100001) after it, the next byte
    // is 0x18 and the bits 01 remain. Bits already written stay above `count` and are masked off.
    QByteArray out;
    unsigned long long bits = 0;
    int count = 0;
    for (const auto& [code, width] : codes) {
        bits = (bits << width) | unsigned(code);
        count += width;
        while (count >= 8) {
            out.append(char((bits >> (count - 8)) & 0xFF));
            count -= 8;
        }
    }
    // The last bits move to the top of their byte with zeros below: a remaining 01 becomes 0x40.
    if (count > 0)
        out.append(char((bits << (8 - count)) & 0xFF));
    return out;
}

// Puts all the rows into one stream. The table carries over from row to row, and the flush writes
// out the pending string and the end code.
QByteArray lzwEncode(const std::vector<QByteArray>& rows)
{
    Owner owner;
    TiffLZWCodec codec(owner.tiff.get());
    for (const QByteArray& row : rows)
        codec.EncodeRow(reinterpret_cast<const unsigned char*>(row.constData()), int(row.size()));
    codec.FlushData();
    return owner.written();
}

// Decodes in pieces of `chunk` bytes that need not match the encoder's rows, so a string may be
// cut by one call and continued by the next. A short count gives an empty array, and exceptions go
// through to the caller.
QByteArray lzwDecode(const QByteArray& stream, int size, int chunk)
{
    Owner owner(stream);
    TiffLZWCodec codec(owner.tiff.get());
    codec.Reset();
    QByteArray out(size, '\0');
    for (int at = 0; at < size; at += chunk) {
        const int n = std::min(chunk, size - at);
        if (codec.DecodeRow(reinterpret_cast<unsigned char*>(out.data()) + at, n) != n)
            return QByteArray();
    }
    return out;
}

TEST(TiffLZWCodec, OneByteStreamIsClearByteEnd)
{
    // Codes 256, 0x41 and 257 at 9 bits each make 27 bits: 10000000 00010000 01100000 001. Five
    // zero bits fill the last byte, which becomes 0x20.
    EXPECT_EQ(lzwEncode({ bytesOf({ 0x41 }) }), QByteArray::fromHex("80106020"));
}

TEST(TiffLZWCodec, RoundTripsThroughWidthChangesAndClears)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        int rowSize;
        int chunk;
    };
    // The chunk of 97 does not divide the row of 600, so calls end at shifting places within
    // strings. The chunk of 65536 spans many rows: 200000 bytes take three full calls and one of
    // 3392.
    const Case cases[] = {
        { "runs of one byte", QByteArray(70000, 'a'), 700, 700 },
        { "two-letter alphabet", randomBytes(60000, 1, 2), 600, 97 },
        { "every byte value", randomBytes(50000, 2, 256), 500, 500 },
        { "table fills and clears", randomBytes(200000, 3, 16), 2000, 1 << 16 },
        { "long strings in small pieces", QByteArray(5000, 'z') + randomBytes(3000, 4, 3), 1000, 100 },
    };
    for (const Case& c : cases) {
        std::vector<QByteArray> rows;
        for (int at = 0; at < c.data.size(); at += c.rowSize)
            rows.push_back(c.data.mid(at, c.rowSize));
        const QByteArray stream = lzwEncode(rows);
        // The first code must be the clear code: the upper eight of the nine bits of 256 are 0x80.
        EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x80) << c.name;
        EXPECT_EQ(lzwDecode(stream, int(c.data.size()), c.chunk), c.data) << c.name;
    }
}

// As the strip reader decodes: every row into the same buffer, so that strings delivered into an
// earlier row are overwritten before the codes that name them again arrive.
TEST(TiffLZWCodec, RowsDecodedIntoOneReusedBuffer)
{
    const int rowSize = 1200;
    // 189000 bytes make 157 full rows and a last one of 600, so the final request is shorter than
    // the buffer.
    const QByteArray data = randomBytes(120000, 5, 6) + QByteArray(9000, 'q') + randomBytes(60000, 6, 200);
    std::vector<QByteArray> rows;
    for (int at = 0; at < data.size(); at += rowSize)
        rows.push_back(data.mid(at, rowSize));
    Owner owner(lzwEncode(rows));
    TiffLZWCodec codec(owner.tiff.get());
    codec.Reset();
    std::vector<unsigned char> row(rowSize);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int n = int(rows[r].size());
        // Wipes out the previous row. A decoder whose table still pointed into this buffer would
        // now copy 0xA5 instead of the string's bytes.
        std::fill(row.begin(), row.end(), static_cast<unsigned char>(0xA5));
        ASSERT_EQ(codec.DecodeRow(row.data(), n), n) << "row " << r;
        ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(row.data()), n), rows[r]) << "row " << r;
    }
}

TEST(TiffLZWCodec, HandMadeStreams)
{
    struct Case
    {
        const char* name;
        QByteArray stream;
        int size;
        QByteArray expected; // empty: "Read error!"
    };
    // Codes are 9 bits wide here, and 258 is the first free entry. After a clear and 'a', code 300
    // names an entry that cannot exist yet. Directly after a clear, only a plain byte or a control
    // code makes sense. The cut stream keeps 16 of its 18 bits, so 'a' arrives with just 7 of its
    // 9.
    const Case cases[] = {
        // 'a', then code 258 = the entry being added: "aa" (KwKwK) gives "a" + "aa".
        { "KwKwK", packCodes({ { 256, 9 }, { 'a', 9 }, { 258, 9 }, { 257, 9 } }), 3, QByteArray("aaa") },
        { "end before the request fills with zeros", packCodes({ { 256, 9 }, { 'x', 9 }, { 'y', 9 }, { 257, 9 } }), 5,
            QByteArray("xy\0\0\0", 5) },
        { "repeated clears", packCodes({ { 256, 9 }, { 256, 9 }, { 'q', 9 }, { 257, 9 } }), 1, QByteArray("q") },
        { "no clear first", packCodes({ { 'a', 9 }, { 257, 9 } }), 1, QByteArray() },
        { "code beyond the next free code", packCodes({ { 256, 9 }, { 'a', 9 }, { 300, 9 }, { 257, 9 } }), 4,
            QByteArray() },
        { "table code right after a clear", packCodes({ { 256, 9 }, { 300, 9 }, { 257, 9 } }), 4, QByteArray() },
        { "stream ends before its end code", packCodes({ { 256, 9 }, { 'a', 9 } }).left(2), 4, QByteArray() },
    };
    for (const Case& c : cases) {
        // Stays empty when decoding throws, which is what the error cases expect, so one
        // comparison serves both outcomes.
        QByteArray got;
        try {
            got = lzwDecode(c.stream, c.size, c.size);
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), QString(ReadErrorText)) << c.name;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(TiffLZWCodec, CompatibleOrderIsReadLeastSignificantBitFirst)
{
    // CLEAR, 'A', 'B', EOI in 9-bit codes packed from the low bit: 00, then CLEAR's ninth bit.
    unsigned long long bits = 0;
    int count = 0;
    QByteArray stream;
    for (int code : { 256, int('A'), int('B'), 257 }) {
        // Each later code goes above the earlier ones. 256 sets bit 8, and 'A' (0x41) shifted by 9
        // adds 0x8200, together 0x8300. Written low byte first, this is 0x00 0x83.
        bits |= static_cast<unsigned long long>(code) << count;
        count += 9;
    }
    // The 36 bits fill five bytes. `count` ends at -4, which stands for the four zero bits at the
    // top of the last one.
    while (count > 0) {
        stream.append(char(bits & 0xFF));
        bits >>= 8;
        count -= 8;
    }
    ASSERT_EQ(stream.left(2), bytesOf({ 0x00, 0x83 }));
    // `lzwDecode` is given nothing but the stream, so the decoder has to recognise this bit order
    // from the bytes themselves.
    EXPECT_EQ(lzwDecode(stream, 2, 2), QByteArray("AB"));
}

TEST(TiffLZWCodec, StripsAreReadWhereverTheReaderSeeks)
{
    // Strips long enough that their compressed bytes span several reads of the device, written
    // one after the other by one codec, then read back out of order, in either fill order.
    const std::vector<QByteArray> strips { randomBytes(150000, 7, 256), QByteArray(90000, 'k'),
        randomBytes(120000, 8, 5) };
    Owner writer;
    TiffLZWCodec encoder(writer.tiff.get());
    std::vector<long long> offsets;
    for (const QByteArray& strip : strips) {
        // Noted before the strip's first row is encoded. This works because the flush of the strip
        // before has already written all of its bytes.
        offsets.push_back(writer.tiff->Position());
        for (int at = 0; at < strip.size(); at += 1000)
            encoder.EncodeRow(reinterpret_cast<const unsigned char*>(strip.constData()) + at, 1000);
        encoder.FlushData();
    }
    offsets.push_back(writer.tiff->Position());
    ASSERT_EQ(offsets.back(), writer.written().size());

    for (const bool reversed : { false, true }) {
        QByteArray file = writer.written();
        // Reversing the bits of every byte gives the same file in the other fill order. It has to
        // be paired with `fillOrder` 2 below, which makes the decoder undo it.
        if (reversed)
            for (char& c : file)
                c = char(BitReversalTable()[static_cast<unsigned char>(c)]);
        Owner owner(file);
        owner.tiff->fillOrder = reversed ? 2 : 1;
        TiffLZWCodec decoder(owner.tiff.get());
        // Starts with the last strip, jumps back to the first, and ends on a strip it has read
        // before, so input or table entries kept from an earlier strip would show up as wrong
        // data.
        for (const int s : { 2, 0, 1, 2 }) {
            ASSERT_TRUE(owner.tiff->Seek(static_cast<unsigned long long>(offsets[std::size_t(s)])));
            // Comes after the seek, because the decoder has to drop what it buffered for the last
            // strip and begin again at the new position.
            decoder.Reset();
            // Asks for three bytes more than the strip holds. They start as 0x55, so zeros found
            // there must have been written by the decoder.
            QByteArray got(strips[std::size_t(s)].size() + 3, '\x55');
            for (int at = 0; at < got.size(); at += 4099) {
                const int n = std::min(4099, int(got.size()) - at);
                ASSERT_EQ(decoder.DecodeRow(reinterpret_cast<unsigned char*>(got.data()) + at, n), n);
            }
            // The stream's end code comes right after the strip: the rest of the request is zeros.
            EXPECT_EQ(got, strips[std::size_t(s)] + QByteArray(3, '\0')) << "strip " << s << " reversed " << reversed;
        }
    }
}

TEST(TiffLZWCodec, StreamsCutShortFail)
{
    // Random bytes over all 256 values hardly compress, so the stream is much longer than the
    // fixed cuts at 3000 and 4097 bytes.
    const QByteArray data = randomBytes(60000, 9, 256);
    const QByteArray stream = lzwEncode({ data });
    struct Case
    {
        const char* name;
        qsizetype length;
    };
    const Case cases[] = {
        { "one byte", 1 },
        { "inside the first read of the device", 3000 },
        { "just past the first read", 4097 },
        { "in a later read", stream.size() / 2 },
        { "without the last byte", stream.size() - 1 },
    };
    for (const Case& c : cases) {
        bool failed = false;
        try {
            // One byte more than the data, so the decoder must reach the end code.
            lzwDecode(stream.left(c.length), int(data.size()) + 1, 8192);
        } catch (const FileFormatError& e) {
            // Only the read error counts. A shortened stream must not be padded with zeros, as
            // happens when a proper end code comes early.
            failed = e.message() == QString(ReadErrorText);
        }
        EXPECT_TRUE(failed) << c.name;
    }
}

TEST(TiffLZWCodec, TableNeverGrowsPastTwelveBitCodes)
{
    // A hostile stream that never clears: every code repeats the newest entry, so each string is
    // one byte longer. Past 4096 entries the table must stop growing and keep decoding.
    std::vector<std::pair<int, int>> codes { { 256, 9 }, { 'a', 9 } };
    // Follows the decoder's table: 258 is the next free entry, after the 256 byte values, the
    // clear code and the end code.
    int size = 258;
    for (int i = 0; i < 4500; ++i) {
        // While the table grows, the code names the entry that is just being added, so each string
        // is the one before plus one byte. The table is full after 4096 - 258 = 3838 rounds, and
        // the other 662 repeat entry 4095.
        const int code = std::min(size, 4095);
        // The width grows one entry early: at size 511, `bit_width(512)` is already 10. At 4095
        // the formula would give 13, so it is capped at 12.
        const int width = std::min(12, int(std::bit_width(unsigned(size + 1))));
        codes.push_back({ code, width });
        if (size < 4096)
            ++size;
    }
    codes.push_back({ 257, 12 });
    const QByteArray stream = packCodes(codes);
    Owner owner(stream);
    TiffLZWCodec codec(owner.tiff.get());
    codec.Reset();
    // The strings add up to about 9.9 million bytes, while 400 rows of 65536 ask for about 26.2
    // million. The later calls therefore run past the end code and must still return full rows.
    std::vector<unsigned char> row(1 << 16);
    // Decodes to the end (strings reach about 4000 bytes each) without touching freed memory.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(codec.DecodeRow(row.data(), int(row.size())), int(row.size()));
}

} // namespace test_tiffcodecs
