/*
 * Checks that ICC profiles load from memory, files and streams, save to bytes and load again with
 * the same content. Many tests build a profile by hand, patch a few bytes at fixed positions, load
 * it with loadBytes(), save it through saveToBytes() and then compare the two models or the raw
 * bytes. Qt's MD5 and lcms2 serve as outside judges of the profile ID and of colour conversion.
 * Diagnostics go to a capture object that must be alive before the call that reports them. The
 * same round trip is run on the profiles installed on the system.
 */
#include "cmm/profileio.h"

#include "cmm/cprofile.h"
#include "cmm/gammatable.h"
#include "cmm/lut.h"
#include "profiletestutil.h"
#include "support/criticalcapture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

using namespace Nuvra::CMM;
using namespace ProfileTest;

namespace {

// Saves into a fresh buffer that Save() opens itself. An empty result stands for failure; callers
// that want an explicit answer pass ok, which may be null. Saving a version 4 profile also updates
// p.profileID, although p is const here.
QByteArray saveToBytes(const cProfile& p, bool* ok = nullptr)
{
    QBuffer buffer;
    const bool saved = p.Save(buffer);
    if (ok)
        *ok = saved;
    return saved ? buffer.data() : QByteArray();
}

// lcms2 handles, closed on scope exit.
struct LcmsProfile
{
    // Null when lcms2 rejects the bytes, so tests check it before use.
    cmsHPROFILE h = nullptr;
    // lcms2 copies a block opened for reading, so the bytes may be a temporary that dies right
    // after this constructor.
    explicit LcmsProfile(const QByteArray& bytes)
        : h(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())))
    {
    }
    ~LcmsProfile()
    {
        if (h)
            cmsCloseProfile(h);
    }
    // A copy would close the same handle a second time.
    LcmsProfile(const LcmsProfile&) = delete;
    LcmsProfile& operator=(const LcmsProfile&) = delete;
};

// MD5 over the profile with flags, rendering intent and profile ID zeroed, computed with Qt's
// own MD5 (independent of the code under test).
QByteArray independentProfileID(QByteArray bytes)
{
    // bytes is passed by value, so zeroing these fields leaves the caller's profile as it is. It
    // must hold at least 100 bytes, up to the end of the ID field: flags at 44, intent at 64, ID
    // at 84.
    std::memset(bytes.data() + 44, 0, 4);
    std::memset(bytes.data() + 64, 0, 4);
    std::memset(bytes.data() + 84, 0, 16);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// Gives the text a saved profile should return for a source text. The version is that of the saved
// profile because the writer picks the element type from it.
QString expectedText(const cProfile& saved, icTagSignature sig, const QString& text)
{
    // desc and text hold ASCII only; mluc (version 4, all but targ) keeps the full text.
    if (saved.IsVersion4() && sig != icSigCharTargetTag)
        return text;
    return QString::fromLatin1(ToIccAscii(text));
}

// Compares only the sampled entries. Type and parameters may change in a round trip: a parametric
// curve saved in version 2 comes back as 4096 plain samples.
void expectSameCurve(const cGammaTable& a, const cGammaTable& b, const char* what)
{
    EXPECT_EQ(a.Table(), b.Table()) << what;
}

// Compares two tables stage by stage. The flags are checked first, and the rest asks only for
// stages that a has, so fields of an absent stage are not looked at.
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
        // Has to stop here on a mismatch, as std::equal() below reads a.GridSize() entries from
        // both grids.
        ASSERT_EQ(a.GridSize(), b.GridSize());
        EXPECT_TRUE(std::equal(a.GridData(), a.GridData() + a.GridSize(), b.GridData()));
    }
    for (eLUT_Flags m : { LUT_HAS_MATRIX, LUT_HAS_MATRIX3, LUT_HAS_MATRIX4 }) {
        if (!a.HasStage(m))
            continue;
        EXPECT_EQ(a.Matrix(m), b.Matrix(m));
        EXPECT_EQ(a.Offset(m), b.Offset(m));
    }
    // Curve sets 1 and 3 have one curve per input channel, 2 and 4 one per output channel; the
    // loop bound for Curves(set) comes from here.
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

