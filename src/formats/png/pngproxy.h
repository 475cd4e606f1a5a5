#pragma once

// The image data of a PNG file seen as one byte stream: on reading, the payloads of all IDAT
// chunks in file order, each chunk's CRC checked when its last byte has been delivered ("CRC
// error!"); on writing, the stream cut into IDAT chunks of at least ChunkCutBytes data bytes, each
// closed with its length and CRC. Chunks between IDAT chunks are never read; empty IDAT chunks
// are passed over. The device is shared with the file structure and used by one thread.

#include "formats/basereadwrite.h"

#include <vector>

namespace Nuvra::Document::FileFormat {

class PngProxy : public BaseReadWrite
{
public:
    // A chunk being written is closed once its data passes this many bytes.
    static constexpr long long ChunkCutBytes = 8192;

    // positions: the file positions of the IDAT length fields, ascending (none for writing).
    PngProxy(QIODevice* device, std::vector<unsigned long long> positions);
    ~PngProxy() override;

    using BaseReadWrite::ReadBuffer;
    using BaseReadWrite::WriteBuffer;
    // At most the rest of the current chunk; 0 when the data has ended.
    long long ReadBuffer(unsigned char* buffer, long long size) override;
    long long WriteBuffer(const unsigned char* data, long long size) override;

    // Closes the chunk being written, if any; a write failure throws "Write error!".
    void close();

private:
    bool openNextChunk();

    unsigned m_nextChunk = 0;
    long long m_chunkBytes = 0;
    unsigned long m_crc = 0;
    long long m_openChunk = 0;
    bool m_chunkOpen = false;
    std::vector<unsigned long long> m_positions;
};

} // namespace Nuvra::Document::FileFormat
