/*
 * Supplies the profile tests with ways to save a cProfile to bytes, compare two profiles and
 * inspect the saved file. Comparison works on two levels: expectSameProfile goes through header
 * fields and tags in memory, while expectSameLcmsTransform lets lcms2 judge the colours that two
 * files produce. expectTidyTagTable and independentProfileID look at the raw bytes by offset,
 * without going through cProfile. Small profiles for the tests come from minimalProfile and
 * withTag.
 */
#include "cmm/profile/profileiotestutil.h"

#include "cmm/lut/lut.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/profileio.h"
#include "support/lcms2oracle.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using namespace Nuvra::CMM;

namespace ProfileTest {

namespace {

// The version of the saved profile decides, not that of the source: below version 4 the
// expectation is reduced to what ToIccAscii keeps.
QString expectedText(const cProfile& saved, icTagSignature sig, const QString& text)
{
    // desc and text hold ASCII only; mluc (version 4, all but targ) keeps the full text.
    if (saved.IsVersion4() && sig != icSigCharTargetTag)
        return text;
    return QString::fromLatin1(ToIccAscii(text));
}

void expectSameCurve(const cGammaTable& a, const cGammaTable& b, const char* what)
{
    EXPECT_EQ(a.Table(), b.Table()) << what;
}

void expectSameLUT(const cLUT& a, const cLUT& b)
{
    EXPECT_EQ(a.Flags(), b.Flags());
    EXPECT_EQ(a.TagType(), b.TagType());
    EXPECT_EQ(a.InputChannels(), b.InputChannels());
    EXPECT_EQ(a.OutputChannels(), b.OutputChannels());
    EXPECT_EQ(a.GrayAxisCorrection(), b.GrayAxisCorrection());
    if (a.HasStage(LUT_HAS_GRID)) {
        EXPECT_EQ(a.GridPoints(), b.GridPoints());
        EXPECT_EQ(a.GridPrecision(), b.GridPrecision());
        // Must be fatal: std::equal reads as many entries from b as a has, so a shorter grid in b
        // would be read past its end.
        ASSERT_EQ(a.GridSize(), b.GridSize());
        EXPECT_TRUE(std::equal(a.GridData(), a.GridData() + a.GridSize(), b.GridData()));
    }
    for (eLUT_Flags m : { LUT_HAS_MATRIX, LUT_HAS_MATRIX3, LUT_HAS_MATRIX4 }) {
        if (!a.HasStage(m))
            continue;
        EXPECT_EQ(a.Matrix(m), b.Matrix(m));
        EXPECT_EQ(a.Offset(m), b.Offset(m));
    }
    // Curve sets 1 and 3 have one curve per input channel, sets 2 and 4 one per output channel.
    // The count bounds the loop over Curves below.
    const struct
    {
        int set;
        eLUT_Flags bit;
        int channels;
    } sets[] = { { 1, LUT_HAS_CURVES1, a.InputChannels() }, { 2, LUT_HAS_CURVES2, a.OutputChannels() },
        { 3, LUT_HAS_CURVES3, a.InputChannels() }, { 4, LUT_HAS_CURVES4, a.OutputChannels() } };
    for (const auto& s : sets) {
        if (!a.HasStage(s.bit))
            continue;
        for (int i = 0; i < s.channels; ++i)
            expectSameCurve(a.Curves(s.set)[i], b.Curves(s.set)[i], "LUT curve");
    }
}

} // namespace

// A profile that lcms2 cannot open leaves h null, so callers have to test h before use. lcms2
// copies the memory block when it opens it for reading, so the byte array need not outlive this
// object.
LcmsProfile::LcmsProfile(const QByteArray& bytes)
    : h(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())))
{
}

LcmsProfile::~LcmsProfile()
{
    if (h)
        cmsCloseProfile(h);
}

