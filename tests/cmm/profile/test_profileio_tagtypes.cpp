// Tag types read from hand-made bytes and written back.

#include "cmm/lut/lut.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/cprofile.h"
#include "cmm/profile/profileio.h"
#include "cmm/profile/profileiotestutil.h"
#include "cmm/profile/profiletestutil.h"
#include "support/lcms2oracle.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace test_profileio_tagtypes {

using namespace Nuvra::CMM;
using namespace ProfileTest;

namespace {

// A curv tag has three forms told apart by its entry count: one entry is a gamma in u8Fixed8, none
// is the identity, two or more are samples. The four curves cover each form, the last one under
// another type number.
TEST(ProfileIO, CurveTags)
{
    cProfile p;
    ASSERT_TRUE(loadBytes(p,
        makeProfile({ { sig("rTRC"), curvGamma(0x0233) }, { sig("gTRC"), curvTag({}) },
            { sig("bTRC"), curvTag({ 0, 1000, 65535 }) }, { sig("kTRC"), [] {
                                                               QByteArray t = curvTag({ 0, 65535 });
                                                               set32(t, 0, 0x9478EE00u); // older writers' 'curv'
                                                               return t;
                                                           }() } })));
    const cGammaTable* r = p.Tag<cGammaTable>(icSigRedTRCTag);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Type(), 1);
    // 0x0233 / 256 = 563 / 256 = 2.19921875, which is exact in a float, so equality can be tested.
    EXPECT_EQ(r->Params()[0], 2.19921875f);
    EXPECT_EQ(r->Size(), 4096u);
    // An empty curv is loaded as the two-entry straight ramp, so Table() is not empty for it.
    EXPECT_EQ(p.Tag<cGammaTable>(icSigGreenTRCTag)->Table(), (std::vector<unsigned short> { 0, 65535 }));
    EXPECT_EQ(p.Tag<cGammaTable>(icSigBlueTRCTag)->Table(), (std::vector<unsigned short> { 0, 1000, 65535 }));
    EXPECT_EQ(p.Tag<cGammaTable>(icSigGrayTRCTag)->Table(), (std::vector<unsigned short> { 0, 65535 }));

    // Parametric types 0 to 4 take 1, 3, 4, 5 and 7 parameters and build 4096 entries.
    const std::initializer_list<double> params[5] = { { 2.2 }, { 2.2, 1.1, -0.1 }, { 2.2, 1.1, -0.1, 0.05 },
        { 2.4, 0.9479, 0.0521, 0.0774, 0.04045 }, { 2.4, 0.9479, 0.0521, 0.0774, 0.04045, 0.01, 0.02 } };
    for (uint16_t f = 0; f < 5; ++f) {
        cProfile q;
        ASSERT_TRUE(loadBytes(q, withTag(sig("rTRC"), paraTag(f, params[f])))) << f;
        const cGammaTable* t = q.Tag<cGammaTable>(icSigRedTRCTag);
        // The file counts function types from 0, the model from 1: type 0 with its one exponent
        // becomes 1, the same as a one-entry curv.
        EXPECT_EQ(t->Type(), f + 1);
        EXPECT_EQ(t->Size(), 4096u);
        // Parameters are s15Fixed16 in the file: 2.2 is stored as 144179 / 65536, about 2.199997,
        // hence the tolerance of one step.
        EXPECT_NEAR(t->Params()[0], *params[f].begin(), 1.0 / 65536);
    }
}

