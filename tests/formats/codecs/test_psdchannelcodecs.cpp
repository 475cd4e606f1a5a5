// The channel codecs of PSD and PSB files: PackBits, zlib and zlib over differences, for 8-bit,
// 16-bit and 32-bit float rows, against psd-tools' reading and writing of the same channels and,
// for PackBits, libtiff's tiffcp.

#include "formats/basereadwrite.h"
#include "formats/codecs/packbitscodec.h"
#include "formats/codecs/zipcodec.h"
#include "formats/fileformaterror.h"

#include "formats/codecs/codecreference.h"
#include "support/tiffbytes.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace test_psdchannelcodecs {

using namespace Nuvra::Document::FileFormat;
using Codecs::BaseCodec;

// Fixes the byte order to big-endian for all codecs tested here. Built without bytes it is a
// target for encoding; built with bytes it is the stream to decode.
struct Memory : Nuvra::Test::CodecMemory
{
    explicit Memory(const QByteArray& bytes = {})
        : CodecMemory(bytes, BaseReadWrite::BigEndian)
    {
    }
};

// The tests use 1, 2 and 3; any value other than 1 or 2 gives the predicting codec. The codec
// works through the owner pointer, so callers declare the Memory first and it is destroyed last.
std::unique_ptr<BaseCodec> makeCodec(int compression, BaseReadWrite* owner)
{
    switch (compression) {
    case 1:
        return std::make_unique<Codecs::PackBitsCodec>(owner);
    case 2:
        return std::make_unique<Codecs::ZipCodec>(owner);
    default:
        return std::make_unique<Codecs::ZipPredCodec>(owner);
    }
}

// Takes ints so that values such as 0xFF can stand in a braced list, where a signed char would be
// a narrowing error. The cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

using Nuvra::Test::zlibInflated;

QByteArray deflated(const QByteArray& data)
{
    QByteArray out(int(compressBound(uLong(data.size()))), '\0');
    uLongf size = uLongf(out.size());
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
        uLong(data.size()));
    out.resize(qsizetype(size));
    return out;
}

// Photo-like channel content with runs and single samples, as big-endian sample bytes: the bytes
// the file would hold without compression.
QByteArray channelSamples(int depth, int width, int height, unsigned seed)
{
    QByteArray out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps by definition, so one seed gives the same samples on every
            // run, and a channel can be rebuilt from its arguments.
            seed = seed * 1103515245u + 12345u;
            // Runs are nine samples wide, recur every 27 and shift with the row: row 0 has them at
            // x 0 to 8 and 27 to 35, row 1 at 18 to 26. PackBits thus meets both of its packet
            // kinds.
            const bool run = (x / 9 + y) % 3 == 0;
            // A run holds one of 0, 0.25, 0.5 or 0.75. Elsewhere a gradient gets noise from the
            // seed's top five bits, at most 31 / 600, which can lift the level a little above 1.
            // The masks below then wrap it: 1.02 * 255 gives 260, stored as 4.
            const double level = run ? (y % 4) / 4.0 : (x + 3.0 * y) / (width + 3.0 * height) + (seed >> 27) / 600.0;
            if (depth == 8) {
                out += char(int(level * 255) & 0xFF);
            } else if (depth == 16) {
                unsigned short v = qToBigEndian(static_cast<unsigned short>(int(level * 65535) & 0xFFFF));
                out.append(reinterpret_cast<const char*>(&v), 2);
            } else {
                // Above 1 and below 0 too: deep channels hold scene values.
                const float f = float(run ? level : level * 8.0 - 2.0);
                const unsigned v = qToBigEndian(std::bit_cast<unsigned>(f));
                out.append(reinterpret_cast<const char*>(&v), 4);
            }
        }
    return out;
}

// EncodeRow takes samples in the machine's own byte order, while the tests keep channels as file
// bytes, so this converts before encoding and bigEndianBytes converts back after decoding. Floats
// are carried over as bit patterns, so no rounding can hide or cause a difference.
template <class T> std::vector<T> hostSamples(const QByteArray& bigEndian)
{
    std::vector<T> out(std::size_t(bigEndian.size()) / sizeof(T));
    for (std::size_t i = 0; i < out.size(); ++i) {
        if constexpr (sizeof(T) == 1) {
            out[i] = T(bigEndian[qsizetype(i)]);
        } else if constexpr (sizeof(T) == 2) {
            out[i] = qFromBigEndian<unsigned short>(bigEndian.constData() + i * 2);
        } else {
            out[i] = std::bit_cast<float>(qFromBigEndian<unsigned>(bigEndian.constData() + i * 4));
        }
    }
    return out;
}

