// The makers' Huffman-coded raw rows: an encoder written here from the makers' tables (canonical
// codes from the counts, the Samsung codes as listed, the Nikon shifted lengths coded with their
// low bits dropped, reconstructing as the camera does) round-trips random and smooth rows of
// every Nikon table, a Pentax table and the Samsung table; the split row, the curve and the
// predictor pairs of the first rows; malformed tables and cut streams.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/makerhuffmancodecs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace test_makerhuffmancodecs {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Bytes = std::vector<unsigned char>;
using Samples = std::vector<unsigned short>;

// Owns a copy of the stream, since QByteArray copies the bytes it is given; a temporary such as
// the result of Encode may therefore be passed. The order of the members matters: buffer points to
// data and owner to buffer.
struct Source
{
    explicit Source(const Bytes& bytes)
        : data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::BigEndian };
};

// Packs fields into bytes, highest bit first. A 0xFF byte is written like the others, with no
// stuffed zero after it as JPEG would have, so the codecs must read 0xFF as plain data.
class BitWriter
{
public:
    // Bits of value above the given number are ignored, and zero bits write nothing, which the
    // difference of length 0 relies on. For example, put(5, 3) appends 1, 0, 1.
    void put(uint32_t value, int bits)
    {
        for (int k = bits - 1; k >= 0; --k) {
            acc = acc << 1 | ((value >> k) & 1);
            if (++held == 8) {
                bytes.push_back(static_cast<unsigned char>(acc));
                acc = held = 0;
            }
        }
    }
    // Fills the last byte with zero bits: with 3 bits held, five more are added. A stream that
    // ends on a byte boundary gets no padding.
    Bytes finish()
    {
        while (held != 0)
            put(0, 1);
        return bytes;
    }

private:
    Bytes bytes;
    unsigned acc = 0;
    int held = 0;
};

// The code is right-aligned: its lowest `length` bits are the ones written, starting with the
// highest of them.
struct Code
{
    uint32_t bits;
    int length;
};

// Canonical codes of counts and values: the first code of each leaf value.
std::map<unsigned, Code> CanonicalCodes(std::vector<unsigned char> counts, const std::vector<unsigned char>& values)
{
    // Lists that stop at their last used length, as the Nikon ones do, get zeros for the rest, so
    // the loop can read all 16 counts.
    counts.resize(16);
    std::map<unsigned, Code> codes;
    uint32_t code = 0;
    size_t next = 0;
    for (int length = 1; length <= 16; ++length) {
        // The code advances even when emplace keeps an earlier entry, so a repeated value uses up
        // a pattern without replacing the shorter code. Table 0's last code falls back to the
        // value 0, which already has the code 11110.
        for (int k = 0; k < counts[length - 1]; ++k, ++code)
            codes.emplace(next < values.size() ? values[next++] : 0, Code { code, length });
        // Moves on to the next length. For Nikon table 0, value 5 gets 00; the next code 1 becomes
        // 2, so the five codes of 3 bits run from 010 to 110, and the one of 4 bits is 1110.
        code <<= 1;
    }
    return codes;
}

// counts[i] is the number of codes with i + 1 bits. In a value the low four bits are the length n
// of the difference and the high four the number s of low bits left out: 0x5A means n = 10, s = 5.
struct NikonTable
{
    std::vector<unsigned char> counts;
    std::vector<unsigned char> values;
};

// The makers' tables, as published with the format. Table 0 names 14 codes but lists 13
// values: its last code decodes as the length 0.
const NikonTable NikonTables[6] = {
    { { 0, 1, 5, 1, 1, 1, 1, 1, 1, 2 },
        { 0x05, 0x04, 0x03, 0x06, 0x02, 0x07, 0x01, 0x00, 0x08, 0x09, 0x0B, 0x0A, 0x0C } },
    { { 0, 1, 5, 1, 1, 1, 1, 1, 1, 2 },
        { 0x39, 0x5A, 0x38, 0x27, 0x16, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x0B, 0x0C, 0x0C } },
    { { 0, 1, 4, 2, 3, 1, 2 }, { 0x05, 0x04, 0x06, 0x03, 0x07, 0x02, 0x08, 0x01, 0x09, 0x00, 0x0A, 0x0B, 0x0C } },
    { { 0, 1, 4, 3, 1, 1, 1, 1, 1, 2 },
        { 0x05, 0x06, 0x04, 0x07, 0x08, 0x03, 0x09, 0x02, 0x01, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E } },
    { { 0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 2 },
        { 0x08, 0x5C, 0x4B, 0x3A, 0x29, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x0D, 0x0E } },
    { { 0, 1, 4, 2, 2, 3, 1, 2 },
        { 0x07, 0x06, 0x08, 0x05, 0x09, 0x04, 0x0A, 0x03, 0x0B, 0x0C, 0x02, 0x00, 0x01, 0x0D, 0x0E } },
};

// Number of bits up to the highest one set: 0 gives 0, 5 gives 3, 255 gives 8. The argument must
// not be negative, as shifting a negative number right does not reach 0 and the loop would not
// end.
int BitLength(int v)
{
    int n = 0;
    while ((v >> n) != 0)
        ++n;
    return n;
}

// A difference coder: writes the difference it is asked for, or the nearest one the table can
// carry, and answers the difference the decoder will see.
class DifferenceCoder
{
public:
    virtual ~DifferenceCoder() = default;
    // Callers must go on with the returned difference and not with d, since the two can differ
    // when the table drops low bits.
    virtual int put(BitWriter& out, int d) const = 0;
};

// Pentax and Samsung: the length n of |d|, then n bits (negative d as d + 2^n - 1).
class LengthCoder : public DifferenceCoder
{
public:
    // In the initializer the inner name is the parameter and the outer one the member, so the map
    // is moved into the member.
    explicit LengthCoder(std::map<unsigned, Code> codes)
        : codes(std::move(codes))
    {
    }
    int put(BitWriter& out, int d) const override
    {
        const int n = BitLength(std::abs(d));
        // at() throws when the table has no code for this length, so images have to keep their
        // differences within the table's lengths.
        const Code& code = codes.at(unsigned(n));
        out.put(code.bits, code.length);
        // The first of the n bits tells the sign: 1 for positive, 0 for negative. With n = 3, 5 is
        // written as 101 and -5 as -5 + 8 - 1 = 2, which is 010. For d = 0 no bits follow the
        // code.
        out.put(uint32_t(d < 0 ? d + (1 << n) - 1 : d), n);
        return d;
    }

private:
    std::map<unsigned, Code> codes;
};

// Nikon: a leaf value carries the length n and the number s of low bits left out, so only some
// differences have a code; the coder takes the nearest one over every length of the table.
class NikonCoder : public DifferenceCoder
{
public:
    explicit NikonCoder(const NikonTable& table)
    {
        // The map is ordered by value, so if two values share a length, the one leaving out fewer
        // bits is kept.
        for (const auto& [value, code] : CanonicalCodes(table.counts, table.values))
            if (!byLength.count(value & 0x0F))
                byLength.emplace(value & 0x0F, std::pair { value >> 4, code });
    }
    // The difference the camera's decoder makes of the n - s bits b.
    static int Reconstructed(int n, int s, uint32_t b)
    {
        // Returns early because the shift by n - 1 below would be negative.
        if (n == 0)
            return 0;
        // The left-out bits are replaced by the middle of the range they span. With n = 6 and s =
        // 1, b = 20 gives 40 | 1 = 41.
        const int kept = s == 0 ? int(b) : int((b << s) | (1u << (s - 1)));
        // A clear top bit means a negative difference. With n = 6, s = 1 and b = 5, kept is 11 and
        // the result 11 - 64 = -53. The extra 1 is added when no bits are left out: n = 3 and b =
        // 2 give 2 - 8 + 1 = -5.
        return (kept >> (n - 1)) & 1 ? kept : kept - (1 << n) + (s == 0 ? 1 : 0);
    }
    int put(BitWriter& out, int d) const override
    {
        int best = 0, bestLength = -1;
        uint32_t bestBits = 0;
        // Tries each length and keeps the nearest result. A length too short for d is clamped to
        // its largest value, and one too long lands in the other sign's half, so both come out far
        // off and lose.
        for (const auto& [n, entry] : byLength) {
            const int s = int(entry.first);
            const int bits = std::max(int(n) - s, 0);
            // The bits nearest d in either sign's half of the code space.
            const int raw = d < 0 ? d + (1 << n) - (s == 0 ? 1 : 0) : d;
            // Dropping the low bits rounds down, so the neighbours are tried as well. Table 1, d =
            // 100: n = 7 and s = 2 give 25, and the candidates 24 and 25 stand for 98 and 102.
            for (int delta = -1; delta <= 1; ++delta) {
                const long long b = std::clamp((raw >> s) + delta, 0, (1 << bits) - 1);
                const int candidate = Reconstructed(int(n), s, uint32_t(b));
                // The strict comparison keeps the earlier candidate on a tie, so 100 is coded as
                // 98 in that example. The map runs upwards, which favours the shorter length.
                if (bestLength < 0 || std::abs(candidate - d) < std::abs(best - d)) {
                    best = candidate;
                    bestLength = int(n);
                    bestBits = uint32_t(b);
                }
            }
        }
        const auto& [s, code] = byLength.at(unsigned(bestLength));
        out.put(code.bits, code.length);
        // The number of bits must match what the decoder derives from the same leaf, n - s. One
        // bit more or less would shift everything after it.
        out.put(bestBits, std::max(bestLength - int(s), 0));
        return best;
    }

private:
    std::map<unsigned, std::pair<unsigned, Code>> byLength;
};