// A failed save returns an empty array, whatever was written before the failure; ok tells the two
// outcomes apart and may be null.
QByteArray saveToBytes(const cProfile& p, bool* ok)
{
    QBuffer buffer;
    const bool saved = p.Save(buffer);
    if (ok)
        *ok = saved;
    return saved ? buffer.data() : QByteArray();
}

// Computes the ICC profile ID as the MD5 of the file with the flags (44), the rendering intent
// (64) and the ID field itself (84) zeroed. The array is taken by value, so the caller's bytes
// stay as they are, and it must hold at least 100 bytes.
QByteArray independentProfileID(QByteArray bytes)
{
    std::memset(bytes.data() + 44, 0, 4);
    std::memset(bytes.data() + 64, 0, 4);
    std::memset(bytes.data() + 84, 0, 16);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// The order of arguments matters: a is the source and b the profile read back, since the text
// expectation is derived from the version of b.
void expectSameProfile(const cProfile& a, const cProfile& b)
{
    EXPECT_EQ(a.deviceClass, b.deviceClass);
    EXPECT_EQ(a.colorSpace, b.colorSpace);
    EXPECT_EQ(a.pcs, b.pcs);
    EXPECT_EQ(a.renderingIntent, b.renderingIntent);
    EXPECT_EQ(a.illuminant, b.illuminant);
    EXPECT_EQ(a.mediaWhitePoint, b.mediaWhitePoint);
    EXPECT_EQ(a.mediaBlackPoint, b.mediaBlackPoint);
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.cmmType, b.cmmType);
    EXPECT_EQ(a.platform, b.platform);
    EXPECT_EQ(a.manufacturer, b.manufacturer);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.creator, b.creator);
    EXPECT_EQ(a.creationDate, b.creationDate);

    // Equal counts, together with each signature of a being found in b, rule out extra tags in b.
    ASSERT_EQ(a.Tags().size(), b.Tags().size());
    for (const auto& [sig, object] : a.Tags()) {
        // Labels failures with the tag's four letters, highest byte first: 0x77747074 reads
        // "wtpt".
        SCOPED_TRACE(
            QByteArray::fromStdString(std::string { char(sig >> 24), char(sig >> 16), char(sig >> 8), char(sig) })
                .toStdString());
        ASSERT_TRUE(b.HasTag(sig));
        // The tag objects of a are untyped pointers, so the family has to name the type that is
        // really stored; a wrong cast here would be undefined behaviour. b.Tag is dereferenced
        // safely because HasTag was asserted above.
        switch (TagFamily(sig)) {
        case eTagFamily::Text:
            EXPECT_EQ(expectedText(b, sig, *static_cast<const QString*>(object)), *b.Tag<QString>(sig));
            break;
        case eTagFamily::XYZ:
            EXPECT_EQ(*static_cast<const sCIEXYZ*>(object), *b.Tag<sCIEXYZ>(sig));
            break;
        case eTagFamily::Chad:
            EXPECT_EQ(*static_cast<const mat33real_t*>(object), *b.Tag<mat33real_t>(sig));
            break;
        case eTagFamily::Curve:
            expectSameCurve(*static_cast<const cGammaTable*>(object), *b.Tag<cGammaTable>(sig), "TRC");
            break;
        case eTagFamily::LUT:
            expectSameLUT(*static_cast<const cLUT*>(object), *b.Tag<cLUT>(sig));
            break;
        case eTagFamily::Primaries:
            EXPECT_EQ(*static_cast<const sCIExyYTriple*>(object), *b.Tag<sCIExyYTriple>(sig));
            break;
        case eTagFamily::DateTime:
            EXPECT_EQ(*static_cast<const QDateTime*>(object), *b.Tag<QDateTime>(sig));
            break;
        case eTagFamily::Unknown:
            EXPECT_EQ(static_cast<const sUnknownTag*>(object)->data, b.Tag<sUnknownTag>(sig)->data);
            break;
        }
    }
}

