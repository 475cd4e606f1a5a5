/*
 * Checks two low-level pieces of pixel transfer: the scratch buffers that belong to each thread,
 * and the copying of pixel runs between tiled channels and flat interleaved memory. The buffer
 * tests work inside freshly started threads, so sizes and contents do not depend on what ran
 * earlier; the number of live buffer records is shared by the whole process and is therefore
 * compared with a value taken beforehand. The interleaving tests fill channels with ramps, so a
 * value tells which element it came from, and prefill the flat memory with marker bytes that
 * reveal unwanted writes.
 */
#include "datastorage/color/cmmbuffers.h"
#include "platform/tsanannotate.h"

#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace test_cmmbuffers {

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

using Buffers = Private::cCMMBuffers;

// Carries results out of a worker thread. The fields are plain and unsynchronised, so they may be
// read only after the thread that ran probe has been joined.
struct BufferProbe
{
    bool zeroed = false;
    bool sameBuffer = false;
    std::uint64_t inputSize = 0;
    std::uint64_t outputSize = 0;
    int liveInside = 0;
};

// What a fresh thread sees of its buffers.
void probe(BufferProbe& p)
{
    auto* big = static_cast<unsigned char*>(GetCMMInpBuf(100000, true));
    p.zeroed = true;
    for (int i = 0; i < 100000; ++i)
        p.zeroed = p.zeroed && big[i] == 0;
    // Touches the whole grown buffer, so an allocation shorter than the size it reports would show
    // up under a memory checker.
    std::memset(big, 0x5A, 100000);
    // Half the size is requested here, yet the pointer must not change and inputSize below must
    // still be 100000.
    p.sameBuffer = GetCMMInpBuf(50000, false) == big;
    p.inputSize = Buffers::current().inputSize;
    // Only the input buffer was requested, so the output buffer must still have its initial size:
    // the two grow independently.
    p.outputSize = Buffers::current().outputSize;
    p.liveInside = Buffers::liveCount();
}

TEST(CMMBuffers, GrowOnDemandAndNeverShrink)
{
    BufferProbe p;
    std::thread([&] { probe(p); }).join();
    EXPECT_TRUE(p.zeroed);
    EXPECT_TRUE(p.sameBuffer);
    EXPECT_EQ(p.inputSize, 100000u);
    EXPECT_EQ(p.outputSize, Buffers::InitialSize);
}

TEST(CMMBuffers, ZeroingCoversOnlyTheRequestedBytes)
{
    std::thread([] {
        auto* out = static_cast<unsigned char*>(GetCMMOutBuf(16, false));
        // Writes past the 16 bytes requested, which relies on a buffer that starts out at least 32
        // bytes long. Bytes 8 to 31 then mark what the zeroing of 8 bytes must leave alone.
        std::memset(out, 0xEE, 32);
        EXPECT_EQ(GetCMMOutBuf(8, true), out);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], 0);
        for (int i = 8; i < 32; ++i)
            EXPECT_EQ(out[i], 0xEE);
        // A request for zero bytes still returns a buffer, not null.
        EXPECT_NE(GetCMMInpBuf(0, true), nullptr);
    }).join();
}

// The record of a thread goes away with its thread, for std::thread and QThread alike (the
// sanitizer build also reports the buffers as leaked if they were not).
TEST(CMMBuffers, FreedWhenTheThreadEnds)
{
    // The calling thread may already own a record, so the count is compared with this starting
    // value and not with zero.
    const int before = Buffers::liveCount();
    BufferProbe p;
    std::thread([&] { probe(p); }).join();
    EXPECT_EQ(p.liveInside, before + 1);
    EXPECT_EQ(Buffers::liveCount(), before);

    BufferProbe q;
    QThread* thread = QThread::create([&] {
        probe(q);
        // Qt's join is invisible to the thread sanitizer.
        NUVRA_TSAN_RELEASE(&q);
    });
    thread->start();
    // On a timeout the assertion leaves the test here, so the delete below is reached only for a
    // finished thread; destroying a running QThread is a fatal error in Qt.
    ASSERT_TRUE(thread->wait(30000));
    NUVRA_TSAN_ACQUIRE(&q);
    delete thread;
    EXPECT_TRUE(q.zeroed);
    EXPECT_EQ(q.liveInside, before + 1);
    // QThread::wait returns when the thread's function has finished; the thread's own storage
    // is released a moment later, when the system thread exits.
    QDeadlineTimer deadline(10000);
    // Polls in steps of 1 ms for at most 10 s. The check after the loop decides the outcome, so a
    // record that is never released fails the test instead of hanging it.
    while (Buffers::liveCount() != before && !deadline.hasExpired())
        QThread::msleep(1);
    EXPECT_EQ(Buffers::liveCount(), before);
}