// Header fields and every tag, compared in the model.
void expectSameProfile(const cProfile& a, const cProfile& b)
{
    // The profile ID is not compared here: a version 2 profile is saved with a zero ID, so it may
    // differ although all else was kept.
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

    // Equal counts plus the HasTag() check on each tag of a mean that b has no extra tags either.
    ASSERT_EQ(a.Tags().size(), b.Tags().size());
    for (const auto& [sig, object] : a.Tags()) {
        SCOPED_TRACE(
            QByteArray::fromStdString(std::string { char(sig >> 24), char(sig >> 16), char(sig >> 8), char(sig) })
                .toStdString());
        ASSERT_TRUE(b.HasTag(sig));
        // The map holds untyped pointers; the family of the signature decides which type the
        // object really has, so each cast must match the type that Tag() is asked for.
        switch (TagFamily(sig)) {
        case eTagFamily::Text:
            // a is the source and b the result of saving, so the text is first reduced to what b's
            // element type can hold; swapping the arguments would compare the wrong way round.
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

// Colours through lcms2 from each profile to Lab: the profile we wrote must convert exactly like
// the original (skipped for classes lcms cannot use as input).
void expectSameLcmsTransform(const QByteArray& original, const QByteArray& saved)
{
    LcmsProfile a(original), b(saved);
    ASSERT_TRUE(a.h && b.h);
    const cmsProfileClassSignature cls = cmsGetDeviceClass(a.h);
    if (cls == cmsSigNamedColorClass || cls == cmsSigLinkClass)
        return;
    // Asks for 2-byte integer samples in the channel layout of the source profile, which is what
    // the uint16_t input below supplies.
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(a.h, 2, FALSE);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Without cache and optimisation lcms2 evaluates the profiles' own tables for each colour, so
    // that a small change in a table is not hidden by a precalculated one.
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE;
    cmsHTRANSFORM ta = cmsCreateTransform(a.h, format, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, flags);
    // The second transform is tried only if the original gives one. If it does, the saved profile
    // has to as well; if not, there is nothing to compare.
    cmsHTRANSFORM tb = ta ? cmsCreateTransform(b.h, format, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, flags) : nullptr;
    // lcms2 lets a profile be closed once the transforms made from it exist.
    cmsCloseProfile(lab);
    if (!ta)
        return;
    ASSERT_NE(tb, nullptr);
    const int channels = int(T_CHANNELS(format));
    const uint16_t levels[] = { 0, 0x1234, 0x5555, 0x8000, 0xC000, 0xFFFF };
    // 216 = 6 * 6 * 6, so the first three channels run through every combination of levels, and a
    // fourth or later channel follows the third. For k = 7 the indexes are 1, 1 and 0, which give
    // 0x1234, 0x1234 and 0.
    for (int k = 0; k < 216; ++k) {
        uint16_t in[16] = {};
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

// Tag entries of a saved profile: offsets multiples of 4, padding zero, sizes without padding.
void expectTidyTagTable(const QByteArray& bytes)
{
    // Reading the tag count at 128 needs the four bytes up to 132, so a shorter profile must end
    // the check.
    ASSERT_GE(bytes.size(), 132);
    EXPECT_EQ(get32(bytes, 0), uint32_t(bytes.size()));
    const uint32_t count = get32(bytes, 128);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = get32(bytes, 132 + 12 * i + 4), size = get32(bytes, 132 + 12 * i + 8);
        EXPECT_EQ(offset % 4, 0u);
        ranges.emplace_back(offset, size);
    }
    // The table is ordered by signature, so the ranges are sorted by offset before neighbours are
    // compared.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 0; i < ranges.size(); ++i) {
        const uint32_t end = ranges[i].first + ranges[i].second;
        const uint32_t next = i + 1 < ranges.size() ? ranges[i + 1].first : uint32_t(bytes.size());
        // Only padding up to the next multiple of 4 may lie between two tags: an element ending at
        // 177 is followed by one at 180. An overlap makes the unsigned difference wrap to a huge
        // number and fails here too, which also rules out tags that share a block.
        EXPECT_LT(next - end, 4u);
        for (uint32_t k = end; k < next; ++k)
            EXPECT_EQ(bytes[k], '\0');
    }
}

// ---- real profiles -------------------------------------------------------------------------

class SystemProfile : public ::testing::TestWithParam<std::string>
{
};

TEST_P(SystemProfile, LoadsSavesAndReloadsTheSame)
{
    const QString path = QString::fromStdString(GetParam());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();

    cProfile first;
    ASSERT_TRUE(first.Load(path));
    // This has to come before saving, since saving a version 4 profile replaces the ID in the
    // object with the one it computed.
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

    if (first.IsVersion4()) {
        const QByteArray id = independentProfileID(saved);
        EXPECT_EQ(saved.mid(84, 16), id);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first.profileID), 16), id);
    } else {
        EXPECT_EQ(saved.mid(84, 16), QByteArray(16, '\0'));
    }

    // ORACLE: lcms2 reads what we wrote and agrees on the header.
    LcmsProfile lcms(saved);
    ASSERT_NE(lcms.h, nullptr);
    EXPECT_EQ(uint32_t(cmsGetColorSpace(lcms.h)), uint32_t(first.colorSpace));
    EXPECT_EQ(uint32_t(cmsGetPCS(lcms.h)), uint32_t(first.pcs));
    EXPECT_EQ(uint32_t(cmsGetDeviceClass(lcms.h)), uint32_t(first.deviceClass));
    if (first.IsVersion4()) {
        // lcms2 computes the ID anew and puts it into the handle, so the header ID read next is
        // its own and not the one from the file.
        ASSERT_TRUE(cmsMD5computeID(lcms.h));
        uint8_t lcmsID[16];
        cmsGetHeaderProfileID(lcms.h, lcmsID);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lcmsID), 16), saved.mid(84, 16));
    }
    expectSameLcmsTransform(original, saved);
}

