/*
 * Checks LayerCombiner by building the expected result separately and comparing it with what Apply
 * leaves in a copy of the same lower plane. For the blending modes the reference comes from
 * driving the kernels directly: first the colour channels against the lower alpha, then the alpha
 * union. The float test and the small hand-filled planes compare with known element values
 * instead. Planes are copied before each blend, so the tests also rely on a write to the copy
 * leaving the plane it came from unchanged. The remaining tests cover mode and opacity handling,
 * cloning through a holder, and refusal of an unsuitable destination.
 */
#include "document/layercombiner.h"

#include "datastorage/blend/colorburn.h"
#include "datastorage/blend/colordodge.h"
#include "datastorage/blend/darken.h"
#include "datastorage/blend/difference.h"
#include "datastorage/blend/divide.h"
#include "datastorage/blend/exclusion.h"
#include "datastorage/blend/hardlight.h"
#include "datastorage/blend/lighten.h"
#include "datastorage/blend/lineardodge.h"
#include "datastorage/blend/multiply.h"
#include "datastorage/blend/overlay.h"
#include "datastorage/blend/screen.h"
#include "datastorage/blend/softlight.h"
#include "datastorage/blend/subtract.h"
#include "datastorage/processing/processingalphablend.h"
#include "datastorage/processing/processingblend.h"
#include "document/applycombinerfunction.h"
#include "document/scriptableptr.h"

#include "datastorage/processing/processingtestutil.h"
#include "document/documenttestutil.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace test_layercombiner {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Nuvra::DataStorage::Test::makeRandomChannel;
using Nuvra::DataStorage::Test::readChannel;
using Nuvra::Document::Test::fillChannel;
using Nuvra::Document::Test::makePlane;
using Nuvra::Document::Test::randomPlane8;
using Nuvra::Document::Test::readElement;

constexpr int U8 = TypeU8;
// RGB drives the loops that build the expected colours, while RGBA is the list handed to Apply, so
// that it also unites the alpha.
const ChannelSet RGB = ChannelSet::standardChannels(CsRGB, false);
const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);

// Both planes must hold 8-bit channels, since the elements are read as U8. The channel sets are
// asserted first because the loop dereferences the channel of each plane. A failed assertion
// leaves only this helper, and the calling test goes on with its next case.
void expectSamePlanes(const PixelPlane& actual, const PixelPlane& expected, const char* what)
{
    ASSERT_EQ(actual.channelSet(FilterAll), expected.channelSet(FilterAll)) << what;
    for (Channel c : expected.channelSet(FilterAll))
        EXPECT_EQ(readChannel<U8>(*actual.channelReadOnly(c)), readChannel<U8>(*expected.channelReadOnly(c)))
            << what << ": channel " << c;
}

// Compares the installed functions themselves, with the function of a default combiner standing
// for Normal. A code can therefore be told apart as having no function, sharing Normal's or having
// its own, without blending a pixel.
TEST(LayerCombiner, ModesAndTheirFunctions)
{
    const CombinerFunction normal = LayerCombiner().BlendFunction();
    ASSERT_NE(normal, nullptr);
    struct Case
    {
        const char* name;
        // A plain int, so that the table can hold codes that are not modes, such as 99 and -5.
        // They are cast to eMode only when they are set.
        int code;
        bool hasFunction;
        // False for Pass Through as well: its null function differs from Normal's, which was
        // asserted to be non-null.
        bool isNormal;
    };
    const Case cases[] = {
        { "Pass Through has none", LayerCombiner::PassThrough, false, false },
        { "Dissolve has its own", LayerCombiner::Dissolve, true, false },
        { "unknown code blends like Normal", 99, true, true },
        { "code 0 blends like Normal", 0, true, true },
        { "negative code blends like Normal", -5, true, true },
        { "Multiply has its own", LayerCombiner::Multiply, true, false },
        { "Linear Dodge has its own", LayerCombiner::LinearDodge, true, false },
        { "Overlay has its own", LayerCombiner::Overlay, true, false },
        { "Divide has its own", LayerCombiner::Divide, true, false },
    };
    for (const Case& c : cases) {
        LayerCombiner combiner;
        combiner.SetMode(LayerCombiner::eMode(c.code));
        // The code is kept as given even when it is unknown: after 99, Mode() still returns 99
        // while the function is the one of Normal.
        EXPECT_EQ(combiner.Mode(), c.code) << c.name;
        EXPECT_EQ(combiner.BlendFunction() != nullptr, c.hasFunction) << c.name;
        EXPECT_EQ(combiner.BlendFunction() == normal, c.isNormal) << c.name;
        // The same code again changes nothing.
        const CombinerFunction installed = combiner.BlendFunction();
        combiner.SetMode(LayerCombiner::eMode(c.code));
        EXPECT_EQ(combiner.BlendFunction(), installed) << c.name;
    }
}

