/*
 * Builds a synthetic Bayer mosaic and stores it in memory as a tiled, losslessly compressed DNG.
 * Samples are generated over whole tiles, the visible part is copied out for comparison, and each
 * tile is then Huffman-coded separately with one shared code table. Tile offsets and lengths are
 * known only after coding, so the directory goes last and the header's pointer to it is patched at
 * the end. The noise has a fixed seed, so equal arguments give equal bytes.
 */
#include "support/losslessjpegdng.h"

#include <algorithm>
#include <cstring>

namespace Nuvra::Bench {

namespace {

constexpr int Precision = 14;
// Categories 0 to 16. Differences of 14-bit samples stay within 16383 either way, so encodeTile
// never gets past category 14.
constexpr int Categories = 17;
// Code lengths 1..16 and the categories in code order: the middle categories, which fine noise
// uses most, get the short codes.
constexpr unsigned char Counts[16] = { 0, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0 };
constexpr unsigned char Values[Categories] = { 6, 7, 5, 8, 4, 9, 3, 10, 2, 11, 1, 12, 0, 13, 14, 15, 16 };

// Packs codes most significant bit first. Fewer than 8 bits stay pending between calls, so the
// accumulator has room for the next code.
class BitWriter
{
public:
    explicit BitWriter(QByteArray& out)
        : out(out)
    {
    }
    void put(uint32_t value, int bits)
    {
        acc = acc << bits | (value & ((1u << bits) - 1));
        held += bits;
        while (held >= 8) {
            held -= 8;
            const auto byte = static_cast<char>(acc >> held);
            out.append(byte);
            // A zero byte must follow a data byte of 0xFF, or a decoder would take it for the
            // start of a marker.
            if (byte == char(0xFF))
                out.append('\0');
        }
        acc &= (1u << held) - 1;
    }
    // Fills the last byte with one bits: with 3 pending, it puts five ones. It has to run before
    // the end marker, which bypasses this class.
    void flush()
    {
        if (held > 0)
            put((1u << (8 - held)) - 1, 8 - held);
    }

private:
    QByteArray& out;
    uint64_t acc = 0;
    int held = 0;
};

// JPEG header fields are big-endian, unlike the TIFF fields of put16 and put32.
void word(QByteArray& out, int v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

struct Codes
{
    uint32_t bits[Categories];
    int length[Categories];
};

// Codes of one length count upwards and the shift opens the next length. At length 2, category 6
// gets 00 and 7 gets 01; the following 10 becomes 100, the code of category 5.
Codes canonicalCodes()
{
    Codes codes {};
    uint32_t code = 0;
    int next = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int k = 0; k < Counts[length - 1]; ++k, ++code) {
            codes.bits[Values[next]] = code;
            codes.length[Values[next++]] = length;
        }
        code <<= 1;
    }
    return codes;
}

// One tile as a stream of tile/2 columns of two components.
void encodeTile(QByteArray& out, const uint16_t* samples, int stride, int tile, const Codes& codes)
{
    word(out, 0xFFD8);
    word(out, 0xFFC3);
    word(out, 8 + 3 * 2);
    out.append(char(Precision));
    word(out, tile);
    // Two neighbouring samples form one column, so tile must be even for the header to match the
    // samples written.
    word(out, tile / 2);
    out.append(char(2));
    for (int k = 0; k < 2; ++k) {
        out.append(char(k + 1));
        out.append(char(0x11));
        out.append('\0');
    }
    word(out, 0xFFC4);
    word(out, 19 + Categories);
    out.append('\0');
    out.append(reinterpret_cast<const char*>(Counts), 16);
    out.append(reinterpret_cast<const char*>(Values), Categories);
    word(out, 0xFFDA);
    word(out, 6 + 2 * 2);
    out.append(char(2));
    for (int k = 0; k < 2; ++k) {
        out.append(char(k + 1));
        out.append('\0');
    }
    out.append(char(1)); // predictor 1
    out.append(char(0));
    out.append(char(0));
    BitWriter bits(out);
    for (int y = 0; y < tile; ++y) {
        const uint16_t* row = samples + static_cast<size_t>(y) * stride;
        for (int x = 0; x < tile; ++x) {
            // x - 2 is the same component's previous sample. A tile's first pair starts from half
            // the range, 8192, so that it decodes without its neighbours. Later rows start from
            // the row above, which holds other CFA colours about 3000 away, hence category 12.
            const int prediction = x >= 2 ? row[x - 2] : (y == 0 ? 1 << (Precision - 1) : row[x - stride]);
            const int d = int(row[x]) - prediction;
            int category = 0;
            while ((std::abs(d) >> category) != 0)
                ++category;
            bits.put(codes.bits[category], codes.length[category]);
            // A negative difference is stored with a leading 0 bit: in category 2, -3 gives 00 and
            // -2 gives 01, while 2 gives 10 and 3 gives 11.
            if (category > 0)
                bits.put(uint32_t(d >= 0 ? d : d + (1 << category) - 1), category);
        }
    }
    bits.flush();
    word(out, 0xFFD9);
}

struct Entry
{
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    // Data of up to four bytes sits here directly; a single 16-bit value takes the low half, which
    // is written first.
    uint32_t value; // or offset
};

void put16(QByteArray& out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

LosslessJpegDng makeLosslessJpegDng(int width, int height, int tile)
{
    LosslessJpegDng dng;
    dng.width = width;
    dng.height = height;
    dng.tile = tile;
    // Rounded up: a width of 1000 with tiles of 256 takes 4 tiles, 1024 samples.
    const int across = (width + tile - 1) / tile;
    const int down = (height + tile - 1) / tile;
    // Samples over whole tiles; the image is their top-left part.
    const int paddedWidth = across * tile;
    const int paddedHeight = down * tile;
    std::vector<uint16_t> padded(static_cast<size_t>(paddedWidth) * paddedHeight);
    uint32_t seed = 2024;
    for (int y = 0; y < paddedHeight; ++y)
        for (int x = 0; x < paddedWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int colour = (y & 1) * 2 + (x & 1);
            const int field = 2000 + colour * 1500 + (x * 3000 / paddedWidth) + (y * 2000 / paddedHeight);
            padded[static_cast<size_t>(y) * paddedWidth + x]
                = static_cast<uint16_t>(std::clamp(field + int(seed >> 25) - 64, 0, (1 << Precision) - 1));
        }
    dng.samples.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&dng.samples[static_cast<size_t>(y) * width], &padded[static_cast<size_t>(y) * paddedWidth],
            sizeof(uint16_t) * width);

    // Header, then the tiles, then the directory and its arrays.
    QByteArray& out = dng.file;
    // The explicit length keeps the zero bytes, the last four of which are the directory's offset.
    out = QByteArray("II*\0\0\0\0\0", 8);
    const Codes codes = canonicalCodes();
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            const auto start = static_cast<uint32_t>(out.size());
            encodeTile(out, &padded[static_cast<size_t>(ty) * tile * paddedWidth + static_cast<size_t>(tx) * tile],
                paddedWidth, tile, codes);
            dng.offsets.push_back(start);
            dng.lengths.push_back(static_cast<uint32_t>(out.size()) - start);
        }
    if (out.size() % 2)
        out.append('\0');
    const auto tiles = static_cast<uint32_t>(dng.offsets.size());
    const auto offsetsAt = static_cast<uint32_t>(out.size());
    for (uint32_t v : dng.offsets)
        put32(out, v);
    const auto lengthsAt = static_cast<uint32_t>(out.size());
    for (uint32_t v : dng.lengths)
        put32(out, v);
    const auto modelAt = static_cast<uint32_t>(out.size());
    out.append("Bench Camera\0", 13);
    if (out.size() % 2)
        out.append('\0');
    const auto ifdAt = static_cast<uint32_t>(out.size());
    // TIFF requires ascending tag order, so a new entry must go in its place. The offset and
    // length of a single tile fit in their entries; more tiles need the arrays.
    const std::vector<Entry> entries = {
        { 254, 4, 1, 0 }, // NewSubfileType: the main image
        { 256, 4, 1, uint32_t(width) }, { 257, 4, 1, uint32_t(height) }, { 258, 3, 1, 16 },
        { 259, 3, 1, 7 }, // lossless JPEG
        { 262, 3, 1, 32803 }, // CFA
        { 271, 2, 4, 0x006E6942 }, // "Bin"
        { 274, 3, 1, 1 }, { 277, 3, 1, 1 }, { 284, 3, 1, 1 }, { 322, 3, 1, uint32_t(tile) },
        { 323, 3, 1, uint32_t(tile) }, { 324, 4, tiles, tiles == 1 ? dng.offsets[0] : offsetsAt },
        { 325, 4, tiles, tiles == 1 ? dng.lengths[0] : lengthsAt },
        { 33421, 3, 2, 0x00020002 }, // CFARepeatPatternDim 2 x 2
        { 33422, 1, 4, 0x02010100 }, // CFAPattern RGGB
        { 50706, 1, 4, 0x00000401 }, // DNGVersion 1.4
        { 50707, 1, 4, 0x00000101 }, { 50708, 2, 13, modelAt }, { 50717, 4, 1, (1u << Precision) - 1 }, // WhiteLevel
    };
    put16(out, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, e.count);
        put32(out, e.value);
    }
    put32(out, 0);
    out[4] = char(ifdAt & 0xFF);
    out[5] = char((ifdAt >> 8) & 0xFF);
    out[6] = char((ifdAt >> 16) & 0xFF);
    out[7] = char(ifdAt >> 24);
    return dng;
}

} // namespace Nuvra::Bench
