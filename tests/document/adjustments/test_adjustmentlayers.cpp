// Adjustment layers through the scene graph: the composite below, adjusted and blended back with
// the layer's mask and opacity; kinds that ask for RGB under CMYK and grey documents.

#include "adjustmenttestutil.h"

#include "cmm/profile/builtinprofiles.h"
#include "cmm/xform/managercmm.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/adjustments/adjustmentlevels.h"
#include "document/adjustments/adjustmentposterize.h"
#include "document/layers/adjustlayer.h"
#include "document/scenegraph/scenegraph.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "support/guiapplication.h"
#include "support/lcms2oracle.h"
#include "support/testprofiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;
using Nuvra::Document::Detail::cSceneGraph;
using Nuvra::Document::Test::combiner;
using Nuvra::Document::Test::SceneRGBA;

// The size of the documents, masks and planes in this file. compositeSamples and lcmsConvert rely
// on it instead of taking a size.
const SizeT<int> Size(150, 90);

// The layer takes ownership of the adjustment, so each call needs a new one. The mask is copied,
// so the caller can use the same one for several layers.
shared_ptr<Layer> adjustmentLayer(
    unsigned id, Adjustment* adjustment, float opacity, const ChannelSet& blend, const DataChannel* mask = nullptr)
{
    auto* layer = new AdjustLayer;
    layer->SetId(id);
    layer->SetAdjustment(shared_ptr<Adjustment>(adjustment));
    layer->SetCombiner(combiner(LayerCombiner::Normal, opacity));
    ChannelSet channels = blend;
    if (mask) {
        layer->SetMask(Layer::MaskHolder(new DataChannel(*mask)));
        // The mask channel joins the blend channels only when there is a mask.
        channels.addChannel(ChMask);
    }
    layer->SetBlendChannels(channels);
    return shared_ptr<Layer>(layer);
}

// Builds the tree anew, then validates it, since the composite is complete only after that. The
// returned reference comes from the graph, so the graph has to live as long as the composite is
// read.
const DataPyramid& render(cSceneGraph& graph, const shared_ptr<DocumentData>& doc)
{
    graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
    graph.Validate(1);
    EXPECT_TRUE(graph.IsValidated());
    return graph.CompositePyramid();
}

std::vector<double> compositeSamples(const DataPyramid& pyramid, Channel c)
{
    // The plane takes the element type of the stored channel, so the samples are read as they are,
    // without a conversion that could hide a difference.
    PixelPlane plane(ChannelSet { c }, pyramid.channelReadOnly(c)->channelType(), Size);
    copy(plane, pyramid, ChannelSet { c }, plane.rect(), PointT<int>(0, 0));
    return samplesOf(plane, c);
}

