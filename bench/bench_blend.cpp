// The blends of a 24-megapixel 8-bit RGBA layer over an RGBA image, as the layer combiner runs them.
//
// NormalBlend: the Normal kernel over the three colour channels in place through the tile driver,
// then the alpha union. Beside it, in the same iteration: a plain loop over contiguous planes
// with the same per-element arithmetic (no tiles, no shortcuts), and libvips' composite2 with the
// "over" mode on one thread (when libvips was found at build time).
//
// Inputs: random_alpha (every channel of both images random), opaque_lower (lower alpha 255, the
// rest random), all_opaque (both alphas 255), uniform (every 64 x 64 tile of every channel holds
// one random value). Opacity 100 or 70 percent; libvips, which has no opacity, gets the layer's
// alpha scaled beforehand.
//
// Counters: engine_ns_px, loop_ns_px, vips_ns_px (time per pixel), loop_over_engine and
// vips_over_engine (above 1 the engine is faster), kernel_elems_px (elements the kernel computed
// per colour element, counted in an extra untimed run: uniform tiles cost one element per tile),
// loop_mismatch (colour elements where the plain loop differs from the engine) and vips_maxdiff
// (largest colour difference from libvips, in 8-bit steps, where the composite alpha is at least
// 128).
//
// SeparableBlend: each separable mode's kernel in the same way (random_alpha, full opacity), beside
// libvips' composite2 with the same mode (Linear Dodge beside "add"; libvips has no Subtract or
// Divide, whose rows carry engine figures only). libvips applies a mode's
// blend to premultiplied colours, so the two agree only where both layers are opaque:
// vips_maxdiff_opaque is the largest colour difference there.

#include "datastorage/blend/colorburn.h"
#include "datastorage/blend/colordodge.h"
#include "datastorage/blend/darken.h"
#include "datastorage/blend/difference.h"
#include "datastorage/blend/divide.h"
#include "datastorage/blend/exclusion.h"
#include "datastorage/blend/hardlight.h"
#include "datastorage/blend/lighten.h"
#include "datastorage/blend/lineardodge.h"
#include "datastorage/blend/multiply.h"
#include "datastorage/blend/overlay.h"
#include "datastorage/blend/screen.h"
#include "datastorage/blend/softlight.h"
#include "datastorage/blend/subtract.h"
#include "datastorage/processing/processingalphablend.h"
#include "datastorage/processing/processingblend.h"

#include <benchmark/benchmark.h>

#ifdef NUVRA_BENCH_VIPS
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr size_t Pixels = size_t(Width) * size_t(Height);

enum Input : int { RandomAlpha, OpaqueLower, AllOpaque, UniformTiles };
const char* const InputNames[] = { "random_alpha", "opaque_lower", "all_opaque", "uniform" };

using Plane = std::vector<std::uint8_t>;
using Planes = std::array<Plane, 4>; // R, G, B, alpha

Planes makePlanes(Input input, bool upper, unsigned seed)
{
    std::mt19937 rng(seed);
    Planes p;
    for (int c = 0; c < 4; ++c) {
        p[c].resize(Pixels);
        const bool opaque = c == 3 && (input == AllOpaque || (input == OpaqueLower && !upper));
        if (opaque) {
            std::fill(p[c].begin(), p[c].end(), 255);
        } else if (input == UniformTiles) {
            const int across = (Width + 63) / 64;
            std::vector<std::uint8_t> tileValue(size_t(across) * size_t((Height + 63) / 64));
            for (auto& v : tileValue)
                v = std::uint8_t(rng());
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    p[c][size_t(y) * Width + size_t(x)] = tileValue[size_t(y / 64) * size_t(across) + size_t(x / 64)];
        } else {
            for (auto& v : p[c])
                v = std::uint8_t(rng());
        }
    }
    return p;
}

std::array<DataChannel, 4> makeChannels(const Planes& p)
{
    std::array<DataChannel, 4> out
        = { DataChannel(SizeT<int>(Width, Height), TypeU8), DataChannel(SizeT<int>(Width, Height), TypeU8),
              DataChannel(SizeT<int>(Width, Height), TypeU8), DataChannel(SizeT<int>(Width, Height), TypeU8) };
    for (int c = 0; c < 4; ++c)
        setData(out[c], out[c].rect(), p[c].data(), unsigned(Width));
    return out;
}

