// A linear and a radial gradient filling a 24-megapixel 8-bit RGBA plane, as the shapes layer
// draws its fill: two opaque stops, black to white, no smoothing (the interpolation QPainter
// does), no dither, the whole plane, no mask.
//
// Peer: QPainter filling a 6000 x 4000 QImage with a QLinearGradient or QRadialGradient through
// fillRect, composition mode Source; the image is ARGB32_Premultiplied, the raster engine's
// fastest format (the stops are opaque, so nothing is premultiplied away). Both sides write into
// memory they wrote before. Qt may spread a fill over its own worker threads: run the program
// pinned to one processor (taskset -c N) for a one-thread comparison.
//
// Counters: ms (wall per call, mean) and best_ms; cpu_ms, the least processor time of the
// process for one call, which a loaded machine disturbs less than the wall time; qpainter_ms and
// qpainter_cpu_ms the same for the peer; qpainter_over_ours and qpainter_cpu_over_ours, best
// against best (above 1 the engine is faster).

#include "datastorage/gradient/drawgradient.h"

#include "support/peerprogram.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <algorithm>
#include <chrono>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Bench;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Width = 6000;
constexpr int Height = 4000;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

GradientOverlayPoints geometry(int style)
{
    GradientOverlayPoints p;
    p.style = style;
    if (style == GradientLinear) {
        p.start = PointT<double>(0, 0);
        p.end = PointT<double>(Width, Height);
    } else {
        p.start = PointT<double>(Width / 2.0, Height / 2.0);
        p.end = PointT<double>(Width / 2.0 + Height / 2.0, Height / 2.0);
    }
    return p;
}

BestTimes qpainterMs(int style, int runs)
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const GradientOverlayPoints p = geometry(style);
    BestTimes best;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point t0 = Clock::now();
        const double c0 = processCpuMs();
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (style == GradientLinear) {
            QLinearGradient g(p.start.x, p.start.y, p.end.x, p.end.y);
            g.setColorAt(0, Qt::black);
            g.setColorAt(1, Qt::white);
            painter.fillRect(image.rect(), g);
        } else {
            QRadialGradient g(p.start.x, p.start.y, p.end.x - p.start.x);
            g.setColorAt(0, Qt::black);
            g.setColorAt(1, Qt::white);
            painter.fillRect(image.rect(), g);
        }
        painter.end();
        best.add(msSince(t0), processCpuMs() - c0);
    }
    benchmark::DoNotOptimize(image.constBits());
    return best;
}

// range(0): the style (0 linear, 1 radial).
void BM_GradientFill(benchmark::State& state)
{
    const int style = int(state.range(0));
    PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, SizeT<int>(Width, Height));
    GradientData gradient;
    gradient.smoothness = 0;
    const GradientOverlayPoints p = geometry(style);
    const tRegion<int> region(plane.rect());
    DrawGradient(&plane, gradient, p, region, nullptr, 0, nullptr); // every tile written once before
    double wall = 0;
    BestTimes ours;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        const double c0 = processCpuMs();
        DrawGradient(&plane, gradient, p, region, nullptr, 0, nullptr);
        const double t = msSince(t0);
        wall += t;
        ours.add(t, processCpuMs() - c0);
    }
    state.counters["ms"] = wall / double(state.iterations());
    state.counters["best_ms"] = ours.wall;
    state.counters["cpu_ms"] = ours.cpu;
    const BestTimes peer = qpainterMs(style, 5);
    state.counters["qpainter_ms"] = peer.wall;
    state.counters["qpainter_cpu_ms"] = peer.cpu;
    state.counters["qpainter_over_ours"] = peer.wall / ours.wall;
    state.counters["qpainter_cpu_over_ours"] = peer.cpu / ours.cpu;
    state.SetLabel(style == GradientLinear ? "linear, corner to corner" : "radial, centre to the top and bottom edges");
}
BENCHMARK(BM_GradientFill)
    ->Arg(GradientLinear)
    ->Arg(GradientRadial)
    ->ArgName("style")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace
