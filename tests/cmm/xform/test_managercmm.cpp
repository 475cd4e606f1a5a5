/*
 * Exercises a registry that maps names and file paths to shared profile objects, and a cache that
 * maps profiles, formats, intents and flags to shared transforms. A signal joins the two: when the
 * registry gets a different object for a name it already holds, it emits ProfileChanged, and the
 * cache rebuilds or drops the transforms that used the old object and reports each through
 * XFormChanged. Caches built locally by a test also follow the process-wide registry. Tests that
 * put another profile under "*SCREEN0" there must undo it through ScreenRestorer, or later tests
 * would see their screen. A death test at the end checks what the accessors return once the exit
 * handlers have run.
 */
#include "cmm/xform/managercmm.h"

#include "cmm/converters/cmmformat.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/builtinprofiles.h"
#include "platform/displayprofile.h"
#include "support/criticalcapture.h"

#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaType>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace test_managercmm {

using namespace Nuvra;
using namespace Nuvra::CMM;
using namespace Nuvra::DataStorage;
using Nuvra::Test::CriticalCapture;
using Nuvra::Test::DebugCapture;

namespace {

const QString SystemSRGB = QStringLiteral("/usr/share/color/icc/sRGB.icc");
const QString SystemAdobe = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");

// A file that cannot be opened gives empty bytes and no failure here. It shows up in the caller,
// where the profile made from those bytes does not load.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so a second call with the same name replaces the content. The
// file is closed when the function returns, which puts the bytes on disk before the caller loads
// the path. ADD_FAILURE is used because the ASSERT macros need a function that returns void; the
// path is returned even after a failure.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// The accessor returns null once the exit clean-up has run, and a reference cannot express that,
// so the program stops here instead of dereferencing null.
cManagerCMM_Profile& registry()
{
    cManagerCMM_Profile* r = ManagerCMM_Profile();
    if (!r)
        std::abort();
    return *r;
}

const std::uint32_t Rgb8 = FMT_RGB_8;
const std::uint32_t Rgb16 = FMT_RGB_16;
const std::uint32_t Lab16 = FMT_Lab_16;
const std::uint32_t Gray8 = FMT_GRAY_8;

// A marker that asks the cache for its own default intent. It is not the same as passing
// icPerceptual, even though it resolves to that value: EqualKeysShareOneTransform shows that the
// two make different keys.
constexpr icRenderingIntent Default = DefaultRenderingIntent;
const XFormFlags NoPrecalc = XFORM_NO_PRECALC;

// Answers a fixed display profile.
class FixedDisplaySource : public Platform::IDisplayProfileSource
{
public:
    explicit FixedDisplaySource(Platform::DisplayProfile answer)
        : m_answer(std::move(answer))
    {
    }
    // Returns a copy and keeps the answer, so the registry can be notified several times against
    // one source.
    Platform::DisplayProfile mainDisplayProfile() override { return m_answer; }

private:
    Platform::DisplayProfile m_answer;
};

// The registry is shared by every test of the program: a test that changes "*SCREEN0" or the
// display source puts them back.
class ScreenRestorer
{
public:
    // Holds the object itself, not just its name, so the original profile outlives its
    // replacement. It has to be built before the test changes anything, or it would save the
    // test's own profile.
    ScreenRestorer()
        : m_screen(registry().Get(QStringLiteral("*SCREEN0")))
    {
    }
    ~ScreenRestorer()
    {
        // Ends the fixed answer first, so that nothing from the test stays installed as display
        // source.
        Platform::SetDisplayProfileSource(nullptr);
        // Puts back the very object that was saved. If the test had replaced it, this is one more
        // replacement and caches are told about it; if not, registering the same object is silent.
        registry().Register("*SCREEN0", m_screen);
    }
    // A copy would restore the screen a second time, at a moment the test does not expect.
    ScreenRestorer(const ScreenRestorer&) = delete;
    ScreenRestorer& operator=(const ScreenRestorer&) = delete;

private:
    cProfile::ptr_t m_screen;
};

// A registry of its own, holding the seven names as the process-wide one does.
void registerSeven(cManagerCMM_Profile& r)
{
    // The CMYK profile comes from the built-in resources, so they are registered before
    // Create_CMYK is called.
    InitBuiltinProfileResources();
    r.Register("*sRGB", cProfile::Create_sRGB());
    r.Register("*XYZ", cProfile::CreateXYZ());
    r.Register("*CMYK", cProfile::Create_CMYK());
    r.Register("*Lab", cProfile::CreateLab(nullptr));
    // Made exactly like "*Lab", without the D65 white of the process-wide entry. The clean-up test
    // that uses this registry looks at names and counts, not at colours.
    r.Register("*LabD65", cProfile::CreateLab(nullptr));
    r.Register("*Gray22", cProfile::CreateGray(nullptr, nullptr));
    r.Register("*SCREEN0", cProfile::Create_sRGB());
}

} // namespace

// ---- registry --------------------------------------------------------------------------------

