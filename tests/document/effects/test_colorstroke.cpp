/*
 * Renders strokes along simple alpha shapes and compares coverage, alpha and reach with
 * independent figures. Discs are measured against scipy's distance transform, straight edges
 * against coverage tables worked out beforehand, and smoothing against scipy's blur. The combiner
 * is also driven directly, without a render, to check how it rewrites the target's alpha. The last
 * test calls Apply twice on one plane, with the same change set and buffers, to show that an
 * aborted stroke can be finished later.
 */
#include "document/effects/colorstroke.h"
#include "document/effects/effecttestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace test_colorstroke {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

const ChannelType Types[] = { TypeU8, TypeU16, TypeFloat };

// An opaque disc with a hard edge.
std::vector<float> disc(int side, float cx, float cy, float radius)
{
    std::vector<float> v(std::size_t(side * side));
    // Pixel centres lie on whole coordinates, so a disc in the middle of an even side has its
    // centre on a half, such as 31.5 for 64.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            v[std::size_t(y * side + x)] = std::hypot(float(x) - cx, float(y) - cy) <= radius ? 1.0f : 0.0f;
    return v;
}

// scipy's Euclidean distance of every pixel centre to the nearest opaque one.
std::vector<float> distanceToOpaque(const std::vector<float>& alpha, int side)
{
    // The transform measures from nonzero elements to the nearest zero. The comparison therefore
    // marks the transparent pixels, and pixels of alpha 0.1 and above get distance 0. The 0.1 must
    // match the threshold by which the ring test separates inside from outside.
    return pythonNumbers(QStringLiteral("import sys, numpy as np\n"
                                        "from scipy.ndimage import distance_transform_edt\n"
                                        "a = np.array(sys.stdin.read().split(), dtype=np.float64).reshape(%1, %1)\n"
                                        "d = distance_transform_edt(a < 0.1)\n"
                                        "print(' '.join('%.6f' % v for v in d.ravel()))\n")
                             .arg(side),
        alpha);
}

Render stroke(const ColorStroke& effect, const Fixture& f, float scale, BufferMgr& buffers)
{
    const RectT<int> whole(0, 0, f.side, f.side);
    return render(effect, f, scale, buffers, &whole);
}

// An outer stroke of size 4 around a disc: at level 0 and, with size 2, at level 1.
TEST(ColorStroke, AnOuterRingAgreesWithScipysDistanceTransform)
{
    struct Level
    {
        const char* name;
        float scale;
        int side;
        float radius;
        float width;
    };
    // The effect's size stays 4 at both levels; the scale of 0.5 halves it, so the expected width,
    // the radius and the side are halved as well.
    const Level levels[] = { { "level 0", 1.0f, 64, 18.0f, 4.0f }, { "level 1", 0.5f, 32, 9.0f, 2.0f } };
    for (const Level& l : levels)
        for (ChannelType type : Types) {
            SCOPED_TRACE(std::string(l.name) + ", type " + std::to_string(int(type)));
            Fixture f(l.side, RectT<int>(), type);
            const float c = float(l.side) / 2.0f - 0.5f;
            const std::vector<float> alpha = f.set(disc(l.side, c, c, l.radius));
            const std::vector<float> edt = distanceToOpaque(alpha, l.side);
            ASSERT_EQ(edt.size(), alpha.size());
            ColorStroke effect;
            effect.rwParams().position = ColorStroke::Outer;
            effect.rwParams().size = 4;
            BufferMgr buffers;
            const Render r = stroke(effect, f, l.scale, buffers);
            int outside = 0, ring = 0;
            for (std::size_t k = 0; k < alpha.size(); ++k) {
                // A pixel of the disc may carry a little of the outer stroke, since the outline
                // does not fall on a pixel border, but never more than half.
                if (alpha[k] >= 0.1f) {
                    EXPECT_LE(r.alpha[k], 0.5f) << "inside at " << k;
                    continue;
                }
                // The outline lies 0.9 pixel beyond the last opaque centre; the stroke's distance
                // may differ from scipy's by a pixel, so coverage starts to fade one pixel earlier.
                const float d = edt[k] - 0.9f;
                const bool covered = r.alpha[k] > 0.0f, full = r.alpha[k] > 0.999f;
                // Within one pixel of the stroke's end either answer is accepted. With width 4, a
                // distance of 5 gives d 4.1 and is not judged, while a distance of 6 gives 5.1 and
                // has to be uncovered.
                if (std::fabs(d - l.width) > 1.0f && covered != (d < l.width))
                    ++outside;
                // Well inside the ring the coverage has to be full: with width 4, a distance of 2
                // gives d 1.1, below the limit of 2. With width 2 the limit is 0, which no
                // transparent pixel gets under, as the smallest distance of 1 gives 0.1.
                if (d < l.width - 2.0f && !full)
                    ++outside;
                ring += full;
            }
            EXPECT_EQ(outside, 0);
            // Without one full pixel the comparisons above could pass on a stroke that is too
            // faint everywhere.
            EXPECT_GT(ring, 0);
            // Along a row from the disc's edge the ring is the stroke's width of full pixels.
            const int row = l.side / 2, edge = int(c + l.radius);
            // At level 0 the centre is 31.5 and the radius 18, so the edge is int(49.5) = 49, the
            // last opaque pixel of the row. The count then starts at x 50 and has to reach 4.
            int across = 0;
            for (int x = edge + 1; x < l.side; ++x)
                across += r.alpha[std::size_t(row * l.side + x)] > 0.5f;
            EXPECT_EQ(across, int(l.width));
            EXPECT_EQ(r.red[std::size_t(row * l.side + edge + 1)], 0.0f);
        }
}

