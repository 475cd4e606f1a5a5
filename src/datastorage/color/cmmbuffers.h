#pragma once

// Per-thread conversion buffers and the interleaving of tile rows into them. Colour converters
// work on interleaved pixels while planes keep each channel in its own tiles: a transfer gathers
// the channels of a tile run into one interleaved run, converts it, and scatters the result.

#include "datastorage/plane/pixelformat.h"
#include "datastorage/tiles/datachannel.h"

#include <cstdint>

namespace Nuvra::DataStorage {

namespace Private {

// The two conversion buffers of one thread, made together on the thread's first request and
// freed when the thread ends (any kind of thread: the record lives in C++ thread-local storage,
// whose destructors run for std::thread, QThread and the main thread alike).
struct cCMMBuffers
{
    static constexpr std::uint64_t InitialSize = 65536; // one tile of four float channels

    cCMMBuffers();
    ~cCMMBuffers();
    cCMMBuffers(const cCMMBuffers&) = delete;
    cCMMBuffers& operator=(const cCMMBuffers&) = delete;

    std::uint64_t inputSize;
    std::uint64_t outputSize;
    unsigned char* input;
    unsigned char* output;

    // Records alive in the process (one per thread that asked for a buffer), for tests.
    static int liveCount() noexcept;
    // This thread's record, made on first use.
    static cCMMBuffers& current();
};

} // namespace Private

// This thread's input (output) buffer of at least size bytes; the first size bytes are set to 0
// when zero is true. A larger request replaces the buffer (the old contents are lost); buffers
// never shrink. The pointer is valid until a larger request on the same thread or the thread's end.
void* GetCMMInpBuf(unsigned long size, bool zero);
void* GetCMMOutBuf(unsigned long size, bool zero);

// For the k-th descriptor of the format whose code is not 0, copies count elements from element
// position of tiles[k] into the interleaved buffer at that descriptor's offset, one pixel size
// apart. No conversion: only formats of one type, 8-bit, 16-bit or float, are handled; anything
// else does nothing. Bytes of skipped descriptors, and of tiles that are not open or hold another
// element size, are left untouched. The run is cut at the tile's end.
void channels2Flat(
    void* flat, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int position, int count);
// The reverse: from the interleaved buffer into the k-th writable tile.
void flat2Channels(
    DataChannel::TileReadWrite* tiles, const void* flat, const PixelFormat& format, int position, int count);

} // namespace Nuvra::DataStorage
