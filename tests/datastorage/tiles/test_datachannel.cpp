/*
 * Tests DataChannel, a two-dimensional array of elements kept as a table of pointers to 64 x 64
 * tiles, in which equal uniform tiles and copied tiles are shared between slots and channels. Many
 * tests check two things at once: the elements that come back through getData, and the address in
 * each slot, since that shows whether a tile was shared, replaced by the cached uniform one or
 * given its own storage. RefImage does the same fills and copies on a flat vector and serves as
 * the expected result. The random tests apply one operation to both and then compare them. The
 * threaded tests check that concurrent writers and readers neither lose nor disturb each other's
 * elements.
 */
#include "base/sharedptr.h"
#include "datastorage/tiles/datachannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace test_datachannel {

using namespace Nuvra::DataStorage;
using Nuvra::SharedPtr;

namespace {

using IRect = RectT<int>;

// A null value asks for the zero tile. Tests compare the returned address with a channel's slot,
// which works because the cache hands out one instance per element size and value.
TilePtr cached(int elementSize, const void* value)
{
    // The cache fills in the pointer it is given, so the handle has to exist before the call.
    TilePtr t;
    MonotoneCache::getMonotone(t, elementSize, value);
    return t;
}

template <class T> TilePtr cachedOf(T value)
{
    return cached(int(sizeof(T)), &value);
}

// Rows come back packed, without padding. The rectangle may reach outside the channel, where the
// result keeps the zero it was created with, but its width and height must not be negative,
// because their product sizes the vector.
template <class T> std::vector<T> readRect(const DataChannel& ch, const IRect& r)
{
    std::vector<T> out(std::size_t(r.width()) * std::size_t(r.height()));
    // The last argument is the distance between rows in bytes, not in elements.
    getData(ch, r, out.data(), unsigned(r.width() * int(sizeof(T))));
    return out;
}

template <class T> std::vector<T> readAll(const DataChannel& ch)
{
    return readRect<T>(ch, ch.rect());
}

// Collects addresses, not contents: two separate tiles with equal elements count as two, and one
// tile used by many slots counts once. The size of the set is therefore the number of tiles really
// stored.
std::set<const TileDescriptor*> distinctTiles(const DataChannel& ch)
{
    std::set<const TileDescriptor*> s;
    for (int i = 0; i < ch.tileCount(); ++i)
        s.insert(ch.pointer_by_number(i));
    return s;
}

// A plain image with the same operations as a channel, for comparison.
template <class T> struct RefImage
{
    // Elements lie row by row, so (x, y) is at y * w + x, and everything starts at zero like a new
    // channel.
    int w = 0, h = 0;
    std::vector<T> px;
    RefImage(int w_, int h_)
        : w(w_)
        , h(h_)
        , px(std::size_t(w_) * std::size_t(h_), T {})
    {
    }
    // There is no bounds check here. Callers clip first or ask inside(), because x = w would
    // silently land on the next row.
    T& at(int x, int y) { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    T at(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    // Takes 64-bit coordinates so that copyFrom can test a shifted position before narrowing it to
    // int.
    bool inside(long long x, long long y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // The loop limits do the clipping, so a rectangle that is empty or wholly outside changes
    // nothing.
    void fill(const IRect& r, T v)
    {
        for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x)
                at(x, y) = v;
    }
    // Copy of rect of src to `to`, converting each element with conv.
    template <class S, class Conv> void copyFrom(const RefImage<S>& src, const IRect& rect, PointT<int> to, Conv conv)
    {
        if (rect.isEmpty())
            return;
        const RefImage<S> snapshot = src; // overlapping self copies read the old contents
        // The shift is computed in 64 bits so that far-off targets cannot overflow. Copying from
        // (10, 10) to (30, 25) gives dx = 20 and dy = 15.
        const long long dx = (long long)to.x - rect.left, dy = (long long)to.y - rect.top;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Walks the target and looks back to the source, which clips against the target
                // for free. With the shift 20, 15 the target (30, 25) reads the source (10, 10).
                // Target elements whose origin falls outside the rectangle or the source keep
                // their value.
                const long long sx = x - dx, sy = y - dy;
                if (sx >= rect.left && sx < rect.right && sy >= rect.top && sy < rect.bottom && snapshot.inside(sx, sy))
                    at(x, y) = conv(snapshot.at(int(sx), int(sy)));
            }
    }
};

// Compares bytes rather than values, so for floats 0 and -0 count as different. A failed ASSERT
// leaves only this helper, so a caller that loops has to test for the failure itself if it wants
// to stop.
template <class T> void expectEqualImage(const DataChannel& ch, const RefImage<T>& ref)
{
    const std::vector<T> got = readAll<T>(ch);
    // The loop below indexes both vectors by one counter, so a size mismatch has to end the
    // comparison here.
    ASSERT_EQ(got.size(), ref.px.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(std::memcmp(&got[i], &ref.px[i], sizeof(T)), 0)
            << "at (" << i % std::size_t(ref.w) << ", " << i / std::size_t(ref.w) << ")";
}

// Writes the same packed rows to the channel and to the reference. The rectangle must lie inside
// the image, because the reference is written without clipping.
template <class T> void setRect(DataChannel& ch, RefImage<T>& ref, const IRect& r, const std::vector<T>& values)
{
    setData(ch, r, values.data(), unsigned(r.width() * int(sizeof(T))));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            ref.at(x, y) = values[std::size_t(y - r.top) * std::size_t(r.width()) + std::size_t(x - r.left)];
}

// Expected result of turning a 16-bit element into an 8-bit one. 129 gives 256 / 257 = 0, 130
// gives 257 / 257 = 1, and 65535 gives 65662 / 257 = 255, so the result always fits a byte.
std::uint8_t from16(std::uint16_t v)
{
    return std::uint8_t((std::uint32_t(v) + 127u) / 257u);
}

} // namespace

// ---- construction -------------------------------------------------------------------------

TEST(DataChannel, NewChannelSharesTheZeroTile)
{
    // Sides are rounded up to whole tiles: 100 / 64 and 70 / 64 both give 2, so there are four
    // slots, and the right and bottom tiles are only partly visible.
    DataChannel ch(SizeT<int>(100, 70), TypeU8);
    EXPECT_EQ(ch.tilesAcross(), 2);
    EXPECT_EQ(ch.tilesDown(), 2);
    EXPECT_EQ(ch.elementSize(), 1);
    // Creating a channel puts one shared tile in every slot, which is why the set has a single
    // member.
    EXPECT_EQ(distinctTiles(ch), std::set<const TileDescriptor*> { cached(1, nullptr).get() });
    // Starts at a value other than the expected 0, so that the check below proves that isMonotone
    // wrote its result.
    std::uint8_t v = 99;
    EXPECT_TRUE(ch.isMonotone(&v));
    EXPECT_EQ(v, 0);

    const DataChannel empty;
    EXPECT_EQ(empty.channelType(), TypeU8);
    EXPECT_EQ(empty.tileCount(), 0);
    // With no elements there is nothing to disagree, so an empty channel counts as uniform.
    EXPECT_TRUE(empty.isMonotone(&v));
}

TEST(DataChannel, InvalidTypesAndSizesAreRefused)
{
    // Uses try and catch because the message is compared as well; FAIL covers the case where the
    // constructor returns normally.
    try {
        DataChannel ch(SizeT<int>(10, 10), 0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DataChannel with element size = 0");
    }
    const DataChannel ok(SizeT<int>(10, 10), TypeU8);
    // The converting constructor has to refuse type 0 too, even though its source is valid.
    EXPECT_THROW(DataChannel(ok, 0), std::runtime_error);
    EXPECT_THROW(DataChannel(SizeT<int>(DataChannel::MaxSide + 1, 1), TypeU8), std::bad_alloc);
    // 2^24 x 2^24 tiles cannot be numbered by an int: refused before anything is allocated.
    EXPECT_THROW(DataChannel(SizeT<int>(1 << 30, 1 << 30), TypeU8), std::bad_alloc);

    // A negative side is taken as 0 while the other side is kept, which leaves a channel of 0 x 10
    // with no tiles.
    const DataChannel negative(SizeT<int>(-5, 10), TypeU8);
    EXPECT_EQ(negative.size(), SizeT<int>(0, 10));
    EXPECT_EQ(negative.tileCount(), 0);
    EXPECT_TRUE(negative.rect().isEmpty());
}

TEST(DataChannel, PointerByNumberChecksIndex)
{
    // Two by two tiles, so 0 to 3 are the valid numbers and 4 is the first one past the end.
    const DataChannel ch(SizeT<int>(100, 70), TypeU8);
    EXPECT_NE(ch.pointer_by_number(3), nullptr);
    EXPECT_THROW(ch.pointer_by_number(4), std::out_of_range);
    EXPECT_THROW(ch.pointer_by_number(-1), std::out_of_range);
}

TEST(DataChannel, CopiesShareTilesAndWritesUnshareOneTile)
{
    // A fixed seed makes the noise the same on each run. Noise also keeps the tiles from being
    // uniform, so equal addresses can only come from sharing between the channels.
    std::mt19937 rng(3);
    DataChannel a(SizeT<int>(200, 150), TypeU8);
    std::vector<std::uint8_t> noise(200 * 150);
    for (auto& v : noise)
        v = std::uint8_t(rng());
    setData(a, a.rect(), noise.data(), 200);

    // Covers both ways to copy: construction, and assignment over a channel that already exists.
    DataChannel b(a);
    DataChannel c;
    c = a;
    for (int i = 0; i < a.tileCount(); ++i) {
        EXPECT_EQ(b.pointer_by_number(i), a.pointer_by_number(i));
        EXPECT_EQ(c.pointer_by_number(i), a.pointer_by_number(i));
    }
    const std::uint8_t one = 1;
    // Element (70, 10) lies in tile column 70 / 64 = 1 of row 0, so tile 1 is the only one that b
    // has to replace with its own.
    setData(b, IRect(70, 10, 71, 11), &one, 1);
    for (int i = 0; i < a.tileCount(); ++i) {
        if (i == 1) {
            EXPECT_NE(b.pointer_by_number(i), a.pointer_by_number(i));
        } else {
            EXPECT_EQ(b.pointer_by_number(i), a.pointer_by_number(i));
        }
    }
    EXPECT_EQ(readAll<std::uint8_t>(a), noise);
    // The same element in the flat vector: row 10, column 70 is index 2070. Only b may show it,
    // since a was compared with the unchanged noise just before.
    noise[10 * 200 + 70] = 1;
    EXPECT_EQ(readAll<std::uint8_t>(b), noise);
}

TEST(DataChannel, ExclusiveDataGivesWriterItsOwnChannel)
{
    // 130 x 64 elements make three tiles in one row, the last of them only two columns wide.
    SharedPtr<DataChannel> a(new DataChannel(SizeT<int>(130, 64), TypeU16));
    SharedPtr<DataChannel> b = a;
    EXPECT_EQ(a.data(), b.data());
    // Two holders refer to the channel, so b has to get a new one. The new channel starts with the
    // same tiles, which makes this step cheap; elements are separated only when something is
    // written.
    DataChannel* mine = b.exclusiveData();
    EXPECT_NE(mine, a.data());
    EXPECT_EQ(b.exclusiveData(), mine); // already alone
    for (int i = 0; i < mine->tileCount(); ++i)
        EXPECT_EQ(mine->pointer_by_number(i), a->pointer_by_number(i));
    const std::uint16_t v = 500;
    // The fill covers the whole of mine, yet a must still read 0 everywhere, since the two
    // channels shared their tiles until now.
    mine->fillRect(IRect(0, 0, 130, 64), &v);
    std::uint16_t out = 1;
    EXPECT_TRUE(a->isMonotone(&out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(mine->isMonotone(&out));
    EXPECT_EQ(out, 500);
    // b let go of the old channel when it took its own, so a is left as the only holder.
    EXPECT_EQ(a->refCount(), 1);
}

TEST(DataChannel, SwapExchangesEverything)
{
    DataChannel a(SizeT<int>(100, 70), TypeU8);
    // Differs from a in size, type and tile layout (1 x 4 instead of 2 x 2), so a member that swap
    // forgot would show up.
    DataChannel b(SizeT<int>(30, 200), TypeFloat);
    // Finding this address in the other channel afterwards shows that the tiles changed owner
    // without their elements being copied.
    const TileDescriptor* bt = b.pointer_by_number(0);
    a.swap(b);
    EXPECT_EQ(a.size(), SizeT<int>(30, 200));
    EXPECT_EQ(a.channelType(), TypeFloat);
    EXPECT_EQ(a.elementSize(), 4);
    EXPECT_EQ(a.tilesDown(), 4);
    EXPECT_EQ(a.pointer_by_number(0), bt);
    EXPECT_EQ(b.size(), SizeT<int>(100, 70));
    // Swapping a channel with itself must leave it as it was.
    a.swap(a);
    EXPECT_EQ(a.size(), SizeT<int>(30, 200));
}

TEST(DataChannel, ResizeKeepsOrClears)
{
    std::mt19937 rng(5);
    DataChannel ch(SizeT<int>(100, 70), TypeU8);
    std::vector<std::uint8_t> noise(100 * 70);
    for (auto& v : noise)
        v = std::uint8_t(rng());
    setData(ch, ch.rect(), noise.data(), 100);
    // The old tiles by number in a table two wide. Their numbers change when the table becomes
    // four wide, so the addresses are kept for comparison.
    std::vector<const TileDescriptor*> old;
    for (int i = 0; i < 4; ++i)
        old.push_back(ch.pointer_by_number(i));

    DataChannel grown(ch);
    grown.resize(SizeT<int>(200, 150), true);
    ASSERT_EQ(grown.tilesAcross(), 4);
    ASSERT_EQ(grown.tilesDown(), 3);
    const TileDescriptor* zero = cached(1, nullptr).get();
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            // The old number is ty * 2 + tx and the new one ty * 4 + tx: old tile 2, at column 0
            // of row 1, must turn up as tile 4. Slots without an old tile get the zero tile.
            const TileDescriptor* expected = (tx < 2 && ty < 2) ? old[std::size_t(ty * 2 + tx)] : zero;
            EXPECT_EQ(grown.pointer_by_number(ty * 4 + tx), expected) << tx << "," << ty;
        }
    EXPECT_EQ(readRect<std::uint8_t>(grown, IRect(0, 0, 100, 70)), noise);
    std::uint8_t v = 9;
    // Column 128 is where the added tiles begin. Columns 100 to 127 are left out because they
    // belong to old edge tiles, which are taken over whole.
    EXPECT_TRUE(grown.isMonotone(IRect(128, 0, 200, 150), &v));
    EXPECT_EQ(v, 0);

    DataChannel shrunk(ch);
    shrunk.resize(SizeT<int>(50, 30), true);
    // The smaller channel needs a single tile and keeps the old instance, although only 50 x 30 of
    // its elements are now visible.
    EXPECT_EQ(shrunk.pointer_by_number(0), old[0]);
    EXPECT_EQ(readRect<std::uint8_t>(shrunk, IRect(0, 0, 50, 30)), readRect<std::uint8_t>(ch, IRect(0, 0, 50, 30)));

    DataChannel cleared(ch);
    // With false the old contents are dropped even where the sizes overlap, but the element type
    // stays.
    cleared.resize(SizeT<int>(200, 150), false);
    EXPECT_EQ(distinctTiles(cleared), std::set<const TileDescriptor*> { zero });
    EXPECT_EQ(cleared.channelType(), TypeU8);
}

// ---- tiles --------------------------------------------------------------------------------

TEST(DataChannel, TileFillAndTileCopy)
{
    DataChannel a(SizeT<int>(128, 128), TypeU8);
    DataChannel b(SizeT<int>(128, 128), TypeU8);
    const std::uint8_t v = 200;
    // Filling a whole tile stores no elements: the slot is pointed at the cached tile for the
    // value.
    a.tileFill(1, &v);
    EXPECT_EQ(a.pointer_by_number(1), cachedOf<std::uint8_t>(200).get());
    EXPECT_TRUE(a.isTileMonotone(1));
    std::uint8_t out = 0;
    a.getTileMonotoneValue(1, &out);
    EXPECT_EQ(out, 200);

    // The target and source numbers are independent; the slot takes over the address.
    b.tileCopy(3, a, 1);
    EXPECT_EQ(b.pointer_by_number(3), a.pointer_by_number(1));
    a.tileCopy(0, a, 1); // within one channel
    EXPECT_EQ(a.pointer_by_number(0), a.pointer_by_number(1));
    // Copying a slot onto itself must keep the tile alive and in place.
    a.tileCopy(0, a, 0);
    EXPECT_EQ(a.pointer_by_number(0), a.pointer_by_number(1));

    // Different element sizes never share a tile.
    DataChannel f(SizeT<int>(128, 128), TypeFloat);
    // A tile of bytes cannot stand in for a tile of floats, so the copy below has to leave this
    // slot alone.
    const TileDescriptor* before = f.pointer_by_number(0);
    f.tileCopy(0, a, 1);
    EXPECT_EQ(f.pointer_by_number(0), before);
}

TEST(DataChannel, QuickProbeAndFullCheckSettleStates)
{
    using RW = DataChannel::TileReadWrite;
    // Each case starts from a tile full of this value and changes one element.
    const std::uint8_t seven = 7;
    struct Case
    {
        int position;
        RW::MonotoneStrategy strategy;
        int state;
    };
    // The expected state right after the writer ends. With 64 elements to a row, 63 ends the first
    // row and 4032 = 63 * 64 starts the last, and the quick probe notices a change in those two
    // rows. Changes at 64 to 4031 lie between them and leave the tile undecided. The full check
    // also leaves a mixed tile undecided here.
    const Case cases[] = {
        { 0, RW::QuickProbe, TileNotMonotone },
        { 63, RW::QuickProbe, TileNotMonotone },
        { 64, RW::QuickProbe, TileUndecided },
        { 2000, RW::QuickProbe, TileUndecided },
        { 4031, RW::QuickProbe, TileUndecided },
        { 4032, RW::QuickProbe, TileNotMonotone },
        { 4095, RW::QuickProbe, TileNotMonotone },
        { 0, RW::FullCheck, TileUndecided },
        { 2000, RW::FullCheck, TileUndecided },
        { 4095, RW::FullCheck, TileUndecided },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " strategy " << c.strategy);
        // Three by three tiles, so tile 4 is in the middle and all of its elements are visible.
        DataChannel ch(SizeT<int>(192, 192), TypeU8);
        ch.fillRect(ch.rect(), &seven);
        const int centre = 4; // an interior tile
        ASSERT_EQ(ch.pointer_by_number(centre), cachedOf<std::uint8_t>(7).get());
        {
            // The inner block ends the writer before the slot is examined, because the tile's
            // state is decided when the writer finishes.
            RW w(&ch, centre, c.strategy);
            static_cast<std::uint8_t*>(w.data())[c.position] = 9;
        }
        const TileDescriptor* written = ch.pointer_by_number(centre);
        // The slot held the shared cached tile, so the writer had to work on a copy of its own;
        // otherwise every user of that value would see the 9.
        EXPECT_NE(written, cachedOf<std::uint8_t>(7).get());
        EXPECT_EQ(written->state(), c.state);
        EXPECT_EQ(cachedOf<std::uint8_t>(7)->checkMonotone(1), true); // the cached tile was not written
        // Asking the channel settles an undecided tile by looking at its elements, which is why
        // the state has changed by the next line. The order of these two checks matters.
        EXPECT_FALSE(ch.isTileMonotone(centre));
        EXPECT_EQ(written->state(), TileNotMonotone);

        // Writing the element back: the full check swaps in the cached tile at once.
        {
            RW w(&ch, centre, RW::FullCheck);
            static_cast<std::uint8_t*>(w.data())[c.position] = 7;
        }
        EXPECT_EQ(ch.pointer_by_number(centre), cachedOf<std::uint8_t>(7).get());
    }

    // The quick probe leaves a uniform tile undecided; the next reader settles and deduplicates it.
    DataChannel ch(SizeT<int>(192, 192), TypeU8);
    {
        RW w(&ch, 4, RW::QuickProbe);
        // One byte per element, so the element count is also the byte count.
        std::memset(w.data(), 7, TileElements);
    }
    EXPECT_EQ(ch.pointer_by_number(4)->state(), TileUndecided);
    // This question changes the slot: the uniform tile is recognised and its address becomes that
    // of the cached one.
    EXPECT_TRUE(ch.isTileMonotone(4));
    EXPECT_EQ(ch.pointer_by_number(4), cachedOf<std::uint8_t>(7).get());
}

// A uniform tile written with the quick probe stays undecided until something settles it. The
// first copy of a channel settles the chunks the channel holds alone; later copies take the chunks
// it already shares as they are. Every copy then holds the cached instance and reads the pixels.
TEST(DataChannel, CopiesOfACopiedChannelShareItsSettledTiles)
{
    using RW = DataChannel::TileReadWrite;
    struct Case
    {
        const char* name;
        // Copies made before the one under test. With 0 the last copy is the first to be made and
        // does the settling; otherwise it finds the table already shared.
        int earlierCopies;
        int tile;
    };
    const Case cases[] = {
        { "first copy, first chunk", 0, 4 },
        { "first copy, second chunk", 0, 67 },
        { "after one copy, first chunk", 1, 4 },
        { "after three copies, second chunk", 3, 67 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 640 / 64 = 10 across and 448 / 64 = 7 down. Tiles 0 to 63 form the first chunk and 64 to
        // 69 the second, so cases 4 and 67 each test one of them.
        DataChannel ch(SizeT<int>(640, 448), TypeU8); // 70 tiles: a whole chunk and part of another
        {
            RW w(&ch, c.tile, RW::QuickProbe);
            std::memset(w.data(), 7, TileElements);
        }
        {
            // The neighbour gets mixed contents as a contrast: it must keep its elements and must
            // not be taken for uniform. Both cases have a neighbour in the same row, 5 and 68.
            RW w(&ch, c.tile + 1, RW::QuickProbe);
            auto* d = static_cast<std::uint8_t*>(w.data());
            for (int i = 0; i < TileElements; ++i)
                d[i] = std::uint8_t(i);
        }
        // Checks the starting point: if the writer had already settled the tile, the copies below
        // would prove nothing.
        ASSERT_EQ(ch.pointer_by_number(c.tile)->state(), TileUndecided);
        // Keeps the earlier copies alive until the end of the case, so that the table is still
        // shared when the last one is made.
        std::vector<std::unique_ptr<DataChannel>> earlier;
        for (int k = 0; k < c.earlierCopies; ++k)
            earlier.push_back(std::make_unique<DataChannel>(ch));
        const DataChannel last(ch);
        // Turns the tile number into a rectangle. Tile 67 is column 7, row 6, which gives (448,
        // 384) to (512, 448).
        const RectT<int> uniform(c.tile % 10 * TileSide, c.tile / 10 * TileSide, c.tile % 10 * TileSide + TileSide,
            c.tile / 10 * TileSide + TileSide);
        const RectT<int> ramp(uniform.left + TileSide, uniform.top, uniform.right + TileSide, uniform.bottom);
        // Looks at the source as well as the copy, since the settling has to be visible in both.
        for (const DataChannel* seen : { static_cast<const DataChannel*>(&ch), &last }) {
            EXPECT_EQ(seen->pointer_by_number(c.tile), cachedOf<std::uint8_t>(7).get());
            std::vector<std::uint8_t> pixels(TileElements);
            getData(*seen, uniform, pixels.data(), TileSide);
            EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v == 7; }));
            getData(*seen, ramp, pixels.data(), TileSide);
            for (int i = 0; i < TileElements; ++i)
                ASSERT_EQ(pixels[std::size_t(i)], std::uint8_t(i));
            EXPECT_FALSE(seen->isTileMonotone(c.tile + 1));
        }
    }
}

TEST(DataChannel, EdgeTileWithUniformVisiblePartBecomesCachedTile)
{
    using RW = DataChannel::TileReadWrite;
    std::mt19937 rng(11);
    // The number of the bottom right tile in a table of 2 x 2.
    DataChannel ch(SizeT<int>(100, 70), TypeU8);
    const int corner = 3; // visible part: 36 x 6
    {
        RW w(&ch, corner, RW::QuickProbe);
        auto* d = static_cast<std::uint8_t*>(w.data());
        // Setting the lowest bit keeps every element away from 0, and the noise also covers the
        // part that lies outside the channel.
        for (int i = 0; i < TileElements; ++i)
            d[i] = std::uint8_t(rng() | 1);
    }
    EXPECT_FALSE(ch.isTileMonotone(corner));
    {
        RW w(&ch, corner, RW::QuickProbe);
        auto* d = static_cast<std::uint8_t*>(w.data());
        // Writes only the 36 x 6 elements inside the channel. The rest of the tile still holds
        // noise, so a check of the full tile would find it mixed.
        for (int y = 0; y < 6; ++y)
            std::memset(d + y * 64, 5, 36);
    }
    // The slot already holds the cached tile, without a reader asking first: for this edge tile
    // the quick probe was enough to settle it.
    EXPECT_EQ(ch.pointer_by_number(corner), cachedOf<std::uint8_t>(5).get());
    const auto* d = static_cast<const std::uint8_t*>(ch.pointer_by_number(corner)->data());
    // The hidden elements are 5 too, because the slot now refers to the cached tile and not to the
    // one that was written.
    for (int i = 0; i < TileElements; ++i)
        ASSERT_EQ(d[i], 5);
}

// Two writers of one tile, each on its own rows: the one that finishes first finds the tile
// uniform (its rows and the rest are zero) while the other is still writing. Swapping in the
// shared uniform tile then would drop the other's rows; whoever decides must be the tile's last
// writer and see its data as it stands. The second writer starts at varied moments of the
// first's finish, on an interior and an edge tile of float elements.
TEST(DataChannel, TwoWritersOfOneTileKeepEachOthersRows)
{
    using RW = DataChannel::TileReadWrite;
    // The harmful overlap lasts only a moment, so many rounds with varied delays are needed to hit
    // it.
    constexpr int Rounds = 100000;
    constexpr int MaxDelaySpins = 4000;
    // Replaced by the main thread at the start of each round. The writers use it only after seeing
    // the round number and raise done after their last use, so it is never replaced under them.
    std::unique_ptr<DataChannel> ch;
    // Rounds alternate between a channel of one interior tile (in a 128 x 128 channel) and one of
    // a single edge tile (48 x 48); the writers write tile 0's rows 0 and 40.
    std::atomic<int> round { -1 };
    // Counts the writers that have finished the current round; the main thread reads the result
    // once it reaches 2.
    std::atomic<int> done { 0 };
    const auto writer = [&](int row, float value, bool late) {
        // Seeded by row, so the late writer goes through the same series of delays on each run.
        std::mt19937 rng(static_cast<unsigned>(row));
        for (int r = 0; r < Rounds; ++r) {
            // Waiting threads give way: with fewer processors than the three threads here, a
            // spinning waiter would hold one for its whole time slice every round.
            while (round.load() < r)
                std::this_thread::yield();
            // Waits between 0 and 3999 turns, which moves this writer's start across the moment
            // when the other one finishes.
            if (late)
                for (int spin = int(rng() % MaxDelaySpins); spin > 0; --spin) {
                    // An empty statement that the compiler must assume touches memory, so it
                    // cannot remove the waiting loop.
                    asm volatile("" ::: "memory");
                }
            {
                // The strategy alternates every round and the channel size every two rounds, so
                // four rounds in a row cover all four combinations.
                RW w(ch.get(), 0, r % 2 ? RW::FullCheck : RW::QuickProbe);
                // The pointer is to floats, so row * 64 counts elements. Rows 0 and 40 are both
                // visible in the smaller channel, which has 48.
                float* d = static_cast<float*>(w.data()) + row * 64;
                std::fill(d, d + 64, value);
            }
            // Comes after the block, so the writer has already finished with the tile when the
            // main thread is told.
            done.fetch_add(1);
        }
    };
    int lost = 0;
    std::thread zeros(writer, 0, 0.0f, false);
    std::thread sevens(writer, 40, 7.0f, true);
    for (int r = 0; r < Rounds; ++r) {
        const int side = (r / 2) % 2 ? 48 : 128;
        // The order counts: the new channel and the cleared counter must be in place before the
        // round number is stored, because that store lets the writers start.
        ch = std::make_unique<DataChannel>(SizeT<int>(side, side), TypeFloat);
        done.store(0);
        round.store(r);
        while (done.load() < 2)
            std::this_thread::yield();
        // Adds 1 when row 40 is not all sevens. It reads 48 elements, the width that both channel
        // sizes have.
        lost += readRect<float>(*ch, IRect(0, 40, 48, 41)) != std::vector<float>(48, 7.0f);
    }
    zeros.join();
    sevens.join();
    EXPECT_EQ(lost, 0) << "rounds of " << Rounds << " lost the second writer's row";
}

TEST(DataChannel, ReadersKeepTheirTileWhileTheSameChannelIsWritten)
{
    DataChannel ch(SizeT<int>(64, 64), TypeU8);
    const std::uint8_t three = 3;
    // Fills a corner only, which gives tile 0 mixed contents and storage of its own instead of a
    // cached tile.
    ch.fillRect(IRect(0, 0, 5, 5), &three);
    // Stays alive during the write below. While it holds the tile, the writer has to work on a
    // copy, although both go through one channel.
    DataChannel::TileReadOnly reader(&ch, 0);
    {
        DataChannel::TileReadWrite w(&ch, 0, DataChannel::TileReadWrite::QuickProbe);
        EXPECT_NE(w.data(), reader.data());
        static_cast<std::uint8_t*>(w.data())[0] = 4;
    }
    // The reader still sees the value from before the write, while the channel itself already
    // gives the new one.
    EXPECT_EQ(static_cast<const std::uint8_t*>(reader.data())[0], 3);
    EXPECT_EQ(readRect<std::uint8_t>(ch, IRect(0, 0, 1, 1))[0], 4);
}

// ---- fillRect -----------------------------------------------------------------------------

TEST(DataChannel, FillRectReplacesCoveredTilesAndWritesTheRest)
{
    const std::uint8_t v = 3;
    const TileDescriptor* zero = cached(1, nullptr).get();
    const TileDescriptor* three = cachedOf<std::uint8_t>(3).get();
    struct Case
    {
        IRect rect;
        std::vector<int> cachedTiles; // now the shared tile of the value
        std::vector<int> writtenTiles; // written element by element
    };
    // The square from (1, 1) to (65, 65) touches all four tiles and covers none. (50, 0, 1000, 64)
    // is cut at column 100, so it fills the visible 36 columns of tile 1 but only columns 50 to 63
    // of tile 0.
    const Case cases[] = {
        { IRect(0, 0, 100, 70), { 0, 1, 2, 3 }, {} }, { IRect(0, 0, 64, 64), { 0 }, {} },
        { IRect(PointT<int>(1, 1), SizeT<int>(64, 64)), {}, { 0, 1, 2, 3 } },
        { IRect(-50, -50, 1000, 1000), { 0, 1, 2, 3 }, {} }, { IRect(50, 0, 1000, 64), { 1 }, { 0 } },
        { IRect(0, 64, 99, 70), { 2 }, { 3 } }, // reaches the bottom edge, stops short of the right one
        { IRect(10, 10, 10, 20), {}, {} }, // empty
        { IRect(200, 0, 300, 70), {}, {} }, // outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        // A new channel for each case, so that a slot not named in either list must still hold the
        // zero tile.
        DataChannel ch(SizeT<int>(100, 70), TypeU8);
        RefImage<std::uint8_t> ref(100, 70);
        ch.fillRect(c.rect, &v);
        ref.fill(c.rect, 3);
        expectEqualImage(ch, ref);
        for (int i = 0; i < 4; ++i) {
            const TileDescriptor* t = ch.pointer_by_number(i);
            const bool isCached = std::find(c.cachedTiles.begin(), c.cachedTiles.end(), i) != c.cachedTiles.end();
            const bool isWritten = std::find(c.writtenTiles.begin(), c.writtenTiles.end(), i) != c.writtenTiles.end();
            if (isCached) {
                EXPECT_EQ(t, three) << i;
            } else if (isWritten) {
                // A partly filled tile holds both 0 and 3, so it can be neither of the two cached
                // tiles.
                EXPECT_TRUE(t != three && t != zero) << i;
            } else {
                EXPECT_EQ(t, zero) << i;
            }
        }
    }
}

TEST(DataChannel, FillingAHugeChannelCostsOneTile)
{
    // 20000 / 64 rounds up to 313, so the table has 97969 slots, all expected to hold one address.
    DataChannel ch(SizeT<int>(20000, 20000), TypeU8);
    const std::uint8_t v = 17;
    ch.fillRect(ch.rect(), &v);
    EXPECT_EQ(distinctTiles(ch), std::set<const TileDescriptor*> { cachedOf<std::uint8_t>(17).get() });

    // A rectangle off the tile grid writes only the tiles along its border.
    const std::uint8_t w = 18;
    ch.fillRect(IRect(100, 100, 19000, 19000), &w);
    // The sides run from tile 1 to tile 296, so 297 per side is a slightly generous bound. The 2
    // added below stands for the cached tiles of 17 outside and 18 inside.
    const int borderTiles = 4 * 297; // tiles the rectangle's sides cut through, at most
    EXPECT_LE(int(distinctTiles(ch).size()), borderTiles + 2);
    std::uint8_t out = 0;
    EXPECT_TRUE(ch.isMonotone(IRect(100, 100, 19000, 19000), &out));
    EXPECT_EQ(out, 18);
    // One column further left takes in elements that still hold 17.
    EXPECT_FALSE(ch.isMonotone(IRect(99, 100, 19000, 19000), &out));
}

// ---- copy ---------------------------------------------------------------------------------

TEST(DataChannel, AlignedCopySharesTilesOtherwiseConverts)
{
    std::mt19937 rng(7);
    DataChannel src8(SizeT<int>(256, 128), TypeU8);
    DataChannel src16(SizeT<int>(256, 128), TypeU16);
    std::vector<std::uint8_t> n8(256 * 128);
    std::vector<std::uint16_t> n16(256 * 128);
    for (std::size_t i = 0; i < n8.size(); ++i) {
        n8[i] = std::uint8_t(rng());
        n16[i] = std::uint16_t(rng());
    }
    setData(src8, src8.rect(), n8.data(), 256);
    // The row distance is in bytes: 256 elements of two bytes.
    setData(src16, src16.rect(), n16.data(), 512);

    DataChannel target(SizeT<int>(256, 256), TypeU8);
    // The rectangle is exactly source tile 1, and (0, 64) is the corner of target tile 4, the
    // first of the second row. Position and element size both match, so the address is taken over.
    target.copy(src8, IRect(64, 0, 128, 64), PointT<int>(0, 64));
    EXPECT_EQ(target.pointer_by_number(4), src8.pointer_by_number(1));

    DataChannel converted(SizeT<int>(256, 256), TypeU8);
    // The same geometry with a different element type: now each element has to be converted.
    converted.copy(src16, IRect(64, 0, 128, 64), PointT<int>(0, 64));
    EXPECT_NE(converted.pointer_by_number(4), src16.pointer_by_number(1));
    const std::vector<std::uint8_t> got = readRect<std::uint8_t>(converted, IRect(0, 64, 64, 128));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(got[std::size_t(y * 64 + x)], from16(n16[std::size_t(y * 256 + 64 + x)]));

    // A uniform source tile is converted once and filled in; its result is deduplicated too.
    DataChannel white16(SizeT<int>(128, 128), TypeU16);
    const std::uint16_t max16 = 65535;
    // The largest 16-bit value must become the largest 8-bit value, 255.
    white16.fillRect(white16.rect(), &max16);
    DataChannel white8(SizeT<int>(128, 128), TypeU8);
    white8.copy(white16, white16.rect(), PointT<int>(0, 0));
    EXPECT_TRUE(white8.isTileMonotone(0));
    EXPECT_EQ(white8.pointer_by_number(0), cachedOf<std::uint8_t>(255).get());
}

// A copy shares a source tile wherever the piece fills the target tile's visible part from the
// same place inside the source tile, edge tiles included; anything else is copied by element.
TEST(DataChannel, CopySharesEdgeTilesThatItFillsWhole)
{
    struct Case
    {
        const char* name;
        SizeT<int> source, target;
        IRect rect;
        PointT<int> to;
        std::vector<int> shared; // target tiles that hold one of the source's tiles
    };
    // In the larger target, tile 1 shows 64 columns but receives only 36, so only tile 0 can be
    // shared. In the move by a tile, the width 164 = 2 * 64 + 36 keeps the right edge tile equally
    // wide, so source tiles 0 to 3 land whole on 1, 2, 4 and 5.
    const Case cases[] = {
        { "same size: every tile", { 100, 70 }, { 100, 70 }, { 0, 0, 100, 70 }, { 0, 0 }, { 0, 1, 2, 3 } },
        { "smaller target: its edge tiles", { 128, 128 }, { 100, 70 }, { 0, 0, 128, 128 }, { 0, 0 }, { 0, 1, 2, 3 } },
        { "larger target: only the inner tile", { 100, 70 }, { 128, 128 }, { 0, 0, 100, 70 }, { 0, 0 }, { 0 } },
        { "moved by a tile", { 100, 70 }, { 164, 70 }, { 0, 0, 100, 70 }, { 64, 0 }, { 1, 2, 4, 5 } },
        { "moved off the grid", { 100, 70 }, { 100, 70 }, { 0, 0, 100, 70 }, { 1, 0 }, {} },
    };
    for (const Case& c : cases) {
        std::mt19937 rng(11);
        DataChannel source(c.source, TypeU8);
        RefImage<std::uint8_t> sourceRef(c.source.width, c.source.height);
        std::vector<std::uint8_t> noise(std::size_t(c.source.width) * std::size_t(c.source.height));
        for (auto& v : noise)
            v = std::uint8_t(rng());
        setRect(source, sourceRef, source.rect(), noise);
        DataChannel target(c.target, TypeU8);
        RefImage<std::uint8_t> targetRef(c.target.width, c.target.height);
        target.copy(source, c.rect, c.to);
        targetRef.copyFrom(sourceRef, c.rect, c.to, [](std::uint8_t v) { return v; });
        // Sharing must not change the result, so the elements are compared before the addresses.
        expectEqualImage(target, targetRef);
        // The source is noise and holds no cached tile, so an address found in both channels can
        // only come from the copy and not from an untouched zero tile.
        const std::set<const TileDescriptor*> sourceTiles = distinctTiles(source);
        std::vector<int> shared;
        for (int t = 0; t < target.tileCount(); ++t)
            if (sourceTiles.count(target.pointer_by_number(t)))
                shared.push_back(t);
        EXPECT_EQ(shared, c.shared) << c.name;
    }
}

TEST(DataChannel, TypedCopyConvertsUniformTilesByValue)
{
    DataChannel u8(SizeT<int>(100, 70), TypeU8);
    const std::uint8_t full = 255;
    u8.fillRect(u8.rect(), &full);
    const std::uint8_t some[3] = { 0, 51, 255 };
    // Changes three elements of tile 0 and leaves tiles 1 to 3 uniform, so the conversion meets
    // both kinds.
    setData(u8, IRect(10, 10, 13, 11), some, 3);

    const DataChannel f(u8, TypeFloat);
    EXPECT_EQ(f.channelType(), TypeFloat);
    EXPECT_EQ(f.size(), u8.size());
    // Starts at 1 because tile 0 is mixed and cannot become a cached tile. 255 converts to 1.0.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(f.pointer_by_number(i), cachedOf<float>(1.0f).get()) << i;
    const std::vector<float> got = readRect<float>(f, IRect(9, 10, 14, 11));
    // The expected value is computed as a product with 1 / 255 in float, because the comparison is
    // exact.
    const float r = 1.0f / 255.0f;
    EXPECT_EQ(got, (std::vector<float> { 1.0f, 0.0f, 51 * r, 1.0f, 1.0f }));

    // When the type stays the same, the converting constructor shares the tiles like a plain copy.
    const DataChannel same(u8, TypeU8);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(same.pointer_by_number(i), u8.pointer_by_number(i));
}

TEST(DataChannel, SelfCopyWithOverlapReadsTheOldContents)
{
    std::mt19937 rng(13);
    DataChannel ch(SizeT<int>(150, 100), TypeU8);
    RefImage<std::uint8_t> ref(150, 100);
    std::vector<std::uint8_t> noise(150 * 100);
    for (auto& v : noise)
        v = std::uint8_t(rng());
    setRect(ch, ref, ch.rect(), noise);
    const auto same = [](std::uint8_t v) { return v; };
    // The first copy moves by (20, 15), down and right, the second by (-27, -24), up and left.
    // Both overlap themselves, so working in place in one fixed order would read elements already
    // overwritten in one of them. The second starts from the result of the first.
    for (const auto& [rect, to] : { std::pair { IRect(10, 10, 110, 80), PointT<int>(30, 25) },
             std::pair { IRect(30, 25, 140, 95), PointT<int>(3, 1) } }) {
        ch.copy(ch, rect, to);
        ref.copyFrom(ref, rect, to, same);
        expectEqualImage(ch, ref);
    }
}

TEST(DataChannel, RegionCopiesInSourceAndTargetCoordinates)
{
    std::mt19937 rng(17);
    DataChannel src(SizeT<int>(140, 90), TypeU8);
    RefImage<std::uint8_t> srcRef(140, 90);
    std::vector<std::uint8_t> noise(140 * 90);
    for (auto& v : noise)
        v = std::uint8_t(rng());
    setRect(src, srcRef, src.rect(), noise);
    tRegion<int> region;
    region.Include(IRect(0, 0, 30, 20));
    region.Include(IRect(60, 40, 150, 95)); // reaches past the source
    // The negative y moves the top of the first rectangle above the target, so clipping is tested
    // there as well.
    const PointT<int> offset(5, -3);
    const auto same = [](std::uint8_t v) { return v; };

    DataChannel t1(SizeT<int>(120, 120), TypeU8);
    RefImage<std::uint8_t> r1(120, 120);
    // With the source before the region, the region is in source coordinates and each rectangle
    // lands at its own corner plus the offset.
    copy(t1, src, region, offset);
    for (const IRect& r : region)
        r1.copyFrom(srcRef, r, r.topLeft() + offset, same);
    expectEqualImage(t1, r1);

    DataChannel t2(SizeT<int>(120, 120), TypeU8);
    RefImage<std::uint8_t> r2(120, 120);
    // With the region before the source, the region names the target area, and the source is read
    // at that place minus the offset.
    copy(t2, region, src, offset);
    for (const IRect& r : region) {
        // (0, 0, 30, 20) moved back by (5, -3) is (-5, 3, 25, 23), and cut to the source it is (0,
        // 3, 25, 23). It lands on (5, 0) to (30, 20), so target columns 0 to 4 stay untouched.
        const IRect s = r.translated(-offset) & src.rect();
        if (!s.isEmpty())
            r2.copyFrom(srcRef, s, s.topLeft() + offset, same);
    }
    expectEqualImage(t2, r2);
}

// ---- isMonotone and differences -----------------------------------------------------------

TEST(DataChannel, IsMonotoneOverRectanglesAndRegions)
{
    DataChannel ch(SizeT<int>(200, 150), TypeU8);
    const std::uint8_t three = 3, four = 4;
    ch.fillRect(IRect(1, 1, 11, 11), &three);
    ch.fillRect(IRect(150, 100, 200, 150), &three);
    ch.fillRect(IRect(80, 0, 100, 10), &four);
    struct Case
    {
        IRect rect;
        bool uniform;
        int value; // -1: nothing written
    };
    // (0, 1, 11, 11) takes in column 0, which is still 0, and so is mixed. (-10, -10, 1, 1) is cut
    // down to element (0, 0). (20, 20, 200, 90) crosses several tiles but passes below the fours
    // and above the second block of threes.
    const Case cases[] = {
        { IRect(1, 1, 11, 11), true, 3 },
        { IRect(0, 1, 11, 11), false, -1 },
        { IRect(5, 5, 6, 6), true, 3 },
        { IRect(150, 100, 200, 150), true, 3 },
        { IRect(-10, -10, 1, 1), true, 0 },
        { IRect(300, 0, 400, 10), true, -1 },
        { IRect(5, 5, 5, 9), true, -1 },
        { IRect(80, 0, 100, 10), true, 4 },
        { IRect(20, 20, 200, 90), true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        // A value found nowhere in the channel, so that it still being there shows that nothing
        // was written.
        std::uint8_t out = 99;
        EXPECT_EQ(ch.isMonotone(c.rect, &out), c.uniform);
        // After a false answer the value is not examined, so the test promises nothing about it.
        if (c.uniform) {
            EXPECT_EQ(out, c.value < 0 ? 99 : c.value);
        }
    }

    // Two separate areas with the same value, so the answer has to be combined across rectangles.
    tRegion<int> same;
    same.Include(IRect(1, 1, 11, 11));
    same.Include(IRect(300, 300, 310, 310)); // outside: contributes nothing
    same.Include(IRect(160, 110, 170, 120));
    std::uint8_t out = 0;
    EXPECT_TRUE(ch.isMonotone(same, &out));
    EXPECT_EQ(out, 3);
    tRegion<int> mixed = same;
    // Adds elements with the value 4, which breaks the agreement although each rectangle is
    // uniform by itself.
    mixed.Include(IRect(80, 0, 90, 5));
    EXPECT_FALSE(ch.isMonotone(mixed, &out));
    out = 42;
    // An empty region counts as uniform, like an empty rectangle, and leaves the caller's value
    // alone.
    EXPECT_TRUE(ch.isMonotone(tRegion<int>(), &out));
    EXPECT_EQ(out, 42);
}

TEST(DataChannel, EdgeTileIsJudgedByItsVisiblePart)
{
    std::mt19937 rng(19);
    DataChannel ch(SizeT<int>(128, 64), TypeU8);
    const std::uint8_t three = 3;
    ch.fillRect(ch.rect(), &three);
    std::vector<std::uint8_t> noise(28 * 64);
    // The top bit makes every value at least 128, so none of the noise can equal the 3 around it.
    for (auto& v : noise)
        v = std::uint8_t(rng() | 0x80);
    setData(ch, IRect(100, 0, 128, 64), noise.data(), 28);
    ch.resize(SizeT<int>(100, 64), true); // tile 1 is now an edge tile with a noisy hidden part
    // Asks the tile itself, which looks at all its elements, hidden ones included. The channel's
    // own answer below covers only the 36 visible columns.
    EXPECT_FALSE(ch.pointer_by_number(1)->checkMonotone(1));
    std::uint8_t out = 0;
    EXPECT_TRUE(ch.isMonotone(&out));
    EXPECT_EQ(out, 3);
    EXPECT_TRUE(ch.isMonotone(IRect(64, 0, 100, 64), &out));
}

TEST(DataChannel, FastAddDifferencesComparesTileIdentity)
{
    DataChannel a(SizeT<int>(100, 70), TypeU8);
    std::vector<std::uint8_t> noise(100 * 70, 0);
    // Neighbouring elements differ by 7, so no tile is uniform and replaced by a cached one.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::uint8_t(i * 7);
    setData(a, a.rect(), noise.data(), 100);
    DataChannel b(a);

    tRegion<int> region;
    // b was just copied from a, so the addresses agree everywhere and nothing is added.
    a.fastAddDifferences(b, region);
    EXPECT_TRUE(region.isEmpty());
    a.fastAddDifferences(a, region);
    EXPECT_TRUE(region.isEmpty());

    const std::uint8_t one = 1;
    // One element changes, but the difference is reported for the whole tile, since only addresses
    // are compared.
    setData(b, IRect(70, 10, 71, 11), &one, 1);
    a.fastAddDifferences(b, region);
    ASSERT_EQ(region.count(), 1);
    EXPECT_EQ(region[0], IRect(64, 0, 100, 64)); // clipped to the channel

    // A fresh region, because differences are added to what is already there. b now differs in
    // tiles 1 and 3.
    tRegion<int> corner;
    setData(b, IRect(90, 65, 91, 66), &one, 1);
    a.fastAddDifferences(b, corner);
    // Tile 1 shows 36 x 64 elements and tile 3 shows 36 x 6, together 2520.
    EXPECT_EQ(corner.area(), 36 * 64 + 36 * 6);

    // The region already covers the channel, so adding differences must not split it into more
    // rectangles.
    tRegion<int> whole(a.rect());
    a.fastAddDifferences(b, whole);
    EXPECT_EQ(whole.count(), 1);

    DataChannel other(SizeT<int>(50, 50), TypeU8);
    tRegion<int> sized;
    // Tiles of channels with different sizes cannot be paired, so the whole of a is reported.
    a.fastAddDifferences(other, sized);
    ASSERT_EQ(sized.count(), 1);
    EXPECT_EQ(sized[0], a.rect());
}

// ---- getData / setData --------------------------------------------------------------------

TEST(DataChannel, GetAndSetDataAcrossTileBorders)
{
    std::mt19937 rng(23);
    DataChannel ch(SizeT<int>(200, 150), TypeFloat);
    // 140 x 100 elements that start and end inside tiles and touch three tile columns and three
    // tile rows.
    const IRect r(30, 40, 170, 140);
    std::vector<float> in(std::size_t(r.width() * r.height()));
    for (auto& v : in)
        v = float(rng() % 1000) / 7.0f;
    setData(ch, r, in.data(), unsigned(r.width() * 4));
    EXPECT_EQ(readRect<float>(ch, r), in);

    // Rows with padding: the padding is left alone.
    const int stride = r.width() + 3;
    std::vector<float> padded(std::size_t(stride * r.height()), -1.0f);
    getData(ch, r, padded.data(), unsigned(stride * 4));
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x)
            ASSERT_EQ(padded[std::size_t(y * stride + x)], in[std::size_t(y * r.width() + x)]);
        for (int x = r.width(); x < stride; ++x)
            ASSERT_EQ(padded[std::size_t(y * stride + x)], -1.0f);
    }

