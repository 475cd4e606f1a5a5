#include "formats/codecs/raw/rawbitunpackers.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

// Bytes read past a chunk's last byte so that the unpacking loops may load whole 8-byte words.
constexpr std::size_t LoadSlack = 8;

// Up to count bytes, in as many owner reads as it takes; the bytes that arrived.
std::size_t readBytes(BaseReadWrite* owner, unsigned char* data, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const long long n = owner->ReadBuffer(data + got, static_cast<long long>(count - got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::uint64_t loadLittleEndian64(const unsigned char* p) noexcept
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

std::uint64_t loadBigEndian64(const unsigned char* p) noexcept
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::little)
        w = __builtin_bswap64(w);
    return w;
}

// Whole pairs from three bytes each; p has LoadSlack readable bytes past the last pair. Two pairs
// are one 48-bit field of a 64-bit load: reversed pairs are 12-bit fields from the least
// significant end of a little-endian word, the others from the most significant end of a
// big-endian one.
template <bool Reversed> void unpackPairs(const unsigned char* p, std::size_t pairs, unsigned short* out) noexcept
{
    for (std::size_t k = 0; k < pairs / 2; ++k, p += 6, out += 4) {
        if constexpr (Reversed) {
            const std::uint64_t w = loadLittleEndian64(p);
            out[0] = static_cast<unsigned short>(w & 0xFFF);
            out[1] = static_cast<unsigned short>((w >> 12) & 0xFFF);
            out[2] = static_cast<unsigned short>((w >> 24) & 0xFFF);
            out[3] = static_cast<unsigned short>((w >> 36) & 0xFFF);
        } else {
            const std::uint64_t w = loadBigEndian64(p);
            out[0] = static_cast<unsigned short>(w >> 52);
            out[1] = static_cast<unsigned short>((w >> 40) & 0xFFF);
            out[2] = static_cast<unsigned short>((w >> 28) & 0xFFF);
            out[3] = static_cast<unsigned short>((w >> 16) & 0xFFF);
        }
    }
    if (pairs % 2) {
        const unsigned b0 = p[0], b1 = p[1], b2 = p[2];
        out[0] = static_cast<unsigned short>(Reversed ? (b0 | (b1 & 0x0F) << 8) : (b0 << 4 | b1 >> 4));
        out[1] = static_cast<unsigned short>(Reversed ? (b2 << 4 | b1 >> 4) : ((b1 & 0x0F) << 8 | b2));
    }
}

} // namespace

TwelveBitPairs::TwelveBitPairs(BaseReadWrite* owner, bool reversed, bool skipping) noexcept
    : BaseCodec(owner)
    , reversed(reversed)
    , skipping(skipping)
{
}

void TwelveBitPairs::Reset()
{
    pending = 0;
    halfPair = false;
    byteCounter = 0;
}

std::size_t TwelveBitPairs::readData(std::size_t data)
{
    if (data == 0)
        return 0;
    if (skipping)
        return readSkipping(data);
    bytes.resize(data + LoadSlack);
    const std::size_t got = readBytes(owner, bytes.data(), data);
    byteCounter += static_cast<unsigned>(got);
    return got;
}

// Every SkipPeriod-th stream byte is padding, read only when the data byte after it is needed (as
// reading byte by byte does), so the stream bytes wanted end on the last data byte.
std::size_t TwelveBitPairs::readSkipping(std::size_t data)
{
    const std::size_t dataPerPeriod = SkipPeriod - 1;
    // The next stream index, counted from the start of its period: every index before it is data.
    const std::size_t phase = byteCounter % SkipPeriod;
    // Data bytes from the period's start through the last one wanted, then the index just past it.
    const std::size_t target = phase + data;
    const std::size_t end = target + (target - 1) / dataPerPeriod;
    const std::size_t stream = end - phase;
    bytes.resize(stream + LoadSlack);
    const std::size_t got = readBytes(owner, bytes.data(), stream);
    byteCounter += static_cast<unsigned>(got);
    // A stream that ends on a padding byte had its next byte asked for, and counted, before the failure.
    if (got < stream && got > 0 && (phase + got - 1) % SkipPeriod == dataPerPeriod)
        ++byteCounter;
    std::size_t kept = 0;
    std::size_t at = 0;
    std::size_t run = dataPerPeriod - phase;
    while (at < got) {
        const std::size_t n = std::min(run, got - at);
        std::memmove(bytes.data() + kept, bytes.data() + at, n);
        kept += n;
        at += n + 1; // the padding byte
        run = dataPerPeriod;
    }
    return kept;
}

int TwelveBitPairs::DecodeRow(unsigned short* row, int count)
{
    int done = 0;
    while (done < count) {
        const int chunk = std::min(count - done, ChunkSamples);
        const int n = decodeChunk(row + done, chunk);
        done += n;
        if (n < chunk)
            break;
    }
    return done;
}