// Invert against vips and Levels against ImageMagick, as the layer below is seen through a mask
// that is full on the left and half on the right, at two opacities.
TEST(AdjustmentLayers, OracleResultBlendedWithMaskAndOpacity)
{
    Nuvra::Test::ensureGuiApplication();
    // Opaque everywhere, so the expected values depend on mask and opacity alone.
    const PixelPlane bottom = planeOf(SceneRGBA, TypeU8, Size.width, Size.height,
        [](Channel c, int x, int y) { return c == ChAlpha ? 255 : (x * (c + 2) + y * 3) % 256; });
    const QByteArray input = netpbmOf(bottom, { ChRed, ChGreen, ChBlue });
    struct Kind
    {
        const char* name;
        // A factory instead of an object, because a new adjustment is needed for each opacity,
        // each owned by its layer.
        std::function<Adjustment*()> make;
        QString program;
        std::function<QStringList(const QString&, const QString&)> arguments;
    };
    const Kind kinds[] = {
        { "invert", [] { return new Adjustment_Invert; }, QStringLiteral("vips"),
            [](const QString& in, const QString& out) {
                return QStringList { QStringLiteral("invert"), in, out };
            } },
        { "levels",
            [] {
                auto* a = new Adjustment_Levels;
                // These numbers must match the percentages in the ImageMagick arguments below.
                a->params = { { ChNone, LevelsParam { 0.1f, 0.85f, 0.9f, 0.05f, 0.95f } }, { ChRed, {} },
                    { ChGreen, {} }, { ChBlue, {} } };
                return a;
            },
            QStringLiteral("convert"),
            [](const QString& in, const QString& out) {
                return QStringList { in, QStringLiteral("-level"), QStringLiteral("10%,85%,0.9"),
                    QStringLiteral("+level"), QStringLiteral("5%,95%"), out };
            } },
    };
    DataChannel mask(Size, TypeU8);
    const std::uint8_t full = 255, half = 128;
    // The whole mask is filled first and the right half, from column 75, is then overwritten; in
    // the other order the half value would be lost.
    mask.fillRect(RectT<int>(0, 0, Size.width, Size.height), &full);
    mask.fillRect(RectT<int>(Size.width / 2, 0, Size.width, Size.height), &half);
    for (const Kind& k : kinds) {
        // One oracle run serves both opacities, as the tool gives the full effect and the blending
        // is worked out here.
        const std::vector<unsigned> oracle = runNetpbmOracle(k.program, input, k.arguments, "ppm");
        ASSERT_EQ(oracle.size(), std::size_t(Size.width * Size.height * 3)) << k.name;
        for (float opacity : { 1.0f, 0.4f }) {
            // The adjustment layer comes first in the list and acts on the raster listed after it.
            // The raster gets its own copy of the bottom plane.
            const shared_ptr<DocumentData> doc = sceneDocument(Size,
                { adjustmentLayer(3, k.make(), opacity, SceneRGBA, &mask),
                    sceneRaster(1, SmartPtr<PixelPlane>(new PixelPlane(bottom))) });
            cSceneGraph graph;
            const DataPyramid& composite = render(graph, doc);
            const Channel channels[] = { ChRed, ChGreen, ChBlue };
            for (int ch = 0; ch < 3; ++ch) {
                const std::vector<double> got = compositeSamples(composite, channels[ch]);
                const std::vector<double> below = samplesOf(bottom, channels[ch]);
                for (int y = 0; y < Size.height; ++y)
                    for (int x = 0; x < Size.width; ++x) {
                        const std::size_t i = std::size_t(y) * std::size_t(Size.width) + std::size_t(x);
                        // Mask and opacity multiply. At opacity 0.4 the left half gets weight 0.4
                        // and the right half 0.4 * 128 / 255, about 0.2. A sample of 100 that
                        // inverts to 155 thus ends at 122 on the left and about 111 on the right.
                        const double weight = opacity * (x < Size.width / 2 ? 1.0 : 128.0 / 255.0);
                        const double expected
                            = below[i] + (double(oracle[3 * i + std::size_t(ch)]) - below[i]) * weight;
                        // Leaves room for the rounding of the adjusted value and of the blend,
                        // while a wrong weight goes well beyond it.
                        ASSERT_NEAR(got[i], expected, 1.5)
                            << k.name << " opacity " << opacity << " channel " << ch << " at " << x << ", " << y;
                    }
            }
        }
    }
}