// Adds the directory name so that equal file names in different directories stay apart:
// icc/sRGB.icc becomes icc_sRGB_icc. GoogleTest rejects punctuation and duplicate names.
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

// A short list would only make the suite above run fewer tests, not fail, so the number of
// profiles found is checked on its own.
TEST(ProfileIO, SystemProfilesArePresent)
{
    // icc-profiles-free and colord-data are part of the test setup.
    EXPECT_GE(systemProfiles().size(), 30);
}

// ---- captured diagnostics ------------------------------------------------------------------

using MessageCapture = Nuvra::Test::CriticalCapture;

// ---- header and tag table ------------------------------------------------------------------

QByteArray minimalProfile()
{
    // Two entries, desc at 132 and wtpt at 144, with the tag data from byte 156 on. Tests below
    // patch count, offsets and sizes at these fixed positions, so adding or reordering tags would
    // change what they damage.
    return makeProfile({ { sig("desc"), descTag("minimal") }, { sig("wtpt"), xyzTag(0.9642, 1.0, 0.8249) } });
}

// The first block shows that the unpatched profile loads. Each later one provokes one refusal with
// its own capture, so a message from an earlier case cannot satisfy it.
TEST(ProfileIO, HeaderAndTagTableChecks)
{
    {
        cProfile p;
        ASSERT_TRUE(loadBytes(p, minimalProfile()));
        EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), "minimal");
        EXPECT_EQ(p.cmmType, sig("test"));
        EXPECT_EQ(p.creationDate, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime));
    }
    {
        MessageCapture capture;
        cProfile p;
        EXPECT_FALSE(loadBytes(p, makeProfile({})));
        EXPECT_TRUE(capture.contains("Corrupted 'MemoryBlock' profile structure")) << capture.all().toStdString();
    }
    {
        MessageCapture capture;
        QByteArray b = minimalProfile();
        // One less than the 128 bytes of the header.
        set32(b, 0, 127);
        cProfile p;
        EXPECT_FALSE(loadBytes(p, b));
        EXPECT_TRUE(capture.contains("Invalid 'MemoryBlock' profile header"));
    }
    {
        MessageCapture capture;
        QByteArray b = minimalProfile();
        // One letter off the acsp mark at byte 36. The header reader and the loader around it each
        // report, so two messages are expected.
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
        // 144 bytes hold the header, the count and one entry, while the count still says two and
        // needs 156.
        set32(b, 0, 128 + 4 + 12);
        b.truncate(128 + 4 + 12);
        cProfile p;
        EXPECT_FALSE(loadBytes(p, b));
    }
    {
        MessageCapture capture;
        QByteArray b = minimalProfile();
        set32(b, 132 + 12 + 4, 100); // second entry's offset below 128
        cProfile p;
        EXPECT_FALSE(loadBytes(p, b));
        // The message gives the signature in hex, 77747074 for wtpt, and the size 20: an 8-byte
        // type header and three 4-byte numbers.
        EXPECT_TRUE(capture.contains("Invalid icTags2[77747074], offset: 100, size: 20"))
            << capture.all().toStdString();
    }
    {
        MessageCapture capture;
        cProfile p;
        EXPECT_FALSE(p.Load(QStringLiteral("/nonexistent/profile.icc")));
        EXPECT_TRUE(capture.contains("Failed to open file /nonexistent/profile.icc: "));
    }
    {
        MessageCapture capture;
        cProfile p;
        EXPECT_FALSE(p.Load(nullptr, 0));
        EXPECT_TRUE(capture.contains("Invalid 'MemoryBlock' profile header"));
    }
}

// Patches one 32-bit header field at a time, at its byte offset, and expects the value in the
// model and at the same offset after saving.
TEST(ProfileIO, HeaderFieldsAreReadAndWritten)
{
    struct Field
    {
        const char* name;
        int offset;
        uint32_t value;
        // Widens each field to uint32_t, so fields of different enum types fit one table. It is a
        // plain function pointer, so the lambdas capture nothing.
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
    for (const Field& f : fields) {
        QByteArray b = minimalProfile();
        set32(b, f.offset, f.value);
        set32(b, 60, 0xDEADBEEF); // second half of the attributes: not kept
        cProfile p;
        ASSERT_TRUE(loadBytes(p, b)) << f.name;
        EXPECT_EQ(f.read(p), f.value) << f.name;
        const QByteArray saved = saveToBytes(p);
        EXPECT_EQ(get32(saved, f.offset), f.value) << f.name;
        // The model has one 32-bit attributes word, so the second half is written as zero whatever
        // was read.
        EXPECT_EQ(get32(saved, 60), 0u) << f.name;
    }

    // The illuminant follows the XYZ number rule; the profile ID is kept as read.
    QByteArray b = minimalProfile();
    set32(b, 68, uint32_t(std::lround(96.42 * 65536)));
    // 100.0 in s15Fixed16. As in an XYZ tag, the triple is taken to be on a 0 to 100 scale and
    // divided by 100.
    set32(b, 72, 100u << 16);
    set32(b, 76, uint32_t(std::lround(82.49 * 65536)));
    // These sixteen bytes are not the digest of the profile; loading keeps them without comparing
    // them to one.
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
    QByteArray data = QByteArray("0123456789") + profile + QByteArray("tail");
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Skips the ten digits. Offsets counted from the start of the device would land ten bytes too
    // early and hit the wrong data.
    ASSERT_TRUE(buffer.seek(10));
    QDataStream stream(&buffer);
    cProfile p;
    ASSERT_TRUE(p.Load(stream, QStringLiteral("embedded")));
    EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), "inner");
    // Its curves and grid are found through offsets inside the tag, a second level on top of the
    // tag table's.
    ASSERT_NE(p.Tag<cLUT>(icSigAToB0Tag), nullptr);
    EXPECT_TRUE(p.Tag<cLUT>(icSigAToB0Tag)->IsUsable());
}

