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

} // namespace Nuvra::Test::MakerRaw