// Opacity is held within 0 to 1, and a clone carries the parameters but not the reference count.
// The comparison covers the opacity: with the mode unchanged, moving it from 0.5 to 0.6 makes two
// combiners unequal.
TEST(LayerCombiner, OpacityClampsAndComparisons)
{
    // NaN has to be stored as 0, a real number. It compares unequal even to itself, so a NaN that
    // got through would fail the check below and would make a combiner differ from its own copy.
    const struct
    {
        float given;
        float stored;
    } opacities[] = { { 0.25f, 0.25f }, { 1.5f, 1.0f }, { -0.2f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { std::numeric_limits<float>::infinity(), 1.0f } };
    for (const auto& o : opacities) {
        LayerCombiner combiner;
        combiner.SetOpacityCoeff(o.given);
        EXPECT_EQ(combiner.Opacity(), o.stored) << o.given;
    }

    LayerCombiner a;
    // Dissolve rather than the default mode, so that a clone that kept the default function would
    // fail the function comparison below.
    a.SetMode(LayerCombiner::Dissolve);
    a.SetOpacityCoeff(0.5f);
    // The clone starts with no references and is never given to a holder, so the test owns it and
    // deletes it itself.
    LayerCombiner* clone = a.Clone();
    EXPECT_TRUE(clone->IsEqualParameters(&a));
    EXPECT_EQ(clone->BlendFunction(), a.BlendFunction());
    EXPECT_EQ(clone->refCount(), 0);
    clone->SetOpacityCoeff(0.6f);
    EXPECT_FALSE(clone->IsEqualParameters(&a));
    EXPECT_FALSE(a.IsEqualParameters(nullptr));
    delete clone;
    EXPECT_EQ(a.MakePropertyUI(nullptr), nullptr);
}

// A document's holder clones a shared combiner before a write and leaves an unshared one alone.
TEST(LayerCombiner, ExclusiveDataClonesOnlyShared)
{
    Document::shared_ptr<LayerCombiner> holder(new LayerCombiner);
    // This raw pointer stays valid after the holder moves to its clone only because the second
    // holder below still keeps the first combiner alive.
    const LayerCombiner* first = holder.get();
    EXPECT_EQ(holder.ExclusiveData(), first);

    Document::shared_ptr<LayerCombiner> other = holder;
    EXPECT_EQ(first->refCount(), 2);
    // With two references the holder must clone. It then lets go of the first combiner, so the
    // counts go from 2 on one object to 1 on each of the two.
    LayerCombiner* own = holder.ExclusiveData();
    EXPECT_NE(own, first);
    // The write reaches only the clone. The other holder still sees Normal, which is what makes
    // changing a combiner through ExclusiveData harmless to those sharing it.
    own->SetMode(LayerCombiner::Screen);
    EXPECT_EQ(other->Mode(), LayerCombiner::Normal);
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(own->refCount(), 1);
}

// Normal through the combiner is the Normal kernel per colour channel, in place on the lower
// plane with the lower alpha, then the alpha union of the lower alpha with mask x opacity, as the
// driver computes them. At full opacity over a mask at its full value the combiner copies the upper
// colour instead; the cases around that road (a clipping operand, one element short of full, an
// opacity just under 1, a region of several rectangles) take the kernel and must agree too.
struct NormalCase
{
    const char* name;
    // SourceAlpha takes the source's own alpha as the mask, Full fills a new mask with 255, and
    // FullButOne lowers a single element of such a mask to 254.
    enum Mask { SourceAlpha, Full, FullButOne } mask;
    float opacity;
    // The place of the source's origin in the destination: with { 10, 7 }, destination element
    // (10, 7) reads source element (0, 0).
    PointT<int> offset;
    tRegion<int> region;
    // When true, the mask has the source's size and moves with its offset. Otherwise it has the
    // destination's size and lies at its origin. The flag is passed on to Apply, so it must match
    // how the mask was built.
    bool maskAtSource;
};

TEST(LayerCombiner, NormalIsTheKernelThenTheAlphaUnion)
{
    // Both rectangles lie inside the area that the 180 x 140 source covers at offset (10, 7),
    // which is x 10 to 189 and y 7 to 146. This case therefore differs from the moved source only
    // in the shape of the region.
    tRegion<int> twoRects(RectT<int>(10, 7, 60, 40));
    twoRects |= RectT<int>(100, 64, 190, 147);
    // The region that starts at (5, 3) begins 5 columns and 4 rows before the source placed at
    // (10, 7), so part of it has no source element. A source at the origin likewise ends at column
    // 180 and row 140 of the 200 x 150 destination.
    const NormalCase cases[] = {
        { "part opacity over the source's alpha", NormalCase::SourceAlpha, 0.6f, { 10, 7 }, RectT<int>(5, 3, 170, 130),
            true },
        { "full mask, the whole destination", NormalCase::Full, 1.0f, { 0, 0 }, RectT<int>(0, 0, 200, 150), false },
        { "full mask, the source moved", NormalCase::Full, 1.0f, { 10, 7 }, RectT<int>(10, 7, 190, 147), true },
        { "full mask, the source clips", NormalCase::Full, 1.0f, { 10, 7 }, RectT<int>(5, 3, 170, 130), true },
        { "full mask, two rectangles", NormalCase::Full, 1.0f, { 10, 7 }, twoRects, true },
        { "one element short of full", NormalCase::FullButOne, 1.0f, { 10, 7 }, RectT<int>(10, 7, 190, 147), true },
        { "opacity just under 1", NormalCase::Full, 0.9999f, { 0, 0 }, RectT<int>(0, 0, 200, 150), false },
    };
    std::mt19937 rng(1305);
    const SizeT<int> size(200, 150);
    const PixelPlane source = randomPlane8(RGBA, SizeT<int>(180, 140), rng);
    const PixelPlane lower = randomPlane8(RGBA, size, rng);
    // The values are taken before the first blend. Each case copies the same lower plane, so a
    // write that leaked through a shared channel would also spoil the cases after it.
    const auto lowerRed = readChannel<U8>(*lower.channelReadOnly(ChRed));
    const auto lowerAlpha = readChannel<U8>(*lower.channelReadOnly(ChAlpha));
    for (const NormalCase& t : cases) {
        DataChannel mask = *source.channelReadOnly(ChAlpha);
        if (t.mask != NormalCase::SourceAlpha) {
            mask = DataChannel(t.maskAtSource ? source.size() : size, U8);
            fillChannel(mask, 255, true);
        }
        // With the mask at offset (10, 7), element (120, 90) falls on destination (130, 97),
        // inside the region. The value 254 is the smallest step below full in 8 bits, so a check
        // for a full mask that was only approximate would show up here.
        if (t.mask == NormalCase::FullButOne)
            Nuvra::Document::Test::writeElement(mask, 120, 90, 254);
        const PointT<int> maskOffset = t.maskAtSource ? t.offset : PointT<int>(0, 0);

        PixelPlane expected = lower;
        const ProcessingPtr kernel = GetDataProcessing_blend(U8, U8, U8, U8, U8);
        ASSERT_TRUE(kernel);
        kernel->SetCoeff(t.opacity);
        // The colours come before the alpha because the kernel weighs them with the lower alpha.
        // Were the union done first, the later channels would be blended with the already raised
        // alpha.
        for (Channel c : RGB) {
            DataChannel* out = expected.channelReadWrite(c);
            // The channel is both the result and the first operand, so the blend runs in place.
            // The operands after it are the lower alpha, the upper colour and the mask, each with
            // its own offset.
            DataProcessingResult result { out, t.region };
            DataProcessing(*kernel, result, { out, PointT<int>(0, 0) }, { expected.channelReadOnly(ChAlpha), {} },
                { source.channelReadOnly(c), t.offset }, { &mask, maskOffset }, nullptr);
        }
        // The union must get the same opacity as the colour kernel, since the mask is scaled by it
        // in both steps.
        const ProcessingPtr unite = GetDataProcessing_alpha_blend(U8, U8, U8);
        unite->SetCoeff(t.opacity);
        DataChannel* alpha = expected.channelReadWrite(ChAlpha);
        DataProcessingResult alphaResult { alpha, t.region };
        DataProcessing(*unite, alphaResult, { alpha, {} }, { &mask, maskOffset }, nullptr);

        PixelPlane actual = lower;
        LayerCombiner combiner;
        combiner.SetOpacityCoeff(t.opacity);
        // The combiner gets the untouched lower plane, the same mask and the same region as the
        // reference, so a difference can come only from how it chooses and drives its kernels.
        combiner.Apply(actual, t.region, source, t.offset, RGBA, mask, t.maskAtSource);
        expectSamePlanes(actual, expected, t.name);
        // The plane whose channels the blended copy shared is untouched.
        EXPECT_EQ(readChannel<U8>(*lower.channelReadOnly(ChRed)), lowerRed) << t.name;
        EXPECT_EQ(readChannel<U8>(*lower.channelReadOnly(ChAlpha)), lowerAlpha) << t.name;
    }
}

// Normal at full opacity over a mask at its full value gives one float result for every region of
// the call: the upper colour itself, where the combiner copies it for a region that the mask covers
// fully and where the kernel blends a region that holds an element short of full, in a uniform tile
// of the mask and in tiles stored elementwise alike. Over a lower alpha that varies (the full
// formula) and over an opaque one (the interpolation).
TEST(LayerCombiner, NormalRegionTableInFloat)
{
    constexpr int F = TypeFloat;
    const SizeT<int> size(200, 150);
    tRegion<int> twoRects(RectT<int>(5, 40, 60, 90));
    twoRects |= RectT<int>(100, 3, 199, 149);
    // The regions differ in whether they hold a lowered mask element. The single tile is the
    // uniform one and the lone pixel (150, 101) has a full mask, so both can be copied, while the
    // whole plane contains lowered elements and must go through the kernel.
    const struct
    {
        const char* name;
        tRegion<int> region;
    } cases[] = {
        { "the whole plane", RectT<int>(0, 0, 200, 150) },
        { "a tile", RectT<int>(TileSide, TileSide, 2 * TileSide, 2 * TileSide) },
        { "odd offsets", RectT<int>(67, 33, 195, 147) },
        { "odd offsets inside a tile", RectT<int>(131, 70, 190, 126) },
        { "one pixel", RectT<int>(150, 101, 151, 102) },
        { "two rectangles", twoRects },
    };
    std::mt19937 rng(8104);
    PixelPlane source(RGBA, F, size);
    for (Channel c : RGBA)
        *source.channelReadWrite(c) = makeRandomChannel<F>(size.width, size.height, rng);
    // The mask at its full value but for the last element of each tile, which keeps the tile
    // stored elementwise; one tile is uniform.
    DataChannel mask(size, F);
    const float full = 1.0f;
    mask.fillRect(mask.rect(), &full);
    // The bounds run past the plane so that the cut-off tiles at the right and bottom edges get
    // their lowered element too. Such positions are clamped to column 199 or row 149. The one
    // position skipped is the last element of the tile that starts at (TileSide, TileSide), which
    // stays uniform.
    for (int y = TileSide - 1; y < size.height + TileSide - 1; y += TileSide)
        for (int x = TileSide - 1; x < size.width + TileSide - 1; x += TileSide)
            if (x != 2 * TileSide - 1 || y != 2 * TileSide - 1)
                Nuvra::Document::Test::writeElement(
                    mask, std::min(x, size.width - 1), std::min(y, size.height - 1), 0.5);
    // These two assertions guard the setup. If the tiles were not stored as assumed, the cases
    // below would still pass but would no longer cover both kinds of storage.
    ASSERT_FALSE(Nuvra::DataStorage::Test::tileUniformAt(mask, 150, 101));
    ASSERT_TRUE(Nuvra::DataStorage::Test::tileUniformAt(mask, TileSide, TileSide));
    const auto maskValues = readChannel<F>(mask);

    // The opaque round overwrites the random alpha with 1.0 throughout, so the same regions are
    // run over both kinds of lower alpha.
    for (const bool opaque : { false, true }) {
        PixelPlane lower(RGBA, F, size);
        for (Channel c : RGBA)
            *lower.channelReadWrite(c) = makeRandomChannel<F>(size.width, size.height, rng, opaque ? 40 : 0);
        if (opaque)
            lower.channelReadWrite(ChAlpha)->fillRect(lower.rect(), &full);
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string(t.name) + (opaque ? ", over an opaque lower" : ", over a varying alpha"));
            PixelPlane actual = lower;
            LayerCombiner combiner;
            combiner.SetOpacityCoeff(1.0f);
            combiner.Apply(actual, t.region, source, {}, RGBA, mask, false);
            for (Channel c : RGB) {
                const auto upper = readChannel<F>(*source.channelReadOnly(c));
                const auto before = readChannel<F>(*lower.channelReadOnly(c));
                const auto after = readChannel<F>(*actual.channelReadOnly(c));
                // Mismatches are counted, but only the first one in a channel is printed with its
                // position. A broken blend would otherwise report thousands of elements.
                int wrong = 0;
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        const size_t i = size_t(y) * size_t(size.width) + size_t(x);
                        // Each element is tested against the region as a 1 x 1 rectangle. Outside
                        // the region the value from before the call is expected, so a write beyond
                        // the region fails as well.
                        const bool blended = t.region.intersects(RectT<int>(x, y, x + 1, y + 1));
                        // Where the mask is 0.5 the result is a mixture of both colours, which
                        // this test has no simple expected value for, so the element is skipped.
                        if (blended && maskValues[i] != full)
                            continue; // a true blend
                        const float expected = blended ? upper[i] : before[i];
                        // The comparison is of bits, not within a tolerance: a kernel that came
                        // back one rounding step away from the upper colour would leave a visible
                        // seam between copied and blended regions.
                        if (!Nuvra::DataStorage::Test::sameBits(after[i], expected) && wrong++ == 0)
                            ADD_FAILURE() << "channel " << c << " at " << x << ", " << y << ": " << after[i] << " for "
                                          << expected;
                    }
                EXPECT_EQ(wrong, 0) << "channel " << c;
            }
        }
    }
}