template <class T> QByteArray bigEndianBytes(const std::vector<T>& samples)
{
    QByteArray out;
    for (const T& s : samples) {
        // The branches must be chosen at compile time: std::bit_cast to unsigned does not compile
        // for one-byte or two-byte samples.
        if constexpr (sizeof(T) == 1) {
            out += char(s);
        } else if constexpr (sizeof(T) == 2) {
            const unsigned short v = qToBigEndian(s);
            out.append(reinterpret_cast<const char*>(&v), 2);
        } else {
            const unsigned v = qToBigEndian(std::bit_cast<unsigned>(s));
            out.append(reinterpret_cast<const char*>(&v), 4);
        }
    }
    return out;
}

// The channel through our encoder; PackBits channels start with their rows' byte counts, as
// the format stores them before the rows.
template <class T> QByteArray encodeChannel(int compression, const QByteArray& samples, int width, int height)
{
    // One codec encodes all rows, and the sum of its return values is checked against the bytes
    // that arrived. FlushData runs once, after the last row, because a zip codec may still hold
    // compressed bytes at that point, and its result belongs to the sum.
    const std::vector<T> host = hostSamples<T>(samples);
    Memory memory;
    QByteArray counts;
    long long written = 0;
    {
        std::unique_ptr<BaseCodec> codec = makeCodec(compression, &memory.owner);
        for (int y = 0; y < height; ++y) {
            // The encoder gets a copy of the row, so the comparison after the call would show a
            // codec that computes its differences in the caller's memory.
            const std::vector<T> row(host.begin() + y * width, host.begin() + (y + 1) * width);
            const int n = codec->EncodeRow(row.data(), width);
            EXPECT_EQ(row, std::vector<T>(host.begin() + y * width, host.begin() + (y + 1) * width))
                << "the caller's row is never changed";
            written += n;
            // The table is built for all codecs but returned only for PackBits. There a row costs
            // at most one header per 128 bytes, so 3000 floats need about 12100 bytes and the
            // count fits 16 bits.
            const unsigned short count = qToBigEndian(static_cast<unsigned short>(n));
            counts.append(reinterpret_cast<const char*>(&count), 2);
        }
        written += codec->FlushData();
    }
    EXPECT_EQ(written, memory.data.size()) << "the results add up to the bytes written";
    return compression == 1 ? counts + memory.data : memory.data;
}

// One channel through a decoder, as big-endian sample bytes (empty when a row came short); the
// codec is left ready for the next channel.
template <class T>
QByteArray decodeChannel(BaseCodec& codec, BaseReadWrite& owner, int compression, int width, int height)
{
    // The count table holds two bytes per row. The rows follow one another without gaps and the
    // decoder finds each end from the width, so the table can be skipped unread.
    if (compression == 1)
        owner.Skip(2 * height);
    std::vector<T> samples;
    std::vector<T> row(std::size_t(width) + 1);
    for (int y = 0; y < height; ++y) {
        const int got = codec.DecodeRow(row.data(), width);
        if (got != width) {
            // ADD_FAILURE is used because the ASSERT macros return without a value and cannot
            // stand in a function with a result. This early return leaves FlushData uncalled, so
            // the codec is not ready for another channel.
            ADD_FAILURE() << "row " << y << " gave " << got;
            return {};
        }
        samples.insert(samples.end(), row.begin(), row.begin() + width);
    }
    // Must follow the last row: it moves the owner to the end of this channel's data, where the
    // next channel begins, even if the codec had read further.
    codec.FlushData();
    return bigEndianBytes(samples);
}

// Turns the run-time depth into the sample type of the template: 8 and 16 choose the integer
// types, any other depth chooses float.
QByteArray encodeAny(int compression, int depth, const QByteArray& samples, int width, int height)
{
    return depth == 8 ? encodeChannel<unsigned char>(compression, samples, width, height)
        : depth == 16 ? encodeChannel<unsigned short>(compression, samples, width, height)
                      : encodeChannel<float>(compression, samples, width, height);
}

