/*
 * Makes a test mosaic and codes it as the bare sensor streams of several raw formats.
 * makerHuffmanStream writes the bit length of each difference as a Huffman code, then the
 * difference itself, with the table picked by codesOf; samsungBlockStream codes blocks of 16
 * samples in signed fields of explicit width. Both send their bits through a BitWriter, which
 * collects them in bytes for the first and in 32-bit words for the second. Both derive the height
 * from the image's size, so width must be its true row length.
 */
#include "support/makerstreams.h"

#include <algorithm>
#include <map>

namespace Nuvra::Bench {

namespace {

struct Code
{
    uint32_t bits;
    int length;
};

class BitWriter
{
public:
    explicit BitWriter(bool words = false)
        : words(words)
    {
    }
    void put(uint32_t value, int n)
    {
        for (int k = n - 1; k >= 0; --k) {
            acc = acc << 1 | ((value >> k) & 1);
            if (++held == (words ? 32 : 8))
                flush();
        }
    }
    // Zero bits complete the current unit, then zero bytes extend the output to a multiple of
    // `bytes`. Without this call, bits still held in acc would be missing from the output.
    void align(int bytes)
    {
        while (held != 0)
            put(0, 1);
        while (out.size() % bytes != 0)
            out.append('\0');
    }
    QByteArray out;

private:
    void flush()
    {
        // Words go little-endian, as the owner's 'II' byte order reads them.
        for (int i = 0; i < (words ? 4 : 1); ++i)
            out.append(char(words ? acc >> (8 * i) : acc));
        acc = 0;
        held = 0;
    }
    const bool words;
    uint32_t acc = 0;
    int held = 0;
};

// counts needs 16 entries, and values one entry per code. With the Pentax table, five 3-bit codes
// run from 000 to 100; the next, 101, shifts to 1010 for value 5.
std::map<unsigned, Code> canonical(const std::vector<unsigned char>& counts, const std::vector<unsigned char>& values)
{
    std::map<unsigned, Code> codes;
    uint32_t code = 0;
    size_t next = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int k = 0; k < counts[size_t(length - 1)]; ++k, ++code)
            codes.emplace(values[next++], Code { code, length });
        code <<= 1;
    }
    return codes;
}

// v must not be negative, or the shift would never reach 0 and the loop would not end. 5 gives 3
// and 0 gives 0.
int bitLength(int v)
{
    int n = 0;
    while ((v >> n) != 0)
        ++n;
    return n;
}

std::map<unsigned, Code> codesOf(MakerCode code)
{
    switch (code) {
    case MakerCode::Nikon:
        return canonical({ 0, 1, 4, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0 },
            { 0x05, 0x06, 0x04, 0x07, 0x08, 0x03, 0x09, 0x02, 0x01, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E });
    case MakerCode::Pentax:
        return canonical(pentaxCounts(), pentaxValues());
    default: {
        // Indexed by difference length: the code's own length, then its bits aligned to the top of
        // 16. Entry 5 is { 2, 0x8000 }, and 0x8000 >> 14 is the code 10. Beyond length 13,
        // codes.at in makerHuffmanStream throws.
        static constexpr uint16_t list[14][2] = { { 6, 0xD000 }, { 5, 0xD800 }, { 4, 0xF000 }, { 4, 0xC000 },
            { 3, 0x0000 }, { 2, 0x8000 }, { 2, 0x4000 }, { 3, 0x2000 }, { 4, 0xE000 }, { 7, 0xD400 }, { 8, 0xD600 },
            { 9, 0xD700 }, { 10, 0xD780 }, { 10, 0xD7C0 } };
        std::map<unsigned, Code> codes;
        for (unsigned n = 0; n < 14; ++n)
            codes.emplace(n, Code { uint32_t(list[n][1]) >> (16 - list[n][0]), int(list[n][0]) });
        return codes;
    }
    }
}

} // namespace

// Codes of at most 11 bits, so that the table fits the 12-bit code words of a file's maker note.
std::vector<unsigned char> pentaxCounts()
{
    return { 0, 0, 5, 2, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0 };
}

// canonical takes one value per code, so these fifteen must match the sum of pentaxCounts.
std::vector<unsigned char> pentaxValues()
{
    return { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 };
}