int TwelveBitPairs::decodeChunk(unsigned short* row, int count)
{
    // A pending pair's second sample takes one byte, each further pair three, a last first sample two.
    const std::size_t lead = halfPair ? 1 : 0;
    const std::size_t rest = std::size_t(count) - lead;
    const std::size_t wanted = lead + 3 * (rest / 2) + 2 * (rest % 2);
    const std::size_t got = readData(wanted);
    const unsigned char* p = bytes.data();

    std::size_t have = got;
    int i = 0;
    if (halfPair) {
        if (have == 0)
            return 0;
        const unsigned b2 = *p++;
        row[i++] = static_cast<unsigned short>(reversed ? (b2 << 4 | pending >> 4) : ((pending & 0x0F) << 8 | b2));
        halfPair = false;
        --have;
    }
    const std::size_t pairs = std::min(rest / 2, have / 3);
    if (reversed)
        unpackPairs<true>(p, pairs, row + i);
    else
        unpackPairs<false>(p, pairs, row + i);
    i += static_cast<int>(2 * pairs);
    p += 3 * pairs;
    have -= 3 * pairs;
    if (i < count && have >= 2) {
        const unsigned b0 = p[0], b1 = p[1];
        row[i++] = static_cast<unsigned short>(reversed ? (b0 | (b1 & 0x0F) << 8) : (b0 << 4 | b1 >> 4));
        pending = static_cast<unsigned char>(b1);
        halfPair = true;
    }
    return i;
}

void PackedWords::Reset()
{
    buffer = 0;
    bits = 0;
}

int PackedWords::DecodeRow(unsigned short* row, int count)
{
    int done = 0;
    while (done < count) {
        const int chunk = std::min(count - done, ChunkSamples);
        const int n = decodeChunk(row + done, chunk);
        done += n;
        if (n < chunk)
            break;
    }
    return done;
}

// Words are read only when a sample needs their bits, so a chunk takes the words that cover its
// samples beyond the bits still held; a partial last word is consumed and lost, as a short read
// of one word is.
int PackedWords::decodeChunk(unsigned short* row, int count)
{
    const long long needBits = static_cast<long long>(width) * count - bits;
    const std::size_t words = needBits > 0 ? std::size_t((needBits + 31) / 32) : 0;
    bytes.resize(4 * words);
    const std::size_t whole = readBytes(owner, bytes.data(), 4 * words) / 4;
    const int n = static_cast<int>(std::min<long long>(count, (bits + 32 * static_cast<long long>(whole)) / width));

    const bool swap = owner->swapsBytes();
    const unsigned char* p = bytes.data();
    auto nextWord = [&]() {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        p += sizeof w;
        return std::uint64_t(swap ? __builtin_bswap32(w) : w);
    };
    const unsigned mask = (1u << width) - 1;
    std::uint64_t acc = buffer;
    int held = bits;
    if (msbFirst) {
        for (int i = 0; i < n; ++i) {
            if (held < width) {
                acc = acc << 32 | nextWord();
                held += 32;
            }
            held -= width;
            row[i] = static_cast<unsigned short>((acc >> held) & mask);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            if (held < width) {
                acc |= nextWord() << held;
                held += 32;
            }
            row[i] = static_cast<unsigned short>(acc & mask);
            acc >>= width;
            held -= width;
        }
    }
    buffer = static_cast<unsigned>(acc);
    bits = held;
    return n;
}

void Canon10Bit::Reset()
{
    buffer = 0;
    bits = 0;
}

int Canon10Bit::DecodeRow(unsigned short* row, int count)
{
    int i = 0;
    try {
        for (; i < count; ++i) {
            if (bits <= 9) {
                buffer = (buffer << 16) + owner->ReadWord();
                bits += 16;
            }
            bits -= 10;
            row[i] = (buffer >> bits) & 0x3FF;
        }
    } catch (const FileFormatError&) {
    }
    return i;
}

int Dng8Bit::DecodeRow(unsigned char* row, int count)
{
    int i = 0;
    try {
        for (; i < count; ++i)
            row[i] = owner->GetChar();
    } catch (const FileFormatError&) {
    }
    return i;
}

int Dng8Bit::DecodeRow(unsigned short* row, int count)
{
    int i = 0;
    try {
        for (; i < count; ++i)
            row[i] = owner->GetChar();
    } catch (const FileFormatError&) {
    }
    return i;
}

void DngPackedBits::Reset()
{
    buffer = 0;
    bits = 0;
}

int DngPackedBits::DecodeRow(unsigned short* row, int count)
{
    const unsigned mask = (1u << width) - 1;
    int i = 0;
    try {
        for (; i < count; ++i) {
            while (bits < width) {
                buffer = (buffer << 8) + owner->GetChar();
                bits += 8;
            }
            bits -= width;
            row[i] = (buffer >> bits) & mask;
        }
    } catch (const FileFormatError&) {
    }
    return i;
}

int FujiCodec::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    const long long first = owner->ReadBuffer(row, count);
    if (first < count)
        return static_cast<int>(first < 0 ? 0 : first);
    int i = 0;
    try {
        for (; i < count; ++i)
            row[i] = static_cast<unsigned short>(row[i] + owner->ReadWord());
    } catch (const FileFormatError&) {
    }
    return i;
}

int PanasonicUnpacked::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    const long long delivered = owner->ReadBuffer(row, count);
    const int k = static_cast<int>(delivered < 0 ? 0 : delivered);
    for (int j = 2; j <= k - 3; ++j) {
        if (row[j] == 0)
            row[j] = static_cast<unsigned short>((row[j - 2] + row[j + 2]) >> 1);
    }
    const unsigned shift = MaxBits - bits;
    for (int j = 0; j < k; ++j)
        row[j] = static_cast<unsigned short>(static_cast<unsigned>(row[j]) >> shift);
    return k;
}

void FujiHuffmanCodec::Reset()
{
    throw FileFormatError(Translate("Unsupported compression: %1").arg(QStringLiteral("Fuji GFX 50S")));
}

} // namespace Nuvra::Document::FileFormat::Codecs
