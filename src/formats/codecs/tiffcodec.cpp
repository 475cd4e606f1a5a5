/*
 * Moves rows between the owner's stored bytes and typed memory. Each typed DecodeRow overload
 * makes one virtual byte-level DecodeRow call, so a derived decompressor is picked up here, and
 * then reverses the bytes of the whole elements it got when the owner reports swapped order.
 * Encoding runs the other way: the elements are reversed into a scratch vector first, then handed
 * to the byte-level EncodeRow. The constructor fixes the geometry and the bit-order table that the
 * reading methods share.
 */
#include "formats/codecs/tiffcodec.h"

#include "formats/tiff/tifffilestruct.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <typeinfo>

namespace Nuvra::Document::FileFormat::Codecs {

namespace {

// Evaluated at compile time. When reversed, bit k of the index lands at bit 7 - k of the entry:
// 0x01 gives 0x80 and 0x06 gives 0x60.
constexpr std::array<unsigned char, 256> makeTable(bool reversed)
{
    std::array<unsigned char, 256> table {};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned v = i;
        if (reversed) {
            v = 0;
            for (unsigned bit = 0; bit < 8; ++bit)
                if (i & (1u << bit))
                    v |= 0x80u >> bit;
        }
        table[i] = static_cast<unsigned char>(v);
    }
    return table;
}

// With an identity table for the normal fill order, nextByte can look up every byte without a
// branch.
constexpr std::array<unsigned char, 256> identityTable = makeTable(false);
constexpr std::array<unsigned char, 256> reversalTable = makeTable(true);

// Directory values are checked before decoding; a codec built on a hostile directory still never
// computes a negative or wrapped size.
int clampToInt(unsigned long long v)
{
    return static_cast<int>(std::min<unsigned long long>(v, INT_MAX));
}

template <class T> void reverseElementBytes(T* row, int count)
{
    auto* bytes = reinterpret_cast<unsigned char*>(row);
    for (int i = 0; i < count; ++i, bytes += sizeof(T))
        std::reverse(bytes, bytes + sizeof(T));
}

// The result is an integer of the same width, so a byte-reversed float or double never exists as a
// floating-point value, where loading a NaN pattern could change its bits.
template <class T, class S> S reversedBits(const T& value)
{
    S word;
    std::memcpy(&word, &value, sizeof(S));
    auto* bytes = reinterpret_cast<unsigned char*>(&word);
    std::reverse(bytes, bytes + sizeof(S));
    return word;
}

} // namespace

const unsigned char* BitReversalTable() noexcept
{
    return reversalTable.data();
}

TiffCodec::TiffCodec(TiffFileStruct* file)
    : BaseCodec(file)
    , bitOrder(file->fillOrder == 2 ? reversalTable.data() : identityTable.data())
    , blockRows(clampToInt(file->tiled ? file->tileLength : file->rowsPerStrip))
    , samplesPerPixel(static_cast<unsigned char>(file->samplesPerPixel & 0xFF))
    , bitsPerSample(static_cast<unsigned char>(file->bitsPerSample & 0xFF))
    , rowWidth(clampToInt(file->tiled ? file->tileWidth : file->width))
    , reverseBits(file->fillOrder == 2)
{
    // Interleaved samples share one row; otherwise a row holds a single sample per pixel. The sum
    // is done in 64 bits and rounded up to whole bytes: 10 pixels of one 1-bit sample give (10 +
    // 7) / 8 = 2.
    const unsigned long long samples = file->planarConfig == 1
        ? static_cast<unsigned long long>(bitsPerSample) * samplesPerPixel
        : static_cast<unsigned long long>(bitsPerSample);
    rowBytes = clampToInt((samples * static_cast<unsigned long long>(rowWidth) + 7) / 8);
}

TiffCodec::~TiffCodec() = default;

bool TiffCodec::bigEndianFile() const noexcept
{
    return owner->swapsBytes();
}

unsigned char TiffCodec::nextByte()
{
    return bitOrder[owner->GetChar()];
}

int TiffCodec::DecodeRow(unsigned char* row, int count)
{
    const int got = static_cast<int>(owner->ReadBuffer(row, count));
    // Only the bytes delivered are reversed; after a short read the rest of the row is left alone.
    if (reverseBits)
        for (int i = 0; i < got; ++i)
            row[i] = bitOrder[row[i]];
    return got;
}

