// DNG Deflate rows: the predictors' defining byte examples, a differencing encoder written here
// as TIFF and DNG writers difference (whole samples, byte planes, one or several samples per
// pixel) round-tripping random and smooth rows through the byte, integer and floating-point
// forms, the device left right after the stream, and damaged and cut streams.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/dngzipcodec.h"
#include "formats/fileformaterror.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

namespace test_dngzipcodec {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Bytes = std::vector<unsigned char>;

// Deflates rows prepared by a small encoder and checks that the codec inflates them, undoes the
// predictor and assembles samples of each type. Difference and DifferenceSamples apply the
// predictor to bytes or to whole samples, Stored lays samples out in a byte order or as byte
// planes, and Deflate wraps the result in a zlib stream. The codec is given the predictor, the
// bytes per row and, for several samples per pixel, their number; these have to match what the
// encoder used. Successive DecodeRow calls continue in the same stream until it ends, and Reset
// lets the next one begin.
struct Source
{
    Source(const Bytes& bytes, unsigned short order = BaseReadWrite::LittleEndian)
        : data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        owner.byteOrder = order;
    }
    QByteArray data;
    // The buffer refers to data and the owner to the buffer, so the declaration order also fixes a
    // valid order of destruction.
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::LittleEndian };
};

Bytes Deflate(const Bytes& raw)
{
    // compressBound gives the largest size the result can have, so compress2 cannot run out of
    // room. It then replaces size with the real length, to which the vector is cut.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

// How many pixels back a predictor looks; the callers multiply it by the samples per pixel to get
// the stride.
unsigned Lanes(unsigned predictor)
{
    switch (predictor) {
    case 34892:
    case 34894:
        return 2;
    case 34893:
    case 34895:
        return 4;
    default:
        return 1;
    }
}

// The writers' differencing of 8-bit samples and byte planes: each byte of a row less the one
// `stride` before it.
Bytes Difference(Bytes bytes, unsigned rowBytes, unsigned predictor, unsigned samplesPerPixel = 1)
{
    if (predictor == 1)
        return bytes;
    const unsigned stride = Lanes(predictor) * samplesPerPixel;
    for (size_t start = 0; start < bytes.size(); start += rowBytes) {
        // The last row may be shorter than rowBytes.
        const size_t end = std::min(bytes.size(), start + rowBytes);
        // Going backwards keeps the byte at i - stride unchanged until it has been used: { 1, 2, 3
        // } with stride 1 becomes { 1, 1, 1 }. The first stride bytes of a row have nothing before
        // them and stay as they are.
        for (size_t i = end; i-- > start + stride;)
            bytes[i] = static_cast<unsigned char>(bytes[i] - bytes[i - stride]);
    }
    return bytes;
}

// The writers' differencing of wider integers: whole samples of `width` bytes, within rows.
std::vector<uint32_t> DifferenceSamples(
    std::vector<uint32_t> values, int perRow, int width, unsigned predictor, unsigned samplesPerPixel)
{
    // The stride counts samples here, not bytes: two lanes with three samples per pixel reach back
    // six samples.
    const size_t stride = Lanes(predictor) * samplesPerPixel;
    // Keeps the differences within width bytes, which must be 1 to 4: for width 2 the shift is 16
    // and the mask 0xFFFF, so 0x0000 - 0x0001 becomes 0xFFFF.
    const uint32_t mask = 0xFFFFFFFFu >> (32 - 8 * width);
    for (size_t start = 0; start < values.size(); start += size_t(perRow)) {
        const size_t end = std::min(values.size(), start + size_t(perRow));
        for (size_t i = end; i-- > start + stride;)
            values[i] = (values[i] - values[i - stride]) & mask;
    }
    return values;
}

Bytes Decoded(const Bytes& inflated, unsigned predictor, unsigned rowBytes, int count)
{
    Source source(Deflate(inflated));
    DNGZipCodec codec(&source.owner, predictor, rowBytes);
    Bytes out(size_t(count), 0xEE);
    // The codec writes into the full buffer first, then the buffer is cut to the count returned,
    // so a decoder that delivers nothing compares equal to an empty list. A negative count is
    // treated as zero.
    out.resize(size_t(std::max(codec.DecodeRow(out.data(), count), 0)));
    return out;
}

TEST(DNGZipCodec, PredictorsAccumulateBytesWithinRows)
{
    struct Case
    {
        std::string name;
        unsigned predictor;
        unsigned rowBytes;
        Bytes inflated;
        Bytes expected;
    };
    // Sums wrap at 256: in the floating-point case 0x3C + 0x04 = 0x40 and 0x40 + 0xC0 = 0x00. With
    // four lanes only the fifth byte has a predecessor, giving 5 + 1 = 6. The short last row { 5,
    // 1 } starts afresh and gives { 5, 6 }.
    const std::vector<Case> cases = {
        { "none", 1, 2, { 10, 1, 1, 0xFF }, { 10, 1, 1, 0xFF } },
        { "horizontal restarts each row", 2, 2, { 0x10, 0x01, 0x01, 0xFF }, { 0x10, 0x11, 0x01, 0x00 } },
        { "floating point uses one lane", 3, 4, { 0x3C, 0x04, 0xC0, 0x00 }, { 0x3C, 0x40, 0x00, 0x00 } },
        { "two lanes", 34892, 4, { 0x10, 0x20, 0x01, 0x02 }, { 0x10, 0x20, 0x11, 0x22 } },
        { "four lanes", 34893, 8, { 1, 2, 3, 4, 1, 1, 1, 1 }, { 1, 2, 3, 4, 2, 3, 4, 5 } },
        { "floating point two lanes", 34894, 4, { 1, 2, 3, 4 }, { 1, 2, 4, 6 } },
        { "floating point four lanes", 34895, 5, { 1, 2, 3, 4, 5 }, { 1, 2, 3, 4, 6 } },
        { "short last row", 2, 3, { 1, 1, 1, 5, 1 }, { 1, 2, 3, 5, 6 } },
        { "unknown predictor decodes nothing", 4, 2, { 1, 2 }, {} },
        { "predictor over empty rows decodes nothing", 2, 0, { 1, 2 }, {} },
    };
    // Each case asks for all its bytes in one call, so where it has several rows the codec itself
    // has to restart the predictor at their boundaries.
    for (const Case& c : cases)
        EXPECT_EQ(Decoded(c.inflated, c.predictor, c.rowBytes, int(c.inflated.size())), c.expected) << c.name;
}

// Decodes count samples of type T in one request; rowBytes is in bytes, while count and *got are
// in samples.
template <class T>
std::vector<T> Samples(
    const Bytes& inflated, unsigned predictor, unsigned rowBytes, unsigned short order, int count, int* got)
{
    Source source(Deflate(inflated), order);
    DNGZipCodec codec(&source.owner, predictor, rowBytes);
    std::vector<T> out(static_cast<size_t>(count));
    *got = codec.DecodeRow(out.data(), count);
    return out;
}

TEST(DNGZipCodec, TypedFormsFollowByteOrderOrBytePlanes)
{
    int got = 0;
    const auto mm = Samples<unsigned short>({ 0x01, 0x02 }, 1, 2, BaseReadWrite::BigEndian, 1, &got);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(mm[0], 0x0102);
    const auto ii = Samples<unsigned short>({ 0x01, 0x02 }, 1, 2, BaseReadWrite::LittleEndian, 1, &got);
    EXPECT_EQ(ii[0], 0x0201);
    const auto wide = Samples<unsigned int>({ 1, 2, 3, 4 }, 1, 4, BaseReadWrite::BigEndian, 1, &got);
    EXPECT_EQ(wide[0], 0x01020304u);
    // The horizontal predictor adds 16-bit samples whole: 0x00FF + 0x0001 carries into the high byte.
    const auto carried
        = Samples<unsigned short>({ 0xFF, 0x00, 0x01, 0x00 }, 2, 4, BaseReadWrite::LittleEndian, 2, &got);
    ASSERT_EQ(got, 2);
    EXPECT_EQ(carried[0], 0x00FF);
    // Adding the bytes one by one would give 0xFFFF and 0x0000 instead of 0x00FF and 0x0100.
    EXPECT_EQ(carried[1], 0x0100);
    const auto triple = Samples<uint24>({ 1, 2, 3 }, 1, 3, BaseReadWrite::BigEndian, 1, &got);
    // The lowest byte of a uint24 comes first in memory, so the big-endian value 0x010203 starts
    // with 3.
    EXPECT_EQ(triple[0].bytes[0], 3);
    EXPECT_EQ(triple[0].bytes[2], 1);

    // Two half floats 1.0 and 2.0: two high bytes, then two low bytes, differenced.
    const auto halves = Samples<float16>({ 0x3C, 0x04, 0xC0, 0x00 }, 3, 4, BaseReadWrite::BigEndian, 2, &got);
    // Accumulating gives 3C 40 00 00: the high bytes of both samples, then their low bytes. Sample
    // 0 takes bytes 0 and 2, sample 1 takes bytes 1 and 3.
    ASSERT_EQ(got, 2);
    EXPECT_EQ(halves[0].bits, 0x3C00);
    EXPECT_EQ(halves[1].bits, 0x4000);
    // Planes are rebuilt with predictor 1 too, and the byte order plays no part.
    const auto floats
        = Samples<float>({ 0x3F, 0x40, 0x80, 0x00, 0, 0, 0, 0 }, 1, 8, BaseReadWrite::LittleEndian, 2, &got);
    // 1.0f is 0x3F800000 and 2.0f is 0x40000000, so the planes are 3F 40, 80 00, 00 00 and 00 00,
    // most significant first.
    ASSERT_EQ(got, 2);
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[1], 2.0f);
    const auto f24 = Samples<float24>({ 0x3F, 0x00, 0x00 }, 1, 3, BaseReadWrite::BigEndian, 1, &got);
    EXPECT_EQ(f24[0].bytes[2], 0x3F);
    EXPECT_EQ(f24[0].bytes[1], 0);
}