TEST(CMMBuffers, ThreadsHaveTheirOwnBuffers)
{
    void* a = nullptr;
    void* b = nullptr;
    std::thread ta([&] {
        a = GetCMMInpBuf(10, false);
        // The inner thread runs while the outer one is still alive, so both buffers exist at the
        // same time. With threads run one after the other, the allocator could hand out the freed
        // address again and a would equal b by chance.
        std::thread([&] { b = GetCMMInpBuf(10, false); }).join();
        EXPECT_EQ(GetCMMInpBuf(10, false), a);
    });
    ta.join();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(a, b);
}

// ---- Interleaving --------------------------------------------------------------------------------

// A 64 x 64 channel whose element i holds base + i (in the channel's type).
DataChannel rampChannel(int type, int base)
{
    DataChannel channel(SizeT<int>(64, 64), type);
    DataChannel::TileReadWrite tile(&channel, 0, DataChannel::TileReadWrite::FullCheck);
    for (int i = 0; i < TileElements; ++i) {
        auto* d = static_cast<unsigned char*>(tile.data());
        // 8-bit values wrap at 256: with base 100, element 155 holds 255 and element 156 holds 0.
        if (type == TypeU8)
            d[i] = (unsigned char)(base + i);
        else if (type == TypeU16)
            reinterpret_cast<std::uint16_t*>(d)[i] = std::uint16_t(base + i);
        else if (type == TypeFloat)
            reinterpret_cast<float*>(d)[i] = float(base + i);
        else if (type == TypeDouble)
            reinterpret_cast<double*>(d)[i] = double(base + i);
    }
    return channel;
}

TEST(Interleaving, GatherSkipsCodeZeroAndLeavesItsBytes)
{
    const DataChannel red = rampChannel(TypeU8, 0);
    const DataChannel blue = rampChannel(TypeU8, 100);
    PixelFormat format;
    format.addChannel(ChRed, TypeU8);
    format.addChannel(ChNone, TypeU8);
    format.addChannel(ChBlue, TypeU8);
    // Two tiles serve three format entries: a ChNone entry takes up space in the pixel but
    // consumes no tile, so blue is tile 1 and not tile 2.
    DataChannel::TileReadOnly tiles[2] = { DataChannel::TileReadOnly(&red, 0), DataChannel::TileReadOnly(&blue, 0) };
    std::vector<unsigned char> flat(3 * 5, 0xCC);
    channels2Flat(flat.data(), tiles, format, 10, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(flat[3 * i], 10 + i);
        EXPECT_EQ(flat[3 * i + 1], 0xCC);
        EXPECT_EQ(flat[3 * i + 2], 110 + i);
    }
}

