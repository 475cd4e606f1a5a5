/*
 * Builds two-layer documents whose upper layer carries effects, lets the scene graph composite
 * them and compares the result with numpy. Effects are first applied on their own to give
 * reference planes, which go to a Python script together with both layers and a list of passes.
 * The script repeats the blending order in floating point, so what is compared is the compositing
 * and not the effects' own pixels. A second test saves pictures of the effects, and a third drops
 * an effect's last reference on another thread.
 */
#include "document/effects/baseemboss.h"
#include "document/effects/coloroverlay.h"
#include "document/effects/colorstroke.h"
#include "document/effects/dropshadow.h"
#include "document/effects/effecttestutil.h"
#include "document/effects/innerglow.h"
#include "document/effects/innershadow.h"
#include "document/effects/outerglow.h"
#include "document/effects/satin.h"
#include "document/scenegraph/scenegraph.h"
#include "document/scenegraph/scenegraphtestutil.h"

#include "support/guiapplication.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace test_effectcomposite {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;
using Nuvra::DataStorage::ColorExchange;
using Nuvra::Document::Detail::cSceneGraph;

constexpr int Side = 128;
// The square leaves 48 pixels free on each side, room for shadows, glows and strokes that reach
// outside it.
const RectT<int> Square(48, 48, 80, 80);

// The colour fills the whole plane, also where the alpha is 0; only the alpha is limited to the
// given rectangle. It has to be cleared first, as the second fill writes nothing outside that
// rectangle.
SmartPtr<PixelPlane> flatPlane(std::uint8_t r, std::uint8_t g, std::uint8_t b, const RectT<int>& opaque)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(SceneRGBA, TypeU8, SizeT<int>(Side, Side)));
    const std::uint8_t values[3] = { r, g, b }, zero = 0, full = 255;
    int i = 0;
    for (Channel c : { ChRed, ChGreen, ChBlue })
        plane->channelReadWrite(c)->fillRect(plane->rect(), &values[i++]);
    plane->channelReadWrite(ChAlpha)->fillRect(plane->rect(), &zero);
    plane->channelReadWrite(ChAlpha)->fillRect(opaque, &full);
    return plane;
}

// Paints its pending area in one half-covering colour: a second effect on the layer whose order
// against the inner shadow shows.
class HalfTint : public LayerEffect
{
public:
    // The caller owns the returned copy.
    HalfTint* Clone() const override { return new HalfTint(*this); }
    ePriority Priority() const override { return OnLayer; }
    int EffectType() const override { return 1; }
    void Apply(const ChannelsDirty& dirty, const DataChannel&, float, PixelPlane& result, RectT<int>&,
        const std::atomic<unsigned>&, tBufferMgr<PixelPlane>&) const override
    {
        // Alpha 128 covers about half, so what lies beneath stays visible and swapping the order
        // changes the result. A layer red of 30 becomes 30 x 127/255 + 250 x 128/255, about 140.
        const std::uint8_t v[4] = { 250, 240, 10, 128 };
        int i = 0;
        for (Channel c : { ChRed, ChGreen, ChBlue, ChAlpha }) {
            const std::uint8_t value = v[i++];
            // The layer's alpha and the content rectangle are not consulted: the tint covers the
            // pending area, also outside the opaque square.
            for (const RectT<int>& r : dirty.TotalDirty())
                result.channelReadWrite(c)->fillRect(r, &value);
        }
    }
    shared_ptr<LayerCombiner> Combiner() const override { return combiner(); }
};

std::vector<int> bytes(const DataChannel& ch)
{
    // One byte per pixel with no padding between rows, so the channel must be 8-bit and index y *
    // width + x finds a pixel.
    std::vector<std::uint8_t> raw(std::size_t(ch.width() * ch.height()));
    getData(ch, ch.rect(), raw.data(), unsigned(ch.width()));
    return std::vector<int>(raw.begin(), raw.end());
}

// The effect rendered on its own over the whole layer, as the reference plane.
SmartPtr<PixelPlane> reference(const LayerEffect& effect, const PixelPlane& layer)
{
    SmartPtr<PixelPlane> out(new PixelPlane(SceneRGBA, TypeU8, layer.size()));
    ChannelsDirty dirty;
    dirty.Include(SceneRGBA, layer.rect());
    // The content is fixed to the opaque square, so the layer passed in has to be opaque in
    // exactly that area.
    RectT<int> content = Square;
    std::atomic<unsigned> cancel { 0 };
    BufferMgr buffers;
    effect.Apply(dirty, *layer.channelReadOnly(ChAlpha), 1.0f, *out, content, cancel, buffers);
    return out;
}

// numpy's composite of the bottom, the layer and its effects (each "below", "on" or "above", or
// "stroke<opacity>": composited onto the layer at full strength, then the layer's alpha moved
// towards the opacity by the coverage), in 8-bit Normal blending; every plane is RGBA.
std::vector<int> numpyComposite(const std::vector<const PixelPlane*>& planes, const std::vector<std::string>& passes)
{
    // Planes 0 and 1 are the bottom and the layer; the others are paired with the passes in order.
    // "on" and "stroke" passes change the layer first, then "below" planes go onto the bottom,
    // then the layer, then "above" planes. The opacity is the text after the six letters of
    // "stroke". Where layer and stroke are both empty the divisor becomes 1 to avoid dividing by
    // zero. The new alpha is cut to a whole code, and the 1e-9 keeps a product just under a whole
    // number from losing one.
    QString script
        = QStringLiteral("import sys, numpy as np\n"
                         "data = sys.stdin.read().split('|')\n"
                         "passes = data[0].split()\n"
                         "p = [np.array(d.split(), dtype=np.float64).reshape(4, %1, %1) for d in data[1:]]\n"
                         "def over(dst, src):\n"
                         "    a = src[3] / 255.0\n"
                         "    return dst[:3] * (1 - a) + src[:3] * a\n"
                         "bottom, layer = p[0], p[1].copy()\n"
                         "effects = list(zip(passes, p[2:]))\n"
                         "for k, e in effects:\n"
                         "    if k == 'on': layer[:3] = over(layer, e)\n"
                         "    if k.startswith('stroke'):\n"
                         "        s = e[3] / 255.0; a = layer[3] / 255.0; op = float(k[6:])\n"
                         "        u = a + s - a * s\n"
                         "        mixed = (layer[:3] * a * (1 - s) + e[:3] * s) / np.where(u > 0, u, 1)\n"
                         "        layer[:3] = np.where(u > 0, mixed, layer[:3])\n"
                         "        layer[3] = np.floor((s * op + (1 - s) * layer[3] / 255.0) * 255.0 + 1e-9)\n"
                         "out = bottom[:3].copy()\n"
                         "for k, e in effects:\n"
                         "    if k == 'below': out = over(np.vstack([out, [bottom[3]]]), e)\n"
                         "out = over(np.vstack([out, [bottom[3]]]), layer)\n"
                         "for k, e in effects:\n"
                         "    if k == 'above': out = over(np.vstack([out, [bottom[3]]]), e)\n"
                         "print(' '.join(str(int(v)) for v in np.floor(out + 0.5).ravel()))\n")
              .arg(Side);
    // The passes come first and each plane is preceded by a bar, so a split at the bars gives the
    // passes and then the planes. An empty list of passes still leaves its empty first field, and
    // the planes keep their positions.
    QByteArray input;
    for (const std::string& s : passes)
        input += QByteArray::fromStdString(s) + ' ';
    for (const PixelPlane* plane : planes) {
        input += '|';
        for (Channel c : { ChRed, ChGreen, ChBlue, ChAlpha })
            for (int v : bytes(*plane->channelReadOnly(c)))
                input += QByteArray::number(v) + ' ';
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script });
    if (!python.waitForStarted()) {
        ADD_FAILURE() << "/usr/bin/python3 does not start (scripts/setup.sh installs it)";
        return {};
    }
    python.write(input);
    // The script reads its input to the end before it computes, so it would not proceed while the
    // channel stays open.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    if (python.exitCode() != 0) {
        ADD_FAILURE() << "numpy failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    std::vector<int> out;
    // The last number is followed by a line break, which trimming removes.
    for (const QByteArray& t : python.readAllStandardOutput().split(' '))
        if (!t.trimmed().isEmpty())
            out.push_back(t.trimmed().toInt());
    return out;
}

// Gives the largest difference over red, green and blue. The index runs on across the channels, as
// the script prints them one whole plane after another.
int worstDifference(const cSceneGraph& graph, const std::vector<int>& want)
{
    // A failed script gives an empty list. 1000 is more than two 8-bit values can differ by, so
    // the caller's limit fails instead of the loop reading past the end.
    if (want.size() != std::size_t(3 * Side * Side))
        return 1000;
    int worst = 0, i = 0;
    for (Channel c : { ChRed, ChGreen, ChBlue }) {
        const std::vector<int> got = bytes(*graph.CompositePyramid().channelReadOnly(c));
        for (int v : got)
            worst = std::max(worst, std::abs(v - want[std::size_t(i++)]));
    }
    return worst;
}

TEST(EffectComposite, TwoLayersWithEachEffectMatchNumpy)
{
    Nuvra::Test::ensureGuiApplication();
    const SmartPtr<PixelPlane> bottom = flatPlane(200, 100, 50, RectT<int>(0, 0, Side, Side));
    const SmartPtr<PixelPlane> upper = flatPlane(30, 160, 220, Square);
    // These are factories and not finished effects, because a layer takes ownership of what it is
    // given and some kinds occur in several cases.
    const auto emboss = [] {
        auto* e = new Emboss;
        e->SetDefaultStyle(e->rwParams());
        return static_cast<LayerEffect*>(e);
    };
    const auto drop = [] {
        auto* e = new DropShadow;
        e->rwParams().size = 6;
        return static_cast<LayerEffect*>(e);
    };
    const auto inner = [] {
        auto* e = new InnerShadow;
        e->rwParams().size = 6;
        e->rwParams().color = ColorExchange(QColor(255, 0, 0));
        return static_cast<LayerEffect*>(e);
    };
    const auto tint = [] { return static_cast<LayerEffect*>(new HalfTint); };
    const auto outerGlow = [] {
        auto* e = new OuterGlow;
        e->rwParams().size = 8;
        return static_cast<LayerEffect*>(e);
    };
    const auto innerGlow = [] {
        auto* e = new InnerGlow;
        e->rwParams().size = 8;
        e->rwParams().color = ColorExchange(QColor(250, 240, 10));
        return static_cast<LayerEffect*>(e);
    };
    const auto satin = [] { return static_cast<LayerEffect*>(new Satin); };
    const auto overlay = [] {
        auto* e = new ColorOverlay;
        QColor c(200, 30, 90);
        c.setAlphaF(0.6f);
        e->rwParams().color = ColorExchange(c);
        return static_cast<LayerEffect*>(e);
    };
    // Returns a factory with the position and opacity stored in it, so it fits the cases' function
    // type, which takes no arguments.
    const auto stroke = [](int position, float opacity) {
        return [position, opacity] {
            auto* e = new ColorStroke;
            e->rwParams().position = position;
            e->rwParams().size = 4;
            e->rwParams().color = ColorExchange(QColor(250, 240, 10));
            // The opacity belongs to the combiner and not to the effect's pixels. The script
            // learns it from the pass name, so this value and the number after "stroke" must
            // agree.
            e->rwParams().combiner.ExclusiveData()->SetOpacityCoeff(opacity);
            return static_cast<LayerEffect*>(e);
        };
    };
    struct Case
    {
        const char* name;
        std::vector<std::function<LayerEffect*()>> effects;
        std::vector<std::string> passes;
        bool disabled;
    };
    // Effects and passes correspond one to one, in the same order. The disabled case has no
    // passes, as its plane is withheld from the script. The two cases with the tint hold the same
    // effects in opposite order and so show that effects of one pass follow their order in the
    // layer.
    const Case cases[] = {
        { "drop shadow", { drop }, { "below" }, false },
        { "inner shadow", { inner }, { "on" }, false },
        { "emboss", { emboss }, { "above" }, false },
        { "disabled drop shadow", { drop }, {}, true },
        { "inner shadow, then the tint", { inner, tint }, { "on", "on" }, false },
        { "the tint, then the inner shadow", { tint, inner }, { "on", "on" }, false },
        { "outer glow", { outerGlow }, { "below" }, false },
        { "inner glow", { innerGlow }, { "on" }, false },
        { "satin", { satin }, { "on" }, false },
        { "colour overlay", { overlay }, { "on" }, false },
        { "outer stroke", { stroke(ColorStroke::Outer, 1.0f) }, { "stroke1" }, false },
        { "centred stroke at half opacity", { stroke(ColorStroke::Center, 0.5f) }, { "stroke0.5" }, false },
        // The shadow falls from the layer's alpha as it was before the stroke rewrote it.
        { "outer stroke over a drop shadow", { stroke(ColorStroke::Outer, 0.5f), drop }, { "stroke0.5", "below" },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared_ptr<Layer> layer = sceneRaster(2, upper);
        std::vector<SmartPtr<PixelPlane>> refs;
        // The effect is a plain pointer until the shared pointer takes it over, so its reference
        // is rendered first. That render uses the unchanged upper plane, as a shadow beside a
        // stroke has to start from the original alpha.
        for (const auto& make : c.effects) {
            LayerEffect* e = make();
            e->SetDisabled(c.disabled);
            refs.push_back(reference(*e, *upper));
            layer.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(e), -1);
        }
        // The first layer in the list is the top one, whereas the script expects the bottom plane
        // first.
        const shared_ptr<DocumentData> doc = sceneDocument(SizeT<int>(Side, Side), { layer, sceneRaster(1, bottom) });
        cSceneGraph graph;
        // The tree has to be built and validated before the composite is read.
        graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
        graph.Validate(1);
        ASSERT_TRUE(graph.IsValidated());
        std::vector<const PixelPlane*> planes { bottom.get(), upper.get() };
        // A disabled effect has a reference too, but the composite must look as if the effect were
        // not there.
        if (!c.disabled)
            for (const auto& r : refs)
                planes.push_back(r.get());
        // One code of difference is allowed, since the graph may round to 8 bits between passes
        // while the script mostly rounds at the end.
        EXPECT_LE(worstDifference(graph, numpyComposite(planes, c.passes)), 1);
    }
}

// The test document with each effect, at 100 % and 200 % (pixels doubled, as the view shows them).
TEST(EffectComposite, Screenshots)
{
    Nuvra::Test::ensureGuiApplication();
    const SmartPtr<PixelPlane> bottom = flatPlane(200, 100, 50, RectT<int>(0, 0, Side, Side));
    const SmartPtr<PixelPlane> upper = flatPlane(30, 160, 220, Square);
    std::vector<std::pair<const char*, LayerEffect*>> kinds;
    auto* emboss = new Emboss;
    emboss->SetDefaultStyle(emboss->rwParams());
    auto* drop = new DropShadow;
    drop->rwParams().size = 6;
    auto* inner = new InnerShadow;
    inner->rwParams().size = 6;
    auto* outerGlow = new OuterGlow;
    outerGlow->rwParams().size = 8;
    auto* innerGlow = new InnerGlow;
    innerGlow->rwParams().color = ColorExchange(QColor(250, 240, 10));
    auto* satin = new Satin;
    auto* overlay = new ColorOverlay;
    auto* stroke = new ColorStroke;
    stroke->rwParams().position = ColorStroke::Outer;
    stroke->rwParams().size = 4;
    stroke->rwParams().color = ColorExchange(QColor(250, 240, 10));
    // The pointers are still unowned here. The loop wraps each in a shared pointer exactly once;
    // using an entry twice would delete its effect twice.
    kinds = { { "effect_emboss", emboss }, { "effect_dropshadow", drop }, { "effect_innershadow", inner },
        { "effect_outerglow", outerGlow }, { "effect_innerglow", innerGlow }, { "effect_satin", satin },
        { "effect_coloroverlay", overlay }, { "effect_colorstroke", stroke } };
    // QImage does not create missing directories when saving, so the folder has to exist first.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    for (const auto& [name, effect] : kinds) {
        shared_ptr<Layer> layer = sceneRaster(2, upper);
        layer.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(effect), -1);
        const shared_ptr<DocumentData> doc = sceneDocument(SizeT<int>(Side, Side), { layer, sceneRaster(1, bottom) });
        cSceneGraph graph;
        graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
        graph.Validate(1);
        // The format has no alpha. None is needed, as the bottom layer is opaque over the whole
        // document.
        QImage image(Side, Side, QImage::Format_RGB32);
        const std::vector<int> r = bytes(*graph.CompositePyramid().channelReadOnly(ChRed));
        const std::vector<int> g = bytes(*graph.CompositePyramid().channelReadOnly(ChGreen));
        const std::vector<int> b = bytes(*graph.CompositePyramid().channelReadOnly(ChBlue));
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const std::size_t k = std::size_t(y * Side + x);
                image.setPixel(x, y, qRgb(r[k], g[k], b[k]));
            }
        const QString base = Nuvra::Test::testPath("screenshots", u"/%1").arg(QLatin1String(name));
        // Only the saving is checked here; the pixels themselves are for a person to look at.
        EXPECT_TRUE(image.save(base + QStringLiteral("_100.png")));
        // The default scaling is unsmoothed, so each pixel becomes a sharp block of two by two.
        EXPECT_TRUE(image.scaled(2 * Side, 2 * Side).save(base + QStringLiteral("_200.png")));
    }
}

TEST(EffectComposite, AnEffectsLastReferenceMayDropOnAnotherThread)
{
    // Effects are parentless objects shared by the document versions and the render job; the
    // last holder may be the job's thread.
    shared_ptr<LayerEffect> held(new DropShadow);
    // The reference moves into the job's closure, which is therefore the only holder. Assigning an
    // empty pointer destroys the effect on that thread, and the lambda must be mutable to allow
    // the assignment.
    std::thread job([moved = std::move(held)]() mutable { moved = shared_ptr<LayerEffect>(); });
    job.join();
    // The move has left this pointer empty, which confirms that the effect was not kept alive
    // here.
    EXPECT_FALSE(held);
}

} // namespace test_effectcomposite
