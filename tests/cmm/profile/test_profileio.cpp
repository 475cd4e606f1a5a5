/*
 * Checks profiles as bytes: reading, refusing damaged input, and writing. The recurring path is
 * load, save, reload and save again, where the second save must reproduce the first byte for byte.
 * Inputs are installed profiles, hand-built ones with a single field altered, and stored fuzz
 * inputs. Results are held against lcms2 and an independently computed profile ID, so an error
 * shared by the reader and the writer can still show. Byte positions follow the ICC layout: a
 * 128-byte header, a tag count at 128, and 12-byte entries of signature, offset and size from 132.
 * A MessageCapture has to exist before the load whose messages it is asked about.
 */
#include "cmm/profile/profileio.h"

#include "cmm/lut/lut.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/cprofile.h"
#include "cmm/profile/profileiotestutil.h"
#include "cmm/profile/profiletestutil.h"
#include "support/lcms2oracle.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace test_profileio {

using namespace Nuvra::CMM;
using namespace ProfileTest;

namespace {

// ---- real profiles -------------------------------------------------------------------------

class SystemProfile : public ::testing::TestWithParam<std::string>
{
};

// Runs once per installed profile, with its path as the parameter.
TEST_P(SystemProfile, LoadsSavesAndReloadsTheSame)
{
    const QString path = QString::fromStdString(GetParam());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();

    cProfile first;
    ASSERT_TRUE(first.Load(path));
    // The ID occupies 16 bytes at offset 84. This has to be checked before the save below, which
    // replaces the field in a version 4 profile.
    EXPECT_EQ(std::memcmp(first.profileID, original.constData() + 84, 16), 0);

    // Loading from memory gives the same model as loading from the file.
    cProfile fromMemory;
    ASSERT_TRUE(loadBytes(fromMemory, original));
    expectSameProfile(first, fromMemory);

    bool ok = false;
    const QByteArray saved = saveToBytes(first, &ok);
    ASSERT_TRUE(ok);
    expectTidyTagTable(saved);

    cProfile second;
    ASSERT_TRUE(loadBytes(second, saved));
    expectSameProfile(first, second);
    // Saving computes the ID of a version 4 profile; older ones are written with a zero ID.
    if (first.IsVersion4())
        EXPECT_EQ(std::memcmp(first.profileID, second.profileID, 16), 0);
    else
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(second.profileID), 16), QByteArray(16, '\0'));

    // Saving the reloaded profile gives the same bytes again.
    EXPECT_EQ(saveToBytes(second), saved);

    // For version 4 the digest is checked in two places: in the written bytes, and in the saved
    // object, which Save updates as well.
    if (first.IsVersion4()) {
        const QByteArray id = independentProfileID(saved);
        EXPECT_EQ(saved.mid(84, 16), id);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first.profileID), 16), id);
    } else {
        EXPECT_EQ(saved.mid(84, 16), QByteArray(16, '\0'));
    }

    // ORACLE: lcms2 reads what we wrote and agrees on the header.
    LcmsProfile lcms(saved);
    // An assertion and not an expectation, because the calls below need an open handle.
    ASSERT_NE(lcms.h, nullptr);
    EXPECT_EQ(uint32_t(cmsGetColorSpace(lcms.h)), uint32_t(first.colorSpace));
    EXPECT_EQ(uint32_t(cmsGetPCS(lcms.h)), uint32_t(first.pcs));
    EXPECT_EQ(uint32_t(cmsGetDeviceClass(lcms.h)), uint32_t(first.deviceClass));
    if (first.IsVersion4()) {
        // This replaces the ID held in the lcms2 handle, so the value fetched next is its own
        // calculation and not the one read from our header.
        ASSERT_TRUE(cmsMD5computeID(lcms.h));
        uint8_t lcmsID[16];
        cmsGetHeaderProfileID(lcms.h, lcmsID);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lcmsID), 16), saved.mid(84, 16));
    }
    // Matching headers do not prove matching colours, so transforms made from the original and the
    // saved bytes are compared too.
    expectSameLcmsTransform(original, saved);
}

// Test names may hold only letters, digits and underscores and must be unique. The directory name
// keeps equally named files apart: ghostscript/a-b.icc gives ghostscript_a_b_icc.
std::string profileTestName(const ::testing::TestParamInfo<std::string>& info)
{
    const QFileInfo fi(QString::fromStdString(info.param));
    QString name = fi.dir().dirName() + QLatin1Char('_') + fi.fileName();
    for (QChar& c : name)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return name.toStdString();
}

