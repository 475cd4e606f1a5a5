/*
 * Checks when GetProcessingCMM hands out a converter and when it gives null, and that a converter
 * it does give produces the right samples. The tests describe pixels with the shared format
 * constants, take profiles from the registry or create them fresh, and pass the default intent
 * twice together with XFORM_NO_PRECALC. They share the managers behind ManagerCMM_Profile and
 * ManagerCMM_XForm, so the Cleanup call in one test also touches the transforms cached by others
 * in the same process. Sample values are compared with lcms2 or with the input itself, one code of
 * difference being allowed.
 */
#include "datastorage/color/processingcmm.h"

#include "cmm/xform/managercmm.h"
#include "cmm/xform/xform.h"
#include "datastorage/color/pixelformatbridge.h"
#include "support/criticalcapture.h"
#include "support/lcms2oracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace test_processingcmm {

using namespace Nuvra;
using namespace Nuvra::CMM;
using namespace Nuvra::DataStorage;

namespace {

PixelFormat format(std::initializer_list<Channel> channels, ChannelType type)
{
    PixelFormat f;
    for (Channel c : channels)
        f.addChannel(c, type);
    return f;
}

const PixelFormat Rgb8 = format({ ChRed, ChGreen, ChBlue }, TypeU8);
const PixelFormat Rgba8 = format({ ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8);
const PixelFormat Gray8 = format({ ChGray }, TypeU8);
const PixelFormat Alpha8 = format({ ChAlpha }, TypeU8);
const PixelFormat RgbDouble = format({ ChRed, ChGreen, ChBlue }, TypeDouble);

constexpr icRenderingIntent Default = DefaultRenderingIntent;
const XFormFlags NoPrecalc = XFORM_NO_PRECALC;

// A null profile is a valid argument that stands for a default, so a missing registry ends the
// process instead of passing for that case.
cProfile::ptr_t standard(const char* name)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry)
        std::abort();
    return registry->Get(QString::fromLatin1(name));
}

} // namespace

TEST(GetProcessingCMM, NoConversionNeededOrPossible)
{
    const cProfile::ptr_t sRGB = standard("*sRGB");
    // A different object from the registry's sRGB. The last two cases pair the two, so an equal
    // profile cannot be the reason for their null result.
    const cProfile::ptr_t own = cProfile::Create_sRGB();
    const struct
    {
        const char* what;
        PixelFormat in;
        cProfile::ptr_t inProfile;
        PixelFormat out;
        cProfile::ptr_t outProfile;
    } cases[] = {
        { "RGB to RGB, no profiles", Rgb8, nullptr, Rgba8, nullptr },
        { "RGB to RGB, the same profile", Rgb8, own, Rgb8, own },
        { "no profile stands for the registry's sRGB", Rgb8, nullptr, Rgb8, sRGB },
        { "and the other way round", Rgba8, sRGB, Rgb8, nullptr },
        { "Alpha alone has no colour space", Alpha8, nullptr, Rgb8, nullptr },
        { "to Alpha alone", Rgb8, own, Alpha8, nullptr },
        { "64-bit elements have no engine code", RgbDouble, own, Rgb8, sRGB },
        { "an empty format", PixelFormat(), own, Rgb8, sRGB },
    };
    Nuvra::Test::CriticalCapture quiet; // the bridge's message for the empty format
    for (const auto& c : cases)
        EXPECT_FALSE(GetProcessingCMM(c.in, c.inProfile, c.out, c.outProfile, Default, Default, NoPrecalc)) << c.what;
}

TEST(GetProcessingCMM, GrayToRGBThroughTheStandardProfiles)
{
    const cProcessing::ptr_t converter = GetProcessingCMM(Gray8, nullptr, Rgb8, nullptr, Default, Default, NoPrecalc);
    ASSERT_TRUE(converter);

    // The converter runs the cached transform from "*Gray22" to "*sRGB".
    const cXForm::ptr_t cached = ManagerCMM_XForm()->Get(standard("*Gray22"), PixelFormat2CMM_PF(Gray8),
        standard("*sRGB"), PixelFormat2CMM_PF(Rgb8), nullptr, Default, Default, NoPrecalc);
    ASSERT_TRUE(cached);
    // Compares addresses: the converter must refer to the very object the cache returns for this
    // key, not to an equal transform built again.
    EXPECT_EQ(&converter->XForm(), cached.get());

    // Gamma 2.0 gray into sRGB, checked against lcms2 with the same two curves.
    cmsToneCurve* gamma2 = cmsBuildGamma(nullptr, 2.0);
    cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), gamma2);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM oracle = cmsCreateTransform(gray, TYPE_GRAY_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(oracle, nullptr);
    const std::uint8_t in[4] = { 0, 64, 128, 255 };
    // Four one-byte gray pixels become four RGB triples, hence 12 samples; sample i belongs to
    // pixel i / 3.
    std::uint8_t out[12] = {}, expected[12] = {};
    converter->Do(in, out, 4);
    cmsDoTransform(oracle, in, expected, 4);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(out[i], expected[i], 1) << "sample " << i;
    cmsDeleteTransform(oracle);
    cmsCloseProfile(srgb);
    cmsCloseProfile(gray);
    cmsFreeToneCurve(gamma2);
}

TEST(GetProcessingCMM, ProfilesCountByIdentity)
{
    // Two loads of one file are two profiles: a real conversion, though an identity in effect.
    const cProfile::ptr_t a = cProfile::Create_sRGB();
    const cProfile::ptr_t b = cProfile::Create_sRGB();
    const cProcessing::ptr_t converter = GetProcessingCMM(Rgb8, a, Rgb8, b, Default, Default, NoPrecalc);
    ASSERT_TRUE(converter);
    // Two pixels, black and (200, 100, 50). Three different values in the second make a swapped
    // channel visible.
    const std::uint8_t in[6] = { 0, 0, 0, 200, 100, 50 };
    std::uint8_t out[6] = {};
    converter->Do(in, out, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i], in[i], 1) << i;

    // The converter keeps its transform when the cache lets go of it.
    ManagerCMM_XForm()->Cleanup();
    std::uint8_t again[6] = {};
    converter->Do(in, again, 2);
    // The first comparison allows a rounding step against the input; here the same transform runs
    // twice, so the bytes must be identical.
    EXPECT_EQ(std::memcmp(again, out, 6), 0);
}

TEST(GetProcessingCMM, UnbuildableTransformGivesNull)
{
    // A Gray profile for RGB pixels: the transform refuses, so no converter.
    Nuvra::Test::CriticalCapture quiet;
    // The missing output profile stands for the registry's sRGB, which suits Rgb8, so the mismatch
    // lies on the input side alone.
    EXPECT_FALSE(GetProcessingCMM(Rgb8, standard("*Gray22"), Rgb8, nullptr, Default, Default, NoPrecalc));
}

} // namespace test_processingcmm
