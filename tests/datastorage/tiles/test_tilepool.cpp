#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tilepool.h"
#include "support/buildscale.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace test_tilepool {

using namespace Nuvra::DataStorage;

namespace {

using IRect = RectT<int>;

// Resident bytes of this process, from /proc/self/statm.
std::size_t residentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return n == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

std::vector<unsigned char> readAll(const DataChannel& ch)
{
    std::vector<unsigned char> out(std::size_t(ch.width()) * std::size_t(ch.height()) * std::size_t(ch.elementSize()));
    getData(ch, ch.rect(), out.data(), unsigned(ch.width() * ch.elementSize()));
    return out;
}

// A channel with the plain image it must hold.
struct Modelled
{
    std::shared_ptr<DataChannel> channel;
    std::vector<unsigned char> expected;
};

void writeRect(Modelled& m, const IRect& r, std::mt19937& rng)
{
    const int es = m.channel->elementSize();
    std::vector<unsigned char> bytes(std::size_t(r.width()) * std::size_t(r.height()) * std::size_t(es));
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(rng() % 3 == 0 ? 0 : rng()); // some zeros, so tiles may turn uniform
    if (rng() % 4 == 0)
        std::fill(bytes.begin(), bytes.end(), static_cast<unsigned char>(rng())); // a uniform patch
    setData(*m.channel, r, bytes.data(), unsigned(r.width() * es));
    const int width = m.channel->width();
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(&m.expected[(std::size_t(y) * std::size_t(width) + std::size_t(r.left)) * std::size_t(es)],
            &bytes[std::size_t(y - r.top) * std::size_t(r.width()) * std::size_t(es)],
            std::size_t(r.width()) * std::size_t(es));
}

// Whole aligned tiles half of the time, so that first writes take fresh tiles without copying.
IRect randomRect(const DataChannel& ch, std::mt19937& rng)
{
    if (rng() % 2 == 0) {
        const int tx = int(rng() % unsigned(ch.width() / TileSide));
        const int ty = int(rng() % unsigned(ch.height() / TileSide));
        const int across = 1 + int(rng() % 2);
        return IRect(tx * TileSide, ty * TileSide, tx * TileSide + across * TileSide, ty * TileSide + TileSide)
            & ch.rect();
    }
    const int x0 = int(rng() % unsigned(ch.width()));
    const int y0 = int(rng() % unsigned(ch.height()));
    return IRect(x0, y0, x0 + 1 + int(rng() % 90), y0 + 1 + int(rng() % 90)) & ch.rect();
}

} // namespace

TEST(TilePool, BlocksAreDistinctAlignedAndRecycled)
{
    struct Case
    {
        const char* name;
        std::size_t bytes;
        std::size_t alignment;
    };
    const Case cases[] = {
        { "descriptor-sized", 48, 64 },
        { "odd small size", 100, 64 },
        { "8-bit tile", 4096, 4096 },
        { "float tile", 4 * 4096, 4096 },
        { "largest tile", TilePool::MaxBlockBytes, 4096 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<void*> blocks;
        std::set<void*> seen;
        const int count = int(std::min<std::size_t>(300, (std::size_t(48) << 20) / c.bytes));
        for (int i = 0; i < count; ++i) {
            void* b = TilePool::allocate(c.bytes);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % c.alignment, 0u);
            std::memset(b, i & 0xFF, c.bytes); // every byte is ours
            EXPECT_TRUE(seen.insert(b).second);
            blocks.push_back(b);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[c.bytes - 1], static_cast<unsigned char>(i & 0xFF));
        void* last = blocks.back();
        for (void* b : blocks)
            TilePool::release(b, c.bytes);
        // The most recently released block is the warmest and comes back first.
        void* again = TilePool::allocate(c.bytes);
        EXPECT_EQ(again, last);
        TilePool::release(again, c.bytes);
    }
    EXPECT_THROW(TilePool::allocate(0), std::bad_alloc);
    EXPECT_THROW(TilePool::allocate(TilePool::MaxBlockBytes + 1), std::bad_alloc);
}