std::vector<std::string> systemProfilePaths()
{
    std::vector<std::string> out;
    for (const QString& p : systemProfiles())
        out.push_back(p.toStdString());
    return out;
}

INSTANTIATE_TEST_SUITE_P(Debian, SystemProfile, ::testing::ValuesIn(systemProfilePaths()), profileTestName);

// The parameterised suite runs only on the files it finds, so this lower limit turns an incomplete
// setup into a visible failure.
TEST(ProfileIO, SystemProfilesArePresent)
{
    // icc-profiles-free and colord-data are part of the test setup.
    EXPECT_GE(systemProfiles().size(), 30);
}

// ---- header and tag table ------------------------------------------------------------------

TEST(ProfileIO, HeaderAndTagTableChecks)
{
    {
        cProfile p;
        ASSERT_TRUE(loadBytes(p, minimalProfile()));
        EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), "minimal");
        EXPECT_EQ(p.cmmType, sig("test"));
        // The date in the header has no time zone field; the reader takes it as local time.
        EXPECT_EQ(p.creationDate, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime));
    }
    {
        MessageCapture capture;
        cProfile p;
        // A profile without any tags is refused even though its header is in order.
        EXPECT_FALSE(loadBytes(p, makeProfile({})));
        EXPECT_TRUE(capture.contains("Corrupted 'MemoryBlock' profile structure")) << capture.all().toStdString();
    }
    {
        MessageCapture capture;
        QByteArray b = minimalProfile();
        // The first field is the profile's total size, here one byte less than the header alone
        // needs.
        set32(b, 0, 127);
        cProfile p;
        EXPECT_FALSE(loadBytes(p, b));
        EXPECT_TRUE(capture.contains("Invalid 'MemoryBlock' profile header"));
    }
    {
        MessageCapture capture;
        QByteArray b = minimalProfile();
        // One wrong letter in the 'acsp' file signature. Two messages are expected: one about the
        // signature itself and one from the caller that gives up on the header.
        set32(b, 36, sig("acsq"));
        cProfile p;
        EXPECT_FALSE(loadBytes(p, b));
        EXPECT_TRUE(capture.contains("Corrupted profile header"));
        EXPECT_TRUE(capture.contains("Invalid 'MemoryBlock' profile header"));
    }
    {
        // A tag table that does not fit into the header's size.
        MessageCapture capture;
        QByteArray b = minimalProfile();
        // These 144 bytes have room for one entry, while the count still announces more. The data
        // is cut to the same length, so size field and data agree and only the table is at fault.
        set32(b, 0, 128 + 4 + 12);
        b.truncate(128 + 4 + 12);
        cProfile p;
        EXPECT_FALSE(loadBytes(p, b));
    }
    {
        MessageCapture capture;
        QByteArray b = minimalProfile();
        // The second entry starts at 144 and its offset field 4 bytes later, at 148. An offset of
        // 100 would place the tag data inside the header.
        set32(b, 132 + 12 + 4, 100); // second entry's offset below 128
        cProfile p;
        EXPECT_FALSE(loadBytes(p, b));
        // The message gives the signature in hex: 77 74 70 74 is 'wtpt'. Its 20 bytes are an
        // 8-byte type header and three 4-byte numbers.
        EXPECT_TRUE(capture.contains("Invalid icTags2[77747074], offset: 100, size: 20"))
            << capture.all().toStdString();
    }
    {
        MessageCapture capture;
        cProfile p;
        EXPECT_FALSE(p.Load(QStringLiteral("/nonexistent/profile.icc")));
        // The system's reason follows the colon and is not compared, as its wording varies.
        EXPECT_TRUE(capture.contains("Failed to open file /nonexistent/profile.icc: "));
    }
    {
        MessageCapture capture;
        cProfile p;
        EXPECT_FALSE(p.Load(nullptr, 0));
        EXPECT_TRUE(capture.contains("Invalid 'MemoryBlock' profile header"));
    }
}