// A hard edge between x 31 (opaque) and 32 (transparent): the coverage across it, row by row.
TEST(ColorStroke, CoverageAcrossAHardEdge)
{
    struct Case
    {
        const char* name;
        int position, size;
        std::vector<std::pair<int, float>> coverage; // x, coverage; every other x is 0
    };
    // For the outer and inner strokes the coverages add up to the size: 0.1 + 1 + 1 + 0.9 is 3.
    // The centred stroke of size 10 adds up to 9.6.
    const Case cases[] = {
        { "outer, size 1: the outline 0.9 from the opaque centre", ColorStroke::Outer, 1,
            { { 31, 0.1f }, { 32, 0.9f } } },
        { "inner, size 1", ColorStroke::Inner, 1, { { 31, 0.1f }, { 32, 0.9f } } },
        { "centre, size 10: reach 5.5, whole pixels 5", ColorStroke::Center, 10,
            { { 27, 0.6f }, { 28, 1 }, { 29, 1 }, { 30, 1 }, { 31, 1 }, { 32, 1 }, { 33, 1 }, { 34, 1 }, { 35, 1 },
                { 36, 1 } } },
        { "outer, size 3", ColorStroke::Outer, 3, { { 31, 0.1f }, { 32, 1 }, { 33, 1 }, { 34, 0.9f } } },
        { "inner, size 3", ColorStroke::Inner, 3, { { 29, 0.1f }, { 30, 1 }, { 31, 1 }, { 32, 0.9f } } },
    };
    constexpr int Side = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fixture f(Side, RectT<int>(0, 0, 32, Side), TypeFloat);
        ColorStroke effect;
        effect.rwParams().position = c.position;
        effect.rwParams().size = c.size;
        BufferMgr buffers;
        const Render r = stroke(effect, f, 1.0f, buffers);
        // The opaque half touches the plane's left border, where inner and centred strokes run as
        // well. Starting at 8 keeps that second stroke out of the comparison, and row 20 is far
        // enough from the top and bottom.
        for (int x = 8; x < 56; ++x) {
            float want = 0;
            for (const auto& [at, value] : c.coverage)
                if (at == x)
                    want = value;
            EXPECT_NEAR(r.alpha[std::size_t(20 * Side + x)], want, 1e-5f) << "x " << x;
        }
    }
}

