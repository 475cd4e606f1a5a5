// The drop shadow of a 6000 x 4000 8-bit RGBA layer holding a disc, size 30 (sigma 10), at the
// default distance and angle: the full render, an incremental render of a 256 x 256 change on the
// disc's edge, and the heap allocations of a second identical render (a counting operator new).
// On the same disc: the outer glow of size 30 and the outer colour stroke of size 10, each with
// the allocations of its second identical render.
//
// Peers: libvips' gaussblur of sigma 10 with precision=approximate (box passes, the same class of
// algorithm) on the alpha band plus the shift (embed), and GEGL's gegl:dropshadow (radius 10) on
// the RGBA pixels, each in memory at all cores. Ours runs on one thread: the scene graph renders
// effects inside its own banded job.
//
// The glow's peer is libvips' gaussblur of sigma 10 (approximate) on the alpha band; the stroke's
// is GEGL's gegl:distance-transform (Euclidean, not normalised) of the area outside the disc,
// followed by gegl:threshold at the stroke's width, in one graph: the same distance-then-cut work
// the outer stroke does, without its sub-pixel outline.
//
// Counters: ms (wall per call); vips_over_ours and gegl_over_ours (above 1 ours is faster);
// full_over_incremental on the incremental row; allocs on the allocation row.

// GLib's headers use Qt's keyword "signals" as a name.
#ifdef NUVRA_BENCH_VIPS
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif
#ifdef NUVRA_BENCH_GEGL
#pragma push_macro("signals")
#undef signals
#include <gegl.h>
#pragma pop_macro("signals")
#endif

#include "support/peerlibraries.h"

#include "datastorage/pyramid/channelsdirty.h"
#include "document/effects/colorstroke.h"
#include "document/effects/dropshadow.h"
#include "document/effects/outerglow.h"
#include "document/scriptablebuffers.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations { 0 };

} // namespace

