/*
 * Checks the built-in profile creators, the white point names and the matrix helpers behind them.
 * A typical test calls a creator, inspects the header fields and tags in the model, then saves the
 * profile to memory and lets lcms2, or a direct look at the tag table, judge the bytes. That
 * second reading is independent of the code under test, so an error shared by its reader and
 * writer can still show. Tests build their own profiles and share no mutable state of this file.
 */
#include "cmm/lut/lut.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "support/lcms2oracle.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace test_builtinprofiles {

using namespace Nuvra::CMM;

namespace {

// cmsHPROFILE is a plain void pointer, which is why the unique_ptr below is declared on void. A
// null handle is never passed to the deleter.
struct CmsProfileDeleter
{
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using CmsProfile = std::unique_ptr<void, CmsProfileDeleter>;

// Empty bytes stand for a failed save, so callers test for them or for the null handle that lcms2
// then gives.
QByteArray SaveToBytes(const cProfile& profile)
{
    QBuffer buffer;
    if (!profile.Save(buffer))
        return {};
    return buffer.data();
}

// lcms2 copies the block when it opens it for reading, so a temporary array may be passed. The
// handle is null if the bytes are refused.
CmsProfile OpenInLcms(const QByteArray& bytes)
{
    return CmsProfile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

// Reads four bytes without a bounds check; the caller must make sure that at + 4 lies within the
// array.
quint32 BE32(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}

// Type signature and first data word of a tag in a serialised profile.
struct RawTag
{
    quint32 type = 0;
    quint32 word = 0;
};
std::optional<RawTag> FindRawTag(const QByteArray& b, quint32 sig)
{
    // 132 is the 128-byte header plus the tag count, the least that must be there before the count
    // can be read.
    if (b.size() < 132)
        return std::nullopt;
    const quint32 count = BE32(b, 128);
    // The loop trusts the count only as far as whole 12-byte entries fit: the second entry is read
    // only if the array holds at least 156 bytes.
    for (quint32 i = 0; i < count && 132 + qsizetype(i + 1) * 12 <= b.size(); ++i) {
        const qsizetype e = 132 + qsizetype(i) * 12;
        if (BE32(b, e) != sig)
            continue;
        const quint32 offset = BE32(b, e + 4);
        // Both words must fit, the type at offset and the data word at offset + 8, hence 12 bytes.
        // Widening first keeps a large 32-bit offset from wrapping in the sum.
        if (qsizetype(offset) + 12 > b.size())
            return std::nullopt;
        return RawTag { BE32(b, offset), BE32(b, offset + 8) };
    }
    return std::nullopt;
}

sCIExyY D50xyY()
{
    sCIExyY w;
    w.Set(D50_XYZ);
    return w;
}

sCIExyY Daylight(int kelvin)
{
    sCIExyY w;
    w.SetWhitePointFromTemp(kelvin);
    return w;
}

// The placeholder makes a missing text show up as such in a failed comparison, apart from a text
// that is there but empty. The string is a copy and doesn't depend on the profile's lifetime.
QString Text(const cProfile& p, icTagSignature sig)
{
    const QString* s = p.Tag<QString>(sig);
    return s ? *s : QStringLiteral("<none>");
}

// The tables of three rendering intents in both directions: AToB leads from device to PCS and BToA
// back.
constexpr icTagSignature kLutTags[]
    = { icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag };

} // namespace

// ---- white point names -----------------------------------------------------------------------

TEST(BuiltinProfiles, ShortIdentifyWhitePoint)
{
    // The cases mix written-out chromaticities with ones computed from a temperature. The second
    // illuminant A case lies about 0.0015 from the first, the root of 0.0006² + 0.0014², and must
    // still get the name. Where several entries are near enough, the expected name depends on the
    // order of the table, so reordering it can break these cases.
    struct Case
    {
        float x, y;
        const char* name;
    };
    const Case cases[] = {
        { 0.3457f, 0.3585f, "D50" },
        { 0.4476f, 0.4074f, "CIE illuminant A" },
        { 0.4470f, 0.4060f, "CIE illuminant A" }, // within the distance of the table entry
        { 0.3101f, 0.3162f, "CIE illuminant C" },
        { 0.3127f, 0.3291f, "D65 (daylight)" },
        { Daylight(6504).x, Daylight(6504).y, "D65 (daylight)" }, // ahead of "D65" in the table
        { Daylight(5500).x, Daylight(5500).y, "D55" },
        { Daylight(4000).x, Daylight(4000).y, "D40" },
        // The high daylight temperatures lie closer together than the naming distance: the
        // first entry within it gives the name.
        { Daylight(9300).x, Daylight(9300).y, "D91" },
        { D50xyY().x, D50xyY().y, "D50" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortIdentifyWhitePoint(sCIExyY(c.x, c.y, 1.0f)), QString::fromLatin1(c.name)) << c.x << ", " << c.y;
}

TEST(BuiltinProfiles, UnnamedWhitePointsGetTheirTemperature)
{
    // Far from every named entry: the correlated colour temperature by Robertson's method,
    // compared with McCamy's independent approximation.
    struct Case
    {
        float x, y;
    };
    for (const Case& c :
        { Case { 0.40f, 0.40f }, Case { 0.33f, 0.36f }, Case { 0.36f, 0.35f }, Case { 0.29f, 0.30f } }) {
        const QString name = ShortIdentifyWhitePoint(sCIExyY(c.x, c.y, 1.0f));
        // The name must be a whole number followed by K; the suffix is cut off before the
        // conversion, so other text before it fails the next check.
        ASSERT_TRUE(name.endsWith(QLatin1Char('K'))) << name.toStdString();
        bool ok = false;
        const int kelvin = name.chopped(1).toInt(&ok);
        ASSERT_TRUE(ok) << name.toStdString();
        // For (0.33, 0.36), n is -0.002 / -0.1742, about 0.0115, and the formula gives about 5599
        // K. The 2 percent tolerance then allows some 112 K either way, room for the difference
        // between the two approximations.
        const double n = (c.x - 0.3320) / (0.1858 - c.y);
        const double mcCamy = 449.0 * n * n * n + 3525.0 * n * n + 6823.3 * n + 5520.33;
        EXPECT_NEAR(kelvin, mcCamy, 0.02 * mcCamy) << name.toStdString();
    }
    // Outside the range of the isotemperature lines (no sign change): no name.
    EXPECT_TRUE(ShortIdentifyWhitePoint(sCIExyY(0.60f, 0.38f, 1.0f)).isNull());
    // Ordered comparisons with NaN are false, so a range or distance test can let it through by
    // accident. isNull is stricter than isEmpty: an empty but non-null string would fail.
    EXPECT_TRUE(ShortIdentifyWhitePoint(sCIExyY(NAN, 0.3f, 1.0f)).isNull());
}

// ---- matrix helpers --------------------------------------------------------------------------

TEST(BuiltinProfiles, TransferMatrixMapsWhiteAndPrimaries)
{
    // Rows of m are X, Y and Z, columns are red, green and blue. The column checks have to come
    // before the adaptation, which overwrites m in place.
    const sCIExyY white = Daylight(6504);
    sCIExyYTriple p;
    p.red = sCIExyY(0.64f, 0.33f, 1.0f);
    p.green = sCIExyY(0.30f, 0.60f, 1.0f);
    p.blue = sCIExyY(0.15f, 0.06f, 1.0f);
    mat33real_t m;
    ASSERT_TRUE(BuildRGB2XYZ_TransferMatrix(m, white, p));
    // Device white is the white point with Y = 1; each column has its primary's chromaticity.
    sCIEXYZ w;
    w.Set(sCIExyY(white.x, white.y, 1.0f));
    // A row sum is the matrix applied to device white (1, 1, 1), so the three sums are the XYZ of
    // white.
    EXPECT_NEAR(m[0][0] + m[0][1] + m[0][2], w.X, 1e-5);
    EXPECT_NEAR(m[1][0] + m[1][1] + m[1][2], 1.0, 1e-5);
    EXPECT_NEAR(m[2][0] + m[2][1] + m[2][2], w.Z, 1e-5);
    const sCIExyY* prim[3] = { &p.red, &p.green, &p.blue };
    for (int k = 0; k < 3; ++k) {
        // Dividing by X + Y + Z removes the scaling that fits each primary to the white, leaving
        // its chromaticity; red must give 0.64 and 0.33 again.
        const float sum = m[0][k] + m[1][k] + m[2][k];
        EXPECT_NEAR(m[0][k] / sum, prim[k]->x, 1e-5);
        EXPECT_NEAR(m[1][k] / sum, prim[k]->y, 1e-5);
    }
    // Adapted to D50, device white becomes D50.
    ASSERT_TRUE(AdaptMatrixToD50(m, white));
    EXPECT_NEAR(m[0][0] + m[0][1] + m[0][2], 0.9642, 1e-4);
    EXPECT_NEAR(m[1][0] + m[1][1] + m[1][2], 1.0, 1e-4);
    EXPECT_NEAR(m[2][0] + m[2][1] + m[2][2], 0.8249, 1e-4);

    // Two equal primaries and a white point with y = 0 give no matrix; m is left alone.
    const mat33real_t before = m;
    // Equal primaries make two columns of the primaries' matrix the same, so it has no inverse. A
    // white with y = 0 fails for another reason, as its XYZ needs a division by y. The copy in
    // before was taken after the adaptation, so a call that writes to m and then fails is noticed.
    sCIExyYTriple twoEqual = p;
    twoEqual.green = twoEqual.red;
    EXPECT_FALSE(BuildRGB2XYZ_TransferMatrix(m, white, twoEqual));
    EXPECT_FALSE(BuildRGB2XYZ_TransferMatrix(m, sCIExyY(0.3f, 0.0f, 1.0f), p));
    EXPECT_EQ(m, before);
}

// ---- the creators ----------------------------------------------------------------------------

TEST(BuiltinProfiles, HeaderDefaults)
{
    // The second of slack on each side lets a time cut to whole seconds pass: created at
    // 10:00:05.7 and stored as 10:00:05, it is still later than the bound of 10:00:04.7.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const cProfile::ptr_t profiles[]
        = { cProfile::CreateRGB(nullptr, nullptr, nullptr), cProfile::CreateGray(nullptr, nullptr),
              cProfile::CreateLab(nullptr), cProfile::CreateXYZ(), cProfile::Create_sRGB() };
    // Going through the array by reference creates no further ptr_t, which the check for a
    // reference count of 1 relies on.
    for (const cProfile::ptr_t& p : profiles) {
        ASSERT_TRUE(p);
        SCOPED_TRACE(Text(*p, icSigProfileDescriptionTag).toStdString());
        EXPECT_EQ(p->version, 0x02300000u);
        EXPECT_EQ(p->cmmType, icMakeSignature('N', 'U', 'V', 'R'));
        EXPECT_EQ(p->manufacturer, icMakeSignature('N', 'U', 'V', 'R'));
        EXPECT_EQ(p->creator, icMakeSignature('N', 'U', 'V', 'R'));
        EXPECT_EQ(p->platform, icSigMacintosh);
        EXPECT_EQ(p->illuminant, D50_XYZ);
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_GE(p->creationDate, before);
        EXPECT_LE(p->creationDate, QDateTime::currentDateTime().addSecs(1));
    }
    // Each call makes a new profile.
    EXPECT_NE(cProfile::Create_sRGB().get(), cProfile::Create_sRGB().get());
}

TEST(BuiltinProfiles, ClassesSpacesAndTags)
{
    const sCIExyY d50 = D50xyY();
    const sCIExyY d65 = Daylight(6504);
    const float two = 2.0f;
    cGammaTable gray22;
    gray22.Build(256, 1, &two);

    // A case holds a function instead of a finished profile, so creation happens inside the loop
    // under the trace with the case's name. The lambdas capture the white points and the gamma
    // table by reference; these must be declared before the list and outlive it.
    struct Case
    {
        const char* name;
        std::function<cProfile::ptr_t()> make;
        icProfileClassSignature cls;
        icColorSpaceSignature space, pcs;
        const char* desc;
        const char* dmdd;
        std::vector<icTagSignature> present, absent;
    };
    // Optional arguments decide which tags exist. The bare variants have no white point tag, and a
    // given white point adds the tag and also its name to the description: 6504 K turns "Lab
    // identity" into "Lab D65 (daylight) identity". The absent lists are as important as the
    // present ones, since they catch tags written without their argument.
    const std::vector<Case> cases = {
        { "RGB bare", [] { return cProfile::CreateRGB(nullptr, nullptr, nullptr); }, icSigDisplayClass, icSigRgbData,
            icSigXYZData, "RGB virtual profile", "RGB built-in",
            { icSigProfileDescriptionTag, icSigDeviceModelDescTag, icSigCopyrightTag },
            { icSigMediaWhitePointTag, icSigRedColorantTag, icSigChromaticityTag, icSigRedTRCTag } },
        { "Gray22", [&] { return cProfile::CreateGray(&d50, &gray22); }, icSigDisplayClass, icSigGrayData, icSigXYZData,
            "Gray D50 virtual profile", "Gray built-in", { icSigMediaWhitePointTag, icSigGrayTRCTag },
            { icSigCopyrightTag, icSigRedTRCTag } },
        { "Gray bare", [] { return cProfile::CreateGray(nullptr, nullptr); }, icSigDisplayClass, icSigGrayData,
            icSigXYZData, "Gray virtual profile", "Gray built-in", {}, { icSigMediaWhitePointTag, icSigGrayTRCTag } },
        { "Lab bare", [] { return cProfile::CreateLab(nullptr); }, icSigAbstractClass, icSigLabData, icSigLabData,
            "Lab identity", "Lab built-in", { icSigAToB0Tag, icSigBToA0Tag, icSigCopyrightTag },
            { icSigMediaWhitePointTag, icSigPreview0Tag, icSigAToB1Tag } },
        { "Lab D50", [&] { return cProfile::CreateLab(&d50); }, icSigAbstractClass, icSigLabData, icSigLabData,
            "Lab D50 identity", "Lab built-in", { icSigAToB0Tag, icSigBToA0Tag, icSigMediaWhitePointTag },
            { icSigRedColorantTag } },
        { "Lab D65", [&] { return cProfile::CreateLab(&d65); }, icSigAbstractClass, icSigLabData, icSigLabData,
            "Lab D65 (daylight) identity", "Lab built-in", { icSigAToB0Tag, icSigBToA0Tag, icSigMediaWhitePointTag },
            {} },
        { "XYZ", [] { return cProfile::CreateXYZ(); }, icSigAbstractClass, icSigXYZData, icSigXYZData, "XYZ identity",
            "XYZ built-in", { icSigAToB0Tag, icSigBToA0Tag, icSigPreview0Tag, icSigMediaWhitePointTag },
            { icSigRedColorantTag } },
        { "sRGB", [] { return cProfile::Create_sRGB(); }, icSigDisplayClass, icSigRgbData, icSigXYZData,
            "sRGB IEC61966-2.1", "sRGB built-in",
            { icSigMediaWhitePointTag, icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag,
                icSigChromaticityTag, icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag, icSigCopyrightTag },
            { icSigAToB0Tag, icSigGrayTRCTag } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cProfile::ptr_t p = c.make();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->deviceClass, c.cls);
        EXPECT_EQ(p->colorSpace, c.space);
        EXPECT_EQ(p->pcs, c.pcs);
        EXPECT_EQ(Text(*p, icSigProfileDescriptionTag), QString::fromLatin1(c.desc));
        EXPECT_EQ(Text(*p, icSigDeviceModelDescTag), QString::fromLatin1(c.dmdd));
        for (icTagSignature t : c.present)
            EXPECT_TRUE(p->HasTag(t)) << std::hex << unsigned(t);
        for (icTagSignature t : c.absent)
            EXPECT_FALSE(p->HasTag(t)) << std::hex << unsigned(t);

        // lcms2 reads the same class, space and PCS from our serialisation.
        const QByteArray bytes = SaveToBytes(*p);
        // Checked apart from the lcms2 handle, so a failed save isn't mistaken for bytes that
        // lcms2 refuses.
        ASSERT_FALSE(bytes.isEmpty());
        CmsProfile cms = OpenInLcms(bytes);
        ASSERT_TRUE(cms);
        // The two libraries have enum types of their own for the same ICC signatures, so the plain
        // numbers are compared.
        EXPECT_EQ(unsigned(cmsGetDeviceClass(cms.get())), unsigned(c.cls));
        EXPECT_EQ(unsigned(cmsGetColorSpace(cms.get())), unsigned(c.space));
        EXPECT_EQ(unsigned(cmsGetPCS(cms.get())), unsigned(c.pcs));
        // This is the raw version word of the header, where 0x02300000 means 2.3, not a decimal
        // number.
        EXPECT_EQ(cmsGetEncodedICCversion(cms.get()), 0x02300000u);
        // Zeroed beforehand, so a lookup that writes nothing leaves an empty string to compare
        // instead of stray memory.
        char desc[128] = {};
        cmsGetProfileInfoASCII(cms.get(), cmsInfoDescription, "en", "US", desc, sizeof desc);
        EXPECT_STREQ(desc, c.desc);
    }
}

TEST(BuiltinProfiles, BareRGBKeepsD50MediaWhite)
{
    const cProfile::ptr_t p = cProfile::CreateRGB(nullptr, nullptr, nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Tags().size(), 3u);
    EXPECT_EQ(p->mediaWhitePoint, D50_XYZ);
    EXPECT_EQ(Text(*p, icSigCopyrightTag), QString::fromLatin1(BuiltinCopyrightNotice));
}

TEST(BuiltinProfiles, PrimariesWithoutWhiteGiveOnlyChrm)
{
    // Colorants need a white point to scale the primaries, so without one only the chromaticities
    // can be stored. They are compared with == because the profile hasn't been saved and its
    // values haven't been rounded to fixed point.
    sCIExyYTriple p;
    p.red = sCIExyY(0.64f, 0.33f, 1.0f);
    p.green = sCIExyY(0.30f, 0.60f, 1.0f);
    p.blue = sCIExyY(0.15f, 0.06f, 1.0f);
    const cProfile::ptr_t profile = cProfile::CreateRGB(nullptr, &p, nullptr);
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->Tag<sCIExyYTriple>(icSigChromaticityTag));
    EXPECT_EQ(*profile->Tag<sCIExyYTriple>(icSigChromaticityTag), p);
    EXPECT_FALSE(profile->HasTag(icSigRedColorantTag));
    EXPECT_FALSE(profile->HasTag(icSigMediaWhitePointTag));
}

TEST(BuiltinProfiles, UnusablePrimariesOrWhiteGiveNull)
{
    const sCIExyY d65 = Daylight(6504);
    sCIExyYTriple twoEqual;
    twoEqual.red = sCIExyY(0.64f, 0.33f, 1.0f);
    twoEqual.green = twoEqual.red;
    twoEqual.blue = sCIExyY(0.15f, 0.06f, 1.0f);
    // The white point is a good one here, so only the primaries can be the cause; the calls below
    // pass no primaries and test the white point alone.
    EXPECT_FALSE(cProfile::CreateRGB(&d65, &twoEqual, nullptr));
    // A white point with y = 0 has no XYZ.
    const sCIExyY bad(0.3f, 0.0f, 1.0f);
    EXPECT_FALSE(cProfile::CreateRGB(&bad, nullptr, nullptr));
    EXPECT_FALSE(cProfile::CreateGray(&bad, nullptr));
    EXPECT_FALSE(cProfile::CreateLab(&bad));
}

TEST(BuiltinProfiles, SRGBColorantsAndWhite)
{
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);
    // The media white is the 6504 K white, not D50.
    const sCIEXYZ* wtpt = srgb->Tag<sCIEXYZ>(icSigMediaWhitePointTag);
    ASSERT_TRUE(wtpt);
    EXPECT_NEAR(wtpt->X, 0.9505, 1e-3);
    EXPECT_NEAR(wtpt->Y, 1.0, 1e-6);
    EXPECT_NEAR(wtpt->Z, 1.089, 1e-3);
    // The profile keeps the media white twice, as a tag and as a field, and the two must agree.
    EXPECT_EQ(srgb->mediaWhitePoint, *wtpt);