// Samples of `width` bytes as the file stores them: integers in the file's byte order, floating
// point as byte planes per row.
Bytes Stored(const std::vector<uint32_t>& values, int width, int perRow, bool planes, bool bigEndian)
{
    Bytes out(values.size() * size_t(width));
    for (size_t s = 0; s < values.size(); ++s) {
        const size_t row = s / size_t(perRow), j = s % size_t(perRow);
        for (int p = 0; p < width; ++p) {
            // p = 0 is the most significant byte. In planes it goes to the first perRow bytes of
            // the row, so 0x3C00 and 0x4000 become 3C 40 00 00. As integers, 0x0102 is stored as
            // 01 02 in big-endian order and as 02 01 otherwise.
            const auto byte = static_cast<unsigned char>(values[s] >> (8 * (width - 1 - p)));
            if (planes)
                out[row * size_t(perRow * width) + size_t(p * perRow) + j] = byte;
            else
                out[s * size_t(width) + size_t(bigEndian ? p : width - 1 - p)] = byte;
        }
    }
    return out;
}

template <class T> uint32_t ValueOf(const T& sample, int width)
{
    uint32_t v = 0;
    // Copies the sample's bytes to the start of a zeroed integer; on a little-endian host these
    // are its low bytes, so the result compares directly with the encoder's values.
    std::memcpy(&v, &sample, size_t(width));
    return v;
}

