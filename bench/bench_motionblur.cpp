// The motion and radial blur engines on a 24-megapixel 8-bit RGB plane beside GEGL's
// gegl:motion-blur-linear (length 50), gegl:motion-blur-zoom (factor 0.1) and
// gegl:motion-blur-circular (5 degrees) and ImageMagick's motion blur (radius 25, sigma 12.5) and
// rotational blur (5 degrees), on the same pixels, each from 8-bit pixels in memory to 8-bit
// pixels in memory. The engines' settings give comparable reach: Distance 50; zoom strength 50
// (a streak of about a tenth of the radius at the outer edge); spin strength 20 (a 5-degree arc).
// The argument is the thread count of every party (1, or 0 for all cores, which for ImageMagick is
// its fastest count, found before the timed runs); the references run only when found at build time.
//
// Counters: core_ms, gegl_ms, magick_ms (time per call; 0 when the peer lacks the effect or its
// module did not load) and gegl_over_core, magick_over_core (above 1 the engine is faster).

#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurradialcore.h"

#include "datastorage/blur/scratchblock.h"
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

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

enum Effect { Linear = 0, Zoom = 1, Spin = 2 };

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

// Processor time of all the process's threads so far.
double processCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

#ifdef NUVRA_BENCH_GEGL
const char* geglOperation(Effect effect)
{
    return effect == Linear ? "gegl:motion-blur-linear"
        : effect == Zoom    ? "gegl:motion-blur-zoom"
                            : "gegl:motion-blur-circular";
}

// 0 when the operation's module did not load: GEGL would then pass the pixels through unchanged
// and the time would mean nothing.
double geglOnce(Effect effect, const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& out)
{
    if (!gegl_has_operation(geglOperation(effect)))
        return 0;
    const Clock::time_point t0 = Clock::now();
    const Babl* format = babl_format("R'G'B' u8");
    const GeglRectangle rect = { 0, 0, Width, Height };
    GeglBuffer* in = gegl_buffer_new(&rect, format);
    gegl_buffer_set(in, &rect, 0, format, pixels.data(), GEGL_AUTO_ROWSTRIDE);
    GeglNode* graph = gegl_node_new();
    GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in, nullptr);
    GeglNode* op = gegl_node_new_child(graph, "operation", geglOperation(effect), nullptr);
    if (effect == Linear)
        gegl_node_set(op, "length", 50.0, nullptr);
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
// ImageMagick has no zoom blur: 0 for that effect.
double magickOnce(Effect effect, const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& out)
{
    if (effect == Zoom)
        return 0;
    const Clock::time_point t0 = Clock::now();
    ExceptionInfo* ex = AcquireExceptionInfo();
    Image* image = ConstituteImage(Width, Height, "RGB", CharPixel, pixels.data(), ex);
    if (image) {
        Image* blurred
            = effect == Linear ? MotionBlurImage(image, 25.0, 12.5, 0.0, ex) : RotationalBlurImage(image, 5.0, ex);
        if (blurred) {
            ExportImagePixels(blurred, 0, 0, Width, Height, "RGB", CharPixel, out.data(), ex);
            DestroyImage(blurred);
        }
        DestroyImage(image);
    }
    DestroyExceptionInfo(ex);
    return seconds(t0, Clock::now());
}
#endif

double coreOnce(Effect effect, const PixelPlane& source, int threads)
{
    PixelPlane target(source.channelSet(FilterAll), TypeU8, source.size());
    const tRegion<int> all(source.rect());
    const Clock::time_point t0 = Clock::now();
    if (effect == Linear) {
        BlurMotionParams::sParams p { 0, 50 };
        BlurMotionCore(source, target, all, 0, p, nullptr, threads);
    } else {
        BlurRadialParams::sParams p;
        p.ZoomMode = effect == Zoom;
        p.AmountDark = p.AmountLight = effect == Zoom ? 50 : 20;
        BlurRadialCore(source, target, all, 0, p, nullptr, source.size(), PointT<int>(0, 0), threads);
    }
    return seconds(t0, Clock::now());
}

