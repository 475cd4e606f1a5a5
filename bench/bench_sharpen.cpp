// The sharpening core at its defaults on a 24-megapixel 8-bit RGB plane, in place, beside GEGL's
// gegl:unsharp-mask (its defaults: std-dev 3, scale 0.5) and ImageMagick's unsharp mask (radius
// from sigma, sigma 3, gain 0.5, threshold 0) on the same pixels, each from 8-bit pixels in memory
// to 8-bit pixels in memory. Different effects with similar work: the figures say what a user
// waits. The argument is the thread count of all three (1, or 0 for all cores, which for
// ImageMagick is its fastest count, found before the timed runs); the references run only when
// found at build time.
//
// Counters: core_ms, gegl_ms, magick_ms (time per call), gegl_over_core and magick_over_core
// (above 1 the core is faster).

#include "filtercores/sharpen/lentikocore.h"

#include "datastorage/plane/planeops.h"

#include "support/peerlibraries.h"

#include <benchmark/benchmark.h>

#include <QtCore/QThreadPool>

#ifdef NUVRA_BENCH_GEGL
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gegl.h>
#pragma pop_macro("signals")
#endif
#ifdef NUVRA_BENCH_MAGICK
#include <magick/MagickCore.h>
#endif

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

#ifdef NUVRA_BENCH_GEGL
double geglOnce(const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& out)
{
    const Clock::time_point t0 = Clock::now();
    const Babl* format = babl_format("R'G'B' u8");
    const GeglRectangle rect = { 0, 0, Width, Height };
    GeglBuffer* in = gegl_buffer_new(&rect, format);
    gegl_buffer_set(in, &rect, 0, format, pixels.data(), GEGL_AUTO_ROWSTRIDE);
    GeglNode* graph = gegl_node_new();
    GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in, nullptr);
    GeglNode* op = gegl_node_new_child(graph, "operation", "gegl:unsharp-mask", nullptr);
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

#ifdef NUVRA_BENCH_MAGICK
double magickOnce(const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& out)
{
    const Clock::time_point t0 = Clock::now();
    ExceptionInfo* ex = AcquireExceptionInfo();
    Image* image = ConstituteImage(Width, Height, "RGB", CharPixel, pixels.data(), ex);
    if (image) {
        Image* sharp = UnsharpMaskImage(image, 0.0, 3.0, 0.5, 0.0, ex);
        if (sharp) {
            ExportImagePixels(sharp, 0, 0, Width, Height, "RGB", CharPixel, out.data(), ex);
            DestroyImage(sharp);
        }
        DestroyImage(image);
    }
    DestroyExceptionInfo(ex);
    return seconds(t0, Clock::now());
}
#endif

void BM_Sharpen(benchmark::State& state)
{
    const int threads = int(state.range(0));
    const int all = int(std::thread::hardware_concurrency());
    static const std::vector<std::uint8_t> pixels = photoLike();
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, TypeU8, SizeT<int>(Width, Height));
    setData(source, source.rect(), pixels.data(), unsigned(Width * 3), PixelFormat(rgb, TypeU8));
    QThreadPool::globalInstance()->setMaxThreadCount(threads > 0 ? threads : all);
    std::vector<std::uint8_t> out(pixels.size());
#ifdef NUVRA_BENCH_GEGL
    const bool gegl = Nuvra::Bench::startGegl(threads);
#else
    const bool gegl = false;
#endif
#ifdef NUVRA_BENCH_MAGICK
    // ImageMagick slows down past a point on many cores: "all cores" is its fastest count.
    const bool magick = Nuvra::Bench::startMagick(threads);
    if (threads == 0)
        state.counters["magick_threads"]
            = Nuvra::Bench::fastestMagickThreads([&] { return magickOnce(pixels, out) * 1e3; });
#else
    const bool magick = false;
#endif
    const s_lentikoOpt options;
    double coreTime = 0, geglTime = 0, magickTime = 0;
    for (auto _ : state) {
        PixelPlane work = source;
        const Clock::time_point t0 = Clock::now();
        LentikoCore(work.rect(), work, work, options, nullptr);
        coreTime += seconds(t0, Clock::now());
#ifdef NUVRA_BENCH_GEGL
        geglTime += geglOnce(pixels, out);
#endif
#ifdef NUVRA_BENCH_MAGICK
        magickTime += magickOnce(pixels, out);
#endif
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    state.counters["core_ms"] = coreTime / n * 1e3;
    const double coreMs = coreTime / n * 1e3;
    Nuvra::Bench::setNotes(state,
        { Nuvra::Bench::reportPeer(state, "GEGL", gegl, "gegl_ms", geglTime / n * 1e3, "gegl_over_core", coreMs),
            Nuvra::Bench::reportPeer(
                state, "ImageMagick", magick, "magick_ms", magickTime / n * 1e3, "magick_over_core", coreMs) });
}

} // namespace

BENCHMARK(BM_Sharpen)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