// Decodes one row of perRow samples of `width` bytes through the form the layout calls for.
int DecodeRowAs(DNGZipCodec& codec, int width, bool planes, int perRow, std::vector<uint32_t>& row)
{
    int got = 0;
    // The argument serves only to choose the sample type, and with it the DecodeRow overload. The
    // row passed in must already hold perRow elements; all are overwritten even when fewer were
    // decoded, so the caller has to check the count.
    auto take = [&](auto sample) {
        std::vector<decltype(sample)> out(static_cast<size_t>(perRow));
        got = codec.DecodeRow(out.data(), perRow);
        for (int i = 0; i < perRow; ++i)
            row[size_t(i)] = ValueOf(out[size_t(i)], width);
    };
    // The key is even for integers and odd for planes: 4 is a two-byte integer, 5 a two-byte
    // float. Four-byte planes give 9 and take the default.
    switch (width * 2 + planes) {
    case 2:
        take(static_cast<unsigned char>(0));
        break;
    case 4:
        take(static_cast<unsigned short>(0));
        break;
    case 5:
        take(float16 {});
        break;
    case 6:
        take(uint24 {});
        break;
    case 7:
        take(float24 {});
        break;
    case 8:
        take(0u);
        break;
    default:
        take(0.0f);
    }
    return got;
}