    // Colorants: the primaries adapted to D50 by Bradford, as lcms2's own sRGB has them.
    CmsProfile theirs(cmsCreate_sRGBProfile());
    const std::pair<icTagSignature, cmsTagSignature> colorants[] = {
        { icSigRedColorantTag, cmsSigRedColorantTag },
        { icSigGreenColorantTag, cmsSigGreenColorantTag },
        { icSigBlueColorantTag, cmsSigBlueColorantTag },
    };
    for (const auto& [ours, cms] : colorants) {
        const sCIEXYZ* a = srgb->Tag<sCIEXYZ>(ours);
        // cmsReadTag returns memory that belongs to the profile, so the pointers aren't freed and
        // hold only while theirs is open.
        const auto* b = static_cast<const cmsCIEXYZ*>(cmsReadTag(theirs.get(), cms));
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        EXPECT_NEAR(a->X, b->X, 1e-3);
        EXPECT_NEAR(a->Y, b->Y, 1e-3);
        EXPECT_NEAR(a->Z, b->Z, 1e-3);
    }

    // The tone curve is the 1024-entry sRGB function.
    const cGammaTable* trc = srgb->Tag<cGammaTable>(icSigGreenTRCTag);
    ASSERT_TRUE(trc);
    EXPECT_EQ(trc->Size(), 1024u);
    EXPECT_EQ(trc->Type(), 4);
    const cmsToneCurve* cmsTrc = static_cast<const cmsToneCurve*>(cmsReadTag(theirs.get(), cmsSigGreenTRCTag));
    // 1023 is 33 * 31, so a step of 31 hits both the first and the last entry. The tolerance of
    // 2e-5 is a little more than one 16-bit step, 1 / 65535 or about 1.53e-5.
    for (int i = 0; i < 1024; i += 31)
        EXPECT_NEAR((*trc)[size_t(i)] / 65535.0, cmsEvalToneCurveFloat(cmsTrc, float(i / 1023.0)), 2e-5) << i;