    // A rectangle reaching outside touches only the buffer elements inside the channel.
    std::vector<float> outside(20 * 20, -2.0f);
    // Only the first 10 x 10 elements of the buffer lie inside the 200 x 150 channel. Index 10 is
    // column 200 and index 200 is row 150, the first ones outside, and both must keep their -2.
    getData(ch, IRect(190, 140, 210, 160), outside.data(), 20 * 4);
    EXPECT_EQ(outside[0], readRect<float>(ch, IRect(190, 140, 191, 141))[0]);
    EXPECT_EQ(outside[10], -2.0f);
    EXPECT_EQ(outside[10 * 20], -2.0f);
}

// ---- randomized comparison with a plain image ---------------------------------------------

namespace {

// The result may be empty, reach over any side or miss the image entirely, so the operations that
// take it have to clip.
IRect randomRect(std::mt19937& rng, int w, int h)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int l = pick(-80, w + 20);
    const int t = pick(-80, h + 20);
    return IRect(l, t, l + pick(0, 170), t + pick(0, 170));
}

// At least one element in size and wholly inside, as setRect and the checks on the reference need.
// Both sides of the image must be at least 1.
IRect randomInside(std::mt19937& rng, int w, int h)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int l = pick(0, w - 1), t = pick(0, h - 1);
    return IRect(l, t, pick(l + 1, w), pick(t + 1, h));
}