TEST(ProfileIO, HeaderFieldsAreReadAndWritten)
{
    struct Field
    {
        const char* name;
        int offset;
        uint32_t value;
        // A lambda without captures converts to a plain function pointer, so one loop can check
        // fields of different types as 32-bit values.
        uint32_t (*read)(const cProfile&);
    };
    const Field fields[] = {
        { "CMM type", 4, sig("abcd"), [](const cProfile& p) { return uint32_t(p.cmmType); } },
        { "version", 8, 0x02400000, [](const cProfile& p) { return p.version; } },
        { "device class", 12, sig("prtr"), [](const cProfile& p) { return uint32_t(p.deviceClass); } },
        { "colour space", 16, sig("CMYK"), [](const cProfile& p) { return uint32_t(p.colorSpace); } },
        { "PCS", 20, sig("Lab "), [](const cProfile& p) { return uint32_t(p.pcs); } },
        { "platform", 40, sig("SUNW"), [](const cProfile& p) { return uint32_t(p.platform); } },
        { "flags", 44, 0x80000001, [](const cProfile& p) { return p.flags; } },
        { "manufacturer", 48, sig("mnfr"), [](const cProfile& p) { return uint32_t(p.manufacturer); } },
        { "model", 52, 0x12345678, [](const cProfile& p) { return p.model; } },
        { "attributes", 56, 0x0000000F, [](const cProfile& p) { return p.attributes; } },
        { "rendering intent", 64, 2, [](const cProfile& p) { return uint32_t(p.renderingIntent); } },
        { "creator", 80, sig("crtr"), [](const cProfile& p) { return uint32_t(p.creator); } },
    };
    // One field is changed at a time in fresh bytes, then looked for at the same offset after
    // saving, so swapped offsets in either direction are noticed.
    for (const Field& f : fields) {
        QByteArray b = minimalProfile();
        set32(b, f.offset, f.value);
        set32(b, 60, 0xDEADBEEF); // second half of the attributes: not kept
        cProfile p;
        ASSERT_TRUE(loadBytes(p, b)) << f.name;
        EXPECT_EQ(f.read(p), f.value) << f.name;
        const QByteArray saved = saveToBytes(p);
        EXPECT_EQ(get32(saved, f.offset), f.value) << f.name;
        EXPECT_EQ(get32(saved, 60), 0u) << f.name;
    }

    // The illuminant follows the XYZ number rule; the profile ID is kept as read.
    QByteArray b = minimalProfile();
    // These values are on a scale of 100 and must come out divided by it: 96.42, 100, 82.49 become
    // 0.9642, 1, 0.8249.
    set32(b, 68, uint32_t(std::lround(96.42 * 65536)));
    set32(b, 72, 100u << 16);
    set32(b, 76, uint32_t(std::lround(82.49 * 65536)));
    for (int i = 0; i < 16; ++i)
        b[84 + i] = char(0xA0 + i);
    cProfile p;
    ASSERT_TRUE(loadBytes(p, b));
    EXPECT_NEAR(p.illuminant.X, 0.9642f, 2e-6f);
    EXPECT_NEAR(p.illuminant.Y, 1.0f, 2e-6f);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p.profileID), 16), b.mid(84, 16));
}

TEST(ProfileIO, ReadsAProfileInsideALargerStream)
{
    // An embedded profile: the stream starts in the middle of the data and tag offsets are
    // relative to the profile's first byte.
    const QByteArray profile
        = makeProfile({ { sig("desc"), descTag("inner") }, { sig("A2B0"), mABTag("mAB ", 3, 3, { 2, 2, 2 }) } },
            0x04200000, sig("scnr"));
    // Ten bytes come before the profile, so a tag at profile offset 200 lies at device position
    // 210. The tail shows that the profile need not end where the data ends.
    QByteArray data = QByteArray("0123456789") + profile + QByteArray("tail");
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Must precede the load, which takes the device's current position as the start of the
    // profile.
    ASSERT_TRUE(buffer.seek(10));
    QDataStream stream(&buffer);
    cProfile p;
    ASSERT_TRUE(p.Load(stream, QStringLiteral("embedded")));
    EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), "inner");
    // An 'mAB ' tag holds offsets of its own, counted from the tag, so a usable table shows that
    // both levels of offsets were resolved.
    ASSERT_NE(p.Tag<cLUT>(icSigAToB0Tag), nullptr);
    EXPECT_TRUE(p.Tag<cLUT>(icSigAToB0Tag)->IsUsable());
}

// ---- writing -------------------------------------------------------------------------------

