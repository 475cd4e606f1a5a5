// The iterated-box Gaussian blur of the 24-megapixel photo-like 8-bit RGB plane, in place with the
// clamp on and no alpha weighting (as the layer effects call it), at sigma 1, 2, 3, 10 and 50, on
// one thread and on all cores (the blur spreads its bands over the global thread pool's budget).
//
// Its peer is libvips' gaussblur with precision=approximate, the same class of algorithm (box
// passes whose cost does not depend on sigma), from and into one interleaved buffer in memory at
// the same thread count. vips cuts its mask where the Gaussian falls below min_ampl; it is set to
// exp(-4.5), the height at 3 sigma, where our three boxes have all but no weight left. A second
// vips row runs its default for 8-bit images, the exact integer mask: a different class of
// algorithm (its cost grows with sigma), shown for what a vips user gets without options; the
// engine has no exact path on planes, so that row has no ratio.
//
// Counters: ms (wall per call); vips_over_ours on the vips rows (above 1 the engine is faster).

#include "datastorage/blur/gaussblur.h"

#include "support/peerlibraries.h"
#include "support/photoimage.h"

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
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Bench;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The height of the Gaussian at 3 sigma, relative to its peak.
const double MaskCut = std::exp(-4.5);

// Our time per (sigma, threads), kept for the vips rows' ratio.
std::map<std::pair<long, long>, double>& oursMs()
{
    static std::map<std::pair<long, long>, double> times;
    return times;
}

int threadsOf(const benchmark::State& state)
{
    return state.range(1) > 0 ? int(state.range(1)) : allCores();
}

void BM_GaussBlur_Ours(benchmark::State& state)
{
    const float sigma = float(state.range(0));
    static const PixelPlane source = photoPlane(3);
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    QThreadPool::globalInstance()->setMaxThreadCount(threadsOf(state));
    double wall = 0;
    for (auto _ : state) {
        PixelPlane work = source; // shares the tiles; the blur un-shares what it writes
        const Clock::time_point t0 = Clock::now();
        Bluring_CLT<unsigned char>(
            &work, &work, PointT<float>(sigma, sigma), work.rect(), rgb, work.rect(), nullptr, true, false);
        wall += msSince(t0);
        benchmark::ClobberMemory();
    }
    state.counters["ms"] = wall / double(state.iterations());
    oursMs()[{ state.range(0), state.range(1) }] = wall / double(state.iterations());
    state.SetLabel("three box passes per axis into the plane's tiles");
}

#ifdef NUVRA_BENCH_VIPS
void vipsRow(benchmark::State& state, VipsPrecision precision)
{
    const double sigma = double(state.range(0));
    static const std::vector<std::uint8_t> pixels = photoPixels(3);
    if (!startVips(threadsOf(state))) {
        state.SkipWithError("vips could not start");
        return;
    }
    VipsImage* image
        = vips_image_new_from_memory(pixels.data(), pixels.size(), PhotoWidth, PhotoHeight, 3, VIPS_FORMAT_UCHAR);
    double wall = 0;
    for (auto _ : state) {
        VipsImage* out = nullptr;
        const Clock::time_point t0 = Clock::now();
        if (vips_gaussblur(image, &out, sigma, "precision", precision, "min_ampl", MaskCut, nullptr) != 0) {
            state.SkipWithError("gaussblur failed");
            break;
        }
        std::size_t bytes = 0;
        void* mem = vips_image_write_to_memory(out, &bytes);
        wall += msSince(t0);
        g_free(mem);
        g_object_unref(out);
    }
    g_object_unref(image);
    const double ms = wall / double(state.iterations());
    state.counters["ms"] = ms;
    const auto ours = oursMs().find({ state.range(0), state.range(1) });
    if (precision == VIPS_PRECISION_APPROXIMATE && ours != oursMs().end() && ours->second > 0)
        state.counters["vips_over_ours"] = ms / ours->second;
}
#endif

void BM_GaussBlur_VipsApproximate(benchmark::State& state)
{
#ifdef NUVRA_BENCH_VIPS
    vipsRow(state, VIPS_PRECISION_APPROXIMATE);
    state.SetLabel("vips precision=approximate (box passes fitted to the mask), mask cut at 3 sigma, from and into "
                   "one interleaved buffer in memory");
#else
    state.SkipWithError("built without vips");
#endif
}

void BM_GaussBlur_VipsInteger(benchmark::State& state)
{
#ifdef NUVRA_BENCH_VIPS
    vipsRow(state, VIPS_PRECISION_INTEGER);
    state.SetLabel("vips' default for 8-bit, the exact integer mask cut at 3 sigma: another class of algorithm, "
                   "no ratio");
#else
    state.SkipWithError("built without vips");
#endif
}

void rows(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "sigma", "threads" })
        ->ArgsProduct({ { 1, 2, 3, 10, 50 }, { 1, 0 } })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
}

} // namespace

BENCHMARK(BM_GaussBlur_Ours)->Apply(rows);
BENCHMARK(BM_GaussBlur_VipsApproximate)->Apply(rows);
BENCHMARK(BM_GaussBlur_VipsInteger)->Apply(rows);
