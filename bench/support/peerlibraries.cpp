#include "support/peerlibraries.h"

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
    return std::max(1, int(std::thread::hardware_concurrency()));
}

bool startVips(int threads)
{
#ifdef NUVRA_BENCH_VIPS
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

bool startGegl(int threads)
{
#ifdef NUVRA_BENCH_GEGL
    static const bool ready = [] {
        gegl_init(nullptr, nullptr);
        g_object_set(gegl_config(), "application-license", "GPL3", nullptr);
        return true;
    }();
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
    for (int n = 1;; n = std::min(n * 2, allCores())) {
        startMagick(n);
        const double t = jobMs();
        if (best == 0 || t < bestMs) {
            best = n;
            bestMs = t;
        }
        if (n == allCores())
            break;
    }
    startMagick(best);
    return best;
#else
    (void)jobMs;
    return 0;
#endif
}

} // namespace Nuvra::Bench