template <class T> int TiffCodec::decodeTyped(T* row, int count)
{
    // The product is formed in 64 bits because the byte count passed on is an int. A negative or
    // oversized request reads nothing and returns 0.
    if (count < 0 || static_cast<long long>(count) * static_cast<long long>(sizeof(T)) > INT_MAX)
        return 0;
    const int bytes = DecodeRow(reinterpret_cast<unsigned char*>(row), count * static_cast<int>(sizeof(T)));
    if (bytes <= 0)
        return bytes;
    // An incomplete last element is not counted or swapped: 7 bytes for a row of unsigned short
    // yield 3 elements.
    const int elements = bytes / static_cast<int>(sizeof(T));
    if (bigEndianFile())
        reverseElementBytes(row, elements);
    return elements;
}

int TiffCodec::DecodeRow(unsigned short* row, int count)
{
    return decodeTyped(row, count);
}

// Three-byte elements need only their outer bytes exchanged; the middle one stays in place.
int TiffCodec::DecodeRow(uint24* row, int count)
{
    if (count < 0 || static_cast<long long>(count) * 3 > INT_MAX)
        return 0;
    const int bytes = DecodeRow(reinterpret_cast<unsigned char*>(row), count * 3);
    if (bytes <= 0)
        return bytes;
    const int elements = bytes / 3;
    if (bigEndianFile())
        for (int i = 0; i < elements; ++i)
            std::swap(row[i].bytes[0], row[i].bytes[2]);
    return elements;
}

int TiffCodec::DecodeRow(unsigned int* row, int count)
{
    return decodeTyped(row, count);
}

int TiffCodec::DecodeRow(unsigned long long* row, int count)
{
    return decodeTyped(row, count);
}

int TiffCodec::DecodeRow(float* row, int count)
{
    return decodeTyped(row, count);
}

int TiffCodec::DecodeRow(double* row, int count)
{
    return decodeTyped(row, count);
}

// Unlike decoding, an impossible count throws. The return value is that of the byte-level
// EncodeRow, which was given a length in bytes, not elements.
template <class T, class S> int TiffCodec::encodeTyped(const T* row, int count, std::vector<S>& scratch)
{
    static_assert(sizeof(T) == sizeof(S));
    if (count < 0 || static_cast<long long>(count) * static_cast<long long>(sizeof(T)) > INT_MAX)
        throw FileFormatError::translated(WriteErrorText);
    const int bytes = count * static_cast<int>(sizeof(T));
    if (!bigEndianFile())
        return EncodeRow(reinterpret_cast<const unsigned char*>(row), bytes);
    // The vector belongs to the codec and keeps its capacity between rows. Types of equal width
    // share one, so its content is valid only until the next typed call.
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        scratch[static_cast<std::size_t>(i)] = reversedBits<T, S>(row[i]);
    return EncodeRow(reinterpret_cast<const unsigned char*>(scratch.data()), bytes);
}

int TiffCodec::EncodeRow(const unsigned short* row, int count)
{
    return encodeTyped(row, count, swap16);
}

int TiffCodec::EncodeRow(const unsigned int* row, int count)
{
    return encodeTyped(row, count, swap32);
}

int TiffCodec::EncodeRow(const unsigned long long* row, int count)
{
    return encodeTyped(row, count, swap64);
}

int TiffCodec::EncodeRow(const float* row, int count)
{
    return encodeTyped(row, count, swap32);
}

int TiffCodec::EncodeRow(const double* row, int count)
{
    return encodeTyped(row, count, swap64);
}

void TiffCodec::PreEncodeStrip(unsigned) { }

void TiffCodec::PreEncodeTile(unsigned, unsigned) { }

std::shared_ptr<TiffCodec> TiffCodec::NewEncoder(TiffFileStruct* file) const
{
    // Comparing the exact dynamic type matters: a derived class inheriting this method would
    // otherwise receive an encoder that writes uncompressed rows.
    return typeid(*this) == typeid(TiffCodec) ? std::make_shared<TiffCodec>(file) : nullptr;
}

} // namespace Nuvra::Document::FileFormat::Codecs
