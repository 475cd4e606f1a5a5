// Matrix-shaper RGB to matrix-shaper RGB throughput beside lcms2: a 24-megapixel photo-like 8-bit
// RGBA image (smooth gradients plus noise) from a wide-gamut RGB (D50, gamma 1.8) to sRGB and back,
// at intent 0, default flags, one thread; ours through the static
// converter, lcms2 through cmsDoTransform with the alpha copied.
// The argument picks the direction: 0 wide gamut to sRGB, 1 sRGB to wide gamut; the ratio
// benchmark also takes the sample size (8 or 16 bits).

#include "cmm/converters/cmmformat.h"
#include "cmm/converters/xformprocessing.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"
#include "support/testprofiles.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

using namespace Nuvra::CMM;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr size_t Pixels = size_t(Width) * size_t(Height);

constexpr unsigned OurRGBA8 = 0x60099; // 8-bit RGBA
constexpr unsigned OurRGBA16 = 0x6009A; // 16-bit RGBA

struct Fixture
{
    QByteArray bytes[2]; // wide gamut, sRGB
    cProfile::ptr_t ours[2];
    cmsHPROFILE lcms[2] = { nullptr, nullptr };
    std::vector<std::uint8_t> image; // RGBA
    std::vector<std::uint8_t> out;

    Fixture()
    {
        InitBuiltinProfileResources();
        const cProfile::ptr_t wide = Nuvra::Test::CreateWideGamutProfile();
        const cProfile::ptr_t srgb = cProfile::Create_sRGB();
        if (wide)
            bytes[0] = Nuvra::Test::SaveProfileToBytes(*wide);
        bytes[1] = Nuvra::Test::SaveProfileToBytes(*srgb);
        for (int i = 0; i < 2; ++i) {
            ours[i] = Nuvra::Test::LoadProfileFromBytes(bytes[i]);
            lcms[i] = cmsOpenProfileFromMem(bytes[i].constData(), cmsUInt32Number(bytes[i].size()));
        }
        // Smooth gradients with a little noise, as a photograph: neighbours are close but
        // seldom equal.
        image.resize(Pixels * 4);
        std::mt19937 rng(12345);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                std::uint8_t* p = &image[(size_t(y) * Width + size_t(x)) * 4];
                const std::uint32_t r = rng();
                const int base[3]
                    = { x * 255 / (Width - 1), y * 255 / (Height - 1), (x + y) * 255 / (Width + Height - 2) };
                for (int c = 0; c < 3; ++c) {
                    const int v = base[c] + int((r >> (8 * c)) & 7) - 3;
                    p[c] = std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
                }
                p[3] = std::uint8_t(r >> 24);
            }
        out.assign(Pixels * 4, 0);
    }
    bool ok() const { return ours[0] && ours[1] && lcms[0] && lcms[1]; }
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

// The same image with 16-bit samples (each 8-bit code spread over its 257 neighbours).
struct Fixture16
{
    std::vector<std::uint16_t> image;
    std::vector<std::uint16_t> out;

    Fixture16()
    {
        const std::vector<std::uint8_t>& eight = Shared().image;
        image.resize(eight.size());
        std::mt19937 rng(54321);
        for (size_t i = 0; i < eight.size(); ++i)
            image[i] = std::uint16_t(eight[i] * 257 + int(rng() % 257u) * (eight[i] < 255 ? 1 : 0));
        out.assign(image.size(), 0);
    }
};

Fixture16& Shared16()
{
    static Fixture16 f;
    return f;
}

// Our converter of a fresh transform from profile `from` to the other (kept alive in xf); null
// when either cannot be made.
cProcessing::ptr_t OurConverter(const Fixture& f, int from, cXForm::ptr_t& xf, unsigned format = OurRGBA8)
{
    xf = cXForm::ptr_t(new cXForm(
        f.ours[from].get(), format, f.ours[1 - from].get(), format, icPerceptual, {}, nullptr, icPerceptual));
    return xf->IsUsable() ? Nuvra::DataStorage::GetXFormProcessing(xf.get()) : cProcessing::ptr_t();
}

cmsHTRANSFORM LcmsXForm(const Fixture& f, int from, cmsUInt32Number format = TYPE_RGBA_8)
{
    return cmsCreateTransform(f.lcms[from], format, f.lcms[1 - from], format, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
}

void BM_MatrixShaperOurs(benchmark::State& state)
{
    Fixture& f = Shared();
    const int from = int(state.range(0));
    if (!f.ok()) {
        state.SkipWithError("no profiles");
        return;
    }
    cXForm::ptr_t xf;
    const cProcessing::ptr_t proc = OurConverter(f, from, xf);
    if (!proc) {
        state.SkipWithError("no converter");
        return;
    }
    for (auto _ : state) {
        proc->Do(f.image.data(), f.out.data(), int(Pixels));
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Pixels));
}
BENCHMARK(BM_MatrixShaperOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MatrixShaperLcms2(benchmark::State& state)
{
    Fixture& f = Shared();
    const int from = int(state.range(0));
    cmsHTRANSFORM t = f.ok() ? LcmsXForm(f, from) : nullptr;
    if (!t) {
        state.SkipWithError("no lcms2 transform");
        return;
    }
    for (auto _ : state) {
        cmsDoTransform(t, f.image.data(), f.out.data(), cmsUInt32Number(Pixels));
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Pixels));
    cmsDeleteTransform(t);
}
BENCHMARK(BM_MatrixShaperLcms2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both in each iteration, alternating which goes first, so that a shared machine's load falls on
// both alike; reports the times and lcms2's time over ours ("ratio" above 1: ours is faster).
void BM_MatrixShaperRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Fixture& f = Shared();
    const int from = int(state.range(0));
    const bool sixteen = state.range(1) == 16;
    cXForm::ptr_t xf;
    const cProcessing::ptr_t proc
        = f.ok() ? OurConverter(f, from, xf, sixteen ? OurRGBA16 : OurRGBA8) : cProcessing::ptr_t();
    cmsHTRANSFORM t = f.ok() ? LcmsXForm(f, from, sixteen ? TYPE_RGBA_16 : TYPE_RGBA_8) : nullptr;
    if (!proc || !t) {
        if (t)
            cmsDeleteTransform(t);
        state.SkipWithError("no converter");
        return;
    }
    const void* image = sixteen ? static_cast<const void*>(Shared16().image.data()) : f.image.data();
    void* out = sixteen ? static_cast<void*>(Shared16().out.data()) : f.out.data();
    double ours = 0.0, lcms = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            if (oursFirst == (k == 0))
                proc->Do(image, out, int(Pixels));
            else
                cmsDoTransform(t, image, out, cmsUInt32Number(Pixels));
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
BENCHMARK(BM_MatrixShaperRatio)
    ->ArgsProduct({ { 0, 1 }, { 8, 16 } })
    ->ArgNames({ "from", "bits" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

} // namespace