TEST(ProfileIO, Version2SaveKeepsTheHeader)
{
    cProfile p;
    p.deviceClass = icSigOutputClass;
    p.colorSpace = icSigCmykData;
    p.pcs = icSigLabData;
    p.renderingIntent = icSaturation;
    p.flags = 3;
    p.attributes = 0x01020304;
    p.model = 77;
    p.platform = icSigMicrosoft;
    p.illuminant = sCIEXYZ(0.9505f, 1.0f, 1.089f);
    // The file format stores whole seconds, so the 999 ms are cut off and the reloaded time ends
    // in 57, not 58.
    p.creationDate = QDateTime(QDate(2019, 12, 31), QTime(23, 58, 57, 999), Qt::LocalTime);
    // A non-zero ID, to show that a version 2 save writes zeros and does not pass on an old
    // digest.
    for (int i = 0; i < 16; ++i)
        p.profileID[i] = uint8_t(i + 1);
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("version 2"));
    p.SetTag(icSigCopyrightTag, QStringLiteral("no rights"));
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ(0.9642f, 1.0f, 0.8249f));

    const QByteArray saved = saveToBytes(p);
    ASSERT_EQ(get32(saved, 0), uint32_t(saved.size()));
    EXPECT_EQ(get32(saved, 36), sig("acsp"));
    EXPECT_EQ(get32(saved, 56), 0x01020304u);
    EXPECT_EQ(get32(saved, 60), 0u);
    // The 16 ID bytes and the 28 reserved ones after them, up to the end of the header at 128.
    EXPECT_EQ(saved.mid(84, 44), QByteArray(44, '\0'));
    expectTidyTagTable(saved);
    // cprt is written as text, desc as desc (table in ascending signature order).
    EXPECT_EQ(get32(saved, 132), sig("cprt"));
    // Two steps: the first entry's offset field leads to the tag data, whose first four bytes name
    // the type.
    EXPECT_EQ(get32(saved, get32(saved, 132 + 4)), sig("text"));
    EXPECT_EQ(get32(saved, 132 + 12), sig("desc"));
    EXPECT_EQ(get32(saved, get32(saved, 132 + 12 + 4)), sig("desc"));

    cProfile q;
    ASSERT_TRUE(loadBytes(q, saved));
    EXPECT_EQ(q.deviceClass, p.deviceClass);
    EXPECT_EQ(q.colorSpace, p.colorSpace);
    EXPECT_EQ(q.pcs, p.pcs);
    EXPECT_EQ(q.renderingIntent, p.renderingIntent);
    EXPECT_EQ(q.flags, p.flags);
    EXPECT_EQ(q.attributes, p.attributes);
    EXPECT_EQ(q.model, p.model);
    EXPECT_EQ(q.platform, p.platform);
    // One s15Fixed16 step is allowed, since 0.9505 has no exact form in that format.
    EXPECT_NEAR(q.illuminant.X, 0.9505f, 1.0f / 65536);
    EXPECT_NEAR(q.illuminant.Z, 1.089f, 1.0f / 65536);
    EXPECT_EQ(q.creationDate, QDateTime(QDate(2019, 12, 31), QTime(23, 58, 57), Qt::LocalTime));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(q.profileID), 16), QByteArray(16, '\0'));
    EXPECT_EQ(*q.Tag<QString>(icSigCopyrightTag), "no rights");

    LcmsProfile lcms(saved);
    ASSERT_NE(lcms.h, nullptr);
    EXPECT_EQ(cmsGetColorSpace(lcms.h), cmsSigCmykData);
    EXPECT_EQ(cmsGetPCS(lcms.h), cmsSigLabData);
    EXPECT_EQ(cmsGetDeviceClass(lcms.h), cmsSigOutputClass);
    EXPECT_EQ(cmsGetHeaderRenderingIntent(lcms.h), cmsUInt32Number(INTENT_SATURATION));
}