struct Scheme
{
    bool nikon = false;
    // First index the row's pair, second the column's parity. The defaults of 0 are what the
    // Pentax and Samsung codecs start from.
    unsigned short vertical[2][2] = {};
    // Rows from splitRow on use `later` (Nikon).
    unsigned splitRow = 0;
};

// Encodes rows of `width` samples; the samples the decoder reconstructs come back in `expected`.
Bytes Encode(const std::vector<Samples>& image, const Scheme& scheme, const DifferenceCoder& first,
    const DifferenceCoder& later, std::vector<Samples>& expected)
{
    BitWriter out;
    unsigned short vertical[2][2];
    // Works on a copy, as the predictors change from row to row while the scheme is const and may
    // be used again.
    std::memcpy(vertical, scheme.vertical, sizeof vertical);
    expected.clear();
    for (size_t r = 0; r < image.size(); ++r) {
        // A split row of 0 means that no row switches to the second coder.
        const DifferenceCoder& coder = scheme.splitRow != 0 && r >= scheme.splitRow ? later : first;
        // Nikon's first row takes the second pair, so row 0 starts from the third and fourth
        // predictors and row 1 from the first two. The other makers start with pair 0.
        const unsigned pair = scheme.nikon ? (r + 1) & 1 : r & 1;
        unsigned short horizontal[2] = {};
        Samples row(image[r].size());
        for (size_t i = 0; i < row.size(); ++i) {
            // The first two samples are predicted from the row two above, the others from the
            // sample two to the left, which has the same colour in a Bayer row.
            const int prediction = i < 2 ? vertical[pair][i] : horizontal[i & 1];
            // The cast takes the difference modulo 65536 into the signed range. From a prediction
            // of 500 to 65535 it is 65035, which becomes -501, and 500 - 501 wraps back to 65535
            // in the next step.
            const int d = coder.put(out, static_cast<short>(image[r][i] - prediction));
            // Goes on from what the decoder will have and not from the image, so the error of a
            // dropped low bit does not build up along the row.
            horizontal[i & 1] = static_cast<unsigned short>(prediction + d);
            if (i < 2)
                vertical[pair][i] = horizontal[i & 1];
            row[i] = horizontal[i & 1];
        }
        expected.push_back(row);
    }
    // The rows share one bit stream without alignment between them; padding comes once, at the
    // end.
    return out.finish();
}

