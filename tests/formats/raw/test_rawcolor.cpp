// The colour model: chromaticities, Robertson temperature and tint, calibration blending, the
// camera-to-PCS matrix, the output spaces and the Lab pair.

#include "formats/raw/camerasensor.h"
#include "formats/raw/rawcolorspace.h"
#include "formats/raw/rawwhitepoint.h"
#include "formats/rgbstruct.h"

#include "rawfixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace test_rawcolor {

using namespace rawfixtures;
using namespace Nuvra::Document::FileFormat;
using M = Nuvra::MatrixDynamic<double>;

// Values are listed row by row and must number exactly rows * columns, as nothing here checks the
// length of the list against the matrix.
M make(int rows, int columns, std::initializer_list<double> values)
{
    M m(rows, columns);
    int i = 0;
    for (double v : values)
        m.data()[i++] = v;
    return m;
}

// An XYZ-to-camera matrix of a plausible camera (rows red, green, blue).
const M kCamera = make(3, 3, { 0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.15, 0.6 });
// Differs from kCamera in every row, so a test can tell from the result which of the two
// calibrations was used.
const M kWarmCamera = make(3, 3, { 0.7, -0.2, -0.1, -0.45, 1.25, 0.25, -0.1, 0.3, 0.9 });

TEST(RawWhitePoint, Chromaticities)
{
    // Y is fixed at 1, so X is x / y = 0.3457 / 0.3585 = 0.9643 and Z is (1 - x - y) / y = 0.2958
    // / 0.3585 = 0.8251.
    const std::vector<double> d50 = XYtoXYZ({ 0.3457, 0.3585 });
    EXPECT_NEAR(d50[0], 0.9643, 1e-4);
    EXPECT_EQ(d50[1], 1.0);
    EXPECT_NEAR(d50[2], 0.8251, 1e-4);
    // Here x + y is 1.2, which would make Z negative. Both are scaled so that the sum is 0.999999;
    // the ratio X = x / y stays at 1.4. The expected value repeats the scaling so that rounding
    // agrees too.
    const std::vector<double> outside = XYtoXYZ({ 0.7, 0.5 });
    const double s = 0.999999 / 1.2;
    EXPECT_DOUBLE_EQ(outside[0], (0.7 * s) / (0.5 * s));
    // A zero sum has no chromaticity, and the PCS white stands in for it instead of a division by
    // zero.
    EXPECT_EQ(XYZtoXY({ 0, 0, 0 }), PCStoXY());
    for (double v : XYtoXYZ({ std::nan(""), -1.0 }))
        EXPECT_TRUE(std::isfinite(v));
}

TEST(RawWhitePoint, RobertsonTemperatureAndTint)
{
    struct Case
    {
        const char* name;
        Chromaticity xy;
        double kelvin, kelvinTolerance, tint, tintTolerance;
    };
    // The last two whites lie beyond the ends of the table, where the temperature stops at the end
    // row: 1,000,000 / 10 = 100,000 K on the blue side and 1,000,000 / 600, about 1667 K, on the
    // warm side. Their tint tolerance of 1e9 in effect leaves the tint unchecked.
    const Case cases[] = {
        { "D50", { 0.3457, 0.3585 }, 5001, 3, 9.6, 0.3 },
        { "default as-shot", { 0.3324, 0.3474 }, 5502, 3, 10, 0.5 },
        { "bluer than row 1", { 0.24, 0.22 }, 100000, 1e-6, 0, 1e9 },
        { "warmer than 600", { 0.62, 0.37 }, 1000000.0 / 600.0, 1e-6, 0, 1e9 },
    };
    for (const Case& c : cases) {
        RawTemperature t;
        t.Set_xy_coord(c.xy);
        EXPECT_NEAR(t.temperature, c.kelvin, c.kelvinTolerance) << c.name;
        EXPECT_NEAR(t.tint, c.tint, c.tintTolerance) << c.name;
    }
}

