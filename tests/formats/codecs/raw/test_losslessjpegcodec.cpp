// Lossless JPEG row codecs: an SOF3 encoder written here from ITU T.81 (predictors 1 to 7, one
// to four components, extra luma samples, restart intervals, point transform) round-trips random
// and smooth rows exactly through the tile, strip and Leaf forms; one table of malformed streams
// must each fail with the codec's error and leave the caller's room untouched past its result.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/losslessjpegcodec.h"
#include "formats/fileformaterror.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace test_losslessjpegcodec {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Samples = std::vector<unsigned short>;

// Categories run from 0 to 16. Each count table must add up to exactly this number (3 + 7 + 7, or
// 13 + 4), because CanonicalCodes takes one entry of TableValues per counted code and would
// otherwise read past the end or leave categories without a code.
constexpr int Categories = 17;
// A prefix code for the 17 difference categories: 3 codes of 2 bits, 7 of 5, 7 of 8.
constexpr unsigned char CodeCounts[16] = { 0, 3, 0, 0, 7, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0 };
// One code of each length from 3 to 15 and four of 16 bits: codes longer than the decoder's 8-bit
// lookup, and free branches.
constexpr unsigned char LongCodeCounts[16] = { 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4 };

// Settings of one test stream, shared by the image generator and the encoder. The defaults also
// fix the byte offsets that the malformed-stream table patches, so a changed default has to be
// carried over there.
struct Frame
{
    int precision = 12;
    int width = 13;
    int lines = 5;
    int components = 1;
    int predictor = 1;
    // Sampling byte of the first component: 0x21 or 0x22 add extra luma colours.
    int sampling = 0x11;
    int pointTransform = 0;
    // DHT segments written; 0 means one per component.
    int tables = 0;
    bool oldDng = false;
    // Restart interval in samples of one colour (Leaf streams); 0 writes no DRI.
    int restartInterval = 0;
    const unsigned char* counts = CodeCounts;

    // Number of luma samples per pixel beyond the first, held to 0..3 by the mask: 0x11 gives 0,
    // 0x21 gives 1, 0x13 gives 2 and 0x22 gives 3.
    int extraLuma() const { return ((sampling >> 4) * (sampling & 0x0F) - 1) & 3; }
    int colours() const { return components + extraLuma(); }
    int samplesPerRow() const { return colours() * width; }
    int tableCount() const { return tables ? tables : components; }
    // The table a colour is coded with, as the decoder arranges them.
    int tableOf(int colour) const
    {
        const int s = extraLuma();
        // With extra luma, colours 0 to s share table 0 and the rest share table 1, or table 0 if
        // it is the only one. Three components sampled 0x21 make four colours with tables 0, 0, 1,
        // 1, so the third table is written but codes nothing.
        if (s != 0)
            return colour <= s ? 0 : std::min(1, tableCount() - 1);
        // Colours beyond the last table reuse it: with tables set to 1, all three components are
        // coded with table 0.
        return std::min(colour, tableCount() - 1);
    }
};

// Collects bits, highest first, into entropy-coded bytes with the zero stuffing JPEG needs.
// Anything appended directly to its bytes, such as a marker, goes in unstuffed and is only in the
// right place after align().
class BitWriter
{
public:
    // Writes the low `bits` bits of value and ignores any above them; a count of 0 writes nothing.
    void put(unsigned value, int bits)
    {
        for (int k = bits - 1; k >= 0; --k) {
            acc = acc << 1 | ((value >> k) & 1);
            if (++held == 8)
                flushByte();
        }
    }
    // Pads the last byte with 1 bits.
    void align()
    {
        // On a byte boundary this does nothing, so calling it twice adds no padding. Going through
        // put() means a byte that the padding turns into 0xFF is stuffed as well.
        while (held != 0)
            put(1, 1);
    }
    QByteArray bytes;

private:
    void flushByte()
    {
        bytes.append(char(acc));
        // A zero after each 0xFF byte keeps the data from being read as a marker.
        if ((acc & 0xFF) == 0xFF)
            bytes.append('\0');
        acc = 0;
        held = 0;
    }
    unsigned acc = 0;
    int held = 0;
};