TEST(ManagerCMMProfile, BuiltinProfilesAndMetaTypes)
{
    cManagerCMM_Profile* first = ManagerCMM_Profile();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ManagerCMM_Profile(), first);

    const struct
    {
        const char* name;
        icProfileClassSignature deviceClass;
        icColorSpaceSignature space;
    } builtins[] = {
        { "*sRGB", icSigDisplayClass, icSigRgbData },
        { "*XYZ", icSigAbstractClass, icSigXYZData },
        { "*CMYK", icSigOutputClass, icSigCmykData },
        { "*Lab", icSigAbstractClass, icSigLabData },
        { "*LabD65", icSigAbstractClass, icSigLabData },
        { "*Gray22", icSigDisplayClass, icSigGrayData },
    };
    for (const auto& b : builtins) {
        const cProfile::ptr_t p = first->Get(QString::fromLatin1(b.name));
        ASSERT_TRUE(p) << b.name;
        EXPECT_EQ(p->colorSpace, b.space) << b.name;
        EXPECT_EQ(p->deviceClass, b.deviceClass) << b.name;
        // Identity matters beyond saving memory: the transform cache compares profiles by object,
        // so a new object on each call would miss the cache each time.
        EXPECT_EQ(first->Get(QString::fromLatin1(b.name)), p) << b.name << ": one object per name";
    }
    EXPECT_TRUE(first->Get(QStringLiteral("*SCREEN0")));
    EXPECT_TRUE(first->Names().contains(QStringLiteral("*SCREEN0")));

    // The working gray is gamma 2.0.
    const cGammaTable* trc = first->Get(QStringLiteral("*Gray22"))->Tag<cGammaTable>(icSigGrayTRCTag);
    ASSERT_NE(trc, nullptr);
    ASSERT_EQ(trc->Size(), 256u);
    // Entry 128 should be (128 / 255)^2 * 65535, about 16512.5. A gamma of 2.2 would give about
    // 14386, far outside the tolerance of 1.
    EXPECT_NEAR(trc->Data()[128], std::pow(128.0 / 255.0, 2.0) * 65535.0, 1.0);

    // The D65 Lab profile has the white of 6504 K, the other one D50.
    const cProfile::ptr_t lab = first->Get(QStringLiteral("*Lab"));
    const cProfile::ptr_t lab65 = first->Get(QStringLiteral("*LabD65"));
    EXPECT_NEAR(lab->mediaWhitePoint.X, 0.9642, 1e-3);
    // The two X values lie about 0.014 apart, so these tolerances cannot mistake one white for the
    // other.
    EXPECT_NEAR(lab65->mediaWhitePoint.X, 0.9504, 2e-3);

    // QMetaType::fromName finds a type by its registered name. The signal tests below read the two
    // pointer types back out of QVariants.
    for (const char* name : { "Nuvra::CMM::sCIELab", "Nuvra::CMM::cProfile::ptr_t", "Nuvra::CMM::cXForm::ptr_t" })
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
}

TEST(ManagerCMMProfile, NamesThatAreNotRegistered)
{
    cManagerCMM_Profile& r = registry();
    CriticalCapture capture;

    // A null or empty name is a quiet miss: no profile and no message, unlike the unknown names
    // further down.
    EXPECT_FALSE(r.Get(QString()));
    EXPECT_FALSE(r.Get(QLatin1String("")));
    EXPECT_EQ(CriticalCapture::count(), 0);

    // Every screen shares the main display's profile.
    const cProfile::ptr_t screen = r.Get(QStringLiteral("*SCREEN0"));
    for (const char* name : { "*SCREEN3", "*SCREEN1", "*SCREEN12", "*SCREEN" })
        EXPECT_EQ(r.Get(QString::fromLatin1(name)), screen) << name;
    EXPECT_EQ(CriticalCapture::count(), 0);

    // Lookup is case-sensitive, so "*srgb" does not find "*sRGB". The fallback to the main screen
    // is also strict about its number: 1, 3, 12 and none at all were accepted above, but 07 with
    // its leading zero is not.
    for (const char* name : { "*NoSuchProfile", "*srgb", "*SCREEN07" }) {
        // all() returns everything captured so far, so the message of the previous name has to go
        // before the exact comparison.
        CriticalCapture::messages().clear();
        EXPECT_FALSE(r.Get(QString::fromLatin1(name))) << name;
        EXPECT_EQ(CriticalCapture::all(), QStringLiteral("Constant profile %1 not found\n").arg(QLatin1String(name)));
    }
    // Asking for an unknown name must not leave an empty entry behind.
    EXPECT_FALSE(r.Names().contains(QStringLiteral("*NoSuchProfile")));

    // Before "*SCREEN0" is registered, another screen ends in the same message.
    cManagerCMM_Profile empty;
    CriticalCapture::messages().clear();
    // The message names "*SCREEN0", not the name asked for, because the lookup is redirected first
    // and it is the redirected one that fails.
    EXPECT_FALSE(empty.Get(QStringLiteral("*SCREEN2")));
    EXPECT_EQ(CriticalCapture::all(), QStringLiteral("Constant profile *SCREEN0 not found\n"));
}

