/*
 * Exercises the in-memory profile model: its defaults, how it stores and replaces tags, and the
 * values it derives from them, such as media points, intent support and the adaptation matrix. The
 * usual path is to fill a cProfile through SetTag and read it back through Tag, GetTag or a public
 * header field. Where loading matters, profile bytes are built with helpers such as makeProfile
 * and passed to loadBytes. Ownership depends on the SetTag overload: a plain value is copied,
 * while the form with a trailing bool takes over a heap object. The last tests call
 * Tag2ClassAction directly, where copying and freeing are separate steps on untyped pointers.
 */
#include "cmm/profile/cprofile.h"

#include "base/smartptr.h"
#include "cmm/lut/lut.h"
#include "cmm/math/adaptation.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/profiletestutil.h"

#include <gtest/gtest.h>

namespace test_cprofile {

using namespace Nuvra::CMM;
using namespace ProfileTest;

namespace {

// The tolerance is absolute and applied per component, so passing 0 asks for exactly equal floats.
void expectXYZNear(const sCIEXYZ& a, const sCIEXYZ& b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.X, b.X, tol);
    EXPECT_NEAR(a.Y, b.Y, tol);
    EXPECT_NEAR(a.Z, b.Z, tol);
}

// Supplies a value of the Curve family. Most uses only need the tag to be present; the deep copy
// test also compares the table contents.
cGammaTable gamma22()
{
    const float g[1] = { 2.2f };
    cGammaTable t;
    t.Build(256, 1, g);
    return t;
}

} // namespace

TEST(cProfile, NewProfileHasTheDefaults)
{
    // Held by a single SmartPtr, so that the count below is read with exactly one owner.
    Nuvra::SmartPtr<cProfile> p(new cProfile);
    EXPECT_EQ(p->refCount(), 1);
    // All bits set is not an ICC class signature, so a new profile has no usable device class
    // until one is assigned.
    EXPECT_EQ(uint32_t(p->deviceClass), 0xFFFFFFFFu);
    EXPECT_EQ(p->colorSpace, icSigRgbData);
    EXPECT_EQ(p->pcs, icSigXYZData);
    EXPECT_EQ(p->renderingIntent, icPerceptual);
    // The top byte is the major version and the next nibble the minor one, so this is 2.3 and
    // IsVersion4 must be false.
    EXPECT_EQ(p->version, 0x02300000u);
    EXPECT_FALSE(p->IsVersion4());
    EXPECT_EQ(p->flags, 0u);
    EXPECT_EQ(p->attributes, 0u);
    EXPECT_EQ(p->cmmType, sig("NUVR"));
    EXPECT_EQ(uint32_t(p->platform), sig("APPL"));
    EXPECT_EQ(p->manufacturer, sig("NUVR"));
    EXPECT_EQ(p->creator, sig("NUVR"));
    EXPECT_EQ(p->model, 0u);
    EXPECT_TRUE(p->creationDate.isValid());
    expectXYZNear(p->illuminant, { 0.9642f, 1.0f, 0.8249f }, 0);
    expectXYZNear(p->mediaWhitePoint, { 0.9642f, 1.0f, 0.8249f }, 0);
    expectXYZNear(p->mediaBlackPoint, { 0, 0, 0 }, 0);
    for (uint8_t b : p->profileID)
        EXPECT_EQ(b, 0);
    EXPECT_TRUE(p->Tags().empty());
}