std::vector<uint16_t> makerImage(int width, int height)
{
    std::vector<uint16_t> image(size_t(width) * size_t(height));
    uint32_t seed = 77;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // With the noise of -32 to 31, samples lie between 1468 and 7729, so differences take
            // at most 13 bits, which each table in codesOf covers.
            const int field = 1500 + ((y & 1) * 2 + (x & 1)) * 900 + x * 2000 / width + y * 1500 / height;
            image[size_t(y) * size_t(width) + size_t(x)] = uint16_t(std::clamp(field + int(seed >> 26) - 32, 0, 16383));
        }
    return image;
}

QByteArray makerHuffmanStream(const std::vector<uint16_t>& image, int width, MakerCode code)
{
    const std::map<unsigned, Code> codes = codesOf(code);
    BitWriter out;
    const size_t height = image.size() / size_t(width);
    int vertical[2][2] = {};
    for (size_t r = 0; r < height; ++r) {
        const unsigned pair = code == MakerCode::Nikon ? (r + 1) & 1 : r & 1;
        int horizontal[2] = {};
        for (int i = 0; i < width; ++i) {
            const int sample = image[r * size_t(width) + size_t(i)];
            // A row's first two samples continue from the previous row of the same parity, which
            // has the same CFA colours; the others continue from two columns to the left.
            const int prediction = i < 2 ? vertical[pair][i] : horizontal[i & 1];
            const int d = sample - prediction;
            const int n = bitLength(std::abs(d));
            const Code& c = codes.at(unsigned(n));
            out.put(c.bits, c.length);
            // -5 has length 3 and is written as -5 + 8 - 1 = 2, or 010; the leading 0 marks it as
            // negative.
            out.put(uint32_t(d < 0 ? d + (1 << n) - 1 : d), n);
            horizontal[i & 1] = sample;
            if (i < 2)
                vertical[pair][i] = sample;
        }
    }
    out.align(1);
    return out.out;
}

QByteArray samsungBlockStream(const std::vector<uint16_t>& image, int width)
{
    // Option byte 5: lengths in every block, no magnitude; the initial value 0.
    BitWriter out(true);
    out.out = QByteArray(9, '\0') + QByteArray(1, char(5)) + QByteArray(6, '\0');
    const size_t height = image.size() / size_t(width);
    for (size_t r = 0; r < height; ++r) {
        const uint16_t* row = &image[r * size_t(width)];
        const int odd = int(r & 1);
        int lengthSlots[3][2];
        for (auto& pair : lengthSlots)
            pair[0] = pair[1] = r < 2 ? 7 : 4;
        // Only whole blocks are written, so width must be a multiple of 16 for complete rows.
        for (int t = 0; t + 15 < width; t += 16) {
            out.put(1, 1); // keep mode 7
            int x[16], d[16], need[4] = {};
            for (int c = 0; c < 16; ++c) {
                // Even rows take columns 0, 2 .. 14 first and then 1, 3 .. 15; odd rows take the
                // odd columns first.
                x[c] = t + ((((c & 7) << 1) ^ (c >> 3)) ^ odd);
                d[c] = int(row[x[c]]) - (t == 0 ? 0 : int(row[t - 2 + (x[c] & 1)]));
                // Signed fields of n bits hold -2^(n-1) .. 2^(n-1) - 1.
                int n = d[c] == 0 ? 0 : 1;
                while (n > 0 && (d[c] < -(1 << (n - 1)) || d[c] >= (1 << (n - 1))))
                    ++n;
                // Four samples share one width, so the largest need decides. It must fit the 4-bit
                // field below; 14-bit samples need at most 15.
                need[c >> 2] = std::max(need[c >> 2], n);
            }
            for (int c = 0; c < 4; ++c)
                out.put(3, 2);
            for (int c = 0; c < 4; ++c) {
                out.put(uint32_t(need[c]), 4);
                int* pair = lengthSlots[(2 * odd + (c & 1)) % 3];
                pair[0] = pair[1];
                pair[1] = need[c];
            }
            // Two's complement cut to the group's width: -3 in 3 bits is 101. Width 0 writes
            // nothing.
            for (int c = 0; c < 16; ++c)
                out.put(uint32_t(d[c]) & ((1u << need[c >> 2]) - 1), need[c >> 2]);
        }
        out.align(16);
    }
    return out.out;
}

} // namespace Nuvra::Bench