TEST(ManagerCMMProfile, ProfileNames)
{
    const cManagerCMM_Profile& r = registry();
    // The last two rows are numbers without an entry of their own. They must give a null name
    // rather than some fallback profile, and Get then turns that null name into a null profile.
    const struct
    {
        ColorSpace space;
        const char* name; // null: none
    } table[] = {
        { CsNone, nullptr },
        { CsGray, "*Gray22" },
        { CsRGB, "*sRGB" },
        { CsCMYK, "*CMYK" },
        { CsLab, "*Lab" },
        { CsIndexed, "*sRGB" },
        { 6, nullptr },
        { -1, nullptr },
    };
    for (const auto& t : table) {
        const QString name = r.ProfileName(t.space);
        if (!t.name) {
            EXPECT_TRUE(name.isNull()) << t.space;
            EXPECT_FALSE(r.Get(name)) << t.space;
        } else {
            EXPECT_EQ(name, QLatin1String(t.name)) << t.space;
            EXPECT_TRUE(r.Get(name)) << t.space;
        }
    }
    // No screen: the primary screen, the first.
    EXPECT_EQ(r.ProfileName(static_cast<const QScreen*>(nullptr)), QStringLiteral("*SCREEN0"));
}

TEST(ManagerCMMProfile, FilesAreCachedByPath)
{
    QTemporaryDir dir;
    cManagerCMM_Profile r;
    const QString path = writeFile(dir, QStringLiteral("a.icc"), readFile(SystemSRGB));

    const cProfile::ptr_t first = r.Get(path);
    ASSERT_TRUE(first);
    // The same object comes back, so the file was not loaded into a new profile the second time.
    EXPECT_EQ(r.Get(path), first);
    EXPECT_EQ(r.Names(), QStringList { path });

    // Another spelling of the same file is another entry and another object.
    const QString other = dir.path() + QStringLiteral("/./a.icc");
    // The path string is the key as it stands, without normalising "/./". Callers that spell a
    // path in two ways get two objects, and so two sets of transforms in the cache.
    const cProfile::ptr_t second = r.Get(other);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
}

TEST(ManagerCMMProfile, FailedFilesAreReadAgain)
{
    QTemporaryDir dir;
    cManagerCMM_Profile r;
    // An ICC header takes 128 bytes, so 300 bytes are more than a header. The load fails because
    // of what they contain, not because the file is too short.
    const QString path = writeFile(dir, QStringLiteral("later.icc"), QByteArray(300, 'x'));
    {
        CriticalCapture capture; // the file format's own messages
        EXPECT_FALSE(r.Get(path));
        EXPECT_FALSE(r.Get(dir.filePath(QStringLiteral("missing.icc"))));
    }
    // Neither the garbage file nor the missing one left an entry, which is what lets the next Get
    // go back to the disk.
    EXPECT_TRUE(r.Names().isEmpty());

    // Same path, now with valid content. Had the failure been remembered, the Get below would
    // still return null.
    writeFile(dir, QStringLiteral("later.icc"), readFile(SystemSRGB));
    EXPECT_TRUE(r.Get(path));
}

TEST(ManagerCMMProfile, CleanupFromTheHundredAndFirstEntryKeepsFixedAndUsed)
{
    QTemporaryDir dir;
    const QByteArray bytes = readFile(SystemSRGB);
    cManagerCMM_Profile r;
    registerSeven(r);

    // Seven names and 94 files: 101 entries, no clean-up so far (it runs above 100).
    cProfile::ptr_t used;
    QStringList paths;
    // All the files have the same content but different paths, so each becomes an entry of its
    // own.
    for (int i = 0; i < 95; ++i)
        paths.append(writeFile(dir, QStringLiteral("p%1.icc").arg(i), bytes));
    for (int i = 0; i < 94; ++i) {
        // This pointer dies at the end of each pass, which leaves the registry as sole owner of
        // the profile. Number 10 is the exception, because a copy of it goes into used.
        const cProfile::ptr_t p = r.Get(paths[i]);
        ASSERT_TRUE(p);
        if (i == 10)
            used = p;
    }
    // 7 names + 94 files = 101. The last of these loads still found 100 entries, which is not
    // above the limit, so nothing has been removed yet.
    ASSERT_EQ(r.Names().size(), 101);

    // The next load removes every unused file entry first; the names stay even though nothing
    // outside the registry holds their profiles.
    ASSERT_TRUE(r.Get(paths[94]));
    QStringList expected
        = { QStringLiteral("*CMYK"), QStringLiteral("*Gray22"), QStringLiteral("*Lab"), QStringLiteral("*LabD65"),
              QStringLiteral("*SCREEN0"), QStringLiteral("*XYZ"), QStringLiteral("*sRGB"), paths[10], paths[94] };
    // Names() returns its list sorted, so the expected list is sorted the same way instead of
    // relying on where the temporary paths fall among the names.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(r.Names(), expected);
    // The entry in use was kept, not dropped and loaded again: the registry still returns the same
    // object.
    EXPECT_EQ(r.Get(paths[10]), used);

    // The slot does the same at any size.
    used.reset();
    // With used reset, nobody outside holds paths[10] or paths[94], so both go and the 7 fixed
    // names remain, although the registry is far below 100 entries.
    r.Cleanup();
    EXPECT_EQ(r.Names().size(), 7);
}

