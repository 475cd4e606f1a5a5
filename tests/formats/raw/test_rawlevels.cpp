// Levels, white balance and the tone curve: the black and bright points, the linearisation ramp,
// the multipliers, the automatic neutral, the default tone table and curve, and cancellation.

#include "formats/raw/camerasensor.h"
#include "formats/raw/defaulttonetable.h"
#include "formats/raw/rawcolorspace.h"

#include "base/progressdata.h"
#include "formats/fileformaterror.h"
#include "rawfixtures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace test_rawlevels {

using namespace rawfixtures;
using Nuvra::Document::FileFormat::CameraSensor;
using Nuvra::Document::FileFormat::DefaultToneTable;
using Nuvra::Document::FileFormat::FileFormatError;
using Nuvra::Document::FileFormat::RawColorSpace;

using Histogram = std::vector<std::uint32_t>;

// Builds a histogram of the given size that is zero except for the listed bins. A count is
// assigned, not added, so a bin listed twice keeps its last count. Indexing is unchecked, so each
// bin must be below the size.
Histogram histogram(size_t bins, std::initializer_list<std::pair<size_t, std::uint32_t>> counts)
{
    Histogram h(bins, 0);
    for (const auto& [bin, count] : counts)
        h[bin] = count;
    return h;
}

TEST(RawLevels, BlackAndBrightPoints)
{
    struct Case
    {
        const char* name;
        Histogram h;
        // The total is passed separately rather than summed from h, so a case can make the two
        // disagree: "zero total" holds 5 counts but claims 0.
        std::uint32_t total, minimum, maximum;
    };
    // The cases bracket how many samples may be ignored as outliers. Of 1000 samples, 3 at either
    // end are skipped, while 10 at the bright end are enough to set the maximum. With samples only
    // in bins 0 and 1, the 65536-bin histogram reports its last bin, 65535, as the maximum.
    const Case cases[] = {
        { "all in bin 0", histogram(4096, { { 0, 1000 } }), 1000, 0, 4095 },
        { "3 low, 997 at 100", histogram(4096, { { 5, 3 }, { 100, 997 } }), 1000, 100, 100 },
        { "10 at 4000, 990 at 2000", histogram(65536, { { 4000, 10 }, { 2000, 990 } }), 1000, 2000, 4000 },
        { "3 at 4000, 997 at 2000", histogram(65536, { { 4000, 3 }, { 2000, 997 } }), 1000, 2000, 2000 },
        { "only bins 0 and 1", histogram(65536, { { 0, 500 }, { 1, 500 } }), 1000, 0, 65535 },
        { "zero total", histogram(16, { { 3, 5 } }), 0, 0, 0 },
        { "two bins", histogram(2, { { 1, 5 } }), 5, 1, 0 },
        // Counts near the 32-bit limit must not overflow the running sum.
        { "huge counts", histogram(8, { { 2, 0xFFFFFFF0u }, { 7, 0xFFFFFFF0u } }), 0xFFFFFFFFu, 2, 7 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CameraSensor::GetMinimum(c.h, c.total), c.minimum) << c.name;
        EXPECT_EQ(CameraSensor::GetMaximum(c.h, c.total), c.maximum) << c.name;
    }
}

