#pragma once

// A most-significant-bit-first bit stream over the owner's bytes, for the raw decoders: plain, or
// with JPEG byte stuffing (the byte after each 0xFF is dropped, whatever it is).
//
// Bytes are read ChunkSize at a time, so decoding costs no device call per byte; the device
// therefore runs ahead of the bits consumed until Rewind puts it right after the last byte that
// holds a consumed bit (where a byte-at-a-time reader would stand) - unless the device was moved
// since the pump's last read, for then its new position is the caller's. Past the end of the data the
// stream reads as zero bits, which may be looked at but not consumed: Skip over them throws the
// owner's "Read error!", so a stream that ends early fails at the same bit as a reader that
// fetches each byte only when it needs it.

#include <cstdint>

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

class RawBitPump
{
public:
    static constexpr int ChunkSize = 4096;
    // Most bits one Peek or Get may ask for.
    static constexpr int MaxBits = 32;

    explicit RawBitPump(BaseReadWrite* owner, bool stuffed = false) noexcept
        : owner(owner)
        , stuffed(stuffed)
    {
    }
    RawBitPump(const RawBitPump&) = delete;
    RawBitPump& operator=(const RawBitPump&) = delete;

    // The next n (0..MaxBits) bits, not consumed.
    uint32_t Peek(int n)
    {
        if (count < n)
            fill();
        return n == 0 ? 0 : static_cast<uint32_t>(buffer >> (count - n)) & (0xFFFFFFFFu >> (32 - n));
    }
    // Consumes n bits already peeked at.
    void Skip(int n)
    {
        count -= n;
        if (count < padding)
            throwReadError();
    }
    uint32_t Get(int n)
    {
        const uint32_t bits = Peek(n);
        Skip(n);
        return bits;
    }
    // Holds at least n (0..MaxBits) bits afterwards, so that Show may look at them.
    void Need(int n)
    {
        if (count < n)
            fill();
    }
    // The next n (1..MaxBits) bits of those held, not consumed.
    uint32_t Show(int n) const noexcept
    {
        return static_cast<uint32_t>(buffer >> (count - n)) & (0xFFFFFFFFu >> (32 - n));
    }

    // Drops every held bit and puts the device right after the last byte consumed from.
    void Rewind();

private:
    void fill();
    // Whole bytes from the chunk in one step while no stuffing or end of data is near; false
    // when the bytes must go one at a time.
    bool fillFast();
    // The next byte of the device, through the chunk; false at the end of the data.
    bool nextByte(unsigned char& byte);
    [[noreturn]] static void throwReadError();

    BaseReadWrite* owner;
    const bool stuffed;
    uint64_t buffer = 0;
    // One bit per byte held, lowest for the last: whether a stuffing byte followed it.
    uint64_t stuffing = 0;
    // Bits held, and of them the zero bits added past the data (always the last ones).
    int count = 0;
    int padding = 0;
    unsigned char chunk[ChunkSize] = {};
    int chunkPosition = 0;
    int chunkEnd = 0;
    // Where the device stood after the last chunk was read; -1 before any.
    long long devicePosition = -1;
};

} // namespace Codecs

} // namespace Nuvra::Document::FileFormat
