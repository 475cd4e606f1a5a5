#pragma once

// Encoders of the makers' compressed raw layouts, written from the layouts' definitions: the
// decoders' tests round-trip rows through them, the benchmarks and fuzz seeds use their output.
// Each encoder refuses (an empty result, `ok` false) a row that its layout cannot store exactly.

#include <QtCore/QByteArray>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <vector>

namespace Nuvra::Test::MakerRaw {

using Samples = std::vector<unsigned short>;

// Bits most significant first; with `stuffing` every 0xFF byte is followed by a 0x00.
class MsbBitWriter
{
public:
    explicit MsbBitWriter(bool stuffing = false)
        : stuffing(stuffing)
    {
    }
    void Put(unsigned value, unsigned n)
    {
        for (unsigned k = n; k-- > 0;) {
            current = static_cast<unsigned char>(current << 1 | ((value >> k) & 1));
            if (++held == 8)
                flushByte();
        }
    }
    // Pads the last byte with one bits (a stream's tail never decodes as data).
    QByteArray Finish(int trailing = 8)
    {
        while (held != 0)
            Put(1, 1);
        bytes.append(QByteArray(trailing, char(0)));
        return bytes;
    }

private:
    void flushByte()
    {
        bytes.append(char(current));
        if (stuffing && current == 0xFF)
            bytes.append(char(0));
        current = 0;
        held = 0;
    }
    const bool stuffing;
    QByteArray bytes;
    unsigned char current = 0;
    int held = 0;
};

// Bits least significant first within each byte.
class LsbBitWriter
{
public:
    void Put(unsigned value, unsigned n)
    {
        for (unsigned k = 0; k < n; ++k) {
            if (held == 0)
                bytes.append(char(0));
            if ((value >> k) & 1)
                bytes[bytes.size() - 1] = char(static_cast<unsigned char>(bytes.back()) | 1 << held);
            held = (held + 1) & 7;
        }
    }
    QByteArray Finish(int trailing = 16) { return bytes + QByteArray(trailing, char(0)); }

private:
    QByteArray bytes;
    int held = 0;
};

inline Samples RandomSamples(size_t n, unsigned bits, unsigned seed)
{
    std::mt19937 random(seed);
    Samples out(n);
    for (unsigned short& s : out)
        s = static_cast<unsigned short>(random() & ((1u << bits) - 1));
    return out;
}

// A slow ramp with small noise per row, as a sensor row looks; values lo..hi.
inline Samples SmoothSamples(size_t width, size_t rows, int lo, int hi, unsigned seed)
{
    std::mt19937 random(seed);
    Samples out(width * rows);
    for (size_t r = 0; r < rows; ++r)
        for (size_t i = 0; i < width; ++i) {
            const int ramp = lo + static_cast<int>((hi - lo) * (i + r) / (width + rows));
            out[r * width + i] = static_cast<unsigned short>(std::clamp(ramp + int(random() % 9) - 4, lo, hi));
        }
    return out;
}

// ---- Olympus ----------------------------------------------------------------------------------

// The gradient-selected prediction from the sample two to the left (w) and the samples two rows
// up at the same column (n) and two to the left (nw).
inline int OlympusPrediction(int w, int n, int nw)
{
    if ((w < nw && nw < n) || (n < nw && nw < w)) {
        if (std::abs(w - nw) > 32 || std::abs(n - nw) > 32)
            return w + n - nw;
        return (w + n) >> 1;
    }
    return std::abs(n - nw) < std::abs(w - nw) ? w : n;
}

// Rows of `width` samples (any 16-bit values) as the Olympus coder stores them.
inline QByteArray EncodeOlympus(const Samples& samples, size_t width, bool& ok)
{
    ok = true;
    MsbBitWriter out;
    const size_t rows = samples.size() / width;
    const Samples zeros(width, 0);
    for (size_t r = 0; r < rows; ++r) {
        const unsigned short* row = samples.data() + r * width;
        const unsigned short* up = r >= 2 ? samples.data() + (r - 2) * width : zeros.data();
        int c0[2] {}, c1[2] {}, c2[2] {};
        for (size_t i = 0; i < width; ++i) {
            const int q = i & 1;
            const int j = c2[q] < 3 ? 2 : 0;
            int nbits = 2 + j;
            while (((static_cast<unsigned>(c0[q]) & 0xFFFF) >> (nbits + j)) != 0)
                ++nbits;
            const int prediction = i < 2 ? up[i] : OlympusPrediction(row[i - 2], up[i], up[i - 2]);
            const unsigned residual = (row[i] - prediction) & 0xFFFF;
            const unsigned low = residual & 3;
            // The 14-bit difference as a signed value.
            int diff = static_cast<int>(residual >> 2);
            if (diff >= 0x2000)
                diff -= 0x4000;
            const int magnitude = diff - c1[q];
            const int sign = magnitude < 0 ? 1 : 0;
            const unsigned value = sign ? static_cast<unsigned>(~magnitude) : static_cast<unsigned>(magnitude);
            const unsigned high = value >> nbits;
            out.Put(sign << 2 | low, 3);
            if (high < 12) {
                out.Put(1, high + 1);
            } else {
                const unsigned field = 16 - nbits;
                if (field == 0 || (high << 1) >= (1u << field)) {
                    ok = false;
                    return {};
                }
                out.Put(0, 12);
                out.Put(high << 1, field);
            }
            out.Put(value & ((1u << nbits) - 1), nbits);
            c0[q] = static_cast<int>(value);
            const int decoded = (c0[q] ^ (sign ? -1 : 0)) + c1[q];
            c1[q] = (3 * decoded + c1[q]) >> 5;
            c2[q] = c0[q] > 16 ? 0 : c2[q] + 1;
        }
    }
    return out.Finish();
}

// ---- Panasonic --------------------------------------------------------------------------------

// Fields written where the Panasonic decoder takes them: 16 KB blocks read from the top bit
// position down, bytes in runs of 16 from each run's last byte; the file holds each block from
// `split` to its end, then its start.
class PanasonicBlockPacker
{
public:
    static constexpr unsigned BlockBytes = 0x4000;

