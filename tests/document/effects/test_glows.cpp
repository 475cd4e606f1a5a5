/*
 * Checks the outer and inner glow against a reference made of two steps, a Gaussian blur of the
 * layer's alpha computed by scipy and the hardening curve in harden. The outer glow uses the
 * blurred alpha and the inner glow its complement, and both then go through the same curve. Other
 * tests cover the reach of the halo, the glow along the plane's border, parameter scaling,
 * comparison and the growth of changed areas. Comparisons run on the alpha plane, with a few
 * samples of red for the colour.
 */
#include "document/effects/effecttestutil.h"
#include "document/effects/innerglow.h"
#include "document/effects/outerglow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace test_glows {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

const ChannelType Types[] = { TypeU8, TypeU16, TypeFloat };

// A plane of mixed alphas: every level of coverage next to every other.
std::vector<float> ramp(int side)
{
    // Since 7 and 17 share no factor, any 17 neighbours in a row take all 17 levels from 0 to 1.
    // The first row starts 0, 7/16, 14/16, 4/16.
    std::vector<float> v(std::size_t(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            v[std::size_t(y * side + x)] = float((x * 7 + y * 3) % 17) / 16.0f;
    return v;
}

// The hardening written out: above the threshold, stretched by 1 / (1 - factor) and clamped.
float harden(float u, float factor)
{
    // Values up to the threshold pass through unchanged instead of being stretched, so faint
    // coverage stays faint even at full hardening.
    if (!(u > 0.01f))
        return u;
    // A factor of 1 would divide by zero below. The callers' 100 * 0.01f rounds to exactly 1.0f,
    // so the equality test does catch it.
    if (factor == 1.0f)
        return 1.0f;
    // At factor 0.5, u = 0.3 becomes 0.01 + 0.29 / 0.5 = 0.59, and everything from 0.505 up
    // saturates at 1. At factor 0 the value comes back as it was, apart from rounding.
    return std::clamp(0.01f + (u - 0.01f) / (1.0f - factor), 0.0f, 1.0f);
}

// One code of the element type, and a little for the float steps.
float tolerance(ChannelType type)
{
    return (type == TypeFloat ? 0.0f : 1.0f / maxOf(type)) + 1e-4f;
}

struct Case
{
    const char* name;
    bool inner;
    // A percentage, used as the spread of the outer glow or the choke of the inner one.
    int hardening;
};
const Case Cases[] = {
    { "outer, spread 50", false, 50 },
    { "outer, spread 0", false, 0 },
    { "outer, spread 100", false, 100 },
    { "inner, choke 50", true, 50 },
    { "inner, choke 0", true, 0 },
    { "inner, choke 100", true, 100 },
};

// Size 0 at level 0 blurs nothing; at level 1 the size becomes 1 (sigma 1/3), checked against scipy.
TEST(Glows, SizeZeroHardensTheAlphaAndALevelBlursByOnePixel)
{
    constexpr int Side = 48;
    const RectT<int> whole(0, 0, Side, Side);
    for (const float scale : { 1.0f, 0.5f })
        for (ChannelType type : Types)
            for (const Case& c : Cases) {
                SCOPED_TRACE(
                    std::string(c.name) + ", scale " + std::to_string(scale) + ", type " + std::to_string(int(type)));
                Fixture f(Side, RectT<int>(), type);
                // The expectation is built from what set returns rather than from the ramp itself,
                // so rounding to the element type on the way in does not count as an error of the
                // effect.
                const std::vector<float> stored = f.set(ramp(Side));
                std::vector<float> blurred = stored;
                if (scale != 1.0f)
                    blurred = scipyBlur(stored, Side, 1.0f / 3.0f, 1);
                ASSERT_EQ(blurred.size(), stored.size());
                OuterGlow outer;
                InnerGlow inner;
                outer.rwParams().size = inner.rwParams().size = 0;
                outer.rwParams().spread = inner.rwParams().choke = c.hardening;
                BufferMgr buffers;
                // The two glows are sibling types, so the conditional needs one side cast to the
                // base before the other can convert. The result binds by reference and copies no
                // effect.
                const LayerEffect& effect = c.inner ? static_cast<const LayerEffect&>(inner) : outer;
                const Render r = render(effect, f, scale, buffers, &whole);
                float worst = 0;
                for (std::size_t k = 0; k < stored.size(); ++k) {
                    // The inner glow is strongest where coverage is low: a blurred alpha of 0.7
                    // gives u = 0.3, which choke 50 hardens to 0.59.
                    const float u = c.inner ? 1.0f - blurred[k] : blurred[k];
                    // Keeping only the largest error yields one failure with its size instead of
                    // up to 2304 separate ones.
                    worst = std::max(worst, std::fabs(r.alpha[k] - harden(u, float(c.hardening) * 0.01f)));
                }
                EXPECT_LE(worst, tolerance(type));
                EXPECT_EQ(r.red[0], 1.0f);
            }
}

TEST(Glows, BlurredGlowsAgreeWithScipy)
{
    constexpr int Side = 96;
    const RectT<int> square(32, 32, 64, 64), whole(0, 0, Side, Side);
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const Fixture f(Side, square, TypeFloat);
        std::vector<float> plane = samples(f.alpha);
        // Sigma is a third of the size, so size 9 is compared with a blur of sigma 3.
        const std::vector<float> blurred = scipyBlur(plane, Side, 3.0f);
        ASSERT_EQ(blurred.size(), plane.size());
        OuterGlow outer;
        InnerGlow inner;
        outer.rwParams().size = inner.rwParams().size = 9;
        outer.rwParams().spread = inner.rwParams().choke = c.hardening;
        BufferMgr buffers;
        // Far outside the square the blurred alpha is 0, so the inner glow has to be 1 there. Its
        // comparison therefore spans the whole plane, not just the surroundings of the shape.
        const Render r = c.inner ? render(inner, f, 1.0f, buffers, &whole) : render(outer, f, 1.0f, buffers);
        float worst = 0;
        for (std::size_t k = 0; k < plane.size(); ++k) {
            const float u = c.inner ? 1.0f - blurred[k] : blurred[k];
            worst = std::max(worst, std::fabs(r.alpha[k] - harden(u, float(c.hardening) * 0.01f)));
        }
        EXPECT_LE(worst, 1e-4f);
        if (!c.inner) {
            EXPECT_EQ(r.content, square.adjusted(-9, -9, 9, 9));
        }
    }
}

TEST(Glows, TheOuterHaloStopsAtItsSizeAndTheRangeRendersNothing)
{
    constexpr int Side = 64;
    const RectT<int> square(24, 24, 40, 40);
    const Fixture f(Side, square, TypeU8);
    BufferMgr buffers;
    OuterGlow glow;
    const Render r = render(glow, f, 1.0f, buffers);
    // The default size of 10 grows the square from 24..40 to 14..50.
    EXPECT_EQ(r.content, square.adjusted(-10, -10, 10, 10));
    int beyond = 0, lit = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const bool near = square.adjusted(-10, -10, 10, 10).contains(x, y);
            const float a = r.alpha[std::size_t(y * Side + x)];
            // One counter proves that the halo ends at the grown square, the other that a halo
            // exists at all, leaving out pixels under the square itself.
            beyond += !near && a != 0.0f;
            lit += near && !square.contains(x, y) && a > 0.0f;
        }
    EXPECT_EQ(beyond, 0);
    EXPECT_GT(lit, 0);
    // This is the pixel at x = 20, y = 24, four pixels left of the square and so inside the halo.
    EXPECT_EQ(r.red[std::size_t(24 * Side + 20)], 1.0f);
    OuterGlow ranged;
    ranged.rwParams().range = 70;
    // The range takes part in the comparison of parameters, yet the alpha planes below must match
    // exactly, sample for sample.
    EXPECT_FALSE(ranged.IsEqualParameters(&glow));
    BufferMgr more;
    EXPECT_TRUE(render(ranged, f, 1.0f, more).alpha == r.alpha);
}