// Few values, so that uniform areas and tiles occur.
template <class T> T randomValue(std::mt19937& rng)
{
    // Gives -0.5 to 1.5 in steps of a quarter, which floats hold exactly. The cast to int comes
    // before the subtraction, since the unsigned remainder would otherwise wrap below 2.
    if constexpr (std::is_floating_point_v<T>)
        return T(int(rng() % 9) - 2) * T(0.25);
    else if constexpr (sizeof(T) == 2)
        return T(rng() % 5 * 16000);
    else
        return T(rng() % 5 * 60);
}

// Many different values, for areas that should not be uniform.
template <class T> T noiseValue(std::mt19937& rng)
{
    if constexpr (std::is_floating_point_v<T>)
        return T(rng() % 1000) / T(100);
    else
        return T(rng());
}

// Six overlapping fills leave uniform areas that meet inside tiles, and one block of noise on top
// gives mixed tiles.
template <class T> void randomContents(std::mt19937& rng, DataChannel& ch, RefImage<T>& ref)
{
    for (int i = 0; i < 6; ++i) {
        const T v = randomValue<T>(rng);
        const IRect r = randomRect(rng, ref.w, ref.h);
        ch.fillRect(r, &v);
        ref.fill(r, v);
    }
    const IRect r = randomInside(rng, ref.w, ref.h);
    std::vector<T> values(std::size_t(r.width()) * std::size_t(r.height()));
    for (auto& v : values)
        v = noiseValue<T>(rng);
    setRect(ch, ref, r, values);
}

