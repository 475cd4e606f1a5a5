/*
 * Builds layer data by hand, has the holder render its raster with UpdateRasterPlane, and reads
 * pixels back to check background, transition, paint relief and compositing. The layer tests then
 * hand such holders to ArtisticLayer and compare data pointers as well as pixels, because which
 * objects stay shared or get replaced is part of what they check. Small helpers copy channels to
 * and from packed vectors, and one builder makes the common holder with an optional painted disc.
 * Two tests take their expected values from Python, one from Pillow and one from a numpy port of
 * the shading, so they need a working interpreter with those modules.
 */
#include "document/layers/artisticlayer.h"

#include "datastorage/outline/opacitybounds.h"
#include "datastorage/plane/planeops.h"
#include "document/layers/artistic/artisticshading.h"
#include "support/criticalcapture.h"
#include "support/planeimage.h"
#include "support/pythonoracle.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace test_artisticlayer {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::DataStorage;
using Holder = ArtisticLayer::sDataHolder;

// The set is built on the first call and the same object is returned afterwards, so the reference
// stays valid for the whole run.
const ChannelSet& rgba()
{
    static const ChannelSet set = ChannelSet::standardChannels(CsRGB, true);
    return set;
}

// Copies a whole channel into packed rows: the stride passed is the width, so pixel (x, y) is at y
// * width + x. One byte is reserved per pixel, so this suits 8-bit planes only.
std::vector<unsigned char> bytes(const PixelPlane& plane, Channel c)
{
    std::vector<unsigned char> out(std::size_t(plane.width()) * std::size_t(plane.height()));
    getData(*plane.channelReadOnly(c), plane.rect(), out.data(), unsigned(plane.width()));
    return out;
}

// Reads one pixel through a rectangle whose right and bottom edges are exclusive, so (x, y, x + 1,
// y + 1) covers exactly one byte.
int at(const PixelPlane& plane, Channel c, int x, int y)
{
    unsigned char v = 0;
    getData(*plane.channelReadOnly(c), RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// Fills the channel from a function of the position. The result is cut to eight bits, so 256 would
// be stored as 0; functions that can exceed 255 have to wrap or clamp their own value.
void setBytes(DataChannel& channel, const std::function<int(int, int)>& value)
{
    std::vector<unsigned char> b(std::size_t(channel.width()) * std::size_t(channel.height()));
    for (int y = 0; y < channel.height(); ++y)
        for (int x = 0; x < channel.width(); ++x)
            b[std::size_t(y * channel.width() + x)] = std::uint8_t(value(x, y));
    setData(channel, channel.rect(), b.data(), unsigned(channel.width()));
}

void setFloats(DataChannel& channel, const std::function<float(int, int)>& value)
{
    std::vector<float> b(std::size_t(channel.width()) * std::size_t(channel.height()));
    for (int y = 0; y < channel.height(); ++y)
        for (int x = 0; x < channel.width(); ++x)
            b[std::size_t(y * channel.width() + x)] = value(x, y);
    // The stride counts bytes, not items: a row of 40 floats is 160 bytes.
    setData(channel, channel.rect(), b.data(), unsigned(channel.width() * 4));
}

// A holder with a raster of the size and, when asked, paint of one colour over a disc whose height
// is a dome.
SmartPtr<Holder> holder(SizeT<int> size, bool paint, const QColor& colour = QColor(200, 60, 40), int radius = 0)
{
    SmartPtr<Holder> h(new Holder);
    h->raster = PixelPlane(rgba(), TypeU8, size);
    if (paint) {
        SmartPtr<PixelPlane> p(new PixelPlane(rgba(), TypeU8, size));
        // A radius of 0 means as large as fits with a two pixel margin: 30 for 64 x 64, 78 for 240
        // x 160.
        const int cx = size.width / 2, cy = size.height / 2, r = radius > 0 ? radius : std::min(cx, cy) - 2;
        const auto inside = [=](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
        // The colour fills the whole plane and alpha alone cuts out the disc, so a pixel's colour
        // says nothing about whether it is painted.
        setBytes(*p->channelReadWrite(ChRed), [&](int, int) { return colour.red(); });
        setBytes(*p->channelReadWrite(ChGreen), [&](int, int) { return colour.green(); });
        setBytes(*p->channelReadWrite(ChBlue), [&](int, int) { return colour.blue(); });
        setBytes(*p->channelReadWrite(ChAlpha), [&](int x, int y) { return inside(x, y) ? 255 : 0; });
        SmartPtr<DataChannel> bump(new DataChannel(size, TypeFloat));
        setFloats(*bump, [&](int x, int y) {
            const float d2 = float((x - cx) * (x - cx) + (y - cy) * (y - cy));
            // The height falls to 0 at the rim, so the dome has no step there. With r = 30 the
            // centre is 0.02 * 900 = 18 high, and the difference between the left and right
            // neighbours of a pixel grows by 0.08 per pixel from the centre.
            return inside(x, y) ? 0.02f * (float(r * r) - d2) : 0.0f;
        });
        h->paintColor = SharedPtr<PixelPlane>(p);
        h->paintBump = SharedPtr<DataChannel>(bump);
        // The damp channel gets no values here, but it has to exist in the paint's size: a layer
        // refuses paint without it.
        h->paintDamp = SharedPtr<DataChannel>(new DataChannel(size, TypeFloat));
    }
    return h;
}

TEST(ArtisticLayer, Backgrounds)
{
    struct Case
    {
        const char* name;
        // 0 draws no background, 1 the texture relief, 2 the colours, and 3 (used further down)
        // both.
        int backType;
        // A transition of 1 shows colour 1 alone, -1 colour 2 alone, and 0 runs from one corner to
        // the other.
        float opacity, trans;
        int alpha; // everywhere
        QColor topLeft, bottomRight;
    };
    // The rows with a colour rely on the holder's default back colours, white and light grey,
    // since the loop never sets them.
    const QColor white(Qt::white), grey(Qt::lightGray), none(0, 0, 0);
    // The alpha of the half opacity row is 0.5 * 255 = 127.5, rounded up to 128.
    const Case cases[] = {
        { "no background", 0, 1, 1, 0, none, none },
        { "colour 1 alone", 2, 1, 1, 255, white, white },
        { "colour 2 alone", 2, 1, -1, 255, grey, grey },
        { "half opacity", 2, 0.5f, 1, 128, white, white },
        { "diagonal transition", 2, 1, 0, 255, white, grey },
        { "texture without paint or colour", 1, 1, 1, 0, none, none },
    };
    for (const Case& c : cases) {
        SmartPtr<Holder> h = holder(SizeT<int>(100, 100), false);
        h->backType = c.backType;
        h->colorOpacity = c.opacity;
        h->colorTrans = c.trans;
        // Each row gets the same uneven texture, so backType alone decides whether it has an
        // effect. The last row shows that relief with neither paint nor colour beneath it leaves
        // the raster transparent.
        SmartPtr<DataChannel> texture(new DataChannel(SizeT<int>(8, 8), TypeU8));
        setBytes(*texture, [](int x, int y) { return (x * 37 + y * 91) % 256; });
        h->textureBump = SharedPtr<DataChannel>(texture);
        h->textureRough = 30;
        LayerBufferMgr mgr;
        h->UpdateRasterPlane(h->raster.rect(), mgr);
        const std::vector<unsigned char> alpha = bytes(h->raster, ChAlpha);
        // Equal minimum and maximum prove the value for the whole plane, not just for sampled
        // pixels.
        EXPECT_EQ(*std::min_element(alpha.begin(), alpha.end()), c.alpha) << c.name;
        EXPECT_EQ(*std::max_element(alpha.begin(), alpha.end()), c.alpha) << c.name;
        // Colour under zero alpha is not part of what is checked, so those rows end here.
        if (c.alpha == 0)
            continue;
        EXPECT_EQ(at(h->raster, ChRed, 0, 0), c.topLeft.red()) << c.name;
        EXPECT_EQ(at(h->raster, ChRed, 99, 99), c.bottomRight.red()) << c.name;
    }
}

TEST(ArtisticLayer, TransitionLimits)
{
    // t = 0.5 on 100 x 100: the ramp runs from 49 to 99 on both axes.
    SmartPtr<Holder> h = holder(SizeT<int>(100, 100), false);
    h->backType = 2;
    h->colorTrans = 0.5f;
    h->backColor1 = ColorExchange(QColor(0, 0, 0));
    h->backColor2 = ColorExchange(QColor(250, 250, 250));
    LayerBufferMgr mgr;
    h->UpdateRasterPlane(h->raster.rect(), mgr);
    EXPECT_EQ(at(h->raster, ChRed, 20, 20), 0) << "before the ramp starts";
    EXPECT_EQ(at(h->raster, ChRed, 49, 49), 0);
    EXPECT_EQ(at(h->raster, ChRed, 99, 99), 250);
    // Halfway up the ramp: (74 - 49) / 50 = 0.5, and half of 250 is 125. All samples lie on the
    // diagonal, where both axes are equally far along, so the result does not depend on how the
    // two are combined.
    EXPECT_NEAR(at(h->raster, ChRed, 74, 74), 125, 1);
}

TEST(ArtisticLayer, PaintOverBackground)
{
    struct Case
    {
        const char* name;
        bool flat;
    };
    for (const Case& c : { Case { "flat paint", true }, Case { "domed paint", false } }) {
        SmartPtr<Holder> h = holder(SizeT<int>(64, 64), true);
        // Replaces the dome by a channel of the same size that nothing is written to, so
        // neighbouring heights do not differ and the surface faces straight up.
        if (c.flat)
            h->paintBump = SharedPtr<DataChannel>(new DataChannel(SizeT<int>(64, 64), TypeFloat));
        h->backType = 2;
        LayerBufferMgr mgr;
        h->UpdateRasterPlane(h->raster.rect(), mgr);
        EXPECT_EQ(at(h->raster, ChAlpha, 32, 32), 255) << c.name << ": opaque paint stays opaque";
        // Flat paint must come out in its own colour. In the lighting rules, as the numpy port
        // below spells them out, a normal of (0, 0, 1) gives a diffuse term of 0.6018 against a
        // neutral 0.602, and the highlight, 0.6018 to the power 32, is about 1e-7, so both are
        // lost in rounding.
        if (c.flat) {
            for (int x : { 20, 32, 44 }) {
                EXPECT_NEAR(at(h->raster, ChRed, x, 32), 200, 1) << c.name;
                EXPECT_NEAR(at(h->raster, ChGreen, x, 32), 60, 1) << c.name;
                EXPECT_NEAR(at(h->raster, ChBlue, x, 32), 40, 1) << c.name;
            }
        } else {
            // The two points mirror each other across the centre (32, 32): same colour, same
            // height, opposite slope. Only the direction of the light can make them differ.
            EXPECT_NE(at(h->raster, ChRed, 20, 20), at(h->raster, ChRed, 44, 44)) << c.name << ": lit from one side";
        }
        // The corner is 32 * 32 * 2 = 2048 from the centre in squared distance, well beyond 30 *
        // 30 = 900.
        EXPECT_EQ(at(h->raster, ChRed, 0, 0), 255) << c.name << ": the white background outside";
    }
}

// Data that breaks the invariants is refused when the layer is set up, and a holder that reaches
// such a state is rendered without reading past its items.
TEST(ArtisticLayer, InconsistentDataIsRefused)
{
    struct Case
    {
        const char* name;
        // Breaks one rule in a holder that is otherwise complete, so a refusal can be put down to
        // that rule.
        std::function<void(Holder&)> spoil;
    };
    // The 10 x 70 bump is narrower but taller than the 64 x 64 paint, so comparing one side, or
    // testing only for too small, would not catch it.
    const Case cases[] = {
        { "texture scale 0",
            [](Holder& h) {
                h.backType = 1;
                // Raster positions are divided by the scale to find the texture pixel, so 0 has no
                // meaning. The background type is set as well so that the texture is in use.
                h.textureScale = 0;
            } },
        { "negative texture scale",
            [](Holder& h) {
                h.backType = 1;
                h.textureScale = -2;
            } },
        { "paint without its bump", [](Holder& h) { h.paintBump.reset(); } },
        { "paint without its damp", [](Holder& h) { h.paintDamp.reset(); } },
        { "bump of another size",
            [](Holder& h) { h.paintBump = SharedPtr<DataChannel>(new DataChannel(SizeT<int>(10, 70), TypeFloat)); } },
        { "damp of another size",
            [](Holder& h) { h.paintDamp = SharedPtr<DataChannel>(new DataChannel(SizeT<int>(3, 3), TypeFloat)); } },
        { "8-bit bump",
            [](Holder& h) { h.paintBump = SharedPtr<DataChannel>(new DataChannel(SizeT<int>(64, 64), TypeU8)); } },
        { "16-bit texture",
            [](Holder& h) {
                h.backType = 1;
                h.textureBump = SharedPtr<DataChannel>(new DataChannel(SizeT<int>(4, 4), TypeU16));
            } },
        { "paint larger than the raster",
            [](Holder& h) { h.raster = PixelPlane(rgba(), TypeU8, SizeT<int>(32, 32)); } },
    };
    for (const Case& c : cases) {
        SmartPtr<Holder> h = holder(SizeT<int>(64, 64), true);
        h->textureBump = SharedPtr<DataChannel>(new DataChannel(SizeT<int>(8, 8), TypeU8));
        h->textureRough = 10;
        c.spoil(*h);
        ArtisticLayer layer;
        // Kept as an address: a refused call must leave the very same holder in place, not an
        // equal one.
        const Holder* before = layer.DataHolder().data();
        // Has to be alive before the call, as each refusal is expected to report a critical
        // message.
        Nuvra::Test::CriticalCapture capture;
        EXPECT_FALSE(layer.SetDataHolder(ArtisticLayer::DataHolderPtr(h))) << c.name;
        EXPECT_EQ(layer.DataHolder().data(), before) << c.name << ": the layer keeps what it had";
        EXPECT_FALSE(capture.messages().isEmpty()) << c.name;
        LayerBufferMgr mgr;
        // Renders the refused holder directly, past the layer's check. There is no value to
        // compare; the step passes by returning.
        h->UpdateRasterPlane(h->raster.rect(), mgr);
    }
    ArtisticLayer layer;
    // The counterpart of the loop: the same painted holder, unspoilt, is accepted.
    EXPECT_TRUE(layer.SetDataHolder(ArtisticLayer::DataHolderPtr(holder(SizeT<int>(64, 64), true))));
}

TEST(ArtisticLayer, MovesAndTransforms)
{
    const SizeT<int> doc(128, 128);
    // Gives each step a layer of its own, since moving one changes it. The disc of radius 40
    // leaves 64 - 40 = 24 pixels to the raster's edge, so a move by 10 cuts nothing off.
    const auto make = [&] {
        auto layer = std::make_unique<ArtisticLayer>();
        SmartPtr<Holder> h = holder(doc, true, QColor(200, 60, 40), 40);
        // A colour background would fill the raster, and the opaque bounds would no longer follow
        // the disc.
        h->backType = 0;
        LayerBufferMgr mgr;
        h->UpdateRasterPlane(h->raster.rect(), mgr);
        layer->SetDataHolder(ArtisticLayer::DataHolderPtr(h));
        return layer;
    };
    LayerBufferMgr mgr;
    auto layer = make();
    const RectT<int> bounds = layer->OpacityBounds();
    ASSERT_FALSE(bounds.isEmpty());

    layer->Translate(PointT<int>(7, 3), doc, mgr, XFormStrategy(eXFormQuick));
    EXPECT_EQ(layer->Offset(), (PointT<int>(7, 3))) << "strategy 2 moves the offset only";
    // The bounds do not include the offset, so moving the offset leaves them alone.
    EXPECT_EQ(layer->OpacityBounds(), bounds);

    auto moved = make();
    const DataChannel* paintBefore = moved->DataHolder()->paintColor->channelReadOnly(ChAlpha);
    moved->Translate(PointT<int>(10, 0), doc, mgr, XFormStrategy());
    EXPECT_EQ(moved->Offset(), (PointT<int>(0, 0)));
    EXPECT_EQ(moved->RasterPlane().size(), doc);
    EXPECT_EQ(moved->OpacityBounds(), bounds.translated(10, 0)) << "the content moves inside the raster";
    const PixelPlane& paint = *moved->DataHolder()->paintColor;
    // The moved paint sits in another channel object; it was not shifted inside the old one.
    EXPECT_NE(paint.channelReadOnly(ChAlpha), paintBefore);
    // The bounds are measured again from the pixels here and below, so a value the layer merely
    // keeps cannot hide paint or raster that stayed behind.
    EXPECT_EQ(opacityBounds(*paint.channelReadOnly(ChAlpha), paint.rect()), bounds.translated(10, 0))
        << "and the paint";
    EXPECT_EQ(opacityBounds(*moved->RasterPlane().channelReadOnly(ChAlpha), moved->RasterPlane().rect()),
        bounds.translated(10, 0));

    struct Case
    {
        const char* name;
        XFormStrategy strategy;
        bool paintResampled;
    };
    const Case cases[] = {
        { "pixels only", XFormStrategy(eXFormQuick), false },
        { "paint resampled", XFormStrategy(), true },
    };
    for (const Case& c : cases) {
        auto source = make();
        sDocXForm form = source->GetXForm(mgr, true);
        form.angle = 90;
        form.ContentsResize(form.contents.topLeft(), form.contents.size());
        // The copy starts out sharing the paint plane with its source, which is what the pointer
        // comparison below builds on.
        ArtisticLayer turned(*source);
        turned.Transform(source.get(), form, doc, mgr, c.strategy, nullptr);
        // Rotating pixels only keeps the shared paint plane; resampling must give the turned layer
        // one of its own and leave the source's alone.
        EXPECT_EQ(turned.DataHolder()->paintColor.data() != source->DataHolder()->paintColor.data(), c.paintResampled)
            << c.name;
        EXPECT_FALSE(turned.OpacityBounds().isEmpty()) << c.name;
        EXPECT_EQ(turned.DataHolder()->textureBump.data(), source->DataHolder()->textureBump.data()) << c.name;
    }
}

TEST(ArtisticLayer, InitValidationOfAFittingLayerChangesNothing)
{
    ArtisticLayer layer;
    SmartPtr<Holder> h = holder(SizeT<int>(128, 128), true);
    LayerBufferMgr mgr;
    h->UpdateRasterPlane(h->raster.rect(), mgr);
    layer.SetDataHolder(ArtisticLayer::DataHolderPtr(h));
    DocumentLayout doc;
    // Channels, type and size all match the holder's raster, so validation has nothing to adapt.
    doc.channels = rgba();
    doc.channelType = TypeU8;
    doc.size = SizeT<int>(128, 128);
    const Holder* before = layer.DataHolder().data();
    layer.InitValidation(doc);
    // The same address means that not even an identical copy was put in place.
    EXPECT_EQ(layer.DataHolder().data(), before);
}

// The three YCbCr coefficients sets against Pillow's own conversion of the same colours.
TEST(ArtisticLayer, YCbCrAgainstPillow)
{
    std::vector<QColor> colours;
    for (int i = 0; i < 64; ++i)
        colours.push_back(QColor((i * 53) % 256, (i * 97 + 31) % 256, (i * 151 + 7) % 256));
    QByteArray input;
    for (const QColor& c : colours)
        input += QByteArray::number(c.red()) + ' ' + QByteArray::number(c.green()) + ' ' + QByteArray::number(c.blue())
            + '\n';
    const QString script = QStringLiteral(R"(
import sys
from PIL import Image
cols = [tuple(int(v) for v in l.split()) for l in sys.stdin.read().strip().split('\n')]
im = Image.new('RGB', (len(cols), 1)); im.putdata(cols)
for y, cb, cr in im.convert('YCbCr').getdata():
    print(y, cb, cr)
)");
    QByteArray output;
    ASSERT_TRUE(Nuvra::Test::runPythonOracle("Pillow YCbCr", script, input, output));
    const QList<QByteArray> lines = output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(colours.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> v = lines[i].split(' ');
        ASSERT_EQ(v.size(), 3);
        const QColor& c = colours[std::size_t(i)];
        const PrivateArtistic::sYCbCr ours
            = PrivateArtistic::ToYCbCr(float(c.red()) / 255, float(c.green()) / 255, float(c.blue()) / 255);
        EXPECT_NEAR(ours.y * 255, v[0].toDouble(), 1.0) << i;
        // Ours are centred on 0 in units of 1, Pillow's are bytes centred on 128, hence * 255 +
        // 128. The tolerance of one step covers Pillow's whole numbers.
        EXPECT_NEAR(ours.cb * 255 + 128, v[1].toDouble(), 1.0) << i;
        EXPECT_NEAR(ours.cr * 255 + 128, v[2].toDouble(), 1.0) << i;
        float r, g, b;
        PrivateArtistic::FromYCbCr(ours, r, g, b);
        // Nothing is rounded to bytes on the way there and back, so the tolerance is far tighter;
        // what remains comes from coefficients given to a few digits.
        EXPECT_NEAR(r * 255, c.red(), 0.05) << i << ": the inverse returns the colour";
        EXPECT_NEAR(g * 255, c.green(), 0.05) << i;
        EXPECT_NEAR(b * 255, c.blue(), 0.05) << i;
    }
}

// The whole shading step (background, paint relief, texture relief, compositing) against a numpy
// port of the same rules, on a plane with every case at once.
TEST(ArtisticLayer, ShadingAgainstNumpyPort)
{
    // The script repeats these numbers as constants, as it does the texture size, scale,
    // roughness, opacity and colour below; change both together. Unequal sides also expose swapped
    // axes.
    const SizeT<int> size(40, 36);
    SmartPtr<Holder> h = holder(size, true, QColor(90, 160, 210));
    // Paint alpha with soft edges and holes, heights with ridges.
    setBytes(*h->paintColor.exclusiveData()->channelReadWrite(ChAlpha),
        [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 ? 0 : std::min(255, ((x + 2 * y) * 11) % 300); });
    setFloats(
        *h->paintBump.exclusiveData(), [](int x, int y) { return float((x * x + 3 * y) % 17) * 0.7f - float(y % 5); });
    SmartPtr<DataChannel> texture(new DataChannel(SizeT<int>(9, 7), TypeU8));
    setBytes(*texture, [](int x, int y) { return (x * 61 + y * 113 + x * y * 7) % 256; });
    h->textureBump = SharedPtr<DataChannel>(texture);
    // At 1.5 the nine texture columns span 13.5 raster pixels, so the texture repeats inside the
    // plane and the wrapping is tested. Column -1 maps to -0.67, rounds to -1 and wraps to 8.
    h->textureScale = 1.5f;
    h->textureRough = 60;
    h->backType = 3;
    // Gives the background an alpha of 153, so it has to be mixed with the paint rather than just
    // covered.
    h->colorOpacity = 0.6f;
    // Colour 1 everywhere, which lets the script work with a single background colour.
    h->colorTrans = 1;
    h->backColor1 = ColorExchange(QColor(230, 210, 120));
    LayerBufferMgr mgr;
    h->UpdateRasterPlane(h->raster.rect(), mgr);

    QTemporaryDir dir;
    // Writes raw bytes without a header, so the script has to know type and shape. The files live
    // as long as dir, which must outlast the Python run.
    const auto dump = [&](const char* name, const void* data, std::size_t n) {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(Nuvra::Test::writeFile(path, QByteArray(static_cast<const char*>(data), qsizetype(n))));
        return path;
    };
    // Whole channels follow one another in the order red, green, blue, alpha, matching the
    // script's shape (4, h, w), where index 3 is alpha.
    std::vector<unsigned char> paint;
    for (Channel c : { ChRed, ChGreen, ChBlue, ChAlpha }) {
        const std::vector<unsigned char> b = bytes(*h->paintColor, c);
        paint.insert(paint.end(), b.begin(), b.end());
    }
    std::vector<float> heights(std::size_t(size.width * size.height));
    getData(*h->paintBump, h->paintBump->rect(), heights.data(), unsigned(size.width * 4));
    std::vector<unsigned char> tex(9 * 7);
    getData(*texture, texture->rect(), tex.data(), 9);
    std::vector<unsigned char> ours;
    for (Channel c : { ChRed, ChGreen, ChBlue, ChAlpha }) {
        const std::vector<unsigned char> b = bytes(h->raster, c);
        ours.insert(ours.end(), b.begin(), b.end());
    }
    // A neighbour outside the plane takes the pixel's own height, so the border adds no slope. The
    // texture and paint normals are added with 1 taken off z, so flat paint leaves the texture's
    // normal as it is. Compositing uses whole numbers: paint alpha 100 over background 153 gives A
    // = 253 - 60 = 193, made up of weight 100 for the paint and 155 * 153 / 255 = 93 for the
    // background.
    const QString script = QStringLiteral(R"(
import sys
import numpy as np
w, h = 40, 36
f32 = np.float32
paint = np.fromfile(sys.argv[1], np.uint8).reshape(4, h, w).astype(np.int64)
bump = np.fromfile(sys.argv[2], np.float32).reshape(h, w)
tex = np.fromfile(sys.argv[3], np.uint8).reshape(7, 9).astype(np.float32)
ours = np.fromfile(sys.argv[4], np.uint8).reshape(4, h, w).astype(np.int64)
L = np.array([-0.399317712, -0.691638708, 0.601815045], f32)
scale, rough = f32(1.5), f32(60)
def rnd(v): return int(np.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)
def norm(v):
    l2 = f32(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return np.array([0, 0, 1], f32) if l2 < f32(1e-5) else (v / np.sqrt(l2)).astype(f32)
def shade(n, c):
    r, g, b = c
    d = max(f32(0), f32(n @ L)); s = max(f32(0), f32(2) * d * n[2] - L[2])
    y = f32(0.299) * r + f32(0.587) * g + f32(0.114) * b + (d - f32(0.602)) * f32(0.5)
    if s > 0: y = y + f32(s ** 32) * min(f32(1) - y, f32(0.8) * y)
    cb = f32(-0.16874) * r - f32(0.33126) * g + f32(0.5) * b
    cr = f32(0.5) * r - f32(0.41869) * g - f32(0.08131) * b
    return [min(max(v, 0.0), 1.0) for v in (y + f32(1.402) * cr, y - f32(0.34414) * cb - f32(0.71414) * cr, y + f32(1.772) * cb)]
def wrap(v, n):
    r = rnd(f32(v) / scale); return r % n
bg = np.array([230, 210, 120]); g0 = rnd(f32(0.6) * 255)
worst = 0
for y in range(h):
    for x in range(w):
        a = paint[3, y, x]; g = g0
        tr = lambda c, r: tex[r, c]
        gx = tr(wrap(x - 1, 9), wrap(y, 7)) - tr(wrap(x + 1, 9), wrap(y, 7))
        gy = tr(wrap(x, 9), wrap(y - 1, 7)) - tr(wrap(x, 9), wrap(y + 1, 7))
        nt = norm(np.array([gx, gy, f32(255) / rough], f32))
        P = [0, 0, 0]
        if a != 0:
            hh = lambda xx, yy: bump[yy, xx] if 0 <= xx < w and 0 <= yy < h else bump[y, x]
            np_ = norm(np.array([hh(x - 1, y) - hh(x + 1, y), hh(x, y - 1) - hh(x, y + 1), 1], f32))
            n = norm(np.array([nt[0] + np_[0], nt[1] + np_[1], nt[2] + np_[2] - 1], f32))
            P = [rnd(f32(v) * 255) for v in shade(n, [f32(paint[c, y, x]) / f32(255) for c in range(3)])]
        if a != 255 and g != 0:
            Q = [rnd(f32(v) * 255) for v in shade(nt, [f32(bg[c]) / f32(255) for c in range(3)])]
            A = a + g - (g * a) // 255; k = (255 - a) * g
            out = [min(255, (a * P[c] + (Q[c] * k) // 255) // A) for c in range(3)] + [A]
        else:
            out = P + [a]
        worst = max(worst, max(abs(int(out[c]) - int(ours[c, y, x])) for c in range(4)))
print(worst)
)");
    // With -c the first path is sys.argv[1], so the order here must stay paint, bump, texture, our
    // result.
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(Nuvra::Test::pythonInterpreter(),
        { QStringLiteral("-c"), script, dump("paint.raw", paint.data(), paint.size()),
            dump("bump.raw", heights.data(), heights.size() * 4), dump("tex.raw", tex.data(), tex.size()),
            dump("ours.raw", ours.data(), ours.size()) });
    ASSERT_TRUE(run.ok) << "numpy port: " << run.err.toStdString();
    bool parsed = false;
    const int worst = run.out.trimmed().toInt(&parsed);
    // A failed conversion yields 0, which would pass the comparison below as a perfect match.
    ASSERT_TRUE(parsed) << run.out.toStdString();
    EXPECT_LE(worst, 1) << "largest channel difference";
}

// Has no expectations of its own: it writes a picture to look at, with texture, colour transition
// and domed paint together.
TEST(ArtisticLayer, Screenshot)
{
    SmartPtr<Holder> h = holder(SizeT<int>(240, 160), true);
    h->backType = 3;
    h->colorTrans = 0;
    h->backColor1 = ColorExchange(QColor(250, 240, 200));
    h->backColor2 = ColorExchange(QColor(120, 150, 190));
    SmartPtr<DataChannel> texture(new DataChannel(SizeT<int>(16, 16), TypeU8));
    // Checks of four pixels, 120 high, with a fine pattern of 0 to 39 on top; the largest value,
    // 159, fits a byte.
    setBytes(*texture, [](int x, int y) { return ((x / 4 + y / 4) % 2) * 120 + (x * y) % 40; });
    h->textureBump = SharedPtr<DataChannel>(texture);
    h->textureRough = 25;
    LayerBufferMgr mgr;
    h->UpdateRasterPlane(h->raster.rect(), mgr);
    Nuvra::Test::writeComposite(
        "artistic_layer", QSize(260, 180), { { QPoint(10, 10), Nuvra::Test::planeImage(h->raster) } });
}

} // namespace test_artisticlayer
