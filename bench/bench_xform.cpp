// Colour transform throughput and build time beside lcms2: a 24-megapixel 8-bit RGBA image from
// sRGB to 8-bit CMYK with alpha (perceptual, default flags, one thread), through our static
// converter and through cmsDoTransform on the same profile bytes. BM_ConvertRatio runs both in
// each iteration and reports lcms2's time over ours ("ratio" above 1: ours is faster).
// The argument picks the content: 0 random pixels (no two neighbours alike, the worst case for
// branch prediction and caches), 1 a smooth gradient (as photographs mostly are).

#include "cmm/converters/cmmformat.h"
#include "cmm/converters/xformprocessing.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"
#include "support/testprofiles.h"

#include <QBuffer>
#include <QFile>

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

using namespace Nuvra::CMM;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr size_t Pixels = size_t(Width) * size_t(Height);

constexpr unsigned OurInput = 0x60099; // 8-bit RGBA
constexpr unsigned OurOutput = 0x800A1; // 8-bit CMYK + alpha
constexpr cmsUInt32Number LcmsInput = TYPE_RGBA_8;
constexpr cmsUInt32Number LcmsOutput = COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | EXTRA_SH(1) | BYTES_SH(1);

// Profiles and image shared by every benchmark; built on first use.
struct Fixture
{
    QByteArray srgbBytes, cmykBytes;
    cProfile::ptr_t srgb, cmyk;
    cmsHPROFILE lsrgb = nullptr, lcmyk = nullptr;
    std::vector<std::uint8_t> images[2]; // RGBA: random, gradient
    std::vector<std::uint8_t> out; // CMYKA

    Fixture()
    {
        InitBuiltinProfileResources();
        const cProfile::ptr_t builtin = cProfile::Create_sRGB();
        srgbBytes = Nuvra::Test::SaveProfileToBytes(*builtin);
        QFile f(QString::fromLatin1(BuiltinCMYKResource));
        if (f.open(QIODevice::ReadOnly))
            cmykBytes = f.readAll();
        srgb = Nuvra::Test::LoadProfileFromBytes(srgbBytes);
        cmyk = Nuvra::Test::LoadProfileFromBytes(cmykBytes);
        lsrgb = cmsOpenProfileFromMem(srgbBytes.constData(), cmsUInt32Number(srgbBytes.size()));
        lcmyk = cmsOpenProfileFromMem(cmykBytes.constData(), cmsUInt32Number(cmykBytes.size()));

        std::vector<std::uint8_t>& random = images[0];
        random.resize(Pixels * 4);
        std::mt19937 rng(12345);
        for (size_t i = 0; i < random.size(); i += 4) {
            const std::uint32_t r = rng();
            random[i] = std::uint8_t(r);
            random[i + 1] = std::uint8_t(r >> 8);
            random[i + 2] = std::uint8_t(r >> 16);
            random[i + 3] = std::uint8_t(r >> 24);
        }
        std::vector<std::uint8_t>& gradient = images[1];
        gradient.resize(Pixels * 4);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                std::uint8_t* p = &gradient[(size_t(y) * Width + size_t(x)) * 4];
                p[0] = std::uint8_t(x * 255 / (Width - 1));
                p[1] = std::uint8_t(y * 255 / (Height - 1));
                p[2] = std::uint8_t((x + y) * 255 / (Width + Height - 2));
                p[3] = 255;
            }
        out.assign(Pixels * 5, 0);
    }
    bool ok() const { return srgb && cmyk && lsrgb && lcmyk; }

    cXForm::ptr_t OurXForm() const
    {
        return cXForm::ptr_t(
            new cXForm(srgb.get(), OurInput, cmyk.get(), OurOutput, icPerceptual, {}, nullptr, icPerceptual));
    }
    cmsHTRANSFORM LcmsXForm(cmsUInt32Number extraFlags = 0) const
    {
        return cmsCreateTransform(
            lsrgb, LcmsInput, lcmyk, LcmsOutput, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA | extraFlags);
    }
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

// Our converter of a fresh transform (kept alive in xf); null when either cannot be made.
cProcessing::ptr_t OurConverter(cXForm::ptr_t& xf)
{
    xf = Shared().OurXForm();
    if (!xf->IsUsable())
        return {};
    return Nuvra::DataStorage::GetXFormProcessing(xf.get());
}

void BM_ConvertOurs(benchmark::State& state)
{
    Fixture& f = Shared();
    cXForm::ptr_t xf;
    const cProcessing::ptr_t proc = f.ok() ? OurConverter(xf) : cProcessing::ptr_t();
    if (!proc) {
        state.SkipWithError("no converter");
        return;
    }
    for (auto _ : state) {
        proc->Do(f.images[state.range(0)].data(), f.out.data(), int(Pixels));
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Pixels));
}
BENCHMARK(BM_ConvertOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// lcms2 remembers the last pixel and skips the work when the next one is the same (most
// neighbours in the gradient); the NoCache variant shows its interpolation alone.
void ConvertLcms2(benchmark::State& state, cmsUInt32Number extraFlags)
{
    Fixture& f = Shared();
    cmsHTRANSFORM t = f.ok() ? f.LcmsXForm(extraFlags) : nullptr;
    if (!t) {
        state.SkipWithError("no lcms2 transform");
        return;
    }
    for (auto _ : state) {
        cmsDoTransform(t, f.images[state.range(0)].data(), f.out.data(), cmsUInt32Number(Pixels));
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Pixels));
    cmsDeleteTransform(t);
}

void BM_ConvertLcms2(benchmark::State& state)
{
    ConvertLcms2(state, 0);
}
BENCHMARK(BM_ConvertLcms2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ConvertLcms2NoCache(benchmark::State& state)
{
    ConvertLcms2(state, cmsFLAGS_NOCACHE);
}
BENCHMARK(BM_ConvertLcms2NoCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both in each iteration, alternating which goes first; reports the times and their ratio.
void BM_ConvertRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Fixture& f = Shared();
    cXForm::ptr_t xf;
    const cProcessing::ptr_t proc = f.ok() ? OurConverter(xf) : cProcessing::ptr_t();
    cmsHTRANSFORM t = f.ok() ? f.LcmsXForm() : nullptr;
    if (!proc || !t) {
        if (t)
            cmsDeleteTransform(t);
        state.SkipWithError("no converter");
        return;
    }
    const std::uint8_t* image = f.images[state.range(0)].data();
    double ours = 0.0, lcms = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            if (oursFirst == (k == 0))
                proc->Do(image, f.out.data(), int(Pixels));
            else
                cmsDoTransform(t, image, f.out.data(), cmsUInt32Number(Pixels));
            benchmark::ClobberMemory();
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            (oursFirst == (k == 0) ? ours : lcms) += s;
        }
        oursFirst = !oursFirst;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000.0 * ours / n;
    state.counters["lcms2_ms"] = 1000.0 * lcms / n;
    state.counters["ratio"] = ours > 0.0 ? lcms / ours : 0.0;
    cmsDeleteTransform(t);
}
BENCHMARK(BM_ConvertRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

// Cold build of the transform, profiles already in memory.
void BM_BuildOurs(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ok()) {
        state.SkipWithError("profiles");
        return;
    }
    if (!f.OurXForm()->IsUsable()) {
        state.SkipWithError("unusable transform");
        return;
    }
    for (auto _ : state) {
        cXForm::ptr_t xf = f.OurXForm();
        benchmark::DoNotOptimize(xf.get());
    }
}
BENCHMARK(BM_BuildOurs)->Unit(benchmark::kMillisecond);

void BM_BuildLcms2(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ok()) {
        state.SkipWithError("profiles");
        return;
    }
    for (auto _ : state) {
        cmsHTRANSFORM t = f.LcmsXForm();
        benchmark::DoNotOptimize(t);
        cmsDeleteTransform(t);
    }
}
BENCHMARK(BM_BuildLcms2)->Unit(benchmark::kMillisecond);

// The same with the profiles parsed from their bytes in every iteration (lcms2 reads its tags
// lazily and caches them in the profile object, so this is its truly cold build).
void BM_BuildFromBytesOurs(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ok()) {
        state.SkipWithError("profiles");
        return;
    }
    for (auto _ : state) {
        const cProfile::ptr_t s = Nuvra::Test::LoadProfileFromBytes(f.srgbBytes);
        const cProfile::ptr_t c = Nuvra::Test::LoadProfileFromBytes(f.cmykBytes);
        const cXForm::ptr_t xf(
            new cXForm(s.get(), OurInput, c.get(), OurOutput, icPerceptual, {}, nullptr, icPerceptual));
        benchmark::DoNotOptimize(xf.get());
    }
}
BENCHMARK(BM_BuildFromBytesOurs)->Unit(benchmark::kMillisecond);

void BM_BuildFromBytesLcms2(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ok()) {
        state.SkipWithError("profiles");
        return;
    }
    for (auto _ : state) {
        cmsHPROFILE s = cmsOpenProfileFromMem(f.srgbBytes.constData(), cmsUInt32Number(f.srgbBytes.size()));
        cmsHPROFILE c = cmsOpenProfileFromMem(f.cmykBytes.constData(), cmsUInt32Number(f.cmykBytes.size()));
        cmsHTRANSFORM t = cmsCreateTransform(s, LcmsInput, c, LcmsOutput, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
        benchmark::DoNotOptimize(t);
        cmsDeleteTransform(t);
        cmsCloseProfile(c);
        cmsCloseProfile(s);
    }
}
BENCHMARK(BM_BuildFromBytesLcms2)->Unit(benchmark::kMillisecond);

} // namespace