// Checks which form the writer picks for a curve: a one-entry curv when the exponent is exact in
// u8Fixed8, para in version 4 for other parametric curves, samples in version 2, and the plain
// entries for a curve that was sampled to begin with.
TEST(ProfileIO, CurvesAreWrittenByTheirForm)
{
    struct Case
    {
        QByteArray tag;
        uint32_t version;
        uint32_t writtenType;
        uint32_t writtenCount; // curv entry count, or para function type
    };
    // 2.2 * 256 = 563.2 is not a whole number, while 2.0 * 256 = 512 is; that decides between para
    // and a one-entry curv in version 4.
    const Case cases[] = {
        { curvGamma(0x0233), 0x02300000, sig("curv"), 1 },
        { curvGamma(0x0233), 0x04200000, sig("curv"), 1 },
        { paraTag(0, { 2.2 }), 0x04200000, sig("para"), 0 }, // 2.2 has no exact u8Fixed8 form
        { paraTag(0, { 2.2 }), 0x02300000, sig("curv"), 4096 }, // version 2: sampled
        { paraTag(0, { 2.0 }), 0x04200000, sig("curv"), 1 },
        { paraTag(3, { 2.4, 0.9479, 0.0521, 0.0774, 0.04045 }), 0x04200000, sig("para"), 3 },
        { paraTag(3, { 2.4, 0.9479, 0.0521, 0.0774, 0.04045 }), 0x02300000, sig("curv"), 4096 },
        { curvTag({ 0, 1000, 65535 }), 0x04200000, sig("curv"), 3 },
    };
    for (const Case& c : cases) {
        cProfile p;
        ASSERT_TRUE(loadBytes(p, withTag(sig("rTRC"), c.tag, c.version)));
        const QByteArray saved = saveToBytes(p);
        ASSERT_FALSE(saved.isEmpty());
        // rTRC sorts after desc: the second table entry.
        const uint32_t offset = get32(saved, 132 + 12 + 4);
        EXPECT_EQ(get32(saved, offset), c.writtenType);
        // Both forms keep the deciding number at byte 8 of the element, but curv has a 32-bit
        // count there and para a 16-bit function type, which is put together from two bytes.
        if (c.writtenType == sig("curv"))
            EXPECT_EQ(get32(saved, offset + 8), c.writtenCount);
        else
            EXPECT_EQ(uint32_t(uint8_t(saved[offset + 8]) << 8 | uint8_t(saved[offset + 9])), c.writtenCount);
        cProfile q;
        ASSERT_TRUE(loadBytes(q, saved));
        // Whatever the form, the reloaded curve must have the same entries: a 4096-entry curve is
        // saved with all its samples, and a para curve is sampled again from the same parameters.
        EXPECT_EQ(q.Tag<cGammaTable>(icSigRedTRCTag)->Table(), p.Tag<cGammaTable>(icSigRedTRCTag)->Table());
    }
}

// Each element is read under dmdd because withTag() already fills desc. The empty and damaged
// texts in the table still load and give an empty string.
TEST(ProfileIO, TextTags)
{
    struct Case
    {
        const char* what;
        QByteArray tag;
        QString expected;
    };
    // For mluc the order of choice is en-US, then another en record, then the first record. The
    // split literals before "ais" are needed because the a after \xa7 would be read as one more
    // hex digit.
    const Case cases[] = {
        { "text", textTag("plain text"), "plain text" },
        { "text empty", typeBase("text"), "" },
        { "text stops at zero", textTag(QByteArray("ab\0cd", 5)), "ab" },
        { "text as Latin-1", textTag("caf\xe9"), QString::fromUtf8("caf\xc3\xa9") },
        { "cprt type",
            [] {
                QByteArray t = textTag("(c) nobody");
                set32(t, 0, sig("cprt"));
                return t;
            }(),
            "(c) nobody" },
        { "desc", descTag("described"), "described" },
        { "desc count 0",
            [] {
                QByteArray t = typeBase("desc");
                put32(t, 0);
                return t;
            }(),
            "" },
        { "mluc en-US wins",
            mlucTag({ { "de", "DE", "Deutsch" }, { "en", "GB", "British" }, { "en", "US", "American" } }), "American" },
        { "mluc single record",
            mlucTag({ { "fr", "FR",
                QString::fromUtf8("Fran\xc3\xa7"
                                  "ais") } }),
            QString::fromUtf8("Fran\xc3\xa7"
                              "ais") },
        { "mluc first with text, then en", mlucTag({ { "de", "DE", "Deutsch" }, { "fr", "FR", "Francais" } }),
            "Deutsch" },
        { "mluc en without US", mlucTag({ { "de", "DE", "Deutsch" }, { "en", "GB", "British" }, { "fr", "FR", "F" } }),
            "British" },
        { "mluc record size 16", mlucTag({ { "en", "US", "ignored" } }, 16), "" },
        { "mluc no record", mlucTag({}), "" },
        { "mluc string outside the tag",
            [] {
                QByteArray t = mlucTag({ { "en", "US", "lost" } });
                // The first record starts at byte 16 and holds language, country, length and
                // offset, so 16 + 8 is the offset of the string; 4000 lies outside the tag.
                set32(t, 16 + 8, 4000);
                return t;
            }(),
            "" },
    };
    for (const Case& c : cases) {
        cProfile p;
        ASSERT_TRUE(loadBytes(p, withTag(sig("dmdd"), c.tag, 0x04000000))) << c.what;
        EXPECT_EQ(*p.Tag<QString>(icSigDeviceModelDescTag), c.expected) << c.what;
    }
}