TEST(ManagerCMMProfile, RegisterSignalsOnlyReplacements)
{
    QTemporaryDir dir;
    cManagerCMM_Profile r;
    QSignalSpy spy(&r, &cManagerCMM_Profile::ProfileChanged);
    // Two objects with equal content. The registry compares pointers, so replacing a with b counts
    // as a change.
    const cProfile::ptr_t a = cProfile::Create_sRGB();
    const cProfile::ptr_t b = cProfile::Create_sRGB();

    r.Register("*Mine", a); // new name
    r.Register("*Mine", a); // same object
    EXPECT_EQ(spy.count(), 0);
    r.Register("*Mine", b);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the new profile first and the old one second.
    EXPECT_EQ(spy.at(0).at(0).value<cProfile::ptr_t>(), b);
    EXPECT_EQ(spy.at(0).at(1).value<cProfile::ptr_t>(), a);
    EXPECT_EQ(r.Get(QStringLiteral("*Mine")), b);

    // A file entry that is registered over becomes fixed.
    const QString path = writeFile(dir, QStringLiteral("f.icc"), readFile(SystemSRGB));
    ASSERT_TRUE(r.Get(path));
    r.Register(path.toUtf8().constData(), a);
    // The first signal came from "*Mine"; the second reports that the object loaded from the file
    // gave way to a.
    EXPECT_EQ(spy.count(), 2);
    r.Cleanup();
    EXPECT_EQ(r.Get(path), a);
}

TEST(ManagerCMMProfile, ScreenProfileFromTheDisplaySource)
{
    // Declared first, so it is destroyed last and restores the screen after the spy and the
    // capture of this test are gone.
    ScreenRestorer restore;
    cManagerCMM_Profile& r = registry();
    const cProfile::ptr_t sRGB = r.Get(QStringLiteral("*sRGB"));
    QTemporaryDir dir;
    const QString garbage = writeFile(dir, QStringLiteral("garbage.icc"), QByteArray(500, 'g'));
    QSignalSpy spy(&r, &cManagerCMM_Profile::ProfileChanged);
    CriticalCapture quiet; // the garbage file's messages

    // A file: a new object on every run, so every run signals.
    Platform::SetDisplayProfileSource(
        std::make_unique<FixedDisplaySource>(Platform::DisplayProfile { SystemAdobe, {} }));
    {
        // The source goes to the log, silent unless its category is switched on.
        DebugCapture debug;
        r.NotifyDisplayChanged();
        EXPECT_TRUE(DebugCapture::messages().isEmpty());
        // Filter rules apply to the whole process, so they are switched on for a single
        // notification and cleared right after it.
        QLoggingCategory::setFilterRules(QStringLiteral("nuvra.cmm.display.debug=true"));
        r.NotifyDisplayChanged();
        QLoggingCategory::setFilterRules(QString());
        EXPECT_TRUE(DebugCapture::messages().contains(QStringLiteral("Display profile file: ") + SystemAdobe));
    }
    const cProfile::ptr_t adobe = r.Get(QStringLiteral("*SCREEN0"));
    ASSERT_TRUE(adobe);
    EXPECT_NE(adobe, sRGB);
    EXPECT_EQ(adobe->colorSpace, icSigRgbData);
    // Counts are compared relative to this one, because the two notifications above have already
    // signalled.
    const int before = int(spy.count());
    RegisterScreensProfile(r);
    EXPECT_EQ(spy.count(), before + 1);
    // The file is the same, but loading it again makes a new object, and the registry treats that
    // as a replacement.
    EXPECT_NE(r.Get(QStringLiteral("*SCREEN0")), adobe);
    // The other screens resolve to "*SCREEN0" when they are looked up, so they follow the new
    // profile without being registered themselves.
    EXPECT_EQ(r.Get(QStringLiteral("*SCREEN5")), r.Get(QStringLiteral("*SCREEN0")));

    // Bytes, as the X11 root window gives them.
    Platform::SetDisplayProfileSource(
        std::make_unique<FixedDisplaySource>(Platform::DisplayProfile { {}, readFile(SystemAdobe) }));
    r.NotifyDisplayChanged();
    const cProfile::ptr_t fromBytes = r.Get(QStringLiteral("*SCREEN0"));
    // Bytes that failed to load would have ended in the sRGB object, so a different object shows
    // that they were really parsed.
    EXPECT_NE(fromBytes, sRGB);
    EXPECT_EQ(fromBytes->colorSpace, icSigRgbData);

    // Nothing, or nothing that loads: the "*sRGB" object itself, and once it is there no signal.
    const Platform::DisplayProfile fallbacks[] = { {}, { garbage, {} }, { {}, QByteArray(500, 'g') } };
    for (const Platform::DisplayProfile& found : fallbacks) {
        Platform::SetDisplayProfileSource(std::make_unique<FixedDisplaySource>(found));
        r.NotifyDisplayChanged();
        // Compares objects, not content. After the first round the screen is already this object,
        // so the later rounds must arrive at it again from a bad file and from bad bytes.
        EXPECT_EQ(r.Get(QStringLiteral("*SCREEN0")), sRGB);
    }
    const int afterFallback = int(spy.count());
    r.NotifyDisplayChanged();
    // Registering the object that is already there is no replacement. Caches therefore keep their
    // transforms when a display notification changes nothing.
    EXPECT_EQ(spy.count(), afterFallback);
}

