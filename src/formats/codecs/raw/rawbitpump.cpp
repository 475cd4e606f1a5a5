#include "formats/codecs/raw/rawbitpump.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <bit>
#include <cstring>

namespace Nuvra::Document::FileFormat::Codecs {

void RawBitPump::throwReadError()
{
    throw FileFormatError::translated(ReadErrorText);
}

bool RawBitPump::nextByte(unsigned char& byte)
{
    if (chunkPosition == chunkEnd) {
        const long long got = owner->ReadBuffer(chunk, ChunkSize);
        chunkPosition = 0;
        chunkEnd = got > 0 ? static_cast<int>(got) : 0;
        devicePosition = owner->Position();
        if (chunkEnd == 0)
            return false;
    }
    byte = chunk[chunkPosition++];
    return true;
}

bool RawBitPump::fillFast()
{
    if (padding != 0 || chunkEnd - chunkPosition < 8)
        return false;
    // The bytes the loop below would take: as many as fit below the held bits.
    const int n = (64 - count) >> 3;
    uint64_t word;
    std::memcpy(&word, chunk + chunkPosition, sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    const uint64_t taken = n == 8 ? ~uint64_t(0) : ~(~uint64_t(0) >> (8 * n));
    if (stuffed) {
        // A 0xFF byte among them is a zero byte of the complement (borrows may flag bytes after a
        // real one too, which only sends them the slow way).
        const uint64_t inverse = ~word;
        if ((inverse - 0x0101010101010101ull) & ~inverse & 0x8080808080808080ull & taken)
            return false;
    }
    buffer = n == 8 ? word : (buffer << (8 * n)) | (word >> (64 - 8 * n));
    stuffing <<= n;
    count += 8 * n;
    chunkPosition += n;
    return true;
}

void RawBitPump::fill()
{
    if (fillFast())
        return;
    // Whole bytes while at least one fits below the held bits.
    while (count <= 56) {
        unsigned char byte = 0;
        bool present = padding == 0 && nextByte(byte);
        bool skipped = false;
        if (present && stuffed && byte == 0xFF) {
            // A marker prefix whose second byte is missing is no data either.
            unsigned char dropped;
            present = skipped = nextByte(dropped);
        }
        if (!present) {
            byte = 0;
            skipped = false;
            padding += 8;
        }
        buffer = buffer << 8 | byte;
        stuffing = stuffing << 1 | (skipped ? 1 : 0);
        count += 8;
    }
}

void RawBitPump::Rewind()
{
    // Whole bytes held that no consumed bit came from go back to the device, with the stuffing
    // bytes that followed them.
    const int held = (count - padding) / 8;
    const uint64_t heldStuffing = held == 0 ? 0 : (stuffing >> (padding / 8)) & (~uint64_t(0) >> (64 - held));
    const int unread = held + std::popcount(heldStuffing) + (chunkEnd - chunkPosition);
    const long long back = devicePosition - unread;
    const bool unmoved = devicePosition >= 0 && owner->Position() == devicePosition;
    buffer = stuffing = 0;
    count = padding = 0;
    chunkPosition = chunkEnd = 0;
    devicePosition = -1;
    if (unmoved && unread > 0 && (back < 0 || !owner->Seek(static_cast<unsigned long long>(back))))
        throw FileFormatError::translated(SeekErrorText);
}

} // namespace Nuvra::Document::FileFormat::Codecs