std::vector<Samples> Image(int width, int height, bool smooth, int bitsPerSample, unsigned seed)
{
    // The standard fixes the output of mt19937 for a seed, so taking remainders, rather than a
    // library distribution, gives the same image on each platform.
    std::mt19937 random(seed);
    std::vector<Samples> image(static_cast<size_t>(height), Samples(static_cast<size_t>(width)));
    // A smooth image stays near the middle: for 12 bits, 2047 plus a ramp of -100 to 99 and noise
    // of -4 to 4, so 1943 to 2150. Its differences are small, while the random image reaches the
    // long codes.
    const int top = (1 << bitsPerSample) - 1;
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i)
            image[r][i] = static_cast<unsigned short>(smooth
                    ? std::clamp(top / 2 + (i * 13 + r * 7) % 200 - 100 + int(random() % 9) - 4, 0, top)
                    : int(random() % unsigned(top + 1)));
    return image;
}

std::vector<Samples> DecodeAll(BaseCodec& codec, int width, int height)
{
    std::vector<Samples> rows;
    for (int r = 0; r < height; ++r) {
        Samples row(static_cast<size_t>(width));
        // EXPECT because ASSERT cannot be used in a function that returns a value. Samples that a
        // short row does not deliver stay 0, and the caller's comparison then fails too.
        EXPECT_EQ(codec.DecodeRow(row.data(), width), width) << "row " << r;
        rows.push_back(row);
    }
    return rows;
}

TEST(NikonHuffmanCodec, EveryTableRoundTripsThroughTheCurve)
{
    // An odd width gives the two interleaved prediction chains different lengths, 14 and 13
    // samples.
    const int width = 27, height = 6;
    // An identity curve of 12 bits: what the codec outputs is its predictor, clamped.
    std::vector<unsigned short> curve(4096);
    std::iota(curve.begin(), curve.end(), 0);
    const unsigned short predictors[4] = { 100, 200, 300, 400 };
    for (unsigned table = 0; table < 6; ++table) {
        // Tables 3 to 5 are for 14-bit data.
        const int depth = table >= 3 ? 14 : 12;
        std::vector<unsigned short> deep(static_cast<size_t>(1) << depth);
        std::iota(deep.begin(), deep.end(), 0);
        const std::vector<unsigned short>& used = depth == 14 ? deep : curve;
        for (bool smooth : { false, true }) {
            const std::string name = "table " + std::to_string(table) + (smooth ? " smooth" : " random");
            Scheme scheme;
            scheme.nikon = true;
            // Copies the four values in order, so vertical[0] is 100, 200 and vertical[1] is 300,
            // 400, the layout the codec takes its predictors in.
            std::memcpy(scheme.vertical, predictors, sizeof predictors);
            const NikonCoder coder(NikonTables[table]);
            std::vector<Samples> expected;
            const Bytes stream = Encode(Image(width, height, smooth, depth, table), scheme, coder, coder, expected);
            Source source(stream);
            NikonHuffmanCodec codec(&source.owner, table, 0, predictors, used);
            const std::vector<Samples> decoded = DecodeAll(codec, width, height);
            // Encode returns bare predictors while the codec answers curve entries, so the same
            // clamping and lookup is applied here. A predictor of 65535 counts as -1 and gives the
            // curve's first entry.
            for (Samples& row : expected)
                for (unsigned short& v : row)
                    v = used[std::clamp(int(short(v)), 0, int(used.size()) - 1)];
            EXPECT_EQ(decoded, expected) << name;
            // Makes sure the random stream really has a 0xFF byte; without one, a decoder that
            // skips a byte after 0xFF would pass unnoticed.
            if (!smooth) {
                EXPECT_NE(std::find(stream.begin(), stream.end(), 0xFF), stream.end()) << name << ": no 0xFF data";
            }
        }
    }
}