void expectSameLcmsTransform(const QByteArray& original, const QByteArray& saved)
{
    LcmsProfile a(original), b(saved);
    ASSERT_TRUE(a.h && b.h);
    // Named colour and device link profiles are skipped, as they do not describe an ordinary
    // device-to-Lab conversion.
    const cmsProfileClassSignature cls = cmsGetDeviceClass(a.h);
    if (cls == cmsSigNamedColorClass || cls == cmsSigLinkClass)
        return;
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(a.h, 2, FALSE);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Without the cache and the optimizer, lcms2 evaluates the stages as the file gives them,
    // which makes a tolerance of 1e-6 reasonable.
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE;
    cmsHTRANSFORM ta = cmsCreateTransform(a.h, format, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, flags);
    cmsHTRANSFORM tb = ta ? cmsCreateTransform(b.h, format, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, flags) : nullptr;
    cmsCloseProfile(lab);
    // A source that lcms2 cannot convert to Lab gives nothing to compare. Once the source does
    // convert, the saved profile has to convert too.
    if (!ta)
        return;
    ASSERT_NE(tb, nullptr);
    const int channels = int(T_CHANNELS(format));
    const uint16_t levels[] = { 0, 0x1234, 0x5555, 0x8000, 0xC000, 0xFFFF };
    for (int k = 0; k < 216; ++k) {
        uint16_t in[16] = {};
        // Counts in base 6 over the levels, 6 x 6 x 6 = 216 combinations: k = 8 picks levels 2, 1
        // and 0. Channels from the fourth on repeat the level of the third.
        for (int c = 0; c < channels; ++c)
            in[c] = levels[(k / (c == 0 ? 1 : c == 1 ? 6 : 36)) % 6];
        cmsCIELab la, lb;
        cmsDoTransform(ta, in, &la, 1);
        cmsDoTransform(tb, in, &lb, 1);
        EXPECT_NEAR(la.L, lb.L, 1e-6) << k;
        EXPECT_NEAR(la.a, lb.a, 1e-6) << k;
        EXPECT_NEAR(la.b, lb.b, 1e-6) << k;
    }
    cmsDeleteTransform(ta);
    cmsDeleteTransform(tb);
}

void expectTidyTagTable(const QByteArray& bytes)
{
    // 128 bytes of header plus the 4-byte tag count; reading the count needs all 132.
    ASSERT_GE(bytes.size(), 132);
    EXPECT_EQ(get32(bytes, 0), uint32_t(bytes.size()));
    const uint32_t count = get32(bytes, 128);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (uint32_t i = 0; i < count; ++i) {
        // A table entry takes 12 bytes: signature, offset and size.
        const uint32_t offset = get32(bytes, 132 + 12 * i + 4), size = get32(bytes, 132 + 12 * i + 8);
        EXPECT_EQ(offset % 4, 0u);
        ranges.emplace_back(offset, size);
    }
    // Tags may be stored in another order than the table lists them, so the gaps can be measured
    // only after sorting by offset.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 0; i < ranges.size(); ++i) {
        const uint32_t end = ranges[i].first + ranges[i].second;
        const uint32_t next = i + 1 < ranges.size() ? ranges[i + 1].first : uint32_t(bytes.size());
        // Allows up to three bytes of padding: data at 144 with size 90 ends at 234, and the next
        // starts at 236. The subtraction is unsigned, so overlapping data wraps to a huge value
        // and fails as well. The last range is measured against the end of the file.
        EXPECT_LT(next - end, 4u);
        for (uint32_t k = end; k < next; ++k)
            EXPECT_EQ(bytes[k], '\0');
    }
}

// A description and a D50 white point, with no curves or LUT, so there is no colour conversion in
// it to test.
QByteArray minimalProfile()
{
    return makeProfile({ { sig("desc"), descTag("minimal") }, { sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249) } });
}

// Wraps raw tag data in a small profile, so that reading a single tag can be tested at a chosen
// version.
QByteArray withTag(uint32_t signature, const QByteArray& data, uint32_t version)
{
    return makeProfile({ { sig("desc"), descTag("x") }, { signature, data } }, version);
}

} // namespace ProfileTest