// Both whites have Y = 1, so the mapped vector can be compared with the PCS white directly,
// without scaling.
TEST(RawWhitePoint, MapWhiteMatrixAdaptsWhites)
{
    const Chromaticity a { 0.4476, 0.4074 };
    const std::vector<double> mapped = MapWhiteMatrix(a, PCStoXY()) * XYtoXYZ(a);
    const std::vector<double> d50 = PCStoXYZ();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(mapped[i], d50[i], 1e-12);
}

// Matrix 1 belongs to the warmer light, in ascending order of temperature. No forward matrix is
// set, so the camera-to-PCS matrix has to come from these colour matrices unless a test adds one.
CameraSensor twoIlluminants()
{
    CameraSensor s;
    s.m_ColorCount = 3;
    s.m_ColorMatrix1 = kWarmCamera;
    s.m_ColorMatrix2 = kCamera;
    s.m_Temperature1 = 2856;
    s.m_Temperature2 = 6504;
    return s;
}

TEST(RawCameraMatrices, CalibrationTemperaturesAreSorted)
{
    CameraSensor s = twoIlluminants();
    const Chromaticity tungsten { 0.4476, 0.4074 };
    // Bluer than the 6504 K calibration, at roughly 8000 K, so the upper matrix must come back as
    // it is, with no blending beyond the range. That is why the storage is compared for exact
    // equality.
    const Chromaticity daylight { 0.2950, 0.3050 };
    const M warm = s.FindXYZtoCamera(tungsten, nullptr, nullptr, nullptr);
    // The same file listing D65 before A gives A's matrix under tungsten all the same.
    std::swap(s.m_ColorMatrix1, s.m_ColorMatrix2);
    std::swap(s.m_Temperature1, s.m_Temperature2);
    EXPECT_EQ(s.FindXYZtoCamera(tungsten, nullptr, nullptr, nullptr).storage(), warm.storage());
    EXPECT_EQ(warm.storage(), kWarmCamera.storage());
    EXPECT_EQ(s.FindXYZtoCamera(daylight, nullptr, nullptr, nullptr).storage(), kCamera.storage());

    // Both at 5000 K: 4000 K uses matrix 1, 6000 K matrix 2.
    CameraSensor same = twoIlluminants();
    // Equal temperatures leave no interval to blend over, so the choice falls to the side of 5000
    // K on which the white lies.
    same.m_Temperature1 = same.m_Temperature2 = 5000;
    EXPECT_EQ(same.FindXYZtoCamera({ 0.3805, 0.3768 }, nullptr, nullptr, nullptr).storage(), kWarmCamera.storage());
    EXPECT_EQ(same.FindXYZtoCamera({ 0.3221, 0.3318 }, nullptr, nullptr, nullptr).storage(), kCamera.storage());
}

// The white a neutral stands for comes back from the neutral of that white: multipliers, matrix
// and temperature agree with each other.
TEST(RawCameraMatrices, WhiteAndNeutralRoundTrip)
{
    for (const Chromaticity& white :
        { Chromaticity { 0.3127, 0.3290 }, Chromaticity { 0.4000, 0.3900 }, Chromaticity { 0.3457, 0.3585 } }) {
        CameraSensor s = twoIlluminants();
        s.SetWhiteXY(white);
        // The neutral is what the camera records for a grey under this white, the reciprocal of
        // the multipliers: a channel that needs a gain of 2 recorded 0.5.
        const std::vector<double> neutral { 1.0 / s.m_WhiteBalance[0], 1.0 / s.m_WhiteBalance[1],
            1.0 / s.m_WhiteBalance[2] };
        const Chromaticity back = s.NeutralToXY(neutral);
        EXPECT_NEAR(back.first, white.first, 2e-6);
        EXPECT_NEAR(back.second, white.second, 2e-6);
        // The camera-to-PCS matrix takes a white-balanced neutral (1, 1, 1) to the PCS white's
        // chromaticity.
        const Chromaticity pcs = XYZtoXY(s.m_CameraToPCS * std::vector<double> { 1, 1, 1 });
        EXPECT_NEAR(pcs.first, 0.3457, 1e-9);
        EXPECT_NEAR(pcs.second, 0.3585, 1e-9);

        // As-shot and auto get the same neutral, so PreTransform must arrive at the same
        // temperature for both. It is a second path to the value that Set_xy_coord gives for the
        // white itself.
        s.m_AsShotNeutral = neutral;
        s.m_AutoNeutral = neutral;
        s.PreTransform();
        RawTemperature t;
        t.Set_xy_coord(white);
        // The expected values are rounded and cast to the stored types: the temperature is
        // unsigned, while the tint is signed because it can lie on either side of zero.
        EXPECT_EQ(s.m_ColorTempAsShot, (unsigned short)std::lround(t.temperature));
        EXPECT_EQ(s.m_TintAsShot, (short)std::lround(t.tint));
        EXPECT_EQ(s.m_ColorTempAuto, s.m_ColorTempAsShot);
    }
}