// Posterize that keeps what it was handed and what it made.
class WatchedPosterize : public Adjustment_Posterize
{
public:
    // What the call at level 0 saw: the format and dirty area it was given, and copies of the
    // pixels before and after.
    struct Seen
    {
        ChannelSet planeChannels;
        ChannelSet dirtyChannels;
        tRegion<int> dirtyUnion;
        std::shared_ptr<PixelPlane> before, after;
    };
    explicit WatchedPosterize(std::shared_ptr<Seen> seen)
        : m_seen(std::move(seen))
    {
    }
    // The copy shares the record with the original, so the test sees the result whichever of the
    // two is run.
    WatchedPosterize* Clone() const override { return new WatchedPosterize(*this); }
    void Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int level,
        BaseProgressData* progress, tBufferMgr<PixelPlane>& buffers) const override
    {
        // Only the full-size level is recorded; calls for other levels would otherwise overwrite
        // it with their own planes.
        if (level == 0) {
            m_seen->planeChannels = source.channelSet(FilterAll);
            m_seen->dirtyChannels = dirty.channelSet();
            m_seen->dirtyUnion = dirty.TotalDirty();
            // Copied before the base class runs, as source and destination may be the same plane.
            m_seen->before = std::make_shared<PixelPlane>(source);
        }
        Adjustment_Posterize::Apply(source, destination, dirty, level, progress, buffers);
        if (level == 0)
            m_seen->after = std::make_shared<PixelPlane>(destination);
    }

private:
    std::shared_ptr<Seen> m_seen;
};

// 8-bit samples of a plane interleaved in the order of the channels.
std::vector<std::uint8_t> interleaved(const PixelPlane& plane, const std::vector<Channel>& channels)
{
    std::vector<std::uint8_t> out;
    std::vector<std::vector<double>> values;
    for (Channel c : channels)
        values.push_back(samplesOf(plane, c));
    for (std::size_t i = 0; i < values.front().size(); ++i)
        for (const auto& v : values)
            out.push_back(std::uint8_t(v[i]));
    return out;
}

// Converts with lcms2 directly, as a reference independent of the scene graph. The pixels must
// cover the whole of Size, and outChannels must match toFormat, since it sets the size of the
// buffer that lcms2 writes to.
std::vector<std::uint8_t> lcmsConvert(const QByteArray& from, cmsUInt32Number fromFormat, const QByteArray& to,
    cmsUInt32Number toFormat, const std::vector<std::uint8_t>& pixels, int outChannels)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(from.constData(), cmsUInt32Number(from.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(to.constData(), cmsUInt32Number(to.size()));
    // If either profile fails to open, the transform stays null; the test is then marked as failed
    // and the result is all zeros. The clean-up below checks each handle by itself, so whatever
    // was opened is still closed.
    cmsHTRANSFORM t = in && out ? cmsCreateTransform(in, fromFormat, out, toFormat, INTENT_PERCEPTUAL, 0) : nullptr;
    const std::size_t count = std::size_t(Size.width) * std::size_t(Size.height);
    std::vector<std::uint8_t> result(count * std::size_t(outChannels));
    if (t)
        cmsDoTransform(t, pixels.data(), result.data(), cmsUInt32Number(count));
    else
        ADD_FAILURE() << "lcms2 cannot convert between the profiles";
    if (t)
        cmsDeleteTransform(t);
    if (in)
        cmsCloseProfile(in);
    if (out)
        cmsCloseProfile(out);
    return result;
}

// The largest difference between two samples, not an average, so a single bad pixel is enough to
// fail. Lists of different length give 1048576, far above the 255 that bytes can reach, so they
// fail any tolerance used here.
int worstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size())
        return 1 << 20;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

