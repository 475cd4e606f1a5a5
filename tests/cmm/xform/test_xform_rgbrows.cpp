#include "cmm/converters/cmmformat.h"
#include "cmm/converters/dynamicprocessing.h"
#include "cmm/converters/staticprocessing.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"
#include "support/testprofiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace test_xform_rgbrows {

using namespace Nuvra::CMM;
using namespace Nuvra::DataStorage;

namespace {

// sRGB primaries under D65 with a plain gamma 2.2.
cProfile::ptr_t Gamma22()
{
    const sCIExyY white(0.3127f, 0.3290f, 1.0f);
    const sCIExyYTriple primaries { { 0.64f, 0.33f, 1.0f }, { 0.30f, 0.60f, 1.0f }, { 0.15f, 0.06f, 1.0f } };
    const float gamma = 2.2f;
    cGammaTable curves[3];
    for (cGammaTable& c : curves)
        c.Build(1024, 1, &gamma);
    return cProfile::CreateRGB(&white, &primaries, curves);
}

// Lab under D50, the PCS white.
cProfile::ptr_t LabD50()
{
    const sCIExyY d50(0.3457f, 0.3585f, 1.0f);
    return cProfile::CreateLab(&d50);
}

struct Case
{
    const char* name;
    std::function<cProfile::ptr_t()> input;
    std::function<cProfile::ptr_t()> output;
    icRenderingIntent intent;
    unsigned inputFormat;
    unsigned outputFormat;
    XFormFlags flags = {};
};

// Runs the 8-bit colours of every fifth first channel value (0 and 255 included) with every
// second and third (16-bit: each with a random offset of up to half a code either side) through
// both converters, one first value per block, in an order that also repeats colours; reports
// the first differing samples. The row path's own tests check its arithmetic on extreme grids;
// these check the routing and the sample encodings on real transforms.
template <class T> void ExpectSameSamples(const Case& c, const cProcessing& rows, const cProcessing& perPixel)
{
    const int inStep = int(FormatSamples(c.inputFormat));
    const int outStep = int(FormatSamples(c.outputFormat));
    constexpr int kBlock = 65536 + 3;
    std::vector<T> src(std::size_t(kBlock) * std::size_t(inStep));
    std::vector<T> fast(std::size_t(kBlock) * std::size_t(outStep));
    std::vector<T> reference(fast.size());
    std::mt19937 rng(7);
    const auto sample = [&rng](int code) {
        if constexpr (sizeof(T) == 1)
            return T(code);
        const int v = code * 257 + int(rng() % 257u) - 128;
        return T(v < 0 ? 0 : v > 65535 ? 65535 : v);
    };
    int mismatches = 0;
    for (int r = 0; r < 256 && mismatches == 0; r += 5) {
        for (int i = 0; i < kBlock; ++i) {
            const int gb = i < 65536 ? i : 65535;
            T* p = &src[std::size_t(i) * std::size_t(inStep)];
            p[0] = sample(r);
            p[1] = sample(gb >> 8);
            p[2] = sample(gb & 0xFF);
            if (inStep == 4)
                p[3] = T(rng());
        }
        rows.Do(src.data(), fast.data(), kBlock);
        perPixel.Do(src.data(), reference.data(), kBlock);
        for (std::size_t k = 0; k < fast.size() && mismatches < 5; ++k) {
            if (fast[k] != reference[k]) {
                ++mismatches;
                ADD_FAILURE() << "pixel " << r << "," << (k / std::size_t(outStep)) << " sample "
                              << (k % std::size_t(outStep)) << ": " << int(fast[k]) << " != " << int(reference[k]);
            }
        }
    }
}

// The static converter (rows) against the general one (the routine per pixel).
void ExpectRowsEqualPerPixel(const Case& c, const cXForm& xf)
{
    const cProcessing::ptr_t rows = MakeStaticProcessing(xf);
    const cDefCMMProcessing perPixel(xf);
    ASSERT_TRUE(rows);
    ASSERT_TRUE(perPixel.IsValid());
    if (FormatBytesField(c.inputFormat) == 1)
        ExpectSameSamples<std::uint8_t>(c, *rows, perPixel);
    else
        ExpectSameSamples<std::uint16_t>(c, *rows, perPixel);
}

} // namespace