// ---- transform cache -------------------------------------------------------------------------

TEST(ManagerCMMXForm, EqualKeysShareOneTransform)
{
    cManagerCMM_XForm* cache = ManagerCMM_XForm();
    ASSERT_NE(cache, nullptr);
    // One cache for the whole process, so it may hold entries of other tests. The checks below
    // look for their own transform and do not count the total.
    EXPECT_EQ(ManagerCMM_XForm(), cache);
    EXPECT_EQ(cache->DefaultIntent(), icPerceptual);
    EXPECT_EQ(cache->DefaultProofIntent(), icAbsoluteColorimetric);
    EXPECT_EQ(cache->DefaultFlags(), XFormFlags());

    // Profiles of this test alone, so that the keys are new to the shared cache.
    const cProfile::ptr_t in = cProfile::Create_sRGB();
    const cProfile::ptr_t out = registry().Get(QStringLiteral("*Lab"));
    const XFormFlags defaults = DefaultXFormFlags;

    const cXForm::ptr_t t = cache->Get(in, Rgb8, out, Lab16, nullptr, Default, Default, defaults);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->IsUsable());
    EXPECT_EQ(cache->Get(in, Rgb8, out, Lab16, nullptr, Default, Default, defaults), t);
    // Without a proof profile a proof intent means nothing.
    EXPECT_EQ(cache->Get(in, Rgb8, out, Lab16, nullptr, Default, icSaturation, defaults), t);

    // The same values given explicitly are another key: the defaulted mask is part of it.
    const cXForm::ptr_t explicitIntent = cache->Get(in, Rgb8, out, Lab16, nullptr, icPerceptual, Default, defaults);
    // XFormFlags() equals the cache's default flags, as checked above, so the mask of defaulted
    // parameters is what sets this key apart.
    const cXForm::ptr_t explicitFlags = cache->Get(in, Rgb8, out, Lab16, nullptr, Default, Default, XFormFlags());
    ASSERT_TRUE(explicitIntent);
    ASSERT_TRUE(explicitFlags);
    EXPECT_NE(explicitIntent, t);
    EXPECT_NE(explicitFlags, t);
    EXPECT_NE(explicitFlags, explicitIntent);

    // Profiles count by identity, formats and intents by value.
    const cProfile::ptr_t twin = cProfile::Create_sRGB();
    // A second sRGB profile with the same content still misses, because its address is different.
    EXPECT_NE(cache->Get(twin, Rgb8, out, Lab16, nullptr, Default, Default, defaults), t);
    EXPECT_NE(cache->Get(in, Rgb16, out, Lab16, nullptr, Default, Default, defaults), t);
    EXPECT_NE(cache->Get(in, Rgb8, out, Lab16, nullptr, icRelativeColorimetric, Default, defaults), t);

    std::size_t withThis = 0;
    for (const sXFormCacheEntry& e : cache->Entries())
        if (e.xform == t) {
            ++withThis;
            // The value 7 has three bits set, and three parameters were left to their defaults:
            // intent, proof intent and flags. The entry keeps that mask next to the resolved
            // values, which the checks below compare with the cache's defaults.
            EXPECT_EQ(e.defaulted, 7u);
            EXPECT_EQ(e.intent, icPerceptual);
            EXPECT_EQ(e.proofIntent, icAbsoluteColorimetric);
            EXPECT_EQ(e.flags, XFormFlags());
        }
    // The call with icSaturation as proof intent returned this transform too, and it added no
    // second entry for it.
    EXPECT_EQ(withThis, 1u);
}

TEST(ManagerCMMXForm, ProofIntentCountsWithAProofProfile)
{
    cManagerCMM_XForm cache;
    const cProfile::ptr_t in = cProfile::Create_sRGB();
    const cProfile::ptr_t out = cProfile::Create_sRGB();
    InitBuiltinProfileResources();
    const cProfile::ptr_t proof = cProfile::Create_CMYK();
    ASSERT_TRUE(proof);
    // All calls share these flags, so the results can differ through the proof intent or the proof
    // profile alone.
    const XFormFlags flags = NoPrecalc | XFORM_SOFT_PROOFING;

    const cXForm::ptr_t a = cache.Get(in, Rgb8, out, Rgb8, proof, Default, icRelativeColorimetric, flags);
    const cXForm::ptr_t b = cache.Get(in, Rgb8, out, Rgb8, proof, Default, icPerceptual, flags);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.Get(in, Rgb8, out, Rgb8, proof, Default, icRelativeColorimetric, flags), a);
    EXPECT_NE(cache.Get(in, Rgb8, out, Rgb8, nullptr, Default, icRelativeColorimetric, flags), a);
}

