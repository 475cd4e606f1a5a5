#include "datastorage/plane/datapalette.h"
#include "datastorage/pyramid/bandedreduce.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/processingpyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "support/buildscale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace test_bandedreduce {

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Case
{
    const char* name;
    ChannelSet channels;
    ChannelType type;
    SizeT<int> size;
    int filtering; // the pyramid's filtering flags; 0 picks samples
    bool palette;
    int level;
    RectT<int> region; // in the level's pixels; empty for the whole level
};

// Fine detail in every byte, so that means, samples and rounding all differ.
Bytes pattern(std::size_t bytes, unsigned seed)
{
    Bytes b(bytes);
    unsigned v = seed * 2654435761u + 1u;
    for (std::uint8_t& x : b) {
        v = v * 1103515245u + 12345u;
        x = std::uint8_t(v >> 16);
    }
    return b;
}

PixelFormat formatOf(const Case& c)
{
    return c.palette ? PixelFormat(ChannelSet { ChIndexed }, TypeU8) : PixelFormat(c.channels, c.type);
}

std::unique_ptr<DataPyramid> make(const Case& c, unsigned seed)
{
    std::unique_ptr<DataPyramid> p;
    if (c.palette) {
        auto* colours = new DataPalette;
        colours->count = 256;
        for (int i = 0; i < 256; ++i)
            colours->entries[i] = 0xFF000000u | std::uint32_t(i * 0x010307);
        p = std::make_unique<DataPyramid>(SharedPtr<DataPalette>(colours), c.size, nullptr);
    } else {
        p = std::make_unique<DataPyramid>(c.channels, c.type, c.size, nullptr);
        p->setFilteringFlags(c.filtering);
    }
    const PixelFormat format = formatOf(c);
    const Bytes data
        = pattern(std::size_t(c.size.width) * std::size_t(c.size.height) * std::size_t(format.pixelSize()), seed);
    // Float samples from random bytes may be NaN: keep them in 0..1 so that means compare.
    if (c.type == TypeFloat) {
        std::vector<float> f(data.size() / 4);
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = float(data[i * 4]) / 255.0f;
        setData(*p, p->level(0).rect(), f.data(), unsigned(c.size.width * format.pixelSize()), format);
    } else {
        setData(*p, p->level(0).rect(), data.data(), unsigned(c.size.width * format.pixelSize()), format);
    }
    return p;
}

Bytes readLevel(const DataPyramid& p, int level, const RectT<int>& r, const PixelFormat& format)
{
    Bytes b(std::size_t(r.width()) * std::size_t(r.height()) * std::size_t(format.pixelSize()));
    getData(p.level(level), r, b.data(), unsigned(r.width() * format.pixelSize()), format);
    return b;
}

ChannelSet channelsOf(const Case& c)
{
    return c.palette ? ChannelSet { ChIndexed } : c.channels;
}

const Case cases[] = {
    { "rgb8_whole_level3", { ChRed, ChGreen, ChBlue }, TypeU8, { 1000, 700 }, 1, false, 3, {} },
    { "rgb8_part_level2", { ChRed, ChGreen, ChBlue }, TypeU8, { 1000, 700 }, 1, false, 2, { 37, 20, 190, 131 } },
    { "rgba16_odd_level4", { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU16, { 777, 333 }, 1, false, 4, {} },
    { "gray16_picking_level2", { ChGray }, TypeU16, { 600, 450 }, 0, false, 2, {} },
    { "float_rgb_part_level1", { ChRed, ChGreen, ChBlue }, TypeFloat, { 400, 300 }, 1, false, 1, { 70, 0, 200, 65 } },
    { "indexed_whole_level2", {}, TypeU8, { 520, 390 }, 1, true, 2, {} },
};

// Reads the region of the case's level: the levels up to it compute no tile beyond those counted
// before, and the pixels are the reference's.
void expectReadAsTheReference(const DataPyramid& p, const DataPyramid& reference, const Case& c,
    const RectT<int>& region, const std::vector<long long>& computedBefore)
{
    const PixelFormat format = formatOf(c);
    const Bytes got = readLevel(p, c.level, region, format);
    for (int k = 1; k <= c.level; ++k)
        EXPECT_EQ(p.level(k).computedTiles(), computedBefore[size_t(k)])
            << "the read at level " << k << " found its tiles valid";
    EXPECT_EQ(got, readLevel(reference, c.level, region, format));
}

} // namespace