// The row path of RGB and Lab must give the samples of the per-pixel routine (through the general
// converter), with alpha copied or filled the same way.
TEST(XFormRGBRows, RowPathEqualsPerPixelRoutine)
{
    const Case cases[] = {
        { "wide gamut to sRGB, perceptual, RGBA", Nuvra::Test::CreateWideGamutProfile, cProfile::Create_sRGB,
            icPerceptual, FMT_RGBA_8, FMT_RGBA_8 },
        { "sRGB to wide gamut, perceptual, RGBA", cProfile::Create_sRGB, Nuvra::Test::CreateWideGamutProfile,
            icPerceptual, FMT_RGBA_8, FMT_RGBA_8 },
        { "wide gamut to sRGB, relative, RGBA to RGB", Nuvra::Test::CreateWideGamutProfile, cProfile::Create_sRGB,
            icRelativeColorimetric, FMT_RGBA_8, FMT_RGB_8 },
        { "sRGB to gamma 2.2, absolute, RGB to RGBA", cProfile::Create_sRGB, Gamma22, icAbsoluteColorimetric, FMT_RGB_8,
            FMT_RGBA_8 },
        { "gamma 2.2 to wide gamut, saturation, RGB", Gamma22, Nuvra::Test::CreateWideGamutProfile, icSaturation,
            FMT_RGB_8, FMT_RGB_8 },
        { "16-bit wide gamut to sRGB, perceptual, RGBA", Nuvra::Test::CreateWideGamutProfile, cProfile::Create_sRGB,
            icPerceptual, FMT_RGBA_16, FMT_RGBA_16 },
        { "16-bit sRGB to wide gamut, perceptual, RGB to RGBA", cProfile::Create_sRGB,
            Nuvra::Test::CreateWideGamutProfile, icPerceptual, FMT_RGB_16, FMT_RGBA_16 },
        { "16-bit gamma 2.2 to sRGB, relative, RGBA to RGB", Gamma22, cProfile::Create_sRGB, icRelativeColorimetric,
            FMT_RGBA_16, FMT_RGB_16 },
        { "Lab to sRGB, perceptual, with alpha", LabD50, cProfile::Create_sRGB, icPerceptual, FMT_LabA_8, FMT_RGBA_8 },
        { "Lab to wide gamut, relative", LabD50, Nuvra::Test::CreateWideGamutProfile, icRelativeColorimetric, FMT_Lab_8,
            FMT_RGB_8 },
        { "16-bit Lab to sRGB, relative, with alpha", LabD50, cProfile::Create_sRGB, icRelativeColorimetric,
            MakeFormat(CMMCS_Lab, 3, 1, 2), FMT_RGBA_16 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cProfile::ptr_t in = c.input();
        const cProfile::ptr_t out = c.output();
        ASSERT_TRUE(in && out);
        const cXForm::ptr_t xf(
            new cXForm(in.get(), c.inputFormat, out.get(), c.outputFormat, c.intent, {}, nullptr, c.intent));
        ASSERT_TRUE(xf->IsUsable());
        // Otherwise both sides would run the same code.
        ASSERT_TRUE(xf->Evaluator() == &cXForm::DoPrecalcTetra16 || xf->Evaluator() == &cXForm::DoPrecalc3Inputs
            || xf->Evaluator() == &cXForm::DoPrecalc);
        ASSERT_TRUE(xf->RowPath().IsUsable());
        ExpectRowsEqualPerPixel(c, *xf);
    }
}

// The built-in CMYK profile, a table-based one.
cProfile::ptr_t BuiltinCMYK()
{
    InitBuiltinProfileResources();
    return cProfile::Create_CMYK();
}

// RGB to a table-based CMYK profile goes through two stages; its rows must give the samples
// of the per-pixel routine, white pinned or not, with alpha copied or filled the same way.
TEST(XFormRGBRows, TwoStageRowsEqualPerPixelRoutine)
{
    const Case cases[] = {
        { "sRGB, perceptual, RGBA to CMYKA", cProfile::Create_sRGB, BuiltinCMYK, icPerceptual, FMT_RGBA_8,
            FMT_CMYKA_8 },
        { "sRGB, relative, RGB to CMYK", cProfile::Create_sRGB, BuiltinCMYK, icRelativeColorimetric, FMT_RGB_8,
            FMT_CMYK_8 },
        { "gamma 2.2, saturation, RGBA to CMYK", Gamma22, BuiltinCMYK, icSaturation, FMT_RGBA_8, FMT_CMYK_8 },
        { "sRGB, relative, white not pinned, RGB to CMYKA", cProfile::Create_sRGB, BuiltinCMYK, icRelativeColorimetric,
            FMT_RGB_8, FMT_CMYKA_8, XFORM_NO_WHITE_FIX },
        { "sRGB, perceptual, black point compensation, RGBA to CMYK", cProfile::Create_sRGB, BuiltinCMYK, icPerceptual,
            FMT_RGBA_8, FMT_CMYK_8, XFORM_BLACK_POINT_COMPENSATION },
        { "16-bit sRGB, perceptual, RGBA to CMYKA", cProfile::Create_sRGB, BuiltinCMYK, icPerceptual, FMT_RGBA_16,
            MakeFormat(CMMCS_CMYK, 4, 1, 2) },
        { "16-bit gamma 2.2, relative, white not pinned, RGB to CMYK", Gamma22, BuiltinCMYK, icRelativeColorimetric,
            FMT_RGB_16, FMT_CMYK_16, XFORM_NO_WHITE_FIX },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cProfile::ptr_t in = c.input();
        const cProfile::ptr_t out = c.output();
        ASSERT_TRUE(in && out);
        const cXForm::ptr_t xf(
            new cXForm(in.get(), c.inputFormat, out.get(), c.outputFormat, c.intent, c.flags, nullptr, c.intent));
        ASSERT_TRUE(xf->IsUsable());
        ASSERT_EQ(xf->Evaluator(), &cXForm::DoTwoStages);
        ASSERT_TRUE(xf->TwoStageRows().IsUsable());
        ExpectRowsEqualPerPixel(c, *xf);
    }
}

} // namespace test_xform_rgbrows