TEST(ManagerCMMXForm, UnusableTransformsAreNotCached)
{
    cManagerCMM_XForm cache;
    CriticalCapture capture;
    const cProfile::ptr_t out = cProfile::Create_sRGB();
    // A null input profile is refused with a message and a null result, so callers must check what
    // they get back.
    EXPECT_FALSE(cache.Get(nullptr, Rgb8, out, Rgb8, nullptr, Default, Default, NoPrecalc));
    EXPECT_TRUE(CriticalCapture::contains(QStringLiteral("Input profile cannot be NULL!")));
    // A format of another colour space than its profile.
    EXPECT_FALSE(cache.Get(out, Rgb8, out, Gray8, nullptr, Default, Default, NoPrecalc));
    // The cache is local and began empty, so this covers both failed calls. A later call with the
    // same arguments would try to build the transform again.
    EXPECT_TRUE(cache.Entries().empty());
}

TEST(ManagerCMMXForm, CleanupFromTheFiftyFirstEntryKeepsUsedTransforms)
{
    cManagerCMM_XForm cache;
    const cProfile::ptr_t out = registry().Get(QStringLiteral("*Lab"));
    std::vector<cProfile::ptr_t> inputs;
    // Profiles count by identity, so each of these equal sRGB objects gives a key of its own.
    for (int i = 0; i < 53; ++i)
        inputs.push_back(cProfile::Create_sRGB());
    auto get = [&](int i) { return cache.Get(inputs[i], Rgb8, out, Lab16, nullptr, Default, Default, NoPrecalc); };

    cXForm::ptr_t used1, used2;
    for (int i = 0; i < 51; ++i) {
        // Released at the end of each pass. Only the copies taken at 3 and 40 still have an owner
        // outside the cache when the clean-up comes.
        cXForm::ptr_t t = get(i);
        ASSERT_TRUE(t);
        if (i == 3)
            used1 = t;
        if (i == 40)
            used2 = t;
    }
    // 50 entries before the 51st: no clean-up yet.
    EXPECT_EQ(cache.Entries().size(), 51u);

    // 51 entries: clean first, keeping the order of the transforms still in use.
    const cXForm::ptr_t newest = get(51);
    ASSERT_TRUE(newest);
    std::vector<sXFormCacheEntry> entries = cache.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].xform, used1);
    EXPECT_EQ(entries[1].xform, used2);
    EXPECT_EQ(entries[2].xform, newest);
    // A hit on the surviving entry; a rebuilt transform would be another object.
    EXPECT_EQ(get(3), used1);

    // Entries() returned copies that share ownership of the transforms. Without this, Cleanup
    // would still see used1 as in use and keep it.
    entries.clear();
    used1.reset();
    cache.Cleanup();
    // What remains is used2 and newest, which this test still holds.
    ASSERT_EQ(cache.Entries().size(), 2u);
    EXPECT_EQ(cache.Entries()[0].xform, used2);
}

namespace {

struct ScreenChangeFixture
{
    // Members are built in declaration order and destroyed in reverse. Standing first, this saves
    // the old screen before the constructor body replaces it, and restores it after the other
    // members are gone.
    ScreenRestorer restore;
    cProfile::ptr_t screenA = cProfile::Create_sRGB();
    cProfile::ptr_t lab = registry().Get(QStringLiteral("*Lab"));
    cProfile::ptr_t sRGB = registry().Get(QStringLiteral("*sRGB"));

    // Runs after all members exist. From here on screenA is the registered screen, so a later
    // Register on that name reports it as the old profile.
    ScreenChangeFixture() { registry().Register("*SCREEN0", screenA); }
};

// The result points into the vector passed in, so it is valid until that vector is cleared or
// reassigned. Callers must check for null, which means not found.
const sXFormCacheEntry* findEntry(const std::vector<sXFormCacheEntry>& entries, const cXForm::ptr_t& xform)
{
    for (const sXFormCacheEntry& e : entries)
        if (e.xform == xform)
            return &e;
    return nullptr;
}

} // namespace

