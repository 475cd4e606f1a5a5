// Black point detection for black point compensation.

#include "cmm/xform/precalctestutil.h"

#include "cmm/math/adaptation.h"
#include "cmm/xform/blackpoint.h"
#include "support/criticalcapture.h"
#include "support/lcms2oracle.h"

#include <gtest/gtest.h>

#include <QFile>

namespace test_blackpoint {

using namespace Nuvra::CMM;
using namespace PrecalcTest;

namespace {

// A detected black: no lighter than L* 50 and on the neutral axis (before adaptation).
void ExpectNeutralDarkBlack(const sCIEXYZ& black, const char* what)
{
    // The 1e-3 of slack lets through a black limited to exactly L* 50, which float rounding in the
    // XYZ to Lab conversion can leave a hair above it.
    sCIELab lab;
    lab.Set(black);
    EXPECT_LE(lab.L, 50.0f + 1e-3f) << what;
    EXPECT_NEAR(lab.a, 0.0f, 0.05f) << what;
    EXPECT_NEAR(lab.b, 0.0f, 0.05f) << what;
}

// Changes the header version and nothing else, so the copy keeps the tables of the version 2 press
// but takes the version 4 branch of the detection. The ICC version field holds the major number in
// its top byte, so 0x04200000 reads as 4.2. Working on a copy leaves the argument as it was.
cProfile::ptr_t AsVersion4(const cProfile& profile)
{
    cProfile::ptr_t copy(new cProfile(profile));
    copy->version = 0x04200000u;
    return copy;
}

} // namespace

TEST(BlackPoint, Version4PerceptualIsTheReferenceBlack)
{
    const auto cmyk4 = AsVersion4(*BuiltinCMYK());
    for (icRenderingIntent intent : { icPerceptual, icSaturation }) {
        // No Lab profile: nothing is measured.
        sCIEXYZ black(1.0f, 1.0f, 1.0f);
        // The output starts at 1, 1, 1, so a call that returned true without writing it would fail
        // the comparisons. The null Lab profile proves the branch: a measured perceptual black
        // fails without one, as NotFound shows.
        ASSERT_TRUE(DetectBlackPoint(black, *cmyk4, intent, true, nullptr));
        EXPECT_EQ(black.X, 0.00336f);
        EXPECT_EQ(black.Y, 0.0034731f);
        EXPECT_EQ(black.Z, 0.00287f);
    }

    // Adapted from D50 to the media white.
    const sCIEXYZ paper(0.95f, 1.0f, 1.05f);
    // The tag goes in after the loop, and only the call below passes false as fourth argument,
    // which asks for a black adapted to this white. With true the result stays relative to D50.
    cmyk4->SetTag(icSigMediaWhitePointTag, paper);
    mat33real_t m;
    ASSERT_TRUE(AdaptationMatrix(m, D50_XYZ, paper));
    const sCIEXYZ expected = m * sCIEXYZ(0.00336f, 0.0034731f, 0.00287f);
    sCIEXYZ black;
    ASSERT_TRUE(DetectBlackPoint(black, *cmyk4, icPerceptual, false, nullptr));
    EXPECT_FLOAT_EQ(black.X, expected.X);
    EXPECT_FLOAT_EQ(black.Y, expected.Y);
    EXPECT_FLOAT_EQ(black.Z, expected.Z);
}

TEST(BlackPoint, Version4MatrixShaperIsMeasuredColorimetrically)
{
    const auto sRGB4 = FileProfile("/usr/share/color/icc/colord/sRGB.icc");
    const auto lab = D50Lab();
    // These properties choose the branch under test. A version 4 profile built on tables would get
    // the fixed reference black for the perceptual intent, and the comparison below would then
    // test something else. A file that did not load gives an empty pointer and stops the test
    // here, before it is dereferenced.
    ASSERT_TRUE(sRGB4 && sRGB4->IsVersion4() && sRGB4->IsMatrixShaper());
    sCIEXYZ perceptual, relative;
    ASSERT_TRUE(DetectBlackPoint(perceptual, *sRGB4, icPerceptual, true, lab.get()));
    ASSERT_TRUE(DetectBlackPoint(relative, *sRGB4, icRelativeColorimetric, true, lab.get()));
    // Exact equality is meant: both intents have to run the same colorimetric measurement, not two
    // that merely come close.
    EXPECT_EQ(perceptual, relative);
    ExpectNeutralDarkBlack(perceptual, "v4 sRGB");
}

TEST(BlackPoint, MeasuredBlacksAreDarkAndNeutral)
{
    const auto lab = D50Lab();
    const auto cmyk = BuiltinCMYK();
    const auto adobe = FileProfile("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    const auto gray = FileProfile("/usr/share/color/icc/Gray.icc");
    // The table below takes raw pointers out of these, so both must have loaded. The shared
    // pointers stay in scope for the whole loop and keep the profiles alive.
    ASSERT_TRUE(adobe && gray);
    struct Case
    {
        const char* what;
        const cProfile* profile;
        icRenderingIntent intent;
    };
    const Case cases[] = {
        { "CMYK press, relative (perceptual black seen colorimetrically)", cmyk.get(), icRelativeColorimetric },
        { "CMYK press, perceptual", cmyk.get(), icPerceptual },
        { "CMYK press, absolute", cmyk.get(), icAbsoluteColorimetric },
        { "RGB v2, perceptual", adobe.get(), icPerceptual },
        { "Gray v2, relative", gray.get(), icRelativeColorimetric },
    };
    for (const Case& c : cases) {
        sCIEXYZ black;
        ASSERT_TRUE(DetectBlackPoint(black, *c.profile, c.intent, true, lab.get())) << c.what;
        ExpectNeutralDarkBlack(black, c.what);
    }
    // A press prints a visible black, not zero.
    sCIEXYZ press;
    // A black of zero would pass the dark and neutral checks above, so the luminance of the press
    // black gets a check of its own.
    ASSERT_TRUE(DetectBlackPoint(press, *cmyk, icRelativeColorimetric, true, lab.get()));
    EXPECT_GT(press.Y, 0.0f);
}

TEST(BlackPoint, LightBlackIsLimitedToL50)
{
    // A gray device whose darkest value is half the white's luminance (L* about 76).
    sCIExyY d50;
    d50.Set(D50_XYZ);
    // Entry 0 is 32768 of 65535, a Y of about 0.5, and 116 * cbrt(0.5) - 16 gives L* 76. The last
    // entry is 32768 + 255 * 128 = 65408, still inside 16 bits.
    std::vector<unsigned short> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[size_t(i)] = static_cast<unsigned short>(32768 + i * 128);
    const cGammaTable curve = TableCurve(entries);
    const auto gray = cProfile::CreateGray(&d50, &curve);
    const auto lab = D50Lab();
    sCIEXYZ black;
    ASSERT_TRUE(DetectBlackPoint(black, *gray, icRelativeColorimetric, true, lab.get()));
    sCIEXYZ l50;
    // The limit replaces the measured lightness of 76 by 50 on the neutral axis, which is a Y of
    // ((50 + 16) / 116)^3, about 0.184 instead of 0.5.
    l50.Set(sCIELab(50.0f, 0.0f, 0.0f));
    EXPECT_NEAR(black.X, l50.X, 1e-6f);
    EXPECT_NEAR(black.Y, l50.Y, 1e-6f);
    EXPECT_NEAR(black.Z, l50.Z, 1e-6f);
}

TEST(BlackPoint, AdaptationToMediaWhite)
{
    const auto lab = D50Lab();
    sCIExyY d50;
    d50.Set(D50_XYZ);
    // Entry 0 is 8192 of 65535, a Y of about 0.125, so L* is 116 * 0.5 - 16 = 42. That lies below
    // the limit of 50, so the limit plays no part in this test.
    std::vector<unsigned short> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[size_t(i)] = static_cast<unsigned short>(8192 + i * 224);
    const cGammaTable curve = TableCurve(entries);
    const auto gray = cProfile::CreateGray(&d50, &curve);
    // Less Z than D50 (0.75 against about 0.825), so the adaptation matrix is clearly not the
    // identity.
    const sCIEXYZ paper(0.93f, 1.0f, 0.75f);
    gray->SetTag(icSigMediaWhitePointTag, paper);

    sCIEXYZ unadapted, adapted, absolute;
    ASSERT_TRUE(DetectBlackPoint(unadapted, *gray, icRelativeColorimetric, true, lab.get()));
    ASSERT_TRUE(DetectBlackPoint(adapted, *gray, icRelativeColorimetric, false, lab.get()));
    mat33real_t m;
    ASSERT_TRUE(AdaptationMatrix(m, D50_XYZ, paper));
    const sCIEXYZ expected = m * unadapted;
    EXPECT_FLOAT_EQ(adapted.X, expected.X);
    EXPECT_FLOAT_EQ(adapted.Y, expected.Y);
    EXPECT_FLOAT_EQ(adapted.Z, expected.Z);
    // Guards the three comparisons above, which an adaptation that does nothing would also pass if
    // the matrix were the identity.
    EXPECT_NE(adapted, unadapted);

    // Absolute colorimetric black is never adapted.
    ASSERT_TRUE(DetectBlackPoint(absolute, *gray, icAbsoluteColorimetric, false, lab.get()));
    // The call passed false, yet the black has to stay neutral against D50. Adapted to this paper
    // it would have a b* of about 3, far outside the 0.05 allowed.
    ExpectNeutralDarkBlack(absolute, "absolute gray");
}

TEST(BlackPoint, NotFound)
{
    const auto lab = D50Lab();
    const auto cmyk = BuiltinCMYK();
    const auto xyz = cProfile::CreateXYZ();
    struct Case
    {
        const char* what;
        cProfile::ptr_t profile;
        icRenderingIntent intent;
        const cProfile* lab;
    };
    // The cases hold shared pointers because Without returns temporaries that nothing else keeps
    // alive. The Lab profile is a raw pointer, so one case can pass null.
    const Case cases[] = {
        // Relative on a press that has no perceptual rendering to find its black with.
        { "press without A2B0", Without(*cmyk, { icSigAToB0Tag }), icRelativeColorimetric, lab.get() },
        // The intent is not supported as input (and it is no matrix-shaper).
        { "press without A2B2", Without(*cmyk, { icSigAToB2Tag }), icSaturation, lab.get() },
        // XYZ has no device black.
        { "XYZ identity", xyz, icPerceptual, lab.get() },
        // The measuring transform cannot be built.
        { "no Lab profile", cmyk, icPerceptual, nullptr },
    };
    Nuvra::Test::CriticalCapture capture;
    for (const Case& c : cases) {
        // Filled with values that are not zero, to show that a failed detection resets the output
        // instead of leaving the caller's old numbers in it.
        sCIEXYZ black(1.0f, 2.0f, 3.0f);
        EXPECT_FALSE(DetectBlackPoint(black, *c.profile, c.intent, true, c.lab)) << c.what;
        EXPECT_EQ(black, sCIEXYZ()) << c.what;
    }
}

// The black of the darkest colorant and the perceptual black seen colorimetrically are the
// same measurements the reference engine makes for version 2 profiles (D50-relative values).
TEST(BlackPoint, AgreesWithReferenceEngine)
{
    const auto lab = D50Lab();
    struct Source
    {
        const char* path;
        cProfile::ptr_t ours;
    };
    // The path that starts with ":/" names a Qt resource, which QFile can open once the resources
    // are registered.
    InitBuiltinProfileResources();
    const Source sources[] = {
        { ":/profile/cmyk.icc", BuiltinCMYK() },
        { "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc",
            FileProfile("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc") },
        { "/usr/share/color/icc/Gray.icc", FileProfile("/usr/share/color/icc/Gray.icc") },
    };
    for (const Source& s : sources) {
        ASSERT_TRUE(s.ours) << s.path;
        QFile file(QString::fromLatin1(s.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << s.path;
        const QByteArray bytes = file.readAll();
        cmsHPROFILE ref = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
        ASSERT_TRUE(ref) << s.path;
        for (icRenderingIntent intent : { icPerceptual, icRelativeColorimetric, icSaturation }) {
            sCIEXYZ ours;
            cmsCIEXYZ theirs {};
            const bool found = DetectBlackPoint(ours, *s.ours, intent, true, lab.get());
            // ICC numbers the intents from 0 to 3 and lcms2 uses the same numbers, so a plain cast
            // is enough.
            const bool refFound = cmsDetectBlackPoint(&theirs, ref, cmsUInt32Number(intent), 0) != 0;
            ASSERT_EQ(found, refFound) << s.path << " intent " << intent;
            // Both sides give zero when no black is found, so the values can be compared in that
            // case too. White has a Y of 1 here, so 2e-4 is 0.02 percent of white.
            EXPECT_NEAR(ours.X, theirs.X, 2e-4) << s.path << " intent " << intent;
            EXPECT_NEAR(ours.Y, theirs.Y, 2e-4) << s.path << " intent " << intent;
            EXPECT_NEAR(ours.Z, theirs.Z, 2e-4) << s.path << " intent " << intent;
        }
        cmsCloseProfile(ref);
    }
}

} // namespace test_blackpoint