// With no transparent pixel there is no edge inside the plane. Inner and centred strokes then
// treat the border as the edge, while an outer one has no room and leaves the alpha at 0. The
// samples are a corner, the right column, the bottom row and a pixel deep inside.
TEST(ColorStroke, AnOpaqueLayerIsStrokedAlongThePlanesBorderExceptOutside)
{
    constexpr int Side = 48;
    for (ChannelType type : Types)
        for (const int position : { 0, 1, 2 }) {
            SCOPED_TRACE("position " + std::to_string(position) + ", type " + std::to_string(int(type)));
            const Fixture f(Side, RectT<int>(0, 0, Side, Side), type);
            ColorStroke effect;
            effect.rwParams().position = position;
            effect.rwParams().size = 4;
            BufferMgr buffers;
            const Render r = stroke(effect, f, 1.0f, buffers);
            const float border = position == ColorStroke::Outer ? 0.0f : 1.0f;
            EXPECT_EQ(r.alpha[0], border);
            EXPECT_EQ(r.alpha[std::size_t(20 * Side + Side - 1)], border);
            EXPECT_EQ(r.alpha[std::size_t(Side - 1) * Side + 20], border);
            // The middle is more than 20 pixels from the nearest border, far beyond a stroke of
            // size 4.
            EXPECT_EQ(r.alpha[std::size_t(24 * Side + 24)], 0.0f);
        }
    // Alpha everywhere below the threshold: no stroke at any position.
    for (const int position : { 0, 1, 2 }) {
        Fixture f(Side, RectT<int>(), TypeU8);
        // An alpha of 0.05 lies under the 0.1 at which a pixel counts as opaque, so this square
        // has no outline although it is not fully transparent.
        f.fill(RectT<int>(10, 10, 30, 30), 0.05f);
        ColorStroke effect;
        effect.rwParams().position = position;
        BufferMgr buffers;
        const Render r = stroke(effect, f, 1.0f, buffers);
        EXPECT_EQ(*std::max_element(r.alpha.begin(), r.alpha.end()), 0.0f) << position;
    }
}

TEST(ColorStroke, SmoothingBlursTheCoverage)
{
    constexpr int Side = 64;
    const Fixture f(Side, RectT<int>(0, 0, 32, Side), TypeFloat);
    ColorStroke sharp, soft;
    sharp.rwParams().position = soft.rwParams().position = ColorStroke::Outer;
    soft.rwParams().smooth = 6;
    BufferMgr buffers;
    const Render a = stroke(sharp, f, 1.0f, buffers);
    const Render b = stroke(soft, f, 1.0f, buffers);
    // The unsmoothed stroke is the input of the reference blur, so only the smoothing step is
    // compared. A smooth value of 6 corresponds to a blur of 2 here, a third of it.
    const std::vector<float> blurred = scipyBlur(a.alpha, Side, 2.0f);
    ASSERT_EQ(blurred.size(), a.alpha.size());
    // Away from the plane's edges, where the blur repeats the edge instead of reading zeros.
    float worst = 0;
    for (int y = 16; y < 48; ++y)
        for (int x = 8; x < 56; ++x)
            worst = std::max(worst, std::fabs(b.alpha[std::size_t(y * Side + x)] - blurred[std::size_t(y * Side + x)]));
    EXPECT_LE(worst, 1e-4f);
}