// The separable modes through the combiner: the mode's kernel per colour channel, then the alpha
// union. A CMYK destination holds inks: the darkening and lightening modes trade kernels there
// and Linear Dodge, Difference, Exclusion, Subtract and Divide blend the complements. ApplyCombinerFunction, the other
// caller, blends alike.
TEST(LayerCombiner, SeparableModesUseTheirKernels)
{
    using Factory = ProcessingPtr (*)(int, int, int, int, int);
    // One row for each mode: the kernel for RGB, the one for CMYK, and whether the CMYK kernel is
    // also told to work on complements.
    struct Case
    {
        LayerCombiner::eMode mode;
        Factory kernel, cmykKernel;
        bool cmykInverted;
    };
    // Swapping kernels works because ink is the complement of light. Multiplying inks 0.2 and 0.5
    // means multiplying light 0.8 by 0.5, which gives 0.4, or ink 0.6. Screen gives the same from
    // the inks directly: 0.2 + 0.5 - 0.1 = 0.6. Overlay, Soft Light and Hard Light keep their
    // kernel and are not inverted.
    const Case cases[] = {
        { LayerCombiner::Darken, &GetDataProcessing_darken, &GetDataProcessing_lighten, false },
        { LayerCombiner::Multiply, &GetDataProcessing_multiply, &GetDataProcessing_screen, false },
        { LayerCombiner::ColorBurn, &GetDataProcessing_color_burn, &GetDataProcessing_color_dodge, false },
        { LayerCombiner::Lighten, &GetDataProcessing_lighten, &GetDataProcessing_darken, false },
        { LayerCombiner::Screen, &GetDataProcessing_screen, &GetDataProcessing_multiply, false },
        { LayerCombiner::ColorDodge, &GetDataProcessing_color_dodge, &GetDataProcessing_color_burn, false },
        { LayerCombiner::LinearDodge, &GetDataProcessing_plus, &GetDataProcessing_plus, true },
        { LayerCombiner::Overlay, &GetDataProcessing_overlay, &GetDataProcessing_overlay, false },
        { LayerCombiner::SoftLight, &GetDataProcessing_soft_light, &GetDataProcessing_soft_light, false },
        { LayerCombiner::HardLight, &GetDataProcessing_hard_light, &GetDataProcessing_hard_light, false },
        { LayerCombiner::Difference, &GetDataProcessing_difference, &GetDataProcessing_difference, true },
        { LayerCombiner::Exclusion, &GetDataProcessing_exclusion, &GetDataProcessing_exclusion, true },
        { LayerCombiner::Subtract, &GetDataProcessing_subtract, &GetDataProcessing_subtract, true },
        { LayerCombiner::Divide, &GetDataProcessing_divide, &GetDataProcessing_divide, true },
    };
    std::mt19937 rng(4252);
    const ChannelSet CMYKA = ChannelSet::standardChannels(CsCMYK, true);
    // The 140 x 120 source at (9, 4) covers columns 9 to 148, while the region spans columns 3 to
    // 149. The region thus sticks out on the left, at the top and by one column on the right, and
    // clipping is tested with each mode.
    const PointT<int> offset(9, 4);
    const tRegion<int> region(RectT<int>(3, 2, 150, 110));
    const float opacity = 0.7f;
    for (const ChannelSet& set : { RGBA, CMYKA }) {
        const bool cmyk = set == CMYKA;
        const PixelPlane source = randomPlane8(set, SizeT<int>(140, 120), rng);
        const PixelPlane lower = randomPlane8(set, SizeT<int>(160, 120), rng);
        const DataChannel& mask = *source.channelReadOnly(ChAlpha);
        for (const Case& c : cases) {
            PixelPlane expected = lower;
            const ProcessingPtr kernel = (cmyk ? c.cmykKernel : c.kernel)(U8, U8, U8, U8, U8);
            ASSERT_TRUE(kernel);
            kernel->SetCoeff(opacity);
            // Inversion needs both a CMYK destination and a mode marked for it. For RGB it is
            // switched off explicitly, even for the marked modes.
            SetCombinerInverted(*kernel, cmyk && c.cmykInverted);
            // Filtering by colour leaves out Alpha, which is united separately below, and makes
            // the loop fit both the three RGB channels and the four CMYK ones.
            for (Channel ch : set.filter(FilterColor)) {
                DataChannel* out = expected.channelReadWrite(ch);
                DataProcessingResult result { out, region };
                DataProcessing(*kernel, result, { out, PointT<int>(0, 0) }, { expected.channelReadOnly(ChAlpha), {} },
                    { source.channelReadOnly(ch), offset }, { &mask, offset }, nullptr);
            }
            const ProcessingPtr unite = GetDataProcessing_alpha_blend(U8, U8, U8);
            unite->SetCoeff(opacity);
            DataChannel* alpha = expected.channelReadWrite(ChAlpha);
            DataProcessingResult alphaResult { alpha, region };
            DataProcessing(*unite, alphaResult, { alpha, {} }, { &mask, offset }, nullptr);

            PixelPlane actual = lower;
            LayerCombiner combiner;
            combiner.SetMode(c.mode);
            combiner.SetOpacityCoeff(opacity);
            combiner.Apply(actual, region, source, offset, set, mask, true);
            const std::string what = "mode " + std::to_string(c.mode) + (cmyk ? " CMYK" : " RGB");
            expectSamePlanes(actual, expected, what.c_str());

            PixelPlane helper = lower;
            // The helper takes mode and opacity as arguments instead of a combiner, and separate
            // offsets for the source and the mask. They are equal here because the mask is the
            // source's own alpha.
            Helpers::ApplyCombinerFunction(helper, region, source, set, mask, offset, offset, opacity, c.mode, true, 0);
            expectSamePlanes(helper, expected, (what + " through ApplyCombinerFunction").c_str());
        }
    }
}

