/*
 * Renders drop and inner shadows of a square in a transparent plane and compares their alpha with
 * planes computed here. Each test sets parameters on a DropShadow or InnerShadow and draws through
 * render() or through Apply, which takes a dirty region, a content rectangle and a cancel counter.
 * movedSquare supplies the expectation: the moved square for a drop shadow, its complement for an
 * inner one. Unblurred shadows must match exactly, while blurred ones are held to a scipy blur
 * within a tolerance.
 */
#include "document/effects/dropshadow.h"
#include "document/effects/effecttestutil.h"
#include "document/effects/innershadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace test_shadows {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::Detail::PointT;

// A 128 x 128 transparent plane with an opaque 32 x 32 square, or its level 1 (64 x 64, 16 x 16).
struct Level
{
    const char* name;
    float scale;
    int side;
    RectT<int> square;
};
const Level Levels[] = {
    { "level 0", 1.0f, 128, RectT<int>(48, 48, 80, 80) },
    { "level 1", 0.5f, 64, RectT<int>(24, 24, 40, 40) },
};
const ChannelType Types[] = { TypeU8, TypeU16, TypeFloat };

// The alpha of the square moved by an offset, and 1 - that, as the reference planes.
std::vector<float> movedSquare(const Level& l, PointT<int> d, bool inverse)
{
    std::vector<float> out(static_cast<std::size_t>(l.side * l.side));
    for (int y = 0; y < l.side; ++y)
        for (int x = 0; x < l.side; ++x) {
            // Looks back from the output pixel to its source. With d = (-7, 7), pixel (41, 55)
            // asks for (48, 48), the square's first pixel at level 0.
            const bool in = l.square.contains(x - d.x, y - d.y);
            out[std::size_t(y * l.side + x)] = inverse ? (in ? 0.0f : 1.0f) : (in ? 1.0f : 0.0f);
        }
    return out;
}

TEST(Shadows, OffsetsOfTheAngles)
{
    struct Case
    {
        int distance, angle;
        PointT<int> offset;
    };
    // The expected offsets are cut towards zero, not rounded: distance 10 at 120 degrees gives
    // 8.66 down, listed as 8, and distance 5 gives 2.5 across, listed as 2.
    const Case cases[] = {
        { 10, 45, { -7, 7 } },
        { 10, 0, { -10, 0 } },
        { 10, 90, { 0, 9 } },
        { 10, 120, { 5, 8 } },
        { 10, 180, { 9, 0 } },
        { 5, 120, { 2, 4 } },
    };
    for (const Case& c : cases) {
        const PointT<int> d = ShadowRender::Offset(c.distance, c.angle);
        EXPECT_EQ(d.x, c.offset.x) << c.angle;
        EXPECT_EQ(d.y, c.offset.y) << c.angle;
    }
}

TEST(Shadows, MovedAlphaAtEveryDepthAndLevel)
{
    struct Case
    {
        const char* name;
        bool inner;
        int angle, spread;
        PointT<int> level0, level1; // the offsets at distance 10 and 5
    };
    // The level 1 offsets belong to distance 5 and are not halves of the level 0 ones: 5 at 45
    // degrees gives 3.53, so 3. The spread 100 row expects the same plain square, as spread alone
    // must not widen an unblurred shadow.
    const Case cases[] = {
        { "drop, defaults", false, 45, 0, { -7, 7 }, { -3, 3 } },
        { "drop, angle 0", false, 0, 0, { -10, 0 }, { -5, 0 } },
        { "drop, angle 90", false, 90, 0, { 0, 9 }, { 0, 4 } },
        { "drop, angle 120", false, 120, 0, { 5, 8 }, { 2, 4 } },
        { "drop, angle 180", false, 180, 0, { 9, 0 }, { 4, 0 } },
        { "drop, spread 100", false, 45, 100, { -7, 7 }, { -3, 3 } },
        { "inner, size and choke 0", true, 45, 0, { -7, 7 }, { -3, 3 } },
    };
    for (ChannelType type : Types)
        for (const Level& l : Levels)
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + l.name + ", type " + std::to_string(int(type)));
                const Fixture f(l.side, l.square, type);
                BufferMgr buffers;
                DropShadow drop;
                InnerShadow inner;
                // Both effects get the angle although one of them is drawn per case; spread exists
                // for the drop shadow only.
                drop.rwParams().angle = inner.rwParams().angle = c.angle;
                drop.rwParams().spread = c.spread;
                const LayerEffect& effect = c.inner ? static_cast<const LayerEffect&>(inner) : drop;
                const RectT<int> whole(0, 0, l.side, l.side);
                // The inner shadow draws on the layer: give it the whole plane as content.
                const Render r = render(effect, f, l.scale, buffers, c.inner ? &whole : nullptr);
                const PointT<int> d = l.scale == 1.0f ? c.level0 : c.level1;
                const std::vector<float> want = movedSquare(l, d, c.inner);
                int wrong = 0;
                // Exact comparison works because the expected alpha is 0 or 1. Counting mismatches
                // gives one failure per case instead of up to 16384.
                for (std::size_t k = 0; k < want.size(); ++k)
                    wrong += r.alpha[k] != want[k];
                EXPECT_EQ(wrong, 0);
                // The first pixel of the moved square must be black. At level 0 with (-7, 7) that
                // is row 55, column 41.
                EXPECT_EQ(r.red[std::size_t((l.square.top + d.y) * l.side + l.square.left + d.x)], 0.0f);
                if (!c.inner) {
                    // The content grows to hold both the layer and its shadow: (48, 48, 80, 80)
                    // moved by (-7, 7) gives (41, 48, 80, 87).
                    EXPECT_EQ(r.content, l.square | l.square.translated(d));
                }
            }
}