// Runs the same random steps on a channel and on a RefImage. conv has to match the conversion that
// the channel does from S to T, and the type codes have to match T and S.
template <class T, class S, class Conv> void randomizedAgainstReference(int targetType, int sourceType, Conv conv)
{
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Between 100 and 219 wide and 70 and 169 high, so sizes are rarely a multiple of 64 and
        // edge tiles are common.
        const int w = 100 + int(rng() % 120), h = 70 + int(rng() % 100);
        DataChannel ch(SizeT<int>(w, h), targetType);
        RefImage<T> ref(w, h);
        const int sw = 90 + int(rng() % 150), sh = 60 + int(rng() % 120);
        DataChannel src(SizeT<int>(sw, sh), sourceType);
        RefImage<S> srcRef(sw, sh);
        randomContents(rng, src, srcRef);
        randomContents(rng, ch, ref);

        for (int step = 0; step < 40; ++step) {
            switch (rng() % 5) {
            case 0: {
                const T v = randomValue<T>(rng);
                const IRect r = randomRect(rng, w, h);
                ch.fillRect(r, &v);
                ref.fill(r, v);
                break;
            }
            case 1: {
                const IRect r = randomRect(rng, sw, sh);
                PointT<int> to(int(rng() % (w + 100)) - 80, int(rng() % (h + 100)) - 80);
                if (rng() % 2) { // tile-aligned: whole tiles are shared when element sizes match
                    // The division rounds the shift towards zero to a multiple of 64. A shift of
                    // 90 becomes 64 and one of -90 becomes -64, so source and target positions
                    // agree within their tiles.
                    const int dx = (to.x - r.left) / 64 * 64, dy = (to.y - r.top) / 64 * 64;
                    to = PointT<int>(r.left + dx, r.top + dy);
                }
                ch.copy(src, r, to);
                ref.copyFrom(srcRef, r, to, conv);
                break;
            }
            case 2: {
                const IRect r = randomInside(rng, w, h);
                std::vector<T> values(std::size_t(r.width()) * std::size_t(r.height()));
                // Two thirds of the elements come from the small set of values and one third are
                // noise.
                for (auto& v : values)
                    v = (rng() % 3) ? randomValue<T>(rng) : noiseValue<T>(rng);
                setRect(ch, ref, r, values);
                break;
            }
            case 3: {
                const IRect r = randomInside(rng, w, h);
                const std::vector<T> got = readRect<T>(ch, r);
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        ASSERT_EQ(got[std::size_t(y - r.top) * std::size_t(r.width()) + std::size_t(x - r.left)],
                            ref.at(x, y));
                T value {};
                bool uniform = true;
                // Finds the expected answer by comparing each element with the first one, and
                // stops at the first difference.
                for (int y = r.top; y < r.bottom && uniform; ++y)
                    for (int x = r.left; x < r.right && uniform; ++x)
                        uniform = std::memcmp(&ref.at(x, y), &ref.at(r.left, r.top), sizeof(T)) == 0;
                ASSERT_EQ(ch.isMonotone(r, &value), uniform);
                if (uniform) {
                    ASSERT_EQ(value, ref.at(r.left, r.top));
                }
                break;
            }
            case 4: { // self copy, or a snapshot that must not change afterwards
                // When the two types differ, the snapshot branch is always taken.
                if (rng() % 2 && targetType == sourceType) {
                    const IRect r = randomRect(rng, w, h);
                    const PointT<int> to(int(rng() % (w + 40)) - 20, int(rng() % (h + 40)) - 20);
                    ch.copy(ch, r, to);
                    ref.copyFrom(ref, r, to, [](T v) { return v; });
                } else {
                    // The copy shares its tiles with ch, so the fill below must give ch tiles of
                    // its own wherever it writes.
                    const DataChannel snapshot(ch);
                    const RefImage<T> snapRef = ref;
                    const T v = randomValue<T>(rng);
                    const IRect r = randomRect(rng, w, h);
                    ch.fillRect(r, &v);
                    ref.fill(r, v);
                    expectEqualImage(snapshot, snapRef);
                }
                break;
            }
            }
            // A failed ASSERT in expectEqualImage or another helper ends only that helper. Without
            // this test the loop would carry on and bury the first failure under later ones.
            if (testing::Test::HasFatalFailure())
                return;
        }
        expectEqualImage(ch, ref);
    }
}

} // namespace

TEST(DataChannel, RandomizedAgainstPlainImage8Bit)
{
    randomizedAgainstReference<std::uint8_t, std::uint8_t>(TypeU8, TypeU8, [](std::uint8_t v) { return v; });
}

TEST(DataChannel, RandomizedAgainstPlainImageFloat)
{
    randomizedAgainstReference<float, float>(TypeFloat, TypeFloat, [](float v) { return v; });
}

TEST(DataChannel, RandomizedAgainstPlainImage16To8)
{
    // The one run in which the types differ, so whole tiles can never be taken over from the
    // source.
    randomizedAgainstReference<std::uint8_t, std::uint16_t>(TypeU8, TypeU16, from16);
}

// Copies share their slot table in chunks of 64 tiles. A family of copies of a channel several
// chunks wide, written at random through every writer (rectangles, fills, tile fills, tile
// copies, a raw tile writer), must each keep exactly its own contents: a chunk un-shared by one
// copy must still make every later write into a shared tile copy that tile, in either copy.
TEST(DataChannel, CopiesWrittenAtRandomKeepTheirOwnContents)
{
    const int w = 1100, h = 200; // 18 x 4 tiles: two chunks, the second partly filled
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // channels[i] and refs[i] belong together, so a step that copies one must copy the other.
        std::vector<DataChannel> channels;
        std::vector<RefImage<std::uint8_t>> refs;
        channels.emplace_back(SizeT<int>(w, h), TypeU8);
        refs.emplace_back(w, h);
        std::vector<std::uint8_t> noise(std::size_t(w) * h);
        for (auto& v : noise)
            v = std::uint8_t(rng() % 4); // few values: the raw writer's pixels can leave a tile uniform
        setRect(channels[0], refs[0], IRect(0, 0, w, h), noise);

        for (int step = 0; step < 120; ++step) {
            const std::size_t k = rng() % channels.size();
            // These references end their use when case 0 appends, since growing a vector may move
            // its elements. They are fetched again at each step.
            DataChannel& ch = channels[k];
            RefImage<std::uint8_t>& ref = refs[k];
            const int tile = int(rng() % unsigned(ch.tileCount()));
            // The full 64 x 64 square, even for edge tiles that reach past the image. fill and
            // copyFrom clip it on the reference side.
            const IRect square = IRect(tile % 18 * 64, tile / 18 * 64, tile % 18 * 64 + 64, tile / 18 * 64 + 64);
            const std::uint8_t v = std::uint8_t(rng());
            switch (rng() % 6) {
            case 0: // a new copy, or a copy over an existing one
                if (channels.size() < 5) {
                    channels.push_back(channels[k]);
                    refs.push_back(refs[k]);
                } else {
                    // j may equal k, so assigning a channel to itself is covered too.
                    const std::size_t j = rng() % channels.size();
                    channels[j] = channels[k];
                    refs[j] = refs[k];
                }
                break;
            case 1: {
                const IRect r = randomInside(rng, w, h);
                // One value throughout, but written through setData, so uniform tiles arise by
                // another path than fillRect.
                setRect(ch, ref, r, std::vector<std::uint8_t>(std::size_t(r.width()) * std::size_t(r.height()), v));
                break;
            }
            case 2: {
                const IRect r = randomRect(rng, w, h);
                ch.fillRect(r, &v);
                ref.fill(r, v);
                break;
            }
            case 3:
                ch.tileFill(tile, &v);
                ref.fill(square, v);
                break;
            case 4: {
                const std::size_t j = rng() % channels.size();
                // The same tile number in both channels, possibly of the same channel, in which
                // case nothing may change.
                ch.tileCopy(tile, channels[j], tile);
                const RefImage<std::uint8_t> from = refs[j];
                ref.copyFrom(from, square, PointT<int>(square.left, square.top), [](std::uint8_t x) { return x; });
                break;
            }
            case 5: {
                // Lives until the case is left, so the full check is done before the channels are
                // compared.
                DataChannel::TileReadWrite tw(&ch, tile, DataChannel::TileReadWrite::FullCheck);
                auto* d = static_cast<std::uint8_t*>(tw.data());
                const int x = int(rng() % 64), y = int(rng() % 64);
                d[y * 64 + x] = v;
                // In an edge tile the position may be outside the image. The channel stores the
                // element in the hidden part of the tile, and the reference has no place for it.
                if (ref.inside(square.left + x, square.top + y))
                    ref.at(square.left + x, square.top + y) = v;
                break;
            }
            }
            // Looks at each copy after each step, not just the one written, because the error
            // sought here is a write that shows up in another copy.
            for (std::size_t i = 0; i < channels.size(); ++i) {
                // One comparison of whole vectors keeps the usual case quick; the slow comparison
                // by element runs only after a mismatch.
                if (readAll<std::uint8_t>(channels[i]) == refs[i].px)
                    continue;
                SCOPED_TRACE(testing::Message() << "step " << step << ", copy " << i);
                expectEqualImage(channels[i], refs[i]); // names the first pixel that differs
                return;
            }
        }
    }
}