// The family comes from the signature alone, without a profile or tag data. The last four rows
// have no dedicated family; the tests below store 'meta' as an sUnknownTag.
TEST(cProfile, TagFamilyIsDecidedBySignature)
{
    struct Case
    {
        const char* signature;
        eTagFamily family;
    };
    const Case cases[] = {
        { "desc", eTagFamily::Text },
        { "cprt", eTagFamily::Text },
        { "dmdd", eTagFamily::Text },
        { "dmnd", eTagFamily::Text },
        { "vued", eTagFamily::Text },
        { "targ", eTagFamily::Text },
        { "wtpt", eTagFamily::XYZ },
        { "bkpt", eTagFamily::XYZ },
        { "rXYZ", eTagFamily::XYZ },
        { "gXYZ", eTagFamily::XYZ },
        { "bXYZ", eTagFamily::XYZ },
        { "chad", eTagFamily::Chad },
        { "rTRC", eTagFamily::Curve },
        { "gTRC", eTagFamily::Curve },
        { "bTRC", eTagFamily::Curve },
        { "kTRC", eTagFamily::Curve },
        { "A2B0", eTagFamily::LUT },
        { "A2B1", eTagFamily::LUT },
        { "A2B2", eTagFamily::LUT },
        { "B2A0", eTagFamily::LUT },
        { "B2A1", eTagFamily::LUT },
        { "B2A2", eTagFamily::LUT },
        { "gamt", eTagFamily::LUT },
        { "pre0", eTagFamily::LUT },
        { "pre1", eTagFamily::LUT },
        { "pre2", eTagFamily::LUT },
        { "chrm", eTagFamily::Primaries },
        { "calt", eTagFamily::DateTime },
        { "meta", eTagFamily::Unknown },
        { "ncl2", eTagFamily::Unknown },
        { "lumi", eTagFamily::Unknown },
        { "vcgt", eTagFamily::Unknown },
    };
    for (const Case& c : cases) {
        const auto s = icTagSignature(icMakeSignature(c.signature[0], c.signature[1], c.signature[2], c.signature[3]));
        EXPECT_EQ(TagFamily(s), c.family) << c.signature;
    }
}

// An address obtained from GetTag survives a later SetTag by value, because the stored object is
// given the new contents and not reallocated. Code that holds such a pointer would break if
// replacement became erase and insert.
TEST(cProfile, SetTagReplacesInPlaceAndChecksTheFamily)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("one"));
    const void* first = p.GetTag(icSigProfileDescriptionTag);
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("two"));
    EXPECT_EQ(p.GetTag(icSigProfileDescriptionTag), first); // same object, new value
    EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), "two");
    EXPECT_EQ(p.Tags().size(), 1u);

    // A value of the wrong family is refused and a typed read of the wrong type gives null.
    p.SetTag(icSigRedTRCTag, QStringLiteral("not a curve"));
    // A refusal must not leave an empty entry behind either, or HasTag would report a curve that
    // was never set.
    EXPECT_FALSE(p.HasTag(icSigRedTRCTag));
    EXPECT_EQ(p.Tag<cGammaTable>(icSigProfileDescriptionTag), nullptr);

    // LUTs are replaced by copy and swap; the stored table is the new one.
    cLUT a(2, 3, 3, false), b(3, 3, 1, false);
    p.SetTag(icSigAToB0Tag, a);
    const void* lut = p.GetTag(icSigAToB0Tag);
    p.SetTag(icSigAToB0Tag, b);
    EXPECT_EQ(p.GetTag(icSigAToB0Tag), lut);
    // The third constructor argument was 3 for the first table and 1 for the second, so an output
    // count of 1 shows which one is stored.
    EXPECT_EQ(p.Tag<cLUT>(icSigAToB0Tag)->OutputChannels(), 1);

    // The primaries are copied, never kept as the caller's pointer.
    sCIExyYTriple prim { { 0.64f, 0.33f, 1 }, { 0.3f, 0.6f, 1 }, { 0.15f, 0.06f, 1 } };
    p.SetTag(icSigChromaticityTag, &prim);
    EXPECT_NE(p.Tag<sCIExyYTriple>(icSigChromaticityTag), &prim);
    EXPECT_EQ(*p.Tag<sCIExyYTriple>(icSigChromaticityTag), prim);

    // The return value tells whether there was a tag to remove, so repeating the call gives false
    // and does no harm.
    EXPECT_TRUE(p.RemoveTag(icSigChromaticityTag));
    EXPECT_FALSE(p.RemoveTag(icSigChromaticityTag));
}