// Works on a codec and owner held by the caller, so that several channels can be read in turn from
// one stream. The overload below builds both afresh for a single channel.
QByteArray decodeAny(BaseCodec& codec, BaseReadWrite& owner, int compression, int depth, int width, int height)
{
    return depth == 8 ? decodeChannel<unsigned char>(codec, owner, compression, width, height)
        : depth == 16 ? decodeChannel<unsigned short>(codec, owner, compression, width, height)
                      : decodeChannel<float>(codec, owner, compression, width, height);
}

QByteArray decodeAny(int compression, int depth, const QByteArray& stream, int width, int height)
{
    Memory memory(stream);
    std::unique_ptr<BaseCodec> codec = makeCodec(compression, &memory.owner);
    return decodeAny(*codec, memory.owner, compression, depth, width, height);
}

TEST(PsdPackBits, RowsPackAsTheFormatDefines)
{
    // A run packet covers at most 128 bytes, so 130 equal bytes need two: 0x81 is -127 and repeats
    // 1 + 127 = 128 times, then 0xFF is -1 and repeats twice.
    const QByteArray run130(130, 'v');
    const struct
    {
        const char* name;
        QByteArray row;
        // A header from 0 to 127 is followed by that many bytes plus one, and a negative header -n
        // repeats the next byte n + 1 times. In the first case 2 announces the three bytes abc,
        // and 0xFD, which is -3, gives four times d.
        QByteArray packed;
    } cases[] = {
        { "literal, run, single", "abcdddde", bytes({ 2, 'a', 'b', 'c', 0xFD, 'd', 0, 'e' }) },
        { "a run longer than one header", run130, bytes({ 0x81, 'v', 0xFF, 'v' }) },
        { "one byte", "x", bytes({ 0, 'x' }) },
        { "a pair is a run", "aab", bytes({ 0xFF, 'a', 0, 'b' }) },
        { "a literal ends before a pair", "abcc", bytes({ 1, 'a', 'b', 0xFF, 'c' }) },
    };
    for (const auto& c : cases) {
        Memory out;
        Codecs::PackBitsCodec encoder(&out.owner);
        EXPECT_EQ(encoder.EncodeRow(reinterpret_cast<const unsigned char*>(c.row.constData()), int(c.row.size())),
            c.packed.size())
            << c.name;
        EXPECT_EQ(out.data, c.packed) << c.name;

        // The extra bytes after the packed row would expose a decoder that reads past its last
        // packet: the position must equal the packed size, not the size of the whole buffer.
        Memory in(c.packed + "tail");
        Codecs::PackBitsCodec decoder(&in.owner);
        QByteArray row(c.row.size(), '\0');
        EXPECT_EQ(decoder.DecodeRow(reinterpret_cast<unsigned char*>(row.data()), int(row.size())), row.size())
            << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(in.owner.Position(), c.packed.size()) << c.name << ": the next row starts right after";
    }
}

TEST(PsdPackBits, DecodingSkipsNoOpsCutsAtTheRowAndFailsOnShortData)
{
    {
        // 0xFE is -2 and gives z three times, leaving room for two of the five bytes. The literal
        // announces three, so a and b are taken and c remains for GetChar.
        Memory in(bytes({ 0x80, 0x80, 0xFE, 'z', 0x02, 'a', 'b', 'c' }));
        Codecs::PackBitsCodec codec(&in.owner);
        unsigned char row[5];
        ASSERT_EQ(codec.DecodeRow(row, 5), 5);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(row), 5), QByteArray("zzzab"))
            << "-128 gives nothing; the literal is cut at the row's end";
        EXPECT_EQ(in.owner.GetChar(), 'c') << "the rest of the packet stays unread";
    }
    // Data that end inside the row are an error, never a row with old bytes at its end.
    for (const QByteArray& packed : { bytes({ 0x05, 'a', 'b' }), bytes({ 0xFD }), QByteArray() }) {
        Memory in(packed);
        Codecs::PackBitsCodec codec(&in.owner);
        unsigned char row[6] = {};
        EXPECT_THROW(codec.DecodeRow(row, 6), FileFormatError) << packed.toHex().toStdString();
    }
}