TEST(RawLevels, LinearizeMapsThroughTheRampWithBlackRemoved)
{
    CameraSensor s;
    s.m_WhiteLevel = 4095;
    // Black levels are per channel in red, green, blue order. Blue gets 0, so its results show the
    // plain ramp, while red shows the subtraction.
    s.m_BlackLevel = { 256, 256, 0 };
    s.BuildLinearizationTable();
    // One entry for each level from 0 to the white level inclusive, hence 4095 + 1.
    ASSERT_EQ(s.m_LinearizationTable.size(), 4096u);
    EXPECT_EQ(s.m_LinearizationTable.back(), 1.0f);

    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(4, 1));
    const std::uint16_t red[4] = { 256, 200, 4095, 65535 };
    // The 8 is the row stride in bytes: four 16-bit samples.
    setData(plane, plane.rect(), red, 8, PixelFormat(ChannelSet { ChRed }, TypeU16));
    const std::uint16_t blue[4] = { 0, 1, 4095, 2048 };
    setData(plane, plane.rect(), blue, 8, PixelFormat(ChannelSet { ChBlue }, TypeU16));
    s.Linearize(plane, nullptr);
    // Linearize changes the plane's sample type in place, from 16-bit integer to float.
    ASSERT_EQ(plane.channelType(ChRed), TypeFloat);
    // Computed in float, like the expected values below, because the comparisons are exact and a
    // double could differ in the last bit.
    const float black = 256.0f / 4095.0f;
    const std::vector<float> r = channelOf(plane, ChRed);
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(r[1], 0.0f) << "below black is floored";
    EXPECT_EQ(r[2], 1.0f - black);
    EXPECT_EQ(r[3], 1.0f - black) << "above white reads the last entry";
    const std::vector<float> b = channelOf(plane, ChBlue);
    EXPECT_EQ(b[1], 1.0f / 4095.0f);
    EXPECT_EQ(b[3], 2048.0f / 4095.0f);

    // Float samples are truncated; an 8-bit plane passes unchanged.
    PixelPlane floats(ChannelSet { ChRed }, TypeFloat, SizeT<int>(2, 1));
    // 5000.7 is cut to 5000 and then held to the last entry, 4095. 300.9 reads entry 300, giving
    // 300/4095 - 256/4095, about 0.0107; rounding would have read entry 301.
    setChannel(floats, ChRed, { 5000.7f, 300.9f });
    s.Linearize(floats, nullptr);
    EXPECT_EQ(channelOf(floats, ChRed), (std::vector<float> { 1.0f - black, 300.0f / 4095.0f - black }));
    PixelPlane bytes8(ChannelSet { ChRed }, TypeU8, SizeT<int>(2, 1));
    s.Linearize(bytes8, nullptr);
    EXPECT_EQ(bytes8.channelType(ChRed), TypeU8);
}

TEST(RawLevels, WhiteLevelsFromDamagedFilesStayBounded)
{
    CameraSensor s;
    s.m_WhiteLevel = 0; // would divide by zero
    // This call fills m_ToneCurve as well as the linearisation table, so both are checked for
    // infinities and NaN.
    s.BuildLinearizationTable();
    for (float v : s.m_LinearizationTable)
        EXPECT_TRUE(std::isfinite(v));
    for (float v : s.m_ToneCurve)
        EXPECT_TRUE(std::isfinite(v));
    s.m_WhiteLevel = 0xFFFFFFFFu; // would allocate 16 GB
    s.BuildLinearizationTable();
    // The table is capped, not refused: an oversized white level yields entries 0 to
    // MaxTableWhiteLevel. The cast comes before the + 1 so that the sum is done in size_t.
    EXPECT_EQ(s.m_LinearizationTable.size(), size_t(CameraSensor::MaxTableWhiteLevel) + 1);
}

TEST(RawWhiteBalance, MultipliesEachColourChannel)
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(1, 1));
    setChannel(plane, ChRed, { 0.25f });
    setChannel(plane, ChGreen, { 0.5f });
    setChannel(plane, ChBlue, { 0.4f });
    setChannel(plane, ChAlpha, { 0.75f });
    const float m[3] = { 2.0f, 1.0f, 1.5f };
    CameraSensor::SetWhiteBalance(plane, m, nullptr);
    EXPECT_EQ(channelOf(plane, ChRed)[0], 0.5f);
    EXPECT_EQ(channelOf(plane, ChGreen)[0], 0.5f);
    EXPECT_EQ(channelOf(plane, ChBlue)[0], 0.4f * 1.5f);
    EXPECT_EQ(channelOf(plane, ChAlpha)[0], 0.75f) << "alpha untouched";

    // Five colour channels: nothing happens and the progress opens no sub-range.
    PixelPlane five(ChannelSet { ChRed, ChGreen, ChBlue, ChCyan, ChMagenta }, TypeFloat, SizeT<int>(1, 1));
    setChannel(five, ChRed, { 0.25f });
    ProgressData progress;
    // One multiplier for each of the five channels; had they been applied, red would read 0.5
    // instead of 0.25.
    const float m5[5] = { 2, 2, 2, 2, 2 };
    CameraSensor::SetWhiteBalance(five, m5, &progress);
    EXPECT_EQ(channelOf(five, ChRed)[0], 0.25f);
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST(RawWhiteBalance, AutomaticNeutral)
{
    const Histogram bright3000 = histogram(4096, { { 3000, 100 } });
    const Histogram bright3800 = histogram(4096, { { 3800, 100 } });
    const Histogram bright2600 = histogram(4096, { { 2600, 100 } });
    // Each neutral is the channel's bright point less its black level, divided by the largest such
    // difference. With black at 200 the differences are 2800, 3600 and 2400, so the second channel
    // becomes 1 and the others fall below it.
    const std::vector<double> n
        = CameraSensor::GetAutoWhiteBalance({ bright3000, bright3800, bright2600 }, { 200, 200, 200 });
    ASSERT_EQ(n.size(), 3u);
    EXPECT_DOUBLE_EQ(n[0], 2800.0 / 3600.0);
    EXPECT_DOUBLE_EQ(n[1], 1.0);
    EXPECT_DOUBLE_EQ(n[2], 2400.0 / 3600.0);
    EXPECT_EQ(CameraSensor::GetAutoWhiteBalance({ bright3000, bright3000 }, { 0, 0 }), (std::vector<double> { 1, 1 }));
    // A bright point not above black has no neutral (and no divisor).
    EXPECT_TRUE(CameraSensor::GetAutoWhiteBalance({ bright3000, bright2600 }, { 200, 2600 }).empty());
    // A histogram without samples gives an empty result, as does an empty list of channels, so
    // callers must check the size before indexing.
    EXPECT_TRUE(CameraSensor::GetAutoWhiteBalance({ Histogram(4096, 0) }, { 0 }).empty());
    EXPECT_TRUE(CameraSensor::GetAutoWhiteBalance({}, {}).empty());
}