TEST(cProfile, SetTagWithObjectFreesTheOldOne)
{
    cProfile p;
    // The profile takes over the object, which must therefore come from new and must not be
    // deleted here.
    p.SetTag(icSigMediaWhitePointTag, new sCIEXYZ(0.5f, 0.6f, 0.7f), true);
    // With the flag the media white point is left alone...
    expectXYZNear(p.mediaWhitePoint, D50_XYZ, 0);
    // ...without it the tag is taken over. (ASan reports the replaced object if it leaks.)
    p.SetTag(icSigMediaWhitePointTag, new sCIEXYZ(0.9f, 1.0f, 0.8f), false);
    expectXYZNear(p.mediaWhitePoint, { 0.9f, 1.0f, 0.8f }, 0);
    EXPECT_EQ(p.Tags().size(), 1u);
}

// The media point fields mirror their tags: setting a tag updates the field at once, and removing
// it restores the default, D50 for white and zero for black.
TEST(cProfile, MediaPointsFollowTheTags)
{
    cProfile p;
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ(0.95f, 1.0f, 1.09f));
    expectXYZNear(p.mediaWhitePoint, { 0.95f, 1.0f, 1.09f }, 0);
    p.SetTag(icSigMediaBlackPointTag, sCIEXYZ(0.01f, 0.01f, 0.01f));
    expectXYZNear(p.mediaBlackPoint, { 0.01f, 0.01f, 0.01f }, 0);
    // chad on a version 2 profile changes nothing.
    p.SetTag(icSigChromaticAdaptationTag, mat33real_t::Diagonal(2, 2, 2));
    // The profile still has its default version 2.3. Were the matrix applied, its inverse would
    // halve the white to 0.475, 0.5, 0.545.
    expectXYZNear(p.mediaWhitePoint, { 0.95f, 1.0f, 1.09f }, 0);
    p.RemoveTag(icSigMediaWhitePointTag);
    expectXYZNear(p.mediaWhitePoint, D50_XYZ, 0);
    p.RemoveTag(icSigMediaBlackPointTag);
    expectXYZNear(p.mediaBlackPoint, { 0, 0, 0 }, 0);
}

TEST(cProfile, Version4PointsAreTakenBackThroughChad)
{
    // Stored wtpt D50 with a chad that doubles X: the media white is chad^-1 x wtpt.
    const QByteArray chad = [] {
        QByteArray b = typeBase("sf32");
        // The diagonal 2, 1, 0.5 has the inverse 0.5, 1, 2, so X is halved and Z doubled: 0.9642
        // becomes about 0.4821 and 0.8249 about 1.6498.
        const double m[9] = { 2, 0, 0, 0, 1, 0, 0, 0, 0.5 };
        for (double v : m)
            putS15(b, v);
        return b;
    }();
    const QByteArray bytes = makeProfile({ { sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249) },
                                             { sig("bkpt"), xyzTag(0.02, 0.02, 0.02) }, { sig("chad"), chad } },
        0x04200000);
    cProfile p;
    ASSERT_TRUE(loadBytes(p, bytes));
    // The expected values get the same rounding to 1/65536 steps as the stored numbers: 0.9642 x
    // 65536 is 63189.8, stored as 63190.
    const float wx = float(std::lround(0.9642 * 65536)) / 65536.0f, wz = float(std::lround(0.8249 * 65536)) / 65536.0f;
    const float k = float(std::lround(0.02 * 65536)) / 65536.0f;
    expectXYZNear(p.mediaWhitePoint, { wx / 2, 1.0f, wz * 2 });
    // The black point goes through the same inverse as the white, so equal stored components come
    // out unequal.
    expectXYZNear(p.mediaBlackPoint, { k / 2, k, k * 2 });

    // Without wtpt a profile's media white is D50.
    cProfile q;
    ASSERT_TRUE(loadBytes(q, makeProfile({ { sig("desc"), descTag("x") } })));
    expectXYZNear(q.mediaWhitePoint, D50_XYZ, 0);
}