TEST(PsdPackBits, WideSamplesPackTheirFileBytes)
{
    Memory out;
    Codecs::PackBitsCodec codec(&out.owner);
    // As file bytes the row is 01 01 01 01 12 34, so the run crosses the border between two
    // samples: FD 01 for the four equal bytes, then 01 12 34 as a literal of two. That makes the
    // five bytes returned.
    const unsigned short deep[] = { 0x0101, 0x0101, 0x1234 };
    EXPECT_EQ(codec.EncodeRow(deep, 3), 5);
    EXPECT_EQ(out.data, bytes({ 0xFD, 0x01, 0x01, 0x12, 0x34 })) << "most significant byte first";
    const float one = 1.0f;
    // 1.0f is 3F 80 00 00, which packs as a literal of two bytes and a run of two zeros. The
    // return value counts this row alone, while out.data still holds the first row's five bytes.
    EXPECT_EQ(codec.EncodeRow(&one, 1), 5);
    EXPECT_EQ(out.data.mid(5), bytes({ 0x01, 0x3F, 0x80, 0xFF, 0x00 }));
    // The first two zeros are the row's place in the count table, which decodeChannel skips.
    // Header 3 then copies four bytes, so a literal is accepted where an encoder would have used a
    // run.
    EXPECT_EQ(decodeAny(1, 32, bytes({ 0, 0, 3, 0x3F, 0x80, 0, 0 }), 1, 1), bytes({ 0x3F, 0x80, 0, 0 }));
}

TEST(PsdZip, PredictedRowsStoreTheirDifferences)
{
    const struct
    {
        const char* name;
        // A callable per case lets one table hold rows of three sample types, since each lambda
        // calls EncodeRow with its own type.
        std::function<void(BaseCodec&)> encode;
        // The bytes expected after inflating. Differences wrap at the sample's width: in 8 bits 11
        // - 12 gives 0xFF and 0 - 255 gives 1; in 16 bits 90 - 100 gives 0xFFF6. For floats the
        // row's bytes are first regrouped by significance and then differenced as bytes, so in the
        // last case 0x80 - 0xC0 gives 0xC0 across the border between two planes.
        QByteArray stored;
    } cases[] = {
        { "8-bit",
            [](BaseCodec& c) {
                const unsigned char row[] = { 10, 12, 11, 255, 0 };
                c.EncodeRow(row, 5);
            },
            bytes({ 10, 2, 0xFF, 0xF4, 1 }) },
        { "16-bit",
            [](BaseCodec& c) {
                const unsigned short row[] = { 100, 90, 65535 };
                c.EncodeRow(row, 3);
            },
            bytes({ 0x00, 0x64, 0xFF, 0xF6, 0xFF, 0xA5 }) },
        { "one float",
            [](BaseCodec& c) {
                const float row[] = { 1.0f };
                c.EncodeRow(row, 1);
            },
            bytes({ 0x3F, 0x41, 0x80, 0x00 }) },
        { "two floats: planes, one running predecessor",
            [](BaseCodec& c) {
                const float row[] = { 1.0f, -2.0f };
                c.EncodeRow(row, 2);
            },
            // planes 3F C0 | 80 00 | 00 00 | 00 00
            bytes({ 0x3F, 0x81, 0xC0, 0x80, 0, 0, 0, 0 }) },
    };
    for (const auto& c : cases) {
        Memory out;
        {
            Codecs::ZipPredCodec codec(&out.owner);
            c.encode(codec);
            codec.FlushData();
        }
        EXPECT_EQ(zlibInflated(out.data), c.stored) << c.name;
    }
    // Without prediction floats stand in row order, big-endian, both ways.
    Memory out;
    Codecs::ZipCodec codec(&out.owner);
    const float row[] = { 1.0f, -2.0f };
    codec.EncodeRow(row, 2);
    codec.FlushData();
    EXPECT_EQ(zlibInflated(out.data), bytes({ 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0 }));
    EXPECT_EQ(decodeAny(2, 32, out.data, 2, 1), bytes({ 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0 }));
}

