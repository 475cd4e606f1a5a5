/*
 * Checks a single colour value that can be built from a pixel, a Lab colour or a QColor, and
 * written back into pixels, a QColor or another such value. Inside, components are floats in the
 * standard channel order of their space with alpha behind the colours, whatever order the pixel
 * had in memory. Values without a colour space carry one channel instead, such as a mask. Many
 * comparisons are exact on purpose: tolerances appear where a value passes through a colour
 * conversion, so an unexpected conversion on a direct path would be noticed.
 */
#include "datastorage/color/transfertestutil.h"

#include "datastorage/color/colorexchange.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <cmath>
#include <cstdint>
#include <limits>

namespace test_colorexchange {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

namespace {

// NaN compares unequal to everything including itself, so tests can look only at what a NaN
// component leads to.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// Adds the channels in the order of the list, which becomes their order in memory. Tests rely on
// this for layouts such as blue before red.
PixelFormat formatOf(std::initializer_list<Channel> channels, ChannelType type)
{
    PixelFormat format;
    for (Channel c : channels)
        format.addChannel(c, type);
    return format;
}

// Builds an RGBA value through the pixel constructor. A null profile is the default and is treated
// like the standard profile of the space.
ColorExchange rgb(float r, float g, float b, float a, const SmartPtr<CMM::cProfile>& profile = nullptr)
{
    const float pixel[4] = { r, g, b, a };
    return ColorExchange(formatOf({ ChRed, ChGreen, ChBlue, ChAlpha }, TypeFloat), profile, pixel);
}

TEST(ColorExchange, DefaultIsOpaqueBlackRGB)
{
    const ColorExchange black;
    EXPECT_EQ(black.colorSpace(), CsRGB);
    EXPECT_EQ(black.channel(), ChNone);
    EXPECT_FALSE(black.profile());
    EXPECT_EQ(black.component(3), 1.0f);
    EXPECT_EQ(black.GetQColor(nullptr), QColor(0, 0, 0, 255));
    EXPECT_EQ(black.PF(), formatOf({ ChRed, ChGreen, ChBlue, ChAlpha }, TypeFloat));
}

TEST(ColorExchange, FromPixelsOfVariousFormats)
{
    const unsigned char rgb8[3] = { 255, 128, 0 };
    const ColorExchange a(formatOf({ ChRed, ChGreen, ChBlue }, TypeU8), nullptr, rgb8);
    EXPECT_EQ(a.colorSpace(), CsRGB);
    EXPECT_EQ(a.component(0), 1.0f);
    // Spelled as a multiplication by the reciprocal because the comparison is exact; 128 / 255 may
    // differ in the last bit.
    EXPECT_EQ(a.component(1), 128.0f * (1.0f / 255.0f));
    EXPECT_EQ(a.component(2), 0.0f);
    EXPECT_EQ(a.component(3), 1.0f); // no Alpha: opaque

    // Qt's byte order comes back in the standard order.
    const unsigned char bgra[4] = { 10, 20, 30, 40 };
    const ColorExchange b(PixelFormat::qrgbaFormat(), nullptr, bgra);
    EXPECT_EQ(b.component(0), 30.0f * (1.0f / 255.0f));
    EXPECT_EQ(b.component(2), 10.0f * (1.0f / 255.0f));
    EXPECT_EQ(b.component(3), 40.0f * (1.0f / 255.0f));

    // Some channels of a space count as that space; the missing colour is 0; foreign channels are ignored.
    const std::uint16_t partial[3] = { 65535, 7, 32768 };
    // In memory the pixel is green, mask, alpha. Green must still come out as component 1 and
    // alpha as component 3, so components are placed by channel and not by position.
    const ColorExchange c(formatOf({ ChGreen, ChMask, ChAlpha }, TypeU16), nullptr, partial);
    EXPECT_EQ(c.colorSpace(), CsRGB);
    EXPECT_EQ(c.component(0), 0.0f);
    EXPECT_EQ(c.component(1), 1.0f);
    EXPECT_EQ(c.component(3), 32768.0f * (1.0f / 65535.0f));

    // Mixed element types are converted one by one.
    PixelFormat mixed = formatOf({ ChGray }, TypeDouble);
    mixed.addChannel(ChAlpha, TypeU8);
    unsigned char bytes[9];
    const double gray = 0.25;
    // The packed pixel is 9 bytes long: the double in bytes 0 to 7, then alpha in byte 8.
    std::memcpy(bytes, &gray, 8);
    bytes[8] = 255;
    const ColorExchange d(mixed, nullptr, bytes);
    EXPECT_EQ(d.colorSpace(), CsGray);
    EXPECT_EQ(d.component(0), 0.25f);
    // Gray has a single colour component, so alpha is component 1 here, not component 3.
    EXPECT_EQ(d.component(1), 1.0f);

    // Without a pixel: (0, 0, 0, 1) whatever the space; the profile is kept.
    const auto cmykProfile = registryProfile("*CMYK");
    const ColorExchange e(formatOf({ ChCyan, ChMagenta, ChYellow, ChBlack }, TypeU8), cmykProfile, nullptr);
    EXPECT_EQ(e.colorSpace(), CsCMYK);
    EXPECT_EQ(e.profile(), cmykProfile);
    // The default (0, 0, 0, 1) is filled in by position. In CMYK component 3 is black, so the
    // value has full black and its alpha, component 4, is 0.
    EXPECT_EQ(e.component(3), 1.0f);
    EXPECT_EQ(e.component(4), 0.0f);
}

TEST(ColorExchange, ValueOfANonColourChannel)
{
    const std::uint16_t full = 65535;
    const ColorExchange alpha(formatOf({ ChAlpha }, TypeU16), registryProfile("*sRGB"), &full);
    EXPECT_EQ(alpha.colorSpace(), CsNone);
    EXPECT_EQ(alpha.channel(), ChAlpha);
    EXPECT_FALSE(alpha.profile()); // dropped
    EXPECT_EQ(alpha.component(0), 1.0f);
    // Only one element was supplied, yet component 1 reads as full.
    EXPECT_EQ(alpha.component(1), 1.0f);
    EXPECT_EQ(alpha.GetQColor(nullptr), QColor(255, 255, 255, 255));

    // The lowest non-colour channel; 8-bit scaled by the float nearest 1/255.
    const unsigned char pixel[2] = { 51, 200 };
    const ColorExchange mask(formatOf({ ChExtra, ChMask }, TypeU8), nullptr, pixel);
    // Mask comes second in memory but is the lower channel, so its 200 is taken and the 51 of
    // ChExtra is ignored.
    EXPECT_EQ(mask.channel(), ChMask);
    EXPECT_EQ(mask.component(0), 200.0f * (1.0f / 255.0f));
    EXPECT_EQ(mask.PF(), formatOf({ ChMask }, TypeFloat));

    const std::uint16_t half = 32768;
    const ColorExchange sel(formatOf({ ChSelection }, TypeU16), nullptr, &half);
    // 65537 * 65535 is 4294967295, so this factor is 1/65535 to within far less than float
    // precision.
    EXPECT_EQ(sel.component(0), 32768.0f * float(65537.0 / 4294967296.0));
}

TEST(ColorExchange, LabAndQColorConstructors)
{
    const ColorExchange mid(CMM::sCIELab(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(mid.colorSpace(), CsLab);
    EXPECT_EQ(mid.component(0), 0.5f);
    // Lightness is scaled by 1/100, while a and b are shifted by 128 and divided by 65535/256. A
    // neutral 0 therefore becomes 32768/65535, slightly more than one half.
    EXPECT_EQ(mid.component(1), 128.0f / 255.99609375f);
    EXPECT_EQ(mid.component(2), 128.0f / 255.99609375f);
    EXPECT_EQ(mid.component(3), 1.0f);
    // A negative zero becomes a positive one.
    const ColorExchange zero(CMM::sCIELab(-0.0f, -128.0f, -128.0f));
    // An equality check would not do here, because -0.0f == 0.0f is true.
    EXPECT_FALSE(std::signbit(zero.component(0)));
    EXPECT_FALSE(std::signbit(zero.component(1)));

    const ColorExchange q(QColor(255, 0, 51, 102));
    EXPECT_EQ(q.colorSpace(), CsRGB);
    EXPECT_EQ(q.component(0), 1.0f);
    // The expected value goes through QColor as well, so the rounding of its own component storage
    // affects both sides alike.
    EXPECT_EQ(q.component(2), float(QColor(255, 0, 51).blueF()));
    EXPECT_EQ(q.component(3), float(QColor(0, 0, 0, 102).alphaF()));
    ColorExchange assigned;
    assigned = QColor(Qt::white);
    EXPECT_TRUE(assigned.IsEqual(ColorExchange(QColor(Qt::white)), false));
}

TEST(ColorExchange, CopyAssignAndSwapShareTheProfile)
{
    const auto lab = registryProfile("*Lab");
    // The registry lookup already holds references, so the test counts from this value.
    // Construction, copy and assignment each add one.
    const int before = lab->refCount();
    ColorExchange a = rgb(0.1f, 0.2f, 0.3f, 0.4f, lab);
    EXPECT_EQ(lab->refCount(), before + 1);
    {
        ColorExchange b(a);
        EXPECT_EQ(b.profile(), lab);
        EXPECT_EQ(lab->refCount(), before + 2);
        ColorExchange c;
        c = b;
        EXPECT_EQ(lab->refCount(), before + 3);
        ColorExchange d;
        d.swap(c);
        EXPECT_FALSE(c.profile());
        EXPECT_EQ(d.profile(), lab);
        EXPECT_EQ(d.component(3), 0.4f);
        // Swapping hands the reference from c to d without creating or dropping one. The end of
        // the block then releases the three inner values, leaving only the reference held by a.
        EXPECT_EQ(lab->refCount(), before + 3);
    }
    EXPECT_EQ(lab->refCount(), before + 1);
}

TEST(ColorExchange, ConvertToWithoutConversionCopiesByChannel)
{
    const ColorExchange colour = rgb(1.0f, 0.5f, 0.2f, 0.75f);
    unsigned char bgra[4] = {};
    colour.ConvertTo(PixelFormat::qrgbaFormat(), nullptr, bgra);
    EXPECT_EQ(bgra[0], 51);
    EXPECT_EQ(bgra[1], 128); // 127.5 rounds away from zero
    EXPECT_EQ(bgra[2], 255);
    // 0.75 * 255 is 191.25 and rounds down.
    EXPECT_EQ(bgra[3], 191);

    unsigned char rgbm[4] = {};
    colour.ConvertTo(formatOf({ ChRed, ChGreen, ChBlue, ChMask }, TypeU8), nullptr, rgbm);
    // Mask is not part of the colour, so it is written as full and not as zero.
    EXPECT_EQ(rgbm[3], 255);

    std::uint16_t wide[4] = {};
    colour.ConvertTo(formatOf({ ChRed, ChGreen, ChBlue, ChAlpha }, TypeU16), nullptr, wide);
    EXPECT_EQ(wide[1], 32768);
    // 0.75 * 65535 is 49151.25 and rounds down, while the 0.5 above gives 32767.5 and rounds up to
    // 32768.
    EXPECT_EQ(wide[3], 49151);

    float f[5] = {};
    // The colour has no profile and the target names sRGB; the two count as equal, so 0.2 and 1.0
    // arrive bit for bit. Four elements are written and the fifth is spare.
    colour.ConvertTo(formatOf({ ChBlue, ChRed, ChCyan, ChUser0 }, TypeFloat), registryProfile("*sRGB"), f);
    EXPECT_EQ(f[0], 0.2f);
    EXPECT_EQ(f[1], 1.0f);
    EXPECT_EQ(f[2], 0.0f); // a colour channel the colour lacks
    EXPECT_EQ(f[3], 1.0f); // any other channel: full

    // Out-of-range components are clamped for integer elements, never wrapped.
    const ColorExchange wild = rgb(1.5f, -0.25f, NaN, 2.0f);
    // Starts at 1 so that the zeros expected for the negative and the NaN component must really
    // have been written.
    unsigned char clamped[4] = { 1, 1, 1, 1 };
    wild.ConvertTo(formatOf({ ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8), nullptr, clamped);
    EXPECT_EQ(clamped[0], 255);
    EXPECT_EQ(clamped[1], 0);
    EXPECT_EQ(clamped[2], 0);
    EXPECT_EQ(clamped[3], 255);

    // 64-bit and mixed formats have no rule: nothing is written.
    double d[3] = { -1, -1, -1 };
    colour.ConvertTo(formatOf({ ChRed, ChGreen, ChBlue }, TypeDouble), nullptr, d);
    EXPECT_EQ(d[0], -1.0);
}

TEST(ColorExchange, NonColourValueIntoPixels)
{
    const float v = 0.6f;
    const ColorExchange mask(formatOf({ ChMask }, TypeFloat), nullptr, &v);

    std::uint16_t grayAlpha[2] = {};
    mask.ConvertTo(formatOf({ ChGray, ChAlpha }, TypeU16), nullptr, grayAlpha);
    EXPECT_EQ(grayAlpha[0], std::uint16_t(std::lround(0.6f * 65535.0f)));
    EXPECT_EQ(grayAlpha[1], 65535);

    unsigned char extras[3] = { 1, 2, 3 };
    mask.ConvertTo(formatOf({ ChAlpha, ChUser0, ChSelection }, TypeU8), nullptr, extras);
    // 0.6 * 255 is 153. Alpha and Selection both receive the value, although the source channel is
    // a mask.
    EXPECT_EQ(extras[0], 153);
    EXPECT_EQ(extras[1], 2); // user channels are left alone
    EXPECT_EQ(extras[2], 153);

    // Into another space: the value as a gray of the standard gray profile.
    unsigned char rgb8[3] = {};
    mask.ConvertTo(formatOf({ ChRed, ChGreen, ChBlue }, TypeU8), nullptr, rgb8);
    // The gray passes through profiles, so the three channels may differ by one step, and the
    // brightness is only required to lie in a middle range.
    EXPECT_NEAR(rgb8[0], rgb8[1], 1);
    EXPECT_NEAR(rgb8[1], rgb8[2], 1);
    EXPECT_GT(rgb8[0], 100);
    EXPECT_LT(rgb8[0], 200);
}

TEST(ColorExchange, QColorThroughProfilesAndRanges)
{
    // A standard CMYK white and a Lab white show as white.
    const float paper[5] = { 0, 0, 0, 0, 1 };
    const ColorExchange white(formatOf({ ChCyan, ChMagenta, ChYellow, ChBlack, ChAlpha }, TypeFloat), nullptr, paper);
    const QColor w = white.GetQColor(nullptr);
    ASSERT_TRUE(w.isValid());
    // The paper white of a CMYK profile need not reach 255, so the bounds leave some room; the Lab
    // white below is held to 254.
    EXPECT_GT(w.red(), 235);
    EXPECT_GT(w.green(), 235);
    EXPECT_GT(w.blue(), 235);
    const QColor labWhite = ColorExchange(CMM::sCIELab(100.0f, 0.0f, 0.0f)).GetQColor(nullptr);
    EXPECT_GE(labWhite.red(), 254);
    const QColor labGray = ColorExchange(CMM::sCIELab(50.0f, 0.0f, 0.0f)).GetQColor(nullptr);
    // L = 50 is about 18 % luminance, which the sRGB curve maps to roughly 119 and not to 128.
    EXPECT_NEAR(labGray.red(), 119, 2);
    EXPECT_NEAR(labGray.green(), 119, 2);

    // Gray without profiles passes straight through.
    const float ga[2] = { 0.2f, 0.6f };
    const QColor g = ColorExchange(formatOf({ ChGray, ChAlpha }, TypeFloat), nullptr, ga).GetQColor(nullptr);
    // 0.2 and 0.6 fall on whole steps of QColor's 16-bit components, 13107 and 39321, which is why
    // exact comparison works.
    EXPECT_EQ(g.redF(), 0.2f);
    EXPECT_EQ(g.alphaF(), 0.6f);

    // Components outside 0..1 give an invalid colour (Qt 6 would take them as an extended colour).
    EXPECT_FALSE(rgb(1.5f, 0, 0, 1).GetQColor(nullptr).isValid());
    EXPECT_FALSE(rgb(0, -0.01f, 0, 1).GetQColor(nullptr).isValid());
    EXPECT_FALSE(rgb(0, 0, NaN, 1).GetQColor(nullptr).isValid());
    EXPECT_FALSE(rgb(0, 0, 0, 1.01f).GetQColor(nullptr).isValid());
    const float over = 1.2f;
    EXPECT_FALSE(ColorExchange(formatOf({ ChAlpha }, TypeFloat), nullptr, &over).GetQColor(nullptr).isValid());
    const float grayOver[2] = { 1.2f, 1.0f };
    EXPECT_FALSE(
        ColorExchange(formatOf({ ChGray, ChAlpha }, TypeFloat), nullptr, grayOver).GetQColor(nullptr).isValid());
    // The limits themselves are allowed: components of exactly 0 and 1 are valid, and so is an
    // alpha of 0.
    EXPECT_TRUE(rgb(1, 0, 0, 0).GetQColor(nullptr).isValid());
}

TEST(ColorExchange, ConvertToAnotherValue)
{
    const ColorExchange colour = rgb(0.9f, 0.1f, 0.3f, 0.25f);

    const float one = 1.0f;
    ColorExchange alpha(formatOf({ ChAlpha }, TypeFloat), nullptr, &one);
    // The target's space and channel decide what is written, so it stays an alpha value and its
    // previous 1.0 is replaced.
    colour.ConvertTo(alpha);
    EXPECT_EQ(alpha.colorSpace(), CsNone);
    EXPECT_EQ(alpha.channel(), ChAlpha);
    EXPECT_EQ(alpha.component(0), 0.25f); // the only channel the two share

    const float half = 0.5f;
    const ColorExchange maskHalf(formatOf({ ChMask }, TypeFloat), nullptr, &half);
    ColorExchange selection(formatOf({ ChSelection }, TypeFloat), nullptr, &one);
    maskHalf.ConvertTo(selection);
    EXPECT_EQ(selection.channel(), ChSelection);
    // Mask and Selection are different channels, yet the value is carried over between two
    // non-colour values while the target keeps its own channel.
    EXPECT_EQ(selection.component(0), 0.5f);

    // Into Lab and back.
    ColorExchange lab(CMM::sCIELab(0, 0, 0));
    colour.ConvertTo(lab);
    EXPECT_EQ(lab.colorSpace(), CsLab);
    ColorExchange back;
    lab.ConvertTo(back);
    // Colours go through two conversions and are allowed an error of 0.01. Alpha is not converted
    // and is held to the much tighter 1e-4.
    EXPECT_NEAR(back.component(0), 0.9f, 0.01f);
    EXPECT_NEAR(back.component(1), 0.1f, 0.01f);
    EXPECT_NEAR(back.component(2), 0.3f, 0.01f);
    EXPECT_NEAR(back.component(3), 0.25f, 1e-4f); // alpha travels as an extra channel
}

TEST(ColorExchange, Equality)
{
    const ColorExchange a = rgb(0.1f, 0.2f, 0.3f, 1.0f);
    const ColorExchange b = rgb(0.1f, 0.2f, 0.3f, 0.5f);
    EXPECT_FALSE(a.IsEqual(b, false));
    // The second argument leaves alpha out of the comparison; the two values differ only there.
    EXPECT_TRUE(a.IsEqual(b, true));
    EXPECT_TRUE(a.IsEqual(rgb(0.1f, 0.2f, 0.3f, 1.0f, registryProfile("*sRGB")), false));
    // Repeats the previous check with the operands exchanged, as the missing profile may be on
    // either side.
    EXPECT_TRUE(rgb(0.1f, 0.2f, 0.3f, 1.0f, registryProfile("*sRGB")).IsEqual(a, false));
    EXPECT_FALSE(a.IsEqual(rgb(0.1f, 0.2f, 0.3f, 1.0f, registryProfile("*Lab")), false));
    EXPECT_FALSE(rgb(NaN, 0, 0, 1).IsEqual(rgb(NaN, 0, 0, 1), false));

    const QString path = QStringLiteral("/usr/share/color/icc/sRGB.icc");
    // The profile depends on the system, so this part runs only where the file exists.
    if (QFile::exists(path)) {
        SmartPtr<CMM::cProfile> first(new CMM::cProfile);
        SmartPtr<CMM::cProfile> second(new CMM::cProfile);
        ASSERT_TRUE(first->Load(path));
        ASSERT_TRUE(second->Load(path));
        // Both objects were loaded from the same file but are separate instances, and that is
        // enough to make the colours unequal. With one shared instance they are equal.
        EXPECT_FALSE(rgb(0.1f, 0.2f, 0.3f, 1, first).IsEqual(rgb(0.1f, 0.2f, 0.3f, 1, second), false));
        EXPECT_TRUE(rgb(0.1f, 0.2f, 0.3f, 1, first).IsEqual(rgb(0.1f, 0.2f, 0.3f, 1, first), false));
    }

    // Indexed values are never equal; non-colour values compare their one component and channel.
    const unsigned char index = 3;
    const ColorExchange i1(formatOf({ ChIndexed }, TypeU8), nullptr, &index);
    EXPECT_EQ(i1.colorSpace(), CsIndexed);
    // Even a comparison with itself gives false, so equality must not be used to detect an
    // unchanged indexed value.
    EXPECT_FALSE(i1.IsEqual(i1, false));
    const float v = 0.3f;
    const ColorExchange m1(formatOf({ ChMask }, TypeFloat), nullptr, &v);
    const ColorExchange m2(formatOf({ ChMask }, TypeFloat), nullptr, &v);
    const ColorExchange s1(formatOf({ ChSelection }, TypeFloat), nullptr, &v);
    EXPECT_TRUE(m1.IsEqual(m2, false));
    // Both hold 0.3, but one is a mask and the other a selection, so the channel alone makes them
    // differ.
    EXPECT_FALSE(m1.IsEqual(s1, false));
    // Differing spaces.
    EXPECT_FALSE(a.IsEqual(ColorExchange(CMM::sCIELab(10, 0, 0)), true));
}

} // namespace

} // namespace test_colorexchange
