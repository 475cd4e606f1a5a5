#pragma once

// Rows of multi-byte samples through a codec that works on bytes: one byte-level call on the
// row's memory plus the file's byte order, so that no compression scheme deals with sample widths.
// Decoding converts in place; encoding never changes the caller's row (a file in the other byte
// order gets a reversed copy in the codec's scratch row, which only grows).

#include "formats/fileformaterror.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace Nuvra::Document::FileFormat::Codecs::TypedRows {

// Reverses the bytes of each of count elements in place.
template <class T> void ReverseBytes(T* row, int count)
{
    auto* bytes = reinterpret_cast<unsigned char*>(row);
    for (int i = 0; i < count; ++i, bytes += sizeof(T))
        std::reverse(bytes, bytes + sizeof(T));
}

// count elements decoded by decodeBytes(unsigned char*, int) as bytes; the whole elements that
// arrived, or the byte decoder's result when it gave none. A row too large for the byte interface
// gives 0.
template <class T, class DecodeBytes> int Decode(T* row, int count, bool swap, DecodeBytes&& decodeBytes)
{
    if (count <= 0 || count > INT_MAX / int(sizeof(T)))
        return 0;
    const int bytes = decodeBytes(reinterpret_cast<unsigned char*>(row), count * int(sizeof(T)));
    if (bytes <= 0)
        return bytes;
    const int elements = bytes / int(sizeof(T));
    if (swap)
        ReverseBytes(row, elements);
    return elements;
}

// count elements encoded by encodeBytes(const unsigned char*, int) in the file's byte order; the
// encoder's result. A row too large for the byte interface throws "Write error!".
template <class T, class Scratch, class EncodeBytes>
int Encode(const T* row, int count, bool swap, std::vector<Scratch>& scratch, EncodeBytes&& encodeBytes)
{
    static_assert(sizeof(T) == sizeof(Scratch));
    if (count < 0 || count > INT_MAX / int(sizeof(T)))
        throw FileFormatError::translated(WriteErrorText);
    const int bytes = count * int(sizeof(T));
    if (!swap)
        return encodeBytes(reinterpret_cast<const unsigned char*>(row), bytes);
    if (scratch.size() < std::size_t(count))
        scratch.resize(std::size_t(count));
    std::copy_n(reinterpret_cast<const unsigned char*>(row), bytes, reinterpret_cast<unsigned char*>(scratch.data()));
    ReverseBytes(scratch.data(), count);
    return encodeBytes(reinterpret_cast<const unsigned char*>(scratch.data()), bytes);
}

} // namespace Nuvra::Document::FileFormat::Codecs::TypedRows