// The alpha pass: the target alpha moves towards the opacity by the coverage.
TEST(ColorStroke, TheCombinerRewritesTheAlphaAndBlendsTheColourAtFullStrength)
{
    struct Case
    {
        ChannelType type;
        double target, coverage;
        float opacity;
        double want;
    };
    // The new alpha is coverage x opacity + (1 - coverage) x old alpha. Half coverage at full
    // opacity over 0.25 gives 0.5 + 0.125 = 0.625. Integer types drop the fraction: 127.5 becomes
    // 127 and 76.5 becomes 76. With coverage 0 the opacity has no influence and 200 stays.
    const Case cases[] = {
        { TypeU8, 255, 255, 0.5f, 127 },
        { TypeU16, 65535, 65535, 0.5f, 32767 },
        { TypeFloat, 1.0, 1.0, 0.5f, 0.5 },
        { TypeU8, 0, 255, 0.3f, 76 },
        { TypeU8, 200, 0, 0.4f, 200 },
        { TypeFloat, 0.25, 0.5, 1.0f, 0.625 },
    };
    for (const bool passThrough : { false, true })
        for (const Case& c : cases) {
            SCOPED_TRACE("type " + std::to_string(int(c.type)) + (passThrough ? ", pass through" : ""));
            const SizeT<int> size(80, 70); // more than one tile, so uniform and mixed tiles both occur
            PixelPlane target(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, c.type, size);
            fillMid(target);
            PixelPlane effect(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, c.type, size);
            // The value is passed by address, so it must have the channel's own type; the branches
            // convert it before the fill.
            const auto fill = [&](PixelPlane& p, Channel ch, double v) {
                DataChannel* d = p.channelReadWrite(ch);
                if (c.type == TypeU8) {
                    const unsigned char b = (unsigned char)v;
                    d->fillRect(d->rect(), &b);
                } else if (c.type == TypeU16) {
                    const unsigned short s = (unsigned short)v;
                    d->fillRect(d->rect(), &s);
                } else {
                    const float x = float(v);
                    d->fillRect(d->rect(), &x);
                }
            };
            fill(target, ChAlpha, c.target);
            for (Channel ch : { ChRed, ChGreen, ChBlue })
                fill(effect, ch, 0);
            fill(effect, ChAlpha, c.coverage);
            ColorStroke::StrokeCombiner combiner;
            combiner.SetOpacityCoeff(c.opacity);
            if (passThrough)
                combiner.SetMode(LayerCombiner::PassThrough);
            // Taken before Apply, which writes into the target itself.
            const std::vector<float> red = samples(*target.channelReadOnly(ChRed));
            tRegion<int> region(RectT<int>(0, 0, 80, 70));
            // The channel set names the colours only, yet the alpha is rewritten too; the checks
            // below depend on that.
            combiner.Apply(target, region, effect, PointT<int>(0, 0), ChannelSet { ChRed, ChGreen, ChBlue },
                *effect.channelReadOnly(ChAlpha), false);
            const std::vector<float> alpha = samples(*target.channelReadOnly(ChAlpha));
            // The first and the last pixel of the plane lie in different tiles.
            for (const std::size_t k : { std::size_t(0), std::size_t(69 * 80 + 79) })
                EXPECT_NEAR(alpha[k] * maxOf(c.type), c.want, 1e-4);
            const std::vector<float> after = samples(*target.channelReadOnly(ChRed));
            // Pass through leaves the colour exactly as it was, although the alpha changes as in
            // the other mode. Otherwise the black effect colour has to darken the middle red
            // wherever there is coverage.
            if (passThrough || c.coverage == 0)
                EXPECT_TRUE(after == red);
            else
                EXPECT_LT(after[0], red[0]);
        }
    // Every copy of the holder is again a stroke combiner.
    ColorStroke a;
    std::unique_ptr<ColorStroke> b(a.Clone());
    EXPECT_NE(dynamic_cast<const ColorStroke::StrokeCombiner*>(b->Params().combiner.get()), nullptr);
    // A second reference is held while exclusive data is asked for, so the combiner cannot simply
    // be handed out as the sole one. The cast then shows that what comes back is still of the
    // derived type, which a copy through the base class would lose.
    shared_ptr<LayerCombiner> shared = b->rwParams().combiner;
    EXPECT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(b->rwParams().combiner.ExclusiveData()), nullptr);
}

