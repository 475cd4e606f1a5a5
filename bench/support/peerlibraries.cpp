/*
 * Wraps libvips, GEGL and ImageMagick so that benchmarks can call them in-process and still build
 * where a library is absent, in which case the functions answer false or 0. Each library is
 * initialised once, on first use, while its thread count is set again on every start call. The
 * timing helpers build on those start functions, and the reporting helpers turn their results into
 * counters and a row label.
 */
#include "support/peerlibraries.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <thread>

#if defined(NUVRA_BENCH_VIPS) || defined(NUVRA_BENCH_GEGL)
// GLib's headers use Qt's keyword "signals" as a name.
#pragma push_macro("signals")
#undef signals
#ifdef NUVRA_BENCH_VIPS
#include <vips/vips.h>
#endif
#ifdef NUVRA_BENCH_GEGL
#include <gegl.h>
#endif
#pragma pop_macro("signals")
#endif

#ifdef NUVRA_BENCH_MAGICK
#include <magick/MagickCore.h>
#endif

namespace Nuvra::Bench {

int allCores()
{
    // hardware_concurrency() may answer 0 when the count is unknown; the thread settings and the
    // doubling loop below need at least 1.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

bool startVips(int threads)
{
#ifdef NUVRA_BENCH_VIPS
    // The static keeps the result of the first attempt, so a failed initialisation is not retried.
    static const bool ready = VIPS_INIT("nuvra-bench") == 0;
    if (!ready)
        return false;
    vips_concurrency_set(threads > 0 ? threads : allCores());
    vips_cache_set_max(0);
    return true;
#else
    (void)threads;
    return false;
#endif
}

#ifdef NUVRA_BENCH_GEGL
namespace {

// Initialises GEGL without touching the thread count, so that geglHas() can query operations and
// leave the setting of an earlier startGegl() in force.
bool startGeglOnce()
{
    static const bool ready = [] {
        gegl_init(nullptr, nullptr);
        g_object_set(gegl_config(), "application-license", "GPL3", nullptr);
        return true;
    }();
    return ready;
}

} // namespace
#endif

bool startGegl(int threads)
{
#ifdef NUVRA_BENCH_GEGL
    // Comes first because gegl_config() needs an initialised GEGL.
    const bool ready = startGeglOnce();
    g_object_set(gegl_config(), "threads", threads > 0 ? threads : allCores(), nullptr);
    return ready;
#else
    (void)threads;
    return false;
#endif
}

bool startMagick(int threads)
{
#ifdef NUVRA_BENCH_MAGICK
    static const bool ready = [] {
        MagickCoreGenesis(nullptr, MagickFalse);
        return true;
    }();
    SetMagickResourceLimit(ThreadResource, MagickSizeType(threads > 0 ? threads : allCores()));
    return ready;
#else
    (void)threads;
    return false;
#endif
}

int fastestMagickThreads(const std::function<double()>& jobMs)
{
#ifdef NUVRA_BENCH_MAGICK
    int best = 0;
    double bestMs = 0;
    // Doubling is capped at the core count, so that count is tried too: 12 cores give 1, 2, 4, 8,
    // 12. A single core gives one run.
    for (int n = 1;; n = std::min(n * 2, allCores())) {
        startMagick(n);
        const double t = jobMs();
        // The strict comparison keeps the smaller count on a tie.
        if (best == 0 || t < bestMs) {
            best = n;
            bestMs = t;
        }
        if (n == allCores())
            break;
    }
    // The loop leaves the limit at all cores; later calls should run at the count being returned.
    startMagick(best);
    return best;
#else
    (void)jobMs;
    return 0;
#endif
}

bool geglHas(const char* operation)
{
#ifdef NUVRA_BENCH_GEGL
    return startGeglOnce() && gegl_has_operation(operation);
#else
    (void)operation;
    return false;
#endif
}

double geglRunMs(const char* operation, const std::uint8_t* rgb, int width, int height, std::uint8_t* out,
    const std::function<void(void*)>& configure, const char* formatName)
{
#ifdef NUVRA_BENCH_GEGL
    if (!geglHas(operation))
        return 0;
    QElapsedTimer clock;
    // The time includes copying the pixels in, building the graph and copying the result out, not
    // the processing alone.
    clock.start();
    const Babl* format = babl_format(formatName);
    const GeglRectangle rect = { 0, 0, width, height };
    GeglBuffer* in = gegl_buffer_new(&rect, format);
    gegl_buffer_set(in, &rect, 0, format, rgb, GEGL_AUTO_ROWSTRIDE);
    GeglNode* graph = gegl_node_new();
    GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in, nullptr);
    GeglNode* op = gegl_node_new_child(graph, "operation", operation, nullptr);
    if (configure)
        configure(op);
    GeglBuffer* result = nullptr;
    // The sink stores a new buffer in result while the graph is processed, so the pointer is only
    // meaningful after gegl_node_process() and the reference is ours to drop.
    GeglNode* sink = gegl_node_new_child(graph, "operation", "gegl:buffer-sink", "buffer", &result, nullptr);
    gegl_node_link_many(src, op, sink, nullptr);
    gegl_node_process(sink);
    if (result) {
        // Reads back the input's rectangle: out must hold width x height pixels of the format, and
        // anything the operation produces beyond that is cropped.
        gegl_buffer_get(result, &rect, 1.0, format, out, GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
        g_object_unref(result);
    }
    // The graph owns its child nodes, so this releases src, op and sink as well.
    g_object_unref(graph);
    g_object_unref(in);
    return double(clock.nsecsElapsed()) / 1e6;
#else
    (void)operation;
    (void)rgb;
    (void)width;
    (void)height;
    (void)out;
    (void)configure;
    (void)formatName;
    return 0;
#endif
}

std::string reportPeer(benchmark::State& state, const std::string& peer, bool present, const std::string& timeCounter,
    double peerMs, const std::string& ratioCounter, double oursMs)
{
    // A time of 0, which geglRunMs() gives for an operation it lacks, counts as absent.
    if (!present || peerMs <= 0)
        return peer + " not installed";
    state.counters[timeCounter] = peerMs;
    // Peer 30 ms against ours 10 ms gives 3. Without a time of our own only the peer's is
    // reported.
    if (oursMs > 0)
        state.counters[ratioCounter] = peerMs / oursMs;
    return {};
}

void setNotes(benchmark::State& state, std::initializer_list<std::string> notes)
{
    std::string label;
    // Skips the empty strings reportPeer() returns for a peer that ran: "a", "", "b" becomes "a,
    // b".
    for (const std::string& note : notes)
        if (!note.empty())
            label += (label.empty() ? "" : ", ") + note;
    if (!label.empty())
        state.SetLabel(label);
}

} // namespace Nuvra::Bench