// The bands leave the same pixels the reads compute, and the reads that follow compute nothing.
TEST(BandedReduce, LevelsMatchTheReadsAndAreTakenOver)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<DataPyramid> banded = make(c, 3);
        const std::unique_ptr<DataPyramid> reference = make(c, 3);
        const RectT<int> region = c.region.isEmpty() ? banded->level(c.level).rect() : c.region;
        validateInBands(*banded, c.level, tRegion<int>(region), channelsOf(c));
        for (int k = 1; k < banded->levelCount(); ++k)
            EXPECT_EQ(banded->level(k).computedTiles(), 0) << "level " << k << " was reduced in bands";
        expectReadAsTheReference(*banded, *reference, c, region, std::vector<long long>(size_t(c.level + 1), 0));
    }
}

// Tiles taken over stay subject to later changes of the base.
TEST(BandedReduce, ChangeAfterwardsIsSeen)
{
    const Case& c = cases[0];
    const std::unique_ptr<DataPyramid> banded = make(c, 5);
    const std::unique_ptr<DataPyramid> reference = make(c, 5);
    validateInBands(*banded, c.level, tRegion<int>(banded->level(c.level).rect()), channelsOf(c));
    const PixelFormat format = formatOf(c);
    const Bytes block(std::size_t(200) * 100 * 3, 17);
    for (DataPyramid* p : { banded.get(), reference.get() })
        setData(*p, RectT<int>(300, 200, 500, 300), block.data(), 200 * 3, format);
    const RectT<int> whole = banded->level(c.level).rect();
    EXPECT_EQ(readLevel(*banded, c.level, whole, format), readLevel(*reference, c.level, whole, format));
    EXPECT_GT(banded->level(c.level).computedTiles(), 0);
}

// A cancel seen by the bands takes nothing over.
TEST(BandedReduce, CancelTakesNothing)
{
    const Case& c = cases[0];
    const std::unique_ptr<DataPyramid> p = make(c, 7);
    std::atomic<unsigned> cancel { 1 };
    EXPECT_FALSE(reduceLevelInBands(*p, 1, tRegion<int>(p->level(1).rect()), channelsOf(c), &cancel));
    for (int t = 0; t < p->level(1).tilesAcross() * p->level(1).tilesDown(); ++t)
        ASSERT_EQ(p->level(1).tileValidity(t), 0u) << "tile " << t;
    cancel.store(0);
    EXPECT_TRUE(reduceLevelInBands(*p, 1, tRegion<int>(p->level(1).rect()), channelsOf(c), &cancel));
    EXPECT_NE(p->level(1).tileValidity(0), 0u);
}