TEST(ColorStroke, ParametersScaleCompareAndReach)
{
    struct Scale
    {
        int size, smooth;
        float factor;
        int wantSize, wantSmooth;
    };
    // Results are rounded and kept in range. Size 1 x 0.25 stays at the minimum of 1, smooth 5 x
    // 0.5 = 2.5 becomes 3, and doubling 150 and 40 stops at 200 and 50.
    const Scale scales[]
        = { { 4, 3, 0.125f, 1, 0 }, { 1, 0, 0.25f, 1, 0 }, { 10, 5, 0.5f, 5, 3 }, { 150, 40, 2.0f, 200, 50 } };
    for (const Scale& s : scales) {
        ColorStroke e;
        e.rwParams().size = s.size;
        e.rwParams().smooth = s.smooth;
        e.RescaleParameters(s.factor);
        EXPECT_EQ(e.Params().size, s.wantSize) << s.size << " x " << s.factor;
        EXPECT_EQ(e.Params().smooth, s.wantSmooth) << s.smooth << " x " << s.factor;
    }
    // For size 10 the half width is 5.5, its whole part 5 is the reach, and the margin is 6, the
    // next whole number.
    ColorStroke::EffectParams centre;
    centre.size = 10;
    EXPECT_EQ(centre.HalfWidth(), 5.5f);
    EXPECT_EQ(centre.Reach(), 5);
    EXPECT_EQ(centre.Margin(), 6);
    ColorStroke a;
    std::unique_ptr<ColorStroke> b(a.Clone());
    EXPECT_TRUE(a.IsEqualParameters(b.get()));
    // Even this field takes part in the comparison, so a change to it alone makes the parameters
    // unequal.
    b->rwParams().spare = 99;
    EXPECT_FALSE(a.IsEqualParameters(b.get()));
    EXPECT_TRUE(a.IsChangedSourceAlpha());
    // 2 x (r + smooth) + 2 around the rectangle: 12, and 8 at level 1 (size 5, r 3).
    EXPECT_EQ(a.ExpandSourceBounds(RectT<int>(20, 20, 30, 30), 1.0f), RectT<int>(8, 8, 42, 42));
    EXPECT_EQ(a.ExpandSourceBounds(RectT<int>(20, 20, 30, 30), 0.5f), RectT<int>(12, 12, 38, 38));
    // The change of the layer reaches the alpha too.
    ChannelsDirty dirty;
    // Only red is marked as changed. Afterwards the alpha must be marked too, with the rectangle
    // grown by the same 12 pixels as the source bounds.
    dirty.Include(ChannelSet { ChRed }, RectT<int>(20, 20, 30, 30));
    a.EvalLayerDirty(RectT<int>(0, 0, 64, 64), ChannelSet { ChRed }, dirty);
    EXPECT_TRUE(dirty.channelSet().hasChannel(ChAlpha));
    EXPECT_EQ(dirty.TotalDirty().BoundsBox(), RectT<int>(8, 8, 42, 42));
}

// An abort in the middle of the ring leaves the pending change; the next render completes it.
TEST(ColorStroke, AnAbortMidStrokeAndTheNextRenderCompletesTheRing)
{
    // Radius 90 plus stroke 10 stays within the 127.5 pixels from the centre to the border, so the
    // ring is complete.
    constexpr int Side = 256;
    Fixture f(Side, RectT<int>(), TypeU8);
    f.set(disc(Side, 127.5f, 127.5f, 90.0f));
    ColorStroke effect;
    effect.rwParams().position = ColorStroke::Outer;
    effect.rwParams().size = 10;
    BufferMgr reference;
    const Render whole = stroke(effect, f, 1.0f, reference);
    // With the flag set beforehand the outcome of the first call is certain and can be checked.
    // When another thread sets it, the store may come before, during or after the work, so only
    // the final state is compared.
    for (const bool fromStart : { true, false }) {
        SCOPED_TRACE(fromStart ? "set before" : "set during");
        PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, SizeT<int>(Side, Side));
        fillMid(plane);
        ChannelsDirty dirty;
        dirty.Include(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, RectT<int>(0, 0, Side, Side));
        BufferMgr buffers;
        std::atomic<unsigned> cancel { fromStart ? 1u : 0u };
        RectT<int> content(0, 0, Side, Side);
        std::thread setter;
        if (!fromStart)
            setter = std::thread([&cancel] { cancel.store(1); });
        effect.Apply(dirty, f.alpha, 1.0f, plane, content, cancel, buffers);
        // The thread has to be finished before the flag is cleared; a late store would set it
        // again and abort the second call.
        if (setter.joinable())
            setter.join();
        if (fromStart) {
            // The alpha still has its starting code of 128 in every pixel, so the aborted call
            // wrote nothing to it.
            std::vector<float> mid(std::size_t(Side * Side), 128.0f / 255.0f);
            EXPECT_TRUE(samples(*plane.channelReadOnly(ChAlpha)) == mid);
        }
        cancel = 0;
        // Apply can change the rectangle it is given, so the second call starts again from the
        // whole plane. The change set is passed on as it is, because it still has to describe the
        // unfinished work.
        content = RectT<int>(0, 0, Side, Side);
        effect.Apply(dirty, f.alpha, 1.0f, plane, content, cancel, buffers);
        // The comparison is exact: a resumed stroke may not differ from an uninterrupted one in a
        // single pixel.
        EXPECT_TRUE(samples(*plane.channelReadOnly(ChAlpha)) == whole.alpha);
    }
}

} // namespace test_colorstroke
