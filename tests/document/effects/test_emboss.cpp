/*
 * Renders Emboss, Bevel and Scarf over simple alpha shapes and checks where relief appears, which
 * edges are lit or shaded, and how far it reaches. Most tests build a Fixture holding the layer's
 * alpha, take an effect from make, and pass both to render with a scale and a BufferMgr; the
 * returned planes are then read pixel by pixel. Parameter tests call the effect directly, without
 * rendering. The last test feeds one distance field to MakeGradXY and LightAt and to a Python
 * process, then compares the numbers.
 */
#include "document/effects/baseemboss.h"
#include "document/effects/effecttestutil.h"
#include "document/scriptablebuffers.h"

#include "datastorage/tiles/datachannel.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include <cmath>
#include <memory>
#include <vector>

namespace test_emboss {

using namespace Nuvra::Document::Test;

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

// SetDefaultStyle runs through the base pointer, so each Kind gets its own style before the
// altitude is overwritten. Setting the altitude first would leave it exposed to whatever the
// defaults write.
template <class Kind> std::unique_ptr<BaseEmboss> make(int altitude = 50)
{
    auto e = std::make_unique<Kind>();
    e->SetDefaultStyle(e->rwParams());
    e->rwParams().altitude = altitude;
    return e;
}

TEST(Relief, SquareAtEveryDepthAndLevel)
{
    struct Level
    {
        const char* name;
        float scale;
        int side, margin;
    };
    // Size 20, smooth 5 at full size; size 10, smooth 3 (2.5 rounded away from zero) at level 1.
    const Level levels[] = { { "level 0", 1.0f, 128, 31 }, { "level 1", 0.5f, 64, 17 } };
    for (ChannelType type : { TypeU8, TypeU16, TypeFloat })
        for (const Level& level : levels) {
            SCOPED_TRACE(std::string(level.name) + " type " + std::to_string(int(type)));
            // At side 128, q is 32 and the square spans 48 to 80; at side 64 it spans 24 to 40.
            // The upper bound is exclusive, so the last covered row or column is hi - 1.
            const int q = level.side / 4, lo = q + q / 2, hi = lo + q; // square of a quarter side, centred
            const Fixture f(level.side, RectT<int>(lo, lo, hi, hi), type);
            BufferMgr buffers;
            const auto at
                = [&](const std::vector<float>& v, int x, int y) { return v[std::size_t(y * level.side + x)]; };
            const int mid = (lo + hi) / 2;

            {
                SCOPED_TRACE("emboss defaults");
                const Render r = render(*make<Emboss>(), f, level.scale, buffers);
                const int m = level.margin;
                // Level 0 expects 48 - 31 = 17 to 80 + 31 = 111, and level 1 expects 24 - 17 = 7
                // to 40 + 17 = 57. Both fit the canvas, so the intersection cuts nothing here.
                EXPECT_EQ(
                    r.content, RectT<int>(lo - m, lo - m, hi + m, hi + m) & RectT<int>(0, 0, level.side, level.side));
                // The light comes from the upper right: top and right edges lit, the others shaded.
                EXPECT_GT(at(r.alpha, mid, lo), 0.1f);
                // Red tells highlight (1) from shadow (0). Each colour check follows an alpha
                // check at the same pixel, so the colour is judged where the relief really covers
                // something.
                EXPECT_EQ(at(r.red, mid, lo), 1.0f);
                EXPECT_GT(at(r.alpha, hi - 1, mid), 0.1f);
                EXPECT_EQ(at(r.red, hi - 1, mid), 1.0f);
                EXPECT_GT(at(r.alpha, mid, hi - 1), 0.1f);
                EXPECT_EQ(at(r.red, mid, hi - 1), 0.0f);
                EXPECT_GT(at(r.alpha, lo, mid), 0.1f);
                EXPECT_EQ(at(r.red, lo, mid), 0.0f);
                // Emboss reaches both sides of the edge; the flat middle and the far canvas stay clear.
                EXPECT_GT(at(r.alpha, mid, lo - 2), 0.05f);
                EXPECT_EQ(at(r.alpha, 0, 0), 0.0f);
            }
            {
                SCOPED_TRACE("light from straight above");
                const Render r = render(*make<Emboss>(90), f, level.scale, buffers);
                // Counting the covered pixels keeps the loop from passing on an empty render,
                // where no colour would be compared at all.
                int lit = 0;
                for (std::size_t k = 0; k < r.alpha.size(); ++k)
                    if (r.alpha[k] > 0) {
                        ++lit;
                        EXPECT_EQ(r.red[k], 1.0f) << "shadow at " << k;
                    }
                EXPECT_GT(lit, 0);
            }
            for (const bool bevel : { true, false }) {
                // Without the final blur the relief keeps to its side of the edge.
                SCOPED_TRACE(bevel ? "bevel" : "scarf");
                std::unique_ptr<BaseEmboss> e = bevel ? make<Bevel>() : make<Scarf>();
                e->rwParams().smooth = 0;
                const Render r = render(*e, f, level.scale, buffers);
                // A bevel pixel is a stray when it lies outside the square grown by one pixel; a
                // scarf pixel is one when it lies inside the square shrunk by one. That leaves a
                // pixel of play at the edge. At level 0, rim covers 47 to 81 and inner covers 49
                // to 79, upper bounds exclusive.
                int litInside = 0, litOutside = 0, strays = 0;
                for (int y = 0; y < level.side; ++y)
                    for (int x = 0; x < level.side; ++x) {
                        if (at(r.alpha, x, y) <= 0)
                            continue;
                        const bool inSquare = x >= lo && x < hi && y >= lo && y < hi;
                        const bool rim = x >= lo - 1 && x < hi + 1 && y >= lo - 1 && y < hi + 1;
                        const bool inner = x >= lo + 1 && x < hi - 1 && y >= lo + 1 && y < hi - 1;
                        strays += bevel ? !rim : inner;
                        (inSquare ? litInside : litOutside) += 1;
                    }
                EXPECT_EQ(strays, 0);
                EXPECT_GT(bevel ? litInside : litOutside, 0);
            }
        }
}

TEST(Relief, TransparentLayerClearsTheWorkRegion)
{
    // The empty rectangle leaves the layer without coverage, so there is no edge to light and
    // every alpha must come out as exactly 0.
    const Fixture f(64, RectT<int>(), TypeU8);
    BufferMgr buffers;
    const Render r = render(*make<Emboss>(), f, 1.0f, buffers);
    for (float a : r.alpha)
        ASSERT_EQ(a, 0.0f);
}

TEST(Relief, OnePixelLineAtSizeOneStaysFinite)
{
    for (ChannelType type : { TypeFloat, TypeU8 }) {
        // The line is 1 pixel wide and 24 tall, so its two long edges are as close as they can be.
        // With size 1 and no smoothing there is little to spread a steep slope, which makes this
        // the case for catching a NaN, an infinity or an alpha outside 0 to 1.
        const Fixture f(32, RectT<int>(16, 4, 17, 28), type);
        BufferMgr buffers;
        std::unique_ptr<BaseEmboss> kinds[] = { make<Emboss>(), make<Bevel>(), make<Scarf>() };
        for (auto& e : kinds) {
            e->rwParams().size = 1;
            e->rwParams().smooth = 0;
            const Render r = render(*e, f, 1.0f, buffers);
            for (float a : r.alpha) {
                ASSERT_TRUE(std::isfinite(a));
                ASSERT_GE(a, 0.0f);
                ASSERT_LE(a, 1.0f);
            }
        }
    }
}

TEST(Relief, ParametersAndReach)
{
    Emboss a;
    Bevel b;
    b.SetDefaultStyle(b.rwParams());
    EXPECT_EQ(a.Params().style, BaseEmboss::StyleEmboss);
    EXPECT_EQ(b.Params().style, BaseEmboss::StyleBevel);
    EXPECT_EQ(a.Params().Margin(), 31);
    // Clone hands over a raw pointer that the caller owns. The temporary unique_ptr lives until
    // the comparison has finished, then frees the copy.
    EXPECT_TRUE(a.IsEqualParameters(std::unique_ptr<Emboss>(a.Clone()).get()));
    std::unique_ptr<Emboss> turned(a.Clone());
    turned->rwParams().angle = 46;
    EXPECT_FALSE(a.IsEqualParameters(turned.get()));
    // A copy holds its own combiner.
    EXPECT_NE(turned->Params().combiner.get(), a.Params().combiner.get());
    EXPECT_TRUE(a.Params().combiner->IsEqualParameters(turned->Params().combiner.get()));

    struct Case
    {
        int size, smooth;
        float factor;
        int wantSize, wantSmooth;
    };
    // Size has a floor of 1 and smooth may drop to 0: 1 x 0.25 gives size 1 but smooth 0. Halves
    // round up, so 3 x 0.5 = 1.5 becomes 2. Enlarging stops at 200 and 50.
    const Case cases[]
        = { { 20, 5, 0.5f, 10, 3 }, { 1, 1, 0.25f, 1, 0 }, { 200, 50, 2.0f, 200, 50 }, { 3, 0, 0.5f, 2, 0 } };
    for (const Case& c : cases) {
        Emboss e;
        e.rwParams().size = c.size;
        e.rwParams().smooth = c.smooth;
        e.RescaleParameters(c.factor);
        EXPECT_EQ(e.Params().size, c.wantSize);
        EXPECT_EQ(e.Params().smooth, c.wantSmooth);
    }
    // Full scale grows the box by 31 on each side, 10 - 31 = -21 and 20 + 31 = 51. Half scale
    // grows it by 17, the margin of the rescaled size 10 and smooth 3. The result is not clipped
    // to any canvas.
    EXPECT_EQ(a.ExpandSourceBounds(RectT<int>(10, 10, 20, 20), 1.0f), RectT<int>(-21, -21, 51, 51));
    EXPECT_EQ(a.ExpandSourceBounds(RectT<int>(10, 10, 20, 20), 0.5f), RectT<int>(-7, -7, 37, 37));
    ChannelsDirty d;
    d.Include(ChannelSet { ChAlpha }, RectT<int>(0, 0, 4, 4));
    // The 4 x 4 change grows by 31 to reach 35 on the right and bottom, while the layer bounds
    // stop it at 0 on the left and top.
    a.EvalLayerDirty(RectT<int>(0, 0, 100, 100), ChannelSet { ChRed, ChAlpha }, d);
    EXPECT_EQ(d.TotalDirty().BoundsBox(), RectT<int>(0, 0, 35, 35));
}

// The light of one pixel against an independent port of the lighting to numpy, on a 16 x 16 field
// of gradients.
TEST(Relief, LightAgreesWithNumpy)
{
    const int side = 16;
    // Gradient fields from a smooth bump, in the units MakeGradXY produces.
    std::vector<float> dist(std::size_t(side * side));
    // The field is 6 at its peak and falls by 1 per pixel of distance. The peak lies between
    // pixels and off the middle, so a swapped axis or a flipped sign shows up in the gradients.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            dist[std::size_t(y * side + x)] = 6.0f - std::hypot(float(x) - 7.3f, float(y) - 8.1f);
    BufferMgr buffers;
    std::vector<float> gx(dist.size()), gy(dist.size());
    BaseEmboss::MakeGradXY(5, RectT<int>(0, 0, side, side), dist.data(), gx.data(), gy.data(),
        tRegion<int>(RectT<int>(0, 0, side, side)), buffers);

    // With s = 5, c is about 2.78 and the weights for steps 0 to 8 are kept, step 9 falling below
    // 1e-5. Each gradient blurs across its axis first, then takes weighted differences along it;
    // samples beyond the border repeat the edge pixel. Capping m just below 1 keeps the root real
    // and above zero. A flat pixel has m = 0 and nz = 0.2, so its light is cos(40 degrees), about
    // 0.766.
    QString script = QStringLiteral(
        "import numpy as np, sys\n"
        "v = np.array([float(t) for t in sys.stdin.read().split()], dtype=np.float32).reshape(16, 16)\n"
        "s = 5; c = np.float32((s / 3.0) ** 2)\n"
        "f = []; g = []\n"
        "for i in range(13):\n"
        "    fi = (np.exp(-i*i/(2*c)) + np.exp(-(i+0.5)**2/(2*c)) + np.exp(-(i-0.5)**2/(2*c))) / 3\n"
        "    if fi < 1e-5: break\n"
        "    f.append(fi); g.append(-i*np.exp(-i*i/(2*c))/c)\n"
        "n = len(f); N = f[0] + 2*sum(f[1:])\n"
        "pad = np.pad(v, n, mode='edge')\n"
        "cs = f[0]*pad.copy(); rs = f[0]*pad.copy()\n"
        "H, W = pad.shape\n"
        "def sh(a, dx, dy):\n"
        "    p = np.pad(a, n, mode='edge')\n"
        "    return p[n+dy:n+dy+a.shape[0], n+dx:n+dx+a.shape[1]]\n"
        "cs = f[0]*v; rs = f[0]*v\n"
        "for k in range(1, n):\n"
        "    cs = cs + f[k]*(sh(v,0,k) + sh(v,0,-k)); rs = rs + f[k]*(sh(v,k,0) + sh(v,-k,0))\n"
        "cs /= N; rs /= N\n"
        "gx = sum(g[k]*(sh(cs,-k,0) - sh(cs,k,0)) for k in range(1, n))\n"
        "gy = sum(g[k]*(sh(rs,0,-k) - sh(rs,0,k)) for k in range(1, n))\n"
        "th = np.float32(45*3.1415927/180); ph = np.float32((90-50)*3.1415927/180)\n"
        "gxs = gx/s; gys = gy/s; m = np.minimum(gxs**2 + gys**2, np.nextafter(np.float32(1), np.float32(0)))\n"
        "nz = np.sqrt(1-m)/(0.1*50)\n"
        "L = (np.sin(th)*np.sin(ph)*gys - np.cos(th)*np.sin(ph)*gxs + np.cos(ph)*nz)/np.sqrt(nz*nz+m)\n"
        "print(' '.join('%.7g %.7g %.7g' % t for t in zip(gx.ravel(), gy.ravel(), L.ravel())))\n");
    // Nine significant digits carry a float through text and back unchanged, so both sides start
    // from the same field.
    QString input;
    for (float d : dist)
        input += QString::number(double(d), 'g', 9) + QLatin1Char(' ');
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script });
    ASSERT_TRUE(python.waitForStarted()) << "/usr/bin/python3 does not start (scripts/setup.sh installs it)";
    python.write(input.toUtf8());
    // The script reads standard input to its end, so without closing the channel it would wait for
    // more and the 60 second limit would expire.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << "numpy failed: " << python.readAllStandardError().toStdString();
    const QStringList out
        = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Three numbers per pixel make 768 for the 16 x 16 field. The count must hold before the loop
    // reads out at 3k, 3k + 1 and 3k + 2.
    ASSERT_EQ(out.size(), side * side * 3);

    for (int k = 0; k < side * side; ++k) {
        EXPECT_NEAR(gx[std::size_t(k)], out[3 * k].toFloat(), 1e-4f) << k;
        EXPECT_NEAR(gy[std::size_t(k)], out[3 * k + 1].toFloat(), 1e-4f) << k;
        EXPECT_NEAR(
            BaseEmboss::LightAt(gx[std::size_t(k)], gy[std::size_t(k)], 45, 50, 50, 5), out[3 * k + 2].toFloat(), 1e-4f)
            << k;
    }
}

} // namespace test_emboss
