// Camera raw bit unpackers: packers written here from the layouts round-trip random and smooth
// rows through every codec in both byte orders, with rows that end inside a packed group; the
// layouts' defining bytes; streams that end early give only the completed samples; and the
// 12-bit and word codecs, which unpack a row's bytes in memory, match reading sample by sample
// (the form kept here as the reference) in samples, results, position and carry-over.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace test_rawbitunpackers {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Samples = std::vector<unsigned short>;

// Keeps the bytes, the device and the reader alive together. The reader points at buffer and
// buffer points at data, so data and buffer are declared before owner, and a Source stays where it
// was built for as long as a codec uses it.
struct Source
{
    Source(const QByteArray& bytes, unsigned short order)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // The member initializer has already set little endian, so the order asked for has to be
        // put in here, before any word is read.
        owner.byteOrder = order;
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::LittleEndian };
};

// Takes ints, because a value such as 0xCB in a list of signed chars would be a narrowing error.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The fixed seed gives the same samples on every run, so a failing case can be repeated. The mask
// keeps each value inside the sample width: 12 bits give at most 0xFFF.
Samples RandomSamples(int n, int bits, unsigned seed)
{
    std::mt19937 random(seed);
    Samples out(static_cast<size_t>(n));
    for (unsigned short& s : out)
        s = static_cast<unsigned short>(random() & ((1u << bits) - 1));
    return out;
}

// A slow ramp with small noise, as a sensor row looks.
Samples SmoothSamples(int n, int bits, unsigned seed)
{
    std::mt19937 random(seed);
    Samples out(static_cast<size_t>(n));
    const int top = (1 << bits) - 1;
    // The noise runs from -2 to 2. The cast to int comes before the subtraction because the
    // generator's values are unsigned and 0 - 2 would wrap. The clamp keeps the ends of the ramp
    // inside 0..top, as at i = 0, where the noise alone could go below zero.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<unsigned short>(std::clamp(i * top / n + int(random() % 5) - 2, 0, top));
    return out;
}

// Appends the low `bytes` bytes of word and ignores anything above them, which PackMsbFirst relies
// on. 0x1234 in two bytes becomes 12 34 in big endian (shifts 8, 0) and 34 12 in little endian
// (shifts 0, 8). With one byte the order makes no difference.
void PutWord(QByteArray& out, unsigned word, int bytes, unsigned short order)
{
    for (int k = 0; k < bytes; ++k) {
        const int shift = order == BaseReadWrite::BigEndian ? 8 * (bytes - 1 - k) : 8 * k;
        out.append(char((word >> shift) & 0xFF));
    }
}

// Samples of `bits`, most significant bit first, in units of `unitBytes` (1, 2 or 4) stored in
// `order`; the last unit is padded with zero bits.
QByteArray PackMsbFirst(const Samples& samples, int bits, int unitBytes, unsigned short order)
{
    QByteArray out;
    // Only the low `held` bits are still to be written. Bits already written stay above them and
    // are cut off by the conversion to unsigned and by PutWord, so they need no clearing.
    unsigned long long acc = 0;
    int held = 0;
    const int unitBits = 8 * unitBytes;
    for (unsigned short s : samples) {
        acc = acc << bits | s;
        held += bits;
        // With 12-bit samples 0x123, 0x456, 0x789 and 4-byte units, the third sample brings held
        // to 36: acc >> 4 gives the word 0x12345678, and the 4 bits of the digit 9 wait. At the
        // end they move to the top of the last unit, 0x90000000.
        while (held >= unitBits) {
            held -= unitBits;
            PutWord(out, unsigned(acc >> held), unitBytes, order);
        }
    }
    if (held > 0)
        PutWord(out, unsigned(acc << (unitBits - held)), unitBytes, order);
    return out;
}

