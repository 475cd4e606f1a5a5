// Samsung block-coded raw rows: a block coder written here (directions and prediction modes,
// length codes against the decoder's running lengths, magnitudes, 32-bit words in either byte
// order, rows aligned to 16 bytes) round-trips random and smooth rows through both codecs;
// predictions from samples that do not exist, lengths out of range and cut streams fail the row.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/samsungblockcodecs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace test_samsungblockcodecs {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Bytes = std::vector<unsigned char>;
using Samples = std::vector<unsigned short>;

// Members are declared in the order they depend on each other: the buffer reads `data` in place
// and the owner reads through the buffer, so each must outlive the one after it. Reordering them
// would leave a pointer to something already destroyed when the struct goes away.
struct Source
{
    Source(const Bytes& bytes, unsigned short order)
        : data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        owner.byteOrder = order;
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::LittleEndian };
};

// Bits most significant first into 32-bit words of the given byte order.
class WordWriter
{
public:
    explicit WordWriter(bool bigEndian)
        : bigEndian(bigEndian)
    {
    }
    // Appends the low n bits of value, highest first. n may be 0, which writes nothing; the coders
    // below rely on that for fields whose differences are all zero.
    void put(uint32_t value, int n)
    {
        for (int k = n - 1; k >= 0; --k) {
            word = word << 1 | ((value >> k) & 1);
            // Bytes grow four at a time, when a word fills up, so `bytes.size()` is the real
            // stream position only on a word boundary.
            if (++held == 32)
                flush();
        }
    }
    // Writes d in two's complement cut to n bits: d = -3 with n = 3 gives 0xFFFFFFFD & 7 = 5, the
    // bits 101. A width of 32 gets its own mask because shifting a 32-bit value by 32 is
    // undefined.
    void putSigned(long long d, int n) { put(uint32_t(d) & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1), n); }
    // Ends the word in progress.
    void align()
    {
        // Without the test, a stream already on a word boundary would gain a whole word of zeros.
        if (held != 0)
            put(0, 32 - held);
    }
    void pad(size_t multiple)
    {
        // The bits still held must reach `bytes` first, or the size tested below would miss them.
        // The multiple counts from the start of `bytes`, including a header placed there directly.
        align();
        while (bytes.size() % multiple != 0)
            bytes.push_back(0);
    }
    Bytes bytes;

private:
    void flush()
    {
        // The first bit put is bit 31 of the word. A single 1 followed by align() is stored as 80
        // 00 00 00 in big-endian order and as 00 00 00 80 in little-endian order.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(word >> (bigEndian ? 24 - 8 * i : 8 * i)));
        word = 0;
        held = 0;
    }
    const bool bigEndian;
    uint32_t word = 0;
    int held = 0;
};

// Bits a signed difference needs: d in [-2^(n-1), 2^(n-1)).
int SignedBits(long long d)
{
    // A zero needs no bits at all, so a group of four or eight equal predictions costs nothing
    // beyond its length code.
    if (d == 0)
        return 0;
    // The range is lopsided: -1 fits in 1 bit but 1 needs 2, and -128 fits in 8 but 128 needs 9.
    // Differences between 12-bit samples reach 4095 and need 13 bits, which still fits the 4-bit
    // field that carries an explicit length.
    int n = 1;
    while (d < -(1ll << (n - 1)) || d >= (1ll << (n - 1)))
        ++n;
    return n;
}

// The smooth form adds fixed steps for odd columns and odd rows, so neighbours differ widely while
// samples two columns apart stay close, which is the distance the coders predict over. The seed
// fixes the content, so a failure repeats.
std::vector<Samples> Image(int width, int height, bool smooth, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Samples> image(static_cast<size_t>(height), Samples(static_cast<size_t>(width)));
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i)
            image[r][i] = static_cast<unsigned short>(
                smooth ? 2000 + (i % 2) * 300 + (r % 2) * 150 + i * 3 + r * 2 + int(random() % 5) : random() % 4096);
    return image;
}

// Compression 32768: each row on its own, at the offsets returned.
Bytes EncodeRows(const std::vector<Samples>& image, bool bigEndian, std::vector<size_t>& offsets)
{
    WordWriter out(bigEndian);
    offsets.clear();
    for (size_t r = 0; r < image.size(); ++r) {
        // Taken after the previous row was aligned, so it is a true byte position and a multiple
        // of 4.
        offsets.push_back(out.bytes.size());
        const Samples& row = image[r];
        const int count = int(row.size());
        int len[4];
        // The running lengths start afresh in each row, and the start values must equal the
        // decoder's, since most codes below only say how a length differs from the last one.
        for (int& n : len)
            n = r < 2 ? 7 : 4;
        for (int t = 0; t < count; t += 16) {
            // Blocks alternate between the two directions from the third row on.
            const bool fromAbove = r >= 2 && (t / 16) % 2 == 1;
            // Places past the end of the row stay 0 and are still coded. With 45 columns the block
            // at 32 has 13 real samples and 3 such zeros, so the decoder finds a full block.
            long long d[16] = {};
            int need[4] = {};
            for (int k = 0; k < 16 && t + k < count; ++k) {
                const int x = t + k;
                // From above, even columns use the row before and odd columns the row before that,
                // which is why this direction waits for the third row. From the left, all eight
                // samples of one parity share a single predictor, the last sample of that parity
                // in the previous block, or 128 at the row start.
                const int prediction = fromAbove ? image[r - 1 - (k & 1)][x] : (t == 0 ? 128 : row[t - 2 + (k & 1)]);
                d[k] = static_cast<short>(row[x] - prediction);
                // Four groups each have their own length: 0 and 1 are the even columns of the
                // first and second half, 2 and 3 the odd columns. The payload loop below uses the
                // same numbering.
                const int field = (k & 1) * 2 + (k >= 8 ? 1 : 0);
                need[field] = std::max(need[field], SignedBits(d[k]));
            }
            out.put(fromAbove, 1);
            // Codes 0, 1 and 2 mean the same length, one more and one less; 3 announces an
            // explicit length. From a running length of 7, a need of 8 is code 1, 6 is code 2 and
            // 13 is code 3 followed by 1101.
            int op[4];
            for (int c = 0; c < 4; ++c)
                op[c] = need[c] == len[c] ? 0 : need[c] == len[c] + 1 ? 1 : need[c] == len[c] - 1 ? 2 : 3;
            // All four codes come before any explicit length, so this loop and the next cannot be
            // merged without changing the stream.
            for (int c = 0; c < 4; ++c)
                out.put(uint32_t(op[c]), 2);
            for (int c = 0; c < 4; ++c) {
                if (op[c] == 3)
                    out.put(uint32_t(need[c]), 4);
                len[c] = need[c];
            }
            // Even columns go out before odd ones. The lengths used here are the updated ones,
            // because the decoder has read the codes by this point.
            for (int pass = 0; pass < 2; ++pass)
                for (int k = pass; k < 16; k += 2)
                    out.putSigned(d[k], len[2 * pass + (k >= 8 ? 1 : 0)]);
        }
        out.align();
    }
    return out.bytes;
}

struct Options
{
    // Bit 1 sends the lengths with every block and drops the "unchanged" flag, bit 2 shrinks the
    // mode to one bit that picks 3 or 7, and bit 4 leaves out the magnitude codes, so the
    // magnitude stays 0.
    unsigned char option = 0;
    unsigned short initial = 512;
    // Magnitude set at the row starts (12-bit code) and stepped by +2 at later 64-column marks.
    int magnitude = 0;
    // Modes 0 to 6 from the third row on, where their samples exist.
    bool modes = true;
};

// Compression 32773; `expected` receives what the decoder reconstructs (lossy with a magnitude).
Bytes EncodeStream(const std::vector<Samples>& image, bool bigEndian, const Options& o, std::vector<Samples>& expected)
{
    WordWriter out(bigEndian);
    // Nine bytes, the option and three 16-bit words make 16 bytes, with the option at offset 9 and
    // the initial value at offset 12. The length matters: rows are padded to multiples of 16
    // counted from the start of the stream.
    Bytes header(9, 0xA5);
    header.push_back(o.option);
    for (unsigned short word : { (unsigned short)0x1234, o.initial, (unsigned short)0x5678 }) {
        header.push_back(static_cast<unsigned char>(bigEndian ? word >> 8 : word));
        header.push_back(static_cast<unsigned char>(bigEndian ? word : word >> 8));
    }
    out.bytes = header;
    // Column offsets, from x - 4, of the two samples a mode averages. Mode 0 looks 4 columns to
    // the left, mode 3 straight at x, mode 6 looks 4 to the right, and mode 2 averages x - 2 and
    // x.
    static constexpr int A[7] = { 0, 2, 2, 4, 4, 6, 8 }, B[7] = { 0, 2, 4, 4, 6, 6, 8 };
    // Kept across rows, unlike the slots below: the first block of a row compares its lengths with
    // those of the last block of the row before.
    int lengths[4] = { 7, 7, 7, 7 };
    // Starts as a copy and is overwritten block by block with the reconstruction. Predictions read
    // from here and not from `image`, so coder and decoder stay in step even when a magnitude
    // makes the result inexact.
    expected = image;
    for (size_t r = 0; r < image.size(); ++r) {
        Samples& row = expected[r];
        const int count = int(row.size());
        const int odd = int(r & 1);
        // Each pair is a queue of two. Groups 0 and 2 share one pair and groups 1 and 3 another,
        // so taking the older entry and pushing the new one compares each group with the same
        // group of the last block in this row that sent lengths.
        int lengthSlots[3][2];
        for (auto& pair : lengthSlots)
            pair[0] = pair[1] = r < 2 ? 7 : 4;
        int mode = 7;
        long long magnitude = 0;
        for (int t = 0; t + 15 < count; t += 16) {
            // Code 3 carries an absolute 12-bit value and code 2 adds 2. With a magnitude of 2 and
            // 80 columns, columns 0 to 63 use 2 and columns 64 to 79 use 4. A magnitude of 0 is
            // resent at each mark, which keeps the row lossless.
            if (!(o.option & 4) && t % 64 == 0) {
                if (t == 0 || o.magnitude == 0) {
                    out.put(3, 2);
                    out.put(uint32_t(o.magnitude), 12);
                    magnitude = o.magnitude;
                } else {
                    out.put(2, 2);
                    magnitude += 2;
                }
            }
            // The mode: every valid one in turn; mode 7 where the samples above would be missing.
            int wanted = 7;
            // Modes 0 to 6 read columns t - 4 to t + 19 of the rows above, so the first block has
            // nothing to its left and the last test keeps the right end inside the row.
            if (o.modes && r >= 2 && t >= 16 && t + 16 + 4 < count)
                wanted = (t / 16 + int(r)) % 8;
            if (o.option & 2) {
                wanted = wanted == 7 || wanted % 2 ? 7 : 3;
                out.put(wanted == 3, 1);
            } else if (wanted == mode) {
                out.put(1, 1);
            } else {
                out.put(0, 1);
                out.put(uint32_t(wanted), 3);
            }
            mode = wanted;
            int x[16];
            long long prediction[16], d[16];
            int need[4] = {};
            for (int c = 0; c < 16; ++c) {
                // Even rows list columns 0, 2, ... 14 and then 1, 3, ... 15; odd rows list the odd
                // columns first. Each run of four entries shares one length.
                x[c] = t + ((((c & 7) << 1) ^ (c >> 3)) ^ odd);
                if (mode == 7 || r < 2) {
                    prediction[c] = t == 0 ? o.initial : row[t - 2 + (x[c] & 1)];
                } else {
                    // Columns of the row's own parity come first in the list and look one row up
                    // at a neighbouring column, to the right in even rows and to the left in odd
                    // ones. The others look two rows up in the same column.
                    const bool oneUp = (x[c] & 1) == odd;
                    const Samples& above = expected[r - (oneUp ? 1 : 2)];
                    const int base = x[c] - 4 + (oneUp ? 1 - 2 * odd : 0);
                    prediction[c] = (above[base + A[mode]] + above[base + B[mode]] + 1) >> 1;
                }
                const long long step = 2 * magnitude + 1;
                // The cast wraps the difference to 16 bits. With magnitude 2, a sample 0 predicted
                // as 2 rebuilds as 2 + 2 - 5 = -1, stored as 65535; the next 0 predicted from it
                // then differs by 1 and not by -65535.
                const long long delta = static_cast<short>(image[r][x[c]] - prediction[c]) - magnitude;
                // Rounds to the nearest step, negative values by their size because division
                // truncates toward zero. For magnitude 2 the step is 5: a difference of 9 gives
                // delta 7, d = 1 and a rebuilt difference of 7, so the error stays within the
                // magnitude.
                d[c] = delta >= 0 ? (delta + step / 2) / step : -((-delta + step / 2) / step);
                need[c >> 2] = std::max(need[c >> 2], SignedBits(d[c]));
            }
            // Lengths are sent when they change (always when the option asks for them).
            const bool same = std::equal(need, need + 4, lengths);
            if (!(o.option & 1))
                out.put(same ? 1 : 0, 1);
            // The slots move only when lengths are sent. Advancing them for an unchanged block
            // would make the later codes refer to the wrong lengths.
            if ((o.option & 1) || !same) {
                int codes[4];
                for (int c = 0; c < 4; ++c) {
                    const int first = lengthSlots[(2 * odd + (c & 1)) % 3][0];
                    codes[c] = need[c] == first ? 0 : need[c] == first + 1 ? 1 : need[c] == first - 1 ? 2 : 3;
                    int* pair = lengthSlots[(2 * odd + (c & 1)) % 3];
                    pair[0] = pair[1];
                    pair[1] = need[c];
                    lengths[c] = need[c];
                }
                for (int c = 0; c < 4; ++c)
                    out.put(uint32_t(codes[c]), 2);
                for (int c = 0; c < 4; ++c)
                    if (codes[c] == 3)
                        out.put(uint32_t(need[c]), 4);
            }
            for (int c = 0; c < 16; ++c) {
                out.putSigned(d[c], lengths[c >> 2]);
                row[x[c]] = static_cast<unsigned short>(prediction[c] + magnitude + d[c] * (2 * magnitude + 1));
            }
        }
        out.pad(16);
    }
    return out.bytes;
}

TEST(SamsungCodec, RowsRoundTripInBothByteOrdersAndDirections)
{
    const int width = 45, height = 6;
    for (bool bigEndian : { false, true }) {
        for (bool smooth : { false, true }) {
            const std::string name = std::string(bigEndian ? "MM" : "II") + (smooth ? " smooth" : " random");
            const std::vector<Samples> image = Image(width, height, smooth, 17);
            std::vector<size_t> offsets;
            Source source(EncodeRows(image, bigEndian, offsets),
                bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
            SamsungCodec codec(&source.owner);
            for (int r = 0; r < height; ++r) {
                ASSERT_TRUE(source.owner.Seek(offsets[size_t(r)]));
                // The samples are 12-bit or small sums, so 0xBEEF cannot come from the image. The
                // place after column 44 shows whether the padding of the last block spills past
                // the row.
                Samples row(size_t(width) + 3, 0xBEEF);
                ASSERT_EQ(codec.DecodeRow(row.data(), width), width) << name << " row " << r;
                EXPECT_EQ(Samples(row.begin(), row.begin() + width), image[size_t(r)]) << name << " row " << r;
                EXPECT_EQ(row[size_t(width)], 0xBEEF) << name;
            }
        }
    }
}

// The reader seeks to each row: rows stored last first with junk between them come back in order
// whether it resets the codec after the seek or not, though the first read buffers them all.
TEST(SamsungCodec, RowsReadWhereverTheReaderSeeks)
{
    const int width = 45, height = 6;
    const std::vector<Samples> image = Image(width, height, true, 23);
    std::vector<size_t> offsets;
    const Bytes rows = EncodeRows(image, false, offsets);
    // The end of the last row, so that row r spans offsets[r] to offsets[r + 1] for every r.
    offsets.push_back(rows.size());
    Bytes file;
    std::vector<size_t> placed(static_cast<size_t>(height));
    for (int r = height - 1; r >= 0; --r) {
        file.insert(file.end(), 5, 0xA5);
        placed[size_t(r)] = file.size();
        file.insert(file.end(), rows.begin() + long(offsets[size_t(r)]), rows.begin() + long(offsets[size_t(r) + 1]));
    }
    // Keeps the test meaningful: in a file larger than one chunk the later rows might not be in
    // the codec's buffer when the reader seeks.
    ASSERT_LT(file.size(), size_t(SamsungBlockCodec::ChunkBytes));
    for (bool reset : { false, true }) {
        Source source(file, BaseReadWrite::LittleEndian);
        SamsungCodec codec(&source.owner);
        for (int r = 0; r < height; ++r) {
            ASSERT_TRUE(source.owner.Seek(placed[size_t(r)]));
            // Rows from the third on hold blocks predicted from above, so this also needs the
            // codec to keep its earlier rows across a Reset.
            if (reset)
                codec.Reset();
            Samples row(static_cast<size_t>(width));
            ASSERT_EQ(codec.DecodeRow(row.data(), width), width) << "reset " << reset << " row " << r;
            EXPECT_EQ(row, image[size_t(r)]) << "reset " << reset << " row " << r;
        }
    }
}

TEST(SamsungCodec5, RowsRoundTripForEveryOptionAndMagnitude)
{
    // 4008 columns: the blocks start at 0 to 3984 and the last 8 columns are not written.
    for (const auto& [width, height] : { std::pair { 80, 7 }, std::pair { 4008, 3 } }) {
        for (unsigned char option : { 0, 1, 2, 4, 7 }) {
            for (int magnitude : { 0, 2 }) {
                for (bool bigEndian : { false, true }) {
                    const std::string name = "width " + std::to_string(width) + " option " + std::to_string(option)
                        + " magnitude " + std::to_string(magnitude) + (bigEndian ? " MM" : " II");
                    Options o;
                    o.option = option;
                    o.magnitude = magnitude;
                    const std::vector<Samples> image = Image(width, height, option % 2 == 0, option + 3u);
                    std::vector<Samples> expected;
                    Source source(EncodeStream(image, bigEndian, o, expected),
                        bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
                    SamsungCodec5 codec(&source.owner);
                    codec.Reset();
                    // 80 columns are five whole blocks, while 4008 leaves 8 columns over, which
                    // must keep the 0xBEEF they were filled with.
                    const int decoded = width / 16 * 16;
                    for (int r = 0; r < height; ++r) {
                        Samples row(size_t(width), 0xBEEF);
                        ASSERT_EQ(codec.DecodeRow(row.data(), width), width) << name << " row " << r;
                        EXPECT_EQ(Samples(row.begin(), row.begin() + decoded),
                            Samples(expected[size_t(r)].begin(), expected[size_t(r)].begin() + decoded))
                            << name << " row " << r;
                        EXPECT_EQ(std::count(row.begin() + decoded, row.end(), 0xBEEF), width - decoded) << name;
                        // Checks the coder itself: without a magnitude its reconstruction has to
                        // equal the image, or the comparison above would prove little.
                        if (magnitude == 0) {
                            EXPECT_EQ(expected[size_t(r)], image[size_t(r)]) << name << ": the coder lost data";
                        }
                    }
                }
            }
        }
    }
}

TEST(SamsungBlockCodecs, MissingPredictionsBadLengthsAndCutStreamsFailTheRow)
{
    // Compression 32768: the third row predicts from above; the first row cannot.
    {
        WordWriter out(false);
        out.put(1, 1); // from above in row 0
        out.put(0, 8);
        out.align();
        Source source(out.bytes, BaseReadWrite::LittleEndian);
        SamsungCodec codec(&source.owner);
        Samples row(16);
        EXPECT_EQ(codec.DecodeRow(row.data(), 16), 0) << "prediction from a row above the first";
    }
    {
        WordWriter out(false);
        // The direction bit and four "one less" codes take 9 bits and set each length to 6. The
        // block then needs 16 * 6 = 96 payload bits, and the single word has 23 left.
        out.put(0, 1);
        for (int c = 0; c < 4; ++c)
            out.put(2, 2); // 7 - 1 each
        for (int c = 0; c < 4; ++c)
            out.put(3, 2); // then 4-bit lengths
        out.align();
        Source source(out.bytes, BaseReadWrite::LittleEndian);
        SamsungCodec codec(&source.owner);
        Samples row(16);
        EXPECT_EQ(codec.DecodeRow(row.data(), 16), 0) << "stream ends inside the block";
    }

    // Compression 32773: a mode whose samples lie before column 0 of the rows above.
    std::vector<Samples> expected;
    Options o;
    o.modes = false;
    const std::vector<Samples> image = Image(32, 3, true, 1);
    const Bytes good = EncodeStream(image, false, o, expected);
    Bytes patched = good;
    // Header, two rows of 16-aligned data; the third row's first block sets mode 0 (bits 0 000).
    const size_t third = 16 + 2 * ((good.size() - 16) / 3);
    struct Case
    {
        std::string name;
        Bytes stream;
    };
    WordWriter mode0(false);
    // In order: an absolute magnitude of 0, a changed mode, mode 0, the flag for new lengths, then
    // zeros for the length codes and the start of the payload. At t = 0 mode 0 needs column -4.
    mode0.put(3, 2);
    mode0.put(0, 12);
    mode0.put(0, 1);
    mode0.put(0, 3);
    mode0.put(0, 1);
    for (int c = 0; c < 8; ++c)
        mode0.put(0, 2);
    mode0.pad(16);
    Bytes beforeColumn0(good.begin(), good.begin() + long(third));
    beforeColumn0.insert(beforeColumn0.end(), mode0.bytes.begin(), mode0.bytes.end());
    const std::vector<Case> cases = {
        { "prediction before column 0", beforeColumn0 },
        { "stream cut in the third row", Bytes(good.begin(), good.begin() + long(third) + 4) },
    };
    for (const Case& c : cases) {
        Source source(c.stream, BaseReadWrite::LittleEndian);
        SamsungCodec5 codec(&source.owner);
        codec.Reset();
        Samples row(32);
        // The first two rows are untouched and must decode, which ties the failure to the third.
        ASSERT_EQ(codec.DecodeRow(row.data(), 32), 32) << c.name;
        ASSERT_EQ(codec.DecodeRow(row.data(), 32), 32) << c.name;
        Samples third(34, 0xBEEF);
        EXPECT_EQ(codec.DecodeRow(third.data(), 32), 0) << c.name;
        EXPECT_EQ(third[32], 0xBEEF) << c.name;
    }
}

} // namespace test_samsungblockcodecs
