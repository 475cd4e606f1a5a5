// Iris Blur and Tilt Shift at full size on a 24-megapixel 8-bit RGB photo at their default
// settings (Radius 15, a plain disc; the default focus ellipse and band), all cores, beside
// GEGL's gegl:focus-blur with its lens blur at the same radius and a comparable focus region:
// a circle reaching full blur at 0.4 of the image size for the iris, a horizontal band sharp to
// 0.2 and fully blurred from 0.35 of the height for the tilt shift. Both sides go from 8-bit
// pixels in memory to 8-bit pixels in memory; GEGL runs only when found at build time.
// Counters: core_ms, gegl_ms, gegl_over_core (above 1 the core is faster).

#include "filtercores/focus/focusblurcores.h"
#include "support/photoimage.h"

#include "support/peerlibraries.h"

#include <benchmark/benchmark.h>

#ifdef NUVRA_BENCH_GEGL
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gegl.h>
#pragma pop_macro("signals")
#endif

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

#ifdef NUVRA_BENCH_GEGL
double geglOnce(const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& out, bool band)
{
    const Clock::time_point t0 = Clock::now();
    const Babl* format = babl_format("R'G'B' u8");
    const GeglRectangle rect = { 0, 0, Bench::PhotoWidth, Bench::PhotoHeight };
    GeglBuffer* in = gegl_buffer_new(&rect, format);
    gegl_buffer_set(in, &rect, 0, format, pixels.data(), GEGL_AUTO_ROWSTRIDE);
    GeglNode* graph = gegl_node_new();
    GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in, nullptr);
    GeglNode* op
        = gegl_node_new_child(graph, "operation", "gegl:focus-blur", "blur-type", 1, "blur-radius", 15.0, "shape",
            band ? 3 : 0, "radius", band ? 0.7 : 0.8, "focus", band ? 0.2 / 0.35 : 1.0 / 3.0, "midpoint", 0.5, nullptr);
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

// Argument: 0 Iris Blur, 1 Tilt Shift.
void BM_FocusBlurFullSize(benchmark::State& state)
{
    const bool band = state.range(0) != 0;
    static const std::vector<std::uint8_t> pixels = Bench::photoPixels(3);
    const PixelPlane source = Bench::photoPlane(3);
    std::vector<std::uint8_t> out(pixels.size());
    const bool gegl = Nuvra::Bench::startGegl(0);
    const LensBlurParams lens;
    const RectT<double> image(0, 0, Bench::PhotoWidth, Bench::PhotoHeight);
    double coreTime = 0, geglTime = 0;
    for (auto _ : state) {
        PixelPlane target(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, source.size());
        const Clock::time_point t0 = Clock::now();
        const bool done = band ? TiltShiftCore(tRegion<int>(source.rect()), source, lens, Tool::TiltShiftMarkupParams(),
                              target, 0, image, nullptr)
                               : BlurIrisCore(tRegion<int>(source.rect()), source, lens, Tool::IrisMarkupParams(),
                                   target, 0, image, nullptr);
        coreTime += seconds(t0, Clock::now());
        if (!done)
            state.SkipWithError("the engine refused the plane");
#ifdef NUVRA_BENCH_GEGL
        geglTime += geglOnce(pixels, out, band);
#endif
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    state.counters["core_ms"] = coreTime / n * 1e3;
    Nuvra::Bench::setNotes(state,
        { Nuvra::Bench::reportPeer(
            state, "GEGL", gegl, "gegl_ms", geglTime / n * 1e3, "gegl_over_core", coreTime / n * 1e3) });
}
BENCHMARK(BM_FocusBlurFullSize)
    ->ArgName("band")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