constexpr std::uint32_t mul16(std::uint32_t a, std::uint32_t b)
{
    return (a * b + 32767u) / 65535u;
}

// The kernel's arithmetic for one element, written out: the 16-bit formula (general case), or the
// 8-bit interpolation where the lower alpha is full everywhere.
inline std::uint8_t plainBlend(
    std::uint32_t x1, std::uint32_t a1, std::uint32_t x2, std::uint32_t a2, std::uint32_t k, bool opaqueLower)
{
    if (a2 == 0)
        return std::uint8_t(x1);
    if (opaqueLower) {
        const std::uint32_t t = (a2 * k + 127u) / 255u;
        return std::uint8_t((255u * x1 + t * x2 - t * x1 + 127u) / 255u);
    }
    const std::uint32_t A = k == 255u ? a2 * 257u : mul16(a2 * 257u, k * 257u);
    const std::uint32_t lower = a1 * 257u;
    const std::uint32_t alpha = lower + A - mul16(lower, A);
    if (alpha == 0)
        return std::uint8_t(x1);
    const std::uint32_t n = mul16(x2 * 257u, A) + mul16(65535u - A, mul16(lower, x1 * 257u));
    return std::uint8_t((n * 65535u / alpha + 127u) / 257u);
}

void plainLoop(const Planes& lower, const Planes& upper, Planes& out, std::uint32_t k, bool opaqueLower)
{
    const std::uint32_t k16 = k * 257u;
    for (size_t i = 0; i < Pixels; ++i) {
        const std::uint32_t a1 = lower[3][i], a2 = upper[3][i];
        for (int c = 0; c < 3; ++c)
            out[c][i] = plainBlend(lower[c][i], a1, upper[c][i], a2, k, opaqueLower);
        const std::uint32_t kb = mul16(k16, a2 * 257u), a16 = a1 * 257u;
        out[3][i] = std::uint8_t((kb + a16 - mul16(kb, a16) + 127u) / 257u);
    }
}

// Forwards to the Normal kernel and counts the elements it computes.
class CountingBlend final : public BaseDataProcessing
{
public:
    explicit CountingBlend(const ProcessingPtr& op)
        : m_op(op)
    {
    }
    int ArgumentType(unsigned i) const override { return m_op->ArgumentType(i); }
    bool AlwaysCheckMonotone() const override { return m_op->AlwaysCheckMonotone(); }
    using BaseDataProcessing::CheckMonotone;
    using BaseDataProcessing::Process;
    int CheckMonotone(const void* a, const void* b, const void* c, const void* d) const override
    {
        return m_op->CheckMonotone(a, b, c, d);
    }
    void Process(void* r, const void* a, const void* b, const void* c, const void* d, const SizeT<int>& size,
        int tile) const override
    {
        elements += std::int64_t(std::max(size.width, 0)) * std::max(size.height, 0);
        m_op->Process(r, a, b, c, d, size, tile);
    }
    mutable std::int64_t elements = 0;

private:
    ProcessingPtr m_op;
};

// The combiner's Normal step: the kernel over each colour channel in place, then the alpha union.
void engineBlend(std::array<DataChannel, 4>& lower, const std::array<DataChannel, 4>& upper,
    const BaseDataProcessing& blend, float k)
{
    const tRegion<int> all(lower[0].rect());
    for (int c = 0; c < 3; ++c) {
        DataProcessingResult result { &lower[c], all, false, 0 };
        DataProcessing(blend, result, DataProcessingArgument { &lower[c], { 0, 0 } },
            DataProcessingArgument { &lower[3], { 0, 0 } }, DataProcessingArgument { &upper[c], { 0, 0 } },
            DataProcessingArgument { &upper[3], { 0, 0 } }, nullptr);
    }
    const ProcessingPtr unite = GetDataProcessing_alpha_blend(TypeU8, TypeU8, TypeU8);
    unite->SetCoeff(k);
    DataProcessingResult result { &lower[3], all, false, 0 };
    DataProcessing(*unite, result, DataProcessingArgument { &lower[3], { 0, 0 } },
        DataProcessingArgument { &upper[3], { 0, 0 } }, nullptr);
}