TEST(Shadows, BlurredShadowsAgreeWithScipy)
{
    for (const bool innerKind : { false, true }) {
        SCOPED_TRACE(innerKind ? "inner" : "drop");
        const Level& l = Levels[0];
        const Fixture f(l.side, l.square, TypeFloat);
        BufferMgr buffers;
        DropShadow drop;
        InnerShadow inner;
        drop.rwParams().size = inner.rwParams().size = 9;
        const RectT<int> whole(0, 0, l.side, l.side);
        const Render r = innerKind ? render(inner, f, 1.0f, buffers, &whole) : render(drop, f, 1.0f, buffers);
        const std::vector<float> moved = movedSquare(l, PointT<int>(-7, 7), false);
        // Size 9 corresponds to a blur argument of 3, a third of the size.
        const std::vector<float> blurred = scipyBlur(moved, l.side, 3.0f);
        ASSERT_EQ(blurred.size(), moved.size());
        float worst = 0;
        for (std::size_t k = 0; k < moved.size(); ++k) {
            // A blur whose weights sum to 1 turns 1 - m into 1 - blur(m), so one reference serves
            // both kinds.
            const float want = innerKind ? 1.0f - blurred[k] : blurred[k];
            worst = std::max(worst, std::fabs(r.alpha[k] - want));
        }
        EXPECT_LE(worst, 1e-4f);
    }
}

TEST(Shadows, MovingTheShadowClearsItsOldPlace)
{
    const Level& l = Levels[0];
    const Fixture f(l.side, l.square, TypeU8);
    BufferMgr buffers;
    DropShadow drop;
    Render r = render(drop, f, 1.0f, buffers);
    drop.rwParams().angle = 225;
    ChannelsDirty dirty;
    dirty.Include(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, RectT<int>(0, 0, l.side, l.side));
    std::atomic<unsigned> cancel { 0 };
    // Draws into the plane and content left by the first render. The dirty region covers the whole
    // plane, so any remains of the shadow at 45 degrees show up as mismatches.
    drop.Apply(dirty, f.alpha, 1.0f, r.plane, r.content, cancel, buffers);
    const std::vector<float> alpha = samples(*r.plane.channelReadOnly(ChAlpha));
    const std::vector<float> want = movedSquare(l, ShadowRender::Offset(10, 225), false);
    int wrong = 0;
    for (std::size_t k = 0; k < want.size(); ++k)
        wrong += alpha[k] != want[k];
    EXPECT_EQ(wrong, 0);
}

TEST(Shadows, AnAbortedRenderLeavesThePlaneAndTheNextOneCompletesIt)
{
    const Level& l = Levels[0];
    const Fixture f(l.side, l.square, TypeU8);
    for (const bool innerKind : { false, true }) {
        SCOPED_TRACE(innerKind ? "inner" : "drop");
        DropShadow drop;
        InnerShadow inner;
        const LayerEffect& effect = innerKind ? static_cast<const LayerEffect&>(inner) : drop;
        PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, SizeT<int>(l.side, l.side));
        fillMid(plane);
        const std::vector<float> before = samples(*plane.channelReadOnly(ChAlpha));
        ChannelsDirty dirty;
        dirty.Include(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, RectT<int>(0, 0, l.side, l.side));
        BufferMgr buffers;
        RectT<int> content = innerKind ? RectT<int>(0, 0, l.side, l.side) : l.square;
        // The counter is nonzero before the call, so Apply has to give up without altering the
        // alpha. The same plane and content then go into the second call.
        std::atomic<unsigned> cancel { 1 };
        effect.Apply(dirty, f.alpha, 1.0f, plane, content, cancel, buffers);
        EXPECT_TRUE(samples(*plane.channelReadOnly(ChAlpha)) == before);
        cancel = 0;
        effect.Apply(dirty, f.alpha, 1.0f, plane, content, cancel, buffers);
        const std::vector<float> want = movedSquare(l, PointT<int>(-7, 7), innerKind);
        EXPECT_TRUE(samples(*plane.channelReadOnly(ChAlpha)) == want);
    }
}

TEST(Shadows, ParametersScaleAndCompare)
{
    DropShadow a;
    a.rwParams().size = 5;
    std::unique_ptr<DropShadow> b(a.Clone());
    EXPECT_TRUE(a.IsEqualParameters(b.get()));
    // The clone owns a separate combiner, yet the two still compare equal, so the comparison
    // cannot rest on the pointer.
    EXPECT_NE(a.Params().combiner.get(), b->Params().combiner.get());
    b->rwParams().spread = 1;
    EXPECT_FALSE(a.IsEqualParameters(b.get()));
    InnerShadow i;
    EXPECT_FALSE(a.IsEqualParameters(&i));
    EXPECT_FALSE(i.IsEqualParameters(&a));
    a.RescaleParameters(0.5f);
    EXPECT_EQ(a.Params().distance, 5);
    // Half of 5 is 2.5, which rounds up to 3.
    EXPECT_EQ(a.Params().size, 3);
    a.rwParams().size = 200;
    a.RescaleParameters(2.0f);
    // Doubling 200 would give 400; the size stops at 300.
    EXPECT_EQ(a.Params().size, 300);
    // The source pixels whose shadow falls into a rectangle.
    DropShadow d;
    d.rwParams().size = 4;
    // The default shadow moves by (-7, 7), so its sources lie at (17, 3, 27, 13). Growing that by
    // the size 4 on each side gives (13, -1, 31, 17), and the negative top is not clipped.
    EXPECT_EQ(d.ExpandSourceBounds(RectT<int>(10, 10, 20, 20), 1.0f), RectT<int>(13, -1, 31, 17));
}

} // namespace test_shadows