// Appends 16 bits with the high byte first, as JPEG stores them, so 0xFFD8 comes out as the bytes
// FF D8.
void PutWord(QByteArray& out, int v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

// Table t lists the categories rotated by 5t, so a colour decoded with the wrong table fails.
std::vector<unsigned char> TableValues(int t)
{
    std::vector<unsigned char> values(Categories);
    for (int k = 0; k < Categories; ++k)
        values[k] = static_cast<unsigned char>((k + 5 * t) % Categories);
    return values;
}

// One prefix code, held in the low `length` bits and ready to be passed to BitWriter::put.
struct Code
{
    unsigned bits;
    int length;
};

// Canonical codes of T.81 Annex C, indexed by category.
std::vector<Code> CanonicalCodes(int t, const unsigned char* counts)
{
    const std::vector<unsigned char> values = TableValues(t);
    std::vector<Code> codes(Categories);
    unsigned code = 0;
    size_t next = 0;
    // Codes count upwards within a length and gain a zero bit for each step in length. With
    // CodeCounts and table 0, categories 0 to 2 get 00, 01, 10; the counter then goes 3, 6, 12,
    // 24, so categories 3 to 9 get 11000 to 11110, and categories 10 to 16 get 11111000 to
    // 11111110.
    for (int length = 1; length <= 16; ++length) {
        for (int k = 0; k < counts[length - 1]; ++k)
            codes[values[next++]] = { code++, length };
        code <<= 1;
    }
    return codes;
}

// Writes one sample as the prefix code of its difference category, followed by that many bits that
// select the value within the category.
void PutDifference(BitWriter& out, const Code* codes, int sample, int prediction, bool oldDng)
{
    // Differences wrap modulo 65536, so sample 0 predicted as 65535 is coded as +1. This also
    // absorbs predictions that fall outside the sample range.
    const int modular = (sample - prediction) & 0xFFFF;
    // Half the range has no sign of its own and is the one difference in category 16. It is
    // written without extra bits, except in the old DNG form, where 16 bits follow that the
    // decoder has to consume to stay in step.
    if (modular == 0x8000) {
        out.put(codes[16].bits, codes[16].length);
        if (oldDng)
            out.put(0x7FFF, 16);
        return;
    }
    const int d = modular >= 0x8000 ? modular - 0x10000 : modular;
    // The category is the bit length of the magnitude: 0 for 0, 1 for 1 or -1, 3 for 4 to 7 and
    // their negatives.
    int category = 0;
    while ((std::abs(d) >> category) != 0)
        ++category;
    out.put(codes[category].bits, codes[category].length);
    // Negative values are shifted up so that their top bit is 0, while positive ones keep a top
    // bit of 1. In category 3, +5 is written as 101 and -5 as -5 + 8 - 1 = 2, that is 010.
    if (category > 0)
        out.put(static_cast<unsigned>(d >= 0 ? d : d + (1 << category) - 1), category);
}

// Here ra is the left neighbour, rb the sample above and rc the one above and to the left. The
// result can leave the sample range, for example 0 + 0 - 10 with selection 4; PutDifference wraps
// it.
int Predict(int selection, int ra, int rb, int rc)
{
    switch (selection) {
    case 0:
        return 0;
    case 1:
        return ra;
    case 2:
        return rb;
    case 3:
        return rc;
    case 4:
        return ra + rb - rc;
    case 5:
        // The shift rounds down, so a difference of -3 becomes -2, where a division by 2 would
        // give -1 and a prediction one off.
        return ra + ((rb - rc) >> 1);
    case 6:
        return rb + ((ra - rc) >> 1);
    default:
        return (ra + rb) >> 1;
    }
}

// Codes the image row by row with the colours of a pixel interleaved. The image must hold lines
// times samplesPerRow() samples, already reduced by the point transform.
void EncodeScan(BitWriter& out, const Frame& f, const Samples& image)
{
    const int c = f.colours();
    const int s = f.extraLuma();
    const int n = f.samplesPerRow();
    // The prediction where nothing precedes a sample is half the reduced range: 2048 for 12 bits,
    // 8192 for 16 bits with a point transform of 2.
    const int initial = 1 << (f.precision - f.pointTransform - 1);
    std::vector<std::vector<Code>> codes;
    for (int t = 0; t < f.tableCount(); ++t)
        codes.push_back(CanonicalCodes(t, f.counts));
    int restarts = 0;
    for (int r = 0; r < f.lines; ++r) {
        // Restarts are placed at row starts only, so the interval should be a multiple of the
        // width. At width 13, an interval of 13 restarts every row and 26 every second row. Row 0
        // always starts from the initial value.
        const bool restart = f.restartInterval ? r * f.width % f.restartInterval == 0 : r == 0;
        if (restart && r != 0) {
            // Pending bits must be padded out before the marker, which has to begin on a byte
            // boundary. The marker bypasses put() because its 0xFF must not be stuffed.
            out.align();
            out.bytes.append(char(0xFF));
            // The marker number cycles through 0 to 7, starting at 0 for the first restart after
            // row 0.
            out.bytes.append(char(0xD0 + (restarts++ & 7)));
        }
        int luma = 0;
        for (int x = 0; x < f.width; ++x) {
            for (int k = 0; k < c; ++k) {
                const int i = r * n + x * c + k;
                int p;
                // With extra luma, a luma sample is predicted from the luma sample coded just
                // before it, which may belong to the same pixel or be the last one of the previous
                // pixel. Only the first of a row has none and falls through to the column rule
                // below.
                if (s != 0 && k <= s && (x != 0 || k != 0))
                    p = luma;
                else if (x == 0)
                    p = restart ? initial : image[i - n];
                else
                    p = image[i - c];
                // The first row and first column keep the simple prediction; elsewhere p serves as
                // the left neighbour. For extra luma that is the previous luma sample, while the
                // two samples from the row above are of the same colour.
                if (r > 0 && x > 0)
                    p = Predict(f.predictor, p, image[i - n], image[i - n - c]);
                PutDifference(out, codes[f.tableOf(k)].data(), image[i], p, f.oldDng);
                if (k <= s)
                    luma = image[i];
            }
        }
    }
    out.align();
}

// Builds a complete stream: start, frame header, tables, optional restart interval, scan header,
// data and end. Each segment length counts its own two bytes but not the marker.
QByteArray Encode(const Frame& f, const Samples& image)
{
    QByteArray out;
    PutWord(out, 0xFFD8);
    PutWord(out, 0xFFC3);
    PutWord(out, 8 + 3 * f.components);
    out.append(char(f.precision));
    PutWord(out, f.lines);
    PutWord(out, f.width);
    out.append(char(f.components));
    for (int k = 0; k < f.components; ++k) {
        out.append(char(k + 1));
        out.append(char(k == 0 ? f.sampling : 0x11));
        out.append('\0');
    }
    for (int t = 0; t < f.tableCount(); ++t) {
        PutWord(out, 0xFFC4);
        // 2 length bytes, 1 table number and 16 counts make 19, plus one byte per category: 36 in
        // all.
        PutWord(out, 19 + Categories);
        out.append(char(t));
        for (int k = 0; k < 16; ++k)
            out.append(char(f.counts[k]));
        for (unsigned char v : TableValues(t))
            out.append(char(v));
    }
    if (f.restartInterval) {
        PutWord(out, 0xFFDD);
        PutWord(out, 4);
        PutWord(out, f.restartInterval);
    }
    PutWord(out, 0xFFDA);
    PutWord(out, 6 + 2 * f.components);
    out.append(char(f.components));
    for (int k = 0; k < f.components; ++k) {
        out.append(char(k + 1));
        // The table number sits in the high four bits, and components beyond the last table name
        // the last one.
        out.append(char(std::min(k, f.tableCount() - 1) << 4));
    }
    out.append(char(f.predictor));
    out.append('\0');
    out.append(char(f.pointTransform));
    BitWriter scan;
    EncodeScan(scan, f, image);
    out.append(scan.bytes);
    PutWord(out, 0xFFD9);
    return out;
}

Samples Image(const Frame& f, bool smooth, unsigned seed)
{
    std::mt19937 random(seed);
    // Samples are generated in the reduced range, so the round-trip tests expect the decoder to
    // return them without shifting them back up.
    const int bits = f.precision - f.pointTransform;
    const int top = (1 << bits) - 1;
    Samples out(static_cast<size_t>(f.lines) * f.samplesPerRow());
    for (size_t i = 0; i < out.size(); ++i) {
        // A smooth row climbs from 0 towards the top value with noise of -4 to 4, clamped to the
        // range. The fixed seed makes each image repeatable.
        const int ramp = int(i % f.samplesPerRow()) * top / f.samplesPerRow();
        out[i]
            = static_cast<unsigned short>(smooth ? std::clamp(ramp + int(random() % 9) - 4, 0, top) : random() & top);
    }
    return out;
}

// Keeps a stream's bytes, the buffer over them and the reader over that buffer alive together. The
// member order matters: each later one points to the one before it.
struct Source
{
    explicit Source(const QByteArray& bytes)
        : data(bytes)
    {
        // The buffer has to be given its bytes before it is opened, since QBuffer does not accept
        // a new array while open.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::LittleEndian };
};

Samples DecodeTile(const QByteArray& stream, bool oldDng, int room, int* result = nullptr)
{
    Source source(stream);
    TileJpegCodec codec(&source.owner, oldDng);
    codec.Reset();
    // JPEG fields are big-endian but the owner reads little-endian, so its byte order must be back
    // in place after the codec has run Reset.
    EXPECT_EQ(source.owner.byteOrder, BaseReadWrite::LittleEndian);
    Samples out(static_cast<size_t>(room));
    const int got = codec.DecodeRow(out.data(), room);
    if (result)
        *result = got;
    // Cutting the result to the reported count makes a short decode fail the caller's comparison
    // by size, instead of comparing leftover zeros.
    out.resize(static_cast<size_t>(std::max(got, 0)));
    return out;
}

std::string Name(const Frame& f, bool smooth)
{
    return "predictor " + std::to_string(f.predictor) + ", " + std::to_string(f.components) + " components, "
        + std::to_string(f.precision) + " bits" + (smooth ? ", smooth" : ", random");
}

TEST(LosslessJpegCodec, EveryPredictorAndComponentCountRoundTrips)
{
    for (int predictor = 1; predictor <= 7; ++predictor) {
        for (int components = 1; components <= 4; ++components) {
            for (bool smooth : { false, true }) {
                Frame f;
                f.predictor = predictor;
                f.components = components;
                // Random images run at 13 to 16 bits, depending on the component count, while
                // smooth ones use the full 16.
                f.precision = smooth ? 16 : 12 + components;
                const Samples image = Image(f, smooth, unsigned(predictor * 10 + components));
                EXPECT_EQ(DecodeTile(Encode(f, image), false, int(image.size())), image) << Name(f, smooth);
            }
        }
    }
}

TEST(LosslessJpegCodec, TablesPaddingExtraLumaPointTransformAndCategorySixteen)
{
    struct Case
    {
        std::string name;
        Frame frame;
        bool oldDng = false;
    };
    Frame oneTable;
    oneTable.components = 3;
    oneTable.tables = 1;
    Frame extraLuma;
    extraLuma.components = 3;
    extraLuma.sampling = 0x21;
    extraLuma.predictor = 6;
    Frame twoExtra = extraLuma;
    twoExtra.components = 2;
    twoExtra.sampling = 0x13;
    twoExtra.predictor = 4;
    Frame transformed;
    transformed.precision = 16;
    transformed.pointTransform = 2;
    transformed.predictor = 5;
    Frame halfRange;
    halfRange.precision = 16;
    halfRange.components = 2;
    Frame oldDng = halfRange;
    // The flag is needed twice: in the frame for the encoder, and in the case entry below for the
    // decoder. If they disagree, the 16 bits after category 16 are misread.
    oldDng.oldDng = true;
    Frame longCodes;
    longCodes.components = 2;
    longCodes.precision = 16;
    longCodes.predictor = 7;
    longCodes.counts = LongCodeCounts;
    // Selection 0 predicts nothing below the first row.
    Frame noPrediction;
    noPrediction.components = 2;
    noPrediction.predictor = 0;
    const std::vector<Case> cases = {
        { "selection 0: no prediction", noPrediction },
        { "codes of up to 16 bits", longCodes },
        { "one table for three components", oneTable },
        { "sampling 2x1: one extra luma colour", extraLuma },
        { "sampling 1x3: two extra luma colours", twoExtra },
        { "point transform 2", transformed },
        { "differences of 32768 without bits", halfRange },
        { "differences of 32768 with 16 bits (old DNG)", oldDng, true },
    };
    for (const Case& c : cases) {
        Samples image = Image(c.frame, true, 7);
        // Flipping the top bit moves every third sample by half the range, which brings in
        // differences at and around 32768. It needs samples that use all 16 bits; narrower ones
        // would leave their range.
        if (c.frame.precision == 16 && c.frame.pointTransform == 0) {
            for (size_t i = 0; i < image.size(); i += 3)
                image[i] ^= 0x8000;
        }
        EXPECT_EQ(DecodeTile(Encode(c.frame, image), c.oldDng, int(image.size())), image) << c.name;
    }
    // The extra-luma stream has four colours.
    Source source(Encode(extraLuma, Image(extraLuma, true, 7)));
    TileJpegCodec codec(&source.owner, false);
    codec.Reset();
    EXPECT_EQ(codec.Stream().Colours(), 4u);
    EXPECT_EQ(codec.Stream().ExtraLuma(), 1u);
}

TEST(LosslessJpegCodec, LowBytesInTheByteForm)
{
    Frame f;
    // Full 16-bit samples have non-zero high bytes, so the test can tell dropping the high byte
    // from clamping. The count returned is still in samples.
    f.precision = 16;
    const Samples image = Image(f, false, 11);
    Source source(Encode(f, image));
    TileJpegCodec codec(&source.owner, false);
    codec.Reset();
    std::vector<unsigned char> bytes(image.size());
    ASSERT_EQ(codec.DecodeRow(bytes.data(), int(bytes.size())), int(image.size()));
    for (size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(bytes[i], image[i] & 0xFF) << i;
}

TEST(LosslessJpegCodec, StripsRestartTheirPredictorsAndCrossJpegRows)
{
    Frame f;
    f.components = 2;
    f.lines = 8;
    f.predictor = 7;
    const Samples image = Image(f, true, 13);
    // 8 rows of 26 samples split at 104, which is a row boundary. Each half is encoded on its own,
    // so its first row is predicted from the initial value and not from the other half.
    const size_t half = image.size() / 2;
    Frame strip = f;
    strip.lines = 4;
    const QByteArray first = Encode(strip, Samples(image.begin(), image.begin() + half));
    const QByteArray second = Encode(strip, Samples(image.begin() + half, image.end()));

    Source source(first + second);
    StripJpegCodec codec(&source.owner, false);
    Samples decoded;
    // Chunks of 5 samples never line up with the 26-sample JPEG rows.
    for (long long start : { 0LL, static_cast<long long>(first.size()) }) {
        // The reader must stand at the strip's first byte before Reset, and the same codec object
        // serves both strips.
        source.owner.Seek(static_cast<unsigned long long>(start));
        codec.Reset();
        Samples chunk(5);
        for (;;) {
            const int got = codec.DecodeRow(chunk.data(), 5);
            decoded.insert(decoded.end(), chunk.begin(), chunk.begin() + got);
            // A short count marks the end of the strip: 104 samples come as 20 full chunks and one
            // of 4.
            if (got < 5)
                break;
        }
    }
    EXPECT_EQ(decoded, image);
}

TEST(LosslessJpegCodec, LeafStreamsFindTheirRestartMarkers)
{
    // At width 13 these intervals put a marker before every row after the first, or before every
    // second row.
    for (int interval : { 13, 26 }) {
        Frame f;
        f.components = 2;
        f.lines = 6;
        f.predictor = 1;
        f.restartInterval = interval;
        f.precision = 14;
        const Samples image = Image(f, false, unsigned(interval));
        Source source(Encode(f, image));
        LeafJpegCodec codec(&source.owner);
        Samples decoded;
        Samples row(static_cast<size_t>(f.samplesPerRow()));
        for (int r = 0; r < f.lines; ++r) {
            ASSERT_EQ(codec.DecodeRow(row.data(), int(row.size())), int(row.size())) << interval << " row " << r;
            decoded.insert(decoded.end(), row.begin(), row.end());
        }
        // Asking beyond the last row must give 0, not an error or a repeated row.
        EXPECT_EQ(codec.DecodeRow(row.data(), int(row.size())), 0) << "rows past the frame";
        EXPECT_EQ(decoded, image) << "interval " << interval;
    }
}

// Byte offsets of the reference stream below: SOF3 at 2 (precision 6, lines 7, width 9, components
// 11, sampling 13), DHT at 15, SOS at 53 (point transform 62), entropy-coded data from 63.
QByteArray Reference(Frame* frame = nullptr)
{
    Frame f;
    if (frame)
        *frame = f;
    // The seed is fixed, so each call yields the same bytes and Patched differs from the plain
    // stream only where it was told to.
    return Encode(f, Image(f, false, 17));
}

// Overwrites bytes from offset `at` onwards without changing the length, so the offsets listed
// above stay valid.
QByteArray Patched(int at, std::initializer_list<int> bytes)
{
    QByteArray s = Reference();
    for (int b : bytes)
        s[at++] = char(b);
    return s;
}

TEST(LosslessJpegCodec, MalformedStreamsFailCleanly)
{
    Frame f;
    const QByteArray good = Reference(&f);
    const int full = f.lines * f.samplesPerRow();
    // These checks stop the test if the header layout has moved; otherwise the patches below would
    // hit the wrong fields.
    ASSERT_EQ(good.mid(2, 2), QByteArray("\xFF\xC3", 2));
    ASSERT_EQ(good.mid(15, 2), QByteArray("\xFF\xC4", 2));
    ASSERT_EQ(good.mid(53, 2), QByteArray("\xFF\xDA", 2));

    // A DHT segment whose counts and values are given, replacing the reference one.
    auto withTable = [&](std::vector<unsigned char> counts, std::vector<unsigned char> values, int length = -1) {
        // Short count lists are filled up with zeros to 16. An explicit length lets the segment
        // declare a size other than what it stores.
        QByteArray table;
        PutWord(table, 0xFFC4);
        PutWord(table, length >= 0 ? length : int(19 + values.size()));
        table.append('\0');
        counts.resize(16);
        for (unsigned char c : counts)
            table.append(char(c));
        for (unsigned char v : values)
            table.append(char(v));
        return good.left(15) + table + good.mid(53);
    };
    std::vector<unsigned char> seventeen = TableValues(0);
    // Table 0 lists the categories in order, so this replaces category 4 with 17, one more than
    // the highest valid category.
    seventeen[4] = 17;
    const std::vector<unsigned char> counts(CodeCounts, CodeCounts + 16);

    struct Case
    {
        std::string name;
        QByteArray stream;
        int room;
    };
    // Each entry breaks one thing. For example, 5 components with sampling 0x22 make 8 colours,
    // three codes of length 1 cannot exist, and a declared table length of 84 instead of 36 runs
    // into the scan.
    const std::vector<Case> cases = {
        { "frame larger than the room", good, full - 1 },
        { "seven components", Patched(11, { 7 }), full },
        { "extra luma past six colours", Patched(13, { 0x22 }).replace(11, 1, "\x05", 1), full },
        { "no tables", good.left(15) + good.mid(53), full },
        { "no prefix code", withTable({ 3 }, { 0, 1, 2 }), full },
        { "category asking for 17 bits", withTable(counts, seventeen), full },
        { "counts past the values stored", withTable({ 0, 3, 0, 0, 7, 0, 0, 7 }, { 0, 1, 2, 3 }), full },
        { "table segment too long", withTable(counts, TableValues(0), 84), full },
        { "no start of image", Patched(0, { 0xFF, 0xD9 }), full },
        { "precision 0", Patched(6, { 0 }), full },
        { "point transform past the precision", Patched(62, { 13 }), full },
        { "zero width", Patched(9, { 0, 0 }), full },
        { "zero lines", Patched(7, { 0, 0 }), full },
        { "scan header cut", good.left(53) + QByteArray("\xFF\xDA\x00\x04\x01\x01", 6), full },
        { "header cut inside a table", good.left(30), full },
        { "not a marker", Patched(15, { 0x12 }), full },
        { "entropy data ends early", good.left(good.size() / 2), full },
        { "entropy data missing", good.left(63), full },
    };
    for (const Case& c : cases) {
        Source source(c.stream);
        TileJpegCodec codec(&source.owner, false);
        codec.Reset();
        // The fill value 0xBEEF is above 4095, the largest 12-bit sample, so a decoded sample
        // cannot be mistaken for an untouched slot.
        Samples room(static_cast<size_t>(c.room), 0xBEEF);
        int got = -1;
        // Both outcomes are accepted, an error with a message or a short count of whole rows.
        // After an error got is 0, so the entire room must still hold the fill value.
        try {
            got = codec.DecodeRow(room.data(), c.room);
        } catch (const FileFormatError& e) {
            EXPECT_FALSE(e.message().isEmpty()) << c.name;
            got = 0;
        }
        EXPECT_LT(got, full) << c.name;
        EXPECT_EQ(got % f.samplesPerRow(), 0) << c.name << ": a partial row was delivered";
        EXPECT_EQ(std::count(room.begin() + got, room.end(), 0xBEEF), c.room - got) << c.name << ": stale samples";
    }
}

TEST(LosslessJpegCodec, ARefusedStreamNeverHandsOutTheLastStreamsRows)
{
    Frame f;
    const QByteArray good = Reference(&f);
    const QByteArray bad = Patched(0, { 0, 0 });
    Source source(good + bad);
    StripJpegCodec codec(&source.owner, false);
    codec.Reset();
    Samples row(static_cast<size_t>(f.samplesPerRow()));
    // Only one of the five rows is taken, so four are still due when the codec is reset onto the
    // second stream, whose start marker is overwritten. The next call must throw and not go on
    // with those rows.
    ASSERT_EQ(codec.DecodeRow(row.data(), int(row.size())), int(row.size()));
    source.owner.Seek(static_cast<unsigned long long>(good.size()));
    codec.Reset();
    EXPECT_THROW(codec.DecodeRow(row.data(), int(row.size())), FileFormatError);

    // A strip cut inside its entropy data delivers its whole rows, then nothing more.
    Source cut(good.left(good.size() / 2));
    StripJpegCodec strip(&cut.owner, false);
    strip.Reset();
    int rows = 0;
    while (strip.DecodeRow(row.data(), int(row.size())) == int(row.size()))
        ++rows;
    EXPECT_LT(rows, f.lines);
    // The loop ended on a short count; one more call must still return 0 and not throw.
    EXPECT_EQ(strip.DecodeRow(row.data(), int(row.size())), 0);
}

} // namespace test_losslessjpegcodec