// 12-bit samples from the least significant end of 32-bit words.
QByteArray PackLsbFirst12(const Samples& samples, unsigned short order)
{
    QByteArray out;
    // 64 bits wide because a sample is added above up to 31 waiting bits, which can pass 32 bits
    // before a word is written.
    unsigned long long acc = 0;
    int held = 0;
    for (unsigned short s : samples) {
        acc |= static_cast<unsigned long long>(s) << held;
        held += 12;
        while (held >= 32) {
            PutWord(out, unsigned(acc), 4, order);
            // Unlike in PackMsbFirst, written bits must leave acc, since the next sample is OR-ed
            // in just above the waiting ones. 0x321, 0x654, 0xB87 fill acc with 0xB87654321: the
            // word 0x87654321 goes out and 0xB stays as the low end of the next word.
            acc >>= 32;
            held -= 32;
        }
    }
    if (held > 0)
        PutWord(out, unsigned(acc), 4, order);
    return out;
}

// Pairs of 12-bit samples in three bytes; with skipping a padding byte 0xEE stands at every
// 16th position.
QByteArray PackPairs(const Samples& samples, bool reversed, bool skipping)
{
    QByteArray bytes;
    for (size_t i = 0; i < samples.size(); i += 2) {
        const unsigned s0 = samples[i];
        // An odd count is completed with a zero sample, so the packed data always ends on a whole
        // group of three bytes.
        const unsigned s1 = i + 1 < samples.size() ? samples[i + 1] : 0;
        if (reversed) {
            // The low byte of the first sample comes first and the middle byte shares its halves
            // the other way round: 0x412 and 0x563 become 12 34 56, the same bytes that 0x123 and
            // 0x456 give in the other branch.
            bytes.append(char(s0 & 0xFF));
            bytes.append(char((s0 >> 8) | (s1 & 0x0F) << 4));
            bytes.append(char(s1 >> 4));
        } else {
            bytes.append(char(s0 >> 4));
            bytes.append(char((s0 & 0x0F) << 4 | s1 >> 8));
            bytes.append(char(s1 & 0xFF));
        }
    }
    if (!skipping)
        return bytes;
    QByteArray out;
    for (char c : bytes) {
        // The test is on the output size, padding included, so each period is 15 data bytes and
        // one padding byte at positions 15, 31 and so on. Padding is put in only when another data
        // byte follows; 15 data bytes alone get none.
        if (out.size() % 16 == 15)
            out.append(char(0xEE));
        out.append(c);
    }
    return out;
}

using Factory = std::function<std::unique_ptr<BaseCodec>(BaseReadWrite*)>;

// Ties a codec to the packer that is its inverse. bits limits the samples made for it, and pack
// receives the byte order even where the layout does not depend on it.
struct RoundTrip
{
    std::string name;
    int bits;
    Factory make;
    std::function<QByteArray(const Samples&, unsigned short)> pack;
};