namespace {

// Starts the reduction and waits for its end; null when it did not start.
std::shared_ptr<BackgroundReduction> reduceAndWait(const DataPyramid& p, int level, const RectT<int>& region,
    const ChannelSet& channels, const std::function<void()>& meanwhile = {})
{
    std::shared_ptr<BackgroundReduction> r = BackgroundReduction::start(p, level, tRegion<int>(region), channels, 0);
    if (!r)
        return r;
    if (meanwhile)
        meanwhile();
    std::promise<void> ended;
    r->whenFinished(&ended, [&ended] { ended.set_value(); });
    EXPECT_EQ(ended.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(r->finished());
    return r;
}

} // namespace

// The reduction on its own thread leaves the pixels the reads compute, from the base or from a
// finer level already valid, and the reads that follow compute nothing.
TEST(BackgroundReduction, LevelsMatchTheReadsAndAreTakenOver)
{
    for (const bool finerValid : { false, true })
        for (const Case& c : cases) {
            if (finerValid && c.level < 2)
                continue;
            SCOPED_TRACE(std::string(c.name) + (finerValid ? " from level 1" : " from the base"));
            const std::unique_ptr<DataPyramid> p = make(c, 11);
            const std::unique_ptr<DataPyramid> reference = make(c, 11);
            const RectT<int> region = c.region.isEmpty() ? p->level(c.level).rect() : c.region;
            if (finerValid)
                readLevel(*p, 1, p->level(1).rect(), formatOf(c));
            std::vector<long long> before(size_t(c.level + 1), 0);
            before[1] = p->level(1).computedTiles();
            const std::shared_ptr<BackgroundReduction> r = reduceAndWait(*p, c.level, region, channelsOf(c));
            ASSERT_TRUE(r);
            EXPECT_EQ(r->level(), c.level);
            EXPECT_TRUE(r->adopt(*p));
            expectReadAsTheReference(*p, *reference, c, region, before);
        }
}

// A change of the pyramid after the snapshot takes nothing over; the reads then compute the new
// pixels. With the levels valid, or fewer tiles to do than asked, nothing starts.
TEST(BackgroundReduction, ChangeSinceTheSnapshotTakesNothing)
{
    const Case& c = cases[0];
    const std::unique_ptr<DataPyramid> p = make(c, 13);
    const std::unique_ptr<DataPyramid> reference = make(c, 13);
    const PixelFormat format = formatOf(c);
    const Bytes block(std::size_t(200) * 100 * 3, 17);
    const RectT<int> changed(300, 200, 500, 300);
    const RectT<int> whole = p->level(c.level).rect();
    const std::shared_ptr<BackgroundReduction> r = reduceAndWait(
        *p, c.level, whole, channelsOf(c), [&] { setData(*p, changed, block.data(), 200 * 3, format); });
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->adopt(*p));
    setData(*reference, changed, block.data(), 200 * 3, format);
    EXPECT_EQ(readLevel(*p, c.level, whole, format), readLevel(*reference, c.level, whole, format));
    EXPECT_FALSE(BackgroundReduction::start(*p, c.level, tRegion<int>(whole), channelsOf(c), 0));
    setData(*p, changed, block.data(), 200 * 3, format);
    // Level 3 over the change: 2 x 2 tiles of level 1, 1 x 2 of level 2 and one of level 3.
    EXPECT_FALSE(BackgroundReduction::start(*p, c.level, tRegion<int>(whole), channelsOf(c), 8));
    EXPECT_TRUE(BackgroundReduction::start(*p, c.level, tRegion<int>(whole), channelsOf(c), 7));
}

namespace {

// What reads a coarser level while another thread reads a finer one.
enum class Beside { Bands, Background, TextureReads };

constexpr SizeT<int> ChangingSize { 1536, 1536 };
#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer the rounds look for races on the same paths; the other builds compare the
// pictures of all of them.
constexpr int ChangingRounds = 20;
#else
constexpr int ChangingRounds = 200;
#endif
constexpr int CoarseLevel = 3;
constexpr int TextureThreads = 3;
// The coarser reads start up to this long after the finer one, in the product's build.
constexpr int LatestStartUs = 1500;

// Every level above the base read whole, level by level, on this thread.
std::vector<Bytes> levelsAbove(const DataPyramid& p, const PixelFormat& format)
{
    std::vector<Bytes> levels;
    for (int k = 1; k < p.levelCount(); ++k)
        levels.push_back(readLevel(p, k, p.level(k).rect(), format));
    return levels;
}

// A frame's texture reads: each thread prepares its tiles of the level (validates them) and then
// reads them.
void readTexturesOnThreads(const DataPyramid& p, int level, const PixelFormat& format)
{
    const PyramidLevel& l = p.level(level);
    const int tiles = l.tilesAcross() * l.tilesDown();
    std::vector<std::thread> threads;
    for (int i = 0; i < TextureThreads; ++i)
        threads.emplace_back([&, i] {
            for (int t = i; t < tiles; t += TextureThreads) {
                const int x = t % l.tilesAcross() * 64, y = t / l.tilesAcross() * 64;
                const RectT<int> tile = RectT<int>(x, y, x + 64, y + 64) & l.rect();
                for (Channel c : format.channels())
                    l.ValidateData(tile, c);
                readLevel(p, level, tile, format);
            }
        });
    for (std::thread& t : threads)
        t.join();
}

void readBeside(const DataPyramid& p, Beside beside, const PixelFormat& format)
{
    const RectT<int> whole = p.level(CoarseLevel).rect();
    const ChannelSet channels = format.channels();
    switch (beside) {
    case Beside::Bands:
        validateInBands(p, CoarseLevel, tRegion<int>(whole), channels);
        break;
    case Beside::Background:
        if (const std::shared_ptr<BackgroundReduction> r
            = BackgroundReduction::start(p, CoarseLevel, tRegion<int>(whole), channels, 0)) {
            std::promise<void> ended;
            r->whenFinished(&ended, [&ended] { ended.set_value(); });
            ASSERT_EQ(ended.get_future().wait_for(std::chrono::milliseconds(Nuvra::Test::scaledMs(60000))),
                std::future_status::ready);
            r->adopt(p);
        }
        break;
    case Beside::TextureReads:
        readTexturesOnThreads(p, CoarseLevel, format);
        break;
    }
}

} // namespace