// Nine zeros have determinant 0 and no inverse. Loading must still succeed, with the version 4
// correction skipped.
TEST(cProfile, SingularChadLeavesThePointsAsStored)
{
    QByteArray chad = typeBase("sf32");
    for (int i = 0; i < 9; ++i)
        putS15(chad, 0);
    cProfile p;
    ASSERT_TRUE(
        loadBytes(p, makeProfile({ { sig("wtpt"), xyzTag(0.5, 0.6, 0.7) }, { sig("chad"), chad } }, 0x04000000)));
    expectXYZNear(p.mediaWhitePoint, { 0.5f, 0.6f, 0.7f }, 1e-4f);
}

TEST(cProfile, IntentSupportFollowsTheTagTable)
{
    struct Case
    {
        icRenderingIntent intent;
        eUsedDirection direction;
        icTagSignature tag;
    };
    // Absolute colorimetric has no tags of its own and shares those of the relative intent, so
    // A2B1, B2A1 and pre1 appear twice.
    const Case cases[] = {
        { icPerceptual, eUsedAsInput, icSigAToB0Tag },
        { icPerceptual, eUsedAsOutput, icSigBToA0Tag },
        { icPerceptual, eUsedAsProof, icSigPreview0Tag },
        { icRelativeColorimetric, eUsedAsInput, icSigAToB1Tag },
        { icRelativeColorimetric, eUsedAsOutput, icSigBToA1Tag },
        { icRelativeColorimetric, eUsedAsProof, icSigPreview1Tag },
        { icSaturation, eUsedAsInput, icSigAToB2Tag },
        { icSaturation, eUsedAsOutput, icSigBToA2Tag },
        { icSaturation, eUsedAsProof, icSigPreview2Tag },
        { icAbsoluteColorimetric, eUsedAsInput, icSigAToB1Tag },
        { icAbsoluteColorimetric, eUsedAsOutput, icSigBToA1Tag },
        { icAbsoluteColorimetric, eUsedAsProof, icSigPreview1Tag },
    };
    for (const Case& c : cases) {
        // A fresh profile per row keeps a tag set for one row from satisfying the next. Checking
        // before and after SetTag shows that the tag alone makes the difference.
        cProfile p;
        p.deviceClass = icSigOutputClass;
        p.colorSpace = icSigCmykData;
        EXPECT_FALSE(p.IsIntentSupported(c.intent, c.direction));
        p.SetTag(c.tag, cLUT(2, 3, 3, false));
        EXPECT_TRUE(p.IsIntentSupported(c.intent, c.direction)) << int(c.intent) << " " << int(c.direction);
    }

    // An RGB matrix profile needs three colorants and three curves. The blue curve is held back so
    // that the first check sees five of the six tags.
    cProfile shaper;
    shaper.deviceClass = icSigDisplayClass;
    for (icTagSignature s : { icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag })
        shaper.SetTag(s, sCIEXYZ(0.3f, 0.3f, 0.3f));
    for (icTagSignature s : { icSigRedTRCTag, icSigGreenTRCTag })
        shaper.SetTag(s, gamma22());
    EXPECT_FALSE(shaper.IsMatrixShaper());
    shaper.SetTag(icSigBlueTRCTag, gamma22());
    EXPECT_TRUE(shaper.IsMatrixShaper());
    // A complete matrix shaper serves the four intents in all three directions without any LUT
    // tag.
    for (int intent = 0; intent < 4; ++intent)
        for (int direction = 0; direction < 3; ++direction)
            EXPECT_TRUE(shaper.IsIntentSupported(icRenderingIntent(intent), eUsedDirection(direction)));
    // Direction 3 lies outside the three used above and is refused even though the profile is a
    // full matrix shaper.
    EXPECT_FALSE(shaper.IsIntentSupported(icPerceptual, eUsedDirection(3)));

    // For gray data the single kTRC curve is enough. The colour space decides, since the same tag
    // on a CMYK profile does not count.
    cProfile gray;
    gray.colorSpace = icSigGrayData;
    EXPECT_FALSE(gray.IsMatrixShaper());
    gray.SetTag(icSigGrayTRCTag, gamma22());
    EXPECT_TRUE(gray.IsMatrixShaper());
    cProfile cmyk;
    cmyk.colorSpace = icSigCmykData;
    cmyk.SetTag(icSigGrayTRCTag, gamma22());
    EXPECT_FALSE(cmyk.IsMatrixShaper());

    // A device link supports just the intent named in its header. The transform sits in A2B0
    // although the intent is saturation, so the usual mapping to A2B2 does not apply.
    cProfile link;
    link.deviceClass = icSigLinkClass;
    link.renderingIntent = icSaturation;
    link.SetTag(icSigAToB0Tag, cLUT(2, 3, 3, false));
    for (int intent = 0; intent < 4; ++intent)
        EXPECT_EQ(link.IsIntentSupported(icRenderingIntent(intent), eUsedAsInput), intent == icSaturation);
}