// Decodes `rows` rows of `rowLength` samples through one codec.
Samples DecodeRows(const RoundTrip& c, const QByteArray& bytes, unsigned short order, int rows, int rowLength)
{
    // Declared before the codec so that it is destroyed after it; the codec keeps using the reader
    // inside.
    Source source(bytes, order);
    std::unique_ptr<BaseCodec> codec = c.make(&source.owner);
    codec->Reset();
    Samples out;
    Samples row(static_cast<size_t>(rowLength));
    for (int r = 0; r < rows; ++r) {
        // An EXPECT, not an ASSERT: gtest's fatal assertions need a function returning void. A
        // short row therefore goes on and also shows up in the caller's comparison.
        EXPECT_EQ(codec->DecodeRow(row.data(), rowLength), rowLength) << c.name << " row " << r;
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Fits codecs whose constructor needs the owner alone. One with a further argument, such as
// PanasonicUnpacked, gets its own lambda where it is used.
template <class T> Factory Make()
{
    return [](BaseReadWrite* owner) { return std::make_unique<T>(owner); };
}

// The third argument of PackMsbFirst is what separates these layouts: 4 for the 32-bit word
// codecs, 2 for Canon10Bit and 1 for the Dng codecs, where the byte order has no effect.
std::vector<RoundTrip> RoundTrips()
{
    return {
        { "Raw12Bit", 12, Make<Raw12Bit>(),
            [](const Samples& s, unsigned short) { return PackPairs(s, false, false); } },
        { "Raw12BitR", 12, Make<Raw12BitR>(),
            [](const Samples& s, unsigned short) { return PackPairs(s, true, false); } },
        { "PackedRaw", 12, Make<PackedRaw>(),
            [](const Samples& s, unsigned short) { return PackPairs(s, true, true); } },
        { "Nikon12Bit", 12, Make<Nikon12Bit>(),
            [](const Samples& s, unsigned short) { return PackPairs(s, false, true); } },
        { "Packed12Bit", 12, Make<Packed12Bit>(), PackLsbFirst12 },
        { "Packed12BitR", 12, Make<Packed12BitR>(),
            [](const Samples& s, unsigned short o) { return PackMsbFirst(s, 12, 4, o); } },
        { "Packed14BitR", 14, Make<Packed14BitR>(),
            [](const Samples& s, unsigned short o) { return PackMsbFirst(s, 14, 4, o); } },
        { "Canon10Bit", 10, Make<Canon10Bit>(),
            [](const Samples& s, unsigned short o) { return PackMsbFirst(s, 10, 2, o); } },
        { "Dng8Bit", 8, Make<Dng8Bit>(), [](const Samples& s, unsigned short o) { return PackMsbFirst(s, 8, 1, o); } },
        { "Dng10Bit", 10, Make<Dng10Bit>(),
            [](const Samples& s, unsigned short o) { return PackMsbFirst(s, 10, 1, o); } },
        { "Dng14Bit", 14, Make<Dng14Bit>(),
            [](const Samples& s, unsigned short o) { return PackMsbFirst(s, 14, 1, o); } },
    };
}

// All 63 samples are packed as one stream with no padding at row ends, so the codec has to carry
// its leftovers from row to row. A row of seven 12-bit samples takes 84 bits: it ends in the
// middle of a byte and 20 bits into a 32-bit word.
TEST(RawBitUnpackers, RandomAndSmoothRowsRoundTripAcrossRowsInBothByteOrders)
{
    // 7 is odd and prime: rows end inside pairs, words and bytes of every layout.
    const int rows = 9;
    const int rowLength = 7;
    for (const RoundTrip& c : RoundTrips()) {
        // Byte-based layouts run in both orders too, which shows that the reader's order does not
        // disturb them.
        for (unsigned short order : { BaseReadWrite::LittleEndian, BaseReadWrite::BigEndian }) {
            for (bool smooth : { false, true }) {
                const Samples samples
                    = smooth ? SmoothSamples(rows * rowLength, c.bits, 3) : RandomSamples(rows * rowLength, c.bits, 5);
                EXPECT_EQ(DecodeRows(c, c.pack(samples, order), order, rows, rowLength), samples)
                    << c.name << (order == BaseReadWrite::BigEndian ? " MM" : " II")
                    << (smooth ? " smooth" : " random");
            }
        }
    }
}

// A reader seeks to each strip and resets the codec: the strip's first sample is its own, not the
// second half of a pair, word or byte left over at the end of the last strip (7 samples end inside
// a group of every layout, and inside a padding period).
TEST(RawBitUnpackers, ResetAfterASeekStartsTheNextStripAfresh)
{
    for (const RoundTrip& c : RoundTrips()) {
        for (unsigned short order : { BaseReadWrite::LittleEndian, BaseReadWrite::BigEndian }) {
            const Samples first = RandomSamples(7, c.bits, 11);
            const Samples second = RandomSamples(20, c.bits, 13);
            // Each strip is packed on its own, so its padding period starts at its own first byte.
            // Seven samples in pairs take 12 bytes, which puts the second strip's padding at file
            // position 12 + 15 = 27, not at 31. Reset has to restart that count as well as drop
            // leftover bits.
            const QByteArray head = c.pack(first, order);
            Source source(head + c.pack(second, order), order);
            std::unique_ptr<BaseCodec> codec = c.make(&source.owner);
            Samples row(first.size());
            ASSERT_EQ(codec->DecodeRow(row.data(), int(row.size())), int(row.size())) << c.name;
            ASSERT_TRUE(source.owner.Seek(head.size()));
            codec->Reset();
            // Twenty 12-bit samples need 30 data bytes, enough for the skipping layouts to meet a
            // padding byte inside the second strip.
            row.resize(second.size());
            ASSERT_EQ(codec->DecodeRow(row.data(), int(row.size())), int(row.size())) << c.name;
            EXPECT_EQ(row, second) << c.name << (order == BaseReadWrite::BigEndian ? " MM" : " II");
        }
    }
}

TEST(RawBitUnpackers, DefiningBytesOfEachLayout)
{
    struct Case
    {
        std::string name;
        Factory make;
        unsigned short order;
        QByteArray bytes;
        Samples expected;
    };
    // The third sample of the word layouts spans two words: Packed12Bit takes 0x87 from the top of
    // 0x87654321 and 0xB from the low end of the next word, giving 0xB87. The zeros fill up that
    // second word, which is read whole. In Dng10Bit the bits run on over byte borders: ten ones,
    // ten zeros, ten ones, then two bits unused.
    const std::vector<Case> cases = {
        { "Raw12Bit", Make<Raw12Bit>(), BaseReadWrite::LittleEndian, Bytes({ 0x12, 0x34, 0x56 }), { 0x123, 0x456 } },
        { "Raw12BitR", Make<Raw12BitR>(), BaseReadWrite::LittleEndian, Bytes({ 0x12, 0x34, 0x56 }), { 0x412, 0x563 } },
        { "Packed12Bit II", Make<Packed12Bit>(), BaseReadWrite::LittleEndian,
            Bytes({ 0x21, 0x43, 0x65, 0x87, 0xCB, 0, 0, 0 }), { 0x321, 0x654, 0xB87 } },
        { "Packed12BitR MM", Make<Packed12BitR>(), BaseReadWrite::BigEndian,
            Bytes({ 0x12, 0x34, 0x56, 0x78, 0x9A, 0, 0, 0 }), { 0x123, 0x456, 0x789 } },
        { "Dng10Bit", Make<Dng10Bit>(), BaseReadWrite::LittleEndian, Bytes({ 0xFF, 0xC0, 0x0F, 0xFC }),
            { 0x3FF, 0x000, 0x3FF } },
    };
    for (const Case& c : cases) {
        Source source(c.bytes, c.order);
        // No Reset is called here, so a newly made codec has to start with an empty carry-over by
        // itself.
        std::unique_ptr<BaseCodec> codec = c.make(&source.owner);
        Samples row(c.expected.size());
        EXPECT_EQ(codec->DecodeRow(row.data(), int(row.size())), int(row.size())) << c.name;
        EXPECT_EQ(row, c.expected) << c.name;
    }
}

TEST(RawBitUnpackers, RowsContinueGroupsAndSkippingDropsEverySixteenthByte)
{
    // Two rows of 3 through Raw12Bit take 9 bytes: the second row completes the first's pair.
    Source pairs(Bytes({ 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x99 }), BaseReadWrite::LittleEndian);
    Raw12Bit raw(&pairs.owner);
    Samples row(3);
    ASSERT_EQ(raw.DecodeRow(row.data(), 3), 3);
    ASSERT_EQ(raw.DecodeRow(row.data(), 3), 3);
    // The first row gave 0x123, 0x456 and 0x789 and used five bytes, keeping the low half of 0x9A.
    // That 0xA joins 0xBC to make 0xABC, DE F0 gives 0xDEF, and the remaining 0 joins 0x12.
    EXPECT_EQ(row, (Samples { 0xABC, 0xDEF, 0x012 }));
    // The last byte, 0x99, stays unread: the codec must not leave the device further on than its
    // samples need.
    EXPECT_EQ(pairs.owner.Position(), 9);

    // 32 bytes through PackedRaw give 20 samples; bytes 15 and 31 are never used.
    Source skipped(QByteArray(32, char(0x11)), BaseReadWrite::LittleEndian);
    PackedRaw packed(&skipped.owner);
    // One more than the stream holds. If the padding were taken as data, 32 bytes would be enough
    // for 21 samples, so the result 20 shows that both padding bytes were dropped even though all
    // bytes are equal.
    Samples many(21);
    EXPECT_EQ(packed.DecodeRow(many.data(), 21), 20);
}

TEST(RawBitUnpackers, Dng10BitResetStartsByteAligned)
{
    // Row 1: one 10-bit sample padded to two bytes; row 2 starts on the next byte.
    const QByteArray bytes = Bytes({ 0xAB, 0xC0, 0x55, 0x40 });
    Samples row(1);
    Source fresh(bytes, BaseReadWrite::LittleEndian);
    Dng10Bit reset(&fresh.owner);
    ASSERT_EQ(reset.DecodeRow(row.data(), 1), 1);
    // The top ten bits of 0xABC0 are 10 1010 1111, or 0x2AF; the six zero bits below them are the
    // row's padding.
    EXPECT_EQ(row[0], 0x2AF);
    fresh.owner.Seek(2);
    reset.Reset();
    ASSERT_EQ(reset.DecodeRow(row.data(), 1), 1);
    EXPECT_EQ(row[0], 0x155);

    // The same bytes without a Reset in between: the codec does not align rows by itself, so a
    // caller whose rows start on a byte has to reset it for each row.
    Source carried(bytes, BaseReadWrite::LittleEndian);
    Dng10Bit goesOn(&carried.owner);
    goesOn.DecodeRow(row.data(), 1);
    ASSERT_EQ(goesOn.DecodeRow(row.data(), 1), 1);
    EXPECT_EQ(row[0], 0x005); // the 6 bits left of 0xC0, then 4 bits of 0x55
}

TEST(RawBitUnpackers, PanasonicAndFujiWords)
{
    // Bits 12: words are shifted down; a zero between non-zero words two places away is their
    // mean, zeros in the first and last two places stay.
    const Samples words = { 0, 0x1000, 0x2000, 0xABC0, 0, 0x3000, 0x4000, 0 };
    QByteArray bytes;
    for (unsigned short w : words)
        PutWord(bytes, w, 2, BaseReadWrite::LittleEndian);
    Source panasonic(bytes, BaseReadWrite::LittleEndian);
    PanasonicUnpacked unpacked(&panasonic.owner, 12);
    Samples row(8);
    ASSERT_EQ(unpacked.DecodeRow(row.data(), 8), 8);
    EXPECT_EQ(row, (Samples { 0, 0x100, 0x200, 0xABC, 0x300, 0x300, 0x400, 0 }));

    // A row is stored as two planes, one after the other, and each sample is the sum of its two
    // words in 16 bits. 0xFFFF + 0x0002 wraps to 0x0001; 0x1000 + 0x0234 is 0x1234.
    QByteArray fuji;
    PutWord(fuji, 0xFFFF, 2, BaseReadWrite::BigEndian);
    PutWord(fuji, 0x1000, 2, BaseReadWrite::BigEndian);
    PutWord(fuji, 0x0002, 2, BaseReadWrite::BigEndian);
    PutWord(fuji, 0x0234, 2, BaseReadWrite::BigEndian);
    Source planes(fuji, BaseReadWrite::BigEndian);
    FujiCodec sum(&planes.owner);
    Samples two(2);
    ASSERT_EQ(sum.DecodeRow(two.data(), 2), 2);
    EXPECT_EQ(two, (Samples { 0x0001, 0x1234 }));
}

TEST(RawBitUnpackers, StreamsThatEndEarlyGiveOnlyCompletedSamples)
{
    struct Case
    {
        std::string name;
        Factory make;
        QByteArray bytes;
        int completed;
        // Whole-buffer reads may leave a partial element's bytes behind the completed samples.
        bool bufferRead = false;
    };
    // Each count is the number of samples whose last bit is present. Six bytes hold one whole
    // 32-bit word, and its 32 bits complete two 12-bit samples; the third needs the cut word. For
    // two planes and a row of four, 8 + 6 bytes leave the fourth sample without its second word.
    const std::vector<Case> cases = {
        { "pair cut after its first sample", Make<Raw12Bit>(), Bytes({ 1, 2, 3, 4, 5 }), 3 },
        { "skipping pair layout", Make<Nikon12Bit>(), QByteArray(5, char(1)), 3 },
        { "32-bit words", Make<Packed12Bit>(), Bytes({ 1, 2, 3, 4, 5, 6 }), 2 },
        { "32-bit words msb first", Make<Packed14BitR>(), Bytes({ 1, 2, 3, 4, 5 }), 2 },
        { "16-bit words", Make<Canon10Bit>(), Bytes({ 1, 2, 3 }), 1 },
        { "bytes", Make<Dng8Bit>(), Bytes({ 1, 2, 3 }), 3 },
        { "14-bit bytes", Make<Dng14Bit>(), Bytes({ 1, 2, 3, 4 }), 2 },
        { "two planes, second cut", Make<FujiCodec>(), QByteArray(8 + 6, char(1)), 3, true },
        { "two planes, first cut", Make<FujiCodec>(), QByteArray(5, char(1)), 2, true },
        { "left-aligned words", [](BaseReadWrite* o) { return std::make_unique<PanasonicUnpacked>(o, 14); },
            QByteArray(7, char(1)), 3, true },
    };
    for (const Case& c : cases) {
        Source source(c.bytes, BaseReadWrite::LittleEndian);
        std::unique_ptr<BaseCodec> codec = c.make(&source.owner);
        // 0xDEAD marks untouched places. It is above 0x3FFF, so no sample of up to 14 bits can be
        // mistaken for it.
        Samples row(4, 0xDEAD);
        EXPECT_EQ(codec->DecodeRow(row.data(), 4), c.completed) << c.name;
        for (size_t k = size_t(c.completed); k < 4 && !c.bufferRead; ++k)
            EXPECT_EQ(row[k], 0xDEAD) << c.name << " wrote past the completed samples";
    }
}

// The sample-by-sample forms: each byte or word through the owner, which throws at the end.
class ByteWisePairs : public BaseCodec
{
public:
    ByteWisePairs(BaseReadWrite* owner, bool reversed, bool skipping)
        : BaseCodec(owner)
        , reversed(reversed)
        , skipping(skipping)
    {
    }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override
    {
        // Declared outside the try, so that when a read throws, i still holds the number of
        // completed samples and can be returned.
        int i = 0;
        try {
            for (; i < count; ++i) {
                if (!halfPair) {
                    // Both bytes are read before the row or the carry-over changes. If the second
                    // is missing, halfPair stays false and no sample counts, though the first byte
                    // has been consumed.
                    const unsigned b0 = fetch();
                    const unsigned b1 = fetch();
                    row[i] = reversed ? (b0 | (b1 & 0x0F) << 8) : (b0 << 4 | b1 >> 4);
                    // The middle byte is kept whole because the layouts use different halves of
                    // it: with bytes 12 34 56 the plain one takes the low half for 0x456, the
                    // reversed one the high half for 0x563.
                    pending = static_cast<unsigned char>(b1);
                    halfPair = true;
                } else {
                    const unsigned b2 = fetch();
                    row[i] = reversed ? (b2 << 4 | pending >> 4) : ((pending & 0x0F) << 8 | b2);
                    halfPair = false;
                }
            }
        } catch (const FileFormatError&) {
        }
        return i;
    }

private:
    // The counter includes padding bytes and runs on across rows. On the 16th byte the value just
    // read is padding: the counter moves to 17 for its replacement, which is then returned.
    // Counting follows the first read, so a read that fails there does not shift the period.
    // Wrapping at 2^32 keeps the phase, as that is a multiple of 16.
    unsigned char fetch()
    {
        unsigned char byte = owner->GetChar();
        if (skipping && ++byteCounter % 16 == 0) {
            ++byteCounter;
            byte = owner->GetChar();
        }
        return byte;
    }
    const bool reversed;
    const bool skipping;
    unsigned char pending = 0;
    // True when the next sample is the second of a pair; only then does pending mean anything.
    bool halfPair = false;
    unsigned byteCounter = 0;
};

class WordWise : public BaseCodec
{
public:
    WordWise(BaseReadWrite* owner, int width, bool msbFirst)
        : BaseCodec(owner)
        , width(width)
        , msbFirst(msbFirst)
    {
    }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override
    {
        const unsigned mask = (1u << width) - 1;
        int i = 0;
        try {
            for (; i < count; ++i) {
                if (!msbFirst && bits < width) {
                    // Read before any state changes, here and in the other branch, so at the end
                    // of the stream buffer and bits stay as they were and decoding can continue
                    // after a seek.
                    const unsigned word = owner->ReadLong();
                    // With 0x321 and 0x654 taken from 0x87654321, buffer is 0x87 and bits is 8.
                    // The next word 0x000000CB is shifted above them to 0xCB87, masked to 0xB87,
                    // and 0xC stays in buffer with bits at 28.
                    row[i] = (buffer + (word << bits)) & mask;
                    buffer = word >> (width - bits);
                    bits += 32 - width;
                } else if (!msbFirst) {
                    row[i] = buffer & mask;
                    buffer >>= width;
                    bits -= width;
                } else if (bits >= width) {
                    bits -= width;
                    row[i] = (buffer >> bits) & mask;
                } else {
                    // The old bits are saved first because the new word replaces buffer. From
                    // 0x12345678 eight bits are left: shifted by 4 they make room for the top
                    // digit 9 of the next word, giving 0x789 after the mask. Used bits are left in
                    // buffer here, which is why each sample is masked.
                    unsigned sample = buffer << (width - bits);
                    const unsigned word = owner->ReadLong();
                    buffer = word;
                    bits += 32 - width;
                    sample += word >> bits;
                    row[i] = sample & mask;
                }
            }
        } catch (const FileFormatError&) {
        }
        return i;
    }

private:
    const int width;
    const bool msbFirst;
    unsigned buffer = 0;
    // The number of unused bits in buffer, from 0 to 31: a word is read only when fewer than width
    // are left, and width of its bits are used at once.
    int bits = 0;
};

// What a reader sees of a codec: each row's result, samples (0xDEAD where none was written) and
// position, until the stream has ended; then a row from a position the reader seeks to, which
// continues the carry-over.
struct Reading
{
    std::vector<int> results;
    std::vector<long long> positions;
    Samples samples;
    bool operator==(const Reading&) const = default;
};

Reading ReadAll(const Factory& make, const QByteArray& bytes, unsigned short order, int rowLength)
{
    Source source(bytes, order);
    std::unique_ptr<BaseCodec> codec = make(&source.owner);
    Reading out;
    Samples row;
    auto readRow = [&]() {
        // Refilled for each row, so samples of an earlier row cannot hide that a short row left
        // places unwritten.
        row.assign(size_t(rowLength), 0xDEAD);
        out.results.push_back(codec->DecodeRow(row.data(), rowLength));
        out.positions.push_back(source.owner.Position());
        out.samples.insert(out.samples.end(), row.begin(), row.end());
        return out.results.back() == rowLength;
    };
    // Ends with the first row that comes back short, so rowLength must be at least 1; a row of no
    // samples would count as full forever.
    while (readRow()) { }
    // There is deliberately no Reset: both codecs must join the same leftover bits, and the same
    // padding phase, to bytes from the new place. An empty stream seeks to 0.
    source.owner.Seek(bytes.size() / 3);
    readRow();
    return out;
}

TEST(RawBitUnpackers, InMemoryUnpackingMatchesReadingSampleBySample)
{
    struct Layout
    {
        std::string name;
        Factory make;
        Factory reference;
    };
    // Returns a factory that captures the two flags by value, since it is called long after this
    // lambda has returned.
    auto pairs = [](bool reversed, bool skipping) -> Factory {
        return [=](BaseReadWrite* o) { return std::make_unique<ByteWisePairs>(o, reversed, skipping); };
    };
    auto words = [](int width, bool msbFirst) -> Factory {
        return [=](BaseReadWrite* o) { return std::make_unique<WordWise>(o, width, msbFirst); };
    };
    const std::vector<Layout> layouts = {
        { "Raw12Bit", Make<Raw12Bit>(), pairs(false, false) },
        { "Raw12BitR", Make<Raw12BitR>(), pairs(true, false) },
        { "PackedRaw", Make<PackedRaw>(), pairs(true, true) },
        { "Nikon12Bit", Make<Nikon12Bit>(), pairs(false, true) },
        { "Packed12Bit", Make<Packed12Bit>(), words(12, false) },
        { "Packed12BitR", Make<Packed12BitR>(), words(12, true) },
        { "Packed14BitR", Make<Packed14BitR>(), words(14, true) },
    };
    // Row lengths odd and even, around a skipping period and the in-memory chunk; stream lengths
    // that end on every phase of a pair, a word and a skipping period.
    struct Shape
    {
        int rowLength;
        std::vector<int> streamBytes;
    };
    // The last three row lengths are derived from ChunkSamples, so they stay one below a chunk,
    // one above it and three chunks with a remainder if that constant changes.
    const std::vector<Shape> shapes = {
        { 1, { 0, 1, 2, 3, 4, 5, 15, 16, 17, 31, 32, 33, 47, 48, 49 } },
        { 2, { 2, 3, 29, 30, 31, 32, 33, 34, 35 } },
        { 3, { 4, 5, 44, 45, 46, 47, 48, 49, 50, 51 } },
        { 7, { 60, 61, 62, 63, 64, 65, 66, 67 } },
        { 15, { 300, 301, 302, 303 } },
        { 16, { 255, 256, 257, 258, 259 } },
        { 17, { 300, 301, 302, 303 } },
        { 31, { 1000, 1001, 1002, 1003 } },
        { TwelveBitPairs::ChunkSamples - 1, { 40000, 40001, 40002, 40003 } },
        { TwelveBitPairs::ChunkSamples + 1, { 40000, 40001, 40002, 40003 } },
        { 3 * TwelveBitPairs::ChunkSamples + 5, { 40000, 60000 } },
    };
    // One generator serves all streams, so adding or moving a shape changes the bytes of those
    // after it.
    std::mt19937 random(11);
    for (const Shape& shape : shapes) {
        for (int length : shape.streamBytes) {
            QByteArray bytes(length, Qt::Uninitialized);
            for (char& c : bytes)
                c = char(random());
            for (const Layout& layout : layouts) {
                for (unsigned short order : { BaseReadWrite::LittleEndian, BaseReadWrite::BigEndian }) {
                    const Reading expected = ReadAll(layout.reference, bytes, order, shape.rowLength);
                    // Compared as a bool, so a failure prints the layout, order and sizes rather
                    // than thousands of samples.
                    EXPECT_TRUE(ReadAll(layout.make, bytes, order, shape.rowLength) == expected)
                        << layout.name << (order == BaseReadWrite::BigEndian ? " MM" : " II") << ", rows of "
                        << shape.rowLength << " from " << length << " bytes";
                }
            }
        }
    }
}

TEST(RawBitUnpackers, CompressedFujiDataIsRefusedOnReset)
{
    Source source(QByteArray(16, '\0'), BaseReadWrite::BigEndian);
    FujiHuffmanCodec codec(&source.owner);
    // Written out instead of EXPECT_THROW because the message is checked as well as the type.
    // Construction lies outside the try: it has to succeed, and the refusal must come from Reset,
    // before any row is decoded.
    try {
        codec.Reset();
        FAIL() << "Reset accepted compressed data";
    } catch (const FileFormatError& e) {
        // The full text is compared, so rewording the codec's message means changing it here too.
        EXPECT_EQ(e.message(), QStringLiteral("Unsupported compression: Fuji GFX 50S"));
    }
}

} // namespace test_rawbitunpackers
