// The scene graph from a finished load to Validated: a 24-megapixel 8-bit RGBA document of one
// layer and of three layers in Normal mode, built into a fresh graph and validated at full
// resolution (the first validation of an opened image is synchronous, on the calling thread).
//
// Beside it, libvips (when found at build time) composites the same layers over a transparent
// base with vips_composite and the "over" mode into memory, on one thread like the graph.
//
// Layers: the bottom one opaque, the upper ones with an alpha that varies along each row, all
// with noisy colours, so that no tile is uniform and every blend runs element by element. The
// one-layer graph shares the layer's tiles into the composite and copies no pixel.
//
// Counters: graph_ms and vips_ms per run, vips_over_graph (above 1 the graph is faster).

// glib names a field "signals", which Qt defines as a keyword.
#ifdef NUVRA_BENCH_VIPS
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/scenegraph.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Nuvra::SmartPtr;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr size_t Pixels = size_t(Width) * size_t(Height);

const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);

// Interleaved RGBA: noisy colours; alpha 255 for the bottom layer, a ramp along the row above.
std::vector<std::uint8_t> layerPixels(int index)
{
    std::vector<std::uint8_t> v(Pixels * 4);
    std::uint32_t s = 0x9E3779B9u * std::uint32_t(index + 1);
    for (size_t i = 0; i < Pixels; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        v[i * 4 + 0] = std::uint8_t(s);
        v[i * 4 + 1] = std::uint8_t(s >> 8);
        v[i * 4 + 2] = std::uint8_t(s >> 16);
        v[i * 4 + 3] = index == 0 ? 255 : std::uint8_t((i % Width) * 255 / (Width - 1));
    }
    return v;
}

shared_ptr<Layer> layerOf(unsigned id, const std::vector<std::uint8_t>& pixels)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(RGBA, TypeU8, SizeT<int>(Width, Height)));
    setData(*plane, plane->rect(), pixels.data(), unsigned(Width * 4), PixelFormat(RGBA, TypeU8));
    auto* layer = new RasterLayer;
    layer->SetId(id);
    layer->SetPlane(RasterLayer::PlaneHolder(plane));
    layer->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    layer->SetBlendChannels(RGBA);
    return shared_ptr<Layer>(layer);
}

struct Fixture
{
    std::vector<std::vector<std::uint8_t>> pixels; // bottom first
    shared_ptr<DocumentData> document;

    explicit Fixture(int layers)
    {
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetChannelSet(RGBA);
        data->SetChannelType(TypeU8);
        data->SetSize(SizeT<int>(Width, Height));
        LayerGroup* root = data->rwRoot().ExclusiveData();
        for (int i = 0; i < layers; ++i) {
            pixels.push_back(layerPixels(i));
            root->AddChild(layerOf(unsigned(i + 1), pixels.back()), 0, eInsertBefore); // each new one on top
        }
        document = version;
    }
};

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_scenegraph";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

#ifdef NUVRA_BENCH_VIPS
bool vipsReady()
{
    static const bool ready = [] {
        if (VIPS_INIT("bench_scenegraph"))
            return false;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        return true;
    }();
    return ready;
}

VipsImage* vipsImage(const std::vector<std::uint8_t>& v)
{
    VipsImage* raw = vips_image_new_from_memory(v.data(), v.size(), Width, Height, 4, VIPS_FORMAT_UCHAR);
    VipsImage* tagged = nullptr;
    if (!raw || vips_copy(raw, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr))
        tagged = nullptr;
    if (raw)
        g_object_unref(raw);
    return tagged;
}

// The layers over a transparent base into memory; false on failure.
bool vipsComposite(const Fixture& f, const std::vector<std::uint8_t>& transparent)
{
    std::vector<VipsImage*> in { vipsImage(transparent) };
    for (const auto& p : f.pixels)
        in.push_back(vipsImage(p));
    std::vector<int> modes(in.size() - 1, VIPS_BLEND_MODE_OVER);
    VipsImage* out = nullptr;
    bool ok = true;
    for (VipsImage* i : in)
        ok = ok && i;
    if (ok)
        ok = vips_composite(in.data(), &out, int(in.size()), modes.data(), nullptr) == 0;
    VipsImage* cast = nullptr;
    if (ok)
        ok = vips_cast_uchar(out, &cast, nullptr) == 0;
    if (ok) {
        size_t bytes = 0;
        void* mem = vips_image_write_to_memory(cast, &bytes);
        ok = mem && bytes == Pixels * 4;
        g_free(mem);
    }
    if (cast)
        g_object_unref(cast);
    if (out)
        g_object_unref(out);
    for (VipsImage* i : in)
        if (i)
            g_object_unref(i);
    return ok;
}
#endif

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_LoadToValidated(benchmark::State& state)
{
    application();
    const Fixture fixture(int(state.range(0)));
    double graphTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Detail::cSceneGraph graph;
        graph.BuildTree(fixture.document, 0, ActiveLayers(), Detail::cSceneGraph::BuildNew);
        graph.Validate(1);
        const auto t1 = Clock::now();
        if (!graph.IsValidated()) {
            state.SkipWithError("the graph did not validate");
            return;
        }
        benchmark::DoNotOptimize(graph.CompositePyramid().channelReadOnly(ChRed));
        graphTime += milliseconds(t0, t1);
    }
    const double runs = double(state.iterations());
    state.counters["graph_ms"] = graphTime / runs;
#ifdef NUVRA_BENCH_VIPS
    if (!vipsReady()) {
        state.SetLabel("libvips failed to start: no vips figures");
        return;
    }
    const std::vector<std::uint8_t> transparent(Pixels * 4, 0);
    double vipsTime = 0;
    for (int i = 0; i < int(runs); ++i) {
        const auto t0 = Clock::now();
        if (!vipsComposite(fixture, transparent)) {
            state.SetLabel("libvips composite failed: no vips figures");
            return;
        }
        vipsTime += milliseconds(t0, Clock::now());
    }
    state.counters["vips_ms"] = vipsTime / runs;
    state.counters["vips_over_graph"] = graphTime > 0 ? vipsTime / graphTime : 0.0;
#else
    state.SetLabel("libvips not found at build time: no vips figures");
#endif
}

BENCHMARK(BM_LoadToValidated)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