TEST(AdjustmentLayers, RgbKindsUnderCmykAndGreyDocumentsConvertThereAndBack)
{
    Nuvra::Test::ensureGuiApplication();
    Nuvra::CMM::InitBuiltinProfileResources();
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    const Adjustment::ProfilePtr srgb = registry->Get(registry->ProfileName(CsRGB));
    ASSERT_TRUE(srgb);
    // lcms2 gets the profiles as bytes from the registry's own objects, so both sides convert
    // between the same profiles.
    const QByteArray srgbBytes = Nuvra::Test::SaveProfileToBytes(*srgb);
    struct Case
    {
        ColorSpace space;
        cmsUInt32Number format;
    };
    const Case cases[] = { { CsCMYK, TYPE_CMYK_8 }, { CsGray, TYPE_GRAY_8 } };
    for (const Case& c : cases) {
        const Adjustment::ProfilePtr profile = registry->Get(registry->ProfileName(c.space));
        ASSERT_TRUE(profile) << c.space;
        const QByteArray profileBytes = Nuvra::Test::SaveProfileToBytes(*profile);
        const ChannelSet set = ChannelSet::standardChannels(c.space, true);
        const ChannelSet colours = set.filter(FilterColor);
        const std::vector<Channel> colourList(colours.begin(), colours.end());
        // Opaque, with a pattern that differs per channel. The test keeps its own reference to the
        // plane, because the pixels are needed again after rendering.
        SmartPtr<PixelPlane> bottom(
            new PixelPlane(planeOf(set, TypeU8, Size.width, Size.height, [](Channel ch, int x, int y) {
                return ch == ChAlpha ? 255 : (x * 3 + y * (ch + 1) * 2 + ch * 40) % 256;
            })));
        bottom->setProfile(profile);

        auto seen = std::make_shared<WatchedPosterize::Seen>();
        auto* raster = new RasterLayer;
        raster->SetId(1);
        raster->SetPlane(RasterLayer::PlaneHolder(bottom));
        raster->SetCombiner(combiner());
        raster->SetBlendChannels(set);
        shared_ptr<DocumentData> doc(new DocumentData);
        DocumentData* data = doc.ExclusiveData();
        data->SetChannelSet(set);
        data->SetChannelType(TypeU8);
        data->SetSize(Size);
        // Document and raster share one profile, so the conversions to be checked are those around
        // the adjustment.
        data->SetProfile(profile);
        LayerGroup* root = data->rwRoot().ExclusiveData();
        // Both are inserted before index 0, so the layer added last, the adjustment, ends up ahead
        // of the raster.
        root->AddChild(shared_ptr<Layer>(raster), 0, eInsertBefore);
        root->AddChild(adjustmentLayer(3, new WatchedPosterize(seen), 1.0f, set), 0, eInsertBefore);

        cSceneGraph graph;
        const DataPyramid& composite = render(graph, doc);
        // Has to stop the test here, as both planes are dereferenced below and stay null if Apply
        // was not called for level 0.
        ASSERT_TRUE(seen->before && seen->after) << c.space;
        EXPECT_TRUE(seen->planeChannels.filter(FilterColor) == ChannelSet::standardChannels(CsRGB, false)) << c.space;
        EXPECT_TRUE(seen->dirtyChannels == seen->planeChannels) << "every channel of the converted plane is dirty";
        EXPECT_EQ(seen->dirtyUnion.area(), Size.width * Size.height);

        const std::vector<std::uint8_t> below = interleaved(*bottom, colourList);
        const std::vector<std::uint8_t> toRgb = lcmsConvert(profileBytes, c.format, srgbBytes, TYPE_RGB_8, below, 3);
        EXPECT_LE(worstDifference(interleaved(*seen->before, { ChRed, ChGreen, ChBlue }), toRgb), 1)
            << c.space << ": the pixels handed over against lcms2";
        // Starts from the pixels that the adjustment really produced, not from a posterized lcms2
        // result. A difference of one unit on the way in is allowed, yet it could move a sample by
        // a whole level: 239 becomes 224 but 240 becomes 255. At full opacity and without a mask,
        // the converted pixels are the whole composite.
        const std::vector<std::uint8_t> back = lcmsConvert(srgbBytes, TYPE_RGB_8, profileBytes, c.format,
            interleaved(*seen->after, { ChRed, ChGreen, ChBlue }), int(colourList.size()));
        PixelPlane result(colours, TypeU8, Size);
        copy(result, composite, colours, result.rect(), PointT<int>(0, 0));
        EXPECT_LE(worstDifference(interleaved(result, colourList), back), 1)
            << c.space << ": the result converted back against lcms2";
    }
}

} // namespace
