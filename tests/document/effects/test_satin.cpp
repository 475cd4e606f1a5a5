/*
 * Compares Satin's alpha with a numpy model that moves the layer's alpha two opposite ways, blurs
 * both copies and takes their difference or its complement. numpySatin sends the parameters and
 * the alpha to Python as one list of numbers, and the test renders the same alpha and looks at the
 * largest error. A second test checks the per-element map Satin_PP, copying, comparison, rescaling
 * and reach, and that Apply leaves the plane alone when there is no work.
 */
#include "document/effects/effecttestutil.h"
#include "document/effects/satin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace test_satin {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

// Also placed in the Python script as n, so the plane and the script's reshape agree on the side.
constexpr int Side = 16;

// numpy's sheen: the two moved copies (zero where they come from outside), blurred with the edge
// pixels repeated, clamped, stored in the element type, then the difference or its complement.
std::vector<float> numpySatin(
    const std::vector<float>& alpha, int distance, int angle, int size, bool invert, float full)
{
    std::vector<float> input = alpha;
    // The five leading numbers must keep this order, since the script unpacks them by position
    // before it reads the plane.
    input.insert(input.begin(), { float(distance), float(angle), float(size), invert ? 1.0f : 0.0f, full });
    // int() cuts toward zero: distance 4 at 45 degrees gives 2.83, so the copies read from (x - 2,
    // y + 2) and (x + 2, y - 2). For integer types both copies are rounded to whole codes before
    // subtracting, as the order affects the last code; float has M = 1 and skips this. The arg
    // call binds to the second literal only, so the blur function's text is not searched for
    // placeholders.
    return pythonNumbers(scipyBlurFunction()
            + QStringLiteral("v = np.array(sys.stdin.read().split(), dtype=np.float64)\n"
                             "dist, ang, size, inv, M = v[:5]; n = %1\n"
                             "a = v[5:].reshape(n, n)\n"
                             "t = np.float64(np.float32(ang * np.float32(3.1415927) / np.float32(180)))\n"
                             "dx = int(-np.cos(t) * dist); dy = int(np.sin(t) * dist)\n"
                             "def moved(sx, sy):\n"
                             "    out = np.zeros_like(a)\n"
                             "    for y in range(n):\n"
                             "        for x in range(n):\n"
                             "            u, w = x + sx, y + sy\n"
                             "            if 0 <= u < n and 0 <= w < n: out[y, x] = a[w, u]\n"
                             "    return out\n"
                             "A = np.clip(blur(moved(dx, dy), size / 3, 'nearest'), 0, 1)\n"
                             "B = np.clip(blur(moved(-dx, -dy), size / 3, 'nearest'), 0, 1)\n"
                             "if M > 1: A = np.floor(A * M + 0.5); B = np.floor(B * M + 0.5)\n"
                             "d = np.abs(A - B)\n"
                             "r = d if inv else M - d\n"
                             "print(' '.join('%.7f' % x for x in (r / M).ravel()))\n")
                  .arg(Side),
        input);
}

// A soft blob off the centre, and a plane opaque everywhere.
std::vector<float> blob()
{
    std::vector<float> v(std::size_t(Side * Side));
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const float d = std::hypot(float(x) - 7.0f, float(y) - 8.5f);
            // Full within 4 pixels of the centre and zero from 5 on, with a linear slope between:
            // pixel (7, 4) is 4.5 away and gets 0.5.
            v[std::size_t(y * Side + x)] = std::clamp(5.0f - d, 0.0f, 1.0f);
        }
    return v;
}