// Only the colour channels listed that both planes hold are blended, and Alpha only when listed.
TEST(LayerCombiner, ChannelSelection)
{
    const PixelPlane lower = makePlane({ ChRed, ChGreen, ChBlue, ChAlpha }, U8, { 10, 20, 30, 255 }, true);
    // The source has no Blue, so a listed channel that only the destination holds can be tested.
    const PixelPlane source = makePlane({ ChRed, ChGreen, ChAlpha }, U8, { 200, 200, 128 }, true);
    const DataChannel& mask = *source.channelReadOnly(ChAlpha);
    const tRegion<int> region(lower.rect());

    PixelPlane withoutAlpha = lower;
    // Red is the only channel that is both listed and held by both planes, so it is the only one
    // that may change.
    LayerCombiner().Apply(withoutAlpha, region, source, {}, ChannelSet { ChRed, ChBlue }, mask, false);
    EXPECT_NE(readElement(*withoutAlpha.channelReadOnly(ChRed), 5, 5), 10);
    EXPECT_EQ(readElement(*withoutAlpha.channelReadOnly(ChGreen), 5, 5), 20); // not listed
    EXPECT_EQ(readElement(*withoutAlpha.channelReadOnly(ChBlue), 5, 5), 30); // the source has none
    EXPECT_EQ(withoutAlpha.channelReadOnly(ChAlpha), lower.channelReadOnly(ChAlpha)); // not even copied

    // The lower alpha is 0 here so that the union can be seen: 0 + 128 - 0 = 128. Over the opaque
    // plane above, the result would be 255 whether or not the union ran.
    PixelPlane transparent = makePlane({ ChRed, ChGreen, ChBlue, ChAlpha }, U8, { 10, 20, 30, 0 }, false);
    LayerCombiner().Apply(transparent, region, source, {}, RGBA, mask, false);
    EXPECT_EQ(readElement(*transparent.channelReadOnly(ChAlpha), 5, 5), 128);
}

// Pass Through, which has no blend function, leaves the destination exactly as it was.
TEST(LayerCombiner, PassThroughLeavesTheDestination)
{
    std::mt19937 rng(7);
    const PixelPlane source = randomPlane8(RGBA, SizeT<int>(100, 100), rng);
    const PixelPlane lower = randomPlane8(RGBA, SizeT<int>(100, 100), rng);
    LayerCombiner combiner;
    combiner.SetMode(LayerCombiner::PassThrough);
    PixelPlane destination = lower;
    combiner.Apply(destination, tRegion<int>(lower.rect()), source, {}, RGBA, *source.channelReadOnly(ChAlpha), false);
    // The channel pointers are compared, not the values. This also rules out a write access that
    // would have detached the shared channels without altering an element.
    for (Channel c : RGBA)
        EXPECT_EQ(destination.channelReadOnly(c), lower.channelReadOnly(c)) << "channel " << c;
}

// The function table shows that code 99 installs Normal's function. This runs the blend itself
// with that code and expects the same pixels as a default combiner, in the colours and in the
// alpha.
TEST(LayerCombiner, UnknownCodeBlendsLikeNormal)
{
    std::mt19937 rng(99);
    const PixelPlane source = randomPlane8(RGBA, SizeT<int>(100, 100), rng);
    const PixelPlane lower = randomPlane8(RGBA, SizeT<int>(100, 100), rng);
    const tRegion<int> region(lower.rect());
    PixelPlane normal = lower;
    LayerCombiner().Apply(normal, region, source, {}, RGBA, *source.channelReadOnly(ChAlpha), false);
    PixelPlane unknown = lower;
    LayerCombiner combiner;
    combiner.SetMode(LayerCombiner::eMode(99));
    combiner.Apply(unknown, region, source, {}, RGBA, *source.channelReadOnly(ChAlpha), false);
    expectSamePlanes(unknown, normal, "code 99");
}