#ifdef NUVRA_BENCH_VIPS
struct VipsPair
{
    std::vector<std::uint8_t> base, over;
    VipsImage* baseImage = nullptr;
    VipsImage* overImage = nullptr;

    static std::vector<std::uint8_t> interleave(const Planes& p, std::uint32_t alphaScale)
    {
        std::vector<std::uint8_t> v(Pixels * 4);
        for (size_t i = 0; i < Pixels; ++i) {
            for (int c = 0; c < 3; ++c)
                v[i * 4 + size_t(c)] = p[c][i];
            v[i * 4 + 3] = std::uint8_t((p[3][i] * alphaScale + 127u) / 255u);
        }
        return v;
    }
    static VipsImage* image(const std::vector<std::uint8_t>& v)
    {
        VipsImage* raw = vips_image_new_from_memory(v.data(), v.size(), Width, Height, 4, VIPS_FORMAT_UCHAR);
        VipsImage* tagged = nullptr;
        if (!raw || vips_copy(raw, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr))
            tagged = nullptr;
        if (raw)
            g_object_unref(raw);
        return tagged;
    }
    VipsPair(const Planes& lower, const Planes& upper, std::uint32_t k)
        : base(interleave(lower, 255))
        , over(interleave(upper, k))
        , baseImage(image(base))
        , overImage(image(over))
    {
    }
    ~VipsPair()
    {
        if (baseImage)
            g_object_unref(baseImage);
        if (overImage)
            g_object_unref(overImage);
    }
    // One composite into memory; null on failure. The caller frees the result with g_free.
    std::uint8_t* run(size_t& bytes, VipsBlendMode mode = VIPS_BLEND_MODE_OVER) const
    {
        VipsImage* out = nullptr;
        if (!baseImage || !overImage || vips_composite2(baseImage, overImage, &out, mode, nullptr))
            return nullptr;
        VipsImage* cast = nullptr;
        const int failed = vips_cast_uchar(out, &cast, nullptr);
        g_object_unref(out);
        if (failed)
            return nullptr;
        auto* mem = static_cast<std::uint8_t*>(vips_image_write_to_memory(cast, &bytes));
        g_object_unref(cast);
        return mem;
    }
};

