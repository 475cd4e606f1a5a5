// The mixing map of a 24-megapixel photo with a few strokes: the enclosed-area fill, the seeds and
// the interpolation (with the luminance computed anew, and cached), and the whole mixing of a
// result with the photo. Time per run and the process's peak memory (its growth over the set-up).

#include "datastorage/pyramid/pyramidtransfer.h"
#include "filtercores/strokes/datautils.h"
#include "filtercores/strokes/fillencircled.h"
#include "filtercores/strokes/parvexpeneffect.h"
#include "support/photoimage.h"

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Clock = std::chrono::steady_clock;

double peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct Scene
{
    Scene()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_strokemix";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
        photo = Bench::photoPlane(3);
        utils = std::make_unique<DataUtils>();
        utils->initUndo(photo.size());
        paintStrokes();
        baselineMb = peakRssMb();
    }

    // A red outline around the subject, blue scribbles on it and red marks in two corners.
    void paintStrokes()
    {
        ParvexPenEffect& pen = *utils->penEffect();
        pen.m_Work = *utils->m_Strokes.channelReadOnly(ChIndexed);
        auto params = [](int code, float radius) {
            ParvexPenEffect::sParams p;
            p.code = code;
            p.radius = radius;
            return p;
        };
        const int segments = 48;
        PointT<double> last { 3000.0 + 1800.0, 2000.0 };
        for (int i = 1; i <= segments; ++i) {
            const double a = 2.0 * M_PI * i / segments;
            const PointT<double> next { 3000.0 + 1800.0 * std::cos(a), 2000.0 + 1300.0 * std::sin(a) };
            pen.penStroke(last, next, params(1, 20.0f));
            last = next;
        }
        pen.penStroke({ 2500.0, 1800.0 }, { 3500.0, 2300.0 }, params(3, 60.0f));
        pen.penStroke({ 3500.0, 2300.0 }, { 2800.0, 2500.0 }, params(3, 60.0f));
        pen.penStroke({ 200.0, 200.0 }, { 900.0, 300.0 }, params(1, 50.0f));
        pen.penStroke({ 5800.0, 3800.0 }, { 5200.0, 3500.0 }, params(1, 50.0f));
        copy(utils->m_Strokes, pen.m_Work, ChIndexed, pen.m_Work.rect(), PointT<int>());
        utils->commitState();
    }

    PixelPlane photo;
    std::unique_ptr<DataUtils> utils;
    double baselineMb = 0.0;
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

void report(benchmark::State& state, double seconds)
{
    state.counters["ms"] = seconds / double(state.iterations()) * 1e3;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["growth_mb"] = peakRssMb() - scene().baselineMb;
}

// Fill, seeds, luminance and interpolation; `cachedLuma` keeps the luminance between runs.
void BM_StrokeMap(benchmark::State& state)
{
    Scene& s = scene();
    const bool cachedLuma = state.range(0) != 0;
    DataChannel luma;
    double total = 0.0;
    for (auto _ : state) {
        if (!cachedLuma)
            luma = DataChannel();
        DataChannel map;
        const Clock::time_point t0 = Clock::now();
        s.utils->calcStrokes(s.photo, luma, map, nullptr);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(map);
    }
    report(state, total);
}
BENCHMARK(BM_StrokeMap)->Arg(0)->Arg(1)->ArgName("cached_luma")->Unit(benchmark::kMillisecond)->UseRealTime();

// The enclosed-area fill alone, on a copy of the strokes as the map's build makes it.
void BM_FillEncircled(benchmark::State& state)
{
    Scene& s = scene();
    const DataChannel strokes = s.utils->strokeSnapshot(nullptr);
    double total = 0.0;
    for (auto _ : state) {
        DataChannel copy = strokes;
        const Clock::time_point t0 = Clock::now();
        FillEncircled<std::uint8_t>(&copy, nullptr).Do();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(copy);
    }
    report(state, total);
}
BENCHMARK(BM_FillEncircled)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole mixing of a result with the photo (sharpening form); `rebuild` makes every run build
// the map again, as after a new stroke.
void BM_MixByMap(benchmark::State& state)
{
    Scene& s = scene();
    const bool rebuild = state.range(0) != 0;
    const PixelPlane result = Bench::photoPlane(3);
    const tRegion<int> region(s.photo.rect());
    if (!rebuild) {
        PixelPlane warm = result;
        s.utils->mixByMap(region, s.photo, warm, false, nullptr);
    }
    double total = 0.0;
    for (auto _ : state) {
        if (rebuild)
            s.utils->m_ParvexSerial = -1;
        PixelPlane dst = result;
        const Clock::time_point t0 = Clock::now();
        s.utils->mixByMap(region, s.photo, dst, false, nullptr);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(dst);
    }
    report(state, total);
}
BENCHMARK(BM_MixByMap)->Arg(0)->Arg(1)->ArgName("rebuild_map")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