TEST(Interleaving, RoundTripThroughTilesPerType)
{
    // TypeDouble is left out because it is not interleaved, as the next test shows.
    for (int type : { TypeU8, TypeU16, TypeFloat }) {
        SCOPED_TRACE(type);
        const DataChannel a = rampChannel(type, 1);
        const DataChannel b = rampChannel(type, 7);
        const PixelFormat format(ChannelSet { ChGray, ChAlpha }, type);
        DataChannel::TileReadOnly in[2] = { DataChannel::TileReadOnly(&a, 0), DataChannel::TileReadOnly(&b, 0) };
        std::vector<unsigned char> flat(std::size_t(format.pixelSize()) * 64);
        // Reads elements 128 to 191 (row 2 of the tile), while the scatter below writes to
        // elements 64 to 127 (row 1), so a mix-up of the two positions cannot go unnoticed.
        channels2Flat(flat.data(), in, format, 128, 64);

        DataChannel c(SizeT<int>(64, 64), type);
        DataChannel d(SizeT<int>(64, 64), type);
        {
            // The enclosing braces end the write access to both tiles before the same tiles are
            // opened for reading.
            DataChannel::TileReadWrite out[2]
                = { DataChannel::TileReadWrite(&c, 0, DataChannel::TileReadWrite::QuickProbe),
                      DataChannel::TileReadWrite(&d, 0, DataChannel::TileReadWrite::QuickProbe) };
            flat2Channels(out, flat.data(), format, 64, 64);
        }
        DataChannel::TileReadOnly ra(&a, 0), rb(&b, 0), rc(&c, 0), rd(&d, 0);
        const int es = elementSize(type);
        // data() is untyped, so element positions must be scaled by the element size: for float,
        // element 128 starts at byte 512.
        EXPECT_EQ(std::memcmp(static_cast<const unsigned char*>(ra.data()) + 128 * es,
                      static_cast<const unsigned char*>(rc.data()) + 64 * es, std::size_t(64 * es)),
            0);
        EXPECT_EQ(std::memcmp(static_cast<const unsigned char*>(rb.data()) + 128 * es,
                      static_cast<const unsigned char*>(rd.data()) + 64 * es, std::size_t(64 * es)),
            0);
        // Elements before the run stay as they were (zero).
        EXPECT_EQ(static_cast<const unsigned char*>(rc.data())[0], 0);
    }
}

TEST(Interleaving, UnhandledFormatsWriteNothing)
{
    const DataChannel d64 = rampChannel(TypeDouble, 3);
    const DataChannel u8 = rampChannel(TypeU8, 3);
    const DataChannel u16 = rampChannel(TypeU16, 3);
    DataChannel::TileReadOnly tiles[2] = { DataChannel::TileReadOnly(&d64, 0), DataChannel::TileReadOnly(&u8, 0) };
    std::vector<unsigned char> flat(256, 0xCC);

    channels2Flat(flat.data(), tiles, PixelFormat(ChannelSet { ChGray }, TypeDouble), 0, 4);
    PixelFormat mixed;
    mixed.addChannel(ChGray, TypeU8);
    mixed.addChannel(ChAlpha, TypeU16);
    channels2Flat(flat.data(), tiles, mixed, 0, 4);
    // A tile of another element size than the format's is not read.
    DataChannel::TileReadOnly wide(&u16, 0);
    channels2Flat(flat.data(), &wide, PixelFormat(ChannelSet { ChGray }, TypeU8), 0, 4);
    // Positions outside the tile read nothing.
    channels2Flat(flat.data(), &tiles[1], PixelFormat(ChannelSet { ChGray }, TypeU8), -1, 4);
    // Both starts lie just outside the valid range 0 to TileElements - 1. A negative start drops
    // the whole run: from -1 with 4 elements, elements 0 to 2 would be inside, yet they are not
    // copied either.
    channels2Flat(flat.data(), &tiles[1], PixelFormat(ChannelSet { ChGray }, TypeU8), TileElements, 4);
    for (unsigned char b : flat)
        EXPECT_EQ(b, 0xCC);
}

TEST(Interleaving, RunIsCutAtTheTileEnd)
{
    const DataChannel gray = rampChannel(TypeU16, 0);
    DataChannel::TileReadOnly tile(&gray, 0);
    std::vector<std::uint16_t> flat(8, 0xABCD);
    // Eight elements are requested two before the end, so only flat[0] and flat[1] are written and
    // the marker in flat[2] survives.
    channels2Flat(flat.data(), &tile, PixelFormat(ChannelSet { ChGray }, TypeU16), TileElements - 2, 8);
    EXPECT_EQ(flat[0], TileElements - 2);
    EXPECT_EQ(flat[1], TileElements - 1);
    EXPECT_EQ(flat[2], 0xABCD);
}

} // namespace

} // namespace test_cmmbuffers