// ---- malformed profiles --------------------------------------------------------------------

struct Malformed
{
    const char* name;
    // Called by the test itself, so that no profile is built while the table is initialised.
    QByteArray (*make)();
};

QByteArray withTag(uint32_t signature, const QByteArray& data, uint32_t version = 0x02300000)
{
    return makeProfile({ { sig("desc"), descTag("x") }, { signature, data } }, version);
}

// Writes the fixed part of an mft2 element only: channel and grid counts in one byte each, a
// padding byte, the matrix and the two 16-bit table lengths. The announced tables are missing, so
// 15 inputs with 255 points each describe a grid of 255 to the 15th power nodes in a tag of a few
// dozen bytes.
QByteArray mft2Header(int inputs, int outputs, int points, int n, int m)
{
    QByteArray b = typeBase("mft2");
    b.append(char(inputs)).append(char(outputs)).append(char(points)).append('\0');
    b.append(identityMatrix());
    put16(b, uint16_t(n));
    put16(b, uint16_t(m));
    return b;
}

const Malformed kMalformed[] = {
    { "truncated header", [] { return minimalProfile().left(100); } },
    { "truncated after the header", [] { return minimalProfile().left(140); } },
    { "size larger than the data",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 0, uint32_t(b.size() + 4));
            return b;
        } },
    { "tag offset past the end",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 132 + 4, uint32_t(b.size() + 64));
            return b;
        } },
    { "tag offset plus size overflows",
        [] {
            QByteArray b = minimalProfile();
            // The sum wraps: 0xFFFFFFF0 + 0x20 = 0x10 in 32 bits, well inside the file. Offset and
            // size therefore have to be compared with the end separately or in 64 bits.
            set32(b, 132 + 4, 0xFFFFFFF0u);
            set32(b, 132 + 8, 0x20);
            return b;
        } },
    { "tag inside the tag table",
        [] {
            QByteArray b = minimalProfile();
            // Byte 132 is the first entry itself. It is past the 128-byte header and within the
            // file, so the limit has to be the end of the table, 156 here.
            set32(b, 132 + 4, 132);
            return b;
        } },
    { "tag of size zero",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 132 + 8, 0);
            return b;
        } },
    { "oversized tag",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 132 + 12 + 8, uint32_t(b.size()));
            return b;
        } },
    { "partly overlapping tags",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 132 + 8, get32(b, 132 + 8) + 8); // desc runs into wtpt
            return b;
        } },
    { "huge tag count",
        [] {
            QByteArray b = minimalProfile();
            // Cut to 32 bits, 0x7FFFFFFF * 12 is 0xFFFFFFF4, or -12 when read as signed, which is
            // below any size limit.
            set32(b, 128, 0x7FFFFFFF);
            return b;
        } },
    { "negative tag count",
        [] {
            QByteArray b = minimalProfile();
            // This count times 12 is exactly 6 * 2^32, which is 0 in 32 bits: the table would seem
            // to need no room.
            set32(b, 128, 0x80000000u);
            return b;
        } },
    { "tags repeating one block",
        [] {
            // 2000 signatures sharing one 64 KiB raw block would read 128 MiB.
            std::vector<Tag> tags;
            // Gives 2000 distinct signatures, from zz00 upwards, with empty data; offset and size
            // are set below once the shared block has its place.
            for (uint32_t i = 0; i < 2000; ++i)
                tags.push_back({ sig("zz00") + i, {} });
            QByteArray b = makeProfile(tags);
            const uint32_t offset = uint32_t(b.size());
            b.append(typeBase("blob")).append(QByteArray(65536, 'x'));
            for (uint32_t i = 0; i < 2000; ++i) {
                // Entry i starts at 132 + 12 * i, with the offset at +4 and the size at +8. All
                // entries name the same 65544 bytes, the 8-byte type header and 65536 of content,
                // so the file stays small while its tags add up to 131,088,000 bytes.
                set32(b, 132 + 12 * i + 4, offset);
                set32(b, 132 + 12 * i + 8, 65544);
            }
            set32(b, 0, uint32_t(b.size()));
            return b;
        } },
    { "tag type zero",
        [] {
            QByteArray t = xyzTag(1, 1, 1);
            set32(t, 0, 0);
            return withTag(sig("wtpt"), t);
        } },
    { "tag type of another family",
        [] {
            // A valid curve under a signature that stands for an XYZ value: the signature decides
            // which element types are accepted.
            return withTag(sig("wtpt"), curvTag({ 0, 65535 }));
        } },
    { "XYZ too short", [] { return withTag(sig("wtpt"), xyzTag(1, 1, 1).left(16)); } },
    { "desc count beyond the tag",
        [] {
            QByteArray t = descTag("abc");
            set32(t, 8, 1000);
            return withTag(sig("desc"), t);
        } },
    { "mluc with a huge record count",
        [] {
            QByteArray t = mlucTag({ { "en", "US", "x" } });
            // Byte 8 holds the record count. With 12 bytes per record this one asks for 3 GiB, so
            // it has to be held against the tag size before anything is reserved.
            set32(t, 8, 0x10000000);
            return withTag(sig("desc"), t, 0x04000000);
        } },
    { "sf32 of the wrong size", [] { return withTag(sig("chad"), typeBase("sf32") + QByteArray(12, '\0')); } },
    { "chrm with four channels",
        [] {
            QByteArray t = typeBase("chrm");
            put16(t, 4);
            put16(t, 0);
            t.append(QByteArray(32, '\0'));
            return withTag(sig("chrm"), t);
        } },
    { "zero-length curve", [] { return withTag(sig("rTRC"), typeBase("curv")); } },
    { "curve shorter than its count",
        [] {
            QByteArray t = curvTag({ 0, 100, 200 });
            set32(t, 8, 100);
            return withTag(sig("rTRC"), t);
        } },
    { "curve count above 65535",
        [] {
            QByteArray t = curvTag({ 0, 65535 });
            // A 16-bit count would turn 70000 into 4464; the check needs the full 32 bits.
            set32(t, 8, 70000);
            return withTag(sig("rTRC"), t);
        } },
    { "parametric type 5",
        [] {
            return withTag(sig("rTRC"), paraTag(5, { 1, 1, 1, 1, 1, 1, 1 }));
        } },
    { "parametric curve without parameters", [] { return withTag(sig("rTRC"), paraTag(4, {})); } },
    { "huge mft2 grid", [] { return withTag(sig("A2B0"), mft2Header(15, 15, 255, 2, 2)); } },
    { "mft2 grid beyond the tag", [] { return withTag(sig("A2B0"), mft2Header(3, 3, 200, 2, 2)); } },
    { "mft2 with one-entry tables", [] { return withTag(sig("A2B0"), mft2Tag(3, 3, 2, 1, 2)); } },
    { "mft2 with one grid point", [] { return withTag(sig("A2B0"), mft2Tag(3, 3, 1, 2, 2)); } },
    { "mft2 with 17 channels", [] { return withTag(sig("A2B0"), mft2Tag(3, 17, 2, 2, 2)); } },
    { "mft1 with no input channel", [] { return withTag(sig("A2B0"), mft1Tag(0, 3, 2)); } },
    { "mft2 grid of nine dimensions", [] { return withTag(sig("A2B0"), mft2Tag(9, 1, 2, 2, 2)); } },
    { "mAB with differing grid points",
        [] {
            // The model has a single GridPoints() number for all dimensions, so a grid of 3 by 3
            // by 5 cannot be held.
            return withTag(sig("A2B0"), mABTag("mAB ", 3, 3, { 3, 3, 5 }), 0x04200000);
        } },
    { "mAB grid of nine dimensions",
        [] {
            // Only 2^9 = 512 nodes, small enough to read: the limit that applies is the one on
            // dimensions, not on size.
            return withTag(sig("A2B0"), mABTag("mAB ", 9, 1, { 2, 2, 2, 2, 2, 2, 2, 2, 2 }), 0x04200000);
        } },
    { "mAB grid precision 3",
        [] {
            return withTag(sig("A2B0"), mABTag("mAB ", 3, 3, { 2, 2, 2 }, 3), 0x04200000);
        } },
    { "mAB element offset beyond the tag",
        [] {
            QByteArray t = mABTag("mAB ", 3, 3, { 2, 2, 2 });
            // Byte 24 is the grid offset: five 32-bit offsets start at 12, for B curves, matrix, M
            // curves, grid and A curves.
            set32(t, 12 + 12, uint32_t(t.size() + 100));
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
    { "mAB grid element cut short",
        [] {
            QByteArray t = mABTag("mAB ", 3, 3, { 2, 2, 2 });
            // Ten bytes remain from here to the end of the tag, less than the 20-byte header of a
            // grid element.
            set32(t, 12 + 12, uint32_t(t.size() - 10));
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
    { "mAB elements pointing back into the table",
        [] {
            // Curve offset at the table's own header: its bytes are read as a curve element and refused.
            QByteArray t = mABTag("mAB ", 3, 3, { 2, 2, 2 });
            set32(t, 12 + 16, 8);
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
    { "mAB whose curves point at a nested table",
        [] {
            // The A curves point at a complete mAB element: tables never nest, so it is refused.
            QByteArray t = mABTag("mAB ", 3, 3, { 2, 2, 2 });
            const uint32_t inner = uint32_t(t.size());
            t.append(mABTag("mAB ", 3, 3, { 2, 2, 2 }));
            // Redirects the A curve offset, at byte 28, to the first byte after the original
            // element, where the second copy begins.
            set32(t, 12 + 16, inner);
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
    { "mAB matrix on four channels",
        [] {
            QByteArray t = mABTag("mAB ", 3, 4, { 2, 2, 2 });
            // A nonzero offset says that a matrix is present. The matrix maps three channels,
            // which does not suit four outputs.
            set32(t, 12 + 4, 12); // matrix offset on a four-output table
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
};

class MalformedProfile : public ::testing::TestWithParam<Malformed>
{
};

TEST_P(MalformedProfile, IsRefusedCleanly)
{
    MessageCapture capture; // keeps the expected diagnostics out of the test output
    const QByteArray bytes = GetParam().make();
    cProfile p;
    EXPECT_FALSE(loadBytes(p, bytes));
    EXPECT_FALSE(capture.log().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedProfile, ::testing::ValuesIn(kMalformed), [](const ::testing::TestParamInfo<Malformed>& info) {
        // Replaces each character other than letters and digits, for example "XYZ too short" by
        // "XYZ_too_short", because GoogleTest does not accept them in test names.
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// ---- tag types -----------------------------------------------------------------------------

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
    // The u8Fixed8 value 0x0233 is 563 / 256, which a float holds exactly, so no tolerance is
    // needed.
    EXPECT_EQ(r->Params()[0], 2.19921875f);
    EXPECT_EQ(r->Size(), 4096u);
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
        // Function types start at 0 in the file and at 1 in the model, where type 1 is the plain
        // power curve that a one-entry curv gives as well.
        EXPECT_EQ(t->Type(), f + 1);
        EXPECT_EQ(t->Size(), 4096u);
        EXPECT_NEAR(t->Params()[0], *params[f].begin(), 1.0 / 65536);
    }
}

// The form written depends on version and value. A single exponent goes out as a one-entry curv if
// exponent * 256 is whole, as 2.0 gives 512; 2.2 gives 563.2 and needs para, or 4096 samples in
// version 2, which has no para.
TEST(ProfileIO, CurvesAreWrittenByTheirForm)
{
    struct Case
    {
        QByteArray tag;
        uint32_t version;
        uint32_t writtenType;
        uint32_t writtenCount; // curv entry count, or para function type
    };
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
        if (c.writtenType == sig("curv"))
            EXPECT_EQ(get32(saved, offset + 8), c.writtenCount);
        else
            EXPECT_EQ(uint32_t(uint8_t(saved[offset + 8]) << 8 | uint8_t(saved[offset + 9])), c.writtenCount);
        cProfile q;
        ASSERT_TRUE(loadBytes(q, saved));
        // The choice of form must not change the curve: the reloaded entries equal the ones first
        // loaded.
        EXPECT_EQ(q.Tag<cGammaTable>(icSigRedTRCTag)->Table(), p.Tag<cGammaTable>(icSigRedTRCTag)->Table());
    }
}

// The elements are loaded under dmdd because desc is already taken by withTag(). The faulty mluc
// tags here do not refuse the profile; they give an empty text.
TEST(ProfileIO, TextTags)
{
    struct Case
    {
        const char* what;
        QByteArray tag;
        QString expected;
    };
    // Among mluc records en-US wins even in third place, then another en record, then the first
    // one. The explicit length 5 keeps the zero byte inside the text literal, and the split
    // literals stop \xa7 from swallowing the following a as a hex digit.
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
                // Record 0 starts at 16: two 2-byte codes, a 4-byte length, then the offset at 24,
                // now far outside the tag.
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

TEST(ProfileIO, TextsAreWrittenByVersionAndSignature)
{
    const QString full = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8 ok");
    // The last symbol takes two QChars but becomes one question mark, as do the two other
    // characters outside ASCII.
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
        // mluc stores UTF-16, where bytes of 0x80 and above are normal; the check starts at +8,
        // behind the type header.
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
    const sCIEXYZ* w = p.Tag<sCIEXYZ>(icSigMediaWhitePointTag);
    // 96.42 is on the 0 to 100 scale and is divided by 100; the black point below, all within 0 to
    // 1, is not scaled.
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
    EXPECT_EQ(p.Tag<sUnknownTag>(icTagSignature(sig("zzzz")))->data, typeBase("blob") + QByteArray("payload"));

    // The 0..100 scale is gone after one round; from then on the tags stay as they are.
    cProfile q, r;
    ASSERT_TRUE(loadBytes(q, saveToBytes(p)));
    // p holds 96.42 / 100 more finely than s15Fixed16 can: saving rounds it to 63190 / 65536. q
    // and r both hold such rounded values, so only they can be compared for equality.
    EXPECT_NEAR(q.Tag<sCIEXYZ>(icSigMediaWhitePointTag)->X, w->X, 1.0f / 65536);
    ASSERT_TRUE(loadBytes(r, saveToBytes(q)));
    expectSameProfile(q, r);
}

// Bytes are widened with v * 257, so 5 gives 1285 and 255 gives 65535. Ramps make no difference to
// the result and leave no curve stage.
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
    // The last argument adds 4 to entry 10 of the first table, giving 14. One table that is no
    // ramp keeps the whole set, the plain third one included.
    ASSERT_TRUE(loadBytes(off, withTag(sig("A2B0"), mft1Tag(3, 3, 2, 10))));
    lut = off.Tag<cLUT>(icSigAToB0Tag);
    ASSERT_TRUE(lut->HasStage(LUT_HAS_CURVES1));
    EXPECT_EQ(lut->Curves(1)[0].Size(), 256u);
    EXPECT_EQ(lut->Curves(1)[0][10], 14 * 257);
    EXPECT_EQ(lut->Curves(1)[2][10], 10 * 257);

    // Grid points above 100 are taken as 100 (the data then is read as such).
    QByteArray big = mft1Tag(1, 1, 100);
    // Byte 10 is the grid point count. The data still has 100 points, so loading works only if 200
    // is cut to 100.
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
    // 65536 stands for 1.0, and 65536 * 257 / 256 = 65792. With the low byte cleared, grid value 7
    // is 1792 rather than 1799.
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

// An mft1 table has exactly 256 one-byte entries, so 4096-entry curves cannot be written; the
// error names the input or the output side.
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
    // Save() got a closed buffer, opened it itself and must leave it closed on failure; the later
    // calls use the same buffer again.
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
    // The hex digits spell the made-up type abcd.
    EXPECT_TRUE(capture.contains("Bad tag signature 61626364 found"));
}

TEST(ProfileIO, SixteenBitTables)
{
    cProfile p;
    ASSERT_TRUE(loadBytes(p,
        makeProfile({ { sig("A2B0"), mft2Tag(3, 3, 2, 2, 2) }, { sig("A2B1"), mft2Tag(4, 3, 3, 0, 0) },
            { sig("B2A0"), mft2Tag(3, 1, 0, 256, 256) } })));
    const cLUT* a = p.Tag<cLUT>(icSigAToB0Tag);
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
    // No grid points, no curves and no tag type set: the writer falls back to mft2, and the flags
    // read back as 0.
    lab.SetTag(icSigAToB0Tag, cLUT(0, 3, 3, false));
    cProfile back;
    ASSERT_TRUE(loadBytes(back, saveToBytes(lab)));
    EXPECT_EQ(back.Tag<cLUT>(icSigAToB0Tag)->TagType(), sig("mft2"));
    EXPECT_EQ(back.Tag<cLUT>(icSigAToB0Tag)->Flags(), 0u);
    LcmsProfile lcms(saveToBytes(lab));
    ASSERT_NE(lcms.h, nullptr);
    // lcms2 parses an element only when it is asked for it, so opening alone would not show that
    // the table can be read.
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
    EXPECT_TRUE(a2b->HasStage(LUT_LAB_V4_TO_V2_OUT));
    EXPECT_FALSE(a2b->HasStage(LUT_LAB_V2_TO_V4_IN));
    // Two-byte grid samples are kept as read, 21; the one-byte table widens the same 21 to 5397.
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

// ---- writing -------------------------------------------------------------------------------

TEST(ProfileIO, Version2SaveKeepsTheHeader)
{
    // No version is set: the default one is saved in the version 2 way, with text and desc
    // elements and without an ID.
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
    // The 999 ms must be dropped and not rounded up, or the time read back would be 23:58:58.
    p.creationDate = QDateTime(QDate(2019, 12, 31), QTime(23, 58, 57, 999), Qt::LocalTime);
    // A nonzero ID in the object, to show that version 2 still writes zeros.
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
    // 16 bytes of ID and the 28 reserved bytes that fill the header up to 128.
    EXPECT_EQ(saved.mid(84, 44), QByteArray(44, '\0'));
    expectTidyTagTable(saved);
    // cprt is written as text, desc as desc (table in ascending signature order).
    EXPECT_EQ(get32(saved, 132), sig("cprt"));
    // The inner get32() reads the element's offset from the table, the outer one the type found
    // there. The tags were set in another order, so the order in the file does not depend on the
    // caller.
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
    // The ID is defined over a profile with flags, intent and ID zeroed; several flag values and
    // two intents show that these fields really stay out of the digest.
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
            // Save() also stores the ID it wrote in the object, even through the const reference
            // of saveToBytes().
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p.profileID), 16), id);
            EXPECT_EQ(get32(saved, get32(saved, 132 + 4)), sig("mluc"));
            uint8_t ours[16];
            // saved already contains its ID, so the function has to blank the field itself to get
            // the same digest.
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

// A stream on a device that can only be written is refused, and so is a stream without a device;
// both must return false and not fail later in the middle of writing.
TEST(ProfileIO, SaveNeedsASeekableReadableDevice)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("x"));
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
    buffer.seek(0);
    EXPECT_FALSE(ComputeProfileID(buffer, bytes.size() + 10, id)); // short read
    // Shorter than a header, so it cannot be a profile with an ID.
    EXPECT_FALSE(ComputeProfileID(QByteArray(100, 'x'), id));
}

TEST(ProfileIO, FuzzFindsStayFixed)
{
    // Inputs the fuzzer found (tests/data/icc): each loads, saves, reloads, and saving again
    // gives the same bytes. Both held a text with U+0000 written into a 'desc' tag.
    for (const char* name : { "fuzz-text-nul-1.icc", "fuzz-text-nul-2.icc" }) {
        SCOPED_TRACE(name);
        QFile file(QStringLiteral(NUVRA_TEST_DATA_DIR "/icc/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        MessageCapture capture;
        cProfile first;
        ASSERT_TRUE(loadBytes(first, input));
        const QByteArray once = saveToBytes(first);
        ASSERT_FALSE(once.isEmpty());
        cProfile second;
        ASSERT_TRUE(loadBytes(second, once));
        // One save may change the text, since a desc ends at its first zero; after that the bytes
        // must not move any more.
        EXPECT_EQ(saveToBytes(second), once);
    }

    // A named-colour profile whose every tag is broken: leaving them all out would leave no
    // profile, so it is refused (it used to load empty and then fail to read back).
    {
        QFile file(QStringLiteral(NUVRA_TEST_DATA_DIR "/icc/fuzz-named-all-left-out.icc"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        MessageCapture capture;
        cProfile named;
        EXPECT_FALSE(loadBytes(named, file.readAll()));
        EXPECT_TRUE(capture.contains("left out"));
    }
    {
        MessageCapture capture;
        const QByteArray broken = curvTag({ 0, 65535 }); // a curve where a table belongs
        cProfile onlyBroken, withGood;
        // The named-colour class leaves a broken tag out, but here none would remain, so the
        // profile is refused.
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
    // Reading mluc keeps the zero unit, so the text has 3 units. Version 2 writes it as desc,
    // which ends at a zero byte, and the reader gets an empty text; saving that again must give
    // the same bytes.
    EXPECT_EQ(p.Tag<QString>(icSigViewingCondDescTag)->size(), 3);
    const QByteArray once = saveToBytes(p);
    cProfile q;
    ASSERT_TRUE(loadBytes(q, once));
    EXPECT_EQ(*q.Tag<QString>(icSigViewingCondDescTag), "");
    EXPECT_EQ(saveToBytes(q), once);
}

TEST(ProfileIO, RecordConversions)
{
    icXYZNumber n;
    // 0.9642 * 65536 = 63189.8 rounds to 63190, and -0.5 gives -32768. 40000 is above the largest
    // value, just under 32768, and ends at INT32_MAX instead of wrapping.
    Set(n, sCIEXYZ(0.9642f, -0.5f, 40000.0f)); // beyond s15Fixed16: saturates
    EXPECT_EQ(n.X, 63190);
    EXPECT_EQ(n.Y, -32768);
    EXPECT_EQ(n.Z, INT32_MAX);
    EXPECT_EQ(FloatToS15Fixed16(std::nan("")), 0);
    EXPECT_EQ(FloatToS15Fixed16(-1.5 / 65536), -2); // half away from zero

    sCIEXYZ x;
    // The triple is read as being on a 0 to 100 scale and divided by 100 as a whole: 96 gives 0.96
    // and 300 gives 3.
    Set(x, icXYZNumber { 96 << 16, 100 << 16, 300 << 16 });
    EXPECT_NEAR(x.X, 0.96f, 1e-6f);
    EXPECT_NEAR(x.Z, 3.0f, 1e-6f);

    icDateTimeNumber d;
    // An invalid date is written as year 0, and a record with month 13 is read as a null date, so
    // both directions have a defined result.
    Set(d, QDateTime());
    EXPECT_EQ(d.year, 0);
    QDateTime t;
    Set(t, icDateTimeNumber { 2021, 13, 1, 0, 0, 0 });
    EXPECT_TRUE(t.isNull());

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    QDataStream s(&buffer);
    // Five bytes need three zeros to reach the next multiple of 4; a second call at 8 adds none.
    s.writeRawData("abcde", 5);
    EXPECT_TRUE(WriteAlignment(s));
    EXPECT_EQ(buffer.data(), QByteArray("abcde\0\0\0", 8));
    EXPECT_TRUE(WriteAlignment(s));
    EXPECT_EQ(buffer.size(), 8);
}

} // namespace
