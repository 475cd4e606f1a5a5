#include "document/applycombinerfunction.h"

#include "datastorage/processing/processingtestutil.h"
#include "document/documenttestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace test_applycombinerfunction {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Nuvra::DataStorage::Test::makeRandomChannel;
using Nuvra::DataStorage::Test::readChannel;
using Nuvra::Document::Test::makePlane;
using Nuvra::Document::Test::randomPlane8;
using Nuvra::Document::Test::readElement;

constexpr int U8 = TypeU8;
const ChannelSet RGB = ChannelSet::standardChannels(CsRGB, false);

// On a destination without Alpha, Normal mixes each listed channel as
// destination x (1 - m x opacity) + source x m x opacity, and the destination gains no Alpha.
TEST(ApplyCombinerFunction, NormalOnOpaqueDestinationMixes)
{
    std::mt19937 rng(42);
    const SizeT<int> size(150, 90);
    const PixelPlane lower = randomPlane8(RGB, size, rng);
    const PixelPlane source = randomPlane8(RGB, size, rng);
    const DataChannel mask = makeRandomChannel<U8>(size.width, size.height, rng);
    const float opacity = 0.7f;

    PixelPlane destination = lower;
    Helpers::ApplyCombinerFunction(destination, tRegion<int>(destination.rect()), source, RGB, mask, {}, {}, opacity,
        LayerCombiner::Normal, false, 0);
    EXPECT_FALSE(destination.hasChannel(ChAlpha));

    const auto m = readChannel<U8>(mask);
    int worst = 0;
    for (Channel c : RGB) {
        const auto x1 = readChannel<U8>(*lower.channelReadOnly(c));
        const auto x2 = readChannel<U8>(*source.channelReadOnly(c));
        const auto r = readChannel<U8>(*destination.channelReadOnly(c));
        for (size_t i = 0; i < r.size(); ++i) {
            const double w = m[i] / 255.0 * opacity;
            const double mixed = x1[i] * (1.0 - w) + x2[i] * w;
            worst = std::max(worst, std::abs(int(r[i]) - int(std::lround(mixed))));
        }
    }
    EXPECT_LE(worst, 1);
}

// The mask has its own offset; Alpha is united only on request; unlisted channels stay.
TEST(ApplyCombinerFunction, MaskOffsetAndAlphaUpdate)
{
    const PixelPlane lower = makePlane({ ChRed, ChGreen, ChAlpha }, U8, { 0, 0, 0 }, true, SizeT<int>(128, 128));
    const PixelPlane source = makePlane({ ChRed, ChGreen }, U8, { 255, 255 }, true, SizeT<int>(128, 128));
    DataChannel mask(SizeT<int>(128, 128), U8);
    Nuvra::Document::Test::fillChannel(mask, 0, true);
    Nuvra::Document::Test::writeElement(mask, 10, 10, 255); // lands on (13, 14)

    for (bool update : { false, true }) {
        PixelPlane destination = lower;
        Helpers::ApplyCombinerFunction(destination, tRegion<int>(destination.rect()), source, ChannelSet { ChRed },
            mask, {}, PointT<int>(3, 4), 1.0f, LayerCombiner::Normal, update, 0);
        EXPECT_EQ(readElement(*destination.channelReadOnly(ChRed), 13, 14), 255) << update;
        EXPECT_EQ(readElement(*destination.channelReadOnly(ChRed), 10, 10), 0) << update;
        EXPECT_EQ(readElement(*destination.channelReadOnly(ChGreen), 13, 14), 0) << update;
        EXPECT_EQ(readElement(*destination.channelReadOnly(ChAlpha), 13, 14), update ? 255 : 0);
    }
}

// Dissolve thins the mask itself: every element ends as the destination's or the source's value,
// the source's only where the mask is set, and the same seed gives the same pattern.
TEST(ApplyCombinerFunction, DissolveTakesTheSourceOrKeeps)
{
    const SizeT<int> size(128, 64);
    const PixelPlane lower = makePlane({ ChRed, ChAlpha }, U8, { 10, 255 }, true, size);
    const PixelPlane source = makePlane({ ChRed }, U8, { 200 }, true, size);
    DataChannel mask(size, U8);
    const std::uint8_t full = 255;
    mask.fillRect(RectT<int>(0, 0, 64, 64), &full);

    auto run = [&](int seed) {
        PixelPlane destination = lower;
        Helpers::ApplyCombinerFunction(destination, tRegion<int>(destination.rect()), source, ChannelSet { ChRed },
            mask, {}, {}, 0.5f, LayerCombiner::Dissolve, true, seed);
        return readChannel<U8>(*destination.channelReadOnly(ChRed));
    };
    const auto first = run(0);
    int taken = 0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const int v = first[size_t(y * size.width + x)];
            ASSERT_TRUE(v == 10 || v == 200) << x << "," << y;
            if (v == 200) {
                ASSERT_LT(x, 64) << "outside the mask";
                ++taken;
            }
        }
    }
    // About half of the masked elements at opacity 0.5.
    EXPECT_GT(taken, 4096 / 4);
    EXPECT_LT(taken, 4096 * 3 / 4);
    EXPECT_EQ(run(0), first);
    EXPECT_NE(run(77), first);
}

// The light, difference and arithmetic modes blend through their kernels: 10 under an opaque 200.
TEST(ApplyCombinerFunction, LightDifferenceAndArithmeticModesBlend)
{
    const PixelPlane lower = makePlane({ ChRed, ChAlpha }, U8, { 10, 255 }, false);
    const PixelPlane source = makePlane({ ChRed }, U8, { 200 }, false);
    const DataChannel mask = *lower.channelReadOnly(ChAlpha);
    const struct
    {
        LayerCombiner::eMode mode;
        int expected;
    } cases[] = {
        { LayerCombiner::Overlay, 16 }, // 2 x 10 x 200 / 255, the product rounded before it is doubled
        { LayerCombiner::SoftLight, 25 }, // 24.52
        { LayerCombiner::HardLight, 149 }, // the doubled screen of 245 and 55 taken from white
        { LayerCombiner::Difference, 190 }, { LayerCombiner::Exclusion, 195 }, { LayerCombiner::Subtract, 0 },
        { LayerCombiner::Divide, 12 }, // 12.75 truncated
    };
    for (const auto& c : cases) {
        PixelPlane destination = lower;
        Helpers::ApplyCombinerFunction(destination, tRegion<int>(destination.rect()), source, ChannelSet { ChRed },
            mask, {}, {}, 1.0f, c.mode, true, 0);
        EXPECT_EQ(readElement(*destination.channelReadOnly(ChRed), 3, 3), c.expected) << c.mode;
        EXPECT_EQ(readElement(*destination.channelReadOnly(ChAlpha), 3, 3), 255) << c.mode;
    }
}

} // namespace test_applycombinerfunction