// The writer chooses the element type from version and signature: mluc for version 4 except targ,
// otherwise desc or text. What reads back depends on that, since desc and text keep ASCII only.
TEST(ProfileIO, TextsAreWrittenByVersionAndSignature)
{
    const QString full = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8 ok");
    // One question mark per character, not per UTF-16 unit: the last symbol is a surrogate pair in
    // QString and still gives a single one.
    const QString ascii = QStringLiteral("Caf? ? ? ok");
    struct Case
    {
        uint32_t version;
        icTagSignature signature;
        uint32_t type;
        QString readBack;
    };
    const Case cases[] = {
        { 0x02300000, icSigProfileDescriptionTag, sig("desc"), ascii },
        { 0x02300000, icSigDeviceModelDescTag, sig("desc"), ascii },
        { 0x02300000, icSigCopyrightTag, sig("text"), ascii },
        { 0x02300000, icSigCharTargetTag, sig("text"), ascii },
        { 0x04300000, icSigProfileDescriptionTag, sig("mluc"), full },
        { 0x04300000, icSigCopyrightTag, sig("mluc"), full },
        { 0x04300000, icSigViewingCondDescTag, sig("mluc"), full },
        { 0x04300000, icSigCharTargetTag, sig("text"), ascii },
    };
    for (const Case& c : cases) {
        cProfile p;
        p.version = c.version;
        p.SetTag(c.signature, full);
        const QByteArray saved = saveToBytes(p);
        ASSERT_FALSE(saved.isEmpty());
        const uint32_t offset = get32(saved, 132 + 4), size = get32(saved, 132 + 8);
        EXPECT_EQ(get32(saved, offset), c.type);
        if (c.type != sig("mluc")) {
            // Only 7-bit ASCII goes into desc and text.
            for (uint32_t k = offset + 8; k < offset + size; ++k)
                EXPECT_LT(uint8_t(saved[k]), 0x80);
        }
        cProfile q;
        ASSERT_TRUE(loadBytes(q, saved));
        EXPECT_EQ(*q.Tag<QString>(c.signature), c.readBack);
    }
    EXPECT_EQ(ToIccAscii(full), ascii.toLatin1());
}