TEST(ProfileIO, Version4SaveWritesTheMD5ProfileID)
{
    // The ID is defined with the flags, rendering intent and ID fields taken as zero. Varying the
    // first two shows that they are left out of the digest while still being written.
    for (uint32_t flags : { 0u, 1u, 0xFFFFFFFFu }) {
        for (icRenderingIntent intent : { icPerceptual, icAbsoluteColorimetric }) {
            cProfile p;
            p.deviceClass = icSigDisplayClass;
            p.version = 0x04300000;
            p.flags = flags;
            p.renderingIntent = intent;
            p.cmmType = p.creator = sig("lcms");
            p.SetTag(icSigProfileDescriptionTag, QStringLiteral("version 4"));
            p.SetTag(icSigMediaWhitePointTag, D50_XYZ);
            const QByteArray saved = saveToBytes(p);
            ASSERT_FALSE(saved.isEmpty());
            const QByteArray id = independentProfileID(saved);
            EXPECT_EQ(saved.mid(84, 16), id);
            // Save also stores the new ID in the object, so it matches the bytes without a reload.
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p.profileID), 16), id);
            // In version 4 the description is written as 'mluc', where version 2 uses 'desc'.
            EXPECT_EQ(get32(saved, get32(saved, 132 + 4)), sig("mluc"));
            uint8_t ours[16];
            // The input already contains its ID. The result is still the same, because the ID
            // field counts as zero in the calculation.
            ASSERT_TRUE(ComputeProfileID(saved, ours));
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ours), 16), id);

            // ORACLE: lcms2 digests its own re-serialisation of the profile, which reproduces our
            // bytes when CMM type and creator are its own signature; it clears the attributes but
            // not the flags, so it can only agree while the flags are zero.
            LcmsProfile lcms(saved);
            ASSERT_NE(lcms.h, nullptr);
            if (flags == 0) {
                ASSERT_TRUE(cmsMD5computeID(lcms.h));
                uint8_t lcmsID[16];
                cmsGetHeaderProfileID(lcms.h, lcmsID);
                EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lcmsID), 16), id) << int(intent);
            }
        }
    }
}

TEST(ProfileIO, SaveNeedsASeekableReadableDevice)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("x"));
    // Write-only is not enough, even for a buffer that can seek; the second case is a stream with
    // no device at all. Both must return false.
    QBuffer writeOnly;
    ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
    QDataStream s(&writeOnly);
    EXPECT_FALSE(p.Save(s));
    QDataStream none;
    EXPECT_FALSE(p.Save(none));
}

TEST(ProfileIO, ProfileIDOverADevice)
{
    const QByteArray bytes = minimalProfile();
    QBuffer buffer;
    buffer.setData(bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    uint8_t id[16];
    ASSERT_TRUE(ComputeProfileID(buffer, bytes.size(), id));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(id), 16), independentProfileID(bytes));
    // The first call has moved the position. Rewinding makes the ten missing bytes the only reason
    // for the failure.
    buffer.seek(0);
    EXPECT_FALSE(ComputeProfileID(buffer, bytes.size() + 10, id)); // short read
    // 100 bytes cannot hold the 128-byte header in which fields have to be zeroed.
    EXPECT_FALSE(ComputeProfileID(QByteArray(100, 'x'), id));
}

