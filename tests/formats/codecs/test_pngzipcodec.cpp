/*
 * Runs PngZipCodec over in-memory zlib data in both directions. The decoding tests compress known
 * rows, shorten the stream or leave out its header, and check the length each DecodeRow call
 * returns as well as the bytes. The encoding test has zlib itself inflate what the codec wrote.
 * Source holds the bytes, the device and the reader-writer over them, and it must outlive the
 * codec that works through its owner.
 */
#include "formats/basereadwrite.h"
#include "formats/codecs/pngzipcodec.h"
#include "formats/fileformaterror.h"
#include "support/pngfiles.h"

#include <QBuffer>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace test_pngzipcodec {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::Deflate;

struct Source
{
    explicit Source(const QByteArray& bytes)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
    }
    // The order of these members matters: owner's initializer takes the address of buffer, and
    // buffer works on data, so each must be built before and destroyed after the one that uses it.
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::BigEndian };
};

// Random bytes: compressed data as long as the rows, so that a cut falls where it is made.
QByteArray Rows(int rows, int length)
{
    // Seeding from the arguments makes equal calls give equal bytes: Rows(5, 3000) seeds with 5 *
    // 31 + 3000 = 3155 each time.
    std::mt19937 random(unsigned(rows * 31 + length));
    QByteArray out(rows * length, '\0');
    for (char& c : out)
        c = char(random());
    return out;
}

// What each DecodeRow call of `length` bytes answers, until two zeros in a row.
std::vector<int> DecodeCounts(const QByteArray& stream, bool raw, int length, QByteArray* decoded = nullptr)
{
    Source source(stream);
    Codecs::PngZipCodec codec(&source.owner, raw, -1);
    std::vector<int> counts;
    std::vector<unsigned char> row(static_cast<size_t>(length));
    // The first 0 ends the loop and is recorded too, so the expected lists close with 0. The limit
    // of 100 calls stops a codec that never reports an end.
    for (int calls = 0; calls < 100; ++calls) {
        const int got = codec.DecodeRow(row.data(), length);
        counts.push_back(got);
        if (decoded)
            decoded->append(reinterpret_cast<const char*>(row.data()), got);
        if (got == 0)
            break;
    }
    codec.FlushData();
    return counts;
}

TEST(PngZipCodec, Decoding)
{
    const QByteArray rows = Rows(5, 3000);
    const QByteArray stream = Deflate(rows);
    const struct
    {
        const char* name;
        QByteArray stream;
        bool raw;
        std::vector<int> counts;
    } cases[] = {
        { "empty stream", QByteArray(), false, { 0 } },
        { "stream ending with the last row", stream, false, { 3000, 3000, 3000, 3000, 3000, 0 } },
        { "stream cut in row 3", stream.left(stream.size() / 2), false, { 3000, 3000, 0 } },
        { "bare deflate read as bare", Deflate(rows, true), true, { 3000, 3000, 3000, 3000, 3000, 0 } },
        { "stream ending inside a row", Deflate(rows.left(4500)), false, { 3000, 1500, 0 } },
    };
    for (const auto& c : cases) {
        QByteArray decoded;
        const std::vector<int> counts = DecodeCounts(c.stream, c.raw, 3000, &decoded);
        // The cut case may lose the row where the data ends; only the whole rows are compared.
        EXPECT_EQ(counts, c.counts) << c.name;
        // Half of the roughly 15000-byte stream reaches into row 3, so two full counts give 6000
        // bytes to compare. A count of 1500 adds nothing here.
        const qsizetype whole = qsizetype(3000) * qsizetype(std::count(counts.begin(), counts.end(), 3000));
        EXPECT_EQ(decoded.left(whole), rows.left(whole)) << c.name;
    }
}

TEST(PngZipCodec, ZlibDataWithoutHeaderFailsWithZlibsText)
{
    Source source(Deflate(Rows(2, 100), true));
    Codecs::PngZipCodec codec(&source.owner, false, -1);
    unsigned char row[100];
    try {
        codec.DecodeRow(row, 100);
        FAIL() << "a bare stream read with the zlib header expected";
    } catch (const FileFormatError& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
}

QByteArray Inflate(const QByteArray& stream)
{
    QByteArray out;
    z_stream s {};
    inflateInit(&s);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    s.avail_in = uInt(stream.size());
    unsigned char block[4096];
    int result = Z_OK;
    // On a truncated stream inflate returns Z_BUF_ERROR once it can make no progress. That ends
    // the loop, and the caller gets "incomplete" instead of partial rows.
    while (result == Z_OK) {
        s.next_out = block;
        s.avail_out = sizeof(block);
        result = inflate(&s, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(block), int(sizeof(block) - s.avail_out));
    }
    inflateEnd(&s);
    return result == Z_STREAM_END ? out : QByteArray("incomplete");
}

TEST(PngZipCodec, Encoding)
{
    const QByteArray rows = Rows(40, 1000);
    for (bool flush : { true, false }) {
        Source target { QByteArray() };
        int written = 0;
        {
            // The codec must be destroyed before target.data is read: without FlushData, its
            // destructor completes the stream. Those last bytes appear in no return value, so the
            // sum is compared only after a flush.
            Codecs::PngZipCodec codec(&target.owner, false, 6);
            // The first call may write the zlib header; a short row after it is held back.
            written += codec.EncodeRow(reinterpret_cast<const unsigned char*>(rows.constData()), 10);
            EXPECT_EQ(codec.EncodeRow(reinterpret_cast<const unsigned char*>(rows.constData()), 10), 0);
            for (int r = 0; r < 40; ++r)
                written += codec.EncodeRow(reinterpret_cast<const unsigned char*>(rows.constData()) + r * 1000, 1000);
            if (flush)
                written += codec.FlushData();
        }
        const QByteArray expected = rows.left(10) + rows.left(10) + rows;
        EXPECT_EQ(Inflate(target.data), expected) << (flush ? "flushed" : "finished by the destructor");
        if (flush) {
            EXPECT_EQ(written, target.data.size());
        }
    }
}

} // namespace test_pngzipcodec