// ---- threads ------------------------------------------------------------------------------

// Readers hold their own copies of a shared channel while a writer changes its copy through
// the tile accessors: every reader keeps seeing its snapshot.
TEST(DataChannel, ReadersKeepTheirSnapshotWhileAnotherCopyIsWritten)
{
    const int w = 300, h = 200;
    std::mt19937 rng(29);
    DataChannel base(SizeT<int>(w, h), TypeU8);
    std::vector<std::uint8_t> noise(std::size_t(w) * h);
    for (auto& v : noise)
        v = std::uint8_t(rng());
    setData(base, base.rect(), noise.data(), unsigned(w));
    const std::uint8_t nine = 9;
    // Makes the first two tiles of the first two rows uniform, which the readers check again and
    // again.
    base.fillRect(IRect(0, 0, 128, 128), &nine);
    {
        // Tile 3 starts at column 192, outside the block above. The quick probe leaves its uniform
        // contents undecided for later users to settle.
        DataChannel::TileReadWrite tw(&base, 3, DataChannel::TileReadWrite::QuickProbe);
        std::memset(tw.data(), 11, TileElements);
    }
    // Taken after the fill and the tile write, before any thread starts. Nothing may alter base or
    // the shared channel from here on.
    const std::vector<std::uint8_t> expected = readAll<std::uint8_t>(base);
    SharedPtr<DataChannel> shared(new DataChannel(base));

    // The threads only count mismatches, and the test judges the total after they have ended.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int k = 0; k < 3; ++k)
        threads.emplace_back([&, k] {
            std::mt19937 r(unsigned(100 + k));
            // Each reader has its own channel object, while the tiles behind it are shared with
            // the other threads.
            DataChannel mine(*shared);
            for (int i = 0; i < 150; ++i) {
                const IRect rect = randomInside(r, w, h);
                const std::vector<std::uint8_t> got = readRect<std::uint8_t>(mine, rect);
                for (int y = rect.top; y < rect.bottom; ++y)
                    for (int x = rect.left; x < rect.right; ++x)
                        if (got[std::size_t(y - rect.top) * std::size_t(rect.width()) + std::size_t(x - rect.left)]
                            != expected[std::size_t(y) * w + std::size_t(x)])
                            ++failures;
                std::uint8_t v = 0;
                // The answer and the value are both tested, so a reader that picked up the
                // writer's elements in this block is counted.
                if (!mine.isMonotone(IRect(0, 0, 128, 128), &v) || v != 9)
                    ++failures;
                if (!mine.isTileMonotone(3))
                    ++failures;
                if (i % 10 == 0)
                    mine = DataChannel(*shared); // copies race with the writer's un-sharing
            }
        });
    threads.emplace_back([&] {
        std::mt19937 r(7);
        // A second holder of the same channel, so that exclusiveData below has to hand out a
        // separate one and the readers' source stays unwritten.
        SharedPtr<DataChannel> writerHolder = shared;
        DataChannel* mine = writerHolder.exclusiveData();
        for (int i = 0; i < 150; ++i) {
            const int tile = int(r() % unsigned(mine->tileCount()));
            {
                // Switches between the two strategies, so that both ways of finishing a tile run
                // beside the readers.
                DataChannel::TileReadWrite tw(
                    mine, tile, i % 2 ? DataChannel::TileReadWrite::FullCheck : DataChannel::TileReadWrite::QuickProbe);
                auto* d = static_cast<std::uint8_t*>(tw.data());
                // Random elements, some of them possibly hit twice or lying in the hidden part of
                // an edge tile; the writer's result is not checked.
                for (int e = 0; e < 100; ++e)
                    d[r() % TileElements] = std::uint8_t(r());
            }
            const std::uint8_t v = std::uint8_t(r());
            mine->fillRect(randomRect(r, w, h), &v);
            const IRect rect = randomInside(r, w, h);
            std::vector<std::uint8_t> buf(std::size_t(rect.width()) * std::size_t(rect.height()), v);
            setData(*mine, rect, buf.data(), unsigned(rect.width()));
            // Takes tiles back from base, so the writer keeps returning to tiles that the readers
            // share and has to separate from them again.
            mine->copy(base, randomRect(r, w, h), PointT<int>(int(r() % 300) - 50, int(r() % 200) - 50));
        }
    });
    // The threads hold references to local variables, so they have to end before the results are
    // read and the test returns.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Neither the channel that the readers copied nor the one that the writer copied from may have
    // changed.
    EXPECT_EQ(readAll<std::uint8_t>(*shared), expected);
    EXPECT_EQ(readAll<std::uint8_t>(base), expected);
}

} // namespace test_datachannel
