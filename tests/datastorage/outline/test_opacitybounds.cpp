/*
 * Checks opacityBounds and tOpacityBounds, which return the smallest half-open rectangle around
 * the elements that differ from a background value. Each test fills a DataChannel through
 * fillRect, setData or a tile writer, then compares the result with a rectangle worked out by hand
 * or by the plain scan in bruteBounds. Two "nothing" results are kept apart: a request that is
 * empty after clipping gives (0, 0, 0, 0), while a non-empty one without content gives the clipped
 * rectangle with its corners exchanged. Many coordinates sit around multiples of 64, the tile edge
 * length, so that uniform, mixed and partly covered tiles all occur.
 */
#include "datastorage/outline/opacitybounds.h"
#include "datastorage/tiles/datachannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace test_opacitybounds {

using namespace Nuvra::DataStorage;

namespace {

using IRect = RectT<int>;

// The primary template has no body, so an element type needs its own specialization below before
// the generic helpers can use it.
template <class T> constexpr int typeCode();
template <> constexpr int typeCode<unsigned char>()
{
    return TypeU8;
}
template <> constexpr int typeCode<unsigned short>()
{
    return TypeU16;
}
template <> constexpr int typeCode<float>()
{
    return TypeFloat;
}
template <> constexpr int typeCode<double>()
{
    return TypeDouble;
}

// Writes a rectangle of one element, so the row stride is just the size of that element.
template <class T> void setElement(DataChannel& ch, int x, int y, T v)
{
    setData(ch, IRect(x, y, x + 1, y + 1), &v, unsigned(sizeof(T)));
}

// Bounding box of the elements unequal to zero, straight from the definition.
template <class T> IRect bruteBounds(const std::vector<T>& px, int width, const IRect& clipped)
{
    // The box starts inside out, so the first hit sets all four sides. With no hit it stays that
    // way: the clip (20, 15, 140, 90) comes back as (140, 90, 20, 15), the same form that is
    // expected of opacityBounds.
    int x0 = clipped.right, y0 = clipped.bottom, x1 = clipped.left, y1 = clipped.top;
    for (int y = clipped.top; y < clipped.bottom; ++y)
        for (int x = clipped.left; x < clipped.right; ++x)
            if (px[std::size_t(y) * std::size_t(width) + std::size_t(x)] != T(0)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
    return { x0, y0, x1, y1 };
}

// A rectangle wholly outside comes back with crossed sides instead of being normalised: (310, 5,
// 320, 9) on a width of 300 gives (310, 5, 300, 9). Callers must test isEmpty() before scanning
// it.
IRect clipTo(const IRect& r, int w, int h)
{
    return { std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h) };
}

} // namespace

TEST(OpacityBounds, EmptyOutsideOrOpaqueTypeGiveZeroRect)
{
    DataChannel ch(SizeT<int>(130, 70), TypeU8);
    ch.fillRect(ch.rect(), nullptr);
    const unsigned char v = 255;
    ch.fillRect(IRect(10, 10, 120, 60), &v);
    const IRect zero(0, 0, 0, 0);
    // Zero width, crossed left and right, then rectangles that only touch the right, left and
    // bottom borders. Right and bottom are exclusive, so touching a border shares no element with
    // the channel.
    for (const IRect& r : { IRect(5, 5, 5, 50), IRect(50, 40, 20, 60), IRect(130, 0, 200, 70), IRect(-20, -20, 0, 70),
             IRect(0, 70, 130, 90) })
        EXPECT_EQ(opacityBounds(ch, r), zero) << r.left << "," << r.top << "," << r.right << "," << r.bottom;

    // The request here is not empty, so a type whose elements could be examined would give (70,
    // 70, 0, 0) for no content. Type code 3 has to give the zero rectangle instead.
    DataChannel opaque(SizeT<int>(70, 70), 3);
    EXPECT_EQ(opacityBounds(opaque, opaque.rect()), zero);
}

TEST(OpacityBounds, NothingCountedGivesExchangedCornersOfClippedRect)
{
    DataChannel ch(SizeT<int>(150, 100), TypeU16);
    const unsigned short v = 9;
    ch.fillRect(IRect(0, 0, 10, 10), &v); // outside the rectangles below
    EXPECT_EQ(opacityBounds(ch, IRect(20, 15, 140, 90)), IRect(140, 90, 20, 15));
    // Clipping comes before the exchange: (20, -5, 400, 300) becomes (20, 0, 150, 100), and its
    // corners are then swapped.
    EXPECT_EQ(opacityBounds(ch, IRect(20, -5, 400, 300)), IRect(150, 100, 20, 0));
    EXPECT_TRUE(opacityBounds(ch, IRect(20, 15, 140, 90)).isEmpty());
}

TEST(OpacityBounds, SingleElementAnywhere)
{
    // Positions on tile borders, channel borders and tile interiors of a 3 x 3 tile channel.
    const int w = 170, h = 140;
    // With tiles of 64, the pairs 63/64 and 127/128 lie on either side of a tile border, and 169
    // is the last column, inside a tile only 42 elements wide.
    const int xs[] = { 0, 1, 63, 64, 100, 127, 128, 169 };
    const int ys[] = { 0, 63, 64, 70, 128, 139 };
    for (int x : xs)
        for (int y : ys) {
            // A new channel for each position keeps earlier elements out of the box.
            DataChannel ch(SizeT<int>(w, h), TypeU8);
            setElement<unsigned char>(ch, x, y, 1);
            EXPECT_EQ(opacityBounds(ch, ch.rect()), IRect(x, y, x + 1, y + 1)) << x << "," << y;
            EXPECT_EQ(opacityBounds(ch, IRect(-10, -10, w + 10, h + 10)), IRect(x, y, x + 1, y + 1));
        }
}

TEST(OpacityBounds, UniformTileCountsOnlyItsClippedPart)
{
    DataChannel ch(SizeT<int>(300, 300), TypeU8);
    const unsigned char v = 200;
    ch.fillRect(IRect(64, 64, 128, 128), &v);
    // The fill covers exactly the tile in column 1, row 1. Unless that tile is held as uniform,
    // the expectations below would not exercise the uniform case, hence the assertion.
    ASSERT_TRUE(ch.isTileMonotone(1 * ch.tilesAcross() + 1));
    EXPECT_EQ(opacityBounds(ch, IRect(100, 90, 300, 300)), IRect(100, 90, 128, 128));
    // The request ends inside the tile, so right and bottom come from the request (110, 70), and
    // left and top from the tile (64, 64).
    EXPECT_EQ(opacityBounds(ch, IRect(0, 0, 110, 70)), IRect(64, 64, 110, 70));
    // Between other uniform tiles on the left and right, found by the side passes.
    ch.fillRect(IRect(0, 192, 256, 256), &v);
    // The new band starts at x = 0 and is cut to 30 by the request. It also supplies right and
    // bottom, 256 each, while the top of 64 still comes from the first tile.
    EXPECT_EQ(opacityBounds(ch, IRect(30, 20, 290, 290)), IRect(30, 64, 256, 256));
}

TEST(OpacityBounds, ContentTouchingAllSidesGivesTheRect)
{
    DataChannel ch(SizeT<int>(200, 200), TypeFloat);
    const IRect r(37, 50, 161, 170);
    // Each of the four elements fixes exactly one side: column 37 the left, column 160 the right
    // (161 exclusive), row 50 the top and row 169 the bottom (170 exclusive).
    setElement<float>(ch, 37, 100, 0.5f);
    setElement<float>(ch, 160, 120, 0.5f);
    setElement<float>(ch, 90, 50, 0.5f);
    setElement<float>(ch, 40, 169, 0.5f);
    EXPECT_EQ(opacityBounds(ch, r), r);
    const float one = 1.0f;
    DataChannel full(SizeT<int>(200, 200), TypeFloat);
    full.fillRect(full.rect(), &one);
    EXPECT_EQ(opacityBounds(full, r), r);
}

template <class T> class OpacityBoundsFloat : public ::testing::Test
{
};
using FloatTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(OpacityBoundsFloat, FloatTypes);

// Elements count by comparison with zero, not by their bits: -0.0 equals 0 although its sign bit
// is set, and NaN is unequal to everything. If the two -0.0 elements counted, the first box would
// be (3, 2, 131, 121).
TYPED_TEST(OpacityBoundsFloat, NaNCountsNegativeZeroDoesNot)
{
    using T = TypeParam;
    DataChannel ch(SizeT<int>(140, 140), typeCode<T>());
    setElement<T>(ch, 3, 120, T(-0.0));
    setElement<T>(ch, 130, 2, T(-0.0));
    setElement<T>(ch, 70, 66, std::numeric_limits<T>::quiet_NaN());
    setElement<T>(ch, 20, 100, T(1e-30));
    EXPECT_EQ(opacityBounds(ch, ch.rect()), IRect(20, 66, 71, 101));
    // A uniform tile of -0 is transparent, one of NaN opaque.
    DataChannel u(SizeT<int>(140, 140), typeCode<T>());
    const T negZero = T(-0.0);
    const T nan = std::numeric_limits<T>::quiet_NaN();
    u.fillRect(IRect(0, 0, 64, 64), &negZero);
    u.fillRect(IRect(64, 64, 128, 128), &nan);
    EXPECT_EQ(opacityBounds(u, u.rect()), IRect(64, 64, 128, 128));
}