// Encodes nine rows for each combination, decodes them one row at a time from a single stream and
// compares them with the original values.
TEST(DNGZipCodec, EveryPredictorRoundTripsEveryForm)
{
    std::mt19937 random(11);
    const int pixels = 13, rows = 9;
    const unsigned predictors[] = { 1, 2, 3, 34892, 34893, 34894, 34895 };
    for (unsigned predictor : predictors) {
        for (unsigned samplesPerPixel : { 1u, 3u }) {
            for (int width : { 1, 2, 3, 4 }) {
                // Integers in either byte order, or floating-point byte planes.
                for (int layout : { 0, 1, 2 }) {
                    const bool planes = layout == 2, bigEndian = layout == 1;
                    // One-byte samples have neither a byte order nor planes, so a single layout
                    // covers them.
                    if (width == 1 && layout != 0)
                        continue;
                    for (bool smooth : { false, true }) {
                        const int perRow = pixels * int(samplesPerPixel);
                        std::vector<uint32_t> values(size_t(perRow * rows));
                        for (size_t i = 0; i < values.size(); ++i)
                            values[i]
                                = (smooth ? uint32_t(i * 97) : uint32_t(random())) & (0xFFFFFFFFu >> (32 - 8 * width));
                        const std::string name = "predictor " + std::to_string(predictor) + " spp "
                            + std::to_string(samplesPerPixel) + " width " + std::to_string(width)
                            + (planes           ? " planes"
                                    : bigEndian ? " MM"
                                                : " II")
                            + (smooth ? " smooth" : " random");
                        const unsigned rowBytes = unsigned(perRow * width);
                        const bool horizontal = predictor == 2 || predictor == 34892 || predictor == 34893;
                        // Only the horizontal predictors on integers wider than a byte work on
                        // whole samples. All other combinations are differenced byte by byte,
                        // including wide integers under predictors 3, 34894 and 34895.
                        const bool wholeSamples = !planes && width > 1 && horizontal;
                        // The order of the two steps differs: whole samples are differenced before
                        // they are laid out as bytes, while byte differencing works on the
                        // finished layout. Swapping them would lose the carries between a sample's
                        // bytes or mix up the planes.
                        const Bytes inflated = wholeSamples
                            ? Stored(DifferenceSamples(values, perRow, width, predictor, samplesPerPixel), width,
                                perRow, planes, bigEndian)
                            : Difference(
                                Stored(values, width, perRow, planes, bigEndian), rowBytes, predictor, samplesPerPixel);
                        Source source(
                            Deflate(inflated), bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
                        DNGZipCodec codec(&source.owner, predictor, rowBytes, samplesPerPixel);
                        std::vector<uint32_t> decoded;
                        for (int r = 0; r < rows; ++r) {
                            std::vector<uint32_t> row(static_cast<size_t>(perRow));
                            // A short row ends the test here, before its undecoded samples are
                            // added to the result.
                            ASSERT_EQ(DecodeRowAs(codec, width, planes, perRow, row), perRow) << name << " row " << r;
                            decoded.insert(decoded.end(), row.begin(), row.end());
                        }
                        EXPECT_EQ(decoded, values) << name;
                    }
                }
            }
        }
    }
}

// Two zlib streams with two foreign bytes between them show that the codec takes nothing beyond
// the first stream and starts the second only after Reset.
TEST(DNGZipCodec, TheDeviceStandsAfterTheStreamUntilReset)
{
    const Bytes inflated = { 5, 6, 7, 8, 9 };
    Bytes stream = Deflate(inflated);
    const size_t end = stream.size();
    stream.insert(stream.end(), { 0xAB, 0xCD });
    const Bytes second = Deflate({ 42 });
    stream.insert(stream.end(), second.begin(), second.end());
    Source source(stream);
    DNGZipCodec codec(&source.owner, 1, 5);
    Bytes out(8);
    // Eight bytes are requested but the stream holds five, so this call also meets the stream's
    // end.
    EXPECT_EQ(codec.Decode(out.data(), 8), 5);
    EXPECT_EQ(codec.state(), DNGZipCodec::StreamEnded);
    // Any input the codec has read ahead must be given back, otherwise the next reader would miss
    // 0xAB and 0xCD.
    EXPECT_EQ(source.owner.Position(), static_cast<long long>(end));
    EXPECT_EQ(codec.Decode(out.data(), 8), 0) << "ended until Reset";
    EXPECT_EQ(source.owner.GetChar(), 0xAB);
    EXPECT_EQ(source.owner.GetChar(), 0xCD);
    // Reading the two bytes has left the device at the second stream, which is where decoding
    // resumes after Reset.
    codec.Reset();
    EXPECT_EQ(codec.state(), DNGZipCodec::NotInitialised);
    EXPECT_EQ(codec.Decode(out.data(), 8), 1);
    EXPECT_EQ(out[0], 42);
}

TEST(DNGZipCodec, DamagedAndCutStreams)
{
    std::mt19937 random(3);
    // Random bytes hardly compress, so half of the stream still yields a good part of the data but
    // never all of it.
    Bytes inflated(20000);
    for (unsigned char& b : inflated)
        b = static_cast<unsigned char>(random());
    const Bytes good = Deflate(inflated);
    const int count = int(inflated.size());

    Bytes damaged = good;
    // A zlib stream names its method, 8 for deflate, in the low four bits of its first byte; zero
    // there makes the header invalid.
    damaged[0] = 0x00;
    Source bad(damaged);
    DNGZipCodec refused(&bad.owner, 1, 100);
    Bytes out(inflated.size());
    EXPECT_THROW(refused.DecodeRow(out.data(), count), FileFormatError) << "no zlib header";

    Source empty({});
    DNGZipCodec none(&empty.owner, 1, 100);
    // An empty device is no error: the count is 0 and nothing is thrown, unlike with a wrong
    // header.
    EXPECT_EQ(none.DecodeRow(out.data(), count), 0) << "no data";

    Source cut(Bytes(good.begin(), good.begin() + long(good.size() / 2)));
    DNGZipCodec shortStream(&cut.owner, 2, 100);
    const int got = shortStream.DecodeRow(out.data(), count);
    EXPECT_GT(got, 0);
    EXPECT_LT(got, count) << "a cut stream is reported short";

    // Floating-point rows deliver no sample of a row whose planes arrived only in part.
    Source cutPlanes(Bytes(good.begin(), good.begin() + long(good.size() / 2)));
    // 400 bytes make a row of 100 floats, and a float needs one byte from each of the row's four
    // planes. A row cut within its planes therefore has no complete set to deliver, and the count
    // must be a multiple of 100.
    DNGZipCodec planes(&cutPlanes.owner, 1, 400);
    std::vector<float> floats(5000);
    const int samples = planes.DecodeRow(floats.data(), 5000);
    EXPECT_GT(samples, 0);
    EXPECT_EQ(samples % 100, 0) << "only whole rows of planes";
}

} // namespace test_dngzipcodec
