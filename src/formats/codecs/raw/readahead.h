#pragma once

// Bytes of a compressed stream taken from the owner a chunk at a time, so that a bit reader pays
// one device read per ChunkBytes instead of one per byte.
//
// The owner's position runs ahead of the bytes used by up to ChunkBytes; Discard drops what is
// buffered, so that after the owner seeks (a reader seeks, then resets its codec) the next byte
// comes from the new position. When the owner has no more bytes, Next throws the owner's own
// "Read error!", as a single-byte read would.

#include <array>

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

class ReadAhead
{
public:
    static constexpr unsigned ChunkBytes = 4096;

    explicit ReadAhead(BaseReadWrite* owner) noexcept
        : owner(owner)
    {
    }

    unsigned char Next()
    {
        if (at == end)
            refill();
        return chunk[at++];
    }
    void Discard() noexcept { at = end = 0; }
    // Bytes that Next gives without reading from the owner, and the k-th of them.
    unsigned Buffered() const noexcept { return end - at; }
    unsigned char Peek(unsigned k) const noexcept { return chunk[at + k]; }

private:
    void refill();

    BaseReadWrite* owner;
    std::array<unsigned char, ChunkBytes> chunk {};
    unsigned at = 0;
    unsigned end = 0;
};

} // namespace Codecs

} // namespace Nuvra::Document::FileFormat
