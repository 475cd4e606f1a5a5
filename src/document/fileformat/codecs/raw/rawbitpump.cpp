#include "document/fileformat/codecs/raw/rawbitpump.h"

#include "document/fileformat/basereadwrite.h"
#include "document/fileformat/fileformaterror.h"

namespace Nuvra::Document::FileFormat::Codecs {

void RawBitPump::throwReadError()
{
    throw FileFormatError::translated(ReadErrorText);
}

void RawBitPump::fill()
{
    // Whole bytes while at least one fits below the held bits.
    while (count <= 56) {
        if (chunkPosition == chunkEnd && padding == 0) {
            const long long got = owner->ReadBuffer(chunk, ChunkSize);
            chunkPosition = 0;
            chunkEnd = got > 0 ? static_cast<int>(got) : 0;
            devicePosition = owner->Position();
        }
        if (chunkPosition < chunkEnd) {
            buffer = buffer << 8 | chunk[chunkPosition++];
        } else {
            buffer <<= 8;
            padding += 8;
        }
        count += 8;
    }
}

void RawBitPump::Rewind()
{
    // Whole bytes held that no consumed bit came from go back to the device.
    const int unread = (count - padding) / 8 + (chunkEnd - chunkPosition);
    const long long back = devicePosition - unread;
    const bool unmoved = devicePosition >= 0 && owner->Position() == devicePosition;
    buffer = 0;
    count = padding = 0;
    chunkPosition = chunkEnd = 0;
    devicePosition = -1;
    if (unmoved && unread > 0 && (back < 0 || !owner->Seek(static_cast<unsigned long long>(back))))
        throw FileFormatError::translated(SeekErrorText);
}

} // namespace Nuvra::Document::FileFormat::Codecs