TEST(Satin, AgreesWithNumpyAtEveryDepthAndLevel)
{
    struct Case
    {
        const char* name;
        bool opaque;
        int distance, angle, size;
        bool invert;
    };
    const Case cases[] = {
        { "defaults on a blob", false, 4, 45, 4, false },
        { "inverted", false, 4, 45, 4, true },
        { "angle 120, no blur", false, 3, 120, 0, false },
        { "angle 0, size 6", false, 5, 0, 6, true },
        { "distance 0", false, 0, 45, 4, false },
        { "distance 0, inverted", false, 0, 45, 4, true },
        { "an opaque plane", true, 4, 45, 4, false },
        { "an opaque plane, inverted", true, 4, 90, 2, true },
    };
    const ChannelType types[] = { TypeU8, TypeU16, TypeFloat };
    const RectT<int> whole(0, 0, Side, Side);
    for (const float scale : { 1.0f, 0.5f })
        for (ChannelType type : types)
            for (const Case& c : cases) {
                SCOPED_TRACE(
                    std::string(c.name) + ", scale " + std::to_string(scale) + ", type " + std::to_string(int(type)));
                Fixture f(Side, whole, type);
                // The fixture starts out opaque over the whole plane, so the opaque cases read its
                // alpha back and the others replace it with the blob.
                const std::vector<float> stored = c.opaque ? samples(f.alpha) : f.set(blob());
                Satin satin;
                Satin::EffectParams& p = satin.rwParams();
                p.distance = c.distance;
                p.angle = c.angle;
                p.size = c.size;
                p.invert = c.invert;
                // The effect keeps its full-size parameters and is given the scale at render time,
                // while the model needs them already scaled. Rescaling a copy supplies those
                // without touching the effect.
                Satin::EffectParams level = p;
                if (scale != 1.0f)
                    level.Rescale(scale);
                const std::vector<float> want
                    = numpySatin(stored, level.distance, level.angle, level.size, c.invert, maxOf(type));
                // The counts must match before the loop below indexes want; a script that printed
                // too little ends the test here.
                ASSERT_EQ(want.size(), stored.size());
                BufferMgr buffers;
                const Render r = render(satin, f, scale, buffers, &whole);
                float worst = 0;
                for (std::size_t k = 0; k < want.size(); ++k)
                    worst = std::max(worst, std::fabs(r.alpha[k] - want[k]));
                // Integer types may differ by one code, about 0.004 for 8 bits, plus a small
                // allowance for float steps; TypeFloat gets the allowance alone.
                EXPECT_LE(worst, (type == TypeFloat ? 0.0f : 1.0f / maxOf(type)) + 1e-4f);
                EXPECT_EQ(r.red[0], 0.0f);
            }
}

TEST(Satin, TheElementMapAndTheParameters)
{
    const Satin_PP<unsigned char> plain { false }, inverted { true };
    // The plain map is 255 - |200 - 50| = 105, the inverted one the difference itself, 150.
    // Swapping the arguments must give 150 again, so the unsigned subtraction may not wrap around.
    EXPECT_EQ(plain(200, 50), 105);
    EXPECT_EQ(inverted(200, 50), 150);
    EXPECT_EQ(inverted(50, 200), 150);
    EXPECT_EQ(Satin_PP<unsigned short> { false }(0, 65535), 0);
    EXPECT_FLOAT_EQ(Satin_PP<float> { false }(0.25f, 0.75f), 0.5f);

    Satin a;
    a.rwParams().distance = 5;
    a.rwParams().size = 5;
    std::unique_ptr<Satin> b(a.Clone());
    EXPECT_TRUE(a.IsEqualParameters(b.get()));
    b->rwParams().invert = true;
    EXPECT_FALSE(a.IsEqualParameters(b.get()));
    a.RescaleParameters(0.5f);
    // Distance and size both go from 2.5 to 3, while the angle does not depend on scale.
    EXPECT_EQ(a.Params().distance, 3);
    EXPECT_EQ(a.Params().size, 3);
    EXPECT_EQ(a.Params().angle, 45);
    // Offset (-7, 7) both ways, grown by the size.
    Satin s;
    // The offset of 7 and the size of 10 add up to 17 on each side: 20 - 17 = 3 and 30 + 17 = 47.
    EXPECT_EQ(s.ExpandSourceBounds(RectT<int>(20, 20, 30, 30), 1.0f), RectT<int>(3, 3, 47, 47));
    // An empty change or empty content bounds leave the plane as it is.
    const Fixture f(Side, RectT<int>(4, 4, 12, 12), TypeU8);
    PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, SizeT<int>(Side, Side));
    // Filling the plane first makes a stray clear or write visible in the comparison with the
    // snapshot.
    fillMid(plane);
    const std::vector<float> before = samples(*plane.channelReadOnly(ChAlpha));
    BufferMgr buffers;
    std::atomic<unsigned> cancel { 0 };
    RectT<int> content(0, 0, Side, Side), none;
    // The first call has room to draw but no change, the second a full change but empty content
    // bounds. One exact comparison after both covers the two early ways out.
    s.Apply(ChannelsDirty(), f.alpha, 1.0f, plane, content, cancel, buffers);
    ChannelsDirty dirty;
    dirty.Include(ChannelSet { ChAlpha }, RectT<int>(0, 0, Side, Side));
    s.Apply(dirty, f.alpha, 1.0f, plane, none, cancel, buffers);
    EXPECT_TRUE(samples(*plane.channelReadOnly(ChAlpha)) == before);
}

} // namespace test_satin
