/*
 * Moves image data between a caller's buffers and the IDAT chunks of the device. A read delivers
 * from one chunk only and moves to the next listed position once m_chunkBytes is 0, so callers
 * loop until they get 0. A write opens a chunk with a length of 0, which close() goes back to fill
 * in. Both directions share m_crc and m_chunkBytes, so one object should either read or write.
 */
#include "formats/png/pngproxy.h"

#include "formats/fileformaterror.h"

#include <QtCore/QtGlobal>

#include <zlib.h>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr unsigned char IdatType[4] = { 'I', 'D', 'A', 'T' };

} // namespace

PngProxy::PngProxy(QIODevice* device, std::vector<unsigned long long> positions)
    : BaseReadWrite(device, BigEndian)
    , m_positions(std::move(positions))
{
}

PngProxy::~PngProxy()
{
    // An exception must not leave a destructor; call close() first to learn of a failure.
    try {
        close();
    } catch (...) {
        qCritical("PngProxy: the last image-data chunk could not be closed\n");
    }
}

bool PngProxy::openNextChunk()
{
    while (m_nextChunk < m_positions.size()) {
        if (!Seek(m_positions[m_nextChunk++]))
            throw FileFormatError::translated(SeekErrorText);
        const unsigned length = ReadLong();
        unsigned char type[4];
        readExactly(type, 4);
        m_crc = crc32(0L, type, 4);
        m_chunkBytes = length;
        if (length > 0)
            return true;
        // An empty chunk still carries its CRC.
        if (ReadLong() != m_crc)
            throw FileFormatError::translated("CRC error!");
    }
    return false;
}

long long PngProxy::ReadBuffer(unsigned char* buffer, long long size)
{
    if (size <= 0)
        return 0;
    if (m_chunkBytes == 0 && !openNextChunk())
        return 0;
    const long long got = BaseReadWrite::ReadBuffer(buffer, std::min(size, m_chunkBytes));
    if (got <= 0)
        return got;
    m_crc = crc32(m_crc, buffer, unsigned(got));
    m_chunkBytes -= got;
    if (m_chunkBytes == 0 && ReadLong() != m_crc)
        throw FileFormatError::translated("CRC error!");
    return got;
}

long long PngProxy::WriteBuffer(const unsigned char* data, long long size)
{
    if (!m_chunkOpen) {
        m_openChunk = Position();
        m_chunkOpen = true;
        WriteLong(0);
        writeExactly(IdatType, 4);
        m_crc = crc32(0L, IdatType, 4);
        m_chunkBytes = 0;
    }
    if (size > 0) {
        for (long long done = 0; done < size;) {
            // crc32 takes a 32-bit count, so larger buffers go in pieces of 1 GiB.
            const unsigned piece = unsigned(std::min<long long>(size - done, 1 << 30));
            m_crc = crc32(m_crc, data + done, piece);
            done += piece;
        }
        writeExactly(data, size);
        m_chunkBytes += size;
    }
    // Tested after the whole buffer is written: two writes of 5000 bytes make one chunk of 10000.
    if (m_chunkBytes >= ChunkCutBytes)
        close();
    return size;
}

void PngProxy::close()
{
    if (!m_chunkOpen)
        return;
    const long long start = m_openChunk;
    // Cleared first, so that the destructor does not repeat a close that threw.
    m_chunkOpen = false;
    WriteLong(unsigned(m_crc));
    if (!Seek(static_cast<unsigned long long>(start)))
        throw FileFormatError::translated(WriteErrorText);
    WriteLong(unsigned(m_chunkBytes));
    // Skips length and type (8), data and CRC (4): a chunk at 100 with 10000 bytes ends at 10112.
    if (!Seek(static_cast<unsigned long long>(start + 8 + m_chunkBytes + 4)))
        throw FileFormatError::translated(WriteErrorText);
}

} // namespace Nuvra::Document::FileFormat