TEST(Glows, AnInnerGlowRunsAlongThePlanesBorder)
{
    constexpr int Side = 32;
    const RectT<int> whole(0, 0, Side, Side);
    // The layer is opaque everywhere, so a glow can only arise if the area beyond the plane counts
    // as transparent. The corner and the left edge must glow, while the centre, 16 pixels from the
    // border, is out of reach for size 4.
    const Fixture f(Side, whole, TypeFloat);
    InnerGlow glow;
    glow.rwParams().size = 4;
    BufferMgr buffers;
    const Render r = render(glow, f, 1.0f, buffers, &whole);
    EXPECT_GT(r.alpha[0], 0.5f);
    EXPECT_GT(r.alpha[std::size_t(16 * Side)], 0.5f);
    EXPECT_EQ(r.alpha[std::size_t(16 * Side + 16)], 0.0f);
}

TEST(Glows, ParametersScaleWithAFloorOfOneAndCompare)
{
    struct Scale
    {
        int size;
        float factor;
        int want;
    };
    // Halves round up (5 x 0.5 = 2.5 gives 3), a shrunken size never falls below 1, and 200 x 2
    // stops at 300. The last row skips the rescaling, so its 0 stays 0.
    const Scale scales[] = { { 0, 0.5f, 1 }, { 5, 0.5f, 3 }, { 10, 0.25f, 3 }, { 200, 2.0f, 300 }, { 0, 1.0f, 0 } };
    for (const Scale& s : scales) {
        OuterGlow outer;
        InnerGlow inner;
        outer.rwParams().size = inner.rwParams().size = s.size;
        if (s.factor != 1.0f) {
            outer.RescaleParameters(s.factor);
            inner.RescaleParameters(s.factor);
        }
        EXPECT_EQ(outer.Params().size, s.want) << s.size << " x " << s.factor;
        EXPECT_EQ(inner.Params().size, s.want) << s.size << " x " << s.factor;
    }
    OuterGlow a;
    std::unique_ptr<OuterGlow> b(a.Clone());
    EXPECT_TRUE(a.IsEqualParameters(b.get()));
    EXPECT_NE(a.Params().combiner.get(), b->Params().combiner.get());
    b->rwParams().spread = 49;
    EXPECT_FALSE(a.IsEqualParameters(b.get()));
    InnerGlow i;
    // Glows of different types are unequal whichever side asks.
    EXPECT_FALSE(a.IsEqualParameters(&i));
    EXPECT_FALSE(i.IsEqualParameters(&a));
    EXPECT_EQ(a.ExpandSourceBounds(RectT<int>(10, 10, 20, 20), 1.0f), RectT<int>(0, 0, 30, 30));
    EXPECT_EQ(a.ExpandSourceBounds(RectT<int>(10, 10, 20, 20), 0.5f), RectT<int>(5, 5, 25, 25));
    // The inner glow widens only the colour channels of a change, the outer one all of them.
    ChannelsDirty dirty;
    dirty.Include(ChannelSet { ChRed, ChAlpha }, RectT<int>(20, 20, 30, 30));
    // EvalLayerDirty changes its last argument in place, so the copy has to be taken before either
    // call.
    ChannelsDirty forInner = dirty;
    i.EvalLayerDirty(RectT<int>(0, 0, 64, 64), ChannelSet { ChRed, ChAlpha }, forInner);
    a.EvalLayerDirty(RectT<int>(0, 0, 64, 64), ChannelSet { ChRed, ChAlpha }, dirty);
    EXPECT_EQ(dirty.TotalDirty().BoundsBox(), RectT<int>(10, 10, 40, 40));
    // The total box joins the channels: red grows by 10 to 10..40 and sets the box, even though
    // the inner glow leaves alpha at 20..30.
    EXPECT_EQ(forInner.TotalDirty().BoundsBox(), RectT<int>(10, 10, 40, 40));
}

} // namespace test_glows