TEST(RawCameraMatrices, StoredTemperaturesClampToSixteenBits)
{
    CameraSensor s = twoIlluminants();
    s.m_AsShotWhiteXY = { 0.24, 0.22 }; // 100,000 K
    s.PreTransform();
    // The temperature stops at the largest 16-bit value. A plain cast of 100,000 would wrap to
    // 34,464 and look like a believable temperature.
    EXPECT_EQ(s.m_ColorTempAsShot, 65535);
}

TEST(RawCameraMatrices, ForwardMatrixMapsBalancedNeutralToItsWhite)
{
    CameraSensor s = twoIlluminants();
    // The rows add up to 0.95, 1.0 and 0.82, which is what a balanced neutral must become. That is
    // close to D50 but not equal to it (0.9643, 1, 0.8251), so a result built from the colour
    // matrices instead would fail at this tolerance.
    s.m_ForwardMatrix1 = make(3, 3, { 0.6, 0.25, 0.1, 0.25, 0.7, 0.05, 0.02, 0.1, 0.7 });
    // Calibration and analog balance differ from identity on purpose: they must cancel for a
    // balanced neutral. Both calibrations are the same, so blending between the two illuminants
    // has no effect on the result.
    s.m_CameraCalibration1 = make(3, 3, { 1.05, 0, 0, 0, 1, 0, 0, 0, 0.97 });
    s.m_CameraCalibration2 = s.m_CameraCalibration1;
    s.m_AnalogBalance = make(3, 3, { 1.1, 0, 0, 0, 1, 0, 0, 0, 0.9 });
    s.SetWhiteXY({ 0.3127, 0.3290 });
    const std::vector<double> got = s.m_CameraToPCS * std::vector<double> { 1, 1, 1 };
    const std::vector<double> want = s.m_ForwardMatrix1 * std::vector<double> { 1, 1, 1 };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12);
}

TEST(RawCameraMatrices, LargestZeroWhiteGivesClampedMultipliers)
{
    CameraSensor s;
    s.m_ColorCount = 3;
    // For the PCS white, red comes out as 0 and green and blue as negative numbers, so the largest
    // component is 0 and cannot serve as a divisor.
    s.m_ColorMatrix1 = make(3, 3, { 0, 0, 0, -1, 0, 0, 0, 0, -1 });
    s.m_ColorMatrix2 = s.m_ColorMatrix1;
    // The matrix has a zero row and so no inverse, and SetWhiteXY may throw on it. Either outcome
    // is accepted; the test looks only at the multipliers, which have to be set by then.
    try {
        s.SetWhiteXY(PCStoXY());
    } catch (const Nuvra::MatrixError&) {
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(s.m_WhiteBalance[size_t(i)], 1000.0f);
}

TEST(RawColorSpace, WhitesAndSharedInstances)
{
    const std::vector<double> white = RawColorSpace::sRGB().toPCS() * std::vector<double> { 1, 1, 1 };
    const std::vector<double> d50 = PCStoXYZ();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(white[i], d50[i], 1e-12);
    EXPECT_NEAR(white[0], 0.9643, 1e-4);
    EXPECT_NEAR(white[2], 0.8251, 1e-4);
    // Eight threads reaching for the spaces at once get the one instance, built once.
    std::vector<const RawColorSpace*> seen(16);
    // Each thread writes two slots of its own, thread 3 taking 6 and 7, so the vector needs no
    // lock. It is sized beforehand and read only after the joins.
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            seen[size_t(2 * i)] = &RawColorSpace::sRGB();
            seen[size_t(2 * i + 1)] = &RawColorSpace::ProPhoto();
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seen[size_t(2 * i)], &RawColorSpace::sRGB());
        EXPECT_EQ(seen[size_t(2 * i + 1)], &RawColorSpace::ProPhoto());
    }
    // Compared exactly, not within a tolerance: fromPCS must be the very inverse that Invert
    // computes from toPCS.
    EXPECT_EQ(
        RawColorSpace::ProPhoto().fromPCS().storage(), Nuvra::Invert(RawColorSpace::ProPhoto().toPCS()).storage());
}

TEST(RawColorTransform, ConvertsLimitsAndFolds)
{
    // The PCS matrix of sRGB itself: camera values pass unchanged, but limited from above.
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(1, 1));
    setChannel(plane, ChRed, { 2.0f });
    setChannel(plane, ChGreen, { 0.5f });
    setChannel(plane, ChBlue, { -0.1f });
    CameraSensor::Transform(plane, RawColorSpace::sRGB().toPCS());
    // Red at 2.0 is cut to 1, while blue keeps its -0.1: the limit works from above only, so
    // negative values remain for later steps.
    EXPECT_NEAR(channelOf(plane, ChRed)[0], 1.0f, 1e-6);
    EXPECT_NEAR(channelOf(plane, ChGreen)[0], 0.5f, 1e-6);
    EXPECT_NEAR(channelOf(plane, ChBlue)[0], -0.1f, 1e-6);

    // Three channels with a four-column matrix: folded to 3 x 3 first (no throw, finite values).
    PixelPlane three(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(2, 2));
    setChannel(three, ChRed, { 0.3f, 0.3f, 0.3f, 0.3f });
    CameraSensor::Transform(three, make(3, 4, { 0.4, 0.2, 0.2, 0.1, 0.2, 0.5, 0.1, 0.2, 0.1, 0.1, 0.6, 0.1 }));
    EXPECT_TRUE(std::isfinite(channelOf(three, ChBlue)[3]));

    // Four colour channels become red, green, blue and alpha.
    PixelPlane four(ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow, ChAlpha }, TypeFloat, SizeT<int>(2, 2));
    CameraSensor::ConvertToRGB(four, make(3, 4, { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 }), nullptr);
    EXPECT_TRUE(four.hasChannel(ChRed) && four.hasChannel(ChGreen) && four.hasChannel(ChBlue));
    EXPECT_TRUE(four.hasChannel(ChAlpha));
    EXPECT_FALSE(four.hasChannel(ChCyan) || four.hasChannel(ChMagenta) || four.hasChannel(ChYellow));

    // A matrix whose columns do not match the channels is refused before any pixel is touched.
    PixelPlane wrong(ChannelSet::standardChannels(CsRGB, false), TypeFloat, SizeT<int>(1, 1));
    // The plane has three colours. The first matrix has the three rows but only two columns, the
    // second the three columns but only two rows; each mismatch alone must be refused.
    EXPECT_THROW(CameraSensor::ConvertToRGB(wrong, make(3, 2, { 1, 0, 0, 1, 0, 0 }), nullptr), Nuvra::MatrixError);
    EXPECT_THROW(CameraSensor::ConvertToRGB(wrong, make(2, 3, { 1, 0, 0, 0, 1, 0 }), nullptr), Nuvra::MatrixError);
}