bool vipsReady()
{
    static const bool ready = [] {
        if (VIPS_INIT("bench_blend"))
            return false;
        vips_concurrency_set(1);
        vips_cache_set_max(0); // every iteration computes
        return true;
    }();
    return ready;
}
#endif

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_NormalBlend(benchmark::State& state)
{
    const Input input = Input(state.range(0));
    const float k = float(state.range(1)) / 100.0f;
    const std::uint32_t k8 = std::uint32_t(k * 255.0f + 0.5f);
    const Planes lower = makePlanes(input, false, 1), upper = makePlanes(input, true, 2);
    const std::array<DataChannel, 4> lowerCh = makeChannels(lower), upperCh = makeChannels(upper);
    const ProcessingPtr blend = GetDataProcessing_blend(TypeU8, TypeU8, TypeU8, TypeU8, TypeU8);
    blend->SetCoeff(k);
    const bool opaqueLower = input == OpaqueLower || input == AllOpaque;
    Planes plain;
    for (auto& p : plain)
        p.resize(Pixels);
#ifdef NUVRA_BENCH_VIPS
    const bool withVips = vipsReady();
    const VipsPair vips(lower, upper, k8);
#endif

    double engineTime = 0, loopTime = 0;
    [[maybe_unused]] double vipsTime = 0;
    std::array<DataChannel, 4> work = lowerCh;
    for (auto _ : state) {
        state.PauseTiming();
        work = lowerCh; // shares every tile; the kernel un-shares what it writes
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        engineBlend(work, upperCh, *blend, k);
        const Clock::time_point t1 = Clock::now();
        plainLoop(lower, upper, plain, k8, opaqueLower);
        const Clock::time_point t2 = Clock::now();
        engineTime += seconds(t0, t1);
        loopTime += seconds(t1, t2);
#ifdef NUVRA_BENCH_VIPS
        if (withVips) {
            size_t bytes = 0;
            const Clock::time_point t3 = Clock::now();
            std::uint8_t* mem = vips.run(bytes);
            vipsTime += seconds(t3, Clock::now());
            g_free(mem);
        }
#endif
        benchmark::ClobberMemory();
    }

    // Untimed checks on the last results: how much the kernel computed, and how it compares.
    std::array<DataChannel, 4> counted = lowerCh;
    const CountingBlend counting(blend);
    engineBlend(counted, upperCh, counting, k);
    std::int64_t mismatch = 0;
    std::array<Plane, 4> engine;
    for (int c = 0; c < 4; ++c) {
        engine[c].resize(Pixels);
        getData(work[c], work[c].rect(), engine[c].data(), unsigned(Width));
    }
    for (int c = 0; c < 3; ++c)
        for (size_t i = 0; i < Pixels; ++i)
            mismatch += engine[c][i] != plain[c][i];

    const double n = double(state.iterations()) * double(Pixels);
    state.counters["engine_ns_px"] = 1e9 * engineTime / n;
    state.counters["loop_ns_px"] = 1e9 * loopTime / n;
    state.counters["loop_over_engine"] = engineTime > 0 ? loopTime / engineTime : 0.0;
    state.counters["kernel_elems_px"] = double(counting.elements) / (3.0 * double(Pixels));
    state.counters["loop_mismatch"] = double(mismatch);
#ifdef NUVRA_BENCH_VIPS
    if (withVips) {
        size_t bytes = 0;
        std::uint8_t* mem = vips.run(bytes);
        int maxDiff = -1;
        if (mem && bytes == Pixels * 4) {
            maxDiff = 0;
            for (size_t i = 0; i < Pixels; ++i)
                if (engine[3][i] >= 128)
                    for (int c = 0; c < 3; ++c)
                        maxDiff = std::max(maxDiff, std::abs(int(engine[c][i]) - int(mem[i * 4 + size_t(c)])));
        }
        g_free(mem);
        state.counters["vips_ns_px"] = 1e9 * vipsTime / n;
        state.counters["vips_over_engine"] = engineTime > 0 ? vipsTime / engineTime : 0.0;
        state.counters["vips_maxdiff"] = maxDiff;
    } else {
        state.SetLabel("libvips failed to start: no vips figures");
    }
#else
    state.SetLabel("libvips not found at build time: no vips figures");
#endif
    state.SetItemsProcessed(state.iterations() * int64_t(Pixels));
}

// The separable modes, one row each: the mode's kernel over the colour channels and the alpha
// union, as the combiner runs them, on random_alpha inputs at full opacity, beside libvips'
// composite2 with the same mode on one thread (Linear Dodge beside "add"). Counters as above.
struct SeparableMode
{
    const char* name;
    ProcessingPtr (*factory)(int, int, int, int, int);
    int vipsMode; // NoVipsMode: libvips has none
};
constexpr int NoVipsMode = -1;
#ifdef NUVRA_BENCH_VIPS
#define NUVRA_VIPS_MODE(m) int(VIPS_BLEND_MODE_##m)
#else
#define NUVRA_VIPS_MODE(m) 0
#endif
const SeparableMode SeparableModes[] = {
    { "Darken", &GetDataProcessing_darken, NUVRA_VIPS_MODE(DARKEN) },
    { "Multiply", &GetDataProcessing_multiply, NUVRA_VIPS_MODE(MULTIPLY) },
    { "ColorBurn", &GetDataProcessing_color_burn, NUVRA_VIPS_MODE(COLOUR_BURN) },
    { "Lighten", &GetDataProcessing_lighten, NUVRA_VIPS_MODE(LIGHTEN) },
    { "Screen", &GetDataProcessing_screen, NUVRA_VIPS_MODE(SCREEN) },
    { "ColorDodge", &GetDataProcessing_color_dodge, NUVRA_VIPS_MODE(COLOUR_DODGE) },
    { "LinearDodge", &GetDataProcessing_plus, NUVRA_VIPS_MODE(ADD) },
    { "Overlay", &GetDataProcessing_overlay, NUVRA_VIPS_MODE(OVERLAY) },
    { "SoftLight", &GetDataProcessing_soft_light, NUVRA_VIPS_MODE(SOFT_LIGHT) },
    { "HardLight", &GetDataProcessing_hard_light, NUVRA_VIPS_MODE(HARD_LIGHT) },
    { "Difference", &GetDataProcessing_difference, NUVRA_VIPS_MODE(DIFFERENCE) },
    { "Exclusion", &GetDataProcessing_exclusion, NUVRA_VIPS_MODE(EXCLUSION) },
    { "Subtract", &GetDataProcessing_subtract, NoVipsMode },
    { "Divide", &GetDataProcessing_divide, NoVipsMode },
};
#undef NUVRA_VIPS_MODE