// After a channel, the reader stands on the first byte of the next one whatever the codec read
// ahead, also where the last row ended before the stream's end code and check value.
TEST(PsdChannelCodecs, ChannelsReadInSequence)
{
    for (int compression : { 1, 2, 3 })
        for (int depth : { 8, 16, 32 })
            for (const auto& [width, height] : { std::pair { 50, 3 }, std::pair { 3000, 4 } }) {
                // Different seeds make the two channels differ, so decoding the first one twice
                // could not pass for reading both.
                const QByteArray a = channelSamples(depth, width, height, 1);
                const QByteArray b = channelSamples(depth, width, height, 2);
                const QByteArray first = encodeAny(compression, depth, a, width, height);
                const QByteArray second = encodeAny(compression, depth, b, width, height);
                const std::string name
                    = std::to_string(compression) + "/" + std::to_string(depth) + "/" + std::to_string(width);
                Memory memory(first + second + "next");
                // One codec reads both channels, so this also checks that FlushData clears what
                // the first stream left behind. Checking the position after each channel shows
                // which of them went wrong.
                std::unique_ptr<BaseCodec> codec = makeCodec(compression, &memory.owner);
                EXPECT_EQ(decodeAny(*codec, memory.owner, compression, depth, width, height), a) << name;
                EXPECT_EQ(memory.owner.Position(), first.size()) << name;
                EXPECT_EQ(decodeAny(*codec, memory.owner, compression, depth, width, height), b) << name;
                EXPECT_EQ(memory.owner.Position(), first.size() + second.size()) << name;
                EXPECT_EQ(memory.owner.GetChar(), 'n') << name;
            }
}

TEST(PsdZip, ShortOrDamagedStreams)
{
    const int width = 2000;
    const QByteArray samples = channelSamples(16, width, 3, 5);
    for (int compression : { 2, 3 }) {
        const QByteArray stream = encodeAny(compression, 16, samples, width, 3);
        // A stream that stops inside row 2 gives a short row there, then nothing.
        {
            Memory in(stream.left(stream.size() * 2 / 3));
            std::unique_ptr<BaseCodec> codec = makeCodec(compression, &in.owner);
            std::vector<unsigned short> row(width);
            std::vector<int> counts;
            // Four calls for three rows, so the last one asks for data past the end. The count of
            // row 2 is not checked here, only that row 1 is whole and row 3 is not.
            for (int y = 0; y < 4; ++y)
                counts.push_back(codec->DecodeRow(row.data(), width));
            EXPECT_EQ(counts[0], width) << compression;
            EXPECT_LT(counts[2], width) << compression << ": never a whole row from a cut stream";
            EXPECT_EQ(counts[3], 0) << compression;
        }
        // A stream that ends before the channel: the rows after its end give 0.
        {
            // The first 2 * width bytes are one 16-bit row, compressed as a complete stream. A
            // second stream follows directly, so the decoder must stop at the first one's end
            // instead of running on, and FlushData must leave the second one unread.
            const QByteArray oneRow = encodeAny(compression, 16, samples.left(2 * width), width, 1);
            Memory in(oneRow + stream);
            std::unique_ptr<BaseCodec> codec = makeCodec(compression, &in.owner);
            std::vector<unsigned short> row(width);
            EXPECT_EQ(codec->DecodeRow(row.data(), width), width);
            EXPECT_EQ(codec->DecodeRow(row.data(), width), 0) << "the stream had ended";
            codec->FlushData();
            EXPECT_EQ(in.owner.Position(), oneRow.size());
        }
        // Damaged data and a damaged check value both fail with zlib's text.
        for (qsizetype at : { qsizetype(2), stream.size() - 2 }) {
            QByteArray damaged = stream;
            // XOR with a value other than zero always changes the byte, so the damage is real
            // whatever the stream holds there.
            damaged[at] = char(damaged[at] ^ 0x5A);
            Memory in(damaged);
            std::unique_ptr<BaseCodec> codec = makeCodec(compression, &in.owner);
            std::vector<unsigned short> row(width);
            try {
                for (int y = 0; y < 3; ++y)
                    codec->DecodeRow(row.data(), width);
                // Belongs inside the try block: all three rows may decode before the check value
                // is reached, and then only this call can report the damage.
                codec->FlushData();
                ADD_FAILURE() << compression << ": damage at " << at << " went unseen";
            } catch (const FileFormatError& error) {
                EXPECT_FALSE(error.message().isEmpty());
            }
        }
    }
}