    // Saved as version 2.3 the curves are 1024-entry 'curv' tables.
    const QByteArray bytes = SaveToBytes(*srgb);
    for (icTagSignature sig : { icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag }) {
        // The raw bytes are read because the model and lcms2 both present a curve without showing
        // which element type held it. For 'curv' the word after the type header is the entry
        // count, here 1024.
        const auto raw = FindRawTag(bytes, sig);
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->type, icMakeSignature('c', 'u', 'r', 'v'));
        EXPECT_EQ(raw->word, 1024u);
    }
}

TEST(BuiltinProfiles, IdentityLUTsPassValuesThrough)
{
    for (const cProfile::ptr_t& p : { cProfile::CreateLab(nullptr), cProfile::CreateXYZ() }) {
        ASSERT_TRUE(p);
        for (icTagSignature sig : { icSigAToB0Tag, icSigBToA0Tag }) {
            const cLUT* lut = p->Tag<cLUT>(sig);
            ASSERT_TRUE(lut);
            EXPECT_EQ(lut->InputChannels(), 3);
            EXPECT_EQ(lut->OutputChannels(), 3);
        }
        // lcms2 evaluates the saved identity tables as the identity.
        CmsProfile cms = OpenInLcms(SaveToBytes(*p));
        // A failed save gives empty bytes, which lcms2 refuses, so this check covers the saving
        // too.
        ASSERT_TRUE(cms);
        EXPECT_TRUE(cmsIsTag(cms.get(), cmsSigAToB0Tag));
        // The table is read and run directly, not through a colour transform, which keeps lcms2's
        // conversions between PCS encodings out of the result. The pipeline belongs to the profile
        // and must not be freed here.
        auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(cms.get(), cmsSigAToB0Tag));
        ASSERT_TRUE(pipeline);
        // Three different values show up swapped channels as well as rounding. No tolerance is
        // given: 0x1234 has to come out as 0x1234.
        const cmsUInt16Number in[3] = { 0x1234, 0x8000, 0xFEDC };
        cmsUInt16Number out[3] = {};
        cmsPipelineEval16(in, out, pipeline);
        EXPECT_EQ(out[0], in[0]);
        EXPECT_EQ(out[1], in[1]);
        EXPECT_EQ(out[2], in[2]);
    }
}

// ---- the CMYK resource -----------------------------------------------------------------------

TEST(BuiltinProfiles, CMYKResourceIsEmbedded)
{
    // Reachable from an executable that links the static library, before any creator ran.
    EXPECT_TRUE(QFile(QString::fromLatin1(BuiltinCMYKResource)).exists());
    // The existence check above must stay ahead of this call, or it would no longer show that the
    // resource is registered without it. Afterwards the resource must still open and read.
    InitBuiltinProfileResources();
    QFile file(QString::fromLatin1(BuiltinCMYKResource));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Guards the reads at 0 and 36. The size field at 0 has to equal the length of the resource,
    // so a cut or padded file fails.
    ASSERT_GE(bytes.size(), 128);
    EXPECT_EQ(BE32(bytes, 0), quint32(bytes.size()));
    EXPECT_EQ(BE32(bytes, 36), icMakeSignature('a', 'c', 's', 'p'));

    CmsProfile cms = OpenInLcms(bytes);
    ASSERT_TRUE(cms);
    EXPECT_EQ(cmsGetDeviceClass(cms.get()), cmsSigOutputClass);
    EXPECT_EQ(cmsGetColorSpace(cms.get()), cmsSigCmykData);
    EXPECT_EQ(cmsGetPCS(cms.get()), cmsSigLabData);
    EXPECT_LT(cmsGetEncodedICCversion(cms.get()), 0x04000000u);
    for (cmsUInt32Number intent : { INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION }) {
        // Used as input, lcms2 looks for the AToB table of the intent; used as output, for the
        // BToA table. The two checks over three intents cover six tables.
        EXPECT_TRUE(cmsIsCLUT(cms.get(), intent, LCMS_USED_AS_INPUT)) << intent;
        EXPECT_TRUE(cmsIsCLUT(cms.get(), intent, LCMS_USED_AS_OUTPUT)) << intent;
    }
}