TEST(TilePool, WholeTileFirstWriteLeavesSharersAndTheZeroTileAlone)
{
    DataChannel original(SizeT<int>(200, 130), TypeU8);
    std::vector<unsigned char> ones(std::size_t(TileSide) * TileSide, 1);
    setData(original, IRect(64, 0, 128, 64), ones.data(), TileSide);
    DataChannel copy(original);
    DataChannel fresh(SizeT<int>(200, 130), TypeU8);

    // Whole tiles over a shared tile, a shared zero tile, and a partial write beside them.
    std::vector<unsigned char> twos(std::size_t(TileSide) * TileSide, 2);
    setData(copy, IRect(64, 0, 128, 64), twos.data(), TileSide);
    setData(fresh, IRect(0, 64, 64, 128), twos.data(), TileSide);
    setData(fresh, IRect(70, 70, 80, 80), twos.data(), 10);

    const std::vector<unsigned char> o = readAll(original);
    const std::vector<unsigned char> c = readAll(copy);
    const std::vector<unsigned char> f = readAll(fresh);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            const std::size_t i = std::size_t(y) * 200 + std::size_t(x);
            const bool tile1 = x >= 64 && x < 128 && y < 64;
            ASSERT_EQ(o[i], tile1 ? 1 : 0) << x << "," << y;
            ASSERT_EQ(c[i], tile1 ? 2 : 0) << x << "," << y;
            const bool written = (x < 64 && y >= 64 && y < 128) || (x >= 70 && x < 80 && y >= 70 && y < 80);
            ASSERT_EQ(f[i], written ? 2 : 0) << x << "," << y;
        }
    unsigned char zero = 0xFF;
    DataChannel untouched(SizeT<int>(64, 64), TypeU8);
    ASSERT_TRUE(untouched.isMonotone(&zero));
    EXPECT_EQ(zero, 0);
}

// Eight threads make, share, write, check and drop channels at random. Shared channels are only
// copied, never written, so each copy must keep exactly what its model says.
TEST(TilePool, EightThreadsAllocateShareWriteAndRelease)
{
    constexpr int Threads = 8;
    constexpr int Steps = 300;
    std::mutex exchangeMutex;
    std::vector<Modelled> exchange;
    std::atomic<int> failures { 0 };

    auto worker = [&](unsigned seed) {
        std::mt19937 rng(seed);
        std::vector<Modelled> own;
        for (int step = 0; step < Steps; ++step) {
            const unsigned op = rng() % 6;
            if (own.empty() || op == 0) {
                const int type = rng() % 2 ? TypeU8 : TypeFloat;
                Modelled m;
                m.channel = std::make_shared<DataChannel>(SizeT<int>(200, 150), type);
                m.expected.assign(std::size_t(200) * 150 * std::size_t(m.channel->elementSize()), 0);
                own.push_back(std::move(m));
            } else if (op == 1) {
                std::lock_guard<std::mutex> lock(exchangeMutex);
                if (!exchange.empty()) {
                    const Modelled& shared = exchange[rng() % exchange.size()];
                    own.push_back(Modelled { std::make_shared<DataChannel>(*shared.channel), shared.expected });
                }
                Modelled frozen { std::make_shared<DataChannel>(*own.front().channel), own.front().expected };
                if (exchange.size() < 16)
                    exchange.push_back(std::move(frozen));
                else
                    exchange[rng() % exchange.size()] = std::move(frozen); // the old one dies here, maybe last
            } else if (op <= 3) {
                Modelled& m = own[rng() % own.size()];
                writeRect(m, randomRect(*m.channel, rng), rng);
            } else if (op == 4) {
                const Modelled& m = own[rng() % own.size()];
                if (readAll(*m.channel) != m.expected)
                    failures.fetch_add(1);
            } else {
                own.erase(own.begin() + std::ptrdiff_t(rng() % own.size()));
            }
        }
        for (const Modelled& m : own)
            if (readAll(*m.channel) != m.expected)
                failures.fetch_add(1);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(worker, 1000u + unsigned(t));
    for (std::thread& t : threads)
        t.join();
    for (const Modelled& m : exchange)
        EXPECT_EQ(readAll(*m.channel), m.expected);
    EXPECT_EQ(failures.load(), 0);
}

// A 24-megapixel plane of four 8-bit channels (96 MB of tiles) goes back to the system once its
// pool has been idle past the limit.
TEST(TilePool, MemoryOfAReleasedPlaneReturnsToTheSystem)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer keeps the shadow of returned pages resident";
#endif
    constexpr int Width = 6000;
    constexpr int Height = 4000;
    constexpr std::size_t PlaneBytes = std::size_t(Width) * Height * 4;
    std::vector<unsigned char> band(std::size_t(Width) * TileSide);
    std::mt19937 rng(3);
    for (unsigned char& b : band)
        b = static_cast<unsigned char>(rng());
    TilePool::trim();
    const std::size_t before = residentBytes();
    ASSERT_GT(before, 0u);
    {
        std::vector<DataChannel> channels;
        for (int c = 0; c < 4; ++c) {
            channels.emplace_back(SizeT<int>(Width, Height), TypeU8);
            for (int y = 0; y < Height; y += TileSide)
                setData(channels.back(), IRect(0, y, Width, std::min(Height, y + TileSide)), band.data(), Width);
        }
        EXPECT_GT(residentBytes(), before + PlaneBytes * 3 / 4);
    }
    // Idle limit plus the reaper's period, with room for a busy machine.
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(TilePool::IdleLimitMs + TilePool::IdleCheckMs + 10000);
    std::size_t after = residentBytes();
    while (after > before + PlaneBytes / 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = residentBytes();
    }
    EXPECT_LT(after, before + PlaneBytes / 4) << "before " << before << ", after " << after;
}

// Waits until the reaper has made no pass for `quiet`; its passes then, or none when `deadline`
// came first.
std::optional<std::uint64_t> reaperGoneQuiet(
    std::chrono::milliseconds quiet, std::chrono::steady_clock::time_point deadline)
{
    std::uint64_t passes = TilePool::reaperPasses();
    auto lastChange = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - lastChange < quiet) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (const std::uint64_t now = TilePool::reaperPasses(); now != passes) {
            passes = now;
            lastChange = std::chrono::steady_clock::now();
        }
    }
    return passes;
}

// A trade wakes the reaper, which looks again until the pool is returned and then sleeps: while
// no pool trades, an idle program takes no turns of it. Other threads of the process may trade
// meanwhile (a pool's worker that ends after its idle time gives its cache back), and the reaper
// rightly looks again then: a quiet spell counts only where no thread traded from its start on.
TEST(TilePool, ReaperSleepsOnceEveryPoolIsReturned)
{
    // More blocks than a thread's cache holds, so that the releases trade with the pool.
    constexpr std::size_t Bytes = 3 * TilePool::PageBytes;
    std::vector<void*> blocks(4 * TilePool::MaxBatchBlocks);
    const std::uint64_t before = TilePool::reaperPasses();
    for (void*& b : blocks)
        b = TilePool::allocate(Bytes);
    for (void* b : blocks)
        TilePool::release(b, Bytes);
    // Quiet means no pass for this long; the bound only ends a stuck test on a busy machine.
    const auto quiet = std::chrono::milliseconds(8 * TilePool::IdleCheckMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Nuvra::Test::scaledMs(60000));
    bool first = true;
    for (;;) {
        const std::uint64_t trades = TilePool::trades();
        const std::optional<std::uint64_t> passes = reaperGoneQuiet(quiet, deadline);
        ASSERT_TRUE(passes.has_value()) << "the reaper never went quiet";
        if (first) {
            EXPECT_GT(*passes, before) << "the trade woke the reaper";
            first = false;
        }
        std::this_thread::sleep_for(quiet);
        if (TilePool::trades() == trades) {
            EXPECT_EQ(TilePool::reaperPasses(), *passes) << "the reaper woke with nothing to return";
            return;
        }
    }
}

} // namespace test_tilepool