void BM_Blur(benchmark::State& state)
{
    const Effect effect = Effect(state.range(0));
    const int threads = int(state.range(1));
    const int all = int(std::thread::hardware_concurrency());
    static const std::vector<std::uint8_t> pixels = photoLike();
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, TypeU8, SizeT<int>(Width, Height));
    setData(source, source.rect(), pixels.data(), unsigned(Width * 3), PixelFormat(rgb, TypeU8));
    QThreadPool::globalInstance()->setMaxThreadCount(threads > 0 ? threads : all);
    std::vector<std::uint8_t> out(pixels.size());
    // The shared set-up loads GEGL's GPL-licensed operations (the zoom and circular blurs).
    const bool gegl = Nuvra::Bench::startGegl(threads);
    const bool magick = Nuvra::Bench::startMagick(threads);
#ifdef NUVRA_BENCH_MAGICK
    // ImageMagick slows down past a point on many cores: "all cores" is its fastest count.
    if (threads == 0 && effect != Zoom)
        state.counters["magick_threads"]
            = Nuvra::Bench::fastestMagickThreads([&] { return magickOnce(effect, pixels, out) * 1e3; });
#endif
    double coreTime = 0, geglTime = 0, magickTime = 0;
    for (auto _ : state) {
        coreTime += coreOnce(effect, source, threads > 0 ? threads : all);
#ifdef NUVRA_BENCH_GEGL
        geglTime += geglOnce(effect, pixels, out);
#endif
#ifdef NUVRA_BENCH_MAGICK
        magickTime += magickOnce(effect, pixels, out);
#endif
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    state.counters["core_ms"] = coreTime / n * 1e3;
    const double coreMs = coreTime / n * 1e3;
    // ImageMagick has no zoom blur, and a GEGL operation whose module did not load ran nothing.
    Nuvra::Bench::setNotes(state,
        { Nuvra::Bench::reportPeer(state, "GEGL", gegl, "gegl_ms", geglTime / n * 1e3, "gegl_over_core", coreMs),
            effect == Zoom ? "ImageMagick has no zoom blur"
                           : Nuvra::Bench::reportPeer(state, "ImageMagick", magick, "magick_ms", magickTime / n * 1e3,
                               "magick_over_core", coreMs) });
}

} // namespace

