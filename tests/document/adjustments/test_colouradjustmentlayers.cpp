// Hue/Saturation and Black and White through the scene graph in CMYK, grey and Lab documents:
// the composite goes to sRGB (float for Hue/Saturation) and back, against lcms2's transicc.

#include "adjustmenttestutil.h"

#include "cmm/profile/builtinprofiles.h"
#include "cmm/xform/managercmm.h"
#include "document/adjustments/adjustmentblackandwhite.h"
#include "document/adjustments/adjustmenthuesaturation.h"
#include "document/layers/adjustlayer.h"
#include "document/scenegraph/scenegraph.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "support/guiapplication.h"
#include "support/testprofiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace test_colouradjustmentlayers {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;
using Nuvra::Document::Detail::cSceneGraph;
using Nuvra::Document::Test::combiner;

const SizeT<int> Size(48, 32);

// The planes recorded at level 0, both null until the adjustment has run there. The test and the
// copies of the adjustment hold one Seen together, so the record is found whichever copy the graph
// applies.
struct Seen
{
    std::shared_ptr<PixelPlane> before, after;
};

// An adjustment kind that keeps the plane it was handed at level 0 and what it made of it.
template <class Base> class Watched : public Base
{
public:
    explicit Watched(std::shared_ptr<Seen> seen)
        : m_seen(std::move(seen))
    {
    }
    // Returning Watched and not Base keeps the recording alive in a cloned adjustment; the copy
    // shares m_seen.
    Watched* Clone() const override { return new Watched(*this); }
    void Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int level,
        BaseProgressData* progress, Scriptable::tBufferMgr<PixelPlane>& buffers) const override
    {
        // The source has to be copied before Base::Apply, since source and destination may be the
        // same plane. A further call at level 0 replaces both records.
        if (level == 0)
            m_seen->before = std::make_shared<PixelPlane>(source);
        Base::Apply(source, destination, dirty, level, progress, buffers);
        if (level == 0)
            m_seen->after = std::make_shared<PixelPlane>(destination);
    }

private:
    std::shared_ptr<Seen> m_seen;
};

// transicc's answer for one pixel per line. It reads and writes its own scales: RGB and grey
// 0..255, ink in percent, L 0..100 with a and b around 0; the pixels go in and come out as the
// document's 8-bit codes (or 0..255 for float RGB).
double toTransicc(ColorSpace space, std::size_t channel, double code)
{
    // Code 255 is 100 percent or L 100, so the factor is 2.55: ink code 51 goes in as 20. For a
    // and b, code 128 is the neutral 0.
    if (space == CsCMYK || (space == CsLab && channel == 0))
        return code / 2.55;
    return space == CsLab ? code - 128.0 : code;
}

double fromTransicc(ColorSpace space, std::size_t channel, double value)
{
    if (space == CsCMYK || (space == CsLab && channel == 0))
        return value * 2.55;
    return space == CsLab ? value + 128.0 : value;
}

std::vector<double> transicc(const QString& from, ColorSpace fromSpace, const QString& to, ColorSpace toSpace,
    const std::vector<std::vector<double>>& pixels)
{
    std::ostringstream input;
    input.precision(9);
    for (const auto& p : pixels) {
        for (std::size_t c = 0; c < p.size(); ++c)
            input << toTransicc(fromSpace, c, p[c]) << ' ';
        input << '\n';
    }
    // A missing or failing tool returns an empty list, which worst then scores as 1e9 since the
    // counts differ, so the comparison cannot pass without an answer.
    if (!Nuvra::Test::haveTool(QStringLiteral("transicc"))) {
        ADD_FAILURE() << "transicc is missing (liblcms2-utils, see scripts/setup.sh)";
        return {};
    }
    // -t0 asks for the perceptual intent and -v0 for bare numbers without labels, which the
    // parsing below depends on.
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("transicc"),
        { QStringLiteral("-t0"), QStringLiteral("-v0"), QStringLiteral("-i") + from, QStringLiteral("-o") + to },
        QByteArray::fromStdString(input.str()));
    if (!run.ok) {
        ADD_FAILURE() << "transicc failed: " << run.err.toStdString();
        return {};
    }
    // Values come back as one flat sequence, so the position in the list tells the channel: in Lab
    // the fifth value has index 4, and 4 % 3 = 1, which is a.
    const std::size_t channels = toSpace == CsCMYK ? 4 : toSpace == CsGray ? 1 : 3;
    std::vector<double> out;
    std::istringstream values(run.out.toStdString());
    double v;
    // Colours outside sRGB come out unbounded; the document's RGB is limited to its range.
    while (values >> v)
        out.push_back(toSpace == CsRGB ? std::clamp(v, 0.0, 255.0) : fromTransicc(toSpace, out.size() % channels, v));
    return out;
}

std::vector<std::vector<double>> pixelsOf(const PixelPlane& plane, const std::vector<Channel>& channels, double scale)
{
    // samplesOf gives one list per channel; these are turned into one list per pixel, in the order
    // of channels. That argument must not be empty, because the first channel sets the pixel
    // count.
    std::vector<std::vector<double>> values;
    for (Channel c : channels)
        values.push_back(samplesOf(plane, c));
    std::vector<std::vector<double>> out(values.front().size());
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const auto& v : values)
            out[i].push_back(v[i] * scale);
    return out;
}

double worst(const std::vector<std::vector<double>>& got, const std::vector<double>& want)
{
    // got is nested by pixel and want is flat, both in pixel then channel order. Unequal counts
    // give 1e9, which exceeds the tolerances used here and keeps k within want.
    std::size_t count = 0;
    for (const auto& p : got)
        count += p.size();
    if (count != want.size())
        return 1e9;
    double w = 0;
    std::size_t k = 0;
    for (const auto& p : got)
        for (double v : p)
            w = std::max(w, std::fabs(v - want[k++]));
    return w;
}

TEST(ColourAdjustmentLayers, ConvertedThereAndBackAgreeWithTransicc)
{
    Nuvra::Test::ensureGuiApplication();
    Nuvra::CMM::InitBuiltinProfileResources();
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    QTemporaryDir dir;
    // Writes the registry's profile for a space to a file, so transicc converts with the same
    // profile as the document. A plain EXPECT is used because the fatal assertions return without
    // a value, which a lambda returning a path does not allow.
    const auto saved = [&](ColorSpace space) {
        const Adjustment::ProfilePtr p = registry->Get(registry->ProfileName(space));
        const QString path = dir.filePath(QStringLiteral("profile%1.icc").arg(space));
        EXPECT_TRUE(p && Nuvra::Test::writeFile(path, Nuvra::Test::SaveProfileToBytes(*p))) << space;
        return path;
    };
    const QString srgb = saved(CsRGB);
    struct Kind
    {
        const char* name;
        std::function<Adjustment*(std::shared_ptr<Seen>)> make;
        // The sample type the adjustment has to be handed: float for Hue/Saturation, the
        // document's own 8 bits for Black and White.
        ChannelType origin;
    };
    const Kind kinds[] = {
        { "hue/saturation",
            [](std::shared_ptr<Seen> seen) {
                auto* a = new Watched<Adjustment_HueSaturation>(std::move(seen));
                a->params.ranges[0].hue = 1.1f;
                a->params.ranges[0].saturation = 0.3f;
                a->params.ranges[Adjustment_HueSaturation::Greens].lightness = -0.2f;
                return a;
            },
            TypeFloat },
        { "black and white",
            [](std::shared_ptr<Seen> seen) {
                auto* a = new Watched<Adjustment_BlackAndWhite>(std::move(seen));
                a->params.weights = { 0.8f, 0.2f, 0.6f, 0.4f, 1.1f, 0.3f };
                a->params.tintHue = 0.6f;
                a->params.tintSaturation = 0.3f;
                return a;
            },
            TypeU8 },
    };
    // Both directions are checked in every space: the colour engine itself agrees with transicc
    // within a code on these tones.
    struct Space
    {
        ColorSpace space;
        bool there, back;
    };
    const Space spaces[] = { { CsCMYK, true, true }, { CsGray, true, true }, { CsLab, true, true } };
    for (const auto& [space, checkThere, checkBack] : spaces) {
        const QString profilePath = saved(space);
        const Adjustment::ProfilePtr profile = registry->Get(registry->ProfileName(space));
        // The document carries alpha but the ICC conversion does not, so set builds planes and
        // layers while colours selects what is compared.
        const ChannelSet set = ChannelSet::standardChannels(space, true);
        const ChannelSet colours = set.filter(FilterColor);
        const std::vector<Channel> colourList(colours.begin(), colours.end());
        SmartPtr<PixelPlane> bottom(
            new PixelPlane(planeOf(set, TypeU8, Size.width, Size.height, [space](Channel ch, int x, int y) {
                if (ch == ChAlpha)
                    return 255;
                // Mid tones inside sRGB's gamut: in the deepest shadows and outside the gamut the
                // engines' own tables and clipping differ, which is no matter of the adjustments.
                const int v = (x * 5 + y * (ch + 1) * 7 + ch * 40) % 101;
                // v runs from 0 to 100. That gives ink codes 20 to 120 with black at 0 to 50, L
                // codes 100 to 200 with a and b between 113 and 143 (-15 to 15), and grey 60 to
                // 250.
                if (space == CsCMYK)
                    return ch == ChBlack ? v / 2 : v + 20;
                if (space == CsLab)
                    return ch == ChL ? 100 + v : 113 + v * 3 / 10;
                return 60 + v * 19 / 10;
            })));
        bottom->setProfile(profile);
        for (const Kind& k : kinds) {
            SCOPED_TRACE(testing::Message() << k.name << " in space " << space);
            auto seen = std::make_shared<Seen>();
            auto* raster = new RasterLayer;
            raster->SetId(1);
            raster->SetPlane(RasterLayer::PlaneHolder(bottom));
            raster->SetCombiner(combiner());
            raster->SetBlendChannels(set);
            auto* layer = new AdjustLayer;
            layer->SetId(3);
            layer->SetAdjustment(shared_ptr<Adjustment>(k.make(seen)));
            // Normal at 1.0 lets the adjusted colours replace those below, so the composite can be
            // compared directly with the converted result.
            layer->SetCombiner(combiner(LayerCombiner::Normal, 1.0f));
            layer->SetBlendChannels(set);
            shared_ptr<DocumentData> doc(new DocumentData);
            DocumentData* data = doc.ExclusiveData();
            data->SetChannelSet(set);
            data->SetChannelType(TypeU8);
            data->SetSize(Size);
            data->SetProfile(profile);
            LayerGroup* root = data->rwRoot().ExclusiveData();
            // Both children go in before index 0, so the adjustment, added second, ends up ahead
            // of the raster and takes it as its source.
            root->AddChild(shared_ptr<Layer>(raster), 0, eInsertBefore);
            root->AddChild(shared_ptr<Layer>(layer), 0, eInsertBefore);

            cSceneGraph graph;
            graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
            graph.Validate(1);
            ASSERT_TRUE(graph.IsValidated());
            // Both pointers are dereferenced below, so a graph that skipped the adjustment must
            // stop the test here.
            ASSERT_TRUE(seen->before && seen->after);
            ASSERT_EQ(seen->before->commonType(), k.origin);
            ASSERT_TRUE(seen->before->channelSet(FilterColor) == ChannelSet::standardChannels(CsRGB, false));

            const bool floats = k.origin == TypeFloat;
            const std::vector<Channel> rgb { ChRed, ChGreen, ChBlue };
            // Float planes hold 0 to 1, transicc's RGB 0 to 255; the factor brings both to codes,
            // so the tolerance of 1 means one 8-bit step for either kind.
            const double scale = floats ? 255.0 : 1.0;
            if (checkThere) {
                const std::vector<double> toRgb
                    = transicc(profilePath, space, srgb, CsRGB, pixelsOf(*bottom, colourList, 1.0));
                EXPECT_LE(worst(pixelsOf(*seen->before, rgb, scale), toRgb), 1.0) << "the pixels handed over";
            }
            if (checkBack) {
                // transicc starts from what the adjustment really produced, so errors of the first
                // conversion or of the adjustment itself do not count here.
                const std::vector<double> back
                    = transicc(srgb, CsRGB, profilePath, space, pixelsOf(*seen->after, rgb, scale));
                PixelPlane result(colours, TypeU8, Size);
                copy(result, graph.CompositePyramid(), colours, result.rect(), PointT<int>(0, 0));
                EXPECT_LE(worst(pixelsOf(result, colourList, 1.0), back), 1.0) << "the result converted back";
            }
            // The adjustment really acted: its result is not what it was handed.
            EXPECT_NE(samplesOf(*seen->after, ChGreen), samplesOf(*seen->before, ChGreen));
        }
    }
}

} // namespace test_colouradjustmentlayers