TEST(PsdZip, AFailedDeflateEndsTheStream)
{
    Memory out;
    Codecs::ZipCodec codec(&out.owner);
    const unsigned char row[4] = { 1, 2, 3, 4 };
    // A valid row first, so that the failure below hits a stream that is already under way.
    codec.EncodeRow(row, 4);
    // zlib refuses input without memory: the stream ends instead of waiting for an end that cannot come.
    EXPECT_THROW(codec.EncodeRow(static_cast<const unsigned char*>(nullptr), 16), FileFormatError);
    // What the failed channel wrote (its stream's header) stays; nothing follows it.
    const qsizetype failed = out.data.size();
    // With the failed stream ended there is nothing left to finish, so the flush returns 0 and the
    // size stays as it was. The next EncodeRow starts a new stream at that offset, which is why
    // the last check inflates only from there.
    EXPECT_EQ(codec.FlushData(), 0);
    EXPECT_EQ(out.data.size(), failed);
    codec.EncodeRow(row, 4);
    EXPECT_GT(codec.FlushData(), 0) << "the codec serves the next channel";
    EXPECT_EQ(zlibInflated(out.data.mid(failed)), bytes({ 1, 2, 3, 4 }));
}

// Every compression and depth, ours read by psd-tools and psd-tools' read by ours, byte for byte.
TEST(PsdChannelCodecs, AgreeWithPsdTools)
{
    struct Case
    {
        int compression, depth, width, height;
        QByteArray samples;
        // Numbers handed out by reference.add, used later to fetch each result; -1 until the
        // request is made.
        int theirsReadsOurs = -1, oursReadsTheirs = -1;
    };
    // Works in three passes: collect the cases, add two requests for each, then compare once a
    // single run has answered them all. Width 1 gives rows of one sample, and 301 gives rows
    // longer than one PackBits packet can cover.
    std::vector<Case> cases;
    for (int compression : { 1, 2, 3 })
        for (int depth : { 8, 16, 32 })
            for (const auto& [width, height] : { std::pair { 1, 3 }, std::pair { 37, 5 }, std::pair { 301, 4 } })
                cases.push_back({ compression, depth, width, height,
                    channelSamples(depth, width, height, unsigned(compression * 100 + depth + width)) });
    Nuvra::Test::CodecReference reference;
    for (Case& c : cases) {
        const QStringList numbers { QString::number(c.compression), QString::number(c.width), QString::number(c.height),
            QString::number(c.depth) };
        c.theirsReadsOurs = reference.add(
            QStringLiteral("psd-decompress"), numbers, encodeAny(c.compression, c.depth, c.samples, c.width, c.height));
        c.oursReadsTheirs = reference.add(QStringLiteral("psd-compress"), numbers, c.samples);
    }
    // Stops the test here on failure, since the comparisons below need the results of the run.
    ASSERT_TRUE(reference.run()) << reference.error();
    for (const Case& c : cases) {
        const std::string name = "compression " + std::to_string(c.compression) + ", " + std::to_string(c.depth)
            + " bits, width " + std::to_string(c.width);
        EXPECT_EQ(reference.result(c.theirsReadsOurs), c.samples) << name << ": psd-tools reading ours";
        EXPECT_EQ(decodeAny(c.compression, c.depth, reference.result(c.oursReadsTheirs), c.width, c.height), c.samples)
            << name << ": ours reading psd-tools'";
    }
}

// One strip of 8-bit grey rows in a little-endian TIFF file.
QByteArray tiffStrip(int width, int height, unsigned compression, const QByteArray& strip)
{
    Nuvra::Test::TiffBytes tiff(false);
    auto shortField = [&](unsigned tag, unsigned v) { return Nuvra::Test::TiffField { tag, 3, 1, tiff.word(v) }; };
    // Where the strip starts: 8 bytes of header, 2 for the entry count, 9 entries of 12 bytes and
    // 4 for the offset of the next directory, 122 in all. Adding or removing a field below means
    // changing the 9.
    const unsigned data = 8 + 2 + 9 * 12 + 4;
    // TIFF wants the entries in ascending order of tag. Rows per strip (278) equals the height,
    // which makes the image a single strip, so 273 and 279 can hold its offset and length
    // directly.
    tiff.directory(8,
        { shortField(256, unsigned(width)), shortField(257, unsigned(height)), shortField(258, 8),
            shortField(259, compression), shortField(262, 1), { 273, 4, 1, tiff.dword(data) }, shortField(277, 1),
            shortField(278, unsigned(height)), { 279, 4, 1, tiff.dword(unsigned(strip.size())) } });
    return tiff.bytes + strip;
}

