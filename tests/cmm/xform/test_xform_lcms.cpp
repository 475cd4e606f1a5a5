// Agreement of the colour transforms with an independent engine (lcms2) on real profiles.
//
// Both engines get the same profile bytes and the same 16-bit inputs; results are compared in
// CIE Lab. Device results are taken to Lab by one and the same lcms2 transform (output profile
// to Lab, relative colorimetric, no optimisation) so that only the transforms under test differ.
// Our transforms take a process-wide adaptation state of 0 (observer not adapted), so the
// reference engine is run with the same state: it only matters for absolute colorimetric.
//
// The figures are printed as a table at the end of the suite.

#include "cmm/converters/cmmformat.h"
#include "cmm/converters/xformprocessing.h"
#include "cmm/math/cie.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"
#include "cmm/xform/xformflags.h"
#include "support/lcms2oracle.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace test_xform_lcms {

using namespace Nuvra::CMM;

namespace {

// ---- lcms2 handles ----------------------------------------------------------------------------

struct CmsTransformDelete
{
    void operator()(void* p) const { cmsDeleteTransform(p); }
};
using CmsTransform = std::unique_ptr<void, CmsTransformDelete>;

// Alarm colour of the reference engine: recognisable and different from ours.
constexpr cmsUInt16Number LcmsAlarm[cmsMAXCHANNELS] = { 0x1234, 0x5678, 0x9ABC };

// ---- inputs -----------------------------------------------------------------------------------

// 8-bit steps 0, 16, ..., 240, 255 widened to 16 bits. None of them is 0x8FFF, so an unchanged
// grey can never be taken for our alarm colour.
unsigned short GridValue(int i, int steps)
{
    const int step = 256 / (steps - 1);
    return static_cast<unsigned short>(std::min(255, step * i) * 257);
}

// Every node of an n-dimensional grid of `steps` points, channels interleaved, first channel
// slowest.
std::vector<unsigned short> MakeGrid(int channels, int steps)
{
    int count = 1;
    for (int c = 0; c < channels; ++c)
        count *= steps;
    std::vector<unsigned short> grid(size_t(count) * size_t(channels));
    for (int p = 0; p < count; ++p) {
        int rest = p;
        for (int c = channels - 1; c >= 0; --c) {
            grid[size_t(p) * size_t(channels) + size_t(c)] = GridValue(rest % steps, steps);
            rest /= steps;
        }
    }
    return grid;
}

// ---- evaluation ---------------------------------------------------------------------------------

// Our transform on every pixel, straight through its evaluation routine.
std::vector<unsigned short> RunOurs(
    const cXForm& xf, const std::vector<unsigned short>& in, int inChannels, int outChannels)
{
    const size_t count = in.size() / size_t(inChannels);
    std::vector<unsigned short> out(count * size_t(outChannels));
    for (size_t p = 0; p < count; ++p) {
        unsigned short a[CMM_WORKING_PIXEL_SIZE] = {};
        unsigned short b[CMM_WORKING_PIXEL_SIZE] = {};
        std::copy_n(&in[p * size_t(inChannels)], inChannels, a);
        xf.Eval(a, b);
        std::copy_n(b, outChannels, &out[p * size_t(outChannels)]);
    }
    return out;
}

template <class Out, class In>
std::vector<Out> RunLcms(cmsHTRANSFORM t, const std::vector<In>& in, size_t count, int outValues)
{
    std::vector<Out> out(count * size_t(outValues));
    cmsDoTransform(t, in.data(), out.data(), cmsUInt32Number(count));
    return out;
}

double DeltaE76(const cmsCIELab& a, const cmsCIELab& b)
{
    const double dl = a.L - b.L, da = a.a - b.a, db = a.b - b.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

// Working PCS Lab (the version 2 16-bit encoding: L* 100 = 0xFF00, a*/b* 0 = 0x8000).
cmsCIELab DecodeLabV2(const unsigned short* v)
{
    return cmsCIELab { v[0] * 100.0 / 65280.0, v[1] / 256.0 - 128.0, v[2] / 256.0 - 128.0 };
}

QByteArray SaveToBytes(const cProfile& profile)
{
    QBuffer buffer;
    if (!profile.Save(buffer))
        return {};
    return buffer.data();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

cProfile::ptr_t LoadOurs(const QByteArray& bytes)
{
    cProfile::ptr_t p(new cProfile);
    if (bytes.isEmpty()
        || !p->Load(
            reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size())))
        return {};
    return p;
}

// ---- the fixture --------------------------------------------------------------------------------

enum class eCompare { Lab, Device, GrayL };

struct Side
{
    const cProfile* ours = nullptr;
    cmsHPROFILE lcms = nullptr;
    unsigned ourFormat = 0;
    cmsUInt32Number lcmsFormat = 0;
    int channels = 0;
};

struct Row
{
    std::string name;
    int intent = 0;
    bool bpc = false;
    bool precalc = false;
    double mean = 0.0;
    double max = 0.0;
    double worstAt[4] = {}; // input of the worst pixel
    // Against the reference's own transform where the figures above are against its stages
    // composed with our black point detection (see CompareOne); -1 otherwise.
    double nativeMean = -1.0;
    double nativeMax = -1.0;
    size_t excluded = 0; // pixels darker than the input black point, left out (see CompareOne)
    double excludedMax = 0.0; // the largest difference among them
};

struct GamutRow
{
    int intent = 0;
    bool precalc = false;
    size_t count = 0;
    size_t ours = 0;
    size_t lcms = 0;
    size_t both = 0;
    size_t differ = 0;
};

class XFormLcmsAgreement : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitBuiltinProfileResources();
        s_ctx = cmsCreateContext(nullptr, nullptr);
        cmsSetAdaptationStateTHR(s_ctx, 0.0);
        cmsSetAlarmCodesTHR(s_ctx, LcmsAlarm);

        const cProfile::ptr_t builtinSRGB = cProfile::Create_sRGB();
        s_bytes[0] = builtinSRGB ? SaveToBytes(*builtinSRGB) : QByteArray();
        s_bytes[1] = ReadFile(QString::fromLatin1(BuiltinCMYKResource));
        s_bytes[2] = ReadFile(QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"));
        s_bytes[3] = ReadFile(QStringLiteral("/usr/share/color/icc/Gray.icc"));
        s_bytes[5] = ReadFile(QStringLiteral("/usr/share/color/icc/colord/sRGB.icc"));
        for (int i : { 0, 1, 2, 3, 5 }) {
            s_ours[i] = i == 1 ? cProfile::Create_CMYK() : LoadOurs(s_bytes[i]);
            s_lcms[i] = s_bytes[i].isEmpty()
                ? nullptr
                : cmsOpenProfileFromMemTHR(s_ctx, s_bytes[i].constData(), cmsUInt32Number(s_bytes[i].size()));
        }
        sCIExyY d50;
        d50.Set(D50_XYZ);
        s_ours[4] = cProfile::CreateLab(&d50);
        s_lcms[4] = cmsCreateLab2ProfileTHR(s_ctx, nullptr);
    }

    static void TearDownTestSuite()
    {
        PrintTables();
        for (auto& p : s_lcms) {
            if (p)
                cmsCloseProfile(p);
            p = nullptr;
        }
        for (auto& p : s_ours)
            p.reset();
        cmsDeleteContext(s_ctx);
        s_ctx = nullptr;
    }

    void SetUp() override
    {
        for (int i = 0; i < ProfileCount; ++i) {
            ASSERT_TRUE(s_ours[i]) << "profile " << i << " not loaded by us";
            ASSERT_TRUE(s_lcms[i]) << "profile " << i << " not loaded by lcms2";
        }
    }

    static Side SRGB() { return { s_ours[0].get(), s_lcms[0], FMT_RGB_16, TYPE_RGB_16, 3 }; }
    static Side CMYK() { return { s_ours[1].get(), s_lcms[1], FMT_CMYK_16, TYPE_CMYK_16, 4 }; }
    static Side Adobe() { return { s_ours[2].get(), s_lcms[2], FMT_RGB_16, TYPE_RGB_16, 3 }; }
    static Side Gray() { return { s_ours[3].get(), s_lcms[3], FMT_GRAY_16, TYPE_GRAY_16, 1 }; }
    static Side Lab() { return { s_ours[4].get(), s_lcms[4], FMT_Lab_16, TYPE_Lab_DBL, 3 }; }
    static Side SRGBv4() { return { s_ours[5].get(), s_lcms[5], FMT_RGB_16, TYPE_RGB_16, 3 }; }

    // Lab of device values of `side` through the shared reference transform.
    static std::vector<cmsCIELab> DeviceToLab(const Side& side, const std::vector<unsigned short>& values)
    {
        CmsTransform t(cmsCreateTransformTHR(s_ctx, side.lcms, side.lcmsFormat, s_lcms[4], TYPE_Lab_DBL,
            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
        EXPECT_TRUE(t);
        if (!t)
            return {};
        const size_t count = values.size() / size_t(side.channels);
        std::vector<cmsCIELab> lab(count);
        cmsDoTransform(t.get(), values.data(), lab.data(), cmsUInt32Number(count));
        return lab;
    }

    // Every intent with and without black point compensation, with and without precalculation.
    // Limits: mean 1 and max 3 precalculated (against the reference's optimised transform), mean
    // 0.5 and max 3 evaluated per pixel (against its unoptimised transform).
    static void CompareAll(
        const char* name, const Side& in, const Side& out, eCompare how, const std::vector<unsigned short>& inputs)
    {
        for (int precalc = 1; precalc >= 0; --precalc)
            for (int intent = 0; intent <= 3; ++intent)
                for (int bpc = 0; bpc <= 1; ++bpc) {
                    const Row row = CompareOne(name, in, out, how, inputs, intent, bpc != 0, precalc != 0);
                    const double meanLimit = precalc ? 1.0 : 0.5;
                    EXPECT_LE(row.mean, meanLimit)
                        << name << " intent " << intent << " bpc " << bpc << " precalc " << precalc;
                    EXPECT_LE(row.max, 3.0)
                        << name << " intent " << intent << " bpc " << bpc << " precalc " << precalc << " worst input "
                        << row.worstAt[0] << ", " << row.worstAt[1] << ", " << row.worstAt[2] << ", " << row.worstAt[3];
                    s_rows.push_back(row);
                }
    }

    // The reference on our 16-bit inputs; Lab inputs (our working encoding) reach it as floating
    // point Lab, the path on which it rounds least.
    template <class Out>
    static std::vector<Out> RunRef(
        cmsHTRANSFORM t, const Side& in, const std::vector<unsigned short>& inputs, int outValues)
    {
        const size_t count = inputs.size() / size_t(in.channels);
        if (in.lcmsFormat != TYPE_Lab_DBL)
            return RunLcms<Out>(t, inputs, count, outValues);
        std::vector<cmsCIELab> lab(count);
        for (size_t p = 0; p < count; ++p)
            lab[p] = DecodeLabV2(&inputs[p * 3]);
        return RunLcms<Out>(t, lab, count, outValues);
    }

    static Row CompareOne(const char* name, const Side& in, const Side& out, eCompare how,
        const std::vector<unsigned short>& inputs, int intent, bool bpc, bool precalc)
    {
        Row row { name, intent, bpc, precalc, -1.0, -1.0, {}, -1.0, -1.0 };
        XFormFlags flags;
        if (bpc)
            flags |= XFORM_BLACK_POINT_COMPENSATION;
        if (!precalc)
            flags |= XFORM_NO_PRECALC;
        const cXForm::ptr_t ours(new cXForm(in.ours, in.ourFormat, out.ours, out.ourFormat, icRenderingIntent(intent),
            flags, nullptr, icRenderingIntent(intent)));
        EXPECT_TRUE(ours->IsUsable()) << name << " intent " << intent;
        if (!ours->IsUsable())
            return row;

        cmsUInt32Number lflags = 0;
        if (bpc)
            lflags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
        if (!precalc)
            lflags |= cmsFLAGS_NOOPTIMIZE;
        CmsTransform ref(cmsCreateTransformTHR(
            s_ctx, in.lcms, in.lcmsFormat, out.lcms, out.lcmsFormat, cmsUInt32Number(intent), lflags));
        EXPECT_TRUE(ref) << name << " intent " << intent;
        if (!ref)
            return row;

        const size_t count = inputs.size() / size_t(in.channels);
        const std::vector<unsigned short> ourOut = RunOurs(*ours, inputs, in.channels, out.channels);
        std::vector<cmsCIELab> a, b;
        if (how == eCompare::Lab) {
            a.resize(count);
            for (size_t p = 0; p < count; ++p)
                a[p] = DecodeLabV2(&ourOut[p * 3]);
            b = RunRef<cmsCIELab>(ref.get(), in, inputs, 1);
        } else {
            a = DeviceToLab(out, ourOut);
            b = DeviceToLab(out, RunRef<unsigned short>(ref.get(), in, inputs, out.channels));
        }
        if (a.size() != count || b.size() != count)
            return row;

        // Perceptual and saturation compensate the black point whatever the flag when either
        // profile is version 4 (both engines); absolute colorimetric never does.
        const bool v4 = cmsGetEncodedICCversion(in.lcms) >= 0x4000000 || cmsGetEncodedICCversion(out.lcms) >= 0x4000000;
        const bool compensated = intent != 3 && (bpc || ((intent == 0 || intent == 2) && v4));

        // With black point compensation, colours darker than the input black point in some XYZ
        // component come out of the compensation with negative XYZ. The 16-bit XYZ PCS of our
        // engine clips them to 0 before the output stage, the reference carries them on in
        // floating point: a limit of the 16-bit encoding, left out of the figures and counted.
        const std::vector<char> skip = compensated ? BelowBlack(in, inputs, intent) : std::vector<char>();
        row.excluded = size_t(std::count(skip.begin(), skip.end(), 1));
        size_t worstAt = 0;
        Difference(a, b, skip, how, row.mean, row.max, worstAt);
        for (size_t p = 0; p < skip.size(); ++p)
            if (skip[p])
                row.excludedMax = std::max(row.excludedMax, DeltaE76(a[p], b[p]));
        // Black point compensation: the reference estimates the black point of an output profile
        // with tables by a round trip through it (for the gamut-mapped perceptual and saturation
        // tables of the CMYK profile that gives 0: no compensation on that side), while ours
        // measures it as for an input profile (the darkest colorant). Where the two estimates
        // differ, the figures that count are those against the reference's own stages composed
        // with black point compensation from the reference's measurement of the darkest
        // colorant; the figures against its own transform are kept for the table.
        if (compensated && how == eCompare::Device && DestinationBlackDiffers(out.lcms, intent)) {
            row.nativeMean = row.mean;
            row.nativeMax = row.max;
            b = DeviceToLab(out, ComposedReference(in, out, inputs, intent));
            if (b.size() != count)
                return row;
            Difference(a, b, skip, how, row.mean, row.max, worstAt);
        }
        for (int c = 0; c < in.channels; ++c)
            row.worstAt[c] = inputs[worstAt * size_t(in.channels) + size_t(c)];
        return row;
    }

    static void Difference(const std::vector<cmsCIELab>& a, const std::vector<cmsCIELab>& b,
        const std::vector<char>& skip, eCompare how, double& mean, double& max, size_t& worstAt)
    {
        double sum = 0.0;
        size_t n = 0;
        max = -1.0;
        for (size_t p = 0; p < a.size(); ++p) {
            if (!skip.empty() && skip[p])
                continue;
            const double d = how == eCompare::GrayL ? std::fabs(a[p].L - b[p].L) : DeltaE76(a[p], b[p]);
            sum += d;
            ++n;
            if (d > max) {
                max = d;
                worstAt = p;
            }
        }
        mean = n ? sum / double(n) : 0.0;
    }

    // Marks the inputs whose colour (input stage only) lies below the measured black point of
    // the input profile in X, Y or Z.
    static std::vector<char> BelowBlack(const Side& in, const std::vector<unsigned short>& inputs, int intent)
    {
        const size_t count = inputs.size() / size_t(in.channels);
        CmsTransform toLab(cmsCreateTransformTHR(
            s_ctx, in.lcms, in.lcmsFormat, s_lcms[4], TYPE_Lab_DBL, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE));
        EXPECT_TRUE(toLab);
        if (!toLab)
            return {};
        const std::vector<cmsCIELab> lab = RunRef<cmsCIELab>(toLab.get(), in, inputs, 1);
        const cmsCIEXYZ black = MeasuredBlack(in.lcms, intent);
        std::vector<char> skip(count, 0);
        for (size_t p = 0; p < count; ++p) {
            cmsCIEXYZ x;
            cmsLab2XYZ(nullptr, &x, &lab[p]);
            constexpr double tolerance = 1e-6;
            skip[p] = x.X < black.X - tolerance || x.Y < black.Y - tolerance || x.Z < black.Z - tolerance;
        }
        return skip;
    }

    // The reference's black point of the darkest colorant (for a CMYK printer under relative
    // colorimetric: of the perceptual black), relative to D50: what our engine measures.
    static cmsCIEXYZ MeasuredBlack(cmsHPROFILE p, int intent)
    {
        cmsCIEXYZ black { 0.0, 0.0, 0.0 };
        cmsDetectBlackPoint(&black, p, cmsUInt32Number(intent), 0);
        return black;
    }

    static bool DestinationBlackDiffers(cmsHPROFILE p, int intent)
    {
        cmsCIEXYZ estimated { 0.0, 0.0, 0.0 };
        cmsDetectDestinationBlackPoint(&estimated, p, cmsUInt32Number(intent), 0);
        const cmsCIEXYZ measured = MeasuredBlack(p, intent);
        cmsCIELab a, b;
        cmsXYZ2Lab(nullptr, &a, &estimated);
        cmsXYZ2Lab(nullptr, &b, &measured);
        return cmsDeltaE(&a, &b) > 0.5;
    }

    // The reference's stages (input to Lab, Lab to output, both unoptimised) with black point
    // compensation in XYZ between them, from the measured black points of both profiles.
    static std::vector<unsigned short> ComposedReference(
        const Side& in, const Side& out, const std::vector<unsigned short>& inputs, int intent)
    {
        const size_t count = inputs.size() / size_t(in.channels);
        CmsTransform toLab(cmsCreateTransformTHR(
            s_ctx, in.lcms, in.lcmsFormat, s_lcms[4], TYPE_Lab_DBL, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE));
        CmsTransform fromLab(cmsCreateTransformTHR(
            s_ctx, s_lcms[4], TYPE_Lab_DBL, out.lcms, out.lcmsFormat, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE));
        EXPECT_TRUE(toLab && fromLab);
        if (!toLab || !fromLab)
            return {};
        std::vector<cmsCIELab> lab = RunRef<cmsCIELab>(toLab.get(), in, inputs, 1);
        const cmsCIEXYZ bi = MeasuredBlack(in.lcms, intent);
        const cmsCIEXYZ bo = MeasuredBlack(out.lcms, intent);
        const cmsCIEXYZ& w = *cmsD50_XYZ();
        // Maps the input black to the output black and keeps the white.
        const auto compensate = [](double v, double white, double blackIn, double blackOut) {
            return (blackOut - white) / (blackIn - white) * v - white * (blackOut - blackIn) / (blackIn - white);
        };
        for (cmsCIELab& l : lab) {
            cmsCIEXYZ x;
            cmsLab2XYZ(nullptr, &x, &l);
            x.X = compensate(x.X, w.X, bi.X, bo.X);
            x.Y = compensate(x.Y, w.Y, bi.Y, bo.Y);
            x.Z = compensate(x.Z, w.Z, bi.Z, bo.Z);
            cmsXYZ2Lab(nullptr, &l, &x);
        }
        return RunLcms<unsigned short>(fromLab.get(), lab, count, out.channels);
    }

    // Our working Lab encoding of the colours of the sRGB grid (relative colorimetric).
    static std::vector<unsigned short> LabOfSRGBGrid()
    {
        const std::vector<unsigned short> rgb = MakeGrid(3, 17);
        CmsTransform t(cmsCreateTransformTHR(s_ctx, s_lcms[0], TYPE_RGB_16, s_lcms[4], TYPE_LabV2_16,
            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
        EXPECT_TRUE(t);
        if (!t)
            return {};
        return RunLcms<unsigned short>(t.get(), rgb, rgb.size() / 3, 3);
    }

    static void PrintTables()
    {
        if (!s_rows.empty()) {
            bool composed = false;
            std::printf("\n%-16s %-6s %-3s %-7s %8s %8s %5s %8s  %-26s %s\n", "case", "intent", "bpc", "precalc",
                "mean", "max", "excl", "excl max", "worst input (16-bit)", "own transform mean/max (*)");
            for (const Row& r : s_rows) {
                char at[64];
                std::snprintf(
                    at, sizeof at, "%.0f,%.0f,%.0f,%.0f", r.worstAt[0], r.worstAt[1], r.worstAt[2], r.worstAt[3]);
                std::printf("%-16s %-6d %-3s %-7s %8.3f %8.3f %5zu %8.3f  %-26s", r.name.c_str(), r.intent,
                    r.bpc ? "yes" : "no", r.precalc ? "yes" : "no", r.mean, r.max, r.excluded, r.excludedMax, at);
                if (r.nativeMean >= 0.0) {
                    composed = true;
                    std::printf(" %.3f / %.3f", r.nativeMean, r.nativeMax);
                }
                std::printf("\n");
            }
            if (composed)
                std::printf("(*) mean/max against lcms2's stages composed with black point compensation from the "
                            "darkest colorant; the last column is against its own transform, whose output black "
                            "point is a round-trip estimate\n");
            std::printf("excl: inputs darker than the input black point in X, Y or Z, left out of mean and max "
                        "(negative XYZ after compensation, clipped by the 16-bit PCS); excl max: their largest "
                        "difference\n");
        }
        if (!s_gamutRows.empty()) {
            std::printf(
                "\n%-6s %-7s %7s %9s %9s %7s %9s\n", "intent", "precalc", "pixels", "ours", "lcms2", "both", "differ");
            for (const GamutRow& g : s_gamutRows)
                std::printf("%-6d %-7s %7zu %9zu %9zu %7zu %8.2f%%\n", g.intent, g.precalc ? "yes" : "no", g.count,
                    g.ours, g.lcms, g.both, 100.0 * double(g.differ) / double(g.count));
        }
        std::fflush(stdout);
        s_rows.clear();
        s_gamutRows.clear();
    }

    static inline cmsContext s_ctx = nullptr;
    // sRGB (ours, saved), CMYK (built-in), Adobe-RGB compatible, Gray, Lab D50 (lcms2: its own
    // version 2 Lab profile), sRGB version 4
    static constexpr int ProfileCount = 6;
    static inline QByteArray s_bytes[ProfileCount];
    static inline cProfile::ptr_t s_ours[ProfileCount];
    static inline cmsHPROFILE s_lcms[ProfileCount] = {};
    static inline std::vector<Row> s_rows;
    static inline std::vector<GamutRow> s_gamutRows;
};

TEST_F(XFormLcmsAgreement, RGBToLab)
{
    CompareAll("sRGB->Lab", SRGB(), Lab(), eCompare::Lab, MakeGrid(3, 17));
}

TEST_F(XFormLcmsAgreement, RGBToCMYK)
{
    CompareAll("sRGB->CMYK", SRGB(), CMYK(), eCompare::Device, MakeGrid(3, 17));
}

TEST_F(XFormLcmsAgreement, CMYKToRGB)
{
    CompareAll("CMYK->sRGB", CMYK(), SRGB(), eCompare::Device, MakeGrid(4, 9));
}

TEST_F(XFormLcmsAgreement, RGBToAdobeRGB)
{
    CompareAll("sRGB->AdobeRGB", SRGB(), Adobe(), eCompare::Device, MakeGrid(3, 17));
}

TEST_F(XFormLcmsAgreement, RGBToGray)
{
    CompareAll("sRGB->Gray (dL)", SRGB(), Gray(), eCompare::GrayL, MakeGrid(3, 17));
}

// Lab inputs: the Lab values of the sRGB grid (real colours; most of the Lab cube is none).
TEST_F(XFormLcmsAgreement, LabToCMYK)
{
    CompareAll("Lab->CMYK", Lab(), CMYK(), eCompare::Device, LabOfSRGBGrid());
}

TEST_F(XFormLcmsAgreement, LabToRGB)
{
    CompareAll("Lab->sRGB", Lab(), SRGB(), eCompare::Device, LabOfSRGBGrid());
}

// A version 4 matrix-shaper profile: perceptual and saturation compensate the black point
// without the flag.
TEST_F(XFormLcmsAgreement, Version4RGBToCMYK)
{
    CompareAll("sRGBv4->CMYK", SRGBv4(), CMYK(), eCompare::Device, MakeGrid(3, 17));
}

TEST_F(XFormLcmsAgreement, CMYKToVersion4RGB)
{
    CompareAll("CMYK->sRGBv4", CMYK(), SRGBv4(), eCompare::Device, MakeGrid(4, 9));
}

// The image path: 8-bit RGBA to 8-bit CMYK with alpha through our static converter, beside the
// reference with the alpha copied (the pair the throughput benchmark measures).
TEST_F(XFormLcmsAgreement, ConverterRGBA8ToCMYKA8)
{
    const std::vector<unsigned short> grid = MakeGrid(3, 17);
    const size_t count = grid.size() / 3;
    std::vector<unsigned char> rgba(count * 4);
    for (size_t p = 0; p < count; ++p) {
        for (int c = 0; c < 3; ++c)
            rgba[p * 4 + size_t(c)] = static_cast<unsigned char>(grid[p * 3 + size_t(c)] / 257);
        rgba[p * 4 + 3] = static_cast<unsigned char>(p * 7);
    }
    const cXForm::ptr_t ours(
        new cXForm(s_ours[0].get(), FMT_RGBA_8, s_ours[1].get(), FMT_CMYKA_8, icPerceptual, {}, nullptr, icPerceptual));
    ASSERT_TRUE(ours->IsUsable());
    const cProcessing::ptr_t conv = Nuvra::DataStorage::GetXFormProcessing(ours.get());
    ASSERT_TRUE(conv);
    constexpr cmsUInt32Number TypeCMYKA8 = COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | EXTRA_SH(1) | BYTES_SH(1);
    CmsTransform ref(cmsCreateTransformTHR(
        s_ctx, s_lcms[0], TYPE_RGBA_8, s_lcms[1], TypeCMYKA8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA));
    ASSERT_TRUE(ref);

    std::vector<unsigned char> a(count * 5), b(count * 5);
    conv->Do(rgba.data(), a.data(), int(count));
    cmsDoTransform(ref.get(), rgba.data(), b.data(), cmsUInt32Number(count));

    CmsTransform toLab(cmsCreateTransformTHR(
        s_ctx, s_lcms[1], TypeCMYKA8, s_lcms[4], TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(toLab);
    std::vector<cmsCIELab> la(count), lb(count);
    cmsDoTransform(toLab.get(), a.data(), la.data(), cmsUInt32Number(count));
    cmsDoTransform(toLab.get(), b.data(), lb.data(), cmsUInt32Number(count));

    Row row { "sRGBA8->CMYKA8", 0, false, true, 0.0, 0.0, {}, -1.0, -1.0 };
    size_t worstAt = 0;
    Difference(la, lb, {}, eCompare::Device, row.mean, row.max, worstAt);
    for (int c = 0; c < 3; ++c)
        row.worstAt[c] = grid[worstAt * 3 + size_t(c)];
    s_rows.push_back(row);
    EXPECT_LE(row.mean, 1.0);
    EXPECT_LE(row.max, 3.0);
    for (size_t p = 0; p < count; ++p)
        ASSERT_EQ(a[p * 5 + 4], rgba[p * 4 + 3]) << "alpha of pixel " << p;
}

// Gamut check against the CMYK profile on an sRGB to sRGB proofing transform: both engines
// mark nearly the same grid pixels.
TEST_F(XFormLcmsAgreement, GamutCheckMarksTheSamePixels)
{
    const std::vector<unsigned short> grid = MakeGrid(3, 17);
    const size_t count = grid.size() / 3;
    for (int precalc = 1; precalc >= 0; --precalc)
        for (int intent = 0; intent <= 1; ++intent) {
            XFormFlags flags = XFORM_GAMUT_CHECK;
            if (!precalc)
                flags |= XFORM_NO_PRECALC;
            const cXForm::ptr_t ours(new cXForm(s_ours[0].get(), FMT_RGB_16, s_ours[0].get(), FMT_RGB_16,
                icRenderingIntent(intent), flags, s_ours[1].get(), icRelativeColorimetric));
            ASSERT_TRUE(ours->IsUsable());
            CmsTransform ref(cmsCreateProofingTransformTHR(s_ctx, s_lcms[0], TYPE_RGB_16, s_lcms[0], TYPE_RGB_16,
                s_lcms[1], cmsUInt32Number(intent), INTENT_RELATIVE_COLORIMETRIC,
                cmsFLAGS_GAMUTCHECK | (precalc ? 0u : cmsFLAGS_NOOPTIMIZE)));
            ASSERT_TRUE(ref);

            const std::vector<unsigned short> a = RunOurs(*ours, grid, 3, 3);
            const auto b = RunLcms<unsigned short>(ref.get(), grid, count, 3);
            GamutRow g { intent, precalc != 0, count, 0, 0, 0, 0 };
            for (size_t p = 0; p < count; ++p) {
                const bool mo = a[p * 3] == XFORM_ALARM_CODES[0] && a[p * 3 + 1] == XFORM_ALARM_CODES[1]
                    && a[p * 3 + 2] == XFORM_ALARM_CODES[2];
                const bool ml
                    = b[p * 3] == LcmsAlarm[0] && b[p * 3 + 1] == LcmsAlarm[1] && b[p * 3 + 2] == LcmsAlarm[2];
                g.ours += mo;
                g.lcms += ml;
                g.both += mo && ml;
                g.differ += mo != ml;
            }
            s_gamutRows.push_back(g);
            // The CMYK gamut is much smaller than sRGB's: a good share of the grid is out.
            EXPECT_GT(g.lcms, count / 10);
            EXPECT_LE(double(g.differ), 0.05 * double(count))
                << "intent " << intent << " precalc " << precalc << ": ours " << g.ours << ", lcms2 " << g.lcms
                << ", both " << g.both;
        }
}

} // namespace

} // namespace test_xform_lcms