TEST(ManagerCMMXForm, ScreenReplacementRebuildsOrDropsItsTransforms)
{
    ScreenChangeFixture f;
    cManagerCMM_XForm cache;
    QSignalSpy spy(&cache, &cManagerCMM_XForm::XFormChanged);

    // The screen is the input of one transform, the output of the next and absent from the third,
    // which covers both slots and one entry that must stay untouched.
    const cXForm::ptr_t fromScreen = cache.Get(f.screenA, Rgb8, f.lab, Lab16, nullptr, Default, Default, NoPrecalc);
    const cXForm::ptr_t toScreen = cache.Get(f.sRGB, Rgb16, f.screenA, Rgb8, nullptr, Default, Default, NoPrecalc);
    const cXForm::ptr_t other = cache.Get(f.sRGB, Rgb8, f.lab, Lab16, nullptr, Default, Default, NoPrecalc);
    ASSERT_TRUE(fromScreen && toScreen && other);

    // Same class and space: rebuilt from the new profile, one signal per transform.
    const cProfile::ptr_t screenB = cProfile::Create_sRGB();
    registry().Register("*SCREEN0", screenB);
    // No event loop runs between Register and this check, so the cache must have handled the
    // change before Register returned.
    ASSERT_EQ(spy.count(), 2);
    // Signals follow the order of the entries in the cache, with the new transform as first
    // argument and the old one as second.
    const cXForm::ptr_t rebuiltFrom = spy.at(0).at(0).value<cXForm::ptr_t>();
    const cXForm::ptr_t rebuiltTo = spy.at(1).at(0).value<cXForm::ptr_t>();
    EXPECT_EQ(spy.at(0).at(1).value<cXForm::ptr_t>(), fromScreen);
    EXPECT_EQ(spy.at(1).at(1).value<cXForm::ptr_t>(), toScreen);
    ASSERT_TRUE(rebuiltFrom && rebuiltTo);
    EXPECT_TRUE(rebuiltFrom->IsUsable());
    EXPECT_NE(rebuiltFrom, fromScreen);

    std::vector<sXFormCacheEntry> entries = cache.Entries();
    ASSERT_EQ(entries.size(), 3u);
    const sXFormCacheEntry* e = findEntry(entries, rebuiltFrom);
    ASSERT_NE(e, nullptr);
    // The entry itself now refers to the new profile. If it kept screenA, the next lookup with
    // screenB would miss and the next replacement would not find this transform.
    EXPECT_EQ(e->input, screenB);
    EXPECT_EQ(e->output, f.lab);
    e = findEntry(entries, rebuiltTo);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->output, screenB);
    EXPECT_NE(findEntry(entries, other), nullptr);
    entries.clear();
    // A hit, not a new build: the rebuilt transform is stored under the key that callers of the
    // new screen will use.
    EXPECT_EQ(cache.Get(screenB, Rgb8, f.lab, Lab16, nullptr, Default, Default, NoPrecalc), rebuiltFrom);

    // Another colour space: the transforms of the screen are dropped; the rest stay.
    spy.clear();
    registry().Register("*SCREEN0", registry().Get(QStringLiteral("*Gray22")));
    ASSERT_EQ(spy.count(), 2);
    // A null first argument tells listeners that there is no successor. The entries were made for
    // 8-bit RGB pixels, a format that does not fit a gray profile.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(spy.at(i).at(0).value<cXForm::ptr_t>());
    EXPECT_EQ(spy.at(0).at(1).value<cXForm::ptr_t>(), rebuiltFrom);
    EXPECT_EQ(spy.at(1).at(1).value<cXForm::ptr_t>(), rebuiltTo);
    entries = cache.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].xform, other);
}

TEST(ManagerCMMXForm, ReplacementThatCannotBeBuiltDropsTheTransform)
{
    ScreenChangeFixture f;
    cManagerCMM_XForm cache;
    QSignalSpy spy(&cache, &cManagerCMM_XForm::XFormChanged);
    const cXForm::ptr_t t = cache.Get(f.screenA, Rgb8, f.lab, Lab16, nullptr, Default, Default, NoPrecalc);
    ASSERT_TRUE(t);

    // Right class and space, but no tags to build a transform from.
    cProfile::ptr_t hollow(new cProfile);
    hollow->deviceClass = f.screenA->deviceClass;
    hollow->colorSpace = f.screenA->colorSpace;
    {
        CriticalCapture capture; // the transform's own messages
        registry().Register("*SCREEN0", hollow);
    }
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).value<cXForm::ptr_t>());
    EXPECT_EQ(spy.at(0).at(1).value<cXForm::ptr_t>(), t);
    // A failed rebuild leaves no entry, neither the old transform nor an unusable new one.
    EXPECT_TRUE(cache.Entries().empty());
}

TEST(ManagerCMMXForm, NullReplacementDropsEveryTransform)
{
    cManagerCMM_XForm cache;
    QSignalSpy spy(&cache, &cManagerCMM_XForm::XFormChanged);
    const cProfile::ptr_t in = cProfile::Create_sRGB();
    const cProfile::ptr_t lab = registry().Get(QStringLiteral("*Lab"));
    const cXForm::ptr_t t = cache.Get(in, Rgb8, lab, Lab16, nullptr, Default, Default, NoPrecalc);
    ASSERT_TRUE(t);

    // The arguments are the new profile and then the old one. The old one here is a fresh object
    // that the cached transform does not use, and the transform is dropped all the same: a null
    // new profile empties the cache.
    cache.ProfileChanged(nullptr, cProfile::Create_sRGB());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).value<cXForm::ptr_t>());
    EXPECT_EQ(spy.at(0).at(1).value<cXForm::ptr_t>(), t);
    EXPECT_TRUE(cache.Entries().empty());
}

