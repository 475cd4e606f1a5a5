/*
 * Gives each thread a pair of growing byte buffers and moves runs of channel elements between
 * separate tiles and interleaved pixels. The two request functions look up the calling thread's
 * record and enlarge the buffer concerned when needed. The two interleaving functions mirror each
 * other: they clip the run to one tile, pair the format's non-skipped descriptors with consecutive
 * tiles, and copy raw elements with a fixed-size loop. The buffers need no lock because they
 * belong to one thread; the count of live records is the state shared between threads.
 */
#include "datastorage/color/cmmbuffers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace Nuvra::DataStorage {

namespace Private {

namespace {

// Relaxed order is enough throughout, since the counter publishes no other data.
std::atomic<int> liveRecords { 0 };

// Replaces the buffer by one of exactly size bytes when it is smaller.
unsigned char* reserve(unsigned char*& buffer, std::uint64_t& capacity, unsigned long size, bool zero)
{
    // The new buffer is allocated before the old one is freed, so if new throws, the record still
    // holds a valid buffer and its matching capacity.
    if (size > capacity) {
        unsigned char* fresh = new unsigned char[size];
        delete[] buffer;
        buffer = fresh;
        capacity = size;
    }
    // Clears the requested bytes, not the whole capacity: after a 65536-byte buffer serves a
    // request for 100, bytes from 100 on keep old data.
    if (zero && size > 0)
        std::memset(buffer, 0, size);
    return buffer;
}

} // namespace

cCMMBuffers::cCMMBuffers()
    : inputSize(InitialSize)
    , outputSize(InitialSize)
    , input(new unsigned char[InitialSize])
    , output(nullptr)
{
    // The destructor does not run for an object whose constructor throws, so the first buffer has
    // to be freed by hand. The counter rises after both allocations succeed, which keeps it paired
    // with the destructor's decrement.
    try {
        output = new unsigned char[InitialSize];
    } catch (...) {
        delete[] input;
        throw;
    }
    liveRecords.fetch_add(1, std::memory_order_relaxed);
}

cCMMBuffers::~cCMMBuffers()
{
    delete[] input;
    delete[] output;
    liveRecords.fetch_sub(1, std::memory_order_relaxed);
}

int cCMMBuffers::liveCount() noexcept
{
    return liveRecords.load(std::memory_order_relaxed);
}

cCMMBuffers& cCMMBuffers::current()
{
    // The destructor of a thread_local runs when its thread ends, whoever started the thread.
    thread_local std::unique_ptr<cCMMBuffers> CMMBuffers_;
    if (!CMMBuffers_)
        CMMBuffers_ = std::make_unique<cCMMBuffers>();
    return *CMMBuffers_;
}

} // namespace Private

// Input and output have separate storage, so growing one leaves a pointer to the other valid.
void* GetCMMInpBuf(unsigned long size, bool zero)
{
    Private::cCMMBuffers& b = Private::cCMMBuffers::current();
    return Private::reserve(b.input, b.inputSize, size, zero);
}

void* GetCMMOutBuf(unsigned long size, bool zero)
{
    Private::cCMMBuffers& b = Private::cCMMBuffers::current();
    return Private::reserve(b.output, b.outputSize, size, zero);
}

namespace {

using Byte = unsigned char;

// Tile elements are packed while flat elements lie one pixel apart. With Size 2 and pixelSize 6,
// element 3 moves from tile byte 6 to flat byte 18. The constant Size lets memcpy become a plain
// load and store without requiring alignment.
template <int Size> void gather(Byte* flat, const Byte* tile, int pixelSize, int count)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(flat + std::size_t(i) * std::size_t(pixelSize), tile + std::size_t(i) * Size, Size);
}

// Inverse of gather, with the strides swapped: flat byte 18 returns to tile byte 6 in the same
// example.
template <int Size> void scatter(Byte* tile, const Byte* flat, int pixelSize, int count)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(tile + std::size_t(i) * Size, flat + std::size_t(i) * std::size_t(pixelSize), Size);
}

// Element size of a format the interleaving handles, else 0.
int interleavedElementSize(const PixelFormat& format)
{
    const ChannelType type = format.commonType();
    return type == TypeU8 || type == TypeU16 || type == TypeFloat ? elementSize(type) : 0;
}

// Elements that a run starting at position may take from one tile.
int runLength(int position, int count)
{
    // An invalid start or count gives 0, which the callers treat as nothing to do. A run of 30
    // starting 10 elements before the tile's end is cut to 10.
    if (position < 0 || position >= TileElements || count <= 0)
        return 0;
    return std::min(count, TileElements - position);
}

} // namespace

void channels2Flat(
    void* flat, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int position, int count)
{
    const int es = interleavedElementSize(format);
    count = runLength(position, count);
    if (es == 0 || count == 0 || !flat || !tiles)
        return;
    const int pixelSize = format.pixelSize();
    int k = 0;
    for (int i = 0; i < format.count(); ++i) {
        if (format.descriptor(i).channel == ChNone)
            continue;
        // The index advances before the tile is checked, so an unusable tile does not shift the
        // later ones. For descriptors red, skipped, green, red takes tiles[0] and green takes
        // tiles[1].
        const DataChannel::TileReadOnly& tile = tiles[k++];
        if (!tile.data() || !tile.channel() || tile.channel()->elementSize() != es)
            continue;
        const Byte* from = static_cast<const Byte*>(tile.data()) + std::size_t(position) * std::size_t(es);
        Byte* to = static_cast<Byte*>(flat) + format.offset(i);
        switch (es) {
        case 1:
            gather<1>(to, from, pixelSize, count);
            break;
        case 2:
            gather<2>(to, from, pixelSize, count);
            break;
        // The element size comes from one of three types, so what remains here is float.
        default:
            gather<4>(to, from, pixelSize, count);
            break;
        }
    }
}

void flat2Channels(
    DataChannel::TileReadWrite* tiles, const void* flat, const PixelFormat& format, int position, int count)
{
    const int es = interleavedElementSize(format);
    count = runLength(position, count);
    if (es == 0 || count == 0 || !flat || !tiles)
        return;
    const int pixelSize = format.pixelSize();
    int k = 0;
    for (int i = 0; i < format.count(); ++i) {
        if (format.descriptor(i).channel == ChNone)
            continue;
        // Tiles are paired as in channels2Flat, so the same format and tile order restore each
        // channel to its place.
        const DataChannel::TileReadWrite& tile = tiles[k++];
        if (!tile.data() || !tile.channel() || tile.channel()->elementSize() != es)
            continue;
        Byte* to = static_cast<Byte*>(tile.data()) + std::size_t(position) * std::size_t(es);
        const Byte* from = static_cast<const Byte*>(flat) + format.offset(i);
        switch (es) {
        case 1:
            scatter<1>(to, from, pixelSize, count);
            break;
        case 2:
            scatter<2>(to, from, pixelSize, count);
            break;
        default:
            scatter<4>(to, from, pixelSize, count);
            break;
        }
    }
}

} // namespace Nuvra::DataStorage