void BM_SeparableBlend(benchmark::State& state)
{
    const SeparableMode& mode = SeparableModes[state.range(0)];
    const Planes lower = makePlanes(RandomAlpha, false, 1), upper = makePlanes(RandomAlpha, true, 2);
    const std::array<DataChannel, 4> lowerCh = makeChannels(lower), upperCh = makeChannels(upper);
    const ProcessingPtr blend = mode.factory(TypeU8, TypeU8, TypeU8, TypeU8, TypeU8);
    blend->SetCoeff(1.0f);
#ifdef NUVRA_BENCH_VIPS
    const bool withVips = mode.vipsMode != NoVipsMode && vipsReady();
    const VipsPair vips(lower, upper, 255);
#endif
    double engineTime = 0;
    [[maybe_unused]] double vipsTime = 0;
    std::array<DataChannel, 4> work = lowerCh;
    for (auto _ : state) {
        state.PauseTiming();
        work = lowerCh;
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        engineBlend(work, upperCh, *blend, 1.0f);
        engineTime += seconds(t0, Clock::now());
#ifdef NUVRA_BENCH_VIPS
        if (withVips) {
            size_t bytes = 0;
            const Clock::time_point t1 = Clock::now();
            std::uint8_t* mem = vips.run(bytes, VipsBlendMode(mode.vipsMode));
            vipsTime += seconds(t1, Clock::now());
            g_free(mem);
        }
#endif
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations()) * double(Pixels);
    state.counters["engine_ns_px"] = 1e9 * engineTime / n;
#ifdef NUVRA_BENCH_VIPS
    if (withVips) {
        std::array<Plane, 4> engine;
        for (int c = 0; c < 4; ++c) {
            engine[c].resize(Pixels);
            getData(work[c], work[c].rect(), engine[c].data(), unsigned(Width));
        }
        size_t bytes = 0;
        std::uint8_t* mem = vips.run(bytes, VipsBlendMode(mode.vipsMode));
        int maxDiff = -1;
        if (mem && bytes == Pixels * 4) {
            maxDiff = 0;
            for (size_t i = 0; i < Pixels; ++i)
                if (lower[3][i] == 255 && upper[3][i] == 255)
                    for (int c = 0; c < 3; ++c)
                        maxDiff = std::max(maxDiff, std::abs(int(engine[c][i]) - int(mem[i * 4 + size_t(c)])));
        }
        g_free(mem);
        state.counters["vips_ns_px"] = 1e9 * vipsTime / n;
        state.counters["vips_over_engine"] = engineTime > 0 ? vipsTime / engineTime : 0.0;
        state.counters["vips_maxdiff_opaque"] = maxDiff;
    } else {
        state.SetLabel(
            mode.vipsMode == NoVipsMode ? "libvips has no such mode" : "libvips failed to start: no vips figures");
    }
#else
    state.SetLabel("libvips not found at build time: no vips figures");
#endif
    state.SetItemsProcessed(state.iterations() * int64_t(Pixels));
}

[[maybe_unused]] const bool Registered = [] {
    for (int m = 0; m < int(std::size(SeparableModes)); ++m) {
        const std::string name = std::string("SeparableBlend/") + SeparableModes[m].name + "/random_alpha/k100";
        benchmark::RegisterBenchmark(name.c_str(), BM_SeparableBlend)
            ->Arg(m)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    for (const int input : { RandomAlpha, OpaqueLower, AllOpaque, UniformTiles })
        for (const int opacity : { 100, 70 }) {
            const std::string name = std::string("NormalBlend/") + InputNames[input] + "/k" + std::to_string(opacity);
            benchmark::RegisterBenchmark(name.c_str(), BM_NormalBlend)
                ->Args({ input, opacity })
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace
