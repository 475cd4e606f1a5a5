/*
 * Checks converters whose input and output layouts are fixed at compile time and looked up by the
 * transform's format codes. MakeStaticProcessing covers pairs built from eight layouts per sample
 * size; GetTextureProcessing takes the same inputs and writes BGR or BGRA; both return null for
 * other pairs. The first tests pin down single values with a recording transform, and one test
 * uses real profiles to check the path through 8-bit tables. The last tests run random pixels
 * through static and dynamic converters and require equal bytes, while the static side evaluates a
 * run of equal colours just once.
 */
#include "cmm/converters/dynamicprocessing.h"
#include "cmm/converters/staticprocessing.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"

#include "cmm/converters/processingtestutil.h"
#include "support/criticalcapture.h"
#include "support/testprofiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace test_processing_static {

using namespace Nuvra::CMM;
using namespace Nuvra::DataStorage;
using Nuvra::SmartPtr;
using Nuvra::Test::CriticalCapture;
using Nuvra::Test::RecordXForm;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

SmartPtr<RecordXForm> MakeX(unsigned in, unsigned out)
{
    return SmartPtr<RecordXForm>(new RecordXForm(in, out));
}

// Converts count pixels through the static member for x's codes; a guard sample after the last
// output pixel must survive.
template <class TOut, class TIn>
std::vector<TOut> Convert(const RecordXForm& x, const std::vector<TIn>& in, int count = 1)
{
    // Null means that there is no static converter for the pair; the test is then marked as failed
    // and gets an empty vector. count must be zero or more, as it goes straight into the buffer
    // size; the test of negative counts calls Do with its own buffer.
    const cProcessing::ptr_t proc = MakeStaticProcessing(x);
    EXPECT_TRUE(proc) << std::hex << x.InputFormat() << " -> " << x.OutputFormat();
    if (!proc)
        return {};
    const int k = FormatSamples(x.OutputFormat());
    std::vector<TOut> out(std::size_t(k * count) + 1, TOut(77));
    proc->Do(in.data(), out.data(), count);
    EXPECT_EQ(out.back(), TOut(77)) << "wrote past the last pixel";
    out.pop_back();
    return out;
}

std::vector<unsigned short> Slots(const RecordXForm& x, int first, int n, int call = 0)
{
    return { x.Input(call).begin() + first, x.Input(call).begin() + first + n };
}

constexpr unsigned FMT_GRAYA_16 = 0x5008A;

} // namespace

TEST(ProcessingStatic, EightBitRoundTripAndWorkingValues)
{
    auto x = MakeX(FMT_RGB_8, FMT_RGB_8);
    EXPECT_EQ(Convert<unsigned char>(*x, std::vector<unsigned char> { 200, 100, 50 }),
        (std::vector<unsigned char> { 200, 100, 50 }));
    EXPECT_EQ(Slots(*x, 0, 3), (std::vector<unsigned short> { 51400, 25700, 12850 }));
}

TEST(ProcessingStatic, AlphaCarriedFilledOrDropped)
{
    auto fill = MakeX(FMT_RGB_8, FMT_RGBA_8);
    EXPECT_EQ(Convert<unsigned char>(*fill, std::vector<unsigned char> { 1, 2, 3, 4, 5, 6 }, 2),
        (std::vector<unsigned char> { 1, 2, 3, 255, 4, 5, 6, 255 }));

    auto carry = MakeX(FMT_RGBA_8, FMT_CMYKA_8);
    // The colours 10 to 40 are too small for one 8-bit step and pack to 0. The emitted 999 must be
    // ignored: alpha comes from the input pixel, 128, and not from the transform.
    carry->Emit({ 10, 20, 30, 40, 999 });
    EXPECT_EQ(Convert<unsigned char>(*carry, std::vector<unsigned char> { 1, 2, 3, 128 }),
        (std::vector<unsigned char> { 0, 0, 0, 0, 128 }));
    EXPECT_EQ(carry->Input()[3], 128 * 257);

    auto drop = MakeX(FMT_GRAYA_16, FMT_RGB_8);
    EXPECT_EQ(Convert<unsigned char>(*drop, std::vector<unsigned short> { 51400, 1234 }),
        (std::vector<unsigned char> { 200, 200, 200 }));

    // Float alpha: 1.0 when the input has none.
    auto fillF = MakeX(FMT_CMYK_FLT, 0x800A0);
    EXPECT_EQ(Convert<float>(*fillF, std::vector<float> { 0.f, 0.f, 0.f, 0.f })[4], 1.0f);
}

TEST(ProcessingStatic, GreyWithAlphaSlots)
{
    auto x = MakeX(FMT_GRAYA_8, FMT_GRAYA_8);
    EXPECT_EQ(Convert<unsigned char>(*x, std::vector<unsigned char> { 200, 77, 10, 20 }, 2),
        (std::vector<unsigned char> { 200, 77, 10, 20 }));
    EXPECT_EQ(Slots(*x, 0, 4), (std::vector<unsigned short> { 51400, 51400, 51400, 77 * 257 }));
    // Call 1 is the second pixel. The two pixels need different greys, because equal neighbouring
    // colours are evaluated once and would leave no second record.
    EXPECT_EQ(Slots(*x, 0, 4, 1), (std::vector<unsigned short> { 2570, 2570, 2570, 20 * 257 }));
}

TEST(ProcessingStatic, LabEncodings)
{
    auto l16 = MakeX(FMT_Lab_16, FMT_Lab_16);
    EXPECT_EQ(Convert<unsigned short>(*l16, std::vector<unsigned short> { 65535, 32896, 0 }),
        (std::vector<unsigned short> { 65535, 32896, 0 }));
    EXPECT_EQ(Slots(*l16, 0, 3), (std::vector<unsigned short> { 65280, 32768, 0 }));
    // 65280 * 257 / 256 is exactly 65535, so larger values have to clamp. 65279 gives 65533.996,
    // which must round to 65534 and not be cut to 65533.
    for (unsigned w : { 65281u, 65400u, 65535u }) {
        l16->Emit({ static_cast<unsigned short>(w), 65280, 65279 });
        EXPECT_EQ(Convert<unsigned short>(*l16, std::vector<unsigned short>(3)),
            (std::vector<unsigned short> { 65535, 65535, 65534 }))
            << w;
    }

    auto l8 = MakeX(FMT_Lab_8, FMT_LabA_8);
    // From 65408 on, rounding to 256ths would give 256, which is 0 in a byte, so a clamp to 255 is
    // needed; 65407 is the last value that does without it. The fourth 255 is the alpha, filled
    // because the input has none.
    for (unsigned w = 65408; w <= 65535; ++w) {
        l8->Emit({ static_cast<unsigned short>(w), 32768, 65407 });
        ASSERT_EQ(Convert<unsigned char>(*l8, std::vector<unsigned char> { 128, 128, 128 }),
            (std::vector<unsigned char> { 255, 128, 255, 255 }))
            << w;
    }
    EXPECT_EQ(Slots(*l8, 0, 3), (std::vector<unsigned short> { 32768, 32768, 32768 }));

    auto lf = MakeX(0x40098, 0x40098);
    Convert<float>(*lf, std::vector<float> { 1.0f, 0.5f, 2.0f, 0.5f });
    // The same 0.5 gives 32640 as a Lab sample and 32768 as alpha, because Lab scales by 65280 and
    // the extra by 65535 with rounding. 2.0 goes beyond the 65280 of 1.0 and stops at 65535.
    EXPECT_EQ(Slots(*lf, 0, 4), (std::vector<unsigned short> { 65280, 32640, 65535, 32768 }));
    lf->Reset();
    Convert<float>(*lf, std::vector<float> { -1.0f, kNaN, 1e10f, kNaN });
    EXPECT_EQ(Slots(*lf, 0, 4), (std::vector<unsigned short> { 0, 0, 65535, 0 }));
    lf->Emit({ 65280, 65281, 65535, 65535 });
    EXPECT_EQ(
        Convert<float>(*lf, std::vector<float> { 0, 0, 0, 1.0f }), (std::vector<float> { 1.0f, 1.0f, 1.0f, 1.0f }));
}

TEST(ProcessingStatic, FloatSamplesClamp)
{
    auto x = MakeX(FMT_RGBA_FLT, FMT_RGBA_FLT);
    Convert<float>(*x, std::vector<float> { 1.5f, -0.2f, 0.5f, kNaN, 1e10f, 1.0f, 0.0f, -1e10f }, 2);
    EXPECT_EQ(Slots(*x, 0, 4), (std::vector<unsigned short> { 65535, 0, 32768, 0 }));
    EXPECT_EQ(Slots(*x, 0, 4, 1), (std::vector<unsigned short> { 65535, 65535, 0, 0 }));
    // The emitted fourth value is 1, which would come out as about 0.000015. The expected alpha of
    // 1.0 is the one in the input pixel.
    x->Emit({ 65535, 0, 32768, 1 });
    const auto f = Convert<float>(*x, std::vector<float> { 0, 0, 0, 1.0f });
    EXPECT_EQ(f, (std::vector<float> { 1.0f, 0.0f, 32768.0f * (1.0f / 65535.0f), 1.0f }));
}

TEST(ProcessingStatic, CountZeroOrNegativeTouchesNothing)
{
    auto x = MakeX(FMT_RGBA_8, FMT_CMYK_16);
    const cProcessing::ptr_t proc = MakeStaticProcessing(*x);
    ASSERT_TRUE(proc);
    for (int count : { 0, -1, -65536 }) {
        std::vector<unsigned short> out(8, 0xA5A5);
        // The null input requires Do to return before it reads a pixel; the last call in the loop
        // also passes a null output.
        proc->Do(nullptr, out.data(), count);
        EXPECT_EQ(out, std::vector<unsigned short>(8, 0xA5A5));
        proc->Do(nullptr, nullptr, count);
    }
    EXPECT_EQ(x->Calls(), 0);
}

TEST(ProcessingStatic, TransformReferenceHeld)
{
    auto x = MakeX(FMT_RGB_16, FMT_GRAY_8);
    cProcessing::ptr_t proc = MakeStaticProcessing(*x);
    ASSERT_TRUE(proc);
    EXPECT_EQ(x->refCount(), 2);
    using Member = tDefCMMProcessing<FMT_RGB_16, FMT_GRAY_8>;
    // The cast shows that codes known only at run time led to the template instance for exactly
    // these two formats. The converter holds the second reference and gives it back on reset.
    EXPECT_NE(dynamic_cast<const Member*>(proc.get()), nullptr);
    proc.reset();
    EXPECT_EQ(x->refCount(), 1);
}

// ---- texture converters ----------------------------------------------------------------------

TEST(ProcessingStatic, TextureConverters)
{
    auto bgra = MakeX(FMT_RGBA_8, FMT_BGRA_8);
    cProcessing::ptr_t tex = GetTextureProcessing(bgra.get());
    ASSERT_TRUE(tex);
    const unsigned char rgba[8] = { 10, 20, 30, 40, 50, 60, 70, 80 };
    // Two BGRA pixels fill eight bytes; the ninth is a guard that must keep its 0xEE.
    unsigned char out[9] = { 0, 0, 0, 0, 0, 0, 0, 0, 0xEE };
    tex->Do(rgba, out, 2);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 9),
        (std::vector<unsigned char> { 30, 20, 10, 40, 70, 60, 50, 80, 0xEE }));

    auto grey = MakeX(FMT_GRAY_16, FMT_BGR_8);
    tex = GetTextureProcessing(grey.get());
    ASSERT_TRUE(tex);
    const unsigned short g = 51400;
    unsigned char bgr[4] = { 0, 0, 0, 0xEE };
    tex->Do(&g, bgr, 1);
    EXPECT_EQ(std::vector<unsigned char>(bgr, bgr + 4), (std::vector<unsigned char> { 200, 200, 200, 0xEE }));

    // Input alpha to BGR is no member; neither is a layout outside the static ones.
    EXPECT_EQ(TextureOutputFormat(FMT_RGBA_8), FMT_BGRA_8);
    // The input code alone decides the output: BGRA if it has an alpha, BGR if not, and 0 if no
    // texture converter takes it. BGR gives 0 too, as it is an output layout and not an input.
    EXPECT_EQ(TextureOutputFormat(0x800A2), FMT_BGRA_8);
    EXPECT_EQ(TextureOutputFormat(FMT_Lab_FLT), FMT_BGR_8);
    EXPECT_EQ(TextureOutputFormat(0x60119), 0u);
    EXPECT_EQ(TextureOutputFormat(FMT_BGR_8), 0u);
    auto wrongOut = MakeX(FMT_RGBA_8, FMT_BGR_8);
    EXPECT_FALSE(GetTextureProcessing(wrongOut.get()));
    auto twoExtras = MakeX(0x60119, FMT_BGRA_8);
    EXPECT_FALSE(GetTextureProcessing(twoExtras.get()));

    // Created after the two refused layouts, so the expected text holds one message for the
    // unusable transform and one for the null pointer, joined by a bar.
    CriticalCapture capture;
    SmartPtr<RecordXForm> dead(RecordXForm::Unusable(FMT_RGBA_8, FMT_BGRA_8));
    EXPECT_FALSE(GetTextureProcessing(dead.get()));
    EXPECT_FALSE(GetTextureProcessing(nullptr));
    EXPECT_EQ(CriticalCapture::all(), "XForm not valid\n|XForm not valid\n");
}

TEST(ProcessingStatic, ExactDisplayConversionOfEightBitRGB)
{
    // The views' display conversion (an exact matrix-shaper transform, 8-bit RGB in, 8-bit BGR or
    // BGRA out) runs through the transform's 8-bit tables; every pixel must be what the per-pixel
    // evaluation gives, alpha carried, both directions between a wide gamut and sRGB.
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    const cProfile::ptr_t wide = Nuvra::Test::CreateWideGamutProfile();
    ASSERT_TRUE(srgb && wide);
    std::mt19937 rng(67);
    for (const bool alpha : { false, true })
        for (const bool toSrgb : { true, false }) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << " to sRGB " << toSrgb);
            const unsigned in = alpha ? FMT_RGBA_8 : FMT_RGB_8;
            const unsigned out = alpha ? FMT_BGRA_8 : FMT_BGR_8;
            const SmartPtr<cXForm> x(new cXForm(toSrgb ? wide.get() : srgb.get(), in, toSrgb ? srgb.get() : wide.get(),
                out, icPerceptual, XFORM_NO_PRECALC, nullptr, icPerceptual));
            ASSERT_TRUE(x->IsUsable());
            // Without these two checks the comparison could pass for the wrong reason: with
            // another evaluator or without tables, both converters might agree although the table
            // path never ran.
            ASSERT_TRUE(x->Evaluator() == &cXForm::DoMatrixShaper);
            ASSERT_TRUE(x->DeviceShaper8().IsUsable());
            const cProcessing::ptr_t texture = GetTextureProcessing(x.get());
            const cProcessing::ptr_t perPixel(new cDefCMMProcessing(*x));
            ASSERT_TRUE(texture);
            constexpr int kPixels = 50000;
            std::vector<unsigned char> pixels(std::size_t(FormatPixelSize(in) * kPixels));
            for (unsigned char& b : pixels)
                b = static_cast<unsigned char>(rng());
            const std::size_t bytes = std::size_t(FormatPixelSize(out) * kPixels);
            std::vector<unsigned char> a(bytes + 1, 0xEE), b(bytes + 1, 0xEE);
            texture->Do(pixels.data(), a.data(), kPixels);
            perPixel->Do(pixels.data(), b.data(), kPixels);
            EXPECT_EQ(a, b);
            // Needed beside the comparison of a and b, because two converters that both wrote one
            // byte too far with the same value would still compare equal.
            EXPECT_EQ(a.back(), 0xEE);
        }
    // Other sample sizes keep the per-pixel evaluation: no tables.
    const SmartPtr<cXForm> sixteen(new cXForm(
        wide.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC, nullptr, icPerceptual));
    EXPECT_FALSE(sixteen->DeviceShaper8().IsUsable());
}

// ---- agreement with the dynamic converter ----------------------------------------------------

namespace {

struct Layout
{
    int space, channels;
};
constexpr Layout kLayouts[4] = { { CMMCS_Lab, 3 }, { CMMCS_Gray, 1 }, { CMMCS_RGB, 3 }, { CMMCS_CMYK, 4 } };

// Returns eight codes for one sample size, each layout first without and then with alpha. Index 0
// is therefore Lab and index 3 is grey with alpha.
std::vector<unsigned> StaticLayouts(unsigned bytes)
{
    std::vector<unsigned> codes;
    for (const Layout& l : kLayouts)
        for (int alpha = 0; alpha < 2; ++alpha)
            codes.push_back(MakeFormat(l.space, l.channels, alpha, bytes));
    return codes;
}

// Random samples for pixels of code, floats partly outside 0..1 and partly NaN.
std::vector<unsigned char> RandomPixels(unsigned code, int count, std::mt19937& rng)
{
    const int samples = FormatSamples(code) * count;
    std::vector<unsigned char> bytes(std::size_t(FormatPixelSize(code) * count));
    if (FormatBytesField(code) == 0) {
        std::uniform_real_distribution<float> dist(-0.2f, 1.2f);
        for (int i = 0; i < samples; ++i) {
            const float v = rng() % 29 == 0 ? kNaN : dist(rng);
            std::memcpy(bytes.data() + 4 * i, &v, 4);
        }
    } else {
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(rng());
    }
    // Runs of equal colours with their own alpha: the static converters reuse a result for a
    // repeated colour, and the alpha must still follow each pixel.
    const std::size_t pixelBytes = std::size_t(FormatPixelSize(code));
    const std::size_t colourBytes = std::size_t(FormatChannels(code) * FormatSampleSize(code));
    // Copies just the colour bytes, which come first in these layouts, and leaves the alpha
    // random. Going forward lets a copied colour be copied again, so runs longer than two pixels
    // can occur.
    for (int p = 1; p < count; ++p)
        if (rng() % 3 == 0)
            std::memcpy(bytes.data() + p * pixelBytes, bytes.data() + (p - 1) * pixelBytes, colourBytes);
    return bytes;
}

// Converts with the static and the dynamic image converter of the same transform double; the
// outputs and what the transform saw must be identical.
void ExpectAgreement(unsigned in, unsigned out, std::mt19937& rng, bool texture)
{
    constexpr int kPixels = 12;
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << in << " -> 0x" << out);
    // Each converter gets its own double, so that the two records of calls can be compared
    // afterwards.
    auto xs = MakeX(in, out);
    auto xd = MakeX(in, out);
    xs->ChannelsOnly();
    xd->ChannelsOnly();
    const cProcessing::ptr_t stat = texture ? GetTextureProcessing(xs.get()) : MakeStaticProcessing(*xs);
    const cProcessing::ptr_t dyn(new cDefCMMProcessing(*xd));
    ASSERT_TRUE(stat);
    // The cast has to fail. If the factory had returned the dynamic converter, the test would
    // compare that converter with itself.
    ASSERT_EQ(dynamic_cast<const cDefCMMProcessing*>(stat.get()), nullptr);

    const std::vector<unsigned char> pixels = RandomPixels(in, kPixels, rng);
    const std::size_t outBytes = std::size_t(FormatPixelSize(out) * kPixels);
    std::vector<unsigned char> a(outBytes + 4, 0xEE), b(outBytes + 4, 0xEE);
    stat->Do(pixels.data(), a.data(), kPixels);
    dyn->Do(pixels.data(), b.data(), kPixels);
    EXPECT_EQ(a, b);
    EXPECT_EQ(
        std::vector<unsigned char>(a.begin() + std::ptrdiff_t(outBytes), a.end()), std::vector<unsigned char>(4, 0xEE));
    // The static converter evaluates a run of equal colours once; it must see exactly the
    // dynamic converter's inputs with repeats of the colour slots removed.
    ASSERT_EQ(xd->Calls(), kPixels);
    const int used = FormatInputSlots(in);
    // Slots that decide whether a colour repeats. Grey with alpha uses four slots, one of them for
    // the extra, so three remain.
    const int colour = used - FormatExtra(in);
    int s = 0;
    for (int p = 0; p < kPixels; ++p) {
        // A repeat is judged by working values, not by raw samples: -0.1 and -0.2 both become 0
        // and count as the same colour. Alpha is left out, so a run goes on when just the alpha
        // changes.
        if (p > 0 && std::equal(xd->Input(p).begin(), xd->Input(p).begin() + colour, xd->Input(p - 1).begin()))
            continue;
        // Comes before Input(s), so a static converter that evaluated too few colours fails here
        // without reading past its records.
        ASSERT_LT(s, xs->Calls());
        ASSERT_TRUE(std::equal(xs->Input(s).begin(), xs->Input(s).begin() + used, xd->Input(p).begin()))
            << "pixel " << p;
        ++s;
    }
    // s is now the number of runs found. More calls than that would mean that the static converter
    // evaluated a repeated colour again.
    EXPECT_EQ(s, xs->Calls());
}

} // namespace

TEST(ProcessingStatic, EveryMemberAgreesWithTheDynamicConverter)
{
    std::mt19937 rng(20240);
    // Bytes fields of input and output, 0 being float, which pairs only with itself. Five pairs
    // with 8 * 8 codes each give the 320 counted below.
    const unsigned pairs[5][2] = { { 2, 2 }, { 2, 1 }, { 1, 2 }, { 1, 1 }, { 0, 0 } };
    int general = 0;
    for (const auto& pair : pairs)
        for (unsigned in : StaticLayouts(pair[0]))
            for (unsigned out : StaticLayouts(pair[1])) {
                EXPECT_TRUE(HasStaticProcessing(in, out));
                ExpectAgreement(in, out, rng, false);
                ++general;
            }
    EXPECT_EQ(general, 320);
    for (unsigned bytes : { 0u, 1u, 2u })
        for (unsigned in : StaticLayouts(bytes))
            ExpectAgreement(in, TextureOutputFormat(in), rng, true);
}

TEST(ProcessingStatic, MembersAreExactlyTheStaticPairs)
{
    const std::vector<unsigned> f = StaticLayouts(0), b8 = StaticLayouts(1), b16 = StaticLayouts(2);
    for (unsigned in : f) {
        // Float layouts are static layouts, as IsStaticLayout confirms, but a pair of float input
        // and integer output has no converter. The two queries answer different questions.
        EXPECT_FALSE(HasStaticProcessing(in, b8[0]));
        EXPECT_FALSE(HasStaticProcessing(in, b16[3]));
        EXPECT_TRUE(IsStaticLayout(in));
    }
    for (unsigned in : b8) {
        EXPECT_FALSE(HasStaticProcessing(in, f[0]));
        // BGRA output belongs to the texture converters, so the general lookup refuses it even for
        // the RGBA input that GetTextureProcessing accepts.
        EXPECT_FALSE(HasStaticProcessing(in, FMT_BGRA_8));
    }
    for (unsigned code : { FMT_BGR_8, FMT_BGRA_8, 0x60119u, 0xAu, 0x22u, 0x60019u | CMM_FIRST_TO_LAST, 0x6001Bu })
        EXPECT_FALSE(IsStaticLayout(code)) << std::hex << code;
    auto x = MakeX(FMT_RGB_8, FMT_RGB_FLT);
    EXPECT_FALSE(MakeStaticProcessing(*x));
}

} // namespace test_processing_static
