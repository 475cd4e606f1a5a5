/*
 * Exercises single tiles (their uniformity state, locks and reference count) and the cache through
 * which equal uniform tiles are shared. Most tiles are built by filling raw memory, given a state
 * by hand and then checked or handed to a cache. Tests that predict how many entries a filled
 * cache has use a local cMonotoneCache, because the process-wide one is shared with the other
 * tests. A tile must live while it has a reference or a lock and go exactly once when both are
 * gone; several tests leave the proof of that to the sanitizers.
 */
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/monotonecache.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace test_tiles {

using namespace Nuvra::DataStorage;

namespace {

// Writing through data() does not touch the state, so the returned tile is still TileNotMonotone
// although its elements are equal. Callers that need another state set it themselves.
TilePtr filledTile(int elementSize, const void* value)
{
    TilePtr t(new TileDescriptor(elementSize));
    auto* d = static_cast<unsigned char*>(t->data());
    // Copying element by element lets the same helper serve sizes that match no integer type, such
    // as 3 and 12.
    for (int i = 0; i < TileElements; ++i)
        std::memcpy(d + std::size_t(i) * std::size_t(elementSize), value, std::size_t(elementSize));
    return t;
}

// Goes through the process-wide cache, unlike the tests that own a cMonotoneCache. A null value
// asks for the zero tile.
TilePtr cached(int elementSize, const void* value)
{
    TilePtr t;
    MonotoneCache::getMonotone(t, elementSize, value);
    return t;
}

} // namespace

TEST(TileDescriptor, NewTileIsNotUniformUntilSetOrChecked)
{
    const std::uint8_t v = 9;
    TilePtr t = filledTile(1, &v);
    EXPECT_EQ(t->state(), TileNotMonotone);
    EXPECT_EQ(t->monotoneState(), TileNotMonotone);
    // False although the 4096 bytes are equal: without a rectangle, a tile marked TileNotMonotone
    // is answered from its state, and the data is not compared.
    EXPECT_FALSE(t->checkMonotone(1));
    // setMonotone takes the caller's word. It is right here only because filledTile made the
    // elements equal.
    t->setMonotone(true);
    EXPECT_EQ(t->state(), TileMonotoneYes);
    std::uint8_t out = 0;
    t->getMonotoneValue(&out);
    EXPECT_EQ(out, 9);
    t->setMonotone(false);
    EXPECT_EQ(t->monotoneState(), TileNotMonotone);
}

// Undecided tiles over several element sizes and positions of the one differing byte.
TEST(TileDescriptor, UndecidedStateIsSettledByChecks)
{
    struct Case
    {
        int elementSize;
        // A byte offset into the whole tile, not into one element. The last valid offset is
        // elementSize * 4096 - 1, for example 12287 for 3-byte elements.
        int differingByte; // -1: all equal
    };
    // The offsets put the difference in the first element, somewhere inside, or in the very last
    // byte. A difference in the first element matters because that element then disagrees with the
    // rest, and one in the last byte catches a comparison that stops early.
    const Case cases[] = {
        { 1, -1 },
        { 1, 0 },
        { 1, 4095 },
        { 1, 2049 },
        { 2, -1 },
        { 2, 1 },
        { 2, 8191 },
        { 4, -1 },
        { 4, 3 },
        { 4, 16000 },
        { 3, -1 },
        { 3, 2 },
        { 3, 12287 },
        { 8, -1 },
        { 8, 7 },
        { 8, 4000 },
        { 12, -1 },
        { 12, 49151 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.elementSize << " byte " << c.differingByte);
        std::vector<unsigned char> value(std::size_t(c.elementSize));
        // The bytes of one element all differ (0x11, 0x22, up to 0xCC for size 12), so a
        // comparison with the wrong stride would call a uniform tile mixed.
        for (int i = 0; i < c.elementSize; ++i)
            value[std::size_t(i)] = static_cast<unsigned char>(0x11 * (i + 1));
        // Two equal tiles are needed because monotoneState settles the state for good, which would
        // leave checkMonotone nothing undecided to work on.
        TilePtr a = filledTile(c.elementSize, value.data());
        TilePtr b = filledTile(c.elementSize, value.data());
        if (c.differingByte >= 0) {
            // Flipping a bit changes the byte whatever it held, while storing a constant could
            // happen to repeat the old value.
            static_cast<unsigned char*>(a->data())[c.differingByte] ^= 0x80;
            static_cast<unsigned char*>(b->data())[c.differingByte] ^= 0x80;
        }
        const bool uniform = c.differingByte < 0;

        // monotoneState: 3 once when found uniform, then 1; a difference settles at 0.
        a->setState(TileUndecided);
        EXPECT_EQ(a->monotoneState(), uniform ? TileJustDecided : TileNotMonotone);
        EXPECT_EQ(a->monotoneState(), uniform ? TileMonotoneYes : TileNotMonotone);
        EXPECT_EQ(a->state(), uniform ? TileMonotoneYes : TileNotMonotone);

        // checkMonotone: 1 when uniform, otherwise stays undecided.
        b->setState(TileUndecided);
        EXPECT_EQ(b->checkMonotone(c.elementSize), uniform);
        EXPECT_EQ(b->state(), uniform ? TileMonotoneYes : TileUndecided);
        if (uniform) {
            std::vector<unsigned char> out(std::size_t(c.elementSize));
            b->getMonotoneValue(out.data());
            EXPECT_EQ(out, value);
        }
        // The checks must not leave a read lock behind, since a leftover one would keep the tile
        // alive after its last reference.
        EXPECT_EQ(a->readers(), 0);
    }
}

// The two zeros are equal as floats but differ in the sign bit. Uniformity means equal bytes,
// otherwise sharing one tile for both would lose the sign.
TEST(TileDescriptor, PositiveAndNegativeZeroDiffer)
{
    const float zero = 0.0f;
    TilePtr t = filledTile(4, &zero);
    static_cast<float*>(t->data())[100] = -0.0f;
    t->setState(TileUndecided);
    EXPECT_FALSE(t->checkMonotone(4));
}

// A tile is created without a position, so the rectangle's channel coordinates have to be reduced
// to the tile: with a side of 64, x = 148 becomes column 20 and y = 74 becomes row 10.
TEST(TileDescriptor, CheckMonotoneOfRectangleUsesTilePosition)
{
    const std::uint8_t v = 5;
    TilePtr t = filledTile(1, &v);
    auto* d = static_cast<std::uint8_t*>(t->data());
    d[10 * 64 + 20] = 6; // tile element (20, 10)
    // Channel coordinates of the tile at tile column 2, row 1.
    EXPECT_TRUE(t->checkMonotone(1, RectT<int>(128 + 20, 64 + 10, 128 + 21, 64 + 11))); // one element
    // Covers columns 0 to 19 over the full height and so stops just short of the odd element in
    // column 20.
    EXPECT_TRUE(t->checkMonotone(1, RectT<int>(128, 64, 128 + 20, 64 + 64)));
    // Columns 19 to 29 and rows 9 to 11 enclose the odd element, so the values in the rectangle
    // are mixed.
    EXPECT_FALSE(t->checkMonotone(1, RectT<int>(128 + 19, 64 + 9, 128 + 30, 64 + 12)));
    EXPECT_FALSE(t->checkMonotone(1, RectT<int>(128, 64, 192, 128)));
    // The rectangles that passed say nothing about the rest of the tile, so their answers must not
    // change its state.
    EXPECT_EQ(t->state(), TileNotMonotone);
    // A rectangle reaching past the tile reads only the tile.
    EXPECT_TRUE(t->checkMonotone(1, RectT<int>(128 + 40, 64 + 40, 128 + 500, 64 + 500)));
    t->setMonotone(true);
    // Element (20, 10) still holds 6, yet the answer is true: once the state is TileMonotoneYes it
    // is believed and the data is not read.
    EXPECT_TRUE(t->checkMonotone(1, RectT<int>(128, 64, 192, 128)));
}

// The full eight bytes must come back. A cache key has room for only the first three bytes of a
// value, so it could not supply them.
TEST(TileDescriptor, LargeElementValueComesFromData)
{
    const unsigned char value[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    TilePtr t = filledTile(8, value);
    t->setMonotone(true);
    unsigned char out[8] = {};
    t->getMonotoneValue(out);
    EXPECT_EQ(std::memcmp(out, value, 8), 0);
    EXPECT_EQ(t->readers(), 0);
}

TEST(TileDescriptor, ReadLockKeepsTileAliveAfterLastReference)
{
    const std::uint8_t v = 42;
    TilePtr t = filledTile(1, &v);
    const TileDescriptor* raw = t.get();
    raw->lock(TileLockRead);
    // The lock is counted apart from the references, so only t shows up here.
    EXPECT_EQ(raw->refCount(), 1);
    t.reset();
    // Still readable (ASan would report a use after free otherwise); the unlock destroys it.
    EXPECT_EQ(static_cast<const std::uint8_t*>(raw->data())[4095], 42);
    // With no reference left, this one reader is all that keeps the tile alive, and raw must not
    // be used after the unlock below.
    EXPECT_EQ(raw->readers(), 1);
    raw->unlock(TileLockRead);
}

TEST(TileDescriptor, LockedTileReplacedInChannelStaysReadable)
{
    DataChannel ch(SizeT<int>(64, 64), TypeU8);
    const std::uint8_t seven = 7;
    // A new channel reads as zero from a shared tile. Filling only part of the tile forces a
    // private copy with sevens in the 10 by 10 corner and zeros elsewhere.
    ch.fillRect(RectT<int>(0, 0, 10, 10), &seven); // tile 0 now private
    DataChannel::TileReadOnly reader(&ch, 0);
    const TileDescriptor* tile = reader.tile();
    ch.tileFill(0, nullptr); // the channel lets go of it
    EXPECT_NE(ch.pointer_by_number(0), tile);
    // The channel's slot held the only reference. The reader has just a lock, which is enough to
    // keep the old contents readable.
    EXPECT_EQ(tile->refCount(), 0);
    EXPECT_EQ(static_cast<const std::uint8_t*>(reader.data())[0], 7);
    // Row 10 lies just below the filled corner, so the zero shows that the old tile survived
    // whole.
    EXPECT_EQ(static_cast<const std::uint8_t*>(reader.data())[64 * 10], 0);
}

// A writer's two combined steps look at the other locks: it writes in place only while nobody
// reads, and only the last of several writers turns reader. Each case ends with every lock
// released, so a step that took or dropped a lock it should not shows as a leak or a double
// destruction under the sanitizers.
TEST(TileDescriptor, WriterStepsFollowTheOtherLocks)
{
    enum Step { LockWriteUnlessRead, LastWriterBecomesReader };
    const struct
    {
        const char* name;
        // The locks held before the step. The pair further down gives those expected after it: 2
        // readers and 1 writer become 3 and 0 when the last writer turns reader.
        int readers, writers;
        Step step;
        bool answer;
        int readersAfter, writersAfter;
    } cases[] = {
        { "write lock on an idle tile", 0, 0, LockWriteUnlessRead, true, 0, 1 },
        { "write lock beside another writer", 0, 1, LockWriteUnlessRead, true, 0, 2 },
        { "no write lock while one reads", 1, 0, LockWriteUnlessRead, false, 1, 0 },
        { "no write lock while the last writer checks", 1, 1, LockWriteUnlessRead, false, 1, 1 },
        { "the only writer turns reader", 0, 1, LastWriterBecomesReader, true, 1, 0 },
        { "the only writer beside readers turns reader", 2, 1, LastWriterBecomesReader, true, 3, 0 },
        { "a writer beside another only unlocks", 0, 2, LastWriterBecomesReader, false, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tile = new TileDescriptor(1);
        // A new tile starts without references. This one is counted by hand and is destroyed by
        // the release at the end of the loop body.
        tile->addRef();
        for (int i = 0; i < c.readers; ++i)
            tile->lock(TileLockRead);
        for (int i = 0; i < c.writers; ++i)
            tile->lock(TileLockWrite);
        const bool answer
            = c.step == LockWriteUnlessRead ? tile->lockWriteUnlessRead() : tile->lastWriterBecomesReader();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(tile->readers(), c.readersAfter);
        EXPECT_EQ(tile->writers(), c.writersAfter);
        // Unlocks by the expected counts rather than the ones read from the tile, so a wrong count
        // cannot hide itself during cleanup.
        for (int i = 0; i < c.readersAfter; ++i)
            tile->unlock(TileLockRead);
        for (int i = 0; i < c.writersAfter; ++i)
            tile->unlock(TileLockWrite);
        tile->release();
    }
}

// The last release and the last unlock race; exactly one of them must destroy the tile
// (a double destruction or a leak shows under ASan/LSan).
TEST(TileDescriptor, ConcurrentReleaseAndUnlockDestroyOnce)
{
    constexpr int rounds = 2000;
    // Three parties take part: this thread and the two workers. Each round meets twice, first to
    // hand out the new tile, then to confirm that both workers are done with it.
    std::barrier sync(3);
    TileDescriptor* tile = nullptr;
    auto releaser = [&] {
        for (int i = 0; i < rounds; ++i) {
            sync.arrive_and_wait();
            tile->release();
            sync.arrive_and_wait();
        }
    };
    auto unlocker = [&] {
        for (int i = 0; i < rounds; ++i) {
            sync.arrive_and_wait();
            // Odd rounds use a read lock and even rounds a write lock. The choice must match the
            // lock taken by the main thread for the same i.
            tile->unlock(i % 2 ? TileLockRead : TileLockWrite);
            sync.arrive_and_wait();
        }
    };
    std::thread a(releaser);
    std::thread b(unlocker);
    for (int i = 0; i < rounds; ++i) {
        tile = new TileDescriptor(1);
        tile->addRef();
        tile->lock(i % 2 ? TileLockRead : TileLockWrite);
        // The first meeting publishes the plain pointer to the workers, and the second keeps this
        // thread from overwriting it while they still use the old tile. Dropping either would be a
        // data race.
        sync.arrive_and_wait();
        sync.arrive_and_wait();
    }
    a.join();
    b.join();
}

// Zero and 256 lie just outside the accepted sizes. A cache key keeps the size in its low byte,
// where 256 would not fit.
TEST(TileDescriptor, RefusesInvalidElementSize)
{
    EXPECT_THROW(TileDescriptor(0), std::invalid_argument);
    EXPECT_THROW(TileDescriptor(256), std::invalid_argument);
}

// A key is the element size in the low byte with the first bytes of the value above it, so a
// fourth value byte falls off the top. 16777217 is 0x01000001, and shifted by 8 it gives 0x100
// just as 1 does; with size 4 both become 0x104. A null value yields the key of zero.
TEST(MonotoneCache, KeysFollowElementSize)
{
    const std::uint8_t u8 = 0xAB;
    const std::uint16_t u16 = 0x1234;
    const std::uint32_t a = 1, b = 16777217;
    const unsigned char three[3] = { 1, 2, 3 };
    const unsigned char eight[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_EQ(cMonotoneCache::key(1, &u8), 0xAB01u);
    EXPECT_EQ(cMonotoneCache::key(2, &u16), 0x123402u);
    EXPECT_EQ(cMonotoneCache::key(4, &a), cMonotoneCache::key(4, &b));
    EXPECT_EQ(cMonotoneCache::key(4, &a), 0x104u);
    EXPECT_EQ(cMonotoneCache::key(3, three), 0x03020103u);
    EXPECT_EQ(cMonotoneCache::key(8, eight), 0x03020108u);
    EXPECT_EQ(cMonotoneCache::key(1, nullptr), 1u);
}

// Equal keys do not mean equal values, so a lookup has to compare the tile's value as well.
// Otherwise a channel could be handed a tile of another colour.
TEST(MonotoneCache, CollidingKeysFindTheirOwnTile)
{
    cMonotoneCache cache;
    const std::uint32_t a = 1, b = 16777217;
    TilePtr ta, tb;
    cache.getMonotone(ta, 4, &a);
    cache.getMonotone(tb, 4, &b);
    EXPECT_NE(ta.get(), tb.get());
    TilePtr found;
    unsigned int key = 0;
    ASSERT_TRUE(cache.Find(found, key, 4, &b));
    EXPECT_EQ(found.get(), tb.get());
    EXPECT_EQ(key, cMonotoneCache::key(4, &b));
    ASSERT_TRUE(cache.Find(found, key, 4, &a));
    EXPECT_EQ(found.get(), ta.get());
    EXPECT_EQ(static_cast<const std::uint32_t*>(tb->data())[4095], b);

    // Eight-byte values sharing their first four bytes.
    const unsigned char c[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    const unsigned char d[8] = { 1, 2, 3, 4, 9, 9, 9, 9 };
    TilePtr tc, td;
    cache.getMonotone(tc, 8, c);
    cache.getMonotone(td, 8, d);
    EXPECT_NE(tc.get(), td.get());
    ASSERT_TRUE(cache.Find(found, key, 8, d));
    EXPECT_EQ(found.get(), td.get());
    // 33554433 is 0x02000001 and has the key 0x104 too, so this miss happens among entries with
    // the same key.
    const std::uint32_t missing = 33554433;
    EXPECT_FALSE(cache.Find(found, key, 4, &missing));
    EXPECT_EQ(found.get(), td.get()); // untouched on a miss
    // Two 4-byte and two 8-byte values were entered; the lookups, including the failed one, add
    // nothing.
    EXPECT_EQ(cache.size(), 4);
}

// Null and an explicit zero must lead to the same instance, as tests for blank tiles may compare
// pointers.
TEST(MonotoneCache, NullValueGivesSharedZeroTile)
{
    TilePtr z1 = cached(2, nullptr);
    const std::uint16_t zero = 0;
    TilePtr z2 = cached(2, &zero);
    EXPECT_EQ(z1.get(), z2.get());
    EXPECT_EQ(z1->state(), TileMonotoneYes);
    const auto* d = static_cast<const std::uint16_t*>(z1->data());
    for (int i = 0; i < TileElements; ++i)
        ASSERT_EQ(d[i], 0);
    const std::uint8_t one = 1;
    EXPECT_EQ(cached(1, &one).get(), cached(1, &one).get());
    EXPECT_NE(cached(1, &one).get(), cached(1, nullptr).get());
}

TEST(MonotoneCache, CacheMonotoneSharesOrEnters)
{
    cMonotoneCache cache;
    const std::uint8_t v = 77;
    TilePtr held;
    cache.getMonotone(held, 1, &v);

    TilePtr mine = filledTile(1, &v);
    mine->setMonotone(true);
    // The pointer is passed by reference and may be replaced, so a raw pointer taken from it
    // earlier must not be relied on after the call.
    cache.cacheMonotone(mine, 1); // hit: the caller now shares the cached tile
    EXPECT_EQ(mine.get(), held.get());

    const std::uint8_t w = 78;
    TilePtr other = filledTile(1, &w);
    other->setMonotone(true);
    TileDescriptor* raw = other.get();
    cache.cacheMonotone(other, 1); // miss: the tile itself is entered
    EXPECT_EQ(other.get(), raw);
    TilePtr again;
    cache.getMonotone(again, 1, &w);
    EXPECT_EQ(again.get(), raw);
    // The holders are other, again and the cache's own entry.
    EXPECT_EQ(raw->refCount(), 3);

    // A tile that is not settled uniform is never entered.
    TilePtr notUniform = filledTile(1, &v);
    // Its bytes do equal the cached 77, but the state was never set, and the state decides. The
    // cache keeps its two entries, 77 and 78.
    cache.cacheMonotone(notUniform, 1);
    EXPECT_EQ(cache.size(), 2);
}

TEST(MonotoneCache, MissWithManyEntriesTrimsThoseOnlyTheCacheHolds)
{
    struct Case
    {
        int entries;
        // How many of the first entries the test also references; the others belong to the cache
        // alone.
        int held;
        // Without a trim this is entries + 1, so 100 gives 101. With one it is held + 1, so 101
        // entries with 30 held give 31. The limit applies to the count before the new tile is
        // entered.
        int expectedAfter;
    };
    // 100 entries: no trim. 101 and more: every entry only the cache holds goes.
    const Case cases[] = { { 100, 30, 101 }, { 101, 30, 31 }, { 140, 0, 1 }, { 120, 120, 121 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        cMonotoneCache cache;
        std::vector<TilePtr> held;
        // From 1: the zero tile is pinned and never trimmed (SharedBlankTilesArePinned).
        for (std::uint32_t i = 0; i < std::uint32_t(c.entries); ++i) {
            const std::uint32_t value = i + 1;
            TilePtr t;
            cache.getMonotone(t, 4, &value);
            if (int(i) < c.held)
                held.push_back(t);
        }
        ASSERT_EQ(cache.size(), c.entries); // getMonotone never trims
        // Lies outside the values 1 to 140 entered above, so it is sure to miss, and only a miss
        // can trim.
        const std::uint32_t fresh = 0xDEADBEEF;
        TilePtr t = filledTile(4, &fresh);
        t->setMonotone(true);
        cache.cacheMonotone(t, 4);
        EXPECT_EQ(cache.size(), c.expectedAfter);
        for (std::uint32_t i = 0; i < std::uint32_t(c.held); ++i) {
            const std::uint32_t value = i + 1;
            TilePtr found;
            unsigned int key;
            ASSERT_TRUE(cache.Find(found, key, 4, &value));
            EXPECT_EQ(found.get(), held[i].get());
        }
    }
}

// The shared tiles of zero and of all bits set live on uncounted: they are
// never written in place, never trimmed, and a channel that writes into one of its slots writes
// into a tile of its own while every other slot and channel still reads the value.
TEST(MonotoneCache, SharedBlankTilesArePinned)
{
    struct Case
    {
        const char* name;
        int elementSize;
        // Only the first elementSize bytes are read, so the low bytes carry the value on a
        // little-endian machine.
        std::uint32_t value;
        bool pinned;
    };
    const Case cases[] = {
        { "zero byte", 1, 0, true },
        { "full byte", 1, 0xff, true },
        { "other byte", 1, 0x80, false },
        { "zero U16", 2, 0, true },
        { "full U16", 2, 0xffff, true },
        { "other U16", 2, 0x00ff, false },
        { "zero F32", 4, 0, true },
        { "full U32", 4, 0xffffffffu, true },
        { "one F32", 4, 0x3f800000u, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cMonotoneCache cache;
        TilePtr tile;
        cache.getMonotone(tile, c.elementSize, &c.value);
        ASSERT_EQ(tile->pinned(), c.pinned);
        const int holders = tile->refCount();
        // An ordinary tile has two holders here, the local pointer and the cache. A pinned one
        // reports more, so code that writes in place only when it is the sole holder will make a
        // copy.
        EXPECT_EQ(holders > 2, c.pinned) << "a pinned tile counts as shared by all";

        // A written tile that turns out uniform, first of its value: the cache's instance is pinned.
        cMonotoneCache other;
        TilePtr written = filledTile(c.elementSize, &c.value);
        written->setMonotone(true);
        const TileDescriptor* own = written.get();
        other.cacheMonotone(written, c.elementSize);
        EXPECT_EQ(written->pinned(), c.pinned);
        // A pinned value swaps the caller's tile for the cache's instance, whereas any other value
        // lets the caller's tile become the entry.
        EXPECT_EQ(written.get() == own, !c.pinned);

        // Past the trim threshold, with nothing else holding the tile.
        const TileDescriptor* raw = tile.get();
        tile.reset();
        // The bound is inclusive: TrimThreshold + 1 values plus the tile under test put the cache
        // over the limit before the miss below.
        for (std::uint32_t i = 0; i <= std::uint32_t(cMonotoneCache::TrimThreshold); ++i) {
            const std::uint32_t other = 0x01020300u + i;
            TilePtr t;
            cache.getMonotone(t, 4, &other);
        }
        const std::uint32_t fresh = 0xdeadbeefu;
        TilePtr miss = filledTile(4, &fresh);
        miss->setMonotone(true);
        cache.cacheMonotone(miss, 4);
        TilePtr found;
        unsigned int key = 0;
        EXPECT_EQ(cache.Find(found, key, c.elementSize, &c.value), c.pinned);
        // raw is compared only in the pinned case, because otherwise the trim has already dropped
        // the tile's last reference.
        if (c.pinned)
            EXPECT_EQ(found.get(), raw);
    }

    // Through the process-wide cache: channels that start blank and are then written.
    const int types[] = { TypeU8, TypeU16 };
    for (int type : types) {
        // 130 by 70 elements take 3 by 2 tiles, numbered 0 to 5. Tile 5 is the cut-off corner, and
        // it shares the blank tile too.
        DataChannel a(SizeT<int>(130, 70), type), b(SizeT<int>(130, 70), type);
        const TileDescriptor* blank = a.pointer_by_number(0);
        ASSERT_TRUE(blank->pinned());
        ASSERT_EQ(b.pointer_by_number(5), blank);
        {
            // The inner block ends the writer, and with it its hold on the tile, before the
            // channel is changed and read again.
            DataChannel::TileReadWrite writer(&a, 0, DataChannel::TileReadWrite::QuickProbe);
            ASSERT_TRUE(writer.hasTile());
            EXPECT_NE(writer.tile(), blank) << "written in place";
            std::memset(writer.data(), 0x11, std::size_t(a.elementSize()) * TileElements);
        }
        const std::uint16_t full = 0xffff;
        // The rectangle covers tile 1 exactly, so the slot can take the shared full tile. The
        // 16-bit value serves both types, as an 8-bit channel uses just one byte of it.
        a.fillRect(RectT<int>(64, 0, 128, 64), &full);
        std::vector<unsigned char> zeros(std::size_t(a.elementSize()) * TileElements, 0);
        EXPECT_EQ(std::memcmp(blank->data(), zeros.data(), zeros.size()), 0);
        EXPECT_EQ(b.pointer_by_number(0), blank);
        EXPECT_EQ(a.pointer_by_number(2), blank);
        EXPECT_TRUE(a.pointer_by_number(1)->pinned());
        std::uint16_t value = 0;
        a.getTileMonotoneValue(1, &value);
        // For TypeU8 only one byte of value is filled in, so the mask leaves the other out.
        EXPECT_EQ(value & (type == TypeU8 ? 0xff : 0xffff), type == TypeU8 ? 0xff : 0xffff);
        EXPECT_EQ(static_cast<const unsigned char*>(a.pointer_by_number(0)->data())[7], 0x11);
    }
}

TEST(MonotoneCache, ProcessWideCacheIsUsableFromManyThreads)
{
    std::vector<std::thread> threads;
    // One counter per thread avoids a lock, and the totals are checked only after the joins.
    // Elements of a vector of int can be written concurrently, which vector<bool> would not allow.
    std::vector<int> bad(8, 0);
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([k, &bad] {
            for (int i = 0; i < 200; ++i) {
                // With only five values here and seven below, the threads keep meeting on the same
                // entries.
                const std::uint32_t v = 0x5A5A0000u + std::uint32_t(i % 5);
                TilePtr t = cached(4, &v);
                if (t->state() != TileMonotoneYes || static_cast<const std::uint32_t*>(t->data())[4095] != v)
                    ++bad[std::size_t(k)];
                const std::uint32_t w = 0x5A5B0000u + std::uint32_t(i % 7);
                TilePtr u(new TileDescriptor(4));
                for (int e = 0; e < TileElements; ++e)
                    static_cast<std::uint32_t*>(u->data())[e] = w;
                u->setMonotone(true);
                // u may now point to a tile entered by another thread, so the value is read back
                // through u and must still be w.
                MonotoneCache::cacheMonotone(u, 4);
                std::uint32_t out = 0;
                u->getMonotoneValue(&out);
                if (out != w)
                    ++bad[std::size_t(k)];
            }
        });
    for (auto& t : threads)
        t.join();
    for (int b : bad)
        EXPECT_EQ(b, 0);
}

namespace {

// Registered before the cache exists, so it runs after the cache was destroyed at exit.
void useTilesAfterCacheDestroyed()
{
    // The exit codes 3, 4 and 5 tell which stage failed, since no test assertion can report from
    // here.
    if (Nuvra::DataStorage::MonotoneCache::size() != 0)
        std::_Exit(3);
    const std::uint8_t v = 3;
    // Without a cache each call has to make a tile of its own, so two equal requests must give
    // different pointers.
    TilePtr a = cached(1, &v), b = cached(1, &v);
    if (!a || a.get() == b.get() || static_cast<const std::uint8_t*>(a->data())[4095] != 3)
        std::_Exit(4);
    DataChannel ch(SizeT<int>(200, 100), TypeU8);
    ch.fillRect(RectT<int>(0, 0, 200, 100), &v);
    DataChannel copy(ch);
    // Writing zeros into ch must leave copy at 3, which shows that copy on write still works
    // without the cache.
    ch.fillRect(RectT<int>(5, 5, 9, 9), nullptr);
    std::uint8_t out = 0;
    if (!copy.isMonotone(&out) || out != 3)
        std::_Exit(5);
    std::_Exit(0); // skip the remaining handlers of the test harness
}

} // namespace

TEST(MonotoneCacheDeathTest, StillWorksAfterDestructionAtExit)
{
    // This style runs the test in a freshly started process. In a forked one, earlier tests could
    // have created the cache already, and the handler would then run before its destruction.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit handlers and static destructors run in reverse order of registration, so atexit has to
    // come before the first use of the cache. Swapping the two would let the handler run while the
    // cache still exists, and it would exit with 3.
    EXPECT_EXIT(
        {
            std::atexit(useTilesAfterCacheDestroyed);
            TilePtr early = cached(1, nullptr); // creates the cache: destroyed before the handler runs
            DataChannel ch(SizeT<int>(64, 64), TypeU8);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace test_tiles