void* operator new(std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Bench;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

constexpr int W = 6000, H = 4000, Radius = 1500;
const RectT<int> Disc(W / 2 - Radius, H / 2 - Radius, W / 2 + Radius, H / 2 + Radius);

struct Scene
{
    std::vector<std::uint8_t> alphaBytes;
    DataChannel alpha { SizeT<int>(W, H), TypeU8 };
    PixelPlane result { ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, SizeT<int>(W, H) };
    DropShadow shadow;
    OuterGlow glow;
    ColorStroke stroke;
    Scriptable::tBufferMgr<PixelPlane> buffers;

    Scene()
    {
        alphaBytes.resize(std::size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double dx = x - W / 2 + 0.5, dy = y - H / 2 + 0.5;
                alphaBytes[std::size_t(y) * W + x] = dx * dx + dy * dy <= double(Radius) * Radius ? 255 : 0;
            }
        setData(alpha, alpha.rect(), alphaBytes.data(), W);
        shadow.rwParams().size = 30;
        glow.rwParams().size = 30;
        stroke.rwParams().size = 10;
        stroke.rwParams().position = ColorStroke::Outer;
    }

    double renderMs(const RectT<int>& change) { return renderMs(shadow, change); }
    double renderMs(const LayerEffect& effect, const RectT<int>& change)
    {
        ChannelsDirty dirty;
        dirty.Include(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, change);
        RectT<int> content = Disc;
        std::atomic<unsigned> cancel { 0 };
        QElapsedTimer clock;
        clock.start();
        effect.Apply(dirty, alpha, 1.0f, result, content, cancel, buffers);
        return double(clock.nsecsElapsed()) / 1e6;
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

// The allocations of a second identical full render of an effect, counted over the render alone
// (the pending-change record is made before).
void secondRenderAllocations(benchmark::State& state, const LayerEffect& effect)
{
    Scene& s = scene();
    const RectT<int> whole(0, 0, W, H);
    s.renderMs(effect, whole);
    long counted = 0;
    for (auto _ : state) {
        ChannelsDirty dirty;
        dirty.Include(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, whole);
        RectT<int> content = Disc;
        const std::atomic<unsigned> cancel { 0 };
        const long before = allocations.load();
        effect.Apply(dirty, s.alpha, 1.0f, s.result, content, cancel, s.buffers);
        counted = allocations.load() - before;
    }
    state.counters["allocs"] = double(counted);
}

// The mean of the measured full renders after a first one that grows the scratch plane and the
// result's tiles: the rows measure reuse.
double fullRendersMs(benchmark::State& state, const LayerEffect& effect)
{
    Scene& s = scene();
    s.renderMs(effect, RectT<int>(0, 0, W, H));
    double total = 0;
    for (auto _ : state)
        total += s.renderMs(effect, RectT<int>(0, 0, W, H));
    const double ms = total / double(state.iterations());
    state.counters["ms"] = ms;
    return ms;
}

double fullMs = 0;

void BM_DropShadow_Full(benchmark::State& state)
{
    Scene& s = scene();
    fullMs = fullRendersMs(state, s.shadow);

#ifdef NUVRA_BENCH_VIPS
    if (startVips(0)) {
        VipsImage* image
            = vips_image_new_from_memory(s.alphaBytes.data(), s.alphaBytes.size(), W, H, 1, VIPS_FORMAT_UCHAR);
        QElapsedTimer clock;
        clock.start();
        VipsImage *blurred = nullptr, *moved = nullptr;
        vips_gaussblur(image, &blurred, 10.0, "precision", VIPS_PRECISION_APPROXIMATE, "min_ampl", 0.011, nullptr);
        vips_embed(blurred, &moved, -7, 7, W, H, nullptr);
        std::size_t bytes = 0;
        void* mem = vips_image_write_to_memory(moved, &bytes);
        const double vipsMs = double(clock.nsecsElapsed()) / 1e6;
        g_free(mem);
        g_object_unref(moved);
        g_object_unref(blurred);
        g_object_unref(image);
        reportPeer(state, "vips", true, "vips_ms", vipsMs, "vips_over_ours", fullMs);
    }
#endif
    if (startGegl(0) && geglHas("gegl:dropshadow")) {
        std::vector<std::uint8_t> rgba(std::size_t(W) * H * 4, 0), out(rgba.size());
        for (std::size_t k = 0; k < s.alphaBytes.size(); ++k) {
            rgba[4 * k] = 200;
            rgba[4 * k + 3] = s.alphaBytes[k];
        }
        const double geglMs = geglRunMs(
            "gegl:dropshadow", rgba.data(), W, H, out.data(),
            [](void* node) {
#ifdef NUVRA_BENCH_GEGL
                gegl_node_set(static_cast<GeglNode*>(node), "x", -7.0, "y", 7.0, "radius", 10.0, nullptr);
#else
                (void)node;
#endif
            },
            "R'G'B'A u8");
        reportPeer(state, "gegl", geglMs > 0, "gegl_ms", geglMs, "gegl_over_ours", fullMs);
    }
}

void BM_DropShadow_Incremental256(benchmark::State& state)
{
    Scene& s = scene();
    const RectT<int> change(Disc.right - 128, H / 2 - 128, Disc.right + 128, H / 2 + 128);
    double total = 0;
    for (auto _ : state)
        total += s.renderMs(change);
    const double ms = total / double(state.iterations());
    state.counters["ms"] = ms;
    if (fullMs > 0)
        state.counters["full_over_incremental"] = fullMs / ms;
}

void BM_DropShadow_SecondRenderAllocations(benchmark::State& state)
{
    secondRenderAllocations(state, scene().shadow);
}

void BM_OuterGlow_Full(benchmark::State& state)
{
    Scene& s = scene();
    const double ms = fullRendersMs(state, s.glow);
#ifdef NUVRA_BENCH_VIPS
    if (startVips(0)) {
        VipsImage* image
            = vips_image_new_from_memory(s.alphaBytes.data(), s.alphaBytes.size(), W, H, 1, VIPS_FORMAT_UCHAR);
        QElapsedTimer clock;
        clock.start();
        VipsImage* blurred = nullptr;
        vips_gaussblur(image, &blurred, 10.0, "precision", VIPS_PRECISION_APPROXIMATE, "min_ampl", 0.011, nullptr);
        std::size_t bytes = 0;
        void* mem = vips_image_write_to_memory(blurred, &bytes);
        const double vipsMs = double(clock.nsecsElapsed()) / 1e6;
        g_free(mem);
        g_object_unref(blurred);
        g_object_unref(image);
        reportPeer(state, "vips", true, "vips_ms", vipsMs, "vips_over_ours", ms);
    }
#else
    reportPeer(state, "vips", false, "vips_ms", 0, "vips_over_ours", ms);
#endif
}

void BM_OuterGlow_SecondRenderAllocations(benchmark::State& state)
{
    secondRenderAllocations(state, scene().glow);
}

// GEGL's distance transform of the outside, cut at the width: the pixels of an outer ring.
double geglStrokeMs(const std::vector<std::uint8_t>& alpha)
{
#ifdef NUVRA_BENCH_GEGL
    if (!geglHas("gegl:distance-transform") || !geglHas("gegl:threshold"))
        return 0;
    std::vector<std::uint8_t> outside(alpha.size()), out(alpha.size());
    for (std::size_t k = 0; k < alpha.size(); ++k)
        outside[k] = std::uint8_t(255 - alpha[k]);
    QElapsedTimer clock;
    clock.start();
    const Babl* format = babl_format("Y u8");
    const GeglRectangle rect = { 0, 0, W, H };
    GeglBuffer* in = gegl_buffer_new(&rect, format);
    gegl_buffer_set(in, &rect, 0, format, outside.data(), GEGL_AUTO_ROWSTRIDE);
    GeglNode* graph = gegl_node_new();
    GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in, nullptr);
    GeglNode* distance = gegl_node_new_child(graph, "operation", "gegl:distance-transform", "metric",
        GEGL_DISTANCE_METRIC_EUCLIDEAN, "normalize", FALSE, nullptr);
    GeglNode* cut = gegl_node_new_child(graph, "operation", "gegl:threshold", "value", 10.0, nullptr);
    GeglBuffer* result = nullptr;
    GeglNode* sink = gegl_node_new_child(graph, "operation", "gegl:buffer-sink", "buffer", &result, nullptr);
    gegl_node_link_many(src, distance, cut, sink, nullptr);
    gegl_node_process(sink);
    if (result) {
        gegl_buffer_get(result, &rect, 1.0, format, out.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
        g_object_unref(result);
    }
    g_object_unref(graph);
    g_object_unref(in);
    return double(clock.nsecsElapsed()) / 1e6;
#else
    (void)alpha;
    return 0;
#endif
}

void BM_ColorStroke_Full(benchmark::State& state)
{
    Scene& s = scene();
    const double ms = fullRendersMs(state, s.stroke);
    const bool gegl = startGegl(0);
    const double geglMs = gegl ? geglStrokeMs(s.alphaBytes) : 0;
    reportPeer(state, "gegl", geglMs > 0, "gegl_ms", geglMs, "gegl_over_ours", ms);
}

void BM_ColorStroke_SecondRenderAllocations(benchmark::State& state)
{
    secondRenderAllocations(state, scene().stroke);
}

} // namespace

BENCHMARK(BM_OuterGlow_Full)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OuterGlow_SecondRenderAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ColorStroke_Full)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ColorStroke_SecondRenderAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DropShadow_Full)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DropShadow_Incremental256)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_DropShadow_SecondRenderAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);