TEST(cProfile, TakeColorantsNeedsAllThree)
{
    cProfile p;
    // Nine distinct values act as sentinels: if the failing call had already copied red or green,
    // the comparison with the saved triple would show it.
    sCIEXYZTriple t { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
    const sCIEXYZTriple before = t;
    p.SetTag(icSigRedColorantTag, sCIEXYZ(0.4f, 0.2f, 0.01f));
    p.SetTag(icSigGreenColorantTag, sCIEXYZ(0.3f, 0.7f, 0.1f));
    EXPECT_FALSE(p.TakeColorants(t));
    EXPECT_EQ(t, before);
    p.SetTag(icSigBlueColorantTag, sCIEXYZ(0.15f, 0.06f, 0.7f));
    ASSERT_TRUE(p.TakeColorants(t));
    EXPECT_EQ(t.red, sCIEXYZ(0.4f, 0.2f, 0.01f));
    EXPECT_EQ(t.green, sCIEXYZ(0.3f, 0.7f, 0.1f));
    EXPECT_EQ(t.blue, sCIEXYZ(0.15f, 0.06f, 0.7f));
}

// Checks the order in which the matrix is chosen: a chad tag wins; otherwise a display profile
// adapts its media white to D50, and an output profile does so only when flag bit 0 is set.
TEST(cProfile, ChromaticAdaptationMatrixChoices)
{
    const sCIEXYZ d65(0.9505f, 1.0f, 1.089f);
    mat33real_t bradford;
    ASSERT_TRUE(AdaptationMatrix(bradford, d65, D50_XYZ));

    cProfile output; // printer class, no flag: identity
    output.deviceClass = icSigOutputClass;
    output.SetTag(icSigMediaWhitePointTag, d65);
    mat33real_t m;
    EXPECT_TRUE(output.ChromaticAdaptationMatrix(m));
    EXPECT_EQ(m, mat33real_t::Identity());

    output.flags = 1; // flag bit 0 asks for the adaptation
    output.ChromaticAdaptationMatrix(m);
    EXPECT_EQ(m, bradford);

    cProfile display;
    display.deviceClass = icSigDisplayClass;
    display.SetTag(icSigMediaWhitePointTag, d65);
    display.ChromaticAdaptationMatrix(m);
    EXPECT_EQ(m, bradford);

    // Unlike the Bradford result, so the check shows that the tag takes priority. It does so even
    // though this profile is version 2, where chad does not move the media points.
    const mat33real_t chad = mat33real_t::Diagonal(1.5f, 1.0f, 0.5f);
    display.SetTag(icSigChromaticAdaptationTag, chad);
    display.ChromaticAdaptationMatrix(m);
    EXPECT_EQ(m, chad);
}

TEST(cProfile, CopyIsDeep)
{
    cProfile p;
    p.colorSpace = icSigCmykData;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("original"));
    p.SetTag(icSigRedTRCTag, gamma22());
    // Owned by the profile once SetTag has taken it. The pointer may still be read below only
    // because that tag is neither replaced nor removed.
    auto* raw = new sUnknownTag;
    raw->data = QByteArray("abcdefgh1234");
    p.SetTag(icTagSignature(sig("meta")), raw, false);

    Nuvra::SmartPtr<cProfile> copy(new cProfile(p));
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_EQ(copy->colorSpace, icSigCmykData);
    ASSERT_EQ(copy->Tags().size(), 3u);
    EXPECT_NE(copy->GetTag(icSigRedTRCTag), p.GetTag(icSigRedTRCTag));
    EXPECT_EQ(copy->Tag<cGammaTable>(icSigRedTRCTag)->Table(), p.Tag<cGammaTable>(icSigRedTRCTag)->Table());
    EXPECT_EQ(copy->Tag<sUnknownTag>(icTagSignature(sig("meta")))->data, raw->data);
    // Replacement works in place, so if both profiles shared the string object, the copy would now
    // read "changed" as well.
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("changed"));
    EXPECT_EQ(*copy->Tag<QString>(icSigProfileDescriptionTag), "original");
}

