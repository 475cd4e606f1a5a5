// Malformed input to the Olympus, Panasonic, Canon and Sony row codecs: every case either throws
// the codec's FileFormatError or answers fewer samples than asked, and nothing past the samples
// it answers is written (a guard zone after the room stays as it was).

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/canoncodecs.h"
#include "formats/codecs/raw/olympushuffmancodec.h"
#include "formats/codecs/raw/panasoniccodec.h"
#include "formats/codecs/raw/sonycodecs.h"
#include "formats/fileformaterror.h"

#include "support/makerrawencoders.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test_makercodecsmalformed {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using namespace Nuvra::Test::MakerRaw;

// Fills the room and the zone behind it. A stray write shows when it changes the value, and as far
// as 64 samples past the room, where the vector ends.
constexpr unsigned short Guard = 0xA5A5;
constexpr size_t GuardSamples = 64;

// Holds everything a codec reads from, in dependency order: QBuffer keeps a pointer to data, and
// owner keeps the address of buffer. Members are destroyed in reverse, so owner goes first and the
// bytes last. Reordering the members would break this.
struct Source
{
    explicit Source(const QByteArray& bytes)
        : data(bytes)
    {
        // setBuffer has to come before open, since QBuffer ignores it on an open device. The owner
        // is already constructed here, because its member initializer runs before this body.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::LittleEndian };
};

// What a run did, with defaults describing a run that went well so far: a case sets a field when
// something happens. A short result shows as delivered below asked, summed over the calls.
struct Outcome
{
    bool threw = false;
    QString message;
    long long asked = 0;
    long long delivered = 0;
    bool guardIntact = true;
};

// Calls DecodeRow `rows` times with `count` samples (room `room` each, guarded) until a call
// answers short or throws; what the last call delivered counts.
Outcome DecodeRows(BaseCodec& codec, int count, size_t room, int rows)
{
    Outcome outcome;
    // The codec is told about count samples, while the vector holds 64 more than the room. With
    // room 16 the indexes 16 to 79 are the guard zone, so a modest overrun lands in owned memory
    // and can be detected.
    Samples buffer(room + GuardSamples, Guard);
    for (int r = 0; r < rows; ++r) {
        // Refilled before each call, so that samples of an earlier row cannot hide or fake a write
        // by the current one.
        std::fill(buffer.begin(), buffer.end(), Guard);
        // Counted before the call, so a call that throws still counts as asked; got stays 0 then
        // and nothing is added to delivered.
        outcome.asked += count;
        int got = 0;
        try {
            got = codec.DecodeRow(buffer.data(), count);
        } catch (const FileFormatError& e) {
            outcome.threw = true;
            outcome.message = e.message();
        }
        outcome.delivered += got;
        // The comparison takes effect from room on. With room 16 and 5 samples answered, indexes 5
        // to 15 are passed over and 16 to 79 must still be 0xA5A5. The max keeps a negative answer
        // from becoming a huge size_t.
        for (size_t k = std::max<long long>(got, 0); k < buffer.size(); ++k)
            if (k >= room && buffer[k] != Guard)
                outcome.guardIntact = false;
        // A codec that failed is not called again, so the outcome describes the first failure and
        // not how the codec behaves after it.
        if (outcome.threw || got < count)
            break;
    }
    return outcome;
}

QByteArray OlympusRows(size_t width, size_t rows)
{
    bool ok = false;
    return EncodeOlympus(RandomSamples(width * rows, 12, 3), width, ok);
}

QByteArray PanasonicRows(size_t width, size_t rows)
{
    bool ok = false;
    return EncodePanasonic(PanasonicRandomSamples(width, rows, 5), width, 0, ok);
}

QByteArray CanonRows(unsigned width, unsigned colours, unsigned rows)
{
    bool ok = false;
    // One row is width * colours samples, so 8 x 2 over 4 rows encodes 64. The start value 1 << 13
    // and the pair of tables match what the cases later hand to the codec; a mismatch would make a
    // good stream decode wrongly.
    return EncodeCanonStream(RandomSamples(size_t(width) * colours * rows, 14, 7), width, colours, 0, 1 << 13,
        { CategoryTable(0), CategoryTable(5) }, ok);
}

// A CR2 codec over a good stream of 8 x 2 samples with the given table body and frame.
Outcome CanonWith(const std::vector<unsigned char>& tables, unsigned width, unsigned colours, unsigned extraLuma)
{
    // The stream stays 8 x 2 samples over 4 rows whatever frame or tables are passed in, so an
    // error comes from the arguments and not from the data.
    Source s(CanonRows(8, 2, 4));
    CanonHuffmanCodec codec(&s.owner, tables, 1 << 13, width, colours, extraLuma);
    // Asks for 16 samples, one true row of the stream, even when the frame given to the codec says
    // otherwise.
    return DecodeRows(codec, 16, 16, 1);
}

std::vector<unsigned char> TwoTables()
{
    // Each table in the body is one leading byte, 16 counts for the code lengths 1 to 16, then its
    // values. So body[2] is the count of length 2, and the first table's values start at body[17].
    // The cases below patch the body by these offsets.
    return TableBody({ CategoryTable(0), CategoryTable(5) });
}

QByteArray CrwRows(unsigned width, unsigned height, bool lowBits)
{
    bool ok = false;
    return EncodeCrw(RandomSamples(size_t(width) * height, lowBits ? 12 : 10, 8), width, 1, lowBits, ok);
}

// Fields of `n` bits until the next one starts at bit `position` of a fresh block.
void PanasonicAdvanceTo(PanasonicCodec& codec, int position)
{
    // A block has 0x4000 bytes, which is 0x20000 bits, and positions count down from there. The
    // codec must not have read anything yet, or this count and the codec's own would differ.
    int at = 0x20000;
    while (at - position >= 8) {
        codec.GetBits(8);
        at -= 8;
    }
    // Here 1 to 7 bits may be left over. When the position is already reached, no field of zero
    // bits is requested.
    if (at > position)
        codec.GetBits(static_cast<unsigned>(at - position));
}

struct Case
{
    std::string name;
    // Builds source and codec inside the call, so both live through the decoding. The codec is
    // constructed outside the try block of DecodeRows, so the error has to come from decoding: one
    // thrown by a constructor would leave run() uncaught.
    std::function<Outcome()> run;
    // The codec's structural error rather than a short result.
    bool throws;
};

std::vector<Case> Cases()
{
    return {
        { "Olympus width 0",
            [] {
                Source s(OlympusRows(8, 2));
                OlympusHuffmanCodec codec(&s.owner, 0);
                return DecodeRows(codec, 8, 8, 1);
            },
            true },
        { "Olympus width 1",
            [] {
                Source s(OlympusRows(8, 2));
                OlympusHuffmanCodec codec(&s.owner, 1);
                return DecodeRows(codec, 1, 1, 1);
            },
            true },
        { "Olympus request of one sample",
            [] {
                Source s(OlympusRows(8, 2));
                OlympusHuffmanCodec codec(&s.owner, 8);
                // The width of 8 is valid here, and the request alone is at fault: a single sample
                // is answered with the error, whereas a request that is too wide gets a short
                // result.
                return DecodeRows(codec, 1, 1, 1);
            },
            true },
        { "Olympus request wider than the width",
            [] {
                Source s(OlympusRows(8, 2));
                OlympusHuffmanCodec codec(&s.owner, 8);
                // Room is given for all 12 samples, so the case checks the count that is answered
                // and not an overrun of the 8 samples in a row.
                return DecodeRows(codec, 12, 12, 1);
            },
            false },
        { "Olympus stream cut in its third row",
            [] {
                const QByteArray bytes = OlympusRows(32, 4);
                Source s(bytes.left(bytes.size() / 2));
                OlympusHuffmanCodec codec(&s.owner, 32);
                // Delivered is summed over up to four calls, so the rows before the cut may come
                // out whole. The sum just has to stay below 128.
                return DecodeRows(codec, 32, 32, 4);
            },
            false },
        { "Olympus empty stream",
            [] {
                Source s(QByteArray {});
                OlympusHuffmanCodec codec(&s.owner, 32);
                // Running out of data is a short result and not a structural error, even when
                // there is no first byte.
                return DecodeRows(codec, 32, 32, 1);
            },
            false },
        { "Canon one table for colours that need two",
            [] { return CanonWith(TableBody({ CategoryTable(0) }), 8, 2, 0); }, true },
        { "Canon seven colours", [] { return CanonWith(TwoTables(), 8, 7, 0); }, true },
        { "Canon no colour", [] { return CanonWith(TwoTables(), 8, 0, 0); }, true },
        { "Canon width 0", [] { return CanonWith(TwoTables(), 0, 2, 0); }, true },
        { "Canon width past 16 bits", [] { return CanonWith(TwoTables(), 0x10000, 2, 0); }, true },
        { "Canon no table", [] { return CanonWith({}, 8, 2, 0); }, true },
        { "Canon table body cut in its counts",
            [] {
                std::vector<unsigned char> body = TwoTables();
                // Keeps the first table whole and ends within the second one's counts, 44 bytes in
                // all.
                body.resize(17 + 17 + 10);
                return CanonWith(body, 8, 2, 0);
            },
            true },
        { "Canon table values past the body",
            [] {
                std::vector<unsigned char> body = TwoTables();
                // The counts of the second table still promise the value that is taken away here,
                // so reading it would go one byte past the body.
                body.pop_back();
                return CanonWith(body, 8, 2, 0);
            },
            true },
        { "Canon category 17",
            [] {
                std::vector<unsigned char> body = TwoTables();
                // Replaces the fourth value of the first table. A category is the number of
                // difference bits that follow the code, and 16 is the largest the codec accepts.
                body[17 + 3] = 17;
                return CanonWith(body, 8, 2, 0);
            },
            true },
        { "Canon table that is no prefix code",
            [] {
                std::vector<unsigned char> body = TwoTables();
                // Five codes of length 2.
                body[2] = 5;
                // Two bits give four patterns, so the fifth code of that length has none left.
                // Clearing the count of length 3 keeps the fault at length 2.
                body[3] = 0;
                return CanonWith(body, 8, 2, 0);
            },
            true },
        { "Canon stream cut in its third row",
            [] {
                const QByteArray bytes = CanonRows(40, 2, 6);
                Source s(bytes.left(bytes.size() / 3));
                CanonHuffmanCodec codec(&s.owner, TwoTables(), 1 << 13, 40, 2, 0);
                return DecodeRows(codec, 80, 80, 6);
            },
            false },
        { "Canon stream cut, one request for every row",
            [] {
                const QByteArray bytes = CanonRows(40, 2, 6);
                Source s(bytes.left(bytes.size() / 2));
                CanonHuffmanCodec codec(&s.owner, TwoTables(), 1 << 13, 40, 2, 0);
                // All 480 samples, six rows of 80, are asked for in a single call, so the end of
                // data has to be noticed in the middle of a request that spans rows.
                return DecodeRows(codec, 480, 480, 1);
            },
            false },
        { "CRW width 0",
            [] {
                Source s(CrwRows(64, 2, false));
                CRWHuffmanCodec codec(&s.owner, 0, 1);
                return DecodeRows(codec, 64, 64, 1);
            },
            true },
        { "CRW low-bit area past the end",
            [] {
                Source s(CrwRows(64, 2, true));
                // 64 x 100000 is 6.4 million samples. Even one low bit for each would take 800000
                // bytes, far more than the stream of 128 samples has.
                CRWHuffmanCodec codec(&s.owner, 64, 100000, 1);
                return DecodeRows(codec, 64, 64, 1);
            },
            true },
        { "CRW low-bit area wider than 32 bits",
            [] {
                Source s(CrwRows(64, 2, true));
                // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits. The size has to be
                // formed in a wider type, or the area would look empty and pass the check against
                // the stream's length.
                CRWHuffmanCodec codec(&s.owner, 0x10000, 0x10000, 1);
                return DecodeRows(codec, 64, 64, 1);
            },
            true },
        { "CRW stream cut",
            [] {
                const QByteArray bytes = CrwRows(64, 8, false);
                Source s(bytes.left(bytes.size() / 2));
                CRWHuffmanCodec codec(&s.owner, 64, 1);
                return DecodeRows(codec, 64, 64, 8);
            },
            false },
        { "CRW empty stream",
            [] {
                Source s(QByteArray {});
                CRWHuffmanCodec codec(&s.owner, 64, 1);
                return DecodeRows(codec, 64, 64, 1);
            },
            false },
        { "Sony curve points falling",
            [] {
                Source s(QByteArray(64, char(0x33)));
                // The third point, 1000, lies below the second. The stream has a byte for each of
                // the 64 samples asked, so lack of data is not what stops the decoding.
                Sony8Bit codec(&s.owner, { 0, 2000, 1000, 3000, 3500, 4095 });
                return DecodeRows(codec, 64, 64, 1);
            },
            true },
        { "Sony curve ending before 4095",
            [] {
                Source s(QByteArray(64, char(0x33)));
                Sony8Bit codec(&s.owner, { 0, 1000, 2000, 3000, 3500, 4000 });
                return DecodeRows(codec, 64, 64, 1);
            },
            true },
        { "Sony curve starting past 0",
            [] {
                Source s(QByteArray(64, char(0x33)));
                Sony8Bit codec(&s.owner, { 10, 1000, 2000, 3000, 3500, 4095 });
                return DecodeRows(codec, 64, 64, 1);
            },
            true },
        { "Sony 8-bit stream cut",
            [] {
                bool ok = false;
                const QByteArray bytes = EncodeSony8Bit(Sony8BitInputs(128, 4, 3), 128, ok);
                Source s(bytes.left(bytes.size() / 2));
                // An empty list of curve points is accepted, unlike a list with bad points, so
                // this case ends in a short result.
                Sony8Bit codec(&s.owner, {});
                return DecodeRows(codec, 128, 128, 4);
            },
            false },
        { "Sony Huffman stream cut",
            [] {
                // The stream is made of columns, and one DecodeRow call reads one of them: eight
                // calls of 16 samples each would read it whole.
                std::vector<Samples> columns(8, RandomSamples(16, 16, 4));
                const QByteArray bytes = EncodeSonyHuffman(columns, false);
                Source s(bytes.left(bytes.size() / 2));
                SonyHuffmanCodec codec(&s.owner);
                return DecodeRows(codec, 16, 16, 8);
            },
            false },
        { "Sony Huffman empty stream",
            [] {
                Source s(QByteArray {});
                SonyHuffmanCodec codec(&s.owner);
                return DecodeRows(codec, 16, 16, 1);
            },
            false },
        { "Panasonic field across the block's last byte",
            [] {
                Source s(QByteArray(0x4000, char(0x77)));
                PanasonicCodec codec(&s.owner, 0);
                // Bit 0x7C lies in byte 0x3FFF; eight bits from it need the byte after.
                PanasonicAdvanceTo(codec, 0x7C + 8);
                Outcome outcome;
                // GetBits is called directly, so asked is set by hand and delivered stays 0. If
                // nothing is thrown, threw stays false and the test reports it.
                outcome.asked = 1;
                try {
                    codec.GetBits(8);
                } catch (const FileFormatError& e) {
                    outcome.threw = true;
                    outcome.message = e.message();
                }
                return outcome;
            },
            true },
        { "Panasonic rows drifting across the block's last byte",
            [] {
                // Rows of 15 leave groups of one sample that take 12 bits, not 128: fields
                // drift off the runs of 16 bytes until one crosses the block's end.
                Source s(QByteArray(3 * 0x4000, char(0x11)));
                PanasonicCodec codec(&s.owner, 0);
                // 20000 is just an upper bound. A row takes 128 + 12 = 140 bits, so the three
                // blocks hold about 2808 rows. The error has to come before the data ends, since a
                // short result would fail this case.
                return DecodeRows(codec, 15, 15, 20000);
            },
            true },
        { "Panasonic stream cut inside a block",
            [] {
                const QByteArray bytes = PanasonicRows(140, 40);
                // 1000 bytes do not fill even the first block of 0x4000, so the codec meets the
                // end of data while loading it.
                Source s(bytes.left(1000));
                PanasonicCodec codec(&s.owner, 0);
                return DecodeRows(codec, 140, 140, 40);
            },
            false },
        { "Panasonic stream cut inside a split block",
            [] {
                bool ok = false;
                const QByteArray bytes = EncodePanasonic(PanasonicRandomSamples(140, 40, 9), 140, 8200, ok);
                // Encoder and codec are given the same split, 8200. The 9000 bytes reach past that
                // offset but stay below the 16384 of a block, so the cut falls beyond the split.
                Source s(bytes.left(9000));
                PanasonicCodec codec(&s.owner, 8200);
                return DecodeRows(codec, 140, 140, 40);
            },
            false },
        { "Panasonic empty stream",
            [] {
                Source s(QByteArray {});
                PanasonicCodec codec(&s.owner, 8200);
                return DecodeRows(codec, 14, 14, 1);
            },
            false },
    };
}

TEST(MakerCodecsMalformed, FailWithTheirErrorOrAShortResultAndWriteNothingPastIt)
{
    for (const Case& c : Cases()) {
        const Outcome outcome = c.run();
        // EXPECT rather than ASSERT, so one failing case does not keep the later ones from
        // running; the name in the message tells them apart.
        EXPECT_EQ(outcome.threw, c.throws) << c.name << ": " << outcome.message.toStdString();
        if (c.throws)
            EXPECT_EQ(outcome.message, Translate("Damaged file!")) << c.name;
        else
            EXPECT_LT(outcome.delivered, outcome.asked) << c.name;
        // Checked for throwing cases too, since a codec may write before it finds the damage. The
        // case that calls GetBits directly has no sample buffer and keeps the default true.
        EXPECT_TRUE(outcome.guardIntact) << c.name;
    }
}

} // namespace test_makercodecsmalformed