TEST(NikonHuffmanCodec, SplitRowDefaultCurveAndFirstRows)
{
    const int width = 8, height = 6;
    Scheme scheme;
    scheme.nikon = true;
    // Rows 0 to 2 use table 0 and rows 3 to 5 table 1. The codec is given the same table and split
    // row below.
    scheme.splitRow = 3;
    // The codec below gets no predictors, so its own defaults have to be 500 for the comparison to
    // hold.
    scheme.vertical[0][0] = scheme.vertical[0][1] = scheme.vertical[1][0] = scheme.vertical[1][1] = 500;
    const NikonCoder first(NikonTables[0]), later(NikonTables[1]);
    // Predictors past the default curve's end and below 0 clamp to its ends.
    std::vector<Samples> image(static_cast<size_t>(height), Samples(static_cast<size_t>(width), 700));
    // 1200 lies past the curve's 1000 entries, and 65535 is -1 as a signed predictor.
    image[4] = { 1200, 1200, 65535, 65535, 0, 0, 1300, 1300 };
    std::vector<Samples> expected;
    Source source(Encode(image, scheme, first, later, expected));
    NikonHuffmanCodec codec(&source.owner, 0, 3, nullptr, {});
    const std::vector<Samples> decoded = DecodeAll(codec, width, height);
    // With an empty curve the codec is expected to use 1000 entries rising by 4, so its last one
    // is 4 * 999 = 3996.
    for (Samples& row : expected)
        for (unsigned short& v : row)
            v = static_cast<unsigned short>(4 * std::clamp(int(short(v)), 0, 999));
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(decoded[4][0], 3996) << "curve[999]";
    EXPECT_EQ(decoded[4][2], 0) << "a negative predictor gives curve[0]";

    // The first row starts from the third and fourth predictors, the second from the first two.
    const unsigned short predictors[4] = { 10, 20, 30, 40 };
    std::vector<unsigned short> identity(100);
    std::iota(identity.begin(), identity.end(), 0);
    BitWriter zeros;
    // The code 11110 stands for a difference of 0 with no bits after it, so each sample equals its
    // predictor and shows which pair the row used.
    const Code zero = CanonicalCodes(NikonTables[0].counts, NikonTables[0].values).at(0);
    // Four codes of 5 bits make 20 bits, two rows of two samples; finish pads them to 3 bytes.
    for (int k = 0; k < 4; ++k)
        zeros.put(zero.bits, zero.length);
    Source flat(zeros.finish());
    NikonHuffmanCodec pairs(&flat.owner, 0, 0, predictors, identity);
    Samples row(2);
    ASSERT_EQ(pairs.DecodeRow(row.data(), 2), 2);
    EXPECT_EQ(row, (Samples { 30, 40 }));
    ASSERT_EQ(pairs.DecodeRow(row.data(), 2), 2);
    EXPECT_EQ(row, (Samples { 10, 20 }));
}

// The counts add up to 15, so the last of the 16 values below gets no code. That is enough here:
// differences of 14-bit samples need lengths up to 14.
const std::vector<unsigned char> PentaxCounts = { 0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0 };
const std::vector<unsigned char> PentaxValues = { 3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12, 13, 14, 16 };

TEST(PentaxAndSamsungHuffmanCodecs, RoundTripFromTheFirstRowsPredictors)
{
    const int width = 33, height = 7;
    std::map<unsigned, Code> samsungCodes;
    const std::vector<unsigned short>& list = SamsungHuffmanCodec::CodeTable();
    // The list holds pairs of a code length and a code left-aligned in 16 bits, and the pair's
    // index is the length of the difference. A 6-bit code 0xD000 is shifted right by 10 to 0x34,
    // written as 110100.
    for (size_t k = 0; k + 1 < list.size(); k += 2)
        samsungCodes.emplace(unsigned(k / 2), Code { uint32_t(list[k + 1]) >> (16 - list[k]), int(list[k]) });
    const LengthCoder pentax(CanonicalCodes(PentaxCounts, PentaxValues));
    const LengthCoder samsung(samsungCodes);
    for (bool isSamsung : { false, true }) {
        for (bool smooth : { false, true }) {
            const std::string name = std::string(isSamsung ? "Samsung" : "Pentax") + (smooth ? " smooth" : " random");
            const LengthCoder& coder = isSamsung ? samsung : pentax;
            std::vector<Samples> expected;
            const std::vector<Samples> image = Image(width, height, smooth, isSamsung ? 12 : 14, 7);
            Source source(Encode(image, Scheme {}, coder, coder, expected));
            std::unique_ptr<BaseCodec> codec;
            if (isSamsung)
                codec = std::make_unique<SamsungHuffmanCodec>(&source.owner);
            else
                codec = std::make_unique<PentaxHuffmanCodec>(&source.owner, PentaxCounts, PentaxValues);
            EXPECT_EQ(DecodeAll(*codec, width, height), image) << name;
            // These makers' differences are coded without loss, so the encoder must reproduce the
            // image too. If this check fails along with the one above, the encoder is the place to
            // look.
            EXPECT_EQ(expected, image) << name;
        }
    }

    // Six bits of the Samsung code of length 0: the difference 0, no further bits.
    Source six(Bytes { 0xD0, 0x00 });
    SamsungHuffmanCodec zero(&six.owner);
    // Preset to a value other than 0, so the 0 found afterwards must have been written by the
    // codec.
    Samples row(1, 0xBEEF);
    EXPECT_EQ(zero.DecodeRow(row.data(), 1), 1);
    EXPECT_EQ(row[0], 0);
}

