// The lens-blur core on a 24-megapixel 8-bit RGB plane with the plain helper (full radius
// everywhere), all cores, beside GEGL's gegl:lens-blur at the same radius on the same pixels,
// each from 8-bit pixels in memory to 8-bit pixels in memory. Arguments: the radius and the
// kernel family (0 hard: a plain disc; 1 soft: Creamy 20). GEGL's operation has one disc shape,
// so it runs the same way for both families; it runs only when found at build time.
//
// BM_LensBlurCancel measures how soon a cancelled run returns (cancel_ms).
//
// Counters: core_ms, gegl_ms (time per call), gegl_over_core (above 1 the core is faster),
// peak_rss_mb (the process's peak resident memory right after the core's call: it includes the
// fixture's 72 MB of pixels, the two planes and whatever ran before in the same process), and
// core_user_ms, core_sys_ms and core_faults (the process's CPU times and page faults during the
// core's call: the system time is mostly the first touches of fresh memory), and core_steal_pct
// (on a virtual machine, the share of the allowed cores' time during the core's call that the
// host gave to others: it stretches core_ms alone, so figures of different times compare only
// beside it).
// NUVRA_BENCH_NO_THP=1 runs without transparent huge pages, to see what they save.

#include "filtercores/lensblur/lensblurcore.h"

#include "datastorage/plane/planeops.h"
#include "filtercores/lensblur/markupvalhelper.h"
#include "support/cancellatency.h"

#include "support/peerlibraries.h"
#include "support/processusage.h"

#include <benchmark/benchmark.h>

#ifdef NUVRA_BENCH_GEGL
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gegl.h>
#pragma pop_macro("signals")
#endif

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

std::vector<std::uint8_t> photoLike()
{
    std::vector<std::uint8_t> v(size_t(Width) * Height * 3);
    std::mt19937 rng(5);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            for (int c = 0; c < 3; ++c)
                v[(size_t(y) * Width + x) * 3 + c] = std::uint8_t((x / 30 + y / 20 + c * 40 + int(rng() % 24)) & 255);
    return v;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

double peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

#ifdef NUVRA_BENCH_GEGL
double geglOnce(const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& out, double radius)
{
    const Clock::time_point t0 = Clock::now();
    const Babl* format = babl_format("R'G'B' u8");
    const GeglRectangle rect = { 0, 0, Width, Height };
    GeglBuffer* in = gegl_buffer_new(&rect, format);
    gegl_buffer_set(in, &rect, 0, format, pixels.data(), GEGL_AUTO_ROWSTRIDE);
    GeglNode* graph = gegl_node_new();
    GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in, nullptr);
    GeglNode* op = gegl_node_new_child(graph, "operation", "gegl:lens-blur", "radius", radius, nullptr);
    GeglBuffer* result = nullptr;
    GeglNode* sink = gegl_node_new_child(graph, "operation", "gegl:buffer-sink", "buffer", &result, nullptr);
    gegl_node_link_many(src, op, sink, nullptr);
    gegl_node_process(sink);
    if (result) {
        gegl_buffer_get(result, &rect, 1.0, format, out.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
        g_object_unref(result);
    }
    g_object_unref(graph);
    g_object_unref(in);
    return seconds(t0, Clock::now());
}
#endif

void BM_LensBlur(benchmark::State& state)
{
    const bool noHugePages = Nuvra::Bench::hugePagesOffOnRequest();
    const int radius = int(state.range(0));
    const bool soft = state.range(1) != 0;
    static const std::vector<std::uint8_t> pixels = photoLike();
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, TypeU8, SizeT<int>(Width, Height));
    setData(source, source.rect(), pixels.data(), unsigned(Width * 3), PixelFormat(rgb, TypeU8));
    std::vector<std::uint8_t> out(pixels.size());
    const bool gegl = Nuvra::Bench::startGegl(0);
    LensBlurParams params;
    params.Radius = radius;
    params.Creamy = soft ? 20 : 0;
    MarkupValHelper plain;
    double coreTime = 0, geglTime = 0, corePeak = 0;
    Nuvra::Bench::ProcessUsage coreUsage;
    for (auto _ : state) {
        PixelPlane target(rgb, TypeU8, source.size());
        const Nuvra::Bench::ProcessUsage before = Nuvra::Bench::ProcessUsage::now();
        const Clock::time_point t0 = Clock::now();
        LensBlurCore(tRegion<int>(source.rect()), source, params, target, &plain, 0, nullptr);
        coreTime += seconds(t0, Clock::now());
        coreUsage += Nuvra::Bench::ProcessUsage::now() - before;
        corePeak = std::max(corePeak, peakRssMb());
#ifdef NUVRA_BENCH_GEGL
        geglTime += geglOnce(pixels, out, double(radius));
#endif
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    state.counters["core_ms"] = coreTime / n * 1e3;
    Nuvra::Bench::setNotes(state,
        { Nuvra::Bench::reportPeer(
              state, "GEGL", gegl, "gegl_ms", geglTime / n * 1e3, "gegl_over_core", coreTime / n * 1e3),
            noHugePages ? "no huge pages" : "" });
    state.counters["peak_rss_mb"] = corePeak;
    state.counters["core_user_ms"] = coreUsage.userMs / n;
    state.counters["core_sys_ms"] = coreUsage.systemMs / n;
    state.counters["core_faults"] = coreUsage.minorFaults / n;
    state.counters["core_steal_pct"]
        = coreTime > 0 ? coreUsage.stealMs / (coreTime * 1e3 * Nuvra::Bench::allowedCores()) * 100 : 0;
}

// Milliseconds from a cancel, 50 ms into the run, to the core's return (counter cancel_ms).
void BM_LensBlurCancel(benchmark::State& state)
{
    static const std::vector<std::uint8_t> pixels = photoLike();
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, TypeU8, SizeT<int>(Width, Height));
    setData(source, source.rect(), pixels.data(), unsigned(Width * 3), PixelFormat(rgb, TypeU8));
    LensBlurParams params;
    params.Radius = int(state.range(0));
    params.Creamy = state.range(1) != 0 ? 20 : 0;
    MarkupValHelper plain;
    double total = 0;
    for (auto _ : state) {
        PixelPlane target(rgb, TypeU8, source.size());
        ProgressData progress;
        total += Nuvra::Test::cancelLatencyMs(progress, std::chrono::milliseconds(50),
            [&] { LensBlurCore(tRegion<int>(source.rect()), source, params, target, &plain, 0, &progress); });
    }
    state.counters["cancel_ms"] = total / double(state.iterations());
}

} // namespace

BENCHMARK(BM_LensBlurCancel)
    ->ArgNames({ "radius", "soft" })
    ->Args({ 100, 0 })
    ->Args({ 100, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

BENCHMARK(BM_LensBlur)
    ->ArgNames({ "radius", "soft" })
    ->Args({ 20, 0 })
    ->Args({ 20, 1 })
    ->Args({ 100, 0 })
    ->Args({ 100, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