// Dissolve copies the source wherever the mask is not zero, whatever the opacity, and unites the
// alpha at full weight: the thinning must come from the caller's mask.
TEST(LayerCombiner, DissolveCopiesWhereTheMaskIsSet)
{
    const PixelPlane lower = makePlane({ ChRed, ChGreen, ChBlue, ChAlpha }, U8, { 10, 20, 30, 100 }, true);
    const PixelPlane source = makePlane({ ChRed, ChGreen, ChBlue }, U8, { 200, 210, 220 }, true);
    // A single mask element is set, to the smallest value above zero. Weighted by 1 out of 255,
    // green would stay far from 210, so reading 210 there proves a plain copy.
    DataChannel mask(lower.size(), U8);
    fillChannel(mask, 0, true);
    Nuvra::Document::Test::writeElement(mask, 7, 9, 1);

    LayerCombiner combiner;
    combiner.SetMode(LayerCombiner::Dissolve);
    combiner.SetOpacityCoeff(0.3f);
    PixelPlane destination = lower;
    combiner.Apply(destination, tRegion<int>(lower.rect()), source, {}, RGBA, mask, false);
    EXPECT_EQ(readElement(*destination.channelReadOnly(ChGreen), 7, 9), 210);
    // The neighbour has mask 0 and must keep both its colour and its alpha, which shows that the
    // copy stops exactly at the mask.
    EXPECT_EQ(readElement(*destination.channelReadOnly(ChGreen), 8, 9), 20);
    // 100 + 1 - (100 x 1 + 127) / 255 at coefficient 1; the opacity 0.3 would have left 100.
    EXPECT_EQ(readElement(*destination.channelReadOnly(ChAlpha), 7, 9), 101);
    EXPECT_EQ(readElement(*destination.channelReadOnly(ChAlpha), 8, 9), 100);
}

// A destination that breaks the blend's preconditions is left whole and the refusal reported.
TEST(LayerCombiner, BrokenDestinationIsLeftAsItWas)
{
    // The source's alpha, used as the mask, is 255. A blend that went ahead would turn red from 10
    // into 200, so an unchanged 10 shows that nothing was written.
    const PixelPlane source = makePlane({ ChRed, ChAlpha }, U8, { 200, 255 }, true);
    const struct
    {
        const char* name;
        PixelPlane destination;
    } cases[] = {
        { "no Alpha", makePlane({ ChRed }, U8, { 10 }, true) },
        { "Alpha of another type",
            [] {
                // makePlane gives its channels one type, so the 16-bit Alpha has to be added
                // afterwards.
                PixelPlane p = makePlane({ ChRed }, U8, { 10 }, true);
                p.addChannel(ChAlpha, TypeU16);
                return p;
            }() },
    };
    // Dissolve is run as well as Normal because it has a function of its own, which must refuse
    // such a destination too.
    for (int mode : { LayerCombiner::Normal, LayerCombiner::Dissolve }) {
        for (const auto& c : cases) {
            PixelPlane destination = c.destination;
            LayerCombiner combiner;
            combiner.SetMode(LayerCombiner::eMode(mode));
            // The capture has to exist before Apply for the message to be caught. It is made anew
            // for each case, and exactly one message is expected per call, although four channels
            // are listed.
            Nuvra::Test::CriticalCapture capture;
            combiner.Apply(destination, tRegion<int>(destination.rect()), source, {}, RGBA,
                *source.channelReadOnly(ChAlpha), false);
            EXPECT_EQ(readElement(*destination.channelReadOnly(ChRed), 5, 5), 10) << c.name << " mode " << mode;
            EXPECT_EQ(Nuvra::Test::CriticalCapture::count(), 1) << c.name << " mode " << mode;
        }
    }
}

} // namespace test_layercombiner