TEST(MakerHuffmanCodecs, MalformedTablesAndCutStreamsFailCleanly)
{
    const int width = 40, height = 4;
    const LengthCoder pentax(CanonicalCodes(PentaxCounts, PentaxValues));
    std::vector<Samples> expected;
    const Bytes good = Encode(Image(width, height, false, 14, 5), Scheme {}, pentax, pentax, expected);
    std::vector<unsigned char> seventeen = PentaxValues;
    // The fourth value was 5, a common length in random data, so the stream soon runs into it.
    // Differences have at most 16 bits.
    seventeen[3] = 17;
    std::vector<unsigned char> overSubscribed = PentaxCounts;
    // Five codes of 2 bits, where just four patterns exist.
    overSubscribed[1] = 5;

    Scheme nikonScheme;
    nikonScheme.nikon = true;
    const NikonCoder nikonCoder(NikonTables[0]);
    const Bytes nikonGood = Encode(Image(width, height, false, 12, 6), nikonScheme, nikonCoder, nikonCoder, expected);
    std::map<unsigned, Code> samsungCodes;
    const std::vector<unsigned short>& list = SamsungHuffmanCodec::CodeTable();
    for (size_t k = 0; k + 1 < list.size(); k += 2)
        samsungCodes.emplace(unsigned(k / 2), Code { uint32_t(list[k + 1]) >> (16 - list[k]), int(list[k]) });
    const LengthCoder samsungCoder(samsungCodes);
    const Bytes samsungGood
        = Encode(Image(width, height, false, 12, 7), Scheme {}, samsungCoder, samsungCoder, expected);
    // Keeps 5/8 of the bytes. The four random rows take about the same space, so roughly 2.5 of
    // them remain: two decode whole and the third breaks off, which is where the 2 in the cases
    // comes from.
    const auto cut
        = [](const Bytes& stream) { return Bytes(stream.begin(), stream.begin() + long(stream.size() * 5 / 8)); };

    using Make = std::function<std::unique_ptr<BaseCodec>(BaseReadWrite*)>;
    // Captures the tables by value, because the maker is called long after these parameters are
    // gone.
    const auto pentaxWith = [](std::vector<unsigned char> counts, std::vector<unsigned char> values) -> Make {
        return [counts, values](
                   BaseReadWrite* owner) { return std::make_unique<PentaxHuffmanCodec>(owner, counts, values); };
    };
    // Static, so that the lambda below can use it without a capture.
    static const std::vector<unsigned short> identity = [] {
        std::vector<unsigned short> curve(4096);
        std::iota(curve.begin(), curve.end(), 0);
        return curve;
    }();
    const Make nikonTable0 = [](BaseReadWrite* owner) {
        static const unsigned short zeros[4] = {};
        return std::make_unique<NikonHuffmanCodec>(owner, 0, 0, zeros, identity);
    };
    const Make samsung = [](BaseReadWrite* owner) { return std::make_unique<SamsungHuffmanCodec>(owner); };

    struct Case
    {
        std::string name;
        Make make;
        Bytes stream;
        // Rows that must decode whole before the failure.
        int wholeRows;
    };
    // Bad tables and cut streams both show as short rows here. Nothing catches an exception, so a
    // codec that threw would fail the test. The list of two counts is refused, although
    // CanonicalCodes above would pad it.
    const std::vector<Case> cases = {
        { "length asking for 17 bits", pentaxWith(PentaxCounts, seventeen), good, 0 },
        { "no prefix code", pentaxWith(overSubscribed, PentaxValues), good, 0 },
        { "fewer values than counts", pentaxWith(PentaxCounts, { 1, 2, 3 }), good, 0 },
        { "fewer than 16 counts", pentaxWith({ 0, 2 }, PentaxValues), good, 0 },
        { "stream cut in the third row", pentaxWith(PentaxCounts, PentaxValues), cut(good), 2 },
        { "empty stream", pentaxWith(PentaxCounts, PentaxValues), {}, 0 },
        { "Nikon stream cut in the third row", nikonTable0, cut(nikonGood), 2 },
        { "Nikon empty stream", nikonTable0, {}, 0 },
        { "Samsung stream cut in the third row", samsung, cut(samsungGood), 2 },
        { "Samsung empty stream", samsung, {}, 0 },
    };
    for (const Case& c : cases) {
        Source source(c.stream);
        const std::unique_ptr<BaseCodec> codec = c.make(&source.owner);
        // Goes on after the failure: each later row must fall short as well, so a codec may not
        // recover in the middle of a damaged stream.
        for (int r = 0; r < height; ++r) {
            // Four samples beyond the width catch an overrun. 0xBEEF lies above the 16383 of a
            // 14-bit sample.
            Samples row(static_cast<size_t>(width) + 4, 0xBEEF);
            const int got = codec->DecodeRow(row.data(), width);
            if (r < c.wholeRows) {
                EXPECT_EQ(got, width) << c.name << " row " << r;
                continue;
            }
            EXPECT_LT(got, width) << c.name << " row " << r;
            // Unlike a check behind the room, this covers the undelivered part of the row too:
            // with 12 answered, the other 32 of 44 must be untouched. A negative answer also
            // fails, as the expected count would then exceed the row's size.
            EXPECT_EQ(std::count(row.begin() + std::max(got, 0), row.end(), 0xBEEF), long(row.size()) - got)
                << c.name << " row " << r << ": samples past the result";
        }
    }

    // A Nikon table index without a table decodes nothing.
    Source source(good);
    // The tables are numbered 0 to 5, so 6 is the first index without one. The answer must be
    // exactly 0, though the stream has plenty of data.
    NikonHuffmanCodec nikon(&source.owner, 6, 0, nullptr, {});
    Samples row(static_cast<size_t>(width));
    EXPECT_EQ(nikon.DecodeRow(row.data(), width), 0);
}

