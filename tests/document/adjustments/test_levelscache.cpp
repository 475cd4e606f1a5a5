// The Levels tables kept between renders in the render node's scratch buffers: reused while the
// parameters, the element type and the inversion stay, rebuilt when any of them changes.

#include "document/adjustments/adjustmentlevels.h"
#include "document/adjustments/adjustmenttestutil.h"
#include "document/scriptablebuffers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_levelscache {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

const ChannelSet Gray { ChGray };
const ChannelSet Cmyk = ChannelSet::standardChannels(CsCMYK, false);

// A reference, not an address: a table the cache let go of must not lend its freed address to
// the one built after it.
Nuvra::SmartPtr<LevelsLUT_Base> tableOf(RenderBuffers& buffers, Channel c)
{
    const auto cache = buffers.Get<Adjustment_Levels::sPrecalcParams>(QStringLiteral("Levels"));
    const auto it = cache->tables.find(c);
    return it != cache->tables.end() ? it->second : nullptr;
}

TEST(LevelsCache, TablesAreReusedUntilTheirInputsChange)
{
    Adjustment_Levels levels;
    levels.params[ChGray] = LevelsParam { 0.2f, 0.8f, 1.0f, 0.0f, 1.0f };
    RenderBuffers buffers;
    // Runs on a plane of mid-grey samples; the result is the curve of c (of the brightness for ink).
    auto run = [&](const ChannelSet& set, ChannelType type, Channel c, bool ink, Channel curveKey) {
        const double full = type == TypeU8 ? 255.0 : 65535.0;
        const double in = std::floor(0.5 * full);
        PixelPlane plane = planeOf(set, type, 8, 4, [&](Channel, int, int) { return in; });
        levels.Apply(plane, plane, everything(plane, set), 0, nullptr, buffers);
        const auto it = levels.params.find(curveKey);
        const LevelsParam curve = it != levels.params.end() ? it->second : LevelsParam();
        const double x = in / full;
        const double expect = ink ? 1.0 - curve(float(1.0 - x)) : curve(float(x));
        EXPECT_NEAR(sampleAt(plane, c, 3, 2), expect * full, full / 255.0) << "type " << type;
    };
    run(Gray, TypeU8, ChGray, false, ChGray);
    const Nuvra::SmartPtr<LevelsLUT_Base> first = tableOf(buffers, ChGray);
    ASSERT_TRUE(first.get());
    run(Gray, TypeU8, ChGray, false, ChGray);
    EXPECT_EQ(tableOf(buffers, ChGray).get(), first.get()); // the same parameters: the same table

    levels.params[ChGray].SrcLight = 0.6f;
    run(Gray, TypeU8, ChGray, false, ChGray);
    EXPECT_NE(tableOf(buffers, ChGray).get(), first.get());

    // Another element type: a 16-bit table, not the 8-bit one read as 16-bit.
    run(Gray, TypeU16, ChGray, false, ChGray);

    // Another inversion with the same parameters: the composite curve on Gray, then on the
    // brightness of CMYK ink.
    levels.params = { { ChNone, LevelsParam { 0.3f, 1.0f, 1.0f, 0.0f, 0.5f } }, { ChGray, {} }, { ChCyan, {} } };
    run(Gray, TypeU8, ChGray, false, ChNone);
    run(Cmyk, TypeU8, ChCyan, true, ChNone);
    run(Gray, TypeU8, ChGray, false, ChNone);
}

TEST(LevelsCache, CurrencyOfTables)
{
    LevelsParamMap params { { ChNone, { 0.1f, 0.9f, 1.0f, 0.0f, 1.0f } }, { ChRed, {} },
        { ChGreen, { 0.0f, 1.0f, 2.0f, 0.0f, 1.0f } } };
    LevelsTableMap tables;
    Create<std::uint8_t>(tables, params, false);
    EXPECT_TRUE(Adjustment_Levels::IsCurrent(tables, params));
    LevelsParamMap changed = params;
    changed[ChGreen].Gamma = 2.5f;
    EXPECT_FALSE(Adjustment_Levels::IsCurrent(tables, changed));
    changed = params;
    changed[ChBlue] = LevelsParam {};
    EXPECT_FALSE(Adjustment_Levels::IsCurrent(tables, changed));
    changed = params;
    changed.erase(ChNone);
    EXPECT_FALSE(Adjustment_Levels::IsCurrent(tables, changed));
}

} // namespace test_levelscache