// The bytes of the only strip of a little-endian TIFF file.
QByteArray onlyStrip(const QByteArray& file)
{
    if (file.size() < 8 || !file.startsWith("II"))
        return {};
    const unsigned ifd = qFromLittleEndian<quint32>(file.constData() + 4);
    if (ifd + 2 > unsigned(file.size()))
        return {};
    const unsigned entries = qFromLittleEndian<quint16>(file.constData() + ifd);
    unsigned offset = 0, count = 0;
    // The second condition keeps each 12-byte entry inside the file, so a directory that claims
    // more entries than there are bytes is read only as far as it goes.
    for (unsigned i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= unsigned(file.size()); ++i) {
        const char* e = file.constData() + ifd + 2 + 12 * i;
        const unsigned tag = qFromLittleEndian<quint16>(e);
        const unsigned type = qFromLittleEndian<quint16>(e + 2);
        // A value of type 3 fills just the first two bytes of the four-byte value field, so
        // reading all four could pick up padding. Either tag may be stored in both widths.
        const unsigned value = type == 3 ? qFromLittleEndian<quint16>(e + 8) : qFromLittleEndian<quint32>(e + 8);
        if (tag == 273)
            offset = value;
        if (tag == 279)
            count = value;
    }
    // If either tag is absent its value stays 0. Without a count the result is empty, and mid cuts
    // a count that reaches past the end of the file.
    return file.mid(offset, count);
}

// Converts the file with the tiffcp tool. On failure it returns empty bytes and fills error; on
// success error is left untouched, so the caller must pass an empty string to tell the two apart.
QByteArray tiffcp(const QByteArray& file, const QString& compression, QString* error)
{
    // The directory and both files are removed when the function returns, so the result is read
    // into memory before that.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.tif")), out = dir.filePath(QStringLiteral("out.tif"));
    QFile source(in);
    source.open(QIODevice::WriteOnly);
    source.write(file);
    // Closing writes out what QFile still buffers; the tool, a separate process, could otherwise
    // see an incomplete file.
    source.close();
    QProcess process;
    // The -r option asks for 100000 rows per strip, far more than the test image has, so the
    // output is again one strip and onlyStrip gets all of it.
    process.start(QStringLiteral("tiffcp"),
        { QStringLiteral("-c"), compression, QStringLiteral("-r"), QStringLiteral("100000"), in, out });
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("tiffcp: ") + process.errorString()
            + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    QFile result(out);
    result.open(QIODevice::ReadOnly);
    return result.readAll();
}

TEST(PsdPackBits, AgreesWithLibtiff)
{
    const int width = 257, height = 6;
    const QByteArray rows = channelSamples(8, width, height, 9);
    QString error;
    // libtiff packs, we unpack row by row from the strip.
    const QByteArray packed = onlyStrip(tiffcp(tiffStrip(width, height, 1, rows), QStringLiteral("packbits"), &error));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_FALSE(packed.isEmpty());
    EXPECT_LT(packed.size(), rows.size()) << "the runs were packed";
    // A TIFF strip has no table of row counts, but decodeChannel skips one. Twelve zero bytes for
    // the six rows fill that place, and their values are never looked at.
    EXPECT_EQ(decodeAny(1, 8, QByteArray(2 * height, '\0') + packed, width, height), rows);

    // We pack row by row, libtiff unpacks the strip.
    const QByteArray ours = encodeAny(1, 8, rows, width, height).mid(2 * height);
    // 32773 is TIFF's number for PackBits, so tiffcp has to unpack our strip in order to write it
    // without compression.
    const QByteArray unpacked
        = onlyStrip(tiffcp(tiffStrip(width, height, 32773, ours), QStringLiteral("none"), &error));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(unpacked, rows);
}

} // namespace test_psdchannelcodecs