// The base changes in every tile between rounds. While one thread reads level 1,
// another reduces level 3 in bands, on a thread of its own, or reads its textures on several:
// a reduction that took a tile valid by its bit, before its pixels were put in, would leave the
// earlier picture above it. Every level then reads as one thread's reads of the same base make it.
TEST(BandedReduce, ChangingBaseBesideAReaderOfAFinerLevel)
{
    const struct
    {
        const char* name;
        Beside beside;
    } besides[] = {
        { "banded validation", Beside::Bands },
        { "background reduction", Beside::Background },
        { "texture reads", Beside::TextureReads },
    };
    const Case c { "gray8", { ChGray }, TypeU8, ChangingSize, 1, false, CoarseLevel, {} };
    const PixelFormat format = formatOf(c);
    std::vector<std::unique_ptr<DataPyramid>> pyramids;
    for (std::size_t i = 0; i < std::size(besides); ++i)
        pyramids.push_back(make(c, 0));
    const unsigned stride = unsigned(c.size.width * format.pixelSize());
    int wrongRounds[std::size(besides)] = {};
    std::string firstWrong[std::size(besides)];
    for (int round = 1; round <= ChangingRounds; ++round) {
        const Bytes base = pattern(std::size_t(c.size.width) * std::size_t(c.size.height), unsigned(round));
        DataPyramid reference(c.channels, c.type, c.size, nullptr);
        reference.setFilteringFlags(c.filtering);
        setData(reference, reference.level(0).rect(), base.data(), stride, format);
        const std::vector<Bytes> expected = levelsAbove(reference, format);
        // Spread over the window in which the finer reader computes its tiles.
        const auto delay = std::chrono::microseconds(
            static_cast<long long>((round * 7 % 16) * LatestStartUs / 15 * Nuvra::Test::BuildFactor));
        for (std::size_t i = 0; i < std::size(besides); ++i) {
            DataPyramid& p = *pyramids[i];
            setData(p, p.level(0).rect(), base.data(), stride, format);
            // Whole, all its tiles computed at once, or a tile row at a time.
            std::thread finer([&p, &format, round] {
                const PyramidLevel& l = p.level(1);
                const int rows = round % 2 ? 1 : l.tilesDown();
                for (int row = 0; row < rows; ++row) {
                    const int top = rows == 1 ? 0 : row * 64;
                    readLevel(p, 1, RectT<int>(0, top, l.width(), rows == 1 ? l.height() : top + 64), format);
                }
            });
            std::this_thread::sleep_for(delay);
            readBeside(p, besides[i].beside, format);
            finer.join();
            const std::vector<Bytes> got = levelsAbove(p, format);
            for (std::size_t k = 0; k < got.size(); ++k)
                if (got[k] != expected[k]) {
                    if (wrongRounds[i]++ == 0)
                        firstWrong[i] = "round " + std::to_string(round) + ", level " + std::to_string(k + 1);
                    break;
                }
        }
    }
    for (std::size_t i = 0; i < std::size(besides); ++i)
        EXPECT_EQ(wrongRounds[i], 0) << besides[i].name << ": rounds with a level unlike the one thread's reads of "
                                     << ChangingRounds << ", the first " << firstWrong[i];
}

} // namespace test_bandedreduce