TEST(cProfile, TagActionsCopyAndFree)
{
    // Copy without source gives the family's default object.
    void* text = Tag2ClassAction(icSigProfileDescriptionTag, eTagCopy, nullptr, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(static_cast<QString*>(text)->isEmpty());
    // Freeing returns null, which lets a caller clear its pointer with the result.
    EXPECT_EQ(Tag2ClassAction(icSigProfileDescriptionTag, eTagFree, text, 0), nullptr);

    void* date = Tag2ClassAction(icSigCalibrationDateTimeTag, eTagCopy, nullptr, 0);
    EXPECT_TRUE(static_cast<QDateTime*>(date)->isNull());
    Tag2ClassAction(icSigCalibrationDateTimeTag, eTagFree, date, 0);

    // A raw block has no default size, so with no source the last argument supplies it. Given a
    // source, as in the next copy, the size comes from there and the argument may be 0.
    void* block = Tag2ClassAction(icTagSignature(sig("meta")), eTagCopy, nullptr, 12);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<sUnknownTag*>(block)->data.size(), 12);
    void* copy = Tag2ClassAction(icTagSignature(sig("meta")), eTagCopy, block, 0);
    EXPECT_EQ(static_cast<sUnknownTag*>(copy)->data, static_cast<sUnknownTag*>(block)->data);
    // The pointer carries no type, so the signature must be the one used for the copy: it selects
    // what is deleted.
    Tag2ClassAction(icTagSignature(sig("meta")), eTagFree, block, 0);
    Tag2ClassAction(icTagSignature(sig("meta")), eTagFree, copy, 0);
}

TEST(cProfileDeathTest, RawBlockMisuseStopsTheProgram)
{
    // This style runs the test binary afresh for the child process instead of only forking, which
    // matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sUnknownTag bad;
    // Copying a raw block checks this field first, so that a pointer to something else is caught
    // before its contents are used.
    bad.marker = 0;
    EXPECT_DEATH(Tag2ClassAction(icTagSignature(sig("meta")), eTagCopy, &bad, 0), "invalid memory block");
    // With neither a source nor a size there is nothing to derive the block length from; the 12
    // passed in the previous test avoids this.
    EXPECT_DEATH(Tag2ClassAction(icTagSignature(sig("meta")), eTagCopy, nullptr, 0), "Block size not defined");
}

} // namespace test_cprofile