BENCHMARK(BM_Blur)
    ->ArgNames({ "effect", "threads" })
    ->ArgsProduct({ { Linear, Zoom, Spin }, { 1, 0 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

namespace {

// The motion engine alone (Distance 50) at an angle along the rows and at 45 degrees, where the
// resampling reads the picture along diagonals: min_ms and median_ms of five runs.
void BM_MotionCore(benchmark::State& state)
{
    const int angle = int(state.range(0));
    const int threads = int(state.range(1));
    static const std::vector<std::uint8_t> pixels = photoLike();
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, TypeU8, SizeT<int>(Width, Height));
    setData(source, source.rect(), pixels.data(), unsigned(Width * 3), PixelFormat(rgb, TypeU8));
    const int all = int(std::thread::hardware_concurrency());
    std::vector<double> runs;
    for (auto _ : state) {
        PixelPlane target(source.channelSet(FilterAll), TypeU8, source.size());
        const Clock::time_point t0 = Clock::now();
        BlurMotionCore(source, target, tRegion<int>(source.rect()), 0, BlurMotionParams::sParams { angle, 50 }, nullptr,
            threads > 0 ? threads : all);
        runs.push_back(seconds(t0, Clock::now()) * 1e3);
    }
    std::sort(runs.begin(), runs.end());
    state.counters["min_ms"] = runs.front();
    state.counters["median_ms"] = runs[runs.size() / 2];
}

// The radial engine alone, for time and peak memory (run one case per process): tiled 1 keeps the
// engine's threshold, so the 24-megapixel rectangle takes the tiled path; tiled 0 raises the
// threshold above the picture's area, so it works in plain arrays. One, four and all threads: how
// each path scales from one thread to four (run on four cores: taskset -c 11-14).
void BM_RadialCore(benchmark::State& state)
{
    const Effect effect = Effect(state.range(0));
    const int threads = int(state.range(1));
    const bool tiled = state.range(2) != 0;
    static const std::vector<std::uint8_t> pixels = photoLike();
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, TypeU8, SizeT<int>(Width, Height));
    setData(source, source.rect(), pixels.data(), unsigned(Width * 3), PixelFormat(rgb, TypeU8));
    const int all = int(std::thread::hardware_concurrency());
    Detail::setRadialLargeArea(tiled ? RadialLargeArea : (long long)Width * Height + 1);
    double coreTime = 0;
    for (auto _ : state)
        coreTime += coreOnce(effect, source, threads > 0 ? threads : all);
    Detail::setRadialLargeArea(RadialLargeArea);
    state.counters["core_ms"] = coreTime / double(state.iterations()) * 1e3;
}

// The engines on what a mode's preview computes at 1:1 in a 1920 x 1080 view: that area in the
// middle of the photo at level 0, with the preview benchmark's settings (Motion Blur at 45 degrees,
// Distance 50; Radial Blur zoom and spin at strength 20, centred), on 4 threads (the cores of the
// machine the goals are set for) and on all: min_ms and median_ms of seven runs, and cpu_ms, the
// median processor time of all threads per run (what the work costs whatever the machine's load).
void BM_PreviewCore(benchmark::State& state)
{
    const Effect effect = Effect(state.range(0));
    const int threads = state.range(1) > 0 ? int(state.range(1)) : int(std::thread::hardware_concurrency());
    static const std::vector<std::uint8_t> pixels = photoLike();
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, TypeU8, SizeT<int>(Width, Height));
    setData(source, source.rect(), pixels.data(), unsigned(Width * 3), PixelFormat(rgb, TypeU8));
    const int left = (Width - 1920) / 2, top = (Height - 1080) / 2;
    const tRegion<int> view(RectT<int>(left, top, left + 1920, top + 1080));
    // As in the modes, whose previews keep the engines' scratch blocks between runs.
    const auto keep = state.range(2) ? std::make_unique<ScratchKeep>() : nullptr;
    std::vector<double> runs, cpu;
    for (auto _ : state) {
        PixelPlane target(rgb, TypeU8, source.size());
        const double cpu0 = processCpuMs();
        const Clock::time_point t0 = Clock::now();
        if (effect == Linear) {
            BlurMotionCore(source, target, view, 0, BlurMotionParams::sParams { 45, 50 }, nullptr, threads);
        } else {
            BlurRadialParams::sParams p;
            p.ZoomMode = effect == Zoom;
            p.AmountDark = p.AmountLight = 20;
            BlurRadialCore(source, target, view, 0, p, nullptr, source.size(), PointT<int>(0, 0), threads);
        }
        runs.push_back(seconds(t0, Clock::now()) * 1e3);
        cpu.push_back(processCpuMs() - cpu0);
    }
    std::sort(runs.begin(), runs.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["min_ms"] = runs.front();
    state.counters["median_ms"] = runs[runs.size() / 2];
    state.counters["cpu_ms"] = cpu[cpu.size() / 2];
}

} // namespace

BENCHMARK(BM_MotionCore)
    ->ArgNames({ "angle", "threads" })
    ->ArgsProduct({ { 0, 45 }, { 1, 0 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

BENCHMARK(BM_PreviewCore)
    ->ArgNames({ "effect", "threads", "kept" })
    ->ArgsProduct({ { Linear, Zoom, Spin }, { 4, 0 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();

BENCHMARK(BM_RadialCore)
    ->ArgNames({ "effect", "threads", "tiled" })
    ->ArgsProduct({ { Zoom, Spin }, { 1, 4, 0 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