TEST(ManagerCMMXForm, NullOldProfileMeetsEmptySlots)
{
    cManagerCMM_XForm cache;
    QSignalSpy spy(&cache, &cManagerCMM_XForm::XFormChanged);
    const cProfile::ptr_t in = cProfile::Create_sRGB();
    const cProfile::ptr_t lab = registry().Get(QStringLiteral("*Lab"));
    const cXForm::ptr_t t = cache.Get(in, Rgb8, lab, Lab16, nullptr, Default, Default, NoPrecalc);
    ASSERT_TRUE(t);

    // A name that held no profile gets one: the empty proof slot "holds" the old one.
    CriticalCapture capture;
    cache.ProfileChanged(cProfile::Create_sRGB(), nullptr);
    // The match lies in the proof slot, which is null like the old profile. The cache reports it
    // and leaves the transform alone, so no signal follows and the entry keeps its object.
    EXPECT_EQ(CriticalCapture::all(), QStringLiteral("fnXForm_Profiles: proofing profile is null\n"));
    EXPECT_EQ(spy.count(), 0);
    ASSERT_EQ(cache.Entries().size(), 1u);
    EXPECT_EQ(cache.Entries()[0].xform, t);
}

TEST(ManagerCMMXForm, ScreenChangeReachesACacheMadeOnAThreadWithoutEventLoop)
{
    ScreenChangeFixture f;
    std::unique_ptr<cManagerCMM_XForm> cache;
    cXForm::ptr_t before;
    // A QObject belongs to the thread that creates it, and this thread is over after join. A
    // queued call to the cache would wait for an event loop that does not exist, so the change has
    // to be handled directly in the thread that registers the profile.
    std::thread([&] {
        cache = std::make_unique<cManagerCMM_XForm>();
        before = cache->Get(f.screenA, Rgb8, f.lab, Lab16, nullptr, Default, Default, NoPrecalc);
    }).join();
    ASSERT_TRUE(before);

    QSignalSpy spy(cache.get(), &cManagerCMM_XForm::XFormChanged);
    const cProfile::ptr_t screenB = cProfile::Create_sRGB();
    // Registered from yet another thread, neither the cache's own nor the main one. Joining it
    // before the spy is read makes sure that the signal has been recorded.
    std::thread([&] { registry().Register("*SCREEN0", screenB); }).join();

    ASSERT_EQ(spy.count(), 1);
    const cXForm::ptr_t rebuilt = spy.at(0).at(0).value<cXForm::ptr_t>();
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(spy.at(0).at(1).value<cXForm::ptr_t>(), before);
    EXPECT_EQ(cache->Get(screenB, Rgb8, f.lab, Lab16, nullptr, Default, Default, NoPrecalc), rebuilt);
}

TEST(ManagerCMMXForm, ConcurrentUseFromManyThreads)
{
    // Threads ask for transforms while others replace the screen profile; the registry mutex
    // serialises everything (the sanitizers watch).
    ScreenChangeFixture f;
    cManagerCMM_XForm* cache = ManagerCMM_XForm();
    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };
    // Thread 0 replaces the screen 20 times while the other three make 20 lookups each, so up to
    // 60 transforms are requested during the changes.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                if (t == 0) {
                    registry().Register("*SCREEN0", cProfile::Create_sRGB());
                    continue;
                }
                // Resolves to whatever "*SCREEN0" holds at this moment. The local pointer keeps
                // that profile alive if thread 0 replaces it before the next line, and the
                // transform from it must still be usable.
                const cProfile::ptr_t screen = registry().Get(QStringLiteral("*SCREEN3"));
                const cXForm::ptr_t x = cache->Get(screen, Rgb8, f.lab, Lab16, nullptr, Default, Default, NoPrecalc);
                if (!x || !x->IsUsable())
                    ++failures;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

// ---- exit ------------------------------------------------------------------------------------

namespace {

// Set in the death test's child process alone, so a normal run of the test program ends with its
// own exit code.
std::atomic<bool> g_probeArmed { false };

// Destroyed after the exit handlers of both objects (it was made before either existed).
struct ExitProbe
{
    // Exit handlers and static destructors run in reverse order of registration. This object is
    // built during static initialisation, so its destructor runs after the clean-up of objects
    // made later. _exit ends the process at once with the verdict: 42 if both accessors return
    // null, 43 if not.
    ~ExitProbe()
    {
        if (g_probeArmed.load())
            _exit(ManagerCMM_Profile() == nullptr && ManagerCMM_XForm() == nullptr ? 42 : 43);
    }
} g_exitProbe;

} // namespace

TEST(ManagerCMMDeathTest, NullAfterTheExitCleanUp)
{
    // The style is a global flag, so it is saved here and put back at the end for the other death
    // tests. With "threadsafe" the child starts the program afresh and runs this test alone, which
    // gives it new manager objects and none of the threads used earlier.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child. Both managers are created first, so that there is something
    // to clean up, and then the probe is armed. std::exit(0) would end with 0 on its own, so a
    // code of 42 can come only from the probe.
    EXPECT_EXIT(
        {
            ASSERT_TRUE(ManagerCMM_Profile());
            ASSERT_TRUE(ManagerCMM_XForm());
            g_probeArmed = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(42), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace test_managercmm