TEST(RawToneCurve, DefaultTableCheckpoints)
{
    const std::pair<int, float> checkpoints[] = { { 0, 0.00000f }, { 1, 0.00078f }, { 2, 0.00160f }, { 3, 0.00242f },
        { 64, 0.10433f }, { 128, 0.25961f }, { 192, 0.40389f }, { 256, 0.52069f }, { 320, 0.61436f }, { 384, 0.69035f },
        { 448, 0.75289f }, { 512, 0.80486f }, { 576, 0.84825f }, { 640, 0.88453f }, { 704, 0.91478f },
        { 768, 0.93986f }, { 832, 0.96042f }, { 896, 0.97702f }, { 960, 0.99009f }, { 1020, 0.99947f },
        { 1023, 0.99987f }, { 1024, 1.00000f } };
    for (const auto& [index, value] : checkpoints)
        EXPECT_EQ(DefaultToneTable[index], value) << index;
    // The table has 1025 entries, 0 to 1024, so both ends of the range have an entry of their own.
    // Equal neighbours are allowed.
    for (int k = 1; k < 1025; ++k)
        EXPECT_GE(DefaultToneTable[k], DefaultToneTable[k - 1]) << "monotone at " << k;
}

// The ramp and its curve for one state, at x = i / (n - 1).
float rampToneAt(const CameraSensor& s, double x)
{
    std::vector<float> curve;
    s.BuildToneCurve(curve);
    // Rounds to the nearest entry, with halves going up. For 4096 entries, x = 0.5 gives 2047.5
    // and reads entry 2048, just above the middle. The sampled x can be off by half a step, about
    // 0.00012, which the 2e-4 tolerances below absorb.
    return curve[size_t(std::lround(x * double(curve.size() - 1)))];
}

TEST(RawToneCurve, BuiltCurve)
{
    CameraSensor s;
    s.m_WhiteLevel = 4095;
    std::vector<float> curve;
    s.BuildToneCurve(curve);
    ASSERT_EQ(curve.size(), 4096u);
    EXPECT_EQ(curve.front(), 0.0f);
    EXPECT_FLOAT_EQ(curve.back(), 1.0f);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(curve[size_t(i)], 0.0f) << i;
    for (size_t i = 1; i < curve.size(); ++i)
        ASSERT_GE(curve[i], curve[i - 1]) << i;

    // Scene-referred off: the ramp raised to 1 / 2.22.
    s.m_ColorimetricReference = 1;
    // The ramp is 0 up to x = 0.005 and reaches 1 at x = 1; at 0.5 it is about 0.4975.
    const double ramp = (0.5 - 0.005) / 0.995;
    EXPECT_NEAR(rampToneAt(s, 0.5), std::pow(ramp, 1.0 / 2.22), 2e-4);
    // +1 stop: white at half of the input.
    s.m_BaselineExposure = 1.0;
    // Entry 2048 lies just past half of the input, so it is already clipped to exactly 1.
    EXPECT_EQ(rampToneAt(s, 0.5), 1.0f);
    EXPECT_LT(rampToneAt(s, 0.45), 1.0f);
    // -1 stop: a ramp value of 0.2 becomes 0.1 before the gamma, 1 stays 1.
    s.m_BaselineExposure = -1.0;
    // A gamma of 1 leaves the exposure step visible by itself. Since 0.2 halves while 1 stays put,
    // negative exposure bends the curve instead of scaling it.
    s.m_Gamma = 1.0;
    const double x = 0.2 * 0.995 + 0.005; // where the ramp is 0.2
    EXPECT_NEAR(rampToneAt(s, x), 0.1, 2e-4);
    EXPECT_FLOAT_EQ(rampToneAt(s, 1.0), 1.0f);

    // The camera's own curve wins and ends at 1.
    CameraSensor leaf;
    leaf.m_WhiteLevel = 4095;
    leaf.m_CameraCurve = { 0, 1000, 4000 };
    leaf.BuildLinearizationTable();
    // Entries are divided by 4000, so 1000 becomes 0.25. The curve keeps its own three entries and
    // is not stretched to the 4096 that the white level would give.
    EXPECT_EQ(leaf.m_ToneCurve, (std::vector<float> { 0.0f, 0.25f, 1.0f }));
}

TEST(RawToneCurve, SetToneCurveMapsWithoutInterpolation)
{
    std::vector<float> curve(4096);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = float(i) / 4095.0f;
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(5, 1));
    // Out-of-range values and NaN are included because each sample becomes an index into the curve
    // and must be bounded first.
    setChannel(plane, ChRed, { -0.5f, 2.0f, 1.0f, 0.5f, std::nanf("") });
    setChannel(plane, ChAlpha, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f });
    CameraSensor::SetToneCurve(plane, curve, nullptr);
    ASSERT_EQ(plane.channelType(ChRed), TypeU16);
    std::uint16_t red[5], alpha[5];
    getData(plane, plane.rect(), red, 10, PixelFormat(ChannelSet { ChRed }, TypeU16));
    getData(plane, plane.rect(), alpha, 10, PixelFormat(ChannelSet { ChAlpha }, TypeU16));
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(red[1], 65535);
    EXPECT_EQ(red[2], 65535);
    // 0.5 * 4095 = 2047.5 is cut to entry 2047, which gives 32759 after scaling to 16 bits.
    // Interpolating between entries 2047 and 2048 would give about 32767.
    EXPECT_EQ(red[3], std::uint16_t(curve[2047] * 65535.0f));
    EXPECT_EQ(red[4], 0) << "NaN counts as 0";
    // Alpha does not go through the curve and is not kept: whatever it held, it comes out fully
    // opaque.
    for (std::uint16_t a : alpha)
        EXPECT_EQ(a, 65535);
}

// A cancel during a step after decoding fails the load rather than reporting success with the
// rest of the plane left unprocessed.
TEST(RawLevels, CancelledStepsFail)
{
    CameraSensor s;
    s.m_WhiteLevel = 4095;
    s.m_BlackLevel = { 0, 0, 0 };
    s.BuildLinearizationTable();
    ProgressData progress;
    // Cancelled before any step starts, and the same progress object serves them all, so each step
    // has to notice a request that is already pending.
    progress.setCanceled();
    const float m[3] = { 1, 1, 1 };
    const std::function<void(PixelPlane&)> steps[] = {
        [&](PixelPlane& p) { s.Linearize(p, &progress); },
        [&](PixelPlane& p) { CameraSensor::SetWhiteBalance(p, m, &progress); },
        [&](PixelPlane& p) { CameraSensor::SetToneCurve(p, s.m_ToneCurve, &progress); },
        [&](PixelPlane& p) { CameraSensor::ConvertToRGB(p, RawColorSpace::sRGB().toPCS(), &progress); },
        [&](PixelPlane& p) { CameraSensor::ConvertToProPhotoRGB(p, RawColorSpace::sRGB().toPCS(), &progress); },
        [&](PixelPlane& p) { CameraSensor::ConvertFromProPhotoRGB(p, &progress); },
    };
    int index = 0;
    for (const auto& step : steps) {
        // A new float plane for each step, because steps such as SetToneCurve change the sample
        // type and would hand the next one a different input.
        PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeFloat, SizeT<int>(70, 70));
        try {
            step(plane);
            // Reached only if the step returns normally. ADD_FAILURE does not end the test, so the
            // remaining steps still run, and the index tells which one failed.
            ADD_FAILURE() << "step " << index << " reported success";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), "Canceled by user") << index;
        }
        ++index;
    }
}

} // namespace test_rawlevels