TEST(ProfileIO, SmallFixedTags)
{
    QByteArray chad = typeBase("sf32");
    const double m[9] = { 1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519 };
    for (double v : m)
        putS15(chad, v);
    QByteArray chrm = typeBase("chrm");
    put16(chrm, 3);
    put16(chrm, 1);
    // These are x and y for red, green and blue in turn; the file has no Y, and the model sets it
    // to 1.
    for (double v : { 0.64, 0.33, 0.30, 0.60, 0.15, 0.06 })
        putS15(chrm, v);
    QByteArray dtim = typeBase("dtim");
    for (uint16_t v : { 2020, 2, 29, 23, 59, 58 })
        put16(dtim, v);
    QByteArray legacyXYZ = xyzTag(0.5, 0.25, 0.125);
    set32(legacyXYZ, 0, 0x07C3B10Cu);

    cProfile p;
    ASSERT_TRUE(loadBytes(p,
        makeProfile({ { sig("wtpt"), xyzTag(96.42, 100, 82.49) }, { sig("bkpt"), legacyXYZ }, { sig("chad"), chad },
            { sig("chrm"), chrm }, { sig("calt"), dtim },
            { sig("zzzz"), typeBase("blob") + QByteArray("payload") } })));
    // Values on a 0 to 100 scale are divided by 100: 96.42 becomes 0.9642. The black point is
    // already within 0 to 1 and is left alone.
    const sCIEXYZ* w = p.Tag<sCIEXYZ>(icSigMediaWhitePointTag);
    EXPECT_NEAR(w->X, 0.9642f, 2e-6f);
    EXPECT_NEAR(w->Y, 1.0f, 2e-6f);
    EXPECT_NEAR(w->Z, 0.8249f, 2e-6f);
    EXPECT_EQ(*p.Tag<sCIEXYZ>(icSigMediaBlackPointTag), sCIEXYZ(0.5f, 0.25f, 0.125f));
    EXPECT_NEAR(p.mediaWhitePoint.X, 0.9642f, 2e-6f);
    const mat33real_t* c = p.Tag<mat33real_t>(icSigChromaticAdaptationTag);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(c->m[i / 3][i % 3], m[i], 1.0 / 65536);
    const sCIExyYTriple* prim = p.Tag<sCIExyYTriple>(icSigChromaticityTag);
    EXPECT_NEAR(prim->green.x, 0.30f, 1e-5f);
    EXPECT_NEAR(prim->blue.y, 0.06f, 1e-5f);
    EXPECT_EQ(prim->red.Y, 1.0f);
    EXPECT_EQ(*p.Tag<QDateTime>(icSigCalibrationDateTimeTag),
        QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58), Qt::LocalTime));
    // An unknown tag is kept with its 8-byte type header, so that it can be written back
    // unchanged.
    EXPECT_EQ(p.Tag<sUnknownTag>(icTagSignature(sig("zzzz")))->data, typeBase("blob") + QByteArray("payload"));

    // The 0..100 scale is gone after one round; from then on the tags stay as they are.
    cProfile q, r;
    ASSERT_TRUE(loadBytes(q, saveToBytes(p)));
    // p came from the 100-fold value and q from one rounded to 1/65536 after scaling: 0.9642 is
    // stored as 63190 / 65536, about 0.964203. From q on the values lie on that grid, so q and r
    // can be compared exactly.
    EXPECT_NEAR(q.Tag<sCIEXYZ>(icSigMediaWhitePointTag)->X, w->X, 1.0f / 65536);
    ASSERT_TRUE(loadBytes(r, saveToBytes(q)));
    expectSameProfile(q, r);
}

// mft1 tables hold bytes that are widened by v * 257, which takes 255 to 65535. Curve tables that
// are plain ramps are dropped on reading.
TEST(ProfileIO, EightBitTables)
{
    // Straight ramps everywhere: no input curves.
    cProfile ramps;
    ASSERT_TRUE(loadBytes(ramps, withTag(sig("A2B0"), mft1Tag(3, 3, 2))));
    const cLUT* lut = ramps.Tag<cLUT>(icSigAToB0Tag);
    ASSERT_NE(lut, nullptr);
    EXPECT_FALSE(lut->HasStage(LUT_HAS_CURVES1));
    EXPECT_FALSE(lut->HasStage(LUT_HAS_CURVES2));
    EXPECT_EQ(lut->TagType(), sig("mft1"));
    EXPECT_EQ(lut->GridData()[5], 5 * 257);
    EXPECT_TRUE(lut->IsUsable());

    // One entry off by 4 keeps all input tables.
    cProfile off;
    // The last argument moves entry 10 of the first input table from 10 to 14. The tables are kept
    // or dropped together, so the untouched third one is there as well.
    ASSERT_TRUE(loadBytes(off, withTag(sig("A2B0"), mft1Tag(3, 3, 2, 10))));
    lut = off.Tag<cLUT>(icSigAToB0Tag);
    ASSERT_TRUE(lut->HasStage(LUT_HAS_CURVES1));
    EXPECT_EQ(lut->Curves(1)[0].Size(), 256u);
    EXPECT_EQ(lut->Curves(1)[0][10], 14 * 257);
    EXPECT_EQ(lut->Curves(1)[2][10], 10 * 257);

    // Grid points above 100 are taken as 100 (the data then is read as such).
    QByteArray big = mft1Tag(1, 1, 100);
    // Byte 10 of the element is the number of grid points; the data was made for 100, so only
    // clamping to 100 makes it fit.
    big[10] = char(200);
    cProfile clamped;
    ASSERT_TRUE(loadBytes(clamped, withTag(sig("A2B0"), big)));
    EXPECT_EQ(clamped.Tag<cLUT>(icSigAToB0Tag)->GridPoints(), 100);
}

TEST(ProfileIO, EightBitLabTablesSurviveSaving)
{
    // Lab to Lab: reading scales the matrix by 257/256 and clears the grid's low bytes; writing
    // must undo both, so that saving never changes the file's tables.
    const QByteArray original = makeProfile({ { sig("A2B0"), mft1Tag(3, 3, 3) }, { sig("B2A0"), mft1Tag(3, 3, 3) } },
        0x02100000, sig("abst"), sig("Lab "), sig("Lab "));
    cProfile p;
    ASSERT_TRUE(loadBytes(p, original));
    const cLUT* a2b = p.Tag<cLUT>(icSigAToB0Tag);
    ASSERT_TRUE(a2b->HasStage(LUT_HAS_MATRIX));
    // 1.0 is 65536 in s15Fixed16, and 65536 * 257 / 256 = 65792. The grid byte 7 becomes 7 * 256 =
    // 1792 instead of 7 * 257 = 1799.
    EXPECT_EQ(a2b->Matrix(LUT_HAS_MATRIX).m[0][0], 65792);
    EXPECT_EQ(a2b->Matrix(LUT_HAS_MATRIX).m[0][1], 0);
    EXPECT_EQ(a2b->GridData()[7], 7 << 8);

    const QByteArray saved = saveToBytes(p);
    ASSERT_FALSE(saved.isEmpty());
    // Same tags in the same order: the element bytes must be identical.
    for (int i = 0; i < 2; ++i) {
        const uint32_t oa = get32(original, 132 + 12 * i + 4), sa = get32(original, 132 + 12 * i + 8);
        const uint32_t ob = get32(saved, 132 + 12 * i + 4), sb = get32(saved, 132 + 12 * i + 8);
        EXPECT_EQ(original.mid(oa, sa), saved.mid(ob, sb)) << i;
    }
    cProfile q;
    ASSERT_TRUE(loadBytes(q, saved));
    expectSameProfile(p, q);
}

// The curves are linear but have 4096 entries, and an mft1 element has room for exactly 256 per
// table, so saving fails instead of resampling.
TEST(ProfileIO, EightBitWriterNeeds256Entries)
{
    cProfile p;
    cLUT lut(2, 3, 3, false);
    lut.SetTagType(sig("mft1"));
    cGammaTable curves[16];
    const float one[1] = { 1.0f };
    for (auto& c : curves)
        c.Build(4096, 1, one);
    lut.SetLinearTable(1, curves);
    p.SetTag(icSigAToB0Tag, lut);
    MessageCapture capture;
    QBuffer buffer;
    EXPECT_FALSE(p.Save(buffer));
    // Save() opened the buffer itself and has to close it on failure too; the same buffer is then
    // used for the next attempts.
    EXPECT_FALSE(buffer.isOpen());
    EXPECT_TRUE(capture.contains("LUT8 needs 256 entries on prelinearization"));

    cLUT post(2, 3, 3, false);
    post.SetTagType(sig("mft1"));
    post.SetLinearTable(2, curves);
    p.SetTag(icSigAToB0Tag, post);
    EXPECT_FALSE(p.Save(buffer));
    EXPECT_TRUE(capture.contains("LUT8 needs 256 entries on postlinearization"));

    cLUT odd(2, 3, 3, false);
    odd.SetTagType(sig("abcd"));
    p.SetTag(icSigAToB0Tag, odd);
    EXPECT_FALSE(p.Save(buffer));
    EXPECT_TRUE(capture.contains("Bad tag signature 61626364 found"));
}

TEST(ProfileIO, SixteenBitTables)
{
    cProfile p;
    ASSERT_TRUE(loadBytes(p,
        makeProfile({ { sig("A2B0"), mft2Tag(3, 3, 2, 2, 2) }, { sig("A2B1"), mft2Tag(4, 3, 3, 0, 0) },
            { sig("B2A0"), mft2Tag(3, 1, 0, 256, 256) } })));
    const cLUT* a = p.Tag<cLUT>(icSigAToB0Tag);
    // The first table has two-entry ramps as curves, which count as identity and leave no curve
    // stage.
    EXPECT_FALSE(a->HasStage(LUT_HAS_CURVES1));
    EXPECT_TRUE(a->HasStage(LUT_HAS_GRID));
    EXPECT_EQ(p.Tag<cLUT>(icSigAToB1Tag)->InputChannels(), 4);
    // Zero grid points: a table without grid (an identity of the built-in profiles is one).
    const cLUT* b = p.Tag<cLUT>(icSigBToA0Tag);
    EXPECT_FALSE(b->HasStage(LUT_HAS_GRID));
    EXPECT_TRUE(b->IsUsable());

    // The identity table of the built-in Lab profile: saved as mft2 and read back.
    cProfile lab;
    lab.deviceClass = icSigAbstractClass;
    lab.colorSpace = lab.pcs = icSigLabData;
    lab.SetTag(icSigAToB0Tag, cLUT(0, 3, 3, false));
    cProfile back;
    ASSERT_TRUE(loadBytes(back, saveToBytes(lab)));
    EXPECT_EQ(back.Tag<cLUT>(icSigAToB0Tag)->TagType(), sig("mft2"));
    EXPECT_EQ(back.Tag<cLUT>(icSigAToB0Tag)->Flags(), 0u);
    // Opening a profile in lcms2 reads the header and tag table only; cmsReadTag() makes it parse
    // the table element itself.
    LcmsProfile lcms(saveToBytes(lab));
    ASSERT_NE(lcms.h, nullptr);
    EXPECT_NE(cmsReadTag(lcms.h, cmsSigAToB0Tag), nullptr);
}

TEST(ProfileIO, Version4Tables)
{
    const QByteArray original = makeProfile(
        { { sig("desc"), mlucTag({ { "en", "US", "v4 tables" } }) }, { sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249) },
            { sig("A2B0"), mABTag("mAB ", 4, 3, { 3, 3, 3, 3 }) },
            { sig("A2B1"), mABTag("mAB ", 4, 3, { 2, 2, 2, 2 }, 1) },
            { sig("B2A0"), mABTag("mBA ", 3, 4, { 5, 5, 5 }) } },
        0x04200000, sig("prtr"), sig("CMYK"), sig("Lab "));
    cProfile p;
    ASSERT_TRUE(loadBytes(p, original));
    const cLUT* a2b = p.Tag<cLUT>(icSigAToB0Tag);
    EXPECT_EQ(a2b->TagType(), sig("mAB "));
    EXPECT_EQ(a2b->GridPoints(), 3);
    EXPECT_EQ(a2b->GridPrecision(), 2u);
    EXPECT_TRUE(a2b->HasStage(LUT_HAS_CURVES1)); // A curves
    EXPECT_TRUE(a2b->HasStage(LUT_HAS_CURVES2)); // B curves
    // The PCS is Lab and sits at the output of A2B0, whose input is CMYK, so only the output
    // conversion is set. B2A0 carries both.
    EXPECT_TRUE(a2b->HasStage(LUT_LAB_V4_TO_V2_OUT));
    EXPECT_FALSE(a2b->HasStage(LUT_LAB_V2_TO_V4_IN));
    // Two-byte samples are taken as they are, one-byte samples are widened by 257: the same 21
    // reads as 21 here and as 5397 in A2B1.
    EXPECT_EQ(a2b->GridData()[3], 21);
    const cLUT* a2b1 = p.Tag<cLUT>(icSigAToB1Tag);
    EXPECT_EQ(a2b1->GridPrecision(), 1u);
    EXPECT_EQ(a2b1->GridData()[3], 21 * 257);
    const cLUT* b2a = p.Tag<cLUT>(icSigBToA0Tag);
    EXPECT_EQ(b2a->TagType(), sig("mBA "));
    EXPECT_TRUE(b2a->HasStage(LUT_LAB_V4_TO_V2_OUT));
    EXPECT_TRUE(b2a->HasStage(LUT_LAB_V2_TO_V4_IN));

    const QByteArray saved = saveToBytes(p);
    ASSERT_FALSE(saved.isEmpty());
    expectTidyTagTable(saved);
    cProfile q;
    ASSERT_TRUE(loadBytes(q, saved));
    expectSameProfile(p, q);
    EXPECT_EQ(saved.mid(84, 16), independentProfileID(saved));
    // ORACLE: lcms2 converts through our written tables exactly as through the hand-made ones.
    expectSameLcmsTransform(original, saved);
}

} // namespace

} // namespace test_profileio_tagtypes