TEST(ProfileIO, FuzzFindsStayFixed)
{
    // Inputs the fuzzer found (tests/data/icc): each loads, saves, reloads, and saving again
    // gives the same bytes. Both held a text with U+0000 written into a 'desc' tag.
    for (const char* name : { "fuzz-text-nul-1.icc", "fuzz-text-nul-2.icc" }) {
        // Adds the file name to failure messages, which would otherwise not tell the two passes
        // apart.
        SCOPED_TRACE(name);
        QFile file(Nuvra::Test::testPath("data", u"/icc/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        MessageCapture capture;
        cProfile first;
        ASSERT_TRUE(loadBytes(first, input));
        const QByteArray once = saveToBytes(first);
        // Without this check, an empty result from a failed save would go on to the reload, and
        // the failure would be reported there instead.
        ASSERT_FALSE(once.isEmpty());
        cProfile second;
        ASSERT_TRUE(loadBytes(second, once));
        EXPECT_EQ(saveToBytes(second), once);
    }

    // A named-colour profile whose every tag is broken: leaving them all out would leave no
    // profile, so it is refused (it used to load empty and then fail to read back).
    {
        QFile file(Nuvra::Test::testPath("data", u"/icc/fuzz-named-all-left-out.icc"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        MessageCapture capture;
        cProfile named;
        EXPECT_FALSE(loadBytes(named, file.readAll()));
        EXPECT_TRUE(capture.contains("left out"));
    }
    {
        MessageCapture capture;
        const QByteArray broken = curvTag({ 0, 65535 }); // a curve where a table belongs
        // Both inputs hold the same broken B2A0 in the named-colour class. Alone it leaves nothing
        // after being skipped, so the load fails; one readable wtpt beside it is enough for the
        // load to succeed without B2A0.
        cProfile onlyBroken, withGood;
        EXPECT_FALSE(loadBytes(onlyBroken, makeProfile({ { sig("B2A0"), broken } }, 0x04200000, sig("nmcl"))));
        ASSERT_TRUE(loadBytes(withGood,
            makeProfile(
                { { sig("B2A0"), broken }, { sig("wtpt"), xyzTag(0.9642, 1, 0.8249) } }, 0x04200000, sig("nmcl"))));
        EXPECT_FALSE(withGood.HasTag(icSigBToA0Tag));
        EXPECT_TRUE(withGood.HasTag(icSigMediaWhitePointTag));
        // Other classes are refused for the same broken tag.
        cProfile output;
        EXPECT_FALSE(loadBytes(output,
            makeProfile(
                { { sig("B2A0"), broken }, { sig("wtpt"), xyzTag(0.9642, 1, 0.8249) } }, 0x04200000, sig("prtr"))));
    }

    // The same fault in bytes: a version 2 'vued' read from 'mluc' with a zero code unit.
    cProfile p;
    ASSERT_TRUE(loadBytes(p, withTag(sig("vued"), mlucTag({ { "en", "US", QString(QChar(0)) + "ab" } }))));
    // The text has three code units, the zero and "ab", so reading from 'mluc' must not stop at
    // the zero.
    EXPECT_EQ(p.Tag<QString>(icSigViewingCondDescTag)->size(), 3);
    const QByteArray once = saveToBytes(p);
    cProfile q;
    ASSERT_TRUE(loadBytes(q, once));
    // Version 2 writes this tag as a zero-terminated text, so the leading zero ends it at once.
    // The text is lost on the first save, but from then on the bytes no longer change.
    EXPECT_EQ(*q.Tag<QString>(icSigViewingCondDescTag), "");
    EXPECT_EQ(saveToBytes(q), once);
}

TEST(ProfileIO, RecordConversions)
{
    icXYZNumber n;
    Set(n, sCIEXYZ(0.9642f, -0.5f, 40000.0f)); // beyond s15Fixed16: saturates
    // 0.9642 x 65536 is 63189.8 and rounds to 63190; -0.5 gives exactly -32768. 40000 would need
    // 2621440000, beyond the 32-bit maximum, and is clamped instead of wrapping to a negative
    // number.
    EXPECT_EQ(n.X, 63190);
    EXPECT_EQ(n.Y, -32768);
    EXPECT_EQ(n.Z, INT32_MAX);
    // NaN has no integer value and converting it directly is undefined in C++, so it is mapped to
    // 0.
    EXPECT_EQ(FloatToS15Fixed16(std::nan("")), 0);
    EXPECT_EQ(FloatToS15Fixed16(-1.5 / 65536), -2); // half away from zero

    sCIEXYZ x;
    Set(x, icXYZNumber { 96 << 16, 100 << 16, 300 << 16 });
    EXPECT_NEAR(x.X, 0.96f, 1e-6f);
    // The division by 100 also applies to a component above 100: 300 becomes 3.
    EXPECT_NEAR(x.Z, 3.0f, 1e-6f);

    icDateTimeNumber d;
    // A null date has no fields to convert and is written as zeros.
    Set(d, QDateTime());
    EXPECT_EQ(d.year, 0);
    QDateTime t;
    // Month 13 gives a null date; it is not carried over into the next year.
    Set(t, icDateTimeNumber { 2021, 13, 1, 0, 0, 0 });
    EXPECT_TRUE(t.isNull());

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    QDataStream s(&buffer);
    s.writeRawData("abcde", 5);
    // Pads with zero bytes to the next multiple of four: five bytes need three more.
    EXPECT_TRUE(WriteAlignment(s));
    EXPECT_EQ(buffer.data(), QByteArray("abcde\0\0\0", 8));
    // At position 8 the stream is already aligned, so nothing is added and the call still reports
    // success.
    EXPECT_TRUE(WriteAlignment(s));
    EXPECT_EQ(buffer.size(), 8);
}

} // namespace

} // namespace test_profileio