TEST(OpacityBounds, BackgroundValueOfTemplateForm)
{
    DataChannel ch(SizeT<int>(200, 130), TypeU16);
    const unsigned short bg = 7;
    ch.fillRect(ch.rect(), &bg);
    // Against a background of 7, the element 0 counts as much as the 8 does. The two give opposite
    // corners of the box: 0 sets top and right, 8 sets left and bottom.
    setElement<unsigned short>(ch, 150, 20, 0);
    setElement<unsigned short>(ch, 66, 99, 8);
    EXPECT_EQ(tOpacityBounds<unsigned short>(ch, ch.rect(), &bg), IRect(66, 20, 151, 100));
    // A null background means zero: everything counts.
    EXPECT_EQ(tOpacityBounds<unsigned short>(ch, IRect(5, 6, 190, 120), nullptr), IRect(5, 6, 190, 120));
}

// Random sparse content, uniform tiles and holes against the bounding box from the definition.
template <class T> void randomAgainstBruteForce(unsigned seed)
{
    // The fixed seed lets a failing trial be repeated with the same build.
    std::mt19937 rng(seed);
    const int w = 300, h = 200;
    for (int trial = 0; trial < 150; ++trial) {
        std::vector<T> px(std::size_t(w) * h, T(0));
        auto at = [&](int x, int y) -> T& { return px[std::size_t(y) * w + std::size_t(x)]; };
        const int blocks = int(rng() % 3);
        for (int b = 0; b < blocks; ++b) { // whole tiles, uniform after setData's check
            const int tx = int(rng() % 5), ty = int(rng() % 4);
            // The last tile column and row are cut off by the channel, at 300 - 256 = 44 columns
            // and 200 - 192 = 8 rows, so the loops stop at the channel size.
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    at(x, y) = T(3);
        }
        const int dots = int(rng() % 6);
        for (int d = 0; d < dots; ++d)
            at(int(rng() % w), int(rng() % h)) = T(1 + rng() % 200);
        // Holes come last so that they can break a block that would otherwise be uniform, or wipe
        // out a dot. The dot values 1 to 200 are never zero and fit in every element type used.
        const int holes = int(rng() % 3);
        for (int d = 0; d < holes; ++d)
            at(int(rng() % w), int(rng() % h)) = T(0);

        DataChannel ch(SizeT<int>(w, h), typeCode<T>());
        setData(ch, ch.rect(), px.data(), unsigned(w * int(sizeof(T))));
        for (int k = 0; k < 8; ++k) {
            // The corner ranges from -20 to 19 past the channel size, so some requests stick out
            // and some miss the channel altogether.
            const int l = int(rng() % (w + 40)) - 20, t = int(rng() % (h + 40)) - 20;
            const IRect r(l, t, l + 1 + int(rng() % w), t + 1 + int(rng() % h));
            const IRect c = clipTo(r, w, h);
            // bruteBounds would return exchanged corners for an empty clip, so the zero rectangle
            // has to be chosen here.
            const IRect expected = c.isEmpty() ? IRect(0, 0, 0, 0) : bruteBounds(px, w, c);
            ASSERT_EQ(opacityBounds(ch, r), expected)
                << "trial " << trial << " rect " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        }
    }
}

TEST(OpacityBounds, RandomContentMatchesDefinition)
{
    randomAgainstBruteForce<unsigned char>(11);
    randomAgainstBruteForce<unsigned short>(12);
    randomAgainstBruteForce<float>(13);
    randomAgainstBruteForce<double>(14);
}

TEST(OpacityBounds, ConcurrentReadersAgree)
{
    // Tiles written element by element are settled by whichever reader opens them first.
    DataChannel ch(SizeT<int>(256, 256), TypeU8);
    std::vector<unsigned char> px(256 * 256, 0);
    // The zero diagonals keep the covered areas from being uniform. They leave the box alone,
    // since every border row and column still holds nonzero elements.
    for (int y = 40; y < 230; ++y)
        for (int x = 17; x < 201; ++x)
            px[std::size_t(y) * 256 + std::size_t(x)] = (x + y) % 5 == 0 ? 0 : 9;
    {
        // The inner scope ends the writer before any reader thread starts.
        DataChannel::TileReadWrite writer(&ch, -1, DataChannel::TileReadWrite::QuickProbe);
        for (int t = 0; t < ch.tileCount(); ++t) {
            writer.switchTo(t);
            auto* d = static_cast<unsigned char*>(writer.data());
            const int ox = (t % ch.tilesAcross()) * 64, oy = (t / ch.tilesAcross()) * 64;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    d[y * 64 + x] = px[std::size_t(oy + y) * 256 + std::size_t(ox + x)];
        }
    }
    const IRect expected(17, 40, 201, 230);
    std::vector<IRect> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            // Every thread writes only its own slot of a vector that is not resized, so the
            // results need no lock. They are read after the joins.
            for (int k = 0; k < 20; ++k)
                results[i] = opacityBounds(ch, ch.rect());
        });
    for (auto& t : threads)
        t.join();
    for (const IRect& r : results)
        EXPECT_EQ(r, expected);
}

} // namespace test_opacitybounds