// Camera colours through ProPhoto RGB and back in one visit equal the two conversions one after
// the other, bit for bit: values above white, below black and in between, three and four colours.
TEST(RawColorTransform, ThroughProPhotoEqualsTwoPasses)
{
    struct Case
    {
        const char* name;
        ChannelSet colours;
        M matrix;
    };
    const Case cases[] = {
        { "three colours", ChannelSet::standardChannels(CsRGB, true), kCamera },
        { "four colours", ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow, ChAlpha },
            make(3, 4, { 0.5, 0.2, -0.1, 0.3, 0.1, 0.6, 0.2, -0.2, 0.05, -0.1, 0.7, 0.3 }) },
    };
    const int w = 70, h = 67;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane(c.colours, TypeFloat, SizeT<int>(w, h));
        int k = 0;
        for (Channel code : c.colours) {
            std::vector<float> v(size_t(w * h));
            // The remainder runs from 0 to 1300, so values go from -0.15 to 1.15. The 4690 pixels
            // are more than one full cycle of 1301, so every value of that range occurs in each
            // channel; k shifts the cycle so that channels differ at the same pixel.
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = float(int((i * 7919u + unsigned(k) * 104729u) % 1301u)) / 1000.0f - 0.15f;
            setChannel(plane, code, v);
            ++k;
        }
        // Copied before the first conversion, because the conversions work in place and both
        // routes must start from the same samples.
        PixelPlane twice(plane);
        CameraSensor::ConvertThroughProPhotoRGB(plane, c.matrix, nullptr);
        CameraSensor::ConvertToProPhotoRGB(twice, c.matrix, nullptr);
        CameraSensor::ConvertFromProPhotoRGB(twice, nullptr);
        ASSERT_TRUE(plane.channelSet(FilterAll) == twice.channelSet(FilterAll));
        for (Channel code : { ChRed, ChGreen, ChBlue })
            EXPECT_EQ(channelOf(plane, code), channelOf(twice, code)) << code;
    }
}

TEST(RawColorTransform, LabPair)
{
    LabStruct<float> lab;
    // White is only nearly neutral here: a and b come out a few thousandths away from zero, and
    // the expected values include that residue.
    CameraSensor::RGBtoLAB(lab, RGBstruct<unsigned short> { 65535, 65535, 65535 });
    EXPECT_NEAR(lab.L, 100.0f, 1e-3);
    EXPECT_NEAR(lab.a, 0.005f, 2e-3);
    EXPECT_NEAR(lab.b, -0.010f, 2e-3);
    // The samples are sRGB-encoded: 1000 / 65535 = 0.01526 lies in the linear part of the curve,
    // so light is 0.01526 / 12.92 = 0.00118. That is dark enough for the linear part of L as well,
    // 903.3 * 0.00118 = 1.067.
    CameraSensor::RGBtoLAB(lab, RGBstruct<unsigned short> { 1000, 1000, 1000 });
    EXPECT_NEAR(lab.L, 1.067f, 1e-3);
    EXPECT_LT(std::abs(lab.a), 1e-3f);
    EXPECT_LT(std::abs(lab.b), 1e-3f);
    RGBstruct<unsigned short> rgb;
    // This takes lab from the grey of 1000 just above, so the two calls must stay in this order.
    // The trip back is not exact: blue returns as 999, and the test pins that value.
    CameraSensor::LABtoRGB(rgb, lab);
    EXPECT_EQ(rgb.red, 1000);
    EXPECT_EQ(rgb.green, 1000);
    EXPECT_EQ(rgb.blue, 999);
    CameraSensor::RGBtoLAB(lab, RGBstruct<unsigned short> { 0, 0, 0 });
    EXPECT_NEAR(lab.L, 0.0f, 1e-4);
    // White comes back clamped, not wrapped.
    CameraSensor::RGBtoLAB(lab, RGBstruct<unsigned short> { 65535, 65535, 65535 });
    CameraSensor::LABtoRGB(rgb, lab);
    // The bound is loose about rounding but catches an overflow: a result slightly above 65535
    // that wrapped would come back near 0.
    EXPECT_GT(rgb.red, 65000);
}

} // namespace test_rawcolor
