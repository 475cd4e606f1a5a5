// The iterated-box Gaussian blur of a 24-megapixel 8-bit RGB plane, in place with the clamp on
// and no alpha weighting (as the layer effects call it), at sigma 2, 10 and 50. Beside it, in the
// same iteration on the same pixels: libvips' gaussblur with the same sigma (when libvips was
// found at build time). The second argument is the thread count of both (1, or 0 for all cores):
// the blur spreads its bands over the global thread pool's budget.
//
// Counters: engine_ms and vips_ms (time per call), vips_over_engine (above 1 the engine is faster).

#include "datastorage/blur/gaussblur.h"
#include "datastorage/plane/planeops.h"

#include <benchmark/benchmark.h>

#include <QtCore/QThreadPool>

#ifdef NUVRA_BENCH_VIPS
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace Nuvra::DataStorage;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

std::vector<std::uint8_t> photoLike()
{
    // Smooth gradients with noise: every tile varies, as in a photograph.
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

void BM_GaussBlur(benchmark::State& state)
{
    const float sigma = float(state.range(0));
    const int threads = int(state.range(1));
    static const std::vector<std::uint8_t> pixels = photoLike();
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, TypeU8, SizeT<int>(Width, Height));
    setData(source, source.rect(), pixels.data(), unsigned(Width * 3), PixelFormat(rgb, TypeU8));
    const int all = int(std::thread::hardware_concurrency());
    QThreadPool::globalInstance()->setMaxThreadCount(threads > 0 ? threads : all);
#ifdef NUVRA_BENCH_VIPS
    VIPS_INIT("bench_gaussblur");
    vips_concurrency_set(threads > 0 ? threads : all);
    vips_cache_set_max(0);
    VipsImage* image = vips_image_new_from_memory(pixels.data(), pixels.size(), Width, Height, 3, VIPS_FORMAT_UCHAR);
#endif
    double engineTime = 0, vipsTime = 0;
    for (auto _ : state) {
        PixelPlane work = source; // shares the tiles; the blur un-shares what it writes
        const Clock::time_point t0 = Clock::now();
        Bluring_CLT<unsigned char>(
            &work, &work, PointT<float>(sigma, sigma), work.rect(), rgb, work.rect(), nullptr, true, false);
        engineTime += seconds(t0, Clock::now());
#ifdef NUVRA_BENCH_VIPS
        VipsImage* out = nullptr;
        const Clock::time_point t1 = Clock::now();
        if (image && vips_gaussblur(image, &out, double(sigma), nullptr) == 0) {
            size_t bytes = 0;
            void* mem = vips_image_write_to_memory(out, &bytes);
            vipsTime += seconds(t1, Clock::now());
            g_free(mem);
            g_object_unref(out);
        }
#endif
        benchmark::ClobberMemory();
    }
#ifdef NUVRA_BENCH_VIPS
    if (image)
        g_object_unref(image);
#endif
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engineTime / n * 1e3;
    state.counters["vips_ms"] = vipsTime / n * 1e3;
    state.counters["vips_over_engine"] = engineTime > 0 ? vipsTime / engineTime : 0;
}

} // namespace

BENCHMARK(BM_GaussBlur)
    ->ArgNames({ "sigma", "threads" })
    ->ArgsProduct({ { 2, 10, 50 }, { 1, 0 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