    explicit PanasonicBlockPacker(unsigned split)
        : split(std::min(split, BlockBytes))
    {
    }
    // False when the field would overwrite bits already placed or leave the block.
    bool Put(unsigned value, unsigned n)
    {
        if (position == 0) {
            blocks.emplace_back();
            used.emplace_back();
        }
        position = (position - static_cast<int>(n)) & 0x1FFFF;
        for (unsigned k = 0; k < n; ++k) {
            const unsigned bit = (static_cast<unsigned>(position) & 7) + k;
            const unsigned byte = ((static_cast<unsigned>(position) >> 3) ^ 0x3FF0) + bit / 8;
            if (byte >= BlockBytes || (used.back()[byte] >> (bit % 8)) & 1)
                return false;
            used.back()[byte] |= static_cast<unsigned char>(1 << (bit % 8));
            if ((value >> k) & 1)
                blocks.back()[byte] |= static_cast<unsigned char>(1 << (bit % 8));
        }
        return true;
    }
    QByteArray Finish() const
    {
        QByteArray out;
        for (const auto& block : blocks) {
            out.append(reinterpret_cast<const char*>(block.data()) + split, BlockBytes - split);
            out.append(reinterpret_cast<const char*>(block.data()), split);
        }
        return out;
    }

private:
    using Block = std::array<unsigned char, BlockBytes>;
    const unsigned split;
    int position = 0;
    std::vector<Block> blocks;
    std::vector<Block> used;
};

// The shift code whose 2-bit field gives shift 0, 1, 2 or 4.
inline unsigned PanasonicShift(unsigned code)
{
    return 4u >> (3 - code);
}

// The step j that takes the predictor p to t at `shift` (0 keeps p); -1 when none does.
inline int PanasonicStep(int p, int t, unsigned shift)
{
    if (t == p)
        return 0;
    int base = p - (0x80 << shift);
    if (base < 0 || shift == 4)
        base = p & ((1 << shift) - 1);
    const int step = t - base;
    if (step <= 0 || (step & ((1 << shift) - 1)) != 0 || (step >> shift) > 255)
        return -1;
    return step >> shift;
}

// Rows of `width` 12-bit samples in the Panasonic layout. In each group of 14 the first value of
// a column parity is stored whole (it must be 0 or at least 16 before the group's last two
// samples), the others as steps at the smallest shift that reaches every sample of their third.
inline QByteArray EncodePanasonic(const Samples& samples, size_t width, unsigned split, bool& ok)
{
    ok = false;
    PanasonicBlockPacker packer(split);
    const size_t rows = samples.size() / width;
    for (size_t r = 0; r < rows; ++r) {
        const unsigned short* row = samples.data() + r * width;
        int predictor[2] {};
        bool loaded[2] {};
        unsigned shift = 0;
        for (size_t i = 0; i < width; ++i) {
            const unsigned k = i % 14;
            const int q = i & 1;
            if (k == 0) {
                predictor[0] = predictor[1] = 0;
                loaded[0] = loaded[1] = false;
            } else if (k % 3 == 2) {
                // The smallest shift that stores this sample and the next two.
                unsigned code = 0;
                for (; code < 4; ++code) {
                    int p[2] = { predictor[0], predictor[1] };
                    bool l[2] = { loaded[0], loaded[1] };
                    bool fits = true;
                    for (size_t m = i; m < std::min(i + 3, width) && fits; ++m) {
                        if (!l[m & 1])
                            l[m & 1] = row[m] >= 16;
                        else
                            fits = PanasonicStep(p[m & 1], row[m], PanasonicShift(code)) >= 0;
                        p[m & 1] = row[m];
                    }
                    if (fits)
                        break;
                }
                if (code == 4 || !packer.Put(code, 2))
                    return {};
                shift = PanasonicShift(code);
            }
            const int t = row[i];
            if (!loaded[q]) {
                if (t >= 16 && t < 4096) {
                    if (!packer.Put(static_cast<unsigned>(t) >> 4, 8) || !packer.Put(t & 15, 4))
                        return {};
                    loaded[q] = true;
                } else if (t < 16 && k > 11) {
                    if (!packer.Put(0, 8) || !packer.Put(static_cast<unsigned>(t), 4))
                        return {};
                } else if (t == 0) {
                    if (!packer.Put(0, 8))
                        return {};
                } else {
                    return {};
                }
            } else {
                const int step = PanasonicStep(predictor[q], t, shift);
                if (step < 0 || !packer.Put(static_cast<unsigned>(step), 8))
                    return {};
            }
            predictor[q] = t;
        }
    }
    ok = true;
    return packer.Finish();
}

// Random 12-bit rows that the layout stores exactly: within a group, the samples of a column
// parity share their low four bits, so shift 4 always reaches them.
inline Samples PanasonicRandomSamples(size_t width, size_t rows, unsigned seed)
{
    std::mt19937 random(seed);
    Samples out(width * rows);
    unsigned nibble[2] {};
    for (size_t r = 0; r < rows; ++r)
        for (size_t i = 0; i < width; ++i) {
            if (i % 14 == 0)
                nibble[0] = random() & 15, nibble[1] = random() & 15;
            out[r * width + i] = static_cast<unsigned short>((1 + random() % 255) << 4 | nibble[i & 1]);
        }
    return out;
}

// ---- Canon ------------------------------------------------------------------------------------

// One JPEG Huffman table: the numbers of codes of lengths 1 to 16 and the values in code order.
struct JpegTable
{
    std::array<unsigned char, 16> counts {};
    std::vector<unsigned char> values;
};

// Canonical code and length of each value (ITU T.81 Annex C); length 0 for values without one.
struct JpegCode
{
    unsigned code = 0;
    unsigned length = 0;
};
inline std::array<JpegCode, 256> CanonicalCodes(const JpegTable& table)
{
    std::array<JpegCode, 256> out {};
    unsigned code = 0;
    size_t k = 0;
    for (unsigned length = 1; length <= 16; ++length) {
        for (unsigned i = 0; i < table.counts[length - 1]; ++i)
            out[table.values[k++]] = { code++, length };
        code <<= 1;
    }
    return out;
}

// The body of a DHT segment holding the tables (class 0, ids from 0).
inline std::vector<unsigned char> TableBody(const std::vector<JpegTable>& tables)
{
    std::vector<unsigned char> out;
    for (size_t t = 0; t < tables.size(); ++t) {
        out.push_back(static_cast<unsigned char>(t));
        out.insert(out.end(), tables[t].counts.begin(), tables[t].counts.end());
        out.insert(out.end(), tables[t].values.begin(), tables[t].values.end());
    }
    return out;
}

// A table coding every category 0 to 16, the values rotated by `rotation` so that two tables of
// the same shape code differently.
inline JpegTable CategoryTable(unsigned rotation)
{
    JpegTable table;
    table.counts = { 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0 };
    for (unsigned k = 0; k < 17; ++k)
        table.values.push_back(static_cast<unsigned char>((k + rotation) % 17));
    return table;
}

inline unsigned Category(int d)
{
    unsigned n = 0;
    for (unsigned magnitude = static_cast<unsigned>(std::abs(d)); magnitude != 0; magnitude >>= 1)
        ++n;
    return n;
}

// Writes difference d as its category's code and the category's bits.
inline bool PutDifference(MsbBitWriter& out, const std::array<JpegCode, 256>& codes, int d)
{
    const unsigned n = Category(d);
    if (codes[n].length == 0)
        return false;
    out.Put(codes[n].code, codes[n].length);
    out.Put(static_cast<unsigned>(d < 0 ? d + (1 << n) - 1 : d) & ((1u << n) - 1), n);
    return true;
}

// Rows of colours x width samples as the CR2 lossless JPEG sample stream: colours up to
// extraLuma take tables[0], the others tables[1]; the first sample of each colour in a row is
// predicted from the row above's, extra luma samples from the luma sample before them.
inline QByteArray EncodeCanonStream(const Samples& samples, unsigned width, unsigned colours, unsigned extraLuma,
    int initialPredictor, const std::vector<JpegTable>& tables, bool& ok)
{
    ok = false;
    MsbBitWriter out(true);
    const std::array<JpegCode, 256> codes[2]
        = { CanonicalCodes(tables[0]), CanonicalCodes(tables[tables.size() > 1 ? 1 : 0]) };
    std::vector<int> columnStart(colours, initialPredictor);
    std::vector<int> rowPredictor(colours, 0);
    const size_t rowSize = static_cast<size_t>(width) * colours;
    for (size_t r = 0; r < samples.size() / rowSize; ++r) {
        int luma = 0;
        for (unsigned p = 0; p < rowSize; p += colours)
            for (unsigned c = 0; c < colours; ++c) {
                const bool fromLuma = (p != 0 || c != 0) && extraLuma != 0 && c <= extraLuma;
                const int prediction = fromLuma ? luma : p != 0 ? rowPredictor[c] : columnStart[c];
                const int t = samples[r * rowSize + p + c];
                int d = (t - prediction) & 0xFFFF;
                if (d >= 0x8000)
                    d -= 0x10000;
                if (!PutDifference(out, codes[c <= extraLuma ? 0 : 1], d))
                    return {};
                if (!fromLuma && p == 0)
                    columnStart[c] = t;
                rowPredictor[c] = t;
                if (c <= extraLuma)
                    luma = t;
            }
    }
    ok = true;
    return out.Finish();
}

// The CRW tables by index: the first sample's difference ...
inline JpegTable CrwFirstTable(unsigned t)
{
    static const struct
    {
        std::array<unsigned char, 16> counts;
        std::array<unsigned char, 13> values;
    } sets[3] = { { { 0x00, 0x01, 0x04, 0x02, 0x03, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
                      { 0x04, 0x03, 0x05, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x00, 0x0A, 0x0B, 0xFF } },
        { { 0x00, 0x02, 0x02, 0x03, 0x01, 0x01, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
            { 0x03, 0x02, 0x04, 0x01, 0x05, 0x00, 0x06, 0x07, 0x09, 0x08, 0x0A, 0x0B, 0xFF } },
        { { 0x00, 0x00, 0x06, 0x03, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
            { 0x06, 0x05, 0x07, 0x04, 0x08, 0x03, 0x09, 0x02, 0x00, 0x0A, 0x01, 0x0B, 0xFF } } };
    return { sets[t].counts, { sets[t].values.begin(), sets[t].values.end() } };
}

// ... and the others' (zero run << 4 | category).
inline JpegTable CrwOtherTable(unsigned t)
{
    static const struct
    {
        std::array<unsigned char, 16> counts;
        std::array<unsigned char, 162> values;
    } sets[3] = {
        { { 0x00, 0x02, 0x02, 0x02, 0x01, 0x04, 0x02, 0x01, 0x02, 0x05, 0x01, 0x01, 0x00, 0x00, 0x00, 0x8B },
            { 0x03, 0x04, 0x02, 0x05, 0x01, 0x06, 0x07, 0x08, 0x12, 0x13, 0x11, 0x14, 0x09, 0x15, 0x22, 0x00, 0x21,
                0x16, 0x0A, 0xF0, 0x23, 0x17, 0x24, 0x31, 0x32, 0x18, 0x19, 0x33, 0x25, 0x41, 0x34, 0x42, 0x35, 0x51,
                0x36, 0x37, 0x38, 0x29, 0x79, 0x26, 0x1A, 0x39, 0x56, 0x57, 0x28, 0x27, 0x52, 0x55, 0x58, 0x43, 0x76,
                0x59, 0x77, 0x54, 0x61, 0xF9, 0x71, 0x78, 0x75, 0x96, 0x97, 0x49, 0xB7, 0x53, 0xD7, 0x74, 0xB6, 0x98,
                0x47, 0x48, 0x95, 0x69, 0x99, 0x91, 0xFA, 0xB8, 0x68, 0xB5, 0xB9, 0xD6, 0xF7, 0xD8, 0x67, 0x46, 0x45,
                0x94, 0x89, 0xF8, 0x81, 0xD5, 0xF6, 0xB4, 0x88, 0xB1, 0x2A, 0x44, 0x72, 0xD9, 0x87, 0x66, 0xD4, 0xF5,
                0x3A, 0xA7, 0x73, 0xA9, 0xA8, 0x86, 0x62, 0xC7, 0x65, 0xC8, 0xC9, 0xA1, 0xF4, 0xD1, 0xE9, 0x5A, 0x92,
                0x85, 0xA6, 0xE7, 0x93, 0xE8, 0xC1, 0xC6, 0x7A, 0x64, 0xE1, 0x4A, 0x6A, 0xE6, 0xB3, 0xF1, 0xD3, 0xA5,
                0x8A, 0xB2, 0x9A, 0xBA, 0x84, 0xA4, 0x63, 0xE5, 0xC5, 0xF3, 0xD2, 0xC4, 0x82, 0xAA, 0xDA, 0xE4, 0xF2,
                0xCA, 0x83, 0xA3, 0xA2, 0xC3, 0xEA, 0xC2, 0xE2, 0xE3 } },
        { { 0x00, 0x02, 0x02, 0x01, 0x04, 0x01, 0x04, 0x01, 0x03, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x8C },
            { 0x02, 0x03, 0x01, 0x04, 0x05, 0x12, 0x11, 0x06, 0x13, 0x07, 0x08, 0x14, 0x22, 0x09, 0x21, 0x00, 0x23,
                0x15, 0x31, 0x32, 0x0A, 0x16, 0xF0, 0x24, 0x33, 0x41, 0x42, 0x19, 0x17, 0x25, 0x18, 0x51, 0x34, 0x43,
                0x52, 0x29, 0x35, 0x61, 0x39, 0x71, 0x62, 0x36, 0x53, 0x26, 0x38, 0x1A, 0x37, 0x81, 0x27, 0x91, 0x79,
                0x55, 0x45, 0x28, 0x72, 0x59, 0xA1, 0xB1, 0x44, 0x69, 0x54, 0x58, 0xD1, 0xFA, 0x57, 0xE1, 0xF1, 0xB9,
                0x49, 0x47, 0x63, 0x6A, 0xF9, 0x56, 0x46, 0xA8, 0x2A, 0x4A, 0x78, 0x99, 0x3A, 0x75, 0x74, 0x86, 0x65,
                0xC1, 0x76, 0xB6, 0x96, 0xD6, 0x89, 0x85, 0xC9, 0xF5, 0x95, 0xB4, 0xC7, 0xF7, 0x8A, 0x97, 0xB8, 0x73,
                0xB7, 0xD8, 0xD9, 0x87, 0xA7, 0x7A, 0x48, 0x82, 0x84, 0xEA, 0xF4, 0xA6, 0xC5, 0x5A, 0x94, 0xA4, 0xC6,
                0x92, 0xC3, 0x68, 0xB5, 0xC8, 0xE4, 0xE5, 0xE6, 0xE9, 0xA2, 0xA3, 0xE3, 0xC2, 0x66, 0x67, 0x93, 0xAA,
                0xD4, 0xD5, 0xE7, 0xF8, 0x88, 0x9A, 0xD7, 0x77, 0xC4, 0x64, 0xE2, 0x98, 0xA5, 0xCA, 0xDA, 0xE8, 0xF3,
                0xF6, 0xA9, 0xB2, 0xB3, 0xF2, 0xD2, 0x83, 0xBA, 0xD3 } },
        { { 0x00, 0x00, 0x06, 0x02, 0x01, 0x03, 0x03, 0x02, 0x05, 0x01, 0x02, 0x02, 0x08, 0x0A, 0x00, 0x75 },
            { 0x04, 0x05, 0x03, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x12, 0x13, 0x14, 0x11, 0x15, 0x0A, 0x16, 0x17,
                0xF0, 0x00, 0x22, 0x21, 0x18, 0x23, 0x19, 0x24, 0x32, 0x31, 0x25, 0x33, 0x38, 0x37, 0x34, 0x35, 0x36,
                0x39, 0x79, 0x57, 0x58, 0x59, 0x28, 0x56, 0x78, 0x27, 0x41, 0x29, 0x77, 0x26, 0x42, 0x76, 0x99, 0x1A,
                0x55, 0x98, 0x97, 0xF9, 0x48, 0x54, 0x96, 0x89, 0x47, 0xB7, 0x49, 0xFA, 0x75, 0x68, 0xB6, 0x67, 0x69,
                0xB9, 0xB8, 0xD8, 0x52, 0xD7, 0x88, 0xB5, 0x74, 0x51, 0x46, 0xD9, 0xF8, 0x3A, 0xD6, 0x87, 0x45, 0x7A,
                0x95, 0xD5, 0xF6, 0x86, 0xB4, 0xA9, 0x94, 0x53, 0x2A, 0xA8, 0x43, 0xF5, 0xF7, 0xD4, 0x66, 0xA7, 0x5A,
                0x44, 0x8A, 0xC9, 0xE8, 0xC8, 0xE7, 0x9A, 0x6A, 0x73, 0x4A, 0x61, 0xC7, 0xF4, 0xC6, 0x65, 0xE9, 0x72,
                0xE6, 0x71, 0x91, 0x93, 0xA6, 0xDA, 0x92, 0x85, 0x62, 0xF3, 0xC5, 0xB2, 0xA4, 0x84, 0xBA, 0x64, 0xA5,
                0xB3, 0xD2, 0x81, 0xE5, 0xD3, 0xAA, 0xC4, 0xCA, 0xF2, 0xB1, 0xE4, 0xD1, 0x83, 0x63, 0xEA, 0xC3, 0xE2,
                0x82, 0xF1, 0xA3, 0xC2, 0xA1, 0xC1, 0xE3, 0xA2, 0xE1 } }
    };
    return { sets[t].counts, { sets[t].values.begin(), sets[t].values.end() } };
}

// Samples in CRW blocks of 64 (the count must be a whole number of blocks): 10-bit samples, or
// with lowBits 12-bit ones whose low two bits go to the area before the Huffman data (each byte
// four samples, the first in its lowest bits).
inline QByteArray EncodeCrw(const Samples& samples, unsigned width, unsigned table, bool lowBits, bool& ok)
{
    ok = false;
    if (samples.size() % 64 != 0)
        return {};
    const auto first = CanonicalCodes(CrwFirstTable(table));
    const auto other = CanonicalCodes(CrwOtherTable(table));
    QByteArray low;
    MsbBitWriter out(true);
    int base[2] {};
    int carry = 0;
    for (size_t b = 0; b < samples.size(); b += 64) {
        int diff[64];
        for (unsigned k = 0; k < 64; ++k) {
            const size_t g = b + k;
            if (g % width == 0)
                base[0] = base[1] = 512;
            const int high = lowBits ? samples[g] >> 2 : samples[g];
            diff[k] = high - base[k & 1];
            base[k & 1] = high;
        }
        if (lowBits)
            for (unsigned k = 0; k < 64; k += 4) {
                unsigned byte = 0;
                for (unsigned m = 0; m < 4; ++m)
                    byte |= (samples[b + k + m] & 3u) << (2 * m);
                low.append(char(byte));
            }
        if (!PutDifference(out, first, diff[0] - carry))
            return {};
        carry = diff[0];
        for (unsigned i = 1; i < 64;) {
            unsigned j = i;
            while (j < 64 && diff[j] == 0)
                ++j;
            if (j == 64) {
                out.Put(other[0].code, other[0].length);
                break;
            }
            unsigned run = j - i;
            for (; run >= 16; run -= 16)
                out.Put(other[0xF0].code, other[0xF0].length);
            const unsigned n = Category(diff[j]);
            const JpegCode code = other[run << 4 | n];
            if (n > 10 || code.length == 0)
                return {};
            out.Put(code.code, code.length);
            out.Put(static_cast<unsigned>(diff[j] < 0 ? diff[j] + (1 << n) - 1 : diff[j]) & ((1u << n) - 1), n);
            i = j + 1;
        }
    }
    ok = true;
    return low + out.Finish();
}

// ---- Sony -------------------------------------------------------------------------------------

// The Huffman form's tree as counts and values; its codes are stored with every bit inverted.
inline JpegTable SonyTable()
{
    JpegTable table;
    table.counts = { 0x00, 0x02, 0x03, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x00 };
    table.values = { 0x01, 0x02, 0x00, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
        0x10, 0x11 };
    return table;
}

// Columns of `height` samples as one running sum, each column's even rows first. With `wide`,
// every non-negative difference is stored as difference + 65536 (category 17).
inline QByteArray EncodeSonyHuffman(const std::vector<Samples>& columns, bool wide)
{
    const auto codes = CanonicalCodes(SonyTable());
    MsbBitWriter out;
    int sum = 0;
    for (const Samples& column : columns) {
        std::vector<size_t> order;
        for (size_t p = 0; p < column.size(); p += 2)
            order.push_back(p);
        if (column.size() % 2 == 0)
            for (size_t p = 1; p < column.size(); p += 2)
                order.push_back(p);
        for (size_t p : order) {
            int d = (column[p] - sum) & 0xFFFF;
            if (d >= 0x8000)
                d -= 0x10000;
            if (wide && d >= 0)
                d += 0x10000;
            const unsigned n = Category(d);
            out.Put(~codes[n].code & ((1u << codes[n].length) - 1), codes[n].length);
            out.Put(static_cast<unsigned>(d < 0 ? d + (1 << n) - 1 : d) & ((1u << n) - 1), n);
            sum += d;
        }
    }
    return out.Finish();
}

// The tone curve of six break points (fewer: the identity), as the format defines it.
inline std::vector<unsigned> SonyCurve(const std::vector<unsigned>& points)
{
    std::vector<unsigned> curve(4096);
    for (unsigned i = 0; i < 4096; ++i)
        curve[i] = i;
    if (points.size() < 6)
        return curve;
    curve[0] = 0;
    for (unsigned i = 0; i < 5; ++i)
        for (unsigned j = points[i] + 1; j <= points[i + 1]; ++j)
            curve[j] = curve[j - 1] + (1u << i);
    return curve;
}

// Blocks of the 8-bit form in row order: columns x, x + 2, ..., x + 30 for x = 0, 1, 32, 33, ...
inline std::vector<int> Sony8BitBlockStarts(int width)
{
    std::vector<int> starts;
    for (int x = 0; x < width - 30; x += (x & 1) ? 31 : 1)
        starts.push_back(x);
    return starts;
}

// Rows of 11-bit curve inputs u (the decoder gives curve[2u] >> 1) in the 8-bit form; every block
// must be exact: its values are the minimum plus multiples of its shift's step, at most 127 steps.
inline QByteArray EncodeSony8Bit(const Samples& inputs, int width, bool& ok)
{
    ok = false;
    LsbBitWriter out;
    for (size_t r = 0; r < inputs.size() / static_cast<size_t>(width); ++r) {
        const unsigned short* row = inputs.data() + r * static_cast<size_t>(width);
        for (int x : Sony8BitBlockStarts(width)) {
            unsigned u[16];
            for (int i = 0; i < 16; ++i)
                u[i] = row[x + 2 * i];
            const unsigned imax = static_cast<unsigned>(std::max_element(u, u + 16) - u);
            const unsigned imin = static_cast<unsigned>(std::min_element(u, u + 16) - u);
            const unsigned max = u[imax];
            const unsigned min = u[imin];
            unsigned shift = 0;
            while (shift < 4 && max - min >= (128u << shift))
                ++shift;
            out.Put(max, 11);
            out.Put(min, 11);
            out.Put(imax == imin ? 0 : imax, 4);
            out.Put(imax == imin ? 0 : imin, 4);
            for (unsigned i = 0; i < 16; ++i) {
                if (i == (imax == imin ? 0 : imax) || (imax != imin && i == imin))
                    continue;
                const unsigned step = u[i] - min;
                if (max > 2047 || (step & ((1u << shift) - 1)) != 0 || (step >> shift) > 127)
                    return {};
                out.Put(step >> shift, 7);
            }
        }
    }
    ok = true;
    return out.Finish();
}

// Rows of curve inputs that the 8-bit form stores exactly: each block has its own minimum and
// shift, and its values lie on that shift's steps.
inline Samples Sony8BitInputs(int width, int rows, unsigned seed)
{
    std::mt19937 random(seed);
    Samples out(static_cast<size_t>(width) * rows);
    for (int r = 0; r < rows; ++r) {
        std::vector<unsigned> min(static_cast<size_t>(width) + 2), shift(static_cast<size_t>(width) + 2);
        for (auto& m : min)
            m = random() % 1500;
        for (auto& s : shift)
            s = random() % 5;
        for (int c = 0; c < width; ++c) {
            const size_t block = static_cast<size_t>(c / 32 * 2 + (c & 1));
            const unsigned value = min[block] + ((random() % 128) << shift[block]);
            out[static_cast<size_t>(r) * width + c] = static_cast<unsigned short>(
                (std::min(value, 2047u) & ~((1u << shift[block]) - 1)) | (min[block] & ((1u << shift[block]) - 1)));
        }
    }
    return out;
}

} // namespace Nuvra::Test::MakerRaw