TEST(PentaxHuffmanCodec, ResetPutsTheDeviceAfterTheLastByteUsed)
{
    const LengthCoder pentax(CanonicalCodes(PentaxCounts, PentaxValues));
    std::vector<Samples> expected;
    const std::vector<Samples> image = Image(10, 1, false, 14, 9);
    Bytes stream = Encode(image, Scheme {}, pentax, pentax, expected);
    // Taken before the padding is added, so it marks the byte after the encoded row.
    const long long end = static_cast<long long>(stream.size());
    // Gives the codec something to read ahead into. Without these bytes the device could not stand
    // past the row's end, and the check on Reset would show nothing.
    stream.resize(stream.size() + 5000, 0x77);
    Source source(stream);
    PentaxHuffmanCodec codec(&source.owner, PentaxCounts, PentaxValues);
    Samples row(10);
    ASSERT_EQ(codec.DecodeRow(row.data(), 10), 10);
    EXPECT_EQ(row, image[0]);
    // Has to move the device back over bytes that were read ahead but not used, so that whatever
    // follows the row can be read from the owner.
    codec.Reset();
    EXPECT_EQ(source.owner.Position(), end);

    // A reader that moved the device itself keeps its position.
    ASSERT_EQ(codec.DecodeRow(row.data(), 10), 10);
    // The position no longer is where the codec left the device, and Reset has to notice that
    // instead of moving it back to the codec's own place.
    ASSERT_TRUE(source.owner.Seek(3));
    codec.Reset();
    EXPECT_EQ(source.owner.Position(), 3);
}

} // namespace test_makerhuffmancodecs