TEST(BuiltinProfiles, CreateCMYKLoadsTheResource)
{
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    EXPECT_EQ(cmyk->deviceClass, icSigOutputClass);
    EXPECT_EQ(cmyk->colorSpace, icSigCmykData);
    EXPECT_EQ(cmyk->pcs, icSigLabData);
    EXPECT_LT(cmyk->version, 0x04000000u);
    for (icTagSignature sig : kLutTags) {
        const cLUT* lut = cmyk->Tag<cLUT>(sig);
        ASSERT_TRUE(lut) << std::hex << unsigned(sig);
        // Tables towards the PCS take the 4 inks and give 3 Lab values; the others run the
        // opposite way with 3 inputs and 4 outputs.
        const bool toPCS = sig == icSigAToB0Tag || sig == icSigAToB1Tag || sig == icSigAToB2Tag;
        EXPECT_EQ(lut->InputChannels(), toPCS ? 4 : 3);
        EXPECT_EQ(lut->OutputChannels(), toPCS ? 3 : 4);
    }
    // The resource's own description stays; the model text it lacks is added.
    EXPECT_EQ(Text(*cmyk, icSigProfileDescriptionTag), QStringLiteral("Nuvra CMYK (FOGRA39)"));
    EXPECT_EQ(Text(*cmyk, icSigDeviceModelDescTag), QStringLiteral("CMYK built-in"));
    EXPECT_TRUE(cmyk->HasTag(icSigCopyrightTag));
    EXPECT_TRUE(cmyk->HasTag(icSigMediaWhitePointTag));
    // The paper white of the print condition, relative to D50 by the tag.
    EXPECT_NEAR(cmyk->mediaWhitePoint.Y, 0.876, 0.01);

    // Written out again, lcms2 reads the same kind of profile with the tables of every intent.
    CmsProfile cms = OpenInLcms(SaveToBytes(*cmyk));
    ASSERT_TRUE(cms);
    EXPECT_EQ(cmsGetDeviceClass(cms.get()), cmsSigOutputClass);
    EXPECT_EQ(cmsGetColorSpace(cms.get()), cmsSigCmykData);
    EXPECT_EQ(cmsGetPCS(cms.get()), cmsSigLabData);
    for (cmsUInt32Number intent : { INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION }) {
        EXPECT_TRUE(cmsIsCLUT(cms.get(), intent, LCMS_USED_AS_INPUT)) << intent;
        EXPECT_TRUE(cmsIsCLUT(cms.get(), intent, LCMS_USED_AS_OUTPUT)) << intent;
    }

    // A second call reads a new profile.
    EXPECT_NE(cProfile::Create_CMYK().get(), cmyk.get());
}

} // namespace test_builtinprofiles
