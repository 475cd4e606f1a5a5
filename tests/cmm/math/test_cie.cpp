/*
 * Pins down the CIE colour types, their 16-bit encodings, the colour-space tables, the fixed-point
 * matrices and the conversion stage built on them. Little CMS serves as the reference over dense
 * ranges, while literal tables fix exact codes at roundings, clips and places where the two
 * libraries differ. The stage tests share ProfileSide and Build: they set up a cConversion through
 * CalcEvaluator, then inspect its evaluator, matrix or offset, or send codes through Evaluate.
 * Tests that expect a critical message create the capture object before the failing call.
 */
#include "cmm/math/adaptation.h"
#include "cmm/math/cie.h"
#include "support/criticalcapture.h"
#include "support/lcms2oracle.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace test_cie {

using namespace Nuvra::CMM;

namespace {

// Relative error against a reference, measured against the quantity's full scale so that values
// near zero are not held to an impossible standard.
::testing::AssertionResult NearRel(double ours, double ref, double scale, double rel = 1e-4)
{
    // For Lab values, compared with scale 100, the tolerance never drops below 0.01. A scale of 0
    // makes the check purely relative, as the daylight test uses it.
    const double tol = rel * std::max(std::fabs(ref), scale);
    // A NaN on either side makes this false and so counts as a failure.
    if (std::fabs(ours - ref) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ours << " vs reference " << ref << " (tolerance " << tol << ")";
}

using CriticalCapture = Nuvra::Test::CriticalCapture;

// The white handed to the reference has to agree with the one the code under test assumes, or the
// Lab comparisons would all be shifted.
const cmsCIEXYZ kD50Ref = { 0.9642, 1.0, 0.8249 };

} // namespace

// ---- rounding helpers --------------------------------------------------------------------------

TEST(CIERounding, HalvesAwayFromZeroAndClips)
{
    EXPECT_EQ(RoundToInt(0.5), 1);
    EXPECT_EQ(RoundToInt(1.49), 1);
    // Halves move away from zero on both sides; floor(x + 0.5) would give 0 here instead of -1.
    EXPECT_EQ(RoundToInt(-0.5), -1);
    EXPECT_EQ(RoundToInt(-1.5), -2);
    EXPECT_EQ(RoundToInt(-0.49), 0);
    // NaN and values beyond the int range need their own handling, because converting such a
    // double to an integer is undefined in C++. NaN becomes 0, the others saturate.
    EXPECT_EQ(RoundToInt(std::nan("")), 0);
    EXPECT_EQ(RoundToInt(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundToInt(-1e20), std::numeric_limits<int32_t>::min());

    EXPECT_EQ(ClipToWord(-1), 0);
    EXPECT_EQ(ClipToWord(65536), 65535);
    EXPECT_EQ(ClipToWord(1234), 1234);

    EXPECT_EQ(RoundClipWord(65534.5), 65535);
    // Clipped, not wrapped: keeping only the low 16 bits of 70000 would give 4464.
    EXPECT_EQ(RoundClipWord(70000.0), 65535);
    EXPECT_EQ(RoundClipWord(-3.0), 0);
    EXPECT_EQ(RoundClipWord(std::nan("")), 0);
    EXPECT_EQ(RoundClipWord(2.5), 3);
}

// ---- Lab <-> XYZ ------------------------------------------------------------------------------

TEST(CIEConversions, LabXYZEndPoints)
{
    sCIEXYZ xyz;
    xyz.Set(sCIELab(100, 0, 0));
    EXPECT_FLOAT_EQ(xyz.X, 0.9642f);
    EXPECT_FLOAT_EQ(xyz.Y, 1.0f);
    EXPECT_FLOAT_EQ(xyz.Z, 0.8249f);

    // Starting from 5, 5, 5 proves that a negative L* writes zeros and does not merely leave the
    // old value alone.
    xyz = sCIEXYZ(5, 5, 5);
    xyz.Set(sCIELab(-1, 20, 20));
    EXPECT_EQ(xyz, sCIEXYZ(0, 0, 0));

    // The linear segment is clipped at zero: a very dark, strongly coloured Lab value keeps no
    // negative component.
    xyz.Set(sCIELab(1, 100, 100));
    // L* 1 gives fy = 17/116, about 0.147. a* 100 raises fx to about 0.347, but b* 100 lowers fz
    // to about -0.353, so Z is the component that gets clipped, and it must be exactly 0.
    EXPECT_GE(xyz.X, 0.0f);
    EXPECT_EQ(xyz.Z, 0.0f);

    sCIELab lab(1, 2, 3);
    lab.Set(sCIEXYZ(0, 0, 0));
    EXPECT_EQ(lab, sCIELab(0, 0, 0));
    lab = sCIELab(1, 2, 3);
    // Components of magnitude up to 1e-6 still count as black, the sign being ignored. At 2e-6 the
    // normal formula runs: a* comes out at about 0.008, hence the NE below.
    lab.Set(sCIEXYZ(1e-6f, -1e-6f, 0.5e-6f));
    EXPECT_EQ(lab, sCIELab(0, 0, 0));
    lab.Set(sCIEXYZ(2e-6f, 0, 0));
    EXPECT_NE(lab, sCIELab(0, 0, 0));

    lab.Set(D50_XYZ);
    EXPECT_NEAR(lab.L, 100.0f, 1e-4);
    EXPECT_NEAR(lab.a, 0.0f, 1e-4);
    EXPECT_NEAR(lab.b, 0.0f, 1e-4);
}

TEST(CIEConversions, XYZToLabMatchesOracle)
{
    for (double X = 0.0; X <= 1.2; X += 0.05)
        for (double Y = 0.0; Y <= 1.2; Y += 0.05)
            for (double Z = 0.0; Z <= 1.2; Z += 0.05) {
                // Black is pinned exactly in LabXYZEndPoints. The loops start at 0.0, so comparing
                // doubles for equality is reliable here.
                if (X == 0 && Y == 0 && Z == 0)
                    continue;
                const cmsCIEXYZ in = { X, Y, Z };
                cmsCIELab ref;
                cmsXYZ2Lab(&kD50Ref, &ref, &in);
                sCIELab ours;
                ours.Set(sCIEXYZ(float(X), float(Y), float(Z)));
                SCOPED_TRACE(testing::Message() << "XYZ " << X << " " << Y << " " << Z);
                ASSERT_TRUE(NearRel(ours.L, ref.L, 100.0));
                ASSERT_TRUE(NearRel(ours.a, ref.a, 100.0));
                ASSERT_TRUE(NearRel(ours.b, ref.b, 100.0));
            }
    // Very dark values run through the linear segment of the companding function.
    for (double Y = 1e-5; Y < 0.01; Y *= 1.7) {
        // The factor 1.7 takes Y from 1e-5 to about 0.0099 in fourteen samples. The last one lies
        // just past the knee at (24/116)^3, about 0.00886, so both sides of the join are visited.
        const cmsCIEXYZ in = { Y * 0.9, Y, Y * 1.1 };
        cmsCIELab ref;
        cmsXYZ2Lab(&kD50Ref, &ref, &in);
        sCIELab ours;
        ours.Set(sCIEXYZ(float(in.X), float(in.Y), float(in.Z)));
        EXPECT_TRUE(NearRel(ours.L, ref.L, 100.0));
        EXPECT_TRUE(NearRel(ours.a, ref.a, 100.0));
        EXPECT_TRUE(NearRel(ours.b, ref.b, 100.0));
    }
}

TEST(CIEConversions, LabToXYZMatchesOracle)
{
    // Steps of 8 from -128 pass through 0 and end at 120, so neutral colours are part of the grid.
    // L* starts at 0, where strong a* and b* values push X or Z below zero.
    for (double L = 0.0; L <= 100.0; L += 2.5)
        for (double a = -128.0; a <= 127.0; a += 8.0)
            for (double b = -128.0; b <= 127.0; b += 8.0) {
                const cmsCIELab in = { L, a, b };
                cmsCIEXYZ ref;
                cmsLab2XYZ(&kD50Ref, &ref, &in);
                sCIEXYZ ours;
                ours.Set(sCIELab(float(L), float(a), float(b)));
                SCOPED_TRACE(testing::Message() << "Lab " << L << " " << a << " " << b);
                // Where the reference goes negative, ours is clipped to zero.
                ASSERT_TRUE(NearRel(ours.X, std::max(ref.X, 0.0), 1.0));
                ASSERT_TRUE(NearRel(ours.Y, std::max(ref.Y, 0.0), 1.0));
                ASSERT_TRUE(NearRel(ours.Z, std::max(ref.Z, 0.0), 1.0));
            }
}

TEST(CIEConversions, XYZxyYMatchOracle)
{
    // Starting at 0.05 keeps X + Y + Z and y away from zero, since both are divisors. The zero
    // cases are checked after the loop.
    for (double X = 0.05; X <= 1.2; X += 0.1)
        for (double Y = 0.05; Y <= 1.2; Y += 0.1)
            for (double Z = 0.05; Z <= 1.2; Z += 0.1) {
                const cmsCIEXYZ in = { X, Y, Z };
                cmsCIExyY ref;
                cmsXYZ2xyY(&ref, &in);
                sCIExyY ours;
                ours.Set(sCIEXYZ(float(X), float(Y), float(Z)));
                ASSERT_TRUE(NearRel(ours.x, ref.x, 1e-3));
                ASSERT_TRUE(NearRel(ours.y, ref.y, 1e-3));
                ASSERT_TRUE(NearRel(ours.Y, ref.Y, 1e-3));

                cmsCIEXYZ back;
                cmsxyY2XYZ(&back, &ref);
                sCIEXYZ oursBack;
                // Each side converts back from its own xyY result, so this comparison carries the
                // error of both steps.
                oursBack.Set(ours);
                ASSERT_TRUE(NearRel(oursBack.X, back.X, 1e-3));
                ASSERT_TRUE(NearRel(oursBack.Y, back.Y, 1e-3));
                ASSERT_TRUE(NearRel(oursBack.Z, back.Z, 1e-3));
            }

    // Degenerate inputs stay finite.
    sCIExyY c(0.3f, 0.3f, 0.3f);
    // Black has a zero sum X + Y + Z to divide by; the result is defined as all zero, replacing
    // the 0.3 values set before.
    c.Set(sCIEXYZ(0, 0, 0));
    EXPECT_EQ(c, sCIExyY(0, 0, 0));
    sCIEXYZ xyz(1, 1, 1);
    // Going back divides by y, so y = 0 yields black, even though Y is 1.
    xyz.Set(sCIExyY(0.3f, 0.0f, 1.0f));
    EXPECT_EQ(xyz, sCIEXYZ(0, 0, 0));
}

// ---- 16-bit encodings ---------------------------------------------------------------------------

TEST(CIEEncodings, XYZFixed115)
{
    // The code is the value times 32768, rounded and clipped to 0..0xFFFF, so 1.0 is 0x8000 and
    // the top code stands for about 1.99997. For example 0.9642 x 32768 = 31594.9 gives 31595, and
    // 1.9999 x 32768 = 65532.7 gives 65533.
    struct Case
    {
        sCIEXYZ in;
        unsigned short out[3];
    } cases[] = {
        { { 1.0f, 1.0f, 1.0f }, { 0x8000, 0x8000, 0x8000 } },
        { { 0.0f, 0.5f, 2.5f }, { 0, 0x4000, 0xFFFF } },
        { { 1.99996f, 1.99997f, 1.9999f }, { 65535, 0xFFFF, 65533 } },
        { { -0.1f, 0.25f, 1.0f }, { 0, 0x2000, 0x8000 } },
        { { 0.5f, -0.001f, 0.5f }, { 0, 0, 0 } }, // negative Y clears all three
        { { 1.0f / 65536, 1.0f / 65536 * 0.99f, 3.0f / 65536 }, { 1, 0, 2 } }, // rounding halves away
        { { D50_XYZ.X, D50_XYZ.Y, D50_XYZ.Z }, { 31595, 32768, 27030 } },
    };
    for (const Case& c : cases) {
        // None of the expected rows equals 1, 2, 3, so an output that was left unwritten shows up.
        unsigned short out[3] = { 1, 2, 3 };
        c.in.ToFixed115(out);
        EXPECT_EQ(out[0], c.out[0]) << c.in.X;
        EXPECT_EQ(out[1], c.out[1]) << c.in.Y;
        EXPECT_EQ(out[2], c.out[2]) << c.in.Z;
    }
    unsigned short out[3] = { 9, 9, 9 };
    sCIEXYZ(std::nanf(""), 0.5f, 0.5f).ToFixed115(out);
    EXPECT_EQ(out[0], 0);

    const unsigned short codes[3] = { 0x8000, 0xFFFF, 0 };
    sCIEXYZ d;
    d.SetFromFixed115(codes);
    // 0x8000 / 32768 is exact in float, which is why this one is compared for equality.
    EXPECT_EQ(d.X, 1.0f);
    EXPECT_FLOAT_EQ(d.Y, 65535.0f / 32768.0f);
    EXPECT_EQ(d.Z, 0.0f);
}

TEST(CIEEncodings, XYZFixed115MatchesOracle)
{
    // X runs from below 0 to above 2 while Z runs the other way, so both clips are met on both
    // channels. Y stays at 0.5 because a Y of zero or less makes the reference clear all three
    // codes. A step of 0.0007 is about 23 codes.
    for (double v = -0.05; v <= 2.1; v += 0.0007) {
        const cmsCIEXYZ in = { v, 0.5, 2.1 - v };
        cmsUInt16Number ref[3];
        cmsFloat2XYZEncoded(ref, &in);
        unsigned short ours[3];
        sCIEXYZ(float(in.X), float(in.Y), float(in.Z)).ToFixed115(ours);
        // One code of slack covers values near a half, where float and double arithmetic can round
        // to different sides.
        for (int i = 0; i < 3; ++i)
            ASSERT_LE(std::abs(int(ours[i]) - int(ref[i])), 1) << v;
    }
    // A step of 7 stops at 65534, but the mirrored second channel starts at 0xFFFF, so the top
    // code is decoded too.
    for (int code = 0; code <= 0xFFFF; code += 7) {
        const cmsUInt16Number in[3] = { cmsUInt16Number(code), cmsUInt16Number(0xFFFF - code), 0x8000 };
        cmsCIEXYZ ref;
        cmsXYZEncoded2Float(&ref, in);
        sCIEXYZ ours;
        ours.SetFromFixed115(in);
        ASSERT_TRUE(NearRel(ours.X, ref.X, 1.0));
        ASSERT_TRUE(NearRel(ours.Y, ref.Y, 1.0));
        ASSERT_TRUE(NearRel(ours.Z, ref.Z, 1.0));
    }
}

TEST(CIEEncodings, LabFixed)
{
    // L* is scaled by 652.8, and a* and b* are encoded as (value + 128) x 256. So L* 50 gives
    // 32640, and a* 1/512 gives 32768.5, which rounds to 0x8001. Rounding comes after the offset:
    // b* -1.5/256 becomes 32766.5 and goes up to 0x7FFF. L* is clipped at 0xFF00, a* and b* at
    // 0xFFFF.
    struct Case
    {
        sCIELab in;
        unsigned short out[3];
    } cases[] = {
        { { 100.0f, 0.0f, 0.0f }, { 0xFF00, 0x8000, 0x8000 } },
        { { 100.5f, 127.999f, -128.0f }, { 0xFF00, 0xFFFF, 0 } }, { { -0.5f, -129.0f, 128.0f }, { 0, 0, 0xFFFF } },
        { { 50.0f, 127.9961f, -127.998f }, { 32640, 0xFFFF, 1 } }, { { 0.0f, -0.001f, 0.001f }, { 0, 0x8000, 0x8000 } },
        { { 0.00077f, 1.0f / 512, -1.5f / 256 }, { 1, 0x8001, 0x7FFF } }, // halves away from zero
    };
    for (const Case& c : cases) {
        unsigned short out[3] = { 1, 2, 3 };
        c.in.ToFixed(out);
        EXPECT_EQ(out[0], c.out[0]) << c.in.L;
        EXPECT_EQ(out[1], c.out[1]) << c.in.a;
        EXPECT_EQ(out[2], c.out[2]) << c.in.b;
    }

    const unsigned short codes[3] = { 0xFF00, 0xFFFF, 0 };
    sCIELab d;
    d.SetFromFixed(codes);
    EXPECT_NEAR(d.L, 100.0f, 1e-4);
    // 65535 / 256 - 128 is about 127.996: the top code falls just short of 128, whereas code 0 is
    // exactly -128.
    EXPECT_NEAR(d.a, 127.996f, 1e-3);
    EXPECT_EQ(d.b, -128.0f);

    // This is the version 2 encoding, not the version 4 one (where L* 100 is 0xFFFF).
    cmsUInt16Number v4[3];
    const cmsCIELab white = { 100, 0, 0 };
    cmsFloat2LabEncoded(v4, &white);
    unsigned short v2[3];
    sCIELab(100, 0, 0).ToFixed(v2);
    EXPECT_NE(v2[0], v4[0]);
}

TEST(CIEEncodings, LabFixedMatchesOracle)
{
    // (Above L* 100 the reference does not clip; that case is in the table above.)
    for (double L = -1.0; L <= 100.0; L += 0.37)
        for (double a = -130.0; a <= 130.0; a += 1.13) {
            // a* runs past both ends of -128..127.996 to meet the clips, while b* at -0.7 times a*
            // stays within 91 of zero. L* starts below 0 for its lower clip.
            const cmsCIELab in = { L, a, -a * 0.7 };
            cmsUInt16Number ref[3];
            cmsFloat2LabEncodedV2(ref, &in);
            unsigned short ours[3];
            sCIELab(float(in.L), float(in.a), float(in.b)).ToFixed(ours);
            for (int i = 0; i < 3; ++i)
                ASSERT_LE(std::abs(int(ours[i]) - int(ref[i])), 1) << L << " " << a;
        }
    // 65535 is a multiple of 5, so the last pass decodes L* from 0xFFFF, about 100.39. Decoding
    // therefore must not clip at 100, or it would miss the reference by more than the 0.01
    // allowed.
    for (int code = 0; code <= 0xFFFF; code += 5) {
        const cmsUInt16Number in[3] = { cmsUInt16Number(code), cmsUInt16Number(code), cmsUInt16Number(0xFFFF - code) };
        cmsCIELab ref;
        cmsLabEncoded2FloatV2(&ref, in);
        sCIELab ours;
        ours.SetFromFixed(in);
        ASSERT_TRUE(NearRel(ours.L, ref.L, 100.0));
        ASSERT_TRUE(NearRel(ours.a, ref.a, 128.0));
        ASSERT_TRUE(NearRel(ours.b, ref.b, 128.0));
    }
}

// ---- colour difference, daylight ----------------------------------------------------------------

TEST(CIEDeltaE, RangeMarkerAndOracle)
{
    EXPECT_FLOAT_EQ(sCIELab(50, 3, 4).DeltaE(sCIELab(50, 0, 0)), 5.0f);
    // 65536 marks a pair that cannot be compared. It is returned when either colour has a negative
    // L*, an a* or b* beyond 200 in magnitude, or a NaN.
    EXPECT_EQ(sCIELab(50, 250, 0).DeltaE(sCIELab(50, 0, 0)), 65536.0f);
    EXPECT_EQ(sCIELab(50, 0, 0).DeltaE(sCIELab(50, 0, -201)), 65536.0f);
    EXPECT_EQ(sCIELab(-1, 0, 0).DeltaE(sCIELab(50, 0, 0)), 65536.0f);
    EXPECT_EQ(sCIELab(50, 0, 0).DeltaE(sCIELab(-0.01f, 0, 0)), 65536.0f);
    EXPECT_EQ(sCIELab(50, std::nanf(""), 0).DeltaE(sCIELab(50, 0, 0)), 65536.0f);
    // Exactly 200 in magnitude is still in range: both axes differ by 400, so the distance is
    // about 565.7 and not the marker.
    EXPECT_FLOAT_EQ(sCIELab(0, -200, 200).DeltaE(sCIELab(0, 200, -200)), std::sqrt(2.0f) * 400.0f);

    for (double L = 0; L <= 100; L += 10)
        for (double a = -190; a <= 190; a += 19) {
            // All inputs stay inside the accepted range (a* within 190, b* within 64, L* from 0 to
            // 100), so the marker never enters the comparison with the reference.
            const cmsCIELab p = { L, a, a / 3 }, q = { 100 - L, -a / 2, 20 };
            EXPECT_TRUE(
                NearRel(sCIELab(float(p.L), float(p.a), float(p.b)).DeltaE(sCIELab(float(q.L), float(q.a), float(q.b))),
                    cmsDeltaE(&p, &q), 1.0));
        }
}

TEST(CIEDaylight, WhitePointFromTemp)
{
    sCIExyY wp;
    ASSERT_TRUE(wp.SetWhitePointFromTemp(6504));
    EXPECT_NEAR(wp.x, 0.3127, 2e-4);
    EXPECT_NEAR(wp.y, 0.3291, 2e-4);
    // Only x and y depend on the temperature; Y is set to 1 as well, so the result is a complete
    // colour.
    EXPECT_EQ(wp.Y, 1.0f);

    {
        // The capture has to exist before the first rejected call, since one message per rejected
        // temperature is counted below.
        CriticalCapture capture;
        const sCIExyY before = wp;
        // 3999 and 25001 lie one step outside the accepted range of 4000 to 25000. A rejected
        // temperature must leave the earlier white point in place.
        EXPECT_FALSE(wp.SetWhitePointFromTemp(3999));
        EXPECT_EQ(wp, before);
        EXPECT_FALSE(wp.SetWhitePointFromTemp(25001));
        EXPECT_FALSE(wp.SetWhitePointFromTemp(-5000));
        EXPECT_EQ(wp, before);
        ASSERT_EQ(CriticalCapture::messages().size(), 3);
        EXPECT_EQ(CriticalCapture::messages().front(), "WhitePointFromTemp: invalid temperature");
    }

    // Both branches of the locus, their boundaries included, against the reference.
    for (int t : { 4000, 4500, 5000, 5003, 5500, 6000, 6500, 7000, 7001, 8000, 9300, 12000, 18000, 25000 }) {
        cmsCIExyY ref;
        ASSERT_TRUE(cmsWhitePointFromTemp(&ref, t));
        sCIExyY ours;
        ASSERT_TRUE(ours.SetWhitePointFromTemp(t)) << t;
        // With scale 0.0 the tolerance is purely relative: about 3e-5 for an x near 0.3.
        EXPECT_TRUE(NearRel(ours.x, ref.x, 0.0)) << t;
        EXPECT_TRUE(NearRel(ours.y, ref.y, 0.0)) << t;
    }
}

// ---- colour-space tables ------------------------------------------------------------------------

TEST(CIEColorSpaces, ChannelsOf)
{
    // The signature field holds four characters and the terminator that lets it be printed on
    // failure. Shorter names are padded with a space, which is part of the signature. The two
    // spellings of a multi-channel space must agree, and the unknown zzzz falls back to 3.
    struct Case
    {
        const char sig[5];
        int channels;
    } cases[] = {
        { "GRAY", 1 },
        { "2CLR", 2 },
        { "4CLR", 4 },
        { "CMYK", 4 },
        { "LuvK", 4 },
        { "5CLR", 5 },
        { "MCH5", 5 },
        { "6CLR", 6 },
        { "MCH6", 6 },
        { "7CLR", 7 },
        { "MCH7", 7 },
        { "8CLR", 8 },
        { "MCH8", 8 },
        { "9CLR", 9 },
        { "MCH9", 9 },
        { "ACLR", 10 },
        { "MCHA", 10 },
        { "BCLR", 11 },
        { "MCHB", 11 },
        { "CCLR", 12 },
        { "MCHC", 12 },
        { "DCLR", 13 },
        { "MCHD", 13 },
        { "ECLR", 14 },
        { "MCHE", 14 },
        { "FCLR", 15 },
        { "MCHF", 15 },
        { "XYZ ", 3 },
        { "Lab ", 3 },
        { "RGB ", 3 },
        { "CMY ", 3 },
        { "Luv ", 3 },
        { "YCbr", 3 },
        { "Yxy ", 3 },
        { "HSV ", 3 },
        { "HLS ", 3 },
        { "3CLR", 3 },
        { "zzzz", 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ChannelsOf(icColorSpaceSignature(icMakeSignature(c.sig[0], c.sig[1], c.sig[2], c.sig[3]))), c.channels)
            << c.sig;
}

TEST(CIEColorSpaces, EndPointsBySpace)
{
    // Both arrays have room for four channels, but only the first c.channels entries are compared.
    // RGB and gray have white at full codes, CMY and CMYK at zero. Lab white uses 0xFF00 for L*
    // 100, matching ToFixed, and its neutral axis is 0x8000 in both end points.
    struct Case
    {
        icColorSpaceSignature space;
        int channels;
        unsigned short white[4];
        unsigned short black[4];
    } cases[] = {
        { icSigRgbData, 3, { 0xFFFF, 0xFFFF, 0xFFFF }, { 0, 0, 0 } },
        { icSigGrayData, 1, { 0xFFFF }, { 0 } },
        { icSigCmyData, 3, { 0, 0, 0 }, { 0xFFFF, 0xFFFF, 0xFFFF } },
        { icSigCmykData, 4, { 0, 0, 0, 0 }, { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF } },
        { icSigLabData, 3, { 0xFF00, 0x8000, 0x8000 }, { 0, 0x8000, 0x8000 } },
    };
    for (const Case& c : cases) {
        const unsigned short* w = nullptr;
        const unsigned short* k = nullptr;
        ASSERT_EQ(EndPointsBySpace(c.space, &w, &k), c.channels);
        // Stops the test before the loop reads through a null pointer.
        ASSERT_TRUE(w && k);
        for (int i = 0; i < c.channels; ++i) {
            EXPECT_EQ(w[i], c.white[i]);
            EXPECT_EQ(k[i], c.black[i]);
        }
        // Either pointer may be left out.
        const unsigned short* w2 = nullptr;
        EXPECT_EQ(EndPointsBySpace(c.space, &w2, nullptr), c.channels);
        // Compares addresses, not codes: two calls for the same space must hand out the same
        // array.
        EXPECT_EQ(w2, w);
        EXPECT_EQ(EndPointsBySpace(c.space, nullptr, nullptr), c.channels);
    }
    // A space without end points returns 0 and must leave the caller's pointers untouched, so the
    // address of the sentinel is what gets checked below.
    const unsigned short sentinel = 7;
    const unsigned short* w = &sentinel;
    const unsigned short* k = &sentinel;
    EXPECT_EQ(EndPointsBySpace(icSigXYZData, &w, &k), 0);
    EXPECT_EQ(EndPointsBySpace(icSigMCH6Data, &w, &k), 0);
    EXPECT_EQ(w, &sentinel);
    EXPECT_EQ(k, &sentinel);
}

// ---- fixed-point matrices -----------------------------------------------------------------------

TEST(CIEFixedMatrix, FromRealRoundsHalfAwayAndSaturates)
{
    mat33real_t r = mat33real_t::Identity();
    // One unit is 1/65536. So 1.5 units become 2, -1.5 become -2, and 0.49 become 0.
    r.m[0][1] = 1.5f / 65536;
    r.m[0][2] = -1.5f / 65536;
    r.m[1][0] = 0.49f / 65536;
    r.m[1][2] = -2.0f;
    // 1e6 x 65536 is about 6.6e10, well past 32 bits, so it saturates at the largest value; the
    // NaN below becomes 0.
    r.m[2][0] = 1e6f; // beyond s15Fixed16
    r.m[2][1] = std::nanf("");
    mat33fixed_t f;
    f = r;
    EXPECT_EQ(f.m[0][0], 65536);
    EXPECT_EQ(f.m[0][1], 2);
    EXPECT_EQ(f.m[0][2], -2);
    EXPECT_EQ(f.m[1][0], 0);
    EXPECT_EQ(f.m[1][2], -131072);
    EXPECT_EQ(f.m[2][0], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(f.m[2][1], 0);
    // The assignment was used above; this goes through the converting constructor.
    EXPECT_EQ(mat33fixed_t(mat33real_t::Identity()), mat33fixed_t::Identity());
}

TEST(CIEFixedMatrix, TimesVectorRoundsAfterBias)
{
    // A product gets 0x8000 added and is then shifted down by 16 bits, rounding towards minus
    // infinity. For 32768 x -3 that is (-98304 + 32768) / 65536 = -1. Halves therefore go up,
    // unlike the conversion from real values, where they go away from zero.
    struct Case
    {
        int32_t m;
        int32_t v;
        int32_t out;
    } cases[] = {
        { 1, 0x8000, 1 }, // exactly half rounds up
        { 1, 0x7FFF, 0 }, { -1, 0x8000, 0 }, // bias then floor: -0.5 -> 0
        { -1, 0x8001, -1 }, { 65536, 12345, 12345 }, { -65536, 12345, -12345 }, { 32768, 3, 2 }, // 1.5 -> 2
        { 32768, -3, -1 }, // -1.5 -> -1 (floor after bias)
    };
    for (const Case& c : cases) {
        mat33fixed_t m;
        m.m[1][1] = c.m;
        vec3fixed_t v;
        // Only the middle element of matrix and vector is set, so v[1] isolates a single product
        // and the other rows must give 0.
        v.v[1] = c.v;
        EXPECT_EQ((m * v).v[1], c.out) << c.m << " x " << c.v;
        EXPECT_EQ((m * v).v[0], 0);
    }

    // Rows dot the vector.
    mat33fixed_t m;
    // In real terms the rows are (1, 2, 0), (0, -1, 0.5) and three single units. With 100, 200,
    // 300 they give 100 + 400 = 500, -200 + 150 = -50, and 600/65536, which rounds to 0.
    const int32_t rows[3][3] = { { 65536, 131072, 0 }, { 0, -65536, 32768 }, { 1, 1, 1 } };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = rows[i][j];
    const vec3fixed_t v { { 100, 200, 300 } };
    const vec3fixed_t r = m * v;
    EXPECT_EQ(r.v[0], 500);
    EXPECT_EQ(r.v[1], -50);
    EXPECT_EQ(r.v[2], 0);

    // Extreme values read from a file saturate instead of wrapping.
    mat33fixed_t big;
    vec3fixed_t bv;
    for (int i = 0; i < 3; ++i) {
        // Each product is close to 2^62 in magnitude, and three of them add up to more than a
        // signed 64-bit sum can hold. So the summing, not just the final narrowing to 32 bits, has
        // to cope with overflow.
        bv.v[i] = std::numeric_limits<int32_t>::max();
        for (int j = 0; j < 3; ++j)
            big.m[i][j] = (i == 2) ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    const vec3fixed_t br = big * bv;
    EXPECT_EQ(br.v[0], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(br.v[2], std::numeric_limits<int32_t>::min());
}

// ---- PCS conversion stage -----------------------------------------------------------------------

namespace {

// What one profile contributes to a conversion stage. The defaults are neutral (zero black, D50
// white and illuminant, identity adaptation), so a test sets just the fields it is about.
struct ProfileSide
{
    sCIEXYZ black { 0, 0, 0 };
    sCIEXYZ white = D50_XYZ;
    sCIEXYZ illuminant = D50_XYZ;
    mat33real_t chad = mat33real_t::Identity();
};

// Passes both sides to CalcEvaluator in its order: mode, black, white, illuminant, adaptation
// matrix, first for the input and then for the output. The adaptation state defaults to 0.
cConversion Build(bool absolute, cConversion::eMode in, const ProfileSide& a, cConversion::eMode out,
    const ProfileSide& b, bool bpc, float state = 0.0f)
{
    cConversion c;
    c.CalcEvaluator(
        absolute, in, a.black, a.white, a.illuminant, a.chad, out, b.black, b.white, b.illuminant, b.chad, bpc, state);
    return c;
}

void XYZCode(const sCIEXYZ& v, unsigned short out[3])
{
    v.ToFixed115(out);
}

} // namespace

TEST(CIEConversionStage, EvaluatorChoice)
{
    using E = cConversion::evaluator_t;
    // p is the input side of every row, so the output side picked by b makes the difference: dark
    // differs in black point, other in media white.
    const ProfileSide p;
    ProfileSide dark;
    dark.black = sCIEXYZ(0.02f, 0.02f, 0.02f);
    ProfileSide other;
    other.white = sCIEXYZ(0.95f, 1.0f, 1.09f);

    // An expected nullptr means that no stage is needed. If input and output use the same
    // encoding, an identity matrix is dropped. Between XYZ and Lab the evaluator stays even with
    // an identity, because the encoding itself still has to change. An output mode of None gives
    // no evaluator whatever the other settings.
    struct Case
    {
        const char* what;
        bool absolute;
        cConversion::eMode in, out;
        const ProfileSide* b;
        bool bpc;
        E expected;
    } cases[] = {
        { "XYZ->XYZ relative", false, cConversion::XYZ, cConversion::XYZ, &dark, false, nullptr },
        { "XYZ->XYZ bpc", false, cConversion::XYZ, cConversion::XYZ, &dark, true, &cConversion::XYZ2XYZ },
        { "XYZ->XYZ absolute, other white", true, cConversion::XYZ, cConversion::XYZ, &other, false,
            &cConversion::XYZ2XYZ },
        { "XYZ->XYZ absolute, same white: identity cleared", true, cConversion::XYZ, cConversion::XYZ, &p, false,
            nullptr },
        { "XYZ->XYZ bpc, equal blacks: identity cleared", false, cConversion::XYZ, cConversion::XYZ, &p, true,
            nullptr },
        { "XYZ->Lab relative", false, cConversion::XYZ, cConversion::Lab, &p, false, &cConversion::XYZ2Lab },
        { "XYZ->Lab absolute, identity kept", true, cConversion::XYZ, cConversion::Lab, &p, false,
            &cConversion::XYZ2Lab },
        { "Lab->Lab relative", false, cConversion::Lab, cConversion::Lab, &dark, false, nullptr },
        { "Lab->Lab bpc", false, cConversion::Lab, cConversion::Lab, &dark, true, &cConversion::Lab2XYZ2Lab },
        { "Lab->Lab absolute, same white: cleared", true, cConversion::Lab, cConversion::Lab, &p, true, nullptr },
        { "Lab->XYZ relative", false, cConversion::Lab, cConversion::XYZ, &p, false, &cConversion::Lab2XYZ },
        { "XYZ->none", true, cConversion::XYZ, cConversion::None, &other, true, nullptr },
        { "Lab->none", true, cConversion::Lab, cConversion::None, &other, true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cConversion conv = Build(c.absolute, c.in, p, c.out, *c.b, c.bpc);
        EXPECT_TRUE(conv.Evaluator() == c.expected);
        EXPECT_EQ(conv.HasEvaluator(), c.expected != nullptr);
    }

    // Created after the table loop, so only the message caused by the invalid input mode is
    // counted.
    CriticalCapture capture;
    const cConversion bad = Build(true, cConversion::None, p, cConversion::XYZ, other, false);
    EXPECT_FALSE(bad.HasEvaluator());
    ASSERT_EQ(CriticalCapture::messages().size(), 1);
    EXPECT_EQ(CriticalCapture::messages().front(), "(internal) phase error");
}

TEST(CIEConversionStage, RelativeEvaluatorsMatchFloatPath)
{
    const ProfileSide p;
    const cConversion toLab = Build(false, cConversion::XYZ, p, cConversion::Lab, p, false);
    const cConversion toXYZ = Build(false, cConversion::Lab, p, cConversion::XYZ, p, false);

    unsigned short in[3], out[3];
    XYZCode(D50_XYZ, in);
    toLab.Evaluate(in, out);
    EXPECT_NEAR(out[0], 0xFF00, 1);
    EXPECT_NEAR(out[1], 0x8000, 1);
    EXPECT_NEAR(out[2], 0x8000, 1);

    const unsigned short zero[3] = { 0, 0, 0 };
    toLab.Evaluate(zero, out);
    // Black has L* code 0, but its neutral a* and b* are at 0x8000.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(out[2], 0x8000);

    const unsigned short labWhite[3] = { 0xFF00, 0x8000, 0x8000 };
    toXYZ.Evaluate(labWhite, out);
    EXPECT_EQ(out[0], 31595);
    EXPECT_EQ(out[1], 32768);
    EXPECT_EQ(out[2], 27030);

    // An identity stage reproduces the plain float encode/decode chain (against the reference).
    for (int L = 0; L <= 0xFF00; L += 0x0F00)
        for (int a = 0; a <= 0xFFFF; a += 0x1111) {
            // The steps divide their ranges evenly (17 x 0x0F00 = 0xFF00 and 15 x 0x1111 =
            // 0xFFFF), so both ends of L* and a* are included; b* mirrors a*.
            const unsigned short lab[3] = { static_cast<unsigned short>(L), static_cast<unsigned short>(a),
                static_cast<unsigned short>(0xFFFF - a) };
            toXYZ.Evaluate(lab, out);
            cmsCIELab refLab;
            cmsLabEncoded2FloatV2(&refLab, lab);
            cmsCIEXYZ refXYZ;
            cmsLab2XYZ(&kD50Ref, &refXYZ, &refLab);
            // The clip has to come before encoding: a negative Y would make the reference clear X
            // and Z as well, whereas the code under test clips while converting Lab to XYZ.
            refXYZ.X = std::max(refXYZ.X, 0.0);
            refXYZ.Y = std::max(refXYZ.Y, 0.0);
            refXYZ.Z = std::max(refXYZ.Z, 0.0);
            cmsUInt16Number ref[3];
            cmsFloat2XYZEncoded(ref, &refXYZ);
            if (refXYZ.Y == 0.0) {
                // The reference clears all three codes already at Y = 0; only a negative Y does
                // that here.
                EXPECT_EQ(out[1], 0);
                continue;
            }
            for (int i = 0; i < 3; ++i)
                ASSERT_LE(std::abs(int(out[i]) - int(ref[i])), 1) << L << " " << a;
        }
}

TEST(CIEConversionStage, AbsoluteIntentScalesByWhites)
{
    ProfileSide in;
    in.white = sCIEXYZ(0.9f, 0.95f, 0.7f);
    ProfileSide out; // D50 media white
    const cConversion conv = Build(true, cConversion::XYZ, in, cConversion::XYZ, out, false, 1.0f);
    ASSERT_TRUE(conv.Evaluator() == &cConversion::XYZ2XYZ);
    const mat33real_t m = conv.Matrix().ToReal();
    // The diagonal is input white over output white, here 0.9 / 0.9642, about 0.9334. The
    // tolerance of 2e-5 is a little more than one fixed-point unit.
    EXPECT_NEAR(m.m[0][0], 0.9f / 0.9642f, 2e-5);
    EXPECT_NEAR(m.m[1][1], 0.95f, 2e-5);
    EXPECT_NEAR(m.m[2][2], 0.7f / 0.8249f, 2e-5);
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(conv.Offset(), vec3fixed_t());

    // The PCS white lands on the input media white (relative to the output white).
    unsigned short w[3], r[3];
    XYZCode(D50_XYZ, w);
    conv.Evaluate(w, r);
    // The D50 white cancels the divisor and leaves the input white: 0.9 x 32768 = 29491.2. The
    // slack covers rounding in the input code, the matrix and the output.
    EXPECT_NEAR(r[0], 0.9 * 32768, 1.5);
    EXPECT_NEAR(r[1], 0.95 * 32768, 1.5);
    EXPECT_NEAR(r[2], 0.7 * 32768, 1.5);

    // Values above the range clip at 0xFFFF.
    ProfileSide bright;
    bright.white = sCIEXYZ(2.0f, 2.0f, 2.0f);
    const cConversion up = Build(true, cConversion::XYZ, bright, cConversion::XYZ, out, false, 1.0f);
    // 0xF000 is 61440, and a factor of 2 or more takes it to at least 122880, far above the 16-bit
    // range.
    const unsigned short high[3] = { 0xF000, 0xF000, 0xF000 };
    up.Evaluate(high, r);
    EXPECT_EQ(r[0], 0xFFFF);
    EXPECT_EQ(r[1], 0xFFFF);
}

TEST(CIEConversionStage, AdaptationStateIsASwitch)
{
    ProfileSide in;
    in.white = sCIEXYZ(0.95f, 1.0f, 1.09f);
    ASSERT_TRUE(AdaptationMatrix(in.chad, in.white, D50_XYZ));
    ProfileSide out;
    // The off-diagonal term makes the two adaptation matrices differ in shape, so a wrong
    // multiplication order would change the result checked below.
    out.chad.m[0][1] = 0.01f; // a slightly different, regular adaptation

    const cConversion zero = Build(true, cConversion::XYZ, in, cConversion::XYZ, out, false, 0.0f);
    const cConversion half = Build(true, cConversion::XYZ, in, cConversion::XYZ, out, false, 0.5f);
    const cConversion one = Build(true, cConversion::XYZ, in, cConversion::XYZ, out, false, 1.0f);
    // There is no blending: 0.5 gives exactly the matrix of 0, and so does NaN, while 1.0 selects
    // a different one.
    EXPECT_EQ(zero.Matrix(), half.Matrix());
    EXPECT_FALSE(zero.Matrix() == one.Matrix());
    EXPECT_EQ(Build(true, cConversion::XYZ, in, cConversion::XYZ, out, false, std::nanf("")).Matrix(), zero.Matrix());

    // inverse(chadIn) x diag(s) x chadOut, in that order.
    mat33real_t inv;
    ASSERT_TRUE(in.chad.InverseTo(inv));
    // Both whites are adapted before they are divided. For the output, X becomes 0.9642 + 0.01 x 1
    // = 0.9742, so the X ratio is about 0.9642 / 0.9742 = 0.99 although both adapted whites are
    // near D50.
    const sCIEXYZ ai = in.chad * in.white;
    const sCIEXYZ ao = out.chad * out.white;
    const mat33real_t expected = inv * mat33real_t::Diagonal(ai.X / ao.X, ai.Y / ao.Y, ai.Z / ao.Z) * out.chad;
    EXPECT_TRUE(zero.Matrix().IsEqual(mat33fixed_t(expected), 2.0f / 65536));

    // A singular adaptation matrix from a profile still gives a well-defined (diagonal) stage.
    ProfileSide broken = in;
    // A default-constructed matrix has no inverse, so the product checked above cannot be formed.
    // The stage must still choose an evaluator.
    broken.chad = mat33real_t();
    const cConversion b = Build(true, cConversion::XYZ, broken, cConversion::XYZ, out, false, 0.0f);
    ASSERT_TRUE(b.HasEvaluator());
    const mat33real_t bm = b.Matrix().ToReal();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(std::isfinite(bm.m[i][j]));
}

TEST(CIEConversionStage, BlackPointCompensation)
{
    // The mapping is a scale and an offset per component, fixed by two points. For Y, 0.031 goes
    // to 0.005 and 1 stays at 1: the scale is 0.995 / 0.969, about 1.0268, and the offset about
    // -0.0268.
    ProfileSide in;
    in.black = sCIEXYZ(0.03f, 0.031f, 0.025f);
    ProfileSide out;
    out.black = sCIEXYZ(0.005f, 0.005f, 0.004f);

    const cConversion xyz = Build(false, cConversion::XYZ, in, cConversion::XYZ, out, true);
    ASSERT_TRUE(xyz.Evaluator() == &cConversion::XYZ2XYZ);
    unsigned short src[3], dst[3], expected[3];

    // Input black goes to output black, the illuminant stays.
    XYZCode(in.black, src);
    xyz.Evaluate(src, dst);
    XYZCode(out.black, expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(dst[i], expected[i], 2);
    XYZCode(D50_XYZ, src);
    xyz.Evaluate(src, dst);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(dst[i], src[i], 2);

    // The Lab path runs the same mapping: the input black's L* goes to the output black's L*.
    const cConversion lab = Build(false, cConversion::Lab, in, cConversion::Lab, out, true);
    ASSERT_TRUE(lab.Evaluator() == &cConversion::Lab2XYZ2Lab);
    unsigned short blackLab[3], outBlackLab[3];
    sCIELab().Set(in.black).ToFixed(blackLab);
    sCIELab().Set(out.black).ToFixed(outBlackLab);
    lab.Evaluate(blackLab, dst);
    // Near black one XYZ code is worth about 0.0276 in L*, or 18 Lab codes, so 60 allows for a
    // little over three XYZ codes.
    EXPECT_NEAR(dst[0], outBlackLab[0], 60); // 16-bit XYZ quantisation at the dark end
    const unsigned short labWhite[3] = { 0xFF00, 0x8000, 0x8000 };
    lab.Evaluate(labWhite, dst);
    EXPECT_NEAR(dst[0], 0xFF00, 2);
    EXPECT_NEAR(dst[1], 0x8000, 2);
    EXPECT_NEAR(dst[2], 0x8000, 2);

    // An input black equal to the illuminant cannot be mapped: that component stays as it is.
    // (A zero white gives no adaptation matrix, so the black is taken unadapted.)
    mat33real_t m;
    vec3real_t o;
    // X and Z of this black equal the illuminant, which would make the divisor of their scale
    // zero; they keep scale 1 and offset 0. Y is still mapped, with a scale of about 0.995 / 0.99
    // = 1.005.
    cConversion::BlackPointCompensation(
        sCIEXYZ(0.9642f, 0.01f, 0.8249f), sCIEXYZ(0, 0, 0), D50_XYZ, out.black, D50_XYZ, D50_XYZ, m, o);
    EXPECT_EQ(m.m[0][0], 1.0f);
    EXPECT_EQ(o[0], 0.0f);
    EXPECT_EQ(m.m[2][2], 1.0f);
    EXPECT_EQ(o[2], 0.0f);
    EXPECT_NE(m.m[1][1], 1.0f);
    EXPECT_TRUE(std::isfinite(o[1]));
}

TEST(CIEConversionStage, SwapExchangesEverything)
{
    ProfileSide in;
    in.white = sCIEXYZ(0.9f, 0.95f, 0.7f);
    const ProfileSide out;
    cConversion a = Build(true, cConversion::XYZ, in, cConversion::XYZ, out, false, 1.0f);
    cConversion b = Build(false, cConversion::Lab, out, cConversion::XYZ, out, false);
    // Copies taken before the swap are the yardstick. The two stages differ in evaluator and
    // matrix, so a member left out of the swap would show.
    const cConversion a0 = a, b0 = b;
    a.swap(b);
    EXPECT_TRUE(a.Evaluator() == b0.Evaluator());
    EXPECT_EQ(a.Matrix(), b0.Matrix());
    EXPECT_TRUE(b.Evaluator() == a0.Evaluator());
    EXPECT_EQ(b.Matrix(), a0.Matrix());
    EXPECT_EQ(b.Offset(), a0.Offset());

    const cConversion none;
    EXPECT_FALSE(none.HasEvaluator());
    const unsigned short v[3] = { 1, 2, 3 };
    unsigned short r[3];
    // Without an evaluator the codes pass through unchanged, which is why a stage whose identity
    // was cleared can still be called.
    none.Evaluate(v, r);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[2], 3);
}

} // namespace test_cie
